// The page "Остатки в разрезе дат" on the fixture after a real login: the SQL and
// parameters of the three stock queries for each choice of the options, the rows
// they give against the fixture's figures, the buffer and goods-group joins, the row
// numbers, the popup per focused level, the goods buffer writer, the export with the
// accounting-system code column, and the purchase price types that login lists.
#include "platform/grid/grid.h"
#include "platform/grid/gridcolumn.h"
#include "platform/grid/tableview.h"
#include "tests/workspace/detailtabfixture.h"
#include "workspace/GoodsDetailTab.h"
#include "workspace/StockTab.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QFile>
#include <QProcess>
#include <QSpinBox>
#include <QTabWidget>

namespace {

using namespace detailtabs;
using platform::grid::TableView;

// The goods id of the green tea. It sits in the tea group next to kTea, and the unsold test
// expects it because it is never sold.
constexpr int kGreenTea = 10;

class StockTabTest : public DetailTabTest
{
protected:
    // Shows the page cxTabSheet7 and fetches its StockTab. Every test dereferences tab, hence the
    // assertion.
    void SetUp() override
    {
        showPage("cxTabSheet7");
        tab = window->stockTab();
        ASSERT_NE(tab, nullptr);
    }

    // The three queries and their grid views: the shops level, the goods level and the listing
    // level.
    platform::dataset::Query& shops() const { return UniDMSelecData->pFIBDSSelectWaresOst; }
    platform::dataset::Query& wares() const { return UniDMSelecData->pFIBDSSelectWaresOst2; }
    platform::dataset::Query& listing() const { return UniDMSelecData->pFIBDSSelectWaresOst3; }
    TableView& shopsView() const { return *tab->cxGrid4DBTableView1; }
    TableView& waresView() const { return *tab->cxGrid4DBTableView2; }
    TableView& listingView() const { return *tab->cxGrid4DBTableView3; }

    void tick(QCheckBox* box, bool on) const { box->setChecked(on); }
    void load() { select("cxButton16"); }
    // The stock page's buffer entries use object 4, the same AOBJECT value the queries join on.
    void bufferGoods(int goods) { buffer(4, goods); }
    // Collects the field's values from data rows only, so group rows in a grouped view are
    // skipped.
    static std::set<int> goodsOf(const TableView& view, const char* field)
    {
        std::set<int> goods;
        for (int r = 0; r < view.rowCount(); ++r)
            if (view.isDataRow(r))
                goods.insert(view.rowValue(r, QString::fromLatin1(field)).toInt());
        return goods;
    }
    // Returns the first data row whose fields all equal the given values, or -1 if none does; with
    // no keys it returns the first data row.
    static int rowOf(const TableView& view, std::initializer_list<std::pair<const char*, int>> keys)
    {
        for (int r = 0; r < view.rowCount(); ++r) {
            bool all = view.isDataRow(r);
            for (const auto& [field, value] : keys)
                all = all && view.rowValue(r, QString::fromLatin1(field)).toInt() == value;
            if (all)
                return r;
        }
        return -1;
    }
    // Sums the field over data rows only, so group and footer rows do not add to the total.
    static double sumOf(const TableView& view, const char* field)
    {
        double sum = 0;
        for (int r = 0; r < view.rowCount(); ++r)
            if (view.isDataRow(r))
                sum += view.rowValue(r, QString::fromLatin1(field)).toDouble();
        return sum;
    }

