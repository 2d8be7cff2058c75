/*
 * Reads the cell values of an .xlsx workbook into memory for viewing. readXlsx checks that the
 * file exists and turns failures into AppError. readWorkbook opens the zip, reads the shared
 * strings and which styles show dates, then reads each sheet in workbook order, located through
 * the relationships part. Every part is inflated a piece at a time through PartDevice into a
 * QXmlStreamReader. One Budget, shared by all parts, limits inflated bytes, values, text
 * characters and each sheet's rows times columns, so oversized input ends in a "too large"
 * AppError rather than growing memory without bound.
 */
#include "platform/export/xlsxreader.h"

#include "platform/ui/apperror.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <minizip/unzip.h>

namespace platform::exporting {

namespace {

// The error for any file that cannot be read as a workbook; it shows the file's name only, not its
// directory.
AppError damaged(const QString& fileName)
{
    return AppError(QStringLiteral("Файл «%1» не является книгой Excel (XLSX) или поврежден")
                        .arg(QFileInfo(fileName).fileName()));
}

AppError tooLarge(const QString& fileName)
{
    return AppError(QStringLiteral("Файл «%1» слишком велик для просмотра: в нем больше данных, чем можно "
                                   "показать на экране (не более %2 ячеек на листе)")
                        .arg(QFileInfo(fileName).fileName())
                        .arg(XlsxLimits::maxSheetCells));
}

// What the workbook has cost so far, against XlsxLimits; a step beyond them
// throws tooLarge.
class Budget
{
public:
    explicit Budget(const QString& fileName) : fileName_(fileName) {}

    // Whether `bytes` more inflated bytes are allowed (they are counted).
    bool inflate(std::int64_t bytes)
    {
        // Bytes are counted even when refused, so once over the limit every later call fails as
        // well.
        inflated_ += bytes;
        return inflated_ <= XlsxLimits::maxInflatedBytes;
    }
    // Negative once inflate() has gone past the limit, which makes read() refuse any part with a
    // nonzero size.
    std::int64_t inflatedLeft() const { return XlsxLimits::maxInflatedBytes - inflated_; }
    void value()
    {
        // Called for every shared string and every stored cell value.
        if (++values_ > XlsxLimits::maxValues)
            throw tooLarge(fileName_);
    }
    void text(const QString& t)
    {
        characters_ += t.size();
        if (characters_ > maxTextCharacters)
            throw tooLarge(fileName_);
    }
    void extent(int rows, int columns) const
    {
        // Multiplied in 64 bits, so a row count times a column count cannot overflow int.
        if (std::int64_t(rows) * columns > XlsxLimits::maxSheetCells)
            throw tooLarge(fileName_);
    }
    AppError tooLargeError() const { return tooLarge(fileName_); }

private:
    // Text is held as UTF-16: two bytes a character.
    static constexpr std::int64_t maxTextCharacters = 64ll * 1024 * 1024;

    QString fileName_;
    std::int64_t inflated_ = 0;
    std::int64_t values_ = 0;
    std::int64_t characters_ = 0;
};

// One part of the zip as a stream, inflated a piece at a time as the XML reader
// asks for it, so that a part never sits in memory whole. Past the budget it
// reports an error (the reader stops) and says so in overBudget().
class PartDevice : public QIODevice
{
public:
    // Opens itself read-only at once for QXmlStreamReader. The zip's current file must already be
    // open; the destructor closes it unless the end of the data closed it first.
    PartDevice(unzFile file, Budget& budget) : file_(file), budget_(budget) { open(QIODevice::ReadOnly); }
    ~PartDevice() override
    {
        if (!closed_)
            unzCloseCurrentFile(file_);
    }

    bool isSequential() const override { return true; }
    // Also waits until QIODevice's own buffer has drained.
    bool atEnd() const override { return finished_ && QIODevice::bytesAvailable() == 0; }
    bool overBudget() const { return overBudget_; }
    bool failed() const { return failed_; }

protected:
    // Hands over at most 1 MiB per call. Every -1 means the stream has ended, and the flags tell
    // why: failed_ for an inflate or CRC error, overBudget_ for the budget.
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (finished_)
            return -1;
        const int got = unzReadCurrentFile(file_, data, unsigned(std::min<qint64>(maxSize, 1 << 20)));
        if (got < 0) {
            failed_ = finished_ = true;
            return -1;
        }
        if (got == 0) {
            // The end of the part: closing checks its CRC.
            finished_ = closed_ = true;
            failed_ = unzCloseCurrentFile(file_) != UNZ_OK;
            return -1;
        }
        if (!budget_.inflate(got)) {
            overBudget_ = finished_ = true;
            return -1;
        }
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    unzFile file_;
    Budget& budget_;
    bool finished_ = false;
    bool closed_ = false;
    bool failed_ = false;
    bool overBudget_ = false;
};

// The zip of a workbook; parts read by their name.
class Zip
{
public:
    // Opens the zip by the file name in filesystem encoding; a file minizip cannot open as a zip
    // throws damaged.
    Zip(const QString& fileName, Budget& budget) : name_(fileName), budget_(budget)
    {
        file_ = unzOpen64(QFile::encodeName(fileName).constData());
        if (file_ == nullptr)
            throw damaged(fileName);
    }
    ~Zip()
    {
        if (file_ != nullptr)
            unzClose(file_);
    }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    // Locating also makes the part current in the zip; read() locates it again itself.
    bool has(const QString& part) const
    {
        return unzLocateFile(file_, part.toUtf8().constData(), 0) == UNZ_OK;
    }

