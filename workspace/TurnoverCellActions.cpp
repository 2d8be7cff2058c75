/*
 * Gives any number of turnover cross-tabs one shared cell menu and a double click, and runs chart
 * and drill-down actions against the grid that last showed the menu or was double-clicked. attach
 * records that grid in grid_ just before its menu opens. Each action hit-tests grid_'s last mouse
 * position and stops unless it lies over a data cell. The chart actions write their origin through
 * ASelectForm before calling the wired chart callback.
 */
#include "workspace/TurnoverCellActions.h"

#include "data/KorvelGlobalVar.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/ui/guard.h"
#include "kit/PageWidgets.h"

#include <QAction>
#include <QMenu>

using platform::pivot::PivotGrid;
using platform::pivot::PivotHitTest;
using PageWidgets::named;
using PageWidgets::u;

TurnoverCellActions::TurnoverCellActions(QWidget* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("TurnoverCellActions"));
    PopupMenu3 = named(new QMenu(owner), "PopupMenu3");
    ActChartColPVGrid2 = named(PopupMenu3->addAction(u("КроссГрафикКолонки")), "ActChartColPVGrid2");
    ActChartRowPVGrid2 = named(PopupMenu3->addAction(u("КроссГрафикСтроки")), "ActChartRowPVGrid2");
    ActDdetailDataForCross2 =
        named(PopupMenu3->addAction(u("Детализация данных в ячейке")), "ActDdetailDataForCross2");
    using platform::ui::guardedSlot;
    connect(ActChartColPVGrid2, &QAction::triggered, this, guardedSlot([this] { ActChartColPVGrid2Execute(); }));
    connect(ActChartRowPVGrid2, &QAction::triggered, this, guardedSlot([this] { ActChartRowPVGrid2Execute(); }));
    connect(ActDdetailDataForCross2, &QAction::triggered, this,
            guardedSlot([this] { ActDdetailDataForCross2Execute(); }));
}

void TurnoverCellActions::attach(PivotGrid& grid)
{
    grid.setPopupMenu(PopupMenu3);
    PivotGrid* source = &grid;
    // Recording the grid just before its popup shows is what ties a later menu choice to this grid
    // rather than to another attached one.
    connect(&grid, &PivotGrid::aboutToPopupMenu, this, [this, source] { grid_ = source; });
    connect(&grid, &PivotGrid::doubleClicked, this,
            platform::ui::guardedSlot([this, source] { cxDBPivotGrid2DblClick(*source); }));
}

PivotGrid* TurnoverCellActions::currentGrid() const
{
    // QPointer yields null once that grid is destroyed, so the actions then do nothing.
    return grid_.data();
}

void TurnoverCellActions::chart(int origin, int kind)
{
    if (!grid_)
        return;
    const PivotHitTest hit = grid_->hitTest();
    if (!hit.HitAtDataCell())
        return;
    *ASelectForm = origin;
    // The origin is written even when no chart callback is wired.
    if (ShowChartDataForCellInGrid)
        ShowChartDataForCellInGrid(hit.crossCell, hit.dataFieldIndex, kind, hit.columnIndex, hit.rowIndex);
}

void TurnoverCellActions::ActChartColPVGrid2Execute()
{
    chart(2, 1);
}

void TurnoverCellActions::ActChartRowPVGrid2Execute()
{
    chart(3, 2);
}

void TurnoverCellActions::ActDdetailDataForCross2Execute()
{
    if (!grid_)
        return;
    const PivotHitTest hit = grid_->hitTest();
    if (!hit.HitAtDataCell())
        return;
    // The records are goods records, as the sales cross-tab's are: the drill-down's
    // buffer must not take them for the set of whatever kind another window left.
    KorvelGlobalVar::handOverGoodsDrillDown();
    if (cxShowDrillDownDataSource)
        cxShowDrillDownDataSource(hit.crossCell);
}

void TurnoverCellActions::cxDBPivotGrid2DblClick(PivotGrid& grid)
{
    // Set before the drill-down so that it hit-tests the clicked grid, even when another grid's
    // menu opened last.
    grid_ = &grid;
    ActDdetailDataForCross2Execute();
}