    StockTab* tab = nullptr;
};

// One choice of the options and what the three queries must say for it.
struct StockCase
{
    const char* name;
    bool unsold, buffer, group, currency, cutNew, detail;
    int cutNewDays;
    QDate firstDay;
    // This parameter exists only on the stock source: 3 with the currency box ticked, 0 without
    // it.
    std::optional<int> priceType;  // level 1's INTYPEPRICE, none when absent
    // This parameter exists only on the unsold source: the spin box's days when the cut-off box is
    // ticked, otherwise 0.
    std::optional<int> cutOffDays; // level 1's exeptwaresday, none when absent
};

const QString kStockSource = QStringLiteral("waresost_s(:indate1, :indate2, :intypeprice)");
const QString kUnsoldSource = QStringLiteral("EXCEPTWARESINBY_FIRST(:indate1, :indate2, :exeptwaresday)");

// For each case the test ticks the six boxes, sets the days, and loads the page. It then compares
// the three statements line by line, and each query's parameters, against what the options
// require.
TEST_F(StockTabTest, EachChoiceOfOptionsGivesItsStatementsAndParameters)
{
    // In "unsold, cut-off box unticked" the spin box holds 5, but the cut-off box is off, so
    // exeptwaresday must be 0; in "unsold with cut-off" it is 5. The unsold cases start the period
    // at kBegin, and the others start it at kEnd.
    const StockCase cases[] = {
        {"nothing", false, false, false, false, false, false, 0, kEnd, 0, std::nullopt},
        {"unsold with cut-off", true, false, false, false, true, false, 5, kBegin, std::nullopt, 5},
        {"unsold, cut-off box unticked", true, false, false, false, false, false, 5, kBegin, std::nullopt, 0},
        {"buffer, group, currency", false, true, true, true, false, false, 0, kEnd, 3, std::nullopt},
        {"detail, all", true, true, true, true, true, true, 7, kBegin, std::nullopt, 7},
        {"detail, nothing else", false, false, false, false, false, true, 0, kEnd, 0, std::nullopt},
        {"detail, currency", false, false, false, true, false, true, 0, kEnd, 3, std::nullopt},
    };
    ChoiceWaresGroupId = kTeaGroup;
    // The goods-group join that the first two statements receive when the group box is ticked.
    const QString group =
        QStringLiteral(" inner join choice_waresgroup_top_first(221) topg on topg.outwares=sk.OUTIDWARES");
    for (const StockCase& c : cases) {
        SCOPED_TRACE(c.name);
        tick(tab->cxCBoxStockUnsold, c.unsold);
        tick(tab->cxCBoxStockWithBuffer, c.buffer);
        tick(tab->cxCBoxStockWithGroup, c.group);
        tick(tab->cxCBoxStockWithCurrency, c.currency);
        tick(tab->cxCBoxStockCutNew, c.cutNew);
        tick(tab->cxCBoxStockWaresDetail, c.detail);
        tab->cxSpinEditStockCutNewDays->setValue(c.cutNewDays);
        // The goods query is closed before each load, so the active check below proves that this
        // load opened it, not an earlier case.
        wares().close();
        load();

        QStringList first;
        // The texts are compared exactly, spacing included. The stock variant selects an
        // unqualified waresgroup, and the unsold variant selects lw.waresgroup.
        first << (c.unsold ? QStringLiteral("select sk.*, lw.name, lw.waresgroup, lw.codewares from  ") +
                                 kUnsoldSource
                           : QStringLiteral("select sk.*, lw.name, waresgroup, lw.codewares from  ") +
                                 kStockSource) +
                     QStringLiteral(" sk inner join listwares lw on lw.id=sk.OUTIDWARES ") +
                     (c.group ? group : QString());
        // The buffer filter arrives as a separate second line whose where clause ends with the
        // current user's id.
        if (c.buffer)
            first << QStringLiteral(" inner join BUFFERDATA bf on bf.AID=sk.OUTIDWARES where bf.AOBJECT=4 "
                                    "and bf.userid=") +
                         userId();
        EXPECT_EQ(shops().sql().lines(), first);
        EXPECT_TRUE(shops().isActive());
        EXPECT_EQ(dateOf(shops().paramByName(QStringLiteral("INDATE1"))), c.firstDay);
        EXPECT_EQ(dateOf(shops().paramByName(QStringLiteral("INDATE2"))), kEnd);
        // findParam gives null when the statement has no such parameter, so having the parameter
        // must match whether the case expects it.
        platform::db::Param* priceType = shops().findParam(QStringLiteral("INTYPEPRICE"));
        ASSERT_EQ(priceType != nullptr, c.priceType.has_value());
        if (priceType) {
            EXPECT_EQ(priceType->intValue(), *c.priceType);
        }
        platform::db::Param* cutOff = shops().findParam(QStringLiteral("EXEPTWARESDAY"));
        ASSERT_EQ(cutOff != nullptr, c.cutOffDays.has_value());
        if (cutOff) {
            EXPECT_EQ(cutOff->intValue(), *c.cutOffDays);
        }

        // The goods query is open only with the goods detail ticked. Cases without it skip the
        // checks of the other two statements.
        EXPECT_EQ(wares().isActive(), c.detail);
        if (!c.detail)
            continue;
        // The goods and listing queries take price type 3 with currency ticked and 0 otherwise,
        // the same rule as the shops query's INTYPEPRICE.
        const int expectedType = c.currency ? 3 : 0;
        QStringList second;
        // With the group box ticked, the group join here is followed by an extra space that the
        // first statement does not have.
        second << QStringLiteral(
                      "Select sk.outidfirm, sk.outidwares, sum(sk.outostquantityend) as outost, "
                      "lw.waresgroup, lw.codewares, lc.outvalue1, lc.outvalue2, cs.id_1c as UniImportCode "
                      "from  ") +
                      (c.unsold ? kUnsoldSource : kStockSource) +
                      QStringLiteral(
                          " sk inner join calc_last_price_of_wares5(:indate, :intypeprice) lc on "
                          "lc.outwares=sk.OUTIDWARES inner join listwares lw on lw.id=sk.OUTIDWARES "
                          "inner join  crossdata cs on cs.id_ib=lw.id ") +
                      (c.group ? group + QChar(' ') : QString());
        // The where cs.idobject=6 condition is always present; the buffer condition is added to it
        // with "and".
        second << (c.buffer ? QStringLiteral(
                                  " inner join BUFFERDATA bf on bf.AID=sk.OUTIDWARES where cs.idobject=6 "
                                  "and bf.AOBJECT=4 and bf.userid=") +
                                  userId()
                            : QStringLiteral(" where cs.idobject=6"));
        second << QStringLiteral(
            " group by sk.outidfirm, sk.outidwares, lw.WARESGROUP, lw.codewares, lc.outvalue1, "
            "lc.outvalue2, cs.id_1c");
        EXPECT_EQ(wares().sql().lines(), second);
        EXPECT_EQ(dateOf(wares().paramByName(QStringLiteral("INDATE1"))), c.firstDay);
        EXPECT_EQ(dateOf(wares().paramByName(QStringLiteral("INDATE2"))), kEnd);
        EXPECT_EQ(dateOf(wares().paramByName(QStringLiteral("INDATE"))), kEnd);
        EXPECT_EQ(wares().paramByName(QStringLiteral("INTYPEPRICE")).intValue(), expectedType);
        if (c.unsold) {
            // Every unsold case sets cutOffDays, so value() has something to return here.
            EXPECT_EQ(wares().paramByName(QStringLiteral("EXEPTWARESDAY")).intValue(), c.cutOffDays.value());
        }

        // The listing statement has a fixed group argument and no stock source, so only the buffer
        // box changes it.
        QStringList third;
        third << QStringLiteral(
            "Select distinct lw.id, lw.name, lg.id as ID2, lw.codewares, lc.outvalue1, lc.outvalue2, "
            "cs.id_1c as "
            "UniImportCode from listwares lw inner join calc_last_price_of_wares5(:indate, :intypeprice) lc "
            "on "
            "lc.outwares=lw.ID inner join  crossdata cs on cs.id_ib=lw.id inner join "
            "choice_waresgroup_top_first(0) "
            "topg on topg.outwares=lw.id inner join listwaresgroups lg on lg.id=topg.outfirstgroup ");
        third << (c.buffer
                      ? QStringLiteral(" inner join BUFFERDATA bf on bf.AID=lw.ID where cs.idobject=6 and "
                                       "bf.AOBJECT=4 and bf.userid=") +
                            userId()
                      : QStringLiteral(" where cs.idobject=6"));
        EXPECT_EQ(listing().sql().lines(), third);
        EXPECT_EQ(dateOf(listing().paramByName(QStringLiteral("INDATE"))), kEnd);
        EXPECT_EQ(listing().paramByName(QStringLiteral("INTYPEPRICE")).intValue(), expectedType);
        EXPECT_TRUE(listing().isActive());
    }
}

TEST_F(StockTabTest, TheShopsLevelShowsTheChainsStockAtThePeriodEnd)
{
    // Loads with the default options, which read the stock source over a period that starts and
    // ends at kEnd.
    load();
    // The chain at the end of 03.03.2024: 862.5 units worth 61 030 at cost.
    EXPECT_DOUBLE_EQ(sumOf(shopsView(), "OUTOSTQUANTITYEND"), 862.5);
    const auto& items = shopsView().footerItems();
    // The footer has two items, and the second one totals the money at the period end.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].column->fieldName(), QStringLiteral("OUTOSTMONEYEND"));
    EXPECT_DOUBLE_EQ(shopsView().footerValue(1).toDouble(), 61030);
    // The text uses the test locale: a no-break space groups the thousands, and a comma separates
    // the decimals.
    EXPECT_EQ(shopsView().footerText(1), q("61\u00a0030,00"));
    // Milk at shop 2: 67 bottles worth 4020, 60 a bottle; the outlet and firm by name.
    const int milk = rowOf(shopsView(), {{"OUTIDWARES", 1}, {"OUTIDPLACE", 2}});
    // rowOf gives -1 when milk at that place is missing, so the assertion stops the test before an
    // invalid row is read.
    ASSERT_GE(milk, 0);
    EXPECT_DOUBLE_EQ(shopsView().rowValue(milk, QStringLiteral("OUTOSTQUANTITYEND")).toDouble(), 67);
    EXPECT_DOUBLE_EQ(shopsView().rowValue(milk, QStringLiteral("OUTOSTMONEYEND")).toDouble(), 4020);
    EXPECT_EQ(shopsView().rowDisplayText(milk, QStringLiteral("PRICE")), q("60,00"));
    EXPECT_EQ(shopsView().rowDisplayText(milk, QStringLiteral("OUTIDPLACE")), q("Магазин №1 (ул. Ленина)"));
    // The rows in goods order.
    int last = 0;
    for (int r = 0; r < shopsView().rowCount(); ++r) {
        const int goods = shopsView().rowValue(r, QStringLiteral("OUTIDWARES")).toInt();
        EXPECT_LE(last, goods);
        last = goods;
    }
}

TEST_F(StockTabTest, TheGoodsLevelsShowStockAtTheLastPricesOfThePeriodEnd)
{
    tick(tab->cxCBoxStockWaresDetail, true);
    load();
    // The goods level sums to the same 862.5 as the shops level, so grouping by firm and goods
    // loses no stock.
    EXPECT_DOUBLE_EQ(sumOf(waresView(), "OUTOST"), 862.5);
    // Milk of firm 2: 10 at the warehouse and 45 at shop 4, bought at 62, sold at 89
    // since 26.02: a markup of 27/62 = 43.5 %, shown as 44.
    const int milk = rowOf(waresView(), {{"OUTIDWARES", 1}, {"OUTIDFIRM", 2}});
    ASSERT_GE(milk, 0);
    // 10 at the warehouse plus 45 at shop 4 gives 55.
    EXPECT_DOUBLE_EQ(waresView().rowValue(milk, QStringLiteral("OUTOST")).toDouble(), 55);
    EXPECT_EQ(waresView().rowDisplayText(milk, QStringLiteral("OUTVALUE1")), q("62,00"));
    EXPECT_EQ(waresView().rowDisplayText(milk, QStringLiteral("OUTVALUE2")), q("89,00"));
    EXPECT_EQ(waresView().rowValue(milk, QStringLiteral("pricemarkup")).toInt(), 44);
    // The stock value is the quantity at the purchase price: 55 × 62 = 3410.
    EXPECT_EQ(waresView().rowDisplayText(milk, QStringLiteral("SumOfOst")), q("3\u00a0410,00"));
    EXPECT_EQ(waresView().rowDisplayText(milk, QStringLiteral("UNIIMPORTCODE")),
              QStringLiteral("0000000001"));
    EXPECT_EQ(waresView().rowDisplayText(milk, QStringLiteral("OUTIDWARES")), q("Молоко 3,2% 1 л"));

    // Every goods item once, with its first-level group.
    EXPECT_EQ(listingView().rowCount(), 10);
    // ID2 holds the raw first-level group id, 200 for tea, while its display text shows the
    // group's name.
    EXPECT_EQ(listingView().rowValue(rowOf(listingView(), {{"ID", kTea}}), QStringLiteral("ID2")).toInt(),
              200);
    EXPECT_EQ(listingView().rowDisplayText(rowOf(listingView(), {{"ID", 1}}), QStringLiteral("ID2")),
              q("Продукты питания"));

    // In the euro purchase type (the list's second item) tea costs 1.25 since 01.03.
    tick(tab->cxCBoxStockWithCurrency, true);
    // With the currency box ticked, the page takes the list's second item, whose data is 3.
    EXPECT_EQ(tab->purchasePriceType(), 3);
    load();
    const int tea = rowOf(waresView(), {{"OUTIDWARES", kTea}, {"OUTIDFIRM", 1}});
    ASSERT_GE(tea, 0);
    EXPECT_DOUBLE_EQ(waresView().rowValue(tea, QStringLiteral("OUTVALUE1")).toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(
        listingView().rowValue(rowOf(listingView(), {{"ID", kTea}}), QStringLiteral("OUTVALUE1")).toDouble(),
        1.25);
}

// With the buffer holding only tea, all three levels show only tea. With the group filter instead,
// the two tea items remain, and the listing still shows all ten because it ignores the group.
TEST_F(StockTabTest, TheBufferAndTheGoodsGroupKeepToTheirGoods)
{
    bufferGoods(kTea);
    tick(tab->cxCBoxStockWithBuffer, true);
    tick(tab->cxCBoxStockWaresDetail, true);
    load();
    EXPECT_EQ(goodsOf(shopsView(), "OUTIDWARES"), std::set<int>{kTea});
    EXPECT_EQ(goodsOf(waresView(), "OUTIDWARES"), std::set<int>{kTea});
    EXPECT_EQ(goodsOf(listingView(), "ID"), std::set<int>{kTea});

    // Tea stays in the buffer, but with the box unticked the buffer no longer filters.
    tick(tab->cxCBoxStockWithBuffer, false);
    tick(tab->cxCBoxStockWithGroup, true);
    ChoiceWaresGroupId = kTeaGroup;
    load();
    EXPECT_EQ(goodsOf(shopsView(), "OUTIDWARES"), (std::set<int>{kTea, kGreenTea}));
    EXPECT_EQ(goodsOf(waresView(), "OUTIDWARES"), (std::set<int>{kTea, kGreenTea}));
    EXPECT_EQ(listingView().rowCount(), 10);
}

// Each row of the unsold selection must have stock at the period end and no document of type 2 for
// its goods and place within the period.
TEST_F(StockTabTest, UnsoldGoodsAreThoseInStockThatNoOutletSoldInThePeriod)
{
    tick(tab->cxCBoxStockUnsold, true);
    load();
    ASSERT_GT(shopsView().rowCount(), 0);
    auto connection = db.connection();
    for (int r = 0; r < shopsView().rowCount(); ++r) {
        const int goods = shopsView().rowValue(r, QStringLiteral("OUTIDWARES")).toInt();
        const int place = shopsView().rowValue(r, QStringLiteral("OUTIDPLACE")).toInt();
        EXPECT_GT(shopsView().rowValue(r, QStringLiteral("OUTOSTQUANTITYEND")).toDouble(), 0);
        // A separate query on the fixture's own connection counts the documents for each row.
        platform::dataset::Query sold(*connection);
        sold.sql().setText(
            QStringLiteral("select count(*) as CNT from LISTDOCS where IDWARES = :w and IDPLACE = :p and "
                           "\"TYPE\" = 2 and \"DATE\" between '19.02.2024' and '03.03.2024'"));
        sold.paramByName(QStringLiteral("w")).setInt32(goods);
        sold.paramByName(QStringLiteral("p")).setInt32(place);
        sold.open();
        EXPECT_EQ(sold.fieldByName(QStringLiteral("CNT")).asInteger(), 0) << goods << " at " << place;
    }
    // The green tea is never sold.
    EXPECT_TRUE(goodsOf(shopsView(), "OUTIDWARES").count(kGreenTea));
}

// Once goods detail is unticked, a load rebuilds only the shops level: the goods level keeps its
// rows and its statement from the earlier load, while the shops level follows the buffer.
TEST_F(StockTabTest, WithoutGoodsDetailTheGoodsLevelsKeepTheirRows)
{
    tick(tab->cxCBoxStockWaresDetail, true);
    load();
    const int rows = waresView().rowCount();
    const QStringList text = wares().sql().lines();
    tick(tab->cxCBoxStockWaresDetail, false);
    bufferGoods(kTea);
    tick(tab->cxCBoxStockWithBuffer, true);
    load();
    EXPECT_EQ(goodsOf(shopsView(), "OUTIDWARES"), std::set<int>{kTea});
    EXPECT_EQ(waresView().rowCount(), rows);
    EXPECT_EQ(wares().sql().lines(), text);
    EXPECT_EQ(listingView().rowCount(), 10);
}

// Column 0 shows the view's row index, not a count of data rows.
TEST_F(StockTabTest, RowNumbersCountTheViewsRowsFromZero)
{
    tick(tab->cxCBoxStockWaresDetail, true);
    load();
    for (TableView* view : {&waresView(), &listingView()}) {
        platform::grid::GridColumn* number = view->column(0);
        EXPECT_EQ(view->cellDisplayText(0, number), QStringLiteral("0"));
        EXPECT_EQ(view->cellDisplayText(4, number), QStringLiteral("4"));
    }
    // Group rows count among the rows.
    waresView().groupBy(waresView().columnByFieldName(QStringLiteral("OUTIDFIRM")));
    // After grouping by firm, row 0 is a group row and the first data row shows 1.
    waresView().expandAll();
    ASSERT_TRUE(waresView().isGroupRow(0));
    EXPECT_EQ(waresView().cellDisplayText(1, waresView().column(0)), QStringLiteral("1"));
}

TEST_F(StockTabTest, ThePopupShowsTheItemsOfTheFocusedLevel)
{
    // For each level: whether the popup shows the coded export (N37), the buffer writer (N44) and
    // the two ordering items (N54, N48).
    struct Expected
    {
        TableView* view;
        bool excel, buffer, ordering;
    };
    const Expected levels[] = {
        {&waresView(), true, true, false},
        {&shopsView(), false, true, true},
        {&listingView(), false, true, false},
    };
    for (const Expected& e : levels) {
        // The grid is first set to its last level, then to the level whose view is the one under
        // test.
        tab->cxGrid4->setActiveLevel(tab->cxGrid4->level(tab->cxGrid4->levelCount() - 1));
        for (int l = 0; l < tab->cxGrid4->levelCount(); ++l)
            if (tab->cxGrid4->level(l)->gridView() == e.view)
                tab->cxGrid4->setActiveLevel(tab->cxGrid4->level(l));
        e.view->focusView();
        // Lets the focus change be delivered before the popup handler reads which level has the
        // focus.
        QApplication::processEvents();
        tab->PMcxGrid4View2Popup();
        EXPECT_EQ(tab->N37->isVisible(), e.excel) << e.view->objectName().toStdString();
        EXPECT_EQ(tab->N44->isVisible(), e.buffer);
        EXPECT_EQ(tab->N54->isVisible(), e.ordering);
        EXPECT_EQ(tab->N48->isVisible(), e.ordering);
    }
}

// With the tea group applied, focusing the shops level and writing the buffer stores both tea
// items under object 4. The same write sets ObjectForABC to 4.
TEST_F(StockTabTest, TheGoodsBufferTakesTheFocusedLevelsGoods)
{
    ChoiceWaresGroupId = kTeaGroup;
    tick(tab->cxCBoxStockWithGroup, true);
    load();
    shopsView().focusView();
    QApplication::processEvents();
    support::trigger(tab->N44);
    EXPECT_TRUE(responder.messageTexts().isEmpty());
    EXPECT_EQ(bufferOf(4), (std::set<int>{kTea, kGreenTea}));
    EXPECT_EQ(KorvelGlobalVar::ObjectForABC, 4);
}

// The goods buffer of the stock page: nothing is written while no level had the
// focus; a filtered level gives only its shown rows; the listing level gives its
// ID column.
TEST_F(StockTabTest, TheGoodsBufferFollowsTheFocusTheFilterAndTheListingsIds)
{
    ChoiceWaresGroupId = kTeaGroup;
    tick(tab->cxCBoxStockWithGroup, true);
    tick(tab->cxCBoxStockWaresDetail, true);
    load();
    // Seeds the current user's buffer with one entry, goods 1, so a write that leaves the buffer
    // alone can be told from one that replaces it.
    run(QStringLiteral("delete from BUFFERDATA; insert into BUFFERDATA values (%1, 4, 1); commit;")
            .arg(KorvelGlobalVar::UserId));
    const auto stored = [this] { return bufferOf(4); };
    // No view has had the focus yet.
    ASSERT_EQ(tab->cxGrid4->focusedView(), nullptr);
    support::trigger(tab->N44);
    EXPECT_TRUE(responder.messageTexts().isEmpty());
    EXPECT_EQ(stored(), std::set<int>{1}) << "no level had the focus: the set stays";

    // The shops level filtered to the black tea: its rows only.
    TableView& shops = shopsView();
    // A values filter that keeps only the rows named as the black tea.
    platform::grid::ColumnFilter filter;
    filter.kind = platform::grid::ColumnFilter::Kind::Values;
    filter.values = {q("Чай черный 100 пак.")};
    shops.setColumnFilter(shops.columnByFieldName(QStringLiteral("NAME")), filter);
    ASSERT_GT(shops.rowCount(), 0);
    shops.focusView();
    QApplication::processEvents();
    support::trigger(tab->N44);
    EXPECT_EQ(stored(), std::set<int>{kTea});

    // The listing level (every goods item once, whatever the group): the goods ids
    // stand in its ID column.
    for (int l = 0; l < tab->cxGrid4->levelCount(); ++l)
        if (tab->cxGrid4->level(l)->gridView() == &listingView())
            tab->cxGrid4->setActiveLevel(tab->cxGrid4->level(l));
    ASSERT_GT(listingView().rowCount(), 0);
    listingView().focusView();
    QApplication::processEvents();
    support::trigger(tab->N44);
    EXPECT_TRUE(responder.messageTexts().isEmpty());
    // All ten goods ids are written, as the listing lists every item whatever the group.
    EXPECT_EQ(stored(), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// With the shops level focused, N54 copies each row with positive end stock into the user's claim
// buffer as a pair of goods and quantity. Multisets are used because one goods item can appear
// once per shop.
TEST_F(StockTabTest, TheOrderingItemsHandTheShopsLevelsEndStockToTheClaims)
{
    ChoiceWaresGroupId = kTeaGroup;
    tick(tab->cxCBoxStockWithGroup, true);
    load();
    shopsView().focusView();
    QApplication::processEvents();
    tab->PMcxGrid4View2Popup();
    ASSERT_TRUE(tab->N54->isVisible());
    support::trigger(tab->N54);
    ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    std::multiset<std::pair<int, double>> expected;
    for (int r = 0; r < shopsView().rowCount(); ++r)
        if (const double quantity = shopsView().rowValue(r, QStringLiteral("OUTOSTQUANTITYEND")).toDouble();
            quantity > 0)
            expected.insert({shopsView().rowValue(r, QStringLiteral("OUTIDWARES")).toInt(), quantity});
    ASSERT_FALSE(expected.empty());
    auto connection = db.connection();
    platform::dataset::Query buffer(*connection);
    buffer.sql().setText(QStringLiteral("select IDWARES, QUANTITY from VC_CLAIM_BUFFER where IDUSER = :u"));
    buffer.paramByName(QStringLiteral("u")).setInt32(KorvelGlobalVar::UserId);
    buffer.open();
    std::multiset<std::pair<int, double>> handed;
    for (buffer.first(); !buffer.eof(); buffer.next())
        handed.insert({buffer.fieldByName(QStringLiteral("IDWARES")).asInteger(),
                       buffer.fieldByName(QStringLiteral("QUANTITY")).asDouble()});
    EXPECT_EQ(handed, expected);
}

TEST_F(StockTabTest, AFailingQueryRaisesTheSelectionError)
{
    // The selection connection is closed, and the database name points to a missing file, so the
    // load must fail on reconnecting.
    UniDMSelecData->UniConnectionDMSelectData.close();
    KorvelGlobalVar::ADataBaseName = folder.path() + QStringLiteral("/missing.fdb");
    support::click(window, QStringLiteral("cxButton16"));
    // One message is expected: the selection error with the explanation. The technical detail
    // carries the missing path, and the wait cursor must be removed again.
    EXPECT_EQ(responder.messageTexts(),
              QStringList{q("Ошибка выбора!\nБаза данных недоступна: файл базы данных не найден или не может "
                            "быть открыт. Проверьте путь к базе данных в настройках.")});
    ASSERT_FALSE(responder.shown().empty());
    EXPECT_TRUE(responder.shown().back().detail.contains(QStringLiteral("missing.fdb")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The code column is hidden in the goods view. The export must leave it hidden whether the save
// dialog is cancelled or answered, while the written file still has the column.
TEST_F(StockTabTest, TheExportWritesTheHiddenCodeColumnAndHidesItAgain)
{
    tick(tab->cxCBoxStockWaresDetail, true);
    load();
    tab->cxGrid4->setActiveLevel(tab->cxGrid4->level(1));
    platform::grid::GridColumn* code = waresView().columnByFieldName(QStringLiteral("UNIIMPORTCODE"));
    ASSERT_FALSE(code->isVisible());
    responder.cancelDialog();
    support::click(window, QStringLiteral("cxButton13"));
    EXPECT_FALSE(code->isVisible());

    const QString path = folder.path() + QStringLiteral("/stock.xlsx");
    responder.answerPath(path);
    support::click(window, QStringLiteral("cxButton13"));
    EXPECT_FALSE(code->isVisible());
    // The header row of the written workbook is read with openpyxl, with up to 20 seconds allowed
    // for the reader.
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "print('|'.join(str(c.value) for c in ws[1]))"),
                  path});
    ASSERT_TRUE(reader.waitForFinished(20000));
    const QString header = QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
    EXPECT_TRUE(header.contains(q("Код уникальный"))) << header.toStdString();
    EXPECT_TRUE(header.contains(q("Остаток в ед."))) << header.toStdString();
}

// "Экспорт в EXCEL с кодом уни." offers XLSX, text and XML: the file follows the
// type left chosen in the dialog (XLSX unless the user picks another).
TEST_F(StockTabTest, TheCodedExportWritesTheTypeChosenInTheDialog)
{
    tick(tab->cxCBoxStockWaresDetail, true);
    load();
    tab->cxGrid4->setActiveLevel(tab->cxGrid4->level(1));
    // Filter 1, 2 and 3 of the dialog give xlsx, txt and xml. The answered path ends in .xls, yet
    // the file is written with the extension of the chosen type, so the .xls file never appears.
    const std::pair<int, const char*> cases[] = {{1, "xlsx"}, {2, "txt"}, {3, "xml"}};
    for (const auto& [filter, extension] : cases) {
        // The recorded dialogs are cleared in each round, so exactly one save dialog is expected
        // per export.
        responder.clear();
        responder.answerPath(folder.path() + QStringLiteral("/coded.xls")).chooseFilter(filter);
        support::trigger(tab->N37);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].file.fileName, q("Товарная наценка"));
        EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/coded.") + QLatin1String(extension)))
            << extension;
    }
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/coded.xls")));
    // The XLSX one opens as a workbook with the code column's caption.
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "print('|'.join(str(c.value) for c in ws[1]))"),
                  folder.path() + QStringLiteral("/coded.xlsx")});
    ASSERT_TRUE(reader.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(reader.readAllStandardOutput()).contains(q("Код уникальный")));
}

