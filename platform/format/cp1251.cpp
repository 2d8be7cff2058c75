/*
 * Converts between UTF-16 text and Windows-1251 bytes with a built-in table. ASCII maps to itself
 * and the 64 letters in 0xC0..0xFF are computed by offset. The bytes 0x80..0xBF come from
 * upperHalf, which fromCp1251 indexes directly and encodeOne searches linearly.
 */
#include "platform/format/cp1251.h"

#include <array>

namespace platform::format {

namespace {

// Marks the one table slot that has no character; encodeOne never matches it, so U+FFFD itself
// encodes as '?'.
constexpr char16_t unassigned = 0xFFFD;

// Bytes 0x80..0xBF; 0xC0..0xFF are А..я (U+0410..U+044F) in order.
constexpr std::array<char16_t, 64> upperHalf = {
    0x0402, 0x0403, 0x201A,     0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C,     0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, unassigned, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408,     0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE,     0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116,     0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Maps one UTF-16 code unit to its byte, or to '?' when the code page has none.
char encodeOne(char16_t c)
{
    if (c < 0x80)
        return static_cast<char>(c);
    if (c >= 0x0410 && c <= 0x044F)
        return static_cast<char>(0xC0 + (c - 0x0410));
    if (c != unassigned) {
        for (std::size_t i = 0; i < upperHalf.size(); ++i) {
            if (upperHalf[i] == c)
                return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

} // namespace

QByteArray toCp1251(QStringView text)
{
    QByteArray out;
    // Each code unit gives exactly one byte, and a surrogate pair gives one byte for two units, so
    // the size never exceeds the text's.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair is a single character outside the code page, so it yields one '?'; a
        // lone surrogate reaches encodeOne and also becomes '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            out += '?';
            continue;
        }
        out += encodeOne(c.unicode());
    }
    return out;
}

bool fitsCp1251(QStringView text)
{
    // Any character replaced by '?' makes the round trip differ; a literal '?' survives it, and
    // U+FFFD fails because it comes back as '?'.
    return fromCp1251(toCp1251(text)) == text;
}

QString fromCp1251(QByteArrayView bytes)
{
    // Every byte decodes to exactly one UTF-16 unit, so the string is sized up front and filled
    // through its buffer.
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80)
            dst[i] = b;
        else if (b >= 0xC0)
            dst[i] = static_cast<char16_t>(0x0410 + (b - 0xC0));
        else
            dst[i] = upperHalf[b - 0x80];
    }
    return out;
}

} // namespace platform::format
