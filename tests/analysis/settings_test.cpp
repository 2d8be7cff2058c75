// The settings file as the program reads and writes it: the connection settings of
// the main window, the period of login, the settings window's load and save.
#include "platform/dataset/periodloader.h"
#include <QThread>
#include "analysis/KorvelParameter.h"
#include "data/KorvelGlobalVar.h"
#include "data/KorvelIni.h"
#include "platform/ini/inifile.h"
#include "platform/ui/modal.h"
#include "support/responder.h"
#include "support/widgets.h"
#include "tests/data/sharedstate.h"

#include <QDate>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using platform::ini::IniFile;

// Formats the current date as dd.MM.yyyy, the form the Period keys hold. For example, "15.03.2024"
// in a file is expected to read back as QDate(2024, 3, 15). It is called while each key is
// checked, not when the table is built, so it gives the date of the check.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// The client library path expected when no ClientDir is given. It is built from
// KorvelGlobalVar::WorkPathDir on every call, so it follows whatever folder the shared state holds
// at check time.
QString defaultClient()
{
    return KorvelGlobalVar::WorkPathDir + QStringLiteral("libfbclient.so.2");
}

// Chooses which program path a case drives before the settings file is read back from disk.
enum class Action
{
    ReadConnection, // main-window creation, and the settings window closing
    LoginPeriod,    // the period at login
    SettingsWindow  // the settings window opened and left with "Выйти"
};

// One key check made after the action. The value is produced only when it is compared, so computed
// values such as today() and defaultClient() are taken at check time.
struct Expected
{
    const char* section;
    const char* key;
    std::function<QString()> value; // nullptr: the key must be absent
};

// One row of the table. Fields past keys have defaults, so a row may stop after keys or after
// state.
struct SettingsCase
{
    const char* name;
    // With std::nullopt no settings file exists before the action; a string is written whole as
    // the file's text.
    std::optional<const char*> file;
    Action action;
    // Checked in the order listed. A missing key that should be present stops the test at that
    // entry.
    std::vector<Expected> keys;
    std::function<void()> state;            // checks of the shared state; may be empty
    std::vector<const char*> textKept = {}; // lines of the user's file that must survive
    const char* portShown = "3050";         // the settings window's port field
};

// Wraps a literal so that fixed values and computed ones share the std::function type of
// Expected::value. Only the pointer is captured, so it must point at storage that outlives the
// case, as a string literal does.
std::function<QString()> is(const char* value)
{
    return [value] { return QString::fromUtf8(value); };
}

// gtest prints a parameter through this, so a failure names the case instead of dumping the
// struct's bytes.
std::ostream& operator<<(std::ostream& os, const SettingsCase& c)
{
    return os << c.name;
}

// Each parameter gets its own ProgramFolder and Responder. They are built before the test body and
// destroyed after it, so no file or queued answer carries over between cases.
class SettingsFileCases : public ::testing::TestWithParam<SettingsCase>
{
protected:
    support::ProgramFolder folder;
    support::Responder responder;
};

