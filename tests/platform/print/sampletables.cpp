/*
 * Builds the sample tables that the print tests paginate and then read back from PDF. Each cell
 * text is a single word built from its row and column numbers, so any word found on a page
 * identifies exactly one cell. gridTable and crossTab fill a PrintTable's column widths, header
 * rows and body rows in that order. The text helpers are public so the tests can rebuild the
 * expected words with the same formulas.
 */
#include "sampletables.h"

namespace printtest {

using platform::print::PrintCell;
using platform::print::PrintRow;
using platform::print::PrintTable;

QString gridCell(int row, int column)
{
    return QStringLiteral("яч%1к%2").arg(row).arg(column);
}

QString gridCaption(int column)
{
    return QStringLiteral("Столбец%1").arg(column);
}

PrintTable gridTable(int rows, int columns)
{
    PrintTable table;
    // One width per column, each 100 pixels; the caption row and every body row below push exactly
    // `columns` cells to match.
    table.columnWidths.assign(columns, 100);
    PrintRow header;
    for (int column = 1; column <= columns; ++column)
        header.push_back(PrintCell::center(gridCaption(column)).inBold());
    table.headerRows.push_back(header);
    for (int row = 1; row <= rows; ++row) {
        PrintRow cells;
        for (int column = 1; column <= columns; ++column)
            cells.push_back(column == 1 ? PrintCell::left(gridCell(row, column))
                                        : PrintCell::right(gridCell(row, column)));
        table.rows.push_back(cells);
    }
    return table;
}

QString crossMonth(int dataColumn)
{
    static const char* const months[] = {"Янв", "Фев", "Мар", "Апр", "Май", "Июн"};
    // The month comes from dataColumn % 6 and the year from 2025 + dataColumn / 6. For example,
    // column 7 gives months[1] and 2026, and column 11 gives months[5] and 2026.
    return QString::fromUtf8(months[dataColumn % 6]) + QString::number(2025 + dataColumn / 6);
}

QString crossCell(int row, int dataColumn)
{
    return QStringLiteral("с%1м%2").arg(row).arg(dataColumn);
}

PrintTable crossTab(int goods)
{
    PrintTable table;
    table.repeatedColumns = 2;
    table.columnWidths = {120, 120};
    // Twelve 80-pixel data columns follow the two 120-pixel row-header columns, which makes 14
    // widths in all.
    table.columnWidths.insert(table.columnWidths.end(), 12, 80);

    // The group and goods captions each span two rows down. The five empty cells after the 2025
    // cell occupy the columns its six-wide span covers.
    PrintRow years{PrintCell::left(QStringLiteral("Группа")).spanning(1, 2),
                   PrintCell::left(QStringLiteral("Товар")).spanning(1, 2),
                   PrintCell::center(QStringLiteral("2025")).spanning(6),
                   {},
                   {},
                   {},
                   {},
                   {},
                   PrintCell::center(QStringLiteral("2026")).spanning(6)};
    // The two leading empty cells sit under the row-spanning captions of the year row.
    PrintRow months{{}, {}};
    for (int column = 0; column < 12; ++column)
        months.push_back(PrintCell::center(crossMonth(column)));
    table.headerRows = {years, months};

    for (int row = 0; row < goods; ++row) {
        PrintRow cells;
        // A group cell opens every tenth row and spans down over at most ten rows, fewer at the
        // end. For example, with goods = 25, row 20 opens a group spanning min(10, 5) = 5 rows.
        if (row % 10 == 0)
            cells.push_back(PrintCell::left(QStringLiteral("Группа%1").arg(row / 10 + 1))
                                .spanning(1, std::min(10, goods - row)));
        else
            cells.push_back({});
        cells.push_back(PrintCell::left(QStringLiteral("Товар%1").arg(row + 1)));
        for (int column = 0; column < 12; ++column)
            cells.push_back(PrintCell::right(crossCell(row + 1, column)));
        table.rows.push_back(cells);
    }
    return table;
}

} // namespace printtest
