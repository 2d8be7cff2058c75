// The cell chart window opened on cells of a real cross-tab grid over small sales
// tables, clicked where a user clicks: which columns or rows become bars, what the
// bars read from the cells' texts, the messages for cells without a field, the
// conversion of the texts, and printing.
#include "analysis/KorvelDetailinChart.h"
#include "data/FIBDataModul.h"
#include "platform/dataset/dataset.h"
#include "platform/format/money.h"
#include "platform/grid/chartview.h"
#include "platform/grid/grid.h"
#include "platform/pivot/datasetpivotsource.h"
#include "platform/pivot/pivotengine.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/print/printpreviewdialog.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "support/fielddefs.h"
#include "support/responder.h"
#include "support/widgets.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

namespace ds = platform::dataset;
namespace pv = platform::pivot;
using platform::format::Money;
using platform::grid::ChartView;

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

struct Sale
{
    const char* shop;
    const char* group;
    int year;
    int month;
    const char* sum; // money as text
    int quantity;
};

// A cross-tab over a table of sales, shown by the cross-tab grid the way a tab
// shows it; the caller places the fields.
struct CrossTab
{
    explicit CrossTab(const std::vector<Sale>& sales)
    {
        records.openEmpty({support::fieldDef("SHOP", ds::DataType::String), support::fieldDef("GRP", ds::DataType::String),
                           support::fieldDef("YEAR", ds::DataType::Int32), support::fieldDef("MONTH", ds::DataType::Int32),
                           support::fieldDef("SUM", ds::DataType::Money), support::fieldDef("QTY", ds::DataType::Int32)});
        ds::RowAppender appender(records);
        for (const Sale& s : sales) {
            appender.column(0).appendUtf8(s.shop);
            appender.column(1).appendUtf8(s.group);
            appender.column(2).appendRaw(s.year);
            appender.column(3).appendRaw(s.month);
            appender.column(4).appendRaw(Money::parse(QString::fromLatin1(s.sum))->raw());
            appender.column(5).appendRaw(s.quantity);
        }
        appender.finish();
        engine.setThreadCount(1);
        engine.beginUpdate();
        shop = &engine.addField(q("Магазин"), QStringLiteral("SHOP"));
        group = &engine.addField(q("Группа"), QStringLiteral("GRP"));
        year = &engine.addField(q("Год"), QStringLiteral("YEAR"));
        month = &engine.addField(q("Месяц"), QStringLiteral("MONTH"));
        sum = &engine.addField(q("Сумма"), QStringLiteral("SUM"), pv::PivotArea::Data, 0);
        sum->setDisplayFormat(QStringLiteral("###,###,##0.00"));
        quantity = &engine.addField(q("Количество"), QStringLiteral("QTY"), pv::PivotArea::Data, 1);
        source = std::make_unique<pv::DatasetPivotSource>(records, engine);
    }

    void show()
    {
        engine.endUpdate();
        grid.setEngine(&engine);
        grid.resize(1200, 700);
        grid.show();
        QApplication::processEvents();
    }

    // The hit test of a click on the cell of data field `dataField` in the first row
    // whose header reads `row` and the first column under the header `column` (the
    // innermost header above the data headers; "" for the grand-total column).
    pv::PivotHitTest click(const QString& row, const QString& column, const pv::PivotField* dataField) const
    {
        int r = -1;
        for (int i = 0; i < engine.viewRowCount() && r < 0; ++i) {
            if (engine.viewRowItem(i)->displayText() == row)
                r = i;
        }
        int c = -1;
        for (int j = 0; j < engine.viewColumnCount() && c < 0; ++j) {
            const pv::PivotViewItem* item = engine.viewColumnItem(j);
            if (item->field() != dataField)
                continue;
            const pv::PivotViewItem* group = item->parent();
            if (column.isEmpty() ? group == nullptr : (group && group->displayText() == column))
                c = j;
        }
        EXPECT_GE(r, 0) << row.toStdString();
        EXPECT_GE(c, 0) << column.toStdString();
        if (r < 0 || c < 0)
            return {};
        const_cast<pv::PivotGrid&>(grid).scrollToCell(r, c);
        const pv::PivotHitTest hit = grid.hitTestAt(grid.cellRect(r, c).center());
        EXPECT_TRUE(hit.HitAtDataCell());
        return hit;
    }