    // Reads the part through `parse(QXmlStreamReader&)`; throws for a part that is
    // missing, cannot be inflated or is not well-formed, and for one that would
    // inflate beyond the budget (refused at once when its header says so).
    template <class Parse> auto read(const QString& part, Parse&& parse) const
    {
        unz_file_info64 info{};
        if (unzLocateFile(file_, part.toUtf8().constData(), 0) != UNZ_OK ||
            unzGetCurrentFileInfo64(file_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw damaged(name_);
        // The size in the part's header is checked before inflating. A size above 2^62 is refused
        // before the signed cast could make it negative.
        if (std::int64_t(info.uncompressed_size) > budget_.inflatedLeft() ||
            info.uncompressed_size > (1ull << 62))
            throw budget_.tooLargeError();
        if (unzOpenCurrentFile(file_) != UNZ_OK)
            throw damaged(name_);
        PartDevice device(file_, budget_);
        QXmlStreamReader reader(&device);
        auto result = parse(reader);
        // The budget is checked before the reader's error. Stopping over budget also leaves the
        // XML unfinished, which would otherwise be reported as a damaged file.
        if (device.overBudget())
            throw budget_.tooLargeError();
        if (device.failed() || reader.hasError())
            throw damaged(name_);
        return result;
    }

private:
    QString name_;
    Budget& budget_;
    unzFile file_ = nullptr;
};

// Number formats that show a date or a time: the built-in ones and custom codes
// with date letters outside quotes and brackets.
bool isDateFormatCode(const QString& code)
{
    // Tracks quoted text and bracketed sections, and skips the character after a backslash. E.g.
    // yyyy-mm-dd shows a date, while 0.00 "days" and [Red]0 do not; the d in "days" is quoted and
    // [Red] is bracketed.
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('['))
            bracket = true;
        else if (c == QLatin1Char(']'))
            bracket = false;
        else if (bracket)
            continue;
        else if (c == QLatin1Char('\\'))
            ++i;
        else if (QStringLiteral("dDmMyYhHsS").contains(c))
            return true;
    }
    return false;
}

bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// Which cell styles (the s attribute) show dates.
std::vector<bool> dateStyles(QXmlStreamReader& reader)
{
    // customDates must be filled before the xf entries are reached; numFmts comes before cellXfs
    // in the styles part. Only xf entries inside cellXfs count, so a vector index equals a cell's
    // s attribute.
    QSet<int> customDates;
    std::vector<bool> styles;
    bool inCellXfs = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto name = reader.name();
            if (name == QLatin1String("numFmt")) {
                const int id = reader.attributes().value(QLatin1String("numFmtId")).toInt();
                if (isDateFormatCode(reader.attributes().value(QLatin1String("formatCode")).toString()))
                    customDates.insert(id);
            } else if (name == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && name == QLatin1String("xf")) {
                const int id = reader.attributes().value(QLatin1String("numFmtId")).toInt();
                styles.push_back(isBuiltInDateFormat(id) || customDates.contains(id));
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return styles;
}

// The text of an <si> or <is> element: its <t> runs joined (phonetic runs left out).
QString readRichText(QXmlStreamReader& reader, Budget& budget)
{
    // Called with the reader on the <si> or <is> start element, and reads up to the end element of
    // the same name. skip counts the open rPh elements so that t runs inside them are ignored, and
    // each run taken is charged to the text budget.
    const QString end = reader.name().toString();
    QString text;
    int skip = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == QLatin1String("rPh"))
                ++skip;
            else if (reader.name() == QLatin1String("t") && skip == 0) {
                const QString run = reader.readElementText();
                budget.text(run);
                text += run;
            }
        } else if (reader.isEndElement()) {
            if (reader.name() == QLatin1String("rPh"))
                --skip;
            else if (reader.name() == end)
                break;
        }
    }
    return text;
}

