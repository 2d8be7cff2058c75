#include "platform/export/exportfile.h"
#include "platform/export/htmlsheetwriter.h"
#include "platform/export/textsheetwriter.h"
#include "readback.h"
#include "samplesheet.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::exporting;
using namespace exporttest;

namespace {

QString exportText(const QString& chosen, const TextOptions& options)
{
    return exportSheet(
        chosen, u"txt", {},
        [&](const QString& path) { return std::make_unique<TextSheetWriter>(path, options); }, writeSample);
}

TEST(TextExport, PipeSeparatedAsTheOrderTabWritesIt)
{
    QTemporaryDir dir;
    TextOptions options;
    options.separator = QStringLiteral("|");
    const QString file = exportText(dir.filePath(QStringLiteral("FilesaveTXT.text")), options);
    EXPECT_EQ(file, dir.filePath(QStringLiteral("FilesaveTXT.txt")));
    expectMatchesGolden(file, QStringLiteral("sample-pipe.txt"));
}

TEST(TextExport, BeginAndEndStringsWrapEveryValue)
{
    QTemporaryDir dir;
    TextOptions options;
    options.separator = QStringLiteral(";");
    options.begin = QStringLiteral("\"");
    options.end = QStringLiteral("\"");
    options.lineEnd = QStringLiteral("\n");
    expectMatchesGolden(exportText(dir.filePath(QStringLiteral("q")), options),
                        QStringLiteral("sample-quoted.txt"));
}

TEST(TextExport, EmptySeparatorAsTheTurnoverTabWritesIt)
{
    QTemporaryDir dir;
    TextOptions options;
    options.separator.clear();
    expectMatchesGolden(exportText(dir.filePath(QStringLiteral("FilesaveTEXT")), options),
                        QStringLiteral("sample-empty-separator.txt"));
}

TEST(HtmlExport, MergedHeadersEscapedTextAndStyles)
{
    QTemporaryDir dir;
    const QString file = exportSheet(
        dir.filePath(QStringLiteral("x.xls")), u"html", {},
        [](const QString& path) { return std::make_unique<HtmlSheetWriter>(path); }, writeSample);
    EXPECT_EQ(file, dir.filePath(QStringLiteral("x.html")));
    expectMatchesGolden(file, QStringLiteral("sample.html"));
}

} // namespace
