#include "platform/db/dberror.h"

#include <algorithm>

namespace platform::db {

namespace {
// Long statements (a whole procedure body) are cut in the message; the full
// text stays available through statement().
constexpr int statementShownInMessage = 2000;
} // namespace

DbError::DbError(Details details) : std::runtime_error(compose(details)), d_(std::move(details)) {}

DbError::DbError(const QString& message) : DbError(Details{message, {}, 0, {}, {}, 0}) {}

bool DbError::hasCode(intptr_t gdsCode) const
{
    return std::find(d_.codes.begin(), d_.codes.end(), gdsCode) != d_.codes.end();
}

DbError DbError::withStatement(const QString& statement, int line) const
{
    Details d = d_;
    d.statement = statement;
    d.line = line;
    return DbError(std::move(d));
}

std::string DbError::compose(const Details& d)
{
    QString text = d.message;
    if (!d.statement.isEmpty()) {
        QString shown = d.statement.trimmed();
        if (shown.size() > statementShownInMessage)
            shown = shown.left(statementShownInMessage) + QStringLiteral("…");
        text += d.line > 0 ? QStringLiteral("\nОператор в строке %1:\n%2").arg(d.line).arg(shown)
                           : QStringLiteral("\nОператор:\n%1").arg(shown);
    }
    return text.toStdString();
}

} // namespace platform::db
