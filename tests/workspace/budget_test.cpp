// The hidden page "Бюджет" and the windows only it opens, on a copy of the fixture
// with cost entries of its own: the entries of the period and their editing, the
// file mode, the popup's windows and the import run, the print command, and the
// plan/fact window's cross-tab with its two measures, its cell styles and its file.
#include "analysis/KorvelBudget.h"
#include "analysis/KorvelCrossZatarty.h"
#include "analysis/UniBudjetStateImport.h"
#include "analysis/UniStateViaState.h"
#include "analysis/UniWorkingForListTbl.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/pivot/pivotfield.h"
#include "platform/pivot/pivotitems.h"
#include "platform/pivot/widget/pivotchartconnection.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/print/chartlayout.h"
#include "platform/print/printpreviewdialog.h"
#include "platform/ui/guard.h"
#include "support/otherdatafile.h"
#include "support/pdfpages.h"
#include "support/smalldisk.h"
#include "tests/workspace/programfixture.h"
#include "workspace/BudgetTab.h"
#include "workspace/SupplierOrderTab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QChart>
#include <QMenu>
#include <QRegularExpression>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QGroupBox>
#include <QLineEdit>
#include <array>
#include <gtest/gtest.h>
#include <optional>

// Lets gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using platform::grid::TableView;
using platform::pivot::PivotField;
using platform::pivot::PivotValue;

// UTF-8 literals to QString for the Russian captions, names and messages.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Cost entries of February and March 2024, cost type 1 the plan and 2 the fact:
// rent (item 1) of department 1, wages (item 2) of department 2, advertising
// (item 3) of department 1 with a fact and no plan; one entry not counted, one
// before the period.
const char* const kCosts = R"(
insert into ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", "TYPE", USEIT) values (101, '05.02.2024', 2, 1, 1, 1000, 1, 1);
insert into ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", "TYPE", USEIT) values (102, '20.02.2024', 2, 1, 1, 800, 2, 1);
insert into ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", "TYPE", USEIT) values (103, '10.02.2024', 2, 2, 2, 500, 1, 1);
insert into ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", "TYPE", USEIT) values (104, '12.02.2024', 2, 2, 2, 650, 2, 1);
insert into ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", "TYPE", USEIT) values (105, '01.03.2024', 3, 1, 3, 300, 2, 1);
insert into ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", "TYPE", USEIT) values (106, '02.03.2024', 3, 1, 1, 999, 2, 0);
insert into ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", "TYPE", USEIT) values (107, '15.01.2024', 1, 1, 1, 777, 1, 1);
commit;)";

// The program is started and logged in, the cost entries above are added, and the budget tab is
// fetched once for every test.
class BudgetTest : public support::ProgramTest
{
protected:
    void SetUp() override
    {
        start();
        login();
        // The costs go in after login, through the fixture's run, so that they are committed
        // before any window reads them.
        run(QString::fromUtf8(kCosts));
        tab = window->budgetTab();
        ASSERT_NE(tab, nullptr);
    }

    // A separate connection, closed after the read, so only what was committed is seen.
    QVariant stored(const QString& sql) const
    {
        auto connection = db.connection();
        QVariant value = support::queryValue(*connection, sql);
        connection->close();
        return value;
    }

    // The main page control is looked up by name on each call.
    QTabWidget* pages() const { return window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1")); }
    // The page is never shown to the user; the tests put it in front themselves.
    void showBudgetPage() const
    {
        pages()->setCurrentWidget(child("cxTabSheet10"));
        // A fixed size so that the grid lays out the same way in every run.
        window->resize(1280, 720);
        window->show();
        QApplication::processEvents();
    }
    // The analysis window opened later takes these dates as Bdate and Edate, which analyse checks.
    void setPeriod(QDate from, QDate to) const
    {
        window->findChild<DateField*>(QStringLiteral("cxDateBegin"))->setValue(from);
        window->findChild<DateField*>(QStringLiteral("cxDateEnd"))->setValue(to);
    }

    // Triggers a popup item and runs the steps on the window it opens.
    template <class Window> void openFromPopup(QAction* item, std::function<void(Window&)> steps)
    {
        // The handler is registered under the window's meta class name, so Window must be the
        // exact class of the dialog that opens.
        bool ran = false;
        responder.onWindow(QString::fromLatin1(Window::staticMetaObject.className()), [&](QDialog& dialog) {
            ran = true;
            // Pending events run before the steps, so the dialog is laid out when they start.
            QApplication::processEvents();
            // The cast relies on the class name match above.
            steps(static_cast<Window&>(dialog));
            // Steps may close the window themselves; otherwise it is closed here so the triggering
            // call can return.
            if (dialog.isVisible())
                dialog.close();
        });
        item->trigger();
        // If the window never opened, any message shown instead is printed with the failure.
        EXPECT_TRUE(ran) << item->text().toStdString() << " "
                         << responder.messageTexts().join('|').toStdString();
    }

    BudgetTab* tab = nullptr;
};

TEST_F(BudgetTest, PageStaysHiddenAfterLogin)
{
    // The page exists in the control, but its tab is hidden and has no tab button.
    const int index = pages()->indexOf(child("cxTabSheet10"));
    ASSERT_GE(index, 0);
    EXPECT_FALSE(pages()->isTabVisible(index));
    EXPECT_EQ(window->findChild<QAbstractButton*>(QStringLiteral("cxTabSheet10Tab")), nullptr);
    // Its file controls are out of sight as well.
    for (QWidget* hidden : std::initializer_list<QWidget*>{tab->cxCBoxCostFromFile, tab->cxBtnEditCostFile,
                                                            tab->cxBtnEditCostFileButton, tab->cxRGCostFile})
        EXPECT_FALSE(hidden->isVisibleTo(tab)) << hidden->objectName().toStdString();
}

TEST_F(BudgetTest, SelectReadsTheEntriesOfThePeriodWithTheirNames)
{
    showBudgetPage();
    setPeriod(QDate(2024, 2, 1), QDate(2024, 2, 29));
    support::click(window, QStringLiteral("cxBtnCostSelect"));
    TableView& v = *tab->cxGridCostDBTableView1;
    // Four entries in February, 1000 + 800 + 500 + 650.
    ASSERT_EQ(v.rowCount(), 4);
    EXPECT_DOUBLE_EQ(v.footerValue(0).toDouble(), 2950);
    EXPECT_EQ(v.footerText(0), q("2\u00a0950,00"));
    // Rows are found by IDREC, since the order of the view is not fixed.
    int rent = -1;
    for (int r = 0; r < v.rowCount(); ++r)
        if (v.rowValue(r, QStringLiteral("IDREC")).toInt() == 101)
            rent = r;
    ASSERT_GE(rent, 0);
    // Lookup columns show names, not the stored ids.
    EXPECT_EQ(v.rowDisplayText(rent, QStringLiteral("STATYA")), q("Аренда"));
    EXPECT_EQ(v.rowDisplayText(rent, QStringLiteral("IDPLACE")), q("Отдел закупок"));
    EXPECT_EQ(v.rowDisplayText(rent, QStringLiteral("TYPE")), q("Постоянные"));
    // Read only until "Редактировать данные".
    EXPECT_FALSE(v.isEditing());
    EXPECT_FALSE(v.isAppending());
    EXPECT_FALSE(v.isDeleting());
}

TEST_F(BudgetTest, EditTogglesTheGridAndAnAppendedEntryIsKept)
{
    showBudgetPage();
    setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 31));
    support::click(window, QStringLiteral("cxBtnCostSelect"));
    TableView& v = *tab->cxGridCostDBTableView1;
    support::click(window, QStringLiteral("cxBtnCostEdit"));
    EXPECT_TRUE(tab->cxBtnCostEdit->isChecked());
    // One click on the check button switches on editing, inserting, appending and deleting
    // together.
    for (bool on : {v.isEditing(), v.isInserting(), v.isAppending(), v.isDeleting()})
        EXPECT_TRUE(on);
    // IDPLACE is left empty on purpose: only date, month, item, sum and the counted flag are set.
    v.appendRecord();
    v.setFocusedCellValue(v.columnByFieldName(QStringLiteral("DATA")), QDate(2024, 3, 15));
    v.setFocusedCellValue(v.columnByFieldName(QStringLiteral("MONTH")), 3);
    v.setFocusedCellValue(v.columnByFieldName(QStringLiteral("STATYA")), 2);
    v.setFocusedCellValue(v.columnByFieldName(QStringLiteral("SUM")), 1234.5);
    v.setFocusedCellValue(v.columnByFieldName(QStringLiteral("USEIT")), 1);
    v.post();
    // A refused post would show a message, so an empty list means the row was accepted.
    ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    // Another attachment sees it: the key came from ZATRATY_ID, the write was committed.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from ZATRATY where DATA = '15.03.2024' and \"SUM\" = 1234.5 "
                                    "and STATYA = 2 and IDREC > 0"))
                  .toInt(),
              1);
    // A second click turns every edit mode off again and unchecks the button.
    support::click(window, QStringLiteral("cxBtnCostEdit"));
    EXPECT_FALSE(tab->cxBtnCostEdit->isChecked());
    for (bool on : {v.isEditing(), v.isInserting(), v.isAppending(), v.isDeleting()})
        EXPECT_FALSE(on);
}

