#pragma once

#include <QString>
#include <QVariant>
#include <vector>

// Reading an XLSX workbook for viewing: every sheet's cells as values (text,
// numbers, dates, booleans), with the sheet names in workbook order. The zip is
// opened through minizip, each XML part read with Qt's stream reader; formulas
// give their cached value. Styles are read only as far as they tell a date from
// a number.
namespace platform::exporting {

struct XlsxSheet
{
    QString name;
    // rows[r][c]: an invalid QVariant for an empty cell; QString, double, bool,
    // QDate or QDateTime otherwise. Every row has columnCount entries.
    std::vector<std::vector<QVariant>> rows;
    int columnCount = 0;
};

struct XlsxWorkbook
{
    std::vector<XlsxSheet> sheets;
};

// Throws AppError with a Russian message when the file cannot be opened or is not
// a workbook.
XlsxWorkbook readXlsx(const QString& fileName);

// "A1" -> {0, 0}; "AB12" -> {11, 27}; {-1, -1} for a reference that is none.
std::pair<int, int> cellReference(QStringView reference);

} // namespace platform::exporting
