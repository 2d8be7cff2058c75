// The page "Детализация и прогноз по поставкам  товаров" on the fixture: the
// calculation's procedures and parameters for each choice of its boxes, the rows
// they give, the receipt-document restriction, quantity corrections in the grid,
// the transfer files for 1C read back byte for byte, the export and print
// buttons, and the dates that login sets.
#include "analysis/UniChoiceNumberDoc.h"
#include "platform/format/cp1251.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/gridtablemodel.h"
#include "platform/grid/tableview.h"
#include "platform/grid/tablewidgets.h"
#include "support/fielddefs.h"
#include "tests/workspace/programfixture.h"
#include "workspace/ClaimTransferFile.h"
#include "workspace/ReplenishmentTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTabWidget>

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using platform::grid::TableView;
using support::ProgramTest;

// The prefix of the message shown when a calculation cannot run. The empty-days test expects it
// followed by a newline and the reason "Не задано число дней".
const QString kCalculationFailed = QStringLiteral("Ошибка расчета - проверте данные для расчета!");
// The only message expected when a shop transfer file or the order file is asked for on a grouped
// view, both through the popup menu and through ClaimTransferFile::writeOrderFile directly.
const QString kGroupedRefusal = QStringLiteral("Уберите группировку столбцов!");
// The goods id of the tea. rowOf compares OUTWARES against it, the SQL of the buffer and pack
// tests uses it, and the transfer lines show it as the code 0000000009.
constexpr int kTea = 9;

// Decodes a UTF-8 byte string, so expectations in Cyrillic, and names with signs outside
// Windows-1251, compare as text with what the views and files give.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Turns a parameter's stored day number back into a date without knowing where that count starts.
// A second parameter is given the known date 19.02.2024, and the difference in days is added to
// it. For example, a parameter set to 03.03.2024 lies 13 days after the known one, so the result
// is 19.02 + 13 = 03.03.2024. This holds as long as iscDate counts whole days one per day.
QDate dateOf(const platform::db::Param& param)
{
    platform::db::Param known(QStringLiteral("known"));
    known.setDate(QDate(2024, 2, 19));
    return QDate(2024, 2, 19).addDays(static_cast<qint64>(param.iscDate()) - known.iscDate());
}

// Reads the parameter's raw bytes as UTF-8. NUMDOC compares equal to "NON", to an empty text or to
// the receipt number П-0002 only if the bytes were stored in that encoding.
QString textOf(const platform::db::Param& param)
{
    return QString::fromStdString(param.bytes());
}

// A missing or unreadable file gives a marker naming its path instead of empty bytes. A byte
// comparison with a golden file then fails and shows which path was absent, rather than comparing
// two empty arrays.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing " + path.toUtf8() + ">");
}

// Each test starts on the supply page after login. The accessors pair the three result queries of
// the sales module with the three views of the page's grid: shops with shopView, firm with
// firmView and takeBack with takeBackView. The helpers act through the widgets the way a user
// does, and read the results back through the views.
class ReplenishmentTabTest : public ProgramTest
{
protected:
    // The program after login on the supply page, with the fixture's period
    // 19.02.2024 - 03.03.2024 and the transfer files under a folder of the test.
    void SetUp() override
    {
        // The chosen receipt number is cleared before start and again in TearDown, so a number
        // picked in one test cannot reach the next. The receipt test expects an empty NUMDOC
        // before its first choice.
        NumberOfDocument.clear();
        // The base named by WorkingDir. The program writes into its ClaimCross1C subfolder, which
        // transferFolder returns.
        transferBase = folder.path() + QStringLiteral("/transfer");
        // Only the base is created. The ClaimCross1C subfolder is left for the program to make,
        // and the grouped-view test checks that it does not exist before the refused write.
        QDir().mkpath(transferBase);
        // The settings file is written by start before the program reads it, so the ClaimCross
        // section has to be added to the text passed in here.
        start(settingsFor(db.path()) + QStringLiteral("[ClaimCross]\nWorkingDir=%1\n").arg(transferBase));
        login();
        // The supply page lives on cxTabSheet5, as the login test checks through the tab's parent.
        // Switching to it makes its grid the visible one.
        auto* pages = window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
        pages->setCurrentWidget(child("cxTabSheet5"));
        tab = window->replenishmentTab();
        // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on with
        // a null tab.
        ASSERT_NE(tab, nullptr);
        // The window is shown at a fixed size, and pending events are processed, so the page
        // switch and layout take effect before the first click or typing.
        window->resize(1280, 720);
        window->show();
        QApplication::processEvents();
    }
    // Clears the receipt number again, so the next test starts without a chosen document even if
    // this one failed part-way.
    void TearDown() override { NumberOfDocument.clear(); }

    // The query opened for the shop calculation. Tests close these queries before a calculation,
    // so isActive afterwards tells which of them that calculation loaded.
    platform::dataset::Query& shops() const { return uniFDataModul->UniQryWaresForShop; }
    platform::dataset::Query& firm() const { return uniFDataModul->UniQryWaresForFirm; }
    platform::dataset::Query& takeBack() const { return uniFDataModul->UniQryCustomWaresFromShop; }
    TableView& shopView() const { return *tab->cxGrid2DBTVCustomWaresForShopNew; }
    TableView& firmView() const { return *tab->cxGrid2DBTVCustomWaresForFirmNew; }
    TableView& takeBackView() const { return *tab->cxGrid2DBTVCustomWaresFromShop; }

    // setChecked changes the box without a mouse click. A box already in the requested state is
    // left alone and emits no toggled signal.
    void tick(const char* box, bool on) const
    {
        window->findChild<QCheckBox*>(QString::fromLatin1(box))->setChecked(on);
    }
    // Types through the widget as a user does, so the program parses the text itself. The rounding
    // test relies on this with the comma decimals "6,5" and "7,5".
    void setDays(const char* edit, const QString& text) const
    {
        support::type(window, QString::fromLatin1(edit), text);
    }
    // Presses "Выбрать данные" as the user does.
    void calculate() const { support::click(window, QStringLiteral("cxButton33")); }
    // The firm's order from the stock of 03.03.2024, delivered on 05.03, for the days
    // of sales given, with or without the goods to take back.
    void calculateFirm(const char* days, bool takeBack) const
    {
        // The order date becomes the firm query's INDATEOFDELIVERY, and the stock date becomes
        // ADATE in every query, as the first test checks.
        tab->cxDateOfOrder->setValue(QDate(2024, 3, 5));
        tab->cxDateEditCalcWaresRest->setValue(QDate(2024, 3, 3));
        // The sellers' days are the firm's INDAYFORBY. The take-back query also uses this value,
        // 100 in the first test, whichever calculation runs.
        setDays("cxCalcEditTab5DayOfsellers", QString::fromLatin1(days));
        // Decides whether the take-back query is loaded as well, in addition to the firm's.
        tick("cxChkBClaimToMainPlace", takeBack);
        // The shop box is not touched here. The firm view gets its rows only while that box is
        // unticked, as the table of cases in the first fixture test shows.
        calculate();
    }
    // The shop calculation of the tea alone (through the user's goods buffer), a
    // hundred days of sales.
    void calculateTeaForShops()
    {
        // The buffer row is committed through a separate connection before the calculation reads
        // it. With it, the shop query runs with INACTION 3 and keeps to the tea's rows, three of
        // them, one per shop.
        run(QStringLiteral("insert into BUFFERDATA values (%1, 4, %2); commit;")
                .arg(KorvelGlobalVar::UserId)
                .arg(kTea));
        // Ticked together with the buffer row and the shop box. This combination is what the
        // buffer test shows to give action 3.
        tick("cxCheckBoxAXTab5", true);
        tick("cxCBoxtab5EnableCalcWaresOfShops", true);
        setDays("cxCalcEditTab5DayOfShops", QStringLiteral("100"));
        calculate();
        // Every caller starts from a calculation that showed no message. A fatal failure here ends
        // only this helper, not the calling test.
        ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    }

