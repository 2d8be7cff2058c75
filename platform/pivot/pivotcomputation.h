#pragma once

#include "platform/pivot/largebuffer.h"
#include "platform/pivot/pivotfield.h"
#include "platform/pivot/pivotfilter.h"
#include "platform/pivot/pivotitems.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform::pivot {

class GroupIndex;
class PivotEngine;

// One calculation of a cross-tab: the trees, the leaf cells with their record lists,
// every cell's built-in summaries and custom values, and the view built from them.
// Made afresh by every recalculation; the view alone is rebuilt after expanding or
// collapsing groups.
class PivotComputation
{
public:
    explicit PivotComputation(const PivotEngine& engine);

    // Takes over the record-sized buffers of an earlier calculation, so a recalculation
    // does not allocate (and fault in) them again.
    void reuseBuffers(PivotComputation&& previous);
    void run();
    void buildView();

    const PivotGroupItem& root(bool rows) const { return rows ? rows_.nodes.front() : cols_.nodes.front(); }
    const std::vector<PivotField*>& dataFields() const { return dataFields_; }

    int viewRowCount() const { return static_cast<int>(viewRows_.size()); }
    int viewColumnCount() const { return static_cast<int>(viewCols_.size()); }
    const PivotViewItem* viewRow(int i) const { return viewRows_[static_cast<std::size_t>(i)]; }
    const PivotViewItem* viewColumn(int i) const { return viewCols_[static_cast<std::size_t>(i)]; }

    PivotValue summary(const PivotCrossCell& cell, int dataIndex) const;
    std::vector<std::int32_t> records(const PivotGroupItem& row, const PivotGroupItem& column) const;
    int recordCount(const PivotGroupItem& row, const PivotGroupItem& column) const;

    std::size_t memoryBytes() const;
    std::size_t perRecordBytes() const;

    // The running summary of one data field over some records.
    struct Acc
    {
        std::int64_t count = 0;
        union {
            std::int64_t i;
            double d;
        } sum{0}, min{0}, max{0};
    };

    // How a data field's values are read and summed.
    struct DataPlan
    {
        enum class Mode : std::uint8_t
        {
            Integer,        // integer-like values summed exactly (money as ten-thousandths)
            IntegerToMoney, // whole numbers summed as money
            RealToMoney,    // reals rounded to money, then summed
            RealToInteger,
            MoneyToInteger,
            Real,
            // Reals that are decimals (ColumnStorage::realDecimals): summed exactly as
            // integers of decimalFactor units, shown as reals again.
            RealDecimal,
            MoneyToReal,
            IntegerToReal,
            DateStamp, // dates and date-times: count, minimum and maximum as stamps
            CountOnly,
        };
        PivotField* field = nullptr;
        Mode mode = Mode::CountOnly;
        ValueType type = ValueType::Auto;
        bool integral = true;
        // RealDecimal: 10 to the power of the values' decimal digits.
        double decimalFactor = 1;
        // Position among the fields with a custom-summary handler, or -1.
        int customSlot = -1;
        // Position of the field's accumulator in every cell's, or -1: it has none.
        int accSlot = -1;
    };

private:
    struct Axis
    {
        bool rows = true;
        std::vector<PivotField*> fields;
        std::vector<const GroupIndex*> indexes;
        std::vector<std::uint64_t> strides;
        std::uint64_t product = 1;
        bool overflow = false;
        std::deque<PivotGroupItem> nodes;
        // Raw leaves: the distinct key combinations present, in key order.
        std::vector<std::uint64_t> leafKeys;
        // Per node: its raw leaves in key order (a range, since keys sort by prefix).
        std::vector<int> rawBegin;
        std::vector<int> rawEnd;
        // Per raw leaf: the lowest group that shows it (a leaf group or an others
        // group), -1 when Top-N leaves it out; its position in display order.
        std::vector<int> lowNode;
        std::vector<int> leafPos;
        std::vector<int> displayLeaves;
        // Groups of each level in display order, for the previous-cell variation.
        std::vector<std::vector<int>> levelOrder;
        std::vector<int> levelPos;
        // Per others group: the groups it stands for, in display order.
        std::unordered_map<int, std::vector<const PivotGroupItem*>> othersMembers;
    };

    struct LeafCell
    {
        int rowLeaf;
        int colLeaf;
        int begin;
        int end;
    };

