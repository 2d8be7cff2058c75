/*
 * Draws a one-line progress bar on a terminal for each stage and redraws it in place with a
 * carriage return and an erase-line sequence. update() restarts the stage timer whenever the stage
 * name changes. A background thread redraws the bar every 250 ms so the elapsed time keeps moving
 * between calls. print() puts a message above the bar, and render() builds the bar's text alone,
 * so it needs no lock. Every write to the terminal happens under one mutex, and the destructor
 * must stop and join the thread before the stream may be dropped.
 */
#include "database/progressbar.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace database {

namespace {

constexpr int kBarWidth = 30;

// Negative input counts as zero and the value is rounded before it is split, so 125.4 gives "2 min
// 05 s" and 59.6 rounds to 60, giving "1 min 00 s".
QString seconds(double s)
{
    const long long whole = std::llround(std::max(s, 0.0));
    if (whole < 60)
        return QStringLiteral("%1 s").arg(whole);
    return QStringLiteral("%1 min %2 s").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// ticker_ is declared last, so the thread starts only after the mutex, flags and timer are
// constructed.
ProgressBar::ProgressBar(std::FILE* out) : out_(out), ticker_([this] { tick(); }) {}

ProgressBar::~ProgressBar()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Ends the bar's unfinished line so that later output starts on a fresh line.
        if (active_)
            std::fputs("\n", out_);
        active_ = false;
    }
    // Wakes the thread at once instead of waiting out its 250 ms, so join() returns promptly.
    wake_.notify_all();
    ticker_.join();
    std::fflush(out_);
}

QString ProgressBar::render(const StageProgress& p, double elapsed)
{
    const QString name = p.stage.leftJustified(16);
    if (p.finished)
        return QStringLiteral("%1[%2] 100 %  %3").arg(name, QString(kBarWidth, QLatin1Char('#')), seconds(elapsed));
    if (p.done < 0) {
        // How far is not known: the bar fills with the expected time and stops short of the end.
        const double share = p.expectedSeconds > 0 ? std::min(elapsed / p.expectedSeconds, 0.99) : 0.0;
        const int filled = int(share * kBarWidth);
        QString text = QStringLiteral("%1[%2%3]  %4")
                           .arg(name, QString(filled, QLatin1Char('#')),
                                QString(kBarWidth - filled, QChar(0x00B7)), seconds(elapsed));
        if (p.expectedSeconds > 0)
            text += QStringLiteral(" of about %1").arg(seconds(p.expectedSeconds));
        return text;
    }
    // Example: done 0.41 after 12 s fills 12 cells, shows 41 %, and estimates 12 × 0.59 / 0.41 ≈
    // 17 s left.
    const double done = std::clamp(p.done, 0.0, 1.0);
    const int filled = int(done * kBarWidth);
    QString text = QStringLiteral("%1[%2%3] %4 %  %5")
                       .arg(name, QString(filled, QLatin1Char('#')), QString(kBarWidth - filled, QChar(0x00B7)))
                       .arg(int(done * 100), 3)
                       .arg(seconds(elapsed));
    // The rate so far tells the rest once a little of the step is done.
    if (done >= 0.02)
        text += QStringLiteral(", about %1 left").arg(seconds(elapsed * (1.0 - done) / done));
    return text;
}

void ProgressBar::update(const StageProgress& progress)
{
    std::lock_guard lock(mutex_);
    // A repeated update of the same stage keeps its timer; a new stage first ends the previous
    // bar's line.
    if (!active_ || progress.stage != current_.stage) {
        if (active_)
            std::fputs("\n", out_);
        stageTimer_.start();
        active_ = true;
    }
    current_ = progress;
    drawLocked();
    // A finished stage ends its line and goes inactive, so the ticker stops redrawing it.
    if (progress.finished) {
        std::fputs("\n", out_);
        active_ = false;
    }
    std::fflush(out_);
}

void ProgressBar::print(const QString& line)
{
    std::lock_guard lock(mutex_);
    // Erases the partly drawn bar so the message does not mix with it, then redraws the bar below.
    std::fputs("\r\033[K", out_);
    std::fprintf(out_, "%s\n", qPrintable(line));
    if (active_)
        drawLocked();
    std::fflush(out_);
}

// The caller must hold mutex_.
void ProgressBar::drawLocked()
{
    const QString text = render(current_, double(stageTimer_.nsecsElapsed()) / 1e9);
    std::fprintf(out_, "\r\033[K%s", qPrintable(text));
}

void ProgressBar::tick()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::milliseconds(250));
        // stopping_ is checked again after waking, so nothing is drawn once the destructor has
        // ended the line.
        if (active_ && !stopping_) {
            drawLocked();
            std::fflush(out_);
        }
    }
}

} // namespace database
