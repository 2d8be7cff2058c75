/*
 * Renders a sheet as one HTML table in a UTF-8 file. onBegin opens the sink and writes the head: a
 * style block with one class per layout format, named f plus the format's index, and the column
 * widths. onRow writes each row, opening thead or tbody as header rows give way to data rows. It
 * also keeps merged ranges across rows, so the cells they cover are left out. onEnd closes the
 * open section and the sink. Each piece is built in out_ and written through put.
 */
#include "platform/export/htmlsheetwriter.h"

#include <QStringEncoder>
#include <algorithm>

namespace platform::exporting {

namespace {

// Escapes the four characters that would break element text or a double-quoted attribute; every
// other character is copied as it is, so "a<b" becomes "a&lt;b".
void appendEscaped(QString& out, QStringView text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        default:
            out += c;
        }
    }
}

// Each rule starts with a space so it drops into the ".f%1 {%2 }" pattern of onBegin. General
// alignment adds no text-align, leaving the num class or the td default in force, while
// white-space is always set one way or the other.
QString cssRules(const CellFormat& format)
{
    QString rules;
    if (format.bold)
        rules += u" font-weight: bold;";
    if (format.fill.isValid())
        rules += QStringLiteral(" background-color: %1;").arg(format.fill.name());
    switch (format.horizontal) {
    case HorizontalAlignment::General:
        break;
    case HorizontalAlignment::Left:
        rules += u" text-align: left;";
        break;
    case HorizontalAlignment::Center:
        rules += u" text-align: center;";
        break;
    case HorizontalAlignment::Right:
        rules += u" text-align: right;";
        break;
    }
    switch (format.vertical) {
    case VerticalAlignment::Bottom:
        rules += u" vertical-align: bottom;";
        break;
    case VerticalAlignment::Center:
        rules += u" vertical-align: middle;";
        break;
    case VerticalAlignment::Top:
        rules += u" vertical-align: top;";
        break;
    }
    rules += format.wrap ? u" white-space: pre-wrap;" : u" white-space: nowrap;";
    if (format.borders)
        rules += u" border: 1px solid #000000;";
    return rules;
}

// Only these kinds get the num class and so stand to the right; dates, booleans and text keep the
// left default.
bool isNumeric(CellKind kind)
{
    return kind == CellKind::Number || kind == CellKind::Money || kind == CellKind::Integer;
}

} // namespace

HtmlSheetWriter::HtmlSheetWriter(const QString& path) : path_(path) {}

HtmlSheetWriter::~HtmlSheetWriter() = default;

// Each UTF-16 unit encodes to at most three UTF-8 bytes, so three bytes per unit is room enough;
// only the bytes the encoder produced, up to the returned end, go to the sink.
void HtmlSheetWriter::put(const QString& text)
{
    utf8_.resize(text.size() * 3);
    QStringEncoder encoder(QStringEncoder::Utf8);
    char* end = encoder.appendToBuffer(utf8_.data(), text);
    sink_->write(utf8_.constData(), static_cast<std::size_t>(end - utf8_.constData()));
}

void HtmlSheetWriter::onBegin(const SheetLayout& layout)
{
    // The sink is created here, so onRow and onEnd rely on onBegin having run first.
    sink_ = std::make_unique<FileSink>(path_);
    out_ = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
    appendEscaped(out_, layout.name);
    out_ += u"</title>\n<style>\n"
            u"table { border-collapse: collapse; }\n"
            u"td, th { padding: 1px 4px; font-weight: normal; text-align: left; }\n"
            u".num { text-align: right; }\n";
    for (std::size_t i = 0; i < layout.formats.size(); ++i)
        out_ += QStringLiteral(".f%1 {%2 }\n").arg(i).arg(cssRules(layout.formats[i]));
    out_ += u"</style>\n</head>\n<body>\n<table>\n";
    if (!layout.columnWidths.empty()) {
        out_ += u"<colgroup>\n";
        for (double width : layout.columnWidths) {
            if (width > 0)
                out_ += QStringLiteral("<col style=\"width: %1ch\">\n").arg(width);
            else
                out_ += u"<col>\n";
        }
        out_ += u"</colgroup>\n";
    }
    put(out_);
}

void HtmlSheetWriter::onRow(const SheetRow& row, int index)
{
    out_.clear();
    if (row.header && !inHead_) {
        out_ += u"<thead>\n";
        inHead_ = true;
    } else if (!row.header && !inBody_) {
        if (inHead_)
            out_ += u"</thead>\n";
        out_ += u"<tbody>\n";
        inBody_ = true;
    }
    // Merges become absolute, inclusive ranges: a merge at column 2 spanning 3 columns and 2 rows
    // on row 5 covers rows 5–6, columns 2–4.
    for (const Merge& merge : row.merges)
        merges_.push_back({index, index + merge.rows - 1, merge.column, merge.column + merge.columns - 1});
    // A cell is covered when it lies inside a stored range but is not its top-left anchor, whose
    // colspan and rowspan already take its place.
    const auto isCovered = [&](int column) {
        return std::any_of(merges_.begin(), merges_.end(), [&](const Range& m) {
            return index >= m.firstRow && index <= m.lastRow && column >= m.firstColumn &&
                   column <= m.lastColumn && !(index == m.firstRow && column == m.firstColumn);
        });
    };
    const QStringView tag = row.header ? u"th" : u"td";

    out_ += u"<tr>";
    const int cellCount = static_cast<int>(row.cells.size());
    const int width = std::max(cellCount, columnCount());
    for (int column = 0; column < width; ++column) {
        if (!merges_.empty() && isCovered(column))
            continue;
        const Cell cell = column < cellCount ? row.cells[column] : Cell();
        out_ += u'<';
        out_ += tag;
        QString classes;
        if (isNumeric(cell.kind))
            classes += u"num";
        if (cell.format != Cell::noFormat)
            classes += (classes.isEmpty() ? QStringLiteral("f") : QStringLiteral(" f")) +
                       QString::number(cell.format);
        if (!classes.isEmpty())
            out_ += QStringLiteral(" class=\"%1\"").arg(classes);
        for (const Merge& merge : row.merges) {
            if (merge.column != column)
                continue;
            if (merge.columns > 1)
                out_ += QStringLiteral(" colspan=\"%1\"").arg(merge.columns);
            if (merge.rows > 1)
                out_ += QStringLiteral(" rowspan=\"%1\"").arg(merge.rows);
        }
        out_ += u'>';
        // A non-null display text wins even when empty; otherwise a text cell writes its own text
        // and any other kind its plainText().
        if (!cell.display.isNull())
            appendEscaped(out_, cell.display);
        else if (cell.kind == CellKind::Text)
            appendEscaped(out_, cell.text);
        else
            appendEscaped(out_, cell.plainText());
        out_ += u"</";
        out_ += tag;
        out_ += u'>';
    }
    out_ += u"</tr>\n";
    // Ranges ending at this row are dropped, so a range over rows 5–6 still hides cells on row 6
    // and is gone afterwards.
    std::erase_if(merges_, [&](const Range& m) { return m.lastRow <= index; });
    put(out_);
    // Checking after every row stops the export at the row whose write failed.
    sink_->throwIfFailed();
}

void HtmlSheetWriter::onEnd()
{
    out_.clear();
    if (inBody_)
        out_ += u"</tbody>\n";
    else if (inHead_)
        out_ += u"</thead>\n";
    out_ += u"</table>\n</body>\n</html>\n";
    put(out_);
    sink_->close();
}

} // namespace platform::exporting