    // The view row of a goods item at an outlet (-1 when none).
    static int rowOf(const TableView& view, int wares, int place = 0)
    {
        // Scans in the view's order, after any sort or filter, and returns the first match.
        // rowValue gives the raw ids, so place 2 here is the outlet that cell shows as "Магазин №1
        // (ул. Ленина)". A place of 0 matches any outlet.
        for (int r = 0; r < view.rowCount(); ++r)
            if (view.rowValue(r, QStringLiteral("OUTWARES")).toInt() == wares &&
                (place == 0 || view.rowValue(r, QStringLiteral("OUTPLACE")).toInt() == place))
                return r;
        // Callers check the row with ASSERT_GE before they read from it.
        return -1;
    }
    // Gives the text as displayed, so OUTWARES shows the goods' name and OUTPLACE the outlet's
    // name instead of their ids.
    static QString cell(const TableView& view, int row, const char* field)
    {
        return view.rowDisplayText(row, QString::fromLatin1(field));
    }
    // Types a value into a cell as the user does, and leaves the row so it is posted;
    // false when the cell cannot be edited.
    static bool edit(TableView& view, int row, const char* field, const QVariant& value)
    {
        // The view column is found through its field name, and the model index is built in view
        // row order, the same order rowOf returns.
        const int column = view.indexOf(view.columnByFieldName(QString::fromLatin1(field)));
        const QModelIndex index = view.model()->index(row, column);
        // A read-only cell is detected from the model's flags before anything changes. The refusal
        // checks on OUTWARES, OUTCOUNTPACK and OSTFORMOVE therefore leave the row as it was.
        if (!(view.model()->flags(index) & Qt::ItemIsEditable))
            return false;
        // The row is focused first, and post is called after setData, as leaving the row would do.
        // The recomputed sum, packs and footer read afterwards depend on that post.
        view.setFocusedRowIndex(row);
        const bool set = view.model()->setData(index, value, Qt::EditRole);
        view.post();
        return set;
    }

    // Shop files and ImportClaim.txt are both written into this folder.
    QString transferFolder() const { return transferBase + QStringLiteral("/ClaimCross1C"); }
    // Returns file names only, without their folder. Each test starts with an empty base folder,
    // so one write is expected to leave exactly one ClaimShop file.
    QStringList shopFiles() const
    {
        return QDir(transferFolder()).entryList({QStringLiteral("ClaimShop*.txt")}, QDir::Files);
    }
    // Runs a popup item of the transfers menu; the path box is answered.
    void writeTransfers(const char* item)
    {
        // Clearing first means messageTexts holds only what this write shows: the confirmed path,
        // then any warning or refusal.
        responder.clear();
        // The item is chosen by its object name: "N110" for the shop view's transfers,
        // "N110FromShop" for the take-back view's.
        support::trigger(tab->PopupMenuTransfers, QString::fromLatin1(item));
    }

    // Stays null until SetUp finds the page.
    ReplenishmentTab* tab = nullptr;
    QString transferBase;
};

// The program as it starts, without the login of the fixture above.
class ReplenishmentTabLogin : public ProgramTest
{
};

TEST_F(ReplenishmentTabLogin, TheOrderAndStockDatesAreTodayAfterLogin)
{
    // Starts without logging in, so the dates are seen both before and after login.
    start();
    ReplenishmentTab* tab = window->replenishmentTab();
    // Before login both date fields are empty.
    EXPECT_TRUE(tab->cxDateOfOrder->isEmpty());
    EXPECT_TRUE(tab->cxDateEditCalcWaresRest->isEmpty());
    login();
    // Login puts today's date into the order date and the stock date.
    EXPECT_EQ(tab->cxDateOfOrder->value(), QDate::currentDate());
    EXPECT_EQ(tab->cxDateEditCalcWaresRest->value(), QDate::currentDate());
    // The page sits on its tab, with its three levels.
    EXPECT_EQ(tab->parentWidget()->objectName(), QStringLiteral("cxTabSheet5"));
    // The level order is shops, firm, take-back. The export and popup tests select levels by these
    // indices.
    ASSERT_EQ(tab->cxGrid2->levelCount(), 3);
    EXPECT_EQ(tab->cxGrid2->level(0)->caption(), q("Расчет подкрепления магазинов новый"));
    EXPECT_EQ(tab->cxGrid2->level(1)->caption(), q("Расчет по заказу на фирму новый"));
    EXPECT_EQ(tab->cxGrid2->level(2)->caption(), q("Товар с магазинов"));
}

// Which datasets each choice of "заказ по магазинам" and "Перемещение с магазинов"
// loads, and with which days.
struct BoxCase
{
    // Whether the shop box "заказ по магазинам" is ticked.
    bool byShops;
    // Whether "Перемещение с магазинов" is ticked. It is also the expected isActive of the
    // take-back query.
    bool takeBack;
    // Whether the shop query is expected to be loaded.
    bool shopsLoaded;
    // Whether the firm query is expected to be loaded.
    bool firmLoaded;
    // The INDAYFORBY expected on the loaded query. It is 9 from the shop edit or 100 from the
    // sellers' edit.
    int shopOrFirmDays;
};

