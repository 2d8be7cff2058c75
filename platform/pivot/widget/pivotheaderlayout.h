#pragma once

#include "platform/pivot/pivotitems.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace platform::pivot {

class PivotEngine;

// One cell of a row or column header: the item it shows and the block of leaves
// (view rows or columns) and header levels it covers.
struct PivotHeaderCell
{
    const PivotViewItem* item = nullptr;
    // The grand total above the data items of the grand total (which have no item of
    // their own for it); `item` is then the first of those data items.
    bool grandTotal = false;
    int firstLeaf = 0;
    int lastLeaf = 0;
    int firstLevel = 0;
    int lastLevel = 0;

    bool isValid() const { return item != nullptr; }
    QString text() const;
    bool isTotal() const { return item && item->isTotal(); }
    bool isGrandTotalCell() const { return grandTotal || (item && item->isGrandTotal()); }
};

// The header of one axis as a grid of levels by leaves: one level per field of the
// axis's area (outermost first), then a level for the data fields when they split
// this axis. A group spans the leaves below it; a collapsed group, a total and the
// grand total span the levels down to the last field level. Built once per view
// change, so painting a header is a look-up per visible cell.
class PivotHeaderLayout
{
public:
    void build(const PivotEngine& engine, bool rows);

    int levelCount() const { return levels_; }
    int leafCount() const { return leaves_; }
    // The group field of a level; none for the data level and for the one level of an
    // axis without fields.
    const PivotField* levelField(int level) const;
    bool isDataLevel(int level) const { return dataLevel_ && level == levels_ - 1; }
    bool hasDataLevel() const { return dataLevel_; }

    // The cell covering (level, leaf).
    PivotHeaderCell cellAt(int level, int leaf) const;

private:
    struct Slot
    {
        const PivotViewItem* item = nullptr;
        std::int32_t firstLeaf = 0;
        std::int32_t lastLeaf = 0;
        std::uint8_t firstLevel = 0;
        std::uint8_t lastLevel = 0;
        bool grandTotal = false;
    };

    Slot& slot(int level, int leaf) { return slots_[static_cast<std::size_t>(leaf) * levels_ + level]; }
    const Slot& slot(int level, int leaf) const
    {
        return slots_[static_cast<std::size_t>(leaf) * levels_ + level];
    }

    int levels_ = 0;
    int leaves_ = 0;
    bool dataLevel_ = false;
    std::vector<const PivotField*> levelFields_;
    std::vector<Slot> slots_;
};

} // namespace platform::pivot
