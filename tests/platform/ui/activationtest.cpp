// The activation hook against the window-system events that a desktop delivers:
// the offscreen platform activates a window when it is shown; the rest (focus
// returning to the parent after a modal child, the user switching to another
// program and back) is reported the way a platform plugin reports it.
#include "platform/ui/activation.h"

#include "support/responder.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

// The entry point through which a platform plugin reports window-system events.
// Its header is not installed, so the test declares the one call it needs.
class QWindowSystemInterface
{
public:
    struct SynchronousDelivery
    {
    };
    template <typename Delivery> static void handleWindowActivated(QWindow* window, Qt::FocusReason reason);
};

namespace {

// The window system gives the activation to `widget` (nullptr: to another program).
void activate(QWidget* widget)
{
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        widget ? widget->windowHandle() : nullptr, Qt::ActiveWindowFocusReason);
    QApplication::processEvents();
}

void showAndSettle(QWidget& window)
{
    window.show();
    QApplication::processEvents();
}

// Runs `whileOpen` inside the modal loop of a child of `owner`, then closes the
// child and gives the activation back to the owner as a window manager does.
void runModalChild(QWidget& owner, const std::function<void(QDialog&)>& whileOpen)
{
    QDialog child(&owner);
    QTimer::singleShot(0, &child, [&] {
        activate(&child);
        whileOpen(child);
        child.accept();
    });
    child.exec();
    activate(&owner);
}

struct Watched
{
    QDialog window;
    int activations = 0;

    Watched()
    {
        platform::ui::onActivated(&window, [this] { ++activations; });
    }
};

} // namespace

TEST(Activation, FirstShowActivatesOnce)
{
    Watched watched;
    showAndSettle(watched.window);
    EXPECT_EQ(watched.activations, 1);
    activate(&watched.window); // the same window again: no change of window
    EXPECT_EQ(watched.activations, 1);
}

TEST(Activation, ReturnFromModalChildActivates)
{
    Watched watched;
    showAndSettle(watched.window);
    runModalChild(watched.window, [&](QDialog&) { EXPECT_EQ(watched.activations, 1); });
    EXPECT_EQ(watched.activations, 2);
    runModalChild(watched.window, [](QDialog&) {});
    EXPECT_EQ(watched.activations, 3);
}

TEST(Activation, ReturnFromAnotherProgramDoesNotActivate)
{
    Watched watched;
    showAndSettle(watched.window);
    activate(nullptr);
    EXPECT_EQ(QGuiApplication::applicationState(), Qt::ApplicationInactive);
    activate(&watched.window);
    EXPECT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    EXPECT_EQ(watched.activations, 1);
}

TEST(Activation, LeavingTheProgramFromAModalChildStillCountsTheReturnFromTheChild)
{
    Watched watched;
    showAndSettle(watched.window);
    runModalChild(watched.window, [](QDialog& child) {
        activate(nullptr);
        activate(&child);
    });
    EXPECT_EQ(watched.activations, 2);
}

TEST(Activation, ShowingAgainAfterHidingActivates)
{
    Watched watched;
    showAndSettle(watched.window);
    watched.window.hide();
    activate(nullptr); // the window manager moves the focus away from a hidden window
    showAndSettle(watched.window);
    EXPECT_EQ(watched.activations, 2);
}

TEST(Activation, HandlerErrorIsShownAndTheWindowLives)
{
    QDialog window;
    bool ran = false;
    platform::ui::onActivated(&window, [&] {
        ran = true;
        throw std::runtime_error("boom");
    });
    support::Responder responder;
    showAndSettle(window);
    EXPECT_TRUE(ran);
    EXPECT_EQ(responder.messageTexts(), QStringList{"boom"});
}

// The window's own passing boxes (a message box, a file dialog, a preview marked as
// one) bring it back to the front without its activation work; a modal child of
// the program still counts as the user coming back.
TEST(Activation, ComingBackFromTheWindowsOwnBoxesRunsNothing)
{
    Watched watched;
    showAndSettle(watched.window);
    ASSERT_EQ(watched.activations, 1);

    QMessageBox box(QMessageBox::Warning, QStringLiteral("Ошибка"), QStringLiteral("Не удалось"),
                    QMessageBox::Ok, &watched.window);
    box.show();
    activate(&box);
    box.close();
    activate(&watched.window);
    EXPECT_EQ(watched.activations, 1);

    QDialog preview(&watched.window);
    platform::ui::markAsPassingBox(&preview);
    preview.show();
    activate(&preview);
    preview.close();
    activate(&watched.window);
    EXPECT_EQ(watched.activations, 1);

    runModalChild(watched.window, [](QDialog&) {});
    EXPECT_EQ(watched.activations, 2);
}
