/*
 * Writes one sheet layout as an .xls workbook. onBegin opens a scratch file beside the target and
 * starts the first sheet. onRow turns each row's cells into BIFF records in cells_, flushes them
 * to the scratch file in batches, and starts a continuation sheet whenever the current one is
 * full. onEnd closes the last sheet, builds the global records, and copies the globals and the
 * scratch file into the compound file. Cell formats, number formats and palette colours are
 * created only as cells first use them, so the global part can be built only after the last row.
 * Offsets recorded while sheets are written are patched in afterwards.
 */
#include "platform/export/xlssheetwriter.h"

#include "platform/export/compoundfile.h"
#include "platform/export/excelformat.h"
#include "platform/export/exporterror.h"
#include "platform/export/filesink.h"

#include <QFileInfo>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace platform::exporting {

namespace {

// Cell records are laid out by copying host integers and doubles as they are.
static_assert(std::endian::native == std::endian::little, "BIFF records are little-endian");

// Record types.
constexpr std::uint16_t recBof = 0x0809;
constexpr std::uint16_t recEof = 0x000A;
constexpr std::uint16_t recCodepage = 0x0042;
constexpr std::uint16_t recWindow1 = 0x003D;
constexpr std::uint16_t recDate1904 = 0x0022;
constexpr std::uint16_t recFont = 0x0031;
constexpr std::uint16_t recFormat = 0x041E;
constexpr std::uint16_t recXf = 0x00E0;
constexpr std::uint16_t recStyle = 0x0293;
constexpr std::uint16_t recPalette = 0x0092;
constexpr std::uint16_t recBoundSheet = 0x0085;
constexpr std::uint16_t recSst = 0x00FC;
constexpr std::uint16_t recContinue = 0x003C;
constexpr std::uint16_t recExtSst = 0x00FF;
constexpr std::uint16_t recColInfo = 0x007D;
constexpr std::uint16_t recDimension = 0x0200;
constexpr std::uint16_t recWindow2 = 0x023E;
constexpr std::uint16_t recMergedCells = 0x00E5;
constexpr std::uint16_t recNumber = 0x0203;
constexpr std::uint16_t recRk = 0x027E;
constexpr std::uint16_t recLabelSst = 0x00FD;
constexpr std::uint16_t recBlank = 0x0201;
constexpr std::uint16_t recBoolErr = 0x0205;

// The rows and columns one sheet takes; onRow starts a continuation sheet once sheetRow_ reaches
// maxSheetRows.
constexpr int maxSheetRows = 65536;
constexpr int maxColumns = 256;
constexpr qsizetype maxTextLength = 32767;
// XF indices 0 to 14 are the style formats and 15 the default cell format, all written by
// buildGlobals; those made by xf() start at 16.
constexpr std::uint16_t defaultCellXf = 15;
constexpr std::uint16_t firstCustomXf = 16;
// Number format indices below 164 are built in; numberFormatIndex numbers custom codes from here
// in order of first use.
constexpr std::uint16_t firstCustomNumberFormat = 164;
constexpr std::uint8_t firstCustomColour = 10; // 8 black and 9 white stay
constexpr std::uint8_t lastColour = 63;
constexpr std::uint8_t blackColour = 8;
// onRow flushes cells_ once it holds 256 KiB after a row; onBegin reserves 64 KiB beyond that as
// headroom for the row that crosses the threshold.
constexpr std::size_t cellFlushSize = 1 << 18;

// Opens a substream; the callers pass 0x0005 for the workbook globals and 0x0010 for a worksheet.
void bof(BiffBuffer& b, std::uint16_t kind)
{
    b.open(recBof);
    b.u16(0x0600); // BIFF8
    b.u16(kind);
    b.u16(0x0DBB); // build
    b.u16(0x07CC); // year
    b.u32(0);      // file history flags
    b.u32(0x06);   // lowest BIFF version that reads it
    b.close();
}

void eof(BiffBuffer& b)
{
    b.open(recEof);
    b.close();
}

// The 30-bit RK form of a number when it holds the value exactly: an integer, an
// integer hundredth, or a double whose low 34 bits are zero.
bool toRk(double value, std::uint32_t* rk)
{
    // RK integers are 30-bit signed, so the range is -2^29 to 2^29-1; e.g. 7 becomes (7 << 2) | 2
    // = 30, where bit 1 marks an integer.
    constexpr double rkMin = -536870912.0;
    constexpr double rkMax = 536870911.0;
    if (value >= rkMin && value <= rkMax && value == std::floor(value)) {
        *rk = (static_cast<std::uint32_t>(static_cast<std::int32_t>(value)) << 2) | 2u;
        return true;
    }
    // Otherwise the double's top 30 bits are stored as they are, which is exact only when its low
    // 34 bits are zero, as for 0.5; bits 0 and 1 of the RK stay clear.
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    if ((bits & 0x3FFFFFFFFull) == 0) {
        *rk = static_cast<std::uint32_t>(bits >> 32) & ~3u;
        return true;
    }
    // Last, a value whose hundredfold is an exact 30-bit integer that divides back to the same
    // double; e.g. 0.01 gives 1 and RK (1 << 2) | 3 = 7, bit 0 marking the division by 100.
    const double hundredths = value * 100.0;
    if (hundredths >= rkMin && hundredths <= rkMax && hundredths == std::floor(hundredths) &&
        hundredths / 100.0 == value) {
        *rk = (static_cast<std::uint32_t>(static_cast<std::int32_t>(hundredths)) << 2) | 3u;
        return true;
    }
    return false;
}

// Packs the alignment byte: horizontal code in bits 0 to 2, wrap in bit 3, vertical code from bit
// 4. E.g. centred, wrapped, top gives 2 | 0x08 | 0 = 0x0A. The 0x20 used elsewhere is General, no
// wrap, bottom; an unlisted vertical value also stays bottom.
std::uint8_t alignmentBits(const CellFormat& format)
{
    std::uint8_t horizontal = 0;
    switch (format.horizontal) {
    case HorizontalAlignment::General:
        horizontal = 0;
        break;
    case HorizontalAlignment::Left:
        horizontal = 1;
        break;
    case HorizontalAlignment::Center:
        horizontal = 2;
        break;
    case HorizontalAlignment::Right:
        horizontal = 3;
        break;
    }
    std::uint8_t vertical = 2;
    switch (format.vertical) {
    case VerticalAlignment::Top:
        vertical = 0;
        break;
    case VerticalAlignment::Center:
        vertical = 1;
        break;
    case VerticalAlignment::Bottom:
        vertical = 2;
        break;
    }
    return static_cast<std::uint8_t>(horizontal | (format.wrap ? 0x08 : 0) | (vertical << 4));
}

// Appends one XF record; `style` selects a style XF rather than a cell XF. fill is a palette
// index, and 0 means no fill.
void xfRecord(BiffBuffer& b, std::uint16_t font, std::uint16_t numberFormat, bool style,
              std::uint8_t alignment, bool borders, std::uint8_t fill)
{
    b.open(recXf);
    b.u16(font);
    b.u16(numberFormat);
    // Locked; a style has no parent (0xFFF), a cell format inherits from Normal.
    b.u16(style ? 0xFFF5 : 0x0001);
    b.u8(alignment);
    b.u8(0); // rotation
    b.u8(0); // indent, shrink, reading order
    // Which attribute groups this format sets itself (cell formats: all of them).
    b.u8(style ? 0x00 : 0xFC);
    const std::uint32_t thin = 1;
    std::uint32_t lines = 0;
    std::uint32_t lineColours = 0;
    // Thin (1) goes in each of the four 4-bit line-style fields, and black (8) in the four 7-bit
    // colour fields, two in this word and two in the next.
    if (borders) {
        lines = thin | thin << 4 | thin << 8 | thin << 12 | std::uint32_t(blackColour) << 16 |
                std::uint32_t(blackColour) << 23;
        lineColours = std::uint32_t(blackColour) | std::uint32_t(blackColour) << 7;
    }
    b.u32(lines);
    b.u32(lineColours | (fill != 0 ? 1u << 26 : 0u)); // fill pattern 1: solid
    // Pattern colours: the fill's, or the system's window colours (64, 65).
    b.u16(static_cast<std::uint16_t>((fill != 0 ? fill : 64) | (65 << 7)));
    b.close();
}

// Writes a one-byte length, flag 1 for uncompressed UTF-16, then the characters; the length byte
// limits the name to 255 UTF-16 units.
void shortName(BiffBuffer& b, const QString& name)
{
    const qsizetype length = std::min<qsizetype>(name.size(), 255);
    b.u8(static_cast<std::uint8_t>(length));
    b.u8(1); // UTF-16
    b.utf16(reinterpret_cast<const char16_t*>(name.utf16()), static_cast<std::size_t>(length));
}

} // namespace