    ds::Dataset records;
    pv::PivotEngine engine;
    pv::PivotGrid grid;
    pv::PivotField* shop = nullptr;
    pv::PivotField* group = nullptr;
    pv::PivotField* year = nullptr;
    pv::PivotField* month = nullptr;
    pv::PivotField* sum = nullptr;
    pv::PivotField* quantity = nullptr;

private:
    std::unique_ptr<pv::DatasetPivotSource> source;
};

// What the chart window showed while it was open.
struct Chart
{
    bool opened = false;
    QString title;
    int dataGroups = 0;
    int series = 0;
    QString groupCaption;
    bool groupVisible = false;
    QString seriesCaption;
    QStringList categories;
    std::vector<std::optional<double>> values;
    bool cellChartOnLevel = false;
};

Chart readChart(TFrmDetailinChart& window)
{
    Chart chart;
    chart.opened = true;
    chart.title = window.windowTitle();
    const ChartView& view = *window.cxGrid1ChartView1;
    chart.dataGroups = view.dataGroupCount();
    chart.series = view.seriesCount();
    if (chart.dataGroups > 0) {
        chart.groupCaption = view.dataGroup(0)->caption();
        chart.groupVisible = view.dataGroup(0)->isVisible();
    }
    chart.categories = view.categories();
    if (chart.series > 0) {
        chart.seriesCaption = view.series(0)->caption();
        for (int i = 0; i < chart.categories.size(); ++i)
            chart.values.push_back(view.seriesValue(0, i));
    }
    chart.cellChartOnLevel = window.cxGrid1Level1->gridView() == window.cxGrid1ChartView1.get();
    return chart;
}

class ChartWindow : public ::testing::Test
{
protected:
    // Opens the chart as the cross-tab's cell menu does ("КроссГрафикКолонки" for kind
    // 1, "КроссГрафикСтроки" for kind 2); `whileOpen` acts on the window, then
    // "Закрыть" closes it.
    Chart open(const pv::PivotHitTest& hit, int kind,
               const std::function<void(TFrmDetailinChart&)>& whileOpen = {})
    {
        return open(hit, kind, kind == 1 ? 2 : 3, whileOpen);
    }

    // The same with the origin the opener sets in ASelectForm.
    Chart open(const pv::PivotHitTest& hit, int kind, int selectForm,
               const std::function<void(TFrmDetailinChart&)>& whileOpen = {})
    {
        Chart chart;
        QPointer<QDialog> shown;
        responder.onWindow(QStringLiteral("TFrmDetailinChart"), [&](QDialog& dialog) {
            auto& window = static_cast<TFrmDetailinChart&>(dialog);
            QApplication::processEvents(); // the activation of the shown window
            shown = &window;
            chart = readChart(window);
            if (whileOpen)
                whileOpen(window);
            support::click(&window, QStringLiteral("cxButton1"));
            EXPECT_EQ(window.result(), QDialog::Accepted);
        });
        ASelectForm = selectForm;
        ShowChartDataForCellInGrid(hit.crossCell, hit.dataFieldIndex, kind, hit.columnIndex, hit.rowIndex);
        EXPECT_TRUE(shown.isNull()) << "the window outlived its closing";
        return chart;
    }

    support::Responder responder;
};

// Two years of months in the columns, the shops in the rows, both data fields in the
// columns: the month columns of every year carry a sum and a quantity column, each year
// a total pair, the grand total a last pair.
const std::vector<Sale> kMonthlySales = {
    {"Восток", "Молоко", 2025, 1, "1000.50", 1}, {"Восток", "Молоко", 2025, 2, "200", 2},
    {"Восток", "Хлеб", 2026, 1, "234.06", 3},    {"Восток", "Хлеб", 2026, 3, "10", 4},
    {"Запад", "Молоко", 2025, 1, "5", 5},        {"Запад", "Хлеб", 2026, 1, "7", 6},
};

struct MonthlyTab : CrossTab
{
    MonthlyTab() : CrossTab(kMonthlySales)
    {
        shop->moveTo(pv::PivotArea::Row, 0);
        year->moveTo(pv::PivotArea::Column, 0);
        month->moveTo(pv::PivotArea::Column, 1);
        show();
    }
};