TEST_F(BudgetTest, FileModeShowsTheFilesCopyAndLocksTheButtons)
{
    showBudgetPage();
    // The sales data module holds both the database cost dataset and the source the grid reads.
    TuniFDataModul& sales = *uniFDataModul;
    // A file of two entries, written as the copy is kept: the fields of a cost entry.
    const QString file = folder.path() + QStringLiteral("/DatZat");
    {
        using platform::dataset::DataType;
        platform::dataset::VirtualTable copy;
        // The integer fields of a cost entry, then a date, money and a 300-character comment, in
        // the form the copy takes.
        for (const char* name : {"IDREC", "MONTH", "IDPLACE", "STATYA", "SCHEMA", "TYPEPAY", "TYPE", "USEIT"})
            copy.addField({QString::fromLatin1(name), DataType::Int32});
        copy.addField({"DATA", DataType::Date});
        copy.addField({"SUM", DataType::Money});
        copy.addField({"COMMENT", DataType::String, 300});
        copy.openEmpty();
        // Two records, ids 1 and 2, sums 10 and 20.5, both dated 01.02.2024.
        for (const auto& [id, sum] : {std::pair{1, 10.0}, std::pair{2, 20.5}}) {
            copy.append();
            copy.fieldByName(QStringLiteral("IDREC")).setValue(id);
            copy.fieldByName(QStringLiteral("DATA")).setAsDate(QDate(2024, 2, 1));
            copy.fieldByName(QStringLiteral("SUM")).setValue(sum);
            copy.post();
        }
        copy.saveToFile(file);
    }
    // Ticking the box switches the grid's source to the tab's own table and locks the database
    // buttons.
    tab->cxCBoxCostFromFile->click();
    EXPECT_EQ(sales.DSValueOfCost.dataset(), &tab->CDSValueOfCost);
    EXPECT_FALSE(tab->cxBtnCostSelect->isEnabled());
    EXPECT_FALSE(tab->cxBtnCostEdit->isEnabled());
    EXPECT_TRUE(tab->cxBtnEditCostFile->isEnabled());
    // The file name's button puts the chosen name into the edit.
    responder.answerPath(file);
    tab->cxBtnEditCostFileButton->click();
    EXPECT_EQ(tab->cxBtnEditCostFile->text(), file);
    EXPECT_EQ(responder.shown().back().file.filter, q("gdb|*.gdb|все файлы|*.*"));
    // "Выбрать данные" with the box ticked reads the file into the cost dataset,
    // which writes none of it to the database.
    tab->cxBtnCostSelectClick();
    // Two rows read, nothing pending, and ZATRATY still holds exactly the seven rows of kCosts.
    EXPECT_EQ(sales.pFIBDSValueOfCost.recordCount(), 2);
    EXPECT_EQ(sales.pFIBDSValueOfCost.pendingUpdateCount(), 0);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from ZATRATY")).toInt(), 7);
    // A valid file of another table is refused, the entries shown kept.
    const QString other = folder.path() + QStringLiteral("/other.CDS");
    // A valid data file whose only field is "A".
    support::writeOtherTablesDataFile(other);
    tab->cxBtnEditCostFile->setText(other);
    // Its button is disabled in file mode (as the page was delivered), so the
    // handler runs as the button would run it.
    EXPECT_FALSE(platform::ui::guarded([this] { tab->cxBtnCostSelectClick(); }));
    // The message names the file and the missing DATA field.
    EXPECT_EQ(responder.messageTexts(),
              QStringList{q("Файл «%1» содержит данные другой таблицы: в нём нет поля «DATA»").arg(other)});
    // The two rows read before are still shown.
    EXPECT_EQ(sales.pFIBDSValueOfCost.recordCount(), 2);
    // Unticking returns the grid to the database dataset and unlocks Select while locking the file
    // edit.
    tab->cxCBoxCostFromFile->click();
    EXPECT_EQ(sales.DSValueOfCost.dataset(), &sales.pFIBDSValueOfCost);
    EXPECT_TRUE(tab->cxBtnCostSelect->isEnabled());
    EXPECT_FALSE(tab->cxBtnEditCostFile->isEnabled());
}

// A popup action by object name, the list kind it must set in ChoiceDatase, and the editor's
// expected title.
struct ListItemCase
{
    const char* item;
    int kind;
    const char* caption;
};

class BudgetLists : public BudgetTest, public ::testing::WithParamInterface<ListItemCase>
{
};

TEST_P(BudgetLists, PopupItemOpensTheListEditorOnItsKind)
{
    const ListItemCase& c = GetParam();
    QAction* item = window->findChild<QAction*>(QString::fromLatin1(c.item));
    ASSERT_NE(item, nullptr);
    openFromPopup<TUniFrmForListTbl>(item, [&](TUniFrmForListTbl& editor) {
        // The popup item sets the global ChoiceDatase to its kind before the editor opens.
        EXPECT_EQ(ChoiceDatase, c.kind);
        EXPECT_EQ(editor.windowTitle(), q(c.caption));
        EXPECT_EQ(editor.parent(), window.data());
    });
}

