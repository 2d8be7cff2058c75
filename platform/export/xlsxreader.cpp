#include "platform/export/xlsxreader.h"

#include "platform/ui/apperror.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>
#include <minizip/unzip.h>

namespace platform::exporting {

namespace {

AppError damaged(const QString& fileName)
{
    return AppError(QStringLiteral("Файл «%1» не является книгой Excel (XLSX) или поврежден")
                        .arg(QFileInfo(fileName).fileName()));
}

// The zip of a workbook; parts read whole by their name.
class Zip
{
public:
    explicit Zip(const QString& fileName) : name_(fileName)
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

    bool has(const QString& part) const
    {
        return unzLocateFile(file_, part.toUtf8().constData(), 0) == UNZ_OK;
    }

    // The part's bytes; throws for a part that is missing or cannot be inflated.
    QByteArray read(const QString& part) const
    {
        if (unzLocateFile(file_, part.toUtf8().constData(), 0) != UNZ_OK ||
            unzOpenCurrentFile(file_) != UNZ_OK)
            throw damaged(name_);
        QByteArray bytes;
        char buffer[65536];
        int got = 0;
        while ((got = unzReadCurrentFile(file_, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, got);
        const int closed = unzCloseCurrentFile(file_);
        if (got < 0 || closed != UNZ_OK)
            throw damaged(name_);
        return bytes;
    }

private:
    QString name_;
    unzFile file_ = nullptr;
};

// Number formats that show a date or a time: the built-in ones and custom codes
// with date letters outside quotes and brackets.
bool isDateFormatCode(const QString& code)
{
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
std::vector<bool> dateStyles(const QByteArray& xml)
{
    QSet<int> customDates;
    std::vector<bool> styles;
    QXmlStreamReader reader(xml);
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
QString readRichText(QXmlStreamReader& reader)
{
    const QString end = reader.name().toString();
    QString text;
    int skip = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == QLatin1String("rPh"))
                ++skip;
            else if (reader.name() == QLatin1String("t") && skip == 0)
                text += reader.readElementText();
        } else if (reader.isEndElement()) {
            if (reader.name() == QLatin1String("rPh"))
                --skip;
            else if (reader.name() == end)
                break;
        }
    }
    return text;
}

QStringList sharedStrings(const QByteArray& xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("si"))
            strings << readRichText(reader);
    }
    if (reader.hasError())
        throw AppError(QStringLiteral("Ошибка в списке строк книги: %1").arg(reader.errorString()));
    return strings;
}

// A serial day number of the 1900 date system as a date, or a date and time.
QVariant serialDate(double serial)
{
    const QDate base(1899, 12, 30);
    const double days = std::floor(serial);
    const QDate date = base.addDays(qint64(days));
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
    QHash<QString, QString> targets;
    {
        QXmlStreamReader reader(zip.read(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("Relationship"))
                targets.insert(reader.attributes().value(QLatin1String("Id")).toString(),
                               reader.attributes().value(QLatin1String("Target")).toString());
        }
        if (reader.hasError())
            throw damaged(fileName);
    }
    std::vector<Part> parts;
    QXmlStreamReader reader(zip.read(QStringLiteral("xl/workbook.xml")));
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("sheet"))
            continue;
        const auto attributes = reader.attributes();
        QString id;
        for (const auto& a : attributes)
            if (a.name() == QLatin1String("id"))
                id = a.value().toString();
        QString target = targets.value(id);
        if (target.isEmpty())
            throw damaged(fileName);
        if (target.startsWith(QLatin1Char('/')))
            target = target.mid(1);
        else
            target = QStringLiteral("xl/") + target;
        parts.push_back({attributes.value(QLatin1String("name")).toString(), target});
    }
    if (reader.hasError())
        throw damaged(fileName);
    return parts;
}

XlsxSheet readSheet(const QByteArray& xml, const QString& name, const QStringList& strings,
                    const std::vector<bool>& dates, const QString& fileName)
{
    XlsxSheet sheet;
    sheet.name = name;
    QXmlStreamReader reader(xml);
    int row = -1;
    int column = -1;
    QString type;
    int style = -1;
    QVariant value;
    bool inCell = false;
    const auto put = [&] {
        if (row < 0 || column < 0 || !value.isValid())
            return;
        if (int(sheet.rows.size()) <= row)
            sheet.rows.resize(std::size_t(row) + 1);
        auto& cells = sheet.rows[std::size_t(row)];
        if (int(cells.size()) <= column)
            cells.resize(std::size_t(column) + 1);
        cells[std::size_t(column)] = value;
        sheet.columnCount = std::max(sheet.columnCount, column + 1);
    };
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto element = reader.name();
            if (element == QLatin1String("row")) {
                const auto r = reader.attributes().value(QLatin1String("r"));
                row = r.isEmpty() ? row + 1 : r.toInt() - 1;
                column = -1;
            } else if (element == QLatin1String("c")) {
                const auto attributes = reader.attributes();
                const auto reference = attributes.value(QLatin1String("r"));
                if (reference.isEmpty()) {
                    ++column;
                } else {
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
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int index = text.toInt(&ok);
                    if (!ok || index < 0 || index >= strings.size())
                        throw damaged(fileName);
                    value = strings.at(index);
                } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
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
                value = readRichText(reader);
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("c")) {
            put();
            inCell = false;
        }
    }
    if (reader.hasError())
        throw damaged(fileName);
    for (auto& cells : sheet.rows)
        cells.resize(std::size_t(sheet.columnCount));
    return sheet;
}

} // namespace

std::pair<int, int> cellReference(QStringView reference)
{
    int i = 0;
    int column = 0;
    while (i < reference.size() && reference[i].isLetter()) {
        const QChar c = reference[i].toUpper();
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return {-1, -1};
        column = column * 26 + (c.unicode() - 'A' + 1);
        ++i;
    }
    if (i == 0 || i == reference.size())
        return {-1, -1};
    bool ok = false;
    const int row = reference.mid(i).toInt(&ok);
    if (!ok || row < 1)
        return {-1, -1};
    return {row - 1, column - 1};
}

XlsxWorkbook readXlsx(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        throw AppError(QStringLiteral("Файл «%1» не найден").arg(fileName));
    const Zip zip(fileName);
    if (!zip.has(QStringLiteral("xl/workbook.xml")))
        throw damaged(fileName);
    const QStringList strings = zip.has(QStringLiteral("xl/sharedStrings.xml"))
                                    ? sharedStrings(zip.read(QStringLiteral("xl/sharedStrings.xml")))
                                    : QStringList();
    const std::vector<bool> dates = zip.has(QStringLiteral("xl/styles.xml"))
                                        ? dateStyles(zip.read(QStringLiteral("xl/styles.xml")))
                                        : std::vector<bool>();
    XlsxWorkbook workbook;
    for (const Part& part : sheetParts(zip, fileName))
        workbook.sheets.push_back(readSheet(zip.read(part.path), part.name, strings, dates, fileName));
    return workbook;
}

} // namespace platform::exporting
