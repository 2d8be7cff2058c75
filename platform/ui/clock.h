#pragma once

#include <QLabel>
#include <QTimer>

namespace platform::ui {

// The time of day, "чч:мм:сс", kept current while the label is on screen: a
// clock on a window's panel for the user, which nothing of the program reads.
class Clock : public QLabel
{
    Q_OBJECT

public:
    explicit Clock(QWidget* parent = nullptr);

    // What the label shows at `time`.
    static QString textAt(const QTime& time);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();

    QTimer timer_;
};

} // namespace platform::ui