// Each case is named after its action, so a failure names N83, N84 or N85.
INSTANTIATE_TEST_SUITE_P(Items, BudgetLists,
                         ::testing::Values(ListItemCase{"N83", 9, "Список отделов компании"},
                                           ListItemCase{"N84", 7, "Список статей бюджета"},
                                           ListItemCase{"N85", 8, "Список типоа статей бюджета"}),
                         [](const auto& info) { return std::string(info.param.item); });

TEST_F(BudgetTest, AlgorithmOpensTheOutletsWindow)
{
    openFromPopup<TFrmCrossZatarty>(tab->N86, [&](TFrmCrossZatarty& w) {
        EXPECT_EQ(w.windowTitle(), q("Торговые точки и склажы"));
        // The outlets window lists four rows.
        EXPECT_EQ(w.cxGrid1DBTableView1->rowCount(), 4);
    });
}

TEST_F(BudgetTest, ImportItemsAreListedAndAnAppendedOneIsStored)
{
    // The item is hidden in the popup but still works when triggered.
    EXPECT_FALSE(tab->N88->isVisible());
    openFromPopup<TFrmUniBudjetStateImport>(tab->N88, [&](TFrmUniBudjetStateImport& w) {
        EXPECT_EQ(w.windowTitle(), q("Список статей по импорту"));
        TableView& v = *w.cxGrid1DBTableView1;
        // Three import items are listed before the new one is appended.
        ASSERT_EQ(v.rowCount(), 3);
        v.appendRecord();
        v.setFocusedCellValue(v.columnByFieldName(QStringLiteral("TYPEID")), QStringLiteral("91.02"));
        v.setFocusedCellValue(v.columnByFieldName(QStringLiteral("NAME")), q("Прочие расходы"));
        v.post();
        // N1 in the window writes the appended row; the check below reads it through another
        // connection.
        w.N1->trigger();
    });
    EXPECT_EQ(stored(q("select count(*) from LISTZATRATY where TYPEID = '91.02' and NAME = 'Прочие расходы' and "
                       "ID >= 1000000"))
                  .toInt(),
              1);
}

TEST_F(BudgetTest, ItemLinksShowTheBudgetItemByNameAndTheImportItemByItsId)
{
    openFromPopup<TFrmUniStateViaState>(tab->N89, [&](TFrmUniStateViaState& w) {
        EXPECT_EQ(w.windowTitle(), q("Бюджетная статья"));
        TableView& v = *w.cxGrid1DBTableView1;
        // Two links exist before one is added.
        ASSERT_EQ(v.rowCount(), 2);
        int rent = -1;
        for (int r = 0; r < v.rowCount(); ++r)
            if (v.rowValue(r, QStringLiteral("ID")).toInt() == 1)
                rent = r;
        ASSERT_GE(rent, 0);
        // The item column shows the budget item's name, while the import item column shows its
        // number.
        EXPECT_EQ(v.rowDisplayText(rent, QStringLiteral("ID")), q("Аренда"));
        EXPECT_EQ(v.rowDisplayText(rent, QStringLiteral("IDZ")), QStringLiteral("1"));
        // Advertising takes import item 3.
        v.appendRecord();
        v.setFocusedCellValue(v.columnByFieldName(QStringLiteral("ID")), 3);
        v.setFocusedCellValue(v.columnByFieldName(QStringLiteral("IDZ")), 3);
        v.post();
        w.N1->trigger();
        // After saving, the link dataset is closed.
        EXPECT_FALSE(FBDataModul->pFIBDSStateAndState.isActive());
    });
    EXPECT_EQ(stored(QStringLiteral("select count(*) from ZATRATYKEYLIST where ID = 3 and IDZ = 3")).toInt(), 1);
}

TEST_F(BudgetTest, ImportRunTurnsTheBookedLinesOfThePeriodIntoKeptEntries)
{
    // Three imported lines in March: rent and wages are booked to budget items,
    // advertising (import item 3) to none; one line in April.
    run(QStringLiteral(R"(
insert into ZATRATYIMPORT (ID, DATA, IDPLACE, IDZ, ASUM, "TYPE") values (1, '04.03.2024', 1, 1, 1500, 2);
insert into ZATRATYIMPORT (ID, DATA, IDPLACE, IDZ, ASUM, "TYPE") values (2, '05.03.2024', 2, 2, 700, 2);
insert into ZATRATYIMPORT (ID, DATA, IDPLACE, IDZ, ASUM, "TYPE") values (3, '06.03.2024', 1, 3, 90, 2);
insert into ZATRATYIMPORT (ID, DATA, IDPLACE, IDZ, ASUM, "TYPE") values (4, '02.04.2024', 1, 1, 55, 2);
commit;)"));
    // March only, so the April line stays out.
    setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 31));
    // Run twice: the counts below show that the second run adds nothing.
    for (int run = 0; run < 2; ++run)
        tab->N90->trigger();
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    // Read by another attachment: the two booked lines, once each, under their budget items.
    EXPECT_EQ(stored(q("select count(*) from ZATRATY where \"COMMENT\" = 'Импорт'")).toInt(), 2);
    EXPECT_EQ(stored(q("select STATYA from ZATRATY where \"COMMENT\" = 'Импорт' and \"SUM\" = 1500")).toInt(), 1);
    EXPECT_EQ(stored(q("select \"MONTH\" from ZATRATY where \"COMMENT\" = 'Импорт' and \"SUM\" = 700")).toInt(), 3);
    // The unbooked advertising line and the April line still have no IDREC; the two booked lines
    // have one.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from ZATRATYIMPORT where IDREC is null")).toInt(), 2);
}

TEST_F(BudgetTest, PrintPreviewsTheBudgetGridOnItsPageAndTheOrderGridOnItsOwn)
{
    platform::print::ComponentPrinter& printer = window->dxComponentPrinterCrossAnal;
    // Link 16 prints the budget grid.
    ASSERT_EQ(printer.linkCount(), 16);
    const platform::print::PageSetup& budget = printer.link(16).pageSetup();
    EXPECT_EQ(budget.paper, QPageSize::Letter);
    EXPECT_EQ(budget.orientation, QPageLayout::Landscape);
    EXPECT_EQ(budget.fontFamily, QStringLiteral("Arial"));
    int previews = 0;
    // Counts each preview and closes it unprinted.
    const auto preview = [&](QDialog& dialog) {
        ++previews;
        dialog.reject();
    };
    showBudgetPage();
    // The handler is registered again before each command that previews.
    responder.onWindow(QStringLiteral("PrintPreview"), preview);
    support::click(window, QStringLiteral("cxBtnCostPrint"));
    EXPECT_EQ(previews, 1);
    // The budget page in front makes the print command use link 16.
    EXPECT_EQ(printer.currentLinkNumber(), 16);
    // The export drop-down's "Печать" on the budget page.
    responder.onWindow(QStringLiteral("PrintPreview"), preview);
    // The supplier-order page's print item also previews while the budget page is in front.
    window->supplierOrderTab()->cxBtnZPrint->trigger();
    EXPECT_EQ(previews, 2);
    // The budget page's export button shares the supplier-order page's export menu.
    EXPECT_EQ(tab->cxBtnCostExport->menu(), window->supplierOrderTab()->PopupMenuExport);
    // On the supplier-order page: one preview, of its grid.
    pages()->setCurrentWidget(child("cxTabSheet11"));
    responder.onWindow(QStringLiteral("PrintPreview"), preview);
    window->supplierOrderTab()->cxBtnZPrint->trigger();
    EXPECT_EQ(previews, 3);
    EXPECT_EQ(printer.currentLinkNumber(), 14);
}