    std::uint64_t keyOf(const Axis& axis, int record) const;
    bool passes(int record) const;
    void collectLayout();
    void buildLeafCells();
    void aggregateLeafCells();
    void aggregateSequentially();
    void aggregateByCell(int firstCell, int lastCell);
    void addRecord(const DataPlan& plan, int record, Acc& acc, double* realSum) const;
    // Every record of [begin, end) that lies in a leaf cell adds into acc[its cell], its
    // real value also into realSums[its cell].
    void addRecords(const DataPlan& plan, int begin, int end, Acc* acc, double* realSums) const;
    void buildTree(Axis& axis);
    void sortAndLimit(Axis& axis);
    void orderLeaves(Axis& axis);
    void rollUp();
    void computeCustom();
    std::vector<Acc> marginals(const Axis& axis, const std::vector<int>& plans) const;
    PivotValue marginalCustom(const Axis& axis, int node, const DataPlan& plan) const;
    // The cell's records as ranges of the index in record-list order, adjacent ranges
    // joined; and such ranges as one list: a view into the index for one range, else
    // copied into `out`.
    void cellRanges(const PivotGroupItem& row, const PivotGroupItem& column,
                    std::vector<std::pair<int, int>>& ranges) const;
    PivotRecordList joinRanges(const std::vector<std::pair<int, int>>& ranges,
                               std::vector<std::int32_t>& out) const;
    // A field's moneyAt over the whole index, in index order; gathered on first need.
    // `parallel`: gathered by all threads, for the calling thread outside the pool only.
    const format::Money* gatheredMoneys(const PivotField& field, bool parallel) const;
    PivotValue summaryOf(const DataPlan& plan, const Acc* acc, const PivotValue* custom,
                         SummaryType kind) const;
    PivotValue rawSummary(int rowNode, int colNode, int plan, SummaryType kind) const;
    int cellIndex(int rowNode, int colNode) const;
    void emitAxis(Axis& axis, std::vector<const PivotViewItem*>& out, bool dataAxis);
    void emitGroup(Axis& axis, const PivotGroupItem& group, const PivotViewItem* parent,
                   std::vector<const PivotViewItem*>& out, bool dataAxis);
    PivotViewItem& newViewItem(PivotViewItem::Kind kind, const PivotViewItem* parent, const PivotField* field,
                               const PivotGroupItem* group, QString text);
    void emitLeaf(PivotViewItem& item, std::vector<const PivotViewItem*>& out, bool dataAxis);

    const PivotEngine& engine_;
    int threads_ = 1;
    int records_ = 0;
    Axis rows_;
    Axis cols_;
    std::vector<PivotField*> dataFields_;
    std::vector<DataPlan> plans_;
    // The plans with accumulators, in accumulator order; accumulators of a cell lie
    // side by side, accPlans_.size() of them.
    std::vector<int> accPlans_;
    const DataPlan& accPlan(std::size_t slot) const
    {
        return plans_[static_cast<std::size_t>(accPlans_[slot])];
    }
    int customCount_ = 0;
    std::vector<std::pair<const GroupIndex*, std::vector<std::uint8_t>>> filterMasks_;
    bool usePrefilter_ = false;
    CompiledPivotFilter prefilter_;

    void ensureIndex() const;
    // Every record of a leaf cell to its place of the counting sort: place(record,
    // next[part][cell]++), records of one cell in record order; on all threads.
    template <typename Place>
    void placeRecords(std::vector<LargeVector<std::int32_t>>& next, const Place& place) const;

    // Record numbers grouped by leaf cell; placed on first need.
    mutable LargeVector<std::int32_t> index_;
    mutable bool indexReady_ = true;
    mutable std::vector<LargeVector<std::int32_t>> scatterNext_;
    // The first index position of every (part, leaf cell) of that placement, so that
    // columns are gathered the same way: read in record order, written to their place.
    mutable std::vector<LargeVector<std::int32_t>> scatterStart_;
    // Columns that custom summaries read, gathered into index order.
    mutable std::mutex gatherMutex_;
    mutable std::vector<std::pair<const PivotField*, LargeVector<format::Money>>> gathered_;
    // Gathering buffers of the previous calculation, reused so that their pages are
    // not faulted in again.
    mutable std::vector<LargeVector<format::Money>> gatherPool_;
    int indexSize_ = 0;
    // Each record's leaf cell (or none), from the record sort to the aggregation; kept
    // as a buffer for the next calculation.
    LargeVector<std::uint32_t> cellOf_;
    LargeVector<LeafCell> leafCells_;
    LargeVector<Acc> leafAcc_;
    // Per row raw leaf: its cells ordered by column display position.
    std::vector<int> rowCellStart_;
    LargeVector<int> rowCells_;
    LargeVector<int> rowCellColPos_;

    // Cells of the trees: (row group, column group) -> slot.
    // Slots lie by row group (children's before their parents'), by column group within
    // one row group; without the matrix a cell is found by a search in its row group's.
    bool denseCells_ = true;
    LargeVector<std::int32_t> cellMatrix_;
    std::vector<int> rowSlotBegin_;
    std::vector<int> rowSlotEnd_;
    LargeVector<std::pair<int, int>> cellNodes_;
    LargeVector<Acc> cellAcc_;
    LargeVector<std::int64_t> cellRecords_;
    LargeVector<PivotValue> cellCustom_;
    std::vector<PivotValue> emptyCustom_;

    std::deque<PivotViewItem> viewItems_;
    std::vector<const PivotViewItem*> viewRows_;
    std::vector<const PivotViewItem*> viewCols_;
};

} // namespace platform::pivot
