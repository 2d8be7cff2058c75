/*
 * Tests for SalesLinkedViews, the panel of linked views attached to a pivot grid. Each test builds
 * a small sales dataset, lays a cross-tab over it, and checks what the views rebuild, what they
 * post to themselves and what they export. The fixture creates the dataset, the engine fields, and
 * a window holding the pivot grid, a visibility check box and the views. It installs MessageLog as
 * an event filter on the views, so posted rebuild and width-fitting messages are recorded as they
 * are delivered. Most tests start with showWindow or showGrid, which clear the log after the first
 * show, so only messages caused by the test's own steps are counted.
 */
#include "platform/dataset/column.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/field.h"
#include "platform/export/getfilename.h"
#include "platform/grid/chartview.h"
#include "platform/grid/grid.h"
#include "platform/grid/gridcolumn.h"
#include "platform/grid/tableview.h"
#include "platform/grid/tablewidgets.h"
#include "platform/pivot/datasetpivotsource.h"
#include "platform/pivot/pivotengine.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "support/fielddefs.h"
#include "tests/support/responder.h"
#include "workspace/SalesLinkedViews.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>
#include <string_view>

using namespace platform::pivot;
namespace ds = platform::dataset;
namespace grid = platform::grid;
using platform::format::Money;

namespace {

// Short helper that turns the UTF-8 literals (the Cyrillic captions and values) into QString.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// One source row. The sum is kept as text so that Money::parse can turn it into the raw value the
// money column stores.
struct Sale
{
    const char* shop;
    const char* goods;
    int month;
    const char* sum;
    double quantity;
    const char* unit;
};

// Two shops, two goods, months 1 and 2. The sums add up to 10 + 20 + 5.5 + 1 + 1000 = 1036.5, the
// grand total the footer test expects. Shop "Север" in month 1 has the single row with sum 1000
// and quantity 5.
const std::vector<Sale> kSales = {
    {"Центр", "Кефир", 1, "10", 1, "шт"},   {"Север", "Кефир", 2, "20", 2, "шт"},
    {"Центр", "Батон", 2, "5.5", 3, "шт"},  {"Центр", "Кефир", 2, "1", 4, "шт"},
    {"Север", "Батон", 1, "1000", 5, "кг"},
};

// Every message the views post to themselves, as they are delivered.
struct MessageLog : QObject
{
    // levelTag is filled only for rebuild messages, and view only for best-fit messages; the other
    // member keeps its default.
    struct Entry
    {
        QEvent::Type type;
        int levelTag = -1;
        QWidget* view = nullptr;
    };
    std::vector<Entry> entries;

    // Returns false, so the views still handle every message after it has been logged; the log
    // records delivery, not effect.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == CM_UPDATEGRIDVIEW)
            entries.push_back(
                {event->type(), static_cast<UpdateGridViewMessage*>(event)->levelTag(), nullptr});
        else if (event->type() == CM_APPLYBESTFIT)
            entries.push_back({event->type(), -1, static_cast<ApplyBestFitMessage*>(event)->view()});
        return false;
    }
    // Level tags of the rebuild messages only, in the order they were delivered.
    std::vector<int> rebuiltTags() const
    {
        std::vector<int> tags;
        for (const Entry& e : entries) {
            if (e.type == CM_UPDATEGRIDVIEW)
                tags.push_back(e.levelTag);
        }
        return tags;
    }
    int fittings() const
    {
        return int(std::count_if(entries.begin(), entries.end(),
                                 [](const Entry& e) { return e.type == CM_APPLYBESTFIT; }));
    }
};

// A sales cross-tab over an in-memory dataset: shop in the rows, month in the columns,
// goods in the filter; the document sum and the quantity as data, the unit (a text
// field counted) as data, and a hidden data field whose caption no view column carries.
struct SalesLinkedViewsTest : ::testing::Test
{
    ds::Dataset data;
    PivotEngine engine;
    // Built from references to data and engine, which must be declared above it because members
    // are constructed in declaration order.
    DatasetPivotSource source{data, engine};
    // These point to fields owned by engine and are set in the constructor.
    PivotField* shop = nullptr;
    PivotField* goods = nullptr;
    PivotField* month = nullptr;
    QWidget window;
    PivotGrid* pivot = nullptr;
    QCheckBox* visibility = nullptr;
    SalesLinkedViews* views = nullptr;
    // Default name and filter index of each export prompt, recorded before the real
    // askExportTarget runs.
    std::vector<std::pair<QString, int>> prompts;
    MessageLog log;