QStringList sharedStrings(QXmlStreamReader& reader, Budget& budget)
{
    // Each <si> becomes one entry in order, so a cell's s index maps straight to it; each one
    // counts as a value.
    QStringList strings;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("si")) {
            strings << readRichText(reader, budget);
            budget.value();
        }
    }
    return strings;
}

// A serial day number of the 1900 date system as a date, or a date and time;
// none for a number no date can have.
QVariant serialDate(double serial)
{
    // Beyond the year 9999 a spreadsheet shows no date either.
    if (!std::isfinite(serial) || serial < -693593.0 || serial > 2958466.0)
        return serial;
    // Whole days are added to the base and the fraction becomes the time of day; e.g. 2.25 gives
    // the base plus two days at 06:00, and 3.0 a date with no time.
    const QDate base(1899, 12, 30);
    const double days = std::floor(serial);
    const QDate date = base.addDays(qint64(days));
    // The fraction is rounded to whole milliseconds, and one that rounds to a full day becomes the
    // next date with no time; e.g. 5.9999999999 rounds to 86,400,000 ms.
    const qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
    if (ms == 0)
        return date;
    if (ms >= 86400000)
        return date.addDays(1);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

struct Part
{
    QString name;
    QString path;
};

// The sheets in workbook order with the paths of their parts.
std::vector<Part> sheetParts(const Zip& zip, const QString& fileName)
{
    // Maps relationship ids to targets first, then walks the sheet elements in workbook order. The
    // id attribute is matched by its local name, whatever its namespace prefix.
    const QHash<QString, QString> targets =
        zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), [](QXmlStreamReader& reader) {
            QHash<QString, QString> found;
            while (!reader.atEnd()) {
                reader.readNext();
                if (reader.isStartElement() && reader.name() == QLatin1String("Relationship"))
                    found.insert(reader.attributes().value(QLatin1String("Id")).toString(),
                                 reader.attributes().value(QLatin1String("Target")).toString());
            }
            return found;
        });
    return zip.read(QStringLiteral("xl/workbook.xml"), [&](QXmlStreamReader& reader) {
        std::vector<Part> parts;
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement() || reader.name() != QLatin1String("sheet"))
                continue;
            const auto attributes = reader.attributes();
            QString id;
            for (const auto& a : attributes)
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
            // A sheet with no matching relationship is damage. A target starting with / is taken
            // from the zip root and others relative to xl/, e.g. worksheets/sheet1.xml becomes
            // xl/worksheets/sheet1.xml.
            QString target = targets.value(id);
            if (target.isEmpty())
                throw damaged(fileName);
            if (target.startsWith(QLatin1Char('/')))
                target = target.mid(1);
            else
                target = QStringLiteral("xl/") + target;
            parts.push_back({attributes.value(QLatin1String("name")).toString(), target});
        }
        return parts;
    });
}

XlsxSheet readSheet(QXmlStreamReader& reader, const QString& name, const QStringList& strings,
                    const std::vector<bool>& dates, const QString& fileName, Budget& budget)
{
    // Keeps the current row, column, type and style across elements. A value is stored only at the
    // cell's </c>, through put; a cell without a value is not stored. A row without r is one past
    // the previous row, and a cell without r is one column right of the previous cell.
    XlsxSheet sheet;
    sheet.name = name;
    int row = -1;
    int column = -1;
    QString type;
    int style = -1;
    QVariant value;
    bool inCell = false;
    // Checks the grown extent against the budget before storing, so rowCount times columnCount
    // never passes maxSheetCells. E.g. one value at zero-based row 999 and column 99 asks for
    // 1,000 times 100 cells.
    const auto put = [&] {
        if (row < 0 || column < 0 || !value.isValid())
            return;
        const int rows = std::max(sheet.rowCount, row + 1);
        const int columns = std::max(sheet.columnCount, column + 1);
        budget.extent(rows, columns);
        budget.value();
        sheet.cells.insert(XlsxSheet::key(row, column), value);
        sheet.rowCount = rows;
        sheet.columnCount = columns;
    };
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto element = reader.name();
            if (element == QLatin1String("row")) {
                const auto r = reader.attributes().value(QLatin1String("r"));
                if (r.isEmpty()) {
                    ++row;
                } else {
                    bool ok = false;
                    row = r.toInt(&ok) - 1;
                    if (!ok || row < 0)
                        throw damaged(fileName);
                }
                if (row >= XlsxLimits::maxRows)
                    throw damaged(fileName);
                // Reset so that the first unreferenced cell of a row lands in column 0.
                column = -1;
            } else if (element == QLatin1String("c")) {
                const auto attributes = reader.attributes();
                const auto reference = attributes.value(QLatin1String("r"));
                if (reference.isEmpty()) {
                    if (++column >= XlsxLimits::maxColumns)
                        throw damaged(fileName);
                } else {
                    // A cell reference sets both row and column, overriding the row element's
                    // number.
                    const auto [r, c] = cellReference(reference);
                    if (r < 0)
                        throw damaged(fileName);
                    row = r;
                    column = c;
                }
                type = attributes.value(QLatin1String("t")).toString();
                style = attributes.hasAttribute(QLatin1String("s"))
                            ? attributes.value(QLatin1String("s")).toInt()
                            : -1;
                value = QVariant();
                inCell = true;
            } else if (inCell && element == QLatin1String("v")) {
                const QString text = reader.readElementText();
                // s indexes the shared list; str and e keep their text; b is true only for 1; d is
                // parsed as an ISO date-time. Any other type must parse as a number, which becomes
                // a date when the cell's style shows dates.
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int index = text.toInt(&ok);
                    if (!ok || index < 0 || index >= strings.size())
                        throw damaged(fileName);
                    value = strings.at(index);
                } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                    // A shared string is counted once, in the list; this text is the cell's own.
                    budget.text(text);
                    value = text;
                } else if (type == QLatin1String("b")) {
                    value = text.trimmed() == QLatin1String("1");
                } else if (type == QLatin1String("d")) {
                    value = QDateTime::fromString(text, Qt::ISODate);
                } else {
                    bool ok = false;
                    const double number = text.toDouble(&ok);
                    if (!ok)
                        throw damaged(fileName);
                    const bool isDate = style >= 0 && style < int(dates.size()) && dates[std::size_t(style)];
                    value = isDate ? serialDate(number) : QVariant(number);
                }
            } else if (inCell && element == QLatin1String("is")) {
                value = readRichText(reader, budget);
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("c")) {
            put();
            inCell = false;
        }
    }
    return sheet;
}

