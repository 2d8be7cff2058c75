#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <stdexcept>

namespace platform::ini {

class IniDocument;

// A settings file that could not be written (or, before a write, read); what() is
// the Russian message in UTF-8.
class IniError : public std::runtime_error
{
public:
    explicit IniError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// A settings file in INI form (UTF-8 text), read and written the way the original
// platform's settings class does:
// - every read opens, reads and closes the file; nothing is cached, so each call
//   sees what the previous write left;
// - every write reaches the file at once, through a temporary file in the same
//   folder renamed over the old one, so a failure never leaves half a file;
// - a missing or unreadable file reads as a file without sections; the first write
//   creates it; a write that cannot be made throws IniError and changes nothing;
// - sections and keys are found without regard to case; the file's other lines
//   (comments, blank lines, unknown sections and keys) and their order are kept;
// - values are trimmed of surrounding white space and are not unquoted.
// A file that starts with a byte order mark is read in the encoding the mark names
// (UTF-8, UTF-16 little or big endian) and written back the same way; one without
// a mark that is not valid UTF-8 is read as Windows-1251 (a settings file carried
// over from the Windows version of the program) and written back as UTF-8. A file
// that cannot be read whole (bytes its encoding does not know, NUL characters) or
// that is far too large for a settings file (over 1 MB) reads as a file without
// sections and is never written: each write throws IniError saying why. So does
// anything in the file's place that is not a plain file (a folder, a FIFO, a
// device, a link to nothing): it is never opened for reading.
class IniFile
{
public:
    explicit IniFile(QString fileName);

    const QString& fileName() const { return fileName_; }

    // Why the file is read as empty and never written (too large, cannot be read
    // whole), as the Russian message for the user; empty for a file without fault.
    QString refusal() const;

    // Removes the temporary files that writers of this file killed half way left
    // beside it (only those of processes that no longer run).
    void removeStaleTemporaries() const;

    // A section counts as present only when it holds at least one key.
    bool sectionExists(QStringView section) const;
    bool valueExists(QStringView section, QStringView key) const;
    // The keys of the section in file order; the sections that hold keys.
    QStringList readSection(QStringView section) const;
    QStringList readSections() const;

    // A missing key gives the default; a key with an empty value gives "".
    QString readString(QStringView section, QStringView key, const QString& defaultValue) const;
    // A missing, empty or non-numeric value gives the default; decimal, or hex with "0x" or "$".
    int readInteger(QStringView section, QStringView key, int defaultValue) const;
    // A number: 0 is false, anything else true; not a number gives the default.
    bool readBool(QStringView section, QStringView key, bool defaultValue) const;
    // The short date dd.MM.yyyy; a missing, empty or unreadable date gives the default.
    QDate readDate(QStringView section, QStringView key, QDate defaultValue) const;

    // Writes throw IniError when the file cannot be written; a section or key name
    // that the file could not hold (empty, "[", "]", "=", line breaks) or a value
    // with a line break is refused the same way.
    void writeString(QStringView section, QStringView key, QStringView value);
    void writeInteger(QStringView section, QStringView key, int value);
    void writeBool(QStringView section, QStringView key, bool value);
    void writeDate(QStringView section, QStringView key, QDate value);
    void deleteKey(QStringView section, QStringView key);
    void eraseSection(QStringView section);

private:
    enum class ReadFailure
    {
        ReadsAsEmpty,
        Throws
    };

    enum class Encoding
    {
        Utf8,
        Utf8WithBom,
        Utf16LE,
        Utf16BE
    };
    struct Decoded;

    static Decoded decode(const QByteArray& bytes);
    static QByteArray encode(const QString& text, Encoding encoding);
    QString refusalText(const QString& reason) const;
    IniDocument load(ReadFailure onFailure, Encoding* encoding = nullptr) const;
    void save(const IniDocument& document, Encoding encoding);

    QString fileName_;
};

} // namespace platform::ini
