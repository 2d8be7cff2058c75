#include "platform/ui/loadwait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using platform::ui::LoadWait;

namespace {

// A window that counts the closes its own handler saw.
class CountingWindow : public QWidget
{
public:
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeEvents;
        QWidget::closeEvent(event);
    }
};

} // namespace

// A window closed during a load (by the user, or by the close a termination signal
// asks for) cancels the load and closes through its own handler once the load is over.
TEST(LoadWait, ACloseDuringTheLoadCancelsItAndClosesTheWindowAfterwards)
{
    CountingWindow window;
    window.show();
    int cancels = 0;
    auto wait = std::make_unique<LoadWait>(&window, [&cancels] { ++cancels; });
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.closeEvents, 0);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(window.close());
    EXPECT_EQ(cancels, 1);

    wait.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.closeEvents, 1);
}

TEST(LoadWait, EscapeCancelsOnceAndOtherInputIsDropped)
{
    QWidget window;
    window.show();
    int cancels = 0;
    const LoadWait wait(&window, [&cancels] { ++cancels; });
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&window, &other);
    EXPECT_EQ(cancels, 0);
    for (int i = 0; i < 2; ++i) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &escape);
    }
    EXPECT_EQ(cancels, 1);
}
