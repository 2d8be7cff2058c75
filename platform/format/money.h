#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

namespace platform::format {

// An amount of money with four fractional digits, held exactly as a signed 64-bit
// count of ten-thousandths. Running sums of cross-tab measures are kept in it so
// that a total does not depend on the order its records were added in.
//
// Every operation rounds its exact result to the nearest ten-thousandth, ties to
// the even neighbour. A double takes part through the shortest decimal text that
// reads back as the same double (what the user and the database meant by it):
// 2.00005 is a tie and becomes 2.0000, although its binary value lies slightly
// below 2.00005. Results outside the range throw std::overflow_error; nothing
// wraps silently.
class Money
{
public:
    // Ten-thousandths per unit.
    static constexpr std::int64_t unit = 10000;

    constexpr Money() noexcept = default;

    // The amount of `tenThousandths` / 10000, taken as is.
    static constexpr Money fromRaw(std::int64_t tenThousandths) noexcept { return Money(tenThousandths); }
    // A whole number of units; throws std::overflow_error out of range.
    static Money fromInteger(std::int64_t units);
    // Throws std::overflow_error out of range and std::invalid_argument for NaN and infinities.
    static Money fromDouble(double value);
    // A scaled integer as Firebird delivers NUMERIC and DECIMAL values: value × 10^scale
    // (scale is usually 0 or negative). Exact when the scale is -4 or coarser, rounded
    // half to even when it is finer.
    static Money fromScaled(std::int64_t value, int scale);
    // Decimal text: an optional sign, digits with "." or "," before the fraction, and
    // spaces or non-breaking spaces between digit groups ("-12.3456", "1 234,56").
    // More than four fractional digits are rounded half to even. Leading and trailing
    // white space is ignored. Empty, malformed or out-of-range text gives nullopt.
    static std::optional<Money> parse(QStringView text);

    constexpr std::int64_t raw() const noexcept { return raw_; }
    constexpr bool isZero() const noexcept { return raw_ == 0; }
    constexpr bool isNegative() const noexcept { return raw_ < 0; }

    // The nearest double to the exact decimal value.
    double toDouble() const noexcept;
    // Plain decimal text with "." and no grouping, trailing fractional zeros dropped
    // ("-12.3456", "12.5", "7"): the form for SQL and script text. For display use
    // FloatFormat, which formats a Money exactly.
    QString toString() const;

    Money operator-() const;
    // Sums are the hot path of every cross-tab measure: kept inline.
    Money& operator+=(Money other)
    {
        std::int64_t result;
        if (__builtin_add_overflow(raw_, other.raw_, &result))
            throwOverflow(); // leaves the amount as it was
        raw_ = result;
        return *this;
    }
    Money& operator-=(Money other)
    {
        std::int64_t result;
        if (__builtin_sub_overflow(raw_, other.raw_, &result))
            throwOverflow(); // leaves the amount as it was
        raw_ = result;
        return *this;
    }
    Money& operator*=(std::int64_t factor);
    Money& operator*=(double factor);
    // Division by zero throws std::domain_error.
    Money& operator/=(std::int64_t divisor);
    Money& operator/=(double divisor);

    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    friend Money operator*(Money a, std::int64_t f) { return a *= f; }
    friend Money operator*(std::int64_t f, Money a) { return a *= f; }
    friend Money operator*(Money a, double f) { return a *= f; }
    friend Money operator*(double f, Money a) { return a *= f; }
    friend Money operator/(Money a, std::int64_t d) { return a /= d; }
    friend Money operator/(Money a, double d) { return a /= d; }

    friend constexpr auto operator<=>(Money, Money) noexcept = default;
    friend constexpr bool operator==(Money, Money) noexcept = default;

private:
    constexpr explicit Money(std::int64_t raw) noexcept : raw_(raw) {}
    [[noreturn]] static void throwOverflow();

    std::int64_t raw_ = 0;
};

// Lets a QVariant holding a Money convert to double (QVariant::toDouble(),
// canConvert), as variants of the other number types do. Idempotent and cheap
// after its first call; whoever puts Money into variants that others compute
// with calls it first.
void registerMoneyVariantConversion();

// A fractional result stored into an integer field: the nearest whole number,
// halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). A double is a half
// only when it is exactly one, so no decimal detour is needed here. Throws
// std::overflow_error out of range and std::invalid_argument for NaN and infinities.
std::int64_t roundHalfEven(double value);
// The same for 32-bit integer fields.
int roundHalfEvenToInt(double value);

} // namespace platform::format
