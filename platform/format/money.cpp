#include "platform/format/money.h"

#include "platform/format/decimaldigits.h"

#include <QMetaType>

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace platform::format {

namespace {

using Wide = __int128;

constexpr Wide int64Min = std::numeric_limits<std::int64_t>::min();
constexpr Wide int64Max = std::numeric_limits<std::int64_t>::max();
// 10^38 is the largest power of ten that an __int128 holds.
constexpr int maxWidePower = 38;

[[noreturn]] void throwOverflow()
{
    throw std::overflow_error("Переполнение денежного значения");
}

void requireFinite(double value)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("Денежное значение не может быть бесконечным или нечислом");
}

Wide powerOfTen(int exponent)
{
    Wide p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= 10;
    return p;
}

Money checked(Wide raw)
{
    if (raw < int64Min || raw > int64Max)
        throwOverflow();
    return Money::fromRaw(static_cast<std::int64_t>(raw));
}

// numerator / denominator rounded to the nearest integer, ties to even; denominator > 0.
Wide divideHalfEven(Wide numerator, Wide denominator)
{
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    if (remainder < 0)
        remainder = -remainder;
    // Compare the remainder with half the divisor without doubling it (no overflow).
    const Wide rest = denominator - remainder;
    if (remainder > rest || (remainder == rest && quotient % 2 != 0))
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

// value × 10^exponent, rounded half to even to an integer; throws when it leaves int64.
Money scaleHalfEven(Wide value, int exponent)
{
    if (value == 0)
        return Money();
    if (exponent >= 0) {
        // Scaling up never shrinks a non-zero value, so it must already fit; then
        // |value| < 2^63 and a factor up to 10^19 stay inside 127 bits.
        if (value < int64Min || value > int64Max || exponent > 19)
            throwOverflow();
        return checked(value * powerOfTen(exponent));
    }
    if (-exponent > maxWidePower)
        return Money(); // below half a ten-thousandth for any value under 10^38
    return checked(divideHalfEven(value, powerOfTen(-exponent)));
}

// A double as an exact decimal: mantissa × 10^exponent, from its shortest round-trip text.
struct DecimalValue
{
    Wide mantissa = 0;
    int exponent = 0;
};

DecimalValue decimalOf(double value)
{
    requireFinite(value);
    const detail::DecimalDigits digits = detail::shortestDigits(value);
    DecimalValue out;
    for (int i = 0; i < digits.count; ++i)
        out.mantissa = out.mantissa * 10 + (digits.d[i] - '0');
    if (digits.negative)
        out.mantissa = -out.mantissa;
    out.exponent = digits.point - digits.count;
    return out;
}

bool isGroupSeparator(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}

} // namespace

Money Money::fromInteger(std::int64_t units)
{
    return checked(Wide(units) * unit);
}

Money Money::fromDouble(double value)
{
    // Most doubles that reach here came from a decimal of at most four places (a
    // database amount, a typed figure). When n / 10^4 converts back to the very
    // double, its value is the shortest round-trip text's: two different decimals
    // of at most 15 significant digits never round to one double. That settles
    // it without writing the digits out; anything else takes the text's road.
    constexpr double fastLimit = 1e11; // n stays under 10^15
    if (std::fabs(value) < fastLimit) {
        const double scaled = std::nearbyint(value * unit);
        if (scaled / unit == value)
            return Money::fromRaw(static_cast<std::int64_t>(scaled));
    }
    const DecimalValue v = decimalOf(value);
    return scaleHalfEven(v.mantissa, v.exponent + 4);
}

Money Money::fromScaled(std::int64_t value, int scale)
{
    return scaleHalfEven(value, scale + 4);
}

std::optional<Money> Money::parse(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    Wide value = 0; // the integer part and the first four fractional digits
    int fractionDigits = 0;
    bool anyDigit = false;
    bool inFraction = false;
    int firstDropped = -1; // the fifth fractional digit, which decides the rounding
    bool stickyDropped = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            const int digit = c.unicode() - u'0';
            anyDigit = true;
            if (inFraction && fractionDigits >= 4) {
                if (firstDropped < 0)
                    firstDropped = digit;
                else if (digit != 0)
                    stickyDropped = true;
                continue;
            }
            value = value * 10 + digit;
            if (value > int64Max * 10)
                return std::nullopt;
            if (inFraction)
                ++fractionDigits;
        } else if ((c == u'.' || c == u',') && !inFraction) {
            inFraction = true;
        } else if (isGroupSeparator(c) && !inFraction && anyDigit && i + 1 < text.size() &&
                   text[i + 1].isDigit()) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    for (; fractionDigits < 4; ++fractionDigits)
        value *= 10;
    if (firstDropped > 5 || (firstDropped == 5 && (stickyDropped || value % 2 != 0)))
        value += 1;
    if (negative)
        value = -value;
    if (value < int64Min || value > int64Max)
        return std::nullopt;
    return Money(static_cast<std::int64_t>(value));
}

