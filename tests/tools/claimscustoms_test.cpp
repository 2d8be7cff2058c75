// The claims window's invoice merging, customs documents, invoice printing and
// spreadsheet viewer on copies of the fixture; printed invoices are read back from
// PDF by pdftotext and workbooks for the viewer are written by openpyxl.
#include "platform/export/spreadsheetview.h"
#include "platform/format/datetext.h"
#include "platform/grid/editors.h"
#include "platform/grid/tablewidgets.h"
#include "tests/tools/claimsfixture.h"
#include "tools/InvoiceGTDReport.h"
#include "tools/UniClaimSelectInvoice.h"
#include "data/UniDMpFBSelectData.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QDir>
#include <QProcess>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

namespace {

using namespace claims;
using platform::grid::TableView;
using Customs = ClaimsWindowTest;
using Merge = ClaimsWindowTest;
using Printing = ClaimsWindowTest;
using Viewer = ClaimsWindowTest;

// A second free dollar invoice: green tea at 2.00 (10 pieces) and black tea at
// 2.50 (12 pieces), at 95 roubles.
const QStringList kFreeInvoice105 = {
    QString::fromUtf8(
        "insert into VC_CLAIM_INVOICE (IDINVOICE, ANAME, ADATE, ASUM, ACODEVAV, ASUM2, ORDERENABLE) "
        "values (105, 'Ahmad INV-105', '2024-03-26', 50, 2, 4750, 'N')"),
    QStringLiteral(
        "insert into VC_CLAIM_WARES (ID, IDWARES, EANCODE, WARESCODE, PRICE, QUANTITY, AQUANTITY, ASUMV, "
        "ASUMR, GTDQUANTITY, STATUS) values (105, 10, null, null, 2.0, 10, 10, 20, 1900, 0, 'A')"),
    QStringLiteral(
        "insert into VC_CLAIM_WARES (ID, IDWARES, EANCODE, WARESCODE, PRICE, QUANTITY, AQUANTITY, ASUMV, "
        "ASUMR, GTDQUANTITY, STATUS) values (105, 9, '4600000000097', 'Б-003', 2.5, 12, 12, 30, 2850, 0, "
        "'A')"),
};

// Opens the merge window from the invoices popup and runs the action in it.
void merge(TFrmCustomClaim& w, support::Responder& responder,
           const std::function<void(TUniFrmClaimSelectInvoice&)>& act)
{
    // The handler is registered before the popup command runs because the merge window is modal:
    // it opens and closes inside the trigger below, so the handler is the only place the test can
    // act on it. The responder matches the window by this class name, and that is why the static
    // cast to the merge window holds.
    responder.onWindow(QStringLiteral("TUniFrmClaimSelectInvoice"),
                       [&](QDialog& d) { act(static_cast<TUniFrmClaimSelectInvoice&>(d)); });
    // The N5 command of the invoices popup opens the merge window. By the time this call returns,
    // the handler has run and whatever the chosen button wrote is already in the database.
    support::trigger(w.findChild<QMenu*>(QStringLiteral("PopupMenuInvoices")), QStringLiteral("N5"));
}

// Ticks the row of one invoice in the merge grid. It focuses that row, writes 1 into its SEL
// column and posts the edit.
void tick(TUniFrmClaimSelectInvoice& d, int invoice)
{
    TableView& view = *d.cxGrid1DBTableView1;
    // Rows are scanned in grid order and the first row whose IDINVOICE matches wins. Since the ids
    // are keys, that is the only row.
    for (int row = 0; row < view.rowCount(); ++row)
        if (view.rowValue(row, QStringLiteral("IDINVOICE")).toInt() == invoice) {
            view.setFocusedRowIndex(row);
            // setFocusedCellValue acts on the focused row only, so the row must be focused before
            // the SEL column is written.
            view.setFocusedCellValue(view.columnByFieldName(QStringLiteral("SEL")), 1);
            // Posting stores the tick before the caller moves on to tick another row or press a
            // button.
            view.post();
            return;
        }
    // An invoice that is not offered is a non-fatal failure. The test goes on and its later checks
    // show what the merge did without that tick.
    ADD_FAILURE() << "no free invoice " << invoice;
}

// Lists the IDINVOICE of every offered row in grid order. Comparisons against a QVariantList
// therefore check the order as well as the set.
QVariantList offered(TUniFrmClaimSelectInvoice& d)
{
    QVariantList ids;
    for (int row = 0; row < d.cxGrid1DBTableView1->rowCount(); ++row)
        ids << d.cxGrid1DBTableView1->rowValue(row, QStringLiteral("IDINVOICE"));
    return ids;
}

// Invoice 104 (green tea, 24 at 1.80) and invoice 105 are merged, and the merged lines, the new
// invoice's header and the link records are checked against sums worked out by hand.
TEST_F(Merge, TwoInvoicesBecomeOneWhoseLinesAddUpPerGoodsItem)
{
    // Adds free invoice 105 with its two lines. Together with 104 this gives the window exactly
    // two invoices to offer.
    prepare(kFreeInvoice105);
    TFrmCustomClaim& w = open();
    QVariantList before;
    merge(w, responder, [&](TUniFrmClaimSelectInvoice& d) {
        EXPECT_EQ(d.windowTitle(), q("Список инвойсов, доступных для объединения"));
        before = offered(d);
        // Nothing is ticked when the window opens, so SEL starts at 0 on the first row.
        EXPECT_EQ(d.cxGrid1DBTableView1->rowValue(0, QStringLiteral("SEL")).toInt(), 0);
        tick(d, 104);
        tick(d, 105);
        // cxButton1 is the merging button. The window must end accepted for the merge to count.
        support::click(&d, QStringLiteral("cxButton1"));
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    // `before` is filled inside the handler, which has finished by now because the window was
    // modal.
    EXPECT_EQ(before, (QVariantList{104, 105}));
    // The new invoice is found as the largest IDINVOICE. The assertion below requires its key to
    // be at least 1000000, which places it above every fixture key from 101 to 105.
    const int key = storedInt(q("select max(IDINVOICE) from VC_CLAIM_INVOICE"));
    ASSERT_GE(key, 1000000);
    // Tail of a query for one line of the new invoice. The goods id is appended by each check, 10
    // for green tea and 9 for black tea.
    const QString of = QStringLiteral(" from VC_CLAIM_WARES where ID = %1 and IDWARES = ").arg(key);
    // Green tea: 24 at 1.80 and 10 at 2.00 -> the higher price, the sums added.
    EXPECT_EQ(storedInt(QStringLiteral("select count(*) from VC_CLAIM_WARES where ID = %1").arg(key)), 2);
    // The two green tea prices, 1.80 and 2.00, give the higher one, 2.00.
    EXPECT_DOUBLE_EQ(storedDouble(QStringLiteral("select PRICE") + of + QStringLiteral("10")), 2.0);
    // Quantities add up: 24 from invoice 104 plus 10 from invoice 105 makes 34.
    EXPECT_DOUBLE_EQ(storedDouble(QStringLiteral("select QUANTITY") + of + QStringLiteral("10")), 34);
    EXPECT_DOUBLE_EQ(storedDouble(QStringLiteral("select AQUANTITY") + of + QStringLiteral("10")), 34);
    // Currency sums add up: 24 × 1.80 = 43.2 from invoice 104, plus 20 from invoice 105, makes
    // 63.2.
    EXPECT_NEAR(storedDouble(QStringLiteral("select ASUMV") + of + QStringLiteral("10")), 63.2, 1e-9);
    // Rouble sums add up. 5874.4 less 105's 1900 leaves 3974.4 from invoice 104, the figure the
    // mixed-currency test reuses.
    EXPECT_NEAR(storedDouble(QStringLiteral("select ASUMR") + of + QStringLiteral("10")), 5874.4, 1e-9);
    // Invoice 105's green tea line has a null EAN code, so the code expected here is not taken
    // from that line.
    EXPECT_EQ(stored(QStringLiteral("select EANCODE") + of + QStringLiteral("10")).toString().trimmed(),
              QStringLiteral("4600000000103"));
    // The merged line's STATUS and GTDQUANTITY are not those of invoice 105's lines, which were
    // 'A' and 0.
    EXPECT_EQ(stored(QStringLiteral("select STATUS") + of + QStringLiteral("10")).toString().trimmed(),
              QStringLiteral("N"));
    EXPECT_EQ(storedInt(QStringLiteral("select GTDQUANTITY") + of + QStringLiteral("10")), 1);
    // Black tea appears in invoice 105 only, so its merged line carries 105's rouble sum
    // unchanged.
    EXPECT_DOUBLE_EQ(storedDouble(QStringLiteral("select ASUMR") + of + QStringLiteral("9")), 2850);
    // The new invoice: free, dated today, in the dollars both share, summing its lines.
    const QString inv = QStringLiteral(" from VC_CLAIM_INVOICE where IDINVOICE = %1").arg(key);
    // The name is the fixed text followed by the new key.
    EXPECT_EQ(stored(QStringLiteral("select ANAME") + inv).toString(), q("Объединеная заявка%1").arg(key));
    // The new invoice is dated with the clock's date at run time, not with either source invoice's
    // date.
    EXPECT_EQ(stored(QStringLiteral("select ADATE") + inv).toDate(), QDate::currentDate());
    EXPECT_EQ(stored(QStringLiteral("select ORDERENABLE") + inv).toString().trimmed(), QStringLiteral("N"));
    EXPECT_EQ(storedInt(QStringLiteral("select ACODEVAV") + inv), 2);
    // Currency total of the new invoice: 63.2 for green tea plus 30 for black tea makes 93.2.
    EXPECT_NEAR(storedDouble(QStringLiteral("select ASUM") + inv), 93.2, 1e-9);
    // Rouble total of the new invoice: 5874.4 plus 2850 makes 8724.4.
    EXPECT_NEAR(storedDouble(QStringLiteral("select ASUM2") + inv), 8724.4, 1e-9);
    // Each merged invoice is recorded and keeps its own lines.
    EXPECT_EQ(
        storedInt(QStringLiteral("select count(*) from VC_ATTRIBUTEFORCLAIM where IDATTRIBUTE = 286 and "
                                 "VALUEINT = %1 and IDDOC in (104, 105)")
                      .arg(key)),
        2);
    // The source invoices are not emptied: invoice 105 still holds both of its lines.
    EXPECT_EQ(storedInt(q("select count(*) from VC_CLAIM_WARES where ID = 105")), 2);

    // The merged invoices are not offered again; the new one is.
    QVariantList after;
    // Opens the window a second time and leaves it with cxButton2, so nothing more is merged and
    // only the offered list is read.
    merge(w, responder, [&](TUniFrmClaimSelectInvoice& d) {
        after = offered(d);
        support::click(&d, QStringLiteral("cxButton2"));
    });
    // Invoices 104 and 105 are recorded under attribute 286 and are no longer offered. The merged
    // invoice is free, so it is the only one offered.
    EXPECT_EQ(after, QVariantList{key});
}

// Merging a single ticked invoice copies it. A later merge of a rouble invoice with a dollar
// invoice leaves the currency and its sum empty but still adds the rouble sums.
TEST_F(Merge, OneInvoiceIsCopiedAndMixedCurrenciesLeaveTheSumInCurrencyOpen)
{
    // Makes invoice 103 free so that the merge window offers it.
    prepare({q("update VC_CLAIM_INVOICE set ORDERENABLE = 'N' where IDINVOICE = 103")});
    TFrmCustomClaim& w = open();
    merge(w, responder, [&](TUniFrmClaimSelectInvoice& d) {
        tick(d, 103);
        support::click(&d, QStringLiteral("cxButton1"));
    });
    int key = storedInt(q("select max(IDINVOICE) from VC_CLAIM_INVOICE"));
    EXPECT_EQ(storedInt(QStringLiteral("select count(*) from VC_CLAIM_WARES where ID = %1").arg(key)), 2);
    // The copy keeps invoice 103's rouble sum of 4620 and its currency code 1.
    EXPECT_NEAR(
        storedDouble(QStringLiteral("select ASUM2 from VC_CLAIM_INVOICE where IDINVOICE = %1").arg(key)),
        4620, 1e-9);
    EXPECT_EQ(
        storedInt(QStringLiteral("select ACODEVAV from VC_CLAIM_INVOICE where IDINVOICE = %1").arg(key)), 1);

    // Roubles (the merged 103's copy) with dollars (104): no common currency.
    const int copy = key;
    // Merges the copy of invoice 103 with invoice 104. Their currency codes are 1 and 2.
    merge(w, responder, [&](TUniFrmClaimSelectInvoice& d) {
        tick(d, copy);
        tick(d, 104);
        support::click(&d, QStringLiteral("cxButton1"));
    });
    key = storedInt(q("select max(IDINVOICE) from VC_CLAIM_INVOICE"));
    // The second merge takes a key above the first merge's key, so max() still finds the invoice
    // just made.
    ASSERT_GT(key, copy);
    // With no currency shared by the two invoices, ACODEVAV stays null and ASUM is 0.
    EXPECT_TRUE(stored(QStringLiteral("select ACODEVAV from VC_CLAIM_INVOICE where IDINVOICE = %1").arg(key))
                    .isNull());
    EXPECT_DOUBLE_EQ(
        storedDouble(QStringLiteral("select ASUM from VC_CLAIM_INVOICE where IDINVOICE = %1").arg(key)), 0);
    // The rouble sum still adds: 4620 from the copy of invoice 103 plus 3974.4 from invoice 104.
    EXPECT_NEAR(
        storedDouble(QStringLiteral("select ASUM2 from VC_CLAIM_INVOICE where IDINVOICE = %1").arg(key)),
        4620 + 3974.4, 1e-9);
}

// Ways of leaving the window that write nothing.
struct NoMergeCase
{
    // Test name suffix, and the name the parameter generator below gives each case.
    const char* name;
    // When false, invoice 104 is taken out of the free ones. With invoice 105 not added, the
    // window then offers no invoice at all.
    bool freeInvoices;
    // Ticks invoice 104 before the button is pressed, so that cancelling is tried with a pending
    // choice.
    bool tickFirst;
    // Object name of the button that closes the window, either cxButton1 to merge or cxButton2 to
    // cancel.
    const char* button;
};

class NoMerge : public ClaimsWindowTest, public ::testing::WithParamInterface<NoMergeCase>
{
};

TEST_P(NoMerge, WritesNothing)
{
    const NoMergeCase& c = GetParam();
    if (!c.freeInvoices)
        prepare({q("update VC_CLAIM_INVOICE set ORDERENABLE = 'Y' where IDINVOICE = 104")});
    TFrmCustomClaim& w = open();
    // Invoice count before the window opens. It must be the same after the window closes.
    const int invoices = storedInt(q("select count(*) from VC_CLAIM_INVOICE"));
    merge(w, responder, [&](TUniFrmClaimSelectInvoice& d) {
        if (!c.freeInvoices) {
            // With no free invoice, the grid is empty and shows its no-data text.
            EXPECT_EQ(d.cxGrid1DBTableView1->rowCount(), 0);
            EXPECT_EQ(d.cxGrid1DBTableView1->noDataText(), q("<Нет данных для отображения>"));
        }
        if (c.tickFirst)
            tick(d, 104);
        support::click(&d, QString::fromLatin1(c.button));
    });
    EXPECT_EQ(storedInt(q("select count(*) from VC_CLAIM_INVOICE")), invoices);
    // The fixture has no link records, so any row in VC_ATTRIBUTEFORCLAIM would mean a merge was
    // written.
    EXPECT_EQ(storedInt(q("select count(*) from VC_ATTRIBUTEFORCLAIM")), 0);
    EXPECT_TRUE(responder.messageTexts().isEmpty());
}

// Each case's name field becomes its test name. The names are plain identifiers, as gtest
// requires.
INSTANTIATE_TEST_SUITE_P(Merge, NoMerge,
                         ::testing::Values(NoMergeCase{"NothingTicked", true, false, "cxButton1"},
                                           NoMergeCase{"CancelAfterTicking", true, true, "cxButton2"},
                                           NoMergeCase{"NoFreeInvoice", false, false, "cxButton1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- customs documents -----------------------------------------------------------

QVariantList customLines(const TFrmCustomClaim& w)
{
    // Lists the IDUNI of every customs line shown, sorted as integers so that the checks do not
    // depend on the grid's own order.
    QVariantList ids;
    const TableView& view = *w.cxGridDBTableViewCustomDoc;
    for (int row = 0; row < view.rowCount(); ++row)
        ids << view.rowValue(row, QStringLiteral("IDUNI"));
    std::sort(ids.begin(), ids.end(),
              [](const QVariant& a, const QVariant& b) { return a.toInt() < b.toInt(); });
    return ids;
}

TEST_F(Customs, FormingTheDocumentsOfAClaimSharesItsWeightsOverItsInvoicesLines)
{
    TFrmCustomClaim& w = open();
    march();
    press(QStringLiteral("cxButton1"));
    focusRow(*w.cxGridDBTableViewListClaims, "ANUMBER", q("З-001"));
    press(QStringLiteral("cxButton9"));
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    // Invoices 101 and 102: 48 + 60 + 96 = 204 pieces; the hand-made lines replaced.
    EXPECT_EQ(storedInt(q("select count(*) from VC_FIRSTGTDDOC where IDCLAIM in (101, 102)")), 3);
    // The lines entered by hand before, IDUNI 1 to 3, are deleted when the documents are formed
    // again.
    EXPECT_EQ(storedInt(q("select count(*) from VC_FIRSTGTDDOC where IDUNI in (1, 2, 3)")), 0);
    // The claim's net weight is spread over all formed lines, so the lines together sum to 410.5.
    EXPECT_NEAR(storedDouble(q("select sum(WEIGHTNET) from VC_FIRSTGTDDOC")), 410.5, 1e-9);
    // Gross weight is shared in proportion to pieces. Invoice 102's line has 96 of the 204 pieces,
    // so it gets 450 × 96 / 204, about 211.76.
    EXPECT_NEAR(storedDouble(q("select WEIGHTBRUT from VC_FIRSTGTDDOC where IDCLAIM = 102")),
                450.0 * 96 / 204, 1e-9);
    // All three formed lines carry the claim's declaration number.
    EXPECT_EQ(storedInt(q("select count(*) from VC_FIRSTGTDDOC where GTDNUMBER = '10702010/010424/0001'")),
              3);
    // The grid is not re-read.
    EXPECT_FALSE(module().UniFBDSCustomDoc.isActive());
}

TEST_F(Customs, AClaimWithoutWeightsFormsNothing)
{
    open();
    setPeriod(QDate(2024, 1, 1), QDate(2024, 1, 31));
    press(QStringLiteral("cxButton1"));
    press(QStringLiteral("cxButton9"));
    // The claim in the January period lacks a net or gross weight. Forming is refused with this
    // one message.
    EXPECT_EQ(responder.messageTexts(), QStringList{q("У заявки не указан вес нетто или брутто")});
    // The refused forming leaves the three fixture lines in place.
    EXPECT_EQ(storedInt(q("select count(*) from VC_FIRSTGTDDOC")), 3);
}

TEST_F(Customs, TheLinesOfTheCurrentInvoiceOrClaimOrAll)
{
    withGoodsLevels();
    TFrmCustomClaim& w = open();
    march();
    press(QStringLiteral("cxButton1"));
    loadInvoices();
    focusRow(*w.cxGridDBTBLListOfInvoice, "IDINVOICE", 101);
    // cxButton10 loads the customs grid under the current choice of link.
    const auto choose = [&] { press(QStringLiteral("cxButton10")); };

    choose();
    EXPECT_EQ(customLines(w), (QVariantList{1, 2, 3})) << "no link at first";
    // Footer 0 of the customs grid sums the three lines: 120 + 108 + 240 = 468.
    EXPECT_DOUBLE_EQ(w.cxGridDBTableViewCustomDoc->footerValue(0).toDouble(), 120 + 108 + 240);

    // "с инвойсами" is the choice at start.
    press(QStringLiteral("cxCheckBox5"));
    // Switching the link closes the customs grid's data, and the next choice loads it again.
    EXPECT_FALSE(module().UniFBDSCustomDoc.isActive());
    choose();
    // Linked to invoices, the grid holds only the lines of invoice 101.
    EXPECT_EQ(customLines(w), (QVariantList{1, 2}));
    focusRow(*w.cxGridDBTBLListOfInvoice, "IDINVOICE", 102);
    EXPECT_EQ(customLines(w), (QVariantList{3}));

    // Choosing "с поставками" clears the link: every line after the next choice.
    press(QStringLiteral("cxRadioGroup1Item100"));
    // The radio choice also unticks the link box.
    EXPECT_FALSE(support::find<QCheckBox>(&w, QStringLiteral("cxCheckBox5"))->isChecked());
    choose();
    EXPECT_EQ(customLines(w), (QVariantList{1, 2, 3}));

    // Linked to the supplies: the lines of every invoice of the current claim.
    press(QStringLiteral("cxCheckBox5"));
    choose();
    // Linked to the supplies, the claim of invoices 101 and 102 shows all three lines.
    EXPECT_EQ(customLines(w), (QVariantList{1, 2, 3}));
    focusRow(*w.cxGridDBTableViewListClaims, "ANUMBER", q("З-002"));
    // Claim З-002 has no customs lines, so the grid empties when it is focused.
    EXPECT_EQ(customLines(w), QVariantList{});
}

// A right click on a line's indicator fixes it at the top of the customs grid: it stays
// in sight while the other lines scroll under it, and first after a sort, until unfixed.
TEST_F(Customs, ALineFixedAtTheTopStaysThereWhileScrollingAndSorting)
{
    withGoodsLevels();
    QStringList lines;
    for (int line = 4; line <= 40; ++line)
        lines << QStringLiteral("insert into VC_FIRSTGTDDOC (IDCLAIM, IDWARES, IDUNI, PRICE, ASUM, QUANTITYED) "
                                "values (102, 7, %1, 1, %2, 1)")
                     .arg(line)
                     .arg(line * 10);
    prepare(lines);
    TFrmCustomClaim& w = open();
    press(QStringLiteral("cxButton10"));
    TableView& view = *w.cxGridDBTableViewCustomDoc;
    QTableView* table = view.tableWidget();
    // The vertical header is the row indicator that takes the right click.
    QHeaderView* indicator = table->verticalHeader();
    ASSERT_TRUE(indicator->isVisible());
    // The rest of the test needs a scroll range: with no scrolling, the fixed line would stay on
    // top trivially.
    ASSERT_GT(table->verticalScrollBar()->maximum(), 0) << "the lines must scroll";
    // Reads the IDUNI of the row drawn at a point of the table's viewport.
    const auto lineAt = [&](const QPoint& point) {
        return view.rowValue(table->indexAt(point).row(), QStringLiteral("IDUNI")).toInt();
    };
    // Focuses a line, then right-clicks its indicator cell: horizontally in the middle, 3 pixels
    // below the top of that row's section. It returns the row-fixing popup, or null after a
    // non-fatal failure.
    const auto popupOfLine = [&](int line) {
        focusRow(view, "IDUNI", line);
        const QPoint at(indicator->width() / 2,
                        indicator->sectionViewportPosition(view.focusedRowIndex()) + 3);
        // The event carries both the local point and the global point, since QContextMenuEvent
        // needs both.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, indicator->viewport()->mapToGlobal(at));
        QApplication::sendEvent(indicator->viewport(), &click);
        auto* popup = indicator->findChild<QMenu*>(QStringLiteral("rowFixingPopup"));
        EXPECT_NE(popup, nullptr);
        return popup;
    };

    QMenu* popup = popupOfLine(2);
    ASSERT_NE(popup, nullptr);
    support::trigger(popup->actions().at(0));
    EXPECT_EQ(popup->actions().at(0)->text(), q("Закрепить вверху"));
    popup->close();
    EXPECT_EQ(columnValues(view, "IDUNI").first().toInt(), 2);

    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(lineAt(QPoint(30, 2)), 2);
    EXPECT_EQ(lineAt(QPoint(30, table->viewport()->height() - 3)), 40);
    // When KORVEL_SCREENSHOT_DIR is set, the window is saved as a picture for a visual check.
    if (const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR"); !dir.isEmpty())
        w.grab().save(dir + QStringLiteral("/customs-fixed-line.png"));

    // "Сумма" sorted from its header, both ways: line 2 (108) stays first.
    QHeaderView* header = table->horizontalHeader();
    // Finds the visible position of the ASUM column, so that its header section can be clicked.
    const int sum = view.indexOf(view.columnByFieldName(QStringLiteral("ASUM")));
    const QPoint sumHeader(header->sectionViewportPosition(sum) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sumHeader);
    QVariantList order = columnValues(view, "IDUNI");
    EXPECT_EQ(order.mid(0, 4), (QVariantList{2, 4, 5, 6}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sumHeader);
    order = columnValues(view, "IDUNI");
    EXPECT_EQ(order.mid(0, 3), (QVariantList{2, 40, 39}));
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    QApplication::processEvents();
    // The fixed line also stays at the top of the viewport after the descending sort.
    EXPECT_EQ(lineAt(QPoint(30, 2)), 2);

    // Its ticked command again: unfixed, the line takes its place by the sum.
    popup = popupOfLine(2);
    ASSERT_NE(popup, nullptr);
    // While the line is fixed, the popup shows its command checked. Triggering it again unfixes
    // the line.
    EXPECT_TRUE(popup->actions().at(0)->isChecked());
    support::trigger(popup->actions().at(0));
    popup->close();
    order = columnValues(view, "IDUNI");
    EXPECT_EQ(order.mid(0, 2), (QVariantList{40, 39}));
    EXPECT_EQ(order.indexOf(2), order.indexOf(10) - 1) << "108 sorts just before line 10's 100";
}

// "Материал" names the goods item's level 3 from the level lists of the selection
// module, also when the goods-levels window was never opened before.
TEST_F(Customs, TheMaterialColumnNamesTheLevelWhicheverWindowOpenedFirst)
{
    withGoodsLevels();
    // Level 3 names for ids 7 and 8, which the material column is to show.
    prepare({q("insert into ANLISTLEVELSFORWARES (IDLEVEL, TYPELEVEL, NAME) values (7, 3, 'Жесть')"),
             q("insert into ANLISTLEVELSFORWARES (IDLEVEL, TYPELEVEL, NAME) values (8, 3, 'Картон')")});
    // The selection module as the program has it from login on, its lists unopened.
    TUniDMSelecData selection;
    // The global selection module points at a local instance whose level 3 lookup has never been
    // opened. The grid must open it itself.
    UniDMSelecData = &selection;
    ASSERT_FALSE(selection.pFIBDSLookupWlevel3.isActive());
    TFrmCustomClaim& w = open();
    press(QStringLiteral("cxButton10"));
    const TableView& view = *w.cxGridDBTableViewCustomDoc;
    QStringList materials;
    for (int row = 0; row < view.rowCount(); ++row)
        materials << QStringLiteral("%1:%2").arg(view.rowValue(row, QStringLiteral("IDUNI")).toInt())
                         .arg(view.rowDisplayText(row, QStringLiteral("IDLEVEL3")));
    // Sorted by IDUNI prefix, so that the grid's row order does not matter.
    materials.sort();
    // Lines 1 and 3 are of the black tea (level 3: 7), line 2 of the green one (8).
    EXPECT_EQ(materials, (QStringList{q("1:Жесть"), q("2:Картон"), q("3:Жесть")}));
    // The window is destroyed before the global pointer is cleared, and both happen before the
    // local module goes out of scope. The window still refers to that module.
    window.reset();
    UniDMSelecData = nullptr;
}

TEST_F(Customs, TheDeclaredValuesOfTheCurrentLineAreEditedInTheirFourFields)
{
    withGoodsLevels();
    prepare({q("update VC_FIRSTGTDDOC set PRICEGTD = 300, QUANTITYGTD = 60 where IDUNI = 2")});
    TFrmCustomClaim& w = open();
    press(QStringLiteral("cxButton10"));
    focusRow(*w.cxGridDBTableViewCustomDoc, "IDUNI", 2);
    auto* price = support::find<platform::grid::CalcEdit>(&w, QStringLiteral("cxDBCalcEditPriceGTD"));
    auto* quantity = support::find<platform::grid::CalcEdit>(&w, QStringLiteral("cxDBCalcEditQuantityGTD"));
    auto* net = support::find<platform::grid::CalcEdit>(&w, QStringLiteral("cxDBCalcEditNettoGTD"));
    EXPECT_EQ(price->value(), std::optional<double>(300));
    EXPECT_EQ(quantity->value(), std::optional<double>(60));
    // A null database value shows as an empty editor, that is, std::nullopt.
    EXPECT_EQ(net->value(), std::nullopt);
    // The calc editor evaluates the typed expression, 2.5 × 4 = 10, and stores the result in the
    // current line.
    support::type(&w, QStringLiteral("cxDBCalcEditNettoGTD"), QStringLiteral("2.5*4"));
    EXPECT_DOUBLE_EQ(storedDouble(q("select NETTOGTD from VC_FIRSTGTDDOC where IDUNI = 2")), 10);
    focusRow(*w.cxGridDBTableViewCustomDoc, "IDUNI", 1);
    EXPECT_EQ(price->value(), std::nullopt);
}

TEST_F(Customs, RecalculatingWeightsAndPricesTouchesTheCurrentClaimsLinesOnly)
{
    withGoodsLevels();
    // Line 1 (invoice 101): declared 300 for 60 pieces, 12 kg net and 15 gross, in
    // 2 packs. Line 2 (101): a 10 % discount on 1.80 for its 60 pieces, besides a
    // declared price. Line 3 (102) as line 1. Line 4 (101): weights declared but no
    // quantity and no packs, which must divide by nothing.
    prepare(
        {q("update VC_FIRSTGTDDOC set PRICEGTD = 300, QUANTITYGTD = 60, NETTOGTD = 12, BRUTTOGTD = 15, "
           "QUANTITYPACK = 2 where IDUNI in (1, 3)"),
         q("update VC_FIRSTGTDDOC set DISCONT = 10, PRICEGTD = 100, QUANTITYGTD = 50 where IDUNI = 2"),
         q("insert into VC_FIRSTGTDDOC (IDCLAIM, IDWARES, IDUNI, PRICE, QUANTITYED, QUANTITYPACK, WEIGHTNET, "
           "WEIGHTBRUT, NETTOGTD, BRUTTOGTD, QUANTITYGTD) values (101, 7, 4, 1, 5, 0, 1.5, 1.6, 5, 6, 0)")});
    TFrmCustomClaim& w = open();
    press(QStringLiteral("cxButton10"));
    focusRow(*w.cxGridDBTableViewCustomDoc, "IDUNI", 2);
    press(QStringLiteral("cxButton11"));
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    // Reads one stored column of one customs line by IDUNI.
    const auto value = [&](const char* column, int line) {
        return storedDouble(QStringLiteral("select %1 from VC_FIRSTGTDDOC where IDUNI = %2")
                                .arg(QString::fromLatin1(column))
                                .arg(line));
    };
    // 2 packs x 12/60 and 2 x 15/60; 300/60 = 5 a piece, times 48 pieces.
    EXPECT_NEAR(value("WEIGHTNET", 1), 0.4, 1e-12);
    EXPECT_NEAR(value("WEIGHTBRUT", 1), 0.5, 1e-12);
    EXPECT_NEAR(value("PRICEWITHDISCONT", 1), 5, 1e-12);
    EXPECT_NEAR(value("ASUM", 1), 240, 1e-12);
    // The discount wins over the declared price: 1.80 less 10 %, times 60.
    EXPECT_NEAR(value("PRICEWITHDISCONT", 2), 1.62, 1e-9);
    EXPECT_NEAR(value("ASUM", 2), 97.2, 1e-9);
    // Another invoice's line stays as it was.
    EXPECT_NEAR(value("WEIGHTNET", 3), 19.2, 1e-12);
    EXPECT_NEAR(value("ASUM", 3), 240, 1e-12);
    EXPECT_NEAR(value("PRICEWITHDISCONT", 3), 2.5, 1e-12);
    // Nothing to divide by: the weights are kept.
    EXPECT_NEAR(value("WEIGHTNET", 4), 1.5, 1e-12);
}

TEST_F(Customs, RecalculatingWithoutLinesAsksForThemFirst)
{
    open();
    press(QStringLiteral("cxButton11"));
    // With no customs lines loaded, recalculation only asks for the documents first.
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Не выбраны документы для оформления ГТД")});
}

// Either synchronisation box switches the trigger; the database keeps the state.
struct SyncCase
{
    // Object name of the synchronisation box to press.
    const char* box;
    // Index of the page of cxPageControl1 that holds the box. It is made current before the box is
    // pressed.
    int tab;
};

class Synchronisation : public ClaimsWindowTest, public ::testing::WithParamInterface<SyncCase>
{
};

TEST_P(Synchronisation, EitherBoxSwitchesTheTriggerThatCopiesConfirmedQuantities)
{
    TFrmCustomClaim& w = open();
    support::find<QTabWidget>(&w, QStringLiteral("cxPageControl1"))->setCurrentIndex(GetParam().tab);
    const QString box = QString::fromLatin1(GetParam().box);
    const auto inactive = [&] {
        return storedInt(q("select RDB$TRIGGER_INACTIVE from RDB$TRIGGERS where RDB$TRIGGER_NAME = "
                           "'VC_CLAIM_WARES_AU0'"));
    };
    // The trigger VC_CLAIM_WARES_AU0 starts inactive (RDB$TRIGGER_INACTIVE = 1).
    EXPECT_EQ(inactive(), 1);
    press(box);
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    // Pressing the box sets the global SynchronizeFlag and activates the trigger in the database.
    EXPECT_EQ(SynchronizeFlag, 1);
    EXPECT_EQ(inactive(), 0);

    march();
    loadInvoices();
    focusRow(*w.cxGridDBTBLListOfInvoice, "IDINVOICE", 101);
    loadLines();
    TableView& lines = *w.cxGrid1DBTableViewDetailClaim;
    focusRow(lines, "IDWARES", 9);
    // Changes the confirmed quantity of black tea (goods 9) in invoice 101 to 50 and posts it.
    lines.setFocusedCellValue(lines.columnByFieldName(QStringLiteral("AQUANTITY")), 50);
    lines.post();
    EXPECT_DOUBLE_EQ(storedDouble(q("select QUANTITYED from VC_FIRSTGTDDOC where IDUNI = 1")), 50);
    EXPECT_DOUBLE_EQ(storedDouble(q("select QUANTITYED from VC_FIRSTGTDDOC where IDUNI = 3")), 96);

    // A second press clears the flag and makes the trigger inactive again.
    press(box);
    EXPECT_EQ(SynchronizeFlag, 0);
    EXPECT_EQ(inactive(), 1);
    focusRow(lines, "IDWARES", 9);
    lines.setFocusedCellValue(lines.columnByFieldName(QStringLiteral("AQUANTITY")), 40);
    lines.post();
    // With the trigger off, the next change to 40 does not reach the customs line, which stays at
    // 50.
    EXPECT_DOUBLE_EQ(storedDouble(q("select QUANTITYED from VC_FIRSTGTDDOC where IDUNI = 1")), 50);
}

INSTANTIATE_TEST_SUITE_P(Customs, Synchronisation,
                         ::testing::Values(SyncCase{"cxCheckBox3", 1}, SyncCase{"cxCheckBox4", 2}));

TEST_F(Customs, TheCustomsGridExportsAsAWorkbook)
{
    withGoodsLevels();
    TFrmCustomClaim& w = open();
    press(QStringLiteral("cxButton10"));
    // The responder answers the save dialog with this path.
    const QString file = folder.path() + QStringLiteral("/ClaimDoc.xlsx");
    responder.answerPath(file);
    support::trigger(w.findChild<QMenu*>(QStringLiteral("PopupMenuExport")), QStringLiteral("N22"));
    ASSERT_FALSE(responder.shown().empty());
    EXPECT_EQ(responder.shown().front().file.title, q("Запомнить файл эксел"));
    // The proposed name is ClaimDoc followed by today's date as dateToStr writes it.
    EXPECT_EQ(responder.shown().front().file.fileName,
              QStringLiteral("ClaimDoc") + platform::format::dateToStr(QDate::currentDate()));
    ASSERT_TRUE(QFile::exists(file));
    QProcess python;
    // openpyxl prints the sheet's row count, then the sorted non-empty values of column A. Sorting
    // keeps the check independent of row order.
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
             "print(ws.max_row); print(sorted(str(c.value) for c in ws['A'] if c.value is not None))"),
         file});
    ASSERT_TRUE(python.waitForFinished(60000));
    const QStringList out = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Fewer than two output lines means the script failed, and its stderr is shown.
    ASSERT_GE(out.size(), 2) << python.readAllStandardError().toStdString();
    // The header, the three lines and the footer of sums.
    EXPECT_EQ(out[0], QStringLiteral("5"));
    EXPECT_EQ(out[1], q("['Товар', 'Чай зеленый в пакетиках', 'Чай черный байховый в пакетиках', 'Чай черный "
                        "байховый в пакетиках']"));
}

// The default name carries today's date: its last part is the year, not an
// extension, and stays in the written name.
TEST_F(Customs, TheDefaultNameKeepsItsYear)
{
    withGoodsLevels();
    TFrmCustomClaim& w = open();
    press(QStringLiteral("cxButton10"));
    const QString name = QStringLiteral("ClaimDoc") + platform::format::dateToStr(QDate::currentDate());
    // The answered path has no extension, so the export must add .xlsx without cutting the year
    // off the name.
    responder.answerPath(folder.path() + QLatin1Char('/') + name);
    support::trigger(w.findChild<QMenu*>(QStringLiteral("PopupMenuExport")), QStringLiteral("N22"));
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown().front().file.fileName, name);
    // Exactly one ClaimDoc file is written, and it is the full name with .xlsx appended.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("ClaimDoc*")}, QDir::Files),
              QStringList{name + QStringLiteral(".xlsx")});
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl,sys; print(openpyxl.load_workbook(sys.argv[1]).active.max_row)"),
                  folder.path() + QLatin1Char('/') + name + QStringLiteral(".xlsx")});
    ASSERT_TRUE(python.waitForFinished(60000));
    // The workbook under that name has the same five rows as the plain export.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), QStringLiteral("5"))
        << python.readAllStandardError().toStdString();
}

// --- invoices of the customs declarations -------------------------------------

QString pdfText(const QString& path)
{
    QProcess process;
    // -layout keeps the columns of the printed table on their lines, and "-" sends the text to
    // standard output.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A run that does not finish within 60 s gives an empty text, so every later contains() check
    // fails.
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

void writeInvoiceParties(const support::ProgramFolder& folder)
{
    // Writes the [Invoice] section of the program's ini file with the parties that the printed
    // invoice shows.
    folder.writeIni(QString::fromUtf8("[Invoice]\nSeller=Ahmad Tea Ltd\nSellerAddress=London, Baker st. 1\n"
                                      "INNSeller=GB123456\nShipperAndAddress=Ahmad Tea Ltd, London\n"
                                      "SonsigneeAndAddress=ООО \"Коровель\", Москва\nBuyer=ООО \"Коровель\"\n"
                                      "BuyerAddress=Москва, ул. Складская, 5\nINNBuyer=7701234567\n"));
}

// The two reports on the declaration of invoice 101: black tea 48 pieces for
// 120.00 and green tea 60 for 108.00, VAT 20 % of today; the second report adds
// the tea duty of 5 %.
struct ReportCase
{
    // Name of the report layout passed to InvoiceGTDReport.
    const char* report;
    // Amounts each layout must print, with a decimal comma.
    std::vector<const char*> figures;
};

class InvoiceReports : public ClaimsWindowTest, public ::testing::WithParamInterface<ReportCase>
{
};

TEST_P(InvoiceReports, PrintTheDeclarationsLinesWithTheirTaxAndTotals)
{
    writeInvoiceParties(folder);
    open();
    // The report is built straight on the data module, for the declaration number added below.
    InvoiceGTDReport report(module(), QString::fromLatin1(GetParam().report));
    report.addInvoice(QStringLiteral("10702010/010424/0001"));
    // The currency name and the tax rate are report parameters, set before printing.
    EXPECT_EQ(report.parameters().value(QStringLiteral("CurrencyCodeName")), q("российский рубль, 643"));
    EXPECT_EQ(report.parameters().value(QStringLiteral("Tax")), QStringLiteral("20%"));
    const QString pdf = folder.path() + QStringLiteral("/invoice.pdf");
    report.printToPdf(pdf);
    const QString text = pdfText(pdf);
    // When KORVEL_SCREENSHOT_DIR is set, pdftoppm renders the pages as PNG at 80 dpi, named after
    // the layout.
    if (const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR"); !dir.isEmpty())
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), pdf,
                           dir + QLatin1Char('/') + QString::fromLatin1(GetParam().report)});
    // The heading carries today's date, so the expected text is built at run time.
    const QString today = platform::format::dateToStr(QDate::currentDate());
    for (const QString& expected :
         {q("СЧЕТ-ФАКТУРА № 1 от ") + today, q("Ahmad Tea Ltd"), q("GB123456"), q("Москва, ул. Складская, 5"),
          q("7701234567"), q("российский рубль, 643"), q("10702010/010424/0001"),
          q("Чай черный байховый в пакетиках"), q("Чай зеленый в пакетиках"), q("AT-100"), q("0902300000"),
          q("0902100000"), q("Индия"), q("356"), q("20%"), q("Всего к оплате")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // Then the figures of the case: line sums, VAT, line totals and grand totals.
    for (const char* figure : GetParam().figures)
        EXPECT_TRUE(text.contains(QString::fromLatin1(figure))) << figure << "\n" << text.toStdString();
}

// In the first layout, 120 ÷ 48 = 2.50 and 108 ÷ 60 = 1.80 are also printed as unit prices. In the
// second, each sum is first raised by 5 % (120 × 1.05 = 126) and VAT of 20 % is then taken on
// that.
INSTANTIATE_TEST_SUITE_P(
    Printing, InvoiceReports,
    ::testing::Values(
        // 120.00 + 24.00 VAT = 144.00; 108.00 + 21.60 = 129.60; 228.00, 45.60, 273.60.
        ReportCase{"InvoiceGTD",
                   {"120,00", "24,00", "144,00", "108,00", "21,60", "129,60", "228,00", "45,60", "273,60",
                    "2,50", "1,80"}},
        // With 5 % duty: 126.00 + 25.20 = 151.20; 113.40 + 22.68 = 136.08; 239.40, 47.88, 287.28.
        ReportCase{"InvoiceGTD2",
                   {"126,00", "25,20", "151,20", "113,40", "22,68", "136,08", "239,40", "47,88", "287,28"}}));

// Lines 1 and 2 (invoice 101) carry the declarations "B" and "A", line 3 (invoice
// 102) none; line 7 of invoice 103 carries "C".
const QStringList kDeclarations = {
    QStringLiteral("update VC_FIRSTGTDDOC set GTDNUMBER = 'B' where IDUNI = 1"),
    QStringLiteral("update VC_FIRSTGTDDOC set GTDNUMBER = 'A' where IDUNI = 2"),
    QStringLiteral("insert into VC_FIRSTGTDDOC (IDCLAIM, IDWARES, IDUNI, QUANTITYED, ASUM, CODETNVED, "
                   "COUNTRYINIT, GTDNUMBER) values (103, 9, 7, 1, 1, 902300000, 2, 'C')")};

// The last invoice number drawn.
const char* const kDrawnNumbers = "select GEN_ID(VC_GEN_INVOICE_NUMBER, 0) from RDB$DATABASE";

// The declarations printed are those of the customs grid, whatever the claims tab
// holds: here no claim list at all, then a claim without declarations.
TEST_F(Printing, TheDeclarationsOfTheCustomsGridAreThoseInvoiced)
{
    writeInvoiceParties(folder);
    withGoodsLevels();
    prepare(kDeclarations);
    TFrmCustomClaim& w = open();
    march();
    loadInvoices();
    focusRow(*w.cxGridDBTBLListOfInvoice, "IDINVOICE", 101);
    // Links the customs grid to invoice 101, whose lines carry the declarations A and B.
    press(QStringLiteral("cxCheckBox5"));
    press(QStringLiteral("cxButton10"));
    // Each declaration number of the shown lines appears once.
    EXPECT_EQ(w.declarationNumbersShown(), (QStringList{"A", "B"}));

    press(QStringLiteral("cxCheckBox5"));
    press(QStringLiteral("cxButton10"));
    press(QStringLiteral("cxButton1"));
    // Focusing another claim leaves the declarations unchanged, because they come from the customs
    // grid.
    focusRow(*w.cxGridDBTableViewListClaims, "ANUMBER", q("З-002"));
    EXPECT_EQ(w.declarationNumbersShown(), (QStringList{"A", "B", "C"}));
    QString title;
    // The preview is only checked for its title and then closed.
    responder.onWindow(QStringLiteral("ReportPreviewDialog"), [&](QDialog& preview) {
        title = preview.windowTitle();
        preview.accept();
    });
    // N12 of the customs popup opens the invoice preview.
    support::trigger(w.findChild<QMenu*>(QStringLiteral("PopupMenuCustomDoc")), QStringLiteral("N12"));
    EXPECT_EQ(title, q("Счет-фактура"));
    EXPECT_TRUE(responder.messageTexts().isEmpty());
}

// A preview closed unprinted draws no number; saving from the preview draws one per
// invoice, once, and the series goes on from there.
TEST_F(Printing, InvoiceNumbersAreDrawnWhenTheInvoicesGoOutNotWhenPreviewed)
{
    writeInvoiceParties(folder);
    withGoodsLevels();
    prepare(kDeclarations);
    TFrmCustomClaim& w = open();
    march();
    loadInvoices();
    focusRow(*w.cxGridDBTBLListOfInvoice, "IDINVOICE", 101);
    press(QStringLiteral("cxCheckBox5"));
    press(QStringLiteral("cxButton10"));
    QMenu* popup = w.findChild<QMenu*>(QStringLiteral("PopupMenuCustomDoc"));

    // A preview accepted without saving must draw no number, so the generator stays at 0.
    responder.onWindow(QStringLiteral("ReportPreviewDialog"), [](QDialog& preview) { preview.accept(); });
    support::trigger(popup, QStringLiteral("N12"));
    EXPECT_EQ(storedInt(q(kDrawnNumbers)), 0);

    const QString pdf = folder.path() + QStringLiteral("/invoices.pdf");
    const QString again = folder.path() + QStringLiteral("/again.pdf");
    // The two answers serve the two save dialogs in turn: the first save writes invoices.pdf, the
    // second again.pdf.
    responder.answerPath(pdf).answerPath(again);
    responder.onWindow(QStringLiteral("ReportPreviewDialog"), [](QDialog& preview) {
        QAction* save = preview.findChild<QAction*>(QStringLiteral("savePdf"));
        ASSERT_NE(save, nullptr);
        save->trigger();
        // Saving twice from one preview draws numbers only once.
        save->trigger();
        preview.accept();
    });
    support::trigger(popup, QStringLiteral("N13"));
    // Two declarations, A and B, draw two numbers, 1 and 2, so the generator reads 2.
    EXPECT_EQ(storedInt(q(kDrawnNumbers)), 2);
    const QString today = platform::format::dateToStr(QDate::currentDate());
    // Both files carry the same two numbers, because the second save reuses them.
    for (const QString& file : {pdf, again}) {
        const QString text = pdfText(file);
        EXPECT_TRUE(text.contains(q("СЧЕТ-ФАКТУРА № 1 от ") + today)) << text.toStdString();
        EXPECT_TRUE(text.contains(q("СЧЕТ-ФАКТУРА № 2 от ") + today)) << text.toStdString();
    }

    // A new report on the same declarations starts with no numbers of its own.
    InvoiceGTDReport next(module(), QStringLiteral("InvoiceGTD2"));
    next.addInvoice(QStringLiteral("A"));
    next.addInvoice(QStringLiteral("B"));
    EXPECT_TRUE(next.invoiceNumbers().isEmpty());
    // Before numbering, the page at index 1 shows an empty number field in place of a number.
    EXPECT_TRUE(next.document().pageTexts(1).contains(q("СЧЕТ-ФАКТУРА № ______ от ") + today));
    // numberInvoices is called twice, but numbers are drawn only once per report.
    next.numberInvoices();
    next.numberInvoices();
    // The series goes on from the saved preview: 3 and 4.
    EXPECT_EQ(next.invoiceNumbers(), (QStringList{"3", "4"}));
    EXPECT_EQ(next.document().pageCount(), 2);
    // The page at index 1, the second of two, carries the number of B, which is 4.
    EXPECT_TRUE(next.document().pageTexts(1).contains(q("СЧЕТ-ФАКТУРА № 4 от ") + today));
    // The generator has moved to 4 and no further, which confirms the second call drew nothing.
    EXPECT_EQ(storedInt(q(kDrawnNumbers)), 4);
}

TEST_F(Printing, ACustomsGridWithoutDeclarationsPrintsNothing)
{
    withGoodsLevels();
    TFrmCustomClaim& w = open();
    // Nothing loaded yet, then the documents of invoice 103, which has none.
    support::trigger(w.findChild<QMenu*>(QStringLiteral("PopupMenuCustomDoc")), QStringLiteral("N13"));
    // This first N13 ran with nothing loaded. The loading below then shows invoice 103, which has
    // no declared lines.
    march();
    loadInvoices();
    focusRow(*w.cxGridDBTBLListOfInvoice, "IDINVOICE", 103);
    press(QStringLiteral("cxCheckBox5"));
    press(QStringLiteral("cxButton10"));
    // With the link to invoice 103, the customs grid is empty.
    ASSERT_EQ(w.cxGridDBTableViewCustomDoc->rowCount(), 0);
    support::trigger(w.findChild<QMenu*>(QStringLiteral("PopupMenuCustomDoc")), QStringLiteral("N13"));
    // Each of the two attempts gives the same message.
    EXPECT_EQ(responder.messageTexts(),
              (QStringList{q("Нет документов с номером ГТД для печати"), q("Нет документов с номером ГТД для печати")}));
    // No invoice number is drawn when there is nothing to print.
    EXPECT_EQ(storedInt(q(kDrawnNumbers)), 0);
}

// --- the spreadsheet viewer -------------------------------------------------------

bool runPython(const QString& script, const QString& file)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
    // True only if the script ends within 60 s with exit code 0.
    return python.waitForFinished(60000) && python.exitCode() == 0;
}

TEST_F(Viewer, ShowsEverySheetOfAWorkbookWithItsTypes)
{
    const QString file = folder.path() + QStringLiteral("/prices.xlsx");
    // Builds three sheets: a typed table with a stray cell at F5, an empty sheet, and a sheet with
    // cells B2 and C2.
    ASSERT_TRUE(
        runPython(QString::fromUtf8("import openpyxl,sys,datetime\n"
                                    "wb=openpyxl.Workbook(); ws=wb.active; ws.title='Товары'\n"
                                    "ws.append(['Наименование','Цена','Дата','Есть'])\n"
                                    "ws.append(['Чай',12.5,datetime.date(2024,3,1),True])\n"
                                    "ws.append(['Рис',1234.5,datetime.datetime(2024,3,2,10,30),False])\n"
                                    "ws['F5']=7\n"
                                    "wb.create_sheet('Пусто')\n"
                                    "s=wb.create_sheet('Итог'); s['B2']='всего'; s['C2']=1246\n"
                                    "wb.save(sys.argv[1])\n"),
                  file));
    TFrmCustomClaim& w = open();
    responder.answerPath(file);
    press(QStringLiteral("cxButton13"));
    // cxButton13 asks for the workbook with an open-file dialog.
    ASSERT_FALSE(responder.shown().empty());
    EXPECT_EQ(responder.shown().front().kind, support::Shown::Kind::OpenFile);
    // The filter text pairs a caption with the pattern *.xlsx?.
    EXPECT_EQ(responder.shown().front().file.filter, q("Файлы эксел|*.xlsx?"));
    // The dialog starts in the user's own folder.
    EXPECT_EQ(responder.shown().front().file.initialDir, QDir::homePath());
    // The chosen path is kept in the global SpreadsheetFileName.
    EXPECT_EQ(SpreadsheetFileName, file);
    platform::exporting::SpreadsheetView& view = *w.cxSpreadSheet1;
    ASSERT_EQ(view.sheetCount(), 3);
    EXPECT_EQ(view.sheetTabs()->tabText(0), q("Товары"));
    EXPECT_EQ(view.sheetTabs()->tabText(2), q("Итог"));
    // Rows and columns count from 0. Numbers show with a decimal comma and a no-break space
    // between thousands, dates as day.month.year, and booleans as ИСТИНА/ЛОЖЬ. Empty cells and
    // cells past the data give an empty text.
    const struct
    {
        int row, column;
        QString text;
    } cells[] = {{0, 0, q("Наименование")}, {1, 0, q("Чай")},        {1, 1, q("12,5")},
                 {2, 1, q("1\u00a0234,5")}, {1, 2, q("01.03.2024")}, {2, 2, q("02.03.2024 10:30:00")},
                 {1, 3, q("ИСТИНА")},       {2, 3, q("ЛОЖЬ")},       {4, 5, q("7")},
                 {3, 0, QString()},         {9, 9, QString()}};
    for (const auto& c : cells)
        EXPECT_EQ(view.cellText(c.row, c.column), c.text) << c.row << "," << c.column;
    // F5 sets the extent: rows 1 to 5 and columns A to F, so 5 × 6.
    EXPECT_EQ(view.table()->model()->rowCount(), 5);
    EXPECT_EQ(view.table()->model()->columnCount(), 6);
    // Column headers are letters, so index 5 shows F.
    EXPECT_EQ(view.table()->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("F"));

    view.sheetTabs()->setCurrentIndex(1);
    // The empty sheet shows no rows.
    EXPECT_EQ(view.table()->model()->rowCount(), 0);
    view.sheetTabs()->setCurrentIndex(2);
    // On the third sheet, B2 is row 1, column 1, and C2 shows 1246 grouped as 1 246.
    EXPECT_EQ(view.cellText(1, 1), q("всего"));
    EXPECT_EQ(view.cellText(1, 2), q("1\u00a0246"));
}

TEST_F(Viewer, ADamagedFileIsReportedAndTheShownWorkbookKept)
{
    const QString good = folder.path() + QStringLiteral("/good.xlsx");
    ASSERT_TRUE(runPython(QStringLiteral("import openpyxl,sys\nwb=openpyxl.Workbook(); wb.active['A1']='x'\n"
                                         "wb.save(sys.argv[1])\n"),
                          good));
    // The bad file starts with the zip local-header signature, so it is only rejected once it is
    // read as an archive.
    const QString bad = folder.path() + QStringLiteral("/bad.xlsx");
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK\x03\x04 this is not a workbook");
    }
    TFrmCustomClaim& w = open();
    // The good workbook is shown first, so the test can check that it survives the failed open.
    responder.answerPath(good);
    press(QStringLiteral("cxButton13"));
    responder.answerPath(bad);
    press(QStringLiteral("cxButton13"));
    // The message names the file by its name only, without its folder.
    EXPECT_EQ(responder.messageTexts(),
              QStringList{q("Файл «bad.xlsx» не является книгой Excel (XLSX) или поврежден")});
    // The workbook shown before is still shown.
    EXPECT_EQ(w.cxSpreadSheet1->cellText(0, 0), QStringLiteral("x"));
}

