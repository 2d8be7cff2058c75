// The document chooser on a copy of the fixture: the list of a date range, the
// double click that hands a number over, and the number kept when the window
// closes without a choice.
#include "analysis/UniChoiceNumberDoc.h"
#include "data/KorvelFBData.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/grid/tablewidgets.h"
#include "platform/ui/datefield.h"
#include "platform/ui/modal.h"
#include "support/responder.h"
#include "support/statementcursors.h"
#include "support/testdatabase.h"
#include "support/widgets.h"
#include "tests/data/sharedstate.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

class DocumentChooser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        support::pointSharedStateAt(db);
        module = std::make_unique<TFBDataModul>();
        FBDataModul = module.get();
        // As at login: the first open connects the module and loads its lists.
        module->UniQryListTypePriceInit.open();
        NumberOfDocument.clear();
    }
    void TearDown() override
    {
        FBDataModul = nullptr;
        NumberOfDocument.clear();
    }

    // The window shown (not modally) over a range.
    std::unique_ptr<TfrmChoceDocument> shown(const QDate& from, const QDate& to)
    {
        auto window = std::make_unique<TfrmChoceDocument>();
        window->cxDateEdit1->setValue(from);
        window->cxDateEdit2->setValue(to);
        window->resize(760, 300);
        window->show();
        QApplication::processEvents();
        return window;
    }

    // A row's cells as the grid shows them, joined by "|".
    static QString rowText(const platform::grid::TableView& view, int row)
    {
        QStringList cells;
        for (int c = 0; c < view.columnCount(); ++c)
            cells << view.cellDisplayText(row, view.column(c));
        return cells.join(QLatin1Char('|'));
    }

    // Double-clicks the number cell of a row as the mouse does, after scrolling to it.
    static void doubleClickRow(platform::grid::TableView& view, int row)
    {
        platform::grid::GridTableWidget* table = view.tableWidget();
        const QModelIndex index = table->model()->index(row, 2);
        table->scrollTo(index);
        QApplication::processEvents();
        const QPoint at = table->visualRect(index).center();
        ASSERT_TRUE(table->viewport()->rect().contains(at));
        const QPointF local(at);
        const QPointF global(table->viewport()->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &release);
        QMouseEvent twice(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &twice);
    }

    support::ProgramFolder folder;
    support::TestDatabase db;
    std::unique_ptr<TFBDataModul> module;
};

TEST_F(DocumentChooser, ListsOneRowPerDocumentOfTheRangeWithItsTotal)
{
    auto window = shown(QDate(2023, 2, 1), QDate(2023, 2, 1));
    EXPECT_EQ(window->windowTitle(), q("Выбот документа"));
    platform::grid::TableView& view = *window->cxGrid1DBTableView1;
    // Nothing is loaded before "Выбрать".
    EXPECT_FALSE(window->UniQuery1.isActive());
    EXPECT_EQ(view.rowCount(), 0);

    support::click(window.get(), QStringLiteral("Button1"));
    QStringList captions;
    for (int c = 0; c < view.columnCount(); ++c)
        captions << view.column(c)->caption();
    EXPECT_EQ(captions, (QStringList{q("Фирма"), q("Контрагент"), q("Номер документа"), q("Тип документа"),
                                     q("Сумма")}));
    // The receipt and both halves of the transfer: one number, two types, two rows.
    QStringList rows;
    for (int r = 0; r < view.rowCount(); ++r)
        rows << rowText(view, r);
    rows.sort();
    EXPECT_EQ(rows,
              (QStringList{q("ООО \"Коровель\"||ПМ-2301|Перемещение - приход|1\u00a0650,00"),
                           q("ООО \"Коровель\"||ПМ-2301|Перемещение - расход|1\u00a0650,00"),
                           q("ООО \"Коровель\"|ООО \"Молочный завод\"|П-2301|Приход от поставщика|1\u00a0650,00")}));
    EXPECT_FALSE(view.isEditing());
    EXPECT_FALSE(view.isColumnMoving());
    EXPECT_FALSE(view.isGroupByBoxVisible());
}

