#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace support {

// Ends the whole test program when the guarded code hangs (a blocking open, an
// endless read), so that such a fault shows as a failed run instead of one that
// never ends. Generous: it guards against hanging, it measures nothing.
class Watchdog
{
public:
    explicit Watchdog(const char* what, std::chrono::seconds limit = std::chrono::seconds(20))
        : what_(what), limit_(limit), thread_([this] { watch(); })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        if (!wake_.wait_for(lock, limit_, [this] { return done_; })) {
            std::fprintf(stderr, "hung: %s\n", what_);
            std::_Exit(3);
        }
    }

    const char* what_;
    std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace support
