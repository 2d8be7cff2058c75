// The page "Документы в разрезе дат" on the fixture after a real login: the documents
// and cheque statements and parameters for each choice of the options, the view on
// the first level, the buffer joins (goods and document records, linked sales), the
// cheque footer's discount share, the buffer writers of the popup.
#include "platform/format/formatfloat.h"
#include "platform/grid/grid.h"
#include "platform/grid/gridcolumn.h"
#include "platform/grid/tableview.h"
#include "support/splitloads.h"
#include "tests/workspace/detailtabfixture.h"
#include "workspace/DocumentsTab.h"
#include "workspace/KorvelFindocs.h"
#include "workspace/StockTab.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTabWidget>

namespace {

using namespace detailtabs;
using platform::grid::TableView;

// Cheque Ч2-0002 of 20.02.2024: cheese 0.5 × 700 and tea 170 less a discount of 17.
constexpr int kTeaLineOfCheque2 = 64;
// Cheque Ч2-0001: milk and bread at their retail prices, no discount.
constexpr int kMilkLineOfCheque1 = 61;

// The cheque statement's first line adds up the sale lines of each cheque: the sums, the
// quantities, the distinct goods, the cost as selfprice × quantity, and the discount as retail
// price × quantity less the line's sum. For the tea line of Ч2-0002, that is 170 × 1 − 153 = 17.
// The derived table opened here is closed by the ")" that ends each condition line below.
const QString kChequeFirstLine = QStringLiteral(
    R"(select data, tm, ncheck, tp, idplace, firm, sum(sm) sm, sum(qt) qt, count(distinct iw) iw, sum(selfsum) sumself, sum(discont) discont from (select ld."DATE" data, ld."TIME" tm, ld.number ncheck, ld."TYPE" tp, ld.idwares, ld.idplace, ld.firm, ld."SUM" sm, ld.quantity qt, ld.idwares iw, ld.selfprice*(ld.quantity) selfsum, ds.price*(ld.quantity)-ld."SUM" discont from listdocs ld inner join select_retail_price_waresindoc(:indate1, :indate2) ds on ds.id=ld.id )");
// The third line of the expected text. Lines are compared as whole strings, so the double space
// after "group by" must stay as it is.
const QString kChequeGroupBy = QStringLiteral(" group by  data, tm, ncheck, tp, idplace, firm");

// Each test logs in afresh and shows the page on sheet "cxTabSheet8" with no goods group chosen.
// TearDown sets ChoiceWaresGroupId back to 0, so a test may change it freely.
class DocumentsTabTest : public DetailTabTest
{
protected:
    void SetUp() override
    {
        showPage("cxTabSheet8");
        tab = window->documentsTab();
        ASSERT_NE(tab, nullptr);
    }

    // Tests check the statements, parameters and records on these data-module queries, not on the
    // grid. Which of the two documents queries a load opens depends on the real-price box.
    platform::dataset::Query& documents() const { return uniFDataModul->UniQryListDocs; }
    platform::dataset::Query& realDocuments() const { return uniFDataModul->UniQryListDocsReal; }
    platform::dataset::Query& cheques() const { return UniDMSelecData->pFIBDSListDataOfCheck; }
    TableView& chequeView() const { return *tab->cxGrid5DBTableViewCheck; }

    // Goes through select, which fails the test if any message appears. Tests that expect an error
    // message click "cxButton15" directly instead.
    void load() { select("cxButton15"); }
    // Only ticks the button. The buffer choice takes effect at the next load.
    void chooseBuffer(QRadioButton* item) const { item->setChecked(true); }
    // Cheque numbers are trimmed before comparing, so padding in the field does not matter.
    // Returns -1 when no row matches, and one test relies on that to show that a cheque is absent.
    static int rowOfCheque(const TableView& view, const QString& number)
    {
        for (int r = 0; r < view.rowCount(); ++r)
            if (view.rowValue(r, QStringLiteral("NCHECK")).toString().trimmed() == number)
                return r;
        return -1;
    }

