// The supplier claims window on a copy of the fixture, driven as a user does:
// the claims, invoices, lines and deliveries and how they follow one another, the
// price recalculation, the links between claims and invoices, the lines from the
// data buffer, the claim picks, the list editor kinds of its menu, an edit left
// open when the window closes, and the hidden "Заявки" of the main window.
#include "analysis/UniWorkingForListTbl.h"
#include "platform/db/script.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tablewidgets.h"
#include "tests/tools/claimsfixture.h"
#include "tests/workspace/programfixture.h"

#include <QDir>
#include <QProcess>
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QTabWidget>
#include <QToolButton>

namespace {

using namespace claims;
using platform::grid::GridColumn;
using platform::grid::TableView;
using Claims = ClaimsWindowTest;

// Checks the window's state straight after open(): the seven tab captions in order, the second tab
// current, the date fields spanning the ninety days that end today, the claims, invoices, lines
// and customs datasets still closed, and the deliveries view already holding two rows. Resetting
// the window at the end must also clear the global module pointer.
TEST_F(Claims, OpensOnTheInvoicesWithThePeriodOfTheLastNinetyDaysAndOnlyTheDeliveriesRead)
{
    TFrmCustomClaim& w = open();
    EXPECT_EQ(w.windowTitle(), q("Заявки на товар"));
    // module() dereferences FBDMClaim, so this holds whenever the window has set the global by the
    // time open() returns.
    EXPECT_EQ(FBDMClaim, &module());
    auto* tabs = support::find<QTabWidget>(&w, QStringLiteral("cxPageControl1"));
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    EXPECT_EQ(captions, (QStringList{q("Список заявок"), q("Инвойсы(счет)"), q("Детализация по заявке"),
                                     q("Доставка"), q("Документы для оформления ГТД"),
                                     q("Просмотр в формате Excel"), q("Упаковочные листы.")}));
    // Index 1 is the invoices tab. The window comes up there rather than on the claims list at
    // index 0.
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(tabs->tabToolTip(0), q("Рабочий список заявок для просмотра или обработки"));
    EXPECT_EQ(support::find<DateField>(&w, QStringLiteral("cxDateEditBegin"))->value(),
              QDate::currentDate().addDays(-90));
    EXPECT_EQ(support::find<DateField>(&w, QStringLiteral("cxDateEditEnd"))->value(), QDate::currentDate());
    // Showing the window reads none of these datasets. Later tests open them with the load
    // buttons.
    EXPECT_FALSE(module().UniQrySelectListOfClaim.isActive());
    EXPECT_FALSE(module().UniQryListInvoice.isActive());
    EXPECT_FALSE(module().UniQryEditClaim.isActive());
    EXPECT_FALSE(module().UniFBDSCustomDoc.isActive());
    // The deliveries are the one list read at open. ANewDeliveryTakesItsKeyAtOnce... starts from
    // these two rows and ends with three.
    EXPECT_EQ(w.cxGrid3DBTableViewEditClaim->rowCount(), 2);
    // cxCheckBox2 ticked limits the lines to the current invoice. cxCheckBox1 cleared leaves the
    // invoice list unlinked to the focused claim.
    EXPECT_TRUE(support::find<QCheckBox>(&w, QStringLiteral("cxCheckBox2"))->isChecked());
    EXPECT_FALSE(support::find<QCheckBox>(&w, QStringLiteral("cxCheckBox1"))->isChecked());

    // Destroying the window must clear FBDMClaim, so no later window or test sees a pointer to a
    // deleted module.
    window.reset();
    EXPECT_EQ(FBDMClaim, nullptr);
}

// March holds the claims З-001 and З-002. Widening the period back to 1 January adds a third claim
// of January.
TEST_F(Claims, TheClaimsOfThePeriodWithTheirWeightsSummed)
{
    TFrmCustomClaim& w = open();
    march();
    loadClaims();
    TableView& view = *w.cxGridDBTableViewListClaims;
    EXPECT_EQ(columnValues(view, "ANUMBER"), (QVariantList{q("З-001"), q("З-002")}));
    // 410.5 + 760 and 450 + 800.
    EXPECT_DOUBLE_EQ(view.footerValue(0).toDouble(), 1170.5);
    // Footer 1 is the second summed weight column, 450 + 800 = 1250 over the two March claims.
    EXPECT_DOUBLE_EQ(view.footerValue(1).toDouble(), 1250.0);
    // The grid shows the transport's caption through a lookup on IDTRANSPORT, not the stored key.
    EXPECT_EQ(view.rowDisplayText(0, QStringLiteral("IDTRANSPORT")), q("Контейнер 40 футов"));
    // Loading the claims also opens the dataset that crosses claims with invoices.
    EXPECT_TRUE(module().UniQryDSCrossClAndInv.isActive());

    // With the period starting in January, the January claim is included and the view holds three
    // rows.
    setPeriod(QDate(2024, 1, 1), QDate(2024, 3, 31));
    loadClaims();
    EXPECT_EQ(view.rowCount(), 3);
}

// Every control of every tab lies wholly inside the window at its design size;
// the tabs can be kept as pictures for a look (KORVEL_SCREENSHOT_DIR), e.g. under
// xvfb-run with QT_QPA_PLATFORM=xcb.
TEST_F(Claims, EveryTabShowsItsControlsWhole)
{
    // This must run before open(). prepare() commits on the test's own connection, so the window's
    // later reads see the new rows.
    withGoodsLevels();
    TFrmCustomClaim& w = open();
    // showNormal and resize fix the window at 1180x720, which is the rect every button box is
    // checked against below.
    w.showNormal();
    w.resize(1180, 720);
    march();
    loadClaims();
    loadInvoices();
    loadLines();
    // press() first shows the tab of cxButton10, so that tab has its data loaded before the loop
    // visits every tab.
    press(QStringLiteral("cxButton10"));
    auto* tabs = support::find<QTabWidget>(&w, QStringLiteral("cxPageControl1"));
    const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR");
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        // Only buttons are measured; QAbstractButton covers push, tool and check buttons. Hidden
        // or zero-sized ones take no place on screen and are skipped.
        for (QAbstractButton* control : tabs->widget(tab)->findChildren<QAbstractButton*>()) {
            if (!control->isVisible() || control->size().isEmpty())
                continue;
            // mapTo turns the button's origin into window coordinates, so the box can be compared
            // with the window's own rect however deeply it is nested.
            const QRect box(control->mapTo(&w, QPoint(0, 0)), control->size());
            EXPECT_TRUE(w.rect().contains(box))
                << control->objectName().toStdString() << " of "
                << control->parent()->objectName().toStdString() << " " << control->metaObject()->className()
                << " at " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
            // A width below the size hint means a clipped caption, even when the box fits in the
            // window.
            EXPECT_GE(control->width(), control->sizeHint().width()) << control->objectName().toStdString();
        }
        // Pictures are written only when the variable is set. File names number the tabs from 1.
        if (!dir.isEmpty())
            w.grab().save(dir + QStringLiteral("/claims-window-tab%1.png").arg(tab + 1));
    }
}

