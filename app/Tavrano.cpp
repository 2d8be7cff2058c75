#include "app/Tavrano.h"

#include "data/FIBDataModul.h"
#include "data/KorvelData.h"
#include "data/KorvelDataInit.h"
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "data/KorvelIni.h"
#include "data/UniConnectionDM.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/db/clientlibrary.h"
#include "platform/ui/application.h"
#include "platform/ui/shutdown.h"
#include "workspace/KorvelAnalize.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#ifndef TAVRANO_VERSION
#define TAVRANO_VERSION "0"
#endif

namespace Tavrano {

void setWorkPath(const QString& executableFolder)
{
    QString folder = QDir::fromNativeSeparators(executableFolder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    KorvelGlobalVar::WorkPathDir = folder;
}

void initializeApplication()
{
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(kApplicationTitle));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVRANO_VERSION));
    QCoreApplication::instance()->setProperty("helpFile", KorvelGlobalVar::WorkPathDir +
                                                              QString::fromLatin1(kHelpFileName));
    KorvelIni::removeStaleTemporaries();
}

void createForms()
{
    QCoreApplication* app = QCoreApplication::instance();
    frmCrossAnalizedata = new TfrmCrossAnalizedata;
    KorvelDataModule = new TKorvelDataModule(app);
    DataModulInit = new TDataModulInit(app);
    UniDMSelecData = new TUniDMSelecData(app);
    FBDataModul = new TFBDataModul(app);
    KorvelDataModule->attachLookupLists(*FBDataModul);
    uniFDataModul = new TuniFDataModul(app);
    ConnectionDM = new TConnectionDM(app);
}

namespace {

// The write end of the pair the signal handler writes to; the read end wakes the
// message loop.
int signalWriteEnd = -1;
// Set by the first signal, cleared when the user keeps the program open; a signal
// that finds it set ends the process at once.
volatile std::sig_atomic_t shutdownUnderway = 0;

void onShutdownSignal(int signal)
{
    // Only async-signal-safe calls here. The second signal runs no destructor and
    // flushes no buffer: nothing is begun on the way out, and the database rolls back
    // what was not committed.
    if (shutdownUnderway)
        ::_exit(128 + signal);
    shutdownUnderway = 1;
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
}

platform::ui::Shutdown* orderlyShutdown = nullptr;

} // namespace

void installShutdownSignals()
{
    shutdownUnderway = 0;
    // The database client would close every attachment on the same signals, before
    // the windows could save what their user chose to keep.
    platform::db::ClientLibrary::leaveSignalsToTheProgram();
    if (orderlyShutdown == nullptr) {
        orderlyShutdown = new platform::ui::Shutdown(QCoreApplication::instance());
        QObject::connect(orderlyShutdown, &platform::ui::Shutdown::abandoned, [] { shutdownUnderway = 0; });
    }
    orderlyShutdown->setMainWindow(frmCrossAnalizedata);
    if (signalWriteEnd >= 0)
        return;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return;
    signalWriteEnd = ends[1];
    auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [readEnd = ends[0]] {
        char bytes[16];
        while (::read(readEnd, bytes, sizeof bytes) > 0) {
        }
        if (orderlyShutdown)
            orderlyShutdown->start();
    });
    struct sigaction action = {};
    action.sa_handler = onShutdownSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

int run()
{
    frmCrossAnalizedata->show();
    return QApplication::exec();
}

int runProgram(int& argc, char** argv)
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    platform::ui::Application app(argc, argv);
    setWorkPath(QCoreApplication::applicationDirPath());
    initializeApplication();
    createForms();
    installShutdownSignals();
    return run();
}

} // namespace Tavrano
