#pragma once

#include <cstddef>
#include <functional>

namespace platform::dataset {

// Runs work(0) .. work(count - 1), each index once, on up to the machine's cores
// (the calling thread among them), and returns when all are done. The pieces of
// work must be independent of each other. The first exception a piece throws is
// thrown again here once every thread has stopped.
void forEachInParallel(std::size_t count, const std::function<void(std::size_t)>& work);

} // namespace platform::dataset