XlsSheetWriter::XlsSheetWriter(const QString& path) : path_(path) {}

XlsSheetWriter::~XlsSheetWriter() = default;

// Checks the column limit before any file is created, and puts the scratch file in the target's
// directory. xfOfFormat_ gets one row per layout format, plus one at index formats.size() for
// cells with no format; every variant starts at -1, meaning not yet built.
void XlsSheetWriter::onBegin(const SheetLayout& layout)
{
    if (columnCount() > maxColumns)
        throw ExportError(QStringLiteral("лист XLS вмещает не более 256 столбцов"));
    scratch_ = std::make_unique<ScratchFile>(QFileInfo(path_).path());
    xfOfFormat_.assign(layout.formats.size() + 1, {-1, -1, -1});
    cells_.reserve(cellFlushSize + (1 << 16));
    startSheet();
}

// General is the built-in format 0 and is never registered. Other codes get 164, 165, and so on in
// order of first use, and a repeated code returns its earlier index. numberFormatList_ keeps that
// order, so buildGlobals writes FORMAT records whose indices match.
std::uint16_t XlsSheetWriter::numberFormatIndex(const QString& excelFormat)
{
    if (excelFormat == u"General")
        return 0;
    const auto found = numberFormats_.constFind(excelFormat);
    if (found != numberFormats_.constEnd())
        return *found;
    const auto index = static_cast<std::uint16_t>(firstCustomNumberFormat + numberFormatList_.size());
    numberFormats_.insert(excelFormat, index);
    numberFormatList_.push_back(excelFormat);
    return index;
}

