/*
 * Tests of the grid's outer controls against the in-memory goods data. The Grid tests add levels
 * that each hold one TableView, then check the tab bar, the active level, the view that is shown
 * and the view that last had the focus. The RecordNavigator tests click its buttons and watch the
 * dataset's current row, its edit state and the buttons' enabled state and hints. The
 * PendingUpdates tests put a dataset into cached-update mode with an unposted edit and let a
 * support::Responder answer the question that resolvePendingUpdates asks. A Responder answers the
 * next message box with the button it was given and records the message texts.
 */
#include "gridfixture.h"
#include "platform/grid/grid.h"
#include "platform/grid/pendingupdates.h"
#include "platform/grid/recordnavigator.h"
#include "support/responder.h"

#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace platform::grid;
using platform::ui::Button;

// Two levels with tags 0 and 1: the first level added becomes the active one, its tab comes first,
// and levelByTag finds a level by the tag passed to addLevel.
TEST(Grid, LevelsAreTabsWithTagsAndAnActiveLevel)
{
    // Only the first view gets data; the second stays empty, which is enough for checking tab
    // switching.
    gridtest::Goods goods;
    Grid grid;
    auto* table = new TableView;
    table->setDataSource(&goods.linesSource);
    auto* second = new TableView;
    GridLevel* first = grid.addLevel(QString::fromUtf8("Таблица"), 0, table);
    GridLevel* chart = grid.addLevel(QString::fromUtf8("График"), 1, second);
    // The grid is shown so that the visibility checks after the tab click reflect real widget
    // state.
    grid.show();
    EXPECT_EQ(grid.tabBar()->count(), 2);
    EXPECT_EQ(grid.tabBar()->tabText(1), QString::fromUtf8("График"));
    EXPECT_EQ(grid.activeLevel(), first);
    EXPECT_EQ(grid.currentView(), table);
    EXPECT_EQ(grid.levelByTag(1), chart);

    // The spy counts every change of the active level, both from the tab click and from
    // setActiveLevel.
    QSignalSpy changed(&grid, &Grid::activeLevelChanged);
    // A click on the tab switches the level.
    QTest::mouseClick(grid.tabBar(), Qt::LeftButton, {}, grid.tabBar()->tabRect(1).center());
    ASSERT_EQ(changed.count(), 1);
    // The signal's first argument is the newly active level.
    EXPECT_EQ(changed.front().front().value<GridLevel*>(), chart);
    EXPECT_EQ(grid.currentView(), second);
    EXPECT_TRUE(second->isVisible());
    // Only the active level's view is visible; the first view is hidden, not destroyed.
    EXPECT_FALSE(table->isVisible());
    // Switching back in code emits the signal a second time, just as a click does.
    grid.setActiveLevel(first);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(grid.activeLevel()->tag(), 0);
    delete second;
}

// Views swapped with setGridView: the level shows the new view, and the one it replaces is taken
// out of the grid with no parent and hidden.
TEST(Grid, ViewSwappedOntoALevelAtRunTime)
{
    gridtest::Goods goods;
    Grid grid;
    // Both views are declared after the grid, so they are destroyed before it.
    TableView plain;
    TableView real;
    GridLevel* level = grid.addLevel(QString::fromUtf8("Товарные документы"), 0, &plain);
    grid.show();
    level->setGridView(&real);
    EXPECT_EQ(grid.currentView(), &real);
    EXPECT_EQ(plain.parent(), nullptr);
    EXPECT_FALSE(plain.isVisible());
    EXPECT_TRUE(real.isVisible());
    // Swapping back works the same way in the other direction.
    level->setGridView(&plain);
    EXPECT_EQ(grid.currentView(), &plain);
    EXPECT_EQ(real.parent(), nullptr);
}

// focusedView reports the view that last took the focus, not the view of the active level.
TEST(Grid, FocusedViewIsTheLastViewThatHadTheFocus)
{
    gridtest::Goods goods;
    Grid grid;
    auto* a = new TableView;
    auto* b = new TableView;
    a->setDataSource(&goods.linesSource);
    b->setDataSource(&goods.linesSource);
    grid.addLevel("A", 0, a);
    grid.addLevel("B", 1, b);
    grid.show();
    // The window must be active for focus to reach the views; until one has taken it, focusedView
    // is null.
    QApplication::setActiveWindow(&grid);
    EXPECT_EQ(grid.focusedView(), nullptr);
    a->focusView();
    EXPECT_EQ(grid.focusedView(), a);
    // The second level is made active first so that its view is visible and can take the focus.
    grid.setActiveLevel(grid.level(1));
    b->focusView();
    EXPECT_EQ(grid.focusedView(), b);
    EXPECT_TRUE(b->isFocused());
    EXPECT_FALSE(a->isFocused());
}