TEST_P(SettingsFileCases, ReadsAndWritesAsTheRulesSay)
{
    const SettingsCase& c = GetParam();
    if (c.file)
        folder.writeIni(QString::fromUtf8(*c.file));
    // Values a missing section must leave alone.
    KorvelGlobalVar::ADataBaseName = QStringLiteral("keep-db");
    KorvelGlobalVar::APort = QStringLiteral("keep-port");
    KorvelGlobalVar::AServerName = QStringLiteral("keep-server");

    // Exactly one program path runs per case. The file is inspected only after it has finished.
    switch (c.action) {
    case Action::ReadConnection:
        KorvelIni::readConnectionSettings();
        break;
    case Action::LoginPeriod: {
        // The period is copied into the shared globals so the case's state check reads it through
        // the same globals the other actions set.
        const KorvelIni::Period period = KorvelIni::loginPeriod();
        KorvelGlobalVar::BeginDate = period.begin;
        KorvelGlobalVar::EndDate = period.end;
        break;
    }
    case Action::SettingsWindow:
        // The handler is registered before openModal and runs while the window is open. It checks
        // the port field against portShown, which is "3050" unless the case says otherwise, then
        // presses cxButton2 to leave. Capturing c by reference holds because openModal returns
        // before the case ends.
        responder.onWindow(QStringLiteral("TfrmParameter"), [&c](QDialog& window) {
            EXPECT_EQ(support::textOf(&window, QStringLiteral("cxTxtPortOfBase")),
                      QString::fromUtf8(c.portShown));
            support::click(&window, QStringLiteral("cxButton2"));
        });
        platform::ui::openModal<TfrmParameter>(nullptr);
        break;
    }

    // The file is opened only now, so it sees what the action wrote to disk.
    const IniFile ini(folder.iniPath());
    for (const Expected& e : c.keys) {
        const QString section = QString::fromUtf8(e.section);
        const QString key = QString::fromUtf8(e.key);
        // A null value means the action must not have written the key at all, not even as an empty
        // value.
        if (!e.value) {
            EXPECT_FALSE(ini.valueExists(section, key)) << e.section << "/" << e.key << " was written";
        } else {
            // ASSERT returns from the test body, skipping the remaining keys and the state check.
            // The "?" fallback below therefore only matters if valueExists and readString
            // disagree.
            ASSERT_TRUE(ini.valueExists(section, key)) << e.section << "/" << e.key << " is missing";
            // Both sides are compared as std::string so gtest prints the texts on a mismatch.
            EXPECT_EQ(ini.readString(section, key, QStringLiteral("?")).toStdString(),
                      e.value().toStdString())
                << e.section << "/" << e.key;
        }
    }
    // Checked against the raw file text, since a comment line is no section or key that the checks
    // above can reach.
    for (const char* line : c.textKept)
        EXPECT_TRUE(folder.readIni().contains(QString::fromUtf8(line))) << "lost the line " << line;
    // Runs last, after the file checks, so it sees the globals as the action left them.
    if (c.state)
        c.state();
}

