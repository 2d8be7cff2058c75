#pragma once

#include "platform/export/exportfile.h"

#include <QString>

namespace platform::grid {
class TableView;
}

// Exports of a grid's table view (banded views included) in the formats a
// spreadsheet opens. Each writes what the view shows: a banded view's band
// captions merged over their columns, the visible columns in the view's order,
// a group row as one merged caption, the group footers and the footer where the
// view shows them. With `expandGroups` every group is expanded
// first (and stays so on the screen, as after the user's own "expand all");
// without it collapsed groups are written as their group rows only. `saveAll`
// writes every row, otherwise the selected data rows only. With
// `useNativeFormat` numbers, money and dates stay typed values carrying the
// column's display format; without it every cell is the text the view shows.
//
// Every export replaces the chosen name's extension with `extension`, asks
// before replacing an existing file and writes through a temporary file; it
// returns the final path, or an empty string when the user declined to replace.
// A failed write throws ExportError naming the file.
namespace platform::exporting {

QString ExportGridToXLSX(const QString& fileName, grid::TableView& view, bool expandGroups, bool saveAll,
                         bool useNativeFormat, const QString& extension = QStringLiteral("xlsx"));
QString ExportGridToExcel(const QString& fileName, grid::TableView& view, bool expandGroups, bool saveAll,
                          bool useNativeFormat, const QString& extension = QStringLiteral("xls"));
// Display texts, `separator` between values, each wrapped in `beginString` and
// `endString`; UTF-8 with CR LF.
QString ExportGridToText(const QString& fileName, grid::TableView& view, bool expandGroups, bool saveAll,
                         const QString& separator, const QString& beginString, const QString& endString,
                         const QString& extension = QStringLiteral("txt"));
// An XML Spreadsheet 2003 workbook with typed cells.
QString ExportGridToXML(const QString& fileName, grid::TableView& view, bool expandGroups, bool saveAll,
                        const QString& extension = QStringLiteral("xml"));


// What the exports share: the view fed into any sheet writer.
struct GridExportOptions
{
    bool expandGroups = true;
    bool saveAll = true;
    bool useNativeFormat = true;
};
QString exportGrid(const QString& fileName, grid::TableView& view, const GridExportOptions& options,
                   QStringView extension, const WriterFactory& makeWriter);

} // namespace platform::exporting
