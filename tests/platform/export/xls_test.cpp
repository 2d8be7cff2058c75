/*
 * Exports sheets with the binary .xls writer and reads them back through readWorkbook and a helper
 * script. The tests cover the shared sample, the split of a long sheet onto a continuation sheet,
 * large string tables and files, exact number round-trips, the 256-column limit and surrogate
 * pairs. exportXls fixes the extension, so each chosen name gains or swaps to ".xls". Where
 * readWorkbook gets a third argument n, the expectations treat rows 0 to n − 1 as the sheet's
 * first rows and row n as its last.
 */
#include "platform/export/compoundfile.h"
#include "platform/export/exporterror.h"
#include "platform/export/exportfile.h"
#include "platform/export/xlssheetwriter.h"
#include "readback.h"
#include "samplesheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <array>
#include <vector>
#include <gtest/gtest.h>

using namespace platform::exporting;
using namespace exporttest;

namespace {

QString exportXls(const QString& chosen, const SheetFeed& feed)
{
    return exportSheet(
        chosen, u"xls", {}, [](const QString& path) { return std::make_unique<XlsSheetWriter>(path); }, feed);
}

TEST(XlsExport, XlrdReadsValuesTypesFormatsAndMergedHeaders)
{
    QTemporaryDir dir;
    const QString file = exportXls(dir.filePath(QStringLiteral("x.txt")), writeSample);
    EXPECT_EQ(file, dir.filePath(QStringLiteral("x.xls")));
    const QJsonObject book = readWorkbook(QStringLiteral("read_xls.py"), file);
    expectSampleWorkbook(book);
    // A covered cell of a merged header carries the header's look.
    EXPECT_EQ(cellAt(book[u"sheets"][0].toObject(), 1, 0)[u"fill"].toString(), QStringLiteral("C0C0C0"));
}

// 70,000 rows do not fit one sheet of 65,536: the rest continues on a second
// sheet that starts with the same header rows and merged header cells.
TEST(XlsExport, LongSheetsContinueWithTheHeaderRepeated)
{
    QTemporaryDir dir;
    const int bodyRows = 70000;
    const QString file = exportXls(dir.filePath(QStringLiteral("GridToXML")), [&](SheetWriter& writer) {
        SheetLayout layout;
        layout.name = QStringLiteral("Остатки");
        CellFormat bold;
        bold.bold = true;
        layout.formats = {bold};
        writer.begin(layout);
        const std::array<Cell, 3> caption{Cell::fromText(u"Остатки товаров", 0), Cell::empty(0),
                                          Cell::empty(0)};
        const std::array<Merge, 1> across{Merge{0, 3, 1}};
        // The true flag marks a header row; both header rows reappear at the top of the
        // continuation sheet, as the loop below checks.
        writer.writeRow({caption, across, true});
        const std::array<Cell, 3> header{Cell::fromText(u"№", 0), Cell::fromText(u"Товар", 0),
                                         Cell::fromText(u"Количество", 0)};
        writer.writeRow({header, {}, true});
        QString name;
        for (int r = 0; r < bodyRows; ++r) {
            name = QStringLiteral("Товар %1").arg(r % 5000);
            const std::array<Cell, 3> cells{Cell::fromInteger(r + 1), Cell::fromText(name),
                                            Cell::fromNumber(r * 0.5)};
            writer.writeRow({cells});
        }
        writer.end();
    });
    const QJsonObject book = readWorkbook(QStringLiteral("read_xls.py"), file, 3);
    const QJsonArray sheets = book[u"sheets"].toArray();
    ASSERT_EQ(sheets.size(), 2);
    const QJsonObject first = sheets[0].toObject();
    const QJsonObject second = sheets[1].toObject();
    EXPECT_EQ(first[u"name"].toString(), QStringLiteral("Остатки"));
    EXPECT_EQ(second[u"name"].toString(), QStringLiteral("Остатки (2)"));
    // The first sheet holds 65,536 rows, two of them header rows, which leaves 65,534 body rows.
    // The second sheet gets the 2 header rows plus 70,000 − 65,534 = 4,466 body rows, so 4,468
    // rows in all.
    const int firstBody = 65536 - 2;
    EXPECT_EQ(first[u"rows"].toInt(), 65536);
    EXPECT_EQ(second[u"rows"].toInt(), 2 + bodyRows - firstBody);
    for (const QJsonObject& sheet : {first, second}) {
        // Merge{0, 3, 1} on the caption reads back as rows 0 to 0 and columns 0 to 2 on both
        // sheets.
        EXPECT_EQ(sheet[u"merged"].toArray(), QJsonArray{QJsonArray({0, 0, 0, 2})});
        EXPECT_EQ(cellAt(sheet, 0, 0)[u"v"], QStringLiteral("Остатки товаров"));
        EXPECT_EQ(cellAt(sheet, 1, 2)[u"v"], QStringLiteral("Количество"));
        EXPECT_TRUE(cellAt(sheet, 1, 2)[u"bold"].toBool());
    }
    EXPECT_EQ(cellAt(first, 2, 0)[u"v"].toDouble(), 1.0);
    // The listed rows are the first three and the last one.
    EXPECT_EQ(cellAt(first, 3, 0)[u"v"].toDouble(), double(firstBody));
    EXPECT_EQ(cellAt(second, 2, 0)[u"v"].toDouble(), double(firstBody + 1));
    // The first body row of the second sheet has r = 65,534, so its name number is 65,534 % 5,000
    // = 534.
    EXPECT_EQ(cellAt(second, 2, 1)[u"v"], QStringLiteral("Товар %1").arg(firstBody % 5000));
    EXPECT_EQ(cellAt(second, 3, 0)[u"v"].toDouble(), double(bodyRows));
    EXPECT_DOUBLE_EQ(cellAt(second, 3, 2)[u"v"].toDouble(), (bodyRows - 1) * 0.5);
}

// Many distinct long texts: the string table runs over many CONTINUE records,
// with strings split across them, one-byte and two-byte ones alike; a workbook
// above 7 MB needs more FAT sectors than the header lists (the DIFAT).
TEST(XlsExport, LargeStringTablesAndLargeFilesReadBack)
{
    QTemporaryDir dir;
    const int rows = 30000;
    // Odd rows give Cyrillic text and even rows Latin, so two-byte and one-byte strings alternate.
    // Repeating each 1 to 7 times varies their lengths, so record splits fall at many offsets.
    auto textOf = [](int r) {
        return (r % 2 ? QStringLiteral("Длинный текст %1 ") : QStringLiteral("Long text %1 "))
            .arg(r)
            .repeated(1 + r % 7);
    };
    const QString file = exportXls(dir.filePath(QStringLiteral("big")), [&](SheetWriter& writer) {
        writer.begin({});
        QString text;
        // Used only at row 7: 9,000 two-byte units are 18,000 bytes, more than one record body of
        // 8,224 bytes holds, so this single string spans several CONTINUE records.
        const QString huge = QString(9000, u'щ');
        for (int r = 0; r < rows; ++r) {
            text = textOf(r);
            std::array<Cell, 12> cells;
            cells[0] = Cell::fromText(text);
            cells[1] = Cell::fromText(r == 7 ? QStringView(huge) : QStringView(u"повтор"));
            for (int c = 2; c < 12; ++c)
                cells[c] = Cell::fromNumber(r + c / 7.0);
            writer.writeRow({cells});
        }
        writer.end();
    });
    // With 512-byte sectors, the header's 109 FAT entries, each FAT sector covering 128 sectors,
    // reach 109 × 128 × 512 = 7,143,424 bytes. A file above 7,340,032 bytes therefore needs FAT
    // sectors listed outside the header.
    EXPECT_GT(QFileInfo(file).size(), 7 * 1024 * 1024);
    const QJsonObject sheet = readWorkbook(QStringLiteral("read_xls.py"), file, 10)[u"sheets"][0].toObject();
    EXPECT_EQ(sheet[u"rows"].toInt(), rows);
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(cellAt(sheet, r, 0)[u"v"].toString(), textOf(r)) << r;
    EXPECT_EQ(cellAt(sheet, 7, 1)[u"v"].toString(), QString(9000, u'щ'));
    // Index 10 is the last row, 29,999, an odd row with Cyrillic text.
    EXPECT_EQ(cellAt(sheet, 10, 0)[u"v"].toString(), textOf(rows - 1));
    EXPECT_DOUBLE_EQ(cellAt(sheet, 10, 11)[u"v"].toDouble(), rows - 1 + 11 / 7.0);
}

// Numbers go out in the short RK form when it holds them exactly (integers,
// hundredths, doubles with a short mantissa) and as full doubles otherwise; every
// one must read back bit for bit.
TEST(XlsExport, EveryNumberReadsBackExactly)
{
    // Probes the RK integer range −536,870,912 to 536,870,911 and the value one past it. It also
    // covers values exact in hundredths such as 12.34 (1234) and 5368709.11 (536,870,911), and
    // values with long mantissas such as 1.0 / 3.0.
    const std::vector<double> numbers{0.0,
                                      1.0,
                                      -1.0,
                                      536870911.0,
                                      -536870912.0,
                                      536870912.0,
                                      1e12,
                                      12.34,
                                      -0.07,
                                      5368709.11,
                                      0.1,
                                      1.0 / 3.0,
                                      -2.5e-300,
                                      1.7e308,
                                      123456789.123456789,
                                      9007199254740993.0,
                                      0.5,
                                      -1234.5678};
    // 536,870,912 and −536,870,913 lie just outside the 30-bit range.
    const std::vector<std::int64_t> integers{0, 42, -42, 536870911, 536870912, -536870913, 1LL << 40};
    // Money is in ten-thousandths: −9999999999999 reads back as −999,999,999.9999, compared
    // against the same division n / 10000.0.
    const std::vector<std::int64_t> money{1, -1, 12345678910, 50000, -9999999999999};
    QTemporaryDir dir;
    const QString file = exportXls(dir.filePath(QStringLiteral("n")), [&](SheetWriter& writer) {
        writer.begin({});
        for (double n : numbers) {
            const std::array<Cell, 1> cells{Cell::fromNumber(n)};
            writer.writeRow({cells});
        }
        for (std::int64_t n : integers) {
            const std::array<Cell, 1> cells{Cell::fromInteger(n)};
            writer.writeRow({cells});
        }
        for (std::int64_t n : money) {
            const std::array<Cell, 1> cells{Cell::fromMoney(n)};
            writer.writeRow({cells});
        }
        writer.end();
    });
    const QJsonObject sheet = readWorkbook(QStringLiteral("read_xls.py"), file)[u"sheets"][0].toObject();
    int row = 0;
    for (double n : numbers)
        EXPECT_EQ(cellAt(sheet, row++, 0)[u"v"].toDouble(), n) << row;
    for (std::int64_t n : integers)
        EXPECT_EQ(cellAt(sheet, row++, 0)[u"v"].toDouble(), double(n)) << row;
    for (std::int64_t n : money)
        EXPECT_EQ(cellAt(sheet, row++, 0)[u"v"].toDouble(), n / 10000.0) << row;
}

TEST(XlsExport, MoreThan256ColumnsIsAnError)
{
    QTemporaryDir dir;
    try {
        // 257 cells are one more than the 256 columns allowed, so the export throws ExportError.
        exportXls(dir.filePath(QStringLiteral("wide")), [](SheetWriter& writer) {
            writer.begin({});
            std::vector<Cell> cells(257, Cell::fromInteger(1));
            writer.writeRow({cells});
            writer.end();
        });
        FAIL() << "no error";
    } catch (const ExportError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("не более 256 столбцов")));
    }
    // After the failure no file, not even a hidden partial one, is left in the directory.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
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