TEST_F(ReplenishmentTabTest, EachChoiceOfBoxesRunsItsProceduresWithTheTabsParameters)
{
    // Fixed dates make ADATE and INDATEOFDELIVERY predictable. The two day counts, 9 and 100,
    // differ, so INDAYFORBY shows which edit was read.
    tab->cxDateOfOrder->setValue(QDate(2024, 3, 5));
    tab->cxDateEditCalcWaresRest->setValue(QDate(2024, 3, 3));
    setDays("cxCalcEditTab5DayOfShops", QStringLiteral("9"));
    setDays("cxCalcEditTab5DayOfsellers", QStringLiteral("100"));
    // The shop box alone picks which of the shop and firm queries is loaded. The take-back box
    // adds its own query to either of them.
    const BoxCase cases[] = {
        {false, false, false, true, 100},
        {true, false, true, false, 9},
        {true, true, true, false, 9},
        {false, true, false, true, 100},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "shops " << c.byShops << ", take-back " << c.takeBack);
        // All three queries are closed first, so isActive reflects only this pass's calculation
        // and not an earlier one.
        shops().close();
        firm().close();
        takeBack().close();
        tick("cxCBoxtab5EnableCalcWaresOfShops", c.byShops);
        tick("cxChkBClaimToMainPlace", c.takeBack);
        calculate();
        ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
        EXPECT_EQ(shops().isActive(), c.shopsLoaded);
        EXPECT_EQ(firm().isActive(), c.firmLoaded);
        EXPECT_EQ(takeBack().isActive(), c.takeBack);
        // The parameters both calculations share are checked on whichever query this case loaded.
        platform::dataset::Query& loaded = c.shopsLoaded ? shops() : firm();
        // INDATE1 and INDATE2 equal the period in the settings file, 19.02.2024 to 03.03.2024.
        EXPECT_EQ(dateOf(loaded.paramByName(QStringLiteral("INDATE1"))), QDate(2024, 2, 19));
        EXPECT_EQ(dateOf(loaded.paramByName(QStringLiteral("INDATE2"))), QDate(2024, 3, 3));
        EXPECT_EQ(loaded.paramByName(QStringLiteral("INDAYFORBY")).intValue(), c.shopOrFirmDays);
        // Action 1 is the plain calculation. The buffer test shows that a buffer row turns it into
        // 3.
        EXPECT_EQ(loaded.paramByName(QStringLiteral("INACTION")).intValue(), 1);
        EXPECT_EQ(loaded.paramByName(QStringLiteral("INUSERID")).intValue(), KorvelGlobalVar::UserId);
        // "NON" while the receipt box is unticked.
        EXPECT_EQ(textOf(loaded.paramByName(QStringLiteral("NUMDOC"))), QStringLiteral("NON"));
        // Only the firm query carries a delivery date. The shop query has just the stock date.
        if (c.firmLoaded) {
            EXPECT_EQ(dateOf(firm().paramByName(QStringLiteral("INDATEOFDELIVERY"))), QDate(2024, 3, 5));
            EXPECT_EQ(dateOf(firm().paramByName(QStringLiteral("ADATE"))), QDate(2024, 3, 3));
        } else {
            EXPECT_EQ(dateOf(shops().paramByName(QStringLiteral("ADATE"))), QDate(2024, 3, 3));
        }
        // The take-back query reuses the sellers' days, whichever main calculation was chosen.
        if (c.takeBack) {
            // The stock a shop keeps is judged over the suppliers' days, at the period's end.
            EXPECT_EQ(takeBack().paramByName(QStringLiteral("INDAYFORBY")).intValue(), 100);
            EXPECT_EQ(dateOf(takeBack().paramByName(QStringLiteral("ADATE"))), QDate(2024, 3, 3));
            EXPECT_EQ(textOf(takeBack().paramByName(QStringLiteral("NUMDOC"))), QStringLiteral("NON"));
        }
    }
}

TEST_F(ReplenishmentTabTest, TheViewsShowTheFiguresOfTheFixture)
{
    // The firm calculation over 100 days of sales, with the take-back view loaded too.
    calculateFirm("100", true);
    // The firm: 8 teas sold in 14 days, 52 in stock, delivery in 2 days: 7 to order.
    const int tea = rowOf(firmView(), kTea);
    ASSERT_GE(tea, 0);
    EXPECT_EQ(cell(firmView(), tea, "OUTWARES"), q("Чай черный 100 пак."));
    EXPECT_EQ(cell(firmView(), tea, "OUTWARESGROUP"), q("Чай"));
    EXPECT_EQ(firmView().rowValue(tea, QStringLiteral("OUTWARESNEEDED")).toInt(), 7);
    // 875 is the 7 to order at the tea's price of 125.
    EXPECT_DOUBLE_EQ(firmView().rowValue(tea, QStringLiteral("OUTSUMOFCLAIM")).toDouble(), 875);
    // The row number column counts from 0 in the view's order.
    EXPECT_EQ(firmView().cellDisplayText(0, firmView().column(0)), QStringLiteral("0"));
    // The row number shown equals the view row index, not a stored field.
    EXPECT_EQ(firmView().cellDisplayText(tea, firmView().column(0)), QString::number(tea));

    // Taking back: the tea of shop 1 lasts 56 days; 12 * (1 - 50 / 56) leaves 1 to move.
    ASSERT_GT(takeBackView().rowCount(), 0);
    // Every take-back row lasts more than 50 days. No outlet with less stock appears.
    for (int r = 0; r < takeBackView().rowCount(); ++r)
        EXPECT_GT(takeBackView().rowValue(r, QStringLiteral("OUTDAYOST")).toInt(), 50);
    // Place 2 is shop 1, as the displayed name on the next line confirms.
    const int back = rowOf(takeBackView(), kTea, 2);
    ASSERT_GE(back, 0);
    EXPECT_EQ(cell(takeBackView(), back, "OUTPLACE"), q("Магазин №1 (ул. Ленина)"));
    EXPECT_EQ(cell(takeBackView(), back, "WARESGROUP"), q("Чай"));
    // The correction column starts equal to the quantity to move, 1 in this case.
    EXPECT_EQ(takeBackView().rowValue(back, QStringLiteral("OSTFORMOVE")).toInt(), 1);
    EXPECT_EQ(takeBackView().rowValue(back, QStringLiteral("DATACORRECT")).toInt(), 1);
    // 1 to move at 125 gives 125.
    EXPECT_DOUBLE_EQ(takeBackView().rowValue(back, QStringLiteral("SUMOFCLAIM")).toDouble(), 125);

    // The shops: a hundred days of tea at shop 1 need 10, under half a pack of 24 (no
    // pack), 1250.
    tick("cxChkBClaimToMainPlace", false);
    // The shop box now picks the shop query, with 100 days for the shops.
    tick("cxCBoxtab5EnableCalcWaresOfShops", true);
    setDays("cxCalcEditTab5DayOfShops", QStringLiteral("100"));
    calculate();
    const int shop = rowOf(shopView(), kTea, 2);
    ASSERT_GE(shop, 0);
    EXPECT_EQ(cell(shopView(), shop, "OUTWARES"), q("Чай черный 100 пак."));
    EXPECT_EQ(cell(shopView(), shop, "OUTPLACE"), q("Магазин №1 (ул. Ленина)"));
    // 10 at 125 gives the 1250 of the sum. No whole pack is counted.
    EXPECT_EQ(shopView().rowValue(shop, QStringLiteral("OUTWARESNEEDED")).toInt(), 10);
    EXPECT_EQ(shopView().rowValue(shop, QStringLiteral("OUTCOUNTPACK")).toInt(), 0);
    EXPECT_DOUBLE_EQ(shopView().rowValue(shop, QStringLiteral("OUTSUMOFCLAIM")).toDouble(), 1250);
    // The outlet's code, which starts each line of a transfer file.
    EXPECT_EQ(shopView().rowValue(shop, QStringLiteral("PLACE1C")).toString(), q("МАГ-01"));
    // The footer totals the order's sum.
    ASSERT_EQ(shopView().footerItems().size(), 1u);
    // The footer is compared with a sum taken over the view's rows, not with a fixed number.
    double total = 0;
    for (int r = 0; r < shopView().rowCount(); ++r)
        total += shopView().rowValue(r, QStringLiteral("OUTSUMOFCLAIM")).toDouble();
    EXPECT_DOUBLE_EQ(shopView().footerValue(0).toDouble(), total);
    EXPECT_TRUE(shopView().footerText(0).startsWith(q("Итого: ")));
    // Only when KORVEL_SCREENSHOT_DIR is set, the page is saved as an image at the window's
    // minimum size. Otherwise nothing is shown or saved.
    if (const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR"); !dir.isEmpty()) {
        window->showNormal();
        window->resize(window->minimumSize());
        QCoreApplication::processEvents();
        window->grab().save(dir + QStringLiteral("/supply-page-minimum.png"));
    }
}