TEST_F(ChartWindow, AlongTheColumnsChartsTheClickedFieldsMonthsOfEveryYearWithoutTotals)
{
    MonthlyTab tab;
    const Chart chart = open(tab.click(q("Восток"), QStringLiteral("2"), tab.sum), 1);
    ASSERT_TRUE(chart.opened);
    EXPECT_EQ(chart.title, q("Графическое представление"));
    EXPECT_TRUE(chart.cellChartOnLevel);
    EXPECT_EQ(chart.groupCaption, q("Месяц"));
    EXPECT_TRUE(chart.groupVisible);
    EXPECT_EQ(chart.seriesCaption, q("Сумма"));
    ASSERT_EQ(chart.series, 1);
    // The month columns of both years under the sum: the raw months as categories, the
    // same month of two years in one bar. No quantity column and no year total (they
    // would add 2025 and 2026 as categories or the quantities to the sums).
    EXPECT_EQ(chart.categories, QStringList({"1", "2", "3"}));
    ASSERT_EQ(chart.values.size(), 3u);
    EXPECT_DOUBLE_EQ(chart.values[0].value_or(-1), 1000.5 + 234.06); // "1 000,50" and "234,06"
    EXPECT_DOUBLE_EQ(chart.values[1].value_or(-1), 200.0);
    EXPECT_DOUBLE_EQ(chart.values[2].value_or(-1), 10.0);
    EXPECT_TRUE(responder.messageTexts().isEmpty());
}

TEST_F(ChartWindow, AlongTheColumnsOfTheSecondDataFieldChartsItsOwnColumns)
{
    MonthlyTab tab;
    const Chart chart = open(tab.click(q("Восток"), QStringLiteral("1"), tab.quantity), 1);
    EXPECT_EQ(chart.seriesCaption, q("Количество"));
    EXPECT_EQ(chart.categories, QStringList({"1", "2", "3"}));
    ASSERT_EQ(chart.values.size(), 3u);
    EXPECT_EQ(chart.values[0], 1.0 + 3.0);
    EXPECT_EQ(chart.values[1], 2.0);
    EXPECT_EQ(chart.values[2], 4.0);
}

TEST_F(ChartWindow, TheShownWindowsActivationShowsTheViewOfItsOrigin)
{
    MonthlyTab tab;
    // Opened from the daily sales: the level shows the bound chart, the cell's chart
    // stays filled behind it.
    bool salesChartShown = false;
    const Chart chart =
        open(tab.click(q("Восток"), QStringLiteral("2"), tab.sum), 1, 1, [&](TFrmDetailinChart& window) {
            salesChartShown = window.cxGrid1Level1->gridView() == window.cxGrid1DBChartView1.get();
        });
    EXPECT_TRUE(salesChartShown);
    EXPECT_FALSE(chart.cellChartOnLevel);
    EXPECT_EQ(chart.categories, QStringList({"1", "2", "3"}));
}

TEST_F(ChartWindow, AnEmptyCellGivesACategoryWithoutAValue)
{
    MonthlyTab tab;
    // The west sold nothing in February or March: those cells are empty.
    const pv::PivotHitTest hit = tab.click(q("Запад"), QStringLiteral("1"), tab.sum);
    const Chart chart = open(hit, 1);
    EXPECT_EQ(chart.categories, QStringList({"1", "2", "3"}));
    ASSERT_EQ(chart.values.size(), 3u);
    EXPECT_EQ(chart.values[0], 12.0);
    EXPECT_EQ(chart.values[1], std::nullopt);
    EXPECT_EQ(chart.values[2], std::nullopt);
}

TEST_F(ChartWindow, TheGrandTotalColumnHasNoColumnToChart)
{
    MonthlyTab tab;
    const Chart chart = open(tab.click(q("Восток"), QString(), tab.sum), 1);
    ASSERT_TRUE(chart.opened);
    EXPECT_EQ(responder.messageTexts(), QStringList({q("Не определен столбец")}));
    EXPECT_EQ(chart.dataGroups, 1);
    EXPECT_EQ(chart.series, 0);
    EXPECT_TRUE(chart.categories.isEmpty());
}

// Shops and goods groups in the rows, months in the columns.
const std::vector<Sale> kGroupSales = {
    {"Восток", "Молоко", 2025, 1, "100", 1}, {"Восток", "Хлеб", 2025, 1, "30", 1},
    {"Запад", "Молоко", 2025, 1, "70", 1},   {"Запад", "Сыр", 2025, 1, "12.5", 1},
    {"Запад", "Хлеб", 2025, 2, "20", 1},
};

