#pragma once

#include <QString>

namespace platform::dataset {
class Query;
}

// What a load asks of the database's schema before it takes a cheaper way, in the
// query's own transaction: a database made before the objects of that way, or a
// chain's database with procedures of its own, keeps the way it had.
namespace SchemaChecks {

bool hasView(platform::dataset::Query& query, const QString& name);
bool hasProcedure(platform::dataset::Query& query, const QString& name);
// Whether the procedure's source holds `text` (a context variable it reads, say).
bool procedureMentions(platform::dataset::Query& query, const QString& procedure, const QString& text);

} // namespace SchemaChecks
