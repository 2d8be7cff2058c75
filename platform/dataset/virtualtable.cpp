/*
 * Saves a dataset's data fields and records to a binary file and loads such a file back into the
 * table. A fixed header carries the magic bytes, a format version, two reserved bytes, the body
 * size and a CRC-32 of the body. The body holds the field definitions, the row count and then each
 * column in turn. Writer and Reader supply the little-endian, varint and length-prefixed
 * encodings, and writeColumn and readColumn mirror each other value for value. Loading checks the
 * header, checksum and every count and decodes into a staging area. It then tests the required
 * fields, and only after that replaces the table's fields and rows.
 */
#include "platform/dataset/virtualtable.h"

#include "platform/dataset/dataseterror.h"

#include "platform/file/wholefile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

namespace platform::dataset {

namespace {

// The first eight bytes of every file; a file that starts otherwise is refused before its header
// is read.
constexpr char magic[8] = {'T', 'V', 'R', 'T', 'A', 'B', 'L', '\x1A'};
// A file with any other version number is refused, with the number in the message.
constexpr std::uint16_t formatVersion = 1;
// 24 bytes: magic 8, version 2, reserved 2 (written as zero, read and ignored), body size 8,
// checksum 4.
constexpr std::size_t headerSize = sizeof magic + 2 + 2 + 8 + 4;

// Bits of the one flags byte written for each field; loading sets each FieldDef flag from its bit.
enum FieldFlags : std::uint8_t
{
    FixedLength = 1,
    Visible = 2,
    ReadOnly = 4,
    Required = 8,
};

std::uint32_t crc32(const char* data, std::size_t size)
{
    // Built once on first use. Entry i is i run through eight shift steps with the reflected
    // polynomial 0xEDB88320, so each body byte later costs one lookup.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Starting from all ones and inverting at the end gives the usual CRC-32.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ static_cast<std::uint8_t>(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

class Writer
{
public:
    QByteArray bytes;

    void u8(std::uint8_t v) { bytes.append(static_cast<char>(v)); }
    // Little-endian, low byte first, size bytes in all: 0x1234 with size 2 gives 0x34 then 0x12.
    void fixed(std::uint64_t v, int size)
    {
        for (int i = 0; i < size; ++i)
            u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Seven bits per byte, low group first, with the high bit set on every byte but the last. 300
    // is written as 0xAC 0x02, and values below 128 take one byte.
    void varint(std::uint64_t v)
    {
        while (v >= 0x80) {
            u8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        u8(static_cast<std::uint8_t>(v));
    }
    void signedVarint(std::int64_t v)
    {
        // Zigzag mapping, so small negative numbers stay short: 0, -1, 1, -2 become 0, 1, 2, 3.
        varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    void raw(std::string_view data)
    {
        // The length in bytes as a varint, then the bytes themselves; text is stored this way as
        // UTF-8.
        varint(data.size());
        bytes.append(data.data(), static_cast<qsizetype>(data.size()));
    }
    void text(const QString& s)
    {
        const QByteArray utf8 = s.toUtf8();
        raw(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    }
};

// A damaged body: the reason, in Russian, for the message.
struct Damaged
{
    QString reason;
};

// Reads the Writer's encodings from a fixed range. A read that would pass the end throws Damaged,
// which loadWholeFile turns into a DatasetError naming the file.
class Reader
{
public:
    Reader(const char* data, std::size_t size) : p_(data), end_(data + size) {}

    bool atEnd() const { return p_ == end_; }
    std::uint8_t u8()
    {
        need(1);
        return static_cast<std::uint8_t>(*p_++);
    }
    std::uint64_t fixed(int size)
    {
        need(static_cast<std::size_t>(size));
        std::uint64_t v = 0;
        for (int i = 0; i < size; ++i)
            v |= std::uint64_t(static_cast<std::uint8_t>(p_[i])) << (8 * i);
        p_ += size;
        return v;
    }
    std::uint64_t varint()
    {
        std::uint64_t v = 0;
        // At most ten bytes, the most a 64-bit value needs; a longer run of continuation bits is
        // refused.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = u8();
            v |= std::uint64_t(b & 0x7F) << shift;
            if ((b & 0x80) == 0)
                return v;
        }
        throw Damaged{QStringLiteral("неверная запись числа")};
    }
    std::int64_t signedVarint()
    {
        const std::uint64_t v = varint();
        // Undoes the zigzag mapping. ~(v & 1) + 1 is 0 for even v and all ones for odd v, so 3
        // gives 1 ^ all ones, which is -2.
        return static_cast<std::int64_t>((v >> 1) ^ (~(v & 1) + 1));
    }
    // The view points into the buffer the Reader was built on, so that buffer must outlive it.
    std::string_view raw()
    {
        const std::uint64_t size = varint();
        need(size);
        std::string_view view(p_, static_cast<std::size_t>(size));
        p_ += size;
        return view;
    }
    QString text()
    {
        const std::string_view v = raw();
        return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
    }
    // A count of things that each take at least `minBytes`: refuses counts the rest
    // of the body cannot hold, before anything is allocated for them.
    std::uint64_t count(std::size_t minBytes)
    {
        const std::uint64_t n = varint();
        // Dividing rather than multiplying keeps the test from overflowing. With 10 bytes left and
        // minBytes 4, counts above 2 are refused; minBytes 0 turns the test off.
        if (minBytes > 0 && n > static_cast<std::uint64_t>(end_ - p_) / minBytes)
            throw Damaged{QStringLiteral("неверное число элементов")};
        return n;
    }

private:
    void need(std::uint64_t size) const
    {
        if (size > static_cast<std::uint64_t>(end_ - p_))
            throw Damaged{QStringLiteral("данные обрываются")};
    }

    const char* p_;
    const char* end_;
};

// Writes a byte telling whether any row is null, and the null bitmap only when one is. It then
// writes one value for every row, nulls included, so each row's value keeps its place in the
// sequence.
void writeColumn(Writer& w, const Column& column, int rows)
{
    bool hasNulls = false;
    // Stops at the first null found.
    for (int row = 0; row < rows && !hasNulls; ++row)
        hasNulls = column.isNull(row);
    w.u8(hasNulls ? 1 : 0);
    if (hasNulls) {
        // One bit per row, with row b * 8 + k in bit k of byte b; 10 rows take 2 bytes, and the
        // last six bits stay zero.
        for (int byte = 0; byte < (rows + 7) / 8; ++byte) {
            std::uint8_t bits = 0;
            for (int bit = 0; bit < 8 && byte * 8 + bit < rows; ++bit)
                if (column.isNull(byte * 8 + bit))
                    bits |= std::uint8_t(1u << bit);
            w.u8(bits);
        }
    }
    switch (column.type()) {
    case DataType::String: {
        const StringDictionary& dictionary = column.dictionary();
        // Strings are stored as the column's dictionary followed by one code per row, and a null
        // row writes code 0.
        w.varint(static_cast<std::uint64_t>(dictionary.size()));
        for (int code = 0; code < dictionary.size(); ++code)
            w.raw(dictionary.utf8(code));
        for (int row = 0; row < rows; ++row)
            w.varint(column.isNull(row) ? 0 : static_cast<std::uint64_t>(column.codeAt(row)));
        break;
    }
    case DataType::Double:
        for (int row = 0; row < rows; ++row) {
            // A null row still writes eight bytes, those of 0.0.
            const double v = column.isNull(row) ? 0.0 : column.doubleAt(row);
            std::uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            w.fixed(bits, 8);
        }
        break;
    case DataType::Blob:
        for (int row = 0; row < rows; ++row) {
            // Null rows write whatever blobAt returns for them.
            const QByteArray blob = column.blobAt(row);
            w.raw(std::string_view(blob.constData(), static_cast<std::size_t>(blob.size())));
        }
        break;
    default:
        // Every other type goes through its raw 64-bit value as a zigzag varint; null rows write
        // 0.
        for (int row = 0; row < rows; ++row)
            w.signedVarint(column.isNull(row) ? 0 : column.rawAt(row));
        break;
    }
}

// Mirror of writeColumn. rows is already bounded by loadWholeFile, which keeps the reserve and the
// null vector in proportion to the body size.
std::unique_ptr<Column> readColumn(Reader& r, DataType type, int rows)
{
    auto column = std::make_unique<Column>(type);
    column->reserve(static_cast<std::size_t>(rows));
    std::vector<bool> nulls(static_cast<std::size_t>(rows), false);
    const std::uint8_t hasNulls = r.u8();
    // Only 0 and 1 are ever written, so any other value means damage.
    if (hasNulls > 1)
        throw Damaged{QStringLiteral("неверная отметка пустых значений")};
    if (hasNulls) {
        for (int byte = 0; byte < (rows + 7) / 8; ++byte) {
            const std::uint8_t bits = r.u8();
            for (int bit = 0; bit < 8 && byte * 8 + bit < rows; ++bit)
                nulls[static_cast<std::size_t>(byte * 8 + bit)] = (bits >> bit) & 1;
        }
    }
    const auto isNull = [&nulls](int row) { return nulls[static_cast<std::size_t>(row)]; };
    switch (type) {
    case DataType::String: {
        // Each dictionary entry takes at least its one length byte, hence minBytes 1.
        const std::uint64_t size = r.count(1);
        std::vector<std::string_view> values;
        values.reserve(static_cast<std::size_t>(size));
        for (std::uint64_t i = 0; i < size; ++i)
            values.push_back(r.raw());
        for (int row = 0; row < rows; ++row) {
            const std::uint64_t code = r.varint();
            // A null row's code is read and dropped without a range check; writeColumn writes 0
            // there.
            if (isNull(row)) {
                column->appendNull();
                continue;
            }
            // Codes index the dictionary read just above, and any code at or past its size is
            // refused.
            if (code >= values.size())
                throw Damaged{QStringLiteral("неверный код строки")};
            column->appendUtf8(values[static_cast<std::size_t>(code)]);
        }
        break;
    }
    case DataType::Double:
        for (int row = 0; row < rows; ++row) {
            // Eight bytes are consumed even for a null row, to keep step with the writer.
            const std::uint64_t bits = r.fixed(8);
            double v;
            std::memcpy(&v, &bits, sizeof v);
            if (isNull(row))
                column->appendNull();
            else
                column->appendDouble(v);
        }
        break;
    case DataType::Blob:
        for (int row = 0; row < rows; ++row) {
            const std::string_view bytes = r.raw();
            if (isNull(row))
                column->appendNull();
            else
                column->appendBlob(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        }
        break;
    default:
        for (int row = 0; row < rows; ++row) {
            const std::int64_t v = r.signedVarint();
            if (isNull(row))
                column->appendNull();
            else
                column->appendRaw(v);
        }
        break;
    }
    return column;
}

// Any accepts every type, Number the two integer types plus Double and Money, Date both Date and
// Timestamp, and Text only String.
bool holdsKind(DataType type, RequiredField::Kind kind)
{
    switch (kind) {
    case RequiredField::Kind::Any:
        return true;
    case RequiredField::Kind::Number:
        return type == DataType::Int32 || type == DataType::Int64 || type == DataType::Double ||
               type == DataType::Money;
    case RequiredField::Kind::Date:
        return type == DataType::Date || type == DataType::Timestamp;
    case RequiredField::Kind::Text:
        return type == DataType::String;
    }
    return false;
}

// The kind's name for the error message. Any gives an empty string, but holdsKind never fails for
// Any.
QString kindName(RequiredField::Kind kind)
{
    switch (kind) {
    case RequiredField::Kind::Number:
        return QStringLiteral("число");
    case RequiredField::Kind::Date:
        return QStringLiteral("дата");
    case RequiredField::Kind::Text:
        return QStringLiteral("строка");
    case RequiredField::Kind::Any:
        break;
    }
    return {};
}

// A valid file of another table must not pass for the reader's: its records would
// replace the reader's without a word.
void checkRequired(const QString& path, const std::vector<FieldDef>& defs,
                   const std::vector<RequiredField>& required)
{
    const auto foreign = [&path](const QString& reason) {
        return DatasetError(QStringLiteral("Файл «%1» содержит данные другой таблицы: %2").arg(path, reason));
    };
    // Each required name is looked up the way fields are found by name, with blanks trimmed and
    // case ignored. A missing field, or one of the wrong kind, fails with the required kind and
    // the field's actual type in the message.
    for (const RequiredField& need : required) {
        const auto def = std::find_if(defs.begin(), defs.end(), [&need](const FieldDef& d) {
            return d.name.trimmed().compare(need.name.trimmed(), Qt::CaseInsensitive) == 0;
        });
        if (def == defs.end())
            throw foreign(QStringLiteral("в нём нет поля «%1»").arg(need.name));
        if (!holdsKind(def->type, need.kind))
            throw foreign(QStringLiteral("поле «%1» в нём не %2, а %3")
                              .arg(need.name, kindName(need.kind), dataTypeName(def->type)));
    }
}

} // namespace

VirtualTable::VirtualTable(QObject* parent) : Dataset(parent) {}

void VirtualTable::saveToFile(const QString& path) const
{
    if (!isActive())
        throw DatasetError(QStringLiteral("Таблица «%1» закрыта: сохранять нечего").arg(objectName()));
    // Only fields of kind Data are written; all others are left out of the file.
    std::vector<const Field*> fields;
    for (int i = 0; i < fieldCount(); ++i)
        if (field(i).kind() == FieldKind::Data)
            fields.push_back(&field(i));

    // The body is built whole first, because the header holds its size and checksum.
    Writer body;
    body.varint(fields.size());
    for (const Field* f : fields) {
        body.text(f->name());
        body.u8(static_cast<std::uint8_t>(f->dataType()));
        body.signedVarint(f->size());
        std::uint8_t flags = 0;
        if (f->isFixedLength())
            flags |= FixedLength;
        if (f->isVisible())
            flags |= Visible;
        if (f->isReadOnly())
            flags |= ReadOnly;
        if (f->isRequired())
            flags |= Required;
        body.u8(flags);
        body.text(f->definition().displayLabel);
        body.text(f->displayFormat());
    }
    const int rows = recordCount();
    // The row count follows all definitions, then every column in field order, which is the order
    // loadWholeFile reads them back.
    body.varint(static_cast<std::uint64_t>(rows));
    for (const Field* f : fields)
        writeColumn(body, f->column(), rows);

    Writer header;
    header.bytes.append(magic, sizeof magic);
    header.fixed(formatVersion, 2);
    // The two reserved bytes, always zero.
    header.fixed(0, 2);
    header.fixed(static_cast<std::uint64_t>(body.bytes.size()), 8);
    header.fixed(crc32(body.bytes.constData(), static_cast<std::size_t>(body.bytes.size())), 4);

    try {
        // Header and body go to replaceFile as two pieces; its FileError becomes a DatasetError
        // naming the path.
        file::replaceFile(path, {header.bytes, body.bytes});
    } catch (const file::FileError& e) {
        throw DatasetError(QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, e.reason()));
    }
}

void VirtualTable::loadFromFile(const QString& path, const std::vector<RequiredField>& required)
{
    try {
        loadWholeFile(path, required);
    } catch (const DatasetError& e) {
        // The message names the table the file was meant for.
        if (objectName().isEmpty())
            throw;
        QString reason = e.message();
        // The inner message's first letter is lowered so it reads on after the table name.
        if (!reason.isEmpty())
            reason[0] = reason[0].toLower();
        throw DatasetError(QStringLiteral("Таблица «%1»: %2").arg(objectName(), reason));
    }
}

void VirtualTable::loadWholeFile(const QString& path, const std::vector<RequiredField>& required)
{
    QByteArray data;
    try {
        file::PlainFile content = file::readPlainFile(path);
        // A missing file becomes a FileError with the reason for ENOENT, so it gives the same
        // message as a failed read.
        if (!content.exists)
            throw file::FileError(file::readErrorReason(ENOENT));
        data = std::move(content.bytes);
    } catch (const file::FileError& e) {
        throw DatasetError(QStringLiteral("Не удалось открыть файл «%1»: %2").arg(path, e.reason()));
    }

    // The magic is checked before the size, so a short file of another kind is reported as not a
    // table file rather than as truncated.
    if (data.size() < static_cast<qsizetype>(sizeof magic) ||
        std::memcmp(data.constData(), magic, sizeof magic) != 0)
        throw DatasetError(QStringLiteral("Файл «%1» не является файлом таблицы данных").arg(path));
    const auto damaged = [&path](const QString& reason) {
        return DatasetError(QStringLiteral("Файл «%1» повреждён: %2").arg(path, reason));
    };
    if (data.size() < static_cast<qsizetype>(headerSize))
        throw damaged(QStringLiteral("файл обрезан"));
    // The header Reader covers the 16 bytes after the magic. The size check above guarantees all
    // of them, so its reads cannot run out.
    Reader header(data.constData() + sizeof magic, headerSize - sizeof magic);
    const auto version = static_cast<std::uint16_t>(header.fixed(2));
    header.fixed(2);
    const std::uint64_t bodySize = header.fixed(8);
    const auto checksum = static_cast<std::uint32_t>(header.fixed(4));
    // The version is checked before the body size, so a file of another version is never reported
    // as damaged.
    if (version != formatVersion)
        throw DatasetError(
            QStringLiteral("Файл «%1» записан в неизвестной версии формата (%2)").arg(path).arg(version));
    // The body must fill the rest of the file exactly: too short means truncation, too long means
    // trailing bytes.
    const auto available = static_cast<std::uint64_t>(data.size()) - headerSize;
    if (bodySize > available)
        throw damaged(QStringLiteral("файл обрезан"));
    if (bodySize < available)
        throw damaged(QStringLiteral("лишние данные в конце файла"));
    const char* bodyData = data.constData() + headerSize;
    // The checksum covers the body only, not the header.
    if (crc32(bodyData, static_cast<std::size_t>(bodySize)) != checksum)
        throw damaged(QStringLiteral("контрольная сумма не совпадает"));

    // Everything is read into a staging area first; the table changes only after the
    // whole file has been understood.
    std::vector<FieldDef> defs;
    std::vector<std::unique_ptr<Column>> columns;
    int rows = 0;
    try {
        Reader body(bodyData, static_cast<std::size_t>(bodySize));
        // Each definition takes at least six bytes: name, type, size, flags, label and format each
        // take one or more. The bound of 4 is looser but still refuses counts the body cannot
        // hold, and a file with no fields is refused.
        const std::uint64_t fieldCount = body.count(4);
        if (fieldCount == 0)
            throw Damaged{QStringLiteral("нет полей")};
        for (std::uint64_t i = 0; i < fieldCount; ++i) {
            FieldDef def;
            def.name = body.text();
            const std::uint8_t type = body.u8();
            // Any type code past DataType::Blob is refused before the cast.
            if (type > static_cast<std::uint8_t>(DataType::Blob))
                throw Damaged{QStringLiteral("неизвестный тип поля «%1»").arg(def.name)};
            def.type = static_cast<DataType>(type);
            def.size = static_cast<int>(body.signedVarint());
            const std::uint8_t flags = body.u8();
            def.fixedLength = flags & FixedLength;
            def.visible = flags & Visible;
            def.readOnly = flags & ReadOnly;
            def.required = flags & Required;
            def.displayLabel = body.text();
            def.displayFormat = body.text();
            // Names are compared as fields are found by name: without surrounding
            // blanks and regardless of case.
            if (def.name.trimmed().isEmpty())
                throw Damaged{QStringLiteral("поле без имени")};
            for (const FieldDef& other : defs)
                if (other.name.trimmed().compare(def.name.trimmed(), Qt::CaseInsensitive) == 0)
                    throw Damaged{QStringLiteral("поле «%1» повторяется").arg(def.name)};
            defs.push_back(std::move(def));
        }
        // count(0) makes no size test; the two limits below do. The row count must fit an int and
        // be at most eight per body byte, so a 100-byte body allows at most 800 rows, which bounds
        // what readColumn allocates before reading any value.
        const std::uint64_t rowCount = body.count(0);
        if (rowCount > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) || rowCount > bodySize * 8)
            throw Damaged{QStringLiteral("неверное число записей")};
        rows = static_cast<int>(rowCount);
        for (const FieldDef& def : defs)
            columns.push_back(readColumn(body, def.type, rows));
        // Bytes left after the last column mean damage even though the checksum matched.
        if (!body.atEnd())
            throw Damaged{QStringLiteral("лишние данные после записей")};
    } catch (const Damaged& e) {
        // Every Damaged from the body Reader ends here as one DatasetError naming the file.
        throw damaged(e.reason);
    }
    // Runs before the table is touched, so a file of another table leaves the current fields and
    // records as they were.
    checkRequired(path, defs, required);

    // From here on the table is rebuilt: its fields are cleared and redefined with trimmed names
    // before openEmpty, then the rows are copied in while controls are disabled.
    close();
    clearFields();
    for (FieldDef& def : defs) {
        def.name = def.name.trimmed();
        addField(std::move(def));
    }
    openEmpty();
    disableControls();
    {
        // The appender lives in this block, so it is destroyed before enableControls runs. Each
        // staged column is copied row by row into the table column of the same index, which
        // matches because the fields were added in the same order.
        RowAppender appender(*this);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            Column& target = appender.column(static_cast<int>(i));
            target.reserve(static_cast<std::size_t>(rows));
            for (int row = 0; row < rows; ++row)
                target.appendFrom(*columns[i], row);
        }
        appender.finish();
    }
    enableControls();
    // Leaves the table on its first record.
    first();
}

} // namespace platform::dataset
