/*
 * Builds typed cells and converts them for writers, and enforces the SheetWriter call order. Each
 * factory sets kind and format and fills the one union member that kind uses. spreadsheetNumber
 * and plainText read that member back according to kind. SheetWriter's begin, writeRow and end
 * move the state from Fresh through Writing to Finished. They check formats, header order and
 * merges before handing over to onBegin, onRow and onEnd, which the format writers implement.
 */
#include "platform/export/sheet.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace platform::exporting {

namespace {

// Julian day of 30.12.1899, day 0 of the spreadsheets' 1900 date system.
constexpr std::int64_t spreadsheetEpoch = 2415019;
// Turns the time of day into a fraction of a day: 12:00:00 is 43200000 ms, giving 0.5.
constexpr double msecsPerDay = 86400000.0;

// Sets only kind and format; the union keeps the integer 0 from the default constructor until a
// factory writes it.
Cell make(CellKind kind, std::uint16_t format)
{
    Cell cell;
    cell.kind = kind;
    cell.format = format;
    return cell;
}

} // namespace

Cell Cell::empty(std::uint16_t format)
{
    return make(CellKind::Empty, format);
}

Cell Cell::fromNumber(double value, std::uint16_t format)
{
    Cell cell = make(CellKind::Number, format);
    cell.number = value;
    return cell;
}

Cell Cell::fromMoney(std::int64_t tenThousandths, std::uint16_t format)
{
    Cell cell = make(CellKind::Money, format);
    cell.integer = tenThousandths;
    return cell;
}

Cell Cell::fromInteger(std::int64_t value, std::uint16_t format)
{
    Cell cell = make(CellKind::Integer, format);
    cell.integer = value;
    return cell;
}

Cell Cell::fromText(QStringView value, std::uint16_t format)
{
    Cell cell = make(CellKind::Text, format);
    cell.text = value;
    return cell;
}

// An invalid date yields an Empty cell in the same format instead of a Date.
Cell Cell::fromDate(QDate value, std::uint16_t format)
{
    if (!value.isValid())
        return make(CellKind::Empty, format);
    Cell cell = make(CellKind::Date, format);
    cell.integer = value.toJulianDay();
    return cell;
}

Cell Cell::fromDateTime(const QDateTime& value, std::uint16_t format)
{
    if (!value.isValid())
        return make(CellKind::Empty, format);
    Cell cell = make(CellKind::DateTime, format);
    cell.integer = value.date().toJulianDay();
    cell.msecsOfDay = value.time().msecsSinceStartOfDay();
    return cell;
}

Cell Cell::fromBoolean(bool value, std::uint16_t format)
{
    Cell cell = make(CellKind::Boolean, format);
    cell.boolean = value;
    return cell;
}

double Cell::spreadsheetNumber() const
{
    switch (kind) {
    case CellKind::Number:
        return number;
    case CellKind::Money:
        return static_cast<double>(integer) / 10000.0;
    case CellKind::Integer:
        return static_cast<double>(integer);
    case CellKind::Date:
        // Example: Julian day 2415021 (01.01.1900) gives 2, since day 0 is 2415019.
        return static_cast<double>(integer - spreadsheetEpoch);
    case CellKind::DateTime:
        // Example: 01.01.1900 at 18:00 gives 2 + 64800000 / 86400000 = 2.75.
        return static_cast<double>(integer - spreadsheetEpoch) + msecsOfDay / msecsPerDay;
    case CellKind::Boolean:
        return boolean ? 1.0 : 0.0;
    case CellKind::Empty:
    case CellKind::Text:
        break;
    }
    // Empty and Text cells, which carry no number, give 0.
    return 0.0;
}

