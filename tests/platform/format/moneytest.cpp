#include "platform/format/money.h"

#include "qtprinters.h"

#include <QVariant>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::format::Money;
using platform::format::roundHalfEven;
using platform::format::roundHalfEvenToInt;

// As amounts, these limits are 922337203685477.5807 and -922337203685477.5808.
constexpr std::int64_t maxRaw = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t minRaw = std::numeric_limits<std::int64_t>::min();

// Shorthand for building a Money directly from its count of ten-thousandths.
Money raw(std::int64_t r)
{
    return Money::fromRaw(r);
}

struct DoubleCase
{
    double value;
    std::int64_t expectedRaw;
};

class MoneyFromDouble : public ::testing::TestWithParam<DoubleCase>
{
};

TEST_P(MoneyFromDouble, RoundsTheShortestDecimalHalfToEven)
{
    EXPECT_EQ(Money::fromDouble(GetParam().value).raw(), GetParam().expectedRaw) << GetParam().value;
}

// 2.00005 lies midway between raw 20000 and 20001 and goes to the even 20000; 2.00015 goes to
// 20002. 0.1 + 0.2 reads as 0.30000000000000004 and rounds to 3000. 1e-300 becomes 0.
// 922337203685477.0, the largest whole amount, is raw 9223372036854770000.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyFromDouble,
                         ::testing::Values(DoubleCase{12.3456, 123456}, DoubleCase{-12.3456, -123456},
                                           // Decimal ties, although the binary values lie off the tie.
                                           DoubleCase{2.00005, 20000}, DoubleCase{2.00015, 20002},
                                           DoubleCase{0.00005, 0}, DoubleCase{0.00015, 2},
                                           DoubleCase{-0.00005, 0}, DoubleCase{-0.00015, -2},
                                           DoubleCase{-2.00025, -20002}, DoubleCase{1.23456, 12346},
                                           DoubleCase{0.1 + 0.2, 3000}, DoubleCase{1e-300, 0},
                                           DoubleCase{922337203685477.0, 9223372036854770000}));

// Amounts of up to four places, figures of more places and binary fractions, small and
// large: each converts as its shortest round-trip text does, read as a decimal.
TEST(Money, FromDoubleTakesTheValueOfTheShortestDecimalText)
{
    // The fixed seed makes every run test the same values.
    std::mt19937_64 random(20251231);
    std::vector<double> values = {0.0, -0.0, 0.5, 0.00005, 99999999999.9999, 100000000000.0001,
                                  1e11, -1e11, 123456789012.3456, 1.0 / 3, 2.0 / 3, 1e-5, 5e-5, 0.1 + 0.7};
    for (int places = 0; places <= 7; ++places) {
        const double scale = std::pow(10.0, places);
        for (int i = 0; i < 2000; ++i) {
            // The integers stay below 10^14. Shifting them right by i % 40 spreads their sizes
            // down to zero, and dividing by 10^places gives zero to seven decimals with
            // alternating signs. Every value stays within Money's range.
            const auto digits = static_cast<std::int64_t>(random() % 100000000000000ULL) >> (i % 40);
            values.push_back((i % 2 ? -1.0 : 1.0) * static_cast<double>(digits) / scale);
        }
    }
    for (int i = 0; i < 2000; ++i)
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), -20 - static_cast<int>(random() % 90)));
    for (const double value : values) {
        char text[400];
        // With fixed format and no precision, to_chars writes the shortest text that reads back as
        // the same double, without an exponent.
        const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
        const std::string shortest(text, end);
        // parse, which rounds decimal text half to even, serves as the reference result.
        const std::optional<Money> expected = Money::parse(QString::fromStdString(shortest));
        ASSERT_TRUE(expected.has_value()) << shortest;
        EXPECT_EQ(Money::fromDouble(value).raw(), expected->raw()) << shortest;
    }
}

TEST(Money, FromDoubleRefusesWhatItCannotHold)
{
    // 922337203685478.0 lies beyond the largest amount. NaN and infinity raise invalid_argument
    // instead.
    EXPECT_THROW(Money::fromDouble(922337203685478.0), std::overflow_error);
    EXPECT_THROW(Money::fromDouble(-1e300), std::overflow_error);
    EXPECT_THROW(Money::fromDouble(std::nan("")), std::invalid_argument);
    EXPECT_THROW(Money::fromDouble(std::numeric_limits<double>::infinity()), std::invalid_argument);
}

struct ScaledCase
{
    std::int64_t value;
    int scale;
    std::int64_t expectedRaw;
};

class MoneyFromScaled : public ::testing::TestWithParam<ScaledCase>
{
};

