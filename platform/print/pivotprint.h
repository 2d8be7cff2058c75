#pragma once

#include "platform/print/printtable.h"

namespace platform::pivot {
class PivotGrid;
}

namespace platform::print {

// A cross-tab as a table: the column-header levels as header rows (a group
// spanning the columns below it, totals and the grand total spanning down to
// the last level) with the corner cell over the row-header columns, the row
// headers as the leading columns (a group spanning its rows) repeated on every
// page across, and the cells as the grid shows them, totals in bold on the
// grid's header colours.
PrintTable pivotPrintTable(const pivot::PivotGrid& grid);

} // namespace platform::print
