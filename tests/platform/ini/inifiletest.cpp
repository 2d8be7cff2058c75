#include "platform/ini/inifile.h"
#include "support/watchdog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::ini::IniError;
using platform::ini::IniFile;

class IniFileTest : public ::testing::Test
{
protected:
    QString path() const { return dir_.filePath(QStringLiteral("tavrano.ini")); }

    void writeBytes(const QByteArray& bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QByteArray readBytes() const
    {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }

    QStringList folderEntries() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

    // The file is refused with `reason`: it reads as no settings and every write
    // throws the refusal.
    static void expectRefused(const QString& path, const char* reason)
    {
        const QString message =
            QStringLiteral("Файл настроек «%1» не прочитан: %2. Файл не будет изменён; программа работает с "
                           "настройками по умолчанию.")
                .arg(path, QString::fromUtf8(reason));
        IniFile ini(path);
        EXPECT_EQ(ini.refusal(), message);
        EXPECT_TRUE(ini.readSections().isEmpty());
        EXPECT_EQ(ini.readString(u"Base", u"BaseDir", QStringLiteral("default")), QStringLiteral("default"));
        try {
            ini.writeString(u"Base", u"Port", u"3050");
            ADD_FAILURE() << "wrote over the file";
        } catch (const IniError& e) {
            EXPECT_EQ(e.message(), message);
        }
        EXPECT_THROW(ini.eraseSection(u"Base"), IniError);
    }

    QTemporaryDir dir_;
};

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndTheFirstWriteCreatesIt)
{
    IniFile ini(path());
    EXPECT_FALSE(ini.sectionExists(u"Local"));
    EXPECT_EQ(ini.readString(u"Base", u"BaseDir", QStringLiteral("c:\\base\\korvel\\")),
              "c:\\base\\korvel\\");
    EXPECT_EQ(ini.readInteger(u"Base", u"Port", 3050), 3050);
    EXPECT_TRUE(ini.readSections().isEmpty());
    EXPECT_FALSE(QFile::exists(path())) << "reading must not create the file";

    ini.writeString(u"Local", u"WorkWithFile", u"1");
    // The write is in the file before the call returns: a new reader sees it at once.
    EXPECT_TRUE(ini.sectionExists(u"Local"));
    EXPECT_EQ(IniFile(path()).readString(u"Local", u"WorkWithFile", QString()), "1");
    EXPECT_EQ(readBytes(), "[Local]\nWorkWithFile=1\n");
}

struct ReadCase
{
    const char* name;
    QByteArray content;
    const char16_t* section;
    const char16_t* key;
    std::optional<QString> expected; // nullopt: the caller's default
    bool sectionPresent;
};

