/*
 * Spreads the indices of a count over the calling thread and up to one less than the ideal thread
 * count of helper threads. Each thread pulls the next index from a shared atomic counter until the
 * indices run out, so a slow piece does not hold back others. Errors are collected under a mutex.
 */
#include "platform/dataset/parallelwork.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::dataset {

void forEachInParallel(std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next{0};
    std::mutex errorMutex;
    std::exception_ptr error;
    const auto run = [&] {
        // The post-increment hands each index to exactly one thread.
        for (std::size_t k; (k = next++) < count;) {
            try {
                work(k);
            } catch (...) {
                const std::lock_guard lock(errorMutex);
                // Only the first exception is kept. The thread goes on with further indices, so
                // every index still runs.
                if (!error)
                    error = std::current_exception();
            }
        }
    };
    const auto cores = static_cast<std::size_t>(std::max(1, QThread::idealThreadCount()));
    // The caller works too, hence one less. With 3 items on 8 cores there are 2 helpers, and a
    // count of 0 starts none.
    const std::size_t helpers = std::min(count, cores) > 0 ? std::min(count, cores) - 1 : 0;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t)
        threads.emplace_back(run);
    run();
    for (std::thread& thread : threads)
        thread.join();
    if (error)
        std::rethrow_exception(error);
}

} // namespace platform::dataset
