/*
 * Writes one table as a single-sheet .xlsx through libxlsxwriter, turning every library error into
 * an ExportError through check(). onBegin must come first: it creates the workbook and sheet, sets
 * column widths and sizes the format cache. Each onRow then writes its row in order, records the
 * row's merged ranges and hands over the ranges that end there. onEnd hands over the ranges still
 * open and closes the workbook; a writer destroyed before that only frees the library's state.
 * Native formats are made on first use and cached per layout format and per number, date or
 * date-time variant.
 */
#include "platform/export/xlsxsheetwriter.h"

#include "platform/export/excelformat.h"
#include "platform/export/exporterror.h"

#include <QFileInfo>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <dlfcn.h>
#include <minizip/zip.h>
#include <xlsxwriter.h>

// libxlsxwriter packs every part of the workbook through minizip at zlib's default
// level (6) and offers no setting for it; deflating the sheet's XML was more than
// half of an export's time. The library reaches minizip through the dynamic linker,
// so this definition, exported by the program, takes its calls: the same entry at
// the fastest level. Any reader inflates the parts alike; the file holds the same
// XML, some 30 % larger.
extern "C" int ZEXPORT zipOpenNewFileInZip4_64(zipFile file, const char* filename, const zip_fileinfo* zipfi,
                                               const void* extrafield_local, uInt size_extrafield_local,
                                               const void* extrafield_global, uInt size_extrafield_global,
                                               const char* comment, int method, int level, int raw,
                                               int windowBits, int memLevel, int strategy, const char* password,
                                               uLong crcForCrypting, uLong versionMadeBy, uLong flagBase,
                                               int zip64)
{
    using Entry = decltype(&zipOpenNewFileInZip4_64);
    // RTLD_NEXT finds the next definition after this one in the lookup order, which is minizip's
    // own; the static resolves it only once. If it cannot be found, the library gets a zip error
    // rather than a crash.
    static const auto minizip = reinterpret_cast<Entry>(dlsym(RTLD_NEXT, "zipOpenNewFileInZip4_64"));
    if (minizip == nullptr)
        return ZIP_INTERNALERROR;
    // Only the default level is replaced: entries that are stored, or that ask for an explicit
    // level, pass through unchanged.
    if (method == Z_DEFLATED && level == Z_DEFAULT_COMPRESSION)
        level = Z_BEST_SPEED;
    return minizip(file, filename, zipfi, extrafield_local, size_extrafield_local, extrafield_global,
                   size_extrafield_global, comment, method, level, raw, windowBits, memLevel, strategy, password,
                   crcForCrypting, versionMadeBy, flagBase, zip64);
}

namespace platform::exporting {

namespace {

// Excel's own bounds: the last row and column of a sheet, and the most characters a cell holds.
constexpr int maxRows = 1048576;
constexpr int maxColumns = 16384;
constexpr qsizetype maxTextLength = 32767;

// Gives the Russian reason shown to the user. File errors use errno when it is set; onEnd clears
// errno before closing, so a stale value from earlier work is not reported.
QString libraryReason(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("недостаточно памяти");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return errno != 0 ? fileErrorReason(errno) : QStringLiteral("ошибка записи");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("лист XLSX вмещает не более 1 048 576 строк и 16 384 столбцов");
    default:
        return QStringLiteral("ошибка библиотеки XLSX: %1").arg(QString::fromUtf8(lxw_strerror(error)));
    }
}

std::uint8_t horizontal(HorizontalAlignment alignment)
{
    switch (alignment) {
    case HorizontalAlignment::General:
        return LXW_ALIGN_NONE;
    case HorizontalAlignment::Left:
        return LXW_ALIGN_LEFT;
    case HorizontalAlignment::Center:
        return LXW_ALIGN_CENTER;
    case HorizontalAlignment::Right:
        return LXW_ALIGN_RIGHT;
    }
    // Reached only for a value outside the enumeration; it falls back to the library's default.
    return LXW_ALIGN_NONE;
}

std::uint8_t vertical(VerticalAlignment alignment)
{
    switch (alignment) {
    case VerticalAlignment::Bottom:
        return LXW_ALIGN_VERTICAL_BOTTOM;
    case VerticalAlignment::Center:
        return LXW_ALIGN_VERTICAL_CENTER;
    case VerticalAlignment::Top:
        return LXW_ALIGN_VERTICAL_TOP;
    }
    return LXW_ALIGN_VERTICAL_BOTTOM;
}

} // namespace

