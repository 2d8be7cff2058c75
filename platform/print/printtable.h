#pragma once

#include <QColor>
#include <QString>
#include <vector>

// What a table link prints: the display texts of a grid or a cross-tab, taken
// from the view at print time, with their look and their merged ranges. The
// model is random-access on purpose: pagination needs every row's height
// before the first page is drawn ("page 1 of M"), and pages across repeat the
// leading columns, so a printed table is held whole, unlike the streaming sheet
// model of the export writers. Only display texts are kept: numbers arrive as
// the view formatted them.
namespace platform::print {

enum class CellAlignment
{
    Left,
    Center,
    Right
};

struct PrintCell
{
    QString text; // "\n" starts a new line inside the cell
    CellAlignment alignment = CellAlignment::Left;
    bool bold = false;
    QColor fill; // invalid: no fill of its own
    // A merged range anchored here, in the same region (header rows or body
    // rows). Cells it covers are not printed, whatever they hold.
    int columnSpan = 1;
    int rowSpan = 1;

    static PrintCell left(QString text) { return aligned(std::move(text), CellAlignment::Left); }
    static PrintCell right(QString text) { return aligned(std::move(text), CellAlignment::Right); }
    static PrintCell center(QString text) { return aligned(std::move(text), CellAlignment::Center); }
    static PrintCell aligned(QString text, CellAlignment alignment)
    {
        PrintCell cell;
        cell.text = std::move(text);
        cell.alignment = alignment;
        return cell;
    }
    PrintCell& spanning(int columns, int rows = 1)
    {
        columnSpan = columns;
        rowSpan = rows;
        return *this;
    }
    PrintCell& inBold()
    {
        bold = true;
        return *this;
    }
    PrintCell& filled(QColor color)
    {
        fill = color;
        return *this;
    }
};

using PrintRow = std::vector<PrintCell>; // missing trailing cells are empty

struct PrintTable
{
    // Width of every column in screen pixels, as the view shows it; the table
    // has exactly these columns.
    std::vector<double> columnWidths;
    // Column captions (several levels for banded views and cross-tabs), printed
    // at the top of every page.
    std::vector<PrintRow> headerRows;
    std::vector<PrintRow> rows;
    // The leading columns printed on every page across: the row headers of a
    // cross-tab. 0 for a grid.
    int repeatedColumns = 0;
};

} // namespace platform::print
