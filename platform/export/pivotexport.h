#pragma once

#include "platform/export/exportfile.h"

#include <QString>
#include <cstddef>

namespace platform::pivot {
class PivotGrid;
}

// Exports of a cross-tab as the user sees it: the column headers as header rows
// (a group merged over the columns below it, totals and the grand total merged
// down to the last level), the row headers as leading columns merged over their
// rows, the corner above the row headers merged over both, then the cells. With
// `expandGroups` every group of both axes is expanded first (and stays so on the
// screen); without it collapsed groups are written as they are shown. With
// `useNativeFormat` the cells are numbers carrying their data field's display
// format; without it the texts the cells show.
//
// The file rules are those of every export (exportfile.h): the extension
// replaced, the question before replacing a file, the temporary file. Each
// returns the final path, or an empty string when the user declined.
namespace platform::exporting {

QString cxExportPivotGridToExcel(const QString& fileName, pivot::PivotGrid& grid, bool expandGroups,
                                 bool useNativeFormat, const QString& extension = QStringLiteral("xls"));
QString cxExportPivotGridToXLSX(const QString& fileName, pivot::PivotGrid& grid, bool expandGroups,
                                bool useNativeFormat, const QString& extension = QStringLiteral("xlsx"));
QString cxExportPivotGridToText(const QString& fileName, pivot::PivotGrid& grid, bool expandGroups,
                                const QString& separator, const QString& beginString,
                                const QString& endString, const QString& extension = QStringLiteral("txt"));
QString cxExportPivotGridToHTML(const QString& fileName, pivot::PivotGrid& grid, bool expandGroups,
                                const QString& extension = QStringLiteral("html"));
QString cxExportPivotGridToXML(const QString& fileName, pivot::PivotGrid& grid, bool expandGroups,
                               const QString& extension = QStringLiteral("xml"));

// The records behind the cells as a flat XLSX table: one column per cross-tab
// field bound to a source column, in field-list order, one row per source
// record. The handler is no more than a place holder of the calling convention
// (pass nullptr). The switches:
// - `captions`: a first row of the fields' captions;
// - `allRecords`: every record the cross-tab counts (its filters applied);
//   otherwise the records of the selected cells, each once, in cell order;
// - `useNativeFormat`: typed values with the fields' display formats; otherwise
//   the texts the cross-tab would show for them;
// - `hiddenFields`: also the fields that are not visible in any area.
QString cxExportPivotGridDataToExcel(const QString& fileName, pivot::PivotGrid& grid, std::nullptr_t handler,
                                     bool captions, bool allRecords, bool useNativeFormat, bool hiddenFields,
                                     const QString& extension = QStringLiteral("xlsx"));

// The records' table into any sheet writer, with the switches above.
QString exportPivotGridData(const QString& fileName, pivot::PivotGrid& grid, bool captions, bool allRecords,
                            bool useNativeFormat, bool hiddenFields, QStringView extension,
                            const WriterFactory& makeWriter);

// What the cross-tab exports share: the grid fed into any sheet writer.
QString exportPivotGrid(const QString& fileName, pivot::PivotGrid& grid, bool expandGroups,
                        bool useNativeFormat, QStringView extension, const WriterFactory& makeWriter);

} // namespace platform::exporting
