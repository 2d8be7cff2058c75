/*
 * Tests VirtualTable files, BatchMove and save failures. fillEveryType builds a ten-field table
 * with one row of values and one row of nulls. The VirtualTableFile fixture saves that table,
 * keeps the saved bytes, and holds a one-field target with a single "KEEP" row. The load tests
 * spoil copies of those bytes and check that each refused load leaves the target as it was.
 * renamed recomputes the checksum so that only a name check can refuse the file. The failed-save
 * cases share savedLimit and savedHandler between their prepare and undo steps.
 */
#include "platform/dataset/batchmove.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/virtualtable.h"
#include "qtprinters.h"
#include "support/smalldisk.h"
#include "support/watchdog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::dataset;
using platform::format::Money;

namespace {

// A table with a field of every type, a row of values and a row of nulls.
void fillEveryType(VirtualTable& table)
{
    // Each field also sets one definition property (required, format, label, hidden, size, fixed
    // length) so the round trip can compare them one by one.
    table.addField({.name = "ID", .type = DataType::Int32, .required = true});
    table.addField({.name = "BIG", .type = DataType::Int64});
    table.addField({.name = "PRICE", .type = DataType::Double, .displayFormat = "0.00"});
    table.addField({.name = "SUM", .type = DataType::Money, .displayLabel = "Сумма, руб."});
    table.addField({.name = "FLAG", .type = DataType::Bool});
    table.addField({.name = "DAY", .type = DataType::Date});
    table.addField({.name = "AT", .type = DataType::Time});
    table.addField({.name = "STAMP", .type = DataType::Timestamp, .visible = false});
    table.addField({.name = "CODE", .type = DataType::String, .size = 30, .fixedLength = true});
    table.addField({.name = "PHOTO", .type = DataType::Blob});
    table.open();
    table.append();
    table.fieldByName("ID").setAsInteger(-42);
    table.fieldByName("BIG").setAsLargeInt(9'000'000'000'000LL);
    table.fieldByName("PRICE").setAsDouble(0.1);
    // A negative raw value, so the sign must survive the file.
    table.fieldByName("SUM").setAsMoney(Money::fromRaw(-123456789));
    table.fieldByName("FLAG").setAsBoolean(true);
    table.fieldByName("DAY").setAsDate(QDate(1899, 12, 30));
    // The 125 milliseconds are checked later on the raw column value.
    table.fieldByName("AT").setAsTime(QTime(23, 59, 58, 125));
    // A leap day (29 February).
    table.fieldByName("STAMP").setAsDateTime(QDateTime(QDate(2024, 2, 29), QTime(0, 0, 1)));
    // Cyrillic letters and guillemets in a fixed-length field of size 30.
    table.fieldByName("CODE").setAsString("Ёжик «в тумане»");
    // Four bytes with an explicit length, so the zero byte and the bytes above 0x7F are kept as
    // data.
    table.fieldByName("PHOTO").setAsBytes(QByteArray("\xFF\xD8\x00\x01", 4));
    table.post();
    // The second row sets only ID, so every other field in row 1 is null; the round trip checks
    // this with isNullAt(1).
    table.append();
    table.fieldByName("ID").setAsInteger(7);
    table.post();
    // Set after the rows are written; the round trip compares isReadOnly, so the flag must be
    // stored with the field definition.
    table.fieldByName("PHOTO").setReadOnly(true);
}

class VirtualTableFile : public ::testing::Test
{
protected:
    // saved holds the bytes of a good file, so each bad-file case spoils its own copy and the
    // others are not affected.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("sales.CDS");
        VirtualTable source;
        fillEveryType(source);
        source.saveToFile(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        saved = file.readAll();

        // The table a failed load must leave alone.
        target.addField({.name = "KEEP", .type = DataType::String});
        target.open();
        target.append();
        target.fieldByName("KEEP").setAsString("как было");
        target.post();
    }

