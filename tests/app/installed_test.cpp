// The installed program: `cmake --install` into a prefix of its own, then the program
// started from there by a user who cannot write its folder (a read-only mount of the
// prefix for root, who writes any folder; the folder's permissions for anyone else).
// It finds its libraries under the prefix, and it keeps its settings file, its
// transfer files and its dialogs in the user's own folders.
#include "support/testdatabase.h"
#include "tests/app/runningprogram.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class InstalledProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(home()));
        QProcess install;
        install.start(QStringLiteral(CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(KORVEL_BINARY_DIR), QStringLiteral("--prefix"),
                       prefix()});
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
        // The scripted user goes beside the installed program; it loads the installed
        // libraries first (it is no part of the installation, so no RPATH names them).
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRANO_DRIVEN_PATH), bin(QStringLiteral("tavrano_driven"))));
        if (::geteuid() != 0) {
            ASSERT_TRUE(QFile::setPermissions(prefix() + QStringLiteral("/bin"),
                                              QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            return;
        }
        QProcess probe;
        probe.start(QStringLiteral("unshare"), wrapped({QStringLiteral("true")}));
        if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            GTEST_SKIP() << "root writes any folder, and a read-only mount of the prefix is not possible here: "
                         << (probe.errorString() + QLatin1Char(' ') + QString::fromUtf8(probe.readAllStandardError()))
                                .toStdString();
        readOnlyMount = true;
    }
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
        QFile::setPermissions(prefix() + QStringLiteral("/bin"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString prefix() const { return folder.filePath(QStringLiteral("prefix")); }
    QString bin(const QString& name) const { return prefix() + QStringLiteral("/bin/") + name; }
    QString home() const { return folder.filePath(QStringLiteral("home")); }

    // unshare's arguments that run `command` with the prefix mounted read-only
    // (in a mount namespace of its own, so that nothing else sees the mount).
    QStringList wrapped(const QStringList& command) const
    {
        return QStringList{QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                           QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$@\""),
                           prefix()} +
               command;
    }

    void start(const QString& executable, const QProcessEnvironment& environment)
    {
        program.setProcessEnvironment(environment);
        if (readOnlyMount) {
            program.setProgram(QStringLiteral("unshare"));
            program.setArguments(wrapped({executable}));
        } else {
            program.setProgram(executable);
        }
        program.start();
        ASSERT_TRUE(program.waitForStarted(30000)) << program.errorString().toStdString();
    }

    // The user's environment: a home of the test's own, the offscreen platform, the
    // fixture's account.
    QProcessEnvironment userEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home());
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("ISC_USER"), QStringLiteral("sysdba"));
        environment.insert(QStringLiteral("ISC_PASSWORD"), QStringLiteral("korvel-fixture"));
        return environment;
    }

    QString transcript() { return output.transcript() + QString::fromUtf8(program.readAllStandardError()); }

    // SIGTERM closes the program as its user would; it ends normally.
    void endProgram()
    {
        ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
        ASSERT_TRUE(program.waitForFinished(60000)) << transcript().toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << transcript().toStdString();
    }

    QStringList programFolderEntries() const
    {
        return QDir(prefix() + QStringLiteral("/bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    support::TestDatabase db;
    QTemporaryDir folder;
    QProcess program;
    ProgramLines output{program};
    bool readOnlyMount = false;
};

// The program itself, as installed: its first start writes its settings' defaults
// into ~/.config/tavrano/tavrano.ini (XDG_CONFIG_HOME unset), nothing beside itself.
TEST_F(InstalledProgram, TheInstalledProgramKeepsItsSettingsInTheUsersConfigFolder)
{
    const QStringList installed = programFolderEntries();
    start(bin(QStringLiteral("tavrano")), userEnvironment());
    const QString settings = home() + QStringLiteral("/.config/tavrano/tavrano.ini");
    for (int round = 0; round < 300 && !QFile::exists(settings) && program.state() != QProcess::NotRunning; ++round)
        QThread::msleep(100);
    ASSERT_TRUE(QFile::exists(settings)) << transcript().toStdString();
    QThread::msleep(500); // the main window's first writes end before the signal
    endProgram();
    const QString text = readAll(settings);
    EXPECT_TRUE(text.contains(QStringLiteral("[Local]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[ClientBase]"))) << text.toStdString();
    EXPECT_EQ(programFolderEntries(), installed);
}

// Logged in on the fixture through the user's settings ($XDG_CONFIG_HOME set): the
// shop transfer file goes into ~/Documents/ClaimCross1C and the save dialog starts
// in ~/Documents.
TEST_F(InstalledProgram, TheTransferFileAndTheDialogsAreInTheUsersDocuments)
{
    const QString config = folder.filePath(QStringLiteral("xdg-config"));
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/tavrano")));
    ASSERT_TRUE(QDir().mkpath(home() + QStringLiteral("/Documents")));
    ASSERT_TRUE(writeProgramSettings(config + QStringLiteral("/tavrano/tavrano.ini"), db.path()));
    const QStringList installed = programFolderEntries();

    QProcessEnvironment environment = userEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), prefix() + QStringLiteral("/lib"));
    environment.insert(QStringLiteral("TAVRANO_SCENARIO"), QStringLiteral("transfer"));
    environment.insert(QStringLiteral("TAVRANO_ANSWER"), QStringLiteral("no"));
    start(bin(QStringLiteral("tavrano_driven")), environment);
    ASSERT_TRUE(output.waitFor(QStringLiteral("ready"), 1200)) << transcript().toStdString();
    endProgram();

    const QString documents = home() + QStringLiteral("/Documents");
    const QDir transfer(documents + QStringLiteral("/ClaimCross1C"));
    const QStringList files = transfer.entryList({QStringLiteral("ClaimShop*.txt")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << transcript().toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("box: ") + transfer.filePath(files.front()).chopped(4)))
        << transcript().toStdString();
    EXPECT_TRUE(readAll(transfer.filePath(files.front())).contains(QStringLiteral("|5\r\n")));
    EXPECT_TRUE(output.contains(QStringLiteral("dialog: ") + documents)) << transcript().toStdString();
    EXPECT_EQ(programFolderEntries(), installed);
}

} // namespace
