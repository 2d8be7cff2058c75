// Row fixing driven as a user does it: a right click on a row's indicator, the popup's
// commands, then scrolling, sorting and filtering with the fixed rows in their places.
#include "gridfixture.h"
#include "platform/grid/gridtablemodel.h"
#include "platform/grid/tablewidgets.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform::grid;
using gridtest::GoodsView;

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// A view low enough that the six lines scroll: the header and three rows.
struct ShortGoodsView : GoodsView
{
    ShortGoodsView()
    {
        view->setIndicatorVisible(true);
        view->setRowFixing(true);
        const int rowHeight = table()->rowHeight(0);
        view->resize(640, table()->horizontalHeader()->height() + 3 * rowHeight + 2 * table()->frameWidth() +
                              table()->horizontalScrollBar()->sizeHint().height());
        QApplication::processEvents();
    }

    QTableView* table() const { return view->tableWidget(); }

    // Right click on the indicator of the row showing `name`; returns the popup shown.
    QMenu* rightClickIndicator(const QString& name)
    {
        const int row = columnTexts("NAME").indexOf(name);
        EXPECT_GE(row, 0) << name.toStdString();
        return rightClickIndicatorAt(table()->verticalHeader()->sectionViewportPosition(row) + 3);
    }
    QMenu* rightClickIndicatorAt(int y)
    {
        QHeaderView* indicator = table()->verticalHeader();
        const QPoint at(indicator->width() / 2, y);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, indicator->viewport()->mapToGlobal(at));
        QApplication::sendEvent(indicator->viewport(), &event);
        return indicator->findChild<QMenu*>(QStringLiteral("rowFixingPopup"));
    }
    // Closed popups delete themselves; a later right click must find the new one.
    static void flushClosedMenus() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void choose(const QString& name, const QString& command)
    {
        QMenu* menu = rightClickIndicator(name);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible());
        for (QAction* action : menu->actions()) {
            if (action->text() == command) {
                action->trigger();
                menu->close();
                flushClosedMenus();
                QApplication::processEvents();
                return;
            }
        }
        FAIL() << "no command " << command.toStdString();
    }

    // The name shown by the row that a point of the viewport hits.
    QString nameAt(const QPoint& point) const
    {
        const QModelIndex index = table()->indexAt(point);
        return view->rowDisplayText(index.row(), "NAME");
    }
    QString nameAtTop() const { return nameAt(QPoint(20, 2)); }
    QString nameAtBottom() const { return nameAt(QPoint(20, table()->viewport()->height() - 3)); }

    void scrollTo(int value)
    {
        table()->verticalScrollBar()->setValue(value);
        QApplication::processEvents();
    }
    void scrollToEnd() { scrollTo(table()->verticalScrollBar()->maximum()); }

    void clickHeaderOf(const char* field)
    {
        QHeaderView* header = table()->horizontalHeader();
        const int section = view->indexOf(column(field));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
    }
};

const QString kFixToTop = u("Закрепить вверху");
const QString kFixToBottom = u("Закрепить внизу");

} // namespace

TEST(RowFixing, PopupOffersTheTwoCommandsWithTheCurrentOneTicked)
{
    ShortGoodsView g;
    QMenu* menu = g.rightClickIndicator(u("Кофе"));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), kFixToTop);
    EXPECT_EQ(menu->actions()[1]->text(), kFixToBottom);
    EXPECT_FALSE(menu->actions()[0]->isChecked());
    EXPECT_FALSE(menu->actions()[1]->isChecked());
    menu->close();
    g.flushClosedMenus();

    g.choose(u("Кофе"), kFixToBottom);
    menu = g.rightClickIndicator(u("Кофе"));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->actions()[0]->isChecked());
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    menu->close();
}

