/*
 * Keeps named table views created outside any grid and owns them, deleting the survivors when the
 * repository goes. A drop-down view is a read-only view over a data source with columns and
 * incremental search prepared. Lookups find views by name. `lookupListColumns` turns a view's
 * columns into a lookup's list columns in the same order.
 */
#include "platform/grid/gridviewrepository.h"

#include "platform/grid/gridcolumn.h"
#include "platform/grid/tableview.h"

namespace platform::grid {

GridViewRepository::~GridViewRepository()
{
    // Each pointer becomes null if its view was deleted elsewhere, and deleting null does nothing.
    for (const QPointer<TableView>& view : views_)
        delete view.data();
}

TableView* GridViewRepository::createTableView(const QString& name)
{
    auto* view = new TableView;
    view->setObjectName(name);
    views_.emplace_back(view);
    return view;
}

TableView* GridViewRepository::createDropDownView(const QString& name, dataset::DataSource* source,
                                                  const std::vector<DropDownViewColumn>& columns,
                                                  const QString& searchField)
{
    TableView* view = createTableView(name);
    view->setDataSource(source);
    // All four edit permissions are switched off, so the view can only be used to choose a row.
    view->setEditing(false);
    view->setInserting(false);
    view->setAppending(false);
    view->setDeleting(false);
    for (const DropDownViewColumn& c : columns) {
        GridColumn* column = view->createColumn(c.fieldName, c.fieldName);
        // A hidden column is also kept out of the customization.
        column->setVisible(c.visible);
        column->setVisibleForCustomization(c.visible);
    }
    view->setIncrementalSearch(true);
    view->setIncrementalSearchColumn(view->columnByFieldName(searchField));
    return view;
}

TableView* GridViewRepository::tableView(const QString& name) const
{
    for (const QPointer<TableView>& view : views_) {
        // Views already deleted are skipped; with two views of one name, the first one created is
        // returned.
        if (view && view->objectName() == name)
            return view;
    }
    return nullptr;
}

QStringList GridViewRepository::names() const
{
    QStringList result;
    for (const QPointer<TableView>& view : views_) {
        if (view)
            result << view->objectName();
    }
    return result;
}

std::vector<LookupListColumn> lookupListColumns(const TableView& view)
{
    std::vector<LookupListColumn> columns;
    for (int c = 0; c < view.columnCount(); ++c) {
        const GridColumn* column = view.column(c);
        columns.push_back({column->fieldName(), column->caption(), false, column->isVisible()});
    }
    return columns;
}

} // namespace platform::grid
