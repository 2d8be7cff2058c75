#pragma once

// What the parts of one cross-tab calculation share (pivotcomputation.cpp and the files
// of its steps): the mark of a record outside every leaf cell, the overflow check of
// key products, the parallel fill of record- and cell-sized buffers, and the merge of
// two accumulators, kept inline because totals merge millions of them.

#include "platform/pivot/largebuffer.h"
#include "platform/pivot/parallel.h"
#include "platform/pivot/pivotcomputation.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace platform::pivot::detail {

// A record's leaf cell when the value filters or the prefilter leave it out.
inline constexpr std::uint32_t kOutside = std::numeric_limits<std::uint32_t>::max();

inline bool mulOverflows(std::uint64_t a, std::uint64_t b, std::uint64_t& out)
{
    return __builtin_mul_overflow(a, b, &out);
}

// `values` as `count` copies of `value`, filled by all threads: accumulators of millions
// of cells take longer to clear on one core than to compute on all. Storage kept from
// the previous calculation is reused.
template <typename T>
void fillOnThreads(LargeVector<T>& values, std::size_t count, const T& value, int threads)
{
    if (values.size() > count)
        values.resize(count);
    const std::size_t kept = values.size();
    values.resize(count, value);
    parallelFor(
        threads, static_cast<int>(std::min<std::size_t>(kept, std::numeric_limits<int>::max())),
        [&](int begin, int end, int) { std::fill(values.begin() + begin, values.begin() + end, value); });
}

// Adds the summary `from` into `into`, both of one data field.
inline void merge(const PivotComputation::DataPlan& plan, PivotComputation::Acc& into,
                  const PivotComputation::Acc& from)
{
    if (from.count == 0)
        return;
    if (into.count == 0) {
        into = from;
        return;
    }
    if (plan.integral) {
        if (__builtin_add_overflow(into.sum.i, from.sum.i, &into.sum.i))
            throw std::overflow_error("Переполнение суммы");
        into.min.i = std::min(into.min.i, from.min.i);
        into.max.i = std::max(into.max.i, from.max.i);
    } else {
        into.sum.d += from.sum.d;
        into.min.d = std::min(into.min.d, from.min.d);
        into.max.d = std::max(into.max.d, from.max.d);
    }
    into.count += from.count;
}

} // namespace platform::pivot::detail
