// The spreadsheet viewer's reader: any bytes as a workbook file, and any text as a
// cell reference. A refusal is an AppError; anything else escaping (std::bad_alloc,
// an exception of a library) or a crash is a finding.
#include "fuzzinput.h"
#include "platform/export/spreadsheetview.h"
#include "platform/export/xlsxreader.h"
#include "platform/ui/apperror.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace platform::exporting;
    const QString reference =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 64)));
    const auto [row, column] = cellReference(reference);
    if ((row < 0) != (column < 0) || row >= XlsxLimits::maxRows || column >= XlsxLimits::maxColumns)
        __builtin_trap();
    try {
        const XlsxWorkbook workbook = readXlsx(fuzz::inputFile("xlsx", ".xlsx", data, size));
        for (const XlsxSheet& sheet : workbook.sheets) {
            if (std::int64_t(sheet.rowCount) * sheet.columnCount > XlsxLimits::maxSheetCells)
                __builtin_trap();
            for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it)
                (void)SpreadsheetView::displayText(it.value());
        }
    } catch (const platform::AppError&) {
    }
    return 0;
}