    // Set in SetUp. A null pointer ends the test there.
    DocumentsTab* tab = nullptr;
};

// One choice of the options and the documents statement it gives.
struct DocumentsCase
{
    // Used only as the SCOPED_TRACE label, so a failure names its case.
    const char* name;
    bool realPrices, group;
    // 4 chooses the goods buffer, 30 the records buffer, and any other value no buffer, as the
    // ternary in the loop maps them.
    int bufferKind;
    // The documents query's expected statement, one string per line, in the order the page builds
    // it.
    QStringList lines;
};

TEST_F(DocumentsTabTest, TheDocumentsStatementFollowsTheOptions)
{
    // With the tea group chosen, the group cases expect INCHOICEWARESGROUP to be 221.
    ChoiceWaresGroupId = kTeaGroup;
    const QString user = userId();
    const QString group = QStringLiteral(
        "inner join choice_waresgroup_top_first(:INCHOICEWARESGROUP) topg on topg.outwares=ld.outidwares");
    // The goods join ends in the statement's only where clause, so it has to come after the group
    // join. The second case expects exactly that order.
    const QString goods =
        QStringLiteral("inner join BUFFERDATA bf on bf.AID=ld.outidwares where bf.AOBJECT=4 and bf.userid=") +
        user;
    // The subselect takes the distinct document numbers of the buffered lines (kind 30). Joining
    // on the number keeps every line of a document that has even one line in the buffer.
    const QString records =
        QStringLiteral("inner join (select distinct lt.number from listdocs lt  inner join bufferdata "
                       "bf on bf.aid=lt.id  where bf.AOBJECT=30 and bf.userid=") +
        user + QStringLiteral(" ) lk on lk.number=ld.outnumber ");
    const QString plain = QStringLiteral("select ld.* from listdocs_s(:indate1, :indate2) ld");
    // nullif turns a zero quantity into null, so RealPrice becomes null instead of failing the
    // division. A test further on checks this.
    const QString real = QStringLiteral("select ld.*, ld.outprice2/nullif(ld.outQUANTITY, 0) as RealPrice from "
                                        "listdocs_s2(:indate1, :indate2, :intypeprice) ld");
    // All cases run on the same page, so each case sets every option itself and none depends on
    // the one before.
    const DocumentsCase cases[] = {
        {"plain", false, false, 0, {plain}},
        {"plain, group, goods buffer", false, true, 4, {plain, group, goods}},
        {"real, records buffer", true, false, 30, {real, records}},
        {"real, group", true, true, 0, {real, group}},
    };
    for (const DocumentsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The documents group has to be ticked, or a load leaves the documents queries alone.
        tab->cxCheckGroupDataSetsDocs->setChecked(true);
        tab->cxCBoxDocsRealPrice->setChecked(c.realPrices);
        tab->cxCBoxDocsWithGroup->setChecked(c.group);
        chooseBuffer(c.bufferKind == 4    ? tab->cxRadioGroupBufferWares
                     : c.bufferKind == 30 ? tab->cxRadioGroupBufferRecord
                                          : tab->cxRadioGroupBufferNone);
        load();
        // The statement is read from the query the case's real-price choice selects.
        platform::dataset::Query& query = c.realPrices ? realDocuments() : documents();
        EXPECT_EQ(query.sql().lines(), c.lines);
        EXPECT_TRUE(query.isActive());
        EXPECT_EQ(dateOf(query.paramByName(QStringLiteral("INDATE1"))), kBegin);
        EXPECT_EQ(dateOf(query.paramByName(QStringLiteral("INDATE2"))), kEnd);
        if (c.group) {
            EXPECT_EQ(query.paramByName(QStringLiteral("INCHOICEWARESGROUP")).intValue(), kTeaGroup);
        }
        // With the stock page's currency box unticked, the price type is 0. Ticking it below makes
        // it 3.
        if (c.realPrices) {
            EXPECT_EQ(query.paramByName(QStringLiteral("INTYPEPRICE")).intValue(), 0);
        }
        // The first level shows the view of the query just loaded.
        EXPECT_EQ(tab->cxGrid5->level(0)->gridView(),
                  c.realPrices ? tab->cxGrid5DBTableViewReal : tab->cxGrid5DBTableView1);
    }
    // The real prices take the purchase price type of the stock page.
    window->stockTab()->cxCBoxStockWithCurrency->setChecked(true);
    load();
    EXPECT_EQ(realDocuments().paramByName(QStringLiteral("INTYPEPRICE")).intValue(), 3);
}

TEST_F(DocumentsTabTest, TheChequeStatementFollowsTheBufferChoice)
{
    const QString user = userId();
    // item null leaves the buffer choice of the previous case. Here that is "none", so ticking
    // linked sales with no goods buffer must still give the plain date condition.
    struct ChequeCase
    {
        const char* name;
        QRadioButton* item;
        bool linked;
        QString condition;
    };
    // Each case expects its own condition line. Goods lines are joined directly. Linked sales and
    // record buffers instead keep whole cheques through an exists over the cheque number, limited
    // to the same period.
    const ChequeCase cases[] = {
        {"no buffer", tab->cxRadioGroupBufferNone, false,
         QStringLiteral(R"(where ld."DATE" between :indate1 and :indate2))")},
        {"nothing chosen counts as none", nullptr, true,
         QStringLiteral(R"(where ld."DATE" between :indate1 and :indate2))")},
        {"goods lines", tab->cxRadioGroupBufferWares, false,
         QStringLiteral(
             R"(inner join bufferdata bf on bf.aid=ld.idwares  where bf.AOBJECT=4 and bf.userid=)") +
             user + QStringLiteral(R"( and ld."DATE" between :indate1 and :indate2))")},
        {"cheques with buffered goods", tab->cxRadioGroupBufferWares, true,
         QStringLiteral(
             R"(where ld."DATE" between :indate1 and :indate2 and exists (select lt.number from listdocs lt  inner join bufferdata bf on bf.aid=lt.idwares  where bf.AOBJECT=4 and bf.userid=)") +
             user +
             QStringLiteral(R"( and lt."DATE" between :indate1 and :indate2  and lt.number=ld.number)))")},
        {"cheques with buffered records", tab->cxRadioGroupBufferRecord, false,
         QStringLiteral(
             R"(where ld."DATE" between :indate1 and :indate2 and exists (select distinct lt.number from listdocs lt  inner join bufferdata bf on bf.aid=lt.id  where bf.AOBJECT=30 and bf.userid=)") +
             user +
             QStringLiteral(R"( and lt."DATE" between :indate1 and :indate2  and lt.number=ld.number)))")},
    };
    // Only the cheque group is ticked, so every load has to leave the documents query closed.
    tab->cxCheckGroupDataSetsCheques->setChecked(true);
    for (const ChequeCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.item)
            chooseBuffer(c.item);
        tab->cxCBoxDocsLinkedSales->setChecked(c.linked);
        load();
        EXPECT_EQ(cheques().sql().lines(), (QStringList{kChequeFirstLine, c.condition, kChequeGroupBy}));
        EXPECT_TRUE(cheques().isActive());
        EXPECT_EQ(dateOf(cheques().paramByName(QStringLiteral("INDATE1"))), kBegin);
        EXPECT_EQ(dateOf(cheques().paramByName(QStringLiteral("INDATE2"))), kEnd);
        EXPECT_FALSE(documents().isActive());
    }
}

