// Grid views exported through the adapters and read back by independent readers:
// what the view shows (visible columns, lookup names, typed money and dates with
// their formats, group rows, footer), all rows or the selection, and the file rules.
#include "gridsample.h"
#include "platform/export/gridexport.h"
#include "platform/grid/bandedtableview.h"
#include "readback.h"
#include "support/responder.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace platform::exporting;
using namespace exporttest;

namespace {

// readWorkbook returns JSON with a "sheets" array; only the first sheet is used here.
QJsonObject firstSheet(const QJsonObject& book)
{
    return book[u"sheets"].toArray()[0].toObject();
}

// Returns the cell's "v" as a string; for a numeric value QJsonValue::toString gives an empty
// string, so this helper only suits text cells.
QString text(const QJsonObject& sheet, int row, int column)
{
    return cellAt(sheet, row, column)[u"v"].toString();
}

class GridExport : public ::testing::Test
{
protected:
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    QTemporaryDir folder;
    GoodsGrid goods;
};

TEST_F(GridExport, GroupedGridToXlsxShowsGroupRowsLookupNamesTypedValuesAndTheFooter)
{
    // With ID hidden, four columns remain, the goods name first.
    goods.view->columnByFieldName("ID")->setVisible(false);
    goods.groupByGoodsGroup();
    // In these tests, making the first flag false keeps collapsed groups collapsed, making the
    // second false writes only the selection, and making the third false writes the displayed
    // text.
    const QString file = ExportGridToXLSX(path("GridToXML"), *goods.view, true, true, true);
    // "GridToXML" has no extension, so ".xlsx" is added.
    ASSERT_EQ(file, path("GridToXML.xlsx"));

    const QJsonObject sheet = firstSheet(readWorkbook(QStringLiteral("read_xlsx.py"), file));
    // Caption row, two groups of two lines each, the footer.
    ASSERT_EQ(sheet[u"rows"].toInt(), 8);
    ASSERT_EQ(sheet[u"cols"].toInt(), 4);
    EXPECT_EQ(text(sheet, 0, 0), QStringLiteral("Товар"));
    EXPECT_EQ(text(sheet, 0, 1), QStringLiteral("Группа"));
    EXPECT_TRUE(cellAt(sheet, 0, 0)[u"bold"].toBool());
    EXPECT_EQ(text(sheet, 1, 0), QStringLiteral("Группа : Напитки"));
    EXPECT_EQ(text(sheet, 4, 0), QStringLiteral("Группа : Бакалея"));
    const QJsonArray merged = sheet[u"merged"].toArray();
    ASSERT_EQ(merged.size(), 2);
    // Ranges read as first row, last row, first column, last column: the group row at row 1 spans
    // columns 0 to 3.
    EXPECT_EQ(merged[0].toArray(), (QJsonArray{1, 1, 0, 3}));
    EXPECT_EQ(merged[1].toArray(), (QJsonArray{4, 4, 0, 3}));

    // "Кофе": the group's name, the money as a number with the column's format.
    EXPECT_EQ(text(sheet, 3, 0), QStringLiteral("Кофе"));
    EXPECT_EQ(text(sheet, 3, 1), QStringLiteral("Напитки"));
    const QJsonObject sum = cellAt(sheet, 3, 2);
    EXPECT_EQ(sum[u"t"].toString(), QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(sum[u"v"].toDouble(), 1300.0);
    // The money cell is a number that carries the column's display pattern as its Excel format.
    EXPECT_EQ(sum[u"f"].toString(), QStringLiteral("###,###,##0.00"));
    const QJsonObject day = cellAt(sheet, 3, 3);
    EXPECT_EQ(day[u"t"].toString(), QStringLiteral("d"));
    // The date is a typed date cell ("d"), not its displayed text.
    EXPECT_EQ(day[u"v"].toString(), QStringLiteral("2024-03-03T00:00:00"));
    // A missing date gives an empty cell ("e") rather than an empty string.
    EXPECT_EQ(cellAt(sheet, 6, 3)[u"t"].toString(), QStringLiteral("e")); // "Молоко" has no date

    const QJsonObject footer = cellAt(sheet, 7, 2);
    EXPECT_EQ(footer[u"t"].toString(), QStringLiteral("n"));
    // The footer holds the column total as a bold number.
    EXPECT_DOUBLE_EQ(footer[u"v"].toDouble(), 1530.75);
    EXPECT_TRUE(footer[u"bold"].toBool());
}

TEST_F(GridExport, GroupRowSummariesTravelWithTheGroupRowAndMakeNoFooterRows)
{
    goods.groupByGoodsGroup();
    goods.view->setGroupFooterMode(platform::grid::GroupFooterMode::AlwaysVisible);
    // The quoted part of the pattern is literal text before the number.
    goods.view->addGroupRowSummary(goods.view->columnByFieldName("SUM"), platform::grid::SummaryKind::Sum,
                                   QStringLiteral("'Сумма '0.00"));
    const QJsonObject rowOnly = firstSheet(
        readWorkbook(QStringLiteral("read_xlsx.py"), ExportGridToXLSX(path("row"), *goods.view, true, true, true)));
    // Caption row, two groups of two lines each, the footer: no group footer rows.
    ASSERT_EQ(rowOnly[u"rows"].toInt(), 8);
    EXPECT_TRUE(text(rowOnly, 1, 0).startsWith(QStringLiteral("Группа : Напитки (Сумма ")))
        << text(rowOnly, 1, 0).toStdString();

    goods.view->addGroupSummary(goods.view->columnByFieldName("SUM"), platform::grid::SummaryKind::Count,
                                QStringLiteral("0"));
    const QJsonObject both = firstSheet(
        readWorkbook(QStringLiteral("read_xlsx.py"), ExportGridToXLSX(path("both"), *goods.view, true, true, true)));
    // Each group closes with a footer row that holds only the footer-placed count.
    ASSERT_EQ(both[u"rows"].toInt(), 10);
    const QJsonObject count = cellAt(both, 4, 3);
    EXPECT_EQ(count[u"t"].toString(), QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(count[u"v"].toDouble(), 2.0);
}

TEST_F(GridExport, CollapsedGroupsStayGroupRowsWithoutExpanding)
{
    goods.groupByGoodsGroup();
    goods.view->collapseAll();
    const QString file = ExportGridToExcel(path("g"), *goods.view, false, true, true);
    const QJsonObject sheet = firstSheet(readWorkbook(QStringLiteral("read_xls.py"), file));
    // Collapsed groups give captions, two group rows and the footer, with no data lines.
    ASSERT_EQ(sheet[u"rows"].toInt(), 4); // captions, two group rows, footer
    EXPECT_EQ(text(sheet, 1, 0), QStringLiteral("Группа : Напитки"));
    EXPECT_EQ(text(sheet, 2, 0), QStringLiteral("Группа : Бакалея"));
}

TEST_F(GridExport, SelectionOnlyWritesTheSelectedRowsAndAllWritesEveryRow)
{
    goods.view->setMultiSelect(true);
    // Rows are selected in the order 3, then 1; the checks below fix which of them comes first in
    // the file.
    goods.view->selectRow(3);
    goods.view->selectRow(1);
    const QJsonObject selected = firstSheet(readWorkbook(
        QStringLiteral("read_xls.py"), ExportGridToExcel(path("sel"), *goods.view, true, false, true)));
    ASSERT_EQ(selected[u"rows"].toInt(), 4); // captions, two rows, footer
    EXPECT_EQ(text(selected, 1, 1), QStringLiteral("Сахар"));
    EXPECT_EQ(text(selected, 2, 1), QStringLiteral("Молоко"));
    // The code column stays numeric in the selection export too.
    EXPECT_EQ(cellAt(selected, 1, 0)[u"t"].toString(), QStringLiteral("n"));

    const QJsonObject all = firstSheet(readWorkbook(
        QStringLiteral("read_xls.py"), ExportGridToExcel(path("all"), *goods.view, true, true, true)));
    // 6 = caption row + all four lines + footer.
    EXPECT_EQ(all[u"rows"].toInt(), 6);
}

TEST_F(GridExport, WithoutNativeFormatEveryCellIsTheTextShown)
{
    const QString file = ExportGridToXLSX(path("t"), *goods.view, true, true, false);
    const QJsonObject sheet = firstSheet(readWorkbook(QStringLiteral("read_xlsx.py"), file));
    // Row 3 of the sheet is grid row 2 after the caption; without native format its SUM cell is a
    // string equal to the grid's display text.
    EXPECT_EQ(cellAt(sheet, 3, 3)[u"t"].toString(), QStringLiteral("s"));
    EXPECT_EQ(text(sheet, 3, 3), goods.view->cellDisplayText(2, goods.view->columnByFieldName("SUM")));
    // Row 1 is the first data line, and column 4 holds its date as displayed text.
    EXPECT_EQ(text(sheet, 1, 4), QStringLiteral("01.03.2024"));
}

TEST_F(GridExport, TextWithPipesAsTheOrderTabWritesIt)
{
    goods.groupByGoodsGroup();
    const QString file =
        ExportGridToText(path("FilesaveTXT.text"), *goods.view, true, true, QStringLiteral("|"), {}, {});
    EXPECT_EQ(file, path("FilesaveTXT.txt"));
    // The whole file is compared with a stored expected copy.
    expectMatchesGolden(file, QStringLiteral("grid-grouped-pipe.txt"));
}

TEST_F(GridExport, BandedViewWritesItsBandsMergedAboveTheCaptions)
{
    platform::grid::BandedTableView banded;
    banded.setDataSource(&goods.linesSource);
    banded.createColumnsForAllFields();
    platform::grid::GridBand* goodsBand = banded.addBand(QStringLiteral("Товар"));
    platform::grid::GridBand* salesBand = banded.addBand(QStringLiteral("Продажи"));
    for (const char* field : {"ID", "NAME", "GROUPID"})
        banded.setColumnBand(banded.columnByFieldName(field), goodsBand);
    for (const char* field : {"SUM", "DAY"})
        banded.setColumnBand(banded.columnByFieldName(field), salesBand);
    const QString file = ExportGridToXLSX(path("banded"), banded, true, true, true);
    const QJsonObject sheet = firstSheet(readWorkbook(QStringLiteral("read_xlsx.py"), file));
    // 2 + 4: a band row and a caption row above four lines, and no footer row.
    ASSERT_EQ(sheet[u"rows"].toInt(), 2 + 4);
    EXPECT_EQ(text(sheet, 0, 0), QStringLiteral("Товар"));
    EXPECT_EQ(text(sheet, 0, 3), QStringLiteral("Продажи"));
    EXPECT_EQ(text(sheet, 1, 3), QStringLiteral("Сумма"));
    // Each band is merged across its own columns: the first over columns 0 to 2, the second over 3
    // and 4.
    EXPECT_EQ(sheet[u"merged"].toArray(), (QJsonArray{QJsonArray{0, 0, 0, 2}, QJsonArray{0, 0, 3, 4}}));
}

TEST_F(GridExport, XmlCellsKeepTheirTypes)
{
    const QString file = ExportGridToXML(path("FilesaveXML"), *goods.view, true, true);
    ASSERT_EQ(file, path("FilesaveXML.xml"));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&in);
    QStringList rows;
    QString row;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Row")
            row.clear();
        // Each Data element adds "Type:text;" to the current row's string, so both the value and
        // its ss:Type are checked.
        if (xml.isStartElement() && xml.name() == u"Data") {
            const QString type = xml.attributes().value(QStringLiteral("ss:Type")).toString();
            row += type + u':' + xml.readElementText() + u';';
        }
        if (xml.isEndElement() && xml.name() == u"Row")
            rows << row;
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Caption row, four lines and the footer.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0], QStringLiteral("String:Код;String:Товар;String:Группа;String:Сумма;String:Дата;"));
    EXPECT_EQ(
        rows[1],
        QStringLiteral("Number:1;String:Чай;String:Напитки;Number:100.5;DateTime:2024-03-01T00:00:00.000;"));
}

TEST_F(GridExport, AnExistingFileIsReplacedOnlyWhenTheUserAgrees)
{
    QFile old(path("GridToXML.xls"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    support::Responder responder;
    responder.answer(platform::ui::Button::No);
    // The "No" answer gives an empty result, and the question names the final .xls path, not the
    // .txt given.
    EXPECT_EQ(ExportGridToExcel(path("GridToXML.txt"), *goods.view, true, true, true), QString());
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_TRUE(responder.shown()[0].text.contains(path("GridToXML.xls")));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    old.close();

    responder.answer(platform::ui::Button::Yes);
    EXPECT_EQ(ExportGridToExcel(path("GridToXML.txt"), *goods.view, true, true, true), path("GridToXML.xls"));
    // After Yes the replaced file reads back as a full workbook of 6 rows.
    EXPECT_EQ(firstSheet(readWorkbook(QStringLiteral("read_xls.py"), path("GridToXML.xls")))[u"rows"].toInt(),
              6);
}

} // namespace
