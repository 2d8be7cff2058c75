// The table view's sorting and grouping: the sort columns and what a header click does
// to them, the group columns, the group-by box, and opening and closing group rows.
#include "platform/grid/tableview.h"

#include "platform/grid/gridtablemodel.h"
#include "platform/grid/tablewidgets.h"

#include <algorithm>

namespace platform::grid {

// The column is first removed, then appended at the end if it keeps an order, and every sort
// column is renumbered by position. Example: with sort columns [A, B], setSortOrder(A, Descending)
// gives [B, A], with B at index 0 and A at 1. With None instead, A is dropped and B becomes 0.
void TableView::setSortOrder(GridColumn* column, SortOrder order)
{
    sortColumns_.erase(std::remove(sortColumns_.begin(), sortColumns_.end(), column), sortColumns_.end());
    column->sortOrder_ = order;
    if (order != SortOrder::None)
        sortColumns_.push_back(column);
    for (std::size_t i = 0; i < sortColumns_.size(); ++i)
        sortColumns_[i]->sortIndex_ = int(i);
    if (order == SortOrder::None)
        column->sortIndex_ = -1;
    relayout();
}

// Group columns keep their order, since grouping sorts by them; every sort index is reset either
// way.
void TableView::clearSorting()
{
    for (GridColumn* c : sortColumns_) {
        if (c->groupIndex() < 0)
            c->sortOrder_ = SortOrder::None;
        c->sortIndex_ = -1;
    }
    sortColumns_.clear();
    relayout();
}

// Returns a copy, so callers may hold it across sort changes.
std::vector<GridColumn*> TableView::sortColumns() const
{
    return sortColumns_;
}

// Ctrl+click removes the column from sorting. Otherwise the order flips between ascending and
// descending, and a column with no order starts ascending. Without Shift, every other sort column
// is dropped first, so only this one remains.
void TableView::toggleSortFromHeader(int columnIndex, Qt::KeyboardModifiers modifiers)
{
    if (columnIndex < 0 || columnIndex >= columnCount())
        return;
    GridColumn* column = columns_[std::size_t(columnIndex)].get();
    if (!column->isSortingAllowed())
        return;
    if (modifiers & Qt::ControlModifier) {
        setSortOrder(column, SortOrder::None);
        return;
    }
    const SortOrder next =
        column->sortOrder() == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    beginUpdate();
    if (!(modifiers & Qt::ShiftModifier)) {
        // Iterates over a copy because setSortOrder erases from sortColumns_.
        for (GridColumn* c : std::vector<GridColumn*>(sortColumns_)) {
            if (c != column)
                setSortOrder(c, SortOrder::None);
        }
    }
    // A column already in the list flips in place and keeps its priority; setSortOrder would move
    // it to the end. A grouped column that has an order but is not in the list takes the else
    // branch: Ascending becomes Descending and the column is appended.
    if (column->sortOrder() != SortOrder::None &&
        std::find(sortColumns_.begin(), sortColumns_.end(), column) != sortColumns_.end()) {
        column->sortOrder_ = next;
        relayout();
    } else {
        setSortOrder(column, next);
    }
    endUpdate();
}

// Any existing entry is removed before the insert, so regrouping a column moves it. A position
// below 0 or past the end appends: with two other group columns, position -1 or 5 puts the column
// third.
void TableView::groupBy(GridColumn* column, int position)
{
    groupColumns_.erase(std::remove(groupColumns_.begin(), groupColumns_.end(), column), groupColumns_.end());
    if (position < 0 || position > int(groupColumns_.size()))
        position = int(groupColumns_.size());
    groupColumns_.insert(groupColumns_.begin() + position, column);
    for (std::size_t i = 0; i < groupColumns_.size(); ++i)
        groupColumns_[i]->groupIndex_ = int(i);
    // A group column always gets an order to group by; an existing one is kept.
    if (column->sortOrder() == SortOrder::None)
        column->sortOrder_ = SortOrder::Ascending;
    relayout();
}

// The column's order survives only if it is also an explicit sort column.
void TableView::ungroup(GridColumn* column)
{
    if (column->groupIndex() < 0)
        return;
    groupColumns_.erase(std::remove(groupColumns_.begin(), groupColumns_.end(), column), groupColumns_.end());
    column->groupIndex_ = -1;
    if (std::find(sortColumns_.begin(), sortColumns_.end(), column) == sortColumns_.end())
        column->sortOrder_ = SortOrder::None;
    for (std::size_t i = 0; i < groupColumns_.size(); ++i)
        groupColumns_[i]->groupIndex_ = int(i);
    relayout();
}

void TableView::clearGrouping()
{
    beginUpdate();
    // Iterates over a copy for the same reason: ungroup erases from groupColumns_.
    for (GridColumn* c : std::vector<GridColumn*>(groupColumns_))
        ungroup(c);
    endUpdate();
}

// Uses a full model reset because every group row may gain or lose children at once, and the
// cached row index map is stale afterwards.
void TableView::expandAll()
{
    model_->beginReset();
    layout_.setAllExpanded(true);
    viewRowIndexValid_ = false;
    model_->endReset();
}

void TableView::collapseAll()
{
    model_->beginReset();
    layout_.setAllExpanded(false);
    viewRowIndexValid_ = false;
    model_->endReset();
}

// modelRow counts the filter row, which is subtracted to reach the layout row. Anything other than
// a group row whose state differs is ignored.
void TableView::expandFromModelRow(int modelRow, bool expanded)
{
    const int row = modelRow - (filterRow_ ? 1 : 0);
    if (row < 0 || row >= int(layout_.rows().size()) ||
        layout_.rows()[std::size_t(row)].kind != ViewRow::Group)
        return;
    const int group = layout_.rows()[std::size_t(row)].index;
    if (layout_.groups()[std::size_t(group)].expanded == expanded)
        return;
    // count is the number of rows the group adds when open. With none, only the state changes and
    // the model is not told. Example: a group at model row 3 that adds 4 rows inserts or removes
    // model rows 4 to 7.
    const int count = layout_.expandedRowCount(group);
    if (count == 0) {
        layout_.setExpanded(row, expanded);
    } else if (expanded) {
        model_->beginInsert(modelRow + 1, modelRow + count);
        layout_.setExpanded(row, true);
        // Cleared before endInsert, so any row mapping done while the model announces the change
        // sees the new layout.
        viewRowIndexValid_ = false;
        model_->endInsert();
    } else {
        model_->beginRemove(modelRow + 1, modelRow + count);
        layout_.setExpanded(row, false);
        viewRowIndexValid_ = false;
        model_->endRemove();
    }
    viewRowIndexValid_ = false;
    table_->viewport()->update();
}

void TableView::setRowExpanded(int rowIndex, bool expanded)
{
    expandFromModelRow(modelRowOf(rowIndex), expanded);
}

// Only group rows report expanded; data rows give false.
bool TableView::isRowExpanded(int rowIndex) const
{
    const int row = modelRowOf(rowIndex) - (filterRow_ ? 1 : 0);
    const ViewRow& viewRow = layout_.rows()[std::size_t(row)];
    return viewRow.kind == ViewRow::Group && layout_.groups()[std::size_t(viewRow.index)].expanded;
}

void TableView::setGroupByBoxVisible(bool on)
{
    groupBox_->setVisible(on);
}

bool TableView::isGroupByBoxVisible() const
{
    return !groupBox_->isHidden();
}

} // namespace platform::grid
