/*
 * Turns FormatFloat-style number patterns into Excel number formats and shapes sheet names to
 * Excel's limits. excelNumberFormat splits the pattern at semicolons outside quotes and hands each
 * section to translateSection. That function scans the section once to find whether grouping is
 * asked and where the integer digits end. It then copies the section, routing literal characters
 * through a LiteralRun that opens and closes the quotes. leftWhole and wholeUnits shorten UTF-16
 * text without splitting a surrogate pair, and the sheet-name functions rely on leftWhole.
 */
#include "platform/export/excelformat.h"

namespace platform::exporting {

namespace {

bool isDigitPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

// Characters Excel shows as themselves without quotes.
bool isPlainLiteral(QChar c)
{
    return c == u' ' || c == u'-' || c == u'+' || c == u'(' || c == u')' || c == u'/' || c == u':';
}

// Gathers consecutive literal characters into one double-quoted run, opened on the first character
// that needs quoting and closed by close or by the destructor.
class LiteralRun
{
public:
    explicit LiteralRun(QString& out) : out_(out) {}
    ~LiteralRun() { close(); }

    void add(QChar c)
    {
        // A double quote cannot stand inside a run, so it ends the run and is written escaped.
        // Adding a, ", b gives "a"\""b".
        if (c == u'"') {
            close();
            out_ += u"\\\"";
            return;
        }
        // Plain characters go out bare only when no run is open; inside a run they stay quoted
        // with their neighbours.
        if (!open_ && isPlainLiteral(c)) {
            out_ += c;
            return;
        }
        if (!open_) {
            out_ += u'"';
            open_ = true;
        }
        out_ += c;
    }
    void close()
    {
        if (open_)
            out_ += u'"';
        open_ = false;
    }

private:
    QString& out_;
    bool open_ = false;
};

// One section (between ";"), translated.
QString translateSection(QStringView section)
{
    // Pass 1: does the section ask for grouping, and where do the integer digits end?
    bool grouping = false;
    qsizetype lastIntegerPlaceholder = -1;
    bool inQuote = false;
    QChar quote;
    bool afterPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        // Inside quotes everything is skipped up to the matching quote character, so quoted digits
        // and commas count for nothing.
        if (inQuote) {
            inQuote = c != quote;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            inQuote = true;
            quote = c;
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            // A comma anywhere outside quotes, even after the point, asks for grouping.
            grouping = true;
        } else if (isDigitPlaceholder(c) && !afterPoint) {
            // Ends as the index of the last 0 or # before the point or exponent: for "#,##0.00" it
            // is 4.
            lastIntegerPlaceholder = i;
        } else if ((c == u'E' || c == u'e') && i + 1 < section.size() &&
                   (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            afterPoint = true; // the exponent's digits are no integer digits
        }
    }

    // Pass 2: copy, keeping a "," only where Excel reads it as grouping: before an
    // integer placeholder.
    QString out;
    bool groupingWritten = false;
    bool pointSeen = false;
    bool exponentSeen = false;
    LiteralRun literal(out);
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'\'' || c == u'"') {
            // An unterminated quote runs to the end of the section.
            const qsizetype close = section.indexOf(c, i + 1);
            const qsizetype stop = close < 0 ? section.size() : close;
            for (qsizetype k = i + 1; k < stop; ++k)
                literal.add(section[k]);
            literal.close();
            // i lands on the closing quote, and the loop's ++i steps past it.
            i = stop;
            continue;
        }
        if (isDigitPlaceholder(c)) {
            literal.close();
            // When grouping is asked but no comma has been kept yet, "#,##" goes in before the
            // last integer digit. "0," becomes "#,##0" because the trailing comma is then dropped.
            if (grouping && !groupingWritten && !pointSeen && !exponentSeen && i == lastIntegerPlaceholder) {
                // The last integer digit and no usable "," so far: group explicitly.
                out += u"#,##";
                groupingWritten = true;
            }
            out += c;
        } else if (c == u',') {
            // A comma is kept only right after a placeholder and before the last integer
            // placeholder. "#,##0.00" keeps its comma and comes out unchanged.
            if (!pointSeen && !exponentSeen && i < lastIntegerPlaceholder && out.size() > 0 &&
                isDigitPlaceholder(out.back())) {
                literal.close();
                out += c;
                groupingWritten = true;
            }
        } else if (c == u'.' && !pointSeen && !exponentSeen) {
            literal.close();
            out += c;
            pointSeen = true;
        } else if ((c == u'E' || c == u'e') && i + 1 < section.size() &&
                   (section[i + 1] == u'+' || section[i + 1] == u'-') && !exponentSeen) {
            literal.close();
            // The exponent is written as upper-case E with its sign, whatever case it had.
            out += u'E';
            out += section[i + 1];
            ++i;
            exponentSeen = true;
        } else {
            // Every other character, % and letters included, is quoted, so "0.00%" gives 0.00"%".
            literal.add(c);
        }
    }
    // Closed explicitly because the run's destructor runs only after the return value is formed,
    // too late for its quote to count on.
    literal.close();
    return out;
}

} // namespace