TEST_F(ReplenishmentTabTest, TheGoodsBufferMakesActionThreeAndKeepsToItsGoods)
{
    calculateTeaForShops();
    // The buffer row turns the action into 3.
    EXPECT_EQ(shops().paramByName(QStringLiteral("INACTION")).intValue(), 3);
    // The tea at each of the three shops, and no other goods.
    ASSERT_EQ(shopView().rowCount(), 3);
    for (int r = 0; r < shopView().rowCount(); ++r)
        EXPECT_EQ(shopView().rowValue(r, QStringLiteral("OUTWARES")).toInt(), kTea);
}

TEST_F(ReplenishmentTabTest, TheReceiptDocumentIsTheOneChosenNotTheEditsText)
{
    tick("cxCBoxtab5EnableCalcWaresOfShops", true);
    // The receipt box is ticked before any document has been chosen.
    tick("cxCBoxEnableDocOfWares", true);
    // Ticked before any document was chosen: an empty number, which no receipt has.
    calculate();
    // The number is empty, not "NON", and no receipt matches it, so the view stays empty.
    EXPECT_EQ(textOf(shops().paramByName(QStringLiteral("NUMDOC"))), QString());
    EXPECT_EQ(shopView().rowCount(), 0);

    // These record the dates the dialog opens with, before the handler changes them.
    QDate from;
    QDate to;
    // Runs when the chooser appears. It narrows both dates to 19.02.2024, reloads the list with
    // Button1Click, and double-clicks the row of П-0002, which chooses it and closes the dialog.
    responder.onWindow(QStringLiteral("TfrmChoceDocument"), [&](QDialog& dialog) {
        auto& chooser = static_cast<TfrmChoceDocument&>(dialog);
        from = chooser.cxDateEdit1->value();
        to = chooser.cxDateEdit2->value();
        chooser.cxDateEdit1->setValue(QDate(2024, 2, 19));
        chooser.cxDateEdit2->setValue(QDate(2024, 2, 19));
        chooser.Button1Click();
        TableView& list = *chooser.cxGrid1DBTableView1;
        for (int r = 0; r < list.rowCount(); ++r)
            if (list.rowValue(r, QStringLiteral("NUMBER")).toString() == q("П-0002"))
                chooser.cxGrid1DBTableView1CellDblClick(r);
    });
    // The button beside the edit opens the chooser, which the handler above answers.
    support::click(window, QStringLiteral("cxBtnEditEnableDocOfWaresButton"));
    // The chooser opens on the last seven days up to today.
    EXPECT_EQ(from, QDate::currentDate().addDays(-7));
    EXPECT_EQ(to, QDate::currentDate());
    // The edit shows the number that was chosen.
    EXPECT_EQ(support::textOf(window, QStringLiteral("cxBtnEditEnableDocOfWares")), q("П-0002"));

    // The edit's text is shown, not used.
    tab->cxBtnEditEnableDocOfWares->setText(QStringLiteral("X-999"));
    calculate();
    // The parameter still carries the chosen number, not the edit's text.
    EXPECT_EQ(textOf(shops().paramByName(QStringLiteral("NUMDOC"))), q("П-0002"));
    // Receipt П-0002 brought two breads: a row for each at each of the three shops.
    EXPECT_EQ(shopView().rowCount(), 2 * 3);

    // Closed without a choice: the edit gets the number chosen before.
    responder.onWindow(QStringLiteral("TfrmChoceDocument"), [](QDialog& dialog) { dialog.reject(); });
    // The chooser is closed with reject, without choosing anything.
    support::click(window, QStringLiteral("cxBtnEditEnableDocOfWaresButton"));
    EXPECT_EQ(support::textOf(window, QStringLiteral("cxBtnEditEnableDocOfWares")), q("П-0002"));
}

TEST_F(ReplenishmentTabTest, DaysRoundHalvesToEvenAndAnEmptyEditFailsTheCalculation)
{
    tick("cxCBoxtab5EnableCalcWaresOfShops", true);
    // "6,5" gives 6 and "7,5" gives 8, so halves go to the even number. "7,4" gives 7 as ordinary
    // rounding would.
    const std::pair<const char*, int> cases[] = {{"6,5", 6}, {"7,5", 8}, {"7,4", 7}};
    for (const auto& [typed, days] : cases) {
        setDays("cxCalcEditTab5DayOfShops", QString::fromLatin1(typed));
        calculate();
        EXPECT_EQ(shops().paramByName(QStringLiteral("INDAYFORBY")).intValue(), days) << typed;
    }
    // None of the three values produced a message.
    ASSERT_TRUE(responder.messageTexts().isEmpty());
    // An empty edit stops the calculation with the failure message and its reason, and with
    // nothing else.
    setDays("cxCalcEditTab5DayOfShops", QString());
    calculate();
    EXPECT_EQ(responder.messageTexts(), QStringList{kCalculationFailed + QStringLiteral("\nНе задано число дней")});
}

