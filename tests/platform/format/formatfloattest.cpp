/*
 * Checks FloatFormat, which parses a number pattern once and then formats doubles and Money values
 * with a decimal comma and a non-breaking space between thousands. The pattern may use "0" and "#"
 * placeholders, "," grouping, "." as the decimal point, quoted literals, ";" sections and "E"
 * exponents. Each parameterised case formats one value and compares the result with its
 * expectation after withGroupSpaces. Further tests cover non-finite and huge doubles, exact Money
 * output, appending to a caller's string and the general form given by an empty pattern.
 */
#include "platform/format/formatfloat.h"

#include "qtprinters.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using platform::format::FloatFormat;
using platform::format::floatToStr;
using platform::format::formatFloat;
using platform::format::Money;

struct PatternCase
{
    const char16_t* pattern;
    double value;
    const char16_t* expected; // "_" stands for the non-breaking space between digit groups
};

// Turns every "_" in an expectation into U+00A0, so cases can be written without invisible
// characters.
QString withGroupSpaces(const char16_t* text)
{
    return QString::fromUtf16(text).replace(u'_', QChar(0x00A0));
}

class FormatFloatPatterns : public ::testing::TestWithParam<PatternCase>
{
};

TEST_P(FormatFloatPatterns, FormatLikeTheOriginal)
{
    const PatternCase& c = GetParam();
    // The pattern is parsed once here, and format can then be called for any number of values.
    const FloatFormat format{QStringView(c.pattern)};
    EXPECT_EQ(format.format(c.value), withGroupSpaces(c.expected))
        << QString::fromUtf16(c.pattern).toStdString() << " with " << c.value;
}

// A single "," in the integer part turns on grouping in threes. 999.995 carries across every digit
// into a new group, giving "1_000,00". -0.0004 rounds to zero at three places and loses its minus
// sign. In "0,.0" a comma just before the point still groups. With two sections the second one
// supplies its own "-".
INSTANTIATE_TEST_SUITE_P(
    Grouped, FormatFloatPatterns,
    ::testing::Values(PatternCase{u"###,###,###,##0.00", 1234567.891, u"1_234_567,89"},
                      PatternCase{u"###,###,###,##0.00", 0, u"0,00"},
                      PatternCase{u"###,###,###,##0.00", -1234.5, u"-1_234,50"},
                      PatternCase{u"###,###,###,##0.00", 999.995, u"1_000,00"},
                      PatternCase{u"###,###,###,##0.00", 1e15, u"1_000_000_000_000_000,00"},
                      PatternCase{u"###,###,###,##0.00", 123, u"123,00"},
                      PatternCase{u"###,###,###,##0", 1234567.5, u"1_234_568"},
                      PatternCase{u"###,###,##0.000", -0.0004, u"0,000"}, PatternCase{u"0,.0", 10, u"10,0"},
                      PatternCase{u"0,.0", 12345.67, u"12_345,7"},
                      PatternCase{u",0.00;-,0.00", -1234.5, u"-1_234,50"},
                      PatternCase{u",0.00;-,0.00", 1234.5, u"1_234,50"},
                      // Literal spaces between digit groups stay where the pattern puts them.
                      PatternCase{u"###, ###, ###, ##0.00", 1234567.891, u" 1_ 234_ 567,89"},
                      PatternCase{u"###, ###, ###, ##0.00", 5, u"   5,00"}));

// A decimal tie rounds away from zero, so 0.5, 2.5 and -2.5 give 1, 3 and -3. A negative value
// that rounds to zero prints without a sign. "#" after the point keeps at most that many places
// and drops trailing zeros, and the point too when none remain. A "0" after a "#" makes every
// place up to it required, so "0.0#0" writes 1.5 as "1,500".
INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatFloatPatterns,
    ::testing::Values(PatternCase{u"0.00", 0.005, u"0,01"}, PatternCase{u"0.00", 0.004999, u"0,00"},
                      // 2.675 lies just below the tie in binary; its decimal text is the tie.
                      PatternCase{u"0.00", 2.675, u"2,68"}, PatternCase{u"0.00", -2.675, u"-2,68"},
                      PatternCase{u"0.00", -0.004, u"0,00"}, PatternCase{u"0.0", 1.25, u"1,3"},
                      PatternCase{u"0.0", -1.25, u"-1,3"}, PatternCase{u"0.0", 0.05, u"0,1"},
                      PatternCase{u"0", 0.5, u"1"}, PatternCase{u"0", 2.5, u"3"},
                      PatternCase{u"0", -2.5, u"-3"}, PatternCase{u"0", 55.5556, u"56"},
                      PatternCase{u"0", 99.9153, u"100"}, PatternCase{u"0", -0.4, u"0"},
                      PatternCase{u"0.00", 99.9153, u"99,92"}, PatternCase{u"##0.000", 0.0005, u"0,001"},
                      PatternCase{u"0.###", 1.23456, u"1,235"}, PatternCase{u"0.###", 1.5, u"1,5"},
                      PatternCase{u"0.###", 2, u"2"}, PatternCase{u"000.0", 7.25, u"007,3"},
                      PatternCase{u"0.0#0", 1.5, u"1,500"}));