// A workbook written part by part: its one sheet's data as the case gives it
// (argv[2] a Python expression of the bytes inside <sheetData>, argv[3] the
// number of times they repeat); with argv[4] "crc" the sheet is stored
// uncompressed and its first value changed afterwards, so that only its CRC
// tells.
const char* const kHandMadeWorkbook =
    "import zipfile,sys\n"
    "ns='xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"'\n"
    "rel='xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"'\n"
    "crc=len(sys.argv)>4 and sys.argv[4]=='crc'\n"
    "with zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_STORED if crc else zipfile.ZIP_DEFLATED) as z:\n"
    "  z.writestr('xl/workbook.xml','<workbook '+ns+' '+rel+'><sheets><sheet name=\"Лист1\" sheetId=\"1\" "
    "r:id=\"rId1\"/></sheets></workbook>')\n"
    "  z.writestr('xl/_rels/workbook.xml.rels','<Relationships xmlns=\"http://schemas.openxmlformats.org/"
    "package/2006/relationships\"><Relationship Id=\"rId1\" "
    "Target=\"worksheets/sheet1.xml\"/></Relationships>')\n"
    "  with z.open('xl/worksheets/sheet1.xml','w',force_zip64=True) as f:\n"
    "    f.write(('<worksheet '+ns+'><sheetData>').encode())\n"
    "    data=eval(sys.argv[2])\n"
    "    for i in range(int(sys.argv[3])): f.write(data)\n"
    "    f.write(b'</sheetData></worksheet>')\n"
    "if crc:\n"
    "  data=bytearray(open(sys.argv[1],'rb').read()); i=data.find(b'<v>1')+3; data[i]=ord('7')\n"
    "  open(sys.argv[1],'wb').write(data)\n";

