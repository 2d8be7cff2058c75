// The reference windows and small reports on a copy of the fixture, opened from the
// main window after login as the user opens them: the outlets and their price
// adjustments, the outlets' efficiency, the suppliers' terms and goods, the document
// selections, the shop stock of one goods item and the currency rates. Edits are
// read back by another attachment; figures are worked out from the fixture.
#include "analysis/KorvelCrossZatarty.h"
#include "analysis/KorvelDetailShopOst.h"
#include "analysis/KorvelPlaceAnaliz.h"
#include "analysis/KorvelSelectDocs.h"
#include "analysis/KorvelSellers.h"
#include "analysis/KorvelValCurs.h"
#include "analysis/korvelSelWares.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/grid/chartview.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/ui/responderhook.h"
#include "platform/ui/datefield.h"
#include "support/splitloads.h"
#include "tests/workspace/programfixture.h"
#include "workspace/ReplenishmentTab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTabWidget>
#include <QTimer>
#include <memory>
#include <gtest/gtest.h>

// Google Test looks for a PrintTo overload next to the printed type, so defining it at global
// scope beside QString makes failed expectations on QString values print the text, converted to
// UTF-8 and wrapped in quotes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using platform::grid::TableView;
using platform::ui::Button;

// The menu captions, titles and expected texts in these tests are UTF-8 literals with Cyrillic
// letters, so they must be decoded as UTF-8 to compare equal to the strings the program builds.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Fixture for every test here: each test starts the program on its own copy of the fixture and
// logs in. The helpers read stored values through separate attachments and find, focus and edit
// rows in the windows' grids.
class ReferenceWindows : public support::ProgramTest
{
protected:
    // Every test starts from the main window after a successful login. SetUp fails the test at
    // once if logging in raised any message, so a later message check sees only what the test
    // itself caused.
    void SetUp() override
    {
        start();
        login();
        // The joined message texts are printed on failure, so the message that appeared is visible
        // in the test output.
        ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    }

    // Opens a new connection for each query, so it sees only what some attachment has already
    // committed. The tests use this to prove that an edit reached the database rather than only
    // the window's own transaction. The connection is closed before the value is returned.
    QVariant stored(const QString& sql) const
    {
        auto connection = db.connection();
        QVariant value = support::queryValue(*connection, sql);
        connection->close();
        return value;
    }
    // Used for count(*) queries; a value that does not convert to int reads as 0.
    int count(const QString& sql) const { return stored(sql).toInt(); }

    // Opens a window through a menu item and runs the test's steps on it while it is shown.
    template <class Window> void open(const QStringList& path, std::function<void(Window&)> steps)
    {
        // Set by the handler, so the test fails when the menu path opened no window of this class.
        bool ran = false;
        // The handler is registered before the menu is triggered because the responder calls it
        // when a window with this class name comes up. The steps therefore run while that window
        // is on screen, during the menu call.
        responder.onWindow(QString::fromLatin1(Window::staticMetaObject.className()), [&](QDialog& dialog) {
            ran = true;
            // Lets pending show and activation events reach the window before the steps read its
            // grids.
            QApplication::processEvents();
            // The window was matched by its meta-object class name, so the QDialog the responder
            // passes is the Window type registered above.
            steps(static_cast<Window&>(dialog));
            // Closing a window that the steps left open ends its showing, so the menu call can
            // return. Windows the steps already closed through their own buttons are left alone.
            if (dialog.isVisible())
                dialog.close();
        });
        support::triggerMenu(window, path);
        EXPECT_TRUE(ran) << path.join('/').toStdString();
    }
    // The same through an item that the menu keeps hidden.
    template <class Window> void openHidden(const char* item, std::function<void(Window&)> steps)
    {
        // The same pattern as open(), except that the window is reached through a menu action that
        // the user cannot see.
        bool ran = false;
        responder.onWindow(QString::fromLatin1(Window::staticMetaObject.className()), [&](QDialog& dialog) {
            ran = true;
            QApplication::processEvents();
            steps(static_cast<Window&>(dialog));
            if (dialog.isVisible())
                dialog.close();
        });
        // The action is looked up by its object name. The assertion ends this helper when the name
        // matches no action.
        QAction* hidden = action(item);
        ASSERT_NE(hidden, nullptr) << item;
        // Confirms that the item really is hidden from the user before the test triggers it
        // directly.
        EXPECT_FALSE(hidden->isVisible()) << item;
        hidden->trigger();
        // On failure this also prints any messages shown, which usually tell why the window did
        // not come up.
        EXPECT_TRUE(ran) << item << " " << responder.messageTexts().join(QLatin1Char('|')).toStdString();
    }

    // Linear search by field value using QVariant's ==. It returns the first matching row, or -1
    // when no row matches. Callers pass the result to focus(), which rejects -1.
    static int rowWhere(const TableView& view, const char* field, const QVariant& value)
    {
        for (int r = 0; r < view.rowCount(); ++r)
            if (view.rowValue(r, QString::fromLatin1(field)) == value)
                return r;
        return -1;
    }
    // The assertion rejects a row of -1 left by a failed rowWhere before any row is focused.
    static void focus(TableView& view, int row)
    {
        ASSERT_GE(row, 0);
        view.setFocusedRowIndex(row);
        // Processing events after the focus change lets detail grids and lookups follow the newly
        // focused master row before the next check.
        QApplication::processEvents();
    }
    // Writes into the focused row's cell, which puts the underlying dataset into edit mode without
    // posting it. The outlet test checks isEditing right after such calls.
    static void setCell(TableView& view, const char* field, const QVariant& value)
    {
        view.setFocusedCellValue(view.columnByFieldName(QString::fromLatin1(field)), value);
    }
    // Returns captions in column order and skips hidden columns. The tests compare whole lists, so
    // a reordered or newly shown column makes them fail.
    static QStringList visibleCaptions(const TableView& view)
    {
        QStringList captions;
        for (int c = 0; c < view.columnCount(); ++c)
            if (view.column(c)->isVisible())
                captions << view.column(c)->caption();
        return captions;
    }
};

// ---- Outlets and warehouses ----------------------------------------------------

TEST_F(ReferenceWindows, OutletsListTheirPriceAdjustmentsByName)
{
    // The window holds two grids: outlets above, and below them the price adjustments of the
    // focused outlet. The test walks through outlets 1, 2 and 3, counting 0, 2 and 1 adjustments.
    open<TFrmCrossZatarty>(
        {q("Справочники"), q("Торговые точки и склады"), q("Список торговых точек и складов")},
        [&](TFrmCrossZatarty& w) {
            EXPECT_EQ(w.windowTitle(), q("Торговые точки и склажы"));
            // The window is parented to the main window that opened it.
            EXPECT_EQ(w.parent(), window.data());
            TableView& places = *w.cxGrid1DBTableView1;
            TableView& prices = *w.cxGrid2DBTableView1;
            EXPECT_EQ(visibleCaptions(places), (QStringList{q("Наименование торговой точки"), q("Площадь в кв.м."),
                                                            q("Анализ реализации"), q("Статус точки")}));
            // The outlets list can be edited but offers no insertion or deletion of outlets.
            EXPECT_FALSE(places.isInserting());
            EXPECT_FALSE(places.isDeleting());
            // Four places in the fixture: the warehouse with ID 1 and shops with IDs 2 to 4.
            ASSERT_EQ(places.rowCount(), 4);
            const int warehouse = rowWhere(places, "ID", 1);
            // The display texts come from lookups, so the stored codes show as words: CALCWARES as
            // yes or no, and STATUSPLACE as the outlet's status name.
            EXPECT_EQ(places.rowDisplayText(warehouse, QStringLiteral("CALCWARES")), q("Нет"));
            EXPECT_EQ(places.rowDisplayText(warehouse, QStringLiteral("STATUSPLACE")), q("Распределительный"));

            // The warehouse has no adjustments; shop 1 has two, named by their price types.
            focus(places, warehouse);
            EXPECT_EQ(prices.rowCount(), 0);
            focus(places, rowWhere(places, "ID", 2));
            ASSERT_EQ(prices.rowCount(), 2);
            const int retail = rowWhere(prices, "IDPRICE", 2);
            // Both IDPRICE and TYPEPRICE display names from the price-type lookup rather than
            // their numeric codes.
            EXPECT_EQ(prices.rowDisplayText(retail, QStringLiteral("IDPRICE")), q("Розничная цена"));
            EXPECT_EQ(prices.rowDisplayText(retail, QStringLiteral("TYPEPRICE")), q("Розничная цена"));
            const int wholesale = rowWhere(prices, "IDPRICE", 4);
            EXPECT_EQ(prices.rowDisplayText(wholesale, QStringLiteral("IDPRICE")), q("Оптовая цена"));
            // Adjustments are signed percentages; shop 1's wholesale price sits 3 below its base
            // price.
            EXPECT_DOUBLE_EQ(prices.rowValue(wholesale, QStringLiteral("DELTAPRICE")).toDouble(), -3);
            focus(places, rowWhere(places, "ID", 3));
            EXPECT_EQ(prices.rowCount(), 1);
        });
}