TEST_F(ReplenishmentTabTest, CorrectedQuantitiesRecomputeTheirFiguresAndReadOnlyCellsRefuse)
{
    tab->cxDateOfOrder->setValue(QDate(2024, 3, 5));
    tab->cxDateEditCalcWaresRest->setValue(QDate(2024, 3, 3));
    tick("cxChkBClaimToMainPlace", true);
    // The shop box is left as login leaves it, so the firm view and the take-back view get the
    // rows.
    calculate();
    // Tea comes 24 to a pack at 125: 30 make 1.25 packs, so 1, and 3750.
    const int tea = rowOf(firmView(), kTea);
    ASSERT_GE(tea, 0);
    // 30 at 125 gives 3750. 30 / 24 is 1.25, which rounds to 1 pack.
    ASSERT_TRUE(edit(firmView(), tea, "OUTWARESNEEDED", 30));
    EXPECT_EQ(firmView().rowValue(tea, QStringLiteral("OUTCOUNTPACK")).toInt(), 1);
    EXPECT_DOUBLE_EQ(firmView().rowValue(tea, QStringLiteral("OUTSUMOFCLAIM")).toDouble(), 3750);
    // The name and the pack count are computed, so their cells refuse edits.
    EXPECT_FALSE(edit(firmView(), tea, "OUTWARES", 1));
    EXPECT_FALSE(edit(firmView(), tea, "OUTCOUNTPACK", 5));

    const int back = rowOf(takeBackView(), kTea, 2);
    ASSERT_GE(back, 0);
    // A correction of 5 at 125 gives 625. The quantity to move cannot be edited.
    ASSERT_TRUE(edit(takeBackView(), back, "DATACORRECT", 5));
    EXPECT_DOUBLE_EQ(takeBackView().rowValue(back, QStringLiteral("SUMOFCLAIM")).toDouble(), 625);
    EXPECT_FALSE(edit(takeBackView(), back, "OSTFORMOVE", 5));
    // The corrections stay in the cache: nothing is applied to the database.
    EXPECT_GT(takeBack().pendingUpdateCount(), 0);
}

TEST_F(ReplenishmentTabTest, ACorrectedShopNeedCarriesItsSumPacksAndTheTotal)
{
    // The buffer calculation gives one tea row per shop, places 2, 3 and 4.
    calculateTeaForShops();
    const int first = rowOf(shopView(), kTea, 2);
    ASSERT_GE(first, 0);
    // Tea at 125, 24 to a pack: 30 make 3750 and 1.25 packs, so 1; 12 to a pack, 2.5: the even 2.
    ASSERT_TRUE(edit(shopView(), first, "OUTWARESNEEDED", 30));
    EXPECT_DOUBLE_EQ(shopView().rowValue(first, QStringLiteral("OUTSUMOFCLAIM")).toDouble(), 3750);
    EXPECT_EQ(shopView().rowValue(first, QStringLiteral("OUTCOUNTPACK")).toInt(), 1);
    // With 12 to a pack, 30 / 12 is 2.5. Halves go to even, so it becomes 2.
    ASSERT_TRUE(edit(shopView(), first, "OUTWARESINPACK", 12));
    EXPECT_EQ(shopView().rowValue(first, QStringLiteral("OUTCOUNTPACK")).toInt(), 2);
    // The footer follows the edit: 3750 for place 2, plus 125 times the need of each of the two
    // other outlets.
    double total = 0;
    for (int r = 0; r < shopView().rowCount(); ++r)
        total += shopView().rowValue(r, QStringLiteral("OUTSUMOFCLAIM")).toDouble();
    EXPECT_DOUBLE_EQ(shopView().footerValue(0).toDouble(), total);
    EXPECT_DOUBLE_EQ(total, 3750 + 125.0 * shopView().rowValue(rowOf(shopView(), kTea, 4),
                                                                 QStringLiteral("OUTWARESNEEDED")).toInt() +
                                125.0 * shopView().rowValue(rowOf(shopView(), kTea, 3),
                                                                 QStringLiteral("OUTWARESNEEDED")).toInt());
}

TEST_F(ReplenishmentTabTest, PacksLoadAsTheGridCountsWhatTheUserTypes)
{
    // The pack size is changed in the database before the calculation, so the loaded pack count
    // uses 12.
    run(QStringLiteral("update LISTWARES_EXT set PACKWARES = 12 where IDWARES = %1; commit;").arg(kTea));
    // The firm: 8 / 14 a day over 140 days and 2 until delivery, less 52 in stock: 30.
    calculateFirm("140", false);
    const int tea = rowOf(firmView(), kTea);
    ASSERT_GE(tea, 0);
    // The loaded need is 30, the same value that is typed again below.
    ASSERT_EQ(firmView().rowValue(tea, QStringLiteral("OUTWARESNEEDED")).toInt(), 30);
    // 2.5 packs of 12: the even 2, whether loaded or typed again.
    EXPECT_EQ(firmView().rowValue(tea, QStringLiteral("OUTCOUNTPACK")).toInt(), 2);
    // Typing the same 30 gives the same 2 packs, so loading and editing round alike.
    ASSERT_TRUE(edit(firmView(), tea, "OUTWARESNEEDED", 30));
    EXPECT_EQ(firmView().rowValue(tea, QStringLiteral("OUTCOUNTPACK")).toInt(), 2);
    // 42 / 12 is 3.5. The even neighbour is 4.
    ASSERT_TRUE(edit(firmView(), tea, "OUTWARESNEEDED", 42));
    EXPECT_EQ(firmView().rowValue(tea, QStringLiteral("OUTCOUNTPACK")).toInt(), 4);
}

TEST_F(ReplenishmentTabTest, EscapeCancelsTheCalculationAndTheViewsKeepTheirRows)
{
    calculateFirm("100", true);
    const int tea = rowOf(firmView(), kTea);
    ASSERT_GE(tea, 0);
    // The 7 of the first calculation, kept to see that the cancelled run leaves it alone.
    ASSERT_EQ(firmView().rowValue(tea, QStringLiteral("OUTWARESNEEDED")).toInt(), 7);
    const int takenBack = takeBackView().rowCount();
    ASSERT_GT(takenBack, 0);

    // Esc reaches the program while the calculation waits: both views keep their rows.
    setDays("cxCalcEditTab5DayOfsellers", QStringLiteral("140"));
    // The key is queued, not sent, so the program receives it only when it processes events while
    // the calculation waits.
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    calculate();
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    // The wait cursor has been removed after the cancel.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(firmView().rowValue(rowOf(firmView(), kTea), QStringLiteral("OUTWARESNEEDED")).toInt(), 7);
    EXPECT_EQ(takeBackView().rowCount(), takenBack);
    // The next calculation runs to its end.
    calculate();
    EXPECT_EQ(firmView().rowValue(rowOf(firmView(), kTea), QStringLiteral("OUTWARESNEEDED")).toInt(), 30);
}

