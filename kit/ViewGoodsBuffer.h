#pragma once

// The data buffer written from what a grid view shows: the one writer over a view of
// the windows' buffer commands. The buffer's scripts belong to the data modules
// (data/DataBuffer); reading the rows of a view belongs to the windows that own one,
// so this sits in the windows' kit.

#include <QList>
#include <QString>
#include <QVariantList>

namespace platform::db {
class Script;
}

namespace platform::grid {
class TableView;
}

namespace DataBuffer {

// The values of a view's column in the rows the view shows, first to last: its
// filter and sorting apply, group rows are skipped.
QVariantList viewColumnValues(const platform::grid::TableView& view, const QString& fieldName);

// The ids of a view's column in the rows the view shows (as idsFromValues reads them).
// A column that holds anything but integer ids raises `refusal`.
QList<int> viewIds(const platform::grid::TableView& view, const QString& fieldName, const QString& refusal);

// Which of the buffer's scripts replaces the user's set.
enum class SetScript
{
    ReplaceSet,  // replaceSetScript: each id once
    PlainInsert, // plainInsertScript: goods only, the ids above 0, duplicates kept
    Staged,      // stagedScript: through the staging table, each id once
};

// The refusal of a goods column that holds anything but integer ids.
QString goodsIdsRefusal();

// What a buffer command writes: the set of `kind` of the user, by one of the scripts,
// on a script component (none: the lookup data module's), and the message that
// refuses a column that holds anything but integer ids.
struct ViewWrite
{
    int userId;
    int kind;
    SetScript script = SetScript::ReplaceSet;
    platform::db::Script* component = nullptr;
    QString refusal = goodsIdsRefusal();
};

// Replaces the user's set by the ids of the rows a view shows (its column fieldName).
// A column that holds anything but integer ids writes nothing and raises the refusal.
void writeFromView(const platform::grid::TableView& view, const QString& fieldName, const ViewWrite& how);

// Replaces the user's goods set by the goods ids of the rows a view shows (its
// column fieldName) through the replace-set script, on the given script component
// or, without one, on the lookup data module's.
void replaceGoodsFromView(const platform::grid::TableView& view, const QString& fieldName, int userId,
                          platform::db::Script* script = nullptr);

} // namespace DataBuffer
