/*
 * Wraps one Firebird statement: it turns named ":name" parameters into "?" marks, prepares the
 * text on the connection's attachment, binds parameter values into an input message, runs it or
 * opens a cursor, and decodes the output row into Qt values. setSql and setParseParameters call
 * parse, which fixes the parameter list and the text sent to the engine, and drop any prepared
 * handles. prepare then builds the Input layout from the declared metadata and describes the
 * output columns. execute and open call bindInput before each run, and fetch fills row_, which
 * value, string and the other getters read through each column's offsets. releaseHandles is the
 * one place that drops the statement, cursor, metadata and row buffer together.
 */
#include "platform/db/statement.h"

#include "platform/db/connection.h"
#include "platform/db/fbcall.h"
#include "platform/db/sqltext.h"
#include "platform/db/statementprobe.h"
#include "platform/db/transaction.h"

#include <QSet>
#include <cmath>

namespace platform::db {

using detail::fbCall;
using detail::Ref;
using Firebird::IMessageMetadata;
using Firebird::ThrowStatusWrapper;

namespace {

// Dialect passed to every prepare, the same one Script uses for its own statements.
constexpr unsigned sqlDialect = 3;
constexpr unsigned charSetOctets = 1;
constexpr unsigned charSetUtf8 = 4;
constexpr unsigned maxVarCharBytes = 32765;
// Text parameters get room for at least this many bytes, so that most texts of
// a repeated insert fit the first message layout.
constexpr unsigned minTextCapacity = 64;
constexpr unsigned blobSegment = 32768;

using detail::isBlank;
using detail::isIdentChar;
using detail::isIdentStart;

// Callers clear the nullable bit first. A code not listed here becomes Other, for which value()
// returns an empty QVariant.
ColumnType columnTypeOf(unsigned sqlType)
{
    switch (sqlType) {
    case SQL_TEXT:
        return ColumnType::Char;
    case SQL_VARYING:
        return ColumnType::VarChar;
    case SQL_SHORT:
        return ColumnType::SmallInt;
    case SQL_LONG:
        return ColumnType::Integer;
    case SQL_INT64:
        return ColumnType::BigInt;
    case SQL_FLOAT:
        return ColumnType::Float;
    case SQL_DOUBLE:
        return ColumnType::Double;
    case SQL_TYPE_DATE:
        return ColumnType::Date;
    case SQL_TYPE_TIME:
        return ColumnType::Time;
    case SQL_TIMESTAMP:
        return ColumnType::Timestamp;
    case SQL_BLOB:
        return ColumnType::Blob;
    case SQL_BOOLEAN:
        return ColumnType::Boolean;
    case SQL_NULL:
        return ColumnType::Null;
    default:
        return ColumnType::Other;
    }
}

// execute() only checks for Select and SelectForUpdate, to choose between a cursor and a plain
// execute.
StatementType statementTypeOf(unsigned info)
{
    switch (info) {
    case isc_info_sql_stmt_select:
        return StatementType::Select;
    case isc_info_sql_stmt_select_for_upd:
        return StatementType::SelectForUpdate;
    case isc_info_sql_stmt_insert:
        return StatementType::Insert;
    case isc_info_sql_stmt_update:
        return StatementType::Update;
    case isc_info_sql_stmt_delete:
        return StatementType::Delete;
    case isc_info_sql_stmt_ddl:
        return StatementType::Ddl;
    case isc_info_sql_stmt_exec_procedure:
        return StatementType::ExecProcedure;
    default:
        return StatementType::Other;
    }
}

// Exact decimal text of a scaled integer: 12345 with scale -2 is "123.45".
QString scaledText(int64_t raw, int scale)
{
    // A non-negative scale prints the raw integer unchanged: raw 5 with scale 1 gives "5".
    if (scale >= 0)
        return QString::number(raw);
    const bool negative = raw < 0;
    // Through unsigned, so that the smallest int64 has a magnitude too.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    // Padding to -scale + 1 digits keeps one digit before the point: raw 5 with scale -2 becomes
    // "005", then "0.05".
    QString digits = QString::number(magnitude).rightJustified(-scale + 1, QLatin1Char('0'));
    // The point goes -scale characters from the end. For "12345" with scale -2 it goes at position
    // 3, giving "123.45".
    digits.insert(digits.size() + scale, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

// Builds one Column per output field, in message order. Their offsets and null offsets point into
// the row_ buffer that fetch fills. Masking with ~1u drops the nullable bit, so the type compares
// directly against the SQL_ constants.
std::vector<Column> describe(ThrowStatusWrapper* st, IMessageMetadata* meta)
{
    std::vector<Column> columns(meta->getCount(st));
    QSet<QString> taken;
    for (unsigned i = 0; i < columns.size(); ++i) {
        Column& c = columns[i];
        c.alias = QString::fromUtf8(meta->getAlias(st, i));
        c.field = QString::fromUtf8(meta->getField(st, i));
        c.relation = QString::fromUtf8(meta->getRelation(st, i));
        c.sqlType = meta->getType(st, i) & ~1u;
        c.type = columnTypeOf(c.sqlType);
        c.subType = meta->getSubType(st, i);
        c.scale = meta->getScale(st, i);
        c.length = meta->getLength(st, i);
        c.charSet = meta->getCharSet(st, i);
        c.nullable = meta->isNullable(st, i);
        c.offset = meta->getOffset(st, i);
        c.nullOffset = meta->getNullOffset(st, i);

        // Firebird may give several columns the same name (two tables' ID);
        // the later ones get "_1", "_2", ... so that every name finds one column.
        const QString base = c.alias.isEmpty() ? c.field : c.alias;
        c.name = base;
        // Names are compared upper-cased, matching columnIndex's case-insensitive lookup. Three
        // columns named ID come out as ID, ID_1 and ID_2.
        for (int n = 1; taken.contains(c.name.toUpper()); ++n)
            c.name = base + QLatin1Char('_') + QString::number(n);
        taken.insert(c.name.toUpper());
    }
    return columns;
}

} // namespace

double powerOfTen(int scale)
{
    static const double table[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    return scale >= 0 && scale <= 18 ? table[scale] : std::pow(10.0, scale);
}

// The input message: the parameters as Firebird declared them, and the layout
// the message has now. The layout follows the setters used (an integer travels
// as BIGINT, text as VARCHAR, ...); it is rebuilt only when a setter of another
// kind is used or a text outgrows its room, so a repeated execute reuses it.
struct Statement::Input
{
    // The part of a parameter's metadata that decides the message layout. Two slots are compared
    // whole to decide whether the layout must be rebuilt.
    struct Slot
    {
        unsigned type = 0;
        int subType = 0;
        unsigned length = 0;
        int scale = 0;
        unsigned charSet = 0;
        bool operator==(const Slot&) const = default;
    };
    // declared is fixed at prepare. current and the two offsets follow whichever layout was
    // adopted last.
    struct Place
    {
        Slot declared;
        Slot current;
        unsigned offset = 0;
        unsigned nullOffset = 0;
    };

    // declared is the layout Firebird reported and meta the one in use. Right after prepare both
    // refer to the same object.
    Ref<IMessageMetadata> declared;
    Ref<IMessageMetadata> meta;
    std::vector<Place> places;
    // Reallocated on every adopt, so bindInput writes every value again on each call.
    std::unique_ptr<unsigned char[]> buffer;

    static Slot slotOf(ThrowStatusWrapper* st, IMessageMetadata* m, unsigned i)
    {
        return {m->getType(st, i) & ~1u, m->getSubType(st, i), m->getLength(st, i), m->getScale(st, i),
                m->getCharSet(st, i)};
    }

    // Takes over a reference to m and re-reads each place's slot and offsets from it. The buffer
    // gets at least one byte so that a message with no length still has an address.
    void adopt(ThrowStatusWrapper* st, IMessageMetadata* m)
    {
        meta.reset(m);
        for (unsigned i = 0; i < places.size(); ++i) {
            places[i].current = slotOf(st, m, i);
            places[i].offset = m->getOffset(st, i);
            places[i].nullOffset = m->getNullOffset(st, i);
        }
        buffer = std::make_unique<unsigned char[]>(std::max(1u, m->getMessageLength(st)));
    }

    // The slot a parameter value needs at a place; false when the place's
    // current layout already carries it (NULL fits any layout).
    static bool wanted(const Param& p, const Place& place, Slot& slot)
    {
        // The parameter's kind alone fixes the slot for everything but text. The declared slot
        // matters only for text and binary values.
        const Slot& d = place.declared;
        switch (p.kind()) {
        case Param::Kind::Null:
            return false;
        case Param::Kind::Integer:
        case Param::Kind::Decimal:
            // The parameter's scale is negated into the message scale: a Decimal with scale 2
            // travels as INT64 with scale -2.
            slot = {SQL_INT64, 0, 8, -p.scale(), 0};
            break;
        case Param::Kind::Double:
            slot = {SQL_DOUBLE, 0, 8, 0, 0};
            break;
        case Param::Kind::Boolean:
            slot = {SQL_BOOLEAN, 0, 1, 0, 0};
            break;
        case Param::Kind::Date:
            slot = {SQL_TYPE_DATE, 0, 4, 0, 0};
            break;
        case Param::Kind::Time:
            slot = {SQL_TYPE_TIME, 0, 4, 0, 0};
            break;
        case Param::Kind::Timestamp:
            slot = {SQL_TIMESTAMP, 0, 8, 0, 0};
            break;
        case Param::Kind::Text:
        case Param::Kind::Binary: {
            // A declared BLOB keeps its sub-type and character set and carries an 8-byte blob id;
            // bindInput writes the bytes into a new blob.
            if (d.type == SQL_BLOB) {
                slot = {SQL_BLOB, d.subType, 8, 0, d.charSet};
                break;
            }
            const bool declaredText = d.type == SQL_TEXT || d.type == SQL_VARYING;
            // Binary always uses octets. Text takes the declared character set of a text column,
            // and UTF-8 for any other column type.
            const unsigned charSet = p.kind() == Param::Kind::Binary ? charSetOctets
                                     : declaredText                  ? d.charSet
                                                                     : charSetUtf8;
            const unsigned need = unsigned(p.bytes().size());
            const Slot& c = place.current;
            // A VARCHAR in use with the same character set and enough room is kept, so repeated
            // texts of similar length never rebuild.
            if (c.type == SQL_VARYING && c.charSet == charSet && c.length >= need)
                return false;
            // Example: the current layout is VARCHAR(64) UTF-8, the declared type is not text, and
            // a 100-byte text arrives. need is 100, doubling gives 128, so the new length is 128
            // up to maxVarCharBytes.
            unsigned room = std::max({need, minTextCapacity, declaredText ? d.length : 0u});
            if (c.type == SQL_VARYING)
                room = std::max(room, c.length * 2);
            slot = {SQL_VARYING, 0, std::min(room, maxVarCharBytes), 0, charSet};
            if (need > maxVarCharBytes)
                slot.length = need; // Firebird reports the overflow in its own words
            break;
        }
        }
        // True only when the slot differs. A second integer of the same scale on an INT64 place
        // leaves the layout alone.
        return !(slot == place.current);
    }
};

// Delegates with the connection's default transaction.
Statement::Statement(Connection& connection) : Statement(connection, connection.defaultTransaction()) {}

Statement::Statement(Connection& connection, Transaction& transaction)
    : connection_(connection), transaction_(&transaction)
{
    // Registers with the connection; the destructor removes it again after releasing its handles.
    connection_.add(this);
}

Statement::~Statement()
{
    releaseHandles();
    connection_.remove(this);
}

void Statement::setTransaction(Transaction& transaction)
{
    // An open cursor belongs to the old transaction, so it is closed first. The prepared statement
    // is kept.
    if (&transaction == transaction_)
        return;
    close();
    transaction_ = &transaction;
}

void Statement::setSql(const QString& sql)
{
    // The same text keeps the prepared statement and the parameter values already set.
    if (sql == sql_)
        return;
    // New text drops the handles, and parse destroys the old Param objects. References returned by
    // param() before this no longer refer to live parameters.
    releaseHandles();
    sql_ = sql;
    parse();
}

void Statement::setParseParameters(bool on)
{
    if (on == parseParameters_)
        return;
    releaseHandles();
    parseParameters_ = on;
    parse();
}

// Trailing blanks and one trailing ";" are cut before anything else: "SELECT 1 ;  " is sent as
// "SELECT 1".
void Statement::parse()
{
    params_.clear();
    positions_.clear();
    preparedText_.clear();

    const QByteArray src = sql_.toUtf8();
    qsizetype n = src.size();
    while (n > 0 && isBlank(src[n - 1]))
        --n;
    if (n > 0 && src[n - 1] == ';') {
        --n;
        while (n > 0 && isBlank(src[n - 1]))
            --n;
    }
    // With parsing off the text goes to the engine unchanged, ":x" included, and there are no
    // named parameters.
    if (!parseParameters_) {
        preparedText_.assign(src.constData(), size_t(n));
        return;
    }

    preparedText_.reserve(size_t(n));
    const char* s = src.constData();
    auto copy = [&](qsizetype from, qsizetype to) { preparedText_.append(s + from, size_t(to - from)); };
    for (qsizetype i = 0; i < n;) {
        const char c = s[i];
        qsizetype j = i + 1;
        // Comments and quoted text are copied whole, so a ":x" inside them stays text.
        if (const detail::NonCodeSpan span = detail::nonCodeAt(s, n, i); span.kind != detail::NonCode::None) {
            j = span.end;
        } else if (isIdentChar(static_cast<unsigned char>(c))) {
            while (j < n && isIdentChar(static_cast<unsigned char>(s[j])))
                ++j;
        } else if (c == ':' && j < n && isIdentStart(static_cast<unsigned char>(s[j]))) {
            while (j < n && isIdentChar(static_cast<unsigned char>(s[j])))
                ++j;
            const QString name = QString::fromUtf8(s + i + 1, j - i - 1);
            int index = 0;
            // The lookup ignores case, so a later spelling reuses the first one's Param and keeps
            // the first name.
            while (index < int(params_.size()) &&
                   params_[size_t(index)]->name().compare(name, Qt::CaseInsensitive))
                ++index;
            if (index == int(params_.size()))
                params_.push_back(std::make_unique<Param>(name));
            // One entry per "?" in text order; prepare checks this count against the engine's own.
            positions_.push_back(index);
            preparedText_ += '?';
            i = j;
            continue;
        }
        copy(i, j);
        i = j;
    }
}

// Linear and case-insensitive; nullptr when no parameter has the name. param() instead throws a
// DbError naming the SQL.
Param* Statement::findParam(const QString& name)
{
    for (auto& p : params_)
        if (p->name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

Param& Statement::param(const QString& name)
{
    if (Param* p = findParam(name))
        return *p;
    throw DbError(QStringLiteral("Параметр «%1» не найден").arg(name)).withStatement(sql_);
}

void Statement::clearParams()
{
    // Values become NULL, but names and positions stay.
    for (auto& p : params_)
        p->setNull();
}

void Statement::prepare()
{
    // Also for a prepared statement: its attachment may be in doubt since another
    // connection lost its own, and is let go of (this statement with it) when dead.
    connection_.ensureConnected();
    // Returns after the connection check, so an existing prepared statement is reused as is.
    if (isPrepared())
        return;
    Firebird::ITransaction* tra = transaction_->handle();
    try {
        detail::connectionCall(
            connection_,
            [&](ThrowStatusWrapper* st) {
                statement_ = connection_.attachment()->prepare(
                    st, tra, unsigned(preparedText_.size()), preparedText_.data(), sqlDialect,
                    Firebird::IStatement::PREPARE_PREFETCH_METADATA);
                const unsigned info = statement_->getType(st);
                // Statements that start, commit or roll back a transaction are refused;
                // Transaction objects do that.
                if (info == isc_info_sql_stmt_start_trans || info == isc_info_sql_stmt_commit ||
                    info == isc_info_sql_stmt_rollback)
                    throw DbError(QStringLiteral("Транзакциями управляет объект транзакции, а не оператор"));
                type_ = statementTypeOf(info);

                auto input = std::make_unique<Input>();
                input->declared.reset(statement_->getInputMetadata(st));
                const unsigned count = input->declared->getCount(st);
                // A literal "?" in the text is copied as it is, so "? AND X = :a" has 2 engine
                // parameters against 1 position, and prepare throws.
                if (count != positions_.size())
                    throw DbError(QStringLiteral("В операторе %1 параметров, а по имени указано %2")
                                      .arg(count)
                                      .arg(positions_.size()));
                input->places.resize(count);
                for (unsigned i = 0; i < count; ++i)
                    input->places[i].declared = Input::slotOf(st, input->declared.get(), i);
                // adopt's meta.reset takes a reference of its own. The extra addRef lets declared
                // and meta each release one reference of the shared object.
                input->declared->addRef();
                input->adopt(st, input->declared.get());
                input_ = std::move(input);

                // Kept as a raw pointer; releaseHandles releases it.
                outMeta_ = statement_->getOutputMetadata(st);
                columns_ = describe(st, outMeta_);
                messageLength_ = outMeta_->getMessageLength(st);
                // At least one byte, as with the input buffer, so that a statement without columns
                // still has a row address.
                row_ = std::make_unique<unsigned char[]>(std::max(1u, messageLength_));
            },
            sql_);
    } catch (const DbError& e) {
        // Everything set up so far is dropped, so the next prepare starts from nothing.
        releaseHandles();
        // The SQL is attached only when the error names no statement yet.
        throw e.statement().isEmpty() ? e.withStatement(sql_) : e;
    }
}

// Works in two passes. The first gathers every layout change into one builder and adopts the
// result once. The second writes each null flag and value into the current buffer.
void Statement::bindInput(Firebird::ITransaction* tra)
{
    Input& in = *input_;
    if (in.places.empty())
        return;
    detail::connectionCall(
        connection_,
        [&](ThrowStatusWrapper* st) {
            bool rebuild = false;
            Ref<Firebird::IMetadataBuilder> builder;
            for (unsigned i = 0; i < in.places.size(); ++i) {
                Input::Slot slot;
                // Places reach their Param through positions_, so a name used twice fills two
                // places from one value.
                if (!Input::wanted(*params_[size_t(positions_[i])], in.places[i], slot))
                    continue;
                if (!builder)
                    builder.reset(in.meta->getBuilder(st));
                // Setting the low bit makes the place nullable, so the null flag written below is
                // honoured.
                builder->setType(st, i, slot.type | 1u);
                builder->setSubType(st, i, slot.subType);
                builder->setLength(st, i, slot.length);
                builder->setScale(st, i, slot.scale);
                builder->setCharSet(st, i, slot.charSet);
                rebuild = true;
            }
            if (rebuild)
                in.adopt(st, builder->getMetadata(st));

            unsigned char* buf = in.buffer.get();
            for (unsigned i = 0; i < in.places.size(); ++i) {
                const Param& p = *params_[size_t(positions_[i])];
                const Input::Place& place = in.places[i];
                // The flag is -1 for NULL and 0 otherwise, and is written for every place, so no
                // flag from an earlier run survives.
                const int16_t nullFlag = p.isNull() ? -1 : 0;
                std::memcpy(buf + place.nullOffset, &nullFlag, sizeof nullFlag);
                if (p.isNull())
                    continue;
                unsigned char* d = buf + place.offset;
                switch (p.kind()) {
                case Param::Kind::Null:
                    break;
                case Param::Kind::Integer:
                case Param::Kind::Decimal: {
                    const int64_t v = p.intValue();
                    std::memcpy(d, &v, sizeof v);
                    break;
                }
                case Param::Kind::Double: {
                    const double v = p.doubleValue();
                    std::memcpy(d, &v, sizeof v);
                    break;
                }
                case Param::Kind::Boolean:
                    *d = p.intValue() ? 1 : 0;
                    break;
                case Param::Kind::Date: {
                    const ISC_DATE v = p.iscDate();
                    std::memcpy(d, &v, sizeof v);
                    break;
                }
                case Param::Kind::Time: {
                    const ISC_TIME v = p.iscTime();
                    std::memcpy(d, &v, sizeof v);
                    break;
                }
                case Param::Kind::Timestamp: {
                    const ISC_TIMESTAMP v{p.iscDate(), p.iscTime()};
                    std::memcpy(d, &v, sizeof v);
                    break;
                }
                case Param::Kind::Text:
                case Param::Kind::Binary: {
                    const std::string& bytes = p.bytes();
                    // The bytes go into a new blob in the same transaction, in pieces of
                    // blobSegment: 70000 bytes go as 32768, 32768 and 4464. Only the blob id
                    // enters the message.
                    if (place.current.type == SQL_BLOB) {
                        ISC_QUAD id{};
                        Ref<Firebird::IBlob> blob(
                            connection_.attachment()->createBlob(st, tra, &id, 0, nullptr));
                        for (size_t at = 0; at < bytes.size(); at += blobSegment)
                            blob->putSegment(st, unsigned(std::min<size_t>(blobSegment, bytes.size() - at)),
                                             bytes.data() + at);
                        blob->close(st);
                        (void)blob.release();
                        std::memcpy(d, &id, sizeof id);
                    } else {
                        // VARCHAR layout: a 2-byte length and then the bytes. wanted() has already
                        // sized the place to hold them.
                        const uint16_t len = uint16_t(bytes.size());
                        std::memcpy(d, &len, sizeof len);
                        std::memcpy(d + 2, bytes.data(), bytes.size());
                    }
                    break;
                }
                }
            }
        },
        sql_);
}

// A select runs through a cursor for its first row only, leaving that row in row_ and
// rowsAffected_ at 0. Any other statement returns at most one output row straight into row_, and
// hasRow_ says whether it has columns.
void Statement::execute()
{
    prepare();
    close();
    hasRow_ = false;
    if (type_ == StatementType::Select || type_ == StatementType::SelectForUpdate) {
        open();
        const bool row = fetch();
        close();
        hasRow_ = row;
        rowsAffected_ = 0;
        return;
    }
    // The probe runs before any value is bound or anything is sent to the engine.
    detail::probeStatement(sql_);
    Firebird::ITransaction* tra = transaction_->handle();
    bindInput(tra);
    detail::connectionCall(
        connection_,
        [&](ThrowStatusWrapper* st) {
            // Output metadata and the row buffer are passed only when the statement has columns.
            IMessageMetadata* out = columns_.empty() ? nullptr : outMeta_;
            statement_->execute(st, tra, input_->meta.get(), input_->buffer.get(), out, row_.get());
            rowsAffected_ = statement_->getAffectedRecords(st);
        },
        sql_);
    hasRow_ = !columns_.empty();
}

// The previous cursor is closed before binding, and the new one is registered with the
// transaction; close() unregisters it.
void Statement::open()
{
    detail::probeStatement(sql_);
    prepare();
    close();
    hasRow_ = false;
    Firebird::ITransaction* tra = transaction_->handle();
    bindInput(tra);
    cursor_ = detail::connectionCall(
        connection_,
        [&](ThrowStatusWrapper* st) {
            return statement_->openCursor(st, tra, input_->meta.get(), input_->buffer.get(), outMeta_, 0);
        },
        sql_);
    transaction_->addCursor(this);
}

bool Statement::fetch()
{
    return fetchInto(row_.get());
}

// Returns false at the end of the cursor. The DbError is built before close(), which
// re-initializes the connection's status object.
bool Statement::fetchInto(unsigned char* message)
{
    if (!cursor_)
        throw DbError(QStringLiteral("Курсор не открыт")).withStatement(sql_);
    Firebird::IStatus* status = connection_.status();
    status->init();
    ThrowStatusWrapper st(status);
    try {
        hasRow_ = cursor_->fetchNext(&st, message) == Firebird::IStatus::RESULT_OK;
        return hasRow_;
    } catch (const Firebird::FbException& e) {
        DbError error = detail::connectionError(connection_, e.getStatus(), sql_);
        close();
        throw error;
    }
}

void Statement::close()
{
    // Does nothing without a cursor, so it can be called any number of times.
    if (!cursor_)
        return;
    Firebird::IResultSet* cursor = cursor_;
    // cursor_ is cleared before the engine call, so a failing close cannot leave the statement
    // holding it.
    cursor_ = nullptr;
    hasRow_ = false;
    transaction_->removeCursor(this);
    Firebird::IStatus* status = connection_.status();
    status->init();
    ThrowStatusWrapper st(status);
    try {
        cursor->close(&st);
    } catch (const Firebird::FbException&) {
        // Its transaction or attachment is gone already.
        cursor->release();
    }
}

void Statement::unprepare()
{
    releaseHandles();
}

void Statement::releaseHandles()
{
    // The cursor is closed before its statement handle is released. type_ returns to Unknown and
    // the row buffer is dropped.
    close();
    input_.reset();
    if (outMeta_) {
        outMeta_->release();
        outMeta_ = nullptr;
    }
    if (statement_) {
        statement_->release();
        statement_ = nullptr;
    }
    columns_.clear();
    row_.reset();
    messageLength_ = 0;
    type_ = StatementType::Unknown;
    hasRow_ = false;
}

int Statement::columnIndex(const QString& name) const
{
    // Compares the names made unique in describe, ignoring case; -1 when none matches.
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

double Statement::toDouble(int i) const
{
    const Column& c = columns_[size_t(i)];
    switch (c.type) {
    case ColumnType::SmallInt:
    case ColumnType::Integer:
    case ColumnType::BigInt:
        // The raw integer divided by 10 to the power of -scale: 12345 with scale -2 gives 123.45.
        return double(integer(i)) / powerOfTen(-c.scale);
    case ColumnType::Float:
        return float32(i);
    case ColumnType::Double:
        return float64(i);
    default:
        return value(i).toDouble();
    }
}

// A NULL column gives an empty result without touching the engine.
void Statement::readBlob(int i, std::string& out) const
{
    out.clear();
    if (isNull(i))
        return;
    ISC_QUAD id = blobId(i);
    Firebird::ITransaction* tra = transaction_->handle();
    detail::connectionCall(
        connection_,
        [&](ThrowStatusWrapper* st) {
            Ref<Firebird::IBlob> blob(connection_.attachment()->openBlob(st, tra, &id, 0, nullptr));
            for (;;) {
                const size_t at = out.size();
                // Grows by one segment, reads into the new space, then trims to the bytes
                // received. The loop stops at RESULT_NO_DATA.
                out.resize(at + blobSegment);
                unsigned got = 0;
                const int r = blob->getSegment(st, blobSegment, out.data() + at, &got);
                out.resize(at + got);
                if (r == Firebird::IStatus::RESULT_NO_DATA)
                    break;
            }
            blob->close(st);
            (void)blob.release();
        },
        sql_);
}

QByteArray Statement::blob(int i) const
{
    std::string bytes;
    readBlob(i, bytes);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QString Statement::blobText(int i) const
{
    std::string bytes;
    readBlob(i, bytes);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QVariant Statement::value(int i) const
{
    const Column& c = columns_[size_t(i)];
    const bool null = isNull(i);
    // A NULL column gives a null QVariant of the column's type without calling the getter, so
    // callers still see the type.
    auto typed = [&](QMetaType::Type t, auto&& v) { return null ? QVariant(QMetaType(t)) : QVariant(v()); };
    switch (c.type) {
    case ColumnType::SmallInt:
    case ColumnType::Integer:
        if (c.scale == 0)
            return typed(QMetaType::Int, [&] { return int(integer(i)); });
        return typed(QMetaType::Double, [&] { return toDouble(i); });
    case ColumnType::BigInt:
        if (c.scale == 0)
            return typed(QMetaType::LongLong, [&] { return qlonglong(int64(i)); });
        return typed(QMetaType::Double, [&] { return toDouble(i); });
    case ColumnType::Float:
    case ColumnType::Double:
        return typed(QMetaType::Double, [&] { return toDouble(i); });
    case ColumnType::Char:
    case ColumnType::VarChar:
        // A column in the octets character set comes back as raw bytes, not decoded as UTF-8.
        if (c.charSet == charSetOctets)
            return typed(QMetaType::QByteArray, [&] {
                const std::string_view t = text(i, false);
                return QByteArray(t.data(), qsizetype(t.size()));
            });
        return typed(QMetaType::QString, [&] {
            const std::string_view t = text(i);
            return QString::fromUtf8(t.data(), qsizetype(t.size()));
        });
    case ColumnType::Date:
        return typed(QMetaType::QDate, [&] { return date(i); });
    case ColumnType::Time:
        return typed(QMetaType::QTime, [&] { return time(i); });
    case ColumnType::Timestamp:
        return typed(QMetaType::QDateTime, [&] { return timestamp(i); });
    case ColumnType::Boolean:
        return typed(QMetaType::Bool, [&] { return boolean(i); });
    case ColumnType::Blob:
        if (c.isTextBlob())
            return typed(QMetaType::QString, [&] { return blobText(i); });
        return typed(QMetaType::QByteArray, [&] { return blob(i); });
    case ColumnType::Null:
    case ColumnType::Other:
        return {};
    }
    return {};
}

QString Statement::string(int i) const
{
    // NULL gives a null QString before any type is looked at.
    if (isNull(i))
        return {};
    const Column& c = columns_[size_t(i)];
    switch (c.type) {
    case ColumnType::SmallInt:
    case ColumnType::Integer:
    case ColumnType::BigInt:
        // Exact decimal text, not the double that value() gives for scaled integers.
        return scaledText(integer(i), c.scale);
    case ColumnType::Float:
    case ColumnType::Double:
        // 17 significant digits are enough to give the same double when the text is read back.
        return QString::number(toDouble(i), 'g', 17);
    case ColumnType::Date:
        return date(i).toString(Qt::ISODate);
    case ColumnType::Time:
        return time(i).toString(QStringLiteral("HH:mm:ss.zzz"));
    case ColumnType::Timestamp:
        return timestamp(i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case ColumnType::Boolean:
        return boolean(i) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return value(i).toString();
    }
}

} // namespace platform::db