class IniFileReads : public IniFileTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(IniFileReads, FindTheValueOrTheDefault)
{
    const ReadCase& c = GetParam();
    writeBytes(c.content);
    const IniFile ini(path());
    const QString fallback = QStringLiteral("<по умолчанию>");
    EXPECT_EQ(ini.readString(c.section, c.key, fallback).toStdString(),
              c.expected.value_or(fallback).toStdString());
    EXPECT_EQ(ini.valueExists(c.section, c.key), c.expected.has_value());
    EXPECT_EQ(ini.sectionExists(c.section), c.sectionPresent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileReads,
    ::testing::Values(
        ReadCase{"BaseWithOnlyPort", "[Base]\nPort=3051\n", u"Base", u"Port", QStringLiteral("3051"), true},
        ReadCase{"MissingKeyOfPresentSection", "[Base]\nPort=3051\n", u"Base", u"BaseDir", std::nullopt,
                 true},
        ReadCase{"SectionLineWithoutKeys", "[Base]\n\n; только комментарий\n[Server]\nServerName=srv\n",
                 u"Base", u"BaseDir", std::nullopt, false},
        ReadCase{"EmptyValueIsNotTheDefault", "[Server]\nServerName=\n", u"Server", u"ServerName",
                 QString(""), true},
        ReadCase{"NamesIgnoreCaseAndSpaces", "[ base ]\n  PORT =  3051  \n", u"Base", u"Port",
                 QStringLiteral("3051"), true},
        ReadCase{"CommentedKeyIsNoKey", "[Base]\n;Port=1\n#Port=2\n", u"Base", u"Port", std::nullopt, false},
        ReadCase{"QuotesAreKept", "[Invoice]\nSeller=\"ООО \"Ромашка\"\"\n", u"Invoice", u"Seller",
                 QStringLiteral("\"ООО \"Ромашка\"\""), true},
        ReadCase{"EqualsInsideValue", "[DocPath]\nDocPath=a=b\n", u"DocPath", u"DocPath",
                 QStringLiteral("a=b"), true},
        ReadCase{"KeyBeforeAnySectionBelongsToNone", "Port=1\n[Base]\nBaseDir=x\n", u"Base", u"Port",
                 std::nullopt, true},
        ReadCase{"FirstOfTwoSectionsCounts", "[Base]\nPort=1\n[Base]\nPort=2\nBaseDir=d\n", u"Base", u"Port",
                 QStringLiteral("1"), true},
        ReadCase{"LineWithoutEqualsIsNoKey", "[Base]\nPort\n", u"Base", u"Port", std::nullopt, false},
        ReadCase{"WindowsLineEnds", "[Base]\r\nBaseDir=c:\\base\\korvel\\\r\n", u"Base", u"BaseDir",
                 QStringLiteral("c:\\base\\korvel\\"), true},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF[Base]\nPort=3050\n", u"Base", u"Port", QStringLiteral("3050"),
                 true},
        ReadCase{"CyrillicValue", "[Base]\nBaseDir=/базы/Корвел.fdb\n", u"Base", u"BaseDir",
                 QStringLiteral("/базы/Корвел.fdb"), true},
        ReadCase{"CyrillicNamesIgnoreCase", "[Накладная]\nПродавец=ИП\n", u"НАКЛАДНАЯ", u"продавец",
                 QStringLiteral("ИП"), true},
        ReadCase{"Windows1251File", "[Base]\r\nBaseDir=c:\\\xc1\xe0\xe7\xe0\r\n", u"Base", u"BaseDir",
                 QStringLiteral("c:\\База"), true},
        ReadCase{"NoNewlineAtEnd", "[Base]\nPort=3052", u"Base", u"Port", QStringLiteral("3052"), true}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

struct IntegerCase
{
    const char* text;
    int expected;
};

class IniFileIntegers : public IniFileTest, public ::testing::WithParamInterface<IntegerCase>
{
};

TEST_P(IniFileIntegers, NonNumericGivesTheDefault)
{
    writeBytes(QByteArray("[Base]\nPort=") + GetParam().text + "\n");
    EXPECT_EQ(IniFile(path()).readInteger(u"Base", u"Port", -99), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, IniFileIntegers,
                         ::testing::Values(IntegerCase{"3051", 3051}, IntegerCase{" -7 ", -7},
                                           IntegerCase{"0x1F", 31}, IntegerCase{"$10", 16},
                                           IntegerCase{"abc", -99}, IntegerCase{"", -99},
                                           IntegerCase{"30 50", -99}, IntegerCase{"3.5", -99},
                                           IntegerCase{"99999999999", -99}));

TEST_F(IniFileTest, DatesAndFlags)
{
    writeBytes("[Period]\nbegindata=не дата\nenddata=01.06.2013\nempty=\nwrong=31.02.2013\n"
               "[Flags]\non=1\noff=0\nodd=да\n");
    const IniFile ini(path());
    const QDate today = QDate::currentDate();
    EXPECT_EQ(ini.readDate(u"Period", u"begindata", today), today);
    EXPECT_EQ(ini.readDate(u"Period", u"enddata", today), QDate(2013, 6, 1));
    EXPECT_EQ(ini.readDate(u"Period", u"empty", today), today);
    EXPECT_EQ(ini.readDate(u"Period", u"wrong", today), today);
    EXPECT_EQ(ini.readDate(u"Period", u"missing", QDate(2000, 1, 2)), QDate(2000, 1, 2));
    EXPECT_TRUE(ini.readBool(u"Flags", u"on", false));
    EXPECT_FALSE(ini.readBool(u"Flags", u"off", true));
    EXPECT_TRUE(ini.readBool(u"Flags", u"odd", true));
    EXPECT_FALSE(ini.readBool(u"Flags", u"odd", false));

    IniFile writer(path());
    writer.writeDate(u"Period", u"begindata", QDate(2013, 5, 31));
    writer.writeBool(u"Flags", u"off", true);
    writer.writeInteger(u"Base", u"Port", 3051);
    EXPECT_EQ(writer.readString(u"Period", u"begindata", QString()), "31.05.2013");
    EXPECT_EQ(writer.readDate(u"Period", u"begindata", today), QDate(2013, 5, 31));
    EXPECT_EQ(writer.readString(u"Flags", u"off", QString()), "1");
    EXPECT_EQ(writer.readString(u"Base", u"Port", QString()), "3051");
}

TEST_F(IniFileTest, WritesKeepTheUsersLinesAndTheirOrder)
{
    writeBytes("; Настройки программы\r\n"
               "[Base]\r\n"
               "BaseDir = /data/korvel.fdb\r\n"
               "PORT=3050\r\n"
               "\r\n"
               "; сервер задаёт администратор\r\n"
               "[Server]\r\n"
               "ServerName=db1\r\n"
               "Unknown=keep me\r\n"
               "[Custom]\r\n"
               "stray line\r\n");
    IniFile ini(path());
    ini.writeString(u"base", u"Port", u"3051");              // an existing key, spelled differently
    ini.writeString(u"Base", u"ClientLib", u"/opt/fb/lib");  // a new key after the section's last key
    ini.writeString(u"Period", u"begindata", u"01.06.2013"); // a new section at the end
    EXPECT_EQ(readBytes(), "; Настройки программы\r\n"
                           "[Base]\r\n"
                           "BaseDir = /data/korvel.fdb\r\n"
                           "PORT=3051\r\n"
                           "ClientLib=/opt/fb/lib\r\n"
                           "\r\n"
                           "; сервер задаёт администратор\r\n"
                           "[Server]\r\n"
                           "ServerName=db1\r\n"
                           "Unknown=keep me\r\n"
                           "[Custom]\r\n"
                           "stray line\r\n"
                           "[Period]\r\n"
                           "begindata=01.06.2013\r\n");
    EXPECT_EQ(ini.readSection(u"Base"), QStringList({"BaseDir", "PORT", "ClientLib"}));
    EXPECT_EQ(ini.readSections(), QStringList({"Base", "Server", "Period"}));
}

TEST_F(IniFileTest, AKeyWrittenIntoAnEmptySectionLineGoesUnderIt)
{
    writeBytes("[Base]\n[Server]\nServerName=db1\n");
    IniFile ini(path());
    EXPECT_FALSE(ini.sectionExists(u"Base"));
    ini.writeString(u"Base", u"BaseDir", u"c:\\base\\korvel\\");
    EXPECT_TRUE(ini.sectionExists(u"Base"));
    EXPECT_EQ(readBytes(), "[Base]\nBaseDir=c:\\base\\korvel\\\n[Server]\nServerName=db1\n");
}

TEST_F(IniFileTest, CyrillicValuesRoundTripAsUtf8)
{
    IniFile ini(path());
    ini.writeString(u"Invoice", u"Seller", u"ООО «Таврано», г. Ёлкино");
    EXPECT_EQ(ini.readString(u"Invoice", u"Seller", QString()), "ООО «Таврано», г. Ёлкино");
    EXPECT_EQ(readBytes(), QStringLiteral("[Invoice]\nSeller=ООО «Таврано», г. Ёлкино\n").toUtf8());
}

TEST_F(IniFileTest, AWindows1251FileIsWrittenBackAsUtf8)
{
    writeBytes("[Base]\r\nBaseDir=c:\\\xc1\xe0\xe7\xe0\r\n");
    IniFile ini(path());
    ini.writeString(u"Base", u"Port", u"3050");
    EXPECT_EQ(readBytes(), QStringLiteral("[Base]\r\nBaseDir=c:\\База\r\nPort=3050\r\n").toUtf8());
}

TEST_F(IniFileTest, DeleteKeyAndEraseSection)
{
    writeBytes(
        "[Base]\nBaseDir=x\nPort=1\n; о сервере\n[Server]\nServerName=s\n[Base]\nOld=y\n[XML]\nXMLDir=d\n");
    IniFile ini(path());
    ini.deleteKey(u"BASE", u"port");
    EXPECT_FALSE(ini.valueExists(u"Base", u"Port"));
    EXPECT_EQ(readBytes(),
              "[Base]\nBaseDir=x\n; о сервере\n[Server]\nServerName=s\n[Base]\nOld=y\n[XML]\nXMLDir=d\n");
    ini.eraseSection(u"base");
    EXPECT_EQ(readBytes(), "[Server]\nServerName=s\n[XML]\nXMLDir=d\n");
    EXPECT_FALSE(ini.sectionExists(u"Base"));
    // Removing what is not there leaves the file as it is.
    ini.deleteKey(u"Server", u"Nothing");
    ini.eraseSection(u"Nothing");
    EXPECT_EQ(readBytes(), "[Server]\nServerName=s\n[XML]\nXMLDir=d\n");
}

TEST_F(IniFileTest, NamesAndValuesTheFileCannotHoldAreRefused)
{
    writeBytes("[Base]\nPort=3050\n");
    IniFile ini(path());
    EXPECT_THROW(ini.writeString(u"", u"Port", u"1"), IniError);
    EXPECT_THROW(ini.writeString(u"Ba]se", u"Port", u"1"), IniError);
    EXPECT_THROW(ini.writeString(u"Base", u"Po=rt", u"1"), IniError);
    EXPECT_THROW(ini.writeString(u"Base", u"[Port", u"1"), IniError);
    EXPECT_THROW(ini.writeString(u"Base", u" Port", u"1"), IniError);
    EXPECT_THROW(ini.writeString(u"Base", u"Port", u"1\n[Evil]"), IniError);
    EXPECT_EQ(readBytes(), "[Base]\nPort=3050\n");
}

TEST_F(IniFileTest, AReadOnlyFileIsRefusedWithARussianMessageAndStaysIntact)
{
    writeBytes("[Base]\nPort=3050\n");
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    IniFile ini(path());
    try {
        ini.writeString(u"Base", u"Port", u"3051");
        FAIL() << "the write must fail";
    } catch (const IniError& e) {
        EXPECT_TRUE(
            e.message().startsWith(QStringLiteral("Не удалось записать файл настроек «") + path() + "»"))
            << e.what();
    }
    EXPECT_EQ(readBytes(), "[Base]\nPort=3050\n");
    EXPECT_EQ(ini.readString(u"Base", u"Port", QString()), "3050");
}

TEST_F(IniFileTest, AFolderThatCannotExistGivesTheRussianError)
{
    writeBytes("not a folder");
    IniFile ini(path() + "/tavrano.ini");
    EXPECT_EQ(ini.readString(u"Base", u"Port", QStringLiteral("3050")), "3050");
    EXPECT_THROW(ini.writeString(u"Base", u"Port", u"3051"), IniError);
    EXPECT_EQ(readBytes(), "not a folder");
}

TEST_F(IniFileTest, APathThatCannotBeReadReadsAsEmptyButIsNeverOverwritten)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir("tavrano.ini"));
    IniFile ini(path());
    EXPECT_FALSE(ini.sectionExists(u"Base"));
    EXPECT_EQ(ini.readString(u"Base", u"Port", QStringLiteral("3050")), "3050");
    EXPECT_THROW(ini.writeString(u"Base", u"Port", u"3051"), IniError);
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(IniFileTest, AReadOnlyFolderGivesTheRussianError)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    writeBytes("[Base]\nPort=3050\n");
    ASSERT_TRUE(QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    IniFile ini(path());
    EXPECT_THROW(ini.writeString(u"Base", u"Port", u"3051"), IniError);
    QFile::setPermissions(dir_.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readBytes(), "[Base]\nPort=3050\n");
}

// The file system refuses the bytes half way (as on a full disk): the old file
// stays whole and no temporary file is left behind.
TEST_F(IniFileTest, AWriteThatFailsHalfWayLeavesTheOldFileWhole)
{
    const QByteArray original = "[Base]\nPort=3050\n";
    writeBytes(original);
    const QStringList entriesBefore = folderEntries();

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    IniFile ini(path());
    bool threw = false;
    try {
        ini.writeString(u"Base", u"BaseDir", QString(4096, u'x'));
    } catch (const IniError&) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(threw);
    EXPECT_EQ(readBytes(), original);
    EXPECT_EQ(folderEntries(), entriesBefore);
}

TEST_F(IniFileTest, ARewriteKeepsTheFilesPermissions)
{
    writeBytes("[Base]\nPort=3050\n");
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QFileDevice::Permissions before = QFile::permissions(path());
    IniFile(path()).writeString(u"Base", u"Port", u"3051");
    EXPECT_EQ(QFile::permissions(path()), before);
    EXPECT_EQ(readBytes(), "[Base]\nPort=3051\n");
}

TEST_F(IniFileTest, ALinkedSettingsFileIsWrittenWhereTheLinkPoints)
{
    QTemporaryDir shared;
    const QString target = shared.filePath(QStringLiteral("shared.ini"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Base]\nPort=3050\n");
    }
    ASSERT_TRUE(QFile::link(target, path()));
    IniFile(path()).writeString(u"Base", u"Port", u"3051");
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(readBytes(), "[Base]\nPort=3051\n");
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"shared.ini"}));
}

} // namespace

