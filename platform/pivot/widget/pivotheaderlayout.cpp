/*
 * Lays out one pivot axis header as a grid of slots, levels by leaves, stored leaf-major; each
 * slot holds the item it shows and the level and leaf span of its cell. build walks each leaf's
 * item up its parent chain and gives every ancestor a range of levels. It then merges consecutive
 * leaves that show the same item into leaf runs. cellAt only reads the result, so build must run
 * first and again whenever the engine's view changes.
 */
#include "platform/pivot/widget/pivotheaderlayout.h"

#include "platform/pivot/pivotengine.h"

#include <algorithm>

namespace platform::pivot {

QString PivotHeaderCell::text() const
{
    // Out-of-range cells from cellAt carry no item and so give empty text.
    if (!item)
        return {};
    // A grand-total cell stores the first grand-total data item, so its caption comes from that
    // item's group.
    if (grandTotal)
        return item->group() ? item->group()->displayText() : QString();
    return item->displayText();
}

const PivotField* PivotHeaderLayout::levelField(int level) const
{
    if (level < 0 || level >= static_cast<int>(levelFields_.size()))
        return nullptr;
    return levelFields_[static_cast<std::size_t>(level)];
}

void PivotHeaderLayout::build(const PivotEngine& engine, bool rows)
{
    const PivotArea area = rows ? PivotArea::Row : PivotArea::Column;
    const std::vector<PivotField*> fields = engine.areaFields(area);
    // True when the engine's data area matches this axis: Row for the row header, any other area
    // for the column header.
    const bool dataOnAxis = (engine.options().dataFieldArea == PivotArea::Row) == rows;
    // One data field needs no header of its own: its caption would repeat in every column.
    dataLevel_ = dataOnAxis && engine.dataFields().size() > 1;
    // An axis with no fields and no data level still gets one level. With no fields but a data
    // level, it has only the data level.
    const int fieldLevels = fields.empty() && !dataLevel_ ? 1 : static_cast<int>(fields.size());
    levels_ = fieldLevels + (dataLevel_ ? 1 : 0);
    leaves_ = rows ? engine.viewRowCount() : engine.viewColumnCount();
    levelFields_.assign(fields.begin(), fields.end());
    // Levels past the area's fields, such as the data level, get a null field.
    levelFields_.resize(static_cast<std::size_t>(levels_), nullptr);
    slots_.assign(static_cast<std::size_t>(leaves_) * levels_, Slot{});

    std::vector<const PivotViewItem*> chain;
    const PivotViewItem* grandTotalData = nullptr;
    for (int leaf = 0; leaf < leaves_; ++leaf) {
        const PivotViewItem* item = rows ? engine.viewRowItem(leaf) : engine.viewColumnItem(leaf);
        const PivotViewItem* dataItem = nullptr;
        bool grandData = false;
        // A data-field leaf shows on the data level, and its parent fills the field levels. A
        // missing parent means the leaf belongs to the grand total.
        if (item->isDataField()) {
            dataItem = item;
            item = item->parent();
            grandData = item == nullptr;
        }
        if (dataLevel_ && dataItem) {
            Slot& s = slot(levels_ - 1, leaf);
            s.item = dataItem;
            s.firstLevel = s.lastLevel = static_cast<std::uint8_t>(levels_ - 1);
        }
        if (grandData) {
            // The data items of the grand total share one grand-total cell.
            const PivotViewItem* previous = leaf > 0 && fieldLevels > 0 ? slot(0, leaf - 1).item : nullptr;
            const bool continues = previous && slot(0, leaf - 1).grandTotal;
            grandTotalData = continues ? grandTotalData : dataItem;
            for (int level = 0; level < fieldLevels; ++level) {
                Slot& s = slot(level, leaf);
                s.item = grandTotalData;
                s.grandTotal = true;
                s.firstLevel = 0;
                s.lastLevel = static_cast<std::uint8_t>(fieldLevels - 1);
            }
            continue;
        }
        chain.clear();
        for (const PivotViewItem* p = item; p; p = p->parent())
            chain.push_back(p);
        std::reverse(chain.begin(), chain.end());
        for (std::size_t i = 0; i < chain.size(); ++i) {
            const PivotViewItem* c = chain[i];
            const auto startOf = [](const PivotViewItem* v) {
                // A group at level n starts at header level n-1, never below 0. Grand totals and
                // items without a group start at 0.
                return v->isGrandTotal() || !v->group() ? 0 : std::max(0, v->group()->level() - 1);
            };
            const int first = std::min(startOf(c), fieldLevels - 1);
            const int last =
                i + 1 < chain.size() ? std::max(first, startOf(chain[i + 1]) - 1) : fieldLevels - 1;
            for (int level = first; level <= last; ++level) {
                Slot& s = slot(level, leaf);
                s.item = c;
                s.firstLevel = static_cast<std::uint8_t>(first);
                s.lastLevel = static_cast<std::uint8_t>(last);
            }
        }
    }
    // Leaf runs: consecutive leaves that show the same item form one cell.
    for (int level = 0; level < levels_; ++level) {
        int start = 0;
        // The loop runs one past the last leaf so that the final run is closed as well.
        for (int leaf = 1; leaf <= leaves_; ++leaf) {
            if (leaf < leaves_ && slot(level, leaf).item == slot(level, start).item &&
                slot(level, leaf).grandTotal == slot(level, start).grandTotal)
                continue;
            for (int l = start; l < leaf; ++l) {
                slot(level, l).firstLeaf = start;
                slot(level, l).lastLeaf = leaf - 1;
            }
            start = leaf;
        }
    }
}

PivotHeaderCell PivotHeaderLayout::cellAt(int level, int leaf) const
{
    if (level < 0 || level >= levels_ || leaf < 0 || leaf >= leaves_)
        return {};
    const Slot& s = slot(level, leaf);
    return PivotHeaderCell{s.item, s.grandTotal, s.firstLeaf, s.lastLeaf, s.firstLevel, s.lastLevel};
}

} // namespace platform::pivot