// Alpha is masked off so equal colours compare equal. Custom colours take indices 10 to 63, 54 in
// all, in order of first use. Once the palette is full, a new colour maps to the stored colour at
// the least squared RGB distance; e.g. 0xFF0001 takes the index of 0xFF0000 if that is stored.
std::uint8_t XlsSheetWriter::paletteIndex(QRgb colour)
{
    colour &= 0xFFFFFF;
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        if (palette_[i] == colour)
            return static_cast<std::uint8_t>(firstCustomColour + i);
    }
    if (firstCustomColour + palette_.size() <= lastColour) {
        palette_.push_back(colour);
        return static_cast<std::uint8_t>(firstCustomColour + palette_.size() - 1);
    }
    // The palette is full: the nearest colour already in it.
    std::size_t best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        const long dr = qRed(palette_[i]) - qRed(colour);
        const long dg = qGreen(palette_[i]) - qGreen(colour);
        const long db = qBlue(palette_[i]) - qBlue(colour);
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(firstCustomColour + best);
}

// Returns the XF index for a layout format in one of three variants, cached so that each format
// and variant pair yields one XF record. Cells without a layout format reuse XF 15 for numbers,
// and get a plain XF with only the date number format for dates. A layout format adds bold,
// alignment, borders and fill.
std::uint16_t XlsSheetWriter::xf(std::uint16_t format, Variant variant)
{
    const std::size_t slot = format == Cell::noFormat ? layout().formats.size() : format;
    // A reference into the cache, so every path below stores the index it returns.
    int& index = xfOfFormat_[slot][variant];
    if (index >= 0)
        return static_cast<std::uint16_t>(index);
    const CellFormat* style = format == Cell::noFormat ? nullptr : &layout().formats[format];
    if (!style && variant == NumberVariant) {
        index = defaultCellXf;
        return defaultCellXf;
    }
    // Font 0, no borders, no fill, and alignment 0x20 (General, bottom); the number format is set
    // next.
    CellXf cell{0, 0, 0x20, false, 0};
    // style is null here only for the two date variants, and their branches do not read it.
    if (variant == DateVariant)
        cell.numberFormat = numberFormatIndex(QString::fromLatin1(excelDateFormat));
    else if (variant == DateTimeVariant)
        cell.numberFormat = numberFormatIndex(QString::fromLatin1(excelDateTimeFormat));
    else
        cell.numberFormat = numberFormatIndex(excelNumberFormat(style->pattern));
    if (style) {
        cell.font = style->bold ? 1 : 0;
        cell.alignment = alignmentBits(*style);
        cell.borders = style->borders;
        cell.fillColour = style->fill.isValid() ? paletteIndex(style->fill.rgb()) : 0;
    }
    // XF indices would pass 4,049 with this one, so it throws ExportError instead.
    if (firstCustomXf + xfs_.size() >= 4050)
        throw ExportError(QStringLiteral("слишком много форматов ячеек"));
    xfs_.push_back(cell);
    index = static_cast<int>(firstCustomXf + xfs_.size() - 1);
    return static_cast<std::uint16_t>(index);
}