// An outlet row edited but never posted is still written when the window's closing button is
// pressed.
TEST_F(ReferenceWindows, OutletChangedAndStillInEditIsWrittenOnClosing)
{
    open<TFrmCrossZatarty>(
        {q("Справочники"), q("Торговые точки и склады"), q("Список торговых точек и складов")},
        [&](TFrmCrossZatarty& w) {
            TableView& places = *w.cxGrid1DBTableView1;
            focus(places, rowWhere(places, "ID", 3));
            // Both edits leave the row in edit mode; nothing is posted before the closing button.
            setCell(places, "SQUARE", 200);
            setCell(places, "CALCWARES", QStringLiteral("N"));
            ASSERT_TRUE(w.UniQryDSListPlaceForUpdate.isEditing());
            // cxButton2 closes the window. After it the outlets query is no longer active, so its
            // edits had to be written before it closed.
            support::click(&w, QStringLiteral("cxButton2"));
            EXPECT_FALSE(w.isVisible());
            EXPECT_FALSE(w.UniQryDSListPlaceForUpdate.isActive());
        });
    // Read by a separate attachment, so the two values are committed, not just posted.
    EXPECT_EQ(stored(QStringLiteral("select SQUARE from LISTPLACE where ID = 3")).toDouble(), 200);
    EXPECT_EQ(stored(QStringLiteral("select CALCWARES from LISTPLACE where ID = 3")).toString(), QStringLiteral("N"));
    // The other outlets keep what they had.
    EXPECT_EQ(stored(QStringLiteral("select SQUARE from LISTPLACE where ID = 2")).toDouble(), 250);
}