XlsxSheetWriter::XlsxSheetWriter(const QString& path) : path_(path) {}

XlsxSheetWriter::~XlsxSheetWriter()
{
    // Not closed: the export failed; free the library's state without writing.
    if (workbook_)
        lxw_workbook_free(workbook_);
}

void XlsxSheetWriter::check(int result)
{
    if (result != LXW_NO_ERROR)
        throw ExportError(libraryReason(static_cast<lxw_error>(result)));
}

// The temporary row files go into the target's own folder. folder_ is a member because only its
// pointer is handed to the library, and the bytes must stay valid while the workbook lives.
void XlsxSheetWriter::onBegin(const SheetLayout& layout)
{
    folder_ = QFile::encodeName(QFileInfo(path_).path());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = folder_.data();
    workbook_ = workbook_new_opt(QFile::encodeName(path_).constData(), &options);
    if (!workbook_)
        throw ExportError(QStringLiteral("недостаточно памяти"));
    sheet_ = workbook_add_worksheet(workbook_, excelSheetName(layout.name).toUtf8().constData());
    if (!sheet_)
        throw ExportError(QStringLiteral("недопустимое имя листа «%1»").arg(layout.name));
    // A layout that is too wide is refused before any row is written.
    if (columnCount() > maxColumns)
        check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    // A width of zero or less keeps the library's default width for that column.
    for (std::size_t column = 0; column < layout.columnWidths.size(); ++column) {
        if (layout.columnWidths[column] > 0) {
            const auto c = static_cast<lxw_col_t>(column);
            check(worksheet_set_column(sheet_, c, c, layout.columnWidths[column], nullptr));
        }
    }
    // One slot for each layout format, plus a last slot for Cell::noFormat, each holding three
    // variants that stay null until first used.
    formats_.assign(layout.formats.size() + 1, {nullptr, nullptr, nullptr});
}

// Example: with 5 layout formats, noFormat maps to slot 5. A date with no style still gets a
// format that carries only the date pattern, while a plain number with no style uses the library
// default.
lxw_format* XlsxSheetWriter::nativeFormat(std::uint16_t format, Variant variant)
{
    const std::size_t slot = format == Cell::noFormat ? layout().formats.size() : format;
    lxw_format*& native = formats_[slot][variant];
    if (native)
        return native;
    const CellFormat* style = format == Cell::noFormat ? nullptr : &layout().formats[format];
    if (!style && variant == NumberVariant)
        return nullptr; // the library's default format
    native = workbook_add_format(workbook_);
    if (!native)
        throw ExportError(QStringLiteral("недостаточно памяти"));
    if (variant == DateVariant)
        format_set_num_format(native, excelDateFormat);
    else if (variant == DateTimeVariant)
        format_set_num_format(native, excelDateTimeFormat);
    else if (!style->pattern.isEmpty())
        format_set_num_format(native, excelNumberFormat(style->pattern).toUtf8().constData());
    if (!style)
        return native;
    if (style->bold)
        format_set_bold(native);
    if (style->fill.isValid()) {
        format_set_pattern(native, LXW_PATTERN_SOLID);
        // Masking drops the alpha byte of the QRgb and leaves the 0xRRGGBB value that the library
        // takes.
        format_set_bg_color(native, style->fill.rgb() & 0xFFFFFF);
    }
    // format_set_align sets each axis on its own call, so horizontal and vertical can both be set.
    // The defaults are skipped so that no needless attribute is added.
    if (style->horizontal != HorizontalAlignment::General)
        format_set_align(native, horizontal(style->horizontal));
    if (style->vertical != VerticalAlignment::Bottom)
        format_set_align(native, vertical(style->vertical));
    if (style->wrap)
        format_set_text_wrap(native);
    if (style->borders)
        format_set_border(native, LXW_BORDER_THIN);
    return native;
}

