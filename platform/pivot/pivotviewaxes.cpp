// The view's rows and columns: the expanded groups, their totals by the field's
// total kinds, the grand totals and one item per data field on the data fields' axis.

#include "platform/pivot/pivotcomputation.h"
#include "platform/pivot/pivotcomputation_p.h"
#include "platform/pivot/pivotengine.h"

namespace platform::pivot {

using namespace detail;

// Every view item, the per-data-field items included, lives in viewItems_; viewRows_ and viewCols_
// hold only pointers into it, and buildView clears it before both axes are emitted again.
PivotViewItem& PivotComputation::newViewItem(PivotViewItem::Kind kind, const PivotViewItem* parent,
                                             const PivotField* field, const PivotGroupItem* group,
                                             QString text)
{
    PivotViewItem& item = viewItems_.emplace_back();
    item.kind_ = kind;
    item.parent_ = parent;
    item.field_ = field;
    item.group_ = group;
    item.text_ = std::move(text);
    return item;
}

// Places one leaf on an axis, with index_ set to its position in out. On the data fields' axis,
// when there are data fields, the leaf itself is not listed. One DataField item per data field
// takes its place, copying the leaf's total flags so a total row still summarizes by its kind.
// Example: a total leaf with two data fields gives two entries, with dataIndex_ 0 and 1 and
// consecutive index_ values.
void PivotComputation::emitLeaf(PivotViewItem& item, std::vector<const PivotViewItem*>& out, bool dataAxis)
{
    if (!dataAxis || dataFields_.empty()) {
        item.index_ = static_cast<int>(out.size());
        out.push_back(&item);
        return;
    }
    for (std::size_t d = 0; d < dataFields_.size(); ++d) {
        // Data items of the grand total stand at the top level, like the grand total.
        PivotViewItem& data = newViewItem(PivotViewItem::Kind::DataField,
                                          item.kind_ == PivotViewItem::Kind::GrandTotal ? nullptr : &item,
                                          dataFields_[d], item.group_, dataFields_[d]->caption());
        data.customTotal_ = item.customTotal_;
        data.totalKind_ = item.totalKind_;
        data.dataIndex_ = static_cast<int>(d);
        data.index_ = static_cast<int>(out.size());
        out.push_back(&data);
    }
}

// Emits a group depth first. A collapsed group is a single leaf; an expanded one lists its
// children first and then its totals after them. Totals need the axis's totals option and the
// field's showTotals. They also need two or more children unless totalsForSingleValues is set, so
// an expanded group with one child shows no total by default.
void PivotComputation::emitGroup(Axis& axis, const PivotGroupItem& group, const PivotViewItem* parent,
                                 std::vector<const PivotViewItem*>& out, bool dataAxis)
{
    PivotViewItem& item = newViewItem(PivotViewItem::Kind::Value, parent, group.field_, &group, group.text_);
    if (!group.expanded()) {
        emitLeaf(item, out, dataAxis);
        return;
    }
    for (const PivotGroupItem* c : group.children_)
        emitGroup(axis, *c, &item, out, dataAxis);
    const PivotOptions& options = engine_.options();
    const bool totals = axis.rows ? options.rowTotals : options.columnTotals;
    if (!totals || !group.field_->showTotals() ||
        (group.children_.size() < 2 && !options.totalsForSingleValues))
        return;
    const PivotTexts& texts = pivotTexts();
    // A total hangs from the group's parent rather than from the group. Its caption is the pattern
    // with "%s" replaced by the group's text.
    auto addTotal = [&](bool custom, SummaryType kind, const QString& pattern) {
        PivotViewItem& total = newViewItem(PivotViewItem::Kind::Total, parent, group.field_, &group,
                                           QString(pattern).replace(QStringLiteral("%s"), group.text_));
        total.customTotal_ = custom;
        total.totalKind_ = kind;
        emitLeaf(total, out, dataAxis);
    };
    const auto& kinds = group.field_->customTotals();
    // A field without custom total kinds gets one Sum total marked not custom. Otherwise it gets
    // one total per listed kind, in list order, each marked custom.
    if (kinds.empty()) {
        addTotal(false, SummaryType::Sum, texts.groupTotal);
        return;
    }
    for (SummaryType kind : kinds) {
        // Any kind other than the five named here takes the customTotal pattern.
        const QString& pattern = kind == SummaryType::Sum       ? texts.sumTotal
                                 : kind == SummaryType::Count   ? texts.countTotal
                                 : kind == SummaryType::Min     ? texts.minTotal
                                 : kind == SummaryType::Max     ? texts.maxTotal
                                 : kind == SummaryType::Average ? texts.averageTotal
                                                                : texts.customTotal;
        addTotal(true, kind, pattern);
    }
}

// Lists the axis from the root node's children, taking nodes.front() as the root, so nodes must
// hold the root first.
void PivotComputation::emitAxis(Axis& axis, std::vector<const PivotViewItem*>& out, bool dataAxis)
{
    out.clear();
    const PivotGroupItem& root = axis.nodes.front();
    for (const PivotGroupItem* c : root.children_)
        emitGroup(axis, *c, nullptr, out, dataAxis);
    const PivotOptions& options = engine_.options();
    const bool grandTotals = axis.rows ? options.rowGrandTotals : options.columnGrandTotals;
    // An axis without fields shows its grand total as its one row or column.
    const bool show =
        axis.fields.empty() || (grandTotals && !root.children_.empty() &&
                                (root.children_.size() > 1 || options.grandTotalsForSingleValues));
    // With fields on the axis, the grand total needs the option and at least one top group. It
    // needs two or more unless grandTotalsForSingleValues is set. Example: rows with a single top
    // value and that option off show no grand total.
    if (!show)
        return;
    PivotViewItem& item = newViewItem(PivotViewItem::Kind::GrandTotal, nullptr, nullptr, &root, root.text_);
    emitLeaf(item, out, dataAxis);
}

// Rebuilds both axes from scratch. The data fields go to the columns unless dataFieldArea is Row,
// so exactly one axis receives DataField items.
void PivotComputation::buildView()
{
    viewItems_.clear();
    const bool dataInColumns = engine_.options().dataFieldArea != PivotArea::Row;
    emitAxis(rows_, viewRows_, !dataInColumns);
    emitAxis(cols_, viewCols_, dataInColumns);
}

} // namespace platform::pivot