// The adjustments grid adds, changes and deletes rows for whichever outlet is focused. The changes
// are never saved by a button, yet they are read back from another attachment after the helper
// closes the window.
TEST_F(ReferenceWindows, PriceAdjustmentsAreAddedChangedAndDeletedForTheCurrentOutlet)
{
    open<TFrmCrossZatarty>(
        {q("Справочники"), q("Торговые точки и склады"), q("Список торговых точек и складов")},
        [&](TFrmCrossZatarty& w) {
            TableView& places = *w.cxGrid1DBTableView1;
            TableView& prices = *w.cxGrid2DBTableView1;
            // Shop 3 (place 4) gets a purchase-price adjustment of 7.5 %.
            focus(places, rowWhere(places, "ID", 4));
            ASSERT_EQ(prices.rowCount(), 0);
            // The new row gets its ID from the focused outlet, place 4; only IDPRICE, DELTAPRICE
            // and TYPEPRICE are set here.
            prices.appendRecord();
            setCell(prices, "IDPRICE", 1);
            setCell(prices, "DELTAPRICE", 7.5);
            setCell(prices, "TYPEPRICE", 3);
            prices.post();
            EXPECT_EQ(prices.rowCount(), 1);
            // Shop 1's wholesale adjustment goes, its retail one becomes 6 %.
            focus(places, rowWhere(places, "ID", 2));
            focus(prices, rowWhere(prices, "IDPRICE", 4));
            // The deletion goes through the adjustments dataset itself, on the row that focus()
            // just made current.
            w.UniQryDSListPlaceAdd.deleteRecord();
            focus(prices, rowWhere(prices, "IDPRICE", 2));
            setCell(prices, "DELTAPRICE", 6);
            prices.post();
        });
    EXPECT_EQ(count(QStringLiteral("select count(*) from LISTPLACEADD where ID = 4 and IDPRICE = 1 and "
                                   "DELTAPRICE = 7.5 and TYPEPRICE = 3")),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from LISTPLACEADD where ID = 2 and IDPRICE = 4")), 0);
    EXPECT_EQ(stored(QStringLiteral("select DELTAPRICE from LISTPLACEADD where ID = 2 and IDPRICE = 2")).toDouble(),
              6);
    // Three rows before (2 + 1 + 0) plus one added and one deleted still leaves three.
    EXPECT_EQ(count(QStringLiteral("select count(*) from LISTPLACEADD")), 3);
}

// ---- Outlet efficiency ------------------------------------------------------------

class OutletEfficiencyWindow : public ReferenceWindows
{
protected:
    // Adds five cost records to the fixture for the efficiency window, committing them so the
    // window's own attachment sees them.
    void SetUp() override
    {
        ReferenceWindows::SetUp();
        // Costs of the fortnight: 500 at shop 1 and 1041 booked to no outlet in February,
        // 300 at shop 2 in March; one not counted, one before the period.
        run(QStringLiteral(
            R"(insert into ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", USEIT, "TYPE") values (1, '20.02.2024', 2, 2, 1, 500, 1, 2);
insert into ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", USEIT, "TYPE") values (2, '21.02.2024', 2, NULL, 1, 1041, 1, 2);
insert into ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", USEIT, "TYPE") values (3, '01.03.2024', 3, 3, 2, 300, 1, 2);
insert into ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", USEIT, "TYPE") values (4, '22.02.2024', 2, 4, 2, 999, 0, 2);
insert into ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", USEIT, "TYPE") values (5, '10.02.2024', 2, 2, 1, 777, 1, 2);
commit;)"));
    }
    // The period of 19.02.2024 to 03.03.2024 covers parts of February and March, so each shop gets
    // one row per month. cxButton4 runs the calculation for the two dates.
    static void calculate(TfrmPlaceAnaliz& w)
    {
        w.cxDateEdit1->setValue(QDate(2024, 2, 19));
        w.cxDateEdit2->setValue(QDate(2024, 3, 3));
        support::click(&w, QStringLiteral("cxButton4"));
    }
};

// The period defaults to today at both ends, and the grid has two levels: a table and a chart.
TEST_F(OutletEfficiencyWindow, OpensOnTodayFromItsHiddenItem)
{
    openHidden<TfrmPlaceAnaliz>("N17", [&](TfrmPlaceAnaliz& w) {
        EXPECT_EQ(w.windowTitle(), q("Торговые точки - эффективность работы"));
        EXPECT_EQ(w.cxDateEdit1->value(), QDate::currentDate());
        EXPECT_EQ(w.cxDateEdit2->value(), QDate::currentDate());
        EXPECT_EQ(w.cxGrid1->levelCount(), 2);
        EXPECT_EQ(w.cxGrid1->level(0)->caption(), q("Табличный вид"));
        EXPECT_EQ(w.cxGrid1->level(1)->caption(), q("Представление в виде графика"));
    });
}

// One way of counting outlet costs and the February costs each shop shows under it.
struct EfficiencyCase
{
    // The value stored in KorvelGlobalVar::ChoiceWayOfCalcRaschodForPlace before the window opens.
    int way;
    // Costs of shop 1, 2 and 3 in February (the month with the unbooked 1041).
    double februaryCosts[3];
};

// Runs the efficiency tests once for each EfficiencyCase given in INSTANTIATE_TEST_SUITE_P.
class OutletEfficiencyWays : public OutletEfficiencyWindow, public ::testing::WithParamInterface<EfficiencyCase>
{
};

TEST_P(OutletEfficiencyWays, FiguresAndMoneyTotalsOfTheFortnight)
{
    const EfficiencyCase& c = GetParam();
    // Set before the window opens, so the calculation run inside it uses this way.
    KorvelGlobalVar::ChoiceWayOfCalcRaschodForPlace = c.way;
    openHidden<TfrmPlaceAnaliz>("N17", [&](TfrmPlaceAnaliz& w) {
        calculate(w);
        TableView& v = *w.cxGrid1DBTableView1;
        // Three shops in analysis, two months each.
        ASSERT_EQ(v.rowCount(), 6);
        // February income 929 + 642 + 285, March 245.50 + 97 + 104.
        const char* const shops[] = {"Магазин №1 (ул. Ленина)", "Магазин №2 (пр. Мира)", "Магазин №3 (ул. Победы)"};
        const double februaryIncome[] = {929, 642, 285};
        // Starts at March's 300 at shop 2, which is the same under both ways because March has no
        // unbooked cost. February's figures are added in the loop. Way 1 ends at 300 + 500 = 800,
        // way 2 at 300 + 1000 + 361 + 180 = 1841.
        double costs = 300;
        for (int s = 0; s < 3; ++s) {
            int row = -1;
            // Finds the shop's February row by outlet name and month number. If several rows
            // matched, the last one would win.
            for (int r = 0; r < v.rowCount(); ++r)
                if (v.rowValue(r, QStringLiteral("OUTPLACE")).toString() == q(shops[s]) &&
                    v.rowValue(r, QStringLiteral("OUTMONTH")).toInt() == 2)
                    row = r;
            ASSERT_GE(row, 0) << shops[s];
            EXPECT_DOUBLE_EQ(v.rowValue(row, QStringLiteral("OUTDOCHOD")).toDouble(), februaryIncome[s]);
            // Under way 2, shop 1 shows its own 500 plus 250 m² at 2 per m², giving 1000. Shop 2
            // has no own February cost and gets 180.5 × 2 = 361. Shop 3's own 999 is not counted
            // (USEIT 0), leaving 90 × 2 = 180.
            EXPECT_DOUBLE_EQ(v.rowValue(row, QStringLiteral("OUTRASCHOD")).toDouble(), c.februaryCosts[s]);
            EXPECT_DOUBLE_EQ(v.rowValue(row, QStringLiteral("OUTOPERATIONDOCHOD")).toDouble(),
                             februaryIncome[s] - c.februaryCosts[s]);
            costs += c.februaryCosts[s];
        }
        // Footer: income 1856 + 446.50 = 2302.50; costs as booked (and shared out).
        const double income = 2302.5;
        // Footer 0 sums income, footer 1 costs and footer 2 profit. Under way 1 the profit is
        // 2302.5 - 800 = 1502.5; under way 2 it is 2302.5 - 1841 = 461.5.
        EXPECT_DOUBLE_EQ(v.footerValue(0).toDouble(), income);
        EXPECT_DOUBLE_EQ(v.footerValue(1).toDouble(), costs);
        EXPECT_DOUBLE_EQ(v.footerValue(2).toDouble(), income - costs);
        // The footer shows money in the display format: a non-breaking space between thousands, a
        // comma before the kopecks and the currency suffix.
        EXPECT_EQ(v.footerText(0), q("2\u00a0302,50р."));
    });
    // The efficiency stays open for the next showing.
    EXPECT_TRUE(KorvelDataModule->IBQrCalcPlace.isActive());
}

// Cut into whole months on parallel attachments, the calculation shows the rows of the
// single statement in its order: month by month, the outlets in each.
TEST_P(OutletEfficiencyWays, SplitCalculationShowsTheSingleStatementsRowsInItsOrder)
{
    // Held for the whole test, so every calculation in it goes through the split path named in the
    // comment above.
    const support::ForcedSplit split;
    KorvelGlobalVar::ChoiceWayOfCalcRaschodForPlace = GetParam().way;
    // The second period runs from mid-January to March 20, so it spans three months and more rows
    // than the fortnight.
    const std::pair<QDate, QDate> periods[] = {{QDate(2024, 2, 19), QDate(2024, 3, 3)},
                                               {QDate(2024, 1, 15), QDate(2024, 3, 20)}};
    openHidden<TfrmPlaceAnaliz>("N17", [&](TfrmPlaceAnaliz& w) {
        for (const auto& [begin, end] : periods) {
            SCOPED_TRACE(begin.toString(Qt::ISODate).toStdString());
            w.cxDateEdit1->setValue(begin);
            w.cxDateEdit2->setValue(end);
            support::click(&w, QStringLiteral("cxButton4"));
            // A split that failed would surface as a message box, so none may appear.
            EXPECT_TRUE(responder.messageTexts().isEmpty())
                << responder.messageTexts().join('|').toStdString();
            platform::dataset::Query& efficiency = KorvelDataModule->IBQrCalcPlace;
            ASSERT_GT(efficiency.recordCount(), 0);
            // The grid shows exactly the records of the calculation query, with none dropped or
            // doubled by the split.
            EXPECT_EQ(w.cxGrid1DBTableView1->rowCount(), efficiency.recordCount());
            const std::vector<QString> shown = support::recordTexts(efficiency);
            // The split result is compared with the same query run again as one statement; the
            // rows must come in the same order.
            EXPECT_TRUE(support::sameOrder(shown, support::reopenedAsSingleStatement(efficiency)));
        }
    });
}

// Way 1: an outlet's own costs. Way 2: the unbooked 1041 is shared out by floor area,
// 1041 / (250 + 180.5 + 90) = 2 per square metre: 500, 361, 180.
INSTANTIATE_TEST_SUITE_P(Ways, OutletEfficiencyWays,
                         ::testing::Values(EfficiencyCase{1, {500, 0, 0}}, EfficiencyCase{2, {1000, 361, 180}}),
                         [](const auto& info) { return "Way" + std::to_string(info.param.way); });

// The chart level groups the calculation by month and draws two series per month.
TEST_F(OutletEfficiencyWindow, ChartSumsProfitAndCostsPerMonth)
{
    openHidden<TfrmPlaceAnaliz>("N17", [&](TfrmPlaceAnaliz& w) {
        calculate(w);
        // Switching the grid to its second level shows the chart view bound to the same data.
        w.cxGrid1->setActiveLevel(w.cxGrid1->level(1));
        platform::grid::ChartView& chart = *w.cxGrid1DBChartView1;
        ASSERT_EQ(chart.activeDataGroup()->fieldName(), QStringLiteral("OUTMONTH"));
        // One category for each month in the period: February and March.
        ASSERT_EQ(chart.categories().size(), 2);
        // February: profit 1856 - 500, costs 500; March: profit 446.50 - 300, costs 300.
        EXPECT_DOUBLE_EQ(chart.seriesValues(0)[0], 1356);
        EXPECT_DOUBLE_EQ(chart.seriesValues(1)[0], 500);
        EXPECT_DOUBLE_EQ(chart.seriesValues(0)[1], 146.5);
        EXPECT_DOUBLE_EQ(chart.seriesValues(1)[1], 300);
    });
}

// Two export clicks: the responder answers the first save dialog with a path and cancels the
// second, so only one file appears.
TEST_F(OutletEfficiencyWindow, ExportWritesTheTableAndACancelWritesNothing)
{
    // The requested path ends in .xml; the check below expects the file under the workbook type's
    // extension instead.
    const QString target = folder.path() + QStringLiteral("/efficiency.xml");
    responder.answerPath(target);
    // Queued after the path answer, so it applies to the second save dialog.
    responder.cancelDialog();
    openHidden<TfrmPlaceAnaliz>("N17", [&](TfrmPlaceAnaliz& w) {
        calculate(w);
        support::click(&w, QStringLiteral("cxButton2"));
        support::click(&w, QStringLiteral("cxButton2"));
    });
    // The dialog's preselected "XLSX" left chosen: a workbook under that type's extension.
    const QString written = folder.path() + QStringLiteral("/efficiency.xlsx");
    ASSERT_TRUE(QFile::exists(written));
    QProcess reader;
    // The workbook is read with openpyxl in a separate Python process. The script prints the
    // sheet's row count and the text of cell A1 on two lines.
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, openpyxl\ns = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                 "print(s.max_row)\nprint(s.cell(1, 1).value)"),
                  written});
    // The wait allows up to 60 seconds for Python to start and load the workbook.
    ASSERT_TRUE(reader.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split('\n');
    // With fewer than two lines the script failed, so its error output is printed.
    ASSERT_GE(lines.size(), 2) << reader.readAllStandardError().toStdString();
    // A header row, six rows and the footer row.
    EXPECT_EQ(lines[0].toInt(), 8);
    EXPECT_EQ(lines[1], q("Торговая точка"));
    // Both clicks must have shown a save dialog, including the cancelled one.
    int dialogs = 0;
    for (const support::Shown& shown : responder.shown())
        dialogs += shown.kind == support::Shown::Kind::SaveFile;
    EXPECT_EQ(dialogs, 2);
}

