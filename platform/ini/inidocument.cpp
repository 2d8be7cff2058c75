/*
 * Splits settings text into Line records that keep each line's original text beside its parsed
 * kind, name and value, and text() joins those texts again, so lines no change touched come back
 * as written. Lookups go through findSection (first header of a name), sectionEnd (up to the next
 * header) and findKey within that range. Changes rebuild a line through parseLine so kind, name
 * and value stay in step with its text. Indices from a lookup are used at once, because an insert
 * or erase shifts every later line.
 */
#include "platform/ini/inidocument.h"

namespace platform::ini {

namespace {

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// The mark is dropped and remembered so text() puts it back. One line ending, taken from the first
// break, is used for every line written back: "a\r\nb\nc" is written with "\r\n" throughout.
IniDocument::IniDocument(QStringView text)
{
    if (text.startsWith(QChar(0xFEFF))) {
        byteOrderMark_ = true;
        text = text.sliced(1);
    }
    const qsizetype firstBreak = text.indexOf(u'\n');
    // firstBreak > 0 keeps the index from going below 0 when the text starts with "\n".
    if (firstBreak > 0 && text[firstBreak - 1] == u'\r')
        lineEnd_ = QStringLiteral("\r\n");
    qsizetype start = 0;
    // A final "\n" yields no empty last line, since start then equals size; "a\nb" comes back from
    // text() as "a\nb\n".
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QStringView line = text.sliced(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines_.push_back(parseLine(line.toString()));
        start = end + 1;
    }
}

IniDocument::Line IniDocument::parseLine(QString text)
{
    Line line;
    const QStringView trimmed = QStringView(text).trimmed();
    // "[a] x" gives section "a", as text after "]" is ignored; "[" without "]" stays Other, and
    // "[]" is a section with an empty name.
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        if (close > 0) {
            line.kind = Line::Section;
            line.name = trimmed.sliced(1, close - 1).trimmed().toString();
        }
    } else if (!trimmed.startsWith(u';') && !trimmed.startsWith(u'#')) {
        const qsizetype equals = trimmed.indexOf(u'=');
        // A key needs "=" after at least one character: "=x" stays Other, and "a = b = c" gives
        // key "a" with value "b = c".
        if (equals > 0) {
            const QStringView key = trimmed.first(equals).trimmed();
            if (!key.isEmpty()) {
                line.kind = Line::Key;
                line.name = key.toString();
                line.value = trimmed.sliced(equals + 1).trimmed().toString();
            }
        }
    }
    line.text = std::move(text);
    return line;
}

QString IniDocument::text() const
{
    QString out;
    if (byteOrderMark_)
        out += QChar(0xFEFF);
    for (const Line& line : lines_) {
        out += line.text;
        out += lineEnd_;
    }
    return out;
}

qsizetype IniDocument::findSection(QStringView section) const
{
    for (qsizetype i = 0; i < qsizetype(lines_.size()); ++i) {
        if (lines_[i].kind == Line::Section && sameName(lines_[i].name, section))
            return i;
    }
    return -1;
}

// Any later header ends the section, including one of the same name, so lines under a repeated
// header are not seen through the first.
qsizetype IniDocument::sectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < qsizetype(lines_.size()) && lines_[i].kind != Line::Section)
        ++i;
    return i;
}

qsizetype IniDocument::findKey(qsizetype header, QStringView key) const
{
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (lines_[i].kind == Line::Key && sameName(lines_[i].name, key))
            return i;
    }
    return -1;
}

// Comments and blank lines alone do not make the section present.
bool IniDocument::sectionExists(QStringView section) const
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return false;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (lines_[i].kind == Line::Key)
            return true;
    }
    return false;
}

std::optional<QString> IniDocument::value(QStringView section, QStringView key) const
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return std::nullopt;
    const qsizetype line = findKey(header, key);
    if (line < 0)
        return std::nullopt;
    return lines_[line].value;
}

QStringList IniDocument::keys(QStringView section) const
{
    QStringList out;
    const qsizetype header = findSection(section);
    if (header < 0)
        return out;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (lines_[i].kind == Line::Key)
            out += lines_[i].name;
    }
    return out;
}

QStringList IniDocument::sections() const
{
    QStringList out;
    // Names are kept once, in the spelling of their first header, and only if that first section
    // holds a key.
    for (const Line& line : lines_) {
        if (line.kind == Line::Section && !out.contains(line.name, Qt::CaseInsensitive) &&
            sectionExists(line.name))
            out += line.name;
    }
    return out;
}

void IniDocument::setValue(QStringView section, QStringView key, QStringView value)
{
    const qsizetype header = findSection(section);
    if (header < 0) {
        lines_.push_back(parseLine(u'[' + section.toString() + u']'));
        lines_.push_back(parseLine(key.toString() + u'=' + value.toString()));
        return;
    }
    const qsizetype existing = findKey(header, key);
    if (existing >= 0) {
        // Keep the key as the file spells it.
        Line& line = lines_[existing];
        // Built from the trimmed name, so indentation and spaces around "=" are lost: "  Width =
        // 10" becomes "Width=20".
        line = parseLine(line.name + u'=' + value.toString());
        return;
    }
    // After the section's last key, so that comments and blank lines that lead
    // into the next section stay with it.
    qsizetype insertAt = header + 1;
    const qsizetype end = sectionEnd(header);
    // Example: header at 3, keys at 4 and 6, a comment at 7, next header at 8: insertAt becomes 7.
    // A section without keys gets the key right after its header.
    for (qsizetype i = header + 1; i < end; ++i) {
        if (lines_[i].kind == Line::Key)
            insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + insertAt, parseLine(key.toString() + u'=' + value.toString()));
}

bool IniDocument::removeKey(QStringView section, QStringView key)
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return false;
    const qsizetype line = findKey(header, key);
    if (line < 0)
        return false;
    // Only the first matching key of the first section of the name is removed.
    lines_.erase(lines_.begin() + line);
    return true;
}

bool IniDocument::removeSection(QStringView section)
{
    bool removed = false;
    // Searches again after each erase, since erasing shifts the indices; every header of the name
    // goes, with the comments that follow it.
    for (qsizetype header = findSection(section); header >= 0; header = findSection(section)) {
        lines_.erase(lines_.begin() + header, lines_.begin() + sectionEnd(header));
        removed = true;
    }
    return removed;
}

} // namespace platform::ini
