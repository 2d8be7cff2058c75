#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <utility>
#include <vector>

// Reading an XLSX workbook for viewing: every sheet's cells as values (text,
// numbers, dates, booleans), with the sheet names in workbook order. The zip is
// opened through minizip, each XML part inflated in pieces and read with Qt's
// stream reader; formulas give their cached value. Styles are read only as far
// as they tell a date from a number.
//
// A workbook comes from outside, so reading it is bounded: a sheet keeps only
// the cells that hold a value, its extent (rows times columns up to the last
// cell) may not exceed what a person can look at, and the parts may not inflate
// beyond a limit. A workbook beyond them is refused before it costs the memory.
namespace platform::exporting {

struct XlsxLimits
{
    // Rows times columns of one sheet, up to its last cell with a value.
    static constexpr std::int64_t maxSheetCells = 4'000'000;
    // Values (cells and shared strings) held for the whole workbook.
    static constexpr std::int64_t maxValues = 4'000'000;
    // Bytes of all parts read, once inflated.
    static constexpr std::int64_t maxInflatedBytes = 256ll * 1024 * 1024;
    // The last cell a spreadsheet has: XFD1048576.
    static constexpr int maxRows = 1'048'576;
    static constexpr int maxColumns = 16'384;
};

struct XlsxSheet
{
    QString name;
    // Up to the last cell with a value; 0 for an empty sheet.
    int rowCount = 0;
    int columnCount = 0;
    // The cells with a value, by row and column (key()).
    QHash<quint64, QVariant> cells;

    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }
    // An invalid QVariant for an empty cell or one outside the sheet; QString,
    // double, bool, QDate or QDateTime otherwise.
    QVariant value(int row, int column) const { return cells.value(key(row, column)); }
};

struct XlsxWorkbook
{
    std::vector<XlsxSheet> sheets;
};

// Throws AppError with a Russian message naming the file when it cannot be
// opened, is not a workbook or is beyond the limits above.
XlsxWorkbook readXlsx(const QString& fileName);

// "A1" -> {0, 0}; "AB12" -> {11, 27}; {-1, -1} for a reference that is none,
// among them every reference past XFD1048576.
std::pair<int, int> cellReference(QStringView reference);

} // namespace platform::exporting