// The program's own message boxes and file dialogs shown for real, as on a desktop
// with no responder: each takes the activation from the window when it comes up.
// `answers` act on the boxes in the order they come up; the window manager then
// gives the activation back to `window`.
void answerForReal(QWidget& window, const std::function<void()>& open,
                   const std::vector<std::function<void(QWidget&)>>& answers)
{
    // Installing nullptr removes the test responder, so the program's boxes really come up. The
    // previous hook is kept and put back after `open` returns.
    platform::ui::ResponderHook* responder = platform::ui::installResponderHook(nullptr);
    // Shared with the timers, which may still be waiting when `open` has returned
    // without the boxes the test expected.
    struct State
    {
        // The answers are called one after another, in order, each on the next modal box that
        // comes up.
        std::vector<std::function<void(QWidget&)>> answers;
        QWidget* window = nullptr;
        // The number of answers already used; it is compared with the number given when the call
        // ends.
        std::size_t answered = 0;
        // Shared by all boxes of one call, so at most 1000 polls are made in total before the
        // polling gives up.
        int waits = 0;
        // Set once `open` has returned, so timers still queued stop without touching any box.
        bool over = false;
        // The box answered last. A box that is still closing must not be answered a second time.
        QPointer<QWidget> last;
        std::function<void()> next;
    };
    // Owned by this call alone. The timers hold only weak pointers, so a timer that fires after
    // the function has returned finds no State and does nothing.
    auto state = std::make_shared<State>();
    state->answers = answers;
    state->window = &window;
    std::weak_ptr<State> weak = state;
    // The stored lambda captures the weak pointer rather than the shared one, so State does not
    // own itself and is freed on return.
    state->next = [weak] {
        // A zero-delay timer runs inside whichever event loop is spinning, including a modal box's
        // own loop, so the poll can answer a box while `open` is still blocked in it.
        QTimer::singleShot(0, [weak] {
            const std::shared_ptr<State> s = weak.lock();
            if (!s || s->over)
                return;
            QWidget* box = QApplication::activeModalWidget();
            // No modal widget, the window itself, or the box just answered all mean the next box
            // has not appeared yet, so the poll is scheduled again.
            if (box == nullptr || box == s->window || box == s->last) {
                // Between two boxes: the next one is not up yet.
                if (++s->waits < 1000)
                    s->next();
                return;
            }
            s->last = box;
            // Each answer receives the box it is meant for and advances the count; polling stops
            // after the last answer.
            s->answers[s->answered++](*box);
            if (s->answered < s->answers.size())
                s->next();
        });
    };
    // The first poll is queued before `open` runs, so it is already waiting when the first box
    // starts its event loop.
    state->next();
    open();
    state->over = true;
    platform::ui::installResponderHook(responder);
    // Fails the test if `open` returned before every expected box came up and was answered.
    EXPECT_EQ(state->answered, answers.size());
    // The window gets the activation back, as a window manager would give it after the last box
    // closes.
    support::activateWindow(&window);
}

// Answers a real file dialog by choosing the given path, then accepting.
void saveAs(QWidget& box, const QString& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(&box);
    // The assertion ends the helper when the box that came up is not a file dialog.
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(path);
    // QFileDialog does not make its accept override public; calling accept through QDialog reaches
    // the same virtual override, which then takes the selected file.
    static_cast<QDialog*>(dialog)->accept();
}

// The dates the user set survive the window's own export dialog, its error box and
// its preview; coming back from a modal window of the program sets them to today.
TEST_F(OutletEfficiencyWindow, OwnBoxesKeepTheDatesAndAReturnFromAModalWindowResetsThem)
{
    // The fortnight that calculate() sets; the test expects these dates to survive the window's
    // own boxes.
    const QDate begin(2024, 2, 19);
    const QDate end(2024, 3, 3);
    const auto datesKept = [&](TfrmPlaceAnaliz& w) {
        EXPECT_EQ(w.cxDateEdit1->value(), begin);
        EXPECT_EQ(w.cxDateEdit2->value(), end);
    };
    bool previewed = false;
    // The preview is activated before it is rejected, so the window sees the same loss and return
    // of activation as with a real preview.
    responder.onWindow(QStringLiteral("PrintPreview"), [&](QDialog& preview) {
        previewed = true;
        support::activateWindow(&preview);
        preview.reject();
    });
    openHidden<TfrmPlaceAnaliz>("N17", [&](TfrmPlaceAnaliz& w) {
        calculate(w);
        datesKept(w);

        const QString written = folder.path() + QStringLiteral("/efficiency.xlsx");
        const auto exportClick = [&] { support::click(&w, QStringLiteral("cxButton2")); };
        // Only one box is expected here: the save dialog, answered with the .xlsx path.
        answerForReal(w, exportClick, {[&](QWidget& box) { saveAs(box, written); }});
        EXPECT_TRUE(QFile::exists(written));
        datesKept(w);

        // The file's place taken by a folder: the export's error box after the dialog.
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("blocked.xlsx")));
        QString error;
        answerForReal(w, exportClick,
                      {[&](QWidget& box) { saveAs(box, folder.path() + QStringLiteral("/blocked")); },
                       [&](QWidget& box) {
                           auto* message = qobject_cast<QMessageBox*>(&box);
                           ASSERT_NE(message, nullptr);
                           error = message->text();
                           // Clicks whatever button the box shows first, so the test does not
                           // depend on its button set.
                           message->buttons().constFirst()->click();
                       }});
        EXPECT_FALSE(error.isEmpty());
        datesKept(w);

        // cxButton3 opens the preview; the handler above rejects it at once.
        support::click(&w, QStringLiteral("cxButton3"));
        support::activateWindow(&w);
        EXPECT_TRUE(previewed);
        datesKept(w);

        // A modal window that is not one of the efficiency window's own boxes. Coming back from it
        // is what resets both dates to today.
        QDialog modal(&w);
        // The timer is tied to the modal window, so it fires inside exec's event loop and ends it
        // with accept.
        QTimer::singleShot(0, &modal, [&] {
            support::activateWindow(&modal);
            modal.accept();
        });
        modal.exec();
        support::activateWindow(&w);
        EXPECT_EQ(w.cxDateEdit1->value(), QDate::currentDate());
        EXPECT_EQ(w.cxDateEdit2->value(), QDate::currentDate());
    });
}

// The print button opens a preview of the grid; the responder rejects it at once.
TEST_F(OutletEfficiencyWindow, PrintShowsThePreviewOfTheGrid)
{
    bool previewed = false;
    responder.onWindow(QStringLiteral("PrintPreview"), [&](QDialog& preview) {
        previewed = true;
        preview.reject();
    });
    openHidden<TfrmPlaceAnaliz>("N17", [&](TfrmPlaceAnaliz& w) {
        calculate(w);
        support::click(&w, QStringLiteral("cxButton3"));
    });
    EXPECT_TRUE(previewed);
}

// ---- Suppliers ----------------------------------------------------------------------

