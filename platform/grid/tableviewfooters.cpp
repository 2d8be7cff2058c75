// The table view's footers and summaries: the footer and group footer options, the
// summary items of the footer, group footers and group rows, their values worked out in
// one pass over the records and kept until the records or the layout change, and their
// texts after the custom-draw handler.
#include "platform/grid/tableview.h"

#include "platform/format/numberkind.h"
#include "platform/grid/tablewidgets.h"

#include <algorithm>

namespace platform::grid {

namespace {

// One pass over records that feeds every summary item's accumulator; money fields give
// their exact amounts.
class SummaryPass
{
public:
    // Each item gets an accumulator of its kind, the field it reads (-1 when there is no source or
    // the column has no field) and whether that field is money. The three vectors stay parallel by
    // item position. The decimal scale comes from the field, and is 0 when the item is unbound.
    SummaryPass(const RecordSource* source, const std::vector<SummaryItem>& items) : source_(source)
    {
        for (const SummaryItem& item : items) {
            const int field = source ? item.column->fieldIndex() : -1;
            accumulators_.emplace_back(item.kind, field >= 0 ? source->field(field).decimalScale : 0);
            fields_.push_back(field);
            money_.push_back(field >= 0 && source->field(field).isMoney());
        }
    }

    // Feeds one record to every accumulator. Items without a field are skipped, so their result is
    // whatever an accumulator gives with no input. Money fields go through addMoney with the exact
    // amount rather than the generic value.
    void add(int record)
    {
        for (std::size_t i = 0; i < accumulators_.size(); ++i) {
            const int field = fields_[i];
            if (field < 0)
                continue;
            if (money_[i])
                accumulators_[i].addMoney(source_->moneyValue(record, field));
            else
                accumulators_[i].add(source_->value(record, field));
        }
    }

