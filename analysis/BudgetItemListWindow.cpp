/*
 * Builds the shared budget-item dialog: a menu bar with one action above a single-level grid,
 * whose table view each derived window fills with columns and binds to a list. The constructor
 * wires the action to N1Click, which posts the view before closing. The destructor detaches and
 * deletes the view itself. lookupModule gives derived windows the lookup module, or throws when it
 * is absent.
 */
#include "analysis/BudgetItemListWindow.h"

#include "data/KorvelFBData.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "kit/PageWidgets.h"

#include <QAction>
#include <QMenuBar>
#include <QVBoxLayout>

using PageWidgets::named;
using PageWidgets::u;

BudgetItemListWindow::BudgetItemListWindow(QWidget* owner, const QString& name, const QString& caption,
                                           const QSize& size)
    : QDialog(owner)
{
    setObjectName(name);
    setWindowTitle(caption);
    resize(size);
    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    N1 = named(MainMenu1->addAction(u("Выход")), "N1");
    cxGrid1 = named(new platform::grid::Grid(this), "cxGrid1");
    cxGrid1->setLevelTabsVisible(false);
    cxGrid1DBTableView1 = named(new platform::grid::TableView, "cxGrid1DBTableView1");
    cxGrid1DBTableView1->setColumnAutoWidth(true);
    cxGrid1DBTableView1->setAppending(true);
    // The view becomes the grid's only level, with an empty caption; with the level tabs hidden
    // above, it fills the whole grid.
    cxGrid1->addLevel(QString(), 0, cxGrid1DBTableView1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(cxGrid1, 1);
    connect(N1, &QAction::triggered, this, platform::ui::guardedSlot([this] { N1Click(); }));
}

BudgetItemListWindow::~BudgetItemListWindow()
{
    // The view goes before the grid, detached from the module's list that outlives it.
    cxGrid1DBTableView1->setDataSource(nullptr);
    delete cxGrid1DBTableView1;
}

void BudgetItemListWindow::N1Click()
{
    // Posting first keeps a row that is still being edited from being lost when the window closes.
    cxGrid1DBTableView1->post();
    close();
}

TFBDataModul& BudgetItemListWindow::lookupModule()
{
    if (FBDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль справочников не создан"));
    return *FBDataModul;
}