namespace {

QByteArray utf16(const QString& text, bool little)
{
    QByteArray bytes(little ? "\xFF\xFE" : "\xFE\xFF");
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes += little ? QByteArray{&low, 1} + QByteArray{&high, 1} : QByteArray{&high, 1} + QByteArray{&low, 1};
    }
    return bytes;
}

} // namespace

// A file with a byte order mark is read in its encoding and written back in it:
// nothing the user wrote is lost or garbled by a write of the program.
TEST_F(IniFileTest, AFileWithAByteOrderMarkIsReadAndWrittenInItsEncoding)
{
    const QString before = QStringLiteral("; филиал\r\n[Base]\r\nBaseDir=/data/Ёлкино.fdb\r\n");
    const QString after = before + QStringLiteral("Port=3051\r\n");
    const struct
    {
        const char* name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"UTF-8", "\xEF\xBB\xBF" + before.toUtf8(), "\xEF\xBB\xBF" + after.toUtf8()},
        {"UTF-16 little endian", utf16(before, true), utf16(after, true)},
        {"UTF-16 big endian", utf16(before, false), utf16(after, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(c.before);
        IniFile ini(path());
        EXPECT_TRUE(ini.refusal().isEmpty());
        EXPECT_EQ(ini.readString(u"Base", u"BaseDir", QString()), QStringLiteral("/data/Ёлкино.fdb"));
        ini.writeString(u"Base", u"Port", u"3051");
        EXPECT_EQ(readBytes(), c.after);
    }
}

// A file that cannot be read whole, or one far too large to be a settings file,
// reads as no settings and is never written: every write says why, and the file
// keeps every byte.
TEST_F(IniFileTest, AFileThatCannotBeReadWholeIsNeverRewritten)
{
    const QByteArray large = "[Base]\nBaseDir=/data/korvel.fdb\n" + QByteArray(1024 * 1024, ';');
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"UTF-8 mark before a byte that is no UTF-8", "\xEF\xBB\xBF[Base]\nBaseDir=/data/\xC1\xE0\xE7\xE0\n",
         "в нём есть байты, которые не читаются в кодировке его метки"},
        {"UTF-16 mark before an odd byte", utf16(QStringLiteral("[Base]\nBaseDir=/x\n"), true) + "\x41",
         "в нём есть байты, которые не читаются в кодировке его метки"},
        {"UTF-16 without its mark", utf16(QStringLiteral("[Base]\nBaseDir=/x\n"), true).mid(2),
         "это не текстовый файл"},
        {"a byte Windows-1251 does not know", "[Base]\nBaseDir=/data/\x98\xC1\n", "его кодировка не распознана"},
        {"binary data", QByteArray("\x7F" "ELF\x02\x01\x01\x00\x00\x00", 10), "это не текстовый файл"},
        {"over a megabyte", large, "он слишком велик для файла настроек (1048608 байт)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(c.bytes);
        expectRefused(path(), c.reason);
        EXPECT_EQ(readBytes(), c.bytes);
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("tavrano.ini")});
    }
}