    SalesLinkedViewsTest()
    {
        engine.setThreadCount(1);
        // The data is loaded before any field is added. The last argument of addField is the
        // position within the area: data fields take positions 0 to 3.
        load(kSales);
        shop = &engine.addField(q("Склад"), "OUTPLACE", PivotArea::Row, 0);
        goods = &engine.addField(q("Товар"), "OUTNAMEWARES", PivotArea::Filter, 0);
        month = &engine.addField(q("Месяц"), "OUTMANTHOFYEAR", PivotArea::Column, 0);
        engine.addField(q("Сумма по документу"), "OUTSUM", PivotArea::Data, 0);
        engine.addField(q("Количество"), "OUTQUANTITY", PivotArea::Data, 1);
        // The unit is a text field, so it is counted rather than summed; in the export its cell
        // holds a record count.
        engine.addField(q("Ед.изм"), "OUTEDIZ", PivotArea::Data, 2).setSummaryType(SummaryType::Count);
        // A second, hidden data field over OUTSUM. Because it reads the same source field, the
        // drill-down dataset carries it as OUTSUM_2.
        engine.addField(q("Удельный вес к всему доходу"), "OUTSUM", PivotArea::Data, 3).setVisible(false);

        auto* layout = new QVBoxLayout(&window);
        pivot = new PivotGrid(&window);
        pivot->setEngine(&engine);
        layout->addWidget(pivot);
        visibility = new QCheckBox(q("Видимость таблицы"), &window);
        layout->addWidget(visibility);
        // The prompt callback records the prompt and then hands it to the real askExportTarget, so
        // a Responder can answer the dialog it shows.
        views = new SalesLinkedViews(
            *pivot, visibility,
            [this](const platform::exporting::ExportPrompt& prompt) {
                prompts.emplace_back(prompt.defaultName, prompt.filterIndex);
                return platform::exporting::askExportTarget(prompt);
            },
            &window);
        layout->addWidget(views);
        // The filter goes on the views because that is where the messages are posted.
        views->installEventFilter(&log);
        window.resize(1000, 700);
    }

    // Closes and reopens the dataset empty, so rows are replaced rather than appended. The
    // appender's column indices 0 to 5 follow the order of the field definitions; the size 40
    // given to OUTPLACE is checked later.
    void load(const std::vector<Sale>& sales)
    {
        data.close();
        data.openEmpty({support::fieldDef("OUTPLACE", ds::DataType::String, 40),
                        support::fieldDef("OUTNAMEWARES", ds::DataType::String, 80),
                        support::fieldDef("OUTMANTHOFYEAR", ds::DataType::Int32), support::fieldDef("OUTSUM", ds::DataType::Money),
                        support::fieldDef("OUTQUANTITY", ds::DataType::Double), support::fieldDef("OUTEDIZ", ds::DataType::String, 10)});
        ds::RowAppender appender(data);
        for (const Sale& s : sales) {
            appender.column(0).appendUtf8(std::string_view(s.shop));
            appender.column(1).appendUtf8(std::string_view(s.goods));
            appender.column(2).appendRaw(s.month);
            // The sum text is parsed as money, and its raw value is what gets stored.
            appender.column(3).appendRaw(Money::parse(QString::fromLatin1(s.sum))->raw());
            appender.column(4).appendDouble(s.quantity);
            appender.column(5).appendUtf8(std::string_view(s.unit));
        }
        // finish completes the appended rows.
        appender.finish();
    }

    // Delivers what is posted, and then what those messages post (a table rebuild
    // posts its width fitting).
    static void deliver()
    {
        QApplication::processEvents();
        QApplication::processEvents();
    }

    void showWindow()
    {
        window.show();
        deliver();
        // The log is cleared after the first show, so messages from showing the window are not
        // counted.
        log.entries.clear();
    }
    // The box is ticked after the log is cleared. Ticking alone posts nothing, so the log is still
    // empty when this returns.
    void showGrid()
    {
        showWindow();
        visibility->setChecked(true);
        deliver();
    }
    // One change of the cross-tab: the month field leaves the columns and comes back.
    void changeCrossTab()
    {
        month->moveTo(PivotArea::Filter, 0);
        month->moveTo(PivotArea::Column, 0);
    }
    // Column captions in column order.
    QStringList captions(const grid::TableView& view) const
    {
        QStringList list;
        for (int c = 0; c < view.columnCount(); ++c)
            list << view.column(c)->caption();
        return list;
    }
};