TEST_F(DocumentsTabTest, ARecordInTheBufferBringsItsWholeDocumentAndCheque)
{
    buffer(30, kTeaLineOfCheque2);
    chooseBuffer(tab->cxRadioGroupBufferRecord);
    tab->cxCheckGroupDataSetsDocs->setChecked(true);
    tab->cxCheckGroupDataSetsCheques->setChecked(true);
    load();
    const TableView& lines = *tab->cxGrid5DBTableView1;
    ASSERT_EQ(lines.rowCount(), 2);
    std::set<int> ids;
    for (int r = 0; r < lines.rowCount(); ++r) {
        ids.insert(lines.rowValue(r, QStringLiteral("OUTID")).toInt());
        EXPECT_EQ(lines.rowValue(r, QStringLiteral("OUTNUMBER")).toString().trimmed(), q("Ч2-0002"));
    }
    // Cheese is 0.5 × 700 = 350 at cost 250, and tea is 170 − 17 = 153 at cost 120.
    EXPECT_EQ(ids, (std::set<int>{63, 64}));
    // 350 + 153, at cost 250 + 120.
    EXPECT_EQ(lines.footerText(0), q("503,00"));
    EXPECT_EQ(lines.footerText(1), q("370,00"));

    // The whole cheque is one row: quantity 0.5 + 1 = 1.5, two distinct goods, and the tea line's
    // discount of 17.
    ASSERT_EQ(chequeView().rowCount(), 1);
    EXPECT_DOUBLE_EQ(chequeView().rowValue(0, QStringLiteral("SM")).toDouble(), 503);
    EXPECT_DOUBLE_EQ(chequeView().rowValue(0, QStringLiteral("QT")).toDouble(), 1.5);
    EXPECT_EQ(chequeView().rowValue(0, QStringLiteral("IW")).toInt(), 2);
    EXPECT_DOUBLE_EQ(chequeView().rowValue(0, QStringLiteral("SUMSELF")).toDouble(), 370);
    EXPECT_DOUBLE_EQ(chequeView().rowValue(0, QStringLiteral("DISCONT")).toDouble(), 17);

    // The goods group keeps the tea line alone.
    ChoiceWaresGroupId = kTeaGroup;
    tab->cxCBoxDocsWithGroup->setChecked(true);
    load();
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.rowValue(0, QStringLiteral("OUTID")).toInt(), kTeaLineOfCheque2);
}