namespace {

pid_t processThatHasEnded()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

} // namespace

// Something other than a plain file in the settings file's place: it is never
// opened for reading (a FIFO would block start-up, a device would be read without
// end), it reads as no settings, it is refused with the reason, and nothing is ever
// written over it or beside it.
TEST_F(IniFileTest, AnythingButAPlainFileIsRefusedAtOnceAndNeverWritten)
{
    const struct
    {
        const char* name;
        std::function<void(const QString& path)> make;
        const char* reason;
    } cases[] = {
        {"FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         "это канал (FIFO), а не файл"},
        {"link to /dev/zero", [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/zero", p)); },
         "это устройство, а не файл"},
        {"link to /dev/urandom", [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/urandom", p)); },
         "это устройство, а не файл"},
        {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); },
         "под этим именем находится папка, а не файл"},
        {"link to nothing", [](const QString& p) { ASSERT_TRUE(QFile::link(p + ".gone", p)); },
         "ссылка указывает на несуществующий файл"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("tavrano.ini"));
        c.make(path);
        const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        const support::Watchdog watchdog(c.name);
        expectRefused(path, c.reason);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
    }
}

// Temporary files of writers killed half way are removed: only those of our own
// naming, of processes that no longer run, and only plain files.
TEST_F(IniFileTest, StaleTemporaryFilesOfEndedWritersAreRemoved)
{
    writeBytes("[Base]\nPort=3050\n");
    const QString ended = QString::number(processThatHasEnded());
    const QString running = QString::number(::getpid());
    const QString stale1 = QStringLiteral("tavrano.ini.tmp%1.0").arg(ended);
    const QString stale2 = QStringLiteral("tavrano.ini.tmp%1.17").arg(ended);
    const QStringList kept{
        QStringLiteral("tavrano.ini.tmp%1.0").arg(running),  // its writer still runs
        QStringLiteral("tavrano.ini.tmp%1").arg(ended),      // not our form
        QStringLiteral("tavrano.ini.tmp%1.0.bak").arg(ended),
        QStringLiteral("tavrano.ini.tmpx.0"),
        QStringLiteral("other.ini.tmp%1.0").arg(ended),      // another file's
    };
    const QStringList made = QStringList(kept) << stale1 << stale2;
    for (const QString& name : made) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Base]\n");
    }
    // A folder and a link of our form are not ours to remove.
    const QString folderName = QStringLiteral("tavrano.ini.tmp%1.1").arg(ended);
    const QString linkName = QStringLiteral("tavrano.ini.tmp%1.2").arg(ended);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(folderName));
    ASSERT_TRUE(QFile::link(path(), dir_.filePath(linkName)));

    IniFile(path()).removeStaleTemporaries();
    QStringList expected = QStringList(kept) << QStringLiteral("tavrano.ini") << folderName << linkName;
    expected.sort();
    QStringList left = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(readBytes(), "[Base]\nPort=3050\n");
}
