#pragma once

#include "platform/pivot/pivotitems.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace platform::pivot {
class PivotGrid;
} // namespace platform::pivot

// The cell menu PopupMenu3 of the turnover cross-tabs and their double click: a
// chart along the columns or the rows of the data cell under the mouse, and the
// drill-down of that cell. Every action works on the cross-tab it came from (the
// one whose menu opened last, or the one double-clicked), and only when the last
// mouse position there is over a data cell; otherwise it does nothing.
class TurnoverCellActions : public QObject
{
    Q_OBJECT
public:
    using PivotCrossCell = platform::pivot::PivotCrossCell;

    // The menu is a child of `owner`.
    explicit TurnoverCellActions(QWidget* owner);

    // Gives the cross-tab this menu and this double click.
    void attach(platform::pivot::PivotGrid& grid);

    // "КроссГрафикКолонки": the chart along the columns (origin 2, kind 1).
    void ActChartColPVGrid2Execute();
    // "КроссГрафикСтроки": the chart along the rows (origin 3, kind 2).
    void ActChartRowPVGrid2Execute();
    // "Детализация данных в ячейке": the drill-down window of the cell.
    void ActDdetailDataForCross2Execute();
    // A double click on a cross-tab: its drill-down.
    void cxDBPivotGrid2DblClick(platform::pivot::PivotGrid& grid);

    // The cross-tab the actions work on now; none before the first menu or click.
    platform::pivot::PivotGrid* currentGrid() const;

    // The windows the actions open, with the signatures of their units' entry
    // points; the main window wires them. While empty the actions open nothing.
    std::function<void(const PivotCrossCell& cell)> cxShowDrillDownDataSource;
    std::function<void(const PivotCrossCell& cell, int dataFieldIndex, int kind, int columnIndex,
                       int rowIndex)>
        ShowChartDataForCellInGrid;
    // Where the chart actions write the chart window's origin before it opens.
    int* ASelectForm = &chartOrigin_;

    QMenu* PopupMenu3 = nullptr;
    QAction* ActChartColPVGrid2 = nullptr;
    QAction* ActChartRowPVGrid2 = nullptr;
    QAction* ActDdetailDataForCross2 = nullptr;

private:
    void chart(int origin, int kind);

    QPointer<platform::pivot::PivotGrid> grid_;
    int chartOrigin_ = 0;
};
