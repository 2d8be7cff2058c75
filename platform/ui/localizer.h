#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <span>
#include <vector>

// The Russian texts that the platform widgets show by themselves (totals,
// prompts, filter pop-ups, group-by box, date buttons, preview, field list).
// They come from the translation table CXLOCALIZATION, then from a fixed list
// of replacements applied after it, so a replacement wins over the table.
namespace platform::ui {

struct TranslationLine
{
    QString id;
    QString text; // as written between the quotes; a literal backslash-n stays two characters
};

// A translation table: "[<locale>]" section lines, then id="text" lines, in
// Windows-1251 with CR LF line ends.
class TranslationTable
{
public:
    // Parses the bytes; throws AppError on a line that is not id="text".
    static TranslationTable parse(const QByteArray& cp1251);

    // The lines of the section of the given locale, in file order.
    const std::vector<TranslationLine>& section(int locale) const;
    std::vector<int> locales() const;

private:
    QHash<int, std::vector<TranslationLine>> sections_;
};

struct StringReplacement
{
    const char* id;
    const char* text; // UTF-8
};

// The replacements, in the order they are made.
std::span<const StringReplacement> stringReplacements();

// The identifiers of the four shell file-list column captions, which the table
// cannot name: they are reached by their default English texts.
inline constexpr const char* kShellListName = "Name";
inline constexpr const char* kShellListSize = "Size";
inline constexpr const char* kShellListType = "Type";
inline constexpr const char* kShellListModified = "Modified";

// The strings of the platform: identifier -> text.
class Localizer
{
public:
    // Applies the lines of one locale's section: each identifier gets its text.
    void applyTable(const TranslationTable& table, int locale);
    // Replaces one string's text (a later call wins).
    void setResourceString(const QString& id, const QString& text);

    bool contains(const QString& id) const { return strings_.contains(id); }
    // The stored text, backslash-n pairs as written; throws std::out_of_range for an unknown id.
    QString raw(const QString& id) const;
    int size() const { return int(strings_.size()); }

private:
    QHash<QString, QString> strings_;
};

// The locale of the program's texts (Russian).
inline constexpr int kRussianLocale = 1049;

// The Qt resource path of the shipped translation table.
inline constexpr const char* kTranslationResource = ":/forms/CXLOCALIZATION";

// The bytes of the shipped translation table.
QByteArray shippedTranslationTable();

// Fills the process-wide strings: the shipped table for the Russian locale, then
// every replacement in order. Done once; later calls change nothing.
void installLocalization();

// The process-wide string of an identifier, as a widget shows it: a trailing
// " \n" pair is dropped and an inner "\n" pair becomes a line break. Installs the
// localization on first use; throws std::out_of_range for an unknown identifier.
QString text(const char* id);

// The process-wide localizer (installed on first use).
const Localizer& localizer();

} // namespace platform::ui
