// The price zones window on a copy of the fixture.
//
// Retail prices on 01.03.2024 of the nine goods that have one: loaf 6 38, rye bread 5
// 45, milk 0.5 l 2 55, milk 1 89, rice 7 115, buckwheat 8 125, black tea 9 170,
// Gouda 4 210, cheese 3 700. From 38 to 700, each zone twice the last: zone 1
// [38, 76) goods 6, 5, 2; zone 2 [76, 152) goods 1, 7, 8; zone 3 [152, 304) goods 9,
// 4; zone 4 [304, 608) none; zone 5 [608, 700] cheese.
#include "data/UniDMpFBSelectData.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "support/responder.h"
#include "support/testdatabase.h"
#include "support/widgets.h"
#include "tests/data/sharedstate.h"
#include "tests/workspace/programfixture.h"
#include "tools/UniCalcWarezZone.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTime>
#include <gtest/gtest.h>

// Found by argument lookup for QString, so a failing expectation prints a text in quotes instead
// of gtest's byte dump of the object.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

namespace pv = platform::pivot;

// Turns the UTF-8 literals of this file, the Russian captions and messages, into QString for
// comparison.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Tests the window on its own, without starting the program: a copy of the fixture database, the
// shared state pointed at it and a data module made for each test.
class PriceZones : public ::testing::Test
{
protected:
    // The shared state is pointed at this test's database and the user id is set before the data
    // module is built and published through the global UniDMSelecData.
    void SetUp() override
    {
        support::pointSharedStateAt(db);
        // No login happens here, so the user id is set directly.
        KorvelGlobalVar::UserId = 7;
        module = std::make_unique<TUniDMSelecData>();
        UniDMSelecData = module.get();
    }
    // Teardown runs in reverse order: the window goes first, then the global pointer is cleared,
    // then the module is destroyed, so the global never points at a destroyed module while a
    // window still exists.
    void TearDown() override
    {
        window.reset();
        UniDMSelecData = nullptr;
        module.reset();
    }

    // Each call makes a fresh window and shows it at a fixed size, and lets pending events run so
    // that layout is done before the test reads widgets.
    TUniFrmCalcWarezZone& open()
    {
        window = std::make_unique<TUniFrmCalcWarezZone>();
        window->resize(1100, 720);
        window->show();
        QApplication::processEvents();
        return *window;
    }

    // One SQL text in its own transaction, committed, so the window's later reads see it.
    void run(const QString& sql)
    {
        auto connection = db.connection();
        platform::db::Transaction transaction(*connection);
        platform::db::Statement statement(*connection, transaction);
        statement.setSql(sql);
        statement.execute();
        transaction.commit();
    }
    // The first column of the first row as an int.
    int scalar(const QString& sql)
    {
        auto connection = db.connection();
        return support::queryValue(*connection, sql).toInt();
    }
    // The zone of every goods item in the zone table, as "goods:zone".
    QStringList zones()
    {
        // Read in its own transaction ordered by goods id, so the list compares as a fixed
        // sequence; for example "3:5" means goods item 3, the cheese, lies in zone 5.
        auto connection = db.connection();
        platform::db::Transaction transaction(*connection);
        platform::db::Statement statement(*connection, transaction);
        statement.setSql(QStringLiteral("select idwares, IDZONE from ANLISTWARESZONE_TEMP order by idwares"));
        statement.open();
        QStringList result;
        while (statement.fetch())
            result << QStringLiteral("%1:%2").arg(statement.value(0).toInt()).arg(statement.value(1).toInt());
        statement.close();
        transaction.commit();
        return result;
    }

    // The value a cross-tab shows for a zone ("" for the grand total) in its data field `field`.
    static pv::PivotValue value(pv::PivotEngine& engine, const QString& zone, const QString& field)
    {
        // If several view rows match, the last one wins; -1 means none matched.
        int row = -1;
        for (int r = 0; r < engine.viewRowCount(); ++r) {
            const pv::PivotViewItem* item = engine.viewRowItem(r);
            // An empty zone selects the grand total row, otherwise the row whose shown text is the
            // zone number.
            if (zone.isEmpty() ? item->isGrandTotal() : item->displayText() == zone)
                row = r;
        }
        int column = -1;
        for (int c = 0; c < engine.viewColumnCount(); ++c) {
            const pv::PivotViewItem* item = engine.viewColumnItem(c);
            // Columns are matched by the data field's caption alone, so with column groups present
            // the last matching column is taken.
            if (item->isDataField() && item->field()->caption() == field)
                column = c;
        }
        // A missing row or column gives a null value, so the comparison fails instead of reading
        // outside the view.
        if (row < 0 || column < 0)
            return {};
        return engine.cellValue(row, column);
    }

