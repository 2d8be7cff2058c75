#pragma once

#include "platform/print/chartlayout.h"
#include "platform/print/printtable.h"

namespace platform::pivot {
class PivotChartView;
class PivotGrid;
} // namespace platform::pivot

namespace platform::print {

// A cross-tab as a table: the column-header levels as header rows (a group
// spanning the columns below it, totals and the grand total spanning down to
// the last level) with the corner cell over the row-header columns, the row
// headers as the leading columns (a group spanning its rows) repeated on every
// page across, and the cells as the grid shows them, totals in bold on the
// grid's header colours.
PrintTable pivotPrintTable(const pivot::PivotGrid& grid);

} // namespace platform::print

namespace platform::print {

// A cross-tab's chart as its view draws it: the diagram, series, axes and legend,
// at the size the view gives it, printed at the printer's resolution.
ChartPicture pivotChartPicture(const pivot::PivotChartView& view);

} // namespace platform::print