// Runs the hand-built workbook script with file, sheet data, repeat count and damage as argv[1] to
// argv[4]. An empty damage argument keeps the part deflated, because the script compares it with
// "crc". It returns true only on a finished run with exit code 0.
bool writeWorkbook(const QString& file, const QString& sheetData, int repeat = 1, const QString& damage = {})
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kHandMadeWorkbook),
                                                      file, sheetData, QString::number(repeat), damage});
    return python.waitForFinished(60000) && python.exitCode() == 0;
}

// One refused workbook case: its file name, the bytes of its sheet data, a repeat count, the
// expected message and an optional damage mode.
struct HostileWorkbook
{
    const char* name;
    const char* sheetData; // a Python bytes expression
    // How many times the sheet data is written into the part, which is how large content is built
    // from a short expression.
    int repeat;
    const char* message; // %1: the file's name
    // Empty by default, which the script reads as not "crc".
    const char* damage = "";
};

// Message for sheets beyond 4000000 cells. %1 is filled with the file's name.
const char* const kTooLarge =
    "Файл «%1» слишком велик для просмотра: в нем больше данных, чем можно показать "
    "на экране (не более 4000000 ячеек на листе)";
// Same text as the damaged-file test, with %1 in place of the name.
const char* const kDamaged = "Файл «%1» не является книгой Excel (XLSX) или поврежден";