XlsxWorkbook readWorkbook(const QString& fileName)
{
    // Shared strings and styles are optional parts, and without styles no number is shown as a
    // date. Both are read before any sheet, so s cells can index the string list.
    Budget budget(fileName);
    const Zip zip(fileName, budget);
    if (!zip.has(QStringLiteral("xl/workbook.xml")))
        throw damaged(fileName);
    const QStringList strings =
        zip.has(QStringLiteral("xl/sharedStrings.xml"))
            ? zip.read(QStringLiteral("xl/sharedStrings.xml"),
                       [&](QXmlStreamReader& reader) { return sharedStrings(reader, budget); })
            : QStringList();
    const std::vector<bool> dates =
        zip.has(QStringLiteral("xl/styles.xml"))
            ? zip.read(QStringLiteral("xl/styles.xml"),
                       [](QXmlStreamReader& reader) { return dateStyles(reader); })
            : std::vector<bool>();
    XlsxWorkbook workbook;
    for (const Part& part : sheetParts(zip, fileName))
        workbook.sheets.push_back(zip.read(part.path, [&](QXmlStreamReader& reader) {
            return readSheet(reader, part.name, strings, dates, fileName, budget);
        }));
    return workbook;
}

} // namespace

// Splits a reference such as B12 into a zero-based (row, column), here (11, 1). Letters count in
// base 26 with A as 1, so AA is 27 and XFD is 16,384; lower case is accepted. The result is (-1,
// -1) for no letters, no digits, a fourth letter, a non-Latin letter, or a row or column out of
// range.
std::pair<int, int> cellReference(QStringView reference)
{
    // Three letters reach XFD, the last column; more can name no cell (and would
    // overflow the sum).
    constexpr int maxLetters = 3;
    qsizetype i = 0;
    int column = 0;
    while (i < reference.size() && reference[i].isLetter()) {
        const QChar c = reference[i].toUpper();
        if (c < QLatin1Char('A') || c > QLatin1Char('Z') || i == maxLetters)
            return {-1, -1};
        column = column * 26 + (c.unicode() - 'A' + 1);
        ++i;
    }
    if (i == 0 || i == reference.size() || column > XlsxLimits::maxColumns)
        return {-1, -1};
    bool ok = false;
    const int row = reference.mid(i).toInt(&ok);
    if (!ok || row < 1 || row > XlsxLimits::maxRows)
        return {-1, -1};
    return {row - 1, column - 1};
}

// The not-found message shows the path as given, while the others show the file name only.
// AppError passes through unchanged, bad_alloc becomes an out-of-memory AppError, and any other
// std::exception is reported as a damaged file.
XlsxWorkbook readXlsx(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        throw AppError(QStringLiteral("Файл «%1» не найден").arg(fileName));
    try {
        return readWorkbook(fileName);
    } catch (const AppError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw AppError(QStringLiteral("Недостаточно памяти, чтобы открыть файл «%1»")
                           .arg(QFileInfo(fileName).fileName()));
    } catch (const std::exception&) {
        throw damaged(fileName);
    }
}

} // namespace platform::exporting
