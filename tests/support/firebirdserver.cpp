#include "support/firebirdserver.h"

#include <QProcess>

namespace support {

void FirebirdServer::SetUp()
{
    const QString scripts = qEnvironmentVariable("KORVEL_SOURCE_DIR") + QStringLiteral("/tests/support/");
    QProcess start;
    start.start(QStringLiteral("bash"), {scripts + QStringLiteral("firebird-server-start.sh")});
    if (!start.waitForFinished(60000) || start.exitStatus() != QProcess::NormalExit || start.exitCode() != 0) {
        error_ = QStringLiteral("the Firebird server could not be started: ") +
                 QString::fromLocal8Bit(start.readAllStandardError()) + start.errorString();
        return;
    }
    // The script prints NAME=value lines: ROOT, HOST, PORT, PASSWORD, DATABASE_DIR.
    for (const QByteArray& line : start.readAllStandardOutput().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            qputenv("KORVEL_FB_" + line.left(eq), line.mid(eq + 1));
    }
    root_ = qEnvironmentVariable("KORVEL_FB_ROOT");
    stopScript_ = scripts + QStringLiteral("firebird-server-stop.sh");
}

void FirebirdServer::TearDown()
{
    if (root_.isEmpty())
        return;
    QProcess::execute(QStringLiteral("bash"), {stopScript_, root_});
    root_.clear();
}

} // namespace support
