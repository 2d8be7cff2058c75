#pragma once

#include <QDialog>

class QAction;
class QMenuBar;
class TFBDataModul;

namespace platform::dataset {
class DataSource;
}

namespace platform::grid {
class Grid;
class TableView;
} // namespace platform::grid

// What the budget-item windows share: a one-level grid filling the window under a
// menu whose only item "Выход" closes it; the table view fits its columns to the
// width and lets the user append rows. A window adds its columns and binds the view
// to its list of the lookup module.
class BudgetItemListWindow : public QDialog
{
    Q_OBJECT
public:
    ~BudgetItemListWindow() override;

    // "Выход": a row in edit is posted, then the window closes.
    virtual void N1Click();

    QMenuBar* MainMenu1 = nullptr;
    QAction* N1 = nullptr;
    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;

protected:
    BudgetItemListWindow(QWidget* owner, const QString& name, const QString& caption, const QSize& size);

    // The lookup module, or AppError when it was not created.
    static TFBDataModul& lookupModule();
};
