#pragma once

#include "platform/format/money.h"

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <vector>

namespace platform::format {

namespace detail {
struct TextSink;
}

// A display format in the notation of FormatFloat, compiled once and applied to
// many values: grids and cross-tabs format every visible cell with it.
//
// Notation (always written with "." and "," whatever the locale; shown in the
// Russian locale: decimal comma, digit groups split by a non-breaking space):
//   "0"            a digit, shown even when it is a leading or trailing zero
//   "#"            a digit, shown only when significant
//   "."            the decimal point (the first one; later ones are ignored); shown
//                  only when at least one fractional digit follows
//   ","            anywhere among the digits: group the integer part by thousands
//   "E+" "E-"      scientific notation ("e+" "e-" too); up to four "0" after it give
//                  the exponent's minimum digit count; "E+" always shows the sign
//   '...' "..."    quoted literal text
//   ";"            separates sections: positive;negative;zero. Without a negative
//                  section a negative value gets "-" before its first digit; an empty
//                  negative or zero section falls back to the positive one
//   anything else  literal text, "%" included (the value is not multiplied by 100)
// An empty pattern, or an empty positive section, gives the general format of
// floatToStr. Rounding is half away from zero on the shortest decimal text of the
// value (a Money is rounded from its exact value); a value that rounds to zero is
// shown without a minus, through the zero section when there is one.
class FloatFormat
{
public:
    // The general format.
    FloatFormat() = default;
    explicit FloatFormat(QStringView pattern);

    const QString& pattern() const { return pattern_; }
    bool isGeneral() const { return general_; }

    QString format(double value) const;
    QString format(Money value) const;
    // Appends the text to `out`, so a caller can reuse one buffer for many cells.
    void appendTo(QString& out, double value) const;
    void appendTo(QString& out, Money value) const;

    struct Token
    {
        enum Kind : std::uint8_t
        {
            IntegerDigit,
            FractionDigit,
            DecimalPoint,
            Exponent,
            Literal
        };
        Kind kind = Literal;
        // IntegerDigit/FractionDigit: the placeholder's index among its kind, from the left.
        // Literal: the text's offset and length in literals_.
        std::uint16_t first = 0;
        std::uint16_t count = 0;
    };

    struct Section
    {
        std::vector<Token> tokens;
        int integerPlaceholders = 0;
        int minIntegerDigits = 0; // placeholders from the first "0" up to the decimal point
        int maxFractionDigits = 0;
        int minFractionDigits = 0; // placeholders up to the last "0" after the point
        bool grouping = false;
        bool scientific = false;
        bool exponentPlusSign = false;
        int exponentMinDigits = 0;
        bool empty = true; // nothing at all between the separators
    };

private:
    struct Digits;

    void appendDigits(detail::TextSink& out, Digits& digits) const;
    void appendSection(detail::TextSink& out, const Section& section, const Digits& digits, bool minus) const;

    QString pattern_;
    QString literals_;
    std::array<Section, 3> sections_{};
    int sectionCount_ = 0;
    bool general_ = true;
};

// The general number format: up to 15 significant digits, decimal comma, no
// grouping; scientific ("1,5E-7", "1E20") when the value is below 0.00001 or needs
// more than 15 integer digits.
QString floatToStr(double value);
QString floatToStr(Money value);

// One-off formatting; compile a FloatFormat where many values share a pattern.
QString formatFloat(QStringView pattern, double value);
QString formatFloat(QStringView pattern, Money value);

} // namespace platform::format
