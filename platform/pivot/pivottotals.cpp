// The cells of the trees: every (row group, column group) pair that shares records,
// its summaries and record count rolled up from the leaf cells in a fixed order, the
// look-up of a pair's cell, and each row leaf's cells in column display order.

#include "platform/pivot/parallel.h"
#include "platform/pivot/pivotcomputation.h"
#include "platform/pivot/pivotcomputation_p.h"

#include <algorithm>
#include <numeric>

namespace platform::pivot {

using namespace detail;

namespace {

// Cells of the trees are found through a matrix up to this many (row, column) pairs.
constexpr std::uint64_t kDenseCells = std::uint64_t(1) << 22;

} // namespace

int PivotComputation::cellIndex(int rowNode, int colNode) const
{
    if (denseCells_)
        return cellMatrix_[static_cast<std::size_t>(rowNode) * cols_.nodes.size() +
                           static_cast<std::size_t>(colNode)];
    // A row group's cells lie together, by column group.
    const auto first = cellNodes_.begin() + rowSlotBegin_[static_cast<std::size_t>(rowNode)];
    const auto last = cellNodes_.begin() + rowSlotEnd_[static_cast<std::size_t>(rowNode)];
    const auto it = std::lower_bound(
        first, last, colNode, [](const std::pair<int, int>& cell, int col) { return cell.second < col; });
    return it != last && it->second == colNode ? static_cast<int>(it - cellNodes_.begin()) : -1;
}

void PivotComputation::rollUp()
{
    // Every cell of the trees is a pair of a row group and a column group that share
    // records. Row groups are summed bottom-up, children before parents: a row group
    // adds the leaf cells of its own raw leaves along their column groups up to the
    // root, and then its children's cells, into one accumulator per column group.
    // Totals come from leaf cells, never from the records again, in a fixed order.
    const std::size_t nr = rows_.nodes.size();
    const std::size_t nc = cols_.nodes.size();
    const std::size_t p = accPlans_.size();
    cellNodes_.clear();
    cellAcc_.clear();
    cellRecords_.clear();
    rowSlotBegin_.assign(nr, 0);
    rowSlotEnd_.assign(nr, 0);

    // The raw leaves each row group holds directly (by their lowest group).
    std::vector<int> leafStart(nr + 1, 0);
    for (int node : rows_.lowNode) {
        if (node >= 0)
            ++leafStart[static_cast<std::size_t>(node) + 1];
    }
    std::partial_sum(leafStart.begin(), leafStart.end(), leafStart.begin());
    std::vector<int> leavesOfNode(static_cast<std::size_t>(leafStart.back()));
    {
        std::vector<int> fill(leafStart.begin(), leafStart.end() - 1);
        for (std::size_t l = 0; l < rows_.lowNode.size(); ++l) {
            const int node = rows_.lowNode[l];
            if (node >= 0)
                leavesOfNode[static_cast<std::size_t>(fill[static_cast<std::size_t>(node)]++)] =
                    static_cast<int>(l);
        }
    }
    // Leaf cells of each raw row leaf: they lie together, by row leaf.
    std::vector<int> cellStart(rows_.leafKeys.size() + 1, 0);
    for (const LeafCell& cell : leafCells_)
        ++cellStart[static_cast<std::size_t>(cell.rowLeaf) + 1];
    std::partial_sum(cellStart.begin(), cellStart.end(), cellStart.begin());

    // The leaf cells a row group holds directly, by callback (cell, its lowest column group).
    auto ownCells = [&](std::size_t a, const auto& visit) {
        for (int k = leafStart[a]; k < leafStart[a + 1]; ++k) {
            const int rl = leavesOfNode[static_cast<std::size_t>(k)];
            for (int c = cellStart[static_cast<std::size_t>(rl)];
                 c < cellStart[static_cast<std::size_t>(rl) + 1]; ++c) {
                const int cl =
                    cols_.lowNode[static_cast<std::size_t>(leafCells_[static_cast<std::size_t>(c)].colLeaf)];
                if (cl >= 0)
                    visit(static_cast<std::size_t>(c), cl);
            }
        }
    };
    // Row groups level by level from the deepest, so that children are done before
    // their parents; the groups of one level are independent and share out among the
    // threads, each group's cells summed by one thread in a fixed order.
    int depth = 0;
    for (const PivotGroupItem& g : rows_.nodes)
        depth = std::max(depth, g.level_);
    std::vector<std::vector<int>> levels(static_cast<std::size_t>(depth) + 1);
    for (const PivotGroupItem& g : rows_.nodes)
        levels[static_cast<std::size_t>(g.level_)].push_back(g.id_);
    // A row group's column groups in order: those along its own leaf cells up to the
    // root and its children's.
    auto columnsOf = [&](std::size_t a, std::vector<std::uint8_t>& mark, std::vector<int>& out) {
        out.clear();
        auto touch = [&](int b) {
            if (!mark[static_cast<std::size_t>(b)]) {
                mark[static_cast<std::size_t>(b)] = 1;
                out.push_back(b);
            }
        };
        ownCells(a, [&](std::size_t, int cl) {
            for (const PivotGroupItem* b = &cols_.nodes[static_cast<std::size_t>(cl)]; b; b = b->parent())
                touch(b->id_);
        });
        for (const PivotGroupItem* child : rows_.nodes[a].children_) {
            const std::size_t k = static_cast<std::size_t>(child->id_);
            for (int slot = rowSlotBegin_[k]; slot < rowSlotEnd_[k]; ++slot)
                touch(cellNodes_[static_cast<std::size_t>(slot)].second);
        }
        for (int b : out)
            mark[static_cast<std::size_t>(b)] = 0;
        std::sort(out.begin(), out.end());
    };
    // Per thread: marks and lists over the column groups.
    struct Scratch
    {
        std::vector<std::uint8_t> mark;
        std::vector<int> columns;
        std::vector<int> slotOfColumn;
    };
    std::vector<Scratch> scratch(static_cast<std::size_t>(threads_));
    for (Scratch& one : scratch) {
        one.mark.assign(nc, 0);
        one.slotOfColumn.assign(nc, -1);
    }
    // First the cells themselves, then every cell's sums into storage of the exact size
    // (growing it would fault fresh pages in again).
    std::vector<int> counts(nr, 0);
    for (std::size_t level = levels.size(); level-- > 0;) {
        const std::vector<int>& nodes = levels[level];
        const int n = static_cast<int>(nodes.size());
        parallelFor(threads_, n, [&](int first, int last, int part) {
            Scratch& own = scratch[static_cast<std::size_t>(part)];
            for (int i = first; i < last; ++i) {
                const auto a = static_cast<std::size_t>(nodes[static_cast<std::size_t>(i)]);
                columnsOf(a, own.mark, own.columns);
                counts[a] = static_cast<int>(own.columns.size());
            }
        });
        for (int a : nodes) {
            rowSlotBegin_[static_cast<std::size_t>(a)] = static_cast<int>(cellNodes_.size());
            rowSlotEnd_[static_cast<std::size_t>(a)] =
                rowSlotBegin_[static_cast<std::size_t>(a)] + counts[static_cast<std::size_t>(a)];
            cellNodes_.resize(static_cast<std::size_t>(rowSlotEnd_[static_cast<std::size_t>(a)]));
        }
        parallelFor(threads_, n, [&](int first, int last, int part) {
            Scratch& own = scratch[static_cast<std::size_t>(part)];
            for (int i = first; i < last; ++i) {
                const auto a = static_cast<std::size_t>(nodes[static_cast<std::size_t>(i)]);
                columnsOf(a, own.mark, own.columns);
                int slot = rowSlotBegin_[a];
                for (int b : own.columns)
                    cellNodes_[static_cast<std::size_t>(slot++)] = {static_cast<int>(a), b};
            }
        });
    }
    const std::size_t slotCount = cellNodes_.size();
    fillOnThreads(cellAcc_, slotCount * p, Acc{}, threads_);
    fillOnThreads(cellRecords_, slotCount, std::int64_t(0), threads_);
    for (std::size_t level = levels.size(); level-- > 0;) {
        const std::vector<int>& nodes = levels[level];
        parallelFor(threads_, static_cast<int>(nodes.size()), [&](int first, int last, int part) {
            std::vector<int>& slotOfColumn = scratch[static_cast<std::size_t>(part)].slotOfColumn;
            for (int i = first; i < last; ++i) {
                const auto a = static_cast<std::size_t>(nodes[static_cast<std::size_t>(i)]);
                for (int slot = rowSlotBegin_[a]; slot < rowSlotEnd_[a]; ++slot)
                    slotOfColumn[static_cast<std::size_t>(
                        cellNodes_[static_cast<std::size_t>(slot)].second)] = slot;
                ownCells(a, [&](std::size_t c, int cl) {
                    const Acc* from = leafAcc_.data() + c * p;
                    const std::int64_t records = leafCells_[c].end - leafCells_[c].begin;
                    for (const PivotGroupItem* b = &cols_.nodes[static_cast<std::size_t>(cl)]; b;
                         b = b->parent()) {
                        const auto slot =
                            static_cast<std::size_t>(slotOfColumn[static_cast<std::size_t>(b->id_)]);
                        Acc* into = cellAcc_.data() + slot * p;
                        for (std::size_t d = 0; d < p; ++d)
                            merge(accPlan(d), into[d], from[d]);
                        cellRecords_[slot] += records;
                    }
                });
                for (const PivotGroupItem* child : rows_.nodes[a].children_) {
                    const std::size_t k = static_cast<std::size_t>(child->id_);
                    for (int from = rowSlotBegin_[k]; from < rowSlotEnd_[k]; ++from) {
                        const auto slot = static_cast<std::size_t>(slotOfColumn[static_cast<std::size_t>(
                            cellNodes_[static_cast<std::size_t>(from)].second)]);
                        Acc* into = cellAcc_.data() + slot * p;
                        const Acc* source = cellAcc_.data() + static_cast<std::size_t>(from) * p;
                        for (std::size_t d = 0; d < p; ++d)
                            merge(accPlan(d), into[d], source[d]);
                        cellRecords_[slot] += cellRecords_[static_cast<std::size_t>(from)];
                    }
                }
            }
        });
    }
    denseCells_ = nr * nc <= kDenseCells;
    cellMatrix_.clear();
    if (denseCells_) {
        cellMatrix_.assign(nr * nc, -1);
        for (std::size_t slot = 0; slot < cellNodes_.size(); ++slot) {
            const auto [a, b] = cellNodes_[slot];
            cellMatrix_[static_cast<std::size_t>(a) * nc + static_cast<std::size_t>(b)] =
                static_cast<std::int32_t>(slot);
        }
    }

    // Per row leaf, its cells by column display position, for record lists.
    const std::size_t rowLeaves = rows_.leafKeys.size();
    rowCellStart_.assign(rowLeaves + 1, 0);
    rowCells_.clear();
    rowCellColPos_.clear();
    std::size_t c = 0;
    for (std::size_t l = 0; l < rowLeaves; ++l) {
        rowCellStart_[l] = static_cast<int>(rowCells_.size());
        const std::size_t first = rowCells_.size();
        for (; c < leafCells_.size() && leafCells_[c].rowLeaf == static_cast<int>(l); ++c) {
            if (cols_.leafPos[static_cast<std::size_t>(leafCells_[c].colLeaf)] >= 0)
                rowCells_.push_back(static_cast<int>(c));
        }
        std::sort(rowCells_.begin() + static_cast<std::ptrdiff_t>(first), rowCells_.end(), [&](int x, int y) {
            return cols_.leafPos[static_cast<std::size_t>(leafCells_[static_cast<std::size_t>(x)].colLeaf)] <
                   cols_.leafPos[static_cast<std::size_t>(leafCells_[static_cast<std::size_t>(y)].colLeaf)];
        });
    }
    rowCellStart_[rowLeaves] = static_cast<int>(rowCells_.size());
    rowCellColPos_.resize(rowCells_.size());
    for (std::size_t k = 0; k < rowCells_.size(); ++k)
        rowCellColPos_[k] = cols_.leafPos[static_cast<std::size_t>(
            leafCells_[static_cast<std::size_t>(rowCells_[k])].colLeaf)];
}

} // namespace platform::pivot