double Money::toDouble() const noexcept
{
    constexpr std::int64_t exactLimit = std::int64_t(1) << 53;
    if (raw_ >= -exactLimit && raw_ <= exactLimit)
        return static_cast<double>(raw_) / unit; // one correctly rounded division of exact operands
    // Beyond 2^53 the count itself would be rounded first; read the decimal text instead.
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, raw_).ptr;
    *end++ = 'e';
    *end++ = '-';
    *end++ = '4';
    double result = 0;
    std::from_chars(text, end, result);
    return result;
}

QString Money::toString() const
{
    const detail::DecimalDigits digits = detail::exactDigits(raw_);
    if (digits.isZero())
        return QStringLiteral("0");
    QString out;
    out.reserve(24);
    if (digits.negative)
        out += u'-';
    if (digits.point <= 0) {
        out += u'0';
    } else {
        for (int i = 0; i < digits.point; ++i)
            out += QChar(i < digits.count ? digits.d[i] : '0');
    }
    if (digits.count > digits.point) {
        out += u'.';
        for (int i = digits.point; i < digits.count; ++i)
            out += QChar(i < 0 ? '0' : digits.d[i]);
    }
    return out;
}

Money Money::operator-() const
{
    return checked(-Wide(raw_));
}

void Money::throwOverflow()
{
    ::platform::format::throwOverflow();
}

Money& Money::operator*=(std::int64_t factor)
{
    return *this = checked(Wide(raw_) * factor);
}

Money& Money::operator*=(double factor)
{
    const DecimalValue f = decimalOf(factor);
    // |raw| < 2^63 and |mantissa| < 10^17, so the exact product fits in 127 bits.
    return *this = scaleHalfEven(Wide(raw_) * f.mantissa, f.exponent);
}

Money& Money::operator/=(std::int64_t divisor)
{
    if (divisor == 0)
        throw std::domain_error("Деление денежного значения на ноль");
    Wide numerator = raw_;
    Wide denominator = divisor;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return *this = checked(divideHalfEven(numerator, denominator));
}

Money& Money::operator/=(double divisor)
{
    const DecimalValue d = decimalOf(divisor);
    if (d.mantissa == 0)
        throw std::domain_error("Деление денежного значения на ноль");
    if (raw_ == 0)
        return *this;
    // raw / (mantissa × 10^exponent) = (raw × 10^-exponent) / mantissa.
    Wide numerator = raw_;
    Wide denominator = d.mantissa;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    if (d.exponent < 0) {
        // A numerator that no longer fits before all of 10^-exponent is applied is
        // above 10^37, and its quotient by a mantissa below 10^17 leaves the range.
        constexpr Wide growLimit = int64Max * Wide(int64Max) / 10;
        for (int k = -d.exponent; k > 0; --k) {
            if (numerator > growLimit || numerator < -growLimit)
                throwOverflow();
            numerator *= 10;
        }
    } else if (d.exponent > 0) {
        // A denominator beyond 10^38 makes any quotient round to zero.
        if (d.exponent > maxWidePower - 17)
            return *this = Money();
        denominator *= powerOfTen(d.exponent);
    }
    return *this = checked(divideHalfEven(numerator, denominator));
}

std::int64_t roundHalfEven(double value)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("Нельзя округлить бесконечность или нечисло до целого");
    double whole = std::floor(value);
    const double fraction = value - whole; // exact: both lie in the same binade or below
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    // 2^63 is exactly representable; every double below it converts without overflow.
    if (whole < -9223372036854775808.0 || whole >= 9223372036854775808.0)
        throw std::overflow_error("Значение вне диапазона целых чисел");
    return static_cast<std::int64_t>(whole);
}

int roundHalfEvenToInt(double value)
{
    const std::int64_t rounded = roundHalfEven(value);
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        throw std::overflow_error("Значение вне диапазона целых чисел");
    return static_cast<int>(rounded);
}

void registerMoneyVariantConversion()
{
    [[maybe_unused]] static const bool registered = [] {
        if (QMetaType::hasRegisteredConverterFunction<Money, double>())
            return true;
        return QMetaType::registerConverter<Money, double>([](const Money& money) { return money.toDouble(); });
    }();
}

} // namespace platform::format