    // The default price date is 01.03.2024, the day the retail prices listed above hold; the edits
    // are filled first and "all calc" is pressed last.
    void calculate(double lower, double upper, double increase, const QDate& priceDate = QDate(2024, 3, 1))
    {
        window->cxCalcEditMin->setValue(lower);
        window->cxCalcEditMax->setValue(upper);
        window->cxCalcEditIncrease->setValue(increase);
        support::setDate(window.get(), QStringLiteral("cxDateEditPrice"), priceDate);
        support::click(window.get(), QStringLiteral("cxBtnAllCalc"));
    }

    support::ProgramFolder folder;
    support::TestDatabase db;
    support::Responder responder;
    std::unique_ptr<TUniDMSelecData> module;
    std::unique_ptr<TUniFrmCalcWarezZone> window;
};

// A window that is only opened keeps its defaults and none of its three queries runs.
TEST_F(PriceZones, ANewWindowShowsItsDefaultsAndLoadsNothing)
{
    TUniFrmCalcWarezZone& w = open();
    EXPECT_EQ(w.windowTitle(), q("Расчет параметров товарных ценовых зон  и анализ"));
    EXPECT_EQ(w.cxCalcEditMin->value(), 0.0);
    EXPECT_EQ(w.cxCalcEditMax->value(), 0.0);
    EXPECT_EQ(w.cxCalcEditIncrease->value(), 30.0);
    EXPECT_EQ(w.cxCalcEditCountWares->value(), 0.0);
    EXPECT_EQ(w.cxDateEditPrice->date(), QDate(2017, 1, 1));
    EXPECT_EQ(w.cxDateEditLastDate->date(), QDate(2017, 11, 1));
    EXPECT_EQ(w.cxLblComment->text(), q("Внимание! Прежде чем расчитать определите буфер"));
    EXPECT_EQ(w.cxCalcEditIncrease->text(), QStringLiteral("30"));
    EXPECT_EQ(w.cxCalcEditCountWares->text(), QStringLiteral("0"));
    // The left panel's clock shows the time of day.
    auto* clock = support::find<QLabel>(&w, QStringLiteral("cxClock1"));
    EXPECT_TRUE(support::isReachable(clock));
    EXPECT_TRUE(QTime::fromString(clock->text(), QStringLiteral("HH:mm:ss")).isValid()) << clock->text().toStdString();
    for (const char* button : {"cxBtnPrioCalc", "cxBtnAllCalc", "cxButton1", "cxButton2", "cxBtnClose"})
        EXPECT_TRUE(support::isReachable(support::find<QWidget>(&w, QString::fromLatin1(button)))) << button;
    EXPECT_EQ(support::textOf(&w, QStringLiteral("cxButton1")), q("Реализация по цен. зонам"));
    EXPECT_EQ(support::textOf(&w, QStringLiteral("cxButton2")), q("Остатки по цен. зонам"));
    // None of the three result queries may be open before the user asks.
    for (const platform::dataset::Query* query :
         {&module->UniQryChoiceWaresZone, &module->UniQryCalcSellWaresZone, &module->UniQryOstForWaresZONE})
        EXPECT_FALSE(query->isActive());

    // The stock cross-tab keeps the end-of-period values hidden.
    QStringList shown;
    QStringList hidden;
    // The stock engine's data fields are split by visibility, keeping the engine's field order.
    for (int i = 0; i < w.stockEngine().fieldCount(); ++i) {
        const pv::PivotField& field = w.stockEngine().field(i);
        if (field.area() == pv::PivotArea::Data)
            (field.visible() ? shown : hidden) << field.caption();
    }
    EXPECT_EQ(shown, (QStringList{q("Кол. поз. на нач. пер."), q("Остаток на нач. периода"),
                                  q("Сумма на нач. пер.")}));
    EXPECT_EQ(hidden, (QStringList{q("Кол. поз. на кон. пер."), q("Остаток на конец периода"),
                                   q("Сумма на кон. пер.")}));
}

