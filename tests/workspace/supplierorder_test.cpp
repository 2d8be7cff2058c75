// The pages "Расчет подкрепления магазинов - вариант2" and "Заказ товара от
// поставщика" on the fixture, after a real login: the recalculation's script and
// the periods it stores, the load's statement and parameters for each choice of
// boxes, the rows worked out by hand, the order transfer file byte for byte; the
// order's date checks, the procedure's parameters, the order's figures, raising
// quantities; the claims hand-off from the order and firm views into the claims
// buffer and the claims it makes, with its empty and failing cases; export, print
// and the date that login sets.
#include "platform/format/cp1251.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/gridtablemodel.h"
#include "platform/grid/tableview.h"
#include "platform/grid/tablewidgets.h"
#include "tests/workspace/programfixture.h"
#include "workspace/ClaimHandOff.h"
#include "workspace/ReplenishmentTab.h"
#include "workspace/ReplenishmentVariant2Tab.h"
#include "workspace/SupplierOrderTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using platform::grid::TableView;
using support::ProgramTest;

// Drives the replenishment variant-2 page and the supplier-order page of the running program
// against the fixture database, then checks what the grids show and what the database and files
// hold afterwards. The SupplierOrderTest fixture starts the program with a transfer folder and
// logs in for real. Its helpers switch pages, tick boxes, set date fields and press buttons or
// menu items by object name, the way a user would. Database state is read back through a separate
// connection. The responder records every message box and dialog, so tests clear it before each
// action whose messages they check. setPlan must run before computeOrder, and the claim hand-offs
// need a computed order and a focused grid.
constexpr int kMilk = 1;
constexpr int kSkimmedMilk = 2;
// Goods ids as they appear in the IDWARES and OUTWARES columns; other goods (3, 7, 8, 10) appear
// as bare numbers where a single test uses them.
constexpr int kTea = 9;

// Cyrillic literals in this source are UTF-8 bytes, so every expected text goes through fromUtf8
// before it is compared with a QString.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Reads a date parameter back without a date getter by measuring it against a second parameter set
// to a known date: their iscDate() values differ by the number of days between them. For a
// parameter holding 03.03.2024 the difference is 13, and 19.02.2024 plus 13 days (2024 has 29.02)
// gives 03.03.2024 again.
QDate dateOf(const platform::db::Param& param)
{
    platform::db::Param known(QStringLiteral("known"));
    known.setDate(QDate(2024, 2, 19));
    // The cast to qint64 keeps the subtraction signed, so dates before the known one come out as
    // negative offsets.
    return QDate(2024, 2, 19).addDays(static_cast<qint64>(param.iscDate()) - known.iscDate());
}

// A file that cannot be opened yields a marker naming its path instead of empty bytes, so
// comparing a missing output with a missing golden file still fails, and the message shows which
// path was absent.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing " + path.toUtf8() + ">");
}

// The program after login (period 19.02.2024 - 03.03.2024), shown, with the
// transfer files under a folder of the test.
class SupplierOrderTest : public ProgramTest
{
protected:
    // The transfer folder must exist before start(), because the settings point the claims working
    // directory at it. The order transfer file later appears below it under ClaimCross1C.
    void SetUp() override
    {
        transferBase = folder.path() + QStringLiteral("/transfer");
        QDir().mkpath(transferBase);
        // The [ClaimCross] section is appended to the fixture's usual settings, so everything else
        // comes from settingsFor the test database.
        start(settingsFor(db.path()) + QStringLiteral("[ClaimCross]\nWorkingDir=%1\n").arg(transferBase));
        login();
        // The pages are shown only once the login went through: a failed one is
        // reported as such, not as a hidden button later.
        ASSERT_EQ(KorvelGlobalVar::UserId, 1) << responder.messageTexts().join(" | ").toStdString();
        // The page control must be reachable, not merely present, before any page is chosen by
        // name.
        ASSERT_TRUE(support::isReachable(child("cxPageControl1")));
        variant2 = window->replenishmentVariant2Tab();
        order = window->supplierOrderTab();
        ASSERT_NE(variant2, nullptr);
        ASSERT_NE(order, nullptr);
        // A fixed size and an active, shown window are needed: mouse clicks at expand-button
        // positions and key presses into the grids only work on a laid-out, focused window, and
        // saved screenshots get a known size.
        window->resize(1280, 720);
        window->show();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    }

    // Selects the tab sheet by object name, then processes events so the page has been shown
    // before the next click or key press reaches it.
    void showPage(const char* sheet)
    {
        window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"))->setCurrentWidget(child(sheet));
        QApplication::processEvents();
    }
    // Sets the box the way a user would leave it. Ticking a box that is already ticked changes
    // nothing, so tests can repeat this freely.
    void tick(const char* box, bool on) const
    {
        window->findChild<QCheckBox*>(QString::fromLatin1(box))->setChecked(on);
    }
    // Date fields are looked up by object name on every call, so any field of either page can be
    // set or read.
    DateField& date(const char* name) const
    {
        return *window->findChild<DateField*>(QString::fromLatin1(name));
    }

    // A query on a connection of the test's own: what the database holds.
    std::vector<QVariantList> rows(const QString& sql)
    {
        // Each call opens and closes a connection of its own, and reads every row into a list of
        // field values in select order.
        auto connection = db.connection();
        platform::dataset::Query query(*connection);
        query.sql().setText(sql);
        query.open();
        std::vector<QVariantList> result;
        // An empty result gives an empty vector. Callers that index [0][0] only do so on count(*)
        // queries, which return exactly one row.
        for (query.first(); !query.eof(); query.next()) {
            QVariantList row;
            for (int f = 0; f < query.fieldCount(); ++f)
                row << query.field(f).value();
            result.push_back(row);
        }
        query.close();
        connection->close();
        return result;
    }
    // The buffer lines of the logged-in user, ordered by goods id, so they can be compared with
    // expected vectors element by element.
    std::vector<QVariantList> claimBuffer()
    {
        return rows(
            QStringLiteral("select IDWARES, QUANTITY from VC_CLAIM_BUFFER where IDUSER = %1 order by IDWARES")
                .arg(KorvelGlobalVar::UserId));
    }
    // Counts the invoices of every user. Tests compare this count before and after a hand-off
    // instead of relying on an absolute number.
    int invoiceCount() { return rows(QStringLiteral("select count(*) from VC_CLAIM_INVOICE"))[0][0].toInt(); }

    // "Выбрать данные" of the variant-2 page, as the user presses it.
    void choose()
    {
        showPage("cxTabSheet6");
        support::click(window, QStringLiteral("cxBtnOrderProductChoice"));
    }
    // The dataset behind the variant-2 grid. Tests inspect its statement text and parameters after
    // a load.
    platform::dataset::Query& replenishment() const { return UniDMSelecData->pFIBCDSOrderProduct; }
    TableView& variant2View() const { return *variant2->cxGrid3DBOrderProduct; }
    // The tea at the three shops over 100 days, after the period was recalculated.
    void chooseTeaAfterRecalculation()
    {
        // AOBJECT 4 and the user id are what the buffer join of commandText filters on, so exactly
        // this tea passes it.
        run(QStringLiteral("insert into BUFFERDATA values (%1, 4, %2); commit;")
                .arg(KorvelGlobalVar::UserId)
                .arg(kTea));
        tick("cxCheckBoxOrderProduct01", true);
        choose();
        // Drops the recalculation's completion message, so the assertion below sees only what the
        // load reported.
        responder.clear();
        tick("cxCheckBoxOrderProduct01", false);
        tick("cxCheckBoxOrderProduct02", true);
        support::type(window, QStringLiteral("cxCEditOrderPtoduct"), QStringLiteral("100"));
        choose();
        ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    }

    // The order page with its plan 04.03 - 31.12.2024 and the stock of 03.03.2024.
    void setPlan()
    {
        showPage("cxTabSheet11");
        date("cxDateOfStocks").setValue(QDate(2024, 3, 3));
        date("cxDatePlanBegin").setValue(QDate(2024, 3, 4));
        date("cxDatePlanEnd").setValue(QDate(2024, 12, 31));
    }
    void computeOrder()
    {
        showPage("cxTabSheet11");
        support::click(window, QStringLiteral("cxButton6"));
    }
    platform::dataset::Query& orderRows() const { return uniFDataModul->UniQryCalcOrderForGoods; }
    platform::db::StoredProc& orderProc() const { return uniFDataModul->UniSPCalcOrderForGoods; }
    TableView& orderView() const { return *order->cxGrid9DBTableView1; }
    // Looks only at data rows and skips group rows. It returns -1 when no shown data row carries
    // the id, so callers in this file expand the groups before looking a goods item up.
    int orderRowOf(int wares) const
    {
        for (int r = 0; r < orderView().rowCount(); ++r)
            if (orderView().isDataRow(r) &&
                orderView().rowValue(r, QStringLiteral("IDWARES")).toInt() == wares)
                return r;
        return -1;
    }

