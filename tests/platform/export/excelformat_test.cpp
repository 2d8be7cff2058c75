/*
 * Checks two pure helpers by their outputs alone: excelNumberFormat turns a grid display pattern
 * into an Excel number format code, and excelSheetName with continuationSheetName build sheet
 * names Excel accepts. The parameterized suite runs every pattern and expected pair through one
 * test body.
 */
#include "platform/export/excelformat.h"

#include <gtest/gtest.h>

using namespace platform::exporting;

namespace {

struct PatternCase
{
    const char* pattern;
    const char* excel;
};

// gtest finds this overload in the same namespace and prints a failing case as "pattern -> excel"
// instead of raw bytes.
void PrintTo(const PatternCase& c, std::ostream* os)
{
    *os << c.pattern << " -> " << c.excel;
}


class ExcelNumberFormat : public ::testing::TestWithParam<PatternCase>
{
};

TEST_P(ExcelNumberFormat, ShowsTheNumberAsTheGridDoes)
{
    // Both sides are compared as UTF-8 std::string, so non-ASCII literal text must survive
    // fromUtf8 and toStdString unchanged.
    EXPECT_EQ(excelNumberFormat(QString::fromUtf8(GetParam().pattern)).toStdString(), GetParam().excel);
}

// Quoted literals in single or double quotes come out double-quoted, and a leading space inside
// the quotes moves outside them: 0.00" шт" becomes 0.00 "шт".
INSTANTIATE_TEST_SUITE_P(
    Cases, ExcelNumberFormat,
    ::testing::Values(PatternCase{"", "General"}, PatternCase{"###,###,###,##0.00", "###,###,###,##0.00"},
                      PatternCase{"0.00", "0.00"}, PatternCase{"#,##0", "#,##0"},
                      // "%" is a literal sign in our patterns: no multiplication by 100.
                      PatternCase{"0.00%", "0.00\"%\""}, PatternCase{"0.##%", "0.##\"%\""},
                      // A trailing comma asks for grouping; in Excel it would divide by 1000.
                      PatternCase{"0,", "#,##0"}, PatternCase{"0,.00", "#,##0.00"},
                      PatternCase{"0.00E+00", "0.00E+00"}, PatternCase{"0.00 'руб.'", "0.00 \"руб.\""},
                      PatternCase{"0.00\" шт\"", "0.00 \"шт\""},
                      PatternCase{"#,##0.00;-#,##0.00;0", "#,##0.00;-#,##0.00;0"},
                      PatternCase{"0.00;(0.00)", "0.00;(0.00)"},
                      // A letter outside quotes is a literal too, not a date code.
                      PatternCase{"0 д", "0 \"д\""}, PatternCase{"'a;b' 0", "\"a;b\" 0"}));

TEST(ExcelSheetName, KeepsWhatExcelAcceptsAndShortensTheRest)
{
    EXPECT_EQ(excelSheetName(QStringLiteral("Продажи")), QStringLiteral("Продажи"));
    EXPECT_EQ(excelSheetName(QString()), QStringLiteral("Лист1"));
    // Each of '/', ':', '[' and ']' is replaced by one underscore.
    EXPECT_EQ(excelSheetName(QStringLiteral("a/b:c[1]")), QStringLiteral("a_b_c_1_"));
    // Forty characters are cut to 31.
    EXPECT_EQ(excelSheetName(QString(40, u'ж')).size(), 31);
    EXPECT_EQ(continuationSheetName(QStringLiteral("Продажи"), 2), QStringLiteral("Продажи (2)"));
    // The base is shortened so that base plus suffix still fits: 27 characters plus " (3)" gives
    // 31.
    EXPECT_EQ(continuationSheetName(QString(40, u'ж'), 3), QString(27, u'ж') + QStringLiteral(" (3)"));
}

} // namespace
