// Records into leaf cells: every record's key of row and column fields, the records
// the value filters and the prefilter leave out, the leaf cells present (a counting
// sort by cell where the key combinations fit a table, a sort of keys where they do
// not) and the raw leaves of both axes.

#include "platform/pivot/groupindex.h"
#include "platform/pivot/parallel.h"
#include "platform/pivot/pivotcomputation.h"
#include "platform/pivot/pivotcomputation_p.h"

#include <algorithm>
#include <atomic>
#include <functional>

namespace platform::pivot {

using namespace detail;

namespace {

// Leaf cells are found through a table of every key combination up to this many (or
// up to two per record, when each axis's keys are numbered first).
constexpr std::uint64_t kDenseKeys = std::uint64_t(1) << 22;
// An axis's keys are numbered through a table up to this many combinations.
constexpr std::uint64_t kAxisKeys = std::uint64_t(1) << 24;
// Records per chunk of the key passes.
constexpr int kKeyChunk = 4096;
// Per-thread histograms of the record sort are limited to this many counters in all.
constexpr std::uint64_t kHistogramBudget = std::uint64_t(1) << 22;

} // namespace

std::uint64_t PivotComputation::keyOf(const Axis& axis, int record) const
{
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < axis.indexes.size(); ++i)
        key += static_cast<std::uint64_t>(axis.indexes[i]->ordinalAt(record)) * axis.strides[i];
    return key;
}

bool PivotComputation::passes(int record) const
{
    for (const auto& [index, mask] : filterMasks_) {
        if (!mask[static_cast<std::size_t>(index->ordinalAt(record))])
            return false;
    }
    return !usePrefilter_ || prefilter_.matches(record);
}

