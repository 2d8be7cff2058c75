#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace platform::db {
class Script;
}

// The per-user data buffer: one set of object ids per user and object kind in
// BUFFERDATA, written by grid commands and read by the loaders that restrict
// their query to it. Every writer builds one of three scripts and runs it once;
// kit/ViewGoodsBuffer.h builds one from the rows a grid view shows.
//
// The scripts carry ids as numeric literals, so only integers reach them: the
// values of a grid column pass through idsFromValues first, and a column that
// holds anything else writes nothing at all.
namespace DataBuffer {

// Object kinds of BUFFERDATA.AOBJECT. Kinds 1 to 5 follow the order of the ABC
// analysis' object choice.
enum ObjectKind : int
{
    Buyers = 1,
    Suppliers = 2,
    Firms = 3,
    Goods = 4,
    Outlets = 5,
    DocumentRecords = 30,
};

// How the commit after the first delete of a replace-set script is spelt: the
// drill-down window writes "Commit;", the main window "commit;". The database
// reads both alike; the text is kept as each writer has always sent it.
enum class FirstCommit
{
    Lower,
    Capitalized,
};

// The ids of a grid column's values in order. Empty values (null, or a blank
// text) are skipped. Anything else must be an integer that fits the column
// type (an integer value, or a text of decimal digits); one value that is not
// gives no ids at all.
std::optional<QList<int>> idsFromValues(const QVariantList& values);

// Replaces the user's set of a kind with exactly the given ids: delete, commit,
// one update-or-insert per id, commit.
QStringList replaceSetScript(int userId, int kind, const QList<int>& ids,
                             FirstCommit firstCommit = FirstCommit::Lower);
// Replaces the user's goods set with the ids above 0, duplicates kept: delete,
// one insert per id, commit.
QStringList plainInsertScript(int userId, const QList<int>& ids);
// Replaces the user's set of a kind through the staging table BUFFERDATAD, which
// leaves each id once, and empties the user's staging rows again.
QStringList stagedScript(int userId, int kind, const QList<int>& ids);

// The text a loader appends to its select to keep only the goods of the user's
// goods set; goodsColumn is the loader's goods-id column (e.g. "sk.outwares").
QString readerJoin(const QString& goodsColumn, int userId);

// Writes a buffer script through ScriptRun::run (wait cursor, long-load box, its
// cancel, the rollback of a failure) on a script component.
void write(platform::db::Script& script, const QStringList& lines);
// The same on the lookup data module's script component, where the workspace's
// writers run.
void write(const QStringList& lines);

} // namespace DataBuffer