// With only "#" placeholders, zero gives an empty string and a value below one loses its leading
// zero: 0.05 becomes ",1", and -0.05 becomes "-,1".
INSTANTIATE_TEST_SUITE_P(
    OptionalDigits, FormatFloatPatterns,
    ::testing::Values(PatternCase{u"###.#", 0, u""}, PatternCase{u"###.#", 12.34, u"12,3"},
                      PatternCase{u"###.#", 0.05, u",1"}, PatternCase{u"###.#", -0.05, u"-,1"},
                      PatternCase{u"###.#", 12, u"12"}, PatternCase{u"#", 1234, u"1234"}));

// "%" is copied as a literal and does not scale the value, so 25.3 gives "25,30%". Text in double
// or single quotes is copied without the quotes, and inside quotes ";", "#" and "0" are plain
// characters. "'итого", which has no closing quote and no placeholder, prints only "итого".
INSTANTIATE_TEST_SUITE_P(
    PercentAndLiterals, FormatFloatPatterns,
    ::testing::Values(PatternCase{u"0.00%", 25.3, u"25,30%"}, PatternCase{u"0.0%", 25.34, u"25,3%"},
                      PatternCase{u"0.0%", -0.04, u"0,0%"},
                      // "," only asks for grouping; the three "0" ask for three integer digits.
                      PatternCase{u"0,00%", 25.3, u"025%"}, PatternCase{u"0,00%", 1234.5, u"1_235%"},
                      PatternCase{u"0.00 \"руб.\"", 12.5, u"12,50 руб."},
                      PatternCase{u",0.00р'.';-,0.00р'.'", 1234.5, u"1_234,50р."},
                      PatternCase{u",0.00р'.';-,0.00р'.'", -5, u"-5,00р."},
                      PatternCase{u"'Сумма по чекам= '###,###,###,##0.00", 1500, u"Сумма по чекам= 1_500,00"},
                      PatternCase{u"'Сумма по чекам= '###,###,###,##0.00", -3, u"Сумма по чекам= -3,00"},
                      PatternCase{u"'Кол. чеков= '###,###,###,##0", 42, u"Кол. чеков= 42"},
                      PatternCase{u"'0.00;#'0.0", 1.25, u"0.00;#1,3"}, PatternCase{u"'итого", 1, u"итого"}));

// The three sections serve positive, negative and zero values. The zero section is chosen after
// rounding to the first section's places, so -0.001 and 0.004 both print "ноль". An empty negative
// section uses the first section with a "-". An empty or missing zero section uses the first
// section. The negative section rounds to its own places, so "(0)" gives "(1)" for -1.26. An empty
// first section gives the general form.
INSTANTIATE_TEST_SUITE_P(
    Sections, FormatFloatPatterns,
    ::testing::Values(
        PatternCase{u"0.00;(0.00);'ноль'", 5, u"5,00"}, PatternCase{u"0.00;(0.00);'ноль'", -5, u"(5,00)"},
        PatternCase{u"0.00;(0.00);'ноль'", 0, u"ноль"}, PatternCase{u"0.00;(0.00);'ноль'", -0.001, u"ноль"},
        PatternCase{u"0.00;(0.00);'ноль'", 0.004, u"ноль"}, PatternCase{u"0.00;;'ноль'", -5, u"-5,00"},
        PatternCase{u"0.00;;'ноль'", 0, u"ноль"}, PatternCase{u"0.00;(0.00)", 0, u"0,00"},
        PatternCase{u"0.00;(0.00)", -0.001, u"0,00"}, PatternCase{u"0.00;(0.00);", 0, u"0,00"},
        PatternCase{u"0.0;(0)", -1.26, u"(1)"}, PatternCase{u";(0.00)", 2.5, u"2,5"}));

// "E+" always writes the exponent's sign, while "E-" writes only a minus. The exponent is padded
// to the number of "0" after the "E", and the case of the letter is kept. -99999 rounds its
// mantissa up to ten and is renormalised to "-1,00E+05". Zero keeps exponent "+00".
INSTANTIATE_TEST_SUITE_P(Scientific, FormatFloatPatterns,
                         ::testing::Values(PatternCase{u"0.00E+00", 12345, u"1,23E+04"},
                                           PatternCase{u"0.00E+00", 0.000123, u"1,23E-04"},
                                           PatternCase{u"0.00E+00", -99999, u"-1,00E+05"},
                                           PatternCase{u"0.0E-0", 12345, u"1,2E4"},
                                           PatternCase{u"0.0e-0", 0.00012, u"1,2e-4"},
                                           PatternCase{u"0.00E+00", 0, u"0,00E+00"}));

