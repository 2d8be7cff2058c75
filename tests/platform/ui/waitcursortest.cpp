/*
 * Tests that a WaitCursor pushes the application override cursor for its kind and pops it when its
 * scope ends, including when an exception leaves that scope. They also check that nested guards
 * unwind in order, with each one putting back the cursor that was on top when it was made.
 */
#include "platform/ui/waitcursor.h"

#include <QApplication>
#include <QCursor>
#include <gtest/gtest.h>
#include <stdexcept>

using platform::ui::CursorKind;
using platform::ui::WaitCursor;

namespace {

// The cursor the application shows over its windows: the top of the override
// stack, or none.
std::optional<Qt::CursorShape> shownCursor()
{
    // An empty override stack gives a null pointer, so nullopt stands for the normal cursor.
    const QCursor* cursor = QApplication::overrideCursor();
    if (cursor == nullptr)
        return std::nullopt;
    return cursor->shape();
}

} // namespace

TEST(WaitCursor, ShowsItsKindAndRestoresOnException)
{
    // Precondition: no earlier test left an override cursor on the stack.
    ASSERT_EQ(shownCursor(), std::nullopt);
    EXPECT_THROW(
        {
            WaitCursor wait(CursorKind::SqlWait);
            EXPECT_EQ(shownCursor(), Qt::BusyCursor);
            throw std::runtime_error("the load failed");
        },
        std::runtime_error);
    EXPECT_EQ(shownCursor(), std::nullopt);
}

TEST(WaitCursor, NestedGuardsRestoreWhatEachFound)
{
    // Set before the guards, so the test can check that the outer guard restores a cursor it did
    // not set instead of emptying the stack.
    QApplication::setOverrideCursor(Qt::CrossCursor); // a cursor set before the work
    {
        WaitCursor outer(CursorKind::Wait);
        EXPECT_EQ(shownCursor(), Qt::WaitCursor);
        try {
            WaitCursor inner(CursorKind::SqlWait);
            EXPECT_EQ(shownCursor(), Qt::BusyCursor);
            throw std::runtime_error("inner load failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(shownCursor(), Qt::WaitCursor);
    }
    EXPECT_EQ(shownCursor(), Qt::CrossCursor);
    // Pops the test's own cursor so that later tests start with an empty stack.
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(shownCursor(), std::nullopt);
}
