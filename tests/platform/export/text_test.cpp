/*
 * Tests the plain-text and HTML writers through exportSheet. It takes the chosen path, a target
 * extension, a writer factory and a feed that writes the rows, and returns the path actually
 * written. The text tests vary TextOptions (separator, begin and end strings, line end) and
 * compare the file with golden files or literal expected text. The HTML test compares the shared
 * sample with its golden file.
 */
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

// The chosen suffix is replaced, so "FilesaveTXT.text" comes back as "FilesaveTXT.txt", as the
// first test checks.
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
    // With an empty separator the values of a line follow each other with nothing between them.
    options.separator.clear();
    expectMatchesGolden(exportText(dir.filePath(QStringLiteral("FilesaveTEXT")), options),
                        QStringLiteral("sample-empty-separator.txt"));
}

// A sheet whose width only shows late (no column widths given, a wide row last):
// every line still has the sheet's width, its missing values empty ones.
TEST(TextExport, EveryLineHasTheSheetsWidth)
{
    QTemporaryDir dir;
    TextOptions options;
    options.separator = QStringLiteral("|");
    options.begin = QStringLiteral("<");
    options.end = QStringLiteral(">");
    options.lineEnd = QStringLiteral("\n");
    struct Case
    {
        const char* name;
        std::vector<std::vector<QString>> rows;
        std::vector<Merge> lastRowMerges;
        const char* expected;
    };
    // Each expected string has three values per line. In the merge case, Merge{0, 3, 1} on the
    // last row spans three columns, so the two one-value rows above it are padded to three as
    // well, even though the writer only learns that width after those rows were handed to it.
    const Case cases[] = {
        {"widest row last", {{"a"}, {"b", "c"}, {"d", "e", "f"}}, {}, "<a>|<>|<>\n<b>|<c>|<>\n<d>|<e>|<f>\n"},
        {"widest row first", {{"a", "b", "c"}, {"d"}, {}}, {}, "<a>|<b>|<c>\n<d>|<>|<>\n<>|<>|<>\n"},
        {"a merge widens the sheet", {{"a"}, {"b"}}, {{0, 3, 1}}, "<a>|<>|<>\n<b>|<>|<>\n"},
    };
    for (const Case& c : cases) {
        const QString file = exportSheet(
            dir.filePath(QString::fromLatin1(c.name)), u"txt", {},
            [&](const QString& path) { return std::make_unique<TextSheetWriter>(path, options); },
            [&](SheetWriter& writer) {
                writer.begin({});
                for (std::size_t r = 0; r < c.rows.size(); ++r) {
                    std::vector<Cell> cells;
                    for (const QString& text : c.rows[r])
                        cells.push_back(Cell::fromText(text));
                    // Only the last row gets merges, so a widening merge arrives after the narrow
                    // rows have already been written to the writer.
                    const bool last = r + 1 == c.rows.size();
                    writer.writeRow(SheetRow(cells, last ? std::span<const Merge>(c.lastRowMerges)
                                                         : std::span<const Merge>()));
                }
                writer.end();
            });
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(QString::fromUtf8(written.readAll()), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(HtmlExport, MergedHeadersEscapedTextAndStyles)
{
    QTemporaryDir dir;
    const QString file = exportSheet(
        dir.filePath(QStringLiteral("x.xls")), u"html", {},
        [](const QString& path) { return std::make_unique<HtmlSheetWriter>(path); }, writeSample);
    // Choosing "x.xls" for the HTML writer still yields "x.html".
    EXPECT_EQ(file, dir.filePath(QStringLiteral("x.html")));
    expectMatchesGolden(file, QStringLiteral("sample.html"));
}

} // namespace
