// Sorting and Top-N of the groups: by value or by a data field's summary against the
// other axis's grand total (built-in or custom), no-value markers last, the groups past
// the top ones gathered into an others group or left out.

#include "platform/pivot/pivotcomputation.h"
#include "platform/pivot/pivotcomputation_p.h"
#include "platform/pivot/pivotengine.h"

#include <algorithm>

namespace platform::pivot {

using namespace detail;

// The result holds one accumulator per node and plan, at node id times the number of plans plus
// the plan's position in plans; each entry of plans is an index into plans_.
std::vector<PivotComputation::Acc> PivotComputation::marginals(const Axis& axis,
                                                               const std::vector<int>& plans) const
{
    // Each group's summaries against the other axis's grand total, rolled up from leaf
    // cells: per raw leaf first, then up the tree.
    const std::size_t p = plans.size();
    std::vector<Acc> leaf(axis.leafKeys.size() * p);
    for (std::size_t c = 0; c < leafCells_.size(); ++c) {
        // The same leaf cells serve both axes: a row axis takes each cell's row leaf, a column
        // axis its column leaf.
        const int l = axis.rows ? leafCells_[c].rowLeaf : leafCells_[c].colLeaf;
        for (std::size_t k = 0; k < p; ++k) {
            const DataPlan& plan = plans_[static_cast<std::size_t>(plans[k])];
            // A plan with no accumulator slot merges nothing, so its entries keep their default
            // value.
            if (plan.accSlot >= 0)
                merge(plan, leaf[static_cast<std::size_t>(l) * p + k],
                      leafAcc_[c * accPlans_.size() + static_cast<std::size_t>(plan.accSlot)]);
        }
    }
    std::vector<Acc> nodes(axis.nodes.size() * p);
    for (std::size_t l = 0; l < axis.leafKeys.size(); ++l) {
        // Climbing from the leaf's lowest node through parent() to the root merges every raw leaf
        // into each of its ancestors, so the root ends with the whole axis.
        for (const PivotGroupItem* g = &axis.nodes[static_cast<std::size_t>(axis.lowNode[l])]; g;
             g = g->parent()) {
            for (std::size_t k = 0; k < p; ++k)
                merge(plans_[static_cast<std::size_t>(plans[k])],
                      nodes[static_cast<std::size_t>(g->id_) * p + k], leaf[l * p + k]);
        }
    }
    return nodes;
}

PivotValue PivotComputation::marginalCustom(const Axis& axis, int node, const DataPlan& plan) const
{
    // The group's records in key order, for sorting by a custom summary.
    ensureIndex();
    std::vector<std::int32_t> records;
    const int a = axis.rawBegin[static_cast<std::size_t>(node)];
    const int b = axis.rawEnd[static_cast<std::size_t>(node)];
    // Leaf cells lie by row leaf, then column leaf, so a row group's records already come in key
    // order by walking the cells.
    if (axis.rows) {
        for (const LeafCell& cell : leafCells_) {
            if (cell.rowLeaf >= a && cell.rowLeaf < b)
                records.insert(records.end(), index_.begin() + cell.begin, index_.begin() + cell.end);
        }
    } else {
        std::vector<const LeafCell*> cells;
        for (const LeafCell& cell : leafCells_) {
            if (cell.colLeaf >= a && cell.colLeaf < b)
                cells.push_back(&cell);
        }
        // Column leaves are interleaved across rows, so the cells are sorted by column leaf; the
        // stable sort keeps row order within one column leaf.
        std::stable_sort(cells.begin(), cells.end(),
                         [](const LeafCell* x, const LeafCell* y) { return x->colLeaf < y->colLeaf; });
        for (const LeafCell* cell : cells)
            records.insert(records.end(), index_.begin() + cell->begin, index_.begin() + cell->end);
    }
    // The group against the other axis's grand total.
    const PivotGroupItem* group = &axis.nodes[static_cast<std::size_t>(node)];
    // The first node of an axis is its root, the grand total the group is measured against.
    const PivotGroupItem* other = axis.rows ? &cols_.nodes.front() : &rows_.nodes.front();
    PivotCustomSummary summary(*plan.field, PivotRecordList(records.data(), static_cast<int>(records.size())),
                               axis.rows ? group : other, axis.rows ? other : group);
    plan.field->onCustomSummary_(*plan.field, summary);
    return summary.value();
}

void PivotComputation::sortAndLimit(Axis& axis)
{
    // Summaries of the groups whose field sorts by a data field.
    std::vector<int> sortPlans;
    // Each plan of a sort-by field is collected once, even when several fields of the axis sort by
    // the same data field.
    for (PivotField* f : axis.fields) {
        PivotField* by = f->SortBySummaryInfo().Field;
        if (!by)
            continue;
        for (std::size_t k = 0; k < plans_.size(); ++k) {
            if (plans_[k].field == by &&
                std::find(sortPlans.begin(), sortPlans.end(), int(k)) == sortPlans.end())
                sortPlans.push_back(static_cast<int>(k));
        }
    }
    // Roll-ups are only computed when some field of the axis sorts by a summary.
    const std::vector<Acc> margins = sortPlans.empty() ? std::vector<Acc>() : marginals(axis, sortPlans);
    // Takes the first plan of the sort-by field; a field with no plan, or a custom summary without
    // a handler, gives a null value.
    auto sortValue = [&](const PivotGroupItem& g, PivotField* by) {
        for (std::size_t k = 0; k < sortPlans.size(); ++k) {
            const DataPlan& plan = plans_[static_cast<std::size_t>(sortPlans[k])];
            if (plan.field != by)
                continue;
            if (by->summaryType() == SummaryType::Custom) {
                if (!by->hasCustomSummaryHandler())
                    return PivotValue();
                return marginalCustom(axis, g.id_, plan);
            }
            // Reads the group's accumulator with the same layout marginals uses: node id times the
            // plan count plus k.
            return summaryOf(plan, &margins[static_cast<std::size_t>(g.id_) * sortPlans.size() + k], nullptr,
                             by->summaryType());
        }
        return PivotValue();
    };

    axis.othersMembers.clear();
    // Depth-first over the tree with an explicit stack, starting at the root; childless groups
    // have nothing to sort.
    std::vector<PivotGroupItem*> work{&axis.nodes.front()};
    while (!work.empty()) {
        PivotGroupItem* g = work.back();
        work.pop_back();
        if (g->children_.empty())
            continue;
        // A group's children are groups of the field at the group's own level, so the root's
        // children use the first field.
        PivotField* f = axis.fields[static_cast<std::size_t>(g->level_)];
        const bool descending = f->sortOrder() == SortOrder::Descending;
        auto& kids = g->children_;
        if (PivotField* by = f->SortBySummaryInfo().Field) {
            std::vector<std::pair<PivotValue, const PivotGroupItem*>> keyed;
            for (const PivotGroupItem* c : kids)
                keyed.emplace_back(sortValue(*c, by), c);
            // A field with no-value markers ranks its markers and empty summaries last.
            const bool setApart = !by->noValueMarkers().empty();
            const auto noValue = [&](const PivotValue& v) {
                return setApart && (v.isNull() || by->isNoValueMarker(v));
            };
            // No-value entries go last whatever the direction; ties fall back to ordinal_,
            // reversed for descending. With markers set, values 5, null, 3 give 3, 5, null
            // ascending and 5, 3, null descending.
            std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& x, const auto& y) {
                const bool xLast = noValue(x.first);
                const bool yLast = noValue(y.first);
                if (xLast != yLast)
                    return yLast;
                const int order = xLast ? 0 : PivotValue::compare(x.first, y.first);
                if (order != 0)
                    return descending ? order > 0 : order < 0;
                return descending ? x.second->ordinal_ > y.second->ordinal_
                                  : x.second->ordinal_ < y.second->ordinal_;
            });
            for (std::size_t i = 0; i < kids.size(); ++i)
                kids[i] = keyed[i].second;
        } else if (descending) {
            // Without a summary to sort by, descending reverses the children's existing order.
            std::reverse(kids.begin(), kids.end());
        }
        const int top = f->TopValueCount();
        // Example: with a top count of 3 and five children, the first three stay and the last two
        // go to rest.
        if (top > 0 && static_cast<int>(kids.size()) > top) {
            std::vector<const PivotGroupItem*> rest(kids.begin() + top, kids.end());
            kids.resize(static_cast<std::size_t>(top));
            int others = -1;
            if (f->TopValueShowOthers()) {
                // The others group's id is its position in axis.nodes, and its empty raw range
                // keeps rawBegin and rawEnd one entry per node.
                others = static_cast<int>(axis.nodes.size());
                axis.nodes.emplace_back();
                PivotGroupItem& o = axis.nodes.back();
                o.id_ = others;
                o.field_ = f;
                o.parent_ = g;
                o.level_ = g->level_ + 1;
                o.area_ = g->area_;
                o.others_ = true;
                o.expanded_ = false;
                o.text_ = pivotTexts().others;
                kids.push_back(&o);
                axis.rawBegin.push_back(0);
                axis.rawEnd.push_back(0);
            }
            // The groups left out send their leaves to the others group, or nowhere.
            for (const PivotGroupItem* c : rest) {
                // Leaves under the groups left out point to the others group, or to -1 when there
                // is none.
                for (int l = axis.rawBegin[static_cast<std::size_t>(c->id_)];
                     l < axis.rawEnd[static_cast<std::size_t>(c->id_)]; ++l)
                    axis.lowNode[static_cast<std::size_t>(l)] = others;
            }
            if (others >= 0)
                axis.othersMembers[others] = std::move(rest);
        }
        // Only the kept groups are pushed, so each level is sorted after its parent has been
        // limited; the others group is not descended into.
        for (const PivotGroupItem* c : kids) {
            if (!c->others_)
                work.push_back(const_cast<PivotGroupItem*>(c));
        }
    }
}

} // namespace platform::pivot
