#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// For the tests that run the program in a process of its own.

// Writes a settings file that points the program at a database file on the embedded
// engine, with the fixture's working period; false when it cannot be written.
inline bool writeProgramSettings(const QString& path, const QString& database)
{
    QFile ini(path);
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = QStringLiteral("[Base]\nBaseDir=%1\nPort=3050\n[Server]\nServerName=\n"
                                           "[Period]\nbegindata=19.02.2024\nenddata=03.03.2024\n")
                                .arg(database)
                                .toUtf8();
    return ini.write(text) == text.size();
}

// The standard output of the program running in a process of its own, read line by
// line as its scripted user writes it (tests/app/tavrano_driven.cpp).
class ProgramLines
{
public:
    explicit ProgramLines(QProcess& program) : program_(program) {}

    // Reads the program's lines until one equals `line`; false when it ended first or
    // the rounds of a tenth of a second ran out.
    bool waitFor(const QString& line, int rounds = 600)
    {
        for (int round = 0; round < rounds; ++round) {
            while (program_.canReadLine()) {
                const QString read = QString::fromUtf8(program_.readLine()).trimmed();
                lines_ << read;
                if (read == line)
                    return true;
            }
            if (program_.state() == QProcess::NotRunning && !program_.canReadLine())
                return false;
            program_.waitForReadyRead(100);
        }
        return false;
    }
    bool contains(const QString& line) const { return lines_.contains(line); }
    // The lines read so far and what is still unread.
    QString transcript() { return lines_.join(QLatin1Char('\n')) + QString::fromUtf8(program_.readAll()); }
    void clear() { lines_.clear(); }

private:
    QProcess& program_;
    QStringList lines_;
};
