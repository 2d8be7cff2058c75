/*
 * Drives the test server through shell scripts in the source tree. SetUp runs the start script,
 * copies its NAME=value output into KORVEL_FB_* environment variables, and keeps the root and the
 * stop script for TearDown. kill and restart read the root back from the environment. kill sends
 * SIGKILL to the id in server.pid, and restart launches the server binary detached and rewrites
 * server.pid, so the stop script later stops the new process. Both poll the port until it reaches
 * the expected state.
 */
#include "support/firebirdserver.h"

#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>

#include <csignal>

namespace support {

void FirebirdServer::SetUp()
{
    // Relies on KORVEL_SOURCE_DIR; when it is unset the path starts at "/tests/support/".
    const QString scripts = qEnvironmentVariable("KORVEL_SOURCE_DIR") + QStringLiteral("/tests/support/");
    QProcess start;
    start.start(QStringLiteral("bash"), {scripts + QStringLiteral("firebird-server-start.sh")});
    // A timeout after 60 s, a crash or a nonzero exit sets error_ and leaves root_ empty, so
    // TearDown then has nothing to stop.
    if (!start.waitForFinished(60000) || start.exitStatus() != QProcess::NormalExit || start.exitCode() != 0) {
        error_ = QStringLiteral("the Firebird server could not be started: ") +
                 QString::fromLocal8Bit(start.readAllStandardError()) + start.errorString();
        return;
    }
    // The script prints NAME=value lines: ROOT, HOST, PORT, PASSWORD, DATABASE_DIR.
    for (const QByteArray& line : start.readAllStandardOutput().split('\n')) {
        // eq > 0 skips lines without '=' and lines with an empty name; the value is everything
        // after the first '=', so "PORT=1234" becomes KORVEL_FB_PORT=1234.
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            qputenv("KORVEL_FB_" + line.left(eq), line.mid(eq + 1));
    }
    root_ = qEnvironmentVariable("KORVEL_FB_ROOT");
    stopScript_ = scripts + QStringLiteral("firebird-server-stop.sh");
}

void FirebirdServer::TearDown()
{
    // Skips a SetUp that failed or a second TearDown; clearing root_ below makes a repeat call do
    // nothing.
    if (root_.isEmpty())
        return;
    QProcess::execute(QStringLiteral("bash"), {stopScript_, root_});
    root_.clear();
}

namespace {

QString root()
{
    return qEnvironmentVariable("KORVEL_FB_ROOT");
}

// Whether the server's port takes a connection now.
bool listening()
{
    QTcpSocket socket;
    // An unset port variable reads as 0.
    socket.connectToHost(qEnvironmentVariable("KORVEL_FB_HOST"), quint16(qEnvironmentVariableIntValue("KORVEL_FB_PORT")));
    return socket.waitForConnected(1000);
}

// Polls until the port is in the wanted state; a thousand tries at most.
bool waitUntilListening(bool wanted)
{
    // Worst case is 1000 tries, each with up to 1 s of connect timeout plus 20 ms of sleep.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (listening() == wanted)
            return true;
        QThread::msleep(20);
    }
    return false;
}

} // namespace

bool FirebirdServer::kill()
{
    QFile pidFile(root() + QStringLiteral("/server.pid"));
    if (root().isEmpty() || !pidFile.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no server process to kill";
        return false;
    }
    // Content that is not a number parses as 0, which the pid <= 0 check below rejects.
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toLongLong());
    if (pid <= 0 || ::kill(pid, SIGKILL) != 0) {
        ADD_FAILURE() << "the server process " << pid << " could not be killed";
        return false;
    }
    if (!waitUntilListening(false)) {
        ADD_FAILURE() << "the killed server's port still takes connections";
        return false;
    }
    return true;
}

bool FirebirdServer::restart()
{
    QProcess server;
    // FIREBIRD_SERVER_BINARY overrides the default binary path.
    server.setProgram(qEnvironmentVariable("FIREBIRD_SERVER_BINARY", QStringLiteral("/usr/sbin/firebird")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the server at the per-run root, so it uses the same configuration as the first start.
    environment.insert(QStringLiteral("FIREBIRD"), root());
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), root() + QStringLiteral("/lock"));
    environment.insert(QStringLiteral("FIREBIRD_TMP"), root() + QStringLiteral("/tmp"));
    server.setProcessEnvironment(environment);
    // Both output streams are appended to the same log, which keeps the output of the killed
    // server.
    server.setStandardOutputFile(root() + QStringLiteral("/server.log"), QIODevice::Append);
    server.setStandardErrorFile(root() + QStringLiteral("/server.log"), QIODevice::Append);
    qint64 pid = 0;
    if (!server.startDetached(&pid)) {
        ADD_FAILURE() << "the server could not be started again";
        return false;
    }
    // The stop script of the tear-down stops this process now.
    QFile pidFile(root() + QStringLiteral("/server.pid"));
    // Truncate replaces the id of the killed process; an empty write also counts as a failure.
    if (!pidFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || pidFile.write(QByteArray::number(pid)) <= 0) {
        ADD_FAILURE() << "the new server id could not be written";
        return false;
    }
    pidFile.close();
    if (!waitUntilListening(true)) {
        ADD_FAILURE() << "the server started again does not take connections";
        return false;
    }
    return true;
}

} // namespace support