TEST_F(BudgetTest, TheOrderGridPrintsOnePageWideOnA4Portrait)
{
    platform::print::ComponentPrinter& printer = window->dxComponentPrinterCrossAnal;
    const platform::print::PageSetup& order = printer.link(14).pageSetup();
    EXPECT_EQ(order.paper, QPageSize::A4);
    EXPECT_EQ(order.orientation, QPageLayout::Portrait);
    for (double margin : {order.marginLeft, order.marginTop, order.marginRight, order.marginBottom})
        EXPECT_DOUBLE_EQ(margin, 12.7);
    EXPECT_DOUBLE_EQ(order.headerHeight, 6.35);
    EXPECT_DOUBLE_EQ(order.footerHeight, 6.35);
    EXPECT_TRUE(order.fitToPageWidth);
    // Every column of the grid on one page's width.
    const QString pdf = folder.path() + QStringLiteral("/order.pdf");
    // The order grid is printed to a file, and pdfinfo then reports the page size.
    ASSERT_EQ(printer.printToPdf(14, pdf), 1);
    const QString info = support::popplerOutput(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
}

// ---- The plan/fact window -----------------------------------------------------

class BudgetWindow : public BudgetTest
{
protected:
    // Opens "КроссАнализ" over February and March with plan type 1 and fact type 2,
    // loads, and runs the steps.
    void analyse(std::function<void(TfrmBudget&)> steps)
    {
        // February and March, so the rows of kCosts from both months are in range.
        setPeriod(QDate(2024, 2, 1), QDate(2024, 3, 31));
        openFromPopup<TfrmBudget>(tab->N87, [&](TfrmBudget& w) {
            // The window reads the period from the main window's dates as the globals Bdate and
            // Edate.
            EXPECT_EQ(Bdate, QDate(2024, 2, 1));
            EXPECT_EQ(Edate, QDate(2024, 3, 31));
            // Cost type 1 is the plan and type 2 the fact, as in kCosts.
            w.cxLookupComboBoxPlan->setValue(1);
            w.cxLookupComboBoxFact->setValue(2);
            support::click(&w, QStringLiteral("cxBtnOpen"));
            // A failed assertion here leaves only this handler, so the steps never run on a window
            // that showed a message.
            ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
            steps(w);
        });
    }

    // The cell of a row (budget item name, empty for the grand total), a month (0 for
    // the grand total) and a data field, with its view position.
    struct Cell
    {
        // -1 until a match is found.
        int row = -1;
        int column = -1;
        PivotValue value;
    };
    // Rows match on the item's shown text, or on the grand total for an empty item. Columns match
    // on the data field and on the month of the group above it, or on the grand total, or no group
    // at all, for month 0.
    static std::optional<Cell> cell(const TfrmBudget& w, const QString& item, int month, const PivotField* field)
    {
        const platform::pivot::PivotEngine& e = w.engine;
        for (int r = 0; r < e.viewRowCount(); ++r) {
            const platform::pivot::PivotViewItem* row = e.viewRowItem(r);
            const bool rowMatches = item.isEmpty() ? row->isGrandTotal()
                                                   : !row->isGrandTotal() && row->group()->displayText() == item;
            if (!rowMatches)
                continue;
            for (int c = 0; c < e.viewColumnCount(); ++c) {
                const platform::pivot::PivotViewItem* column = e.viewColumnItem(c);
                if (!column->isDataField() || column->field() != field)
                    continue;
                const platform::pivot::PivotViewItem* group = column->parent();
                const bool columnMatches = month == 0 ? group == nullptr || group->isGrandTotal()
                                                      : group != nullptr && !group->isGrandTotal() &&
                                                            group->group()->value().toInteger() == month;
                if (columnMatches)
                    return Cell{r, c, e.cellValue(r, c)};
            }
        }
        return std::nullopt;
    }
    // A missing or empty cell gives -999999, which no expectation here uses, so the comparison
    // fails and the cell is named in the message.
    static double number(const TfrmBudget& w, const char* item, int month, const PivotField* field)
    {
        const std::optional<Cell> found = cell(w, q(item), month, field);
        EXPECT_TRUE(found.has_value()) << item << " " << month;
        return found && !found->value.isNull() ? found->value.toReal() : -999999;
    }
};

TEST_F(BudgetWindow, OpensWithTheCostTypesAndTheFieldsInPlace)
{
    setPeriod(QDate(2024, 2, 1), QDate(2024, 3, 31));
    openFromPopup<TfrmBudget>(tab->N87, [&](TfrmBudget& w) {
        EXPECT_EQ(w.windowTitle(), q("Бюджет - анализ"));
        // Two cost types are offered in each combo box.
        EXPECT_EQ(w.UniQueryPlan.recordCount(), 2);
        EXPECT_EQ(w.UniQueryFact.recordCount(), 2);
        // Nothing is read until "Открыть".
        EXPECT_FALSE(w.UniQuery1.isActive());
        EXPECT_EQ(w.FieldMonth->area(), platform::pivot::PivotArea::Column);
        EXPECT_EQ(w.FieldState->area(), platform::pivot::PivotArea::Row);
        const std::vector<PivotField*> data = w.engine.dataFields();
        // Three shown data fields, in the order plan, fact, difference.
        ASSERT_EQ(data.size(), 3u);
        EXPECT_EQ(data[0], w.FieldPlan);
        EXPECT_EQ(data[1], w.FieldFact);
        EXPECT_EQ(data[2], w.FieldFactMinusPlan);
        // Chart hidden, and the file items are disabled until file mode is on.
        EXPECT_FALSE(w.cxGrid1->isVisible());
        EXPECT_FALSE(w.N2->isEnabled());
        EXPECT_FALSE(w.N3->isEnabled());
    });
}

TEST_F(BudgetWindow, PlanFactAndTheirDifferencePerItemAndMonth)
{
    analyse([&](TfrmBudget& w) {
        // Rent in February: plan 1000, fact 800, "Факт-План" (plan less fact) 200.
        EXPECT_DOUBLE_EQ(number(w, "Аренда", 2, w.FieldPlan), 1000);
        EXPECT_DOUBLE_EQ(number(w, "Аренда", 2, w.FieldFact), 800);
        EXPECT_DOUBLE_EQ(number(w, "Аренда", 2, w.FieldFactMinusPlan), 200);
        // Wages: 500 against 650.
        EXPECT_DOUBLE_EQ(number(w, "Заработная плата", 2, w.FieldFactMinusPlan), -150);
        // Advertising in March: no plan, 300 spent; the uncounted rent entry is left out.
        EXPECT_DOUBLE_EQ(number(w, "Реклама", 3, w.FieldFact), 300);
        EXPECT_DOUBLE_EQ(number(w, "Реклама", 3, w.FieldFactMinusPlan), -300);
        // The March rent fact is either absent or empty: entry 106 has USEIT 0.
        EXPECT_FALSE(cell(w, q("Аренда"), 3, w.FieldFact).has_value() &&
                     !cell(w, q("Аренда"), 3, w.FieldFact)->value.isNull());
        // Grand total: 200 - 150 - 300.
        EXPECT_DOUBLE_EQ(number(w, "", 0, w.FieldFactMinusPlan), -250);
        // The grand total's text carries the currency suffix.
        EXPECT_EQ(w.engine.cellDisplayText(cell(w, q(""), 0, w.FieldFactMinusPlan)->row,
                                           cell(w, q(""), 0, w.FieldFactMinusPlan)->column),
                  q("-250 р."));
    });
}

// An entry counts in the month it belongs to, not in the month it was made: a rent
// fact of 150 for February entered on 04.03 makes February's fact 950 and leaves
// March without rent.
TEST_F(BudgetWindow, AnEntryCountsInTheMonthItBelongsTo)
{
    // Dated 04.03.2024 but with MONTH 2.
    run(q(R"(insert into ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", "TYPE", USEIT) values (108, '04.03.2024', 2, 1, 1, 150, 2, 1); commit;)"));
    analyse([&](TfrmBudget& w) {
        // February rent fact 800 + 150 = 950, and the difference 1000 - 950 = 50.
        EXPECT_DOUBLE_EQ(number(w, "Аренда", 2, w.FieldFact), 950);
        EXPECT_DOUBLE_EQ(number(w, "Аренда", 2, w.FieldFactMinusPlan), 50);
        const std::optional<Cell> march = cell(w, q("Аренда"), 3, w.FieldFact);
        EXPECT_FALSE(march.has_value() && !march->value.isNull());
    });
}

TEST_F(BudgetWindow, PercentDoneIsTheFactsShareOfAPositivePlan)
{
    analyse([&](TfrmBudget& w) {
        // The percentage field is not shown at first; it becomes the fourth data field.
        w.FieldPercentDone->moveTo(platform::pivot::PivotArea::Data, 3);
        w.FieldPercentDone->setVisible(true);
        // 800 of 1000: 80; 650 of 500: 130; no plan: 0.
        EXPECT_DOUBLE_EQ(number(w, "Аренда", 2, w.FieldPercentDone), 80);
        EXPECT_DOUBLE_EQ(number(w, "Заработная плата", 2, w.FieldPercentDone), 130);
        EXPECT_DOUBLE_EQ(number(w, "Реклама", 3, w.FieldPercentDone), 0);
        // February together: 1450 of 1500.
        EXPECT_NEAR(number(w, "", 2, w.FieldPercentDone), 1450.0 * 100 / 1500, 1e-9);
    });
}

TEST_F(BudgetWindow, NegativeDifferencesAreRedAndTheFactBoldOnRequest)
{
    analyse([&](TfrmBudget& w) {
        // Wages give -150, rent +200; the March rent cell has no value.
        const Cell wages = *cell(w, q("Заработная плата"), 2, w.FieldFactMinusPlan);
        const Cell rent = *cell(w, q("Аренда"), 2, w.FieldFactMinusPlan);
        // The cell exists in the view even though its value is empty.
        const Cell empty = *cell(w, q("Аренда"), 3, w.FieldFactMinusPlan);
        EXPECT_EQ(w.cxDBPivotGrid1->cellStyle(wages.row, wages.column).text, QColor(Qt::red));
        EXPECT_NE(w.cxDBPivotGrid1->cellStyle(rent.row, rent.column).text, QColor(Qt::red));
        EXPECT_NE(w.cxDBPivotGrid1->cellStyle(empty.row, empty.column).text, QColor(Qt::red));
        const Cell fact = *cell(w, q("Аренда"), 2, w.FieldFact);
        EXPECT_FALSE(w.cxDBPivotGrid1->cellStyle(fact.row, fact.column).bold);
        // Bold applies to the fact field only, not to the difference.
        w.cxCheckBoxBold->click();
        EXPECT_TRUE(w.cxDBPivotGrid1->cellStyle(fact.row, fact.column).bold);
        EXPECT_FALSE(w.cxDBPivotGrid1->cellStyle(rent.row, rent.column).bold);
        w.cxCheckBoxBold->click();
        EXPECT_FALSE(w.cxDBPivotGrid1->cellStyle(fact.row, fact.column).bold);
    });
}

TEST_F(BudgetWindow, ChartShowsAndHidesWithItsBox)
{
    analyse([&](TfrmBudget& w) {
        // Ticking shows the chart and connects it to the grid; unticking hides it and disconnects
        // it.
        w.cxCheckBox1->click();
        EXPECT_TRUE(w.cxGrid1->isVisible());
        EXPECT_EQ(w.cxPivotGridChartConnection1->grid(), w.cxDBPivotGrid1);
        w.cxCheckBox1->click();
        EXPECT_FALSE(w.cxGrid1->isVisible());
        EXPECT_EQ(w.cxPivotGridChartConnection1->grid(), nullptr);
    });
}

// "График" prints the chart as the window shows it: the items as categories, a
// series per month and measure in the legend, on a portrait Letter page, the
// chart's proportions kept; its texts are text on the page.
TEST_F(BudgetWindow, ChartLinkPrintsTheChartAsItIsOnScreen)
{
    const QString pdf = folder.path() + QStringLiteral("/chart.pdf");
    analyse([&](TfrmBudget& w) {
        w.resize(1100, 800);
        w.show();
        w.cxCheckBox1->click();
        // The splitter sizes give the chart its on-screen proportions, which the printed layout
        // must keep.
        w.cxSplitter1->setSizes({300, 400});
        QApplication::processEvents();
        platform::print::ComponentPrinter& printer = w.dxComponentPrinterBudget;
        ASSERT_EQ(printer.linkCount(), 2);
        // Link 2 is the chart's print link.
        const platform::print::PrintLink& link = printer.link(2);
        EXPECT_EQ(link.pageSetup().paper, QPageSize::Letter);
        EXPECT_EQ(link.pageSetup().orientation, QPageLayout::Portrait);

        int pages = 0;
        // The page count is read from the preview dialog before it is closed.
        responder.onWindow(QStringLiteral("PrintPreview"), [&](QDialog& preview) {
            if (auto* dialog = qobject_cast<platform::print::PrintPreviewDialog*>(&preview))
                pages = dialog->pageCount();
            preview.reject();
        });
        // N6 is "График".
        support::trigger(w.N6);
        EXPECT_EQ(printer.currentLinkNumber(), 2);
        EXPECT_EQ(pages, 1);

        // The link's layout must be a chart layout for its shape to be compared.
        const std::unique_ptr<platform::print::PagedBody> body = link.layOut();
        const auto* chart = dynamic_cast<const platform::print::ChartLayout*>(body.get());
        ASSERT_NE(chart, nullptr) << "the chart link laid out no chart";
        const QSizeF onScreen = w.cxGrid1->chart()->size();
        ASSERT_FALSE(onScreen.isEmpty());
        // Width over height within 0.01 of the chart on screen.
        EXPECT_NEAR(chart->chartRect().width() / chart->chartRect().height(),
                    onScreen.width() / onScreen.height(), 0.01);
        ASSERT_EQ(printer.printToPdf(2, pdf), 1);
    });
    // pdftotext writes to standard output with "-", so the texts are real text in the file.
    const QString printed = support::popplerOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    for (const char* text : {"Аренда", "Заработная плата", "Реклама", "Февраль", "Март", "План", "Факт-План"})
        EXPECT_TRUE(printed.contains(q(text))) << text << "\n" << printed.toStdString();
    // Some ink on the page, so the chart is drawn and not blank.
    EXPECT_GT(support::inkOfFirstPage(pdf), 0.01);
}

TEST_F(BudgetWindow, FileModeSavesTheRowsAndReadsThemBack)
{
    const QString file = folder.path() + QStringLiteral("/budget.cds");
    // Two answers: the first for the save, the second for the load.
    responder.answerPath(file);
    responder.answerPath(file);
    analyse([&](TfrmBudget& w) {
        // Turning on file mode enables Save and Load and disables Open.
        w.cxCheckBoxFile->click();
        EXPECT_TRUE(w.N2->isEnabled());
        EXPECT_TRUE(w.N3->isEnabled());
        EXPECT_FALSE(w.cxBtnOpen->isEnabled());
        ASSERT_NE(w.ClientDataSet1, nullptr);
        // The empty table takes the budget rows and is saved: one per day, department
        // and item with a counted entry, five.
        w.N2->trigger();
        ASSERT_TRUE(QFile::exists(file));
        // The saved table holds as many rows as the query read.
        EXPECT_EQ(w.ClientDataSet1->recordCount(), w.UniQuery1.recordCount());
        // Off and on again: a fresh table, read from the file, feeds the cross-tab.
        w.cxCheckBoxFile->click();
        EXPECT_EQ(w.ClientDataSet1, nullptr);
        EXPECT_TRUE(w.cxBtnOpen->isEnabled());
        // The query is closed, so the figures below can only come from the file.
        w.UniQuery1.close();
        w.cxCheckBoxFile->click();
        w.N3->trigger();
        // Five rows, and the same figures as from the database.
        EXPECT_EQ(w.ClientDataSet1->recordCount(), 5);
        EXPECT_DOUBLE_EQ(number(w, "Аренда", 2, w.FieldFactMinusPlan), 200);
        EXPECT_DOUBLE_EQ(number(w, "", 0, w.FieldFactMinusPlan), -250);
    });
    // Every save or open dialog shown used the *.CDS filter.
    for (const support::Shown& shown : responder.shown())
        if (shown.kind == support::Shown::Kind::SaveFile || shown.kind == support::Shown::Kind::OpenFile) {
            EXPECT_EQ(shown.file.filter, QStringLiteral("*.CDS"));
        }
}

// A table's fields (name and type) and its records, value by value.
struct TableContents
{
    // Names upper-cased with their types, in field order.
    std::vector<std::pair<QString, platform::dataset::DataType>> fields;
    std::vector<QVariantList> rows;
};

// A null field becomes an empty QVariant, so a null and a zero stay distinct.
TableContents contentsOf(const platform::dataset::Dataset& table)
{
    TableContents contents;
    for (int f = 0; f < table.fieldCount(); ++f)
        contents.fields.emplace_back(table.field(f).name().toUpper(), table.field(f).dataType());
    for (int row = 0; row < table.recordCount(); ++row) {
        QVariantList values;
        for (int f = 0; f < table.fieldCount(); ++f)
            values << (table.field(f).isNullAt(row) ? QVariant() : table.field(f).valueAt(row));
        contents.rows.push_back(values);
    }
    return contents;
}

// The budget file holds the rows as they were read: every field with its type, money
// to the cent, dates, the empty type of an item that has none, Russian text; read
// back, the cross-tab shows the same figures.
TEST_F(BudgetWindow, TheFileKeepsEveryFieldAndValueExactly)
{
    // A new item whose name has quotes, ё and №, with a plan of 1234.56 and a fact of 0.01 on the
    // same day and department, and a rent fact of 99.99 on 31.03.
    run(q(R"(
insert into ZATRATSTATE (ID, NAME, LINKTYPE) values (4, 'Прочие «мелкие» расходы: ёЁ, №5', 2);
insert into ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", "TYPE", USEIT) values (108, '29.02.2024', 2, 2, 4, 1234.56, 1, 1);
insert into ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", "TYPE", USEIT) values (109, '29.02.2024', 2, 2, 4, 0.01, 2, 1);
insert into ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", "TYPE", USEIT) values (110, '31.03.2024', 3, 1, 1, 99.99, 2, 1);
commit;)"));
    const QString file = folder.path() + QStringLiteral("/exact.cds");
    // Three answers: save, save again, load.
    for (int dialog = 0; dialog < 3; ++dialog)
        responder.answerPath(file);
    analyse([&](TfrmBudget& w) {
        const TableContents read = contentsOf(w.UniQuery1);
        // Five rows from kCosts plus two: item 4 on 29.02 makes one row for its plan and fact, and
        // rent on 31.03 makes another.
        ASSERT_EQ(read.rows.size(), 7u);
        // An unknown name is reported and gives index 0.
        const auto fieldIndex = [&read](const char* name) {
            for (std::size_t f = 0; f < read.fields.size(); ++f)
                if (read.fields[f].first == QLatin1String(name))
                    return f;
            ADD_FAILURE() << name;
            return std::size_t(0);
        };
        // What the query itself gives, so that the comparison below compares something.
        EXPECT_EQ(read.fields[fieldIndex("OUTPLANS")].second, platform::dataset::DataType::Money);
        EXPECT_EQ(read.fields[fieldIndex("OUTDATE")].second, platform::dataset::DataType::Date);

        // The table takes the rows; the query gives no empty values, so two are made
        // in the table (an amount and an item type), and the table is saved as it holds.
        w.cxCheckBoxFile->click();
        w.N2->trigger();
        platform::dataset::VirtualTable& table = *w.ClientDataSet1;
        table.first();
        // The first row gets the two empty values, so the file must also keep nulls.
        table.edit();
        table.fieldByName(QStringLiteral("OUTFACTS")).clear();
        table.fieldByName(QStringLiteral("OUTTYPES")).clear();
        table.post();
        TableContents expected = read;
        expected.rows[0][int(fieldIndex("OUTFACTS"))] = QVariant();
        expected.rows[0][int(fieldIndex("OUTTYPES"))] = QVariant();
        // The table holds exactly what was read, except for the two cleared values.
        ASSERT_EQ(contentsOf(table).rows[0], expected.rows[0]);
        // Saved again with the nulls, then file mode off and on, and loaded from the file.
        w.N2->trigger();
        w.cxCheckBoxFile->click();
        w.UniQuery1.close();
        w.cxCheckBoxFile->click();
        w.N3->trigger();
        ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
        const TableContents loaded = contentsOf(*w.ClientDataSet1);
        EXPECT_EQ(loaded.fields, expected.fields);
        ASSERT_EQ(loaded.rows.size(), expected.rows.size());
        for (std::size_t r = 0; r < expected.rows.size(); ++r)
            for (int f = 0; f < expected.rows[r].size(); ++f) {
                // Nullness is compared on its own as well as the value.
                EXPECT_EQ(loaded.rows[r][f].isNull(), expected.rows[r][f].isNull()) << r << " " << f;
                EXPECT_EQ(loaded.rows[r][f], expected.rows[r][f])
                    << r << " " << expected.fields[std::size_t(f)].first.toStdString() << " "
                    << loaded.rows[r][f].toString().toStdString() << " / "
                    << expected.rows[r][f].toString().toStdString();
            }
        const char* other = "Прочие «мелкие» расходы: ёЁ, №5";
        EXPECT_DOUBLE_EQ(number(w, other, 2, w.FieldPlan), 1234.56);
        EXPECT_DOUBLE_EQ(number(w, other, 2, w.FieldFact), 0.01);
        // 1234.56 - 0.01 = 1234.55.
        EXPECT_DOUBLE_EQ(number(w, other, 2, w.FieldFactMinusPlan), 1234.55);
        EXPECT_DOUBLE_EQ(number(w, "Аренда", 3, w.FieldFact), 99.99);
    });
}

// A file that is not a budget file, or one damaged, is refused with a message in
// Russian that names it; the rows shown before stay, and so do the figures. A file
// that cannot be written says so and leaves the earlier file whole.
TEST_F(BudgetWindow, AFileThatCannotBeReadIsRefusedAndTheRowsShownStay)
{
    const QString good = folder.path() + QStringLiteral("/good.cds");
    // Two answers: the save and the first load of the good file.
    responder.answerPath(good);
    responder.answerPath(good);
    analyse([&](TfrmBudget& w) {
        w.cxCheckBoxFile->click();
        w.N2->trigger();
        w.N3->trigger();
        ASSERT_EQ(w.ClientDataSet1->recordCount(), 5);
        QFile saved(good);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        saved.close();
        QByteArray flipped = bytes;
        // One byte three from the end is changed by XOR with 0x5A.
        flipped[flipped.size() - 3] = char(flipped[flipped.size() - 3] ^ 0x5A);
        QByteArray otherVersion = bytes;
        otherVersion[8] = char(7);
        // A valid data file of another table, whose only field is "A".
        QByteArray otherTable;
        {
            const QString written = folder.path() + QStringLiteral("/written.cds");
            support::writeOtherTablesDataFile(written);
            QFile file(written);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            otherTable = file.readAll();
        }
        // A plain text file, an empty one, the first half, the flipped and the altered copies, the
        // good file with four bytes added, and another table's file.
        const std::vector<std::pair<const char*, QByteArray>> cases{
            {"foreign.cds", QByteArray("OUTDATE;OUTPLANS\n01.02.2024;1000\n")},
            {"empty.cds", QByteArray()},
            {"truncated.cds", bytes.left(bytes.size() / 2)},
            {"flipped.cds", flipped},
            {"version.cds", otherVersion},
            {"longer.cds", bytes + QByteArray("tail")},
            {"other-table.cds", otherTable},
        };
        for (const auto& [name, content] : cases) {
            const QString path = folder.path() + QLatin1Char('/') + QLatin1String(name);
            QFile bad(path);
            ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
            bad.write(content);
            bad.close();
            // Each bad file gets a fresh message list and its own dialog answer.
            responder.clear();
            responder.answerPath(path);
            w.N3->trigger();
            const QStringList shown = responder.messageTexts();
            // Exactly one message, naming the path and containing a run of four Cyrillic letters.
            ASSERT_EQ(shown.size(), 1) << name;
            EXPECT_TRUE(shown.front().contains(path)) << shown.front().toStdString();
            EXPECT_TRUE(shown.front().contains(QRegularExpression(QStringLiteral("[А-Яа-я]{4}"))))
                << shown.front().toStdString();
            // The five rows and the figures shown before are kept.
            EXPECT_EQ(w.ClientDataSet1->recordCount(), 5) << name;
            EXPECT_DOUBLE_EQ(number(w, "Аренда", 2, w.FieldFactMinusPlan), 200) << name;
            EXPECT_DOUBLE_EQ(number(w, "", 0, w.FieldFactMinusPlan), -250) << name;
        }
        // A missing file too.
        responder.clear();
        // A path with no file behind it gets one message as well.
        responder.answerPath(folder.path() + QStringLiteral("/missing.cds"));
        w.N3->trigger();
        EXPECT_EQ(responder.messageTexts().size(), 1);
        EXPECT_EQ(w.ClientDataSet1->recordCount(), 5);

        // Saving where no folder is: the message, no file, the table as it was.
        const QString nowhere = folder.path() + QStringLiteral("/no/such/folder/budget.cds");
        responder.clear();
        responder.answerPath(nowhere);
        w.N2->trigger();
        ASSERT_EQ(responder.messageTexts().size(), 1);
        EXPECT_TRUE(responder.messageTexts().front().startsWith(q("Не удалось записать файл")))
            << responder.messageTexts().front().toStdString();
        // The failed save leaves no file and keeps the table as it was.
        EXPECT_FALSE(QFile::exists(nowhere));
        EXPECT_EQ(w.ClientDataSet1->recordCount(), 5);
    });
    // Once the window is closed, the good file still loads with its five rows, untouched by any of
    // the failures above.
    QFile saved(good);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    platform::dataset::VirtualTable again;
    again.loadFromFile(good);
    EXPECT_EQ(again.recordCount(), 5);
}

// "Записать в файл" onto a full disk says so and keeps the file written before.
TEST_F(BudgetWindow, SavingOntoAFullDiskSaysSoAndKeepsTheEarlierFile)
{
    support::SmallDisk disk;
    // Skipped where a small disk cannot be made; the reason is reported.
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    const QString file = disk.filePath(QStringLiteral("budget.cds"));
    responder.answerPath(file);
    responder.answerPath(file);
    analyse([&](TfrmBudget& w) {
        w.cxCheckBoxFile->click();
        w.N2->trigger();
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        // The first save's bytes, kept to compare with after the failed write.
        const QByteArray before = saved.readAll();
        saved.close();
        ASSERT_GT(before.size(), 0);
        // The disk is full before the second save.
        disk.fill();
        w.N2->trigger();
        EXPECT_EQ(responder.messageTexts(),
                  QStringList{q("Не удалось записать файл «%1»: нет места на диске").arg(file)});
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        // The earlier file is byte for byte unchanged.
        EXPECT_EQ(saved.readAll(), before);
    });
}

TEST_F(BudgetWindow, SavingATableThatHoldsRowsKeepsThem)
{
    const QString file = folder.path() + QStringLiteral("/kept.cds");
    responder.answerPath(file);
    analyse([&](TfrmBudget& w) {
        w.cxCheckBoxFile->click();
        // The table already holds one row of its own: it is saved as it is.
        platform::dataset::VirtualTable& table = *w.ClientDataSet1;
        // The test fills the table itself with two fields and one row before saving.
        table.addField({"NSTATE", platform::dataset::DataType::String, 100});
        table.addField({"OUTPLANS", platform::dataset::DataType::Double});
        table.openEmpty();
        table.append();
        table.fieldByName(QStringLiteral("NSTATE")).setAsString(q("Аренда"));
        table.fieldByName(QStringLiteral("OUTPLANS")).setValue(42);
        table.post();
        // Save writes the table as it stands, without replacing it with the budget rows.
        w.N2->trigger();
    });
    platform::dataset::VirtualTable read;
    read.loadFromFile(file);
    EXPECT_EQ(read.recordCount(), 1);
    EXPECT_EQ(read.fieldCount(), 2);
}

TEST_F(BudgetWindow, StyleItemsAndTotalsMenus)
{
    analyse([&](TfrmBudget& w) {
        // Style item 3 is checked when the window opens.
        EXPECT_TRUE(w.styleItems[3]->isChecked());
        // Item 0 selects the flat look with native style off.
        w.styleItems[0]->trigger();
        EXPECT_TRUE(w.styleItems[0]->isChecked());
        EXPECT_EQ(w.cxDBPivotGrid1->lookAndFeel(), platform::pivot::PivotLookAndFeel::Flat);
        EXPECT_FALSE(w.cxDBPivotGrid1->nativeStyle());
        // The first totals item alone: only the column totals stay on.
        w.totalsItems[0]->trigger();
        // Only column totals stay on.
        EXPECT_TRUE(w.engine.options().columnTotals);
        EXPECT_FALSE(w.engine.options().rowTotals);
        EXPECT_FALSE(w.engine.options().columnGrandTotals);
        EXPECT_FALSE(w.engine.options().rowGrandTotals);
        // The first elements item alone: only the column area stays shown.
        w.elementsItems[0]->trigger();
        // Only the column area stays shown.
        EXPECT_TRUE(w.cxDBPivotGrid1->viewOptions().columnArea);
        EXPECT_FALSE(w.cxDBPivotGrid1->viewOptions().dataArea);
        EXPECT_FALSE(w.cxDBPivotGrid1->viewOptions().rowArea);
    });
}

// Each style item gives the cross-tab its look, and each look draws the headers
// otherwise; native style stays off.
TEST_F(BudgetWindow, EachStyleItemRedrawsTheCrossTabInItsLook)
{
    using platform::pivot::PivotLookAndFeel;
    analyse([&](TfrmBudget& w) {
        w.resize(900, 600);
        w.show();
        QApplication::processEvents();
        // The window opens in the Office11 look, which is style item 3.
        EXPECT_EQ(w.cxDBPivotGrid1->lookAndFeel(), PivotLookAndFeel::Office11);
        // The look expected for each item's tag, in tag order.
        const std::array<PivotLookAndFeel, 4> looks{PivotLookAndFeel::Flat, PivotLookAndFeel::Standard,
                                                    PivotLookAndFeel::UltraFlat, PivotLookAndFeel::Office11};
        std::vector<QImage> drawn;
        for (int tag = 0; tag < 4; ++tag) {
            w.styleItems[tag]->trigger();
            EXPECT_TRUE(w.styleItems[tag]->isChecked()) << tag;
            EXPECT_EQ(w.cxDBPivotGrid1->lookAndFeel(), looks[std::size_t(tag)]) << tag;
            EXPECT_FALSE(w.cxDBPivotGrid1->nativeStyle()) << tag;
            // Each look is grabbed, and then every pair is compared.
            drawn.push_back(w.cxDBPivotGrid1->grab().toImage());
        }
        for (std::size_t a = 0; a < drawn.size(); ++a)
            for (std::size_t b = a + 1; b < drawn.size(); ++b)
                EXPECT_NE(drawn[a], drawn[b]) << "looks " << a << " and " << b << " draw alike";
        // A tag past the four toggles native style, as the item handler allows.
        w.StyleItemClick(4);
        EXPECT_TRUE(w.cxDBPivotGrid1->nativeStyle());
        w.styleItems[1]->trigger();
        EXPECT_FALSE(w.cxDBPivotGrid1->nativeStyle());
    });
}

// "Открыть" fills the hidden "Тип диаграммы" with the chart's diagrams; each item
// draws the chart as its diagram.
TEST_F(BudgetWindow, ChartTypeItemsSwitchTheChartsDiagram)
{
    using Diagram = platform::pivot::PivotChartView::Diagram;
    analyse([&](TfrmBudget& w) {
        w.cxCheckBox1->click();
        // The chart type menu is hidden but filled.
        EXPECT_FALSE(w.miChartType->menuAction()->isVisible());
        const QList<QAction*> items = w.miChartType->actions();
        // Six diagrams, with the first checked.
        ASSERT_EQ(items.size(), 6);
        EXPECT_TRUE(items[0]->isChecked());
        // Each diagram's expected Qt Charts series type; None draws no series.
        const std::array<std::pair<Diagram, std::optional<QAbstractSeries::SeriesType>>, 6> expected{{
            {Diagram::Column, QAbstractSeries::SeriesTypeBar},
            {Diagram::Bar, QAbstractSeries::SeriesTypeHorizontalBar},
            {Diagram::Line, QAbstractSeries::SeriesTypeLine},
            {Diagram::Area, QAbstractSeries::SeriesTypeArea},
            {Diagram::Pie, QAbstractSeries::SeriesTypePie},
            {Diagram::None, std::nullopt},
        }};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            items[int(i)]->trigger();
            EXPECT_EQ(items[int(i)]->text(), platform::pivot::PivotChartView::diagramText(expected[i].first));
            EXPECT_EQ(w.cxGrid1->diagram(), expected[i].first) << i;
            const QList<QAbstractSeries*> series = w.cxGrid1->chart()->series();
            if (!expected[i].second) {
                EXPECT_TRUE(series.isEmpty()) << i;
                continue;
            }
            ASSERT_FALSE(series.isEmpty()) << i;
            EXPECT_EQ(series.front()->type(), *expected[i].second) << i;
        }
        // Opened again, the menu is built afresh with the diagram now shown checked.
        support::click(&w, QStringLiteral("cxBtnOpen"));
        ASSERT_EQ(w.miChartType->actions().size(), 6);
        // The last item triggered, None, is the one shown checked.
        EXPECT_TRUE(w.miChartType->actions()[5]->isChecked());
    });
}

TEST_F(BudgetWindow, ExportWritesTheCrossTabInTheChosenFormat)
{
    const QString chosen = folder.path() + QStringLiteral("/budget.txt");
    // The first file dialog gets budget.txt and the next one is cancelled.
    responder.answerPath(chosen);
    responder.cancelDialog();
    analyse([&](TfrmBudget& w) {
        // XML first, answered with the path; Excel second, cancelled.
        w.miExportXml->trigger();
        w.miExportExcel->trigger();
    });
    // The XML is written to budget.xml, not to the .txt name that was chosen.
    QFile xml(folder.path() + QStringLiteral("/budget.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(xml.readAll());
    EXPECT_TRUE(text.contains(q("Аренда")));
    EXPECT_TRUE(text.contains(q("Факт-План")));
    // The cancelled Excel export writes no file.
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/budget.xls")));
}

} // namespace
