#pragma once

#include <QString>
#include <QStringList>

// Reading printed PDF files back with poppler's tools.
namespace support {

// What /usr/bin/<tool> prints to its standard output for the arguments.
QString popplerOutput(const QString& tool, const QStringList& arguments);

// The share of the first page's pixels, rasterised in grey at 72 dpi, that are not
// white: 0 for a blank page.
double inkOfFirstPage(const QString& pdf);

} // namespace support