    // The group row of the order view whose text names the goods group.
    int orderGroupRow(const char* group) const
    {
        for (int r = 0; r < orderView().rowCount(); ++r)
            if (orderView().isGroupRow(r) && orderView().groupRowText(r).endsWith(q(group)))
                return r;
        return -1;
    }
    // The group rows of the order view that are open.
    QStringList openOrderGroups() const
    {
        QStringList open;
        for (int r = 0; r < orderView().rowCount(); ++r)
            if (orderView().isGroupRow(r) && orderView().isRowExpanded(r))
                open << orderView().groupRowText(r);
        return open;
    }
    // Clicks the centre of the row's expand button with the mouse, so expanding goes through the
    // table's own mouse handling rather than a direct call.
    void clickExpandButton(TableView& view, int row)
    {
        auto* table = view.tableWidget();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->expandButtonRect(row).center());
        QApplication::processEvents();
    }
    // A key press into the table moves the focused row. Leaving an edited row is what posts its
    // changes in the order tests.
    void pressDown(TableView& view)
    {
        QTest::keyClick(view.tableWidget(), Qt::Key_Down);
        QApplication::processEvents();
    }

    // The claim hand-offs act on the focused view, so this asserts that the view really took focus
    // before a menu item is triggered.
    void focus(TableView& view)
    {
        view.focusView();
        QApplication::processEvents();
        ASSERT_TRUE(view.isFocused());
    }

    // The working directory given to the program for claims transfer files, inside the test's
    // temporary folder.
    QString transferBase;
    ReplenishmentVariant2Tab* variant2 = nullptr;
    SupplierOrderTab* order = nullptr;
};

// ---- "Расчет подкрепления магазинов - вариант2" ----

TEST(ReplenishmentVariant2Statement, TheBoxesAppendTheirJoinsInOrder)
{
    // The base statement ends with the ABC join, so every box choice can only append to it.
    const QString base = ReplenishmentVariant2Tab::kBaseCommandText;
    EXPECT_TRUE(base.endsWith(QStringLiteral("left join ABCANDWARES aw on d.outwares=aw.idwares ")));
    // The boxes are the buffer box and the stop-list box. With both ticked, both joins come first
    // and then one where clause with the stop-list condition ahead of the buffer condition. Only
    // the stop-list-alone case ends with a space.
    const struct
    {
        bool buffer;
        bool stopList;
        const char* tail;
    } cases[] = {
        {false, false, ""},
        {true, false,
         "inner join BUFFERDATA bf on bf.AID=d.outwares where bf.AOBJECT=4 and bf.userid=:USERID"},
        {false, true,
         "inner join listwares_ext lwe on lwe.idwares=d.outwares where lwe.orderingenable in (1,4) "},
        {true, true,
         "inner join BUFFERDATA bf on bf.AID=d.outwares inner join listwares_ext lwe on "
         "lwe.idwares=d.outwares "
         "where lwe.orderingenable in (1,4) and bf.AOBJECT=4 and bf.userid=:USERID"},
    };
    // Each case compares the whole statement, so the order of the joins and conditions is checked,
    // not just their presence.
    for (const auto& c : cases)
        EXPECT_EQ(ReplenishmentVariant2Tab::commandText(c.buffer, c.stopList),
                  base + QString::fromLatin1(c.tail))
            << c.buffer << c.stopList;
}

TEST_F(SupplierOrderTest, TheRecalculationStoresThePeriodsAndLoadsNothing)
{
    // Kinds 1 and 3 take the whole period. Kind 2 starts seven days before the end: with
    // 01.12–14.12 it starts on 07.12.
    EXPECT_EQ(ReplenishmentVariant2Tab::recalculationScript(QDate(2026, 12, 1), QDate(2026, 12, 14)),
              (QStringList{"execute procedure db_calc3('01.12.2026','14.12.2026', 0, 1, 0, 'NON',1,0);",
                           "execute procedure db_calc3('07.12.2026','14.12.2026', 0, 2, 0, 'NON',1,0);",
                           "execute procedure db_calc3('01.12.2026','14.12.2026', 0, 3, 0, 'NON',1,0);",
                           "Commit"}));
    // With box 01 ticked, a press recalculates: it reports completion and leaves the load dataset
    // closed.
    tick("cxCheckBoxOrderProduct01", true);
    choose();
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Расчет завершен - можно продолжать")});
    EXPECT_FALSE(replenishment().isActive());
    // The periods are read from the database, so this checks what the recalculation stored, not
    // what it displayed.
    const auto periods = rows(QStringLiteral("select KIND, DATE1, DATE2 from DBCALCPERIODS order by KIND"));
    ASSERT_EQ(periods.size(), 3u);
    const QDate begin(2024, 2, 19);
    const QDate end(2024, 3, 3);
    // 03.03.2024 minus seven days, crossing 29.02. Counted inclusive, 25.02 to 03.03 is 8 days,
    // which is the divisor the rows use afterwards.
    const QDate weekBefore(2024, 2, 25);
    EXPECT_EQ(periods[0], (QVariantList{1, begin, end}));
    EXPECT_EQ(periods[1], (QVariantList{2, weekBefore, end}));
    EXPECT_EQ(periods[2], (QVariantList{3, begin, end}));
}