TEST_P(MoneyFromScaled, IsExactOrRoundsHalfToEven)
{
    const ScaledCase& c = GetParam();
    // fromScaled(value, scale) means value × 10^scale, so 123456 with scale -2 is 1234.56, or raw
    // 12345600.
    EXPECT_EQ(Money::fromScaled(c.value, c.scale).raw(), c.expectedRaw) << c.value << "e" << c.scale;
}

// Scale -4 keeps the raw value as it is, even at both limits. Scale -5 divides by ten half to
// even: 15 gives 2, -35 gives -4 and 5 gives 0. 123456789e-8 becomes 12346. 5·10^18 at scale -23
// is exactly 0.00005, a tie that goes to 0, and one more unit tips it to 1.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyFromScaled,
                         ::testing::Values(ScaledCase{123456, -2, 12345600}, ScaledCase{123, 0, 1230000},
                                           ScaledCase{1, 2, 1000000}, ScaledCase{maxRaw, -4, maxRaw},
                                           ScaledCase{minRaw, -4, minRaw}, ScaledCase{5, -5, 0},
                                           ScaledCase{15, -5, 2}, ScaledCase{-25, -5, -2},
                                           ScaledCase{-35, -5, -4}, ScaledCase{123456789, -8, 12346},
                                           // Ties far below the last digit: 0.00005 and just above it.
                                           ScaledCase{5000000000000000000, -23, 0},
                                           ScaledCase{5000000000000000001, -23, 1}, ScaledCase{7, -60, 0}));

TEST(Money, FromScaledDetectsOverflow)
{
    // maxRaw at scale -3 is ten times the raw limit. 1 at scale 16 is 10^16, past the largest
    // amount. Zero at any scale stays 0 without throwing.
    EXPECT_THROW(Money::fromScaled(maxRaw, -3), std::overflow_error);
    EXPECT_THROW(Money::fromScaled(1, 16), std::overflow_error);
    EXPECT_EQ(Money::fromScaled(0, 40).raw(), 0);
}

struct TextCase
{
    const char16_t* text;
    std::optional<std::int64_t> expectedRaw;
};

class MoneyParse : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(MoneyParse, ReadsDecimalText)
{
    const std::optional<Money> parsed = Money::parse(QStringView(GetParam().text));
    ASSERT_EQ(parsed.has_value(), GetParam().expectedRaw.has_value())
        << QString::fromUtf16(GetParam().text).toStdString();
    if (parsed) {
        EXPECT_EQ(parsed->raw(), *GetParam().expectedRaw);
    }
}

// Either "." or "," serves as the decimal separator. Spaces or U+00A0 may separate groups, and
// surrounding spaces, a leading "+", a bare fraction and a trailing point are all accepted. Digits
// past the fourth place are rounded half to even using all of them, so "0,000051" gives 1 and the
// long tail after 0.00025 gives 3. Refused: one past the maximum, too many digits, empty text, a
// bare sign, letters, two separators, a space before the separator and exponents.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoneyParse,
    ::testing::Values(TextCase{u"-12.3456", -123456}, TextCase{u"1 234,56", 12345600},
                      TextCase{u"1\u00A0234\u00A0567,5", 12345675000}, TextCase{u"  7 ", 70000},
                      TextCase{u"+0.5", 5000}, TextCase{u".5", 5000}, TextCase{u"5.", 50000},
                      TextCase{u"0,00005", 0}, TextCase{u"0,00015", 2}, TextCase{u"0,000051", 1},
                      TextCase{u"-0,00025", -2}, TextCase{u"0,000250000000000000000001", 3},
                      TextCase{u"922337203685477.5807", maxRaw}, TextCase{u"-922337203685477.5808", minRaw},
                      TextCase{u"922337203685477.5808", std::nullopt},
                      TextCase{u"99999999999999999999999", std::nullopt}, TextCase{u"", std::nullopt},
                      TextCase{u"-", std::nullopt}, TextCase{u"abc", std::nullopt},
                      TextCase{u"1,2,3", std::nullopt}, TextCase{u"1 234 ,5", std::nullopt},
                      TextCase{u"12e3", std::nullopt}));

TEST(Money, AddsAndSubtractsExactly)
{
    Money sum;
    // fromDouble(0.1) is exactly raw 1000, so ten additions reach exactly 1 with none of the drift
    // a double sum has.
    for (int i = 0; i < 10; ++i)
        sum += Money::fromDouble(0.1);
    EXPECT_EQ(sum, Money::fromInteger(1));
    EXPECT_EQ((raw(5) - raw(7)).raw(), -2);
    EXPECT_LT(raw(-1), Money());
    EXPECT_GT(Money::fromInteger(2), Money::fromDouble(1.9999));
}