// This is a linear scan of every pending range for each cell. The anchor is excluded so that it is
// written as an ordinary cell, and the range's format is reported through format.
bool XlsxSheetWriter::covered(int row, int column, std::uint16_t* format) const
{
    for (const auto* list : {&merges_, &oneRowMerges_}) {
        for (const PendingMerge& merge : *list) {
            if (row >= merge.firstRow && row <= merge.lastRow && column >= merge.firstColumn &&
                column <= merge.lastColumn && !(row == merge.firstRow && column == merge.firstColumn)) {
                *format = merge.format;
                return true;
            }
        }
    }
    return false;
}

lxw_format* XlsxSheetWriter::mergeFormat(std::uint16_t format)
{
    // A merged range is padded with real blank cells even without a format of its
    // own, so that writing a covered cell always moves the library to its row.
    if (lxw_format* native = nativeFormat(format, NumberVariant))
        return native;
    // A single empty format is made once and shared, so that mergeFormat never returns null.
    if (!plain_)
        plain_ = workbook_add_format(workbook_);
    return plain_;
}

void XlsxSheetWriter::handOver(const PendingMerge& merge)
{
    check(worksheet_merge_range(sheet_, static_cast<lxw_row_t>(merge.firstRow),
                                static_cast<lxw_col_t>(merge.firstColumn),
                                static_cast<lxw_row_t>(merge.lastRow),
                                static_cast<lxw_col_t>(merge.lastColumn), "", mergeFormat(merge.format)));
}

void XlsxSheetWriter::handOverEndingAt(int row)
{
    // The library writes "" into the anchor and pads the range with blanks. The
    // anchor of a taller range lies in a row it has already written out, so that
    // write is ignored and our own anchor cell stays; the padding reaches only
    // this row, whose covered cells are blank anyway.
    auto done = std::stable_partition(merges_.begin(), merges_.end(),
                                      [&](const PendingMerge& merge) { return merge.lastRow != row; });
    // stable_partition moves the ranges ending at this row to the back and keeps both groups in
    // their original order; those ranges are handed over and then dropped.
    for (auto it = done; it != merges_.end(); ++it)
        handOver(*it);
    merges_.erase(done, merges_.end());
}

void XlsxSheetWriter::writeCell(int row, int column, const Cell& cell)
{
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(column);
    switch (cell.kind) {
    case CellKind::Empty:
        // An empty cell without a format writes nothing, so it is never stored in the sheet.
        if (cell.format != Cell::noFormat)
            check(worksheet_write_blank(sheet_, r, c, nativeFormat(cell.format, NumberVariant)));
        return;
    case CellKind::Number:
    case CellKind::Money:
    case CellKind::Integer:
        check(worksheet_write_number(sheet_, r, c, cell.spreadsheetNumber(),
                                     nativeFormat(cell.format, NumberVariant)));
        return;
    case CellKind::Date:
        check(worksheet_write_number(sheet_, r, c, cell.spreadsheetNumber(),
                                     nativeFormat(cell.format, DateVariant)));
        return;
    case CellKind::DateTime:
        check(worksheet_write_number(sheet_, r, c, cell.spreadsheetNumber(),
                                     nativeFormat(cell.format, DateTimeVariant)));
        return;
    case CellKind::Boolean:
        check(worksheet_write_boolean(sheet_, r, c, cell.boolean, nativeFormat(cell.format, NumberVariant)));
        return;
    case CellKind::Text: {
        // The text is cut to Excel's limit of 32767 UTF-16 units before it is encoded.
        const QStringView text = leftWhole(cell.text, maxTextLength);
        // Each UTF-16 unit takes at most 3 UTF-8 bytes, and one more byte holds the terminator.
        // For example, "Привет" has 6 units, so the buffer is 19 bytes and the text takes 12 of
        // them. The buffer is reused from cell to cell.
        utf8_.resize(text.size() * 3 + 1);
        QStringEncoder encoder(QStringEncoder::Utf8);
        char* end = encoder.appendToBuffer(utf8_.data(), text);
        *end = '\0';
        check(worksheet_write_string(sheet_, r, c, utf8_.constData(),
                                     nativeFormat(cell.format, NumberVariant)));
        return;
    }
    }
}