INSTANTIATE_TEST_SUITE_P(General, FormatFloatPatterns,
                         ::testing::Values(PatternCase{u"", 1234.5, u"1234,5"},
                                           PatternCase{u"", 0.1 + 0.2, u"0,3"}, PatternCase{u"", -2, u"-2"},
                                           PatternCase{u"", 0, u"0"}, PatternCase{u"", 1e20, u"1E20"},
                                           PatternCase{u"", 0.00001, u"0,00001"},
                                           PatternCase{u"", 1.5e-7, u"1,5E-7"},
                                           PatternCase{u"", 123456789012345678.0, u"1,23456789012346E17"},
                                           PatternCase{u"", 999999999999999.0, u"999999999999999"},
                                           PatternCase{u";0.00", -1.5, u"-1,5"}));

TEST(FormatFloat, NonFiniteValues)
{
    // Non-finite doubles ignore the pattern and print NAN, INF or -INF.
    const FloatFormat format(u"0.00");
    EXPECT_EQ(format.format(std::nan("")), "NAN");
    EXPECT_EQ(format.format(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(format.format(-std::numeric_limits<double>::infinity()), "-INF");
}

TEST(FormatFloat, HugeValuesKeepEveryIntegerDigit)
{
    // A "0" pattern never caps the integer digits or switches to an exponent. The double nearest
    // 1e300 is not exactly 10^300, yet it prints as "1" and 300 zeros, so the digits follow the
    // value's short decimal form.
    const QString text = formatFloat(u"0", 1e300);
    EXPECT_EQ(text.size(), 301);
    EXPECT_EQ(text, QString("1") + QString(300, u'0'));
}

struct MoneyCase
{
    const char16_t* pattern;
    std::int64_t raw;
    const char16_t* expected;
};

class FormatMoney : public ::testing::TestWithParam<MoneyCase>
{
};

TEST_P(FormatMoney, FormatsTheExactValue)
{
    const MoneyCase& c = GetParam();
    // Money is formatted from its exact count of ten-thousandths: raw 123455000 is 12345.5000,
    // which prints as "12_345,50".
    EXPECT_EQ(FloatFormat(QStringView(c.pattern)).format(Money::fromRaw(c.raw)), withGroupSpaces(c.expected))
        << QString::fromUtf16(c.pattern).toStdString() << " with " << c.raw;
}

// Raw 50 is 0.005 and rounds away from zero to "0,01"; raw -49 is -0.0049, which prints "0,00"
// without a sign. The maximum raw prints every digit, or rounds to ...478 under "0". The general
// form prints all four places of a Money, including the maximum, instead of 15 significant digits.
// With the "-" zero section, zero prints "-".
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatMoney,
    ::testing::Values(MoneyCase{u"###,###,###,##0.00", 123455000, u"12_345,50"},
                      MoneyCase{u"0.00", 50, u"0,01"}, MoneyCase{u"0.00", -50, u"-0,01"},
                      MoneyCase{u"0.00", -49, u"0,00"}, MoneyCase{u"0.000", 25, u"0,003"},
                      MoneyCase{u"0.0000", std::numeric_limits<std::int64_t>::max(), u"922337203685477,5807"},
                      MoneyCase{u",0.0000", std::numeric_limits<std::int64_t>::min(),
                                u"-922_337_203_685_477,5808"},
                      // Beyond the 17 digits a double could carry, every digit is still exact.
                      MoneyCase{u"0", 9223372036854775807, u"922337203685478"},
                      MoneyCase{u"", 123456, u"12,3456"},
                      MoneyCase{u"", std::numeric_limits<std::int64_t>::max(), u"922337203685477,5807"},
                      MoneyCase{u"0.00;(0.00);-", -10000, u"(1,00)"}, MoneyCase{u"0.00;(0.00);-", 0, u"-"}));

TEST(FormatFloat, AppendsToACallersBuffer)
{
    const FloatFormat format(u"###,###,###,##0.00");
    QString cell = QStringLiteral("Итого: ");
    // appendTo adds to the end of an existing string, and both doubles and Money go through the
    // same parsed pattern.
    format.appendTo(cell, 1234.5);
    cell += u'/';
    format.appendTo(cell, Money::fromInteger(-7));
    EXPECT_EQ(cell, QString::fromUtf16(u"Итого: 1\u00A0234,50/-7,00"));
    EXPECT_EQ(format.pattern(), "###,###,###,##0.00");
    EXPECT_FALSE(format.isGeneral());
    // A default-constructed FloatFormat has the empty, general pattern.
    EXPECT_TRUE(FloatFormat().isGeneral());
}

TEST(FormatFloat, GeneralTextOfMoney)
{
    // floatToStr gives the general form: raw -5 prints as "-0,0005", and whole amounts print
    // without decimals.
    EXPECT_EQ(floatToStr(Money::fromRaw(-5)), "-0,0005");
    EXPECT_EQ(floatToStr(Money::fromInteger(100)), "100");
    EXPECT_EQ(floatToStr(2.5), "2,5");
}

} // namespace
