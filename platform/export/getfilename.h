#pragma once

#include "platform/export/gridexport.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace platform::pivot {
class PivotGrid;
}

// The save prompt of the export commands and the one rule they all follow: the
// file has the type its name and the chosen filter say. The dialog starts with a
// default file name and one of its filters chosen; a filter naming an export type
// by its pattern ("*.XLSX", "*.text", ...) decides the type, otherwise (no filter,
// "*.*") the command's own type; the final name carries that type's extension,
// whatever export extension was typed. Cancelling writes nothing.
//
// The dialog does not ask about an existing file: the export asks once, about the
// name it actually writes (which may differ from the typed one by its extension).
namespace platform::exporting {

// The filter of the main window's export prompt: 1 XLSX, 2 TEXT, 3 XML.
inline const QString mainWindowExportFilter = QStringLiteral("XLSX|*.XLSX|TEXT|*.text|XML|*.XML");

enum class ExportType { Xlsx, Xls, Text, Html, Xml };

// "xlsx", "xls", "text"/"txt", "html"/"htm", "xml" in any case; nothing for others.
std::optional<ExportType> exportTypeOfExtension(QStringView extension);
// The extension an export of the type writes, without a dot.
QString extensionOf(ExportType type);

// The prompt of one export command.
struct ExportPrompt
{
    QString defaultName;
    QString filter; // "description|pattern|..."; empty for every file
    int filterIndex = 1; // counted from 1
    ExportType ownType = ExportType::Xlsx; // when the chosen filter names no type
    QString title;  // empty: the dialog's own
    QString defaultExt; // added by the dialog to a typed name without an extension
};

// The confirmed file and the type it is written in.
struct ExportTarget
{
    QString path; // empty when the user cancelled
    ExportType type = ExportType::Xlsx;
    bool cancelled() const { return path.isEmpty(); }
};

// The type of the prompt's answer: the chosen filter's, else the command's.
ExportType chosenExportType(const ExportPrompt& prompt, int chosenFilterIndex);

ExportTarget askExportTarget(const ExportPrompt& prompt);

// The prompt of the main window's export commands (mainWindowExportFilter).
ExportPrompt mainWindowPrompt(const QString& defaultName, int filterIndex);
// The spreadsheet-only prompt of the claims windows: title "Запомнить файл эксел",
// filter "Файлы эксел|*.xlsx", default extension "xls".
ExportPrompt spreadsheetPrompt(const QString& defaultName);

// The grid in the target's type. Text puts `textSeparator` between the values.
// Returns the final path, or empty when the user declined to replace a file.
QString exportGridAs(const ExportTarget& target, grid::TableView& view, const GridExportOptions& options,
                     const QString& textSeparator = QStringLiteral("|"));
// The records behind the cross-tab's cells in the target's type (the switches of
// cxExportPivotGridDataToExcel); text with "|" between the values.
QString exportPivotDataAs(const ExportTarget& target, pivot::PivotGrid& grid, bool captions, bool allRecords,
                          bool useNativeFormat, bool hiddenFields);
// The cross-tab in the target's type; text with no separator.
QString exportPivotAs(const ExportTarget& target, pivot::PivotGrid& grid, bool expandGroups,
                      bool useNativeFormat);

} // namespace platform::exporting
