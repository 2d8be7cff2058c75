#include "kit/PageWidgets.h"

namespace PageWidgets {

void fillDown(platform::grid::TableView& view)
{
    const int row = view.focusedRowIndex();
    platform::grid::GridColumn* column = view.focusedColumn();
    if (row < 0 || column == nullptr || row + 1 >= view.rowCount())
        return;
    const QVariant value = view.rowValue(row, column->fieldName());
    view.setFocusedRowIndex(row + 1);
    view.setFocusedColumn(column);
    if (view.focusedRowIndex() != row + 1 || !column->isEditable())
        return;
    view.setFocusedCellValue(column, value);
}

} // namespace PageWidgets
