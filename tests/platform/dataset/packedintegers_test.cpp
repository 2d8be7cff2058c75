/*
 * Tests PackedIntegers, which keeps int64 values in the narrowest byte width their spread needs
 * and widens as values change, and Column, which stores one typed value per row with a separate
 * null mask, a per-column string dictionary and conversion of written values. The width cases
 * append values and read them back exactly. The other tests mix append, insert, set, erase and
 * placeholders, and for Column they compare against a plain vector changed the same way.
 */
#include "platform/dataset/column.h"
#include "platform/dataset/packedintegers.h"

#include <gtest/gtest.h>
#include <limits>

using namespace platform::dataset;

namespace {

struct WidthCase
{
    std::vector<std::int64_t> values;
    // Bytes per value expected once every value is appended.
    int width;
};

class PackedIntegersWidth : public ::testing::TestWithParam<WidthCase>
{
};

TEST_P(PackedIntegersWidth, KeepsEveryValueInTheNarrowestWidth)
{
    PackedIntegers packed;
    for (std::int64_t v : GetParam().values)
        packed.append(v);
    ASSERT_EQ(packed.size(), GetParam().values.size());
    for (std::size_t i = 0; i < packed.size(); ++i)
        EXPECT_EQ(packed.at(i), GetParam().values[i]) << "index " << i;
    EXPECT_EQ(packed.width(), GetParam().width);
}

constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();

// The expected widths follow the spread from the smallest to the largest value: 137 in the first
// case fits one byte, 700 and 255 need two, and 1 000 005 needs four.
INSTANTIATE_TEST_SUITE_P(Values, PackedIntegersWidth,
                         ::testing::Values(WidthCase{{60000, 60001, 59990, 60127}, 1},   // days of one season
                                           WidthCase{{60000, 60400, 59700}, 2},          // days of two years
                                           WidthCase{{1, 1000000, -5}, 4},               // ids of a big table
                                           WidthCase{{0, int64Max, int64Min, -1, 7}, 8}, // the extremes
                                           WidthCase{{int64Min, int64Max}, 8}, // a difference beyond int64
                                           WidthCase{{-128, 127, 0}, 2}));     // base -128: 127 is 255 away

TEST(PackedIntegers, SetInsertEraseWidenAsNeeded)
{
    PackedIntegers packed;
    packed.append(10);
    packed.append(11);
    // 1 000 000 does not fit the single byte that 10 and 11 need, so the insert widens; the steps
    // leave -3, 1 000 000, 11, and erase(2) drops the 11.
    packed.insert(1, 1'000'000);
    packed.set(0, -3);
    packed.erase(2);
    ASSERT_EQ(packed.size(), 2u);
    EXPECT_EQ(packed.at(0), -3);
    EXPECT_EQ(packed.at(1), 1'000'000);
}

TEST(PackedIntegers, PlaceholdersDoNotFixTheBase)
{
    // Leading nulls must not pin the base at 0, or every date would need four bytes.
    PackedIntegers packed;
    packed.appendPlaceholder();
    packed.appendPlaceholder();
    packed.append(60000);
    packed.append(60010);
    // Two placeholders followed by a spread of 10 keep width 1; the placeholders still take
    // indices 0 and 1.
    EXPECT_EQ(packed.width(), 1);
    EXPECT_EQ(packed.at(2), 60000);
    EXPECT_EQ(packed.at(3), 60010);
}

TEST(Column, NullMaskFollowsInsertsAndRemovals)
{
    Column column(DataType::Int32);
    for (int i = 0; i < 130; ++i) {
        // Rows 0, 3, 6 and so on are null; the others hold their own index.
        if (i % 3 == 0)
            column.appendNull();
        else
            column.appendRaw(i);
    }
    column.insertNull(1); // rows shift by one
    column.removeRow(65); // across a 64-bit word boundary
    // -1 marks a null row here, since no appended value is negative.
    std::vector<int> expected;
    for (int i = 0; i < 130; ++i)
        expected.push_back(i % 3 == 0 ? -1 : i);
    expected.insert(expected.begin() + 1, -1);
    // Index 65 is counted after the insert, just as removeRow counts it.
    expected.erase(expected.begin() + 65);
    ASSERT_EQ(column.rowCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < column.rowCount(); ++row) {
        if (expected[static_cast<std::size_t>(row)] < 0)
            EXPECT_TRUE(column.isNull(row)) << row;
        else
            EXPECT_EQ(column.int32At(row), expected[static_cast<std::size_t>(row)]) << row;
    }
    column.appendRaw(5);
    // The row appended after the shifts reads as not null.
    EXPECT_FALSE(column.isNull(column.rowCount() - 1));
}

TEST(Column, StringsAreInternedOncePerColumn)
{
    Column column(DataType::String);
    for (const char* text : {"Киев", "Львов", "Киев", "", "Львов"})
        column.appendUtf8(text);
    column.appendNull();
    // Three entries: Киев, Львов and the empty string; the null row adds none.
    EXPECT_EQ(column.dictionary().size(), 3);
    EXPECT_EQ(column.codeAt(0), column.codeAt(2));
    EXPECT_NE(column.codeAt(0), column.codeAt(1));
    EXPECT_EQ(column.stringAt(1), QStringLiteral("Львов"));
    // An empty string is a value, distinct from null.
    EXPECT_FALSE(column.isNull(3));
    EXPECT_TRUE(column.stringAt(3).isEmpty());
    EXPECT_TRUE(column.isNull(5));
    EXPECT_EQ(column.dictionary().find(QStringLiteral("Киев")), column.codeAt(0));
    EXPECT_EQ(column.dictionary().find(QStringLiteral("Одесса")), -1);
}

TEST(Column, ConvertsWrittenValuesToItsType)
{
    Column money(DataType::Money);
    money.appendValue(QStringLiteral("1 234,5678"));
    money.appendValue(2.5);
    money.appendValue(7);
    // Money holds four decimals: "1 234,5678" is raw 12345678, 2.5 is 25000 and 7 is 70000.
    EXPECT_EQ(money.moneyAt(0).raw(), 12345678);
    EXPECT_EQ(money.moneyAt(1).raw(), 25000);
    EXPECT_EQ(money.moneyAt(2).raw(), 70000);

    Column date(DataType::Date);
    // Text dates are read as day.month.year.
    date.appendValue(QStringLiteral("05.03.2024"));
    EXPECT_EQ(date.dateAt(0), QDate(2024, 3, 5));

    Column number(DataType::Int32);
    // A text that is not a number throws std::runtime_error here, not DatasetError.
    EXPECT_THROW(number.appendValue(QStringLiteral("двенадцать")), std::runtime_error);
}

} // namespace