// The last three rows open the settings window and leave it. With no file, the window writes every
// default it shows except Port and WorkWithFile. A keyless Base section still gets BaseDir. A full
// user file keeps its comment line, its foreign section and its values, and the window then shows
// the file's port, 3055.
const SettingsCase cases[] = {
    {"FirstStartWithoutFile",
     std::nullopt,
     Action::ReadConnection,
     {{"Local", "WorkWithFile", is("1")},
      {"ClientBase", "ClientDir", defaultClient},
      {"Base", "BaseDir", nullptr},
      {"Base", "Port", nullptr},
      {"Server", "ServerName", nullptr},
      {"Period", "begindata", nullptr}},
     [] {
         // With no file, the three connection globals keep the test's markers, so the read sets
         // them only from keys that exist. The client library still gets the default path, in
         // memory as well as in the file.
         EXPECT_EQ(KorvelGlobalVar::ADataBaseName, QStringLiteral("keep-db"));
         EXPECT_EQ(KorvelGlobalVar::APort, QStringLiteral("keep-port"));
         EXPECT_EQ(KorvelGlobalVar::AServerName, QStringLiteral("keep-server"));
         EXPECT_EQ(KorvelGlobalVar::AClientBase, defaultClient());
     }},
    {"BaseHoldsOnlyPort",
     "[Base]\nPort=3051\n",
     Action::ReadConnection,
     {{"Base", "BaseDir", nullptr}, {"Base", "Port", is("3051")}},
     [] {
         // A Base section holding only Port: BaseDir is not written, yet the database name in
         // memory becomes "/base/korvel/", while the port comes from the file.
         EXPECT_EQ(KorvelGlobalVar::ADataBaseName, QStringLiteral("/base/korvel/"));
         EXPECT_EQ(KorvelGlobalVar::APort, QStringLiteral("3051"));
     }},
    {"SectionLineWithoutKeysCountsAsMissing",
     "[Base]\n[Server]\nServerName=db.korvel.local\n",
     Action::ReadConnection,
     {{"Base", "BaseDir", nullptr}},
     [] {
         // A "[Base]" line with nothing under it acts like no section: the database name and port
         // keep their markers, unlike the row above. The section that follows is still read.
         EXPECT_EQ(KorvelGlobalVar::ADataBaseName, QStringLiteral("keep-db"));
         EXPECT_EQ(KorvelGlobalVar::APort, QStringLiteral("keep-port"));
         EXPECT_EQ(KorvelGlobalVar::AServerName, QStringLiteral("db.korvel.local"));
     }},
    {"ServerNamePresentButEmpty",
     "[Server]\nServerName=\n[ClientBase]\nClientDir=/opt/firebird/lib/libfbclient.so.2\n",
     Action::ReadConnection,
     {{"ClientBase", "ClientDir", is("/opt/firebird/lib/libfbclient.so.2")}},
     [] {
         // An empty ServerName is kept empty, not replaced by a default. A ClientDir in the file
         // wins over defaultClient().
         EXPECT_TRUE(KorvelGlobalVar::AServerName.isEmpty());
         EXPECT_EQ(KorvelGlobalVar::AClientBase, QStringLiteral("/opt/firebird/lib/libfbclient.so.2"));
     }},
    {"UnreadableBeginDateGivesToday",
     "[Period]\nbegindata=когда-нибудь\nenddata=15.03.2024\n",
     Action::LoginPeriod,
     {{"Period", "begindata", is("когда-нибудь")}, {"Period", "enddata", is("15.03.2024")}},
     [] {
         // An unreadable begindata falls back to today, and the file keeps the text as it was. The
         // end date is parsed on its own from dd.MM.yyyy.
         EXPECT_EQ(KorvelGlobalVar::BeginDate, QDate::currentDate());
         EXPECT_EQ(KorvelGlobalVar::EndDate, QDate(2024, 3, 15));
     }},
    {"MissingPeriodAtLoginWritesToday",
     "[Base]\nBaseDir=/data/korvel.fdb\n",
     Action::LoginPeriod,
     {{"Period", "begindata", today}, {"Period", "enddata", today}},
     [] {
         // With no Period section, the login writes today into both keys and uses it for both ends
         // of the period.
         EXPECT_EQ(KorvelGlobalVar::BeginDate, QDate::currentDate());
         EXPECT_EQ(KorvelGlobalVar::EndDate, QDate::currentDate());
     }},
    {"SettingsWindowOnFirstStartWritesTheMissingDefaults",
     std::nullopt,
     Action::SettingsWindow,
     {{"DocPath", "DocPath", is("/base/docspath")},
      {"Server", "ServerName", is("")},
      {"Base", "BaseDir", is("/base/korvel/")},
      {"Base", "Port", nullptr},
      {"ClientBase", "ClientDir", defaultClient},
      {"XML", "XMLDir", is("/base/XML/")},
      {"XTR", "XTRDir", is("/base/XTR/")},
      {"Period", "begindata", today},
      {"Period", "enddata", today},
      {"Local", "WorkWithFile", nullptr}},
     {}},
    {"SettingsWindowWritesBaseDirUnderAKeylessSection",
     "[Base]\n",
     Action::SettingsWindow,
     {{"Base", "BaseDir", is("/base/korvel/")}, {"Base", "Port", nullptr}},
     {}},
    {"SettingsWindowKeepsTheUsersLinesAndValues",
     "; настройки "
     "филиала\n[Custom]\nA=1\n[Base]\nBaseDir=/data/филиал.fdb\nPort=3055\n[Server]\nServerName=10.0.0.5\n"
     "[ClientBase]\nClientDir=/usr/lib/libfbclient.so.2\n[XML]\nXMLDir=/x\n[XTR]\nXTRDir=/"
     "y\n[DocPath]\nDocPath=/d\n"
     "[Period]\nbegindata=01.02.2024\nenddata=29.02.2024\n",
     Action::SettingsWindow,
     {{"Base", "BaseDir", is("/data/филиал.fdb")},
      {"Base", "Port", is("3055")},
      {"Server", "ServerName", is("10.0.0.5")},
      {"Period", "begindata", is("01.02.2024")},
      {"Custom", "A", is("1")}},
     {},
     {"; настройки филиала"},
     "3055"},
};

