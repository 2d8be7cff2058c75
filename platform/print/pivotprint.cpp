/*
 * Copies a cross-tab grid's headers and cells into a print table, and a cross-tab chart view's
 * chart into a chart picture. The table's columns are the row-header levels followed by the leaf
 * columns. The header rows come from the column-header layout and the body rows from the
 * row-header layout. Each spanning header cell is placed once, at its top-left position, and the
 * positions it covers stay default cells. Text, widths and styles are read from the grid and its
 * engine at the moment of the call.
 */
#include "platform/print/pivotprint.h"

#include "platform/pivot/pivotengine.h"
#include "platform/pivot/widget/pivotchartconnection.h"
#include "platform/pivot/widget/pivotgrid.h"

#include <QStringList>

namespace platform::print {

namespace {

using pivot::PivotHeaderCell;
using pivot::PivotHeaderLayout;

// Header text is left-aligned and spans the given columns and rows. Only totals and grand totals
// get bold text and the grid's header background for their kind.
PrintCell headerCell(const pivot::PivotGrid& grid, const PivotHeaderCell& cell, int columns, int rows)
{
    PrintCell printed = PrintCell::left(cell.text()).spanning(columns, rows);
    if (cell.isTotal() || cell.isGrandTotalCell())
        printed.inBold().filled(grid.headerBackground(cell.isTotal(), cell.isGrandTotalCell()));
    return printed;
}

} // namespace

PrintTable pivotPrintTable(const pivot::PivotGrid& grid)
{
    PrintTable table;
    const pivot::PivotEngine* engine = grid.engine();
    // A grid with no engine prints as a table with no columns and no rows.
    if (!engine)
        return table;
    const PivotHeaderLayout& columns = grid.columnHeaderLayout();
    const PivotHeaderLayout& rows = grid.rowHeaderLayout();
    const int rowLevels = rows.levelCount();
    const int viewColumns = columns.leafCount();
    for (int level = 0; level < rowLevels; ++level)
        table.columnWidths.push_back(grid.rowHeaderLevelWidth(level));
    for (int column = 0; column < viewColumns; ++column)
        table.columnWidths.push_back(grid.columnWidth(column));
    // The row-header columns are the ones repeated on each page across.
    table.repeatedColumns = rowLevels;

    QStringList rowCaptions;
    for (const pivot::PivotField* field : engine->areaFields(pivot::PivotArea::Row))
        rowCaptions << field->caption();
    // For example, with two column levels and row fields A and B, the first header row starts with
    // a bold corner cell "A / B" spanning two columns and two rows. The second header row leaves
    // those two positions as default cells.
    for (int level = 0; level < columns.levelCount(); ++level) {
        PrintRow row(std::size_t(rowLevels + viewColumns));
        if (level == 0)
            row[0] = PrintCell::center(rowCaptions.join(QStringLiteral(" / ")))
                         .spanning(rowLevels, columns.levelCount())
                         .inBold();
        for (int leaf = 0; leaf < viewColumns; ++leaf) {
            const PivotHeaderCell cell = columns.cellAt(level, leaf);
            // Only the cell's top-left position receives it, so a span covering several leaves or
            // levels is written once.
            if (cell.isValid() && cell.firstLeaf == leaf && cell.firstLevel == level)
                row[std::size_t(rowLevels + leaf)] = headerCell(
                    grid, cell, cell.lastLeaf - cell.firstLeaf + 1, cell.lastLevel - cell.firstLevel + 1);
        }
        table.headerRows.push_back(std::move(row));
    }

    for (int r = 0; r < rows.leafCount(); ++r) {
        PrintRow row(std::size_t(rowLevels + viewColumns));
        for (int level = 0; level < rowLevels; ++level) {
            const PivotHeaderCell cell = rows.cellAt(level, r);
            // In the row headers the levels run across and the leaves run down, so the column span
            // comes from the levels and the row span from the leaves. For example, a level-0 group
            // over leaves 2 to 4 spans one column and three rows.
            if (cell.isValid() && cell.firstLeaf == r && cell.firstLevel == level)
                row[std::size_t(level)] = headerCell(grid, cell, cell.lastLevel - cell.firstLevel + 1,
                                                     cell.lastLeaf - cell.firstLeaf + 1);
        }
        for (int column = 0; column < viewColumns; ++column) {
            const pivot::PivotCellStyle style = grid.cellStyle(r, column);
            PrintCell cell = PrintCell::right(engine->cellDisplayText(r, column));
            cell.bold = style.bold;
            // A white background is left unfilled, the same as no background at all.
            if (style.background.isValid() && style.background != QColor(Qt::white))
                cell.fill = style.background;
            row[std::size_t(rowLevels + column)] = std::move(cell);
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

ChartPicture pivotChartPicture(const pivot::PivotChartView& view)
{
    return ChartPicture::ofShown(*view.chart());
}

} // namespace platform::print
