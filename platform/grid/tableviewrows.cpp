// The table view's rows as its callers count them (records and group rows, without the
// filter row and group footers), mapped onto the model's rows, and what each row holds:
// its kind, level, record, values and texts.
#include "platform/grid/tableview.h"

#include "platform/grid/gridtablemodel.h"

#include <algorithm>

namespace platform::grid {

// Model row 0 is the filter row when it is shown, so row indexes shift by one. With group footers
// hidden, the mapping is just that shift, without a range check. Otherwise a cache lists the model
// row of every non-footer layout row, rebuilt whenever viewRowIndexValid_ is cleared.
int TableView::modelRowOf(int rowIndex) const
{
    const int offset = filterRow_ ? 1 : 0;
    if (groupFooterMode_ == GroupFooterMode::Hidden)
        return rowIndex + offset;
    if (!viewRowIndexValid_) {
        modelRowOfViewRow_.clear();
        const auto& rows = layout_.rows();
        // Example with a filter row: layout rows Group, Data, Data, GroupFooter, Group give the
        // cache [1, 2, 3, 5], so row index 3 is model row 5.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].kind != ViewRow::GroupFooter)
                modelRowOfViewRow_.push_back(int(i) + offset);
        }
        viewRowIndexValid_ = true;
    }
    if (rowIndex < 0 || rowIndex >= int(modelRowOfViewRow_.size()))
        return -1;
    return modelRowOfViewRow_[std::size_t(rowIndex)];
}

// Inverse of modelRowOf: the filter row and footer rows have no row index and give -1.
int TableView::rowIndexOfModelRow(int modelRow) const
{
    const int offset = filterRow_ ? 1 : 0;
    if (modelRow < offset)
        return -1;
    if (groupFooterMode_ == GroupFooterMode::Hidden)
        return modelRow - offset;
    // Called only to build the cache. The cache is ascending because it is filled in layout order,
    // which the binary search relies on. With the cache [1, 2, 3, 5], model row 4 (a footer) finds
    // 5 and gives -1.
    modelRowOf(0);
    const auto it = std::lower_bound(modelRowOfViewRow_.begin(), modelRowOfViewRow_.end(), modelRow);
    if (it == modelRowOfViewRow_.end() || *it != modelRow)
        return -1;
    return int(it - modelRowOfViewRow_.begin());
}

int TableView::rowCount() const
{
    if (groupFooterMode_ == GroupFooterMode::Hidden)
        return int(layout_.rows().size());
    // Builds the cache if needed; footers are not counted, so the cache above gives 4.
    modelRowOf(0);
    return int(modelRowOfViewRow_.size());
}

bool TableView::isGroupRow(int rowIndex) const
{
    const int row = modelRowOf(rowIndex) - (filterRow_ ? 1 : 0);
    return row >= 0 && layout_.rows()[std::size_t(row)].kind == ViewRow::Group;
}

// A data row reports the number of group levels instead of a group's own level.
int TableView::groupLevel(int rowIndex) const
{
    const int row = modelRowOf(rowIndex) - (filterRow_ ? 1 : 0);
    const ViewRow& viewRow = layout_.rows()[std::size_t(row)];
    return viewRow.kind == ViewRow::Group ? layout_.groups()[std::size_t(viewRow.index)].level
                                          : layout_.groupLevels();
}

// Gives -1 for rows out of range and for group rows, whose index is a group, not a record.
int TableView::recordOfRow(int rowIndex) const
{
    const int row = modelRowOf(rowIndex) - (filterRow_ ? 1 : 0);
    if (row < 0 || row >= int(layout_.rows().size()))
        return -1;
    const ViewRow& viewRow = layout_.rows()[std::size_t(row)];
    return viewRow.kind == ViewRow::Data ? viewRow.index : -1;
}

// A record with no layout row gives -1.
int TableView::rowOfRecord(int record) const
{
    const int row = layout_.rowOfRecord(record);
    return row < 0 ? -1 : rowIndexOfModelRow(row + (filterRow_ ? 1 : 0));
}

// Example: a group on a column captioned City, with two group-row items that apply, reads "City :
// Paris (12, 3456)".
QString TableView::groupRowText(int rowIndex) const
{
    const int row = modelRowOf(rowIndex) - (filterRow_ ? 1 : 0);
    const ViewRow& viewRow = layout_.rows()[std::size_t(row)];
    if (viewRow.kind != ViewRow::Group)
        return {};
    const GridColumn* column = layout_.groupColumn(viewRow.index);
    QString text = column->caption() + QStringLiteral(" : ") +
                   cellText(*source_, *column, layout_.groupRecord(viewRow.index));
    // The group row's own summaries follow the value, in item order.
    QStringList summaries;
    // Takes only group-row items that apply to this group's column, in item order; footer-place
    // items are left to the group footer.
    for (std::size_t i = 0; i < groupItems_.size(); ++i) {
        const SummaryItem& item = groupItems_[i];
        if (item.place == GroupSummaryPlace::GroupRow && groupSummaryApplies(int(i), viewRow.index))
            summaries << summaryText(groupSummaryValues(viewRow.index)[i], summaryFormat(item));
    }
    if (!summaries.isEmpty())
        text += QStringLiteral(" (") + summaries.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}

// Reads the raw value straight from the source by field name, so fields without a column work too;
// group rows give an empty value.
QVariant TableView::rowValue(int rowIndex, const QString& fieldName) const
{
    const int record = recordOfRow(rowIndex);
    const int field = source_ ? source_->fieldIndex(fieldName) : -1;
    if (record < 0 || field < 0)
        return {};
    return source_->value(record, field);
}

// A field shown in a column gives that column's cell text through the model, as drawn. Any other
// field falls back to the source's display text.
QString TableView::rowDisplayText(int rowIndex, const QString& fieldName) const
{
    if (const GridColumn* column = columnByFieldName(fieldName))
        return cellDisplayText(rowIndex, column);
    const int record = recordOfRow(rowIndex);
    const int field = source_ ? source_->fieldIndex(fieldName) : -1;
    if (record < 0 || field < 0)
        return {};
    return source_->displayText(record, field);
}

// Goes through the model's display role, so the text is the same one the table draws.
QString TableView::cellDisplayText(int rowIndex, const GridColumn* column) const
{
    const int modelRow = modelRowOf(rowIndex);
    const int c = indexOf(column);
    if (modelRow < 0 || c < 0)
        return {};
    return model_->index(modelRow, c).data(Qt::DisplayRole).toString();
}

} // namespace platform::grid