TEST_F(ReplenishmentTabTest, TheShopTransferFileHoldsTheCorrectedNeedsInCp1251)
{
    calculateTeaForShops();
    const int first = rowOf(shopView(), kTea, 2);
    const int second = rowOf(shopView(), kTea, 3);
    const int third = rowOf(shopView(), kTea, 4);
    // Needs of 3, 0 and 12. The outlet with 0 gets no line, since transfer lines leave out
    // anything at or below 0.
    ASSERT_TRUE(edit(shopView(), first, "OUTWARESNEEDED", 3));
    ASSERT_TRUE(edit(shopView(), second, "OUTWARESNEEDED", 0));
    ASSERT_TRUE(edit(shopView(), third, "OUTWARESNEEDED", 12));

    // The file name holds the time in seconds. Taking the time before and after the write accepts
    // either second if the clock ticks during it.
    const QDateTime before = QDateTime::currentDateTime();
    writeTransfers("N110");
    const QDateTime after = QDateTime::currentDateTime();
    const QStringList files = shopFiles();
    ASSERT_EQ(files.size(), 1);
    // chopped(4) drops ".txt", leaving the name that shopFileName builds.
    const QString name = files.front().chopped(4);
    EXPECT_TRUE(name == ClaimTransferFile::shopFileName(before) ||
                name == ClaimTransferFile::shopFileName(after))
        << name.toStdString();
    // The path without its extension is shown first; no other message follows.
    EXPECT_EQ(responder.messageTexts(), QStringList{transferFolder() + QLatin1Char('/') + name});
    // The golden file is compared byte for byte, so the code page, the field order and the CRLF
    // line ends all count.
    const QByteArray golden = readFile(qEnvironmentVariable("KORVEL_SOURCE_DIR") +
                                       QStringLiteral("/tests/workspace/golden/shoptransfer.txt"));
    EXPECT_EQ(readFile(transferFolder() + QLatin1Char('/') + files.front()), golden);
}

TEST_F(ReplenishmentTabTest, TheFileFollowsTheViewsSortAndFilter)
{
    calculateTeaForShops();
    // Each need equals the place id, so each line's quantity shows which outlet it came from.
    for (int place : {2, 3, 4})
        ASSERT_TRUE(edit(shopView(), rowOf(shopView(), kTea, place), "OUTWARESNEEDED", place));
    TableView& view = shopView();
    // Sorted by outlet name, descending, so shop 3 comes before shop 1.
    view.setSortOrder(view.columnByFieldName(QStringLiteral("OUTPLACE")),
                      platform::grid::SortOrder::Descending);
    platform::grid::ColumnFilter filter;
    filter.kind = platform::grid::ColumnFilter::Kind::Values;
    // The filter keeps shops 1 and 3. The line of shop 2 must not appear in the file.
    filter.values = {q("Магазин №1 (ул. Ленина)"), q("Магазин №3 (ул. Победы)")};
    view.setColumnFilter(view.columnByFieldName(QStringLiteral("OUTPLACE")), filter);
    writeTransfers("N110");
    ASSERT_EQ(shopFiles().size(), 1);
    const QString text =
        platform::format::fromCp1251(readFile(transferFolder() + QLatin1Char('/') + shopFiles().front()));
    // Shop 3 has need 4 (place 4) and shop 1 has need 2 (place 2), in the view's descending order.
    EXPECT_EQ(text, q("МАГ-03|Магазин №3 (ул. Победы)|0000000009|Чай черный 100 пак.|4\r\n"
                      "МАГ-01|Магазин №1 (ул. Ленина)|0000000009|Чай черный 100 пак.|2\r\n"));
}

TEST_F(ReplenishmentTabTest, TheTakeBackFileWritesTheCorrections)
{
    // The take-back box is ticked so its view is loaded.
    tick("cxChkBClaimToMainPlace", true);
    calculate();
    TableView& view = takeBackView();
    ASSERT_GT(view.rowCount(), 0);
    // Every correction is set to 0 first, so only the one set to 4 below writes a line.
    for (int r = 0; r < view.rowCount(); ++r)
        ASSERT_TRUE(edit(view, r, "DATACORRECT", 0));
    ASSERT_TRUE(edit(view, rowOf(view, kTea, 2), "DATACORRECT", 4));
    // The take-back view's item writes the same kind of ClaimShop file as the shop item.
    writeTransfers("N110FromShop");
    ASSERT_EQ(shopFiles().size(), 1);
    EXPECT_EQ(
        readFile(transferFolder() + QLatin1Char('/') + shopFiles().front()),
        platform::format::toCp1251(q("МАГ-01|Магазин №1 (ул. Ленина)|0000000009|Чай черный 100 пак.|4\r\n")));
}

TEST_F(ReplenishmentTabTest, AGroupedViewIsRefusedBeforeAnyFileIsMade)
{
    calculateTeaForShops();
    // The shop view is grouped by outlet before any file is written.
    shopView().groupBy(shopView().columnByFieldName(QStringLiteral("OUTPLACE")));
    // The shop file: neither its folder nor the file, no path to confirm.
    ASSERT_FALSE(QFileInfo::exists(transferFolder()));
    writeTransfers("N110");
    EXPECT_EQ(responder.messageTexts(), QStringList{kGroupedRefusal});
    EXPECT_FALSE(QFileInfo::exists(transferFolder()));
    // The order file keeps what it held.
    QDir().mkpath(transferFolder());
    const QString order = transferFolder() + QStringLiteral("/ImportClaim.txt");
    QFile earlier(order);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier order\r\n");
    earlier.close();
    responder.clear();
    // Called directly, with no menu involved, and still refused on the grouped view.
    ClaimTransferFile::writeOrderFile(shopView(), QStringLiteral("OUTWARESNEEDED"));
    EXPECT_EQ(responder.messageTexts(), QStringList{kGroupedRefusal});
    EXPECT_EQ(readFile(order), QByteArray("earlier order\r\n"));
    EXPECT_TRUE(shopFiles().isEmpty());
}

// Names that Windows-1251 cannot hold: a sign in an outlet's name and an emoji
// in the tea's, set in the database before login so the lists show them.
class ReplenishmentTabNames : public ReplenishmentTabTest
{
protected:
    void SetUp() override
    {
        // The names are changed in the database before the base SetUp logs in, so the lists the
        // program loads at login already hold them. The star and the emoji have no Windows-1251
        // form.
        run(QString::fromUtf8("update LISTPLACE set NAME = 'Магазин №1 ★' where ID = 2;\n"
                              "update LISTWARES set NAME = 'Чай 🍵 черный' where ID = 9;\n"
                              "commit;"));
        // The base SetUp starts the program and logs in after the update.
        ReplenishmentTabTest::SetUp();
    }
};