struct GroupTab : CrossTab
{
    GroupTab() : CrossTab(kGroupSales)
    {
        shop->moveTo(pv::PivotArea::Row, 0);
        group->moveTo(pv::PivotArea::Row, 1);
        month->moveTo(pv::PivotArea::Column, 0);
        show();
    }
};

TEST_F(ChartWindow, AlongTheRowsOfASecondLevelRowChartsThatLevelsRowsOnly)
{
    GroupTab tab;
    const Chart chart = open(tab.click(q("Молоко"), QStringLiteral("1"), tab.sum), 2);
    ASSERT_TRUE(chart.opened);
    EXPECT_EQ(chart.groupCaption, q("Группа"));
    EXPECT_EQ(chart.seriesCaption, q("Сумма"));
    // The groups of both shops in January, one bar per group; the shop totals and the
    // grand total would have added 130, 82,5 and 212,5 under the shops' names.
    EXPECT_EQ(chart.categories, QStringList({q("Молоко"), q("Сыр"), q("Хлеб")}));
    ASSERT_EQ(chart.values.size(), 3u);
    EXPECT_EQ(chart.values[0], 170.0);
    EXPECT_EQ(chart.values[1], 12.5);
    EXPECT_EQ(chart.values[2], 30.0);
    EXPECT_TRUE(responder.messageTexts().isEmpty());
}

TEST_F(ChartWindow, AlongTheRowsOfAShopTotalChartsTheShops)
{
    GroupTab tab;
    const Chart chart = open(tab.click(q("Запад итог"), QStringLiteral("1"), tab.sum), 2);
    EXPECT_EQ(chart.groupCaption, q("Магазин"));
    EXPECT_EQ(chart.categories, QStringList({q("Восток"), q("Запад")}));
    ASSERT_EQ(chart.values.size(), 2u);
    EXPECT_EQ(chart.values[0], 130.0);
    EXPECT_EQ(chart.values[1], 82.5);
}

TEST_F(ChartWindow, TheGrandTotalRowHasNoRowToChart)
{
    GroupTab tab;
    const pv::PivotHitTest hit = tab.click(
        tab.engine.viewRowItem(tab.engine.viewRowCount() - 1)->displayText(), QStringLiteral("1"), tab.sum);
    const Chart chart = open(hit, 2);
    ASSERT_TRUE(chart.opened);
    EXPECT_EQ(responder.messageTexts(), QStringList({q("Не определена строка ")}));
    EXPECT_EQ(chart.series, 1);
    EXPECT_TRUE(chart.categories.isEmpty());
}

TEST_F(ChartWindow, ATextThatIsNoNumberShowsTheConversionErrorAndNoChart)
{
    GroupTab tab;
    // A measure whose cells read "н/д" (no data) instead of a figure.
    tab.engine.beginUpdate();
    pv::PivotField& mark = tab.engine.addField(q("Отметка"), QString(), pv::PivotArea::Data, 2);
    mark.setSummaryType(pv::SummaryType::Custom);
    mark.setOnCalculateCustomSummary([](pv::PivotField&, pv::PivotCustomSummary& summary) {
        summary.SetSummaryByIndex(pv::SummaryType::Custom, q("н/д"));
    });
    tab.engine.endUpdate();
    const pv::PivotHitTest hit = tab.click(q("Молоко"), QStringLiteral("1"), &mark);
    ASelectForm = 3;
    // No window is queued: one shown would fail the test.
    EXPECT_FALSE(platform::ui::guarded([&] {
        ShowChartDataForCellInGrid(hit.crossCell, hit.dataFieldIndex, 2, hit.columnIndex, hit.rowIndex);
    }));
    EXPECT_EQ(responder.messageTexts(),
              QStringList({q("«» не является допустимым числом с плавающей точкой")}));
}

TEST(ChartTexts, DeleteSPaceKeepsDigitsCommasAndMinusSigns)
{
    EXPECT_EQ(DeleteSPace(q("1 234,56")), QStringLiteral("1234,56"));
    EXPECT_EQ(DeleteSPace(q("−1\u00A0234.5 руб. 25,3%")), QStringLiteral("1234525,3"));
    EXPECT_EQ(DeleteSPace(q("-12,5")), QStringLiteral("-12,5"));
    EXPECT_EQ(DeleteSPace(q("н/д")), QString());
}

