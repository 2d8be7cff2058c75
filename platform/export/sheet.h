#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

// The sheet model every export writer reads: one table of typed cells, fed row by
// row in order, independent of the view that produced it. A grid or cross-tab
// adapter declares the sheet (name, column widths, cell formats) once, then hands
// over its rows; a writer never looks back at an earlier row and never asks the
// view for anything, so a million-row grid streams through in bounded memory.
namespace platform::exporting {

enum class HorizontalAlignment : std::uint8_t
{
    General, // numbers to the right, text to the left
    Left,
    Center,
    Right
};

enum class VerticalAlignment : std::uint8_t
{
    Bottom,
    Center,
    Top
};

// How a cell looks: the number format and the visual style. An adapter declares
// the few combinations it needs up front (body cells per column, header cells,
// totals) and refers to them by index from every cell.
struct CellFormat
{
    // Display format of numbers in the FormatFloat notation ("###,###,###,##0.00",
    // "0.00%" with "%" a literal sign). Empty: the general format. Dates always show
    // as dd.mm.yyyy, date-times as dd.mm.yyyy hh:mm:ss.
    QString pattern;
    bool bold = false;
    QColor fill; // invalid: no fill
    HorizontalAlignment horizontal = HorizontalAlignment::General;
    VerticalAlignment vertical = VerticalAlignment::Bottom;
    bool wrap = false;
    bool borders = false; // a thin line on all four sides

    friend bool operator==(const CellFormat&, const CellFormat&) = default;
};

enum class CellKind : std::uint8_t
{
    Empty,
    Number,   // double
    Money,    // signed count of ten-thousandths (platform::format::Money::raw())
    Integer,  // int64
    Text,     // UTF-16 text
    Date,     // a calendar day
    DateTime, // a day and a time of day
    Boolean
};

// One cell. Text is a view: the caller keeps it alive until writeRow returns, so
// a row costs no allocation. `display` is the text the view shows for the cell
// (with its number format applied, a lookup's name for an id); writers that
// produce text (text, HTML) use it when present, spreadsheet writers store the
// typed value and the format instead.
struct Cell
{
    static constexpr std::uint16_t noFormat = std::numeric_limits<std::uint16_t>::max();

    CellKind kind = CellKind::Empty;
    std::uint16_t format = noFormat; // index into SheetLayout::formats
    union {
        double number;
        std::int64_t integer; // Integer, Money (ten-thousandths), Date (Julian day)
        bool boolean;
    };
    std::int32_t msecsOfDay = 0; // DateTime: the time of day of the Julian day in `integer`
    QStringView text;
    QStringView display;

    Cell() : integer(0) {}

    static Cell empty(std::uint16_t format = noFormat);
    static Cell fromNumber(double value, std::uint16_t format = noFormat);
    static Cell fromMoney(std::int64_t tenThousandths, std::uint16_t format = noFormat);
    static Cell fromInteger(std::int64_t value, std::uint16_t format = noFormat);
    static Cell fromText(QStringView value, std::uint16_t format = noFormat);
    static Cell fromDate(QDate value, std::uint16_t format = noFormat);
    // The local date and time as the view shows it; no time zone is applied.
    static Cell fromDateTime(const QDateTime& value, std::uint16_t format = noFormat);
    static Cell fromBoolean(bool value, std::uint16_t format = noFormat);

    Cell& withDisplay(QStringView shown)
    {
        display = shown;
        return *this;
    }

    // The cell's value as a spreadsheet number: Money in units, dates as days since
    // 30.12.1899 with the time as a fraction (the 1900 date system); booleans 1/0.
    double spreadsheetNumber() const;
    // The text writers' fallback when no display text is given: numbers in the
    // general form with a decimal comma, dates dd.MM.yyyy, booleans "Да"/"Нет".
    QString plainText() const;
};

// A merged range anchored at a cell of the row that carries it: `columns` wide and
// `rows` high (the anchor's row included). It travels with its first row because
// a streaming writer must know of it before it writes that row. The anchor holds
// the value; cells covered by the range are written blank in the anchor's format,
// whatever the caller puts there.
struct Merge
{
    int column = 0;
    int columns = 1;
    int rows = 1;
};

// One row: cells[i] is column i; missing trailing cells are empty. Header rows are
// the leading rows of the sheet (column captions, cross-tab column headers); a
// writer that has to continue on a further sheet repeats them there.
struct SheetRow
{
    SheetRow(std::span<const Cell> rowCells, std::span<const Merge> rowMerges = {}, bool isHeader = false)
        : cells(rowCells), merges(rowMerges), header(isHeader)
    {}

    std::span<const Cell> cells;
    std::span<const Merge> merges;
    bool header = false;
};

struct SheetLayout
{
    QString name; // the sheet's name; empty: "Лист1"
    // Width of each column in characters of the default font (as spreadsheets
    // count); 0 or missing: the default width.
    std::vector<double> columnWidths;
    std::vector<CellFormat> formats;
};

// A streaming writer of one sheet: begin once, rows in order, end once. The public
// calls check the order and the cells (format indices, merges inside the sheet's
// columns) so that each format only implements the writing. Errors are thrown as
// ExportError; after a throw the writer's output is worthless (the export file
// discards it).
class SheetWriter
{
public:
    virtual ~SheetWriter() = default;

    void begin(const SheetLayout& layout);
    void writeRow(const SheetRow& row);
    void end();

    // True once end() has returned: the output is complete.
    bool finished() const { return state_ == State::Finished; }

protected:
    virtual void onBegin(const SheetLayout& layout) = 0;
    // `index` counts the rows from 0.
    virtual void onRow(const SheetRow& row, int index) = 0;
    virtual void onEnd() = 0;

    const SheetLayout& layout() const { return layout_; }
    // The sheet's width: the column widths given or the widest row seen so far.
    int columnCount() const { return columnCount_; }

private:
    enum class State
    {
        Fresh,
        Writing,
        Finished
    };

    SheetLayout layout_;
    State state_ = State::Fresh;
    int rows_ = 0;
    int columnCount_ = 0;
    bool bodyStarted_ = false;
};

} // namespace platform::exporting
