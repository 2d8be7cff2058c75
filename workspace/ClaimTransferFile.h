#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace platform::grid {
class TableView;
}

// The transfer files that the accounting system 1C imports as stock transfers:
// plain text in the ANSI code page (Windows-1251) without a byte-order mark, one
// line per grid row, five fields joined by "|" (outlet code, outlet name, goods
// code, goods name, quantity), CR LF after every line, no header, no quoting.
//
// The rows are those the grid view shows, in its order and filter, with the
// user's corrections: the view's columns bound to PLACE1C, OUTPLACE, WARES1C and
// OUTWARES give the first four fields (the names as the cells show them), the
// quantity column the fifth. Rows whose quantity is not above 0 are left out.
namespace ClaimTransferFile {

// The folder under the transfer base folder where the files go.
QString folderOf(const QString& base);
// "ClaimShop" + the date and the time in the locale's short date and long time
// formats, every "." and ":" made "-": 14.12.2026 16:43:48 gives
// "ClaimShop14-12-202616-43-48".
QString shopFileName(const QDateTime& now);

// The transfer lines of the view's rows, each without its line end. The view
// must not be grouped.
QStringList transferLines(const platform::grid::TableView& view, const QString& quantityField);

// The shop transfer file: base folder of the settings, the folder created when
// missing ("Cannot create <folder>" when that fails), a new file named by the
// current time whose path (without the extension) the user confirms first. A
// grouped view is refused with "Уберите группировку столбцов!" before any
// folder or file is made. Names that Windows-1251 cannot hold are listed to the
// user before the file is written.
void writeShopFile(platform::grid::TableView& view, const QString& quantityField);

// The order transfer file "ImportClaim.txt" in the same folder, rewritten each
// time without asking; a folder that cannot be created shows as the file's
// failure to open. A grouped view is refused the same way, the file left as
// it was; names outside Windows-1251 are listed the same way.
void writeOrderFile(platform::grid::TableView& view, const QString& quantityField);

} // namespace ClaimTransferFile
