#include "platform/grid/gridviewrepository.h"

#include "platform/grid/tableview.h"

namespace platform::grid {

GridViewRepository::~GridViewRepository()
{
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

TableView* GridViewRepository::tableView(const QString& name) const
{
    for (const QPointer<TableView>& view : views_) {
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

} // namespace platform::grid
