#pragma once

#include <functional>

namespace platform::pivot {

// Runs body(begin, end, part) over [0, count) split into `parts` contiguous ranges,
// one thread each, and waits for all. The split depends on `parts` only, so callers
// that need results independent of the thread count combine per-part results in
// part order or work on disjoint outputs.
void parallelFor(int parts, int count, const std::function<void(int begin, int end, int part)>& body);

// The number of threads a recalculation uses: `requested`, or all cores for 0.
int effectiveThreadCount(int requested);

} // namespace platform::pivot
