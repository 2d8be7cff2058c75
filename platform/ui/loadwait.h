#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

namespace platform::ui {

// The wait state of a long load that the user may stop: while the guard lives,
// the program's windows take no input (a load that runs in a local event loop must
// not be started again, nor the page changed under it), Esc asks for the cancel,
// and after a short delay a small indicator ("Загрузка данных..." with a button
// "Отмена") appears over `parent`'s window. The cancel callback runs at most once.
// A window closed meanwhile (by the user, or by a termination signal's close) is not
// lost: the load is cancelled and the window closes once the guard is gone.
class LoadWait : public QObject
{
    Q_OBJECT

public:
    LoadWait(QWidget* parent, std::function<void()> cancel);
    ~LoadWait() override;
    LoadWait(const LoadWait&) = delete;
    LoadWait& operator=(const LoadWait&) = delete;

    // How far a load of a known size has come: the indicator shows it as a bar.
    void setProgress(int done, int total);

    // The indicator, once shown (for tests).
    QWidget* indicator() const { return indicator_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showIndicator();
    void requestCancel();
    bool insideIndicator(QObject* object) const;

    QPointer<QWidget> parent_;
    // Windows whose close came during the load; closed again when it is over.
    std::vector<QPointer<QWidget>> closing_;
    std::function<void()> cancel_;
    bool cancelled_ = false;
    QTimer* delay_ = nullptr;
    QWidget* indicator_ = nullptr;
    QLabel* label_ = nullptr;
    QPushButton* button_ = nullptr;
    QProgressBar* bar_ = nullptr;
    int done_ = 0;
    int total_ = 0;
};

} // namespace platform::ui