TEST_F(SupplierOrderTest, TheLoadPassesTheDaysTheActionAndNoDates)
{
    const struct
    {
        bool buffer;
        const char* days;
        int wholeDays;
    } cases[] = {{false, "7", 7}, {true, "7,5", 8}, {false, "6,5", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        responder.clear();
        // Box 02 selects the buffer statement, so the expected text follows c.buffer while the
        // stop list stays off.
        tick("cxCheckBoxOrderProduct02", c.buffer);
        support::type(window, QStringLiteral("cxCEditOrderPtoduct"), QString::fromLatin1(c.days));
        choose();
        ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
        ASSERT_TRUE(replenishment().isActive());
        EXPECT_EQ(replenishment().sql().text(), ReplenishmentVariant2Tab::commandText(c.buffer, false));
        // No dates go to the load; the procedure then takes its own period, as explained below.
        EXPECT_TRUE(replenishment().paramByName(QStringLiteral("indate1")).isNull());
        EXPECT_TRUE(replenishment().paramByName(QStringLiteral("indate2")).isNull());
        EXPECT_EQ(replenishment().paramByName(QStringLiteral("INDAYFORBY")).intValue(), c.wholeDays);
        EXPECT_EQ(replenishment().paramByName(QStringLiteral("INACTION")).intValue(), 2);
        EXPECT_EQ(QString::fromStdString(replenishment().paramByName(QStringLiteral("NUMDOC")).bytes()),
                  QStringLiteral("NON"));
        // USERID exists only in the buffer statement, so findParam returns nullptr exactly when
        // the buffer box is clear.
        platform::db::Param* user = replenishment().findParam(QStringLiteral("USERID"));
        ASSERT_EQ(user != nullptr, c.buffer);
        if (user) {
            EXPECT_EQ(user->intValue(), KorvelGlobalVar::UserId);
        }
    }
    // Without stored periods db_calc4 takes the 28 days up to the last sales day:
    // the tea at shop 1 sold 3 in them and 2 in the last week.
    int tea = -1;
    // The last case loaded without the buffer, so the grid holds every goods item. This looks for
    // the tea at the place with id 2.
    for (int r = 0; r < variant2View().rowCount(); ++r)
        if (variant2View().rowValue(r, QStringLiteral("OUTWARES")).toInt() == kTea &&
            variant2View().rowValue(r, QStringLiteral("OUTPLACE")).toInt() == 2)
            tea = r;
    ASSERT_GE(tea, 0);
    // 3 sold over the 28-day window and 2 over its last 7 days.
    EXPECT_NEAR(variant2View().rowValue(tea, QStringLiteral("OUTBYFORDAYSTANDART")).toDouble(), 3.0 / 28,
                1e-12);
    EXPECT_NEAR(variant2View().rowValue(tea, QStringLiteral("OUTBYFORDAYPERIOD")).toDouble(), 2.0 / 7, 1e-12);

    responder.clear();
    // An empty days field stops the press with an error instead of loading.
    support::type(window, QStringLiteral("cxCEditOrderPtoduct"), QString());
    choose();
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Ошибка расчета\nНе задан период торговли")});
}

TEST_F(SupplierOrderTest, AfterTheRecalculationTheRowsFollowTheStoredPeriods)
{
    chooseTeaAfterRecalculation();
    TableView& view = variant2View();
    // Only the tea passed the buffer join, once for each of the three shops.
    ASSERT_EQ(view.rowCount(), 3);
    // 19.02 - 03.03 (14 days) and its last 8 days 25.02 - 03.03, a hundred days of sales:
    //   shop 1 sold 1 + 2, 2 of them late: max(3/14, 2/8) * 100 - 12 in stock = 13;
    //   shop 2 sold 1, late: max(1/14, 1/8) * 100 - 14 < 0, nothing;
    //   shop 3 sold 3 + 1, 1 late: 4/14 * 100 - 11 = 17.6, so 18.
    const struct
    {
        int place;
        const char* placeName;
        double standard;
        double recent;
        double sold;
        int needed;
    } expected[] = {{2, "Магазин №1 (ул. Ленина)", 3.0 / 14, 2.0 / 8, 2, 13},
                    {3, "Магазин №2 (пр. Мира)", 1.0 / 14, 1.0 / 8, 1, 0},
                    {4, "Магазин №3 (ул. Победы)", 4.0 / 14, 1.0 / 8, 1, 18}};
    // Adds up each row's sum at 125 per tea, so the single footer item can be checked against the
    // rows.
    double total = 0;
    for (int r = 0; r < view.rowCount(); ++r) {
        const auto& e = expected[r];
        SCOPED_TRACE(e.place);
        EXPECT_EQ(view.rowValue(r, QStringLiteral("OUTPLACE")).toInt(), e.place);
        EXPECT_EQ(view.rowDisplayText(r, QStringLiteral("OUTPLACE")), q(e.placeName));
        EXPECT_EQ(view.rowDisplayText(r, QStringLiteral("OUTWARES")), q("Чай черный 100 пак."));
        EXPECT_EQ(view.rowDisplayText(r, QStringLiteral("OUTWARESGROUP")), q("Чай"));
        EXPECT_NEAR(view.rowValue(r, QStringLiteral("OUTBYFORDAYSTANDART")).toDouble(), e.standard, 1e-12);
        EXPECT_NEAR(view.rowValue(r, QStringLiteral("OUTBYFORDAYPERIOD")).toDouble(), e.recent, 1e-12);
        // OUTWARESBY holds the sales of the last 8 days: 2, 1 and 1.
        EXPECT_DOUBLE_EQ(view.rowValue(r, QStringLiteral("OUTWARESBY")).toDouble(), e.sold);
        EXPECT_EQ(view.rowValue(r, QStringLiteral("OUTWARESNEEDED")).toInt(), e.needed);
        EXPECT_DOUBLE_EQ(view.rowValue(r, QStringLiteral("SUMPRODUCT")).toDouble(), 125.0 * e.needed);
        total += 125.0 * e.needed;
    }
    ASSERT_EQ(view.footerItems().size(), 1u);
    EXPECT_DOUBLE_EQ(view.footerValue(0).toDouble(), total);
    // 13 + 0 + 18 = 31 teas at 125 gives 3875. It is shown with a no-break space between thousands
    // and a comma before the kopecks.
    EXPECT_EQ(view.footerText(0), q("3\u00a0875,00"));
    // A screenshot is saved only when the environment names a folder for it.
    if (const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR"); !dir.isEmpty())
        window->grab().save(dir + QStringLiteral("/replenishment-variant2-page.png"));
}

TEST_F(SupplierOrderTest, TheStopListKeepsTheGoodsThatMayBeOrdered)
{
    tick("cxCheckBoxSTOPLIST", true);
    choose();
    // The grid must have rows, otherwise the absence checks below would pass on an empty load.
    ASSERT_GT(variant2View().rowCount(), 0);
    QSet<int> goods;
    for (int r = 0; r < variant2View().rowCount(); ++r)
        goods.insert(variant2View().rowValue(r, QStringLiteral("OUTWARES")).toInt());
    // Buckwheat is new goods (3) and green tea is forbidden (2); black tea is new and released (4).
    EXPECT_FALSE(goods.contains(8));
    EXPECT_FALSE(goods.contains(10));
    EXPECT_TRUE(goods.contains(kTea));
    EXPECT_TRUE(goods.contains(kMilk));
}

TEST_F(SupplierOrderTest, TheOrderFileHoldsTheCorrectedNeedsOfTheGrid)
{
    chooseTeaAfterRecalculation();
    TableView& view = variant2View();
    // The user corrects shop 2's need from 0 to 4, in the grid.
    const int column = view.indexOf(view.columnByFieldName(QStringLiteral("OUTWARESNEEDED")));
    // The row is focused before editing so that post() writes this row.
    view.setFocusedRowIndex(1);
    // The edit goes through the grid model in EditRole, just as an editor commits a typed value.
    ASSERT_TRUE(view.model()->setData(view.model()->index(1, column), 4, Qt::EditRole));
    view.post();
    // Button1 writes the order transfer file into the ClaimCross1C folder under the working
    // directory. The file is compared byte for byte with the golden copy kept under
    // KORVEL_SOURCE_DIR.
    support::click(window, QStringLiteral("Button1"));
    EXPECT_TRUE(responder.messageTexts().isEmpty());
    const QByteArray golden = readFile(qEnvironmentVariable("KORVEL_SOURCE_DIR") +
                                       QStringLiteral("/tests/workspace/golden/ordertransfer.txt"));
    EXPECT_EQ(readFile(transferBase + QStringLiteral("/ClaimCross1C/ImportClaim.txt")), golden);
}

TEST_F(SupplierOrderTest, ACorrectedQuantityCarriesItsSumAndTheTotal)
{
    chooseTeaAfterRecalculation();
    TableView& view = variant2View();
    ASSERT_EQ(view.rowCount(), 3);
    // Shop 2 needed nothing; the user orders 4 teas at 125 for it, and 10 instead of 18 for shop 3.
    const int column = view.indexOf(view.columnByFieldName(QStringLiteral("OUTWARESNEEDED")));
    // Each corrected quantity is posted on its own row, and the row's sum is checked right after
    // its post.
    for (const auto& [row, quantity] : {std::pair{1, 4}, std::pair{2, 10}}) {
        view.setFocusedRowIndex(row);
        ASSERT_TRUE(view.model()->setData(view.model()->index(row, column), quantity, Qt::EditRole));
        view.post();
        EXPECT_DOUBLE_EQ(view.rowValue(row, QStringLiteral("SUMPRODUCT")).toDouble(), 125.0 * quantity);
    }
    // 13 + 4 + 10 teas.
    EXPECT_DOUBLE_EQ(view.footerValue(0).toDouble(), 125.0 * 27);
    // 27 teas at 125 gives 3375.
    EXPECT_EQ(view.footerText(0), q("3\u00a0375,00"));
}

TEST_F(SupplierOrderTest, EscapeCancelsTheLoadAndTheGridKeepsItsRows)
{
    chooseTeaAfterRecalculation();
    ASSERT_EQ(variant2View().rowCount(), 3);
    // With the buffer box clear, an uncancelled load would bring every goods item, so keeping
    // three rows shows that the load was cancelled.
    tick("cxCheckBoxOrderProduct02", false);
    // Esc reaches the program while the load waits.
    showPage("cxTabSheet6");
    // The Escape press is queued before the click, so it is delivered while the load waits in the
    // event loop.
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    support::click(window, QStringLiteral("cxBtnOrderProductChoice"));
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    // A cancelled load must leave no busy cursor behind and show no message.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(variant2View().rowCount(), 3);
    // The first row still shows the 13 computed for shop 1.
    EXPECT_EQ(variant2View().rowValue(0, QStringLiteral("OUTWARESNEEDED")).toInt(), 13);
    // The next load runs to its end: every goods item of the shops.
    choose();
    EXPECT_GT(variant2View().rowCount(), 3);
}

TEST_F(SupplierOrderTest, ExportWritesTheGridInTheTypeChosenInTheDialogAndPrintTakesLinkThirteen)
{
    chooseTeaAfterRecalculation();
    // The dialog offers XLSX, text and XML; the file follows the type chosen, and
    // its name takes that type's extension. Each reader prints the first header
    // cells and the number of lines.
    struct Case
    {
        int filter;
        const char* extension;
        const char* reader;
    };
    // The filter numbers count from 1, in the order the dialog lists XLSX, text and XML.
    const Case cases[] = {
        {1, "xlsx",
         "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
         "print('|'.join(str(c.value) for c in ws[1]))\nprint(ws.max_row)"},
        {2, "txt",
         "import sys\nl=open(sys.argv[1],encoding='utf-8').read().splitlines()\nprint(l[0])\nprint(len(l))"},
        {3, "xml",
         "import sys,xml.etree.ElementTree as E\nn='{urn:schemas-microsoft-com:office:spreadsheet}'\n"
         "r=E.parse(sys.argv[1]).getroot().iter(n+'Row')\nrows=[[d.text for d in x.iter(n+'Data')] for x in r]\n"
         "print('|'.join(rows[0]))\nprint(len(rows))"},
    };
    for (const Case& c : cases) {
        responder.clear();
        // The answer always names a .xls file. The program replaces the extension with that of the
        // chosen type, which is why the file is looked for as .xlsx, .txt or .xml.
        responder.answerPath(folder.path() + QStringLiteral("/variant2.xls")).chooseFilter(c.filter);
        support::click(window, QStringLiteral("cxBtnOrderPtoductExport"));
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].file.fileName, QStringLiteral("GridToXML"));
        EXPECT_EQ(responder.shown()[0].file.filter, QStringLiteral("XLSX|*.XLSX|TEXT|*.text|XML|*.XML"));
        // The dialog opens with the first type preselected, whatever the responder then chooses.
        EXPECT_EQ(responder.shown()[0].file.filterIndex, 1);
        const QString written = folder.path() + QStringLiteral("/variant2.") + QLatin1String(c.extension);
        ASSERT_TRUE(QFile::exists(written)) << c.extension;
        QProcess python;
        // Each reader runs in a separate python3 and prints the first row's cells and the number
        // of rows.
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QString::fromLatin1(c.reader), written});
        // The process gets 20 seconds; a reader that does not finish fails the case instead of
        // hanging it.
        ASSERT_TRUE(python.waitForFinished(20000));
        const QStringList out = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split('\n');
        ASSERT_EQ(out.size(), 2) << c.extension << python.readAllStandardError().toStdString();
        EXPECT_TRUE(out[0].startsWith(q("Товар|Торговая точка|Товарная группа|Код товара|Продажи за неделю")))
            << c.extension << ": " << out[0].toStdString();
        // At least the header and the three tea rows.
        EXPECT_GE(out[1].toInt(), 4) << c.extension;
        QFile::remove(written);
    }
    // The name as answered in the dialog is never written.
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/variant2.xls")));

    // The preview is rejected as soon as it opens, so printing returns without actual output.
    responder.onWindow(QStringLiteral("PrintPreview"), [](QDialog& preview) { preview.reject(); });
    support::click(window, QStringLiteral("cxBtnOrderPtoductPrn"));
    // The variant-2 grid prints through link 13 of the shared component printer.
    EXPECT_EQ(window->dxComponentPrinterCrossAnal.currentLinkNumber(), 13);
}