// Appends the buffered records to the scratch file in order. A position taken as scratch_->size()
// + cells_.size() therefore stays valid across the flush.
void XlsSheetWriter::flushCells()
{
    scratch_->append(cells_.data(), cells_.size());
    cells_.clear();
}

// Records the sheet's name and the stream position of its BOF, then writes BOF. Next come one
// COLINFO per positive width among the first 256 columns, and a zeroed DIMENSION that finishSheet
// patches. The first sheet gets the layout name; later ones get continuation names numbered from
// 2.
void XlsSheetWriter::startSheet()
{
    const int number = static_cast<int>(sheets_.size()) + 1;
    sheets_.push_back(
        {number == 1 ? excelSheetName(layout().name) : continuationSheetName(layout().name, number),
         scratch_->size() + cells_.size()});
    bof(cells_, 0x0010);
    const std::vector<double>& widths = layout().columnWidths;
    for (std::size_t column = 0; column < widths.size() && column < maxColumns; ++column) {
        if (widths[column] <= 0)
            continue;
        cells_.open(recColInfo);
        cells_.u16(static_cast<std::uint16_t>(column));
        cells_.u16(static_cast<std::uint16_t>(column));
        // The width times 256, capped at 65535; e.g. a width of 12.5 becomes 3200.
        cells_.u16(static_cast<std::uint16_t>(std::min(widths[column] * 256.0, 65535.0)));
        cells_.u16(defaultCellXf);
        cells_.u16(0x0002); // the width is set, not the default
        cells_.u16(0);
        cells_.close();
    }
    // The used range is known at the sheet's end; its record is patched then.
    dimensionOffset_ = scratch_->size() + cells_.size();
    cells_.open(recDimension);
    cells_.zeros(14);
    cells_.close();

    sheetRow_ = 0;
    sheetColumns_ = 0;
    sheetMerges_.clear();
    activeMerges_.clear();
    // Replays the header rows' records with the row numbers they had on the first sheet; body rows
    // continue after headerRows_ rows. headerTexts_ is the number of text cells those rows added
    // to the string total on the first sheet.
    if (number > 1) {
        cells_.append(headerCells_.data(), headerCells_.size());
        strings_.countRepeats(headerTexts_);
        sheetRow_ = headerRows_;
        sheetMerges_ = headerMerges_;
        for (const Range& merge : headerMerges_)
            sheetColumns_ = std::max(sheetColumns_, merge.lastColumn + 1);
        // A continuation sheet that has header rows is at least as wide as the layout's column
        // count.
        sheetColumns_ = std::max(sheetColumns_, headerRows_ > 0 ? columnCount() : 0);
    }
}