// Checks the state right after construction, with no events delivered: the grid is hidden at
// height 200 and has three levels tagged 0 to 2. The table level is active, only the summary
// dataset synchronises, and each data source is wired to its dataset.
TEST_F(SalesLinkedViewsTest, StartsHiddenOnTheTableLevelWithTheSummaryFollowingTheCrossTab)
{
    EXPECT_TRUE(views->cxGrid10->isHidden());
    EXPECT_EQ(views->cxGrid10->height(), 200);
    const char* captionsOfLevels[] = {"Таблица", "График", "Детализация ячейки"};
    QWidget* viewsOfLevels[] = {views->SummaryDBTableView.get(), views->SummaryDBChartView.get(),
                                views->DrillDownDBTableView.get()};
    ASSERT_EQ(views->cxGrid10->levelCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(views->cxGrid10->level(i)->caption(), q(captionsOfLevels[i]));
        EXPECT_EQ(views->cxGrid10->level(i)->tag(), i);
        EXPECT_EQ(views->cxGrid10->level(i)->gridView(), viewsOfLevels[i]);
    }
    EXPECT_EQ(views->cxGrid10->activeLevel(), views->cxGrid10Level1);
    EXPECT_TRUE(views->cxPivotGridSummaryDataSetVolumeOfSell.SynchronizeData());
    EXPECT_FALSE(views->cxPivotGridDrillDownDataSetVolumeOfSell.SynchronizeData());
    EXPECT_TRUE(views->SummaryDBTableView->isFooterVisible());
    EXPECT_EQ(views->DrillDownDBTableView->noDataText(), q("Нет данных"));
    EXPECT_EQ(views->SummaryDBChartView->activeDiagram(), grid::ChartView::Diagram::Column);
    EXPECT_EQ(views->GetPivotGrid(), pivot);
    EXPECT_EQ(views->DSSummaryDataSet.dataset(), &views->cxPivotGridSummaryDataSetVolumeOfSell);
    EXPECT_EQ(views->DSDrillDown.dataset(), &views->cxPivotGridDrillDownDataSetVolumeOfSell);
}