TEST_F(ReferenceWindows, SuppliersAreEditedAndAppendedRowByRow)
{
    // The trailing space in the menu path is part of the item's caption.
    open<TFrmSellers>({q("Справочники"), q("Поставщики ")}, [&](TFrmSellers& w) {
        EXPECT_EQ(w.windowTitle(), q("Список продавцов"));
        TableView& v = *w.cxGrid1DBTableView1;
        // The suppliers list lives in the shared data module, opened while the window is shown and
        // closed again by cxButton1.
        EXPECT_TRUE(UniDMSelecData->UniQryListSellers.isActive());
        ASSERT_EQ(v.rowCount(), 3);
        // The ID column shows the supplier's name through a lookup, not its number.
        EXPECT_EQ(v.rowDisplayText(rowWhere(v, "ID", 11), QStringLiteral("ID")), q("ООО \"Хлебокомбинат\""));
        EXPECT_EQ(visibleCaptions(v),
                  (QStringList{q("Поставщик"), q("Минимальная сумма разового закупа"),
                               q("Минимальная сумма закупа на год"), q("Срок поставки")}));
        focus(v, rowWhere(v, "ID", 11));
        setCell(v, "MINSUM", 7500);
        v.post();
        // The wholesale buyer becomes a supplier too: its name goes with it.
        v.appendRecord();
        setCell(v, "ID", 2);
        setCell(v, "PERIODDAYS", 3);
        v.post();
        // cxButton1 closes the window; the suppliers query is inactive afterwards, and the posted
        // rows are already stored.
        support::click(&w, QStringLiteral("cxButton1"));
    });
    EXPECT_FALSE(UniDMSelecData->UniQryListSellers.isActive());
    EXPECT_EQ(stored(QStringLiteral("select MINSUM from LISTCLIENTSELLERS where ID = 11")).toDouble(), 7500);
    EXPECT_EQ(stored(QStringLiteral("select NAME from LISTCLIENTSELLERS where ID = 2")).toString(),
              q("ООО \"Оптовик\""));
    EXPECT_EQ(stored(QStringLiteral("select PERIODDAYS from LISTCLIENTSELLERS where ID = 2")).toInt(), 3);
}

// cxButton3 fills the supplier and goods pairs from the receipts and commits them while the window
// stays open.
TEST_F(ReferenceWindows, FormingAutomaticallyAddsTheReceiptsPairsAndCommitsThem)
{
    open<TFrmSellers>({q("Справочники"), q("Поставщики ")}, [&](TFrmSellers& w) {
        support::click(&w, QStringLiteral("cxButton3"));
        // Read by another attachment while the window is still open: committed.
        // Since 2010: the dairy's goods 1-4, the bakery's 5-6, the grocer's 7-10, and
        // the pair (12, 3) that no receipt shows.
        EXPECT_EQ(count(QStringLiteral("select count(*) from SELLERSANDWARES")), 11);
        // A pair added by forming starts with WORKING 1 and a LIMITSUM of 0.
        EXPECT_EQ(count(QStringLiteral("select count(*) from SELLERSANDWARES where IDSELLER = 10 and IDWARSE = 3 "
                                       "and WORKING = 1 and LIMITSUM = 0")),
                  1);
        // The suppliers list is not reloaded, and nothing was asked.
        EXPECT_EQ(w.cxGrid1DBTableView1->rowCount(), 3);
    });
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    // A pair that existed before forming keeps its limit of 5000.
    EXPECT_EQ(stored(QStringLiteral("select LIMITSUM from SELLERSANDWARES where IDSELLER = 10 and IDWARSE = 1"))
                  .toDouble(),
              5000);
}

// ---- Suppliers' goods ----------------------------------------------------------

TEST_F(ReferenceWindows, SuppliersGoodsWithTheirLimitTotal)
{
    open<TFrmKorvelSelWares>({q("Справочники"), q("Поставщики и товараы")}, [&](TFrmKorvelSelWares& w) {
        EXPECT_EQ(w.windowTitle(), q("Расширенный список поставщиков с товарами"));
        TableView& v = *w.cxGrid1DBTableView1;
        ASSERT_EQ(v.rowCount(), 3);
        const int bakery = rowWhere(v, "IDSELLER", 11);
        EXPECT_EQ(v.rowDisplayText(bakery, QStringLiteral("IDSELLER")), q("ООО \"Хлебокомбинат\""));
        // WORKING is shown through its own lookup text rather than the stored flag.
        EXPECT_EQ(v.rowDisplayText(bakery, QStringLiteral("WORKING")), q("Исключить"));
        // The supplier of an existing pair cannot be changed in the grid.
        EXPECT_FALSE(v.columnByFieldName(QStringLiteral("IDSELLER"))->isEditable());
        // 5000 + 0 + 1000.
        EXPECT_EQ(v.footerText(0), q("Общий лимит - :6\u00a0000,00"));
    });
}

// One answer to the closing question and the limit expected in the database after it.
struct LeavingCase
{
    const char* name;
    Button answer;
    double storedLimit;
};

class SuppliersGoodsLeaving : public ReferenceWindows, public ::testing::WithParamInterface<LeavingCase>
{
};

// A posted but unapplied limit change brings up the save question when the window closes. The
// answer decides whether the change reaches the database.
TEST_P(SuppliersGoodsLeaving, UnappliedChangesAreAskedAboutOnClosing)
{
    const LeavingCase& c = GetParam();
    // Queued before the window opens, since the question comes from the closing button inside the
    // steps.
    responder.answer(c.answer);
    open<TFrmKorvelSelWares>({q("Справочники"), q("Поставщики и товараы")}, [&](TFrmKorvelSelWares& w) {
        TableView& v = *w.cxGrid1DBTableView1;
        focus(v, rowWhere(v, "IDSELLER", 12));
        setCell(v, "LIMITSUM", 1500);
        v.post();
        // cxButton1 closes the window; the one change still pending is what makes it ask.
        support::click(&w, QStringLiteral("cxButton1"));
    });
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Сохранить изменения?")});
    EXPECT_EQ(stored(QStringLiteral("select LIMITSUM from SELLERSANDWARES where IDSELLER = 12")).toDouble(),
              c.storedLimit);
    // Opened again: the stored rows only.
    open<TFrmKorvelSelWares>({q("Справочники"), q("Поставщики и товараы")}, [&](TFrmKorvelSelWares& w) {
        TableView& v = *w.cxGrid1DBTableView1;
        EXPECT_DOUBLE_EQ(v.rowValue(rowWhere(v, "IDSELLER", 12), QStringLiteral("LIMITSUM")).toDouble(),
                         c.storedLimit);
    });
}

