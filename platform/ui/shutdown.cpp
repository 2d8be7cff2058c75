#include "platform/ui/shutdown.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

namespace platform::ui {

namespace {

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

// A window still shown after its close was asked for has refused it.
bool refusedToClose(const QPointer<QWidget>& window)
{
    return window && window->isVisible();
}

} // namespace

Shutdown::Shutdown(QObject* parent) : QObject(parent) {}

void Shutdown::start()
{
    if (running_)
        return;
    running_ = true;
    closing_.clear();
    closingLevel_ = 0;
    scheduleStep();
}

void Shutdown::scheduleStep()
{
    if (stepQueued_)
        return;
    stepQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        stepQueued_ = false;
        step();
    });
}

void Shutdown::abandon()
{
    running_ = false;
    closing_.clear();
    emit abandoned();
}

void Shutdown::step()
{
    if (!running_)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    // The window closed last may still be inside its exec() (its loop ends after this
    // event): its opener goes on, and frees it, before anything further closes.
    if (closingLevel_ > 0 && loopLevel() >= closingLevel_ && (modal == nullptr || modal == closing_)) {
        scheduleStep();
        return;
    }
    closing_.clear();
    closingLevel_ = 0;
    if (modal != nullptr) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            const QList<QAbstractButton*> buttons = box->buttons();
            if (buttons.size() > 1) {
                // A question: its answer is the user's; the shutdown resumes after it.
                connect(box, &QDialog::finished, this, &Shutdown::scheduleStep, Qt::SingleShotConnection);
                return;
            }
            closing_ = box;
            closingLevel_ = loopLevel();
            if (buttons.isEmpty())
                box->close();
            else
                buttons.front()->click();
            scheduleStep();
            return;
        }
        closing_ = modal;
        closingLevel_ = loopLevel();
        modal->close();
        if (refusedToClose(closing_) && closing_ == QApplication::activeModalWidget()) {
            abandon();
            return;
        }
        scheduleStep();
        return;
    }
    if (mainWindow_) {
        QPointer<QWidget> window = mainWindow_;
        window->close();
        if (refusedToClose(window)) {
            abandon();
            return;
        }
    }
    // Also when a window of its own (not modal) would keep the program alive.
    running_ = false;
    QCoreApplication::quit();
}

} // namespace platform::ui