TEST_F(DocumentsTabTest, LinkedSalesBringTheWholeChequesOfTheBufferedGoods)
{
    // Without linked sales, the goods join keeps only the tea lines. Ч2-0002 then sums to 153 over
    // one good, and Ч2-0001, which has no tea, is missing.
    buffer(4, kTea);
    chooseBuffer(tab->cxRadioGroupBufferWares);
    tab->cxCheckGroupDataSetsCheques->setChecked(true);
    load();
    int row = rowOfCheque(chequeView(), q("Ч2-0002"));
    ASSERT_GE(row, 0);
    // The tea line alone: 153 with its discount of 17.
    EXPECT_DOUBLE_EQ(chequeView().rowValue(row, QStringLiteral("SM")).toDouble(), 153);
    EXPECT_EQ(chequeView().rowValue(row, QStringLiteral("IW")).toInt(), 1);
    const int teaCheques = chequeView().rowCount();
    EXPECT_EQ(rowOfCheque(chequeView(), q("Ч2-0001")), -1);

    // Linked sales keep the same cheques but bring in all their lines. The count stays the same,
    // and Ч2-0002 grows to 503 over two goods.
    tab->cxCBoxDocsLinkedSales->setChecked(true);
    load();
    EXPECT_EQ(chequeView().rowCount(), teaCheques);
    row = rowOfCheque(chequeView(), q("Ч2-0002"));
    ASSERT_GE(row, 0);
    EXPECT_DOUBLE_EQ(chequeView().rowValue(row, QStringLiteral("SM")).toDouble(), 503);
    EXPECT_EQ(chequeView().rowValue(row, QStringLiteral("IW")).toInt(), 2);
}

TEST_F(DocumentsTabTest, TheDiscountFooterShowsTheDiscountsShareWhenThereIsOne)
{
    tab->cxCheckGroupDataSetsCheques->setChecked(true);
    chooseBuffer(tab->cxRadioGroupBufferRecord);
    // Finds the footer item of the share column by searching the items. Returns an empty string
    // when that column has no footer item.
    const auto footerOfShare = [this] {
        const auto& items = chequeView().footerItems();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].column == tab->cxGrid5DBTableViewCheckAggprdiscont)
                return chequeView().footerText(int(i));
        return QString();
    };
    // Ч2-0002: 17 of 503 + 17 = 3.27 %.
    buffer(30, kTeaLineOfCheque2);
    load();
    EXPECT_EQ(footerOfShare(), q("Итого:= 3,3 % "));
    EXPECT_EQ(chequeView().footerText(0), q("Сумма по чекам= 503,00"));
    EXPECT_EQ(chequeView().footerText(5), q("Кол. чеков= 1"));

    // Ч2-0001 has no discount: the average of the cheques' shares stays.
    run(QStringLiteral("delete from BUFFERDATA; commit;"));
    buffer(30, kMilkLineOfCheque1);
    load();
    ASSERT_EQ(chequeView().rowCount(), 1);
    EXPECT_EQ(footerOfShare(), QStringLiteral("0"));

    // The whole period: the share of the footer sums, grouped by thousands.
    chooseBuffer(tab->cxRadioGroupBufferNone);
    load();
    // Footer items 0 and 2 are the sums of sales and of discounts. The expected text repeats the
    // same share formula with the same format, whose comma groups thousands.
    const double sales = chequeView().footerValue(0).toDouble();
    const double discounts = chequeView().footerValue(2).toDouble();
    ASSERT_GT(discounts, 0);
    EXPECT_EQ(footerOfShare(),
              QStringLiteral("Итого:= ") +
                  platform::format::formatFloat(u"0,.0", 100 * discounts / (sales + discounts)) +
                  QStringLiteral(" % "));
}

