#include "platform/db/script.h"

#include "platform/db/connection.h"
#include "platform/db/fbcall.h"
#include "platform/db/sqltext.h"
#include "platform/db/statement.h"
#include "platform/db/statementprobe.h"
#include "platform/db/transaction.h"
#include "platform/db/valuesrow.h"

#include <cctype>
#include <memory>
#include <string_view>

namespace platform::db {

using detail::fbCall;
using detail::Ref;
using Firebird::ThrowStatusWrapper;

namespace {

constexpr unsigned sqlDialect = 3;

using detail::isBlank;

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The first words of a statement, as written (the client-side commands are short).
std::vector<std::string_view> words(std::string_view s, size_t most)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size() && out.size() <= most) {
        while (i < s.size() && isBlank(s[i]))
            ++i;
        size_t j = i;
        while (j < s.size() && !isBlank(s[j]))
            ++j;
        if (j > i)
            out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

bool sameWord(std::string_view word, std::string_view upper)
{
    if (word.size() != upper.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(word[i])) != upper[i])
            return false;
    return true;
}

} // namespace

Script::Script(Connection& connection) : Script(connection, connection.defaultTransaction()) {}

Script::Script(Connection& connection, Transaction& transaction)
    : connection_(connection), transaction_(&transaction)
{}

std::vector<Script::Item> Script::split(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const char* s = utf8.constData();
    const qsizetype n = utf8.size();

    std::vector<Item> items;
    std::string terminator = ";";
    int line = 1;
    qsizetype start = -1; // first character of the statement being read
    int startLine = 0;

    auto finish = [&](qsizetype end) {
        if (start < 0)
            return;
        const std::string_view body = trimmed(std::string_view(s + start, size_t(end - start)));
        start = -1;
        if (body.empty())
            return;
        const std::vector<std::string_view> w = words(body, 3);
        if (w.size() == 3 && sameWord(w[0], "SET") && sameWord(w[1], "TERM")) {
            terminator.assign(w[2]);
            return;
        }
        Item item;
        item.line = startLine;
        if ((w.size() == 1 || (w.size() == 2 && sameWord(w[1], "WORK"))) &&
            (sameWord(w[0], "COMMIT") || sameWord(w[0], "ROLLBACK")))
            item.kind = sameWord(w[0], "COMMIT") ? Item::Kind::Commit : Item::Kind::Rollback;
        else
            item.sql.assign(body);
        items.push_back(std::move(item));
    };

    for (qsizetype i = 0; i < n;) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (isBlank(c)) {
            ++i;
            continue;
        }
        const detail::NonCodeSpan span = detail::nonCodeAt(s, n, i);
        if (span.kind == detail::NonCode::Comment) {
            line += span.lineBreaks;
            i = span.end; // a comment neither starts nor ends a statement
            continue;
        }
        if (start < 0) {
            start = i;
            startLine = line;
        }
        if (span.kind == detail::NonCode::Quoted) {
            line += span.lineBreaks;
            i = span.end;
            continue;
        }
        if (n - i >= qsizetype(terminator.size()) &&
            std::string_view(s + i, terminator.size()) == terminator) {
            finish(i);
            i += qsizetype(terminator.size());
            continue;
        }
        ++i;
    }
    finish(n);
    return items;
}

void Script::execute()
{
    executed_ = 0;
    const std::vector<Item> items = split(text_);
    connection_.ensureConnected();
    std::unique_ptr<Transaction> ddl;
    std::vector<unsigned char> output;
    // The prepared statement of the last row written (see ValuesRow): a script of
    // one insert per id prepares it once and only binds the next values. Any other
    // statement releases it first, so that no prepared statement stands in the way
    // of a definition the script changes.
    std::unique_ptr<Statement> rows;
    std::string rowsText;

    for (const Item& item : items) {
        try {
            switch (item.kind) {
            case Item::Kind::Commit:
                transaction_->commit();
                break;
            case Item::Kind::Rollback:
                transaction_->rollback();
                break;
            case Item::Kind::Sql:
                if (std::optional<ValuesRow> row = valuesRow(item.sql)) {
                    if (!rows || rowsText != row->text) {
                        rows = std::make_unique<Statement>(connection_, *transaction_);
                        rows->setSql(QString::fromStdString(row->text));
                        rowsText = std::move(row->text);
                    }
                    for (size_t i = 0; i < row->values.size(); ++i)
                        rows->param(int(i)).setInt64(row->values[i]);
                    rows->execute();
                    break;
                }
                rows.reset();
                rowsText.clear();
                detail::probeStatement(QString::fromUtf8(item.sql.data(), qsizetype(item.sql.size())));
                detail::connectionCall(connection_, [&](ThrowStatusWrapper* st) {
                    Firebird::ITransaction* tra = transaction_->handle();
                    Ref<Firebird::IStatement> stmt(connection_.attachment()->prepare(
                        st, tra, unsigned(item.sql.size()), item.sql.data(), sqlDialect,
                        Firebird::IStatement::PREPARE_PREFETCH_TYPE |
                            Firebird::IStatement::PREPARE_PREFETCH_OUTPUT_PARAMETERS));
                    const unsigned type = stmt->getType(st);
                    if (type == isc_info_sql_stmt_start_trans || type == isc_info_sql_stmt_commit ||
                        type == isc_info_sql_stmt_rollback)
                        throw DbError(
                            QStringLiteral("Управление транзакцией в сценарии: только COMMIT и ROLLBACK"));
                    Ref<Firebird::IMessageMetadata> out(stmt->getOutputMetadata(st));
                    const bool hasOutput = out->getCount(st) > 0;
                    if (hasOutput)
                        output.resize(out->getMessageLength(st));
                    if (type == isc_info_sql_stmt_ddl && autoDdl_) {
                        if (!ddl)
                            ddl = std::make_unique<Transaction>(connection_);
                        stmt->execute(st, ddl->handle(), nullptr, nullptr, nullptr, nullptr);
                        ddl->commit();
                    } else {
                        stmt->execute(st, tra, nullptr, nullptr, hasOutput ? out.get() : nullptr,
                                      hasOutput ? output.data() : nullptr);
                    }
                    stmt->free(st);
                    (void)stmt.release();
                });
                break;
            }
        } catch (const DbError& e) {
            throw e.withStatement(item.kind == Item::Kind::Sql
                                      ? QString::fromUtf8(item.sql.data(), qsizetype(item.sql.size()))
                                  : item.kind == Item::Kind::Commit ? QStringLiteral("COMMIT")
                                                                    : QStringLiteral("ROLLBACK"),
                                  item.line);
        }
        ++executed_;
        if (progress_)
            progress_(executed_, int(items.size()));
    }
}

} // namespace platform::db