QString excelNumberFormat(QStringView pattern)
{
    if (pattern.isEmpty())
        return QStringLiteral("General");
    QString out;
    qsizetype start = 0;
    bool inQuote = false;
    QChar quote;
    // i runs one past the end, so the last section is translated without needing a trailing
    // semicolon.
    for (qsizetype i = 0; i <= pattern.size(); ++i) {
        if (i < pattern.size()) {
            const QChar c = pattern[i];
            if (inQuote) {
                inQuote = c != quote;
                continue;
            }
            if (c == u'\'' || c == u'"') {
                inQuote = true;
                quote = c;
                continue;
            }
            if (c != u';')
                continue;
        }
        // A semicolon precedes every section but the first, so empty sections keep their place:
        // "0;;0" stays "0;;0".
        if (start > 0)
            out += u';';
        out += translateSection(pattern.mid(start, i - start));
        start = i + 1;
    }
    // A pattern that translates to nothing, such as an empty quoted literal '', also gives
    // General.
    return out.isEmpty() ? QStringLiteral("General") : out;
}

QString excelSheetName(const QString& name)
{
    QString result = name;
    for (QChar& c : result) {
        if (c == u'[' || c == u']' || c == u':' || c == u'*' || c == u'?' || c == u'/' || c == u'\\')
            c = u'_';
    }
    // The cut comes after the replacement, at 31 UTF-16 units.
    result = leftWhole(result, 31).toString();
    return result.isEmpty() ? QStringLiteral("Лист1") : result;
}

QStringView leftWhole(QStringView text, qsizetype maxUnits)
{
    if (text.size() <= maxUnits)
        return text;
    // If unit maxUnits-1 opens a pair that unit maxUnits closes, both are dropped. With 31 units
    // and a pair at 30 and 31, 30 are kept.
    if (maxUnits > 0 && text[maxUnits - 1].isHighSurrogate() && text[maxUnits].isLowSurrogate())
        --maxUnits;
    return text.left(maxUnits);
}

std::size_t wholeUnits(const char16_t* chars, std::size_t length, std::size_t maxUnits)
{
    if (length <= maxUnits)
        return length;
    // Same rule as leftWhole, counted on raw char16_t units.
    if (maxUnits > 0 && QChar::isHighSurrogate(chars[maxUnits - 1]) && QChar::isLowSurrogate(chars[maxUnits]))
        return maxUnits - 1;
    return maxUnits;
}

QString continuationSheetName(const QString& name, int n)
{
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    // For n=2 the suffix " (2)" is 4 units, so the name is cut to 27 and the result stays within
    // 31.
    return leftWhole(excelSheetName(name), 31 - suffix.size()).toString() + suffix;
}

} // namespace platform::exporting