// ---- "Заказ товара от поставщика" ----

TEST_F(SupplierOrderTest, TheOrderPassesThePagesDatesAndShowsTheFiguresOfTheFixture)
{
    setPlan();
    // Calculation promotion 10.02–19.02, accountable promotion 10.03–12.03 and planned promotion
    // 01.05–09.05. None of their boxes is ticked, so no date check refuses them.
    date("cxDateCalcPromoBegin").setValue(QDate(2024, 2, 10));
    date("cxDateCalcPromoEnd").setValue(QDate(2024, 2, 19));
    date("cxDateNoPromoBegin").setValue(QDate(2024, 3, 10));
    date("cxDateNoPromoEnd").setValue(QDate(2024, 3, 12));
    date("cxDatePlanPromoBegin").setValue(QDate(2024, 5, 1));
    date("cxDatePlanPromoEnd").setValue(QDate(2024, 5, 9));
    // The new-period box goes to the procedure as INCALCNEWPERIOD.
    tick("cxChBoxCalcNewPeriod", true);
    computeOrder();
    ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    // The boxes are not ticked, so the planned promotion shrinks to its last day;
    // every date goes to the procedure all the same.
    EXPECT_EQ(date("cxDatePlanPromoBegin").value(), QDate(2024, 5, 9));
    // ADATE01 and ADATE02 carry the period 19.02–03.03 that login set. The suffix A marks a
    // promotion's dates, P the accountable promotion and B the plan.
    const std::pair<const char*, QDate> dates[] = {
        {"ADATE01", QDate(2024, 2, 19)},      {"ADATE02", QDate(2024, 3, 3)},
        {"ADATE01A", QDate(2024, 2, 10)},     {"ADATE02A", QDate(2024, 2, 19)},
        {"PDATE01", QDate(2024, 3, 10)},      {"PDATE02", QDate(2024, 3, 12)},
        {"BDATE01", QDate(2024, 3, 4)},       {"BDATE02", QDate(2024, 12, 31)},
        {"BDATE01A", QDate(2024, 5, 9)},      {"BDATE02A", QDate(2024, 5, 9)},
        {"INDATEOFSTOCKS", QDate(2024, 3, 3)}};
    for (const auto& [name, expected] : dates)
        EXPECT_EQ(dateOf(orderProc().param(QString::fromLatin1(name))), expected) << name;
    EXPECT_EQ(orderProc().param(QStringLiteral("INUSERID")).intValue(), KorvelGlobalVar::UserId);
    EXPECT_EQ(orderProc().param(QStringLiteral("INCONTROLPERMANENTSTOCKS")).intValue(), 1);
    EXPECT_EQ(orderProc().param(QStringLiteral("INCALCNEWPERIOD")).intValue(), 1);
    // The query showing the order takes the user and the stock date.
    EXPECT_EQ(orderRows().paramByName(QStringLiteral("USERID")).intValue(), KorvelGlobalVar::UserId);
    EXPECT_EQ(dateOf(orderRows().paramByName(QStringLiteral("INDATE"))), QDate(2024, 3, 3));
}

