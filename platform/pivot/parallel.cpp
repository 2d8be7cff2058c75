#include "platform/pivot/parallel.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace platform::pivot {

void parallelFor(int parts, int count, const std::function<void(int begin, int end, int part)>& body)
{
    parts = std::max(1, std::min(parts, count));
    if (parts <= 1) {
        body(0, count, 0);
        return;
    }
    std::vector<std::thread> threads;
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(parts));
    threads.reserve(static_cast<std::size_t>(parts - 1));
    auto run = [&](int part) {
        const int begin = static_cast<int>(static_cast<long long>(count) * part / parts);
        const int end = static_cast<int>(static_cast<long long>(count) * (part + 1) / parts);
        try {
            body(begin, end, part);
        } catch (...) {
            errors[static_cast<std::size_t>(part)] = std::current_exception();
        }
    };
    for (int p = 1; p < parts; ++p)
        threads.emplace_back(run, p);
    run(0);
    for (auto& t : threads)
        t.join();
    for (auto& e : errors) {
        if (e)
            std::rethrow_exception(e);
    }
}

int effectiveThreadCount(int requested)
{
    if (requested > 0)
        return requested;
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace platform::pivot
