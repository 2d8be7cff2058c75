#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace platform::ini {

// The text of a settings file as lines, kept as the user wrote them: comments,
// blank lines, unknown sections and keys survive every change, and only the lines
// a change touches are rewritten.
//
// Section and key names compare without regard to case, as in Windows profile
// files. A key belongs to the first section of its name; lines before the first
// section and lines without "=" are nobody's keys. Names and values are trimmed of
// surrounding white space; values are taken as they stand, quotes included.
class IniDocument
{
public:
    IniDocument() = default;
    explicit IniDocument(QStringView text);

    QString text() const;

    // A section counts as present only when it holds at least one key.
    bool sectionExists(QStringView section) const;
    std::optional<QString> value(QStringView section, QStringView key) const;
    QStringList keys(QStringView section) const;
    QStringList sections() const;

    // Replaces the key's value in place, or adds the key at the end of its section,
    // or adds the section at the end of the text.
    void setValue(QStringView section, QStringView key, QStringView value);
    // Returns false when there was nothing to remove.
    bool removeKey(QStringView section, QStringView key);
    // Removes every section of the name with all its lines.
    bool removeSection(QStringView section);

private:
    struct Line
    {
        enum Kind
        {
            Other,
            Section,
            Key
        };
        Kind kind = Other;
        QString text;
        QString name;  // section name or key, trimmed
        QString value; // key lines only, trimmed
    };

    static Line parseLine(QString text);
    // Index of the first header of the section, or -1.
    qsizetype findSection(QStringView section) const;
    // One past the last line of the section that starts at `header`.
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype findKey(qsizetype header, QStringView key) const;

    std::vector<Line> lines_;
    QString lineEnd_ = QStringLiteral("\n");
    bool byteOrderMark_ = false;
};

} // namespace platform::ini
