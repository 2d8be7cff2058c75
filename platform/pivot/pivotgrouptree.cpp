// The group trees of both axes: groups made from the raw leaves' keys, and after
// sorting the display order of the leaves and of every level's groups.

#include "platform/pivot/groupindex.h"
#include "platform/pivot/pivotcomputation.h"
#include "platform/pivot/pivotcomputation_p.h"
#include "platform/pivot/pivotengine.h"

#include <algorithm>

namespace platform::pivot {

using namespace detail;

void PivotComputation::buildTree(Axis& axis)
{
    // The tree is rebuilt from scratch, and the root always takes node id 0.
    axis.nodes.clear();
    axis.nodes.emplace_back();
    PivotGroupItem& root = axis.nodes.front();
    root.area_ = axis.rows ? PivotArea::Row : PivotArea::Column;
    const PivotOptions& options = engine_.options();
    const QString& gt = axis.rows ? options.rowGrandTotalText : options.columnGrandTotalText;
    root.text_ = gt.isEmpty() ? pivotTexts().grandTotal : gt;
    // The root's raw range covers every leaf in leafKeys.
    axis.rawBegin.assign(1, 0);
    axis.rawEnd.assign(1, static_cast<int>(axis.leafKeys.size()));
    const std::size_t depth = axis.fields.size();
    axis.lowNode.assign(axis.leafKeys.size(), 0);
    // path[i] holds the id of the current group at depth i, with path[0] being the root. previous
    // holds the last ordinal seen per level, and -1 means none yet.
    std::vector<int> path(depth + 1, 0);
    std::vector<int> previous(depth, -1);
    for (std::size_t l = 0; l < axis.leafKeys.size(); ++l) {
        const std::uint64_t key = axis.leafKeys[l];
        std::size_t level = 0;
        bool differs = false;
        for (std::size_t i = 0; i < depth; ++i) {
            // Each leaf key packs one ordinal per field with mixed radices. With index sizes 3 and
            // 4 and strides {4,1}, key 9 gives (9/4)%3=2 and 9%4=1. The max(1, …) keeps an empty
            // index from dividing by zero.
            const int ordinal =
                static_cast<int>((key / axis.strides[i]) % std::max(1, axis.indexes[i]->size()));
            // A group is reused only while the key matches the previous leaf at this and every
            // outer level. Leaves sharing a prefix must therefore be adjacent in leafKeys to share
            // groups.
            if (!differs && ordinal == previous[i]) {
                level = i + 1;
                continue;
            }
            // Once one level differs, every deeper level opens a new group, even when its ordinal
            // repeats the previous one.
            differs = true;
            previous[i] = ordinal;
            const int id = static_cast<int>(axis.nodes.size());
            PivotGroupItem& parent = axis.nodes[static_cast<std::size_t>(path[i])];
            axis.nodes.emplace_back();
            PivotGroupItem& g = axis.nodes.back();
            g.id_ = id;
            g.field_ = axis.fields[i];
            g.parent_ = &parent;
            g.level_ = static_cast<int>(i) + 1;
            g.area_ = root.area_;
            g.ordinal_ = ordinal;
            g.value_ = axis.indexes[i]->value(ordinal);
            g.text_ = axis.fields[i]->groupValueDisplayText(g.value_);
            parent.children_.push_back(&g);
            axis.rawBegin.push_back(static_cast<int>(l));
            axis.rawEnd.push_back(static_cast<int>(l));
            path[i + 1] = id;
        }
        (void)level;
        for (std::size_t i = 1; i <= depth; ++i)
            axis.rawEnd[static_cast<std::size_t>(path[i])] = static_cast<int>(l) + 1;
        // The deepest group holding the leaf, which is the root when the axis has no fields.
        axis.lowNode[l] = path[depth];
    }
    for (PivotGroupItem& g : axis.nodes) {
        if (!g.isRoot())
            g.expanded_ = engine_.isExpanded(*g.field(), PivotEngine::groupPathKey(g));
    }
}

void PivotComputation::orderLeaves(Axis& axis)
{
    axis.displayLeaves.clear();
    // -1 marks a leaf that has not been placed in display order.
    axis.leafPos.assign(axis.leafKeys.size(), -1);
    axis.levelOrder.assign(axis.fields.size() + 1, {});
    axis.levelPos.assign(axis.nodes.size(), -1);
    // Appends, in raw order, only those leaves in [begin, end) whose lowest group is owner, and
    // records each one's display position.
    auto pushRange = [&](int begin, int end, int owner) {
        for (int l = begin; l < end; ++l) {
            if (axis.lowNode[static_cast<std::size_t>(l)] == owner) {
                axis.leafPos[static_cast<std::size_t>(l)] = static_cast<int>(axis.displayLeaves.size());
                axis.displayLeaves.push_back(l);
            }
        }
    };
    // A pre-order walk in children_ order. It fills each level's display order and gives each
    // group the range [leafBegin_, leafEnd_) of its leaves in displayLeaves.
    auto visit = [&](auto&& self, PivotGroupItem& g) -> void {
        auto& level = axis.levelOrder[static_cast<std::size_t>(g.level_)];
        axis.levelPos[static_cast<std::size_t>(g.id_)] = static_cast<int>(level.size());
        level.push_back(g.id_);
        g.leafBegin_ = static_cast<int>(axis.displayLeaves.size());
        if (g.others_) {
            // An "others" group takes the leaves of all the groups it stands for, in the order of
            // othersMembers.
            for (const PivotGroupItem* member : axis.othersMembers[g.id_])
                pushRange(axis.rawBegin[static_cast<std::size_t>(member->id_)],
                          axis.rawEnd[static_cast<std::size_t>(member->id_)], g.id_);
        } else if (g.children_.empty()) {
            pushRange(axis.rawBegin[static_cast<std::size_t>(g.id_)],
                      axis.rawEnd[static_cast<std::size_t>(g.id_)], g.id_);
        } else {
            for (const PivotGroupItem* c : g.children_)
                self(self, const_cast<PivotGroupItem&>(*c));
        }
        g.leafEnd_ = static_cast<int>(axis.displayLeaves.size());
    };
    // The walk starts at the root, node 0.
    visit(visit, axis.nodes.front());
}

} // namespace platform::pivot