TEST(ChartTexts, CellTextsReadAsNumbersOfTheRussianNotation)
{
    const struct
    {
        const char* text;
        double number;
    } cases[] = {
        {"1 234,56", 1234.56},
        {"1\u00A0234\u00A0567,25", 1234567.25}, // the locale's own digit grouping
        {"25,3%", 25.3},
        {"-12,5", -12.5},
        {"1.234,5", 1234.5}, // a point as the thousands sign is dropped
        {"1.5", 15.0},       // and so is a decimal point
        {"0", 0.0},
        {"12 руб.", 12.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(StrToFloat(DeleteSPace(q(c.text))), c.number) << c.text;
}

TEST(ChartTexts, WhatIsNoNumberAfterCleaningRaisesTheConversionError)
{
    for (const char* text : {"н/д", "1,2,3", "12-5", "-", ","}) {
        try {
            StrToFloat(DeleteSPace(q(text)));
            ADD_FAILURE() << text << " converted";
        } catch (const platform::AppError& error) {
            EXPECT_EQ(error.message(),
                      q("«%1» не является допустимым числом с плавающей точкой").arg(DeleteSPace(q(text))));
        }
    }
}

TEST_F(ChartWindow, PrintPreviewsTheCurrentLinkOfTheChartPrinter)
{
    MonthlyTab tab;
    const Chart chart =
        open(tab.click(q("Восток"), QStringLiteral("2"), tab.sum), 1, [&](TFrmDetailinChart& window) {
            EXPECT_EQ(window.dxCPChartPrint.linkCount(), 1);
            EXPECT_EQ(window.dxCPChartPrint.currentLinkNumber(), 1);
            bool previewed = false;
            responder.onWindow(QStringLiteral("PrintPreview"), [&](QDialog& dialog) {
                auto& preview = dynamic_cast<platform::print::PrintPreviewDialog&>(dialog);
                previewed = true;
                EXPECT_EQ(preview.windowTitle(), q("Предварительный просмотр"));
                EXPECT_EQ(&preview.link(), &window.dxCPChartPrint.link(1));
                EXPECT_EQ(preview.pageCount(), 1);
                preview.reject();
            });
            support::click(&window, QStringLiteral("cxButton3"));
            EXPECT_TRUE(previewed);
            EXPECT_EQ(window.dxCPChartPrint.currentLinkNumber(), 1);
        });
    EXPECT_TRUE(chart.opened);
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(ChartWindow, PrintingTheChartToPdfGivesOnePageWithTheChartsPicture)
{
    MonthlyTab tab;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chart.pdf"));
    open(tab.click(q("Восток"), QStringLiteral("2"), tab.sum), 1,
         [&](TFrmDetailinChart& window) { EXPECT_EQ(window.dxCPChartPrint.printToPdf(1, path), 1); });
    EXPECT_TRUE(
        run(QStringLiteral("/usr/bin/pdfinfo"), {path}).contains(QRegularExpression("Pages:\\s+1\\n")));
    // A two-line heading, then one line per image: the chart is one picture.
    const QStringList images = run(QStringLiteral("/usr/bin/pdfimages"), {QStringLiteral("-list"), path})
                                   .split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 3) << images.join('\n').toStdString();
}

TEST(ChartWindowViews, ActivationShowsTheViewThatASelectFormNames)
{
    TuniFDataModul sales;
    uniFDataModul = &sales;
    TFrmDetailinChart window;
    ChartView* cellChart = window.cxGrid1ChartView1.get();
    ChartView* salesChart = window.cxGrid1DBChartView1.get();
    EXPECT_EQ(window.cxGrid1Level1->gridView(), cellChart);

    ASelectForm = 1;
    window.FormActivate();
    EXPECT_EQ(window.cxGrid1Level1->gridView(), salesChart);
    EXPECT_EQ(window.DataSource1.dataset(), &sales.UniQrySelectWaresSellsOfDays);
    EXPECT_EQ(salesChart->activeDataGroup()->fieldName(), QStringLiteral("OUTDATE"));

    // Any other value leaves the window as it is.
    ASelectForm = 0;
    window.FormActivate();
    EXPECT_EQ(window.cxGrid1Level1->gridView(), salesChart);

    ASelectForm = 3;
    window.FormActivate();
    EXPECT_EQ(window.cxGrid1Level1->gridView(), cellChart);
    EXPECT_EQ(window.DataSource1.dataset(), nullptr);
    uniFDataModul = nullptr;
}

} // namespace
