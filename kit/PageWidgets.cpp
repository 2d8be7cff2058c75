/*
 * Builds the pages' grid views and their behaviour. The three view factories share one private
 * builder that fixes the row set and shows a footer; two of them then add group footers or
 * multi-select. addSums, popupOn and fillDown work on views already built.
 */
#include "kit/PageWidgets.h"

#include <QMenu>

namespace PageWidgets {

void addSums(platform::grid::TableView& view, std::initializer_list<const char*> fields,
             const QString& format, bool inGroups)
{
    for (const char* field : fields) {
        platform::grid::GridColumn* column = view.columnByFieldName(QString::fromLatin1(field));
        view.addFooterSummary(column, platform::grid::SummaryKind::Sum, format);
        if (inGroups)
            view.addGroupSummary(column, platform::grid::SummaryKind::Sum, format);
    }
}

namespace {

// A view with a footer whose rows are never added or removed; the user edits them or not.
platform::grid::TableView* createFixedRowsView(const char* name, bool editing)
{
    auto* view = named(new platform::grid::TableView, name);
    view->setEditing(editing);
    view->setInserting(false);
    view->setAppending(false);
    view->setDeleting(false);
    view->setFooterVisible(true);
    return view;
}

} // namespace

platform::grid::TableView* createReadOnlyView(const char* name)
{
    return createFixedRowsView(name, false);
}

platform::grid::TableView* createView(const char* name)
{
    platform::grid::TableView* view = createReadOnlyView(name);
    view->setGroupFooterMode(platform::grid::GroupFooterMode::VisibleWhenExpanded);
    return view;
}

platform::grid::TableView* createEditingView(const char* name)
{
    platform::grid::TableView* view = createFixedRowsView(name, true);
    view->setMultiSelect(true);
    return view;
}

void popupOn(QWidget* widget, QMenu* menu)
{
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the connection's context, so the lambda goes with the menu; pos arrives in
    // widget coordinates and is mapped to the screen.
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu,
                     [widget, menu](const QPoint& pos) { menu->popup(widget->mapToGlobal(pos)); });
}

void fillDown(platform::grid::TableView& view)
{
    const int row = view.focusedRowIndex();
    platform::grid::GridColumn* column = view.focusedColumn();
    // Needs a focused cell with a row after it: with 5 rows and row 4 focused, 4 + 1 >= 5 stops
    // here.
    if (row < 0 || column == nullptr || row + 1 >= view.rowCount())
        return;
    // The value is read before the focus moves, since moving posts the row being left.
    const QVariant value = view.rowValue(row, column->fieldName());
    view.setFocusedRowIndex(row + 1);
    view.setFocusedColumn(column);
    // The focus may not reach the next row, so the value is written only where it landed on row +
    // 1, and only into an editable column.
    if (view.focusedRowIndex() != row + 1 || !column->isEditable())
        return;
    view.setFocusedCellValue(column, value);
}

} // namespace PageWidgets
