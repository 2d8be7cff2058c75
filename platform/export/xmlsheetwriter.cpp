/*
 * Streams a sheet into a single-worksheet SpreadsheetML workbook through QXmlStreamWriter. onBegin
 * opens the file sink and wraps it in SinkDevice, so the stream writer's bytes go to the sink. It
 * then writes the styles and column widths and leaves Workbook, Worksheet and Table open. Each
 * onRow adds one Row element, and onEnd closes the three elements and the sink, so the calls must
 * come in that order. merges_ carries each merged range from the row that starts it into the rows
 * it reaches down to, so that covered cells can be left out.
 */
#include "platform/export/xmlsheetwriter.h"

#include "platform/export/excelformat.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <algorithm>

namespace platform::exporting {

namespace {

const QString spreadsheetNs = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");

// Gives the names for the style's Horizontal attribute; General maps to nullptr, which means no
// attribute is written and the column keeps its default.
const char* horizontalName(HorizontalAlignment alignment)
{
    switch (alignment) {
    case HorizontalAlignment::Left:
        return "Left";
    case HorizontalAlignment::Center:
        return "Center";
    case HorizontalAlignment::Right:
        return "Right";
    case HorizontalAlignment::General:
        break;
    }
    return nullptr;
}

// Bottom maps to nullptr in the same way, so only Center and Top are ever written.
const char* verticalName(VerticalAlignment alignment)
{
    switch (alignment) {
    case VerticalAlignment::Center:
        return "Center";
    case VerticalAlignment::Top:
        return "Top";
    case VerticalAlignment::Bottom:
        break;
    }
    return nullptr;
}

// XML 1.0 admits no control characters but tab and line breaks.
QString xmlSafe(QStringView text)
{
    QString safe = text.toString();
    for (QChar& c : safe) {
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            c = QChar(0xFFFD);
    }
    return safe;
}

// Joins the date of a Julian day number with a time given in msecs after midnight, in ISO form, as
// ss:DateTime data. For example, 3723004 msecs gives the time part "01:02:03.004", and a Date cell
// passes 0 to get "00:00:00.000".
QString isoMoment(std::int64_t julianDay, int msecs)
{
    return QDate::fromJulianDay(julianDay).toString(Qt::ISODate) + u'T' +
           QTime::fromMSecsSinceStartOfDay(msecs).toString(u"HH:mm:ss.zzz");
}

// Writes money through the cell's own plain text for the raw value, with every comma turned into a
// point so that the Number data holds no comma.
QString moneyText(std::int64_t raw)
{
    Cell cell = Cell::fromMoney(raw);
    return cell.plainText().replace(u',', u'.');
}

} // namespace

// The device must be open for writing, or QIODevice rejects the stream writer's writes.
XmlSheetWriter::SinkDevice::SinkDevice(FileSink& sink) : sink_(sink)
{
    open(QIODevice::WriteOnly);
}

// Hands the bytes to the sink and reports all of them as written, so the stream writer never sees
// a short write; failures are left for the throwIfFailed calls in onBegin and onRow.
qint64 XmlSheetWriter::SinkDevice::writeData(const char* data, qint64 size)
{
    sink_.write(data, static_cast<std::size_t>(size));
    return size;
}

XmlSheetWriter::XmlSheetWriter(const QString& path) : path_(path) {}

XmlSheetWriter::~XmlSheetWriter() = default;

// Writes one Style element with the given id. A null format gives a style that holds only the
// number format, as used for the plain "d" and "t" styles. Child elements appear only for what the
// format has: Alignment when horizontal, vertical or wrap is set, four continuous thin borders, a
// bold Font, and a solid Interior.
void XmlSheetWriter::writeStyle(const QString& id, const CellFormat* format, const char* numberFormat)
{
    xml_.writeStartElement(spreadsheetNs, QStringLiteral("Style"));
    xml_.writeAttribute(spreadsheetNs, QStringLiteral("ID"), id);
    if (format) {
        const char* horizontal = horizontalName(format->horizontal);
        const char* vertical = verticalName(format->vertical);
        if (horizontal || vertical || format->wrap) {
            xml_.writeEmptyElement(spreadsheetNs, QStringLiteral("Alignment"));
            if (horizontal)
                xml_.writeAttribute(spreadsheetNs, QStringLiteral("Horizontal"), QLatin1String(horizontal));
            if (vertical)
                xml_.writeAttribute(spreadsheetNs, QStringLiteral("Vertical"), QLatin1String(vertical));
            if (format->wrap)
                xml_.writeAttribute(spreadsheetNs, QStringLiteral("WrapText"), QStringLiteral("1"));
        }
        if (format->borders) {
            xml_.writeStartElement(spreadsheetNs, QStringLiteral("Borders"));
            for (const char* side : {"Bottom", "Left", "Right", "Top"}) {
                xml_.writeEmptyElement(spreadsheetNs, QStringLiteral("Border"));
                xml_.writeAttribute(spreadsheetNs, QStringLiteral("Position"), QLatin1String(side));
                xml_.writeAttribute(spreadsheetNs, QStringLiteral("LineStyle"), QStringLiteral("Continuous"));
                xml_.writeAttribute(spreadsheetNs, QStringLiteral("Weight"), QStringLiteral("1"));
            }
            xml_.writeEndElement();
        }
        if (format->bold) {
            xml_.writeEmptyElement(spreadsheetNs, QStringLiteral("Font"));
            xml_.writeAttribute(spreadsheetNs, QStringLiteral("Bold"), QStringLiteral("1"));
        }
        if (format->fill.isValid()) {
            xml_.writeEmptyElement(spreadsheetNs, QStringLiteral("Interior"));
            // QColor::name() gives "#rrggbb", and it is written upper-cased, as in "#FFCC00".
            xml_.writeAttribute(spreadsheetNs, QStringLiteral("Color"), format->fill.name().toUpper());
            xml_.writeAttribute(spreadsheetNs, QStringLiteral("Pattern"), QStringLiteral("Solid"));
        }
    }
    // An explicit number format wins over the format's own pattern, so the date variant of a style
    // that has a number pattern gets the date format. A style with neither writes no NumberFormat.
    QString number = numberFormat ? QString::fromLatin1(numberFormat)
                                  : (format && !format->pattern.isEmpty() ? excelNumberFormat(format->pattern)
                                                                          : QString());
    if (!number.isEmpty()) {
        xml_.writeEmptyElement(spreadsheetNs, QStringLiteral("NumberFormat"));
        xml_.writeAttribute(spreadsheetNs, QStringLiteral("Format"), number);
    }
    xml_.writeEndElement();
}

// Opens the file and writes everything up to the first row. The sink must exist before the device
// that refers to it, and the device must exist before setDevice. Both stay alive in members
// because xml_ keeps writing to them in onRow and onEnd.
void XmlSheetWriter::onBegin(const SheetLayout& layout)
{
    sink_ = std::make_unique<FileSink>(path_);
    device_ = std::make_unique<SinkDevice>(*sink_);
    xml_.setDevice(device_.get());
    xml_.setAutoFormatting(true);
    xml_.setAutoFormattingIndent(1);
    xml_.writeStartDocument();
    xml_.writeProcessingInstruction(QStringLiteral("mso-application"),
                                    QStringLiteral("progid=\"Excel.Sheet\""));
    xml_.writeNamespace(spreadsheetNs, QStringLiteral("ss"));
    xml_.writeDefaultNamespace(spreadsheetNs);
    xml_.writeStartElement(spreadsheetNs, QStringLiteral("Workbook"));

    // Styles come before the Worksheet, and each layout format adds three styles. With 2 formats,
    // the ids are d, t, s0, s0d, s0t, s1, s1d and s1t, so onRow picks the date variant of any
    // format by appending one letter.
    xml_.writeStartElement(spreadsheetNs, QStringLiteral("Styles"));
    writeStyle(QStringLiteral("d"), nullptr, excelDateFormat);
    writeStyle(QStringLiteral("t"), nullptr, excelDateTimeFormat);
    for (std::size_t i = 0; i < layout.formats.size(); ++i) {
        const QString id = QStringLiteral("s%1").arg(i);
        writeStyle(id, &layout.formats[i], nullptr);
        writeStyle(id + u'd', &layout.formats[i], excelDateFormat);
        writeStyle(id + u't', &layout.formats[i], excelDateTimeFormat);
    }
    xml_.writeEndElement();

    xml_.writeStartElement(spreadsheetNs, QStringLiteral("Worksheet"));
    xml_.writeAttribute(spreadsheetNs, QStringLiteral("Name"), excelSheetName(layout.name));
    // Workbook, Worksheet and Table stay open after onBegin, and onEnd closes them.
    xml_.writeStartElement(spreadsheetNs, QStringLiteral("Table"));
    // Column indexes are 1-based. A width of 0 or less writes a Column with no Width, and a width
    // of 10 characters gives (10 * 7 + 5) * 0.75 = 56.25 points.
    for (std::size_t i = 0; i < layout.columnWidths.size(); ++i) {
        xml_.writeEmptyElement(spreadsheetNs, QStringLiteral("Column"));
        xml_.writeAttribute(spreadsheetNs, QStringLiteral("Index"), QString::number(i + 1));
        // Characters of the default font (7 px) plus the cell's margin, in points.
        if (layout.columnWidths[i] > 0)
            xml_.writeAttribute(spreadsheetNs, QStringLiteral("Width"),
                                QString::number((layout.columnWidths[i] * 7 + 5) * 0.75));
    }
    sink_->throwIfFailed();
}

// Writes the row at index as one Row element. Merges that start here join merges_ as inclusive
// ranges: a merge on row 4 at column 2, spanning 3 columns and 2 rows, becomes rows 4 to 5 and
// columns 2 to 4.
void XmlSheetWriter::onRow(const SheetRow& row, int index)
{
    for (const Merge& merge : row.merges)
        merges_.push_back({index, index + merge.rows - 1, merge.column, merge.column + merge.columns - 1});
    // A cell is covered when it lies inside a live range but is not that range's top-left anchor,
    // which carries the merge attributes. In the example, row 4 column 2 is written, while row 4
    // columns 3 to 4 and row 5 columns 2 to 4 are left out.
    const auto isCovered = [&](int column) {
        return std::any_of(merges_.begin(), merges_.end(), [&](const Range& m) {
            return index >= m.firstRow && index <= m.lastRow && column >= m.firstColumn &&
                   column <= m.lastColumn && !(index == m.firstRow && column == m.firstColumn);
        });
    };

    xml_.writeStartElement(spreadsheetNs, QStringLiteral("Row"));
    bool skipped = false; // a cell was left out: the next one states its column
    const int cellCount = static_cast<int>(row.cells.size());
    for (int column = 0; column < cellCount; ++column) {
        const Cell& cell = row.cells[column];
        // Holds the merge anchored at this column, if any; when there are several, the last one in
        // row.merges is used.
        const Merge* merge = nullptr;
        for (const Merge& m : row.merges) {
            if (m.column == column)
                merge = &m;
        }
        // A cell is left out when a merge covers it, or when it has no content, no format and no
        // merge; a formatted empty cell is still written so that its style shows. After a gap, the
        // next written cell states its 1-based column, so if column 0 is left out, column 1
        // carries Index 2.
        if ((!merges_.empty() && isCovered(column)) ||
            (cell.kind == CellKind::Empty && cell.format == Cell::noFormat && !merge)) {
            skipped = true;
            continue;
        }
        xml_.writeStartElement(spreadsheetNs, QStringLiteral("Cell"));
        if (skipped)
            xml_.writeAttribute(spreadsheetNs, QStringLiteral("Index"), QString::number(column + 1));
        skipped = false;
        // MergeAcross and MergeDown count the extra columns and rows beyond the anchor, so a merge
        // of 3 columns and 2 rows writes 2 and 1.
        if (merge && merge->columns > 1)
            xml_.writeAttribute(spreadsheetNs, QStringLiteral("MergeAcross"),
                                QString::number(merge->columns - 1));
        if (merge && merge->rows > 1)
            xml_.writeAttribute(spreadsheetNs, QStringLiteral("MergeDown"), QString::number(merge->rows - 1));
        // Dated cells always get a style, because only the d and t variants carry the date number
        // formats. Format 3 with a Date gives "s3d", and a DateTime with no format gives "t".
        const bool dated = cell.kind == CellKind::Date || cell.kind == CellKind::DateTime;
        if (cell.format != Cell::noFormat || dated) {
            QString style =
                cell.format != Cell::noFormat ? QStringLiteral("s%1").arg(cell.format) : QString();
            if (cell.kind == CellKind::Date)
                style += u'd';
            else if (cell.kind == CellKind::DateTime)
                style += u't';
            xml_.writeAttribute(spreadsheetNs, QStringLiteral("StyleID"), style);
        }
        const char* type = nullptr;
        switch (cell.kind) {
        case CellKind::Empty:
            break;
        case CellKind::Number:
            type = "Number";
            // Uses the shortest text that reads back to the same double, independent of locale, so
            // 0.1 is written as "0.1".
            scratch_ = QString::number(cell.number, 'g', QLocale::FloatingPointShortest);
            break;
        case CellKind::Money:
            type = "Number";
            scratch_ = moneyText(cell.integer);
            break;
        case CellKind::Integer:
            type = "Number";
            scratch_ = QString::number(cell.integer);
            break;
        case CellKind::Text:
            type = "String";
            scratch_ = xmlSafe(cell.text);
            break;
        case CellKind::Date:
            type = "DateTime";
            scratch_ = isoMoment(cell.integer, 0);
            break;
        case CellKind::DateTime:
            type = "DateTime";
            scratch_ = isoMoment(cell.integer, cell.msecsOfDay);
            break;
        case CellKind::Boolean:
            type = "Boolean";
            scratch_ = cell.boolean ? QStringLiteral("1") : QStringLiteral("0");
            break;
        }
        // Empty cells leave type null and get no Data child, so a written empty cell holds only
        // its style or merge.
        if (type) {
            xml_.writeStartElement(spreadsheetNs, QStringLiteral("Data"));
            xml_.writeAttribute(spreadsheetNs, QStringLiteral("Type"), QLatin1String(type));
            xml_.writeCharacters(scratch_);
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
    }
    xml_.writeEndElement();
    // Ranges that end at this row or earlier cannot cover any later row, so they are dropped; the
    // example range leaves after row 5.
    std::erase_if(merges_, [&](const Range& m) { return m.lastRow <= index; });
    sink_->throwIfFailed();
}

void XmlSheetWriter::onEnd()
{
    xml_.writeEndElement(); // Table
    xml_.writeEndElement(); // Worksheet
    xml_.writeEndElement(); // Workbook
    xml_.writeEndDocument();
    sink_->close();
}

} // namespace platform::exporting