// What the window holds without behaviour is there by its captions, opened by no
// control, and changes nothing when triggered.
TEST_F(Claims, TheItemsWithoutBehaviourArePresentAndDoNothing)
{
    TFrmCustomClaim& w = open();
    for (const char* name : {"ActChoiceListOfClaimAndInvoice", "ActExportClaimToExcel", "ActExportClaimToText"}) {
        auto* action = w.findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        // No widget carries these actions, so no control of the window can fire them.
        EXPECT_TRUE(action->associatedObjects().isEmpty()) << name;
        // Triggering must not throw. The responder check at the end proves that none of these
        // triggers showed anything.
        action->trigger();
    }
    EXPECT_EQ(w.findChild<QAction*>(QStringLiteral("ActChoiceListOfClaimAndInvoice"))->text(),
              QStringLiteral("Выбор списка заявок и инвойсов"));
    EXPECT_EQ(w.findChild<QAction*>(QStringLiteral("ActExportClaimToExcel"))->text(),
              QStringLiteral("Экспорт заявки в эксел"));
    EXPECT_EQ(w.findChild<QAction*>(QStringLiteral("ActExportClaimToText"))->text(),
              QStringLiteral("Экспорт заявки в текст"));
    const std::pair<const char*, QStringList> popups[] = {
        {"PopupMenuCustomCells",
         {QStringLiteral("Вставить строку"), QStringLiteral("Вставить столбец"), QStringLiteral("Скрыть строку"),
          QStringLiteral("Скрыть столбец")}},
        {"PopupMenuCustomRecalc", {QStringLiteral("Пересчет согласно GTD"), QStringLiteral("Пересчет согласно справочника")}},
    };
    for (const auto& [name, captions] : popups) {
        auto* popup = w.findChild<QMenu*>(QString::fromLatin1(name));
        ASSERT_NE(popup, nullptr) << name;
        QStringList texts;
        for (QAction* item : popup->actions()) {
            texts << item->text();
            item->trigger();
        }
        EXPECT_EQ(texts, captions) << name;
        // The menu's own action may belong to one widget at most, so the popup is attached to no
        // more than one place.
        EXPECT_TRUE(popup->menuAction()->associatedObjects().size() <= 1) << name;
    }
    // None of the actions or popup items triggered above brought up a box or a window.
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(Claims, ANewClaimIsKeyedByTodayTheTimeAndTheUserAndStoredWhenPosted)
{
    TFrmCustomClaim& w = open();
    march();
    loadClaims();
    // The user id is changed after loading, so the appended row takes AUSER 7 at append time
    // rather than the SetUp value 1.
    KorvelGlobalVar::UserId = 7;
    module().UniQrySelectListOfClaim.append();
    module().UniQrySelectListOfClaim.fieldByName(QStringLiteral("ANUMBER")).setAsString(q("З-100"));
    module().UniQrySelectListOfClaim.fieldByName(QStringLiteral("DATA2")).setAsDate(QDate(2024, 3, 10));
    // Posting goes through the grid. The count below reads through the test's own connection, so
    // it proves the row was committed.
    w.cxGridDBTableViewListClaims->post();
    // ADATE must be today even though DATA2 was set to 10 March. The key must be at or above
    // 1000000.
    EXPECT_EQ(
        storedInt(q("select count(*) from VC_CLAIM_MAIN where ANUMBER = 'З-100' and AUSER = 7 and ADATE = "
                    "current_date and ID >= 1000000")),
        1);
}

// The invoice list as "Связать с поставками" and the focused claim choose it.
struct InvoiceCase
{
    // Whether cxCheckBox1 is toggled on before the invoices are loaded.
    bool linked;
    const char* claim; // the focused claim's number, or nullptr
    // The IDINVOICE values expected in view order. An empty vector means the list opens with no
    // rows.
    std::vector<int> invoices;
};

// The parameterised fixture. Each InvoiceCase runs the same steps on a fresh window and a fresh
// copy of the data.
class InvoiceLists : public ClaimsWindowTest, public ::testing::WithParamInterface<InvoiceCase>
{
};

TEST_P(InvoiceLists, FollowTheLinkBoxAndTheCurrentClaim)
{
    const InvoiceCase& c = GetParam();
    TFrmCustomClaim& w = open();
    // The period starts in January so that З-000, the January claim, can be focused.
    setPeriod(QDate(2024, 1, 1), QDate(2024, 3, 31));
    loadClaims();
    if (c.claim != nullptr)
        focusRow(*w.cxGridDBTableViewListClaims, "ANUMBER", q(c.claim));
    // press() shows the checkbox's tab and clicks it, which ticks the box from its cleared start.
    if (c.linked)
        press(QStringLiteral("cxCheckBox1"));
    EXPECT_FALSE(module().UniQryListInvoice.isActive()) << "switching does not reopen the list";
    // The invoice list opens only here, with the link setting the box left.
    loadInvoices();
    QVariantList expected;
    for (int id : c.invoices)
        expected << id;
    EXPECT_EQ(columnValues(*w.cxGridDBTBLListOfInvoice, "IDINVOICE"), expected);
}

// Unlinked, all four invoices of the period are listed. Linked, З-001 gives 101 and 102, З-002
// gives 103, and З-000 gives an empty list.
INSTANTIATE_TEST_SUITE_P(Claims, InvoiceLists,
                         ::testing::Values(InvoiceCase{false, nullptr, {101, 102, 103, 104}},
                                           InvoiceCase{true, "З-001", {101, 102}},
                                           InvoiceCase{true, "З-002", {103}},
                                           InvoiceCase{true, "З-000", {}}));

TEST_F(Claims, TheLinkedInvoiceListFollowsTheClaimList)
{
    TFrmCustomClaim& w = open();
    march();
    loadClaims();
    press(QStringLiteral("cxCheckBox1"));
    loadInvoices();
    // Once the linked list is open, focusing another claim re-filters it at once, without pressing
    // load again.
    focusRow(*w.cxGridDBTableViewListClaims, "ANUMBER", q("З-002"));
    EXPECT_EQ(columnValues(*w.cxGridDBTBLListOfInvoice, "IDINVOICE"), QVariantList{103});
    // Cleared again: every invoice of the period once reopened.
    press(QStringLiteral("cxCheckBox1"));
    loadInvoices();
    EXPECT_EQ(w.cxGridDBTBLListOfInvoice->rowCount(), 4);
    // Footer 1 sums ASUM2 over the period's four invoices: 20976 + 22080 + 4620 + 3974.4 =
    // 51650.4.
    EXPECT_DOUBLE_EQ(w.cxGridDBTBLListOfInvoice->footerValue(1).toDouble(), 20976 + 22080 + 4620 + 3974.4);
}

// Recalculations of one invoice, worked by hand from the fixture: the dollar at 92
// from 1 March and 95 from 20 March; no purchase price in dollars, so mode 1 takes
// the rouble purchase price at the rate (tea 9: 125, tea 10: 150 roubles).
struct RecalcCase
{
    // The object name of the action that support::trigger fires on the window.
    const char* action;
    int invoice;
    const char* literal;                                          // the invoice date as the script writes it
    std::vector<std::pair<int, std::pair<double, double>>> lines; // goods -> price, sum in roubles
    // The invoice's ASUM2 expected after the recalculation.
    double total;
};

class Recalculations : public ClaimsWindowTest, public ::testing::WithParamInterface<RecalcCase>
{
};

// Only the focused invoice is recalculated. Invoice 102 must keep its ASUM2 of 22080.
TEST_P(Recalculations, OfTheFocusedInvoiceOnly)
{
    const RecalcCase& c = GetParam();
    TFrmCustomClaim& w = open();
    march();
    loadInvoices();
    focusRow(*w.cxGridDBTBLListOfInvoice, "IDINVOICE", c.invoice);
    support::trigger(&w, QString::fromLatin1(c.action));
    // The script must carry the invoice date as a quoted day.month.year literal. That date decides
    // the rate: 2 March falls under 92, 25 March under 95.
    EXPECT_TRUE(module().UniScriptClaim.text().contains(QString::fromLatin1(c.literal)))
        << module().UniScriptClaim.text().toStdString();
    for (const auto& [wares, expected] : c.lines) {
        const QString where =
            QStringLiteral(" from VC_CLAIM_WARES where ID = %1 and IDWARES = %2").arg(c.invoice).arg(wares);
        // PRICE is checked to 1e-9. ASUMR, a product of quantity, price and rate, gets the looser
        // 1e-6.
        EXPECT_NEAR(storedDouble(QStringLiteral("select PRICE") + where), expected.first, 1e-9) << wares;
        EXPECT_NEAR(storedDouble(QStringLiteral("select ASUMR") + where), expected.second, 1e-6) << wares;
    }
    EXPECT_NEAR(storedDouble(
                    QStringLiteral("select ASUM2 from VC_CLAIM_INVOICE where IDINVOICE = %1").arg(c.invoice)),
                c.total, 1e-6);
    // The other invoices keep their sums.
    EXPECT_DOUBLE_EQ(storedDouble(QStringLiteral("select ASUM2 from VC_CLAIM_INVOICE where IDINVOICE = 102")),
                     22080);
}

// The first case sets both price and rouble sum on each line. The second keeps the line's price of
// 1.8 and recomputes only the sums.
INSTANTIATE_TEST_SUITE_P(
    Claims, Recalculations,
    ::testing::Values(
        // 48 x 125/92 x 92 = 6000; 60 x 150/92 x 92 = 9000.
        RecalcCase{"ActCalcPriceOfTypeVal",
                   101,
                   "'02.03.2024'",
                   {{9, {125.0 / 92, 6000}}, {10, {150.0 / 92, 9000}}},
                   15000},
        // Sums only, at 95: 1.8 x 24 x 95.
        RecalcCase{"ActCalcPriceOfTypeValSum", 104, "'25.03.2024'", {{10, {1.8, 4104}}}, 4104}));

TEST_F(Claims, AnInvoiceWithoutCurrencyIsNotRecalculated)
{
    // Invoice 105 is dated 26 March, inside the period, has a null ACODEVAV and one line of tea 9
    // with every sum at 0.
    prepare({q("insert into VC_CLAIM_INVOICE (IDINVOICE, ANAME, ADATE, ASUM, ACODEVAV, ASUM2, ORDERENABLE) "
               "values "
               "(105, 'Без валюты', '2024-03-26', 0, null, 0, 'N')"),
             q("insert into VC_CLAIM_WARES (ID, IDWARES, PRICE, QUANTITY, AQUANTITY, ASUMV, ASUMR) values "
               "(105, 9, 2, 10, "
               "10, 0, 0)")});
    TFrmCustomClaim& w = open();
    march();
    loadInvoices();
    focusRow(*w.cxGridDBTBLListOfInvoice, "IDINVOICE", 105);
    support::trigger(&w, QStringLiteral("ActCalcPriceOfTypeVal"));
    // The null currency code fails a conversion to an integer. That error is the one message
    // shown.
    ASSERT_EQ(responder.messageTexts().size(), 1);
    EXPECT_TRUE(responder.messageTexts().front().contains(q("не является допустимым целым числом")));
    // ASUMV is still 0, so no part of the recalculation was stored.
    EXPECT_DOUBLE_EQ(storedDouble(q("select ASUMV from VC_CLAIM_WARES where ID = 105")), 0);
}

TEST_F(Claims, AddingToASupplyLinksTheCurrentClaimAndRemovingItFreesTheInvoiceOfEveryClaim)
{
    TFrmCustomClaim& w = open();
    march();
    loadClaims();
    loadInvoices();
    // Both helpers read through the test's connection, so they see only what the window has
    // committed.
    const auto links = [&](int invoice) {
        return storedInt(
            QStringLiteral("select count(*) from VC_CLAIMANDINVOICE where IDINVOICE = %1").arg(invoice));
    };
    const auto state = [&](int invoice) {
        return stored(QStringLiteral("select ORDERENABLE from VC_CLAIM_INVOICE where IDINVOICE = %1")
                          .arg(invoice))
            .toString()
            .trimmed();
    };
    QMenu* popup = w.findChild<QMenu*>(QStringLiteral("PopupMenuInvoices"));
    ASSERT_NE(popup, nullptr);

    // The free invoice 104 into the supplies of both claims.
    for (const char* claim : {"З-001", "З-002"}) {
        // The claim is focused first because N4 links the invoice to whichever claim is current.
        focusRow(*w.cxGridDBTableViewListClaims, "ANUMBER", q(claim));
        focusRow(*w.cxGridDBTBLListOfInvoice, "IDINVOICE", 104);
        support::trigger(popup, QStringLiteral("N4"));
    }
    EXPECT_EQ(links(104), 2);
    // ORDERENABLE reads Y once the invoice is linked and N after the removal below. It is trimmed
    // so padding does not matter.
    EXPECT_EQ(state(104), QStringLiteral("Y"));
    EXPECT_TRUE(responder.messageTexts().isEmpty());

    // A second link of the same pair is refused.
    focusRow(*w.cxGridDBTBLListOfInvoice, "IDINVOICE", 104);
    // З-002 is still the current claim, so this repeats an existing pair. It gets the refusal
    // text, and the count stays at 2.
    support::trigger(popup, QStringLiteral("N4"));
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Инвойс уже связан с этой заявкой")});
    EXPECT_EQ(links(104), 2);

    // Removing it takes it out of both claims' supplies, whichever claim is current.
    focusRow(*w.cxGridDBTBLListOfInvoice, "IDINVOICE", 104);
    // N3 removes every link of invoice 104, not only the current claim's, so the count drops from
    // 2 to 0.
    support::trigger(popup, QStringLiteral("N3"));
    EXPECT_EQ(links(104), 0);
    EXPECT_EQ(state(104), QStringLiteral("N"));
    // The refusal from before is still the only message, so the removal asked nothing.
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Инвойс уже связан с этой заявкой")});
    // The other links stay.
    EXPECT_EQ(links(101), 1);
    // Invoices 101 and 103 keep their one fixture link each, so N3 touched only the focused
    // invoice.
    EXPECT_EQ(links(103), 1);
}

TEST_F(Claims, TheLinesAskForAnInvoiceFirst)
{
    TFrmCustomClaim& w = open();
    // This is pressed before any invoice list is loaded. The window warns and leaves the lines
    // dataset closed and the grid empty.
    loadLines();
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Не определены данные по Инвойсу")});
    EXPECT_FALSE(module().UniQryEditClaim.isActive());
    EXPECT_EQ(w.cxGrid1DBTableViewDetailClaim->rowCount(), 0);
}

TEST_F(Claims, TheLinesOfTheCurrentInvoiceOrOfAllInvoices)
{
    TFrmCustomClaim& w = openLinesOf(101);
    TableView& lines = *w.cxGrid1DBTableViewDetailClaim;
    EXPECT_EQ(columnValues(lines, "IDWARES"), (QVariantList{9, 10}));
    // 48 of 24 a box are 2 boxes; 60 are 2.5, which rounds to the even 2.
    EXPECT_EQ(columnValues(lines, "Boxies"), (QVariantList{2, 2}));
    // The rounding column holds the half box left over from 60 / 24, shown with a comma.
    EXPECT_EQ(lines.rowDisplayText(1, QStringLiteral("rounding")), q("0,5"));
    // Footer 0 sums the two lines of invoice 101, 11040 + 9936 = 20976. That equals one of the
    // four ASUM2 values summed in the linked-list test.
    EXPECT_DOUBLE_EQ(lines.footerValue(0).toDouble(), 11040 + 9936);
    // While one invoice's lines are shown, the view allows appending rows.
    EXPECT_TRUE(lines.isAppending());
    // The lines follow the invoice list.
    focusRow(*w.cxGridDBTBLListOfInvoice, "IDINVOICE", 103);
    // The lines follow the invoice focus without loadLines being pressed again.
    EXPECT_EQ(columnValues(lines, "IDWARES"), (QVariantList{7, 8}));

    // Clearing cxCheckBox2 shows the lines of every invoice, six in the fixture. Appending and
    // inserting are turned off.
    press(QStringLiteral("cxCheckBox2"));
    EXPECT_EQ(lines.rowCount(), 6);
    EXPECT_FALSE(lines.isAppending());
    EXPECT_FALSE(lines.isInserting());
    // Ticking the box again returns to the lines of the focused invoice 103, with appending back
    // on.
    press(QStringLiteral("cxCheckBox2"));
    EXPECT_EQ(columnValues(lines, "IDWARES"), (QVariantList{7, 8}));
    EXPECT_TRUE(lines.isAppending());
}

// The box applies itself at once, whether the lines were loaded or not and whether
// the invoice list is open or not.
TEST_F(Claims, TheLinkBoxOfTheLinesReopensThemAtOnceInEveryState)
{
    TFrmCustomClaim& w = open();
    TableView& lines = *w.cxGrid1DBTableViewDetailClaim;
    platform::dataset::Dataset& data = module().UniQryEditClaim;
    // Both datasets start closed, so each step below shows what the box opens by itself.
    ASSERT_FALSE(module().UniQryListInvoice.isActive());
    ASSERT_FALSE(data.isActive());
    // Cleared with nothing loaded: every line of every invoice.
    press(QStringLiteral("cxCheckBox2"));
    // The box state is asserted so that a click which failed to toggle stops the test here.
    ASSERT_FALSE(w.findChild<QCheckBox*>(QStringLiteral("cxCheckBox2"))->isChecked());
    EXPECT_TRUE(data.isActive());
    EXPECT_EQ(lines.rowCount(), 6);
    // Ticked while the invoice list is closed: open at once, with no invoice to show.
    press(QStringLiteral("cxCheckBox2"));
    EXPECT_TRUE(data.isActive());
    // The invoice list is closed, so there is no current invoice and no rows, yet appending stays
    // on.
    EXPECT_EQ(lines.rowCount(), 0);
    EXPECT_TRUE(lines.isAppending());
    // Loading the invoices then brings the current invoice's lines.
    march();
    loadInvoices();
    focusRow(*w.cxGridDBTBLListOfInvoice, "IDINVOICE", 101);
    EXPECT_EQ(columnValues(lines, "IDWARES"), (QVariantList{9, 10}));
    // Focusing an invoice brought its lines without any warning about a missing invoice.
    EXPECT_TRUE(responder.messageTexts().isEmpty());
}

// The lines' "Эксел" asks through the window's own dialog, which offers XLSX
// alone, and writes that type.
TEST_F(Claims, TheLinesExportToAWorkbookThroughTheWindowsOwnDialog)
{
    TFrmCustomClaim& w = openLinesOf(101);
    const QString chosen = folder.path() + QStringLiteral("/lines");
    // The responder answers the save dialog with a path that has no extension. The listing below
    // shows the window wrote it as lines.xlsx.
    responder.answerPath(chosen);
    support::trigger(w.findChild<QMenu*>(QStringLiteral("PopupMenuDetail")), QStringLiteral("N7"));
    ASSERT_EQ(responder.shown().size(), 1u);
    const support::Shown& dialog = responder.shown().front();
    EXPECT_EQ(dialog.kind, support::Shown::Kind::SaveFile);
    EXPECT_EQ(dialog.file.title, q("Запомнить файл эксел"));
    EXPECT_EQ(dialog.file.filter, q("Файлы эксел|*.xlsx"));
    EXPECT_EQ(dialog.file.fileName, QStringLiteral("FilesaveXLS"));
    // Exactly one file starting with "lines" was written, and it is the workbook.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("lines*")}, QDir::Files),
              QStringList{QStringLiteral("lines.xlsx")});
    // The workbook is read back with openpyxl under /usr/bin/python3. The script prints every
    // non-empty cell value as a quoted string.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
                                 "print([str(v) for r in ws.iter_rows(values_only=True) for v in r if v is not None])"),
                  chosen + QStringLiteral(".xlsx")});
    // One minute is allowed. waitForFinished returns false on timeout, and the assertion then
    // fails instead of the test hanging.
    ASSERT_TRUE(python.waitForFinished(60000));
    const QString out = QString::fromUtf8(python.readAllStandardOutput());
    // The header and the invoice's two lines by their goods' names.
    EXPECT_TRUE(out.contains(q("'Товар'"))) << out.toStdString() << python.readAllStandardError().toStdString();
}