void PivotComputation::buildLeafCells()
{
    const int n = records_;
    index_.clear();
    scatterStart_.clear();
    indexReady_ = true;
    leafCells_.clear();
    LargeVector<std::uint64_t> rowKeyOfCell;
    LargeVector<std::uint64_t> colKeyOfCell;
    const bool filtered = !filterMasks_.empty() || usePrefilter_;
    LargeVector<std::uint32_t>& cellOf = cellOf_;

    // Keys are computed a chunk of records at a time, field by field, so that every
    // field's loop is a tight one over its own column and the keys stay in the cache.
    auto addAxisKeys = [&](const Axis& axis, std::uint64_t scale, int begin, int end, std::uint32_t* keys) {
        for (std::size_t i = 0; i < axis.indexes.size(); ++i)
            axis.indexes[i]->addOrdinals(begin, end, static_cast<std::uint32_t>(axis.strides[i] * scale),
                                         keys);
    };
    auto markOutside = [&](int begin, int end) {
        if (!filtered)
            return;
        for (int r = begin; r < end; ++r) {
            if (!passes(r))
                cellOf[static_cast<std::size_t>(r)] = kOutside;
        }
    };
    // Read before writing: threads share these bytes, and a store to a line every
    // record would bounce it between cores.
    auto mark = [](LargeVector<std::uint8_t>& present, std::uint32_t key) {
        std::atomic_ref<std::uint8_t> seen(present[key]);
        if (!seen.load(std::memory_order_relaxed))
            seen.store(1, std::memory_order_relaxed);
    };
    auto chunked = [&](const std::function<void(int begin, int end)>& body) {
        parallelFor(threads_, (n + kKeyChunk - 1) / kKeyChunk, [&](int first, int last, int) {
            for (int chunk = first; chunk < last; ++chunk)
                body(chunk * kKeyChunk, std::min(n, (chunk + 1) * kKeyChunk));
        });
    };

    // Cell keys: the combined key of the row and column fields where the combinations
    // fit a table, else row leaf x column leaf after numbering each axis's keys present.
    std::uint64_t product = 0;
    bool dense = !mulOverflows(rows_.product, cols_.product, product) && product <= kDenseKeys;
    std::function<std::pair<std::uint64_t, std::uint64_t>(std::uint64_t)> axisKeysOfCell;
    LargeVector<std::uint8_t> present;
    std::vector<std::uint64_t> rowLeafKeys;
    std::vector<std::uint64_t> colLeafKeys;
    cellOf.resize(static_cast<std::size_t>(n));
    if (dense) {
        const std::uint64_t pc = cols_.product;
        present.assign(static_cast<std::size_t>(product), 0);
        chunked([&](int begin, int end) {
            std::uint32_t* keys = cellOf.data() + begin;
            std::fill(keys, keys + (end - begin), 0u);
            addAxisKeys(rows_, pc, begin, end, keys);
            addAxisKeys(cols_, 1, begin, end, keys);
            markOutside(begin, end);
            for (int r = begin; r < end; ++r) {
                if (keys[r - begin] != kOutside)
                    mark(present, keys[r - begin]);
            }
        });
        axisKeysOfCell = [pc](std::uint64_t key) { return std::make_pair(key / pc, key % pc); };
    } else if (rows_.product <= kAxisKeys && cols_.product <= kAxisKeys) {
        LargeVector<std::uint8_t> rowPresent(static_cast<std::size_t>(rows_.product), 0);
        LargeVector<std::uint8_t> colPresent(static_cast<std::size_t>(cols_.product), 0);
        LargeVector<std::uint32_t> colKeys(static_cast<std::size_t>(n));
        chunked([&](int begin, int end) {
            std::uint32_t* rowKeys = cellOf.data() + begin;
            std::uint32_t* columnKeys = colKeys.data() + begin;
            std::fill(rowKeys, rowKeys + (end - begin), 0u);
            std::fill(columnKeys, columnKeys + (end - begin), 0u);
            addAxisKeys(rows_, 1, begin, end, rowKeys);
            addAxisKeys(cols_, 1, begin, end, columnKeys);
            markOutside(begin, end);
            for (int r = begin; r < end; ++r) {
                if (rowKeys[r - begin] != kOutside) {
                    mark(rowPresent, rowKeys[r - begin]);
                    mark(colPresent, columnKeys[r - begin]);
                }
            }
        });
        // Each axis's keys present, numbered in key order.
        auto number = [](LargeVector<std::uint8_t>& seen, std::vector<std::uint64_t>& keys) {
            LargeVector<std::int32_t> leafOfKey(seen.size(), -1);
            for (std::size_t key = 0; key < seen.size(); ++key) {
                if (seen[key]) {
                    leafOfKey[key] = static_cast<std::int32_t>(keys.size());
                    keys.push_back(key);
                }
            }
            seen = {};
            return leafOfKey;
        };
        const LargeVector<std::int32_t> rowLeafOfKey = number(rowPresent, rowLeafKeys);
        const LargeVector<std::int32_t> colLeafOfKey = number(colPresent, colLeafKeys);
        const std::uint64_t columns = std::max<std::size_t>(1, colLeafKeys.size());
        product = std::max<std::size_t>(1, rowLeafKeys.size()) * columns;
        dense = product <= std::max<std::uint64_t>(kDenseKeys, 2 * static_cast<std::uint64_t>(n));
        if (dense) {
            present.assign(static_cast<std::size_t>(product), 0);
            chunked([&](int begin, int end) {
                for (int r = begin; r < end; ++r) {
                    std::uint32_t& key = cellOf[static_cast<std::size_t>(r)];
                    if (key == kOutside)
                        continue;
                    key = static_cast<std::uint32_t>(
                        static_cast<std::uint64_t>(rowLeafOfKey[key]) * columns +
                        static_cast<std::uint64_t>(colLeafOfKey[colKeys[static_cast<std::size_t>(r)]]));
                    mark(present, key);
                }
            });
            axisKeysOfCell = [&rowLeafKeys, &colLeafKeys, columns](std::uint64_t key) {
                return std::make_pair(rowLeafKeys[static_cast<std::size_t>(key / columns)],
                                      colLeafKeys[static_cast<std::size_t>(key % columns)]);
            };
        }
    }

    if (dense) {
        // Keys present become cell numbers in key order; a count per cell and a second
        // pass that places every record make a stable counting sort by cell.
        LargeVector<std::int32_t> keyToCell(static_cast<std::size_t>(product), -1);
        const auto cellCount = static_cast<std::size_t>(std::count(present.begin(), present.end(), 1));
        rowKeyOfCell.reserve(cellCount);
        colKeyOfCell.reserve(cellCount);
        for (std::uint64_t key = 0; key < product; ++key) {
            if (present[static_cast<std::size_t>(key)]) {
                keyToCell[static_cast<std::size_t>(key)] = static_cast<std::int32_t>(rowKeyOfCell.size());
                const auto [rowKey, colKey] = axisKeysOfCell(key);
                rowKeyOfCell.push_back(rowKey);
                colKeyOfCell.push_back(colKey);
            }
        }
        present = {};
        const std::size_t cells = rowKeyOfCell.size();
        const int parts = static_cast<int>(std::max<std::uint64_t>(
            1, std::min<std::uint64_t>(threads_, kHistogramBudget / std::max<std::size_t>(cells, 1))));
        std::vector<LargeVector<std::int32_t>> counts(static_cast<std::size_t>(parts));
        if (parts == 1 && threads_ > 1) {
            // Too many cells for a histogram per thread: one, counted by all threads (the
            // records of one part are placed by ranges of cells, see placeRecords).
            counts.front().assign(cells, 0);
            chunked([&](int begin, int end) {
                for (int r = begin; r < end; ++r) {
                    std::uint32_t& c = cellOf[static_cast<std::size_t>(r)];
                    if (c == kOutside)
                        continue;
                    c = static_cast<std::uint32_t>(keyToCell[c]);
                    std::atomic_ref<std::int32_t>(counts.front()[c]).fetch_add(1, std::memory_order_relaxed);
                }
            });
        } else {
            parallelFor(parts, n, [&](int begin, int end, int part) {
                auto& local = counts[static_cast<std::size_t>(part)];
                local.assign(cells, 0);
                for (int r = begin; r < end; ++r) {
                    std::uint32_t& c = cellOf[static_cast<std::size_t>(r)];
                    if (c == kOutside)
                        continue;
                    c = static_cast<std::uint32_t>(keyToCell[c]);
                    ++local[c];
                }
            });
        }
        keyToCell = {};
        // Start of every (cell, part) block: cells in order, parts in order within a cell.
        std::int32_t position = 0;
        leafCells_.resize(cells);
        const int usedParts = std::min(parts, std::max(1, n));
        for (std::size_t c = 0; c < cells; ++c) {
            leafCells_[c].begin = position;
            for (int p = 0; p < usedParts; ++p) {
                auto& local = counts[static_cast<std::size_t>(p)];
                if (local.empty())
                    continue;
                const std::int32_t count = local[c];
                local[c] = position;
                position += count;
            }
            leafCells_[c].end = position;
        }
        // The record index itself is placed only when records are asked for.
        scatterNext_ = std::move(counts);
        indexSize_ = position;
        indexReady_ = false;
    } else {
        // Too many combinations for a table: sort (row key, column key, record) triples.
        cellOf_.clear();
        struct Entry
        {
            std::uint64_t row;
            std::uint64_t col;
            std::int32_t record;
        };
        LargeVector<Entry> entries;
        entries.reserve(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r) {
            if (passes(r))
                entries.push_back({keyOf(rows_, r), keyOf(cols_, r), r});
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            if (a.row != b.row)
                return a.row < b.row;
            if (a.col != b.col)
                return a.col < b.col;
            return a.record < b.record;
        });
        index_.resize(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            index_[i] = entries[i].record;
            if (i == 0 || entries[i].row != entries[i - 1].row || entries[i].col != entries[i - 1].col) {
                if (!leafCells_.empty())
                    leafCells_.back().end = static_cast<int>(i);
                leafCells_.push_back({0, 0, static_cast<int>(i), 0});
                rowKeyOfCell.push_back(entries[i].row);
                colKeyOfCell.push_back(entries[i].col);
            }
        }
        if (!leafCells_.empty())
            leafCells_.back().end = static_cast<int>(entries.size());
    }

    // Raw leaves of both axes: the distinct keys present, in key order.
    rows_.leafKeys.clear();
    for (std::size_t c = 0; c < leafCells_.size(); ++c) {
        if (rows_.leafKeys.empty() || rows_.leafKeys.back() != rowKeyOfCell[c])
            rows_.leafKeys.push_back(rowKeyOfCell[c]);
        leafCells_[c].rowLeaf = static_cast<int>(rows_.leafKeys.size()) - 1;
    }
    cols_.leafKeys.clear();
    if (cols_.product <= kAxisKeys) {
        // Column keys numbered through a table of all combinations.
        LargeVector<std::int32_t> leafOfKey(static_cast<std::size_t>(cols_.product), -1);
        for (std::uint64_t key : colKeyOfCell)
            leafOfKey[static_cast<std::size_t>(key)] = 0;
        for (std::size_t key = 0; key < leafOfKey.size(); ++key) {
            if (leafOfKey[key] == 0) {
                leafOfKey[key] = static_cast<std::int32_t>(cols_.leafKeys.size());
                cols_.leafKeys.push_back(key);
            }
        }
        for (std::size_t c = 0; c < leafCells_.size(); ++c)
            leafCells_[c].colLeaf = leafOfKey[static_cast<std::size_t>(colKeyOfCell[c])];
    } else {
        cols_.leafKeys.assign(colKeyOfCell.begin(), colKeyOfCell.end());
        std::sort(cols_.leafKeys.begin(), cols_.leafKeys.end());
        cols_.leafKeys.erase(std::unique(cols_.leafKeys.begin(), cols_.leafKeys.end()), cols_.leafKeys.end());
        for (std::size_t c = 0; c < leafCells_.size(); ++c) {
            const auto it = std::lower_bound(cols_.leafKeys.begin(), cols_.leafKeys.end(), colKeyOfCell[c]);
            leafCells_[c].colLeaf = static_cast<int>(it - cols_.leafKeys.begin());
        }
    }
    // An axis without records still has its root as the one (empty) leaf.
    for (Axis* axis : {&rows_, &cols_}) {
        if (axis->leafKeys.empty() && axis->fields.empty())
            axis->leafKeys.push_back(0);
    }
}

} // namespace platform::pivot
