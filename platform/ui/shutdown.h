#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform::ui {

// Closes the program the way its user would, one window at a time, from the
// innermost modal window outwards and the main window last: each window by its own
// close (its close handler, its question about unsaved changes), a box with a
// single button by that button. A question box is left to its user: the shutdown
// goes on once it is answered. Each next step waits until the modal loop of the
// window just closed has returned, so nothing is freed under a running exec().
// A window that stays open (the user chose to keep working) ends the shutdown.
class Shutdown : public QObject
{
    Q_OBJECT
public:
    explicit Shutdown(QObject* parent = nullptr);

    // The window closed last; without one the message loop is ended instead.
    void setMainWindow(QWidget* window) { mainWindow_ = window; }
    // Starts the shutdown; one already under way goes on as it was.
    void start();
    bool isRunning() const { return running_; }

signals:
    // A window refused to close: the program goes on.
    void abandoned();

private:
    void step();
    void scheduleStep();
    void abandon();

    QPointer<QWidget> mainWindow_;
    QPointer<QWidget> closing_; // the modal window closed by the last step
    int closingLevel_ = 0;      // the loop level its step ran at
    bool running_ = false;
    bool stepQueued_ = false;
};

} // namespace platform::ui