TEST_F(Claims, TheRowNumbersReadOneTwoThreeWhateverRowHasTheFocus)
{
    TFrmCustomClaim& w = open();
    march();
    loadInvoices();
    // Clearing the box shows all six lines, so the row numbers should run from 1 to 6.
    press(QStringLiteral("cxCheckBox2"));
    TableView& lines = *w.cxGrid1DBTableViewDetailClaim;
    // Column 0 is the row-number column, read through its display text.
    const GridColumn* number = lines.column(0);
    // The first, a middle and the last row take the focus in turn. The numbering must stay the
    // same each time.
    for (int focused : {0, 3, 5}) {
        lines.setFocusedRowIndex(focused);
        QStringList texts;
        for (int row = 0; row < lines.rowCount(); ++row)
            texts << lines.cellDisplayText(row, number);
        EXPECT_EQ(texts, (QStringList{"1", "2", "3", "4", "5", "6"})) << focused;
    }
}

TEST_F(Claims, ConfirmedQuantitiesAreWrittenAtOnce)
{
    TFrmCustomClaim& w = openLinesOf(103);
    TableView& lines = *w.cxGrid1DBTableViewDetailClaim;
    focusRow(lines, "IDWARES", 8);
    // The cell is set through the view and posted. The stored read below proves AQUANTITY was
    // committed.
    lines.setFocusedCellValue(lines.columnByFieldName(QStringLiteral("AQUANTITY")), 36);
    lines.post();
    EXPECT_DOUBLE_EQ(storedDouble(q("select AQUANTITY from VC_CLAIM_WARES where ID = 103 and IDWARES = 8")),
                     36);
    // The box count of the focused row is recomputed from the confirmed 36.
    EXPECT_EQ(lines.rowValue(lines.focusedRowIndex(), QStringLiteral("Boxies")).toInt(), 3);
}

