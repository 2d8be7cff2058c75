/*
 * Runs a Python reader script on an exported file as a child process and parses its standard
 * output as JSON. It also picks one cell out of a parsed sheet, and compares an exported file byte
 * for byte with a stored golden file. Script and golden paths are built from KORVEL_SOURCE_DIR.
 * Problems are reported with ADD_FAILURE, so the calling test goes on, and readWorkbook then
 * returns an empty object.
 */
#include "readback.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace exporttest {

// An unset KORVEL_SOURCE_DIR gives an empty prefix, so the result starts at the root, e.g.
// "/tests/platform/export/read_xlsx.py".
QString sourcePath(const QString& relative)
{
    return qEnvironmentVariable("KORVEL_SOURCE_DIR") + u'/' + relative;
}

QJsonObject readWorkbook(const QString& script, const QString& file, int maxRows)
{
    QProcess python;
    QStringList arguments{sourcePath(QStringLiteral("tests/platform/export/") + script), file};
    // A negative maxRows, the default -1, adds no third argument, so the script lists every row.
    if (maxRows >= 0)
        arguments << QString::number(maxRows);
    python.start(QStringLiteral("/usr/bin/python3"), arguments);
    // Waits at most 300000 ms, five minutes. On timeout the test fails and nothing is parsed.
    if (!python.waitForFinished(300000)) {
        ADD_FAILURE() << "the reader did not finish: " << script.toStdString();
        return {};
    }
    const QByteArray output = python.readAllStandardOutput();
    if (python.exitCode() != 0) {
        ADD_FAILURE() << script.toStdString() << " failed on " << file.toStdString() << ":\n"
                      << python.readAllStandardError().toStdString();
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(output, &error);
    // Output that is not valid JSON fails the test instead of returning a partial object.
    if (error.error != QJsonParseError::NoError) {
        ADD_FAILURE() << "unreadable output of " << script.toStdString() << ": "
                      << error.errorString().toStdString();
        return {};
    }
    return document.object();
}

QJsonObject cellAt(const QJsonObject& sheet, int row, int column)
{
    // The reader's "cells" are indexed by row first, then by column.
    return sheet[u"cells"].toArray()[row].toArray()[column].toObject();
}

void expectMatchesGolden(const QString& file, const QString& name)
{
    const QString golden = sourcePath(QStringLiteral("tests/platform/export/golden/") + name);
    QFile actual(file);
    ASSERT_TRUE(actual.open(QIODevice::ReadOnly)) << file.toStdString();
    const QByteArray bytes = actual.readAll();
    // Only the exact value "1" rewrites. It returns without comparing, so the test passes whatever
    // the export holds.
    if (qEnvironmentVariable("KORVEL_UPDATE_GOLDEN") == u"1") {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        return;
    }
    QFile expected(golden);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << "missing golden file " << golden.toStdString();
    if (expected.readAll() == bytes)
        return;
    QProcess diff;
    diff.start(QStringLiteral("diff"), {QStringLiteral("-u"), golden, file});
    // diff's exit code is not checked, since it is nonzero whenever the files differ; its output
    // only feeds the failure message.
    diff.waitForFinished();
    ADD_FAILURE() << "differs from " << golden.toStdString() << ":\n"
                  << diff.readAllStandardOutput().toStdString();
}

} // namespace exporttest
