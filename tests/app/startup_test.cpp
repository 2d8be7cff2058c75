// Start-up: the application's title, version and help file, then the main window
// and the data modules in their fixed order, with nothing touching a database.
#include "app/Tavrano.h"
#include "data/FIBDataModul.h"
#include "data/KorvelData.h"
#include "data/KorvelDataInit.h"
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "data/KorvelIni.h"
#include "data/UniConnectionDM.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/ini/inifile.h"
#include "support/responder.h"
#include "support/watchdog.h"
#include "tests/data/sharedstate.h"
#include "workspace/KorvelAnalize.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

TEST(StartUp, WorkPathIsTheExecutablesFolderWithATrailingSlash)
{
    Tavrano::setWorkPath(QStringLiteral("/opt/tavrano"));
    EXPECT_EQ(KorvelGlobalVar::WorkPathDir, QStringLiteral("/opt/tavrano/"));
    Tavrano::setWorkPath(QStringLiteral("/opt/tavrano/"));
    EXPECT_EQ(KorvelGlobalVar::WorkPathDir, QStringLiteral("/opt/tavrano/"));
    support::resetSharedState();
}

TEST(StartUp, CreatesTheWindowThenTheModulesAndConnectsNothing)
{
    support::ProgramFolder folder;
    support::Responder responder;
    frmCrossAnalizedata = nullptr;
    const QObjectList before = QCoreApplication::instance()->children();

    Tavrano::initializeApplication();
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Кросс-анализ торговых операций"));
    EXPECT_EQ(QCoreApplication::instance()->property("helpFile").toString(), folder.path() + "/Tavrano2.chm");
    EXPECT_FALSE(QCoreApplication::applicationVersion().isEmpty());

    Tavrano::createForms();
    QPointer<TfrmCrossAnalizedata> window = frmCrossAnalizedata;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());

    // Owned by the application object, in the order of creation.
    std::vector<QString> created;
    for (QObject* child : QCoreApplication::instance()->children())
        if (!before.contains(child) && !child->objectName().isEmpty())
            created.push_back(child->objectName());
    EXPECT_EQ(created, (std::vector<QString>{"KorvelDataModule", "DataModulInit", "UniDMSelecData",
                                             "FBDataModul", "uniFDataModul", "ConnectionDM"}));
    EXPECT_EQ(KorvelDataModule->objectName(), QStringLiteral("KorvelDataModule"));
    EXPECT_EQ(ConnectionDM->parent(), QCoreApplication::instance());

    // The main data module's creation sets the cost-entry presets.
    EXPECT_EQ(KorvelGlobalVar::DBEditPlaceVAr, 1);
    EXPECT_EQ(KorvelGlobalVar::DBEditMonthVar, QDate::currentDate().month());
    EXPECT_EQ(KorvelGlobalVar::DBEditDateVar, QDate::currentDate());
    EXPECT_FALSE(KorvelGlobalVar::actionexit);

    // A first start without a settings file writes only what the main window's
    // creation writes.
    const platform::ini::IniFile ini(folder.iniPath());
    EXPECT_EQ(ini.readSections(), (QStringList{"Local", "ClientBase"}));
    EXPECT_TRUE(KorvelGlobalVar::ADataBaseName.isEmpty());
    EXPECT_TRUE(KorvelGlobalVar::APort.isEmpty());

    for (const platform::db::Connection* c :
         {&DataModulInit->pFIBDatabaseLogin, &KorvelDataModule->IBDatabase1, &FBDataModul->UniConnectionFB,
          &uniFDataModul->UniConnectionDM01, &UniDMSelecData->UniConnectionDMSelectData})
        EXPECT_FALSE(c->isConnected());

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    delete ConnectionDM;
}

// A FIFO in place of the settings file blocked the start before any window
// appeared: it is refused with the settings refusal, the program goes on with the
// defaults, and nothing is written in the folder.
TEST(StartUp, AFifoInPlaceOfTheSettingsFileIsRefusedAndTheProgramStartsOnDefaults)
{
    support::ProgramFolder folder;
    support::Responder responder;
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.iniPath()).constData(), 0600), 0);
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    frmCrossAnalizedata = nullptr;
    {
        const support::Watchdog watchdog("start with a FIFO as the settings file");
        Tavrano::initializeApplication();
        Tavrano::createForms();
    }
    QPointer<TfrmCrossAnalizedata> window = frmCrossAnalizedata;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(responder.messageTexts(),
              QStringList{QStringLiteral("Файл настроек «%1» не прочитан: это канал (FIFO), а не файл. Файл не будет "
                                         "изменён; программа работает с настройками по умолчанию.")
                              .arg(folder.iniPath())});
    EXPECT_EQ(KorvelGlobalVar::AClientBase, KorvelIni::defaultClientLibrary());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete ConnectionDM;
}

// The start removes what settings writers killed half way left beside the file,
// and nothing of a writer that still runs.
TEST(StartUp, TheStartRemovesTheTemporaryFilesOfKilledSettingsWriters)
{
    support::ProgramFolder folder;
    folder.writeIni(QStringLiteral("[Base]\nPort=3050\n"));
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const QString stale = QStringLiteral("tavrano.ini.tmp%1.0").arg(ended);
    const QString running = QStringLiteral("tavrano.ini.tmp%1.0").arg(::getpid());
    for (const QString& name : {stale, running}) {
        QFile file(folder.path() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Tavrano::initializeApplication();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("tavrano.ini"), running}));
}

