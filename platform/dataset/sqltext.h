#pragma once

#include <QString>

namespace platform::dataset {

// Adds `condition` to the top-level WHERE of a SELECT: "where <condition> and (<the
// existing condition>)", or a new "where <condition>" before GROUP BY, HAVING,
// PLAN, ORDER BY, ROWS, UNION or the end. Words inside string literals, quoted
// identifiers, comments and parentheses (subqueries, procedure arguments) are not
// taken for clauses; a trailing ";" stays last.
QString addWhereCondition(const QString& sql, const QString& condition);

} // namespace platform::dataset