// Yes stores the new 1500; No keeps the fixture's 1000.
INSTANTIATE_TEST_SUITE_P(Answers, SuppliersGoodsLeaving,
                         ::testing::Values(LeavingCase{"Saved", Button::Yes, 1500},
                                           LeavingCase{"Dropped", Button::No, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

// cxButton2 posts the row still in edit, applies it and commits it without asking anything.
TEST_F(ReferenceWindows, RememberAppliesAndCommitsWithoutAQuestion)
{
    open<TFrmKorvelSelWares>({q("Справочники"), q("Поставщики и товараы")}, [&](TFrmKorvelSelWares& w) {
        TableView& v = *w.cxGrid1DBTableView1;
        focus(v, rowWhere(v, "IDSELLER", 11));
        setCell(v, "WORKING", 1);
        setCell(v, "WARESCODE", QStringLiteral("Х-777"));
        support::click(&w, QStringLiteral("cxButton2"));
        // Counted through another attachment while the window is still open, so the change is
        // committed, not only applied.
        EXPECT_EQ(count(QStringLiteral("select count(*) from SELLERSANDWARES where IDSELLER = 11 and WORKING = 1 "
                                       "and WARESCODE = 'Х-777'")),
                  1);
        // A new activation reads the stored rows without asking anything.
        w.FormActivate();
        EXPECT_EQ(v.rowCount(), 3);
    });
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
}

// "Запомнить" whose commit the database refuses (a commit-time check), in the
// supplier-goods limits and the selection documents: the reason is shown, the
// change stays pending and the table keeps its value; leaving then asks about it.
TEST_F(ReferenceWindows, RememberWhoseCommitFailsKeepsTheChangePending)
{
    // A database trigger on transaction commit divides by zero whenever either marked value is
    // present. This makes the commit itself fail after the update has already been applied.
    run(QStringLiteral("set term ^ ;\n"
                       "create trigger REFUSE_LIMIT_COMMIT on transaction commit as\n"
                       "declare variable n integer;\n"
                       "begin\n"
                       "  if (exists (select 1 from SELLERSANDWARES where LIMITSUM = 4242)\n"
                       "      or exists (select 1 from DOCSFORSELECTTYPE where IDTYPE = 2 and IDDOCS = 2 and AACTION = 2))\n"
                       "    then n = 1 / 0;\n"
                       "end^\n"
                       "set term ; ^\ncommit;"));
    // A database trigger works on the attachments made after it.
    KorvelDataModule->IBDatabase1.close();
    const QString refused = q("Деление на ноль при расчёте в базе данных.");
    const QString limit = QStringLiteral("select LIMITSUM from SELLERSANDWARES where IDSELLER = 10");
    const QString action = QStringLiteral("select AACTION from DOCSFORSELECTTYPE where IDTYPE = 2 and IDDOCS = 2");
    const double limitBefore = stored(limit).toDouble();
    const int actionBefore = stored(action).toInt();

    // Answers the save question that comes when the window closes with the refused change still
    // pending.
    responder.answer(Button::No); // "Сохранить изменения?" on leaving
    open<TFrmKorvelSelWares>({q("Справочники"), q("Поставщики и товараы")}, [&](TFrmKorvelSelWares& w) {
        TableView& v = *w.cxGrid1DBTableView1;
        focus(v, rowWhere(v, "IDSELLER", 10));
        setCell(v, "LIMITSUM", 4242);
        // Remember with the limit edit still open: the commit is refused, the error box shows the
        // reason, and one update stays pending.
        support::click(&w, QStringLiteral("cxButton2"));
        EXPECT_EQ(responder.messageTexts(), QStringList{refused});
        EXPECT_EQ(KorvelDataModule->IBQrSelWares.pendingUpdateCount(), 1);
        // The grid keeps 4242 while the database still holds the old value.
        EXPECT_DOUBLE_EQ(v.rowValue(rowWhere(v, "IDSELLER", 10), QStringLiteral("LIMITSUM")).toDouble(), 4242);
        EXPECT_DOUBLE_EQ(stored(limit).toDouble(), limitBefore);
    });
    // The error comes first, then the closing question about the pending change, which the test
    // answers with No.
    EXPECT_EQ(responder.messageTexts(), (QStringList{refused, q("Сохранить изменения?")}));
    // Emptied so the second window's messages are checked alone.
    responder.clear();

    responder.answer(Button::No);
    open<TfrmKorvelSelectDocs>({q("Настройки"), q("Привязка документов")}, [&](TfrmKorvelSelectDocs& w) {
        TableView& groups = *w.cxGrid1DBTableView1;
        focus(groups, rowWhere(groups, "ID", 2));
        // cxButton3 puts the focused document type into edit mode before the field is changed
        // directly on the dataset.
        support::click(&w, QStringLiteral("cxButton3"));
        KorvelDataModule->IBQSTDocs.fieldByName(QStringLiteral("AACTION")).setValue(2);
        support::click(&w, QStringLiteral("cxButton2"));
        EXPECT_EQ(responder.messageTexts(), QStringList{refused});
        EXPECT_EQ(KorvelDataModule->IBQSTDocs.pendingUpdateCount(), 1);
        EXPECT_EQ(stored(action).toInt(), actionBefore);
    });
    EXPECT_EQ(responder.messageTexts(), (QStringList{refused, q("Сохранить изменения?")}));
    // After both windows were left with No, neither refused value reached the database.
    EXPECT_DOUBLE_EQ(stored(limit).toDouble(), limitBefore);
    EXPECT_EQ(stored(action).toInt(), actionBefore);
}

// Leaving with "Да" when the database refuses the commit: the reason is shown, the
// window stays open and the change stays pending; "Нет" then lets the window go.
TEST_F(ReferenceWindows, LeavingWithYesWhoseCommitFailsKeepsTheWindowAndTheChange)
{
    // The same commit-time refusal, limited here to the limit of 4242.
    run(QStringLiteral("set term ^ ;\n"
                       "create trigger REFUSE_LIMIT_COMMIT on transaction commit as\n"
                       "declare variable n integer;\n"
                       "begin\n"
                       "  if (exists (select 1 from SELLERSANDWARES where LIMITSUM = 4242)) then n = 1 / 0;\n"
                       "end^\n"
                       "set term ; ^\ncommit;"));
    KorvelDataModule->IBDatabase1.close();
    const QString limit = QStringLiteral("select LIMITSUM from SELLERSANDWARES where IDSELLER = 10");
    const double limitBefore = stored(limit).toDouble();
    // Yes to the closing question applies and commits, and the commit is then refused.
    responder.answer(Button::Yes);
    open<TFrmKorvelSelWares>({q("Справочники"), q("Поставщики и товараы")}, [&](TFrmKorvelSelWares& w) {
        TableView& v = *w.cxGrid1DBTableView1;
        focus(v, rowWhere(v, "IDSELLER", 10));
        setCell(v, "LIMITSUM", 4242);
        v.post();
        support::click(&w, QStringLiteral("cxButton1"));
        // The window stays open when saving on close fails.
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(responder.messageTexts(),
                  (QStringList{q("Сохранить изменения?"), q("Деление на ноль при расчёте в базе данных.")}));
        EXPECT_EQ(KorvelDataModule->IBQrSelWares.pendingUpdateCount(), 1);
        EXPECT_DOUBLE_EQ(stored(limit).toDouble(), limitBefore);
        // The second close is answered with No, which drops the pending change and lets the window
        // go.
        responder.answer(Button::No);
        support::click(&w, QStringLiteral("cxButton1"));
    });
    EXPECT_DOUBLE_EQ(stored(limit).toDouble(), limitBefore);
}

// Activation with a pending change first asks whether to save. With Yes the change is committed
// and the grid shows it again after reloading.
TEST_F(ReferenceWindows, ActivationAsksBeforeItDropsUnappliedChanges)
{
    responder.answer(Button::Yes);
    open<TFrmKorvelSelWares>({q("Справочники"), q("Поставщики и товараы")}, [&](TFrmKorvelSelWares& w) {
        TableView& v = *w.cxGrid1DBTableView1;
        focus(v, rowWhere(v, "IDSELLER", 10));
        setCell(v, "LIMITSUM", 4200);
        v.post();
        // Called directly in place of the window being activated again.
        w.FormActivate();
        EXPECT_DOUBLE_EQ(v.rowValue(rowWhere(v, "IDSELLER", 10), QStringLiteral("LIMITSUM")).toDouble(), 4200);
    });
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Сохранить изменения?")});
    EXPECT_EQ(stored(QStringLiteral("select LIMITSUM from SELLERSANDWARES where IDSELLER = 10")).toDouble(), 4200);
}

// A new row takes its supplier from the row that was focused before the append. Only the goods
// item and the limit are set by the test.
TEST_F(ReferenceWindows, AppendedGoodsRowBelongsToTheSupplierOfTheRowBefore)
{
    open<TFrmKorvelSelWares>({q("Справочники"), q("Поставщики и товараы")}, [&](TFrmKorvelSelWares& w) {
        TableView& v = *w.cxGrid1DBTableView1;
        focus(v, rowWhere(v, "IDSELLER", 11));
        v.appendRecord();
        setCell(v, "IDWARSE", 5);
        setCell(v, "LIMITSUM", 250);
        v.post();
        support::click(&w, QStringLiteral("cxButton2"));
    });
    // WORKING is 1 on the stored row, though the test never set it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from SELLERSANDWARES where IDSELLER = 11 and IDWARSE = 5 "
                                   "and LIMITSUM = 250 and WORKING = 1")),
              1);
}

