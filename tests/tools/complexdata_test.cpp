// The combined-data analysis window on a copy of the fixture: its opening from the
// main window, the layout it starts with, the loader, the measures of loaded cells
// worked out by hand, sorting and Top-N, the chart, the menus, the exports read back
// by independent readers, and the print previews.
#include "data/KorvelFBData.h"
#include "platform/grid/chartview.h"
#include "platform/grid/grid.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/print/printpreviewdialog.h"
#include "platform/ui/apperror.h"
#include "support/splitloads.h"
#include "platform/ui/datefield.h"
#include "support/pdfpages.h"
#include "tests/tools/metricwindow.h"
#include "tools/TavranoComplexData.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QSpinBox>
#include <QXmlStreamReader>
#include <memory>

namespace {

using namespace metricwindow;
using pv::PivotArea;
using pv::PivotField;
using pv::PivotValue;

// Fixture for the combined-data window tests: each test gets a freshly built window over the
// logged-in main window, and the helpers below load a period, arrange the cross-tab and read its
// cells back.
class ComplexData : public MetricWindowTest
{
protected:
    void SetUp() override
    {
        // Logs in before the window is built, so the window is constructed in an already logged-in
        // session with the main window as its parent.
        startLoggedIn();
        w = std::make_unique<TfrmTavranoComplexData>(window);
    }
    // Destroys the window after each test so no window outlives its test into the next one's
    // session.
    void TearDown() override { w.reset(); }

    // Looks up a cross-tab field by its object name and throws instead of returning null, so a
    // misspelt or missing name fails the test with that name rather than crashing on a null
    // reference.
    PivotField& f(const char* name) const
    {
        PivotField* found = w->field(name);
        if (found == nullptr)
            throw std::runtime_error(std::string("no field ") + name);
        return *found;
    }
    // The shared dataset the window loads into; tests read its statement, parameters and records
    // directly to check what the loader sent and got.
    platform::dataset::Query& query() const { return FBDataModul->pFIBDSComplexData; }
    // Sets both period edits and presses the open button, the same path a user takes, so the
    // window's own handler builds and runs the load.
    void open(QDate from, QDate to)
    {
        w->cxDateBegin->setValue(from);
        w->cxDateEnd->setValue(to);
        support::click(w.get(), QStringLiteral("cxBtnOpen"));
        // Any message box raised during the load counts as a failure and its texts are printed; as
        // a fatal assertion inside a helper it ends only this helper, not the calling test.
        ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    }
    // The two goods items of the example alone, "Товар" in the rows.
    void openExample()
    {
        // The buffer is filled before the buffer check box is ticked, so the load started by
        // open() already sees goods 98 and 99.
        buffer({98, 99});
        w->cxCheckBoxChoiceBuffer->setChecked(true);
        open(QDate(2024, 1, 1), QDate(2024, 2, 29));
        // The goods field is placed first in the row area after loading, so the row groups are the
        // two goods items that the measure and sort tests look up by id.
        f("cxDBPivotGrid1OUTWARES").moveTo(PivotArea::Row, 0);
    }
    // The fixture's period, the places in the rows.
    void openFixtureByPlace()
    {
        // This is the window's default period, so the load matches the dates the window opens
        // with.
        open(QDate(2024, 2, 19), QDate(2024, 3, 3));
        f("cxDBPivotGrid1FieldOUTPLACE").moveTo(PivotArea::Row, 0);
        // Best fit runs after the place field is placed in the rows, so column widths are sized to
        // the place names.
        w->cxDBPivotGrid1->ApplyBestFit();
    }
    // Formats a value as the cross-tab would display it for that field, so expected strings
    // reflect its display format and decimal separator.
    QString text(const char* field, const PivotValue& value) const
    {
        return w->engine().formatValue(f(field), value);
    }
    // Finds the top-level row group whose value is the given integer id, or null when that id was
    // not loaded.
    const pv::PivotGroupItem* row(int id) const
    {
        return group(w->engine().rowRoot(), PivotValue::integer(id));
    }

