#include "platform/db/rowblock.h"

#include "platform/db/fbcall.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

namespace platform::db {

using detail::Ref;
using Firebird::ThrowStatusWrapper;

namespace {

constexpr unsigned sqlDialect = 3;

// Firebird 3 takes a statement of up to 64 KB of text; half of it leaves room for the
// block's head. Each value is an input parameter of eight bytes and a null flag in
// one message; a thousand of them stay far inside the message's 64 KB. More rows
// than a few hundred per call gain nothing measurable.
constexpr std::size_t textBudget = 32 * 1024;
constexpr std::size_t parameterBudget = 1000;
constexpr std::size_t mostRows = 256;
constexpr std::size_t mostUpserts = 64;

// The name of the block's parameter for value `index` (from 0) of the whole block.
std::string parameterName(std::size_t index)
{
    return "A" + std::to_string(index + 1);
}

// The row's text with its value markers ":V1" .. ":Vn" naming the block's parameters
// of row `row`. A ValuesRow text holds no other colon.
std::string rowStatement(const std::string& rowText, std::size_t row, std::size_t valuesPerRow)
{
    std::string out;
    out.reserve(rowText.size() + 8 * valuesPerRow);
    for (std::size_t i = 0; i < rowText.size();) {
        if (rowText[i] == ':' && i + 1 < rowText.size() && rowText[i + 1] == 'V') {
            std::size_t j = i + 2;
            std::size_t value = 0;
            while (j < rowText.size() && rowText[j] >= '0' && rowText[j] <= '9')
                value = value * 10 + std::size_t(rowText[j++] - '0');
            out += ':';
            out += parameterName(row * valuesPerRow + value - 1);
            i = j;
            continue;
        }
        out += rowText[i++];
    }
    return out;
}

// The integer types of the row's values as the engine describes them for the row's
// own statement: the block's parameters are declared alike, so that its statements
// compare and store them as the row does (a BIGINT against an INTEGER key would
// not use the key's index). Empty when a value is anything but an integer of scale 0.
std::vector<unsigned> valueTypes(Firebird::IAttachment* attachment, ThrowStatusWrapper* st,
                                 Firebird::ITransaction* tra, const std::string& rowText,
                                 std::size_t valuesPerRow)
{
    std::string text;
    for (std::size_t i = 0; i < rowText.size();) {
        if (rowText[i] == ':' && i + 1 < rowText.size() && rowText[i + 1] == 'V') {
            i += 2;
            while (i < rowText.size() && rowText[i] >= '0' && rowText[i] <= '9')
                ++i;
            text += '?';
            continue;
        }
        text += rowText[i++];
    }
    Ref<Firebird::IStatement> row(
        attachment->prepare(st, tra, unsigned(text.size()), text.data(), sqlDialect, 0));
    Ref<Firebird::IMessageMetadata> input(row->getInputMetadata(st));
    std::vector<unsigned> types;
    if (input->getCount(st) != valuesPerRow)
        return {};
    for (unsigned i = 0; i < valuesPerRow; ++i) {
        const unsigned type = input->getType(st, i) & ~1u;
        if (input->getScale(st, i) != 0 || (type != SQL_SHORT && type != SQL_LONG && type != SQL_INT64))
            return {};
        types.push_back(type);
    }
    return types;
}

} // namespace

struct RowBlock::Prepared
{
    Ref<Firebird::IStatement> statement;
    Ref<Firebird::IMessageMetadata> input;
    std::vector<unsigned> types; // of the block's parameters; empty when it cannot be made
    std::vector<unsigned> offsets;
    std::vector<unsigned> nullOffsets;
    std::vector<unsigned char> message;
};

std::size_t RowBlock::rowsPerBlock(const std::string& rowText, std::size_t valuesPerRow)
{
    // A row is an INSERT or an UPDATE OR INSERT (see ValuesRow). A statement may name
    // at most 256 streams of tables: an insert takes one, an UPDATE OR INSERT three
    // (its update, its insert and the search of its MATCHING columns), so a block of
    // them stays well inside at 64 rows. A block past the limit fails to prepare, and
    // every one of its rows then runs alone.
    std::size_t at = 0;
    while (at < rowText.size() && detail::isBlank(rowText[at]))
        ++at;
    const auto upper = [&](std::size_t i) { return char(std::toupper(static_cast<unsigned char>(rowText[i]))); };
    if (valuesPerRow == 0 || rowText.size() < at + 6)
        return 0;
    const bool upsert = upper(at) == 'U';
    // Each marker grows by its parameter's number; six digits cover every block.
    const std::size_t rowBytes = rowText.size() + 6 * valuesPerRow + 2;
    const std::size_t headBytes = 24 * valuesPerRow;
    const std::size_t rows = std::min({upsert ? mostUpserts : mostRows, parameterBudget / valuesPerRow,
                                       textBudget / (rowBytes + headBytes)});
    return rows >= 2 ? rows : 0;
}

RowBlock::RowBlock(Connection& connection, Transaction& transaction, const std::string& rowText,
                   std::size_t valuesPerRow, std::size_t rows)
    : connection_(connection), transaction_(transaction), rowText_(rowText), rows_(rows),
      valuesPerRow_(valuesPerRow)
{}

RowBlock::~RowBlock() = default;

bool RowBlock::prepare()
{
    if (prepared_)
        return !prepared_->types.empty();
    auto prepared = std::make_unique<Prepared>();
    detail::connectionCall(connection_, [&](ThrowStatusWrapper* st) {
        Firebird::ITransaction* tra = transaction_.handle();
        const std::vector<unsigned> types =
            valueTypes(connection_.attachment(), st, tra, rowText_, valuesPerRow_);
        if (types.empty())
            return;
        std::string text = "EXECUTE BLOCK (";
        for (std::size_t i = 0; i < rows_ * valuesPerRow_; ++i) {
            const unsigned type = types[i % valuesPerRow_];
            text += i > 0 ? ", " : "";
            text += parameterName(i);
            text += type == SQL_SHORT ? " SMALLINT = ?" : type == SQL_LONG ? " INTEGER = ?" : " BIGINT = ?";
        }
        text += ") AS BEGIN\n";
        for (std::size_t row = 0; row < rows_; ++row)
            text += rowStatement(rowText_, row, valuesPerRow_) + ";\n";
        text += "END";
        prepared->statement.reset(
            connection_.attachment()->prepare(st, tra, unsigned(text.size()), text.data(), sqlDialect, 0));
        prepared->input.reset(prepared->statement->getInputMetadata(st));
        const unsigned count = prepared->input->getCount(st);
        for (unsigned i = 0; i < count; ++i) {
            prepared->types.push_back(prepared->input->getType(st, i) & ~1u);
            prepared->offsets.push_back(prepared->input->getOffset(st, i));
            prepared->nullOffsets.push_back(prepared->input->getNullOffset(st, i));
        }
        prepared->message.assign(prepared->input->getMessageLength(st), 0);
    });
    prepared_ = std::move(prepared);
    return !prepared_->types.empty();
}

bool RowBlock::execute(const std::vector<int64_t>& values)
{
    if (!prepare())
        return false;
    Prepared& p = *prepared_;
    if (values.size() != p.types.size())
        return false;
    const int16_t notNull = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int64_t v = values[i];
        unsigned char* at = p.message.data() + p.offsets[i];
        // A value its parameter cannot hold fails in the row's own statement, which
        // says so at the row's line.
        if (p.types[i] == SQL_SHORT) {
            if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
                return false;
            const int16_t n = int16_t(v);
            std::memcpy(at, &n, sizeof n);
        } else if (p.types[i] == SQL_LONG) {
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                return false;
            const int32_t n = int32_t(v);
            std::memcpy(at, &n, sizeof n);
        } else {
            std::memcpy(at, &v, sizeof v);
        }
        std::memcpy(p.message.data() + p.nullOffsets[i], &notNull, sizeof notNull);
    }
    detail::connectionCall(connection_, [&](ThrowStatusWrapper* st) {
        p.statement->execute(st, transaction_.handle(), p.input.get(), p.message.data(), nullptr, nullptr);
    });
    return true;
}

} // namespace platform::db