TEST_F(StockTabTest, LoginListsThePurchasePriceTypesOnThePageAndLeavesTheGoodsDetailOnItsQuery)
{
    // Login fills the list with purchase price types 1 and 3 and selects the second one, the euro
    // type.
    QComboBox* list = tab->cxImageCMBoxListVal;
    ASSERT_TRUE(tab->isAncestorOf(list));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemData(0).toInt(), 1);
    EXPECT_EQ(list->itemData(1).toInt(), 3);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(list->currentText(), q("Закупочная цена (EUR)"));
    // The goods detail: its box unticked again, the file name locked, the query shown.
    GoodsDetailTab* detail = window->goodsDetailTab();
    EXPECT_FALSE(detail->cxCheckBoxWaresPeriod->isChecked());
    EXPECT_FALSE(detail->cxBtnEditWaresPeriod->isEnabled());
    EXPECT_EQ(KorvelDataModule->DSDetailForWares.dataset(), &KorvelDataModule->IBQueryDetailForWares);

    // Screenshots are taken only when KORVEL_SCREENSHOT_DIR is set, after a load with goods detail
    // ticked.
    if (const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR"); !dir.isEmpty()) {
        tick(tab->cxCBoxStockWaresDetail, true);
        load();
        saveScreenshots(dir, "stock-page", *tab->cxGrid4, 1, "goods");
    }
}

} // namespace