TEST(Money, OverflowThrowsInsteadOfWrapping)
{
    EXPECT_THROW(raw(maxRaw) + raw(1), std::overflow_error);
    EXPECT_THROW(raw(minRaw) - raw(1), std::overflow_error);
    EXPECT_THROW(-raw(minRaw), std::overflow_error);
    // maxRaw / 2 + 1 doubled is one past maxRaw.
    EXPECT_THROW(raw(maxRaw / 2 + 1) * std::int64_t(2), std::overflow_error);
    EXPECT_THROW(raw(maxRaw) * 2.0, std::overflow_error);
    // The exact quotient would be maxRaw + 1.
    EXPECT_THROW(raw(minRaw) / std::int64_t(-1), std::overflow_error);
    // 922337203685477 is the largest whole amount that fromInteger accepts; one more would need
    // more than 64 bits once multiplied by 10000.
    EXPECT_THROW(Money::fromInteger(922337203685478), std::overflow_error);
    // Each intermediate result stays in range, so the sum reaches minRaw without throwing.
    EXPECT_EQ((raw(maxRaw) - raw(maxRaw) + raw(minRaw)).raw(), minRaw);
}

struct IntegerDivisionCase
{
    std::int64_t raw;
    std::int64_t divisor;
    std::int64_t expectedRaw;
};

class MoneyDivideByInteger : public ::testing::TestWithParam<IntegerDivisionCase>
{
};

TEST_P(MoneyDivideByInteger, RoundsHalfToEven)
{
    const IntegerDivisionCase& c = GetParam();
    // The quotient is rounded half to even: 5 / 2 = 2.5 gives 2, 7 / 2 = 3.5 gives 4, and -7 / -2
    // gives 4.
    EXPECT_EQ((raw(c.raw) / c.divisor).raw(), c.expectedRaw) << c.raw << " / " << c.divisor;
}

// 100000 / 3 = 33333.33 gives 33333, and 200000 / 3 = 66666.67 gives 66667. minRaw / 2 is exact.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyDivideByInteger,
                         ::testing::Values(IntegerDivisionCase{100000, 3, 33333},
                                           IntegerDivisionCase{200000, 3, 66667},
                                           IntegerDivisionCase{5, 2, 2}, IntegerDivisionCase{7, 2, 4},
                                           IntegerDivisionCase{-5, 2, -2}, IntegerDivisionCase{-7, 2, -4},
                                           IntegerDivisionCase{5, -2, -2}, IntegerDivisionCase{-7, -2, 4},
                                           IntegerDivisionCase{maxRaw, maxRaw, 1},
                                           IntegerDivisionCase{minRaw, 2, minRaw / 2}));

struct DoubleArithmeticCase
{
    std::int64_t raw;
    double factor;
    std::int64_t expectedProduct;
    std::int64_t expectedQuotient;
};

class MoneyWithDouble : public ::testing::TestWithParam<DoubleArithmeticCase>
{
};

TEST_P(MoneyWithDouble, UsesTheDecimalValueOfTheDouble)
{
    const DoubleArithmeticCase& c = GetParam();
    // The double is taken at its decimal value, and each result is rounded half to even. 1000000 ×
    // 0.07 is exactly 70000; 10001 × 0.5 = 5000.5 gives 5000, while 3 × 0.5 = 1.5 gives 2.
    EXPECT_EQ((raw(c.raw) * c.factor).raw(), c.expectedProduct) << c.raw << " * " << c.factor;
    EXPECT_EQ((raw(c.raw) / c.factor).raw(), c.expectedQuotient) << c.raw << " / " << c.factor;
}

// 20000 / 1.00005 = 19999.00005 gives 19999, 10000 / 0.0003 = 33333333.3 gives 33333333, and 1 /
// 1.2345678901234567e-5 = 81000.0007 gives 81000.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyWithDouble,
                         ::testing::Values(DoubleArithmeticCase{1, 0.5, 0, 2},
                                           DoubleArithmeticCase{3, 0.5, 2, 6},
                                           DoubleArithmeticCase{-3, 0.5, -2, -6},
                                           DoubleArithmeticCase{10001, 0.5, 5000, 20002},
                                           DoubleArithmeticCase{1000000, 0.07, 70000, 14285714},
                                           DoubleArithmeticCase{20000, 1.00005, 20001, 19999},
                                           DoubleArithmeticCase{10000, 0.0003, 3, 33333333},
                                           DoubleArithmeticCase{100000, 4.0, 400000, 25000},
                                           DoubleArithmeticCase{1, 1.2345678901234567e-5, 0, 81000},
                                           DoubleArithmeticCase{70000, -2.0, -140000, -35000}));

