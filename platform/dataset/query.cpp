/*
 * Runs a dataset's SQL select, turns its result into typed field columns, and writes edited
 * records back through insert, update, delete, lock and refresh statements. Opening syncs the
 * select text (adding master-detail conditions), binds the master's parameters and defines fields
 * from the result columns unless data fields already exist. It then builds one Decoder per data
 * field and fetches the rows in cache-sized batches, or row by row when blobs or conversions need
 * the statement's current row; openWithRows instead copies the rows of part queries that were
 * already fetched. Writes run on statements created on first use in the update transaction, with
 * parameters bound by field name and the OLD_ and NEW_ prefixes. Updates compare the record as it
 * was read with the stored one and refuse changes that conflict; savepoints wrap applied updates
 * and, when each write commits, every single write.
 */
#include "platform/dataset/query.h"

#include "platform/dataset/dataseterror.h"
#include "platform/dataset/parallelwork.h"
#include "platform/dataset/sqltext.h"
#include "platform/db/dberror.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace platform::dataset {

namespace {

// The character-set id that fieldDefFor compares a column's charSet with to turn a byte length
// into a character count.
constexpr unsigned charSetUtf8 = 4;

// The powers of ten that turn a scaled integer with 0..4 fractional digits into Money's
// ten-thousandths.
constexpr std::array<std::int64_t, 5> moneyFactors{10000, 1000, 100, 10, 1};

// bindRecord upper-cases each parameter name, so its OLD_ and NEW_ prefix tests match whatever
// case the SQL text used.
QString upper(const QString& s)
{
    return s.toUpper();
}

// Builds the field definition a result column gets when the query has no data fields of its own:
// the type, whether it is required (not nullable), its fractional digits, and for texts whether it
// is fixed-length and its size in characters.
FieldDef fieldDefFor(const db::Column& column)
{
    FieldDef def;
    def.name = column.name;
    def.required = !column.nullable;
    // The database gives fractional digits as a negative scale: a scale of -2 gives 2 here, and a
    // zero or positive scale gives 0.
    def.scale = column.scale < 0 ? -column.scale : 0;
    switch (column.type) {
    case db::ColumnType::SmallInt:
    case db::ColumnType::Integer:
        // An integer without a scale stays an integer. One to four fractional digits fit Money's
        // ten-thousandths exactly, so NUMERIC(15,2) becomes Money. A finer scale such as -6
        // becomes Double.
        def.type = column.scale == 0    ? DataType::Int32
                   : column.scale >= -4 ? DataType::Money
                                        : DataType::Double;
        break;
    case db::ColumnType::BigInt:
        def.type = column.scale == 0    ? DataType::Int64
                   : column.scale >= -4 ? DataType::Money
                                        : DataType::Double;
        break;
    case db::ColumnType::Float:
    case db::ColumnType::Double:
        def.type = DataType::Double;
        break;
    case db::ColumnType::Date:
        def.type = DataType::Date;
        break;
    case db::ColumnType::Time:
        def.type = DataType::Time;
        break;
    case db::ColumnType::Timestamp:
        def.type = DataType::Timestamp;
        break;
    case db::ColumnType::Char:
    case db::ColumnType::VarChar:
        def.type = DataType::String;
        def.fixedLength = column.type == db::ColumnType::Char;
        // A UTF-8 column's byte length is divided by 4 to count characters, so a VARCHAR of 400
        // bytes gets size 100; columns of other character sets keep their length as the size.
        def.size = static_cast<int>(column.charSet == charSetUtf8 ? column.length / 4 : column.length);
        break;
    case db::ColumnType::Blob:
        // Sub-type 1 is a text blob and is read as a string; any other sub-type stays binary.
        def.type = column.subType == 1 ? DataType::String : DataType::Blob;
        break;
    case db::ColumnType::Boolean:
        def.type = DataType::Bool;
        break;
    // Columns with no usable type get a string field, so that every result column still has a
    // field.
    case db::ColumnType::Null:
    case db::ColumnType::Other:
        def.type = DataType::String;
        break;
    }
    return def;
}

// Binds the value a field column holds at `row`; a negative row (no current record) or a null
// value binds NULL. Money is stored in ten-thousandths, so it binds as a decimal with 4 digits.
void bindFromColumn(db::Param& param, const Column& column, int row)
{
    if (row < 0 || column.isNull(row)) {
        param.setNull();
        return;
    }
    switch (column.type()) {
    case DataType::Int32:
    case DataType::Int64:
        param.setInt64(column.rawAt(row));
        break;
    case DataType::Money:
        param.setDecimal(column.rawAt(row), 4);
        break;
    case DataType::Double:
        param.setDouble(column.doubleAt(row));
        break;
    case DataType::Bool:
        param.setBool(column.rawAt(row) != 0);
        break;
    case DataType::Date:
        param.setIscDate(static_cast<ISC_DATE>(column.rawAt(row)));
        break;
    case DataType::Time:
        param.setIscTime(static_cast<ISC_TIME>(column.rawAt(row)));
        break;
    case DataType::Timestamp: {
        const std::int64_t stamp = column.rawAt(row);
        // A timestamp is stored as days times ticksPerDay plus the time, so dividing splits it
        // back: a stamp of 3 * ticksPerDay + 5 binds date 3 and time 5.
        param.setIscTimestamp(static_cast<ISC_DATE>(stamp / temporal::ticksPerDay),
                              static_cast<ISC_TIME>(stamp % temporal::ticksPerDay));
        break;
    }
    case DataType::String:
        param.setText(column.stringAt(row));
        break;
    case DataType::Blob:
        param.setBinary(column.blobAt(row));
        break;
    }
}

// Binds a value kept as a QVariant (a record's values as they were read). An invalid or null
// variant binds NULL. Money goes through Money::fromDouble, so 12.5 binds as the raw 125000 with
// four decimal digits.
void bindFromValue(db::Param& param, DataType type, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        param.setNull();
        return;
    }
    switch (type) {
    case DataType::Money:
        param.setDecimal(format::Money::fromDouble(value.toDouble()).raw(), 4);
        break;
    case DataType::Date:
        param.setDate(value.toDate());
        break;
    case DataType::Time:
        param.setTime(value.toTime());
        break;
    case DataType::Timestamp:
        param.setTimestamp(value.toDateTime());
        break;
    default:
        param.setValue(value);
        break;
    }
}

} // namespace

// --- SqlLines ---------------------------------------------------------------

void SqlLines::clear()
{
    // Every change calls changed_, which the Query constructor sets to sqlChanged, so the select
    // text is rebuilt before its next use.
    lines_.clear();
    changed_();
}

void SqlLines::add(const QString& line)
{
    lines_.append(line);
    changed_();
}

void SqlLines::setText(const QString& text)
{
    // Splitting keeps empty parts, so "a\n\nb" gives three lines and an empty text gives one empty
    // line.
    lines_ = text.split(QChar('\n'));
    changed_();
}

// --- Query ------------------------------------------------------------------