TEST_F(DocumentsTabTest, ALineOfZeroQuantityHasNoRealPriceAndLoadsWithTheOthers)
{
    // A sale line of tea with nothing sold: its price per unit has no value.
    run(QStringLiteral("INSERT INTO LISTDOCS (ID, \"DATE\", \"TIME\", NUMBER, \"TYPE\", IDWARES, IDPLACE, FIRM, "
                       "CLIENT, QUANTITY, PRICE, DISCONT, \"SUM\", SELFPRICE) VALUES (9001, '2024-02-21', "
                       "'10:00:00', 'Ч2-0901', 2, 9, 2, 1, 1, 0, 170, 0, 0, 120); commit;"));
    tab->cxCheckGroupDataSetsDocs->setChecked(true);
    tab->cxCBoxDocsRealPrice->setChecked(true);
    load();
    platform::dataset::Query& query = realDocuments();
    ASSERT_TRUE(query.isActive());
    bool zeroLine = false;
    bool teaLine = false;
    // Walks every record of the query, so both lines have to be seen. The two flags checked after
    // the loop prove it.
    for (query.first(); !query.eof(); query.next()) {
        const int id = query.fieldByName(QStringLiteral("OUTID")).asInteger();
        const platform::dataset::Field& price = query.fieldByName(QStringLiteral("REALPRICE"));
        if (id == 9001) {
            zeroLine = true;
            EXPECT_TRUE(price.isNull());
        } else if (id == kTeaLineOfCheque2) {
            // One unit sold: the price per unit is the line's price.
            teaLine = true;
            // Tea was sold as one unit, so outprice2 / 1 equals outprice2.
            EXPECT_EQ(price.value(), query.fieldByName(QStringLiteral("OUTPRICE2")).value());
        }
    }
    EXPECT_TRUE(zeroLine);
    EXPECT_TRUE(teaLine);
}

TEST_F(DocumentsTabTest, NothingTickedTouchesNoQuery)
{
    // The first load opens the plain documents query and records its statement to compare later.
    tab->cxCheckGroupDataSetsDocs->setChecked(true);
    load();
    const QStringList text = documents().sql().lines();
    // With the documents group unticked, the real-price and buffer choices must change nothing.
    // The plain query keeps its earlier text and stays open, and the other two stay closed.
    tab->cxCheckGroupDataSetsDocs->setChecked(false);
    tab->cxCBoxDocsRealPrice->setChecked(true);
    chooseBuffer(tab->cxRadioGroupBufferWares);
    load();
    EXPECT_TRUE(documents().isActive());
    EXPECT_EQ(documents().sql().lines(), text);
    EXPECT_FALSE(realDocuments().isActive());
    EXPECT_FALSE(cheques().isActive());
}

TEST_F(DocumentsTabTest, AFailingChequeQueryKeepsTheDocumentsAndRaisesTheSelectionError)
{
    tab->cxCheckGroupDataSetsDocs->setChecked(true);
    load();
    // Closed here so that the later isActive check shows the second click opened it again, even
    // though the cheques failed.
    documents().close();
    // The selection module's connection cannot connect again; the sales module's stays open.
    tab->cxCheckGroupDataSetsCheques->setChecked(true);
    // Closing the selection module's connection and pointing the database name at a file that does
    // not exist makes the cheque query's reconnect fail. The sales module's own connection stays
    // open.
    UniDMSelecData->UniConnectionDMSelectData.close();
    KorvelGlobalVar::ADataBaseName = folder.path() + QStringLiteral("/missing.fdb");
    support::click(window, QStringLiteral("cxButton15"));
    EXPECT_EQ(responder.messageTexts(),
              QStringList{
                  q("Ошибка выборки - проверте данные для выбора!\nБаза данных недоступна: файл базы данных "
                    "не найден или не может быть открыт. Проверьте путь к базе данных в настройках.")});
    // The detail of the shown message names the file it could not open.
    ASSERT_FALSE(responder.shown().empty());
    EXPECT_TRUE(responder.shown().back().detail.contains(QStringLiteral("missing.fdb")));
    EXPECT_TRUE(documents().isActive());
    // No wait cursor is left behind after the failure.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DocumentsTabTest, ThePopupWritesTheDocumentsViewsGoodsOrRecordsIntoTheBuffer)
{
    // The records buffer loads both lines of Ч2-0002. The buffer is then emptied, so what the
    // popup writes can be seen on its own.
    buffer(30, kTeaLineOfCheque2);
    chooseBuffer(tab->cxRadioGroupBufferRecord);
    tab->cxCheckGroupDataSetsDocs->setChecked(true);
    load();
    run(QStringLiteral("delete from BUFFERDATA; commit;"));
    support::trigger(tab->N50Wares);
    // The goods writer stores the distinct goods of the shown lines, cheese 3 and tea 9, and sets
    // ObjectForABC to 4. The records writer stores the line ids and sets it to 30.
    EXPECT_EQ(bufferOf(4), (std::set<int>{3, kTea}));
    EXPECT_EQ(KorvelGlobalVar::ObjectForABC, 4);
    support::trigger(tab->N50Cheques);
    EXPECT_EQ(bufferOf(30), (std::set<int>{63, 64}));
    EXPECT_EQ(KorvelGlobalVar::ObjectForABC, 30);

    // Screenshots are taken only when the environment variable names a directory. Without it the
    // test ends after the buffer checks.
    if (const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR"); !dir.isEmpty()) {
        tab->cxCheckGroupDataSetsCheques->setChecked(true);
        chooseBuffer(tab->cxRadioGroupBufferNone);
        load();
        saveScreenshots(dir, "documents-page", *tab->cxGrid5, 2, "cheques");
    }
}

} // namespace

