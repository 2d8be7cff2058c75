// The activation hook against the window-system events that a desktop delivers:
// the offscreen platform activates a window when it is shown; the rest (focus
// returning to the parent after a modal child, the user switching to another
// program and back) is reported the way a platform plugin reports it.
#include "platform/ui/activation.h"

#include "platform/ui/loadwait.h"
#include "support/responder.h"
#include "support/widgets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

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
        support::activateWindow(&child);
        whileOpen(child);
        child.accept();
    });
    child.exec();
    support::activateWindow(&owner);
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
    support::activateWindow(&watched.window); // the same window again: no change of window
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
    support::activateWindow(nullptr);
    EXPECT_EQ(QGuiApplication::applicationState(), Qt::ApplicationInactive);
    support::activateWindow(&watched.window);
    EXPECT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    EXPECT_EQ(watched.activations, 1);
}

TEST(Activation, LeavingTheProgramFromAModalChildStillCountsTheReturnFromTheChild)
{
    Watched watched;
    showAndSettle(watched.window);
    runModalChild(watched.window, [](QDialog& child) {
        support::activateWindow(nullptr);
        support::activateWindow(&child);
    });
    EXPECT_EQ(watched.activations, 2);
}

TEST(Activation, ShowingAgainAfterHidingActivates)
{
    Watched watched;
    showAndSettle(watched.window);
    watched.window.hide();
    support::activateWindow(nullptr); // the window manager moves the focus away from a hidden window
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
    support::activateWindow(&box);
    box.close();
    support::activateWindow(&watched.window);
    EXPECT_EQ(watched.activations, 1);

    QDialog preview(&watched.window);
    platform::ui::markAsPassingBox(&preview);
    preview.show();
    support::activateWindow(&preview);
    preview.close();
    support::activateWindow(&watched.window);
    EXPECT_EQ(watched.activations, 1);

    runModalChild(watched.window, [](QDialog&) {});
    EXPECT_EQ(watched.activations, 2);
}

// The indicator of a long load is part of the window's own work as well: the window
// coming back to the front after it (when the load is over) runs nothing again.
TEST(Activation, ComingBackAfterTheLoadIndicatorRunsNothing)
{
    Watched watched;
    showAndSettle(watched.window);
    {
        platform::ui::LoadWait wait(&watched.window, [] {});
        QElapsedTimer waited;
        waited.start();
        while (wait.indicator() == nullptr && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_NE(wait.indicator(), nullptr);
        support::activateWindow(wait.indicator());
    }
    support::activateWindow(&watched.window);
    EXPECT_EQ(watched.activations, 1);
}
