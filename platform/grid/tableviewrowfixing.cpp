// The table view's side of row fixing: which rows are fixed, and the popup of a row.
#include "platform/grid/tableview.h"

namespace platform::grid {

void TableView::setRowFixing(bool on)
{
    if (rowFixingOn_ == on)
        return;
    rowFixingOn_ = on;
    rowFixing_.clear();
    relayout();
}

void TableView::fixRow(int rowIndex, RowFixState state)
{
    const int record = recordOfRow(rowIndex);
    if (!rowFixingOn_ || record < 0 || isGrouped())
        return;
    rowFixing_.fix(record, state);
    relayout();
    // The fixed row keeps the focus where it now stands.
    if (const int row = layout_.rowOfRecord(record); row >= 0)
        setFocusedRowIndex(row);
}

RowFixState TableView::rowFixState(int rowIndex) const
{
    const int record = recordOfRow(rowIndex);
    return record < 0 ? RowFixState::None : rowFixing_.state(record);
}

QMenu* TableView::createRowFixingMenu(int rowIndex, QWidget* parent)
{
    const int record = recordOfRow(rowIndex);
    return RowFixing::createMenu(rowFixState(rowIndex), parent, [this, record](RowFixState state) {
        // The menu's row by its record: the layout may have changed since it opened.
        const int row = layout_.rowOfRecord(record);
        if (row >= 0)
            fixRow(row, state);
    });
}

FixedModelRows TableView::fixedModelRows() const
{
    FixedModelRows fixed;
    if (!rowFixingOn_ || rowFixing_.isEmpty() || isGrouped())
        return fixed;
    const auto& records = layout_.records();
    const int offset = filterRow_ ? 1 : 0;
    int top = 0;
    while (top < int(records.size()) && rowFixing_.state(records[std::size_t(top)]) == RowFixState::Top)
        ++top;
    int bottom = 0;
    while (bottom < int(records.size()) - top &&
           rowFixing_.state(records[records.size() - 1 - std::size_t(bottom)]) == RowFixState::Bottom)
        ++bottom;
    fixed.firstTop = offset;
    fixed.topCount = top;
    fixed.firstBottom = offset + int(records.size()) - bottom;
    fixed.bottomCount = bottom;
    return fixed;
}

} // namespace platform::grid