struct Query::Decoder
{
    // How one result column becomes one field's column. The kind is chosen once per open in
    // makeDecoders and then applied to each value by decodeBatch or fetchRowByRow.
    enum Kind : std::uint8_t
    {
        Int16,
        Int32,
        Int64,
        ScaledToMoney,
        FineScaledToMoney,
        FloatToMoney,  // a FLOAT or DOUBLE PRECISION column into Money
        FloatToDouble, // a FLOAT column into Double
        DoubleToDouble,
        ScaledToDouble, // an integer with a scale into Double: raw / divisor
        Boolean,
        Date,
        Time,
        Timestamp,
        DateToTimestamp,
        TimestampToDate,
        Text,
        TextBlob,
        BinaryBlob,
        Converted, // any other pair: through a QVariant (rare: a persistent field of another type)
    };
    // The field's column that the decoded values are appended to.
    Column* target;
    // The index of the result column, used where the value is read through the statement's own
    // accessors (scaled numbers, blobs, conversions read row by row).
    int column;
    Kind kind;
    // ScaledToMoney's multiplier from moneyFactors: 100 for a scale of -2.
    std::int64_t factor = 1;
    // FineScaledToMoney's source scale, below -4, handed to Money::fromScaled.
    int scale = 0;
    // 10^-scale of ScaledToDouble, divided by as Statement::toDouble does.
    double divisor = 1;
    // FloatToMoney: whether the column is a FLOAT (4 bytes) rather than a DOUBLE PRECISION.
    bool singlePrecision = false;
    // Where the value and its null indicator lie in the row buffer; a CHAR's length.
    unsigned valueOffset = 0;
    unsigned nullOffset = 0;
    unsigned length = 0;
    // A VARCHAR's value starts with a 2-byte length, and its bytes follow it.
    bool varying = false;
    // Bytes of the integer behind a scaled number (2, 4 or 8).
    unsigned integerBytes = 8;
};

namespace {

// Copies the bytes with memcpy, so a value is read from any offset of the row buffer without
// assuming that it is aligned.
template <typename T> T rowValue(const unsigned char* row, unsigned offset)
{
    T v;
    std::memcpy(&v, row + offset, sizeof v);
    return v;
}

} // namespace

// The SQL lines get a callback that marks the select text dirty, so editing the SQL never leaves a
// stale statement text in use.
Query::Query(QObject* parent) : Dataset(parent), sql_([this] { sqlChanged(); }) {}

Query::Query(db::Connection& connection, QObject* parent) : Query(parent)
{
    setConnection(connection);
}

Query::~Query() = default;

// Giving the same connection again returns at once and keeps the data that is open. Otherwise
// every statement is dropped, because each was built on the old connection, and both transactions
// fall back to the new connection's default until they are set again.
void Query::setConnection(db::Connection& connection)
{
    if (connection_ == &connection)
        return;
    close();
    connection_ = &connection;
    transaction_ = nullptr;
    updateTransaction_ = nullptr;
    select_.reset();
    insert_.reset(), update_.reset(), delete_.reset(), lock_.reset(), refresh_.reset();
    generatorStatement_.reset(), control_.reset(), storedRead_.reset();
    sqlDirty_ = true;
}

db::Connection& Query::requireConnection() const
{
    // The message names the dataset by its objectName so that the failing query can be found.
    if (connection_ == nullptr)
        throw DatasetError(QStringLiteral("Для набора данных «%1» не задано подключение").arg(objectName()));
    return *connection_;
}

// An existing select statement moves to the new transaction; the write statements keep the update
// transaction.
void Query::setTransaction(db::Transaction& transaction)
{
    transaction_ = &transaction;
    if (select_)
        select_->setTransaction(transaction);
}

db::Transaction& Query::transaction() const
{
    // Without a transaction of its own the query reads in the connection's default transaction.
    return transaction_ != nullptr ? *transaction_ : requireConnection().defaultTransaction();
}

// Every write statement is dropped, so that writeStatement creates it again on the new transaction
// the next time it is needed.
void Query::setUpdateTransaction(db::Transaction& transaction)
{
    updateTransaction_ = &transaction;
    insert_.reset(), update_.reset(), delete_.reset(), lock_.reset(), refresh_.reset();
    generatorStatement_.reset(), control_.reset(), storedRead_.reset();
}

db::Transaction& Query::updateTransaction() const
{
    // Without an update transaction of its own, writes share the read transaction.
    return updateTransaction_ != nullptr ? *updateTransaction_ : transaction();
}

