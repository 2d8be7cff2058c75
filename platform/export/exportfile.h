#pragma once

#include "platform/export/sheet.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <memory>

// The rules every export file follows, whatever its format:
// - the chosen name's extension is replaced by the format's own when it is one of
//   the export types' (the last dot of the file name, not of a folder, starts it);
//   any other name gets it appended ("x.txt" -> "x.xls", "GridToXML" ->
//   "GridToXML.xls", "ClaimDoc16.12.2026" -> "ClaimDoc16.12.2026.xlsx");
// - an existing file under the final name is replaced only when the user agrees;
// - the file is written under a temporary name in the same folder and renamed
//   into place at the end, so a half-written file never stands under the final
//   name; a failure removes it and raises a Russian error naming the file.
namespace platform::exporting {

// The chosen path with its extension replaced by `extension` (given without a dot).
QString withExtension(const QString& chosenPath, QStringView extension);

// Asked with the final path when a file already stands there; true replaces it.
using OverwriteQuestion = std::function<bool(const QString& finalPath)>;

// One export file from the choice of its name to its rename into place.
class ExportFile
{
public:
    // Resolves the final name and, when a file is there, asks. On "no" nothing is
    // created (declined()); otherwise the empty temporary file exists afterwards.
    // Throws ExportError when the temporary file cannot be created.
    ExportFile(const QString& chosenPath, QStringView extension, const OverwriteQuestion& askOverwrite);
    // Removes the temporary file unless it was committed.
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    bool declined() const { return declined_; }
    const QString& finalPath() const { return finalPath_; }
    // Where the writer writes; in the final name's folder.
    const QString& workingPath() const { return workingPath_; }

    // Renames the finished temporary file to the final name, replacing what was
    // there. Throws ExportError on failure.
    void commit();

    // "Не удалось записать файл «<final path>»: <reason>".
    QString failureMessage(const QString& reason) const;

private:
    QString finalPath_;
    QString workingPath_;
    bool declined_ = false;
    bool committed_ = false;
};

// Makes the format's writer over the temporary file.
using WriterFactory = std::function<std::unique_ptr<SheetWriter>(const QString& workingPath)>;
// Feeds the writer: begin, the rows, end.
using SheetFeed = std::function<void(SheetWriter& writer)>;

// One whole export: the name rules, the question, the writer, the rename. Returns
// the final path, or an empty string when the user declined to replace an
// existing file (nothing is written then). Any failure, of the writer or of the
// feed, removes the partial file and throws ExportError with the file's name and
// the reason.
QString exportSheet(const QString& chosenPath, QStringView extension, const OverwriteQuestion& askOverwrite,
                    const WriterFactory& makeWriter, const SheetFeed& feed);

} // namespace platform::exporting
