#pragma once

// "Экспорт в EXCEL" of the main window's pages: the level a page's grid shows, into
// the file and type the user picks in the main window's export dialog.

class QString;

namespace platform::grid {
class Grid;
}

namespace PageGridExport {

// The grid's current level, every row with its groups expanded, in the type chosen
// (XLSX first); nothing when the user cancels or the level is not a table.
void exportCurrentLevel(const platform::grid::Grid& grid, const QString& defaultName);

} // namespace PageGridExport