// A line appended to the current invoice's lines (Down on the last row, or Insert)
// belongs to that invoice and is stored when the focus leaves it.
TEST_F(Claims, AnAppendedLineBelongsToTheCurrentInvoice)
{
    TFrmCustomClaim& w = openLinesOf(101);
    TableView& lines = *w.cxGrid1DBTableViewDetailClaim;
    // Two ways to add a line: Down on the last row appends goods 1, and Insert adds goods 2.
    const struct
    {
        Qt::Key key;
        int goods;
    } cases[] = {{Qt::Key_Down, 1}, {Qt::Key_Insert, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goods);
        // The focus goes to the last row so that Down steps past the end and starts a new row.
        lines.setFocusedRowIndex(lines.rowCount() - 1);
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        // The key is sent straight to the table widget, as a keystroke would reach it.
        QApplication::sendEvent(lines.tableWidget(), &press);
        ASSERT_TRUE(module().UniQryEditClaim.isEditing());
        lines.setFocusedCellValue(lines.columnByFieldName(QStringLiteral("IDWARES")), c.goods);
        lines.setFocusedCellValue(lines.columnByFieldName(QStringLiteral("AQUANTITY")), 12);
        // Moving the focus back to row 0 leaves the new line, which posts and stores it.
        lines.setFocusedRowIndex(0);
        QApplication::processEvents();
        EXPECT_TRUE(responder.messageTexts().isEmpty());
        EXPECT_EQ(storedInt(QStringLiteral("select count(*) from VC_CLAIM_WARES where ID = 101 and IDWARES = %1 "
                                           "and AQUANTITY = 12")
                                .arg(c.goods)),
                  1);
    }
    // Invoice 101 had two lines; the two appended make four.
    EXPECT_EQ(lines.rowCount(), 4);
}