    std::unique_ptr<TfrmTavranoComplexData> w;
};

// Checks the state right after construction, before any load: dates, check boxes, field layout,
// field rules, sort panel and menu items.
TEST_F(ComplexData, OpensWithTheWorkingPeriodTheFieldsAndTheInitialLayout)
{
    EXPECT_EQ(w->windowTitle(), q("Комплексный анализ данных"));
    EXPECT_EQ(w->cxDateBegin->value(), QDate(2024, 2, 19));
    EXPECT_EQ(w->cxDateEnd->value(), QDate(2024, 3, 3));
    EXPECT_FALSE(w->cxCheckBoxChoiceBuffer->isChecked());
    EXPECT_FALSE(w->cxCheckBox1->isChecked());
    EXPECT_FALSE(w->cxGrid1->isVisibleTo(w.get()));

    const pv::PivotEngine& e = w->engine();
    // The engine holds 33 fields in all; only the visible ones in each area are compared below, so
    // hidden fields do not appear in the caption lists.
    ASSERT_EQ(e.fieldCount(), 33);
    EXPECT_EQ(captions(e.areaFields(PivotArea::Column)), QStringList{q("Месяц")});
    EXPECT_TRUE(e.areaFields(PivotArea::Row).empty());
    EXPECT_EQ(captions(e.areaFields(PivotArea::Data)),
              QStringList({q("Реализация"), q("Средний остаток в руб."), q("Маржа на месяц"), q("Наценка"),
                           q("Оборот в раз.")}));
    // The filter area's visible fields in their order.
    EXPECT_EQ(captions(e.areaFields(PivotArea::Filter)),
              QStringList({q("Товар"), q("Реализация (закуп) руб."), q("Год"), q("Квартал"), q("Доля в остатке"),
                           q("Доля в реализации"), q("Доход"), q("Доход/Остаток"), q("Торговая точка"), q("Фирма"),
                           q("Группа 1-го уровня"), q("Торговая группа")}));
    // What may go where, and how the shares are drawn.
    EXPECT_FALSE(f("cxDBPivotGrid1OUTWARES").isAreaAllowed(PivotArea::Column));
    EXPECT_FALSE(f("cxDBPivotGrid1OUTMONTH").isAreaAllowed(PivotArea::Data));
    EXPECT_FALSE(f("cxDBPivotGrid1OUTSUMR").isAreaAllowed(PivotArea::Row));
    EXPECT_TRUE(f("cxDBPivotGrid1OborotTime").isAreaAllowed(PivotArea::Row));
    // The share in sales is shown as a percentage of its column total, while the share in stock is
    // drawn as a progress bar.
    EXPECT_EQ(f("cxDBPivotGrid1deltaofSumofby").summaryVariation(), pv::SummaryVariation::PercentOfColumn);
    EXPECT_TRUE(w->cxDBPivotGrid1->progressBar(f("cxDBPivotGrid1DeltaOfOst")).has_value());
    // Markup shows as a whole number and income over stock with two decimals, which is why 55.56
    // later shows as "56" and 99.9153 as "99,92".
    EXPECT_EQ(f("cxDBPivotGrid1Marja").displayFormat(), QStringLiteral("0"));
    EXPECT_EQ(f("cxDBPivotGrid1DochodDivOststok").displayFormat(), QStringLiteral("0.00"));
    EXPECT_EQ(w->cxDBPivotGrid1->prefilterBarMode(), pv::PrefilterBarMode::Always);
    EXPECT_TRUE(w->cxDBPivotGrid1->selectionOptions().multiSelect);
    EXPECT_EQ(w->cxDBPivotGrid1->rowGrandTotalWidth(), 321);

    // The sort panel: "Товар" names the goods-id field, the first of that caption.
    EXPECT_EQ(w->sortPanel->cbxSortField->currentText(), q("Товар"));
    // With nothing chosen, the sort-by combo has no current item (index -1), so no summary sort is
    // in effect at start.
    EXPECT_EQ(w->sortPanel->cbxSortByField->currentIndex(), -1);
    EXPECT_EQ(w->CurrentField(), &f("cxDBPivotGrid1OUTWARES"));
    // The Top-N spin box is capped at the number of loaded items of the sort field; before any
    // load it is 0.
    EXPECT_EQ(w->sortPanel->speTopCount->maximum(), 0);

    // The totals and areas items start as the cross-tab is: everything shown.
    for (QAction* item : w->totalItems)
        EXPECT_TRUE(item->isChecked()) << item->text().toStdString();
    for (QAction* item : w->elementItems)
        EXPECT_TRUE(item->isChecked()) << item->text().toStdString();
    const pv::PivotOptions& options = e.options();
    EXPECT_TRUE(options.columnTotals && options.rowTotals && options.columnGrandTotals && options.rowGrandTotals &&
                options.totalsForSingleValues && options.grandTotalsForSingleValues);
    // The chart starts drawing from visible cells with categories taken from rows; the chart-type
    // item stays hidden while the chart panel is off.
    EXPECT_TRUE(w->miVisibleCells->isChecked());
    EXPECT_TRUE(w->miSourceRow->isChecked());
    EXPECT_FALSE(w->miChartType->isVisible());
    EXPECT_FALSE(w->findChild<QAction*>(QStringLiteral("N2"))->isEnabled());
}

// Checks the statement, its parameters and the record counts, first for the whole period and then
// restricted to the buffer.
TEST_F(ComplexData, TheLoaderReadsThePeriodAndTheBufferedGoods)
{
    // Without the buffer the statement is this single select line; with the buffer the join line
    // below is appended as a second line.
    const QString select =
        QStringLiteral("select sk.* from CHOICE_DATA_FS4M(:indate1, :indate2, :INCHOICEWARESGROUP) sk ");
    // The join keeps only records whose goods id is in the current user's buffer entries with
    // object kind 4.
    const QString join = QStringLiteral(" inner join BUFFERDATA bf on bf.AID=sk.OUTWARES where bf.AOBJECT=4 "
                                        "and bf.userid=%1")
                             .arg(KorvelGlobalVar::UserId);
    open(QDate(2024, 2, 19), QDate(2024, 3, 3));
    EXPECT_EQ(query().sql().lines(), QStringList{select});
    EXPECT_EQ(dateOf(query().paramByName(QStringLiteral("INDATE1"))), QDate(2024, 2, 19));
    EXPECT_EQ(dateOf(query().paramByName(QStringLiteral("INDATE2"))), QDate(2024, 3, 3));
    // The goods-group parameter is 0 in both loads; only the join line differs between buffered
    // and unbuffered loads.
    EXPECT_EQ(query().paramByName(QStringLiteral("INCHOICEWARESGROUP")).intValue(), 0);
    const int all = query().recordCount();
    ASSERT_GT(all, 0);
    // The cross-tab's source holds exactly the records the query loaded, so its totals are taken
    // over the same rows.
    EXPECT_EQ(w->engine().source()->recordCount(), all);

    // The buffer: an empty set loads nothing; goods 1 alone its records.
    w->cxCheckBoxChoiceBuffer->setChecked(true);
    // An empty buffer still yields an active query with zero records, not an error or an inactive
    // dataset.
    buffer({});
    open(QDate(2024, 2, 19), QDate(2024, 3, 3));
    EXPECT_EQ(query().sql().lines(), QStringList({select, join}));
    EXPECT_TRUE(query().isActive());
    EXPECT_EQ(query().recordCount(), 0);
    buffer({1});
    open(QDate(2024, 2, 19), QDate(2024, 3, 3));
    ASSERT_GT(query().recordCount(), 0);
    // Goods 1 alone must give fewer records than the whole period, so the join actually filters
    // rather than passing everything through.
    EXPECT_LT(query().recordCount(), all);
    for (int r = 0; r < query().recordCount(); ++r)
        EXPECT_EQ(query().fieldByName(QStringLiteral("OUTWARES")).valueAt(r).toInt(), 1);
    // The sort panel was filled from the loaded goods field.
    EXPECT_EQ(w->sortPanel->speTopCount->maximum(), 1);
}

// Recomputes the derived measures by hand from the example's records and compares them with the
// engine's cells, for one goods item, one month, an unsold item and the grand total.
TEST_F(ComplexData, TheMeasuresOfALoadedCellAndOfItsTotals)
{
    openExample();
    // Income over stock and income are added to the data area so their cells exist; they start in
    // the filter area.
    f("cxDBPivotGrid1DochodDivOststok").moveTo(PivotArea::Data, 5);
    f("cxDBPivotGrid1Dochod").moveTo(PivotArea::Data, 6);
    const pv::PivotEngine& e = w->engine();
    const pv::PivotGroupItem* example = row(99);
    ASSERT_NE(example, nullptr);
    EXPECT_EQ(example->displayText(), q("Тестовый товар 99"));

    // Goods 99 over both months: D 59, C 180, R 280, S0 6000, S 5905, T 5810.
    struct Case
    {
        const char* field;
        double value;
        const char* text;
    };
    // Worked values with D 59, C 180 and S 5905: markup 100·100/180 = 55.56 shown "56"; margin per
    // month 59·180·100·100/(180·5905) = 99.92; income over stock 100·59·100/5905 = 99.92 shown
    // "99,92"; turnover 59·180/5810 = 1.83.
    const Case both[] = {
        {"cxDBPivotGrid1OUTSUMR", 280, nullptr},
        {"cxDBPivotGrid1AverageOst", 100, nullptr},
        {"cxDBPivotGrid1Dochod", 100, nullptr},
        {"cxDBPivotGrid1Marja", 100.0 * 100 / 180, "56"},
        {"cxDBPivotGrid1MarjaPerMonth", 59.0 * 180 * 100 * 100 / (180 * 5905.0), "100"},
        {"cxDBPivotGrid1DochodDivOststok", 100.0 * 59 * 100 / 5905, "99,92"},
        {"cxDBPivotGrid1OborotTime", 59.0 * 180 / 5810, "1,83"},
    };
    // Each measure is compared within 1e-9, and its displayed text is checked only where one is
    // given.
    for (const Case& c : both) {
        const PivotValue v = cell(e, &f(c.field), example);
        EXPECT_NEAR(v.toReal(), c.value, 1e-9) << c.field;
        if (c.text) {
            EXPECT_EQ(text(c.field, v), q(c.text)) << c.field;
        }
    }
    // The same two cells are also pinned to their rounded decimal values, so a mistake in the hand
    // formula above cannot pass unnoticed.
    EXPECT_NEAR(cell(e, &f("cxDBPivotGrid1MarjaPerMonth"), example).toReal(), 99.9153, 5e-5);
    EXPECT_NEAR(cell(e, &f("cxDBPivotGrid1OborotTime"), example).toReal(), 1.8279, 5e-5);

    // January alone, from its own record: D 30, C 100, R 150, S0 3100, S 3100 - 50 - 60,
    // T 3100 - 100 - 120.
    const pv::PivotGroupItem* january = group(e.columnRoot(), PivotValue::integer(1));
    // January's cells are computed from January's own record only, not as a share of the two-month
    // figures.
    ASSERT_NE(january, nullptr);
    EXPECT_EQ(january->displayText(), q("Январь"));
    EXPECT_NEAR(cell(e, &f("cxDBPivotGrid1AverageOst"), example, january).toReal(), 100, 1e-9);
    EXPECT_NEAR(cell(e, &f("cxDBPivotGrid1Marja"), example, january).toReal(), 50, 1e-9);
    // January's S is 3100 − 50 − 60 = 2990, so margin per month is 50·30·100/2990 ≈ 50.17.
    EXPECT_NEAR(cell(e, &f("cxDBPivotGrid1MarjaPerMonth"), example, january).toReal(), 50.0 * 30 * 100 / 2990,
                1e-9);
    // January's T is 3100 − 100 − 120 = 2880, so turnover is 30·100/2880 ≈ 1.04.
    EXPECT_NEAR(cell(e, &f("cxDBPivotGrid1OborotTime"), example, january).toReal(), 30.0 * 100 / 2880, 1e-9);

    // Goods 98 sells nothing: markup, margin and income over stock -1; turnover 0.
    const pv::PivotGroupItem* unsold = row(98);
    ASSERT_NE(unsold, nullptr);
    // The unsold item gets the integer marker −1 rather than a division by zero; formatted, it
    // reads "-1", or "-1,00" for the two-decimal field.
    EXPECT_EQ(cell(e, &f("cxDBPivotGrid1Marja"), unsold), PivotValue::integer(-1));
    EXPECT_EQ(text("cxDBPivotGrid1Marja", cell(e, &f("cxDBPivotGrid1Marja"), unsold)), QStringLiteral("-1"));
    EXPECT_EQ(cell(e, &f("cxDBPivotGrid1MarjaPerMonth"), unsold), PivotValue::integer(-1));
    EXPECT_EQ(text("cxDBPivotGrid1DochodDivOststok", cell(e, &f("cxDBPivotGrid1DochodDivOststok"), unsold)),
              q("-1,00"));
    // Turnover of an unsold item is 0, not the −1 marker used by the ratio measures.
    EXPECT_EQ(cell(e, &f("cxDBPivotGrid1OborotTime"), unsold).toReal(), 0.0);

    // The grand total from its own four records: D 59, C 180, R 280,
    // S0 = 6000 + 500 * 60, S = S0 - (50 + 45) - (250 + 250), T = S0 - 190 - 1000.
    EXPECT_NEAR(cell(e, &f("cxDBPivotGrid1AverageOst")).toReal(), 36000.0 / 60, 1e-9);
    // With S0 = 36000 the grand total's S is 36000 − 95 − 500 = 35405 and its T is 36000 − 190 −
    // 1000 = 34810; average stock is 36000/60 = 600.
    EXPECT_NEAR(cell(e, &f("cxDBPivotGrid1DochodDivOststok")).toReal(), 100.0 * 59 * 100 / 35405, 1e-9);
    EXPECT_NEAR(cell(e, &f("cxDBPivotGrid1OborotTime")).toReal(), 59.0 * 180 / 34810, 1e-9);
}

// Sorting by markup keeps the −1 marker of the unsold item at the end in both directions, and
// Top-N folds it into the others group.
TEST_F(ComplexData, SortingByAMeasureRanksItsMarkersLastInBothOrders)
{
    openExample();
    const pv::PivotEngine& e = w->engine();
    // "Товар" by "Наценка": goods 99 (55.56) before goods 98 (-1, nothing sold).
    w->sortPanel->cbxSortField->setCurrentIndex(2);
    w->sortPanel->cbxSortByField->setCurrentIndex(4);
    EXPECT_EQ(f("cxDBPivotGrid1OUTWARES").SortBySummaryInfo().Field, &f("cxDBPivotGrid1Marja"));
    EXPECT_EQ(groupTexts(e.rowRoot()), QStringList({q("Тестовый товар 99"), q("Тестовый товар 98")}));
    // The order switched here stays descending until it is set back to ascending below, so the id
    // sort after clearing the summary is also descending.
    f("cxDBPivotGrid1OUTWARES").setSortOrder(pv::SortOrder::Descending);
    EXPECT_EQ(groupTexts(e.rowRoot()), QStringList({q("Тестовый товар 99"), q("Тестовый товар 98")}));
    // The first one is the real value, the marker goes into the others.
    w->sortPanel->speTopCount->setValue(1);
    w->sortPanel->cbxTopValuesShowOthers->setChecked(true);
    EXPECT_EQ(groupTexts(e.rowRoot()), QStringList({q("Тестовый товар 99"), pv::pivotTexts().others}));

    // "Пусто" takes the summary sort away: by id again, descending.
    w->sortPanel->cbxSortByField->setCurrentIndex(0);
    // Sort-by item 0 clears the summary sort field, so rows fall back to ordering by the goods id.
    EXPECT_EQ(f("cxDBPivotGrid1OUTWARES").SortBySummaryInfo().Field, nullptr);
    // Top-N is reset to 0 before the id checks so that both goods items are shown again.
    w->sortPanel->speTopCount->setValue(0);
    EXPECT_EQ(groupTexts(e.rowRoot()), QStringList({q("Тестовый товар 99"), q("Тестовый товар 98")}));
    f("cxDBPivotGrid1OUTWARES").setSortOrder(pv::SortOrder::Ascending);
    EXPECT_EQ(groupTexts(e.rowRoot()), QStringList({q("Тестовый товар 98"), q("Тестовый товар 99")}));
}

// On the fixture's period, ranks the four places by income descending, keeps the top two and
// checks that the others group and the grand total add up.
TEST_F(ComplexData, TopNWithTheOthersOnTheFixturesPlacesByIncome)
{
    openFixtureByPlace();
    const pv::PivotEngine& e = w->engine();
    // Shops and warehouse show their names.
    EXPECT_EQ(groupTexts(e.rowRoot()), QStringList({q("Центральный склад"), q("Магазин №1 (ул. Ленина)"),
                                                    q("Магазин №2 (пр. Мира)"), q("Магазин №3 (ул. Победы)")}));
    // Income over 19.02-03.03.2024: warehouse 325, shop 1 1174.50, shop 2 739, shop 3 389.
    w->sortPanel->cbxSortField->setCurrentIndex(0);
    // The Top-N cap follows the loaded items of the chosen field: four places here, against one
    // goods item in the loader test.
    EXPECT_EQ(w->sortPanel->speTopCount->maximum(), 4);
    w->sortPanel->cbxSortByField->setCurrentIndex(1);
    f("cxDBPivotGrid1FieldOUTPLACE").setSortOrder(pv::SortOrder::Descending);
    // Top two by income are shop 1 (1174.50) and shop 2 (739); warehouse 325 and shop 3 389 go to
    // the others group, 714 in all.
    w->sortPanel->speTopCount->setValue(2);
    w->sortPanel->cbxTopValuesShowOthers->setChecked(true);
    // Income is added to the data area only after the sort is set, so the summary sort does not
    // depend on the sort-by field being shown.
    f("cxDBPivotGrid1Dochod").moveTo(PivotArea::Data, 5);
    EXPECT_EQ(groupTexts(e.rowRoot()),
              QStringList({q("Магазин №1 (ул. Ленина)"), q("Магазин №2 (пр. Мира)"), pv::pivotTexts().others}));
    EXPECT_NEAR(cell(e, &f("cxDBPivotGrid1Dochod"), e.rowRoot().child(0)).toReal(), 1174.5, 1e-9);
    const pv::PivotGroupItem* rest = others(e.rowRoot());
    ASSERT_NE(rest, nullptr);
    EXPECT_NEAR(cell(e, &f("cxDBPivotGrid1Dochod"), rest).toReal(), 325 + 389, 1e-9);
    // The grand total is unchanged by Top-N: 1174.5 + 739 + 325 + 389 = 2627.5.
    EXPECT_NEAR(cell(e, &f("cxDBPivotGrid1Dochod")).toReal(), 2627.5, 1e-9);

    // Choosing the field again fills the panel from it without writing back.
    w->sortPanel->cbxSortField->setCurrentIndex(5);
    // Switching to another field and back reloads the panel from the field's stored sort settings;
    // the checks show nothing was overwritten by the switch.
    w->sortPanel->cbxSortField->setCurrentIndex(0);
    EXPECT_EQ(w->sortPanel->cbxSortByField->currentText(), q("Доход"));
    EXPECT_EQ(w->sortPanel->speTopCount->value(), 2);
    EXPECT_TRUE(w->sortPanel->cbxTopValuesShowOthers->isChecked());
}

// Shows the chart panel and checks its categories and series from rows, from columns and from a
// selection, then hides it again.
TEST_F(ComplexData, TheChartFollowsTheVisibleOrSelectedCellsAndSwitchesCategories)
{
    openFixtureByPlace();
    // Ticking the chart box shows the chart panel and attaches the chart connection to the
    // cross-tab; unticking it detaches it.
    support::click(w.get(), QStringLiteral("cxCheckBox1"));
    EXPECT_TRUE(w->cxGrid1->isVisibleTo(w.get()));
    EXPECT_EQ(w->cxPivotGridChartConnection1.grid(), w->cxDBPivotGrid1);
    // Categories from the rows: the four places; totals left out.
    const platform::grid::ChartView& chart = *w->cxGrid1ChartView1;
    // Only the four place groups become categories; row totals are not included.
    EXPECT_EQ(chart.categories(), QStringList({q("Центральный склад"), q("Магазин №1 (ул. Ленина)"),
                                               q("Магазин №2 (пр. Мира)"), q("Магазин №3 (ул. Победы)")}));
    // One series per month and data field: 2 months x 5 fields.
    ASSERT_EQ(chart.seriesCount(), 10);
    const pv::PivotEngine& e = w->engine();
    const pv::PivotGroupItem* february = group(e.columnRoot(), PivotValue::integer(2));
    // Row child 1 is shop 1, so this is shop 1's February revenue, 718 + 446 + 545 + 268 + 258 +
    // 964 = 3199.
    const double revenue = cell(e, &f("cxDBPivotGrid1OUTSUMR"), e.rowRoot().child(1), february).toReal();
    EXPECT_NEAR(revenue, 718 + 446 + 545 + 268 + 258 + 964, 1e-9);
    // Series 0 carries the same revenue at category index 1, shop 1's position in the category
    // list.
    EXPECT_NEAR(chart.seriesValues(0)[1], revenue, 1e-9);

    // Categories from the columns.
    support::trigger(w->miSourceColumn);
    // The refresh is called explicitly after switching the source so the chart is rebuilt before
    // it is read.
    w->cxPivotGridChartConnection1.refresh();
    // With columns as the source the axes swap: 10 categories for 2 months × 5 fields and 4 series
    // for the places.
    EXPECT_EQ(chart.categories().size(), 10);
    EXPECT_EQ(chart.seriesCount(), 4);
    EXPECT_TRUE(chart.categories().front().contains(q("Февраль"))) << chart.categories().front().toStdString();

    // The selected cells alone.
    support::trigger(w->miSelectedCells);
    // Selects the single cell at column 1, row 0; with selected cells as the source the chart
    // holds just that one value, shop 1's February revenue.
    w->cxDBPivotGrid1->selectCells(1, 0, 1, 0);
    w->cxPivotGridChartConnection1.refresh();
    ASSERT_EQ(chart.seriesCount(), 1);
    EXPECT_EQ(chart.categories().size(), 1);
    EXPECT_NEAR(chart.seriesValues(0)[0], revenue, 1e-9);

    support::click(w.get(), QStringLiteral("cxCheckBox1"));
    EXPECT_FALSE(w->cxGrid1->isVisibleTo(w.get()));
    EXPECT_EQ(w->cxPivotGridChartConnection1.grid(), nullptr);
}

// Each menu item sets only its own totals, area-visibility or selection option and shows that
// state in its check mark.
TEST_F(ComplexData, TotalsAreasAndSelectionMenus)
{
    // Each item switches its own option; the others keep theirs.
    support::trigger(w->totalItems[3]); // "Показать общие итоги в строке"
    // A copy of the options is taken after the toggle, so the checks read the state that the menu
    // item left.
    pv::PivotOptions options = w->engine().options();
    EXPECT_FALSE(w->totalItems[3]->isChecked());
    EXPECT_FALSE(options.rowGrandTotals);
    EXPECT_TRUE(options.columnTotals && options.rowTotals && options.columnGrandTotals &&
                options.totalsForSingleValues && options.grandTotalsForSingleValues);
    // Triggering the item again restores the row grand totals, so the item works as a toggle in
    // both directions.
    support::trigger(w->totalItems[3]);
    EXPECT_TRUE(w->engine().options().rowGrandTotals);

    support::trigger(w->elementItems[2]); // "Показать область  фильтра"
    pv::PivotViewOptions view = w->cxDBPivotGrid1->viewOptions();
    EXPECT_FALSE(view.filterArea);
    EXPECT_TRUE(view.columnArea && view.dataArea && view.filterSeparator && view.rowArea);

    support::trigger(w->miCrossCellsSimple);
    // The simple crossing item includes both total and grand-total cells in a selection; the
    // totals item includes total cells only.
    EXPECT_EQ(w->cxDBPivotGrid1->selectionOptions().includeCells, pv::PivotCellTotal | pv::PivotCellGrandTotal);
    support::trigger(w->miCrossCellsTotal);
    EXPECT_EQ(w->cxDBPivotGrid1->selectionOptions().includeCells, pv::PivotCellTotal);
    // Multi-select starts on, so triggering it turns it off; hide-selection and hide-focus start
    // off and are turned on.
    support::trigger(w->miMultiSelect);
    EXPECT_FALSE(w->cxDBPivotGrid1->selectionOptions().multiSelect);
    EXPECT_FALSE(w->miMultiSelect->isChecked());
    support::trigger(w->miHideSelection);
    EXPECT_TRUE(w->cxDBPivotGrid1->selectionOptions().hideSelection);
    EXPECT_TRUE(w->miHideSelection->isChecked());
    support::trigger(w->miHideFocusRect);
    EXPECT_TRUE(w->cxDBPivotGrid1->selectionOptions().hideFocusRect);
}

// Exports the place layout in each format through the save dialog, reads each file back and checks
// that cancelling writes nothing.
TEST_F(ComplexData, EachExportIsReadBackAndCancelWritesNothing)
{
    openFixtureByPlace();
    const QString folder = db.folder();
    // One filter string is shared by all four exports; only the preselected index differs: 1 XLS,
    // 2 text, 3 HTML, 4 XML.
    const QString filter = q("XLS|*.xls|TEXT|*.txt|HTML|*.html|XML|*.xml|Все|*.*");

    // Excel: an XLS workbook whatever the extension typed.
    responder.answerPath(folder + QStringLiteral("/report.XLSX"));
    support::trigger(w->miExportToExcel);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].file.filter, filter);
    EXPECT_EQ(responder.shown()[0].file.filterIndex, 1);
    EXPECT_EQ(responder.shown()[0].file.fileName, QStringLiteral("FilesaveXLS"));
    // The file is read back with its own reader under the .xls name, and the typed .XLSX name must
    // not exist, so the extension is replaced.
    const QJsonArray sheet = readXls(folder + QStringLiteral("/report.xls"));
    EXPECT_TRUE(holds(sheet, q("Февраль")));
    EXPECT_TRUE(holds(sheet, q("Магазин №1 (ул. Ленина)")));
    EXPECT_TRUE(holds(sheet, q("Реализация")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/report.XLSX")));

    // Text, HTML, XML: each with its own extension and filter.
    struct Case
    {
        QAction* item;
        int filterIndex;
        const char* written;
    };
    // Each case types an .XLS name, so the checks prove the written extension comes from the
    // export kind, not from what was typed.
    for (const Case& c : {Case{w->miExportToText, 2, "/report.txt"}, Case{w->miExportToHTML, 3, "/report.html"},
                          Case{w->miExportToXML, 4, "/report.xml"}}) {
        responder.clear();
        responder.answerPath(folder + QStringLiteral("/report.XLS"));
        support::trigger(c.item);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].file.filterIndex, c.filterIndex);
        QFile file(folder + QLatin1String(c.written));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.written;
        const QString content = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(content.contains(q("Магазин №2 (пр. Мира)"))) << c.written;
        EXPECT_TRUE(content.contains(q("Март"))) << c.written;
        // The XML export is read to its end with a stream reader, so a malformed document fails
        // with the reader's error.
        if (c.filterIndex == 4) {
            QXmlStreamReader xml(content);
            while (!xml.atEnd())
                xml.readNext();
            EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        }
        if (c.filterIndex == 3) {
            EXPECT_TRUE(content.contains(QStringLiteral("<table"), Qt::CaseInsensitive));
        }
    }

    responder.clear();
    // The earlier XML file is removed first, so the existence check after the cancel proves the
    // cancelled export wrote nothing.
    QFile::remove(folder + QStringLiteral("/report.xml"));
    responder.cancelDialog();
    support::trigger(w->miExportToXML);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/report.xml")));
}

