#pragma once

#include "platform/grid/lookupproperties.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <vector>

namespace platform::dataset {
class DataSource;
}

namespace platform::grid {

class TableView;

// One column of a drop-down view: the field it shows (captioned with the field's name)
// and whether the user sees it; a hidden one (an id) is left out of the customization too.
struct DropDownViewColumn
{
    QString fieldName;
    bool visible = true;
};

// Named table views kept apart from any grid, for editors that show one as their drop-down
// (an extended lookup shows its list through one). The repository owns the views; an open
// drop-down borrows a view while it is shown and gives it back when it closes, so one view
// serves every editor of the items that name it.
class GridViewRepository : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~GridViewRepository() override;

    // A new, empty table view; its object name is its name in the repository.
    TableView* createTableView(const QString& name);
    // A new drop-down view over the list behind `source`, built from its description: one
    // column per entry, read-only (a drop-down is for choosing a row, never for changing
    // the list), with incremental search on `searchField`. A data module describes its
    // drop-downs this way and never touches the view's widget.
    TableView* createDropDownView(const QString& name, dataset::DataSource* source,
                                  const std::vector<DropDownViewColumn>& columns, const QString& searchField);
    // nullptr when the repository has no view of that name.
    TableView* tableView(const QString& name) const;
    QStringList names() const;

private:
    std::vector<QPointer<TableView>> views_;
};

// A view's columns as a lookup item's list columns, in the view's order, so the text an
// item shows is a column of its drop-down.
std::vector<LookupListColumn> lookupListColumns(const TableView& view);

} // namespace platform::grid