// Writes WINDOW2, the sheet's merged ranges, and EOF, then flushes them. Only after that does it
// patch DIMENSION, because the patch writes into the scratch file at a recorded position.
void XlsSheetWriter::finishSheet()
{
    cells_.open(recWindow2);
    // Grid lines, headings, zeros, default header colour, outline symbols; the
    // first sheet is the selected and shown one.
    cells_.u16(sheets_.size() == 1 ? 0x06B6 : 0x00B6);
    cells_.u16(0); // top row
    cells_.u16(0); // left column
    cells_.u16(64);
    cells_.u16(0);
    cells_.u16(0);
    cells_.u16(0);
    cells_.u32(0);
    cells_.close();

    // Up to 1,026 ranges go in each record; e.g. 2,100 ranges give records of 1,026, 1,026 and 48.
    for (std::size_t first = 0; first < sheetMerges_.size(); first += 1026) {
        const std::size_t count = std::min<std::size_t>(1026, sheetMerges_.size() - first);
        cells_.open(recMergedCells);
        cells_.u16(static_cast<std::uint16_t>(count));
        for (std::size_t i = first; i < first + count; ++i) {
            cells_.u16(static_cast<std::uint16_t>(sheetMerges_[i].firstRow));
            cells_.u16(static_cast<std::uint16_t>(sheetMerges_[i].lastRow));
            cells_.u16(static_cast<std::uint16_t>(sheetMerges_[i].firstColumn));
            cells_.u16(static_cast<std::uint16_t>(sheetMerges_[i].lastColumn));
        }
        cells_.close();
    }
    eof(cells_);
    flushCells();

    // The patch starts 4 bytes past the placeholder, after its type and length, and covers its 14
    // data bytes. E.g. 1,200 rows and 7 columns put 1200 at data offset 4 and 7 at offset 10, with
    // the first row and column left at 0.
    std::uint8_t dimension[14]{};
    const auto rows = static_cast<std::uint32_t>(sheetRow_);
    const auto columns = static_cast<std::uint16_t>(sheetColumns_);
    std::memcpy(dimension + 4, &rows, 4); // first row 0, then one past the last
    std::memcpy(dimension + 10, &columns, 2);
    scratch_->patch(dimensionOffset_ + 4, dimension, sizeof dimension);
}

// Writes an RK record of 14 bytes when toRk encodes the value exactly, otherwise a NUMBER record
// with the raw double in 18 bytes. Type, length, row, column and XF are copied as five host-order
// 16-bit values, which the little-endian assert allows.
void XlsSheetWriter::writeNumber(std::uint16_t row, std::uint16_t column, std::uint16_t xf, double value)
{
    std::uint32_t rk;
    if (toRk(value, &rk)) {
        std::uint8_t* p = cells_.grow(14);
        const std::uint16_t header[5] = {recRk, 10, row, column, xf};
        std::memcpy(p, header, 10);
        std::memcpy(p + 10, &rk, 4);
        return;
    }
    std::uint8_t* p = cells_.grow(18);
    const std::uint16_t header[5] = {recNumber, 14, row, column, xf};
    std::memcpy(p, header, 10);
    std::memcpy(p + 10, &value, 8);
}

void XlsSheetWriter::writeBlank(std::uint16_t row, std::uint16_t column, std::uint16_t xf)
{
    std::uint8_t* p = cells_.grow(10);
    const std::uint16_t record[5] = {recBlank, 6, row, column, xf};
    std::memcpy(p, record, 10);
}

// An empty cell or empty text writes nothing unless it has a layout format; then a BLANK keeps
// that formatting. Numbers, money, integers, dates and date-times all write spreadsheetNumber()
// and differ only in the XF's number format. Text is cut to 32,767 characters and stored in the
// shared string table, and the cell holds the returned index.
void XlsSheetWriter::writeCell(std::uint16_t row, std::uint16_t column, const Cell& cell)
{
    switch (cell.kind) {
    case CellKind::Empty:
        if (cell.format != Cell::noFormat)
            writeBlank(row, column, xf(cell.format, NumberVariant));
        return;
    case CellKind::Number:
    case CellKind::Money:
    case CellKind::Integer:
        writeNumber(row, column, xf(cell.format, NumberVariant), cell.spreadsheetNumber());
        return;
    case CellKind::Date:
        writeNumber(row, column, xf(cell.format, DateVariant), cell.spreadsheetNumber());
        return;
    case CellKind::DateTime:
        writeNumber(row, column, xf(cell.format, DateTimeVariant), cell.spreadsheetNumber());
        return;
    case CellKind::Boolean: {
        std::uint8_t* p = cells_.grow(12);
        const std::uint16_t header[5] = {recBoolErr, 8, row, column, xf(cell.format, NumberVariant)};
        std::memcpy(p, header, 10);
        p[10] = cell.boolean ? 1 : 0;
        p[11] = 0; // a boolean, not an error code
        return;
    }
    case CellKind::Text: {
        if (cell.text.isEmpty()) {
            if (cell.format != Cell::noFormat)
                writeBlank(row, column, xf(cell.format, NumberVariant));
            return;
        }
        const std::uint32_t index = strings_.add(leftWhole(cell.text, maxTextLength));
        std::uint8_t* p = cells_.grow(14);
        const std::uint16_t header[5] = {recLabelSst, 10, row, column, xf(cell.format, NumberVariant)};
        std::memcpy(p, header, 10);
        std::memcpy(p + 10, &index, 4);
        return;
    }
    }
}

