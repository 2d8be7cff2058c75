#pragma once

#include "platform/db/isctime.h"
#include "platform/db/param.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <cstring>
#include <ibase.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Firebird {
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

namespace platform::db {

class Connection;
class Transaction;

// 10^exponent, from a table for the scales of NUMERIC and DECIMAL columns (0 .. 18):
// a scaled integer over it is the number Statement::toDouble gives.
double powerOfTen(int exponent);

enum class ColumnType : uint8_t
{
    Char,     // fixed-length text, padded with blanks
    VarChar,  // variable-length text
    SmallInt, // int16, with the column's scale
    Integer,  // int32, with the column's scale
    BigInt,   // int64, with the column's scale (NUMERIC/DECIMAL up to 18 digits)
    Float,
    Double,
    Date,
    Time,
    Timestamp,
    Blob, // text blob when subType is 1
    Boolean,
    Null, // "? IS NULL" and the like
    Other // arrays and types this layer does not read
};

// One column of a result (or one output of EXECUTE PROCEDURE).
struct Column
{
    QString name;     // unique within the result: duplicates get "_1", "_2", ...
    QString alias;    // the name Firebird gives the column
    QString field;    // the underlying field, empty for expressions
    QString relation; // the table, view or procedure, empty for expressions
    ColumnType type = ColumnType::Other;
    unsigned sqlType = 0; // SQL_TEXT, SQL_LONG, ... without the null bit
    int subType = 0;      // blob sub-type (1 = text)
    int scale = 0;        // 0 or negative: value = raw * 10^scale
    unsigned length = 0;  // bytes in the message (text: characters * bytes per character)
    unsigned charSet = 0; // Firebird's character set id (4 = UTF8, 1 = OCTETS)
    bool nullable = true;
    unsigned offset = 0;     // of the value in the row buffer
    unsigned nullOffset = 0; // of the int16 null indicator

    bool isText() const { return type == ColumnType::Char || type == ColumnType::VarChar; }
    bool isTextBlob() const { return type == ColumnType::Blob && subType == 1; }
    bool isNumeric() const
    {
        return type == ColumnType::SmallInt || type == ColumnType::Integer || type == ColumnType::BigInt ||
               type == ColumnType::Float || type == ColumnType::Double;
    }
};

enum class StatementType
{
    Unknown,
    Select,
    SelectForUpdate,
    Insert,
    Update,
    Delete,
    Ddl,
    ExecProcedure,
    Other // set generator, savepoints, execute block without output, ...
};

// One SQL statement on a connection: prepared once, executed or opened as a
// cursor as often as needed.
//
// Parameters are written as ":NAME" (letters, digits, "_", "$"); they are found
// outside string literals, quoted identifiers and comments, matched without
// regard to case, and a name used twice is one parameter bound at both places.
// Parameters are known as soon as the text is set, so they can be given before
// the statement is prepared.
//
// After fetch() (or execute() of a statement with outputs) the row lies in the
// output message buffer; the typed accessors read it in place, without
// allocation, by column index. The accessor must match the column's type
// (see Column::type); value() and string() convert any type and are slower.
class Statement
{
public:
    explicit Statement(Connection& connection);
    Statement(Connection& connection, Transaction& transaction);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Connection& connection() const { return connection_; }
    Transaction& transaction() const { return *transaction_; }
    // Closes an open cursor; the prepared statement stays.
    void setTransaction(Transaction& transaction);

    // Sets the text (a trailing ";" is dropped) and finds its parameters; a new
    // text unprepares the statement and forgets the parameters' values.
    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    // Off: the text goes to Firebird unchanged and has no named parameters
    // (PSQL bodies use ":variable" for their own variables). On by default.
    void setParseParameters(bool on);

    // Connects and starts the transaction when needed. Throws DbError.
    void prepare();
    bool isPrepared() const { return statement_ != nullptr; }
    // Closes the cursor and releases the prepared statement.
    void unprepare();
    StatementType type() const { return type_; }
    // The text as Firebird receives it (named parameters replaced by "?").
    const std::string& preparedText() const { return preparedText_; }

    // Named parameters, in order of first appearance.
    int paramCount() const { return int(params_.size()); }
    Param& param(int index) { return *params_[size_t(index)]; }
    // Throws DbError when the statement has no parameter of that name.
    Param& param(const QString& name);
    Param* findParam(const QString& name);
    // Every parameter back to NULL.
    void clearParams();

    // Runs the statement once, preparing it when needed: DML, DDL, EXECUTE
    // PROCEDURE, ... Outputs (EXECUTE PROCEDURE, RETURNING) are read with the
    // accessors afterwards. A SELECT reads its first row only (a generator's next
    // value, a single figure); hasRow() tells whether there was one.
    void execute();
    // Rows inserted, updated or deleted by the last execute().
    uint64_t rowsAffected() const { return rowsAffected_; }
    // Whether the last execute() returned an output row.
    bool hasRow() const { return hasRow_; }