TEST_F(SupplierOrderTest, TheOrderOfMilkIsThePlannedSalesAndAWeekLessTheStock)
{
    setPlan();
    computeOrder();
    ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    // The new-period box was left clear here.
    EXPECT_EQ(orderProc().param(QStringLiteral("INCALCNEWPERIOD")).intValue(), 0);
    // Empty date edits reach the procedure without value.
    EXPECT_TRUE(orderProc().param(QStringLiteral("ADATE01A")).isNull());
    EXPECT_TRUE(orderProc().param(QStringLiteral("PDATE02")).isNull());
    TableView& view = orderView();
    // Data rows are shown only inside expanded groups, so orderRowOf needs this.
    view.expandAll();
    // Milk: 25 sold in the 14 days, 303 days to sell at 25/14 a day, a week of
    // sales kept, 235 in stock: ceil(25/14 * 310 - 235) = 319, at 62 each.
    const int milk = orderRowOf(kMilk);
    ASSERT_GE(milk, 0);
    EXPECT_EQ(view.rowDisplayText(milk, QStringLiteral("NAME")), q("Молоко 3,2% 1 л"));
    EXPECT_EQ(view.rowDisplayText(milk, QStringLiteral("NAME_1")), q("Молоко"));
    // From 04.03 to 31.12 inclusive: 28 days in March plus the whole months after, 303 days.
    EXPECT_EQ(view.rowValue(milk, QStringLiteral("DAYOFS")).toInt(), 303);
    EXPECT_NEAR(view.rowValue(milk, QStringLiteral("AVRBUYS")).toDouble(), 25.0 / 14, 1e-12);
    EXPECT_DOUBLE_EQ(view.rowValue(milk, QStringLiteral("OSTSTART")).toDouble(), 235);
    EXPECT_DOUBLE_EQ(view.rowValue(milk, QStringLiteral("TOTALNEEDPIESIWARES")).toDouble(), 319);
    EXPECT_DOUBLE_EQ(view.rowValue(milk, QStringLiteral("MULTIPLY")).toDouble(), 319.0 * 62);
    // The view groups by the goods group; the footer totals the purchase sums.
    ASSERT_TRUE(view.isGrouped());
    // The first grouping column is the goods group name, which is why milk appears under "Молоко".
    EXPECT_EQ(view.groupColumns().front()->fieldName(), QStringLiteral("NAME_1"));
    double total = 0;
    for (int r = 0; r < view.rowCount(); ++r)
        if (view.isDataRow(r))
            total += view.rowValue(r, QStringLiteral("MULTIPLY")).toDouble();
    EXPECT_DOUBLE_EQ(view.footerValue(0).toDouble(), total);
    EXPECT_TRUE(view.footerText(0).startsWith(q("Итого на сумму:="))) << view.footerText(0).toStdString();
    if (const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR"); !dir.isEmpty())
        window->grab().save(dir + QStringLiteral("/supplier-order-page.png"));

    // "Открыть заказ" shows the stored order as it is, without computing.
    run(QStringLiteral(
            "update TEMPORDEROFWARES set TOTALNEEDPIESIWARES = 3 where IDUSER = %1 and IDWARES = %2;"
            "commit;")
            .arg(KorvelGlobalVar::UserId)
            .arg(kMilk));
    support::click(window, QStringLiteral("cxButton7"));
    view.expandAll();
    EXPECT_DOUBLE_EQ(view.rowValue(orderRowOf(kMilk), QStringLiteral("TOTALNEEDPIESIWARES")).toDouble(), 3);
}

// Every figure of the order is the user's to correct and is written at once; the
// purchase sum and the footer follow a corrected quantity, and the open goods group,
// the focused goods item and the corrections stay through "Открыть заказ".
TEST_F(SupplierOrderTest, EveryCorrectedFigureIsWrittenAndThePurchaseSumFollows)
{
    setPlan();
    computeOrder();
    ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    TableView& view = orderView();
    const int milkGroup = orderGroupRow("Молоко");
    ASSERT_GE(milkGroup, 0);
    // Only the milk group is opened, by a real click on its expand button.
    clickExpandButton(view, milkGroup);
    const QStringList open{view.groupRowText(milkGroup)};
    ASSERT_EQ(openOrderGroups(), open);
    const double footerBefore = view.footerValue(0).toDouble();
    const double milkSumBefore = view.rowValue(orderRowOf(kMilk), QStringLiteral("MULTIPLY")).toDouble();

    // One correction for each editable figure. The selected columns of the read-back below are in
    // the same order, so index c pairs each stored value with its correction.
    const std::pair<const char*, double> corrections[] = {
        {"OSTSTART", 100},  {"AVRBUYS", 2.5},   {"AVRBUYP", 3.25},  {"DAYOFS", 200},
        {"DAYOFP", 7},      {"PLANBUY", 500},   {"OSTSTAT", 15},    {"TOTALNEEDPIESIWARES", 400}};
    focus(view);
    for (const auto& [field, value] : corrections) {
        SCOPED_TRACE(field);
        // Focus returns to the milk for every field, because each Down press moved it to the
        // skimmed milk.
        view.setFocusedRowIndex(orderRowOf(kMilk));
        platform::grid::GridColumn* column = view.columnByFieldName(QString::fromLatin1(field));
        // Each corrected column must be editable for the milk row before its value is set.
        ASSERT_TRUE(view.model()->flags(view.model()->index(orderRowOf(kMilk), view.indexOf(column))) &
                    Qt::ItemIsEditable);
        view.setFocusedCellValue(column, value);
        // Down to the skimmed milk: the corrected row is left and written.
        pressDown(view);
        ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
        // The skimmed milk follows the milk inside the open milk group.
        EXPECT_EQ(view.rowValue(view.focusedRowIndex(), QStringLiteral("IDWARES")).toInt(), kSkimmedMilk);
        // Posting must not collapse or reopen any group.
        EXPECT_EQ(openOrderGroups(), open);
    }
    const auto stored = rows(QStringLiteral("select OSTSTART, AVRBUYS, AVRBUYP, DAYOFS, DAYOFP, PLANBUY, OSTSTAT, "
                                            "TOTALNEEDPIESIWARES from TEMPORDEROFWARES where IDUSER = %1 and "
                                            "IDWARES = %2")
                                 .arg(KorvelGlobalVar::UserId)
                                 .arg(kMilk));
    ASSERT_EQ(stored.size(), 1u);
    for (std::size_t c = 0; c < std::size(corrections); ++c)
        EXPECT_DOUBLE_EQ(stored[0][int(c)].toDouble(), corrections[c].second) << corrections[c].first;
    // 400 at 62 each, and the footer by as much as the milk's sum changed.
    EXPECT_DOUBLE_EQ(view.rowValue(orderRowOf(kMilk), QStringLiteral("MULTIPLY")).toDouble(), 400.0 * 62);
    // The footer changes by exactly the difference in the milk's sum, so the other rows' sums
    // stayed as they were.
    EXPECT_DOUBLE_EQ(view.footerValue(0).toDouble(), footerBefore - milkSumBefore + 400.0 * 62);
    EXPECT_TRUE(view.footerText(0).startsWith(q("Итого на сумму:="))) << view.footerText(0).toStdString();

    // What comes from the goods list, the ABC classes and the prices is shown, not edited.
    for (const char* field : {"NAME", "CODEWARES", "NAME_1", "MULTIPLY", "typeabc"})
        EXPECT_FALSE(view.model()->flags(view.model()->index(
                         orderRowOf(kMilk), view.indexOf(view.columnByFieldName(QString::fromLatin1(field))))) &
                     Qt::ItemIsEditable)
            << field;

    // Reopening keeps the open group, keeps the skimmed milk as the current record and focused
    // row, and shows the stored corrections.
    support::click(window, QStringLiteral("cxButton7"));
    ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    EXPECT_EQ(openOrderGroups(), open);
    EXPECT_EQ(orderRows().fieldByName(QStringLiteral("IDWARES")).value().toInt(), kSkimmedMilk);
    EXPECT_EQ(view.rowValue(view.focusedRowIndex(), QStringLiteral("IDWARES")).toInt(), kSkimmedMilk);
    for (const auto& [field, value] : corrections)
        EXPECT_DOUBLE_EQ(view.rowValue(orderRowOf(kMilk), QString::fromLatin1(field)).toDouble(), value) << field;
    EXPECT_DOUBLE_EQ(view.rowValue(orderRowOf(kMilk), QStringLiteral("MULTIPLY")).toDouble(), 400.0 * 62);
}

// A stock date without any stock known (before the chain's first movements) or no
// stock date at all: the page says so and keeps the order computed before.
TEST_F(SupplierOrderTest, AStockDateWithoutStockIsRefusedAndTheOrderBeforeStays)
{
    setPlan();
    computeOrder();
    ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    // Counts the user's stored order lines in the database, so a refused calculation shows up as
    // an unchanged count.
    const auto countStored = [this] {
        return rows(QStringLiteral("select count(*) from TEMPORDEROFWARES where IDUSER = %1")
                        .arg(KorvelGlobalVar::UserId))[0][0]
            .toInt();
    };
    const int stored = countStored();
    ASSERT_GT(stored, 0);
    // 01.01.2020 lies before any stock movement of the fixture. An invalid QDate leaves the field
    // empty. Each case has its own refusal text.
    const std::pair<QDate, const char*> cases[] = {
        {QDate(2020, 1, 1), "На дату остатков по складу 01.01.2020 остатков нет: заказ не рассчитан. "
                            "Укажите дату, на которую остатки есть."},
        {QDate(), "Не задана дата остатков по складу: заказ не рассчитан."}};
    for (const auto& [stockDate, message] : cases) {
        SCOPED_TRACE(message);
        responder.clear();
        date("cxDateOfStocks").setValue(stockDate);
        computeOrder();
        EXPECT_EQ(responder.messageTexts(), QStringList{q(message)});
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(countStored(), stored);
        // The dataset still holds the earlier order, as many records as are stored.
        EXPECT_EQ(orderRows().recordCount(), stored);
    }
}

// The date checks of "Расчет нового заказа", in their order.
struct DateCase
{
    const char* what;
    // The ticks of the accountable, calculation-promotion and planned-promotion boxes. Accountable
    // dates go into the NoPromo fields.
    bool accountable;
    bool calcPromo;
    bool planPromo;
    QDate calcBegin;
    QDate calcEnd;
    QDate accountableBegin;
    QDate accountableEnd;
    QDate planPromoBegin;
    QDate planPromoEnd;
    const char* message; // nullptr: the order is computed
};

TEST_F(SupplierOrderTest, TheDateChecksStopTheOrderWithTheirMessage)
{
    // An invalid date, which leaves a date field empty.
    const QDate none;
    const char* accountable = "Неправильно определены даты - учетная акция";
    const char* calc = "Неправильно определены даты - расчетный период";
    const char* plan = "Неправильно определены даты - промопериод вне периода реализации";
    const QDate may1(2024, 5, 1);
    const QDate may9(2024, 5, 9);
    // From these cases: the accountable promotion must lie strictly after the stock date and
    // strictly before the plan's first day. The calculation promotion may equal the period
    // 19.02–03.03 or lie wholly before it, but not end on 20.02 or start on 02.03. The planned
    // promotion must lie within 04.03–31.12.2024.
    const DateCase cases[] = {
        {"nothing ticked", false, false, false, none, none, none, none, none, none, nullptr},
        {"accountable between stock and plan", true, false, false, none, none, QDate(2024, 3, 2),
         QDate(2024, 3, 2), none, none, nullptr},
        {"accountable on the stock date", true, false, false, none, none, QDate(2024, 3, 1),
         QDate(2024, 3, 2), none, none, accountable},
        {"accountable ending on the plan's first day", true, false, false, none, none, QDate(2024, 3, 2),
         QDate(2024, 3, 4), none, none, accountable},
        {"accountable with empty dates", true, false, false, none, none, none, none, none, none, accountable},
        {"calc promo on the period's ends", false, true, false, QDate(2024, 2, 19), QDate(2024, 3, 3), none,
         none, none, none, nullptr},
        {"calc promo before the period", false, true, false, QDate(2024, 2, 1), QDate(2024, 2, 18), none,
         none, none, none, nullptr},
        {"calc promo ending a day inside", false, true, false, QDate(2024, 2, 1), QDate(2024, 2, 20), none,
         none, none, none, calc},
        {"calc promo starting a day inside", false, true, false, QDate(2024, 3, 2), QDate(2024, 3, 10), none,
         none, none, none, calc},
        {"plan promo inside the plan", false, true, true, QDate(2024, 2, 19), QDate(2024, 3, 3), none, none,
         may1, may9, nullptr},
        {"plan promo beyond the plan", false, true, true, QDate(2024, 2, 19), QDate(2024, 3, 3), none, none,
         may1, QDate(2025, 1, 1), plan},
        {"plan promo before the plan", false, true, true, QDate(2024, 2, 19), QDate(2024, 3, 3), none, none,
         QDate(2024, 3, 1), may9, plan},
    };
    setPlan();
    // The stock of 01.03 leaves a day before the plan's first day, 04.03, for the
    // accountable promotion.
    date("cxDateOfStocks").setValue(QDate(2024, 3, 1));
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty table and a closed dataset, so a refusal shows as no rows
        // and an inactive dataset rather than as the previous case's order.
        run(QStringLiteral("delete from TEMPORDEROFWARES; commit;"));
        orderRows().close();
        responder.clear();
        tick("cxChBoxAccountablePromoanable", c.accountable);
        tick("cxChBoxCalcPromoEnable", c.calcPromo);
        tick("cxChBoxPlanPromoEnable", c.planPromo);
        date("cxDateCalcPromoBegin").setValue(c.calcBegin);
        date("cxDateCalcPromoEnd").setValue(c.calcEnd);
        date("cxDateNoPromoBegin").setValue(c.accountableBegin);
        date("cxDateNoPromoEnd").setValue(c.accountableEnd);
        date("cxDatePlanPromoBegin").setValue(c.planPromoBegin);
        date("cxDatePlanPromoEnd").setValue(c.planPromoEnd);
        computeOrder();
        const int stored = rows(QStringLiteral("select count(*) from TEMPORDEROFWARES where IDUSER = %1")
                                    .arg(KorvelGlobalVar::UserId))[0][0]
                               .toInt();
        if (c.message) {
            EXPECT_EQ(responder.messageTexts(), QStringList{q(c.message)});
            EXPECT_EQ(stored, 0);
            EXPECT_FALSE(orderRows().isActive());
        } else {
            EXPECT_TRUE(responder.messageTexts().isEmpty())
                << responder.messageTexts().join('|').toStdString();
            EXPECT_GT(stored, 0);
            EXPECT_TRUE(orderRows().isActive());
        }
        // The planned promotion keeps its begin only when both promotions are ticked.
        EXPECT_EQ(date("cxDatePlanPromoBegin").value(),
                  c.calcPromo && c.planPromo ? c.planPromoBegin : c.planPromoEnd);
    }
}