// True for a cell inside an active merged range other than its top-left anchor. It hands back the
// range's XF, so the covered blank keeps the anchor's formatting; the first matching range wins.
bool XlsSheetWriter::covered(int row, int column, std::uint16_t* xfIndex) const
{
    for (const Range& merge : activeMerges_) {
        if (row >= merge.firstRow && row <= merge.lastRow && column >= merge.firstColumn &&
            column <= merge.lastColumn && !(row == merge.firstRow && column == merge.firstColumn)) {
            *xfIndex = merge.xf;
            return true;
        }
    }
    return false;
}

void XlsSheetWriter::onRow(const SheetRow& row, int index)
{
    (void)index;
    if (columnCount() > maxColumns)
        throw ExportError(QStringLiteral("лист XLS вмещает не более 256 столбцов"));
    // A full sheet is closed before this row is written, so the row goes on a new sheet, after any
    // replayed header rows.
    if (sheetRow_ >= maxSheetRows) {
        finishSheet();
        startSheet();
    }
    // Where this row's records and its text count start, so that a header row can be copied out
    // below.
    const std::size_t rowStart = cells_.size();
    const std::uint32_t textsBefore = strings_.totalCount();
    const auto r = static_cast<std::uint16_t>(sheetRow_);

    // Each merge takes the XF of its anchor cell, or no format when the anchor lies past the row's
    // cells. Its last row is clipped to the sheet; e.g. a 3-row, 1-column merge starting at row
    // 65,535 shrinks to one cell and is skipped.
    for (const Merge& merge : row.merges) {
        const std::uint16_t format = merge.column < static_cast<int>(row.cells.size())
                                         ? row.cells[merge.column].format
                                         : Cell::noFormat;
        const Range range{sheetRow_, std::min(sheetRow_ + merge.rows, maxSheetRows) - 1, merge.column,
                          merge.column + merge.columns - 1, xf(format, NumberVariant)};
        if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn)
            continue; // cut down to one cell by the sheet's end
        sheetMerges_.push_back(range);
        activeMerges_.push_back(range);
        if (row.header)
            headerMerges_.push_back(range);
    }

    const int cellCount = static_cast<int>(row.cells.size());
    // With no merge active, only the row's own cells are written. Otherwise the loop runs to the
    // wider of the row and the layout, so covered cells beyond the row's end still get blanks.
    if (activeMerges_.empty()) {
        for (int column = 0; column < cellCount; ++column)
            writeCell(r, static_cast<std::uint16_t>(column), row.cells[column]);
    } else {
        const int width = std::max(cellCount, columnCount());
        for (int column = 0; column < width; ++column) {
            std::uint16_t coveredXf = 0;
            if (covered(sheetRow_, column, &coveredXf))
                writeBlank(r, static_cast<std::uint16_t>(column), coveredXf);
            else if (column < cellCount)
                writeCell(r, static_cast<std::uint16_t>(column), row.cells[column]);
        }
        // A range leaves the active list once its last row has been written.
        std::erase_if(activeMerges_, [&](const Range& merge) { return merge.lastRow <= sheetRow_; });
    }
    sheetColumns_ = std::max(sheetColumns_, columnCount());

    // Header rows are captured only on the first sheet: their record bytes and the texts they
    // added, for startSheet to replay. Reaching 32,768 header rows throws ExportError.
    if (row.header && sheets_.size() == 1) {
        headerCells_.append(cells_.data() + rowStart, cells_.size() - rowStart);
        headerTexts_ += strings_.totalCount() - textsBefore;
        ++headerRows_;
        if (headerRows_ >= maxSheetRows / 2)
            throw ExportError(QStringLiteral("слишком много строк заголовка"));
    }
    ++sheetRow_;
    if (cells_.size() >= cellFlushSize)
        flushCells();
}

