// The spreadsheet viewer's reader: any bytes as a workbook, and any text as a
// cell reference. With the first byte odd the rest is the workbook file itself;
// even, the rest is the sheet, the shared strings and the styles (parted by NUL
// bytes), zipped here with the workbook's own parts, so that the XML reading is
// reached past the zip's CRCs. A refusal is an AppError; anything else escaping
// (std::bad_alloc, an exception of a library) or a crash is a finding.
#include "fuzzinput.h"
#include "platform/export/spreadsheetview.h"
#include "platform/export/xlsxreader.h"
#include "platform/ui/apperror.h"

#include <QByteArrayList>
#include <algorithm>
#include <zlib.h>

namespace {

void put(QByteArray& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A zip of stored (uncompressed) parts.
QByteArray storedZip(const std::vector<std::pair<QByteArray, QByteArray>>& parts)
{
    QByteArray zip;
    QByteArray directory;
    for (const auto& [name, data] : parts) {
        const auto crc =
            std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
        const auto offset = std::uint32_t(zip.size());
        put(zip, 0x04034b50, 4);
        put(zip, 20, 2);
        put(zip, 0, 2);
        put(zip, 0, 2);
        put(zip, 0, 4);
        put(zip, crc, 4);
        put(zip, std::uint32_t(data.size()), 4);
        put(zip, std::uint32_t(data.size()), 4);
        put(zip, std::uint32_t(name.size()), 2);
        put(zip, 0, 2);
        zip += name;
        zip += data;
        put(directory, 0x02014b50, 4);
        put(directory, 20, 2);
        put(directory, 20, 2);
        put(directory, 0, 2);
        put(directory, 0, 2);
        put(directory, 0, 4);
        put(directory, crc, 4);
        put(directory, std::uint32_t(data.size()), 4);
        put(directory, std::uint32_t(data.size()), 4);
        put(directory, std::uint32_t(name.size()), 2);
        put(directory, 0, 2);
        put(directory, 0, 2);
        put(directory, 0, 2);
        put(directory, 0, 2);
        put(directory, 0, 4);
        put(directory, offset, 4);
        directory += name;
    }
    const auto directoryOffset = std::uint32_t(zip.size());
    zip += directory;
    put(zip, 0x06054b50, 4);
    put(zip, 0, 2);
    put(zip, 0, 2);
    put(zip, std::uint32_t(parts.size()), 2);
    put(zip, std::uint32_t(parts.size()), 2);
    put(zip, std::uint32_t(directory.size()), 4);
    put(zip, directoryOffset, 4);
    put(zip, 0, 2);
    return zip;
}

QByteArray workbookOf(const uint8_t* data, size_t size)
{
    const QByteArrayList pieces =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    std::vector<std::pair<QByteArray, QByteArray>> parts = {
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"Лист1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", pieces.value(0)}};
    if (pieces.size() > 1)
        parts.emplace_back("xl/sharedStrings.xml", pieces.at(1));
    if (pieces.size() > 2)
        parts.emplace_back("xl/styles.xml", pieces.at(2));
    return storedZip(parts);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace platform::exporting;
    const QString reference =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 64)));
    const auto [row, column] = cellReference(reference);
    if ((row < 0) != (column < 0) || row >= XlsxLimits::maxRows || column >= XlsxLimits::maxColumns)
        __builtin_trap();
    if (size == 0)
        return 0;
    const QByteArray file = (data[0] & 1) != 0
                                ? QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1))
                                : workbookOf(data + 1, size - 1);
    try {
        const XlsxWorkbook workbook = readXlsx(fuzz::inputFile(
            "xlsx", ".xlsx", reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size())));
        for (const XlsxSheet& sheet : workbook.sheets) {
            if (std::int64_t(sheet.rowCount) * sheet.columnCount > XlsxLimits::maxSheetCells)
                __builtin_trap();
            for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it)
                (void)SpreadsheetView::displayText(it.value());
        }
    } catch (const platform::AppError&) {
    }
    return 0;
}
