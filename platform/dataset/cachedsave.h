#pragma once

#include <vector>

namespace platform::db {
class Transaction;
}

namespace platform::dataset {

class Dataset;

// Saves the cached updates of `datasets` (records in edit are posted first) and
// commits `transaction`, retaining it, as one unit: a change counts as saved only
// once the commit has succeeded. When any write or the commit fails, what the
// writes did in the transaction is undone (work done there before the save stays),
// every change stays pending and the records as the user left them; the error
// propagates. The datasets write in the transaction given, in the order given;
// closed ones are passed over. With nothing pending the commit still runs.
void saveCachedUpdates(const std::vector<Dataset*>& datasets, db::Transaction& transaction);

} // namespace platform::dataset