TEST_F(SupplierOrderTest, ALostDatabaseFailsTheOrderAndItsOpening)
{
    setPlan();
    // Closing the program's connection and pointing it at a file that does not exist makes both
    // the calculation and the opening fail when they connect.
    uniFDataModul->UniConnectionDM01.close();
    KorvelGlobalVar::ADataBaseName = folder.path() + QStringLiteral("/missing.fdb");
    computeOrder();
    // The calculation's heading comes first, then the database-unavailable text.
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Ошибка расчета - проверте данные для расчета!\nБаза данных недоступна: файл базы данных не найден или не может быть открыт. Проверьте путь к базе данных в настройках.")});
    responder.clear();
    support::click(window, QStringLiteral("cxButton7"));
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Ошибка открытия\nБаза данных недоступна: файл базы данных не найден или не может быть открыт. Проверьте путь к базе данных в настройках.")});
    // No busy cursor is left after either failure.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SupplierOrderTest, RaisingDoublesTheSelectedQuantitiesAndWritesThem)
{
    setPlan();
    computeOrder();
    // Milk 5, skimmed milk 0, tea 7, every other goods item 1, set in the database and then shown
    // by reopening.
    run(QStringLiteral(
            "update TEMPORDEROFWARES set TOTALNEEDPIESIWARES = case IDWARES when 1 then 5 when 2 then 0 "
            "when 9 then 7 else 1 end where IDUSER = %1; commit;")
            .arg(KorvelGlobalVar::UserId));
    support::click(window, QStringLiteral("cxButton7"));
    TableView& view = orderView();
    view.expandAll();
    // Goods 3 gets the focus but not the selection, so it shows whether unselected rows stay
    // unchanged and whether the current record comes back.
    const int focused = orderRowOf(3);
    view.setFocusedRowIndex(focused);
    view.clearSelection();
    for (int wares : {kMilk, kSkimmedMilk, kTea})
        view.selectRow(orderRowOf(wares));
    // N301 of the N300 menu: the selected quantities double, 5 to 10 and 7 to 14, and the 0 stays
    // 0.
    support::trigger(order->N300, QStringLiteral("N301"));
    ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    // The grouped view lays its rows out again after the posts, with its groups as they were.
    QApplication::processEvents();
    int groupRows = 0;
    for (int r = 0; r < view.rowCount(); ++r)
        groupRows += view.isGroupRow(r) ? 1 : 0;
    // All groups were expanded before raising, and all of them still are.
    EXPECT_EQ(openOrderGroups().size(), groupRows);
    // Goods 3 was not selected and keeps its 1.
    const std::pair<int, double> raised[] = {{kMilk, 10}, {kSkimmedMilk, 0}, {kTea, 14}, {3, 1}};
    double total = 0;
    for (int r = 0; r < view.rowCount(); ++r)
        if (view.isDataRow(r))
            total += view.rowValue(r, QStringLiteral("MULTIPLY")).toDouble();
    for (const auto& [wares, quantity] : raised) {
        const int row = orderRowOf(wares);
        EXPECT_DOUBLE_EQ(view.rowValue(row, QStringLiteral("TOTALNEEDPIESIWARES")).toDouble(), quantity) << wares;
        // The purchase sums follow the raised quantities, and so does the footer.
        EXPECT_DOUBLE_EQ(view.rowValue(row, QStringLiteral("MULTIPLY")).toDouble(),
                         quantity * view.rowValue(row, QStringLiteral("PURCHASEPRICE")).toDouble())
            << wares;
    }
    EXPECT_DOUBLE_EQ(view.rowValue(orderRowOf(kMilk), QStringLiteral("MULTIPLY")).toDouble(), 10.0 * 62);
    EXPECT_DOUBLE_EQ(view.footerValue(0).toDouble(), total);
    // The doubled quantities are written to the database, not only shown.
    EXPECT_EQ(
        rows(QStringLiteral("select IDWARES, TOTALNEEDPIESIWARES from TEMPORDEROFWARES where IDUSER = %1 "
                            "and IDWARES in (1, 2, 9) order by IDWARES")
                 .arg(KorvelGlobalVar::UserId)),
        (std::vector<QVariantList>{{kMilk, 10.0}, {kSkimmedMilk, 0.0}, {kTea, 14.0}}));
    // The record that was current before is current again.
    EXPECT_EQ(orderRows().fieldByName(QStringLiteral("IDWARES")).value().toInt(), 3);
    // The smaller steps are offered and change nothing.
    QStringList steps;
    for (const QAction* item : order->N300->actions())
        steps << item->text();
    // The menu's item captions in order.
    EXPECT_EQ(steps, (QStringList{"+10%", "+15%", "+20%", "+25%", "+30%"}));
}

TEST_F(SupplierOrderTest, DefaultdataSetsTheSampleDatesAndKeepsTheRest)
{
    showPage("cxTabSheet11");
    // A value the user set in the accountable begin, to show that Button2 does not overwrite it.
    date("cxDateNoPromoBegin").setValue(QDate(2024, 3, 10));
    support::click(window, QStringLiteral("Button2"));
    const std::pair<const char*, QDate> expected[] = {
        {"cxDateBegin", QDate(2018, 1, 2)},           {"cxDateEnd", QDate(2018, 7, 16)},
        {"cxDateCalcPromoBegin", QDate(2018, 2, 11)}, {"cxDateCalcPromoEnd", QDate(2018, 3, 11)},
        {"cxDatePlanBegin", QDate(2018, 8, 1)},       {"cxDatePlanEnd", QDate(2018, 10, 30)},
        {"cxDatePlanPromoBegin", QDate(2018, 9, 15)}, {"cxDatePlanPromoEnd", QDate(2018, 9, 30)},
        {"cxDateOfStocks", QDate(2018, 7, 16)},       {"cxDateNoPromoBegin", QDate(2024, 3, 10)}};
    // Every other date field receives its sample date in 2018; the stock date matches cxDateEnd.
    for (const auto& [name, value] : expected)
        EXPECT_EQ(date(name).value(), value) << name;
    // The accountable end stays empty, just as before the press.
    EXPECT_TRUE(date("cxDateNoPromoEnd").isEmpty());
}

TEST_F(SupplierOrderTest, TheExportDropDownWritesTextAndPrintsLinkFourteen)
{
    setPlan();
    computeOrder();
    // The answer names a .xls file, but the text export writes order.txt.
    responder.answerPath(folder.path() + QStringLiteral("/order.xls"));
    support::trigger(order->PopupMenuExport, QStringLiteral("MenuItem13"));
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].file.fileName, QStringLiteral("FilesaveTXT"));
    // The save dialog opens with the second type preselected.
    EXPECT_EQ(responder.shown()[0].file.filterIndex, 2);
    const QString text = QString::fromUtf8(readFile(folder.path() + QStringLiteral("/order.txt")));
    // Lines end in CR LF and fields are separated by '|'. The milk line carries name, code, group
    // and 235, the stock this milk had in the order computed above.
    EXPECT_TRUE(text.contains(q("\r\nМолоко 3,2% 1 л|М-001|Молоко|235|"))) << text.left(400).toStdString();

    responder.clear();
    responder.onWindow(QStringLiteral("PrintPreview"), [](QDialog& preview) { preview.reject(); });
    support::trigger(order->PopupMenuExport, QStringLiteral("cxBtnZPrint"));
    EXPECT_EQ(window->dxComponentPrinterCrossAnal.currentLinkNumber(), 14);
    // One preview, of the order grid, and nothing else.
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].kind, support::Shown::Kind::Window);
    EXPECT_EQ(responder.shown()[0].text, QStringLiteral("platform::print::PrintPreviewDialog"));
}