TEST(RowFixing, FixedRowStaysOnTopWhileScrollingAndAfterASort)
{
    ShortGoodsView g;
    ASSERT_GT(g.table()->verticalScrollBar()->maximum(), 0) << "the view must scroll";
    g.choose(u("Гречка"), kFixToTop);
    EXPECT_EQ(g.columnTexts("NAME"), QStringList({u("Гречка"), u("Чай"), u("Сахар"), u("Кофе"), u("Молоко"),
                                                  u("Вода")}));
    EXPECT_EQ(g.view->rowFixState(0), RowFixState::Top);

    g.scrollToEnd();
    EXPECT_EQ(g.nameAtTop(), u("Гречка"));
    if (const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR"); !dir.isEmpty())
        g.view->grab().save(dir + QStringLiteral("/grid-fixed-row-scrolled.png"));
    // The rows under the strip are still there below it.
    EXPECT_EQ(g.nameAtBottom(), u("Вода"));
    // A click on the strip focuses the fixed line.
    QTest::mouseClick(g.table()->viewport(), Qt::LeftButton, {}, QPoint(20, 3));
    EXPECT_EQ(g.view->rowDisplayText(g.view->focusedRowIndex(), "NAME"), u("Гречка"));
    EXPECT_EQ(g.view->selectedRowIndexes(), std::vector<int>({0}));
    // The indicator beside the strip stands for the fixed line.
    QMenu* menu = g.rightClickIndicatorAt(3);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    menu->close();
    g.flushClosedMenus();

    // Sorting by name (a click on its header, then another for descending) keeps it first.
    g.clickHeaderOf("NAME");
    EXPECT_EQ(g.columnTexts("NAME"), QStringList({u("Гречка"), u("Вода"), u("Кофе"), u("Молоко"), u("Сахар"),
                                                  u("Чай")}));
    g.clickHeaderOf("NAME");
    EXPECT_EQ(g.columnTexts("NAME"), QStringList({u("Гречка"), u("Чай"), u("Сахар"), u("Молоко"), u("Кофе"),
                                                  u("Вода")}));
    g.scrollToEnd();
    EXPECT_EQ(g.nameAtTop(), u("Гречка"));
}

TEST(RowFixing, BottomRowStaysInSightAndUnfixRestoresTheOrder)
{
    ShortGoodsView g;
    g.choose(u("Сахар"), kFixToBottom);
    EXPECT_EQ(g.columnTexts("NAME").last(), u("Сахар"));
    g.scrollTo(0);
    EXPECT_EQ(g.nameAtTop(), u("Чай"));
    EXPECT_EQ(g.nameAtBottom(), u("Сахар"));

    g.choose(u("Вода"), kFixToTop);
    g.scrollTo(0);
    g.scrollToEnd();
    EXPECT_EQ(g.nameAtTop(), u("Вода"));
    EXPECT_EQ(g.nameAtBottom(), u("Сахар"));

    // Choosing the ticked command again unfixes: the line goes back to its place.
    g.choose(u("Сахар"), kFixToBottom);
    g.choose(u("Вода"), kFixToTop);
    EXPECT_EQ(g.columnTexts("NAME"), QStringList({u("Чай"), u("Сахар"), u("Кофе"), u("Молоко"), u("Гречка"),
                                                  u("Вода")}));
    EXPECT_EQ(g.view->rowFixState(1), RowFixState::None);
    g.scrollToEnd();
    EXPECT_NE(g.nameAtTop(), u("Вода"));
}

TEST(RowFixing, FixedRowKeepsItsPlaceThroughAFilter)
{
    ShortGoodsView g;
    g.choose(u("Молоко"), kFixToTop);
    // A filter that hides it: out of sight while it holds.
    ColumnFilter drinks;
    drinks.kind = ColumnFilter::Kind::Values;
    drinks.values = {u("Напитки")};
    g.view->setColumnFilter(g.column("GROUPID"), drinks);
    EXPECT_EQ(g.columnTexts("NAME"), QStringList({u("Чай"), u("Кофе"), u("Вода")}));
    // A filter that lets it through: first again.
    ColumnFilter milk;
    milk.kind = ColumnFilter::Kind::Values;
    milk.values = {u("Молочные"), u("Бакалея")};
    g.view->setColumnFilter(g.column("GROUPID"), milk);
    EXPECT_EQ(g.columnTexts("NAME"), QStringList({u("Молоко"), u("Сахар"), u("Гречка")}));
    g.view->clearFilter();
    EXPECT_EQ(g.columnTexts("NAME").first(), u("Молоко"));
}

TEST(RowFixing, GroupedViewOffersNoFixingAndUngroupingBringsTheFixedRowBack)
{
    ShortGoodsView g;
    g.choose(u("Вода"), kFixToTop);
    g.view->groupBy(g.column("GROUPID"));
    g.view->expandAll();
    EXPECT_EQ(g.rightClickIndicator(u("Чай")), nullptr);
    g.view->ungroup(g.column("GROUPID"));
    EXPECT_EQ(g.columnTexts("NAME").first(), u("Вода"));
}

TEST(RowFixing, ViewWithoutRowFixingShowsNoPopup)
{
    GoodsView g;
    g.view->setIndicatorVisible(true);
    QHeaderView* indicator = g.view->tableWidget()->verticalHeader();
    const QPoint at(indicator->width() / 2, 3);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, indicator->viewport()->mapToGlobal(at));
    QApplication::sendEvent(indicator->viewport(), &event);
    EXPECT_EQ(indicator->findChild<QMenu*>(QStringLiteral("rowFixingPopup")), nullptr);
}