// Test names come from SettingsCase::name. gtest needs them unique and made of letters, digits and
// underscores, as every row's name is.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsFileCases, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

} // namespace

namespace {

// Returns an empty array when the file cannot be opened. Because the bytes below are not empty, a
// missing file can never compare equal to them.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A settings file the program cannot read whole is reported once when the main
// window reads it, and the program goes on with its defaults in memory: neither
// the main window, the login nor the settings window writes a byte into it.
TEST(SettingsFileRefused, IsReportedOnceAndTheProgramWorksOnDefaultsWithoutWritingIt)
{
    // Written raw with QFile rather than through writeIni, so the file holds exactly these bytes.
    // The last check compares against this same array.
    const QByteArray bad("\xEF\xBB\xBF[Base]\nBaseDir=/data/\xC1\xE0\xE7\xE0.fdb\n[Period]\nbegindata=01.02.2024\n");
    support::ProgramFolder folder;
    support::Responder responder;
    {
        // The inner scope closes and flushes the QFile before the program opens the same path.
        QFile file(folder.iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bad);
    }
    KorvelGlobalVar::ADataBaseName = QStringLiteral("keep-db");
    KorvelIni::readConnectionSettings();
    // Exactly one message, raised by the main window's read. The login and the settings window
    // below add none.
    ASSERT_EQ(responder.messageTexts().size(), 1);
    EXPECT_TRUE(responder.messageTexts().front().startsWith(
        QStringLiteral("Файл настроек «%1» не прочитан:").arg(folder.iniPath())));
    // Nothing from the refused file reaches memory: the marker survives, and the client library is
    // the default one.
    EXPECT_EQ(KorvelGlobalVar::ADataBaseName, QStringLiteral("keep-db"));
    EXPECT_EQ(KorvelGlobalVar::AClientBase, defaultClient());

    // Both the login's database folder and its begin date are defaults, although the file has a
    // BaseDir and a begindata line.
    EXPECT_EQ(KorvelIni::loginBaseDir(), QStringLiteral("/base/korvel/"));
    const KorvelIni::Period period = KorvelIni::loginPeriod();
    EXPECT_EQ(period.begin, QDate::currentDate());
    responder.onWindow(QStringLiteral("TfrmParameter"), [](QDialog& window) {
        EXPECT_EQ(support::textOf(&window, QStringLiteral("cxTxtPortOfBase")), QStringLiteral("3050"));
        support::click(&window, QStringLiteral("cxButton2"));
    });
    platform::ui::openModal<TfrmParameter>(nullptr);
    // After all three paths, the file is byte for byte what the test wrote.
    EXPECT_EQ(fileBytes(folder.iniPath()), bad);
}

} // namespace

namespace {

// "Load" Attachments caps the attachments of a long period's load; missing or 0, the
// machine's cores.
TEST(SettingsFileLoad, AttachmentsCapTheLongPeriodLoads)
{
    support::ProgramFolder folder;
    support::Responder responder;
    // Clamped to at least 1, because this is the limit the loader is expected to report when
    // Attachments is absent.
    const int cores = std::max(1, QThread::idealThreadCount());
    folder.writeIni(QStringLiteral("[Load]\nAttachments=1\n"));
    KorvelIni::readConnectionSettings();
    // The limit is set while the connection settings are read, not when a load starts.
    EXPECT_EQ(platform::dataset::PeriodLoader::defaultAttachmentLimit(), 1);
    // A second read without a Load section must bring the limit back to the cores rather than keep
    // the 1 from the previous read.
    folder.writeIni(QStringLiteral("[Base]\nBaseDir=/base/korvel/\n"));
    KorvelIni::readConnectionSettings();
    EXPECT_EQ(platform::dataset::PeriodLoader::defaultAttachmentLimit(), cores);
    // Unlike Local and ClientBase, a Load section is never written by the read when it is missing.
    EXPECT_FALSE(fileBytes(folder.iniPath()).contains("[Load]"));
}

} // namespace