TEST_F(Claims, NewLinesComeFromTheUsersGoodsBuffer)
{
    // The user's goods set holds rice (7, already a line of 103) and milk (1).
    prepare({q("insert into BUFFERDATA (USERID, AOBJECT, AID) values (1, 4, 1)"),
             q("insert into BUFFERDATA (USERID, AOBJECT, AID) values (1, 4, 7)"),
             q("insert into BUFFERDATA (USERID, AOBJECT, AID) values (2, 4, 2)"),
             q("insert into BUFFERDATA (USERID, AOBJECT, AID) values (1, 3, 3)")});
    TFrmCustomClaim& w = open();
    march();
    loadInvoices();
    focusRow(*w.cxGridDBTBLListOfInvoice, "IDINVOICE", 103);
    QMenu* popup = w.findChild<QMenu*>(QStringLiteral("PopupMenuDetail"));
    // N10 adds the user's buffered goods to the focused invoice 103. The lines were never loaded.
    support::trigger(popup, QStringLiteral("N10"));
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    // Rice, already on 103, is not doubled: 103 ends with three lines, milk being the new one.
    EXPECT_EQ(storedInt(q("select count(*) from VC_CLAIM_WARES where ID = 103")), 3);
    EXPECT_EQ(storedInt(q("select count(*) from VC_CLAIM_WARES where ID = 103 and IDWARES = 1")), 1);
    // Rice keeps a single line, and its QUANTITY reads 42.
    EXPECT_DOUBLE_EQ(storedDouble(q("select QUANTITY from VC_CLAIM_WARES where ID = 103 and IDWARES = 7")),
                     42);
    // Only user 1's BUFFERDATA rows with AOBJECT 4 reach VC_CLAIM_BUFFER. User 2's row and user
    // 1's AOBJECT 3 row leave two.
    EXPECT_EQ(storedInt(q("select count(*) from VC_CLAIM_BUFFER where IDUSER = 1")), 2);
    // The lines were closed, so they open now.
    EXPECT_EQ(w.cxGrid1DBTableViewDetailClaim->rowCount(), 3);
}