TEST_F(ReplenishmentTabNames, NamesOutsideTheCodePageAreToldBeforeTheFileIsWritten)
{
    calculateTeaForShops();
    // Places 2 and 3 get needs 2 and 3. Place 4 gets 0 and has no line.
    for (int place : {2, 3})
        ASSERT_TRUE(edit(shopView(), rowOf(shopView(), kTea, place), "OUTWARESNEEDED", place));
    ASSERT_TRUE(edit(shopView(), rowOf(shopView(), kTea, 4), "OUTWARESNEEDED", 0));
    const QString warning =
        q("В названиях есть знаки, которых нет в кодировке Windows-1251; в файле они будут заменены на «?»:\n");
    writeTransfers("N110");
    const QStringList texts = responder.messageTexts();
    // Two messages: the path first, then the warning listing the names.
    ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
    // Each changed name once, after the path and before the file.
    QStringList named = texts[1].mid(warning.size()).split(u'\n');
    named.sort();
    EXPECT_TRUE(texts[1].startsWith(warning)) << texts[1].toStdString();
    EXPECT_EQ(named, (QStringList{q("Магазин №1 ★"), q("Чай 🍵 черный")}));
    ASSERT_EQ(shopFiles().size(), 1);
    QStringList lines =
        platform::format::fromCp1251(readFile(transferFolder() + QLatin1Char('/') + shopFiles().front()))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.sort();
    // Each unmappable sign becomes one "?". The emoji also gives a single "?", and the other
    // outlet's name is written unchanged.
    EXPECT_EQ(lines, (QStringList{q("МАГ-01|Магазин №1 ?|0000000009|Чай ? черный|2"),
                                  q("МАГ-02|Магазин №2 (пр. Мира)|0000000009|Чай ? черный|3")}));

    // Names that fit are written without a word.
    responder.clear();
    // Places 2 and 3 go to 0, as place 4 already is. writeOrderFile then shows no message at all.
    ASSERT_TRUE(edit(shopView(), rowOf(shopView(), kTea, 2), "OUTWARESNEEDED", 0));
    ASSERT_TRUE(edit(shopView(), rowOf(shopView(), kTea, 3), "OUTWARESNEEDED", 0));
    ClaimTransferFile::writeOrderFile(shopView(), QStringLiteral("OUTWARESNEEDED"));
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
}

TEST_F(ReplenishmentTabTest, AFolderThatCannotBeCreatedWritesNothing)
{
    // The base is a file, so no folder can be made inside it.
    const QString base = folder.path() + QStringLiteral("/plain-file");
    // A plain file at the base path, so no ClaimCross1C folder can be created under it.
    QFile file(base);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The settings are rewritten after login, and the write still picks up this WorkingDir.
    folder.writeIni(settingsFor(db.path()) + QStringLiteral("[ClaimCross]\nWorkingDir=%1\n").arg(base));
    calculateTeaForShops();
    writeTransfers("N110");
    // The only message names the folder that could not be made.
    EXPECT_EQ(responder.messageTexts(),
              QStringList{QStringLiteral("Cannot create ") + base + QStringLiteral("/ClaimCross1C")});
}

TEST_F(ReplenishmentTabTest, WithoutTheSectionTheFilesGoBesideTheExecutable)
{
    // No folder named: beside the executable, never at the root of the file system.
    const struct
    {
        // The trace label of the case.
        const char* name;
        // The settings text appended after the base settings.
        const char* section;
    } cases[] = {
        {"no section", ""},
        {"empty folder", "[ClaimCross]\nWorkingDir=\n"},
        {"blank folder", "[ClaimCross]\nWorkingDir=   \n"},
        {"no key", "[ClaimCross]\nOther=1\n"},
    };
    // The calculation runs once. Each case then only rewrites the settings and writes again.
    calculateTeaForShops();
    // The fixture's program folder, where the files are expected when no usable WorkingDir is
    // given.
    const QDir beside(folder.path() + QStringLiteral("/ClaimCross1C"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before each case, so the single file counted belongs to this case.
        QDir(beside).removeRecursively();
        folder.writeIni(settingsFor(db.path()) + QString::fromUtf8(c.section));
        writeTransfers("N110");
        EXPECT_EQ(beside.entryList({QStringLiteral("ClaimShop*.txt")}, QDir::Files).size(), 1);
        // Nothing is written to ClaimCross1C at the root of the file system.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/ClaimCross1C")));
    }
}

TEST_F(ReplenishmentTabTest, TheOrderFileIsRewrittenWithoutAsking)
{
    calculateTeaForShops();
    const QString path = transferFolder() + QStringLiteral("/ImportClaim.txt");
    // The first write creates ImportClaim.txt in the transfer folder.
    ClaimTransferFile::writeOrderFile(shopView(), QStringLiteral("OUTWARESNEEDED"));
    // Place 2, whose code is МАГ-01, now gets no line.
    ASSERT_TRUE(edit(shopView(), rowOf(shopView(), kTea, 2), "OUTWARESNEEDED", 0));
    ClaimTransferFile::writeOrderFile(shopView(), QStringLiteral("OUTWARESNEEDED"));
    // Rewriting the file shows no message and asks nothing.
    EXPECT_TRUE(responder.messageTexts().isEmpty());
    // The file equals the view's current lines joined with CRLF, with a CRLF after the last line
    // too.
    EXPECT_EQ(platform::format::fromCp1251(readFile(path)),
              ClaimTransferFile::transferLines(shopView(), QStringLiteral("OUTWARESNEEDED"))
                      .join(QStringLiteral("\r\n")) +
                  QStringLiteral("\r\n"));
    // МАГ-01 is gone, so the file was replaced rather than appended to.
    EXPECT_FALSE(platform::format::fromCp1251(readFile(path)).contains(q("МАГ-01")));
}

// The group footers sum where the user groups by the columns they belong to
// (the goods or the outlet for the shop view) and stay empty for other groupings.
TEST_F(ReplenishmentTabTest, GroupFootersShowOnlyForTheirGroupingColumns)
{
    calculateTeaForShops();
    TableView& view = shopView();
    // The view has three group footer items.
    ASSERT_EQ(view.groupItems().size(), 3u);
    struct Case
    {
        const char* field;
        bool shown;
    };
    // Only grouping by the outlet or by the goods gives footer values.
    const Case cases[] = {{"OUTPLACE", true}, {"OUTWARES", true}, {"TYPEABC", false}, {"OUTDAYOST", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Grouping is cleared each time, so only one column groups the view.
        view.clearGrouping();
        view.groupBy(view.columnByFieldName(QString::fromLatin1(c.field)));
        ASSERT_TRUE(view.isGrouped());
        // Row 0 of a grouped view is a group row, which carries the footer.
        ASSERT_FALSE(view.isDataRow(0));
        for (int item = 0; item < 3; ++item)
            EXPECT_EQ(view.groupFooterValue(0, item).isValid(), c.shown) << item;
    }
    // The firm view's popup offers "Настройка полей", which does nothing.
    QAction* settings = tab->PopupMenuFirm->findChild<QAction*>(QStringLiteral("N50"));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->text(), q("Настройка полей"));
    responder.clear();
    support::trigger(settings);
    // Triggering it shows nothing.
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(ReplenishmentTabTest, TheFirmsGoodsGoIntoTheBuffer)
{
    // A calculation with the boxes as login leaves them, which fills the firm view.
    calculate();
    ASSERT_GT(firmView().rowCount(), 0);
    // N49 puts the firm view's goods into the user's buffer.
    support::trigger(tab->PopupMenuFirm, QStringLiteral("N49"));
    // A separate connection reads the rows from the database.
    auto connection = db.connection();
    platform::dataset::Query count(*connection);
    count.sql().setText(QStringLiteral("select count(*) from BUFFERDATA where USERID = %1 and AOBJECT = 4")
                            .arg(KorvelGlobalVar::UserId));
    count.open();
    // One buffer row with object 4 for each row of the firm view.
    EXPECT_EQ(count.field(0).asInteger(), firmView().rowCount());
}

TEST_F(ReplenishmentTabTest, ExportAndPrintTakeTheGridOfTheActiveLevel)
{
    tab->cxDateOfOrder->setValue(QDate(2024, 3, 5));
    tab->cxDateEditCalcWaresRest->setValue(QDate(2024, 3, 3));
    calculate();
    // Level 1 is the firm view, so the export has to take its grid.
    tab->cxGrid2->setActiveLevel(tab->cxGrid2->level(1));
    const QString chosen = folder.path() + QStringLiteral("/export.xls");
    // The save dialog is answered with export.xls.
    responder.answerPath(chosen);
    support::click(window, QStringLiteral("cxButton32"));
    ASSERT_EQ(responder.shown().size(), 1u);
    // The dialog is recorded under the name GridToECXEL, with filter index 1.
    EXPECT_EQ(responder.shown()[0].file.fileName, QStringLiteral("GridToECXEL"));
    EXPECT_EQ(responder.shown()[0].file.filterIndex, 1);
    // python3 with openpyxl reads the header row of the active sheet, joined by "|". It opens
    // export.xlsx, the name under which the test expects the exported file.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl,sys\n"
                                 "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "print('|'.join(str(c.value) for c in ws[1]))"),
                  folder.path() + QStringLiteral("/export.xlsx")});
    // Waits up to 20 seconds for the script to finish.
    ASSERT_TRUE(python.waitForFinished(20000));
    const QString header = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    // The firm view's first column headers, which the export has to take from the active level.
    EXPECT_TRUE(header.startsWith(q("N|Наименование товара|Товарный код|Товарная группа")))
        << header.toStdString();

    // The preview is rejected, so nothing is printed.
    responder.onWindow(QStringLiteral("PrintPreview"), [](QDialog& preview) { preview.reject(); });
    support::click(window, QStringLiteral("cxButton45"));
    // Printing picks link 4 of the printer component.
    EXPECT_EQ(window->dxComponentPrinterCrossAnal.currentLinkNumber(), 4);
}