// Workbooks a few kilobytes long that would make a dense reader build a sheet
// of billions of cells, inflate gigabytes or overflow the reference parser:
// each is refused in Russian, naming the file, and the workbook shown before
// stays.
class HostileWorkbooks : public ClaimsWindowTest, public ::testing::WithParamInterface<HostileWorkbook>
{
};

TEST_P(HostileWorkbooks, AreRefusedInRussianAndTheShownWorkbookKept)
{
    const HostileWorkbook& c = GetParam();
    const QString good = folder.path() + QStringLiteral("/good.xlsx");
    // The good workbook is built by the same script, with one inline string "x" in A1.
    ASSERT_TRUE(writeWorkbook(
        good, QStringLiteral("b'<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c></row>'")));
    const QString hostile =
        folder.path() + QStringLiteral("/") + QString::fromUtf8(c.name) + QStringLiteral(".xlsx");
    // The workbook is named after the case, so the message shows the case's name.
    ASSERT_TRUE(writeWorkbook(hostile, QString::fromUtf8(c.sheetData), c.repeat, QString::fromUtf8(c.damage)));
    TFrmCustomClaim& w = open();
    responder.answerPath(good);
    press(QStringLiteral("cxButton13"));
    ASSERT_EQ(w.cxSpreadSheet1->cellText(0, 0), QStringLiteral("x"));
    responder.answerPath(hostile);
    press(QStringLiteral("cxButton13"));
    // Exactly one message, the case's text with this file's name filled in.
    EXPECT_EQ(responder.messageTexts(), QStringList{q(c.message).arg(QFileInfo(hostile).fileName())});
    EXPECT_EQ(w.cxSpreadSheet1->cellText(0, 0), QStringLiteral("x"));
    // The earlier sheet remains whole: one row, still "x" in A1.
    EXPECT_EQ(w.cxSpreadSheet1->table()->model()->rowCount(), 1);
}

