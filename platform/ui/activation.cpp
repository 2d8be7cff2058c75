#include "platform/ui/activation.h"

#include "platform/ui/guard.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace platform::ui {

namespace {

// Remembers which of the program's windows was active before the current one.
// Focus moving to nothing (another program took it) is not a change of window,
// so coming back from another program finds the same window as before.
class ActiveWindowHistory : public QObject
{
public:
    static ActiveWindowHistory& instance()
    {
        static auto* history = new ActiveWindowHistory;
        return *history;
    }

    // The window that was active before `window` became active. The focus signal
    // and the activation event arrive in either order, so both are handled.
    QWindow* activeBefore(QWindow* window) const { return current_ == window ? previous_ : current_; }

private:
    ActiveWindowHistory() : QObject(qApp)
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &ActiveWindowHistory::focusChanged);
        focusChanged(QGuiApplication::focusWindow());
    }

    void focusChanged(QWindow* window)
    {
        if (window == nullptr || window == current_)
            return;
        const Qt::WindowType type = window->type();
        if (type == Qt::Popup || type == Qt::ToolTip)
            return; // menus and tips do not take the program's activation
        previous_ = current_;
        current_ = window;
    }

    QPointer<QWindow> previous_;
    QPointer<QWindow> current_;
};

class ActivationWatcher : public QObject
{
public:
    ActivationWatcher(QWidget* window, std::function<void()> handler)
        : QObject(window), window_(window), handler_(std::move(handler))
    {
        ActiveWindowHistory::instance();
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_)
            return false;
        if (event->type() == QEvent::Hide) {
            shownAgain_ = true;
        } else if (event->type() == QEvent::WindowActivate) {
            QWindow* handle = window_->windowHandle();
            const bool fromOwnWindow = ActiveWindowHistory::instance().activeBefore(handle) != handle;
            if (fromOwnWindow || shownAgain_) {
                shownAgain_ = false;
                guarded(handler_);
            }
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> handler_;
    bool shownAgain_ = true;
};

} // namespace

void onActivated(QWidget* window, std::function<void()> handler)
{
    new ActivationWatcher(window->window(), std::move(handler));
}

} // namespace platform::ui
