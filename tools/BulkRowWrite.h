#pragma once

#include <QString>
#include <QVariant>
#include <vector>

namespace platform::dataset {
class Query;
}

namespace AssortmentModules {

// Gives `field` the value on each of `records` of a list that commits each
// written row by itself, as the user's edit of the cell and the move to the next
// row would, but as one unit: every row is written, in the given order, inside
// one transaction with one commit, and the list's views follow once at the end.
// When any write or the commit fails, the transaction is rolled back, every row
// shows its stored value again and the error propagates. A row the user left in
// edit before is written first, on its own, as leaving it would.
void writeOnRecords(platform::dataset::Query& list, const QString& field, const QVariant& value,
                    const std::vector<int>& records);

} // namespace AssortmentModules