namespace {

TEST_F(DocumentsTabTest, TheFinancialDocumentsWindowListsThePeriodAndLeavesItsQueryOpen)
{
    int rows = -1;
    QString total;
    // The handler runs while the modal window is open. It reads the window's grid before
    // "cxButtonExit" closes it.
    responder.onWindow(QStringLiteral("TFrmFinDocs"), [&](QDialog& w) {
        const auto* view = w.findChild<TableView*>(QStringLiteral("cxGrid1DBTableView1"));
        rows = view->rowCount();
        total = view->footerText(0);
        EXPECT_EQ(w.windowTitle(), q("Финансовые документы"));
        support::click(&w, QStringLiteral("cxButtonExit"));
    });
    tab->cxBtnFinDocViewClick();
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    // Three documents in the period (12 000 + 4 800 + 1 625), the one of January outside.
    EXPECT_EQ(rows, 3);
    // 12 000 + 4 800 + 1 625 = 18 425, shown with a non-breaking space between thousands.
    EXPECT_EQ(total, q("18\u00a0425,00"));
    // The window's period globals take the page's dates.
    EXPECT_EQ(Adate1, kBegin);
    EXPECT_EQ(Adate2, kEnd);
    EXPECT_TRUE(KorvelDataModule->IBQrFinDocs.isActive());
    // The documents page's level shows the same rows while the query stays open.
    EXPECT_EQ(tab->cxGrid5DBTableViewFinDocs->rowCount(), 3);
}

// The documents view filtered by the user: only the rows it shows go to the buffer.
TEST_F(DocumentsTabTest, TheBufferTakesOnlyTheRowsTheFilteredViewShows)
{
    // The records buffer gives two lines, 63 and 64. A filter on the first shown OUTID value then
    // leaves one of them.
    buffer(30, kTeaLineOfCheque2);
    chooseBuffer(tab->cxRadioGroupBufferRecord);
    tab->cxCheckGroupDataSetsDocs->setChecked(true);
    load();
    run(QStringLiteral("delete from BUFFERDATA; commit;"));
    TableView& view = *tab->documentsView();
    platform::grid::ColumnFilter filter;
    filter.kind = platform::grid::ColumnFilter::Kind::Values;
    // A values filter on that cell's display text keeps only rows with the same OUTID, so exactly
    // one row stays.
    filter.values = {view.cellDisplayText(0, view.columnByFieldName(QStringLiteral("OUTID")))};
    view.setColumnFilter(view.columnByFieldName(QStringLiteral("OUTID")), filter);
    ASSERT_EQ(view.rowCount(), 1);
    const int record = view.rowValue(0, QStringLiteral("OUTID")).toInt();
    const int goods = view.rowValue(0, QStringLiteral("OUTIDWARES")).toInt();
    // The writers take the rows the view shows after filtering. The hidden line's record and goods
    // do not go into the buffer.
    support::trigger(tab->N50Cheques);
    EXPECT_EQ(bufferOf(30), std::set<int>{record});
    support::trigger(tab->N50Wares);
    EXPECT_EQ(bufferOf(4), std::set<int>{goods});
    EXPECT_TRUE(record == 63 || record == 64) << record;
}

// "Экспорт в EXCEL" of the documents page writes the type chosen in its dialog,
// XLSX by default, never XLS.
TEST_F(DocumentsTabTest, TheExportWritesTheTypeChosenInTheDialog)
{
    tab->cxCheckGroupDataSetsDocs->setChecked(true);
    load();
    // Filter 1 of the dialog gives xlsx and filter 3 gives xml.
    const std::pair<int, const char*> cases[] = {{1, "xlsx"}, {3, "xml"}};
    for (const auto& [filter, extension] : cases) {
        responder.clear();
        // The answer still ends in ".xls". The written file takes the chosen type's extension in
        // its place, and the dialog opens with filter 1 preselected.
        responder.answerPath(folder.path() + QStringLiteral("/docs.xls")).chooseFilter(filter);
        support::click(window, QStringLiteral("cxButton14"));
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].file.filterIndex, 1);
        EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/docs.") + QLatin1String(extension)))
            << extension;
    }
    // Neither case wrote a file under the answered ".xls" name.
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/docs.xls")));
}

} // namespace

