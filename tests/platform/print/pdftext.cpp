/*
 * Runs poppler's pdfinfo and pdftotext and parses their output for the print tests. A failed or
 * timed-out run records a gtest failure and yields an empty string, so callers read 0 pages or no
 * text instead of throwing. pdfinfo runs once for each field asked for.
 */
#include "pdftext.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace printtest {

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString infoField(const QString& path, const QString& field)
{
    const QString info = run(QStringLiteral("/usr/bin/pdfinfo"), {path});
    // Matches a whole "Field: value" line anywhere in the multi-line output.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

} // namespace

int pdfPageCount(const QString& path)
{
    return infoField(path, QStringLiteral("Pages")).toInt();
}

QString pdfPageSize(const QString& path)
{
    const QString size = infoField(path, QStringLiteral("Page size"));
    // Drops " pts" and all after it, so "595 x 842 pts (A4)" gives "595 x 842". Without " pts",
    // indexOf returns -1 and left() keeps the whole text.
    return size.left(size.indexOf(QLatin1String(" pts")));
}

QStringList pdfPageTexts(const QString& path)
{
    QStringList pages = run(QStringLiteral("/usr/bin/pdftotext"),
                            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    // Every page ends with a form feed, so what follows the last one is no page.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace printtest