// Writes SST with the total and unique counts, then each unique string as a 16-bit length, a width
// flag (1 for UTF-16, 0 for one byte per character) and its characters. CONTINUE records start
// whenever a record's data would pass maxRecordData. Each EXTSST bucket holds a string's position
// in the globals buffer and its offset within its record.
void XlsSheetWriter::writeSharedStrings(BiffBuffer& g) const
{
    const std::uint32_t unique = strings_.uniqueCount();
    // Every dsst-th string is listed in EXTSST with its position, for readers
    // that look strings up without parsing the whole table.
    const std::uint16_t dsst = static_cast<std::uint16_t>(std::max<std::uint32_t>(8, unique / 128 + 1));
    std::vector<std::pair<std::uint32_t, std::uint16_t>> buckets;

    g.open(recSst);
    g.u32(strings_.totalCount());
    g.u32(unique);
    for (std::uint32_t i = 0; i < unique; ++i) {
        const SharedStrings::Entry& e = strings_.entry(i);
        const std::size_t charSize = e.wide ? 2 : 1;
        const char16_t* chars = strings_.characters(e);
        // A string's header and its first character (both halves of a pair) stay
        // in one record.
        const std::size_t firstUnits = wholeUnits(chars, e.length, 1) == 0 ? 2 : std::min<std::size_t>(e.length, 1);
        if (g.openLength() + 3 + firstUnits * charSize > BiffBuffer::maxRecordData) {
            g.close();
            g.open(recContinue);
        }
        // Taken after any new CONTINUE is opened, so the bucket points at the record that holds
        // the string's header.
        if (i % dsst == 0)
            buckets.emplace_back(static_cast<std::uint32_t>(g.size()),
                                 static_cast<std::uint16_t>(g.size() - g.openStart()));
        g.u16(static_cast<std::uint16_t>(e.length));
        g.u8(e.wide ? 1 : 0);
        std::size_t left = e.length;
        for (;;) {
            // Counts whole characters of the string's width that still fit; e.g. 10 free bytes
            // hold 10 one-byte characters or 5 UTF-16 units.
            const std::size_t room = (BiffBuffer::maxRecordData - g.openLength()) / charSize;
            // A record never ends between the two halves of a surrogate pair.
            const std::size_t count = wholeUnits(chars, left, room);
            if (e.wide)
                g.utf16(chars, count);
            else
                g.latin1(chars, count);
            chars += count;
            left -= count;
            if (left == 0)
                break;
            // The rest continues in the next record, which repeats the character width.
            g.close();
            g.open(recContinue);
            g.u8(e.wide ? 1 : 0);
        }
    }
    g.close();

    g.open(recExtSst);
    g.u16(dsst);
    for (const auto& [position, offset] : buckets) {
        g.u32(position);
        g.u16(offset);
        g.u16(0);
    }
    g.close();
}