namespace {

// The page with every period cut into parts on parallel attachments.
class SplitDocumentsTabTest : public DocumentsTabTest
{
protected:
    // As a member it is built when the fixture is constructed, before SetUp logs in, and it lives
    // until the test ends.
    const support::ForcedSplit split_;

    // Sets the page's date edits by object name. The next load reads them.
    void setPeriod(const QDate& begin, const QDate& end)
    {
        support::setDate(window, QStringLiteral("cxDateBegin"), begin);
        support::setDate(window, QStringLiteral("cxDateEnd"), end);
    }
};

// Each choice of the options: the views show the lines and cheques of the single
// statement, the lines without a join in its order.
TEST_F(SplitDocumentsTabTest, SplitLoadShowsTheRecordsOfTheSingleStatement)
{
    // Both buffers are filled, so each buffer choice has records to join.
    buffer(30, kTeaLineOfCheque2);
    buffer(4, kTea);
    ChoiceWaresGroupId = kTeaGroup;
    const struct
    {
        const char* name;
        bool realPrices, group;
        QRadioButton* buffer;
        bool linked;
    } cases[] = {
        {"the lines and every cheque", false, false, tab->cxRadioGroupBufferNone, false},
        {"real prices, the buffered goods' lines", true, false, tab->cxRadioGroupBufferWares, false},
        {"a group, whole cheques of the buffered goods", false, true, tab->cxRadioGroupBufferWares, true},
        {"real prices, whole cheques of the buffered lines", true, false, tab->cxRadioGroupBufferRecord,
         false},
    };
    tab->cxCheckGroupDataSetsDocs->setChecked(true);
    tab->cxCheckGroupDataSetsCheques->setChecked(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tab->cxCBoxDocsRealPrice->setChecked(c.realPrices);
        tab->cxCBoxDocsWithGroup->setChecked(c.group);
        chooseBuffer(c.buffer);
        tab->cxCBoxDocsLinkedSales->setChecked(c.linked);
        load();
        platform::dataset::Query& lines = c.realPrices ? realDocuments() : documents();
        // The first level has to show the view of the query the case loaded, or the row counts
        // below would compare the wrong view.
        ASSERT_EQ(tab->cxGrid5->level(0)->gridView(), tab->documentsView());
        EXPECT_EQ(tab->documentsView()->rowCount(), lines.recordCount());
        EXPECT_EQ(chequeView().rowCount(), cheques().recordCount());
        const std::vector<QString> shownLines = support::recordTexts(lines);
        const std::vector<QString> shownCheques = support::sortedRecords(cheques());
        ASSERT_FALSE(shownLines.empty());
        ASSERT_FALSE(shownCheques.empty());
        // Reopening the lines as one statement gives the records to compare with. Only join-free
        // statements are checked for the same order.
        const std::vector<QString> single = support::reopenedAsSingleStatement(lines);
        if (c.group || c.buffer != tab->cxRadioGroupBufferNone) {
            // A join gives the lines in an order of its own.
            EXPECT_TRUE(support::sameRecords(support::sorted(shownLines), support::sorted(single)));
        } else {
            EXPECT_TRUE(support::sameOrder(shownLines, single));
        }
        // The result is not used. After this call cheques() holds the single statement's records,
        // sorted for the comparison below.
        support::reopenedAsSingleStatement(cheques());
        EXPECT_TRUE(support::sameRecords(shownCheques, support::sortedRecords(cheques())));
    }
}

TEST_F(SplitDocumentsTabTest, EscapeCancelsTheLoadAndThePageKeepsWhatItShowed)
{
    tab->cxCheckGroupDataSetsDocs->setChecked(true);
    tab->cxCheckGroupDataSetsCheques->setChecked(true);
    load();
    const std::vector<QString> lines = support::recordTexts(documents());
    const std::vector<QString> shownCheques = support::recordTexts(cheques());
    const int rows = tab->cxGrid5DBTableView1->rowCount();
    ASSERT_FALSE(lines.empty());
    ASSERT_FALSE(shownCheques.empty());
    // A shorter period at real prices, whose view the first level would show.
    setPeriod(QDate(2024, 2, 26), QDate(2024, 3, 3));
    tab->cxCBoxDocsRealPrice->setChecked(true);
    // Esc reaches the program while the lines load; the cheques do not load either.
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    load();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // After the cancel, the real-price query stays closed, the first level keeps the plain view,
    // and the plain lines and cheques keep the records of the first load.
    EXPECT_FALSE(realDocuments().isActive());
    EXPECT_EQ(tab->cxGrid5->level(0)->gridView(), tab->cxGrid5DBTableView1);
    EXPECT_EQ(support::recordTexts(documents()), lines);
    EXPECT_EQ(tab->cxGrid5DBTableView1->rowCount(), rows);
    EXPECT_EQ(support::recordTexts(cheques()), shownCheques);
    // The next selection runs to its end.
    load();
    EXPECT_EQ(tab->cxGrid5->level(0)->gridView(), tab->cxGrid5DBTableViewReal);
    EXPECT_GT(realDocuments().recordCount(), 0);
    EXPECT_LT(cheques().recordCount(), static_cast<int>(shownCheques.size()));
}

TEST_F(SplitDocumentsTabTest, FailingChequePartShowsThePagesMessageAndLeavesTheChequesClosed)
{
    tab->cxCheckGroupDataSetsCheques->setChecked(true);
    load();
    ASSERT_GT(chequeView().rowCount(), 0);
    // A line whose cost overflows the statement's arithmetic fails the part of its day.
    // The stock table could not hold its value either, so it goes in past the trigger
    // that keeps the stock.
    run(QStringLiteral(
        "ALTER TRIGGER LISTDOCS_STOCK INACTIVE; commit; "
        "INSERT INTO LISTDOCS (ID, \"DATE\", \"TIME\", NUMBER, \"TYPE\", IDWARES, IDPLACE, FIRM, CLIENT, "
        "QUANTITY, PRICE, DISCONT, \"SUM\", SELFPRICE) "
        "VALUES (990001, '2024-03-01', '12:00:00', 'T-X', 2, 1, 2, 1, 1, 900000000, 1, 0, 1, 900000000); commit;"));
    responder.clear();
    support::click(window, QStringLiteral("cxButton15"));
    // A single message is shown, with the selection error and the overflow text.
    EXPECT_EQ(responder.messageTexts(),
              QStringList{q("Ошибка выборки - проверте данные для выбора!\nЧисло при расчёте в базе данных "
                            "вышло за допустимые пределы.")});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The failed part leaves the cheques query closed and its view empty, not with the earlier
    // rows.
    EXPECT_FALSE(cheques().isActive());
    EXPECT_EQ(chequeView().rowCount(), 0);
}

} // namespace

