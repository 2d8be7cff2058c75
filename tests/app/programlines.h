#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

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