    // Truncate drops any old content longer than the new bytes; without it, a shortened file would
    // keep its old tail.
    void writeFile(const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir dir;
    QString path;
    QByteArray saved;
    VirtualTable target;
};

TEST_F(VirtualTableFile, RoundTripKeepsDefinitionsTypesNullsAndCyrillic)
{
    target.loadFromFile(path);
    ASSERT_EQ(target.fieldCount(), 10);
    EXPECT_EQ(target.recordCount(), 2);
    EXPECT_EQ(target.findField("KEEP"), nullptr);

    VirtualTable expected;
    fillEveryType(expected);
    for (int i = 0; i < expected.fieldCount(); ++i) {
        const Field& e = expected.field(i);
        const Field& f = target.field(i);
        EXPECT_EQ(f.name(), e.name());
        EXPECT_EQ(f.dataType(), e.dataType()) << e.name().toStdString();
        EXPECT_EQ(f.size(), e.size());
        EXPECT_EQ(f.displayLabel(), e.displayLabel());
        EXPECT_EQ(f.displayFormat(), e.displayFormat());
        EXPECT_EQ(f.isVisible(), e.isVisible());
        EXPECT_EQ(f.isReadOnly(), e.isReadOnly());
        EXPECT_EQ(f.isRequired(), e.isRequired());
        EXPECT_EQ(f.isFixedLength(), e.isFixedLength());
        // Row 0 is compared by value; row 1 only by nullness.
        EXPECT_EQ(f.valueAt(0), e.valueAt(0)) << e.name().toStdString();
        EXPECT_EQ(f.isNullAt(1), e.isNullAt(1)) << e.name().toStdString();
    }
    EXPECT_EQ(target.fieldByName("SUM").column().moneyAt(0), Money::fromRaw(-123456789));
    EXPECT_EQ(target.fieldByName("CODE").asString(), "Ёжик «в тумане»");
    EXPECT_EQ(target.fieldByName("AT").column().rawAt(0), expected.fieldByName("AT").column().rawAt(0));
    // The "0.00" format is shown here with a comma as the decimal separator.
    EXPECT_EQ(target.fieldByName("PRICE").displayText(), "0,10");
}

// what names the case in failure output, spoil turns the good bytes into bad ones, and message is
// a template with %1 standing for the path.
struct BadFile
{
    const char* what;
    std::function<QByteArray(QByteArray)> spoil;
    const char* message;
};

class VirtualTableBadFile : public VirtualTableFile, public ::testing::WithParamInterface<BadFile>
{
};

TEST_P(VirtualTableBadFile, IsRefusedAndTheTableStaysAsItWas)
{
    writeFile(GetParam().spoil(saved));
    try {
        target.loadFromFile(path);
        FAIL() << "loaded " << GetParam().what;
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.message(), QString(GetParam().message).arg(path));
    }
    // A refused load must leave the table open, with its one field and its one row.
    ASSERT_TRUE(target.isActive());
    ASSERT_EQ(target.fieldCount(), 1);
    EXPECT_EQ(target.recordCount(), 1);
    EXPECT_EQ(target.fieldByName("KEEP").asString(), "как было");
}

INSTANTIATE_TEST_SUITE_P(
    Files, VirtualTableBadFile,
    ::testing::Values(BadFile{"truncated", [](QByteArray b) { return b.left(b.size() - 5); },
                              "Файл «%1» повреждён: файл обрезан"},
                      BadFile{"header only", [](QByteArray b) { return b.left(12); },
                              "Файл «%1» повреждён: файл обрезан"},
                      BadFile{"flipped byte",
                              [](QByteArray b) {
                                  // XOR 0x40 flips one bit near the end; the length stays right,
                                  // so only the checksum can catch it.
                                  b[b.size() - 3] = static_cast<char>(b[b.size() - 3] ^ 0x40);
                                  return b;
                              },
                              "Файл «%1» повреждён: контрольная сумма не совпадает"},
                      BadFile{"extra bytes", [](QByteArray b) { return b + "x"; },
                              "Файл «%1» повреждён: лишние данные в конце файла"},
                      BadFile{"foreign", [](QByteArray) { return QByteArray("ID;NAME\r\n1;Склад\r\n"); },
                              "Файл «%1» не является файлом таблицы данных"},
                      BadFile{"empty", [](QByteArray) { return QByteArray(); },
                              "Файл «%1» не является файлом таблицы данных"},
                      BadFile{"newer format",
                              [](QByteArray b) {
                                  // The expected message names version 9, so byte 8 is the one
                                  // read as the format version.
                                  b[8] = 9;
                                  return b;
                              },
                              "Файл «%1» записан в неизвестной версии формата (9)"}));

namespace {

// Bitwise reflected CRC-32 with polynomial 0xEDB88320, starting from all ones and inverted at the
// end, as zlib computes it.
std::uint32_t crc32Of(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<std::uint8_t>(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

// The file with one field name replaced by another of the same length and a
// checksum that fits again: a file as a careless tool would write it.
QByteArray renamed(QByteArray file, const QByteArray& from, const QByteArray& to)
{
    // 8 + 2 + 2 + 8 + 4 = 24 header bytes; the last four (20 to 23) hold the checksum of
    // everything after the header.
    constexpr qsizetype header = 8 + 2 + 2 + 8 + 4;
    // The search starts after the header so that a match inside the header bytes is skipped; a
    // name of the same length keeps every offset.
    const qsizetype at = file.indexOf(from, header);
    file.replace(at, from.size(), to);
    const std::uint32_t crc = crc32Of(file.mid(header));
    // Writes the checksum low byte first into bytes 20 to 23.
    for (int i = 0; i < 4; ++i)
        file[header - 4 + i] = static_cast<char>(crc >> (8 * i));
    return file;
}

} // namespace

// Field names that differ only by blanks or case are one name to every lookup: such
// a file is refused before the table is touched, and the message names the table.
TEST_F(VirtualTableFile, FieldNamesThatLookupsCannotTellApartAreRefusedBeforeTheTableChanges)
{
    // The object name appears as the "Таблица «CDS6»" prefix of each expected message.
    target.setObjectName(QStringLiteral("CDS6"));
    const struct
    {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"BIG", "ID ", "Таблица «CDS6»: файл «%1» повреждён: поле «ID » повторяется"},
        {"BIG", " ID", "Таблица «CDS6»: файл «%1» повреждён: поле « ID» повторяется"},
        {"SUM", "id ", "Таблица «CDS6»: файл «%1» повреждён: поле «id » повторяется"},
        {"FLAG", "    ", "Таблица «CDS6»: файл «%1» повреждён: поле без имени"},
    };
    // The same target serves every case, so each refused load must leave it unchanged for the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        writeFile(renamed(saved, c.from, c.to));
        try {
            target.loadFromFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const DatasetError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message).arg(path));
        }
        ASSERT_TRUE(target.isActive());
        ASSERT_EQ(target.fieldCount(), 1);
        EXPECT_EQ(target.fieldByName("KEEP").asString(), "как было");
    }
    // A name with blanks around it that repeats nothing is found by its name.
    writeFile(renamed(saved, "BIG", "BG "));
    target.loadFromFile(path);
    EXPECT_NE(target.findField(QStringLiteral("BG")), nullptr);
    EXPECT_EQ(target.fieldByName("BG").column().rawAt(0), 9000000000000LL);
}