// Each case pairs the text written with the text expected back. In the cut case, 32,766 units plus
// a 2-unit emoji plus "x" make 32,769, so the whole emoji is dropped. Likewise 20,000 emojis are
// 40,000 units, and the whole-pair length within 32,767 is 32,766, so 16,383 emojis remain.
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

TEST(XlsExport, SurrogatePairsAreNeverSplitOrCut)
{
    QTemporaryDir dir;
    const std::vector<PairCase> cases = pairCases();
    const QString file = exportXls(dir.filePath(QStringLiteral("pairs")), [&](SheetWriter& writer) {
        writer.begin({});
        for (const PairCase& c : cases) {
            // The second cell after each long text checks that the reader is still in step after
            // the split string.
            std::array<Cell, 2> cells{Cell::fromText(c.written), Cell::fromText(QStringView(u"после"))};
            writer.writeRow({cells});
        }
        writer.end();
    });
    const QJsonObject sheet = readWorkbook(QStringLiteral("read_xls.py"), file)[u"sheets"][0].toObject();
    ASSERT_EQ(sheet[u"rows"].toInt(), int(cases.size()));
    for (int r = 0; r < int(cases.size()); ++r) {
        const QString read = cellAt(sheet, r, 0)[u"v"].toString();
        // Lengths are compared first so that a failure reports them. The full comparison sits
        // inside EXPECT_TRUE so that tens of thousands of units are not printed.
        EXPECT_EQ(read.size(), cases[r].read.size()) << cases[r].name;
        EXPECT_TRUE(read == cases[r].read) << cases[r].name;
        EXPECT_EQ(cellAt(sheet, r, 1)[u"v"].toString(), QStringLiteral("после")) << cases[r].name;
    }
}

} // namespace