// Before an order is computed the grid is empty: the text holds the column
// captions (and the footer) alone, and the preview opens all the same, once.
TEST_F(SupplierOrderTest, TheExportDropDownOnAnEmptyOrderWritesTheCaptionsAndPrintsOnce)
{
    showPage("cxTabSheet11");
    ASSERT_EQ(orderView().rowCount(), 0);
    responder.answerPath(folder.path() + QStringLiteral("/empty.xls"));
    support::trigger(order->PopupMenuExport, QStringLiteral("MenuItem13"));
    const QStringList lines =
        QString::fromUtf8(readFile(folder.path() + QStringLiteral("/empty.txt"))).split(QStringLiteral("\r\n"),
                                                                                         Qt::SkipEmptyParts);
    // The captions, then at most the footer's empty sums; no goods.
    ASSERT_GE(lines.size(), 1);
    EXPECT_LE(lines.size(), 2) << lines.join('\n').toStdString();
    // The captions of the order grid's first columns, in grid order.
    EXPECT_TRUE(lines[0].startsWith(q("Товар|Код товара|Товарная группа"))) << lines[0].toStdString();
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(q("Молоко"))) << line.toStdString();
    responder.clear();
    responder.onWindow(QStringLiteral("PrintPreview"), [](QDialog& preview) { preview.reject(); });
    support::trigger(order->PopupMenuExport, QStringLiteral("cxBtnZPrint"));
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].kind, support::Shown::Kind::Window);
    EXPECT_EQ(window->dxComponentPrinterCrossAnal.currentLinkNumber(), 14);
}

// ---- The claims hand-off ----

TEST(ClaimHandOffScript, QuantitiesAreNumericLiteralsOfSql)
{
    // Quantities are written with a dot and never in exponent form: 2.5 becomes "2.5", and 1e20 is
    // spelled out as 100000000000000000000.
    const std::pair<double, const char*> cases[] = {
        {7, "7"}, {2.5, "2.5"}, {0.1, "0.1"}, {1234567.25, "1234567.25"}, {1e20, "100000000000000000000"}};
    for (const auto& [value, literal] : cases)
        EXPECT_EQ(ClaimHandOff::quantityLiteral(value), QString::fromLatin1(literal)) << value;
}

TEST_F(SupplierOrderTest, SupplyAndClaimFromTheOrderMakesALinkedInvoiceOfTheShownRows)
{
    setPlan();
    computeOrder();
    // Every goods item above 2 gets 0 and the skimmed milk 2.5, while the milk keeps its computed
    // 319. A buffer line for goods 7 is put in first, so the test can see it replaced.
    run(QStringLiteral(
            "update TEMPORDEROFWARES set TOTALNEEDPIESIWARES = 0 where IDUSER = %1 and IDWARES > 2;"
            "update TEMPORDEROFWARES set TOTALNEEDPIESIWARES = 2.5 where IDUSER = %1 and IDWARES = 2;"
            "insert into VC_CLAIM_BUFFER values (%1, 7, 40); commit;")
            .arg(KorvelGlobalVar::UserId));
    support::click(window, QStringLiteral("cxButton7"));
    const int before = invoiceCount();
    focus(orderView());
    // N69 hands the shown rows over as a supply together with a claim, which sets ClaimMode to 1.
    support::trigger(order->PopupMenuOrder, QStringLiteral("N69"));
    ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    EXPECT_EQ(ClaimMode, 1);
    // The user's earlier line went; the milks with their quantities came; zeros stay out.
    EXPECT_EQ(claimBuffer(), (std::vector<QVariantList>{{kMilk, 319.0}, {kSkimmedMilk, 2.5}}));
    EXPECT_EQ(invoiceCount(), before + 1);
    // Ordering by IDINVOICE descending and taking one row gives the newest invoice.
    const auto invoice = rows(QStringLiteral("select IDINVOICE, ORDERENABLE, ADATE, ASUM, ACODEVAV from "
                                             "VC_CLAIM_INVOICE order by IDINVOICE desc rows 1"))[0];
    // ORDERENABLE is trimmed before comparing, since the column value may come back padded.
    EXPECT_EQ(invoice[1].toString().trimmed(), QStringLiteral("Y"));
    EXPECT_EQ(invoice[2].toDate(), QDate::currentDate());
    // Lines at the last purchase prices: 319 * 62 + 2.5 * 40.
    EXPECT_DOUBLE_EQ(invoice[3].toDouble(), 319.0 * 62 + 2.5 * 40);
    EXPECT_EQ(invoice[4].toInt(), 1);
    const QString id = invoice[0].toString();
    EXPECT_EQ(rows(QStringLiteral("select IDWARES, QUANTITY, PRICE, ASUMR, AQUANTITY from VC_CLAIM_WARES "
                                  "where ID = %1 order by IDWARES")
                       .arg(id)),
              (std::vector<QVariantList>{{kMilk, 319.0, 62.0, 319.0 * 62, 0.0},
                                         {kSkimmedMilk, 2.5, 40.0, 100.0, 0.0}}));
    // A supply of the user, linked to the invoice.
    const auto supply =
        rows(QStringLiteral("select m.AUSER, m.DATA2 from VC_CLAIM_MAIN m inner join "
                            "VC_CLAIMANDINVOICE ci on ci.IDCLAIM = m.ID where ci.IDINVOICE = %1")
                 .arg(id));
    ASSERT_EQ(supply.size(), 1u);
    EXPECT_EQ(supply[0], (QVariantList{KorvelGlobalVar::UserId, QDate::currentDate()}));
}

TEST_F(SupplierOrderTest, AClaimAloneTakesOnlyTheRowsTheFilterShows)
{
    setPlan();
    computeOrder();
    TableView& view = orderView();
    // A value filter on the goods group leaves only the tea group's rows shown.
    platform::grid::ColumnFilter filter;
    filter.kind = platform::grid::ColumnFilter::Kind::Values;
    filter.values = {q("Чай")};
    view.setColumnFilter(view.columnByFieldName(QStringLiteral("NAME_1")), filter);
    focus(view);
    const int links = rows(QStringLiteral("select count(*) from VC_CLAIMANDINVOICE"))[0][0].toInt();
    // N68 hands over a claim alone, which sets ClaimMode to 2 and ORDERENABLE to N.
    support::trigger(order->PopupMenuOrder, QStringLiteral("N68"));
    EXPECT_EQ(ClaimMode, 2);
    // Only the tea that the filter shows reaches the buffer, with its computed 126.
    EXPECT_EQ(claimBuffer(), (std::vector<QVariantList>{{kTea, 126.0}}));
    const auto invoice = rows(QStringLiteral(
        "select IDINVOICE, ORDERENABLE from VC_CLAIM_INVOICE order by IDINVOICE desc rows 1"))[0];
    EXPECT_EQ(invoice[1].toString().trimmed(), QStringLiteral("N"));
    EXPECT_EQ(rows(QStringLiteral("select IDWARES, QUANTITY from VC_CLAIM_WARES where ID = %1")
                       .arg(invoice[0].toInt())),
              (std::vector<QVariantList>{{kTea, 126.0}}));
    // A claim alone is linked to no supply.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from VC_CLAIMANDINVOICE"))[0][0].toInt(), links);
}