// XFD1048576 is a valid last cell, but the sheet it implies (1048576 × 16384 cells) passes the
// 4000000-cell limit, as does Z300000 (300000 × 26 = 7.8 million). Row 2147483647, A1048577, long
// letters, XFE and a row counted on past 1048576 are invalid references, reported as damaged. 300
// × 1 MiB of blanks is too large, and a stored part changed after zipping fails its CRC.
INSTANTIATE_TEST_SUITE_P(
    Viewer, HostileWorkbooks,
    ::testing::Values(
        HostileWorkbook{"last_cell", "b'<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>'", 1,
                        kTooLarge},
        HostileWorkbook{"wide_and_deep",
                        "b'<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                        "<row r=\"300000\"><c r=\"Z300000\"><v>2</v></c></row>'",
                        1, kTooLarge},
        HostileWorkbook{"huge_row", "b'<row r=\"2147483647\"><c><v>1</v></c></row>'", 1, kDamaged},
        HostileWorkbook{"past_last_row", "b'<row r=\"1\"><c r=\"A1048577\"><v>1</v></c></row>'", 1, kDamaged},
        HostileWorkbook{"long_column_letters", "b'<row r=\"1\"><c r=\"AAAAAAAAA1\"><v>1</v></c></row>'", 1,
                        kDamaged},
        HostileWorkbook{"past_last_column", "b'<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>'", 1, kDamaged},
        HostileWorkbook{"row_counted_past_the_end",
                        "b'<row r=\"1048576\"><c><v>1</v></c></row><row><c><v>2</v></c></row>'", 1, kDamaged},
        // 300 MB of blanks, a few hundred kilobytes zipped.
        HostileWorkbook{"zip_bomb", "b' '*(1<<20)", 300, kTooLarge},
        // A part whose bytes do not match its CRC.
        HostileWorkbook{"changed_after_zipping", "b'<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>'", 1, kDamaged,
                        "crc"}),
    [](const auto& info) { return std::string(info.param.name); });

