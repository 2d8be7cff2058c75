// The table view's focus and selection: the focused row and column, the selected rows
// and records, the row indicator and its check boxes, incremental search, and the
// source's current record following the focus (the record left is written first).
#include "platform/grid/tableview.h"

#include "platform/grid/gridtablemodel.h"
#include "platform/grid/tablewidgets.h"
#include "platform/ui/guard.h"

#include <QApplication>
#include <QHeaderView>
#include <QSet>
#include <algorithm>

namespace platform::grid {

int TableView::focusColumn() const
{
    const QModelIndex current = table_->currentIndex();
    const QHeaderView* header = table_->horizontalHeader();
    // The current column is kept while its section is visible.
    if (current.isValid() && !header->isSectionHidden(current.column()))
        return current.column();
    // The keys move the focus from a column in sight only: a hidden key column would
    // leave the arrows dead until a click.
    for (int visual = 0; visual < header->count(); ++visual) {
        // logicalIndex turns the on-screen order into column indexes, so columns the user dragged
        // are searched left to right as shown.
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            return logical;
    }
    // 0 when every section is hidden.
    return 0;
}

int TableView::focusedRowIndex() const
{
    const QModelIndex current = table_->currentIndex();
    // The model row is turned into a row index with rowIndexOfModelRow; -1 when nothing is
    // current.
    return current.isValid() ? rowIndexOfModelRow(current.row()) : -1;
}

void TableView::focusModelRow(int modelRow)
{
    const int column = focusColumn();
    // ClearAndSelect with Rows replaces the selection with the whole new row.
    table_->selectionModel()->setCurrentIndex(
        model_->index(modelRow, column), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TableView::setFocusedRowIndex(int rowIndex)
{
    const int modelRow = modelRowOf(rowIndex);
    // Out-of-range row indexes are ignored.
    if (modelRow >= 0 && modelRow < model_->rowCount())
        focusModelRow(modelRow);
}

int TableView::focusedRecord() const
{
    const QModelIndex current = table_->currentIndex();
    // Negative on rows that carry no record, which onCurrentIndexChanged treats as group rows.
    return current.isValid() ? current.data(GridTableModel::RecordRole).toInt() : -1;
}

GridColumn* TableView::focusedColumn() const
{
    const QModelIndex current = table_->currentIndex();
    return current.isValid() ? columns_[std::size_t(current.column())].get() : nullptr;
}

void TableView::setFocusedColumn(GridColumn* column)
{
    const int c = indexOf(column);
    const QModelIndex current = table_->currentIndex();
    if (c >= 0)
        table_->selectionModel()->setCurrentIndex(model_->index(current.isValid() ? current.row() : 0, c),
                                                  QItemSelectionModel::NoUpdate);
}

bool TableView::isFocused() const
{
    const QWidget* focus = QApplication::focusWidget();
    // True also when focus is on any widget inside the table.
    return focus && (focus == table_ || table_->isAncestorOf(focus));
}

void TableView::focusView()
{
    table_->setFocus(Qt::OtherFocusReason);
}

void TableView::onCurrentIndexChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // syncingCurrent_ is set while this method moves the current index or the source's record
    // itself, so those moves do not come back here.
    if (syncingCurrent_ || !source_)
        return;
    const int toRecord = current.isValid() ? current.data(GridTableModel::RecordRole).toInt() : -1;
    const int fromRecord = source_->currentRecord();
    // The filter row has no record, so focusing it leaves the source where it was and emits
    // nothing.
    if (current.isValid() && current.data(GridTableModel::RowKindRole).toInt() == GridTableModel::FilterRow)
        return;
    // Moving onto a group row still writes the record being left, but the source's current record
    // is not changed.
    if (toRecord < 0 && fromRecord >= 0 && current.isValid()) {
        // Onto a group row: the record is left, so it is written; the dataset stays on it.
        if (!leaveRow(fromRecord, toRecord))
            return;
    }
    if (toRecord >= 0 && toRecord != fromRecord) {
        if (!leaveRow(fromRecord, toRecord)) {
            // The record could not be written: the focus stays on it.
            const int row = layout_.rowOfRecord(fromRecord);
            // The focus is put back on the old record's row in the column that was current before,
            // unless that record is no longer shown.
            if (row >= 0 && previous.isValid()) {
                syncingCurrent_ = true;
                table_->selectionModel()->setCurrentIndex(
                    model_->index(row + (filterRow_ ? 1 : 0), previous.column()),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                syncingCurrent_ = false;
            }
            return;
        }
        syncingCurrent_ = true;
        // focusedRecordChanged is emitted only when guarded reports that the source accepted the
        // new record.
        const bool moved = ui::guarded([&] { source_->setCurrentRecord(toRecord); });
        syncingCurrent_ = false;
        if (moved)
            emit focusedRecordChanged(toRecord);
    }
    emit focusedRowChanged(focusedRowIndex());
}

bool TableView::leaveRow(int fromRecord, int toRecord)
{
    // Nothing to write counts as success: the same record, no source, or no pending change.
    if (fromRecord == toRecord || !source_ || !source_->isModified())
        return true;
    return ui::guarded([&] { source_->post(); });
}

bool TableView::incrementalSearch(const QString& text)
{
    const GridColumn* column = incrementalSearchColumn_ ? incrementalSearchColumn_.data() : focusedColumn();
    const int rows = rowCount();
    if (!column || rows == 0 || text.isEmpty())
        return false;
    // The search starts at the focused row itself and wraps: with 10 rows and row 7 focused it
    // checks 7, 8, 9, then 0 to 6.
    const int start = std::max(0, focusedRowIndex());
    for (int i = 0; i < rows; ++i) {
        const int row = (start + i) % rows;
        // Only data rows match, and the text must start the cell's shown text, case ignored.
        if (isDataRow(row) && cellDisplayText(row, column).startsWith(text, Qt::CaseInsensitive)) {
            setFocusedRowIndex(row);
            return true;
        }
    }
    return false;
}

std::vector<int> TableView::selectedRowIndexes() const
{
    std::vector<int> rows;
    QSet<int> seen;
    // selectedIndexes lists every selected cell, so each row is taken once; rows with no row index
    // are skipped.
    for (const QModelIndex& index : table_->selectionModel()->selectedIndexes()) {
        if (seen.contains(index.row()))
            continue;
        seen.insert(index.row());
        const int row = rowIndexOfModelRow(index.row());
        if (row >= 0)
            rows.push_back(row);
    }
    return rows;
}

std::vector<int> TableView::selectedRecords() const
{
    std::vector<int> records;
    for (int row : selectedRowIndexes()) {
        const int record = recordOfRow(row);
        // Selected rows without a record are left out.
        if (record >= 0)
            records.push_back(record);
    }
    return records;
}

void TableView::selectAll()
{
    // In single selection nothing is selected.
    if (multiSelect_)
        table_->selectAll();
}

void TableView::clearSelection()
{
    table_->clearSelection();
}

void TableView::selectRow(int rowIndex, bool selected)
{
    const int modelRow = modelRowOf(rowIndex);
    if (modelRow < 0)
        return;
    // Column 0 with the Rows flag selects or deselects the whole row.
    table_->selectionModel()->select(
        model_->index(modelRow, 0),
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void TableView::selectRecords(const std::vector<int>& records)
{
    // One selection of runs of neighbouring rows: selecting row by row costs a
    // selection change each, and a whole list selected would take minutes.
    std::vector<int> rows;
    rows.reserve(records.size());
    for (int record : records)
        if (const int row = layout_.rowOfRecord(record); row >= 0)
            rows.push_back(row + (filterRow_ ? 1 : 0));
    if (rows.empty())
        return;
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    const int lastColumn = model_->columnCount() - 1;
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t last = first;
        // Neighbouring or repeated rows join a run: rows 3, 4, 4, 5, 9 give the runs 3 to 5 and 9.
        while (last + 1 < rows.size() && rows[last + 1] <= rows[last] + 1)
            ++last;
        // The column is at least 0, so a model with no columns still gets a valid range.
        selection.select(model_->index(rows[first], 0), model_->index(rows[last], std::max(0, lastColumn)));
        first = last + 1;
    }
    // Select adds to the existing selection rather than replacing it.
    table_->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TableView::setMultiSelect(bool on)
{
    multiSelect_ = on;
    table_->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TableView::setCellMultiSelect(bool on)
{
    cellMultiSelect_ = on;
    // Selecting single cells needs multi-select, so turning it on turns that on too; turning it
    // off leaves multi-select as it was.
    if (on)
        setMultiSelect(true);
    table_->setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

void TableView::setCheckBoxSelection(bool on)
{
    checkBoxSelection_ = on;
    // Check boxes select many rows, so multi-select is turned on; turning this off leaves
    // multi-select and the row indicator as they were.
    if (on)
        setMultiSelect(true);
    // Turning check-box selection on shows the row indicator, where the check boxes are.
    table_->verticalHeader()->setVisible(on || table_->verticalHeader()->isVisible());
    table_->verticalHeader()->updateGeometry();
    table_->updateGeometry();
    table_->verticalHeader()->viewport()->update();
}

void TableView::setIndicatorVisible(bool on)
{
    // The indicator cannot be hidden while check-box selection is on.
    table_->verticalHeader()->setVisible(on || checkBoxSelection_);
}

} // namespace platform::grid