    // Replaces the contents of values with one result per item, in item order, so an item's index
    // in its summary list is also its index here.
    void resultsInto(std::vector<QVariant>& values) const
    {
        values.clear();
        for (const SummaryAccumulator& a : accumulators_)
            values.push_back(a.result());
    }

private:
    // Read only in add, and only for items with a field, which needs a source; so it is not
    // dereferenced when null.
    const RecordSource* source_;
    std::vector<SummaryAccumulator> accumulators_;
    std::vector<int> fields_;
    std::vector<bool> money_;
};

} // namespace

void TableView::setFooterVisible(bool on)
{
    footer_->setVisible(on);
}

bool TableView::isFooterVisible() const
{
    return !footer_->isHidden();
}

void TableView::setGroupFooterMode(GroupFooterMode mode)
{
    groupFooterMode_ = mode;
    relayout();
}

// Returns the new item's index, which footerValue and footerText take. The cached values are
// dropped, and the footer asks for new geometry because an extra line can make it taller.
int TableView::addFooterSummary(GridColumn* column, SummaryKind kind, const QString& format)
{
    footerItems_.push_back({column, kind, format});
    footerValid_ = false;
    footer_->updateGeometry();
    footer_->update();
    return int(footerItems_.size()) - 1;
}

// Group items share one list whether they show in group footers or group rows. Their place tells
// them apart, and the returned index is into that shared list.
int TableView::addGroupSummary(GridColumn* column, SummaryKind kind, const QString& format)
{
    groupItems_.push_back({column, kind, format, GroupSummaryPlace::Footer});
    invalidateSummaries();
    table_->viewport()->update();
    return int(groupItems_.size()) - 1;
}

// at() throws for an index outside the list. Cached values need no clearing, because which groups
// an item applies to is checked when values are read, in groupSummaryApplies.
void TableView::setGroupSummaryColumns(int item, std::vector<const GridColumn*> groupColumns)
{
    groupItems_.at(std::size_t(item)).groupColumns = std::move(groupColumns);
    table_->viewport()->update();
}

// An empty column list means the item applies to groups of every level; otherwise it applies only
// to groups whose group column is in the list.
bool TableView::groupSummaryApplies(int item, int group) const
{
    const std::vector<const GridColumn*>& columns = groupItems_[std::size_t(item)].groupColumns;
    return columns.empty() ||
           std::find(columns.begin(), columns.end(), layout_.groupColumn(group)) != columns.end();
}

int TableView::addGroupRowSummary(GridColumn* column, SummaryKind kind, const QString& format)
{
    groupItems_.push_back({column, kind, format, GroupSummaryPlace::GroupRow});
    invalidateSummaries();
    table_->viewport()->update();
    return int(groupItems_.size()) - 1;
}

void TableView::clearFooterSummaries()
{
    footerItems_.clear();
    footerValid_ = false;
    footer_->updateGeometry();
    footer_->update();
}

// Removes every item of that column, so the indexes of later items shift down. Indexes returned
// earlier can then name other items.
void TableView::clearFooterSummariesOf(const GridColumn* column)
{
    footerItems_.erase(std::remove_if(footerItems_.begin(), footerItems_.end(),
                                      [column](const SummaryItem& item) { return item.column == column; }),
                       footerItems_.end());
    footerValid_ = false;
    footer_->updateGeometry();
    footer_->update();
}

void TableView::clearGroupSummaries()
{
    groupItems_.clear();
    invalidateSummaries();
}

// Computed lazily. The first call after footerValid_ is cleared runs one pass over all laid-out
// records for every item at once, and later calls read the cache. Without a source no record is
// added, so each result is that of an empty accumulator. itemIndex is not range-checked.
QVariant TableView::footerValue(int itemIndex) const
{
    if (!footerValid_) {
        SummaryPass pass(source_, footerItems_);
        if (source_) {
            for (int record : layout_.records())
                pass.add(record);
        }
        pass.resultsInto(footerValues_);
        footerValid_ = true;
    }
    return footerValues_[std::size_t(itemIndex)];
}

// The item's own format string wins. Otherwise a Count uses the integer default, and any other
// kind uses the bound field's display format. Example: a Sum on a field with display format F gets
// F, while a Count on the same field gets the integer format.
format::FloatFormat TableView::summaryFormat(const SummaryItem& item) const
{
    if (!item.format.isEmpty() || !source_)
        return format::FloatFormat(item.format);
    // A count is a whole number whatever the column holds.
    if (item.kind == SummaryKind::Count)
        return format::FloatFormat(format::defaultDisplayFormat(format::NumberKind::Integer));
    const int field = item.column->fieldIndex();
    return format::FloatFormat(field >= 0 ? source_->field(field).displayFormat : QString());
}

// The draw handler sees the item, its index, the raw value and the formatted text, and may replace
// cell.text. The returned text is what the handler left there.
QString TableView::footerItemText(const SummaryItem& item, int itemIndex, const QVariant& value) const
{
    FooterCell cell;
    cell.item = &item;
    cell.itemIndex = itemIndex;
    cell.value = value;
    cell.text = summaryText(value, summaryFormat(item));
    if (footerDrawHandler_)
        footerDrawHandler_(cell);
    return cell.text;
}

QString TableView::footerText(int itemIndex) const
{
    return footerItemText(footerItems_[std::size_t(itemIndex)], itemIndex, footerValue(itemIndex));
}

// Keeps one cache slot per group. When the number of groups changes, every slot is reset, since
// slot positions no longer match groups. A group's records sit at positions node.first to
// node.first + count - 1 in the layout's record order: first 10 with count 3 reads positions 10,
// 11 and 12.
const std::vector<QVariant>& TableView::groupSummaryValues(int group) const
{
    const std::size_t groups = layout_.groups().size();
    if (groupValues_.size() != groups) {
        groupValues_.assign(groups, {});
        groupValuesValid_.assign(groups, false);
    }
    if (!groupValuesValid_[std::size_t(group)]) {
        SummaryPass pass(source_, groupItems_);
        const GroupNode& node = layout_.groups()[std::size_t(group)];
        for (int p = node.first; p < node.first + node.count; ++p)
            pass.add(layout_.records()[std::size_t(p)]);
        pass.resultsInto(groupValues_[std::size_t(group)]);
        groupValuesValid_[std::size_t(group)] = true;
    }
    return groupValues_[std::size_t(group)];
}

// rowIndex is a caller row, counted without the filter row and footers, and is turned into a
// layout row. A row that is not a group row, or an item that does not apply to the group, gives an
// empty value.
QVariant TableView::groupFooterValue(int rowIndex, int itemIndex) const
{
    const int row = modelRowOf(rowIndex) - (filterRow_ ? 1 : 0);
    const ViewRow& viewRow = layout_.rows()[std::size_t(row)];
    if (viewRow.kind != ViewRow::Group || !groupSummaryApplies(itemIndex, viewRow.index))
        return {};
    return groupSummaryValues(viewRow.index)[std::size_t(itemIndex)];
}

// Unlike footerText, no draw handler is applied to group texts.
QString TableView::groupFooterText(int rowIndex, int itemIndex) const
{
    return summaryText(groupFooterValue(rowIndex, itemIndex),
                       summaryFormat(groupItems_[std::size_t(itemIndex)]));
}

void TableView::setFooterDrawHandler(std::function<void(FooterCell&)> handler)
{
    footerDrawHandler_ = std::move(handler);
    footer_->update();
}

} // namespace platform::grid