// With the window shown but the grid hidden, neither reloading the data nor changing the cross-tab
// posts anything; the box then shows the grid without building any columns.
TEST_F(SalesLinkedViewsTest, HiddenGridRebuildsNothingAndTickingTheBoxAloneDoesNotEither)
{
    showWindow();
    load(kSales);
    changeCrossTab();
    deliver();
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(views->SummaryDBTableView->columnCount(), 0);

    visibility->setChecked(true);
    deliver();
    EXPECT_FALSE(views->cxGrid10->isHidden());
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(views->SummaryDBTableView->columnCount(), 0);

    // The next change does: one rebuild of the shown level, after the events run.
    changeCrossTab();
    // The columns are still empty here: the rebuild happens when the posted message is delivered,
    // not during the change.
    EXPECT_EQ(views->SummaryDBTableView->columnCount(), 0);
    deliver();
    EXPECT_EQ(log.rebuiltTags(), std::vector<int>(2, 0));
    // Five captions. The goods field sits in the filter area and the hidden data field is not
    // shown, so neither has a column.
    EXPECT_EQ(captions(*views->SummaryDBTableView),
              (QStringList{q("Склад"), q("Месяц"), q("Сумма по документу"), q("Количество"), q("Ед.изм")}));

    // After unticking, changes post nothing again.
    visibility->setChecked(false);
    log.entries.clear();
    changeCrossTab();
    deliver();
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(SalesLinkedViewsTest, OneChangePostsOneRebuildAndTheTableRebuildFitsItsWidths)
{
    // A single move gives one rebuild of level 0. That rebuild posts one fitting, the last entry,
    // aimed at the summary table.
    showGrid();
    month->moveTo(PivotArea::Filter, 0);
    deliver();
    ASSERT_EQ(log.rebuiltTags(), std::vector<int>{0});
    ASSERT_EQ(log.fittings(), 1);
    EXPECT_EQ(log.entries.back().view, views->SummaryDBTableView.get());

    grid::TableView& table = *views->SummaryDBTableView;
    // Four columns: the shop and the three visible data fields, since the month has left the
    // columns.
    ASSERT_EQ(table.columnCount(), 4);
    std::vector<int> fitted;
    for (int c = 0; c < table.columnCount(); ++c)
        fitted.push_back(table.column(c)->width());
    // Widths fitted by the message, not the defaults of new columns.
    table.createColumn(QStringLiteral("OUTPLACE"));
    const int defaultWidth = table.column(table.columnCount() - 1)->width();
    EXPECT_NE(fitted[1], defaultWidth);
    table.applyBestFit();
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(table.column(c)->width(), fitted[std::size_t(c)]) << c;
}

// The window is never shown here, so even a direct call to UpdateSummaryTableView posts nothing.
TEST_F(SalesLinkedViewsTest, NoMessageBeforeTheWindowHasItsHandle)
{
    visibility->setChecked(true);
    changeCrossTab();
    views->UpdateSummaryTableView();
    deliver();
    EXPECT_TRUE(log.entries.empty());
}

// Only the two numeric data fields get Sum footers with format ",.00"; the counted text field gets
// none.
TEST_F(SalesLinkedViewsTest, FootersSumTheNumericDataFieldsMatchedByCaption)
{
    showGrid();
    changeCrossTab();
    deliver();
    grid::TableView& table = *views->SummaryDBTableView;
    ASSERT_EQ(table.footerItems().size(), 2u);
    const char* summed[] = {"Сумма по документу", "Количество"};
    for (int i = 0; i < 2; ++i) {
        const grid::SummaryItem& item = table.footerItems()[std::size_t(i)];
        EXPECT_EQ(item.column->caption(), q(summed[i]));
        EXPECT_EQ(item.kind, grid::SummaryKind::Sum);
        EXPECT_EQ(item.format, QStringLiteral(",.00"));
    }
    // The cells of the flat table add up to the cross-tab's grand total.
    EXPECT_EQ(table.footerText(0), q("1\u00A0036,50"));

    // The drill-down view gets its footers the same way, over all cross-tab fields.
    views->cxGrid10->setActiveLevel(views->cxGrid10Level3);
    // Selecting every view cell hands all five records to the drill-down table.
    pivot->selectCells(0, 0, engine.viewRowCount() - 1, engine.viewColumnCount() - 1);
    deliver();
    grid::TableView& drill = *views->DrillDownDBTableView;
    ASSERT_EQ(drill.rowCount(), 5);
    QStringList footed;
    for (const grid::SummaryItem& item : drill.footerItems())
        footed << item.column->caption();
    // The hidden "Удельный вес к всему доходу" reads OUTSUM too and so has a column here.
    EXPECT_EQ(footed,
              (QStringList{q("Сумма по документу"), q("Количество"), q("Удельный вес к всему доходу")}));
}

// Switching to the chart level posts one tag-1 rebuild and no fitting, because fitting is posted
// only for the table. The chart takes the row and column fields as data groups and the visible
// data fields as series.
TEST_F(SalesLinkedViewsTest, ChartTakesDataGroupsAndSeriesByFieldTag)
{
    showGrid();
    views->cxGrid10->setActiveLevel(views->cxGrid10Level2);
    deliver();
    EXPECT_EQ(log.rebuiltTags(), std::vector<int>{1});
    EXPECT_EQ(log.fittings(), 0);
    const grid::ChartView& chart = *views->SummaryDBChartView;
    ASSERT_EQ(chart.dataGroupCount(), 2);
    EXPECT_EQ(chart.dataGroup(0)->caption(), q("Склад"));
    EXPECT_EQ(chart.dataGroup(1)->caption(), q("Месяц"));
    ASSERT_EQ(chart.seriesCount(), 3);
    EXPECT_EQ(chart.series(0)->caption(), q("Сумма по документу"));
    EXPECT_EQ(chart.series(2)->caption(), q("Ед.изм"));
    EXPECT_EQ(chart.categories(), (QStringList{q("Север"), q("Центр")}));

    // Fields of the filter area (tag 3) become neither: the drill-down dataset has them.
    PivotDrillDownDataset& drill = views->cxPivotGridDrillDownDataSetVolumeOfSell;
    // The drill-down dataset is rebuilt directly, since it is not synchronising on this level. The
    // static FillChartByFieldTags then fills a stand-alone chart from it.
    drill.rebuild();
    grid::ChartView other;
    ds::DataSource otherSource(&drill);
    other.setDataSource(&otherSource);
    SalesLinkedViews::FillChartByFieldTags(other, drill);
    QStringList groups, series;
    for (int i = 0; i < other.dataGroupCount(); ++i)
        groups << other.dataGroup(i)->fieldName();
    for (int i = 0; i < other.seriesCount(); ++i)
        series << other.series(i)->fieldName();
    EXPECT_EQ(groups, (QStringList{"OUTPLACE", "OUTMANTHOFYEAR"}));
    // All four data fields become series, the hidden one as OUTSUM_2. Field 1, OUTNAMEWARES, has
    // tag 3 and so appears in neither list.
    EXPECT_EQ(series, (QStringList{"OUTSUM", "OUTQUANTITY", "OUTEDIZ", "OUTSUM_2"}));
    EXPECT_EQ(drill.fieldTag(1), 3);
}

TEST_F(SalesLinkedViewsTest, OnlyTheDatasetOfTheShownLevelFollowsTheCrossTab)
{
    showGrid();
    auto& summary = views->cxPivotGridSummaryDataSetVolumeOfSell;
    auto& drill = views->cxPivotGridDrillDownDataSetVolumeOfSell;
    struct Step
    {
        grid::GridLevel* level;
        bool summarySynchronised;
        std::vector<int> rebuilt;
    };
    // Each switch must post exactly one rebuild, tagged with the new level. The table and chart
    // levels synchronise the summary dataset, and the drill-down level synchronises only the
    // drill-down dataset.
    const Step steps[] = {
        {views->cxGrid10Level3, false, {2}}, {views->cxGrid10Level1, true, {0}},
        {views->cxGrid10Level2, true, {1}},  {views->cxGrid10Level3, false, {2}},
        {views->cxGrid10Level2, true, {1}},
    };
    for (const Step& step : steps) {
        log.entries.clear();
        views->cxGrid10->setActiveLevel(step.level);
        deliver();
        EXPECT_EQ(summary.SynchronizeData(), step.summarySynchronised) << step.level->tag();
        EXPECT_EQ(drill.SynchronizeData(), !step.summarySynchronised) << step.level->tag();
        EXPECT_EQ(log.rebuiltTags(), step.rebuilt) << step.level->tag();
    }

    // On the drill-down level a selection in the cross-tab shows that cell's records.
    views->cxGrid10->setActiveLevel(views->cxGrid10Level3);
    pivot->selectCells(0, 0, 0, 0);
    deliver();
    // The drill-down row count must equal the number of engine records behind cross cell (0, 0).
    const int records = engine.cellRecordCount(engine.crossCell(0, 0));
    ASSERT_GT(records, 0);
    EXPECT_EQ(views->DrillDownDBTableView->rowCount(), records);
    // While the drill-down level is shown, the summary dataset does not follow cross-tab changes,
    // so its record count stays the same.
    const int summaryRecords = summary.recordCount();
    changeCrossTab();
    shop->moveTo(PivotArea::Filter, 1);
    EXPECT_EQ(summary.recordCount(), summaryRecords);
}

// Rebuild messages with tags 3 and -1 match no level. A best-fit message naming the chart view,
// which is not a table, changes nothing but is still logged, so fittings is 1.
TEST_F(SalesLinkedViewsTest, MessagesWithoutTheirTargetDoNothing)
{
    showGrid();
    QCoreApplication::postEvent(views, new UpdateGridViewMessage(3));
    QCoreApplication::postEvent(views, new UpdateGridViewMessage(-1));
    QCoreApplication::postEvent(views, new ApplyBestFitMessage(views->SummaryDBChartView.get()));
    deliver();
    EXPECT_EQ(views->SummaryDBTableView->columnCount(), 0);
    EXPECT_EQ(views->DrillDownDBTableView->columnCount(), 0);
    EXPECT_EQ(views->SummaryDBChartView->seriesCount(), 0);
    EXPECT_EQ(log.fittings(), 1);
}

// No events are delivered here: the field sizes are read right after each change. Before the grid
// is shown the text field has size 0, and once it is shown it takes the size 40 from its
// definition.
TEST_F(SalesLinkedViewsTest, TextFieldsTakeTheSizeOfTheirDatabaseFieldWhileTheGridIsShown)
{
    showWindow();
    changeCrossTab();
    auto& summary = views->cxPivotGridSummaryDataSetVolumeOfSell;
    EXPECT_EQ(summary.fieldByName("OUTPLACE").size(), 0);
    visibility->setChecked(true);
    changeCrossTab();
    EXPECT_EQ(summary.fieldByName("OUTPLACE").size(), 40);
    // Numbers keep their own definition.
    EXPECT_EQ(summary.fieldByName("OUTMANTHOFYEAR").size(), 0);
}

struct SalesLinkedViewsExportTest : SalesLinkedViewsTest
{
    // Temporary directory for the written workbooks, removed together with the fixture.
    QTemporaryDir dir;

    // The workbook's first sheet as rows of cell texts, read by openpyxl.
    QStringList readWorkbook(const QString& path)
    {
        // Runs /usr/bin/python3 with openpyxl, printing each row of the first sheet as one line of
        // '|'-joined cells, with empty cells as empty text; the process gets 20 seconds to finish.
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys, openpyxl\n"
                                     "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                     "for row in ws.iter_rows(values_only=True):\n"
                                     "    print('|'.join('' if v is None else str(v) for v in row))\n"),
                      path});
        EXPECT_TRUE(python.waitForFinished(20000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
};

TEST_F(SalesLinkedViewsExportTest, ExcelWritesTheShownTableAsXlsx)
{
    showGrid();
    changeCrossTab();
    deliver();
    support::Responder responder;
    // The Responder answers with a .txt path, and the file is written with that extension replaced
    // by .xlsx. The trigger completes the export before returning.
    responder.answerPath(dir.filePath(QStringLiteral("Продажи.txt")));
    views->E1->trigger();
    EXPECT_EQ(prompts, (std::vector<std::pair<QString, int>>{{QStringLiteral("FilesaveXLSX"), 1}}));
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].file.fileName, QStringLiteral("FilesaveXLSX"));
    EXPECT_EQ(responder.shown()[0].file.filterIndex, 1);
    const QString written = dir.filePath(q("Продажи.xlsx"));
    ASSERT_TRUE(QFile::exists(written));
    const QStringList rows = readWorkbook(written);
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[0], q("Склад|Месяц|Сумма по документу|Количество|Ед.изм"));
    // Shop Север, month 1, sum 1000, quantity 5, and a unit count of 1 record.
    EXPECT_TRUE(rows.contains(q("Север|1|1000|5|1"))) << rows.join(u'\n').toStdString();
}