namespace {

// "Печать" of each of the two pages previews the print link of the page's grid.
TEST_F(DetailTabTest, EachPagesPrintButtonPreviewsItsGridsLink)
{
    // Each page's print button is expected to select its own link number: 6 for sheet 7 and 7 for
    // sheet 8.
    const struct
    {
        const char* sheet;
        const char* button;
        int link;
    } cases[] = {
        {"cxTabSheet7", "cxButton25", 6},
        {"cxTabSheet8", "cxButton26", 7},
    };
    // Logs in once and then switches between the two sheets, so both buttons are pressed in the
    // same session.
    showPage(cases[0].sheet);
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        pages->setCurrentWidget(child(c.sheet));
        QApplication::processEvents();
        bool previewed = false;
        // The handler notes that the preview appeared and rejects it, so the modal dialog returns
        // and the test goes on.
        responder.onWindow(QStringLiteral("PrintPreview"), [&previewed](QDialog& preview) {
            previewed = true;
            preview.reject();
        });
        support::click(window, QString::fromLatin1(c.button));
        EXPECT_TRUE(previewed);
        // The link the printer component last used shows which grid the button previewed.
        EXPECT_EQ(window->dxComponentPrinterCrossAnal.currentLinkNumber(), c.link);
    }
}

} // namespace
