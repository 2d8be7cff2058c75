/*
 * Maps export types to and from file extensions, asks for the save target through the UI file
 * dialog, and dispatches the chosen target to the per-format grid and cross-tab exporters.
 * askExportTarget hands the dialog a filter index and reads back the one the user ended on.
 * chosenExportType turns that index into a type, falling back to the prompt's own type. Every
 * exporter is then given extensionOf that type, so the written name's extension follows the type
 * rather than whatever was typed.
 */
#include "platform/export/getfilename.h"

#include "platform/export/htmlsheetwriter.h"
#include "platform/export/pivotexport.h"
#include "platform/export/textsheetwriter.h"
#include "platform/export/xlssheetwriter.h"
#include "platform/export/xlsxsheetwriter.h"
#include "platform/export/xmlsheetwriter.h"
#include "platform/ui/messages.h"

#include <QStringList>

namespace platform::exporting {

std::optional<ExportType> exportTypeOfExtension(QStringView extension)
{
    // Compared lowercased, so the main window's "*.XLSX" and "*.XML" patterns match just as
    // lowercase ones do.
    const QString e = extension.toString().toLower();
    if (e == u"xlsx")
        return ExportType::Xlsx;
    if (e == u"xls")
        return ExportType::Xls;
    if (e == u"txt" || e == u"text")
        return ExportType::Text;
    if (e == u"html" || e == u"htm")
        return ExportType::Html;
    if (e == u"xml")
        return ExportType::Xml;
    return std::nullopt;
}

QString extensionOf(ExportType type)
{
    switch (type) {
    case ExportType::Xls:
        return QStringLiteral("xls");
    case ExportType::Text:
        return QStringLiteral("txt");
    case ExportType::Html:
        return QStringLiteral("html");
    case ExportType::Xml:
        return QStringLiteral("xml");
    // Xlsx falls to the return after the switch, which also serves any enum value outside the
    // listed cases.
    case ExportType::Xlsx:
        break;
    }
    return QStringLiteral("xlsx");
}

namespace {

// The type the filter's entry names by its single pattern "*.<ext>".
std::optional<ExportType> typeOfFilter(const QString& filter, int filterIndex)
{
    const QStringList parts = filter.split(u'|');
    // The filter alternates description and pattern, so entry n (counted from 1) has its pattern
    // at index 2n-1. For mainWindowExportFilter, index 2 gives parts[3], "*.text", which is Text.
    // Index 0 or one past the last entry gives nothing.
    const qsizetype at = qsizetype(filterIndex - 1) * 2 + 1;
    if (filterIndex < 1 || at >= parts.size())
        return std::nullopt;
    const QString& pattern = parts[at];
    // A list such as "*.a;*.b", or a pattern without "*.", names no single type. "*.*" passes this
    // test, but "*" is no export extension. All of these give nothing, so the command's type is
    // used.
    if (!pattern.startsWith(QLatin1String("*.")) || pattern.contains(u';'))
        return std::nullopt;
    return exportTypeOfExtension(QStringView(pattern).mid(2));
}

} // namespace

ExportType chosenExportType(const ExportPrompt& prompt, int chosenFilterIndex)
{
    if (const std::optional<ExportType> byFilter = typeOfFilter(prompt.filter, chosenFilterIndex))
        return *byFilter;
    return prompt.ownType;
}

ExportTarget askExportTarget(const ExportPrompt& prompt)
{
    ui::FileDialogOptions options;
    options.title = prompt.title;
    options.fileName = prompt.defaultName;
    options.filter = prompt.filter;
    options.filterIndex = prompt.filterIndex;
    options.defaultExt = prompt.defaultExt;
    options.confirmOverwrite = false;
    // No initial folder: a bare default name is taken relative to the dialog's own.
    int chosenFilter = prompt.filterIndex;
    ExportTarget target;
    target.path = ui::promptSaveFile(options, chosenFilter);
    // The type is worked out even on cancel. Only the empty path marks the cancellation.
    target.type = chosenExportType(prompt, chosenFilter);
    return target;
}

ExportPrompt mainWindowPrompt(const QString& defaultName, int filterIndex)
{
    ExportPrompt prompt;
    prompt.defaultName = defaultName;
    // Title, default extension and ownType stay at their defaults. The Xlsx fallback applies only
    // when filterIndex is outside 1 to 3.
    prompt.filter = mainWindowExportFilter;
    prompt.filterIndex = filterIndex;
    return prompt;
}

ExportPrompt spreadsheetPrompt(const QString& defaultName)
{
    ExportPrompt prompt;
    prompt.title = QStringLiteral("Запомнить файл эксел");
    prompt.defaultName = defaultName;
    prompt.filter = QStringLiteral("Файлы эксел|*.xlsx");
    // The filter's only entry names xlsx, so chosenExportType gives Xlsx and the written name ends
    // in ".xlsx". "xls" only affects what the dialog appends to a bare typed name.
    prompt.defaultExt = QStringLiteral("xls");
    return prompt;
}

QString exportGridAs(const ExportTarget& target, grid::TableView& view, const GridExportOptions& options,
                     const QString& textSeparator)
{
    // Html has no named exporter and goes through exportGrid with an HtmlSheetWriter. The other
    // types reuse the named entry points, each given the extension so that the final name matches
    // the type.
    const QString extension = extensionOf(target.type);
    switch (target.type) {
    case ExportType::Xls:
        return ExportGridToExcel(target.path, view, options.expandGroups, options.saveAll,
                                 options.useNativeFormat, extension);
    case ExportType::Text:
        // Only the separator is set; the begin and end strings are empty.
        return ExportGridToText(target.path, view, options.expandGroups, options.saveAll, textSeparator,
                                QString(), QString(), extension);
    case ExportType::Xml:
        return ExportGridToXML(target.path, view, options.expandGroups, options.saveAll, extension);
    case ExportType::Html:
        return exportGrid(target.path, view, options, extension,
                          [](const QString& path) { return std::make_unique<HtmlSheetWriter>(path); });
    case ExportType::Xlsx:
        break;
    }
    return ExportGridToXLSX(target.path, view, options.expandGroups, options.saveAll, options.useNativeFormat,
                            extension);
}

QString exportPivotDataAs(const ExportTarget& target, pivot::PivotGrid& grid, bool captions, bool allRecords,
                          bool useNativeFormat, bool hiddenFields)
{
    const ExportType type = target.type;
    // The type is captured by value because the factory runs later, inside the export, over the
    // temporary path. Text rows get "|" between values.
    const WriterFactory makeWriter = [type](const QString& path) -> std::unique_ptr<SheetWriter> {
        switch (type) {
        case ExportType::Xls:
            return std::make_unique<XlsSheetWriter>(path);
        case ExportType::Text: {
            TextOptions text;
            text.separator = QStringLiteral("|");
            return std::make_unique<TextSheetWriter>(path, text);
        }
        case ExportType::Html:
            return std::make_unique<HtmlSheetWriter>(path);
        case ExportType::Xml:
            return std::make_unique<XmlSheetWriter>(path);
        case ExportType::Xlsx:
            break;
        }
        return std::make_unique<XlsxSheetWriter>(path);
    };
    return exportPivotGridData(target.path, grid, captions, allRecords, useNativeFormat, hiddenFields,
                               extensionOf(type), makeWriter);
}

QString exportPivotAs(const ExportTarget& target, pivot::PivotGrid& grid, bool expandGroups,
                      bool useNativeFormat)
{
    // Unlike the data export, text here gets empty separator, begin and end strings.
    const QString extension = extensionOf(target.type);
    switch (target.type) {
    case ExportType::Xls:
        return cxExportPivotGridToExcel(target.path, grid, expandGroups, useNativeFormat, extension);
    case ExportType::Text:
        return cxExportPivotGridToText(target.path, grid, expandGroups, QString(), QString(), QString(),
                                       extension);
    case ExportType::Html:
        return cxExportPivotGridToHTML(target.path, grid, expandGroups, extension);
    case ExportType::Xml:
        return cxExportPivotGridToXML(target.path, grid, expandGroups, extension);
    case ExportType::Xlsx:
        break;
    }
    return cxExportPivotGridToXLSX(target.path, grid, expandGroups, useNativeFormat, extension);
}

} // namespace platform::exporting
