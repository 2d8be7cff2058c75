#include "platform/db/script.h"

#include "platform/db/connection.h"
#include "platform/db/fbcall.h"
#include "platform/db/rowblock.h"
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

// The first words of a statement, as written (the client-side commands are short):
// at most `Most`, and whether more follow.
template <size_t Most>
struct FirstWords
{
    std::string_view word[Most];
    size_t count = 0;
    bool more = false;
};

template <size_t Most>
FirstWords<Most> firstWords(std::string_view s)
{
    FirstWords<Most> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i]))
            ++i;
        size_t j = i;
        while (j < s.size() && !isBlank(s[j]))
            ++j;
        if (j > i) {
            if (out.count == Most) {
                out.more = true;
                break;
            }
            out.word[out.count++] = s.substr(i, j - i);
        }
        i = j;
    }
    return out;
}

// Whether a comment or a quoted text may start at this character (see nonCodeAt).
bool mayOpenNonCode(char c)
{
    return c == '-' || c == '/' || c == '\'' || c == '"' || c == 'q' || c == 'Q';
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
        const FirstWords<3> w = firstWords<3>(body);
        if (w.count == 3 && !w.more && sameWord(w.word[0], "SET") && sameWord(w.word[1], "TERM")) {
            terminator.assign(w.word[2]);
            return;
        }
        Item item;
        item.line = startLine;
        if ((w.count == 1 || (w.count == 2 && sameWord(w.word[1], "WORK"))) &&
            (sameWord(w.word[0], "COMMIT") || sameWord(w.word[0], "ROLLBACK")))
            item.kind = sameWord(w.word[0], "COMMIT") ? Item::Kind::Commit : Item::Kind::Rollback;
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
        // Most characters of a long script of rows open nothing: they skip the look.
        const detail::NonCodeSpan span =
            mayOpenNonCode(c) ? detail::nonCodeAt(s, n, i) : detail::NonCodeSpan{detail::NonCode::None, i, 0};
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
        if (c == terminator[0] && n - i >= qsizetype(terminator.size()) &&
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
    const int total = int(items.size());
    connection_.ensureConnected();
    std::unique_ptr<Transaction> ddl;
    std::vector<unsigned char> output;
    // The prepared statement of the last row shape written (see ValuesRow): a script of
    // one insert per id prepares it once and only binds the next values; the rows of
    // that shape go on in blocks of many rows (RowBlock), the few left over and a block
    // that failed row by row. Any other statement releases both first, so that no
    // prepared statement stands in the way of a definition the script changes.
    std::unique_ptr<Statement> rows;
    std::unique_ptr<RowBlock> block;
    std::string rowsText;
    std::size_t blockRows = 0;

    const auto failedAt = [](const Item& item, const DbError& e) {
        return e.withStatement(item.kind == Item::Kind::Sql
                                   ? QString::fromUtf8(item.sql.data(), qsizetype(item.sql.size()))
                               : item.kind == Item::Kind::Commit ? QStringLiteral("COMMIT")
                                                                 : QStringLiteral("ROLLBACK"),
                               item.line);
    };
    const auto done = [&](int statements) {
        executed_ += statements;
        if (progress_)
            progress_(executed_, total);
    };
    // One row through the shape's own statement, failing at its own line.
    const auto runRow = [&](const Item& item, const int64_t* values, std::size_t count) {
        try {
            for (std::size_t i = 0; i < count; ++i)
                rows->param(int(i)).setInt64(values[i]);
            rows->execute();
        } catch (const DbError& e) {
            throw failedAt(item, e);
        }
        done(1);
    };

    for (std::size_t at = 0; at < items.size();) {
        const Item& item = items[at];
        if (item.kind == Item::Kind::Sql) {
            if (std::optional<ValuesRow> row = valuesRow(item.sql)) {
                if (!rows || rowsText != row->text) {
                    block.reset();
                    rows = std::make_unique<Statement>(connection_, *transaction_);
                    rows->setSql(QString::fromStdString(row->text));
                    rowsText = std::move(row->text);
                    try {
                        rows->prepare();
                    } catch (const DbError& e) {
                        throw failedAt(item, e);
                    }
                    // A row that returns values reads them back itself: it is not put
                    // into a block.
                    blockRows =
                        rows->columnCount() == 0 ? RowBlock::rowsPerBlock(rowsText, row->values.size()) : 0;
                }
                // The rows of this shape that follow, up to a block's worth.
                const std::size_t width = row->values.size();
                std::vector<int64_t> values = std::move(row->values);
                std::size_t count = 1;
                while (count < blockRows && at + count < items.size()) {
                    const Item& next = items[at + count];
                    if (next.kind != Item::Kind::Sql)
                        break;
                    std::optional<ValuesRow> nextRow = valuesRow(next.sql);
                    if (!nextRow || nextRow->text != rowsText || nextRow->values.size() != width)
                        break;
                    values.insert(values.end(), nextRow->values.begin(), nextRow->values.end());
                    ++count;
                }
                bool sent = false;
                if (count == blockRows && blockRows > 0) {
                    if (!block)
                        block = std::make_unique<RowBlock>(connection_, *transaction_, rowsText, width,
                                                           blockRows);
                    try {
                        sent = block->execute(values);
                    } catch (const DbError& e) {
                        // Nothing of the block stays done: its rows run again one by one,
                        // so the rows before the failing one are written and the error is
                        // that row's, at its line, as without blocks. A lost attachment
                        // lost the transaction too: nothing to run again.
                        if (e.isConnectionLost())
                            throw failedAt(item, e);
                    }
                }
                if (sent) {
                    done(int(count));
                } else {
                    for (std::size_t k = 0; k < count; ++k)
                        runRow(items[at + k], values.data() + k * width, width);
                }
                at += count;
                continue;
            }
        }
        try {
            switch (item.kind) {
            case Item::Kind::Commit:
                transaction_->commit();
                break;
            case Item::Kind::Rollback:
                transaction_->rollback();
                break;
            case Item::Kind::Sql:
                rows.reset();
                block.reset();
                rowsText.clear();
                blockRows = 0;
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
            throw failedAt(item, e);
        }
        ++at;
        done(1);
    }
}

} // namespace platform::db