// Reads the value of a "name=value" line among the options. The first line whose trimmed name
// matches, ignoring case, wins: " Role = X " asked for "role" gives "X". A line without '=', or
// one starting with it (eq 0), is skipped, and no match gives an empty string.
QString Query::option(const QString& name) const
{
    for (const QString& line : options_) {
        const qsizetype eq = line.indexOf(QChar('='));
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

void Query::sqlChanged()
{
    sqlDirty_ = true;
}

// The select statement is created on first use, on the read transaction.
db::Statement& Query::selectStatement()
{
    if (!select_)
        select_ = std::make_unique<db::Statement>(requireConnection(), transaction());
    return *select_;
}

// Rebuilds the statement text only while it is dirty. For a detail, each master field the text
// does not already use as a parameter adds a condition: master "ID" and detail "DOC_ID" add
// "DOC_ID = :ID" to the where clause. Pairs past the end of the shorter list are ignored.
void Query::syncSelectText()
{
    db::Statement& statement = selectStatement();
    if (!sqlDirty_)
        return;
    const QString base = sql_.text();
    // The base text is set first, so that findParam below looks only at the parameters the query's
    // own text has.
    statement.setSql(base);
    QStringList conditions;
    if (master_ && !detailFields_.isEmpty()) {
        for (qsizetype i = 0; i < masterFields_.size() && i < detailFields_.size(); ++i)
            if (statement.findParam(masterFields_[i]) == nullptr)
                conditions << QStringLiteral("%1 = :%2").arg(detailFields_[i], masterFields_[i]);
    }
    if (!conditions.isEmpty())
        statement.setSql(addWhereCondition(base, conditions.join(QStringLiteral(" and "))));
    sqlDirty_ = false;
}

QString Query::effectiveSql()
{
    syncSelectText();
    return select_->sql();
}

// Like every parameter access here, this syncs the text first, so the parameter belongs to the
// statement of the current SQL.
db::Param* Query::findParam(const QString& name)
{
    syncSelectText();
    return select_->findParam(name);
}

db::Param& Query::paramByName(const QString& name)
{
    if (db::Param* param = findParam(name))
        return *param;
    throw DatasetError(
        QStringLiteral("Параметр «%1» не найден в запросе набора данных «%2»").arg(name, objectName()));
}

int Query::paramCount()
{
    syncSelectText();
    return select_->paramCount();
}

db::Param& Query::param(int index)
{
    syncSelectText();
    return select_->param(index);
}

// Runs the text without fetching rows, for statements that change data; rowsAffected reports their
// count.
void Query::execSql()
{
    syncSelectText();
    select_->execute();
    rowsAffected_ = select_->rowsAffected();
}

// --- open and fetch ---------------------------------------------------------

void Query::openSource()
{
    // While openWithRows is running, the rows come from the parts it was given and no statement is
    // executed.
    if (parts_ != nullptr) {
        appendParts();
        return;
    }
    syncSelectText();
    db::Statement& statement = *select_;
    statement.setTransaction(transaction());
    // The master's key is bound before the statement opens, so a detail fetches only the rows of
    // the master's current record.
    if (master_ && !masterFields_.isEmpty())
        applyMasterParams();
    statement.open();
    // Any failure while defining fields or fetching closes the statement before the error goes on,
    // so the next open starts on a closed statement.
    try {
        // A statement without output columns cannot fill a dataset.
        if (statement.columnCount() == 0)
            throw DatasetError(
                QStringLiteral("Запрос набора данных «%1» не возвращает строк").arg(objectName()));
        defineFieldsFromResult(statement);
        createColumns();
        fetchAll(statement);
    } catch (...) {
        statement.close();
        throw;
    }
    statement.close();
}

// Opens the query with the rows of part queries that were fetched elsewhere. parts_ and
// partFields_ point at the caller's data only for the length of this open and are cleared on both
// the normal and the failing path, so a later open executes the statement again. appendParts
// empties `parts`, so the part queries are gone once the open succeeds.
void Query::openWithRows(std::vector<std::unique_ptr<Query>>& parts, const std::vector<FieldDef>* fields)
{
    if (isActive())
        throw DatasetError(QStringLiteral("Набор данных «%1» уже открыт").arg(objectName()));
    parts_ = &parts;
    partFields_ = fields;
    try {
        open();
    } catch (...) {
        parts_ = nullptr;
        partFields_ = nullptr;
        throw;
    }
    parts_ = nullptr;
    partFields_ = nullptr;
}

// Prepares the statement without executing it and gives the field definitions its result columns
// would yield.
std::vector<FieldDef> Query::resultFields()
{
    syncSelectText();
    db::Statement& statement = *select_;
    statement.setTransaction(transaction());
    statement.prepare();
    std::vector<FieldDef> fields;
    for (const db::Column& column : statement.columns())
        fields.push_back(fieldDefFor(column));
    return fields;
}

// Fills the query from its parts. Data fields the query already has are kept; otherwise they come
// from partFields_ or, without those, from the first part's data fields. Each data field is
// matched by name in every part, and a part without it fails the open. The columns are appended
// part after part, so that row i is the same record in every column.
void Query::appendParts()
{
    std::vector<std::unique_ptr<Query>>& parts = *parts_;
    // Without at least one part the query would have no fields to define, so the open fails.
    if (parts.empty() || !parts.front())
        throw DatasetError(
            QStringLiteral("Для набора данных «%1» не получено ни одной части").arg(objectName()));
    bool persistentData = false;
    for (int i = 0; i < fieldCount(); ++i)
        if (field(i).kind() == FieldKind::Data)
            persistentData = true;
    if (!persistentData && partFields_ != nullptr) {
        for (const FieldDef& def : *partFields_)
            defineField(def);
    } else if (!persistentData) {
        const Query& first = *parts.front();
        for (int i = 0; i < first.fieldCount(); ++i)
            if (first.field(i).kind() == FieldKind::Data) {
                FieldDef def = first.field(i).definition();
                // The part's definition may name a lookup dataset; the field is defined here
                // without it.
                def.lookupDataset = nullptr;
                defineField(def);
            }
    }
    createColumns();
    // Each part's field of each data field, found by name once per part.
    std::vector<int> dataFields;
    for (int i = 0; i < fieldCount(); ++i)
        if (field(i).kind() == FieldKind::Data)
            dataFields.push_back(i);
    // All rows are reserved at once: parts of 1000 and 2500 rows reserve 3500.
    std::size_t total = 0;
    for (const auto& part : parts)
        total += static_cast<std::size_t>(part->recordCount());
    // Each column takes its values from every part in turn; the columns are
    // independent of each other, so they fill on several threads at once.
    std::vector<std::vector<const Column*>> sources(dataFields.size());
    for (std::size_t c = 0; c < dataFields.size(); ++c)
        for (const auto& part : parts) {
            const Field* source = part->findField(field(dataFields[c]).name());
            if (source == nullptr)
                throw DatasetError(
                    QStringLiteral("Поле «%1» не найдено в результате запроса набора данных «%2»")
                        .arg(field(dataFields[c]).name(), objectName()));
            sources[c].push_back(&source->column());
        }
    RowAppender appender(*this);
    appender.reserve(total);
    // Each task writes only its own target column and only reads the parts, so no two tasks touch
    // the same column.
    forEachInParallel(dataFields.size(), [&](std::size_t c) {
        Column& target = columnOf(dataFields[c]);
        for (const Column* source : sources[c])
            target.appendColumn(*source);
    });
    // `sources` holds pointers into the parts' columns, so it is emptied before the parts are
    // destroyed.
    sources.clear();
    parts.clear();
    // The appender is finished only after every column holds the rows of every part.
    appender.finish();
    for (int i = 0; i < fieldCount(); ++i)
        columnOf(i).shrinkToFit();
}

void Query::closeSource()
{
    if (select_)
        select_->close();
}

// A query with data fields of its own keeps them and only checks that the result has each one;
// with absentFieldsNull_ the check is skipped, and fillAbsent later fills those fields with NULL.
// A query without data fields gets one field per result column.
void Query::defineFieldsFromResult(const db::Statement& statement)
{
    bool persistentData = false;
    for (int i = 0; i < fieldCount(); ++i)
        if (field(i).kind() == FieldKind::Data)
            persistentData = true;
    if (persistentData) {
        for (int i = 0; i < fieldCount() && !absentFieldsNull_; ++i)
            if (field(i).kind() == FieldKind::Data && statement.columnIndex(field(i).name()) < 0)
                throw DatasetError(
                    QStringLiteral("Поле «%1» не найдено в результате запроса набора данных «%2»")
                        .arg(field(i).name(), objectName()));
        return;
    }
    for (const db::Column& column : statement.columns())
        defineField(fieldDefFor(column));
}

// Picks, for each data field found in the result, how its values are read. A pairing of field and
// column types that no case handles stays Converted and is read through a QVariant row by row. For
// example, a Money field over an INTEGER of scale -2 becomes ScaledToMoney with factor 100, so a
// stored 1234 (12.34) becomes the raw 123400.
std::vector<Query::Decoder> Query::makeDecoders(const db::Statement& statement)
{
    std::vector<Decoder> decoders;
    for (int i = 0; i < fieldCount(); ++i) {
        Field& f = field(i);
        if (f.kind() != FieldKind::Data)
            continue;
        const int index = statement.columnIndex(f.name());
        // A field the statement leaves out (absentFieldsNull_): see fillAbsent.
        if (index < 0)
            continue;
        const db::Column& source = statement.column(index);
        Decoder d{&columnOf(i), index, Decoder::Converted};
        d.valueOffset = source.offset;
        d.nullOffset = source.nullOffset;
        d.length = source.length;
        d.varying = source.type == db::ColumnType::VarChar;
        // The width is read only for scaled numbers; a column that is no SMALLINT or INTEGER
        // counts as 8 bytes.
        d.integerBytes = source.type == db::ColumnType::SmallInt  ? 2
                         : source.type == db::ColumnType::Integer ? 4
                                                                  : 8;
        const bool integer = source.type == db::ColumnType::SmallInt ||
                             source.type == db::ColumnType::Integer || source.type == db::ColumnType::BigInt;
        // Persistent fields too learn the digits the database declared: they decide
        // how the field's numbers are shown where no display format is set.
        field(i).setScale(integer && source.scale < 0 ? -source.scale : 0);
        const Decoder::Kind integerKind = source.type == db::ColumnType::SmallInt  ? Decoder::Int16
                                          : source.type == db::ColumnType::Integer ? Decoder::Int32
                                                                                   : Decoder::Int64;
        switch (f.dataType()) {
        case DataType::Int32:
        case DataType::Int64:
            // An integer field over a column with a scale gets neither kind and stays Converted.
            if (integer && source.scale == 0)
                d.kind = integerKind;
            else if (source.type == db::ColumnType::Boolean)
                d.kind = Decoder::Boolean;
            break;
        case DataType::Bool:
            if (source.type == db::ColumnType::Boolean)
                d.kind = Decoder::Boolean;
            else if (integer && source.scale == 0)
                d.kind = integerKind;
            break;
        case DataType::Money:
            if (integer && source.scale >= -4 && source.scale <= 0) {
                d.kind = Decoder::ScaledToMoney;
                // The index is the number of fractional digits, 0 to 4: a scale of -2 takes
                // moneyFactors[2], 100.
                d.factor = moneyFactors[static_cast<std::size_t>(-source.scale)];
            } else if (integer) {
                // More than four fractional digits, such as a scale of -6, go through
                // Money::fromScaled.
                d.kind = Decoder::FineScaledToMoney;
                d.scale = source.scale;
            } else if (source.type == db::ColumnType::Float || source.type == db::ColumnType::Double) {
                d.kind = Decoder::FloatToMoney;
                d.singlePrecision = source.type == db::ColumnType::Float;
            }
            break;
        case DataType::Double:
            if (source.type == db::ColumnType::Double)
                d.kind = Decoder::DoubleToDouble;
            else if (source.type == db::ColumnType::Float)
                d.kind = Decoder::FloatToDouble;
            else if (integer) {
                d.kind = Decoder::ScaledToDouble;
                // The divisor is 10 to the number of fractional digits: a scale of -3 gives 1000,
                // so 12345 becomes 12.345.
                d.divisor = db::powerOfTen(-source.scale);
            }
            // A NUMERIC or DECIMAL keeps its digits, so that sums over it stay exact.
            columnOf(i).setDecimalScale(integer && source.scale < 0 ? -source.scale : 0);
            break;
        case DataType::Date:
            if (source.type == db::ColumnType::Date)
                d.kind = Decoder::Date;
            else if (source.type == db::ColumnType::Timestamp)
                d.kind = Decoder::TimestampToDate;
            break;
        case DataType::Time:
            if (source.type == db::ColumnType::Time)
                d.kind = Decoder::Time;
            break;
        case DataType::Timestamp:
            if (source.type == db::ColumnType::Timestamp)
                d.kind = Decoder::Timestamp;
            else if (source.type == db::ColumnType::Date)
                d.kind = Decoder::DateToTimestamp;
            break;
        case DataType::String:
            if (source.isText())
                d.kind = Decoder::Text;
            else if (source.isTextBlob())
                d.kind = Decoder::TextBlob;
            break;
        case DataType::Blob:
            if (source.type == db::ColumnType::Blob)
                d.kind = Decoder::BinaryBlob;
            break;
        }
        decoders.push_back(d);
    }
    return decoders;
}

namespace {

// Reads the signed integer behind a scaled number in its declared width, widened to 64 bits.
std::int64_t scaledInteger(const unsigned char* row, unsigned offset, unsigned bytes)
{
    switch (bytes) {
    case 2:
        return rowValue<std::int16_t>(row, offset);
    case 4:
        return rowValue<std::int32_t>(row, offset);
    default:
        return rowValue<std::int64_t>(row, offset);
    }
}

// Bytes of one row in the output message: the furthest value or null indicator.
std::size_t messageBytes(const db::Statement& statement)
{
    std::size_t bytes = 0;
    for (const db::Column& c : statement.columns()) {
        // A VARCHAR also takes its 2-byte length prefix, and each null indicator is 2 bytes. A
        // 4-byte value at offset 8 with its indicator at 12 needs max(12, 14) = 14 bytes.
        const std::size_t value = c.offset + c.length + (c.type == db::ColumnType::VarChar ? 2 : 0);
        bytes = std::max({bytes, value, std::size_t(c.nullOffset) + 2});
    }
    return bytes;
}

// Rows are decoded in batches, column by column: the choice of decoder is made once
// per column and batch instead of once per value, and each inner loop is a tight,
// predictable walk over the batch. The engine writes each row straight into its
// place in the batch. A batch holds up to 256 rows and about 256 KB, so that a wide
// row (a message of a few kilobytes: every text column has room for its longest
// value) still leaves the batch in the processor's cache while its columns are read.
constexpr int maxBatchRows = 256;
constexpr std::size_t batchBytes = 256 * 1024;

// Fits the rows to the batch's bytes and keeps 16 to 256 of them: 1024-byte rows give 256,
// 4096-byte rows give 64, and 32768-byte rows would give 8 but are raised to 16. A size of 0
// counts as 1.
int batchRowsFor(std::size_t rowBytes)
{
    return static_cast<int>(
        std::clamp<std::size_t>(batchBytes / std::max<std::size_t>(rowBytes, 1), 16, maxBatchRows));
}

} // namespace

// Decodes every row of the open statement into the field columns, then fills the absent fields and
// finishes the appender. Only when every decoder reads straight from the row buffer are the rows
// fetched in batches.
void Query::fetchAll(db::Statement& statement)
{
    const std::vector<Decoder> decoders = makeDecoders(statement);
    RowAppender appender(*this);
    // Blobs and converted values are read through the statement's current row.
    const bool batched = std::none_of(decoders.begin(), decoders.end(), [](const Decoder& d) {
        return d.kind == Decoder::TextBlob || d.kind == Decoder::BinaryBlob || d.kind == Decoder::Converted;
    });
    // Blobs and conversions need the statement positioned on each row, so these results are read
    // one row at a time.
    if (!batched) {
        fetchRowByRow(statement, decoders);
        fillAbsent(statement, decoders);
        appender.finish();
        for (int i = 0; i < fieldCount(); ++i)
            columnOf(i).shrinkToFit();
        return;
    }
    // Every row of the batch starts on an 8-byte boundary, as the message's own
    // offsets assume.
    const std::size_t rowBytes =
        (std::max<std::size_t>(statement.messageLength(), messageBytes(statement)) + 7) & ~std::size_t(7);
    const int batchRows = batchRowsFor(rowBytes);
    // The storage is a vector of 64-bit words so that the batch starts on an 8-byte boundary; each
    // row's size was rounded up to a multiple of 8 (a 37-byte message takes 40).
    std::vector<std::uint64_t> storage((rowBytes * static_cast<std::size_t>(batchRows) + 7) / 8);
    auto* batch = reinterpret_cast<unsigned char*>(storage.data());
    bool more = true;
    while (more) {
        int rows = 0;
        // fetchInto writes the next row into its slot, and the loop stops when the batch is full
        // or the rows run out. `more` turning false ends the outer loop after this last, possibly
        // partial, batch is decoded; an empty batch decodes nothing.
        while (rows < batchRows &&
               (more = statement.fetchInto(batch + static_cast<std::size_t>(rows) * rowBytes)))
            ++rows;
        // Each decoder appends exactly `rows` values, so all columns keep the same length after
        // every batch.
        for (const Decoder& d : decoders)
            decodeBatch(d, batch, rowBytes, rows);
    }
    fillAbsent(statement, decoders);
    appender.finish();
    for (int i = 0; i < fieldCount(); ++i)
        columnOf(i).shrinkToFit();
}

// For the data fields the result does not give (allowed only with absentFieldsNull_), appends
// NULLs up to the row count the first decoded column reached: 120 fetched rows give each absent
// column 120 NULLs. Without decoders the count is 0.
void Query::fillAbsent(const db::Statement& statement, const std::vector<Decoder>& decoders)
{
    if (!absentFieldsNull_)
        return;
    const int rows = decoders.empty() ? 0 : decoders.front().target->rowCount();
    for (int i = 0; i < fieldCount(); ++i)
        if (field(i).kind() == FieldKind::Data && statement.columnIndex(field(i).name()) < 0) {
            Column& absent = columnOf(i);
            while (absent.rowCount() < rows)
                absent.appendNull();
        }
}

// Appends one batch of rows to the decoder's column. The switch on the kind runs once per batch,
// and `each` walks the rows by rowBytes, appending NULL wherever the row's 2-byte null indicator
// is non-zero.
void Query::decodeBatch(const Decoder& d, const unsigned char* batch, std::size_t rowBytes, int rows)
{
    Column& c = *d.target;
    const auto each = [&](auto&& append) {
        const unsigned char* row = batch;
        for (int r = 0; r < rows; ++r, row += rowBytes) {
            if (rowValue<std::int16_t>(row, d.nullOffset) != 0)
                c.appendNull();
            else
                append(row);
        }
    };
    switch (d.kind) {
    case Decoder::Int16:
        each([&](const unsigned char* row) { c.appendRaw(rowValue<std::int16_t>(row, d.valueOffset)); });
        break;
    case Decoder::Int32:
        each([&](const unsigned char* row) { c.appendRaw(rowValue<std::int32_t>(row, d.valueOffset)); });
        break;
    case Decoder::Int64:
        each([&](const unsigned char* row) { c.appendRaw(rowValue<std::int64_t>(row, d.valueOffset)); });
        break;
    case Decoder::ScaledToMoney:
        each([&](const unsigned char* row) {
            c.appendRaw(scaledInteger(row, d.valueOffset, d.integerBytes) * d.factor);
        });
        break;
    case Decoder::FineScaledToMoney:
        each([&](const unsigned char* row) {
            c.appendRaw(
                format::Money::fromScaled(scaledInteger(row, d.valueOffset, d.integerBytes), d.scale).raw());
        });
        break;
    case Decoder::FloatToMoney:
        if (d.singlePrecision)
            each([&](const unsigned char* row) {
                c.appendRaw(format::Money::fromDouble(rowValue<float>(row, d.valueOffset)).raw());
            });
        else
            each([&](const unsigned char* row) {
                c.appendRaw(format::Money::fromDouble(rowValue<double>(row, d.valueOffset)).raw());
            });
        break;
    case Decoder::FloatToDouble:
        each([&](const unsigned char* row) { c.appendDouble(rowValue<float>(row, d.valueOffset)); });
        break;
    case Decoder::DoubleToDouble:
        each([&](const unsigned char* row) { c.appendDouble(rowValue<double>(row, d.valueOffset)); });
        break;
    case Decoder::ScaledToDouble:
        each([&](const unsigned char* row) {
            c.appendDouble(double(scaledInteger(row, d.valueOffset, d.integerBytes)) / d.divisor);
        });
        break;
    case Decoder::Boolean:
        // The database's boolean is one byte, and any non-zero value counts as true.
        each([&](const unsigned char* row) { c.appendRaw(row[d.valueOffset] != 0 ? 1 : 0); });
        break;
    case Decoder::Date:
        each([&](const unsigned char* row) { c.appendRaw(rowValue<ISC_DATE>(row, d.valueOffset)); });
        break;
    case Decoder::Time:
        each([&](const unsigned char* row) { c.appendRaw(rowValue<ISC_TIME>(row, d.valueOffset)); });
        break;
    case Decoder::Timestamp:
        each([&](const unsigned char* row) {
            const auto ts = rowValue<ISC_TIMESTAMP>(row, d.valueOffset);
            // Combines date and time into the single stamp that bindFromColumn splits again with
            // the same ticksPerDay.
            c.appendRaw(std::int64_t(ts.timestamp_date) * temporal::ticksPerDay + ts.timestamp_time);
        });
        break;
    case Decoder::DateToTimestamp:
        each([&](const unsigned char* row) {
            c.appendRaw(std::int64_t(rowValue<ISC_DATE>(row, d.valueOffset)) * temporal::ticksPerDay);
        });
        break;
    case Decoder::TimestampToDate:
        each([&](const unsigned char* row) {
            c.appendRaw(rowValue<ISC_TIMESTAMP>(row, d.valueOffset).timestamp_date);
        });
        break;
    case Decoder::Text:
        if (d.varying) {
            each([&](const unsigned char* row) {
                const auto size = rowValue<std::uint16_t>(row, d.valueOffset);
                c.appendUtf8(std::string_view(reinterpret_cast<const char*>(row + d.valueOffset + 2), size));
            });
        } else {
            // A CHAR comes padded with blanks to its full length.
            each([&](const unsigned char* row) {
                const char* text = reinterpret_cast<const char*>(row + d.valueOffset);
                std::size_t size = d.length;
                // Only trailing blanks are trimmed: a CHAR(4) holding "AB  " gives "AB", and one
                // of blanks only gives an empty text, not NULL.
                while (size > 0 && text[size - 1] == ' ')
                    --size;
                c.appendUtf8(std::string_view(text, size));
            });
        }
        break;
    // Blobs and Converted never reach here, because fetchAll reads such results with
    // fetchRowByRow.
    default:
        break;
    }
}

// Fetches each row into the statement and decodes every field from it in turn. Fixed-width values
// are read from the row buffer; scaled numbers, doubles, blobs and conversions go through the
// statement's accessors by column index.
void Query::fetchRowByRow(db::Statement& statement, const std::vector<Decoder>& decoders)
{
    // One buffer serves every blob read, so the memory is not taken again for each value.
    std::string blob;
    while (statement.fetch()) {
        // The row is read in place: every value straight from the message buffer.
        const unsigned char* row = statement.row();
        for (const Decoder& d : decoders) {
            Column& c = *d.target;
            if (rowValue<std::int16_t>(row, d.nullOffset) != 0) {
                c.appendNull();
                continue;
            }
            switch (d.kind) {
            case Decoder::Int16:
                c.appendRaw(rowValue<std::int16_t>(row, d.valueOffset));
                break;
            case Decoder::Int32:
                c.appendRaw(rowValue<std::int32_t>(row, d.valueOffset));
                break;
            case Decoder::Int64:
                c.appendRaw(rowValue<std::int64_t>(row, d.valueOffset));
                break;
            case Decoder::ScaledToMoney:
                c.appendRaw(statement.integer(d.column) * d.factor);
                break;
            case Decoder::FineScaledToMoney:
                c.appendRaw(format::Money::fromScaled(statement.integer(d.column), d.scale).raw());
                break;
            case Decoder::FloatToMoney:
                c.appendRaw(format::Money::fromDouble(statement.toDouble(d.column)).raw());
                break;
            case Decoder::FloatToDouble:
            case Decoder::DoubleToDouble:
            case Decoder::ScaledToDouble:
                c.appendDouble(statement.toDouble(d.column));
                break;
            case Decoder::Boolean:
                c.appendRaw(row[d.valueOffset] != 0 ? 1 : 0);
                break;
            case Decoder::Date:
                c.appendRaw(rowValue<ISC_DATE>(row, d.valueOffset));
                break;
            case Decoder::Time:
                c.appendRaw(rowValue<ISC_TIME>(row, d.valueOffset));
                break;
            case Decoder::Timestamp: {
                const auto ts = rowValue<ISC_TIMESTAMP>(row, d.valueOffset);
                c.appendRaw(std::int64_t(ts.timestamp_date) * temporal::ticksPerDay + ts.timestamp_time);
                break;
            }
            case Decoder::DateToTimestamp:
                c.appendRaw(std::int64_t(rowValue<ISC_DATE>(row, d.valueOffset)) * temporal::ticksPerDay);
                break;
            case Decoder::TimestampToDate:
                c.appendRaw(rowValue<ISC_TIMESTAMP>(row, d.valueOffset).timestamp_date);
                break;
            case Decoder::Text: {
                const char* text = reinterpret_cast<const char*>(row + d.valueOffset);
                std::size_t size;
                if (d.varying) {
                    size = rowValue<std::uint16_t>(row, d.valueOffset);
                    text += 2;
                } else {
                    // A CHAR comes padded with blanks to its full length.
                    size = d.length;
                    while (size > 0 && text[size - 1] == ' ')
                        --size;
                }
                c.appendUtf8(std::string_view(text, size));
                break;
            }
            case Decoder::TextBlob:
                statement.readBlob(d.column, blob);
                c.appendUtf8(blob);
                break;
            case Decoder::BinaryBlob:
                statement.readBlob(d.column, blob);
                c.appendBlob(QByteArray(blob.data(), static_cast<qsizetype>(blob.size())));
                break;
            case Decoder::Converted:
                c.appendValue(statement.value(d.column));
                break;
            }
        }
    }
}

// --- writing ----------------------------------------------------------------

db::Statement& Query::writeStatement(std::unique_ptr<db::Statement>& slot, const QString& sql)
{
    // A write statement is created on first use in the update transaction; its text is set on each
    // call, so update_ can take the text composed for each update.
    if (!slot)
        slot = std::make_unique<db::Statement>(requireConnection(), updateTransaction());
    slot->setSql(sql);
    return *slot;
}

// Binds each parameter of a write statement. A name that matches a field exactly takes precedence.
// Otherwise OLD_X takes X's value as read (from `old`, or from the current row when there is no
// `old`), and NEW_X or X takes the current row's value, or the value as read when `current` is
// negative (a delete). Failing those, a field of an active master binds at the master's current
// row, and any other name fails the write.
void Query::bindRecord(db::Statement& statement, int current, const RowValues* old)
{
    // Parameters are cleared first, so no value from the previous write is left on a parameter.
    statement.clearParams();
    for (int p = 0; p < statement.paramCount(); ++p) {
        db::Param& param = statement.param(p);
        const QString name = upper(param.name());
        const Field* exact = findField(name);
        if (!exact && name.startsWith(QLatin1String("OLD_"))) {
            if (const Field* f = findField(name.mid(4))) {
                if (old != nullptr)
                    bindFromValue(param, f->dataType(), (*old)[static_cast<std::size_t>(f->index())]);
                else
                    bindFromColumn(param, f->column(), current);
                continue;
            }
        }
        const Field* f = exact;
        if (!f && name.startsWith(QLatin1String("NEW_")))
            f = findField(name.mid(4));
        if (f) {
            // A negative current row (a delete) makes plain field names bind the record's values
            // as read.
            if (current >= 0)
                bindFromColumn(param, f->column(), current);
            else if (old != nullptr)
                bindFromValue(param, f->dataType(), (*old)[static_cast<std::size_t>(f->index())]);
            continue;
        }
        // A detail's statements may name the master's key.
        Dataset* master = master_ ? master_->dataset() : nullptr;
        if (master && master->isActive()) {
            if (const Field* mf = master->findField(name)) {
                bindFromColumn(param, mf->column(), master->currentRow());
                continue;
            }
        }
        throw DatasetError(QStringLiteral("Параметр «%1» не соответствует ни одному полю набора данных «%2»")
                               .arg(param.name(), objectName()));
    }
}

// Runs one write statement for a record; an empty text means this kind of write is not done.
void Query::runWrite(std::unique_ptr<db::Statement>& slot, const QString& sql, int current,
                     const RowValues* old)
{
    if (sql.trimmed().isEmpty())
        return;
    db::Statement& statement = writeStatement(slot, sql);
    bindRecord(statement, current, old);
    statement.execute();
    rowsAffected_ = statement.rowsAffected();
}

void Query::writeInsert(int row)
{
    runWrite(insert_, insertSql_, row, nullptr);
}

namespace {

// Two nulls count as equal and a null never equals a value; other values compare by QVariant's ==.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

// Whether the database compares a column with the field's old value exactly:
// not for floating values (a value read back may differ in its last bits), times
// and timestamps (finer in the database than here) and blobs.
bool comparedExactly(DataType type)
{
    // The types listed as true are the ones writeUpdate checks inside the update's own where
    // clause.
    switch (type) {
    case DataType::Int32:
    case DataType::Int64:
    case DataType::Money:
    case DataType::Bool:
    case DataType::Date:
    case DataType::String:
        return true;
    case DataType::Double:
    case DataType::Time:
    case DataType::Timestamp:
    case DataType::Blob:
        break;
    }
    return false;
}

// Only plain identifiers are written into generated SQL, as aliases and in OLD_ parameter names:
// "PRICE" passes, while "Total sum" and "1X" do not.
bool isPlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return plain.match(name).hasMatch();
}

} // namespace

namespace {

const QString& recordChangedText()
{
    static const QString text =
        QStringLiteral("Запись изменена или удалена другим пользователем после того, как была прочитана. "
                       "Ваши изменения не сохранены; показана запись, как она сохранена сейчас.");
    return text;
}

// A value read back from the database as a fetch would have stored it in a field
// of that type, so that it compares with the values the record was read with.
QVariant asFieldValue(DataType type, const QVariant& value)
{
    // A one-value scratch column of the field's type converts the value with appendValue, as the
    // Converted path does, and valueAt gives it back in the type the field reports.
    Column scratch(type);
    scratch.appendValue(value);
    return scratch.valueAt(0);
}

} // namespace

// Reads the record's stored values with `sql`, its parameters bound to the current row and its
// OLD_ names to the values as read. No row gives nullopt (the record is gone or no longer
// matches). Result columns without a data field of that name are ignored.
std::optional<Query::StoredRecord> Query::readStoredRecord(std::unique_ptr<db::Statement>& slot,
                                                           const QString& sql, int row, const RowValues& old)
{
    db::Statement& statement = writeStatement(slot, sql);
    bindRecord(statement, row, &old);
    StoredRecord stored;
    statement.open();
    try {
        if (!statement.fetch()) {
            statement.close();
            return std::nullopt;
        }
        for (int c = 0; c < statement.columnCount(); ++c)
            if (const Field* f = findField(statement.column(c).name); f && f->kind() == FieldKind::Data)
                stored.emplace_back(f, asFieldValue(f->dataType(), statement.value(c)));
    } catch (...) {
        statement.close();
        throw;
    }
    statement.close();
    return stored;
}

// Compares the record as it was read (`old`) with the record as the database holds
// it now (`stored`). A field this user changed that another user changed too (to
// something else) refuses the write. A field only another user changed takes the
// stored value when `takeOthers` (a write of the whole record then keeps it).
void Query::checkStoredRecord(int row, const RowValues& old, const std::optional<StoredRecord>& stored,
                              bool takeOthers)
{
    // No stored row means another user deleted the record or changed its key.
    if (!stored)
        throw RecordChangedError(recordChangedText());
    // Example: PRICE was read as 10 and is stored now as 12. If this user set 15 the write is
    // refused; if they set 12 it passes; if they left 10 it takes 12 when takeOthers.
    for (const auto& [f, now] : *stored) {
        const QVariant& before = old[static_cast<std::size_t>(f->index())];
        if (sameValue(before, now))
            continue;
        const QVariant mine = f->valueAt(row);
        if (sameValue(before, mine)) {
            if (takeOthers)
                storeValue(f->index(), row, now);
        } else if (!sameValue(mine, now)) {
            throw RecordChangedError(recordChangedText());
        }
    }
}

// An update of the plain form "update T set C = :F, ... where ..." writes only
// the columns whose fields changed, and only while each of those columns still
// holds the value the record was read with: a column that another user changed
// in the meantime is never overwritten by a stale record, and one that only
// this user changed never takes back the other columns another user wrote.
// Columns the database compares exactly are checked in the update itself; the
// others (floating values, times, blobs) are read back, locked, just before it
// and compared here, as their fields hold them.
void Query::writeUpdate(int row, const RowValues& old)
{
    // A text that parseUpdate cannot take apart is written whole, with the record-level check.
    const std::optional<UpdateStatement> update = parseUpdate(updateSql_);
    if (!update) {
        writeWholeRecord(row, old);
        return;
    }
    std::vector<UpdateStatement::Assignment> written;
    QStringList checks;
    QStringList readBack;
    bool changed = false;
    for (const UpdateStatement::Assignment& a : update->assignments) {
        // An assignment without a parameter (an expression), or one whose parameter names no data
        // field, is kept as it is and not checked.
        const Field* f = a.parameter.isEmpty() ? nullptr : findField(a.parameter);
        if (!f && a.parameter.startsWith(QLatin1String("NEW_")))
            f = findField(a.parameter.mid(4));
        if (!f || f->kind() != FieldKind::Data) {
            written.push_back(a);
            continue;
        }
        // A column whose field is unchanged is left out of the set list, so another user's value
        // in it stays.
        if (sameValue(old[static_cast<std::size_t>(f->index())], f->valueAt(row)))
            continue;
        changed = true;
        written.push_back(a);
        // A name that is not plain is written but is neither checked nor read back.
        if (!isPlainName(f->name()))
            continue;
        // "is not distinct from" treats two NULLs as equal, so a column read as NULL that is still
        // NULL passes the check.
        if (comparedExactly(f->dataType()))
            checks << QStringLiteral("%1 is not distinct from :OLD_%2").arg(a.column, f->name());
        else
            readBack << QStringLiteral("%1 as %2").arg(a.column, f->name());
    }
    // Nothing changed: no statement runs, and the write reports 0 rows.
    if (!changed) {
        rowsAffected_ = 0;
        return;
    }
    if (!readBack.isEmpty())
        checkStoredRecord(row, old, readLockedColumns(*update, readBack, row, old), /*takeOthers=*/false);
    const QString checked = composeUpdate(*update, written, checks);
    db::Statement& statement = writeStatement(update_, checked);
    if (!checks.isEmpty()) {
        // A column that cannot be compared in SQL (a text blob on an old server) is
        // read back and compared here instead.
        try {
            // Preparing tells whether the server takes the comparisons.
            statement.prepare();
        } catch (const db::DbError& e) {
            // A lost connection cannot be worked around by reading back, so it goes on as it is.
            if (e.isConnectionLost())
                throw;
            // Every plain written column is read back instead, locked, and compared here, and the
            // update is composed again without conditions.
            QStringList texts;
            for (const UpdateStatement::Assignment& a : written)
                if (const Field* f = findField(a.parameter); f && isPlainName(f->name()))
                    texts << QStringLiteral("%1 as %2").arg(a.column, f->name());
            checks.clear();
            checkStoredRecord(row, old, readLockedColumns(*update, texts, row, old), /*takeOthers=*/false);
            writeStatement(update_, composeUpdate(*update, written, checks));
        }
    }
    // `old` is bound, so that the OLD_ parameters of the checks take the values as read.
    bindRecord(*update_, row, &old);
    update_->execute();
    rowsAffected_ = update_->rowsAffected();
    // With checks in the where clause, no row updated means a checked column no longer holds its
    // old value or the row is gone.
    if (rowsAffected_ == 0 && !checks.isEmpty())
        throw RecordChangedError(recordChangedText());
}

// Reads the given columns of the update's target row with the update's own where condition.
std::optional<Query::StoredRecord> Query::readLockedColumns(const UpdateStatement& update,
                                                            const QStringList& columns, int row,
                                                            const RowValues& old)
{
    const QString select = QStringLiteral("select %1 from %2 where %3")
                               .arg(columns.join(QStringLiteral(", ")), update.target, update.condition);
    // Locked, so that no other user changes the columns between this read and the update.
    try {
        // Locked, so that no other user changes the columns between this read and the update.
        return readStoredRecord(storedRead_, select + QStringLiteral(" with lock"), row, old);
    } catch (const db::DbError& e) {
        // A target that cannot be locked so (a view) is read without the lock.
        if (e.isConnectionLost() || storedRead_->isPrepared())
            throw;
    }
    // Reached only when preparing the locked select failed; an error after it was prepared (such
    // as a lock conflict) was rethrown above.
    return readStoredRecord(storedRead_, select, row, old);
}

// Any other update (a procedure that saves every column of the record): the
// record is read again with the refresh statement, in the same transaction, just
// before the write. A column only another user changed is written with that
// user's value, so the write keeps it; a column both changed refuses the write.
// Without a refresh statement the record cannot be compared and is written as it is.
void Query::writeWholeRecord(int row, const RowValues& old)
{
    // A single changed data field is enough, so the loop stops at the first.
    bool changed = false;
    for (int i = 0; i < fieldCount() && !changed; ++i)
        if (field(i).kind() == FieldKind::Data &&
            !sameValue(old[static_cast<std::size_t>(i)], field(i).valueAt(row)))
            changed = true;
    if (!changed) {
        rowsAffected_ = 0;
        return;
    }
    // With a refresh statement, another user's changes to columns this user left alone are taken
    // into the row, so the whole-record write keeps them.
    if (!refreshSql_.trimmed().isEmpty())
        checkStoredRecord(row, old, readStoredRecord(storedRead_, refreshSql_, row, old),
                          /*takeOthers=*/true);
    runWrite(update_, updateSql_, row, &old);
}

// Row -1 makes every field parameter bind the record's values as read.
void Query::writeDelete(const RowValues& old)
{
    runWrite(delete_, deleteSql_, -1, &old);
}

// A select form is opened and its first row fetched, which is where the lock is taken; any other
// statement is executed. No lock text means nothing is locked.
void Query::lockRecord(int row)
{
    if (lockSql_.trimmed().isEmpty())
        return;
    db::Statement& statement = writeStatement(lock_, lockSql_);
    bindRecord(statement, row, nullptr);
    if (statement.type() == db::StatementType::Select ||
        statement.type() == db::StatementType::SelectForUpdate) {
        statement.open();
        try {
            statement.fetch();
        } catch (...) {
            statement.close();
            throw;
        }
        statement.close();
    } else {
        statement.execute();
    }
    // Only when each write commits does a held lock need ending by editCancelled; otherwise the
    // transaction's own end releases it.
    lockHeld_ = commitEachWrite_;
}

void Query::editCancelled()
{
    // exchange clears the flag, so the lock is ended at most once.
    if (!std::exchange(lockHeld_, false))
        return;
    // Nothing else is pending in a list that commits each write, so the commit
    // only ends the lock; another user may then change the row.
    if (connection_ != nullptr && connection_->isConnected() && updateTransaction().isActive())
        updateTransaction().commitRetaining();
}

// After a write, reads the record back with the refresh statement, when the query refreshes after
// post, and stores the data fields it returns into the row. A new record's values given by the
// database then show. No row returned leaves the row as it is.
void Query::recordWritten(int row)
{
    if (!refreshAfterPost_ || refreshSql_.trimmed().isEmpty() || row < 0)
        return;
    db::Statement& statement = writeStatement(refresh_, refreshSql_);
    bindRecord(statement, row, nullptr);
    statement.open();
    try {
        if (statement.fetch()) {
            for (int c = 0; c < statement.columnCount(); ++c)
                if (const Field* f = findField(statement.column(c).name); f && f->kind() == FieldKind::Data)
                    storeValue(f->index(), row, statement.value(c));
        }
    } catch (...) {
        statement.close();
        throw;
    }
    statement.close();
}

void Query::setKeyGenerator(const QString& generator, const QString& fieldName, GeneratorMode mode)
{
    generator_ = generator;
    generatorField_ = fieldName;
    generatorMode_ = mode;
}

// gen_id with step 1 advances the generator and gives the new value. The name is put into the text
// as it is given, and each call sets the text again on the one statement slot.
qint64 Query::nextGeneratorValue(const QString& generator)
{
    db::Statement& statement = writeStatement(
        generatorStatement_, QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(generator));
    statement.open();
    qint64 value = 0;
    try {
        statement.fetch();
        value = statement.integer(0);
    } catch (...) {
        statement.close();
        throw;
    }
    statement.close();
    return value;
}

// Link fields are filled first, so that a key taken from the generator at insert comes after the
// master's key is in place.
void Query::recordCreated(int row)
{
    fillLinkFields(row);
    if (generator_.isEmpty() || generatorMode_ != GeneratorMode::AtInsert)
        return;
    storeValue(fieldByName(generatorField_).index(), row, nextGeneratorValue(generator_));
}

// A new record of a detail belongs to the master's current record: its link fields
// take the master's key, unless the new-record handler gave them a value already.
void Query::fillLinkFields(int row)
{
    // Example: the master's current ID is 42 and the new detail's DOC_ID is NULL, so DOC_ID
    // becomes 42; a DOC_ID already set stays.
    Dataset* master = master_ ? master_->dataset() : nullptr;
    if (master == nullptr || !master->isActive() || master->currentRow() < 0)
        return;
    for (qsizetype i = 0; i < masterFields_.size() && i < detailFields_.size(); ++i) {
        const Field* key = master->findField(masterFields_[i]);
        const Field* link = findField(detailFields_[i]);
        if (key != nullptr && link != nullptr && link->kind() == FieldKind::Data && link->isNullAt(row))
            storeValue(link->index(), row, key->value());
    }
}

void Query::preparePost(int row)
{
    // In AtPost mode only a key still NULL at post takes the generator's value, so a key entered
    // by hand is kept.
    if (generator_.isEmpty() || generatorMode_ != GeneratorMode::AtPost)
        return;
    const Field& key = fieldByName(generatorField_);
    if (key.isNullAt(row))
        storeValue(key.index(), row, nextGeneratorValue(generator_));
}

// The control statements share one slot in the update transaction.
void Query::executeControl(const char* sql)
{
    db::Statement& statement = writeStatement(control_, QString::fromLatin1(sql));
    statement.execute();
}

void Query::beginApply()
{
    // A savepoint before applying cached updates lets a failed apply undo every write it made.
    if (connection_ != nullptr)
        executeControl("SAVEPOINT TAVRANO_APPLY_UPDATES");
}

void Query::endApply(bool succeeded)
{
    if (connection_ == nullptr)
        return;
    if (succeeded) {
        // ONLY releases just this savepoint, not others set after it.
        executeControl("RELEASE SAVEPOINT TAVRANO_APPLY_UPDATES ONLY");
        return;
    }
    // On failure the writes are undone to the savepoint and the savepoint is released; an error
    // here is swallowed so the apply's own error is the one reported.
    try {
        executeControl("ROLLBACK TO SAVEPOINT TAVRANO_APPLY_UPDATES");
        executeControl("RELEASE SAVEPOINT TAVRANO_APPLY_UPDATES ONLY");
    } catch (const std::exception&) {
        // The original error is the one to report; a transaction that is gone has
        // nothing left to undo.
    }
}

void Query::beginWrite()
{
    // Each write gets its own savepoint only when each write commits; abandonWrite rolls back to
    // it.
    if (commitEachWrite_ && connection_ != nullptr)
        executeControl("SAVEPOINT TAVRANO_WRITE");
}

void Query::finishWrite()
{
    // The commit releases the savepoint, and a row lock, with the transaction's others.
    lockHeld_ = false;
    // Commit retaining ends the write, its savepoint and any row lock while the transaction stays
    // open for the next statements.
    if (commitEachWrite_)
        updateTransaction().commitRetaining();
}

// Runs on error paths, so it throws nothing and does nothing without a connected, active update
// transaction or when writes do not commit one by one.
void Query::abandonWrite() noexcept
{
    if (!commitEachWrite_ || connection_ == nullptr || !connection_->isConnected() ||
        !updateTransaction().isActive())
        return;
    try {
        executeControl("ROLLBACK TO SAVEPOINT TAVRANO_WRITE");
        executeControl("RELEASE SAVEPOINT TAVRANO_WRITE ONLY");
    } catch (const std::exception&) {
        // The write's own error is the one to report; a transaction that is gone
        // has nothing left to undo.
    }
}

// --- master-detail ----------------------------------------------------------

void Query::setMasterSource(DataSource* master)
{
    // The signals of the previous master are disconnected first, so it no longer reopens this
    // query.
    for (const auto& c : masterConnections_)
        disconnect(c);
    masterConnections_.clear();
    master_ = master;
    sqlDirty_ = true;
    if (!master)
        return;
    masterConnections_.push_back(
        connect(master, &DataSource::currentRowChanged, this, [this] { masterMoved(false); }));
    masterConnections_.push_back(
        connect(master, &DataSource::activeChanged, this, [this] { masterMoved(true); }));
    // A posted master record may carry a new key.
    masterConnections_.push_back(connect(master, &DataSource::rowChanged, this, [this](int row) {
        // Only a change to the master's current row can change the key this detail uses.
        if (master_ && master_->dataset() && row == master_->dataset()->currentRow())
            masterMoved(false);
    }));
    masterConnections_.push_back(
        connect(master, &DataSource::datasetChanged, this, [this] { masterMoved(true); }));
}

// Splits names on ';' and trims them: "ID; DATE" gives "ID" and "DATE". The text is marked dirty
// because the detail conditions come from these lists.
void Query::setMasterFields(const QString& masterFields, const QString& detailFields)
{
    const auto split = [](const QString& names) {
        QStringList list;
        for (const QString& n : names.split(QChar(';'), Qt::SkipEmptyParts))
            list << n.trimmed();
        return list;
    };
    masterFields_ = split(masterFields);
    detailFields_ = split(detailFields);
    sqlDirty_ = true;
}

// One value per master field, NULL where the master is inactive or lacks the field; masterMoved
// compares it with the key of the last open.
QVariantList Query::masterKey() const
{
    QVariantList key;
    Dataset* master = master_ ? master_->dataset() : nullptr;
    for (const QString& name : masterFields_) {
        const Field* f = master && master->isActive() ? master->findField(name) : nullptr;
        key << (f ? f->value() : QVariant());
    }
    return key;
}

// Records the key for masterMoved, then binds each master field the text uses as a parameter at
// the master's current row, NULL where the field is missing. A master without a current row (row
// -1) binds NULL too.
void Query::applyMasterParams()
{
    lastMasterKey_ = masterKey();
    Dataset* master = master_ ? master_->dataset() : nullptr;
    for (const QString& name : masterFields_) {
        db::Param* param = select_->findParam(name);
        if (param == nullptr)
            continue;
        const Field* f = master && master->isActive() ? master->findField(name) : nullptr;
        if (f == nullptr)
            param->setNull();
        else
            bindFromColumn(*param, f->column(), master->currentRow());
    }
}

// A forced move (the master opened, closed or replaced) always reopens; a mere row move reopens
// only when the key differs, so moving between master rows with the same key refetches nothing.
void Query::masterMoved(bool force)
{
    if (!isActive() || masterFields_.isEmpty())
        return;
    if (!force && masterKey() == lastMasterKey_)
        return;
    close();
    open();
}

} // namespace platform::dataset
