// The table view's editing in code, as the user edits: a value set in the focused row,
// records inserted, appended and deleted (asking first), the edit posted or cancelled;
// and the options that allow it.
#include "platform/grid/tableview.h"

#include "platform/grid/gridtablemodel.h"
#include "platform/grid/gridtexts.h"
#include "platform/grid/tablewidgets.h"
#include "platform/ui/messages.h"

#include <algorithm>
#include <functional>

namespace platform::grid {

void TableView::setEditing(bool on)
{
    editing_ = on;
    table_->viewport()->update();
}

void TableView::setEditButtonsAlwaysShown(bool on)
{
    editButtonsAlwaysShown_ = on;
    // table_ is checked here, unlike in setEditing.
    if (table_)
        table_->viewport()->update();
}

void TableView::setFocusedCellValue(GridColumn* column, const QVariant& value)
{
    const int record = focusedRecord();
    // With no focused record (negative) or no source nothing is written.
    if (record < 0 || !source_)
        return;
    source_->setValue(record, column->fieldIndex(), value);
    // Rows the layout does not show (rowOfRecord negative) are written but not refreshed; when the
    // filter row is visible it takes model row 0, so view row 4 is model row 5.
    const int row = layout_.rowOfRecord(record);
    if (row >= 0)
        model_->rowsChanged(row + (filterRow_ ? 1 : 0), row + (filterRow_ ? 1 : 0));
}

void TableView::insertRecord()
{
    if (!source_ || !source_->canModify() || !editing_)
        return;
    // A pending edit is posted before the new record is inserted at the focused record.
    post();
    source_->insertRecord(focusedRecord());
    focusView();
}

void TableView::appendRecord()
{
    if (!source_ || !source_->canModify() || !editing_)
        return;
    post();
    // -1 is passed where insertRecord passes the focused record.
    source_->insertRecord(-1);
    focusView();
}

bool TableView::deleteSelection()
{
    if (!source_ || !source_->canModify())
        return false;
    // Without multi-select only the focused record is deleted, even if other rows show as
    // selected.
    std::vector<int> records = multiSelect_ ? selectedRecords() : std::vector<int>{};
    if (records.empty() && focusedRecord() >= 0)
        records.push_back(focusedRecord());
    if (records.empty())
        return false;
    // The question names several records or the focused one, depending on whether more than one is
    // to be deleted.
    if (deletingConfirmation_ &&
        !ui::askYesNo(texts::text(records.size() > 1 ? texts::kDeleteSelected : texts::kDeleteFocused)))
        return false;
    // A pending edit is cancelled, not posted, since its record may be one of those deleted.
    if (source_->isModified())
        source_->cancel();
    // Deleting from the highest record down means that if a delete renumbers the records after it,
    // the ones still to delete keep their numbers: 7, 5, 2 rather than 2, 5, 7.
    std::sort(records.begin(), records.end(), std::greater<>());
    beginUpdate();
    for (int record : records)
        source_->deleteRecord(record);
    endUpdate();
    return true;
}

void TableView::post()
{
    // Nothing is written when there is no source or no pending change.
    if (source_ && source_->isModified())
        source_->post();
}

void TableView::cancel()
{
    if (source_ && source_->isModified())
        source_->cancel();
    table_->viewport()->update();
}

} // namespace platform::grid