TEST(StartUp, TheModulesTakeTheDatabaseOfTheSettingsFileAsTheirPreset)
{
    support::ProgramFolder folder;
    support::Responder responder;
    folder.writeIni(QStringLiteral(
        "[Base]\nBaseDir=/data/korvel.fdb\n[ClientBase]\nClientDir=/opt/fb/libfbclient.so.2\n"));
    TFBDataModul lookup;
    TuniFDataModul sales;
    EXPECT_EQ(lookup.UniConnectionFB.database(), QStringLiteral("/data/korvel.fdb"));
    EXPECT_EQ(lookup.UniConnectionFB.clientLibrary(), QStringLiteral("/opt/fb/libfbclient.so.2"));
    EXPECT_EQ(sales.UniConnectionDM01.database(), QStringLiteral("/data/korvel.fdb"));
    EXPECT_EQ(sales.UniConnectionDM01.clientLibrary(), QStringLiteral("/opt/fb/libfbclient.so.2"));
    // Nothing is written by the presets.
    EXPECT_EQ(platform::ini::IniFile(folder.iniPath()).readSections(), (QStringList{"Base", "ClientBase"}));
}

TEST(StartUp, EachConnectHandlerCopiesTheSharedSettings)
{
    support::ProgramFolder folder;
    using namespace KorvelGlobalVar;
    ADataBaseName = QStringLiteral("/data/korvel.fdb");
    APort = QStringLiteral("3051");
    AServerName = QStringLiteral("127.0.0.1");
    AClientBase = QStringLiteral("/opt/fb/libfbclient.so.2");
    AUserName = QStringLiteral("SYSDBA");
    APassword = QStringLiteral("secret");
    ARole = QStringLiteral("KORVEL_ANALYST");

    TDataModulInit init;
    TKorvelDataModule main;
    TUniDMSelecData selection;
    TFBDataModul lookup;
    TuniFDataModul sales;
    main.IBDatabase1.setOption(QStringLiteral("Stale"), QStringLiteral("1"));
    selection.UniConnectionDMSelectData.setOption(QStringLiteral("Stale"), QStringLiteral("1"));
    init.pFIBDatabaseLoginBeforeConnect();
    main.IBDatabase1BeforeConnect();
    selection.UniConnectionDMSelectDataBeforeConnect();
    lookup.UniConnectionFBBeforeConnect();
    sales.UniConnectionDM01BeforeConnect();

    struct Expect
    {
        const platform::db::Connection* connection;
        bool role;
        bool optionsCleared;
        const char* unicode; // "UseUnicode" afterwards
    };
    const Expect expected[] = {
        {&init.pFIBDatabaseLogin, true, false, "True"},
        {&main.IBDatabase1, true, true, ""},
        {&selection.UniConnectionDMSelectData, true, true, "True"},
        {&lookup.UniConnectionFB, false, false, "True"},
        {&sales.UniConnectionDM01, true, false, "True"},
    };
    for (const Expect& e : expected) {
        const platform::db::Connection& c = *e.connection;
        EXPECT_EQ(c.database(), ADataBaseName);
        EXPECT_EQ(c.port(), APort);
        EXPECT_EQ(c.server(), AServerName);
        EXPECT_EQ(c.clientLibrary(), AClientBase);
        EXPECT_EQ(c.user(), AUserName);
        EXPECT_EQ(c.password(), APassword);
        EXPECT_EQ(c.characterSet(), QStringLiteral("UTF8"));
        EXPECT_EQ(c.role(), e.role ? ARole : QString());
        EXPECT_EQ(c.option(QStringLiteral("UseUnicode")), QString::fromLatin1(e.unicode));
    }
    EXPECT_FALSE(main.IBDatabase1.hasOption(QStringLiteral("Stale")));
    EXPECT_FALSE(selection.UniConnectionDMSelectData.hasOption(QStringLiteral("Stale")));
}

} // namespace

namespace {

// Whether the process has a handler for the signal (the SigCgt mask of its status).
bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

} // namespace

// The program, in a process of its own, ends by itself on SIGTERM and SIGINT,
// through its main window's close: the process exits normally with code 0.
TEST(Shutdown, SigtermAndSigintEndTheProgramThroughItsNormalClose)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        // A folder of its own: the program writes its settings file beside itself.
        QTemporaryDir folder;
        const QString program = folder.filePath(QStringLiteral("tavrano"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRANO_PATH), program));
        ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
        QProcess tavrano;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        tavrano.setProcessEnvironment(environment);
        tavrano.start(program, {});
        ASSERT_TRUE(tavrano.waitForStarted(30000)) << tavrano.errorString().toStdString();
        // Waits until the program has its handlers, so the signal is not the default
        // one that kills it.
        bool ready = false;
        for (int round = 0; round < 3000 && !ready && tavrano.state() == QProcess::Running; ++round) {
            ready = catches(tavrano.processId(), signal);
            if (!ready)
                tavrano.waitForFinished(10);
        }
        ASSERT_TRUE(ready) << "the program never caught the signal: " << tavrano.readAllStandardError().toStdString();
        ASSERT_EQ(::kill(pid_t(tavrano.processId()), signal), 0);
        ASSERT_TRUE(tavrano.waitForFinished(60000)) << "the program is still running";
        EXPECT_EQ(tavrano.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tavrano.exitCode(), 0) << tavrano.readAllStandardError().toStdString();
        // The main window was created before: its creation wrote the settings file.
        EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("tavrano.ini"))));
    }
}