// cellReference gives (row, column) from 0, and (-1, -1) for anything invalid.
TEST(XlsxReference, ColumnLettersAndRowNumbers)
{
    using platform::exporting::cellReference;
    EXPECT_EQ(cellReference(u"A1"), std::make_pair(0, 0));
    // Z is column 26, so Z10 gives index 25 and row 9.
    EXPECT_EQ(cellReference(u"Z10"), std::make_pair(9, 25));
    // AB is 1 × 26 + 2 = 28, so index 27, with row 11.
    EXPECT_EQ(cellReference(u"AB12"), std::make_pair(11, 27));
    EXPECT_EQ(cellReference(u"1A"), std::make_pair(-1, -1));
    // Row 0 is invalid, and so is a reference with no row digits at all.
    EXPECT_EQ(cellReference(u"A0"), std::make_pair(-1, -1));
    EXPECT_EQ(cellReference(u"AA"), std::make_pair(-1, -1));
    // XFD is 24 × 676 + 6 × 26 + 4 = 16384, the last column (index 16383), and row 1048576 is the
    // last row.
    EXPECT_EQ(cellReference(u"XFD1048576"), std::make_pair(1048575, 16383));
    // One column past XFD, and one row past 1048576 below, are out of range.
    EXPECT_EQ(cellReference(u"XFE1"), std::make_pair(-1, -1));
    EXPECT_EQ(cellReference(u"A1048577"), std::make_pair(-1, -1));
    EXPECT_EQ(cellReference(u"ZZZZZZZ1"), std::make_pair(-1, -1));
    // A row number just above the largest 32-bit signed int is refused, not wrapped around.
    EXPECT_EQ(cellReference(u"A2147483648"), std::make_pair(-1, -1));
}

} // namespace
