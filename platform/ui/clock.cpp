#include "platform/ui/clock.h"

#include <QTime>

namespace platform::ui {

Clock::Clock(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    // A fixed-width face, so the seconds do not make the panel's layout jitter.
    QFont face = font();
    face.setStyleHint(QFont::Monospace);
    face.setFamily(QStringLiteral("monospace"));
    face.setPointSizeF(face.pointSizeF() * 1.5);
    setFont(face);
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &Clock::tick);
    tick();
}

QString Clock::textAt(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

void Clock::showEvent(QShowEvent* event)
{
    tick();
    // Only a clock that can be seen ticks: a hidden window costs nothing.
    timer_.start();
    QLabel::showEvent(event);
}

void Clock::hideEvent(QHideEvent* event)
{
    timer_.stop();
    QLabel::hideEvent(event);
}

void Clock::tick()
{
    setText(textAt(QTime::currentTime()));
}

} // namespace platform::ui