// Builds the globals in order: BOF, CODEPAGE, WINDOW1, DATE1904 set to 0, four FONTs and the
// custom FORMATs. Then come the 15 style XFs, XF 15, and the xf() XFs in index order from 16,
// followed by STYLE, PALETTE when colours were used, one BOUNDSHEET per sheet, the string table
// and EOF. The positions of the BOUNDSHEET offset fields go to sheetOffsetFields for onEnd to
// patch.
void XlsSheetWriter::buildGlobals(BiffBuffer& g, std::vector<std::size_t>& sheetOffsetFields) const
{
    bof(g, 0x0005);
    g.open(recCodepage);
    g.u16(1200); // UTF-16
    g.close();
    g.open(recWindow1);
    g.u16(0);
    g.u16(0);
    g.u16(0x3000);
    g.u16(0x2000);
    g.u16(0x0038); // scroll bars and sheet tabs shown
    g.u16(0);      // active sheet
    g.u16(0);      // first visible tab
    g.u16(1);      // selected sheets
    g.u16(600);    // tab bar width ratio
    g.close();
    g.open(recDate1904);
    g.u16(0);
    g.close();

    // Fonts 0 (regular) and 1 (bold), and two more regular ones: a workbook has at
    // least four, and the index 4 is never used.
    for (int i = 0; i < 4; ++i) {
        g.open(recFont);
        g.u16(200);            // 10 pt
        g.u16(i == 1 ? 1 : 0); // the bold bit, which some readers take instead of the weight
        g.u16(0x7FFF);         // automatic colour
        g.u16(i == 1 ? 700 : 400);
        g.u16(0);
        g.u8(0);
        g.u8(0);
        g.u8(204); // Cyrillic character set
        g.u8(0);
        g.u8(5);
        g.u8(0);
        for (char c : {'A', 'r', 'i', 'a', 'l'})
            g.u8(static_cast<std::uint8_t>(c));
        g.close();
    }

    // Written in list order, so the index written here is the one numberFormatIndex returned for
    // the code.
    for (std::size_t i = 0; i < numberFormatList_.size(); ++i) {
        const QString& text = numberFormatList_[i];
        g.open(recFormat);
        g.u16(static_cast<std::uint16_t>(firstCustomNumberFormat + i));
        g.u16(static_cast<std::uint16_t>(text.size()));
        g.u8(1);
        g.utf16(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
        g.close();
    }

    // The fifteen style formats (0 is "Normal"), the default cell format 15, ours.
    for (int i = 0; i < 15; ++i)
        xfRecord(g, 0, 0, true, 0x20, false, 0);
    xfRecord(g, 0, 0, false, 0x20, false, 0);
    for (const CellXf& cell : xfs_)
        xfRecord(g, cell.font, cell.numberFormat, false, cell.alignment, cell.borders, cell.fillColour);
    g.open(recStyle);
    g.u16(0x8000); // built-in style on format 0
    g.u8(0);       // "Normal"
    g.u8(0xFF);
    g.close();

    // Lists indices 8 to 63, 56 colours: 8 is black, the custom colours start at 10, and every
    // other entry is white. Without any fill colour, no PALETTE record is written.
    if (!palette_.empty()) {
        g.open(recPalette);
        g.u16(56);
        for (int index = 8; index < 64; ++index) {
            QRgb colour = 0xFFFFFF;
            if (index == blackColour)
                colour = 0x000000;
            else if (index >= firstCustomColour &&
                     index - firstCustomColour < static_cast<int>(palette_.size()))
                colour = palette_[index - firstCustomColour];
            g.u8(static_cast<std::uint8_t>(qRed(colour)));
            g.u8(static_cast<std::uint8_t>(qGreen(colour)));
            g.u8(static_cast<std::uint8_t>(qBlue(colour)));
            g.u8(0);
        }
        g.close();
    }

    for (const SheetInfo& sheet : sheets_) {
        g.open(recBoundSheet);
        sheetOffsetFields.push_back(g.size());
        g.u32(0); // the sheet's offset in the stream, patched once the global part is complete
        g.u8(0);  // visible
        g.u8(0);  // worksheet
        shortName(g, sheet.name);
        g.close();
    }

    writeSharedStrings(g);
    eof(g);
}

// The Workbook stream is the globals followed by the scratch file byte for byte, so a sheet's
// offset is the globals' size plus its scratch offset. E.g. 3,000 bytes of globals and a sheet at
// scratch offset 1,200,000 give 1,203,000. A 2,000-byte stream is padded with 2,096 zero bytes up
// to 4096.
void XlsSheetWriter::onEnd()
{
    finishSheet();

    BiffBuffer globals;
    std::vector<std::size_t> offsetFields;
    buildGlobals(globals, offsetFields);
    for (std::size_t i = 0; i < sheets_.size(); ++i)
        globals.patchU32(offsetFields[i], static_cast<std::uint32_t>(globals.size() + sheets_[i].offset));

    // A stream under 4096 bytes would have to go to the mini stream: pad it after
    // the last sheet's end instead.
    const std::uint64_t content = globals.size() + scratch_->size();
    const std::uint64_t streamSize = std::max<std::uint64_t>(content, 4096);
    // Streams past 0x7FFFFFFF bytes throw ExportError before the target file is opened.
    if (streamSize > 0x7FFFFFFF)
        throw ExportError(QStringLiteral("файл XLS не может быть больше 2 ГБ"));

    FileSink out(path_);
    writeCompoundFile(out, QStringLiteral("Workbook"), streamSize, [&](FileSink& sink) {
        sink.write(globals.data(), globals.size());
        scratch_->copyTo(sink);
        const std::vector<char> padding(static_cast<std::size_t>(streamSize - content), 0);
        sink.write(padding.data(), padding.size());
    });
    out.close();
    // The scratch file is released once its bytes have been copied into the workbook.
    scratch_.reset();
}

} // namespace platform::exporting
