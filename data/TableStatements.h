#pragma once

#include <QString>
#include <QStringList>

namespace platform::dataset {
class Query;
}

// The statements of a dataset that edits one table row by row, as the data-access
// layer builds them from the table's columns and its key: insert, update and delete
// (the last two by the key's old values) and the refresh of a posted row.
struct TableStatements
{
    const char* table;
    QStringList columns;
    QStringList keys;
    // Replaces the generated refresh where the dataset reads more than the table
    // (a joined column).
    QString refresh{};
};

void setTableStatements(platform::dataset::Query& query, const TableStatements& statements);

// The same, but the update writes only the columns that are not keys: the key of a
// row is given once, by its insert (a generated ID, say), and stays.
void setTableStatementsKeepingKeys(platform::dataset::Query& query, const TableStatements& statements);

// The same as setTableStatements, and a lock statement that takes the row's lock when an edit starts.
void setLockedTableStatements(platform::dataset::Query& query, const TableStatements& statements);