void XlsxSheetWriter::onRow(const SheetRow& row, int index)
{
    // The row index is checked on every row, because rows arrive one at a time and the total is
    // not known at onBegin.
    if (index >= maxRows || columnCount() > maxColumns)
        check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    // onEnd needs the last row written so it can pad the rows below it.
    lastRow_ = index;
    for (const Merge& merge : row.merges) {
        // The range takes the format of its anchor cell; if the row ends before the anchor, the
        // range has no format.
        const std::uint16_t format = merge.column < static_cast<int>(row.cells.size())
                                         ? row.cells[merge.column].format
                                         : Cell::noFormat;
        // The bottom row is clamped to the sheet. For example, index 1048570 with 10 rows gives
        // min(1048580, 1048576) - 1 = 1048575, which is a one-row range only when that equals the
        // index.
        const PendingMerge pending{index, std::min(index + merge.rows, maxRows) - 1, merge.column,
                                   merge.column + merge.columns - 1, format};
        // A one-row range goes first: its padding must not overwrite the anchor
        // written below.
        if (pending.lastRow == index) {
            handOver(pending);
            oneRowMerges_.push_back(pending);
        } else
            merges_.push_back(pending);
    }
    const int cellCount = static_cast<int>(row.cells.size());
    // With no range open, only the row's own cells are written, and the range bookkeeping is
    // skipped.
    if (merges_.empty() && oneRowMerges_.empty()) {
        for (int column = 0; column < cellCount; ++column)
            writeCell(index, column, row.cells[column]);
        return;
    }
    // The scan runs to the layout's full width, so covered cells beyond the row's last cell still
    // get their blanks.
    const int width = std::max(cellCount, columnCount());
    for (int column = 0; column < width; ++column) {
        std::uint16_t format = Cell::noFormat;
        if (covered(index, column, &format))
            check(worksheet_write_blank(sheet_, static_cast<lxw_row_t>(index), static_cast<lxw_col_t>(column),
                                        mergeFormat(format)));
        else if (column < cellCount)
            writeCell(index, column, row.cells[column]);
    }
    // Taller ranges whose last row is this one are handed over now, while the library still
    // accepts this row.
    handOverEndingAt(index);
    // One-row ranges were handed over before the cells were written, and they matter only for this
    // row.
    oneRowMerges_.clear();
}

void XlsxSheetWriter::onEnd()
{
    // A range reaching below the last row keeps its height: one covered blank in
    // the next row moves the library past the anchor's row before the hand-over.
    for (const PendingMerge& merge : merges_) {
        check(worksheet_write_blank(sheet_, static_cast<lxw_row_t>(lastRow_ + 1),
                                    static_cast<lxw_col_t>(merge.firstColumn), mergeFormat(merge.format)));
    }
    for (const PendingMerge& merge : merges_)
        handOver(merge);
    merges_.clear();
    // errno is cleared so that a file error reported by the close comes from the close alone.
    errno = 0;
    const lxw_error result = workbook_close(workbook_);
    workbook_ = nullptr; // closed and freed, whatever the result
    check(result);
}

} // namespace platform::exporting