TEST_F(ReplenishmentTabTest, ARightClickOnTheRowsOpensTheViewsPopup)
{
    // The shop and take-back levels share the transfers popup. The firm level has its own menu.
    const std::pair<int, QMenu*> levels[] = {
        {0, tab->PopupMenuTransfers}, {1, tab->PopupMenuFirm}, {2, tab->PopupMenuTransfers}};
    for (const auto& [level, menu] : levels) {
        tab->cxGrid2->setActiveLevel(tab->cxGrid2->level(level));
        QApplication::processEvents();
        auto* view = qobject_cast<TableView*>(tab->cxGrid2->currentView());
        ASSERT_NE(view, nullptr);
        QWidget* rows = view->tableWidget()->viewport();
        // A point inside the rows area of the viewport.
        const QPoint at(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, rows->mapToGlobal(at));
        // Sent synchronously, so the menu is already shown when the check runs.
        QApplication::sendEvent(rows, &event);
        EXPECT_TRUE(menu->isVisible()) << "level " << level;
        // Hidden again, so the next level's check starts from a closed menu.
        menu->hide();
    }
    QStringList transfers;
    // The transfers popup holds exactly these two items, with their texts as written, including
    // the double space in the first.
    for (const QAction* item : tab->PopupMenuTransfers->actions())
        transfers << item->text();
    EXPECT_EQ(transfers, (QStringList{q("Формирование перемещений  в 1С"),
                                      q("Формирование перемещений в 1С с магазина")}));
}

// The lines of any view with the transfer columns: quantities rounded halves to
// even, nothing at or below 0, names and codes written as they are.
TEST(ClaimTransferLines, QuantitiesRoundToEvenAndTextsStayUnchanged)
{
    namespace ds = platform::dataset;
    // A dataset of its own, not tied to the program, with just the five columns a transfer line
    // reads.
    ds::Dataset records;
    records.openEmpty({support::fieldDef("PLACE1C", ds::DataType::String, 20),
                       support::fieldDef("OUTPLACE", ds::DataType::String, 40),
                       support::fieldDef("WARES1C", ds::DataType::String, 20),
                       support::fieldDef("OUTWARES", ds::DataType::String, 40),
                       support::fieldDef("QUANTITY", ds::DataType::Double)});
    // The rows cover the cases in turn: 2.5 gives 2, 3.5 gives 4, 0.4 and 0.5 round to 0 and are
    // dropped, -2 is dropped, and 1.5 gives 2.
    const struct
    {
        QVariant placeCode;
        const char* place;
        double quantity;
    } rows[] = {{q("МАГ-01"), "Лавка|угловая", 2.5}, {QVariant(), "Киоск", 3.5},
                {q("МАГ-02"), "Склад", 0.4},         {q("МАГ-03"), "Точка", -2},
                {q("МАГ-04"), "Ярмарка", 0.5},       {q("МАГ-05"), "Рынок", 1.5}};
    for (const auto& row : rows) {
        records.append();
        // A row without a code leaves the field unset, and its line starts with an empty field.
        if (row.placeCode.isValid())
            records.field(0).setValue(row.placeCode);
        records.field(1).setValue(q(row.place));
        records.field(2).setValue(QStringLiteral("0000000001"));
        records.field(3).setValue(q("Молоко 3,2% 1 л"));
        records.field(4).setValue(row.quantity);
        records.post();
    }
    // The view gets one column per field, by field name, over the dataset.
    ds::DataSource source(&records);
    TableView view;
    for (const char* field : {"PLACE1C", "OUTPLACE", "WARES1C", "OUTWARES", "QUANTITY"})
        view.createColumn(QString::fromLatin1(field));
    view.setDataSource(&source);
    // "Лавка|угловая" keeps its bar, so a "|" inside a name is written as it is.
    EXPECT_EQ(ClaimTransferFile::transferLines(view, QStringLiteral("QUANTITY")),
              (QStringList{q("МАГ-01|Лавка|угловая|0000000001|Молоко 3,2% 1 л|2"),
                           q("|Киоск|0000000001|Молоко 3,2% 1 л|4"),
                           q("МАГ-05|Рынок|0000000001|Молоко 3,2% 1 л|2")}));
}

TEST(ClaimTransferLines, TheShopFileIsNamedByDateAndTimeWithoutSeparators)
{
    // The name is day-month-year followed directly by hour-minute-second, with dashes inside each
    // part and nothing between the two parts.
    EXPECT_EQ(ClaimTransferFile::shopFileName(QDateTime(QDate(2026, 12, 14), QTime(16, 43, 48))),
              QStringLiteral("ClaimShop14-12-202616-43-48"));
    // Single-digit days, months and times are padded to two digits.
    EXPECT_EQ(ClaimTransferFile::shopFileName(QDateTime(QDate(2024, 3, 5), QTime(7, 5, 9))),
              QStringLiteral("ClaimShop05-03-202407-05-09"));
}

} // namespace