// Checks the printer's two links and their page setup, previews each through its menu item, and
// reads the table's PDF back as text.
TEST_F(ComplexData, PrintPreviewsTheTableAndTheChart)
{
    openFixtureByPlace();
    platform::print::ComponentPrinter& printer = w->dxComponentPrinterBudget;
    // Link 1 prints the table on Letter landscape; link 2 prints the chart in portrait.
    ASSERT_EQ(printer.linkCount(), 2);
    EXPECT_EQ(printer.link(1).pageSetup().paper, QPageSize::Letter);
    EXPECT_EQ(printer.link(1).pageSetup().orientation, QPageLayout::Landscape);
    EXPECT_EQ(printer.link(2).pageSetup().orientation, QPageLayout::Portrait);
    int pages = 0;
    // The preview is modal, so the handler records its page count and rejects it to let the
    // triggering call return.
    responder.onWindow(QStringLiteral("PrintPreview"), [&](QDialog& preview) {
        if (auto* dialog = qobject_cast<platform::print::PrintPreviewDialog*>(&preview))
            pages = dialog->pageCount();
        preview.reject();
    });
    support::trigger(w->N5);
    EXPECT_EQ(printer.currentLinkNumber(), 1);
    EXPECT_GE(pages, 1);

    const QString pdf = db.folder() + QStringLiteral("/table.pdf");
    ASSERT_GE(printer.printToPdf(1, pdf), 1);
    // Text is extracted by an external pdftotext process writing to standard output, up to 30
    // seconds, so the check reads the PDF independently of the printer.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(q("Февраль"))) << printed.left(300).toStdString();
    EXPECT_TRUE(printed.contains(q("Центральный склад"))) << printed.left(600).toStdString();

    // The chart panel is shown before previewing link 2, so the chart link has a chart to print.
    support::click(w.get(), QStringLiteral("cxCheckBox1"));
    pages = 0;
    responder.onWindow(QStringLiteral("PrintPreview"), [&](QDialog& preview) {
        if (auto* dialog = qobject_cast<platform::print::PrintPreviewDialog*>(&preview))
            pages = dialog->pageCount();
        preview.reject();
    });
    support::trigger(w->N6);
    EXPECT_EQ(printer.currentLinkNumber(), 2);
    EXPECT_GE(pages, 1);
}