TEST_F(Claims, AnEmptyBufferStillRunsTheProcedure)
{
    // VC_CLAIM_BUFFER already holds a row for user 1, while BUFFERDATA holds nothing for that
    // user.
    prepare({q("insert into VC_CLAIM_BUFFER (IDUSER, IDWARES, QUANTITY) values (1, 5, 3)")});
    TFrmCustomClaim& w = open();
    march();
    loadInvoices();
    focusRow(*w.cxGridDBTBLListOfInvoice, "IDINVOICE", 104);
    support::trigger(w.findChild<QMenu*>(QStringLiteral("PopupMenuDetail")), QStringLiteral("N10"));
    EXPECT_TRUE(responder.messageTexts().isEmpty());
    // The procedure still ran and emptied user 1's buffer.
    EXPECT_EQ(storedInt(q("select count(*) from VC_CLAIM_BUFFER where IDUSER = 1")), 0);
    EXPECT_EQ(storedInt(q("select count(*) from VC_CLAIM_WARES where ID = 104")), 1);
    // The script calls the procedure with user 1 and invoice 104.
    EXPECT_TRUE(module().UniScriptClaim.text().contains(q("VC_CLAIM_INSERTNEWCLAIM(1,104);")));
}

TEST_F(Claims, ThePicksOfAClaim)
{
    TFrmCustomClaim& w = open();
    march();
    loadClaims();
    TableView& view = *w.cxGridDBTableViewListClaims;
    QMenu* popup = w.findChild<QMenu*>(QStringLiteral("PopupMenuClaims"));
    focusRow(view, "ANUMBER", q("З-002"));
    // Without the focus on the claims grid "Первая заявка" does nothing.
    support::trigger(popup, QStringLiteral("N1"));
    EXPECT_EQ(IdClaim1, 0);
    // Tab 0, an active window and focusView together give the claims grid the focus that N1 needs.
    support::find<QTabWidget>(&w, QStringLiteral("cxPageControl1"))->setCurrentIndex(0);
    w.activateWindow();
    view.focusView();
    QApplication::processEvents();
    ASSERT_TRUE(view.isFocused());
    support::trigger(popup, QStringLiteral("N1"));
    // N1 copies the focused claim: З-002 has ID 2 and sits at row 1 of the view.
    EXPECT_EQ(IdClaim1, 2);
    EXPECT_EQ(ClaimNumber1, q("З-002"));
    EXPECT_EQ(RIndex, 1);
    focusRow(view, "ANUMBER", q("З-001"));
    // A double click picks the E claim instead: З-001, ID 1, row 0. The first pick of З-002 is
    // left untouched.
    emit view.cellDoubleClicked(0, view.columnByFieldName(QStringLiteral("ANUMBER")));
    EXPECT_EQ(IdClaimE, 1);
    EXPECT_EQ(ClaimNumberE, q("З-001"));
    EXPECT_EQ(RIndex, 0);
    EXPECT_EQ(IdClaim1, 2);
}