TEST_F(SupplierOrderTest, TheFirmViewHandsItsNeedsToTheClaims)
{
    showPage("cxTabSheet5");
    ReplenishmentTab* supply = window->replenishmentTab();
    // Order date 05.03, stock date 03.03 and 100 days of sales. cxButton33 then computes the firm
    // page, which the grid's level 1 shows.
    supply->cxDateOfOrder->setValue(QDate(2024, 3, 5));
    supply->cxDateEditCalcWaresRest->setValue(QDate(2024, 3, 3));
    support::type(window, QStringLiteral("cxCalcEditTab5DayOfsellers"), QStringLiteral("100"));
    support::click(window, QStringLiteral("cxButton33"));
    supply->cxGrid2->setActiveLevel(supply->cxGrid2->level(1));
    QApplication::processEvents();
    TableView& firm = *supply->cxGrid2DBTVCustomWaresForFirmNew;
    focus(firm);
    QStringList items;
    for (const QAction* item : supply->PopupMenuFirm->actions())
        items << item->text();
    // The firm view's menu captions in order; N54 is the one triggered below.
    EXPECT_EQ(items, (QStringList{q("Сброс данных в буфер"), q("Настройка полей"),
                                  q("Формирование поставки и заявки"), q("Формирование заявки")}));
    support::trigger(supply->PopupMenuFirm, QStringLiteral("N54"));
    ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    EXPECT_EQ(ClaimMode, 2);
    // 8 teas sold in 14 days, 52 in stock, delivery in 2 days: 7 to order.
    std::vector<QVariantList> expected;
    // The expected buffer is built from the firm grid itself, taking each goods item with a
    // positive need and sorting by id, so only the hand-off is checked, not the other goods'
    // figures.
    for (int r = 0; r < firm.rowCount(); ++r)
        if (firm.rowValue(r, QStringLiteral("OUTWARESNEEDED")).toDouble() > 0)
            expected.push_back({firm.rowValue(r, QStringLiteral("OUTWARES")).toInt(),
                                firm.rowValue(r, QStringLiteral("OUTWARESNEEDED")).toDouble()});
    std::sort(expected.begin(), expected.end(),
              [](const QVariantList& a, const QVariantList& b) { return a[0].toInt() < b[0].toInt(); });
    const auto buffer = claimBuffer();
    EXPECT_EQ(buffer, expected);
    EXPECT_NE(std::find(buffer.begin(), buffer.end(), QVariantList{kTea, 7.0}), buffer.end());
    // The tea's claim line in the newest invoice: 7 at 125, 875 in all.
    EXPECT_EQ(
        rows(QStringLiteral("select QUANTITY, PRICE, ASUMR from VC_CLAIM_WARES where IDWARES = %1 and ID = "
                            "(select max(IDINVOICE) from VC_CLAIM_INVOICE)")
                 .arg(kTea)),
        (std::vector<QVariantList>{{7.0, 125.0, 875.0}}));
}

TEST_F(SupplierOrderTest, AllZeroQuantitiesEmptyTheBufferAndMakeNoClaim)
{
    setPlan();
    computeOrder();
    // Every quantity becomes 0, and a stale buffer line for goods 7 is put in.
    run(QStringLiteral("update TEMPORDEROFWARES set TOTALNEEDPIESIWARES = 0 where IDUSER = %1;"
                       "insert into VC_CLAIM_BUFFER values (%1, 7, 40); commit;")
            .arg(KorvelGlobalVar::UserId));
    support::click(window, QStringLiteral("cxButton7"));
    // With no positive quantity the script contains no insert: it empties the user's buffer,
    // commits, runs the procedure in mode 2 and commits again.
    const QStringList script =
        ClaimHandOff::script(KorvelGlobalVar::UserId, ClaimHandOff::ClaimOnly, orderView(),
                             QStringLiteral("IDWARES"), QStringLiteral("TOTALNEEDPIESIWARES"));
    const QString user = QString::number(KorvelGlobalVar::UserId);
    EXPECT_EQ(script, (QStringList{"delete from VC_CLAIM_BUFFER f where f.iduser =" + user + ";", "Commit;",
                                   "Execute procedure VC_CLAIM_INSERTNEWCLAIM(" + user + ",2);", "Commit;"}));
    const int before = invoiceCount();
    focus(orderView());
    support::trigger(order->PopupMenuOrder, QStringLiteral("N68"));
    EXPECT_TRUE(responder.messageTexts().isEmpty());
    // The stale line is gone as well, and no invoice comes of it.
    EXPECT_TRUE(claimBuffer().empty());
    EXPECT_EQ(invoiceCount(), before);
}

TEST_F(SupplierOrderTest, AFailingProcedureShowsTheDatabasesErrorAndKeepsTheBuffer)
{
    setPlan();
    computeOrder();
    // A trigger refuses every new invoice with the database's own exception text, so the procedure
    // fails inside the database.
    run(QStringLiteral("create exception TEST_NO_CLAIMS 'Заявки закрыты на учет';\n"
                       "set term ^ ;\n"
                       "create trigger TEST_NO_INVOICES for VC_CLAIM_INVOICE before insert as begin "
                       "exception TEST_NO_CLAIMS; end^\n"
                       "set term ; ^\n"));
    const int before = invoiceCount();
    focus(orderView());
    support::trigger(order->PopupMenuOrder, QStringLiteral("N69"));
    ASSERT_EQ(responder.messageTexts().size(), 1);
    // The message carries the exception's text as the database raised it.
    EXPECT_TRUE(responder.messageTexts()[0].contains(q("Заявки закрыты на учет")))
        << responder.messageTexts()[0].toStdString();
    EXPECT_EQ(invoiceCount(), before);
    // The lines were committed before the procedure ran.
    EXPECT_EQ(claimBuffer().size(), 9u);
}

TEST_F(SupplierOrderTest, WithoutAFocusedSourceNothingIsHandedOver)
{
    setPlan();
    computeOrder();
    run(QStringLiteral("insert into VC_CLAIM_BUFFER values (%1, 7, 40); commit;")
            .arg(KorvelGlobalVar::UserId));
    // The focus is on a button, not on a grid, so the hand-off has no source.
    order->cxButton6->setFocus();
    QApplication::processEvents();
    order->ActFormClaims->trigger();
    EXPECT_TRUE(responder.messageTexts().isEmpty());
    // The earlier line stays untouched and no message appears.
    EXPECT_EQ(claimBuffer(), (std::vector<QVariantList>{{7, 40.0}}));
}

// ---- Login ----

class SupplierOrderLogin : public ProgramTest
{
};

TEST_F(SupplierOrderLogin, TheStockDateOfTheOrderIsTodayAfterLoginAndThePagesSitOnTheirTabs)
{
    // The program is started without logging in, so the state before login can be checked.
    start();
    SupplierOrderTab* order = window->supplierOrderTab();
    EXPECT_TRUE(order->cxDateOfStocks->isEmpty());
    login();
    // Login sets only the stock date, to the current date; every other date field of the order
    // page stays empty.
    EXPECT_EQ(order->cxDateOfStocks->value(), QDate::currentDate());
    for (DateField* other : {order->cxDateCalcPromoBegin, order->cxDateCalcPromoEnd,
                             order->cxDateNoPromoBegin, order->cxDateNoPromoEnd, order->cxDatePlanBegin,
                             order->cxDatePlanEnd, order->cxDatePlanPromoBegin, order->cxDatePlanPromoEnd})
        EXPECT_TRUE(other->isEmpty()) << other->objectName().toStdString();
    // Each page widget sits inside its named tab sheet.
    EXPECT_EQ(order->parentWidget()->objectName(), QStringLiteral("cxTabSheet11"));
    ReplenishmentVariant2Tab* variant2 = window->replenishmentVariant2Tab();
    EXPECT_EQ(variant2->parentWidget()->objectName(), QStringLiteral("cxTabSheet6"));
    ASSERT_EQ(variant2->cxGrid3->levelCount(), 1);
    EXPECT_EQ(variant2->cxGrid3->level(0)->caption(), q("Расчет подкрепления магазинов новый"));
    // The days field of the variant-2 page starts at 7.
    EXPECT_EQ(variant2->cxCEditOrderPtoduct->value(), 7.0);
    // The page login shows first.
    EXPECT_EQ(window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"))->currentWidget()->objectName(),
              QStringLiteral("cxTabSheet6"));
}

} // namespace
