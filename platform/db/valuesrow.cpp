/*
 * Recognises an INSERT INTO or UPDATE OR INSERT INTO statement whose VALUES list holds only
 * decimal integers with an optional minus sign. It rewrites the list as :V1, :V2, ... and collects
 * the numbers in list order. A first scan rejects any text containing a quote, colon, question
 * mark, slash or semicolon. startsWithWord and valuesWord then match keywords case-insensitively,
 * as whole words, in ASCII. The list is parsed literal by literal, and any other shape gives
 * nullopt.
 */
#include "platform/db/valuesrow.h"

#include "platform/db/sqltext.h"

#include <limits>

namespace platform::db {

namespace {

// Keywords are ASCII: no locale is asked.
char asciiUpper(char c)
{
    // Only a to z change; every other byte, UTF-8 bytes included, is compared as it is.
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Skips blanks, then needs the word followed by a non-identifier character. On success at moves
// past the word: for "  into t" and INTO, at becomes 6. A failed match may still have moved at
// past the blanks.
bool startsWithWord(std::string_view s, size_t& at, std::string_view upper)
{
    while (at < s.size() && detail::isBlank(s[at]))
        ++at;
    if (s.size() - at < upper.size())
        return false;
    for (size_t i = 0; i < upper.size(); ++i)
        if (asciiUpper(s[at + i]) != upper[i])
            return false;
    const size_t end = at + upper.size();
    if (end < s.size() && detail::isIdentChar(static_cast<unsigned char>(s[end])))
        return false;
    at = end;
    return true;
}

// Where the word VALUES starts, outside identifiers; npos when it is missing.
size_t valuesWord(std::string_view s, size_t from)
{
    for (size_t i = from; i + 6 <= s.size(); ++i) {
        // A V right after an identifier character cannot start the keyword, so a name such as
        // XVALUES is passed over.
        if (asciiUpper(s[i]) != 'V' || (i > 0 && detail::isIdentChar(static_cast<unsigned char>(s[i - 1]))))
            continue;
        size_t at = i;
        if (startsWithWord(s, at, "VALUES") && at == i + 6)
            return i;
    }
    return std::string_view::npos;
}

} // namespace

std::optional<ValuesRow> valuesRow(std::string_view sql)
{
    // A "-" may only be a literal's sign; it is checked where it stands.
    for (const char c : sql)
        if (c == '\'' || c == '"' || c == ':' || c == '?' || c == '/' || c == ';')
            return std::nullopt;

    size_t at = 0;
    // at is reset because the failed INSERT match may already have skipped leading blanks.
    if (!startsWithWord(sql, at, "INSERT")) {
        at = 0;
        if (!startsWithWord(sql, at, "UPDATE") || !startsWithWord(sql, at, "OR") ||
            !startsWithWord(sql, at, "INSERT"))
            return std::nullopt;
    }
    if (!startsWithWord(sql, at, "INTO"))
        return std::nullopt;
    const size_t values = valuesWord(sql, at);
    if (values == std::string_view::npos)
        return std::nullopt;
    // A minus is allowed only as a literal's sign, so one anywhere before VALUES, such as a --
    // comment, rejects the statement.
    if (sql.substr(0, values).find('-') != std::string_view::npos)
        return std::nullopt;

    // 6 is the length of VALUES.
    size_t i = values + 6;
    while (i < sql.size() && detail::isBlank(sql[i]))
        ++i;
    if (i == sql.size() || sql[i] != '(')
        return std::nullopt;
    ++i;

    ValuesRow row;
    row.text.reserve(sql.size() + 8);
    row.values.reserve(4);
    // Everything before VALUES is kept verbatim, including case and spacing.
    row.text.assign(sql.substr(0, values));
    row.text += "VALUES (";
    for (;;) {
        while (i < sql.size() && detail::isBlank(sql[i]))
            ++i;
        // The sign must touch the digits: blanks are not skipped after it, so "- 5" is rejected.
        const bool negative = i < sql.size() && sql[i] == '-';
        if (negative)
            ++i;
        const size_t digits = i;
        uint64_t magnitude = 0;
        while (i < sql.size() && sql[i] >= '0' && sql[i] <= '9') {
            magnitude = magnitude * 10 + uint64_t(sql[i] - '0');
            // The magnitude may not exceed INT64_MAX, so its negation always fits.
            // 9223372036854775808 is rejected, with or without a minus.
            if (magnitude > uint64_t(std::numeric_limits<int64_t>::max()))
                return std::nullopt;
            ++i;
        }
        // No digit where a literal should start, as in "(,1)" or "(x)", rejects the statement.
        if (i == digits)
            return std::nullopt;
        row.values.push_back(negative ? -int64_t(magnitude) : int64_t(magnitude));
        row.text += ":V";
        // Parameters are numbered from 1: "(5, -7)" becomes ":V1,:V2" with values {5, -7}.
        row.text += std::to_string(row.values.size());
        while (i < sql.size() && detail::isBlank(sql[i]))
            ++i;
        // Text that ends before the closing parenthesis is rejected.
        if (i == sql.size())
            return std::nullopt;
        if (sql[i] == ')')
            break;
        if (sql[i] != ',')
            return std::nullopt;
        // Separators are written as a bare comma, so spacing inside the list is not kept.
        row.text += ',';
        ++i;
    }
    const std::string_view rest = sql.substr(i);
    // The text after the list, closing parenthesis included, follows the same minus rule and is
    // then copied unchanged.
    if (rest.find('-') != std::string_view::npos)
        return std::nullopt;
    row.text += rest;
    return row;
}

} // namespace platform::db
