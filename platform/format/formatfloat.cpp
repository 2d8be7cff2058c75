/*
 * Formats doubles and Money values as text with a decimal comma, either in a general form or by a
 * pattern. A pattern has up to three ';'-separated sections (positive, negative, zero) with '0'
 * and '#' placeholders, a decimal point, thousands grouping, E+/E- exponents and quoted or plain
 * literals. The constructor parses the pattern once into per-section tokens, pooling all literal
 * text in literals_. For each value, appendDigits turns it into DecimalDigits, picks and rounds
 * for a section, and appendSection renders that section token by token into a stack-held TextSink.
 * One FloatFormat can thus serve many values, while the free functions build one per call.
 */
#include "platform/format/formatfloat.h"

#include "platform/format/decimaldigits.h"

#include <QVarLengthArray>
#include <cmath>

namespace platform::format {

using detail::DecimalDigits;

// Characters of one value, collected on the stack and handed to the caller's
// string in one append: a cell's text costs no allocation of its own.
namespace detail {

struct TextSink
{
    // Up to 64 characters stay inline; a longer text makes the array allocate.
    QVarLengthArray<QChar, 64> chars;

    TextSink& operator+=(QChar c)
    {
        chars.append(c);
        return *this;
    }
    TextSink& operator+=(char16_t c) { return *this += QChar(c); }
    TextSink& operator+=(QStringView text)
    {
        chars.append(text.data(), text.size());
        return *this;
    }
};

} // namespace detail

namespace {

using detail::TextSink;

constexpr char16_t decimalComma = u',';
// A no-break space goes between groups of three integer digits.
constexpr char16_t groupSeparator = u'\u00A0';
// Significant digits of the general format, as the original's floating-point text has.
constexpr int generalPrecision = 15;

// Writes the exponent's sign ('-', or '+' when asked) and at least one digit, zero-padded to
// minDigits: 4 with a plus sign and two digits gives "+04".
void appendExponent(TextSink& out, int exponent, bool plusSign, int minDigits)
{
    if (exponent < 0)
        out += u'-';
    else if (plusSign)
        out += u'+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    char reversed[8];
    int n = 0;
    for (int m = magnitude; m != 0 || n == 0; m /= 10)
        reversed[n++] = static_cast<char>('0' + m % 10);
    for (int i = n; i < minDigits; ++i)
        out += u'0';
    while (n > 0)
        out += QChar(reversed[--n]);
}

// The general format of already rounded digits; `maxDigits` caps the significant digits.
void appendGeneral(TextSink& out, DecimalDigits digits, int maxDigits)
{
    digits.roundToDigits(maxDigits);
    if (digits.isZero()) {
        out += u'0';
        return;
    }
    if (digits.negative)
        out += u'-';
    // Fixed notation from 0.00001 up to 15 integer digits, scientific outside.
    if (digits.point > generalPrecision || digits.point < -4) {
        out += QChar(digits.d[0]);
        if (digits.count > 1) {
            out += decimalComma;
            for (int i = 1; i < digits.count; ++i)
                out += QChar(digits.d[i]);
        }
        out += u'E';
        appendExponent(out, digits.point - 1, false, 0);
        return;
    }
    // Fixed form: 123.45 (digits "12345", point 3) prints 123,45, 1200 fills its missing integer
    // digits with zeros, and 0.00001 prints 0,00001 with zeros before its first digit.
    if (digits.point <= 0) {
        out += u'0';
    } else {
        for (int i = 0; i < digits.point; ++i)
            out += QChar(i < digits.count ? digits.d[i] : '0');
    }
    if (digits.count > digits.point) {
        out += decimalComma;
        for (int i = digits.point; i < digits.count; ++i)
            out += QChar(i < 0 ? '0' : digits.d[i]);
    }
}

// Writes NaN and the infinities as NAN, INF and -INF and reports whether it did.
bool appendNonFinite(TextSink& out, double value)
{
    if (std::isnan(value)) {
        out += u"NAN";
        return true;
    }
    if (std::isinf(value)) {
        out += value < 0 ? u"-INF" : u"INF";
        return true;
    }
    return false;
}

} // namespace

struct FloatFormat::Digits : DecimalDigits
{
    bool exact = false; // from a Money: every digit is significant, no 15-digit cap
};

FloatFormat::FloatFormat(QStringView pattern) : pattern_(pattern.toString())
{
    qsizetype i = 0;
    const qsizetype size = pattern.size();
    // At most three sections are read, and text after a third ';' is ignored; a trailing ';'
    // yields one more, empty section.
    while (sectionCount_ < 3) {
        Section& section = sections_[sectionCount_++];
        bool seenPoint = false;
        int firstIntegerZero = -1;
        int lastFractionZero = -1;
        int fractionPlaceholders = 0;
        const qsizetype sectionStart = i;
        // Pools literal text in literals_ and records it as an offset and a length; text that
        // directly follows the previous literal token extends that token instead, so "abc" is one
        // token.
        auto addLiteral = [&](QStringView text) {
            if (text.isEmpty())
                return;
            if (!section.tokens.empty() && section.tokens.back().kind == Token::Literal &&
                section.tokens.back().first + section.tokens.back().count == literals_.size()) {
                section.tokens.back().count += static_cast<std::uint16_t>(text.size());
            } else {
                section.tokens.push_back({Token::Literal, static_cast<std::uint16_t>(literals_.size()),
                                          static_cast<std::uint16_t>(text.size())});
            }
            literals_ += text;
        };
        for (; i < size && pattern[i] != u';'; ++i) {
            const QChar c = pattern[i];
            // Quoted text is literal up to the matching quote; an unclosed quote takes the rest of
            // the pattern, any ';' included, which ends the section.
            if (c == u'\'' || c == u'"') {
                qsizetype end = i + 1;
                while (end < size && pattern[end] != c)
                    ++end;
                addLiteral(pattern.sliced(i + 1, end - i - 1));
                i = end < size ? end : size - 1;
            } else if (c == u'0' || c == u'#') {
                // Integer placeholders are numbered from left to right; firstIntegerZero marks the
                // first '0', from which on every placeholder must show a digit.
                if (!seenPoint) {
                    if (c == u'0' && firstIntegerZero < 0)
                        firstIntegerZero = section.integerPlaceholders;
                    section.tokens.push_back(
                        {Token::IntegerDigit, static_cast<std::uint16_t>(section.integerPlaceholders++), 0});
                } else {
                    // Only the last '0' among the fraction placeholders counts: "0.0#0" still
                    // shows three fraction digits.
                    if (c == u'0')
                        lastFractionZero = fractionPlaceholders;
                    section.tokens.push_back(
                        {Token::FractionDigit, static_cast<std::uint16_t>(fractionPlaceholders++), 0});
                }
            } else if (c == u'.') {
                // Only the first '.' counts; later ones are dropped, not shown as literals.
                if (!seenPoint) {
                    seenPoint = true;
                    section.tokens.push_back({Token::DecimalPoint, 0, 0});
                }
            } else if (c == u',') {
                // A ',' anywhere in the section turns on grouping and shows nothing itself.
                section.grouping = true;
            } else if ((c == u'E' || c == u'e') && !section.scientific && i + 1 < size &&
                       (pattern[i + 1] == u'+' || pattern[i + 1] == u'-')) {
                // E or e starts an exponent only when followed by + or -, and only once per
                // section; otherwise it is literal. Up to four zeros after the sign set the
                // minimum exponent digits, and --i leaves i on the last character consumed for the
                // loop's ++i.
                section.scientific = true;
                section.exponentPlusSign = pattern[i + 1] == u'+';
                i += 2;
                while (i < size && pattern[i] == u'0' && section.exponentMinDigits < 4) {
                    ++section.exponentMinDigits;
                    ++i;
                }
                --i;
                // The token keeps the letter itself, so the output repeats its case.
                section.tokens.push_back({Token::Exponent, c.unicode(), 0});
            } else {
                addLiteral(pattern.sliced(i, 1));
            }
        }
        // A section with nothing between its separators makes appendDigits fall back to another
        // section.
        section.empty = i == sectionStart;
        // Example "#,##0.00": four integer placeholders with the first '0' at index 3 give one
        // minimum integer digit, and two fraction digits both at least and at most.
        section.minIntegerDigits = firstIntegerZero < 0 ? 0 : section.integerPlaceholders - firstIntegerZero;
        section.maxFractionDigits = fractionPlaceholders;
        section.minFractionDigits = lastFractionZero + 1;
        if (i >= size)
            break;
        ++i; // the ";"
    }
    // An empty first section, as from an empty pattern, selects the general form for every value.
    general_ = sections_[0].empty;
}

QString FloatFormat::format(double value) const
{
    QString out;
    out.reserve(24);
    appendTo(out, value);
    return out;
}

QString FloatFormat::format(Money value) const
{
    QString out;
    out.reserve(24);
    appendTo(out, value);
    return out;
}

void FloatFormat::appendTo(QString& out, double value) const
{
    TextSink sink;
    // NaN and the infinities bypass the digits and the pattern altogether.
    if (!appendNonFinite(sink, value)) {
        Digits digits;
        static_cast<DecimalDigits&>(digits) = detail::shortestDigits(value);
        appendDigits(sink, digits);
    }
    // The whole text reaches the caller's string in a single append.
    out.append(sink.chars.constData(), sink.chars.size());
}

void FloatFormat::appendTo(QString& out, Money value) const
{
    TextSink sink;
    Digits digits;
    // The raw count of ten-thousandths gives exact digits, so no binary rounding error enters.
    static_cast<DecimalDigits&>(digits) = detail::exactDigits(value.raw());
    digits.exact = true;
    appendDigits(sink, digits);
    out.append(sink.chars.constData(), sink.chars.size());
}

namespace {

// Rounds the digits the way a section shows them.
void roundForSection(DecimalDigits& digits, const FloatFormat::Section& section)
{
    // Scientific sections keep significant digits, one per integer placeholder from the first '0'
    // (at least one) plus every fraction placeholder, so "0.00E+00" keeps three; fixed sections
    // round to the fraction placeholders only.
    if (section.scientific)
        digits.roundToDigits(std::max(section.minIntegerDigits, 1) + section.maxFractionDigits);
    else
        digits.roundToFraction(section.maxFractionDigits);
}

} // namespace

void FloatFormat::appendDigits(detail::TextSink& out, Digits& digits) const
{
    if (general_) {
        // A double is capped at 15 significant digits; a Money is capped only at the array size,
        // above the 19 digits an int64 can have.
        appendGeneral(out, digits, digits.exact ? int(digits.d.size()) : generalPrecision);
        return;
    }
    // Negativity is decided before rounding; a non-empty negative section supplies its own
    // presentation, so no minus is added for it.
    const bool negative = digits.negative && !digits.isZero();
    const bool useNegativeSection = negative && sectionCount_ >= 2 && !sections_[1].empty;
    const Section* section = &sections_[useNegativeSection ? 1 : 0];
    roundForSection(digits, *section);
    if (digits.isZero()) {
        // Nothing left after rounding: the zero section if there is one, never a "-0".
        section = sectionCount_ == 3 && !sections_[2].empty ? &sections_[2] : &sections_[0];
        appendSection(out, *section, digits, false);
        return;
    }
    // A minus is written only when the first section formats a negative value.
    appendSection(out, *section, digits, negative && !useNegativeSection);
}

void FloatFormat::appendSection(detail::TextSink& out, const Section& section, const Digits& rounded,
                                bool minus) const
{
    // A copy, because a scientific section moves the point.
    DecimalDigits digits = rounded;
    int exponent = 0;
    if (section.scientific && !digits.isZero()) {
        // Put as many digits before the point as the integer placeholders ask for.
        const int integerDigits = std::max(section.minIntegerDigits, 1);
        // Example: 12345 under "0.00E+00" is rounded to "123" at point 5, which gives exponent 4
        // and point 1, so it prints 1,23E+04.
        exponent = digits.point - integerDigits;
        digits.point = integerDigits;
    }
    // The integer part is padded with leading zeros up to the minimum: 5 under "000" shows as 005,
    // and a value below one has no integer digits unless a '0' asks for them.
    const int integerLength = std::max(digits.point, 0);
    const int paddedLength = std::max(integerLength, section.minIntegerDigits);
    const int leadingZeros = paddedLength - integerLength;
    auto integerDigit = [&](int j) -> QChar {
        if (j < leadingZeros)
            return u'0';
        const int index = j - leadingZeros;
        return QChar(index < digits.count ? digits.d[index] : '0');
    };
    // Fraction digits shown are those the value has, capped at the placeholders, but never fewer
    // than the '0' placeholders demand: "0.0#" shows 1,5 for 1.5 and 1,0 for 1.
    const int fractionShown =
        std::max(section.minFractionDigits,
                 std::min(std::max(digits.count - digits.point, 0), section.maxFractionDigits));
    // The minus goes just before the first integer digit or decimal comma written, so literals
    // ahead of the number stay in front of it.
    bool signDone = !minus;
    bool integerDone = false;
    auto emitSign = [&] {
        if (!signDone) {
            out += u'-';
            signDone = true;
        }
    };
    auto emitIntegerRange = [&](int from, int to) {
        for (int j = from; j <= to; ++j) {
            emitSign();
            out += integerDigit(j);
            const int remaining = paddedLength - 1 - j;
            // A separator follows a digit when a positive multiple of three digits remains:
            // 1234567 prints as 1 234 567.
            if (section.grouping && remaining > 0 && remaining % 3 == 0)
                out += groupSeparator;
        }
    };
    // Placeholders align with the padded integer part from the right; a positive shift means more
    // placeholders than digits to show.
    const int placeholderShift = section.integerPlaceholders - paddedLength;
    for (const Token& token : section.tokens) {
        switch (token.kind) {
        case Token::IntegerDigit: {
            // The leftmost placeholder also takes the digits that have no placeholder of their own.
            const int last = token.first - placeholderShift;
            // Example "#,##0" with 1234567: the shift is -3, so placeholder 0 writes digits 0..3
            // and each other placeholder one digit; with 5 the shift is 3, placeholders 0..2 map
            // below zero and write nothing, and placeholder 3 writes the 5.
            const int from = token.first == 0 ? 0 : last;
            if (last >= 0)
                emitIntegerRange(from, last);
            integerDone = true;
            break;
        }
        case Token::DecimalPoint:
            // A point before any integer placeholder, as in ".00", writes the whole integer part
            // here: 12.5 gives 12,50 and 0.5 gives ,50.
            if (!integerDone) {
                emitIntegerRange(0, paddedLength - 1);
                integerDone = true;
            }
            // When no fraction digits are shown, the point leaves no comma.
            if (fractionShown > 0) {
                emitSign();
                out += decimalComma;
            }
            break;
        case Token::FractionDigit:
            if (token.first < fractionShown) {
                // Negative indexes are zeros before the first significant digit: 0.05 has digits
                // "5" at point -1, so ".00" shows ,05.
                const int index = digits.point + token.first;
                out += QChar(index >= 0 && index < digits.count ? digits.d[index] : '0');
            }
            break;
        case Token::Exponent:
            out += QChar(token.first);
            appendExponent(out, exponent, section.exponentPlusSign, section.exponentMinDigits);
            break;
        case Token::Literal:
            out += QStringView(literals_).sliced(token.first, token.count);
            break;
        }
    }
}

QString floatToStr(double value)
{
    return FloatFormat().format(value);
}

QString floatToStr(Money value)
{
    return FloatFormat().format(value);
}

QString formatFloat(QStringView pattern, double value)
{
    // The pattern is parsed again on each call; a FloatFormat kept by the caller parses it once
    // for many values.
    return FloatFormat(pattern).format(value);
}

QString formatFloat(QStringView pattern, Money value)
{
    return FloatFormat(pattern).format(value);
}

} // namespace platform::format
