#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <vector>

namespace platform::grid {

class TableView;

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
    // nullptr when the repository has no view of that name.
    TableView* tableView(const QString& name) const;
    QStringList names() const;

private:
    std::vector<QPointer<TableView>> views_;
};

} // namespace platform::grid
