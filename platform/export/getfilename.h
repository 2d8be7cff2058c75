#pragma once

#include <QString>

// The save prompt of the export commands: the dialog starts with a default file
// name and one of its filters chosen; the result is the confirmed full path,
// whose extension the export then replaces with its format's own, or an empty
// string when the user cancelled (and the command writes nothing).
namespace platform::exporting {

// The filter of the main window's export prompt: 1 XLSX, 2 TEXT, 3 XML.
inline const QString mainWindowExportFilter = QStringLiteral("XLSX|*.XLSX|TEXT|*.text|XML|*.XML");

// `filter` in the "description|patterns|..." form, empty for every file;
// `filterIndex` counts its pairs from 1.
QString GetFileName(const QString& defaultName, const QString& filter, int filterIndex);

// The prompt's answer with the type the user left chosen in the dialog.
struct ChosenFile
{
    QString path;        // empty when the user cancelled
    int filterIndex = 1; // the chosen filter, counted from 1
};
ChosenFile GetFileNameAndType(const QString& defaultName, const QString& filter, int filterIndex);

} // namespace platform::exporting
