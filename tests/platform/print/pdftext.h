#pragma once

#include <QString>
#include <QStringList>

// Reading a printed PDF back with poppler's tools, which share nothing with
// the code that wrote it.
namespace printtest {

// The page count pdfinfo reports.
int pdfPageCount(const QString& path);
// The text of every page, as pdftotext extracts it (UTF-8).
QStringList pdfPageTexts(const QString& path);
// The page size pdfinfo reports, in points ("595 x 842").
QString pdfPageSize(const QString& path);

} // namespace printtest