TEST_F(Claims, ANewDeliveryTakesItsKeyAtOnceAndIsStoredWhenPosted)
{
    TFrmCustomClaim& w = open();
    // cxButton7 reloads the deliveries. There are still only the fixture's two rows.
    press(QStringLiteral("cxButton7"));
    EXPECT_EQ(w.cxGrid3DBTableViewEditClaim->rowCount(), 2);
    support::trigger(w.findChild<QMenu*>(QStringLiteral("PopupMenuTransport")),
                     QStringLiteral("AddTransportOrderForClaim"));
    platform::dataset::Dataset& deliveries = module().UniTransportOder;
    ASSERT_TRUE(deliveries.isEditing());
    // The key is already given on append, before anything is posted.
    const int id = deliveries.fieldByName(QStringLiteral("ID")).asInteger();
    EXPECT_GE(id, 1000000);
    // The popup is the one way to add a delivery: the navigator offers no "+".
    EXPECT_FALSE(w.findChild<platform::grid::RecordNavigator*>(QStringLiteral("cxNavigatorTransport"))
                     ->button(platform::grid::RecordNavigator::Insert)
                     ->isVisibleTo(&w));
    deliveries.fieldByName(QStringLiteral("ANUMBER")).setAsString(q("Авиа Шанхай"));
    deliveries.fieldByName(QStringLiteral("TYPEEXPEDITIONS")).setAsInteger(5);
    deliveries.post();
    EXPECT_EQ(
        stored(QStringLiteral("select ANUMBER from VC_LISTTRANSPORTORDER where ID = %1").arg(id)).toString(),
        q("Авиа Шанхай"));
    // The view holds the new row once the dataset is posted.
    EXPECT_EQ(w.cxGrid3DBTableViewEditClaim->rowCount(), 3);
    focusRow(*w.cxGrid3DBTableViewEditClaim, "ID", id);
    // TYPEEXPEDITIONS 5 is shown through its lookup as its caption, not as the number.
    EXPECT_EQ(w.cxGrid3DBTableViewEditClaim->rowDisplayText(w.cxGrid3DBTableViewEditClaim->focusedRowIndex(),
                                                            QStringLiteral("TYPEEXPEDITIONS")),
              q("Авиаперевозка"));
}

// The menu "Справочники": each item opens the list editor on its kind.
TEST_F(Claims, TheReferenceMenuOpensTheListEditorOnEachKind)
{
    TFrmCustomClaim& w = open();
    const std::pair<const char*, int> items[] = {
        {"Список производителей", ListKindFactories},
        {"Список брэндов", ListKindBrends},
        {"Список транспортных компаний", ListKindTransport},
        {"Список владельцев интеллект. собст.", ListKindObjectofIntellic},
        {"Список используемых кодов ТН ВЭД", ListKindCodeTNVD},
        {"Редактируемый товарный список", ListKindWaresForCustom},
    };
    for (const auto& [caption, kind] : items) {
        QString title;
        QObject* parent = nullptr;
        // The responder catches the editor as it opens, records its title and parent, and rejects
        // it so the loop can go on to the next item.
        responder.onWindow(QStringLiteral("TUniFrmForListTbl"), [&](QDialog& editor) {
            title = editor.windowTitle();
            parent = editor.parent();
            editor.reject();
        });
        support::triggerMenu(&w, {q("Справочники"), q(caption)});
        // After the item runs, ChoiceDatase must hold that item's kind.
        EXPECT_EQ(ChoiceDatase, kind) << caption;
        EXPECT_EQ(title, TUniFrmForListTbl::captionOfKind(kind)) << caption;
        // The editor is parented to the claims window.
        EXPECT_EQ(parent, &w);
    }
    // No rejected editor is left among the window's children.
    EXPECT_TRUE(w.findChildren<TUniFrmForListTbl*>().isEmpty());
}

