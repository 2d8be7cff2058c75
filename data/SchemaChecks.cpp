/*
 * Answers yes-or-no questions about the schema by running a count over the Firebird system tables.
 * A helper query is opened on the caller's connection and transaction with named text parameters.
 * It reads the single count, closes at once, and reports whether the count was above zero.
 */
#include "data/SchemaChecks.h"

#include "platform/dataset/query.h"

#include <utility>
#include <vector>

namespace SchemaChecks {

namespace {

// Whether the count `sql` gives is above 0.
bool counts(platform::dataset::Query& query, const QString& sql,
            const std::vector<std::pair<QString, QString>>& params)
{
    // A separate query, so the caller's own statement and its open state stay as they are.
    platform::dataset::Query count(*query.connection());
    // The same transaction, so the check sees exactly the schema the caller's load will run
    // against.
    count.setTransaction(query.transaction());
    count.sql().setText(sql);
    for (const auto& [name, value] : params)
        count.paramByName(name).setValue(value);
    count.open();
    // A count query always returns one row, so row 0 of field 0 exists even when nothing matches.
    const bool any = count.field(0).valueAt(0).toInt() > 0;
    count.close();
    return any;
}

} // namespace

bool hasView(platform::dataset::Query& query, const QString& name)
{
    // Only views have a BLR in RDB$VIEW_BLR, so a plain table of the same name counts as no view.
    return counts(query,
                  QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :NAME "
                                 "and RDB$VIEW_BLR is not null"),
                  {{QStringLiteral("NAME"), name}});
}

bool hasProcedure(platform::dataset::Query& query, const QString& name)
{
    return counts(query,
                  QStringLiteral("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME = :NAME"),
                  {{QStringLiteral("NAME"), name}});
}

bool procedureMentions(platform::dataset::Query& query, const QString& procedure, const QString& text)
{
    // CONTAINING is Firebird's case-insensitive substring test over the stored procedure source.
    return counts(query,
                  QStringLiteral("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME = :NAME "
                                 "and RDB$PROCEDURE_SOURCE containing :TEXT"),
                  {{QStringLiteral("NAME"), procedure}, {QStringLiteral("TEXT"), text}});
}

} // namespace SchemaChecks