QString Cell::plainText() const
{
    switch (kind) {
    case CellKind::Empty:
        return {};
    case CellKind::Number: {
        // Fifteen significant digits may still produce an exponent form; only the decimal point
        // becomes a comma, so 1234.5 reads "1234,5".
        QString text = QString::number(number, 'g', 15);
        text.replace(u'.', u',');
        return text;
    }
    case CellKind::Money: {
        // The magnitude is taken in unsigned arithmetic, so even the most negative int64 converts
        // without signed overflow.
        const std::uint64_t magnitude =
            integer < 0 ? 0 - static_cast<std::uint64_t>(integer) : static_cast<std::uint64_t>(integer);
        QString text = QString::number(magnitude / 10000);
        // Example: -12345600 has magnitude 12345600, so 1234 units and fraction 5600. The fraction
        // shortens to "56", giving "-1234,56"; a fraction of 5 pads to "0005".
        if (const std::uint64_t fraction = magnitude % 10000; fraction != 0) {
            QString digits = QString::number(fraction).rightJustified(4, u'0');
            while (digits.endsWith(u'0'))
                digits.chop(1);
            text += u',' + digits;
        }
        return integer < 0 ? u'-' + text : text;
    }
    case CellKind::Integer:
        return QString::number(integer);
    case CellKind::Text:
        return text.toString();
    case CellKind::Date:
        return QDate::fromJulianDay(integer).toString(u"dd.MM.yyyy");
    case CellKind::DateTime:
        return QDate::fromJulianDay(integer).toString(u"dd.MM.yyyy") + u' ' +
               QTime::fromMSecsSinceStartOfDay(msecsOfDay).toString(u"HH:mm:ss");
    case CellKind::Boolean:
        return boolean ? QStringLiteral("Да") : QStringLiteral("Нет");
    }
    return {};
}

} // namespace platform::exporting

namespace platform::exporting {

void SheetWriter::begin(const SheetLayout& layout)
{
    // begin is accepted only from Fresh, so a finished writer cannot be restarted either.
    if (state_ != State::Fresh)
        throw std::logic_error("SheetWriter::begin called twice");
    // The index noFormat means no format, so at most noFormat - 1 formats can be declared.
    if (layout.formats.size() >= Cell::noFormat)
        throw std::logic_error("SheetWriter: too many cell formats");
    layout_ = layout;
    if (layout_.name.isEmpty())
        layout_.name = QStringLiteral("Лист1");
    // The sheet's width starts from the declared columns and only grows with wider rows in
    // writeRow.
    columnCount_ = static_cast<int>(layout_.columnWidths.size());
    state_ = State::Writing;
    onBegin(layout_);
}

void SheetWriter::writeRow(const SheetRow& row)
{
    if (state_ != State::Writing)
        throw std::logic_error("SheetWriter::writeRow outside begin/end");
    // Once a non-header row has been seen, any later header row is rejected.
    if (row.header && bodyStarted_)
        throw std::logic_error("SheetWriter: header rows must lead the sheet");
    bodyStarted_ = bodyStarted_ || !row.header;
    const std::size_t formatCount = layout_.formats.size();
    for (const Cell& cell : row.cells) {
        // noFormat passes the check because it refers to no entry of formats.
        if (cell.format != Cell::noFormat && cell.format >= formatCount)
            throw std::logic_error("SheetWriter: cell format index out of range");
    }
    int width = static_cast<int>(row.cells.size());
    for (const Merge& merge : row.merges) {
        // A range must lie at a non-negative column and span more than one cell. Example: column 3
        // with 3 columns widens the row to 6.
        if (merge.column < 0 || merge.columns < 1 || merge.rows < 1 ||
            (merge.columns == 1 && merge.rows == 1))
            throw std::logic_error("SheetWriter: malformed merged range");
        width = std::max(width, merge.column + merge.columns);
    }
    // Updated before onRow, so the writer's columnCount() already includes this row.
    columnCount_ = std::max(columnCount_, width);
    onRow(row, rows_);
    // Counted only after onRow returns, so a row whose writing throws gets no index.
    ++rows_;
}

void SheetWriter::end()
{
    if (state_ != State::Writing)
        throw std::logic_error("SheetWriter::end outside begin");
    // The state becomes Finished only if onEnd returns; a throw leaves finished() false.
    onEnd();
    state_ = State::Finished;
}

} // namespace platform::exporting
