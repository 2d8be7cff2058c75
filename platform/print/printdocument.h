#pragma once

#include <QString>

class QPrinter;

// Printing a link onto a printer: the printer takes the link's paper and
// orientation, the pages are laid out once and drawn in order, each with its
// header and footer bands.
namespace platform::print {

class PrintLink;
struct PageSetup;

// Gives the printer the set-up's paper and orientation, drawing on the whole
// sheet (the margins are kept by the page painter).
void preparePrinter(const PageSetup& setup, QPrinter& printer);

// Prints the link's pages onto a prepared printer; returns the page count.
// Throws AppError when the printer cannot be drawn on.
int paintLink(const PrintLink& link, QPrinter& printer);

// Prints the link into a PDF file; returns the page count. A failed write
// leaves no file and throws AppError.
int printLinkToPdf(const PrintLink& link, const QString& path);

// The footer's page number: "Страница N из M".
QString pageNumberText(int page, int pageCount);

} // namespace platform::print