TEST(Money, DoubleArithmeticRefusesZeroNanAndOverflow)
{
    // A zero divisor of either type throws domain_error, and a NaN factor throws invalid_argument.
    // A result too large throws overflow_error, while one below a ten-thousandth becomes 0.
    EXPECT_THROW(raw(1) / 0.0, std::domain_error);
    EXPECT_THROW(raw(1) / std::int64_t(0), std::domain_error);
    EXPECT_THROW(raw(1) * std::nan(""), std::invalid_argument);
    EXPECT_THROW(raw(1) / 1e-20, std::overflow_error);
    EXPECT_THROW(raw(maxRaw) / 0.5, std::overflow_error);
    EXPECT_EQ((Money() / 1e-300).raw(), 0);
    EXPECT_EQ((raw(maxRaw) / 1e300).raw(), 0);
    EXPECT_EQ((raw(maxRaw) * 1e-300).raw(), 0);
    EXPECT_THROW(raw(1) * 1e300, std::overflow_error);
}

TEST(Money, ConvertsToTheNearestDouble)
{
    EXPECT_EQ(raw(123456).toDouble(), 12.3456);
    EXPECT_EQ(raw(-1).toDouble(), -0.0001);
    EXPECT_EQ(raw(maxRaw).toDouble(), std::strtod("922337203685477.5807", nullptr));
    EXPECT_EQ(raw(minRaw).toDouble(), std::strtod("-922337203685477.5808", nullptr));
    EXPECT_EQ(Money::fromDouble(raw(98765432101).toDouble()).raw(), 98765432101);
}

TEST(Money, PlainTextForScripts)
{
    // toString writes "." with no grouping. It drops trailing fractional zeros, and the point as
    // well for a whole amount.
    EXPECT_EQ(raw(-123456).toString(), "-12.3456");
    EXPECT_EQ(raw(125000).toString(), "12.5");
    EXPECT_EQ(raw(70000).toString(), "7");
    EXPECT_EQ(raw(-1).toString(), "-0.0001");
    EXPECT_EQ(Money().toString(), "0");
    EXPECT_EQ(raw(minRaw).toString(), "-922337203685477.5808");
}

struct RoundCase
{
    double value;
    std::int64_t expected;
};

class RoundHalfEven : public ::testing::TestWithParam<RoundCase>
{
};

TEST_P(RoundHalfEven, RoundsToTheEvenNeighbourOnExactHalves)
{
    EXPECT_EQ(roundHalfEven(GetParam().value), GetParam().expected) << GetParam().value;
}

// Exact halves go to the even neighbour. 2.4999999999999996 and 2.5000000000000004 are the doubles
// on either side of 2.5 and round normally. 4503599627370497 is 2^52 + 1, a whole double that is
// kept exactly, and -2^63 maps exactly onto minRaw.
INSTANTIATE_TEST_SUITE_P(Cases, RoundHalfEven,
                         ::testing::Values(RoundCase{2.5, 2}, RoundCase{3.5, 4}, RoundCase{-2.5, -2},
                                           RoundCase{-3.5, -4}, RoundCase{0.5, 0}, RoundCase{-0.5, 0},
                                           RoundCase{1.5, 2}, RoundCase{2.4999999999999996, 2},
                                           RoundCase{2.5000000000000004, 3}, RoundCase{-7.6, -8},
                                           RoundCase{4503599627370497.0, 4503599627370497},
                                           RoundCase{-9223372036854775808.0, minRaw}));

TEST(RoundHalfEven, RefusesValuesOutOfRange)
{
    // 2^63 is one past the int64 maximum. roundHalfEvenToInt targets int, so 3e9 overflows, and
    // -2147483648.4 rounds to the int minimum, written as -2147483647 - 1.
    EXPECT_THROW(roundHalfEven(9223372036854775808.0), std::overflow_error);
    EXPECT_THROW(roundHalfEven(std::nan("")), std::invalid_argument);
    EXPECT_THROW(roundHalfEvenToInt(3e9), std::overflow_error);
    EXPECT_EQ(roundHalfEvenToInt(-2147483648.4), -2147483647 - 1);
}

// A Money in a variant reads as a double wherever the variant goes, once the
// conversion is registered beside the type (no grid needed for it).
TEST(Money, VariantsConvertToDoubleOnceRegistered)
{
    platform::format::registerMoneyVariantConversion();
    // Registering a second time must do no harm.
    platform::format::registerMoneyVariantConversion();
    const struct
    {
        std::int64_t raw;
        double expected;
    } cases[] = {{12345, 1.2345}, {-25000, -2.5}, {0, 0.0}};
    for (const auto& c : cases) {
        const QVariant variant = QVariant::fromValue(platform::format::Money::fromRaw(c.raw));
        EXPECT_TRUE(variant.canConvert<double>()) << c.raw;
        bool ok = false;
        // The variant's double is the raw count divided by 10000: raw 12345 gives 1.2345.
        EXPECT_DOUBLE_EQ(variant.toDouble(&ok), c.expected) << c.raw;
        EXPECT_TRUE(ok) << c.raw;
    }
}

} // namespace