TEST_F(Claims, ThePackingListOfTheCurrentLinesInvoice)
{
    TFrmCustomClaim& w = openLinesOf(101);
    int rows = -1;
    responder.onWindow(QStringLiteral("TUniFrmForListTbl"), [&](QDialog& editor) {
        rows = static_cast<TUniFrmForListTbl&>(editor).viewOfKind(ListKindDetailForDriver)->rowCount();
        editor.reject();
    });
    // N11 opens the list editor on the packing list of invoice 101, whose lines are shown.
    support::trigger(w.findChild<QMenu*>(QStringLiteral("PopupMenuDetail")), QStringLiteral("N11"));
    EXPECT_EQ(ChoiceDatase, ListKindDetailForDriver);
    // Black and green tea: two tariff codes.
    EXPECT_EQ(rows, 2);
}

// Closing with an edit still open asks whether to keep it.
struct LeaveCase
{
    // The responder's answer to the question about saving.
    platform::ui::Button answer;
    // The ANAME of claim 2 expected in the database afterwards.
    const char* stored;
};

class Leaving : public ClaimsWindowTest, public ::testing::WithParamInterface<LeaveCase>
{
};

TEST_P(Leaving, AsksToSaveAnOpenEdit)
{
    TFrmCustomClaim& w = open();
    march();
    loadClaims();
    focusRow(*w.cxGridDBTableViewListClaims, "ANUMBER", q("З-002"));
    // The edit is left open, not posted, so closing the window finds it pending.
    module().UniQrySelectListOfClaim.edit();
    module().UniQrySelectListOfClaim.fieldByName(QStringLiteral("ANAME")).setAsString(q("Крупы и чай"));
    responder.answer(GetParam().answer);
    // cxButton8 closes the window, which asks first because of the open edit.
    press(QStringLiteral("cxButton8"));
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Сохранить изменения?")});
    EXPECT_FALSE(w.isVisible());
    // Yes posts the new name. No drops it, and the stored name stays as it was.
    EXPECT_EQ(stored(q("select ANAME from VC_CLAIM_MAIN where ID = 2")).toString(), q(GetParam().stored));
}

INSTANTIATE_TEST_SUITE_P(Claims, Leaving,
                         ::testing::Values(LeaveCase{platform::ui::Button::Yes, "Крупы и чай"},
                                           LeaveCase{platform::ui::Button::No, "Крупы"}));

TEST_F(Claims, LeavingWithoutEditsAsksNothing)
{
    TFrmCustomClaim& w = open();
    march();
    loadClaims();
    // Closing through the menu with no edit open asks nothing.
    support::triggerMenu(&w, {q("Выход")});
    EXPECT_TRUE(responder.messageTexts().isEmpty());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Claims, WritingAClaimMakesANewClaimWithAnInvoiceOfTheLinesShown)
{
    TFrmCustomClaim& w = openLinesOf(103);
    // cxButton3 writes a new claim from the lines of invoice 103 and reports it in one message.
    press(QStringLiteral("cxButton3"));
    ASSERT_EQ(responder.messageTexts().size(), 1);
    // The new claim is taken to be the largest ID in VC_CLAIM_MAIN.
    const int id = storedInt(q("select max(ID) from VC_CLAIM_MAIN"));
    EXPECT_GE(id, 1000000);
    EXPECT_EQ(responder.messageTexts().front(), q("Записана заявка N_%1").arg(id));
    EXPECT_EQ(stored(QStringLiteral("select ANUMBER from VC_CLAIM_MAIN where ID = %1").arg(id)).toString(),
              QStringLiteral("N_%1").arg(id));
    // The new invoice carries the same number as the claim, and the two are linked.
    EXPECT_EQ(storedInt(QStringLiteral(
                            "select count(*) from VC_CLAIMANDINVOICE where IDCLAIM = %1 and IDINVOICE = %1")
                            .arg(id)),
              1);
    // Rice was confirmed 42; buckwheat is not confirmed, so its ordered 24 count.
    EXPECT_DOUBLE_EQ(
        storedDouble(
            QStringLiteral("select QUANTITY from VC_CLAIM_WARES where ID = %1 and IDWARES = 7").arg(id)),
        42);
    EXPECT_DOUBLE_EQ(
        storedDouble(
            QStringLiteral("select QUANTITY from VC_CLAIM_WARES where ID = %1 and IDWARES = 8").arg(id)),
        24);
    // The new invoice's currency code is 1.
    EXPECT_EQ(storedInt(QStringLiteral("select ACODEVAV from VC_CLAIM_INVOICE where IDINVOICE = %1").arg(id)),
              1);

    // A grouped grid is refused.
    responder.clear();
    w.cxGrid1DBTableViewDetailClaim->groupBy(
        w.cxGrid1DBTableViewDetailClaim->columnByFieldName(QStringLiteral("IDWARES")));
    press(QStringLiteral("cxButton3"));
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Уберите группировку столбцов!")});
    // There are still four claims, the fixture's three and the one just written, so the grouped
    // grid wrote nothing.
    EXPECT_EQ(storedInt(q("select count(*) from VC_CLAIM_MAIN")), 4);
}

} // namespace

using ClaimsMenu = support::ProgramTest;

TEST_F(ClaimsMenu, TheHiddenClaimsItemOpensTheClaimsWindowOnItsOwnModule)
{
    // start() and login() bring up the main program under the program fixture.
    start();
    login();
    QAction* item = action("ActWorkingClaim");
    EXPECT_EQ(item->text(), claims::q("Заявки"));
    // The action exists, but no visible menu path named "Заявки" reaches it.
    EXPECT_FALSE(reachable({claims::q("Заявки")}));
    QString title;
    bool moduleThere = false;
    // The module is checked inside the handler, while the window is open. After the reject, the
    // pointer must be null again.
    responder.onWindow(QStringLiteral("TFrmCustomClaim"), [&](QDialog& w) {
        title = w.windowTitle();
        moduleThere = FBDMClaim != nullptr;
        w.reject();
    });
    item->trigger();
    EXPECT_EQ(title, claims::q("Заявки на товар"));
    EXPECT_TRUE(moduleThere);
    EXPECT_EQ(FBDMClaim, nullptr);
}