// Loads split into whole months on four attachments, whatever the period: the records
// of the single statement; a failing month fails the whole load.
TEST_F(ComplexData, SplitLoadsGiveTheSingleStatementsRecordsAndAFailingMonthFailsThemAll)
{
    // The forced split is held for the whole test, so every load below goes through the split
    // path.
    const support::ForcedSplit forced;
    // The periods cross a month boundary, cross a year boundary over several months, and cover a
    // single leap day.
    const std::pair<QDate, QDate> periods[] = {
        {QDate(2024, 2, 19), QDate(2024, 3, 3)},
        {QDate(2023, 12, 15), QDate(2024, 4, 10)},
        {QDate(2024, 2, 29), QDate(2024, 2, 29)},
    };
    for (const auto& [from, to] : periods) {
        SCOPED_TRACE(from.toString(Qt::ISODate).toStdString());
        open(from, to);
        ASSERT_GT(query().recordCount(), 0);
        // Records are sorted before comparing, so only the set of rows must match the
        // single-statement result, not the order the split parts arrive in.
        EXPECT_TRUE(support::sameRecords(support::sortedRecords(query()), support::singleStatementRecords(query())));
    }
    // The inserted stock row's money value is large enough to overflow a calculation in the
    // database, making March's part of the load fail.
    run(QStringLiteral("INSERT INTO WARESOST (IDWARES, IDPLACE, FIRM, DATEBEGIN, DATEEND, QUANTITY, MONEY) "
                       "VALUES (1, 77, 1, '2024-03-10', '2024-03-20', 1, 900000000000000); commit;"));
    // The dates are set and the button clicked directly rather than through open(), which would
    // fail on the expected message.
    w->cxDateBegin->setValue(QDate(2024, 1, 1));
    w->cxDateEnd->setValue(QDate(2024, 3, 31));
    support::click(w.get(), QStringLiteral("cxBtnOpen"));
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Ошибка выборки\nЧисло при расчёте в базе данных вышло за допустимые пределы.")});
    EXPECT_FALSE(query().isActive());
    // After a failed part the query is inactive and the cross-tab source is empty; no partial
    // months are kept.
    EXPECT_EQ(w->engine().source()->recordCount(), 0);
}