TEST_F(SalesLinkedViewsExportTest, ExcelFromTheChartLevelWritesTheSummaryItDraws)
{
    showGrid();
    views->cxGrid10->setActiveLevel(views->cxGrid10Level2);
    deliver();
    support::Responder responder;
    // A path without an extension gets .xlsx appended.
    responder.answerPath(dir.filePath(QStringLiteral("chart")));
    views->E1->trigger();
    const QStringList rows = readWorkbook(dir.filePath(QStringLiteral("chart.xlsx")));
    ASSERT_FALSE(rows.isEmpty());
    // From the chart level the export still writes the summary table's columns.
    EXPECT_EQ(rows[0], q("Склад|Месяц|Сумма по документу|Количество|Ед.изм"));
}

TEST_F(SalesLinkedViewsExportTest, CancelledPromptWritesNothing)
{
    showGrid();
    support::Responder responder;
    // The dialog is cancelled: the prompt is asked once, and nothing is written, hidden files
    // included.
    responder.cancelDialog();
    views->E1->trigger();
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(SalesLinkedViewsTest, PopupOffersExcelAndPrintAndPrintAsksForTheGridsLink)
{
    // The menu holds four actions, two visible and two hidden.
    QStringList shown, hidden;
    for (QAction* action : views->PopupMenuGrid10->actions())
        (action->isVisible() ? shown : hidden) << action->text();
    EXPECT_EQ(shown, (QStringList{q("Excel"), q("Печать")}));
    EXPECT_EQ(hidden, (QStringList{q("Текст"), q("XML формат")}));

    // A right click in a view opens the grid's menu.
    showGrid();
    changeCrossTab();
    deliver();
    QWidget* cells = views->SummaryDBTableView->tableWidget()->viewport();
    // A mouse context-menu event at (5, 5) on the table's viewport must open the grid's popup
    // menu.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), cells->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(cells, &click);
    EXPECT_TRUE(views->PopupMenuGrid10->isVisible());
    views->PopupMenuGrid10->close();

    std::vector<int> links;
    QObject::connect(views, &SalesLinkedViews::printLinkRequested, [&](int link) { links.push_back(link); });
    // Print emits printLinkRequested with link 15.
    views->PrintItem->trigger();
    EXPECT_EQ(links, std::vector<int>{15});
}

} // namespace
