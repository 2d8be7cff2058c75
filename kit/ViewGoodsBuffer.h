#pragma once

#include <QString>
#include <QVariantList>

namespace platform::db {
class Script;
}

namespace platform::grid {
class TableView;
}

// The data buffer written from what a grid view shows. The buffer's scripts belong to
// the data modules; reading the rows of a view belongs to the windows that own one, so
// these sit in the windows' kit.
namespace DataBuffer {

// The values of a view's column in the rows the view shows, first to last: its
// filter and sorting apply, group rows are skipped.
QVariantList viewColumnValues(const platform::grid::TableView& view, const QString& fieldName);

// Replaces the user's goods set by the goods ids of the rows a view shows (its
// column fieldName) through the replace-set script, on the given script component
// or, without one, on the lookup data module's. A column that holds anything but
// integer ids changes nothing and raises a message.
void replaceGoodsFromView(const platform::grid::TableView& view, const QString& fieldName, int userId,
                          platform::db::Script* script = nullptr);

} // namespace DataBuffer
