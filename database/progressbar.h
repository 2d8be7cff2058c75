#pragma once

#include "database/databasebuilder.h"

#include <QElapsedTimer>
#include <QString>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace database {

// The bar a long step of dbtool draws on a terminal, one line per step:
//     document lines  [############··················]  41 %  12 s, about 17 s left
// A step that cannot tell how far it is shows its time against the time it is
// expected to take. A thread of its own redraws the line a few times a second, so
// the time moves on while the engine works inside one call.
class ProgressBar
{
public:
    explicit ProgressBar(std::FILE* out);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(const StageProgress& progress);
    // A plain line above the bar.
    void print(const QString& line);

    // The text of the bar's line; `elapsed` in seconds.
    static QString render(const StageProgress& progress, double elapsed);

private:
    void drawLocked();
    void tick();

    std::FILE* out_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool active_ = false;
    StageProgress current_;
    QElapsedTimer stageTimer_;
    std::thread ticker_;
};

} // namespace database
