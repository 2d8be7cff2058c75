/*
 * Buffers document lines and inserts them into LISTDOCS with prepared EXECUTE BLOCK statements of
 * 14 parameters per row. `write` copies each line into the buffer and flushes when it holds
 * `batchRows` lines. `flush` binds and executes, then commits once enough lines have accumulated.
 * `finish` must be called last to insert the partial batch and commit the remainder. At most two
 * prepared statements exist: one for full batches and one for the final short batch.
 */
#include "database/documentlinewriter.h"

#include "platform/db/transaction.h"

#include <array>

namespace database {

namespace {

struct BlockColumn
{
    const char* column;
    const char* type;
};

// The columns a line fills, in the order of the parameters of each row.
constexpr std::array<BlockColumn, 14> columns = {{
    {"ID", "INTEGER"},
    {"\"DATE\"", "DATE"},
    {"\"TIME\"", "TIME"},
    {"NUMBER", "VARCHAR(50)"},
    {"\"TYPE\"", "INTEGER"},
    {"IDWARES", "INTEGER"},
    {"IDPLACE", "INTEGER"},
    {"FIRM", "INTEGER"},
    {"CLIENT", "INTEGER"},
    {"QUANTITY", "NUMERIC(18,3)"},
    {"PRICE", "NUMERIC(18,4)"},
    {"DISCONT", "NUMERIC(18,4)"},
    {"\"SUM\"", "NUMERIC(18,4)"},
    {"SELFPRICE", "NUMERIC(18,4)"},
}};
constexpr int columnCount = int(columns.size());

// EXECUTE BLOCK ("V0_0" INTEGER = :V0_0, ...) AS BEGIN INSERT ... VALUES (:"V0_0", ...); ... END
// The body names the block's inputs as quoted variables, which the statement's
// parameter parser leaves alone, so that only the header binds parameters.
QString blockText(int rows)
{
    QString header;
    QString body;
    QString columnList;
    for (int c = 0; c < columnCount; ++c)
        columnList += (c ? QStringLiteral(", ") : QString()) + QLatin1String(columns[size_t(c)].column);
    for (int r = 0; r < rows; ++r) {
        QString values;
        for (int c = 0; c < columnCount; ++c) {
            const QString name = QStringLiteral("V%1_%2").arg(r).arg(c);
            header += (header.isEmpty() ? QString() : QStringLiteral(", ")) +
                      QStringLiteral("\"%1\" %2 = :%1").arg(name, QLatin1String(columns[size_t(c)].type));
            values += (c ? QStringLiteral(", ") : QString()) + QStringLiteral(":\"%1\"").arg(name);
        }
        body += QStringLiteral("INSERT INTO LISTDOCS (%1) VALUES (%2);\n").arg(columnList, values);
    }
    return QStringLiteral("EXECUTE BLOCK (%1)\nAS\nBEGIN\n%2END").arg(header, body);
}

void bind(platform::db::Statement& block, int row, const DocumentLine& line)
{
    // Row 1 of a batch starts at parameter 14, right after row 0's fourteen.
    const int base = row * columnCount;
    block.param(base + 0).setInt32(line.id);
    block.param(base + 1).setIscDate(line.date);
    block.param(base + 2).setIscTime(line.time);
    block.param(base + 3).setUtf8(line.numberText());
    block.param(base + 4).setInt32(line.type);
    block.param(base + 5).setInt32(line.goods);
    block.param(base + 6).setInt32(line.place);
    block.param(base + 7).setInt32(line.firm);
    // A client of 0 is written as NULL rather than as id 0.
    if (line.client != 0)
        block.param(base + 8).setInt32(line.client);
    else
        block.param(base + 8).setNull();
    block.param(base + 9).setDecimal(line.quantity3, 3);
    block.param(base + 10).setDecimal(line.price4, 4);
    block.param(base + 11).setDecimal(line.discount4, 4);
    block.param(base + 12).setDecimal(line.sum4, 4);
    block.param(base + 13).setDecimal(line.selfPrice4, 4);
}

} // namespace

DocumentLineWriter::DocumentLineWriter(platform::db::Connection& connection,
                                       platform::db::Transaction& transaction, int batchRows,
                                       uint64_t commitEvery)
    : connection_(connection), transaction_(transaction), batchRows_(batchRows), commitEvery_(commitEvery)
{
    pending_.reserve(size_t(batchRows_));
}

DocumentLineWriter::~DocumentLineWriter() = default;

platform::db::Statement& DocumentLineWriter::blockFor(int rows)
{
    // Only full batches and the one short batch left over at `finish` occur, so two slots avoid
    // re-preparing the full block.
    std::unique_ptr<platform::db::Statement>& slot = rows == batchRows_ ? fullBlock_ : lastBlock_;
    // Re-prepares a slot whose statement was built for a different row count, for example a later
    // short batch of another size.
    if (!slot || slot->paramCount() != rows * columnCount) {
        slot = std::make_unique<platform::db::Statement>(connection_, transaction_);
        slot->setSql(blockText(rows));
        slot->prepare();
    }
    return *slot;
}

void DocumentLineWriter::write(const DocumentLine& line)
{
    pending_.push_back(line);
    if (int(pending_.size()) == batchRows_)
        flush();
}

void DocumentLineWriter::flush()
{
    if (pending_.empty())
        return;
    // Flushing mid-run always has exactly `batchRows_` lines; only `finish` can pass fewer.
    platform::db::Statement& block = blockFor(int(pending_.size()));
    for (size_t r = 0; r < pending_.size(); ++r)
        bind(block, int(r), pending_[r]);
    block.execute();
    written_ += pending_.size();
    sinceCommit_ += pending_.size();
    pending_.clear();
    // With the defaults of 8 rows and 100,000 lines, a commit happens exactly every 12,500
    // batches. If `commitEvery` is not a multiple of the batch size, the commit comes at the first
    // batch that reaches it.
    if (sinceCommit_ >= commitEvery_) {
        transaction_.commit();
        sinceCommit_ = 0;
    }
}

void DocumentLineWriter::finish()
{
    flush();
    // Commits even when nothing was pending, so lines from the last batches before `finish` are
    // never left uncommitted.
    transaction_.commit();
    sinceCommit_ = 0;
}

} // namespace database
