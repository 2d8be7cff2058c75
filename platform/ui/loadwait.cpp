/*
 * Puts the program in a wait state while a load runs, by filtering every event of the application.
 * User input to widgets is dropped, except mouse presses and releases inside the indicator. Esc
 * and window closes turn into one cancel request, and the closed windows are remembered so the
 * destructor can close them again. A single-shot timer shows the indicator only if the guard still
 * lives after the delay.
 */
#include "platform/ui/loadwait.h"

#include "platform/ui/activation.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace platform::ui {

namespace {

// Long enough that a short load shows no indicator at all.
constexpr int indicatorDelayMs = 400;

// Only these types are filtered; paint, timer and other events pass, so windows keep redrawing
// while input is dropped.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

LoadWait::LoadWait(QWidget* parent, std::function<void()> cancel) : parent_(parent), cancel_(std::move(cancel))
{
    // Installed on the application, the filter sees events for every object of the program, its
    // other windows included.
    qApp->installEventFilter(this);
    delay_ = new QTimer(this);
    delay_->setSingleShot(true);
    connect(delay_, &QTimer::timeout, this, &LoadWait::showIndicator);
    delay_->start(indicatorDelayMs);
}

LoadWait::~LoadWait()
{
    qApp->removeEventFilter(this);
    // Deleting the frame also deletes its label, button and bar, since they are its children.
    delete indicator_;
    // The close is queued, so it runs after this filter is removed and is no longer refused;
    // QPointer skips windows already destroyed.
    for (const QPointer<QWidget>& window : closing_)
        if (window)
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

void LoadWait::showIndicator()
{
    if (indicator_ != nullptr)
        return;
    QWidget* window = parent_ ? parent_->window() : nullptr;
    auto* frame = new QFrame(window, Qt::Tool | Qt::FramelessWindowHint);
    frame->setObjectName(QStringLiteral("LoadWaitIndicator"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(frame);
    label_ = new QLabel(QStringLiteral("Загрузка данных..."), frame);
    button_ = new QPushButton(QStringLiteral("Отмена"), frame);
    button_->setObjectName(QStringLiteral("LoadWaitCancel"));
    row->addWidget(label_);
    // A bar appears only if setProgress gave a positive total before the delay ran out;
    // setProgress never creates one later.
    if (total_ > 0) {
        bar_ = new QProgressBar(frame);
        bar_->setRange(0, total_);
        bar_->setValue(done_);
        row->addWidget(bar_);
    }
    row->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, &LoadWait::requestCancel);
    frame->adjustSize();
    if (window != nullptr) {
        const QRect area = window->frameGeometry();
        // E.g. a window frame centred at (500, 400) and a 200×40 indicator put the indicator's
        // top-left at (400, 380).
        frame->move(area.center() - QPoint(frame->width() / 2, frame->height() / 2));
    }
    indicator_ = frame;
    // A window manager may give the indicator the activation; the window getting it
    // back when the load is over is not the user coming back to it.
    markAsPassingBox(frame);
    frame->show();
}

void LoadWait::setProgress(int done, int total)
{
    done_ = done;
    total_ = total;
    if (bar_ != nullptr) {
        bar_->setRange(0, total);
        bar_->setValue(done);
    }
}

void LoadWait::requestCancel()
{
    if (cancelled_)
        return;
    cancelled_ = true;
    if (label_ != nullptr)
        label_->setText(QStringLiteral("Загрузка прерывается..."));
    if (button_ != nullptr)
        button_->setEnabled(false);
    if (cancel_)
        cancel_();
}

bool LoadWait::insideIndicator(QObject* object) const
{
    for (QObject* o = object; o != nullptr; o = o->parent())
        if (o == indicator_)
            return indicator_ != nullptr;
    return false;
}

bool LoadWait::eventFilter(QObject* watched, QEvent* event)
{
    if (!isUserInput(event->type()))
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        requestCancel();
        return true;
    }
    // The close is refused: the window is recorded once, the load is cancelled, and ignore() keeps
    // the window open until the destructor closes it again.
    if (event->type() == QEvent::Close && watched->isWidgetType() && !insideIndicator(watched)) {
        auto* window = static_cast<QWidget*>(watched);
        if (std::find(closing_.begin(), closing_.end(), window) == closing_.end())
            closing_.emplace_back(window);
        requestCancel();
        event->ignore();
        return true;
    }
    // Mouse presses and releases on the indicator pass so that Отмена can be clicked; events of
    // non-widget objects pass too.
    const bool mouseOnButton = button_ != nullptr && insideIndicator(watched) &&
                               (event->type() == QEvent::MouseButtonPress ||
                                event->type() == QEvent::MouseButtonRelease);
    // Everything else waits for the load: it is dropped, not queued.
    return !mouseOnButton && watched->isWidgetType();
}

} // namespace platform::ui