TEST_F(DocumentChooser, TheButtonTakingTheFocusLoadsTheList)
{
    auto window = shown(QDate(2024, 2, 19), QDate(2024, 2, 19));
    EXPECT_FALSE(window->UniQuery1.isActive());
    window->activateWindow();
    window->Button1->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(window->UniQuery1.isActive());
    EXPECT_GT(window->cxGrid1DBTableView1->rowCount(), 0);
}

TEST_F(DocumentChooser, TheListLoadsUnderTheWaitCursor)
{
    auto window = shown(QDate(2024, 2, 19), QDate(2024, 3, 3));
    support::StatementCursors cursors;
    support::click(window.get(), QStringLiteral("Button1"));
    EXPECT_GT(cursors.count(), 0);
    EXPECT_EQ(cursors.withoutWait(), QStringList());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The focus coming back to "Выбрать" with its window (after a message box or another
// window) is not the user choosing the button: nothing reloads, and a failing load
// does not show its box again each time the box closes.
TEST_F(DocumentChooser, TheFocusComingBackWithTheWindowReloadsNothing)
{
    support::Responder responder;
    auto window = shown(QDate(2024, 2, 19), QDate(2024, 2, 19));
    support::click(window.get(), QStringLiteral("Button1"));
    platform::grid::TableView& view = *window->cxGrid1DBTableView1;
    const int rowsOfTheDay = view.rowCount();
    ASSERT_GT(rowsOfTheDay, 0);

    const auto focusComesBack = [&] {
        QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(window->Button1, &back);
    };
    window->cxDateEdit2->setValue(QDate(2024, 3, 3));
    {
        support::StatementCursors cursors;
        focusComesBack();
        EXPECT_EQ(cursors.count(), 0);
    }
    EXPECT_EQ(view.rowCount(), rowsOfTheDay);

    // A load that fails: its box once, under the normal cursor, and not again when
    // the focus returns from the box.
    window->UniQuery1.close();
    window->UniQuery1.sql().clear();
    window->UniQuery1.sql().add(
        QStringLiteral("select * from NO_SUCH_TABLE where d between :indate1 and :indate2"));
    QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(window->Button1, &tab);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].cursor, std::nullopt);
    focusComesBack();
    focusComesBack();
    EXPECT_EQ(responder.shown().size(), 1u);
}

TEST_F(DocumentChooser, DoubleClickAfterScrollingChoosesThatRowAndCloses)
{
    auto window = shown(QDate(2024, 2, 19), QDate(2024, 3, 3));
    support::click(window.get(), QStringLiteral("Button1"));
    platform::grid::TableView& view = *window->cxGrid1DBTableView1;
    ASSERT_GT(view.rowCount(), 12) << "the list must need scrolling";
    const int last = view.rowCount() - 1;
    const QString expected = view.rowValue(last, QStringLiteral("NUMBER")).toString();
    ASSERT_FALSE(expected.isEmpty());
    doubleClickRow(view, last);
    EXPECT_EQ(NumberOfDocument, expected);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
}

TEST_F(DocumentChooser, ClosingWithoutAChoiceKeepsTheEarlierNumber)
{
    support::Responder responder;
    const auto chooseFirstReceipt = [](QDialog& dialog) {
        auto& window = static_cast<TfrmChoceDocument&>(dialog);
        window.Button1Click();
        platform::grid::TableView& view = *window.cxGrid1DBTableView1;
        for (int r = 0; r < view.rowCount(); ++r)
            if (view.rowValue(r, QStringLiteral("NUMBER")).toString() == q("П-0002"))
                doubleClickRow(view, r);
    };
    const auto prepare = [](TfrmChoceDocument& window) {
        window.cxDateEdit1->setValue(QDate(2024, 2, 19));
        window.cxDateEdit2->setValue(QDate(2024, 2, 19));
    };
    responder.onWindow(QStringLiteral("TfrmChoceDocument"), chooseFirstReceipt);
    platform::ui::openModal<TfrmChoceDocument>(nullptr, prepare);
    EXPECT_EQ(NumberOfDocument, q("П-0002"));

    responder.onWindow(QStringLiteral("TfrmChoceDocument"), [](QDialog& dialog) {
        static_cast<TfrmChoceDocument&>(dialog).Button1Click();
        dialog.reject();
    });
    platform::ui::openModal<TfrmChoceDocument>(nullptr, prepare);
    EXPECT_EQ(NumberOfDocument, q("П-0002"));
}

} // namespace
