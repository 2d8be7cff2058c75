/*
 * Splits an index range into contiguous parts and runs them on a process-wide pool of worker
 * threads that is created lazily and grows to fit the largest batch seen. parallelFor builds one
 * task per part, each catching its own exception, and hands the batch to WorkerPool::run, which
 * queues the tasks, wakes the workers and lets the caller run queued tasks too until the batch's
 * counter reaches zero. Errors are rethrown only after every part has finished.
 */
#include "platform/pivot/parallel.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::pivot {

namespace {

// Worker threads that live as long as the program: starting threads for every pass of
// a recalculation costs more than the pass itself on small layouts.
class WorkerPool
{
public:
    static WorkerPool& instance()
    {
        // A function-local static, built on the first call; its destructor runs at program exit
        // and joins the workers.
        static WorkerPool pool;
        return pool;
    }

    // Runs every task, the calling thread taking part, and returns when all are done.
    void run(std::vector<std::function<void()>>& tasks)
    {
        struct Batch
        {
            int remaining = 0;
        } batch;
        {
            std::lock_guard lock(mutex_);
            // The caller runs tasks as well, so a batch of n tasks needs at most n - 1 workers;
            // threads are added, never removed.
            ensureWorkers(static_cast<int>(tasks.size()) - 1);
            batch.remaining = static_cast<int>(tasks.size());
            for (auto& task : tasks) {
                // The wrappers hold batch and task by reference: run does not return before
                // remaining reaches zero, and the last decrement and notify happen under the
                // mutex. A task that throws would skip the decrement, which is why parallelFor's
                // tasks catch everything.
                queue_.push_back([&batch, &task, this] {
                    task();
                    std::lock_guard lock(mutex_);
                    if (--batch.remaining == 0)
                        finished_.notify_all();
                });
            }
        }
        ready_.notify_all();
        // The caller works on queued tasks too, so a task that itself runs parallel
        // work never waits for a thread that waits for it.
        std::unique_lock lock(mutex_);
        while (batch.remaining > 0) {
            if (!queue_.empty()) {
                auto job = std::move(queue_.front());
                queue_.pop_front();
                lock.unlock();
                job();
                lock.lock();
            } else {
                // finished_ is shared by every batch, so a wake-up may belong to another batch;
                // the loop rechecks its own count.
                finished_.wait(lock);
            }
        }
    }

private:
    ~WorkerPool()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        for (auto& t : threads_)
            t.join();
    }

    void ensureWorkers(int wanted)
    {
        while (static_cast<int>(threads_.size()) < wanted)
            threads_.emplace_back([this] { work(); });
    }

    void work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping takes precedence over queued work: jobs still in the queue are not run.
            if (stopping_)
                return;
            auto job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable finished_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

} // namespace

void parallelFor(int parts, int count, const std::function<void(int begin, int end, int part)>& body)
{
    // parts is clamped to [1, count]; a count of zero or less gives the single call body(0, count,
    // 0).
    parts = std::max(1, std::min(parts, count));
    if (parts <= 1) {
        body(0, count, 0);
        return;
    }
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(parts));
    std::vector<std::function<void()>> tasks;
    tasks.reserve(static_cast<std::size_t>(parts));
    for (int part = 0; part < parts; ++part) {
        tasks.emplace_back([&, part] {
            // The product is taken in 64 bits so count * part cannot overflow int. Example: count
            // 10 and parts 3 give [0, 3), [3, 6) and [6, 10).
            const int begin = static_cast<int>(static_cast<long long>(count) * part / parts);
            const int end = static_cast<int>(static_cast<long long>(count) * (part + 1) / parts);
            try {
                body(begin, end, part);
            } catch (...) {
                errors[static_cast<std::size_t>(part)] = std::current_exception();
            }
        });
    }
    WorkerPool::instance().run(tasks);
    // All parts have finished by now; the exception of the lowest failing part is the one
    // rethrown.
    for (auto& e : errors) {
        if (e)
            std::rethrow_exception(e);
    }
}

int effectiveThreadCount(int requested)
{
    if (requested > 0)
        return requested;
    // hardware_concurrency may report 0, hence the floor of 1; a negative request also ends up
    // here.
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace platform::pivot
