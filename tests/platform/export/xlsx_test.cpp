/*
 * Exports sheets with the .xlsx writer and reads them back through readWorkbook and a helper
 * script. The tests cover the shared sample, tall and adjacent merged ranges, 100,000 streamed
 * rows, and surrogate pairs at the 32,767-unit cut. exportXlsx fixes the extension, so
 * "FilesaveXLSX" comes back as "FilesaveXLSX.xlsx".
 */
#include "platform/export/exportfile.h"
#include "platform/export/xlsxsheetwriter.h"
#include "readback.h"
#include "samplesheet.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <array>
#include <vector>
#include <gtest/gtest.h>

using namespace platform::exporting;
using namespace exporttest;

namespace {

QString exportXlsx(const QString& chosen, const SheetFeed& feed)
{
    return exportSheet(
        chosen, u"xlsx", {}, [](const QString& path) { return std::make_unique<XlsxSheetWriter>(path); },
        feed);
}

TEST(XlsxExport, OpenpyxlReadsValuesTypesFormatsAndMergedHeaders)
{
    QTemporaryDir dir;
    const QString file = exportXlsx(dir.filePath(QStringLiteral("FilesaveXLSX")), writeSample);
    EXPECT_EQ(file, dir.filePath(QStringLiteral("FilesaveXLSX.xlsx")));
    expectSampleWorkbook(readWorkbook(QStringLiteral("read_xlsx.py"), file));
}

// Constant-memory mode writes each row out when the next begins: merged ranges
// taller than one row, ranges in consecutive rows and a range reaching past the
// last row must still keep their anchors and the cells beside them.
TEST(XlsxExport, TallMergedRangesKeepTheirAnchorsAndNeighbours)
{
    QTemporaryDir dir;
    const QString file = exportXlsx(dir.filePath(QStringLiteral("m")), [](SheetWriter& writer) {
        writer.begin({});
        const std::array<Cell, 4> r0{Cell::fromText(u"A"), Cell::fromText(u"B"), Cell(), Cell::fromNumber(1)};
        // Merge{0, 1, 3} runs column 0 down rows 0 to 2, and Merge{1, 2, 2} covers columns 1 and 2
        // down rows 0 and 1. The empty cells beneath them in rows 1 and 2 are covered positions.
        const std::array<Merge, 2> m0{Merge{0, 1, 3}, Merge{1, 2, 2}};
        writer.writeRow({r0, m0});
        const std::array<Cell, 4> r1{Cell(), Cell(), Cell(), Cell::fromNumber(2)};
        writer.writeRow({r1});
        const std::array<Cell, 4> r2{Cell(), Cell::fromText(u"C"), Cell::fromText(u"D"), Cell::fromNumber(3)};
        const std::array<Merge, 1> m2{Merge{1, 2, 1}};
        // Merge{1, 2, 1} joins C with D, so D reads back empty, as checked at (2, 2).
        writer.writeRow({r2, m2});
        const std::array<Cell, 4> r3{Cell::fromText(u"E"), Cell(), Cell(), Cell::fromNumber(4)};
        // Merge{3, 1, 5} starts at row 3, the last row written, and reaches down to row 7, past
        // the sheet's end.
        const std::array<Merge, 1> m3{Merge{3, 1, 5}};
        writer.writeRow({r3, m3});
        writer.end();
    });
    const QJsonObject sheet = readWorkbook(QStringLiteral("read_xlsx.py"), file)[u"sheets"][0].toObject();
    // Each range reads back as first row, last row, first column, last column, so Merge{3, 1, 5}
    // at row 3 becomes {3, 7, 3, 3}.
    EXPECT_EQ(sheet[u"merged"].toArray(), (QJsonArray{QJsonArray{0, 1, 1, 2}, QJsonArray{0, 2, 0, 0},
                                                      QJsonArray{2, 2, 1, 2}, QJsonArray{3, 7, 3, 3}}));
    EXPECT_EQ(cellAt(sheet, 0, 0)[u"v"], QStringLiteral("A"));
    EXPECT_EQ(cellAt(sheet, 0, 1)[u"v"], QStringLiteral("B"));
    EXPECT_EQ(cellAt(sheet, 2, 1)[u"v"], QStringLiteral("C"));
    EXPECT_TRUE(cellAt(sheet, 2, 2)[u"v"].isNull()); // covered by C's range
    EXPECT_EQ(cellAt(sheet, 3, 0)[u"v"], QStringLiteral("E"));
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(cellAt(sheet, row, 3)[u"v"].toDouble(), row + 1.0) << row;
}

TEST(XlsxExport, ManyRowsStreamInOrder)
{
    QTemporaryDir dir;
    // 100,000 rows are more than the 65,536 at which the .xls writer starts a second sheet; here
    // all of them are expected on one sheet.
    const int rows = 100000;
    const QString file = exportXlsx(dir.filePath(QStringLiteral("many")), [&](SheetWriter& writer) {
        writer.begin({});
        QString text;
        for (int r = 0; r < rows; ++r) {
            text = QStringLiteral("Товар %1").arg(r % 1000);
            const std::array<Cell, 3> cells{Cell::fromInteger(r), Cell::fromText(text),
                                            Cell::fromMoney(std::int64_t(r) * 12345)};
            writer.writeRow({cells});
        }
        writer.end();
    });
    // With 2 listed rows, index 2 is the last row, 99,999.
    const QJsonObject sheet = readWorkbook(QStringLiteral("read_xlsx.py"), file, 2)[u"sheets"][0].toObject();
    EXPECT_EQ(sheet[u"rows"].toInt(), rows);
    EXPECT_EQ(cellAt(sheet, 1, 1)[u"v"], QStringLiteral("Товар 1"));
    EXPECT_EQ(cellAt(sheet, 2, 0)[u"v"].toDouble(), rows - 1.0);
    EXPECT_EQ(cellAt(sheet, 2, 1)[u"v"], QStringLiteral("Товар 999"));
    EXPECT_DOUBLE_EQ(cellAt(sheet, 2, 2)[u"v"].toDouble(), (rows - 1) * 1.2345);
}

// Characters outside the Basic Multilingual Plane are two UTF-16 units; neither
// a record boundary of the string table nor the 32,767-unit cut of a cell may
// fall between them, or readers refuse the whole workbook.
struct PairCase
{
    const char* name;
    QString written;
    QString read;
};

// These are the same cases as the .xls test. 32,766 units plus a 2-unit emoji plus "x" make
// 32,769, so the cut drops the emoji and "x". 20,000 emojis are 40,000 units and keep 16,383 of
// them, 32,766 units.
std::vector<PairCase> pairCases()
{
    const QString emoji = QString::fromUtf8("😀");
    return {
        // Pairs at every unit offset of the continuation records.
        {"pairs across records", emoji.repeated(10000), emoji.repeated(10000)},
        {"a pair after an odd prefix", QStringLiteral("щ") + emoji.repeated(9000),
         QStringLiteral("щ") + emoji.repeated(9000)},
        // The cut at 32,767 units would take the first half of the last pair.
        {"a pair at the cut", QString(32766, u'щ') + emoji + QStringLiteral("x"), QString(32766, u'щ')},
        {"whole pairs up to the cut", emoji.repeated(20000), emoji.repeated(16383)},
    };
}

TEST(XlsxExport, SurrogatePairsAreNeverSplitOrCut)
{
    QTemporaryDir dir;
    const std::vector<PairCase> cases = pairCases();
    const QString file = exportXlsx(dir.filePath(QStringLiteral("pairs")), [&](SheetWriter& writer) {
        writer.begin({});
        for (const PairCase& c : cases) {
            // The trailing cell shows that each row stays intact after its long text.
            std::array<Cell, 2> cells{Cell::fromText(c.written), Cell::fromText(QStringView(u"после"))};
            writer.writeRow({cells});
        }
        writer.end();
    });
    const QJsonObject sheet = readWorkbook(QStringLiteral("read_xlsx.py"), file)[u"sheets"][0].toObject();
    ASSERT_EQ(sheet[u"rows"].toInt(), int(cases.size()));
    for (int r = 0; r < int(cases.size()); ++r) {
        const QString read = cellAt(sheet, r, 0)[u"v"].toString();
        // Lengths come first for a readable failure; the full comparison stays inside EXPECT_TRUE
        // so huge strings are not printed.
        EXPECT_EQ(read.size(), cases[r].read.size()) << cases[r].name;
        EXPECT_TRUE(read == cases[r].read) << cases[r].name;
        EXPECT_EQ(cellAt(sheet, r, 1)[u"v"].toString(), QStringLiteral("после")) << cases[r].name;
    }
}

} // namespace
