// The table view's filtering: the columns' filters, the custom filter dialog, the
// values and the popup of a header's filter drop-down, and the filter row.
#include "platform/grid/tableview.h"

#include "platform/grid/customfilterdialog.h"
#include "platform/grid/gridtablemodel.h"
#include "platform/grid/tablewidgets.h"
#include "platform/ui/modal.h"

#include <QCollator>
#include <QHeaderView>
#include <QSet>
#include <algorithm>

namespace platform::grid {

void TableView::setColumnFilter(GridColumn* column, const ColumnFilter& filter)
{
    // The filter is stored without the column's changed signal, so columnChanged does not run; the
    // relayout is called here instead.
    column->filter_ = filter;
    relayout();
}

void TableView::clearFilter()
{
    // Every column gets a default-constructed filter, and one relayout follows for all of them.
    for (auto& c : columns_)
        c->filter_ = ColumnFilter{};
    relayout();
}

bool TableView::showCustomFilterDialog(GridColumn* column)
{
    CustomFilterDialog dialog(this, column);
    // The filter is applied only when the dialog is accepted; the return value tells the caller
    // whether it was.
    if (ui::showModal(dialog) != QDialog::Accepted)
        return false;
    setColumnFilter(column, dialog.filter());
    return true;
}

QStringList TableView::filterValues(const GridColumn* column) const
{
    // Values are drawn from every record of the source, not just the rows now shown, so values
    // that other filters hide still appear.
    if (!source_)
        return {};
    QSet<QString> seen;
    QStringList values;
    const int count = source_->recordCount();
    for (int r = 0; r < count; ++r) {
        const QString text = cellText(*source_, *column, r);
        // Texts are compared exactly, so each distinct text appears once, in the order first seen
        // until the sort below.
        if (!seen.contains(text)) {
            seen.insert(text);
            values << text;
        }
    }
    // The list is ordered by Russian-locale collation rather than by code point.
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    std::sort(values.begin(), values.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return values;
}

void TableView::showFilterPopup(int columnIndex)
{
    auto* popup = new FilterPopup(this, columns_[std::size_t(columnIndex)].get());
    QHeaderView* header = table_->horizontalHeader();
    // The popup opens just below the header, with its left edge on the column's section;
    // columnIndex is used unchecked and must be a valid column.
    popup->move(header->mapToGlobal(QPoint(header->sectionViewportPosition(columnIndex), header->height())));
    popup->show();
}

void TableView::setFilterRowVisible(bool on)
{
    // Setting the same value does nothing; otherwise the model is reset because every data row
    // moves by one model row.
    if (filterRow_ == on)
        return;
    model_->beginReset();
    filterRow_ = on;
    viewRowIndexValid_ = false;
    model_->endReset();
}

void TableView::setFilterButtonsVisible(bool on)
{
    filterButtons_ = on;
    table_->horizontalHeader()->viewport()->update();
}

} // namespace platform::grid