    // Opens a cursor (preparing when needed); fetch() moves to the next row and
    // returns false after the last one.
    void open();
    bool fetch();
    // fetch() into a buffer of the caller's (messageLength() bytes, laid out as
    // row()): a bulk reader fills its batch in place instead of copying each row out.
    // The accessors keep reading row(), which this leaves as it was.
    bool fetchInto(unsigned char* message);
    // Bytes of one output message; known once prepared.
    unsigned messageLength() const { return messageLength_; }
    void close();
    bool isOpen() const { return cursor_ != nullptr; }

    // Result columns; known once prepared.
    int columnCount() const { return int(columns_.size()); }
    const Column& column(int i) const { return columns_[size_t(i)]; }
    const std::vector<Column>& columns() const { return columns_; }
    // Case-insensitive; -1 when there is no such column.
    int columnIndex(const QString& name) const;

    // The current row, in Firebird's output message layout.
    const unsigned char* row() const { return row_.get(); }

    bool isNull(int i) const { return raw<int16_t>(columns_[size_t(i)].nullOffset) != 0; }
    int16_t int16(int i) const { return raw<int16_t>(columns_[size_t(i)].offset); }
    int32_t int32(int i) const { return raw<int32_t>(columns_[size_t(i)].offset); }
    int64_t int64(int i) const { return raw<int64_t>(columns_[size_t(i)].offset); }
    // Any integer column widened to int64, scale not applied.
    int64_t integer(int i) const
    {
        const Column& c = columns_[size_t(i)];
        switch (c.type) {
        case ColumnType::SmallInt:
            return raw<int16_t>(c.offset);
        case ColumnType::Integer:
            return raw<int32_t>(c.offset);
        default:
            return raw<int64_t>(c.offset);
        }
    }
    float float32(int i) const { return raw<float>(columns_[size_t(i)].offset); }
    double float64(int i) const { return raw<double>(columns_[size_t(i)].offset); }
    // Any numeric column as a double, scale applied.
    double toDouble(int i) const;
    bool boolean(int i) const { return raw<unsigned char>(columns_[size_t(i)].offset) != 0; }
    ISC_DATE iscDate(int i) const { return raw<ISC_DATE>(columns_[size_t(i)].offset); }
    ISC_TIME iscTime(int i) const { return raw<ISC_TIME>(columns_[size_t(i)].offset); }
    ISC_TIMESTAMP iscTimestamp(int i) const { return raw<ISC_TIMESTAMP>(columns_[size_t(i)].offset); }
    // A date or the date part of a timestamp.
    QDate date(int i) const { return iscToDate(raw<ISC_DATE>(columns_[size_t(i)].offset)); }
    QTime time(int i) const { return iscToTime(iscTime(i)); }
    QDateTime timestamp(int i) const { return iscToDateTime(iscTimestamp(i)); }
    // The bytes of a CHAR or VARCHAR column (UTF-8); a CHAR loses its padding
    // blanks unless trimPadding is false.
    std::string_view text(int i, bool trimPadding = true) const
    {
        const Column& c = columns_[size_t(i)];
        const char* p = reinterpret_cast<const char*>(row_.get() + c.offset);
        if (c.type == ColumnType::VarChar)
            return {p + 2, raw<uint16_t>(c.offset)};
        size_t n = c.length;
        if (trimPadding)
            while (n > 0 && p[n - 1] == ' ')
                --n;
        return {p, n};
    }
    ISC_QUAD blobId(int i) const { return raw<ISC_QUAD>(columns_[size_t(i)].offset); }
    // The whole blob of a blob column of the current row (reused buffer).
    void readBlob(int i, std::string& out) const;
    QByteArray blob(int i) const;
    QString blobText(int i) const;

    // Any column as a QVariant (null: an invalid QVariant of the column's type):
    // integers with scale 0 as qint64 (int for SMALLINT/INTEGER), scaled integers
    // and floats as double, text as QString, text blobs as QString, other blobs as
    // QByteArray, dates, times, timestamps as their Qt types, booleans as bool.
    QVariant value(int i) const;
    // Any column as text: numbers with "." and no grouping, dates as yyyy-MM-dd,
    // timestamps as yyyy-MM-dd HH:mm:ss.zzz; NULL is the empty string.
    QString string(int i) const;

private:
    friend class Connection;
    friend class Transaction;
    struct Input;

    template <typename T> T raw(unsigned offset) const
    {
        T v;
        std::memcpy(&v, row_.get() + offset, sizeof v);
        return v;
    }

    void parse();
    void bindInput(Firebird::ITransaction* transaction);
    void releaseHandles();

    Connection& connection_;
    Transaction* transaction_;
    QString sql_;
    bool parseParameters_ = true;
    std::string preparedText_;
    std::vector<std::unique_ptr<Param>> params_;
    std::vector<int> positions_; // the named parameter at each "?" position
    StatementType type_ = StatementType::Unknown;

    Firebird::IStatement* statement_ = nullptr;
    Firebird::IResultSet* cursor_ = nullptr;
    Firebird::IMessageMetadata* outMeta_ = nullptr;
    std::unique_ptr<Input> input_;
    std::vector<Column> columns_;
    std::unique_ptr<unsigned char[]> row_;
    unsigned messageLength_ = 0;
    uint64_t rowsAffected_ = 0;
    bool hasRow_ = false;
};

} // namespace platform::db
