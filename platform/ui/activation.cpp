#include "platform/ui/activation.h"

#include "platform/ui/guard.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace platform::ui {

namespace {

constexpr auto kPassingBox = "platformPassingBox";

bool isPassingBox(const QWidget* widget)
{
    return qobject_cast<const QMessageBox*>(widget) != nullptr ||
           qobject_cast<const QFileDialog*>(widget) != nullptr || widget->property(kPassingBox).toBool();
}

// Remembers which of the program's windows was active before the one being
// activated now. It watches the activation events of every window through an
// application-wide filter, which sees an event before the window's own filters.
// Leaving for another program activates none of the program's windows, so the
// window that comes back finds itself as the one active before it.
class ActiveWindowHistory : public QObject
{
public:
    static ActiveWindowHistory& instance()
    {
        static auto* history = new ActiveWindowHistory;
        return *history;
    }

    // Valid while the activation event of a window is being delivered.
    const QWidget* activeBefore() const { return previous_; }
    // Whether the window active before was a passing box: read when it was activated,
    // since a box is usually gone by the time its owner comes back.
    bool activeBeforeWasPassingBox() const { return previousPassing_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const Qt::WindowType type = widget->windowType();
            // Menus and tips do not take the program's activation.
            if (widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip) {
                previous_ = current_;
                previousPassing_ = currentPassing_;
                current_ = widget;
                currentPassing_ = isPassingBox(widget);
            }
        }
        return false;
    }

private:
    ActiveWindowHistory() : QObject(qApp) { qApp->installEventFilter(this); }

    QPointer<QWidget> previous_;
    QPointer<QWidget> current_;
    bool previousPassing_ = false;
    bool currentPassing_ = false;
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
        if (event->type() == QEvent::Hide && !event->spontaneous()) { // closed or hidden, not minimized
            shownAgain_ = true;
        } else if (event->type() == QEvent::WindowActivate) {
            const ActiveWindowHistory& history = ActiveWindowHistory::instance();
            const bool fromOwnWindow = history.activeBefore() != window_ && !history.activeBeforeWasPassingBox();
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

void markAsPassingBox(QWidget* box)
{
    box->setProperty(kPassingBox, true);
}

void onActivated(QWidget* window, std::function<void()> handler)
{
    new ActivationWatcher(window->window(), std::move(handler));
}

} // namespace platform::ui