// A value typed into all three edits and the whole number the procedure must receive. The cases
// show rounding half to even: 12.5 goes to 12, 13.5 to 14, -2.5 to -2, while 12.6 goes to 13 and
// 0.4 to 0.
struct RoundingCase
{
    double typed;
    int sent;
};

TEST_F(PriceZones, EveryLabelShowsItsWholeText)
{
    TUniFrmCalcWarezZone& w = open();
    // A wrapped label gets its height only in a second layout pass, so events run again before the
    // labels are measured.
    QApplication::processEvents(); // wrapped labels take their height in a second pass
    EXPECT_EQ(support::cutLabels(&w), QStringList());
}

// Each pass types a new value, because the previous click replaced the edits with the proposed
// limits.
TEST_F(PriceZones, ThePreliminaryCalculationSendsWholeNumbersAndProposesTheLimits)
{
    TUniFrmCalcWarezZone& w = open();
    support::setDate(&w, QStringLiteral("cxDateEditPrice"), QDate(2024, 3, 1));
    const std::vector<RoundingCase> cases = {{12.6, 13}, {12.5, 12}, {13.5, 14}, {-2.5, -2}, {0.4, 0}};
    for (const RoundingCase& c : cases) {
        w.cxCalcEditMin->setValue(c.typed);
        w.cxCalcEditMax->setValue(c.typed);
        w.cxCalcEditIncrease->setValue(c.typed);
        support::click(&w, QStringLiteral("cxBtnPrioCalc"));
        // Taken after the click, so it holds the parameters of the last call.
        platform::db::StoredProc& proc = module->UniStrProcCommon;
        EXPECT_EQ(proc.procedureName(), QStringLiteral("AN_CALC_ZONE_02"));
        EXPECT_EQ(proc.param(QStringLiteral("INACTION")).intValue(), 1);
        for (const char* input : {"INMIN", "INMAX", "ININCREASE"})
            EXPECT_EQ(proc.param(QString::fromLatin1(input)).intValue(), c.sent) << c.typed << " " << input;
        // The proposed limits are the cheapest and the dearest price on the date: 38 for the loaf
        // and 700 for the cheese, with 9 priced goods.
        EXPECT_EQ(w.cxCalcEditMin->value(), 38.0);
        EXPECT_EQ(w.cxCalcEditMax->value(), 700.0);
        EXPECT_EQ(w.cxCalcEditCountWares->value(), 9.0);
        // A count and the increase read as whole numbers, not "9,0000".
        EXPECT_EQ(w.cxCalcEditCountWares->text(), QStringLiteral("9"));
    }
    // The increase shows no decimals for a whole value and a comma decimal separator otherwise.
    w.cxCalcEditIncrease->setValue(30);
    EXPECT_EQ(w.cxCalcEditIncrease->text(), QStringLiteral("30"));
    w.cxCalcEditIncrease->setValue(12.5);
    EXPECT_EQ(w.cxCalcEditIncrease->text(), QStringLiteral("12,5"));
    // No message box was shown during any of the passes.
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(PriceZones, TheCalculationStoresTheZonesAndShowsTheirLimits)
{
    TUniFrmCalcWarezZone& w = open();
    // Another user's zones go: the table holds one calculation for everybody.
    run(QStringLiteral(
        "insert into ANLISTWARESZONE_TEMP (IDZONE, idwares, AMIN, AMAX) values (7, 99, 1, 2)"));
    // An increase of 100 doubles each zone over the last, giving the five zones listed at the top
    // of the file.
    calculate(38, 700, 100);
    EXPECT_TRUE(responder.shown().empty());
    // Goods item 99, inserted just before, is gone: the calculation empties the whole table, not
    // just one user's rows.
    EXPECT_EQ(zones(), (QStringList{"1:2", "2:1", "3:5", "4:3", "5:1", "6:1", "7:2", "8:2", "9:3"}));
    EXPECT_EQ(module->UniQryChoiceWaresZone.sql().text(),
              QStringLiteral(" SELECT lz.outidzone, lz.outmin, lz.outmax, lz.outcountwares from  "
                             "\"AN_CALC_ZONE_wares\"(1,current_date,current_date) lz;"));

    pv::PivotEngine& limits = w.limitsEngine();
    const QString lower = q("Мин.граница ценовой зоны");
    const QString upper = q("Мак. граница ценовой зоны");
    const QString count = q("Кол. тов. позиций в цен. зоне");
    // Zone 4 holds no goods, so it has no row.
    EXPECT_EQ(limits.viewRowCount(), 5); // zones 1, 2, 3, 5 and the grand total
    EXPECT_DOUBLE_EQ(value(limits, "1", lower).toReal(), 38);
    EXPECT_DOUBLE_EQ(value(limits, "1", upper).toReal(), 76);
    EXPECT_EQ(value(limits, "1", count).toInteger(), 3);
    EXPECT_DOUBLE_EQ(value(limits, "3", upper).toReal(), 304);
    EXPECT_EQ(value(limits, "3", count).toInteger(), 2);
    EXPECT_DOUBLE_EQ(value(limits, "5", lower).toReal(), 608);
    EXPECT_DOUBLE_EQ(value(limits, "5", upper).toReal(), 700);
    // The grand total sums every column: 38 + 76 + 152 + 608, 76 + 152 + 304 + 700, 9 goods.
    EXPECT_DOUBLE_EQ(value(limits, "", lower).toReal(), 874);
    EXPECT_DOUBLE_EQ(value(limits, "", upper).toReal(), 1232);
    EXPECT_EQ(value(limits, "", count).toInteger(), 9);
    // The grand total row is located by its flag to check the caption it shows.
    int totalRow = -1;
    for (int r = 0; r < limits.viewRowCount(); ++r)
        if (limits.viewRowItem(r)->isGrandTotal())
            totalRow = r;
    ASSERT_GE(totalRow, 0);
    EXPECT_EQ(limits.viewRowItem(totalRow)->displayText(), q("Итого (мин, макс, сумма)"));

    // The cells the user selects make the chart.
    w.cxDBPivotGrid1->selectCells(0, 0, 1, 0);
    QApplication::processEvents();
    EXPECT_EQ(w.cxChartView1->chartData().categories.size() * w.cxChartView1->chartData().seriesNames.size(),
              2);
}

TEST_F(PriceZones, TheScriptCarriesTheEditsUnroundedAndAnIncreaseBelowTwentyIsRefused)
{
    // The static script carries the edits as typed, 37.5, 700.25 and 20.5, with action 2 and the
    // date as dd.MM.yyyy.
    EXPECT_EQ(
        TUniFrmCalcWarezZone::zoneScript(37.5, 700.25, 20.5, QDate(2024, 3, 1)),
        (QStringList{
            "delete from ANLISTWARESZONE_TEMP;", "Commit;",
            "INSERT INTO ANLISTWARESZONE_TEMP(IDZONE, idwares, AMIN, AMAX) select la.outnumberzone, "
            "la.outwares, la.outmin, la.outmax from AN_CALC_ZONE_02(2,37.5,700.25,20.5,'01.03.2024') la;",
            "Commit;"}));

    TUniFrmCalcWarezZone& w = open();
    run(QStringLiteral(
        "insert into ANLISTWARESZONE_TEMP (IDZONE, idwares, AMIN, AMAX) values (7, 99, 1, 2)"));
    // 19.99 is refused with a message; the table keeps the other user's row and the result query
    // stays closed.
    calculate(38, 700, 19.99);
    EXPECT_EQ(responder.messageTexts(),
              QStringList{q("расчет невозможен - относительный прирост меньше 20")});
    EXPECT_EQ(zones(), QStringList{"99:7"});
    EXPECT_FALSE(module->UniQryChoiceWaresZone.isActive());

    // An empty price date stops before the zones are emptied.
    responder.clear();
    // The first click fails on both checks, with the increase still at 19.99 and no date; the
    // second fails only on the empty date, so the second message names the "на дату" field.
    w.cxDateEditPrice->clearDate();
    support::click(&w, QStringLiteral("cxBtnAllCalc"));
    w.cxCalcEditIncrease->setValue(20);
    support::click(&w, QStringLiteral("cxBtnAllCalc"));
    ASSERT_EQ(responder.messageTexts().size(), 2);
    EXPECT_TRUE(responder.messageTexts()[1].contains(q("«на дату»"))) << responder.messageTexts()[1].toStdString();
    EXPECT_EQ(zones(), QStringList{"99:7"});

    // 20 itself is taken: from 38 up by a fifth, zone 16 starts at 38 * 1.2^15 = 585.5
    // and, the next start 702.6 lying past 700, ends at 700 with the cheese in it.
    responder.clear();
    calculate(38, 700, 20);
    EXPECT_TRUE(responder.shown().empty());
    // All nine priced goods are stored, and the cheese at 700 lands in zone 16.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ANLISTWARESZONE_TEMP")), 9);
    EXPECT_EQ(scalar(QStringLiteral("select IDZONE from ANLISTWARESZONE_TEMP where idwares = 3")), 16);
}

TEST_F(PriceZones, SalesAndStockPerZoneBetweenTheTwoDates)
{
    TUniFrmCalcWarezZone& w = open();
    // Zones are calculated with doubling steps first, so the rows below are zones 1 to 5 as listed
    // at the top.
    calculate(38, 700, 100);
    // The price date edit becomes the start of the sales period, and the last-date edit its end.
    support::setDate(&w, QStringLiteral("cxDateEditPrice"), QDate(2024, 2, 19));
    support::setDate(&w, QStringLiteral("cxDateEditLastDate"), QDate(2024, 3, 3));
    support::click(&w, QStringLiteral("cxButton1"));
    EXPECT_EQ(module->UniQryCalcSellWaresZone.sql().text(),
              QStringLiteral(" SELECT lz.outidzone, lz.outmax, lz.outmin, lz.outcountwares from "
                             "\"AN_CALC_ZONE_wares\"(2,'19.02.2024','03.03.2024') lz;"));
    pv::PivotEngine& sales = w.salesEngine();
    // Zone 1: milk 0.5 l 330 (6 pieces), rye bread 405 (9), loaf 304 (8).
    EXPECT_EQ(value(sales, "1", q("Кол. позиций")).toInteger(), 3);
    EXPECT_DOUBLE_EQ(value(sales, "1", q("Продажи")).toReal(), 1039);
    EXPECT_DOUBLE_EQ(value(sales, "1", q("Кол.шт")).toReal(), 23);
    // Zone 5: the cheese, 0.5 + 0.75 + 1.25 kg for 1750.
    EXPECT_DOUBLE_EQ(value(sales, "5", q("Продажи")).toReal(), 1750);
    EXPECT_DOUBLE_EQ(value(sales, "5", q("Кол.шт")).toReal(), 2.5);

    // Stock at the end of 03.03: the cheese 4 kg at the warehouse, 6.25 and 7.25 at the shops.
    support::setDate(&w, QStringLiteral("cxDateEditPrice"), QDate(2024, 3, 3));
    support::click(&w, QStringLiteral("cxButton2"));
    EXPECT_EQ(module->UniQryOstForWaresZONE.sql().text(),
              QStringLiteral(" SELECT lz.outidzone, lz.outcountwares, lz.outmin,  lz.outmin2 from  "
                             "\"AN_CALC_ZONE_wares\"(4,'03.03.2024','03.03.2024') lz;"));
    pv::PivotEngine& stock = w.stockEngine();
    // Zone 5 holds only the cheese: 17.5 kg is 4 + 6.25 + 7.25.
    EXPECT_EQ(value(stock, "5", q("Кол. поз. на нач. пер.")).toInteger(), 1);
    EXPECT_DOUBLE_EQ(value(stock, "5", q("Остаток на нач. периода")).toReal(), 17.5);
    EXPECT_DOUBLE_EQ(value(stock, "5", q("Сумма на нач. пер.")).toReal(), 8750);
    EXPECT_TRUE(responder.shown().empty());
}

// The whole program is started against the fixture, unlike PriceZones, which builds only the
// window.
class PriceZonesProgram : public support::ProgramTest
{
};

TEST_F(PriceZonesProgram, TheMenuItemOpensTheWindowModally)
{
    start();
    login();
    bool opened = false;
    // The responder runs this when a window of that class is shown, checks its parent and closes
    // it with its own button.
    responder.onWindow(QStringLiteral("TUniFrmCalcWarezZone"), [&](QDialog& d) {
        opened = true;
        EXPECT_EQ(d.parentWidget(), frmCrossAnalizedata);
        support::click(&d, QStringLiteral("cxBtnClose"));
    });
    support::triggerMenu(window, {q("Доп. функции"), q("Расчет и анализ ценовых товарных зон")});
    EXPECT_TRUE(opened);
    // After the menu command returns, no dialog is left among the main window's children.
    EXPECT_TRUE(window->findChildren<QDialog*>().isEmpty());
}

} // namespace