// Escape during a second load cancels it silently and leaves the earlier records in the query and
// the cross-tab.
TEST_F(ComplexData, EscapeCancelsTheLoadAndTheWindowKeepsWhatItShowed)
{
    open(QDate(2024, 2, 19), QDate(2024, 3, 3));
    const std::vector<QString> before = support::sortedRecords(query());
    ASSERT_FALSE(before.empty());
    w->cxDateBegin->setValue(QDate(2024, 1, 1));
    // The key event is posted rather than sent, so it is delivered only once events are processed,
    // during the load started by the next click.
    QCoreApplication::postEvent(w.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    support::click(w.get(), QStringLiteral("cxBtnOpen"));
    EXPECT_TRUE(responder.messageTexts().isEmpty());
    EXPECT_TRUE(query().isActive());
    // The sorted records equal the earlier load's, so the cancelled January period replaced
    // nothing.
    EXPECT_EQ(support::sortedRecords(query()), before);
    EXPECT_EQ(w->engine().source()->recordCount(), query().recordCount());
}

// "График" prints the chart the window shows: one picture on the page, not an
// empty page.
TEST_F(ComplexData, TheChartLinkPrintsTheShownChart)
{
    // The window is resized and shown, and events are processed after ticking the chart, so the
    // chart is laid out and painted before printing.
    openFixtureByPlace();
    w->resize(1000, 800);
    w->show();
    support::click(w.get(), QStringLiteral("cxCheckBox1"));
    QApplication::processEvents();
    const QString pdf = db.folder() + QStringLiteral("/chart.pdf");
    // The chart link must print exactly one page.
    ASSERT_EQ(w->dxComponentPrinterBudget.printToPdf(2, pdf), 1);
    const QStringList lines = support::popplerOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split('\n', Qt::SkipEmptyParts);
    // A two-line heading, then one line per image: the chart is one picture.
    EXPECT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    // An empty page has no ink at all; the chart's share depends on its legend's length
    // (about 1 % of the page).
    EXPECT_GT(support::inkOfFirstPage(pdf), 0.005);
}

// A load against a database file that cannot be opened shows its message and leaves the window
// empty with the cursor restored.
TEST_F(ComplexData, AFailedLoadShowsItsMessageWithTheNormalCursor)
{
    open(QDate(2024, 2, 19), QDate(2024, 3, 3));
    // The connection is closed and the database name pointed to a missing file, so the next load
    // has to reconnect and fails.
    FBDataModul->UniConnectionFB.close();
    KorvelGlobalVar::ADataBaseName = db.folder() + QStringLiteral("/missing.fdb");
    support::click(w.get(), QStringLiteral("cxBtnOpen"));
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Ошибка выборки\nБаза данных недоступна: файл базы данных не найден или не может быть открыт. Проверьте путь к базе данных в настройках.")});
    // No override cursor is left set after the error, so a wait cursor set during the load does
    // not remain.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(query().isActive());
    EXPECT_EQ(w->engine().source()->recordCount(), 0);
    // The column area has no month groups left, so the earlier load is not shown after the
    // failure.
    EXPECT_EQ(w->engine().columnRoot().childCount(), 0);
}

// The main window's item opens the window modally and frees it; a new window never
// shows an earlier window's records under its own dates.
TEST_F(ComplexData, TheMenuItemOpensTheWindowWithoutTheEarlierLoad)
{
    // The fixture's window is destroyed first, so the child check below sees only windows opened
    // through the menu.
    w.reset();
    int loaded = 0;
    // The menu opens the window modally; the handler loads from 1 February, records the count and
    // closes the window with cxButton1.
    responder.onWindow(QStringLiteral("TfrmTavranoComplexData"), [&](QDialog& dialog) {
        auto& opened = static_cast<TfrmTavranoComplexData&>(dialog);
        EXPECT_EQ(opened.parentWidget(), window.data());
        opened.cxDateBegin->setValue(QDate(2024, 2, 1));
        support::click(&opened, QStringLiteral("cxBtnOpen"));
        loaded = opened.engine().source()->recordCount();
        support::click(&opened, QStringLiteral("cxButton1"));
    });
    support::triggerMenu(window, {q("Доп. функции"), q("Итоговые коэффициенты")});
    EXPECT_GT(loaded, 0);
    // No window of this class remains among the main window's children after it closes, so it is
    // freed on closing.
    EXPECT_TRUE(window->findChildren<TfrmTavranoComplexData*>().isEmpty());

    // The second window must start at the default date and with the shared dataset inactive,
    // although the first window loaded it.
    responder.onWindow(QStringLiteral("TfrmTavranoComplexData"), [&](QDialog& dialog) {
        auto& opened = static_cast<TfrmTavranoComplexData&>(dialog);
        EXPECT_EQ(opened.cxDateBegin->value(), QDate(2024, 2, 19));
        EXPECT_FALSE(FBDataModul->pFIBDSComplexData.isActive());
        EXPECT_EQ(opened.engine().columnRoot().childCount(), 0);
        dialog.reject();
    });
    support::triggerMenu(window, {q("Доп. функции"), q("Итоговые коэффициенты")});
    // Both menu openings reached the responder, one shown window each.
    EXPECT_EQ(responder.shown().size(), 2u);
}

// Every control of the panels lies wholly inside the window at its opening size, with
// the period loaded. The picture can be kept for a look (KORVEL_SCREENSHOT_DIR), e.g.
// under xvfb-run with QT_QPA_PLATFORM=xcb.
TEST_F(ComplexData, ThePanelsFitTheWindowAfterALoad)
{
    // The period is loaded before showing, so the panels are checked with the sort panel filled.
    open(QDate(2024, 2, 19), QDate(2024, 3, 3));
    w->show();
    QCoreApplication::processEvents();
    for (const char* name : {"cxDateBegin", "cxDateEnd", "cxCheckBoxChoiceBuffer",
                             "cxCheckBox1", "cxBtnOpen", "cxButton1", "cbxSortField",
                             "cbxSortByField", "speTopCount", "cbxTopValuesShowOthers"}) {
        const auto* control = w->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        // Each control's rectangle is mapped into window coordinates, so controls nested in panels
        // are checked against the window itself.
        const QRect area(control->mapTo(w.get(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(w->rect().contains(area)) << name;
    }
    // The picture is saved only when the variable names a directory; otherwise nothing is written.
    if (const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR"); !dir.isEmpty())
        w->grab().save(dir + QStringLiteral("/complex-data-fixture.png"));
}

} // namespace
