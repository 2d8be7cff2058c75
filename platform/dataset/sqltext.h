#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace platform::dataset {

// Adds `condition` to the top-level WHERE of a SELECT: "where <condition> and (<the
// existing condition>)", or a new "where <condition>" before GROUP BY, HAVING,
// PLAN, ORDER BY, ROWS, UNION or the end. Words inside string literals, quoted
// identifiers, comments and parentheses (subqueries, procedure arguments) are not
// taken for clauses; a trailing ";" stays last.
QString addWhereCondition(const QString& sql, const QString& condition);

// An "update <table> set <column> = <value>, ... where <condition>" taken apart,
// so that a post can write only the columns whose fields changed.
struct UpdateStatement
{
    struct Assignment
    {
        QString column; // as written
        QString value;  // as written
        // The parameter's name when the value is one parameter (":NAME"), else empty.
        QString parameter;
    };
    QString target;
    std::vector<Assignment> assignments;
    QString condition;
};

// The parts of an UPDATE of that plain form; nullopt for any other statement (no
// WHERE, a RETURNING or PLAN clause, a comment in the SET list, ...).
std::optional<UpdateStatement> parseUpdate(const QString& sql);

// The statement again with only `assignments`, its condition in parentheses and
// each of `checks` added to it with "and".
QString composeUpdate(const UpdateStatement& update, const std::vector<UpdateStatement::Assignment>& assignments,
                      const QStringList& checks);

} // namespace platform::dataset