TEST_F(VirtualTableFile, MissingFileIsReportedByName)
{
    // A missing path throws, and the KEEP row stays.
    EXPECT_THROW(target.loadFromFile(dir.filePath("nothing.CDS")), DatasetError);
    EXPECT_EQ(target.fieldByName("KEEP").asString(), "как было");
}

// Anything but a plain file under the name is refused at once: a FIFO would block
// the open, a device would be read without end.
TEST_F(VirtualTableFile, AnythingButAPlainFileIsRefusedAtOnce)
{
    const struct
    {
        const char* name;
        std::function<bool(const QString& path)> make;
        const char* reason;
    } cases[] = {
        {"FIFO", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         "это канал (FIFO), а не файл"},
        {"link to /dev/zero", [](const QString& p) { return QFile::link("/dev/zero", p); },
         "это устройство, а не файл"},
        {"folder", [](const QString& p) { return QDir().mkdir(p); }, "под этим именем находится папка, а не файл"},
        {"missing", [](const QString&) { return true; }, "файл не найден"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "link to /dev/zero" becomes "link to _dev_zero", a single name inside the temporary
        // folder.
        const QString special = dir.filePath(QString::fromLatin1(c.name).replace(QLatin1Char('/'), QLatin1Char('_')));
        ASSERT_TRUE(c.make(special));
        const support::Watchdog watchdog(c.name);
        try {
            target.loadFromFile(special);
            ADD_FAILURE() << "loaded";
        } catch (const DatasetError& e) {
            // Every reason shares the prefix "Не удалось открыть файл «%1»".
            EXPECT_EQ(e.message().toStdString(),
                      QStringLiteral("Не удалось открыть файл «%1»: %2").arg(special, c.reason).toStdString());
        }
        EXPECT_EQ(target.fieldByName("KEEP").asString(), "как было");
    }
}

// A valid file of another table is refused when the reader names the fields it
// needs: by name (as fields are found, without regard to case) and by kind.
TEST_F(VirtualTableFile, AFileWithoutTheRequiredFieldsIsRefusedBeforeTheTableChanges)
{
    using Kind = RequiredField::Kind;
    // The required names are looked up ignoring case ("price" finds PRICE), and the message quotes
    // the name as the reader gave it.
    const struct
    {
        const char* name;
        std::vector<RequiredField> required;
        const char* reason;
    } refused[] = {
        {"missing field", {{"ID", Kind::Number}, {"OUTSUM", Kind::Number}}, "в нём нет поля «OUTSUM»"},
        {"text for a number", {{"CODE", Kind::Number}}, "поле «CODE» в нём не число, а строка"},
        {"number for a date", {{"price", Kind::Date}}, "поле «price» в нём не дата, а вещественное"},
        {"time for a date", {{"AT", Kind::Date}}, "поле «AT» в нём не дата, а время"},
        {"number for a text", {{"BIG", Kind::Text}}, "поле «BIG» в нём не строка, а целое 64-битное"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            target.loadFromFile(path, c.required);
            ADD_FAILURE() << "loaded";
        } catch (const DatasetError& e) {
            EXPECT_EQ(e.message().toStdString(),
                      QStringLiteral("Файл «%1» содержит данные другой таблицы: %2").arg(path, c.reason).toStdString());
        }
        ASSERT_EQ(target.fieldCount(), 1);
        EXPECT_EQ(target.fieldByName("KEEP").asString(), "как было");
    }
    // Every kind of number passes for a number, a timestamp for a date, any type for any.
    target.loadFromFile(path, {{"id", Kind::Number}, {"BIG", Kind::Number}, {"PRICE", Kind::Number},
                               {"SUM", Kind::Number}, {"STAMP", Kind::Date}, {"DAY", Kind::Date},
                               {"CODE", Kind::Text}, {"PHOTO", Kind::Any}});
    EXPECT_EQ(target.recordCount(), 2);
}

// A save that cannot be made whole (a full disk, a read-only disk or folder, a file
// size limit) says why in Russian and leaves the file that was there as it was,
// with no temporary file beside it.
struct FailedSave
{
    const char* name;
    const char* reason;
    // Whether the fault needs a disk of its own (a tmpfs, which needs the privilege
    // to mount); the others are made in a temporary folder.
    bool onSmallDisk;
    // Prepares the fault in the file's folder; false with `skip` set when it cannot
    // be made here.
    std::function<bool(support::SmallDisk& disk, const QString& folder, std::string& skip)> prepare;
    // Most faults need nothing undone, so the default does nothing.
    std::function<void(const QString& folder)> undo = [](const QString&) {};
};

class VirtualTableFailedSave : public ::testing::TestWithParam<FailedSave>
{
};

TEST_P(VirtualTableFailedSave, KeepsTheOldFileAndSaysWhy)
{
    const FailedSave& c = GetParam();
    support::SmallDisk disk;
    if (c.onSmallDisk && !disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    QTemporaryDir plain;
    // The small disk is used only when the case needs it; the other cases use a plain temporary
    // folder.
    const QString folder = c.onSmallDisk ? disk.path() : plain.path();
    const QString path = folder + QStringLiteral("/sales.CDS");
    VirtualTable old;
    fillEveryType(old);
    old.saveToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    std::string skip;
    if (!c.prepare(disk, folder, skip))
        GTEST_SKIP() << skip;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    // A few kilobytes: more than the size limit allows, less than a write buffer
    // holds, so that a buffered write would fail only at its final flush.
    VirtualTable bigger;
    // "строка 0 " is 9 characters; repeated 20 times it gives 180 characters per row, and 200 for
    // rows 10 to 19.
    bigger.addField({.name = "TEXT", .type = DataType::String});
    bigger.open();
    for (int row = 0; row < 20; ++row) {
        bigger.append();
        bigger.fieldByName("TEXT").setAsString(QStringLiteral("строка %1 ").arg(row).repeated(20));
        bigger.post();
    }
    QString message;
    try {
        bigger.saveToFile(path);
    } catch (const DatasetError& e) {
        message = e.message();
    }
    c.undo(folder);
    EXPECT_EQ(message.toStdString(),
              QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, QString::fromUtf8(c.reason)).toStdString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entries);
}

// Globals, because the prepare and undo lambdas of a case capture nothing and must hand the old
// limit and handler to each other.
rlimit savedLimit{};
void (*savedHandler)(int) = nullptr;

INSTANTIATE_TEST_SUITE_P(
    Faults, VirtualTableFailedSave,
    ::testing::Values(
        FailedSave{"FullDisk", "нет места на диске", true,
                   [](support::SmallDisk& disk, const QString&, std::string&) {
                       disk.fill();
                       return true;
                   }},
        FailedSave{"ReadOnlyDisk", "диск доступен только для чтения", true,
                   [](support::SmallDisk& disk, const QString&, std::string&) {
                       disk.makeReadOnly();
                       return true;
                   }},
        FailedSave{"ReadOnlyFolder", "нет прав на запись", false,
                   [](support::SmallDisk&, const QString& folder, std::string& skip) {
                       // A process running as root ignores folder permissions, so the fault cannot
                       // be made.
                       if (::geteuid() == 0) {
                           skip = "folder permissions do not bind the superuser";
                           return false;
                       }
                       // 0555 removes write permission from the folder; undo restores 0755 so the
                       // temporary folder can be removed.
                       return ::chmod(QFile::encodeName(folder).constData(), 0555) == 0;
                   },
                   [](const QString& folder) { ::chmod(QFile::encodeName(folder).constData(), 0755); }},
        FailedSave{"FileSizeLimit", "файл слишком велик", false,
                   [](support::SmallDisk&, const QString&, std::string&) {
                       getrlimit(RLIMIT_FSIZE, &savedLimit);
                       // By default SIGXFSZ ends the process when a write passes the size limit;
                       // with the signal ignored, the write fails with an error instead.
                       savedHandler = std::signal(SIGXFSZ, SIG_IGN);
                       rlimit small = savedLimit;
                       // Only the soft limit drops to 4096 bytes; the hard limit is kept, so undo
                       // can raise the limit again.
                       small.rlim_cur = 4096;
                       return setrlimit(RLIMIT_FSIZE, &small) == 0;
                   },
                   [](const QString&) {
                       setrlimit(RLIMIT_FSIZE, &savedLimit);
                       std::signal(SIGXFSZ, savedHandler);
                   }}),
    [](const ::testing::TestParamInfo<FailedSave>& info) { return std::string(info.param.name); });

TEST(BatchMoveTest, AppendsByFieldNameWhateverTheCase)
{
    VirtualTable source;
    source.addField({.name = "ID", .type = DataType::Int32});
    source.addField({.name = "name", .type = DataType::String});
    source.addField({.name = "ONLYSOURCE", .type = DataType::Int32});
    source.open();
    for (int i = 1; i <= 3; ++i) {
        source.append();
        source.fieldByName("ID").setAsInteger(i);
        source.fieldByName("NAME").setAsString(QString("Товар %1").arg(i));
        source.fieldByName("ONLYSOURCE").setAsInteger(100 + i);
        source.post();
    }
    source.moveTo(1);

    VirtualTable destination;
    destination.addField({.name = "Name", .type = DataType::String});
    // Fields are matched by name ignoring case; the Int32 value of source ID is stored as Money
    // here.
    destination.addField({.name = "id", .type = DataType::Money}); // converted on the way
    destination.addField({.name = "ONLYDESTINATION", .type = DataType::Int32});
    destination.open();
    destination.append();
    destination.fieldByName("NAME").setAsString("Было раньше");
    destination.post();

    BatchMove move(source, destination);
    // Returns the number of rows appended; the row already in the destination stays at index 0.
    EXPECT_EQ(move.execute(), 3);
    EXPECT_EQ(source.currentRow(), 1);
    ASSERT_EQ(destination.recordCount(), 4);
    EXPECT_EQ(destination.fieldCount(), 3);
    EXPECT_EQ(destination.fieldByName("NAME").valueAt(0).toString(), "Было раньше");
    EXPECT_EQ(destination.fieldByName("NAME").valueAt(3).toString(), "Товар 3");
    EXPECT_EQ(destination.fieldByName("ID").column().moneyAt(2), Money::fromInteger(2));
    // A destination field with no source field is left null in the appended rows, and ONLYSOURCE
    // is dropped.
    EXPECT_TRUE(destination.fieldByName("ONLYDESTINATION").isNullAt(2));
    // The move leaves no pending updates on the destination.
    EXPECT_EQ(destination.pendingUpdateCount(), 0);
}

TEST(BatchMoveTest, ClosedDestinationWithoutFieldsTakesTheSourceFieldsForOneOpening)
{
    VirtualTable source;
    source.addField({.name = "QTY", .type = DataType::Double});
    source.addField({.name = "Doubled", .type = DataType::Double, .kind = FieldKind::Calculated});
    // Computes Doubled from QTY for each record; on the one row, 1.5 gives 3.0.
    source.events.onCalcFields = [](Dataset& ds) {
        ds.fieldByName("Doubled").setAsDouble(ds.fieldByName("QTY").asDouble() * 2);
    };
    source.open();
    source.append();
    source.fieldByName("QTY").setAsDouble(1.5);
    source.post();

    // Closed and without fields, so the move gives it the source's fields and opens it.
    VirtualTable file;
    BatchMove(source, file).execute();
    ASSERT_TRUE(file.isActive());
    ASSERT_EQ(file.fieldCount(), 2);
    EXPECT_EQ(file.fieldByName("DOUBLED").kind(), FieldKind::Data); // the computed value is data now
    EXPECT_EQ(file.fieldByName("DOUBLED").asDouble(), 3.0);
    file.close();
    // Closing drops the copied fields, so the definition lasts for that one opening only.
    EXPECT_EQ(file.fieldCount(), 0);

    VirtualTable closed;
    // A closed source without fields is refused with a DatasetError.
    EXPECT_THROW(BatchMove(closed, file).execute(), DatasetError);
}

} // namespace