// The goods lines have six records, so row 5 is the last one.
TEST(RecordNavigator, MovesAndEditsWithRussianHints)
{
    gridtest::Goods goods;
    RecordNavigator navigator;
    navigator.setDataSource(&goods.linesSource);
    goods.lines.first();
    // On the first record there is no prior record to go to, and with no edit open there is
    // nothing to post.
    EXPECT_FALSE(navigator.button(RecordNavigator::Prior)->isEnabled());
    EXPECT_TRUE(navigator.button(RecordNavigator::Next)->isEnabled());
    EXPECT_FALSE(navigator.button(RecordNavigator::Post)->isEnabled());

    // Last moves to row 5, after which Next is disabled.
    navigator.button(RecordNavigator::Last)->click();
    EXPECT_EQ(goods.lines.currentRow(), 5);
    EXPECT_FALSE(navigator.button(RecordNavigator::Next)->isEnabled());
    // With a page size of 4, PriorPage moves from row 5 to row 1 (5 − 4).
    navigator.setPageSize(4);
    navigator.button(RecordNavigator::PriorPage)->click();
    EXPECT_EQ(goods.lines.currentRow(), 1);

    // Edit opens an edit on the current record, which enables Cancel; Cancel ends the edit without
    // posting.
    navigator.button(RecordNavigator::Edit)->click();
    EXPECT_TRUE(goods.lines.isEditing());
    EXPECT_TRUE(navigator.button(RecordNavigator::Cancel)->isEnabled());
    navigator.button(RecordNavigator::Cancel)->click();
    EXPECT_FALSE(goods.lines.isEditing());

    // The Responder answers Yes to the delete question, so one of the six records goes and five
    // remain; the question is asked once.
    support::Responder responder;
    responder.answer(Button::Yes);
    navigator.button(RecordNavigator::Delete)->click();
    EXPECT_EQ(goods.lines.recordCount(), 5);
    EXPECT_EQ(responder.messageTexts(), QStringList({QString::fromUtf8("Удалить запись?")}));
}

// Each button's tooltip and the static hint for the same button come from one table of Russian
// texts.
TEST(RecordNavigator, HintsComeFromTheLocalizationTable)
{
    // All eleven buttons with their expected hints.
    const std::pair<RecordNavigator::Button, const char*> hints[] = {
        {RecordNavigator::First, "Первая запись"},
        {RecordNavigator::PriorPage, "Предыдущая страница"},
        {RecordNavigator::Prior, "Предыдущая запись"},
        {RecordNavigator::Next, "Следующая запись"},
        {RecordNavigator::NextPage, "Следующая страница"},
        {RecordNavigator::Last, "Последняя запись"},
        {RecordNavigator::Insert, "Вставить запись"},
        {RecordNavigator::Delete, "Удалить запись"},
        {RecordNavigator::Edit, "Изменить запись"},
        {RecordNavigator::Post, "Сохранить изменения"},
        {RecordNavigator::Cancel, "Отменить изменения"},
    };
    RecordNavigator navigator;
    for (const auto& [button, hint] : hints) {
        // The hint is streamed as the failure message so a failing button can be told apart.
        EXPECT_EQ(navigator.button(button)->toolTip(), QString::fromUtf8(hint)) << hint;
        EXPECT_EQ(RecordNavigator::hint(button), QString::fromUtf8(hint));
    }
    // A window may give a button a hint of its own; the others keep the table's.
    navigator.setButtonHint(RecordNavigator::Edit, QString::fromUtf8("редактировать"));
    EXPECT_EQ(navigator.button(RecordNavigator::Edit)->toolTip(), QString::fromUtf8("редактировать"));
    EXPECT_EQ(navigator.button(RecordNavigator::Post)->toolTip(), QString::fromUtf8("Сохранить изменения"));
}

// Each case starts from fresh goods, edits the first name to "Чай зелёный" and leaves the edit
// open. Yes saves the cached change and keeps the new name; No discards it and the old name "Чай"
// returns.
TEST(PendingUpdates, AsksAndAppliesOrCancels)
{
    struct Case
    {
        Button answer;
        PendingUpdatesChoice choice;
        const char* name;
    };
    // The name column is expected to read "Чай зелёный" after Yes and "Чай" after No.
    for (const Case& c : {Case{Button::Yes, PendingUpdatesChoice::Saved, "Чай зелёный"},
                          Case{Button::No, PendingUpdatesChoice::Discarded, "Чай"}}) {
        gridtest::Goods goods;
        // Cached updates keep the posted change pending until it is applied or cancelled.
        goods.lines.setCachedUpdates(true);
        goods.lines.first();
        goods.lines.edit();
        // Field 1 is NAME, following the fixture's field order ID, NAME, GROUPID, SUM, QTY, DAY.
        goods.lines.field(1).setValue(QString::fromUtf8("Чай зелёный"));
        // Still in edit: the helper posts first, then asks.
        support::Responder responder;
        responder.answer(c.answer);
        EXPECT_EQ(resolvePendingUpdates(goods.lines), c.choice);
        EXPECT_EQ(responder.messageTexts(), QStringList({QString::fromUtf8("Сохранить изменения?")}));
        // Whatever the answer, no update is left pending afterwards.
        EXPECT_FALSE(goods.lines.updatesPending());
        EXPECT_EQ(goods.lines.field(1).asStringAt(0), QString::fromUtf8(c.name));
    }
}

// In cached-update mode with no edit made, the helper returns NothingPending and shows no message.
TEST(PendingUpdates, NothingPendingAsksNothing)
{
    gridtest::Goods goods;
    goods.lines.setCachedUpdates(true);
    support::Responder responder;
    EXPECT_EQ(resolvePendingUpdates(goods.lines), PendingUpdatesChoice::NothingPending);
    EXPECT_TRUE(responder.messageTexts().isEmpty());
}
