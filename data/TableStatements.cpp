/*
 * Builds the insert, update, delete, refresh and optional lock statements of a one-table dataset
 * from its column and key lists, then sets them on the query. Update, delete and lock find the row
 * by the key's old values (:OLD_ parameters). The refresh uses the current ones, so a row whose
 * key an edit changed is still found after it is posted.
 */
#include "data/TableStatements.h"

#include "platform/dataset/query.h"

namespace {

// For keys {ID, NR} and prefix "OLD_" this gives "ID = :OLD_ID and NR = :OLD_NR". With no keys it
// is empty, leaving a bare "where".
QString keyCondition(const QStringList& keys, const QString& parameterPrefix)
{
    QStringList terms;
    for (const QString& key : keys)
        terms << QStringLiteral("%1 = :%2%1").arg(key, parameterPrefix);
    return terms.join(QStringLiteral(" and "));
}

QString columnList(const TableStatements& t)
{
    return t.columns.join(QStringLiteral(", "));
}

QString byOldKey(const TableStatements& t)
{
    return keyCondition(t.keys, QStringLiteral("OLD_"));
}

enum class KeyUpdate
{
    Written,
    Kept
};

// With Kept, key columns still go into the insert but not into the update's set list. For columns
// {ID, NAME} and key {ID}, the update is "update T set NAME = :NAME where ID = :OLD_ID".
void setStatements(platform::dataset::Query& query, const TableStatements& t, KeyUpdate keys)
{
    const QString table = QString::fromLatin1(t.table);
    QStringList values;
    QStringList assignments;
    for (const QString& column : t.columns) {
        values << QLatin1Char(':') + column;
        if (keys == KeyUpdate::Written || !t.keys.contains(column))
            assignments << QStringLiteral("%1 = :%1").arg(column);
    }
    query.setInsertSql(QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(table, columnList(t), values.join(QStringLiteral(", "))));
    query.setUpdateSql(QStringLiteral("update %1 set %2 where %3")
                           .arg(table, assignments.join(QStringLiteral(", ")), byOldKey(t)));
    query.setDeleteSql(QStringLiteral("delete from %1 where %2").arg(table, byOldKey(t)));
    // A given refresh text replaces the generated one entirely. It must bind its own parameters.
    query.setRefreshSql(!t.refresh.isEmpty()
                            ? t.refresh
                            : QStringLiteral("select %1 from %2 where %3")
                                  .arg(columnList(t), table, keyCondition(t.keys, QString())));
}

} // namespace

void setTableStatements(platform::dataset::Query& query, const TableStatements& t)
{
    setStatements(query, t, KeyUpdate::Written);
}

void setTableStatementsKeepingKeys(platform::dataset::Query& query, const TableStatements& t)
{
    setStatements(query, t, KeyUpdate::Kept);
}

void setLockedTableStatements(platform::dataset::Query& query, const TableStatements& t)
{
    setTableStatements(query, t);
    // FOR UPDATE WITH LOCK makes Firebird take the row lock as the edit starts, not at post.
    query.setLockSql(QStringLiteral("select %1 from %2 where %3 for update with lock")
                         .arg(columnList(t), QString::fromLatin1(t.table), byOldKey(t)));
}
