// Cross-tabs exported through the adapters: the header layout the user sees
// (merged column groups, the corner, row groups merged down, totals), expand-all,
// the texts, and the flat records behind the cells.
#include "platform/export/pivotexport.h"
#include "readback.h"
#include "tests/platform/pivot/widget/pivotgridfixture.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::exporting;
using namespace exporttest;
using namespace pivotwidgettest;

namespace {

QJsonObject firstSheet(const QJsonObject& book)
{
    return book[u"sheets"].toArray()[0].toObject();
}

QString text(const QJsonObject& sheet, int row, int column)
{
    return cellAt(sheet, row, column)[u"v"].toString();
}

// Shop and goods group in the rows, month in the columns, sum and quantity as data:
// two column levels (month, data field) and two row levels with shop totals.
class PivotExport : public ::testing::Test
{
protected:
    PivotExport()
    {
        fixture.group->moveTo(PivotArea::Row, 1);
        fixture.engine.recalculate();
    }

    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    QTemporaryDir folder;
    GridFixture fixture;
};

TEST_F(PivotExport, TwoLevelCrossTabToXlsxWithMergedHeadersAndTotals)
{
    const QString file = cxExportPivotGridToXLSX(path("FilesaveXLS"), fixture.grid, true, true);
    ASSERT_EQ(file, path("FilesaveXLS.xlsx"));
    const QJsonObject sheet = firstSheet(readWorkbook(QStringLiteral("read_xlsx.py"), file));

    // Columns: 2 row levels, months 1..3 and the grand total, each split in two data fields.
    ASSERT_EQ(sheet[u"cols"].toInt(), 2 + 8);
    // Rows: 2 header levels; Восток (Молоко, Хлеб, total), Запад (Молоко, Хлеб, total),
    // Центр (Сыр, total), the grand total.
    ASSERT_EQ(sheet[u"rows"].toInt(), 2 + 3 + 3 + 2 + 1);
    EXPECT_EQ(text(sheet, 0, 0), QStringLiteral("Магазин / Группа"));
    EXPECT_EQ(text(sheet, 0, 2), QStringLiteral("1"));
    EXPECT_EQ(text(sheet, 1, 2), QStringLiteral("Сумма"));
    EXPECT_EQ(text(sheet, 1, 3), QStringLiteral("Количество"));
    EXPECT_EQ(text(sheet, 0, 8), QStringLiteral("<Суммарный итог>"));
    EXPECT_EQ(text(sheet, 2, 0), QStringLiteral("Восток"));
    EXPECT_EQ(text(sheet, 2, 1), QStringLiteral("Молоко"));
    EXPECT_EQ(text(sheet, 4, 0), QStringLiteral("Восток итог"));
    EXPECT_EQ(text(sheet, 10, 0), QStringLiteral("<Суммарный итог>"));

    const QJsonArray merged = sheet[u"merged"].toArray();
    const auto has = [&](int r1, int r2, int c1, int c2) {
        return merged.contains(QJsonArray{r1, r2, c1, c2});
    };
    EXPECT_TRUE(has(0, 1, 0, 1));   // the corner
    EXPECT_TRUE(has(0, 0, 2, 3));   // month 1 over its two data fields
    EXPECT_TRUE(has(0, 0, 8, 9));   // the grand total over its data fields
    EXPECT_TRUE(has(2, 3, 0, 0));   // Восток over its two groups
    EXPECT_TRUE(has(4, 4, 0, 1));   // its total across both row levels
    EXPECT_TRUE(has(10, 10, 0, 1)); // the grand total

    // Восток / Молоко in month 1: 100 and quantity 1; the shop's total of the sums, bold.
    const QJsonObject sum = cellAt(sheet, 2, 2);
    EXPECT_EQ(sum[u"t"].toString(), QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(sum[u"v"].toDouble(), 100.0);
    EXPECT_EQ(sum[u"f"].toString(), QStringLiteral("###,###,##0.00"));
    EXPECT_DOUBLE_EQ(cellAt(sheet, 4, 8)[u"v"].toDouble(), 180.0);
    EXPECT_TRUE(cellAt(sheet, 4, 8)[u"bold"].toBool());
    EXPECT_DOUBLE_EQ(cellAt(sheet, 10, 8)[u"v"].toDouble(), 1234842.75);
}

TEST_F(PivotExport, ExpandAllOpensCollapsedGroupsAndWithoutItTheyStayClosed)
{
    fixture.shop->collapseAll();
    const QJsonObject collapsed = firstSheet(readWorkbook(
        QStringLiteral("read_xls.py"), cxExportPivotGridToExcel(path("c"), fixture.grid, false, true)));
    ASSERT_EQ(collapsed[u"rows"].toInt(), 2 + 3 + 1);
    EXPECT_EQ(text(collapsed, 2, 0), QStringLiteral("Восток"));
    EXPECT_TRUE(collapsed[u"merged"].toArray().contains(QJsonArray{2, 2, 0, 1}));

    const QJsonObject expanded = firstSheet(readWorkbook(
        QStringLiteral("read_xls.py"), cxExportPivotGridToExcel(path("e"), fixture.grid, true, true)));
    EXPECT_EQ(expanded[u"rows"].toInt(), 2 + 3 + 3 + 2 + 1);
}

TEST_F(PivotExport, HtmlAndTextShowTheCellTexts)
{
    fixture.quantity->setArea(PivotArea::Filter);
    fixture.engine.recalculate();
    expectMatchesGolden(cxExportPivotGridToHTML(path("x"), fixture.grid, true), QStringLiteral("pivot.html"));
    const QString file = cxExportPivotGridToText(path("FilesaveTEXT"), fixture.grid, true, {}, {}, {});
    EXPECT_EQ(file, path("FilesaveTEXT.txt"));
    expectMatchesGolden(file, QStringLiteral("pivot-empty-separator.txt"));
}

TEST_F(PivotExport, DataExportWritesTheRecordsBehindTheCells)
{
    const QString file =
        cxExportPivotGridDataToExcel(path("FilesaveExcel"), fixture.grid, nullptr, true, true, true, false);
    ASSERT_EQ(file, path("FilesaveExcel.xlsx"));
    const QJsonObject sheet = firstSheet(readWorkbook(QStringLiteral("read_xlsx.py"), file));
    ASSERT_EQ(sheet[u"rows"].toInt(), 1 + 7);
    ASSERT_EQ(sheet[u"cols"].toInt(), 5);
    EXPECT_EQ(text(sheet, 0, 0), QStringLiteral("Магазин"));
    EXPECT_EQ(text(sheet, 0, 3), QStringLiteral("Сумма"));
    EXPECT_EQ(text(sheet, 7, 0), QStringLiteral("Центр"));
    EXPECT_EQ(cellAt(sheet, 7, 3)[u"t"].toString(), QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(cellAt(sheet, 7, 3)[u"v"].toDouble(), 1234567.25);
    EXPECT_EQ(cellAt(sheet, 7, 3)[u"f"].toString(), QStringLiteral("###,###,##0.00"));
}

TEST_F(PivotExport, DataExportOfTheSelectionWritesOnlyItsCellsRecords)
{
    fixture.shop->collapseAll();
    fixture.quantity->setVisible(false);
    fixture.engine.recalculate();
    // The row of Запад, the grand-total column: its three records.
    const int west = fixture.rowOf(QStringLiteral("Запад"));
    ASSERT_GE(west, 0);
    const int total = fixture.engine.viewColumnCount() - 1;
    fixture.grid.selectCells(west, total, west, total);
    const QString file =
        cxExportPivotGridDataToExcel(path("sel"), fixture.grid, nullptr, false, false, true, false);
    const QJsonObject sheet = firstSheet(readWorkbook(QStringLiteral("read_xlsx.py"), file));
    ASSERT_EQ(sheet[u"rows"].toInt(), 3);
    ASSERT_EQ(sheet[u"cols"].toInt(), 4); // the hidden quantity left out
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(text(sheet, row, 0), QStringLiteral("Запад"));
}

} // namespace