// Opened from the suppliers list, the goods window adds rows for the supplier focused in that
// list, whatever row its own grid stands on.
TEST_F(ReferenceWindows, GoodsOpenedFromTheSuppliersTakeTheSupplierThere)
{
    open<TFrmSellers>({q("Справочники"), q("Поставщики ")}, [&](TFrmSellers& sellers) {
        TableView& list = *sellers.cxGrid1DBTableView1;
        focus(list, rowWhere(list, "ID", 12));
        bool opened = false;
        // Registered inside the suppliers window's steps, because the goods window comes up from
        // the CxHolding button there.
        responder.onWindow(QStringLiteral("TFrmKorvelSelWares"), [&](QDialog& dialog) {
            opened = true;
            QApplication::processEvents();
            auto& w = static_cast<TFrmKorvelSelWares&>(dialog);
            // The goods window is parented to the suppliers window, not to the main window.
            EXPECT_EQ(w.parent(), &sellers);
            TableView& v = *w.cxGrid1DBTableView1;
            // The grid stands on the dairy's row; the new row is the grocer's all the same.
            focus(v, rowWhere(v, "IDSELLER", 10));
            v.appendRecord();
            setCell(v, "IDWARSE", 7);
            v.post();
            support::click(&w, QStringLiteral("cxButton2"));
            // The goods window is closed here so the CxHolding click can return.
            w.close();
        });
        support::click(&sellers, QStringLiteral("CxHolding"));
        EXPECT_TRUE(opened);
    });
    EXPECT_EQ(count(QStringLiteral("select count(*) from SELLERSANDWARES where IDSELLER = 12 and IDWARSE = 7")), 1);
    // The dairy, whose row was focused in the goods grid, did not get the new row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from SELLERSANDWARES where IDSELLER = 10 and IDWARSE = 7")), 0);
}

// ---- Selection groups and document types ------------------------------------

TEST_F(ReferenceWindows, DocumentTypesFollowTheCurrentSelectionGroup)
{
    open<TfrmKorvelSelectDocs>({q("Настройки"), q("Привязка документов")}, [&](TfrmKorvelSelectDocs& w) {
        EXPECT_EQ(w.windowTitle(), q("Соотношение выборки и документов"));
        // The first kind of selection is preselected when the window opens.
        EXPECT_TRUE(w.cxRGChoiceSelectItems->button(0)->isChecked());
        EXPECT_TRUE(KorvelDataModule->IBQrListTypePay.isActive());
        TableView& groups = *w.cxGrid1DBTableView1;
        TableView& docs = *w.cxGrid2DBTableView1;
        ASSERT_EQ(groups.rowCount(), 3);
        focus(groups, rowWhere(groups, "ID", 1));
        ASSERT_EQ(docs.rowCount(), 2);
        // AACTION shows through a lookup as a word for the sign the document type carries.
        EXPECT_EQ(docs.rowDisplayText(rowWhere(docs, "IDDOCS", 5), QStringLiteral("AACTION")), q("минус"));
        focus(groups, rowWhere(groups, "ID", 5));
        ASSERT_EQ(docs.rowCount(), 2);
        EXPECT_GE(rowWhere(docs, "IDDOCS", 3), 0);
        EXPECT_GE(rowWhere(docs, "IDDOCS", 4), 0);
        // Another kind of selection changes nothing.
        w.cxRGChoiceSelectItems->button(2)->click();
        EXPECT_EQ(docs.rowCount(), 2);
        // A row added here belongs to group 5.
        docs.appendRecord();
        setCell(docs, "IDDOCS", 6);
        setCell(docs, "AACTION", 1);
        docs.post();
        // cxButton2 stores the new row and cxButton1 closes the window; both document queries are
        // inactive after it.
        support::click(&w, QStringLiteral("cxButton2"));
        support::click(&w, QStringLiteral("cxButton1"));
    });
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOCSFORSELECTTYPE where IDTYPE = 5 and IDDOCS = 6")), 1);
    EXPECT_FALSE(KorvelDataModule->IBQSTDocs.isActive());
    EXPECT_FALSE(KorvelDataModule->IBQTSDocs.isActive());
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
}

// cxButton3 puts the current document type of group 2 into edit mode; cxButton2 stores the edited
// action.
TEST_F(ReferenceWindows, EditPutsTheDocumentTypeInEditAndRememberStoresIt)
{
    open<TfrmKorvelSelectDocs>({q("Настройки"), q("Привязка документов")}, [&](TfrmKorvelSelectDocs& w) {
        TableView& groups = *w.cxGrid1DBTableView1;
        focus(groups, rowWhere(groups, "ID", 2));
        support::click(&w, QStringLiteral("cxButton3"));
        EXPECT_TRUE(KorvelDataModule->IBQSTDocs.isEditing());
        KorvelDataModule->IBQSTDocs.fieldByName(QStringLiteral("AACTION")).setValue(2);
        support::click(&w, QStringLiteral("cxButton2"));
    });
    EXPECT_EQ(stored(QStringLiteral("select AACTION from DOCSFORSELECTTYPE where IDTYPE = 2 and IDDOCS = 2")).toInt(),
              2);
}

// A new group gets an ID from the database when it is stored, and its document types are stored
// under that ID.
TEST_F(ReferenceWindows, NewSelectionGroupIsStoredWithItsDocumentTypes)
{
    open<TfrmKorvelSelectDocs>({q("Настройки"), q("Привязка документов")}, [&](TfrmKorvelSelectDocs& w) {
        TableView& groups = *w.cxGrid1DBTableView1;
        TableView& docs = *w.cxGrid2DBTableView1;
        groups.appendRecord();
        setCell(groups, "NAME", q("Возвраты"));
        groups.post();
        // A freshly posted group has no document types yet.
        EXPECT_EQ(docs.rowCount(), 0);
        docs.appendRecord();
        setCell(docs, "IDDOCS", 5);
        setCell(docs, "AACTION", 1);
        docs.post();
        support::click(&w, QStringLiteral("cxButton2"));
        EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    });
    const int group = stored(q("select ID from TYPESELECTDOCS where NAME = 'Возвраты'")).toInt();
    // The test requires the ID given to the new group to be at least 1000000.
    EXPECT_GE(group, 1000000);
    // The document type was added before the group was stored, yet it is linked to the group's
    // final ID.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOCSFORSELECTTYPE where IDTYPE = %1 and IDDOCS = 5 "
                                   "and AACTION = 1")
                        .arg(group)),
              1);
}

// The answer to the question asked when the focused group changes, and the rows of group 2
// expected afterwards.
struct GroupChangeCase
{
    const char* name;
    Button answer;
    int storedRows;
};

class SelectionGroupChange : public ReferenceWindows, public ::testing::WithParamInterface<GroupChangeCase>
{
};

// Moving to another group with an unapplied document type in the lower grid asks about it first.
TEST_P(SelectionGroupChange, UnappliedDocumentTypesAreAskedAboutBeforeAnotherGroup)
{
    const GroupChangeCase& c = GetParam();
    responder.answer(c.answer);
    open<TfrmKorvelSelectDocs>({q("Настройки"), q("Привязка документов")}, [&](TfrmKorvelSelectDocs& w) {
        TableView& groups = *w.cxGrid1DBTableView1;
        TableView& docs = *w.cxGrid2DBTableView1;
        // Group 2 holds one document type in the fixture; the posted row would make it two.
        focus(groups, rowWhere(groups, "ID", 2));
        docs.appendRecord();
        setCell(docs, "IDDOCS", 4);
        setCell(docs, "AACTION", 2);
        docs.post();
        focus(groups, rowWhere(groups, "ID", 1));
        // Group 1's own two rows are shown whether the answer was Yes or No.
        EXPECT_EQ(docs.rowCount(), 2);
        // Nothing is left to ask about when the window closes.
    });
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Сохранить изменения?")});
    // Yes stores the added row, giving two; No drops it, leaving the fixture's one.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOCSFORSELECTTYPE where IDTYPE = 2")), c.storedRows);
}

// Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(Answers, SelectionGroupChange,
                         ::testing::Values(GroupChangeCase{"Saved", Button::Yes, 2},
                                           GroupChangeCase{"Dropped", Button::No, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Shop stock of one goods item -------------------------------------------------

TEST_F(ReferenceWindows, ShopStockOfOneGoodsItemWithThePeriodEndInItsCaption)
{
    // The detail window takes its goods item, days of sales and period from these globals, which
    // are set before it is built.
    WaresView = 1;
    DayCalc = 200;
    DataOstB = QDate(2024, 2, 19);
    DataOstE = QDate(2024, 3, 3);
    // Built directly instead of through a menu. FormActivate loads the rows after the window is
    // shown.
    TFrmDetailForShop w(window);
    w.show();
    QApplication::processEvents();
    w.FormActivate();
    EXPECT_EQ(w.windowTitle(), q("Остатки и движение по магазинам"));
    TableView& v = *w.cxGrid1DBTableView1;
    // The stock column's caption carries the period's end date in day.month.year form.
    EXPECT_EQ(v.columnByFieldName(QStringLiteral("OUTLASTQUANTITY"))->caption(), q("Остаток на дату-03.03.2024"));
    EXPECT_EQ(visibleCaptions(v), (QStringList{q("Торговая точка"), q("Товар"), q("Остаток на дату-03.03.2024"),
                                               q("Торговый запас (дни)"), q("Требуемое количество")}));
    // Milk at the three shops over the fortnight (14 days), 200 days of sales:
    // need = ceil(sold * 200 / 14 - stock).
    struct Shop
    {
        int place;
        double stock;
        int daysLeft, need;
    };
    // Shop 2 has 67 in stock and needs 119, so sold × 200 / 14 lies between 185 and 186. Shop 3
    // has 73 and needs 27, which puts that figure between 99 and 100.
    const Shop shops[] = {{2, 67, 72, 119}, {3, 73, 146, 27}, {4, 45, 126, 27}};
    ASSERT_EQ(v.rowCount(), 3);
    for (const Shop& s : shops) {
        // Rows are found by place ID; the place column shows the shop's name through a lookup.
        const int row = rowWhere(v, "OUTPLACE", s.place);
        ASSERT_GE(row, 0) << s.place;
        EXPECT_DOUBLE_EQ(v.rowValue(row, QStringLiteral("OUTLASTQUANTITY")).toDouble(), s.stock);
        EXPECT_EQ(v.rowValue(row, QStringLiteral("OUTWARESDAYLEFT")).toInt(), s.daysLeft);
        EXPECT_EQ(v.rowValue(row, QStringLiteral("OUTQUANTITYNEED")).toInt(), s.need);
        // Every row is for goods item 1, the item named in WaresView.
        EXPECT_EQ(v.rowValue(row, QStringLiteral("OUTWARES")).toInt(), 1);
    }
    EXPECT_EQ(v.rowDisplayText(rowWhere(v, "OUTPLACE", 2), QStringLiteral("OUTPLACE")), q("Магазин №1 (ул. Ленина)"));
    w.close();
}

// The hidden item on the supply page opens the shop stock window for the goods item focused in the
// firm calculation. The page's period and the item are passed through the globals.
TEST_F(ReferenceWindows, ShopDetailItemOfTheSupplyPageOpensTheFirmViewsGoodsItem)
{
    ReplenishmentTab& tab = *window->replenishmentTab();
    EXPECT_FALSE(tab.ItemShopDetail->isVisible());
    // The firm calculation of the fortnight, then the item on the milk's row.
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
    // The firm calculation lives on the fifth tab sheet; cxButton33 runs it.
    pages->setCurrentWidget(child("cxTabSheet5"));
    support::click(window, QStringLiteral("cxButton33"));
    ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    TableView& firm = *tab.cxGrid2DBTVCustomWaresForFirmNew;
    // The milk row must be focused before the item is triggered, because its goods item goes into
    // WaresView.
    focus(firm, rowWhere(firm, "OUTWARES", 1));
    bool opened = false;
    responder.onWindow(QStringLiteral("TFrmDetailForShop"), [&](QDialog& dialog) {
        opened = true;
        QApplication::processEvents();
        auto& w = static_cast<TFrmDetailForShop&>(dialog);
        w.FormActivate();
        // Opened from the supply page, the window is parented to the main window.
        EXPECT_EQ(w.parent(), window.data());
        EXPECT_EQ(w.cxGrid1DBTableView1->rowCount(), 3);
        w.close();
    });
    tab.ItemShopDetail->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(WaresView, 1);
    // The item sets 7 days of sales, whatever value DayCalc held before.
    EXPECT_EQ(DayCalc, 7); // "по магазинам"
    // The period passed on is the one the firm calculation used.
    EXPECT_EQ(DataOstB, QDate(2024, 2, 19));
    EXPECT_EQ(DataOstE, QDate(2024, 3, 3));
}

// ---- Currency rates -------------------------------------------------------------

TEST_F(ReferenceWindows, CurrencyRatesWindowShowsItsColumnsAndNothingElse)
{
    openHidden<TfrmValCurs>("N33", [&](TfrmValCurs& w) {
        EXPECT_EQ(w.windowTitle(), q("Курсы валют"));
        EXPECT_EQ(visibleCaptions(*w.cxGrid1DBTableView1),
                  (QStringList{q("Дата"), q("Идентификатор валюты"), q("Количество"), q("Старый курс"),
                               q("Новый курс")}));
        EXPECT_FALSE(w.UniQryValCurs.isActive());
        // With no rows loaded, none of these buttons closes the window or brings anything into the
        // grid.
        for (const char* button : {"cxButton2", "cxButton3", "cxButton4"})
            support::click(&w, QString::fromLatin1(button));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.cxGrid1DBTableView1->rowCount(), 0);
        // cxButton1 alone closes the window.
        support::click(&w, QStringLiteral("cxButton1"));
        EXPECT_FALSE(w.isVisible());
    });
}

// ---- Pictures for a look ---------------------------------------------------------

// The visible windows as the user sees them, kept as pictures when
// KORVEL_SCREENSHOT_DIR names a folder (e.g. under xvfb-run with QT_QPA_PLATFORM=xcb).
TEST_F(ReferenceWindows, PicturesOfTheVisibleWindows)
{
    // Runs only when the variable names a folder; otherwise the test is skipped, not failed.
    const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "KORVEL_SCREENSHOT_DIR is not set";
    // Shows the window, lets it paint, grabs it as an image and saves it under the given file name
    // in that folder.
    const auto keep = [&](QDialog& w, const char* file) {
        w.show();
        QApplication::processEvents();
        const QImage picture = w.grab().toImage();
        EXPECT_FALSE(picture.isNull());
        picture.save(dir + QLatin1Char('/') + QString::fromLatin1(file));
    };
    open<TFrmCrossZatarty>({q("Справочники"), q("Торговые точки и склады"), q("Список торговых точек и складов")},
                           [&](TFrmCrossZatarty& w) {
                               // Shop 1 is focused so that the adjustments grid in the picture
                               // shows its rows.
                               focus(*w.cxGrid1DBTableView1, rowWhere(*w.cxGrid1DBTableView1, "ID", 2));
                               keep(w, "outlets-and-warehouses.png");
                           });
    open<TFrmSellers>({q("Справочники"), q("Поставщики ")}, [&](TFrmSellers& w) { keep(w, "suppliers.png"); });
    open<TFrmKorvelSelWares>({q("Справочники"), q("Поставщики и товараы")},
                             [&](TFrmKorvelSelWares& w) { keep(w, "suppliers-goods.png"); });
    open<TfrmKorvelSelectDocs>({q("Настройки"), q("Привязка документов")},
                               [&](TfrmKorvelSelectDocs& w) { keep(w, "document-selections.png"); });
    // The same globals as the shop stock test, so the detail picture shows milk at the three shops
    // over the fortnight.
    WaresView = 1;
    DayCalc = 200;
    DataOstB = QDate(2024, 2, 19);
    DataOstE = QDate(2024, 3, 3);
    // Built directly and activated to load its rows; keep shows it before grabbing.
    TFrmDetailForShop detail(window);
    detail.FormActivate();
    keep(detail, "shop-stock-detail.png");
    detail.close();
}

} // namespace
