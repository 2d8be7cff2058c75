/*
 * Tests the pivot engine against small hand-worked data and against large seeded random data held
 * in an in-memory source. A four-record shop fixture checks each built-in summary,
 * Russian-notation display text and caption lookup. A 3000-sale fixture recomputes every cell by
 * brute force: it takes the cell's row and column group paths, keeps the sales matching them and
 * compares the sums, counts, maxima and averages, also after moving fields, sorting, packing
 * columns or changing the thread count. Custom-summary handlers compare gathered per-record values
 * with moneyAt and with the built-in sums. Wide-layout tests put thousands of distinct values on
 * an axis and compare the cells with maps filled while the records are generated.
 */
#include "platform/format/datetext.h"
#include "platform/pivot/pivotengine.h"
#include "tests/platform/pivot/memorysource.h"
#include "tests/platform/pivot/printers.h"

#include <QDate>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <random>

using namespace platform::pivot;
using pivottest::MemorySource;
using platform::format::Money;

namespace {

// Builds a money value from a decimal literal; the result of Money::parse is dereferenced
// directly, so callers pass only text that parses.
PivotValue money(const char* text)
{
    return PivotValue::money(*Money::parse(QString::fromLatin1(text)));
}

// Decodes as UTF-8 so the Cyrillic shop names in the literals reach the engine intact.
PivotValue txt(const char* text)
{
    return PivotValue::text(QString::fromUtf8(text));
}

// Display texts of the visible rows in view order, grand total line included, so one comparison
// checks both the sort order and the totals row.
std::vector<QString> rowTexts(const PivotEngine& e)
{
    std::vector<QString> texts;
    for (int r = 0; r < e.viewRowCount(); ++r)
        texts.push_back(e.viewRowItem(r)->displayText());
    return texts;
}

// Turns UTF-8 literals into QStrings so they compare directly with the result of rowTexts.
std::vector<QString> strings(std::initializer_list<const char*> list)
{
    std::vector<QString> out;
    for (const char* s : list)
        out.push_back(QString::fromUtf8(s));
    return out;
}

// Shops with an amount (money, one empty), a quantity (real) and pieces (integer).
struct SummaryFixture : ::testing::Test
{
    MemorySource source;
    PivotEngine engine;
    // Shop Б has three records: one has no amount or quantity, another has no pieces. Shop А has
    // one full record, added last. The row field names the column "shop" in lower case, and the
    // row-text assertions rely on the engine resolving it to SHOP.
    SummaryFixture()
    {
        source.addColumn("SHOP", ColumnKind::Text);
        source.addColumn("AMOUNT", ColumnKind::Money);
        source.addColumn("QTY", ColumnKind::Real);
        source.addColumn("PIECES", ColumnKind::Integer);
        source.addRecord({txt("Б"), money("10.5"), PivotValue::real(1.5), PivotValue::integer(3)});
        source.addRecord({txt("Б"), PivotValue(), PivotValue(), PivotValue::integer(2)});
        source.addRecord({txt("Б"), money("4.25"), PivotValue::real(0.25), PivotValue()});
        // Added after the Б records, yet А must come first in the view, so row order comes from
        // sorting and not from insertion.
        source.addRecord({txt("А"), money("7"), PivotValue::real(2), PivotValue::integer(5)});
        engine.setSource(&source);
        engine.addField("Магазин", "shop", PivotArea::Row);
    }
};

// One expected result per visible row: shop А, shop Б, then the grand total.
struct SummaryCase
{
    const char* column;
    SummaryType type;
    PivotValue shopA, shopB, total;
};

TEST_F(SummaryFixture, BuiltInSummariesIgnoreEmptyValues)
{
    // Worked values: the Б amount sum is 10.5 + 4.25 = 14.75 and its count is 2 because the empty
    // amount is skipped. Averages divide by non-empty values only: Б gives 14.75 / 2 = 7.375 and
    // the total gives 21.75 / 3 = 7.25. An integer column averages to a real, for example (3 + 2)
    // / 2 = 2.5 for Б, while Sum and Max keep it integer.
    const SummaryCase cases[] = {
        {"AMOUNT", SummaryType::Sum, money("7"), money("14.75"), money("21.75")},
        {"AMOUNT", SummaryType::Count, PivotValue::integer(1), PivotValue::integer(2),
         PivotValue::integer(3)},
        {"AMOUNT", SummaryType::Min, money("7"), money("4.25"), money("4.25")},
        {"AMOUNT", SummaryType::Max, money("7"), money("10.5"), money("10.5")},
        {"AMOUNT", SummaryType::Average, money("7"), money("7.375"), money("7.25")},
        {"QTY", SummaryType::Sum, PivotValue::real(2), PivotValue::real(1.75), PivotValue::real(3.75)},
        {"QTY", SummaryType::Average, PivotValue::real(2), PivotValue::real(0.875), PivotValue::real(1.25)},
        {"PIECES", SummaryType::Sum, PivotValue::integer(5), PivotValue::integer(5), PivotValue::integer(10)},
        {"PIECES", SummaryType::Average, PivotValue::real(5), PivotValue::real(2.5),
         PivotValue::real(10.0 / 3)},
        {"PIECES", SummaryType::Max, PivotValue::integer(5), PivotValue::integer(3), PivotValue::integer(5)},
    };
    // One data field is reused for every case. Its column and summary type change between reads
    // with no explicit recalculation, so the engine has to pick up field changes by itself.
    PivotField& data = engine.addField("Значение", "", PivotArea::Data);
    for (const SummaryCase& c : cases) {
        // Labels a failure with the column name and the numeric summary type of the case.
        SCOPED_TRACE(std::string(c.column) + " " + std::to_string(int(c.type)));
        data.setColumnName(c.column);
        data.setSummaryType(c.type);
        ASSERT_EQ(rowTexts(engine), strings({"А", "Б", "Общий итог"}));
        ASSERT_EQ(engine.viewColumnCount(), 1);
        // The type is checked on its own so that, for example, an integer 5 where real 5 is
        // expected is reported plainly.
        EXPECT_EQ(engine.cellValue(0, 0).type(), c.shopA.type());
        EXPECT_EQ(engine.cellValue(0, 0), c.shopA);
        EXPECT_EQ(engine.cellValue(1, 0), c.shopB);
        EXPECT_EQ(engine.cellValue(2, 0), c.total);
    }
}

// Russian notation uses a comma for decimals and no-break spaces between thousands.
TEST_F(SummaryFixture, DisplayTextsFollowTheFieldFormatInRussianNotation)
{
    PivotField& data = engine.addField("Сумма", "AMOUNT", PivotArea::Data);
    data.setDisplayFormat("###,###,##0.00");
    EXPECT_EQ(engine.cellDisplayText(1, 0), QString::fromUtf8("14,75"));
    // А becomes 7 + 1234567.891 = 1234574.891, shown with two decimals as 1 234 574,89.
    source.addRecord({txt("А"), money("1234567.891"), PivotValue(), PivotValue()});
    // Without this notification the engine would not be told about the record added above.
    engine.sourceDataChanged();
    EXPECT_EQ(engine.cellDisplayText(0, 0), QString::fromUtf8("1\u00a0234\u00a0574,89"));
}

// Captions compare without regard to case, and of two fields with the same caption the first one
// added wins. An unknown caption yields nullptr.
TEST_F(SummaryFixture, FieldLookupByCaptionIsCaseInsensitiveFirstMatch)
{
    PivotField& first = engine.addField("Месяц", "PIECES");
    engine.addField("месяц", "QTY");
    EXPECT_EQ(engine.GetFieldByName("МЕСЯЦ"), &first);
    // Field 0 is the shop row field added by the fixture constructor.
    EXPECT_EQ(engine.GetFieldByName("магазин"), &engine.field(0));
    EXPECT_EQ(engine.GetFieldByName("Год"), nullptr);
}

// ---------------------------------------------------------------------------------
// Generated sales checked against a plain computation.

struct Sale
{
    QString group;
    std::int64_t shop;
    std::int64_t month;
    std::int64_t amountRaw; // ten-thousandths
    // When set, QTY is stored as an empty value, yet qty is still drawn so the random sequence
    // stays the same.
    bool qtyNull;
    double qty;
};

struct GeneratedFixture : ::testing::Test
{
    MemorySource source;
    std::vector<Sale> sales;
    PivotEngine engine;

    // A fixed seed makes the 3000 sales the same on every run. Raw amounts fall between -300000
    // and 1699999 ten-thousandths, about one sale in ten has no quantity, and quantities are
    // multiples of 0.001 below 100.
    GeneratedFixture()
    {
        const int group = source.addColumn("GRP", ColumnKind::Text);
        const int shop = source.addColumn("SHOP", ColumnKind::Integer);
        const int month = source.addColumn("MONTH", ColumnKind::Integer);
        const int amount = source.addColumn("AMOUNT", ColumnKind::Money);
        source.addColumn("QTY", ColumnKind::Real);
        (void)group, (void)shop, (void)month, (void)amount;
        std::mt19937 random(20261216);
        const char* groups[] = {"Молоко", "хлеб", "Ёлки", "Вода", "сыр"};
        for (int i = 0; i < 3000; ++i) {
            Sale s;
            // Every sale draws its random numbers in the same fixed order, so the stored records
            // and the sales vector describe identical data.
            s.group = QString::fromUtf8(groups[random() % 5]);
            s.shop = 1 + random() % 6;
            s.month = 1 + random() % 4;
            s.amountRaw = static_cast<std::int64_t>(random() % 2000000) - 300000;
            s.qtyNull = random() % 10 == 0;
            s.qty = (random() % 100000) / 1000.0;
            sales.push_back(s);
            source.addRecord({PivotValue::text(s.group), PivotValue::integer(s.shop),
                              PivotValue::integer(s.month), PivotValue::money(Money::fromRaw(s.amountRaw)),
                              s.qtyNull ? PivotValue() : PivotValue::real(s.qty)});
        }
        engine.setSource(&source);
        // Rows group by GRP, then SHOP; columns group by MONTH. The five data fields at positions
        // 0 to 4 give five view columns per column item, and cellDataIndex reports which of them a
        // view column is.
        engine.addField("Группа", "GRP", PivotArea::Row, 0);
        engine.addField("Магазин", "SHOP", PivotArea::Row, 1);
        engine.addField("Месяц", "MONTH", PivotArea::Column, 0);
        engine.addField("Сумма", "AMOUNT", PivotArea::Data, 0);
        engine.addField("Количество", "QTY", PivotArea::Data, 1);
        // Count over QTY counts only the non-empty quantities, unlike recordCount, which counts
        // every matching record.
        PivotField& count = engine.addField("Число", "QTY", PivotArea::Data, 2);
        count.setSummaryType(SummaryType::Count);
        PivotField& max = engine.addField("Макс", "AMOUNT", PivotArea::Data, 3);
        max.setSummaryType(SummaryType::Max);
        PivotField& avg = engine.addField("Среднее", "QTY", PivotArea::Data, 4);
        avg.setSummaryType(SummaryType::Average);
    }

    // The group path of a view item: field index -> value.
    static std::map<int, PivotValue> pathOf(const PivotGroupItem* g)
    {
        // Collects values from the item up to the root, which is left out. A grand-total item
        // therefore yields an empty path that matches every sale, and a subtotal yields a shorter
        // path that matches more sales.
        std::map<int, PivotValue> path;
        for (; g && !g->isRoot(); g = g->parent())
            path[g->field()->index()] = g->value();
        return path;
    }

    // Keys are field indexes, fixed by the order of addField: 0 GRP, 1 SHOP, 2 MONTH. Indexes do
    // not change when a field moves to another area, and a field absent from the path does not
    // restrict the sales.
    bool matches(const Sale& s, const std::map<int, PivotValue>& path) const
    {
        for (const auto& [field, value] : path) {
            if (field == 0 && value.textValue() != s.group)
                return false;
            if (field == 1 && value.toInteger() != s.shop)
                return false;
            if (field == 2 && value.toInteger() != s.month)
                return false;
        }
        return true;
    }

    void expectMatchesPlainComputation()
    {
        // Five groups times (six shops plus a subtotal) plus the grand total gives up to 36 rows.
        // Columns are (four months plus a total) times five data fields, 25 in all.
        ASSERT_GT(engine.viewRowCount(), 30);
        ASSERT_EQ(engine.viewColumnCount(), 5 * 5);
        for (int r = 0; r < engine.viewRowCount(); ++r) {
            for (int c = 0; c < engine.viewColumnCount(); ++c) {
                const PivotCrossCell cell = engine.crossCell(r, c);
                // Row and column paths use different fields, so merging them never overwrites a
                // key.
                std::map<int, PivotValue> path = pathOf(cell.rowItem());
                for (const auto& entry : pathOf(cell.columnItem()))
                    path.insert(entry);
                std::int64_t sum = 0, max = INT64_MIN, count = 0, records = 0;
                double qty = 0;
                for (const Sale& s : sales) {
                    if (!matches(s, path))
                        continue;
                    ++records;
                    sum += s.amountRaw;
                    max = std::max(max, s.amountRaw);
                    if (!s.qtyNull) {
                        qty += s.qty;
                        ++count;
                    }
                }
                SCOPED_TRACE(::testing::Message() << "row " << r << " column " << c);
                // Checked first with ASSERT so that a wrong record set stops here instead of
                // producing five misleading value failures.
                ASSERT_EQ(cell.recordCount(), records);
                switch (engine.cellDataIndex(r, c)) {
                case 0:
                    EXPECT_EQ(engine.cellValue(r, c).toMoney().raw(), sum);
                    break;
                case 1:
                    // Real sums get a tolerance because the engine may add the quantities in a
                    // different order than this loop does.
                    EXPECT_NEAR(engine.cellValue(r, c).toReal(), qty, 1e-7);
                    break;
                case 2:
                    EXPECT_EQ(engine.cellValue(r, c).toInteger(), count);
                    break;
                case 3:
                    EXPECT_EQ(engine.cellValue(r, c).toMoney().raw(), max);
                    break;
                case 4:
                    // The average divides by the count of non-empty quantities and not by records,
                    // matching the Average rule shown in the summary fixture.
                    EXPECT_NEAR(engine.cellValue(r, c).toReal(), qty / count, 1e-9);
                    break;
                }
            }
        }
    }
};

TEST_F(GeneratedFixture, EveryCellTotalAndGrandTotalEqualsAPlainComputation)
{
    expectMatchesPlainComputation();
}

TEST_F(GeneratedFixture, PlainComputationHoldsAfterMovingFieldsAndSortingDescending)
{
    // After the moves, rows group by GRP then MONTH and columns group by SHOP, so paths and view
    // sizes change while matches still keys by field index.
    engine.field(1).moveTo(PivotArea::Column, 0);
    engine.field(2).moveTo(PivotArea::Row, 1);
    engine.field(0).setSortOrder(SortOrder::Descending);
    // 5 groups x (4 months + total) + grand total rows; 6 shops + total columns x 5 data fields.
    ASSERT_EQ(engine.viewColumnCount(), 7 * 5);
    for (int r = 0; r < engine.viewRowCount(); ++r) {
        // Stepping by 5 visits only data index 0, the amount sum, of each column item.
        for (int c = 0; c < engine.viewColumnCount(); c += 5) {
            const PivotCrossCell cell = engine.crossCell(r, c);
            std::map<int, PivotValue> path = pathOf(cell.rowItem());
            for (const auto& entry : pathOf(cell.columnItem()))
                path.insert(entry);
            std::int64_t sum = 0;
            for (const Sale& s : sales)
                sum += matches(s, path) ? s.amountRaw : 0;
            EXPECT_EQ(engine.cellValue(r, c).toMoney().raw(), sum);
        }
    }
    // The first row is a month under the first group. Descending order puts хлеб first because it
    // sorts last under Russian collation.
    EXPECT_EQ(engine.viewRowItem(0)->field(), &engine.field(2));
    EXPECT_EQ(engine.viewRowItem(0)->group()->parent()->value().textValue(), QString::fromUtf8("хлеб"));
}

TEST_F(GeneratedFixture, ResultsDoNotDependOnTheThreadCount)
{
    // Values are read first on one thread. Indexes are dropped before the second read so that the
    // eight-thread pass does not reuse what the first pass built.
    engine.setThreadCount(1);
    std::vector<PivotValue> single;
    for (int r = 0; r < engine.viewRowCount(); ++r)
        for (int c = 0; c < engine.viewColumnCount(); ++c)
            single.push_back(engine.cellValue(r, c));
    engine.setThreadCount(8);
    engine.dropIndexes();
    std::size_t i = 0;
    for (int r = 0; r < engine.viewRowCount(); ++r) {
        for (int c = 0; c < engine.viewColumnCount(); ++c, ++i) {
            const PivotValue v = engine.cellValue(r, c);
            // Types must match before values; real values are then compared exactly, not within a
            // tolerance.
            ASSERT_EQ(v.type(), single[i].type());
            // Bit for bit, doubles included.
            if (v.type() == PivotValue::Type::Real)
                ASSERT_EQ(v.toReal(), single[i].toReal());
            else
                ASSERT_EQ(v, single[i]);
        }
    }
}

// The gathered values a handler reads through moneys() are moneyAt of its records in
// record-list order, for leaf cells, totals joined from several ranges (groups sorted
// against their key order, an others group) and cells sorted by the custom summary.
TEST_F(GeneratedFixture, GatheredMoneysEqualMoneyAtOfTheCellRecords)
{
    // Fields 3 and 4 are the amount sum and quantity data fields. Adding the custom field at data
    // position 0 shifts them right, so each column item now holds six data columns and c + 1 is
    // the built-in sum.
    PivotField& amount = engine.field(3);
    PivotField& qty = engine.field(4);
    PivotField& custom = engine.addField("Сумма по записям", "", PivotArea::Data, 0);
    custom.setSummaryType(SummaryType::Custom);
    // The handler may run on several threads at once, so the counters it shares are atomic and it
    // writes only to its own cell.
    custom.setCustomSummaryConcurrent(true);
    std::atomic<int> mismatches{0};
    std::atomic<int> cells{0};
    custom.setOnCalculateCustomSummary([&](PivotField&, PivotCustomSummary& cell) {
        const Money* sums = cell.moneys(amount);
        // Reading a real column as money also covers empty values, whose gathered value must still
        // equal moneyAt.
        const Money* quantities = cell.moneys(qty); // a real column with empty values
        Money total;
        for (int i = 0; i < cell.Records().size(); ++i) {
            const int r = cell.Records()[i];
            if (sums[i] != amount.moneyAt(r) || quantities[i] != qty.moneyAt(r))
                ++mismatches;
            total += sums[i];
        }
        ++cells;
        // The record-by-record total should equal the built-in sum in the next column.
        cell.SetSummaryByIndex(SummaryType::Custom, total);
    });
    engine.field(0).setSortOrder(SortOrder::Descending);
    PivotField& shop = engine.field(1);
    // Sorting shops by the custom summary and keeping the top four with an others group makes
    // total and others cells join records from several ranges.
    shop.setSortBySummaryField(&custom);
    shop.setTopValueCount(4);
    shop.setTopValueShowOthers(true);
    engine.setThreadCount(4);
    engine.recalculate();
    // More than 100 calls show that the handler ran for many cells and not only for a few totals.
    ASSERT_GT(cells.load(), 100);
    EXPECT_EQ(mismatches.load(), 0);
    const int columns = engine.viewColumnCount();
    // Six data fields per column item, so every sixth column is the custom one.
    ASSERT_EQ(columns % 6, 0);
    for (int r = 0; r < engine.viewRowCount(); ++r) {
        for (int c = 0; c < columns; c += 6) {
            SCOPED_TRACE(::testing::Message() << "row " << r << " column " << c);
            ASSERT_EQ(engine.cellDataIndex(r, c), 0);
            const PivotValue byRecords = engine.cellValue(r, c);
            const PivotValue builtIn = engine.cellValue(r, c + 1);
            EXPECT_EQ(byRecords.toMoney(), builtIn.toMoney());
        }
    }
}

// The parts of a cell's record list join to the list, and moneys(field, part) reads
// moneyAt of each part's records in place; sums by part equal the built-in sums, for
// leaf cells and for totals of many parts (groups against key order, an others group).
TEST_F(GeneratedFixture, RecordListPartsJoinToTheListAndReadGatheredValuesInPlace)
{
    PivotField& amount = engine.field(3);
    PivotField& custom = engine.addField("Сумма по частям", "", PivotArea::Data, 0);
    custom.setSummaryType(SummaryType::Custom);
    custom.setCustomSummaryConcurrent(true);
    std::atomic<int> mismatches{0};
    std::atomic<int> manyParts{0};
    custom.setOnCalculateCustomSummary([&](PivotField&, PivotCustomSummary& cell) {
        // Count and parts first: the list itself is built only when asked for.
        const int count = cell.recordCount();
        Money total;
        std::vector<int> joined;
        for (int part = 0; part < cell.partCount(); ++part) {
            // Each part is a record list, and moneys(amount, part) returns values aligned with
            // that part's records, index for index.
            const PivotRecordList records = cell.part(part);
            const Money* values = cell.moneys(amount, part);
            for (int i = 0; i < records.size(); ++i) {
                mismatches += values[i] != amount.moneyAt(records[i]);
                total += values[i];
                joined.push_back(records[i]);
            }
        }
        // The test needs more than ten cells made of several parts, so that joining parts is
        // actually exercised by totals and the others group.
        manyParts += cell.partCount() > 1;
        const std::vector<int> listed(cell.Records().begin(), cell.Records().end());
        // The parts joined in order must equal Records() element for element, and the count read
        // before the list was built must equal the list size.
        mismatches += listed != joined || count != static_cast<int>(listed.size());
        cell.SetSummaryByIndex(SummaryType::Custom, total);
    });
    engine.field(0).setSortOrder(SortOrder::Descending);
    engine.field(1).setTopValueCount(4);
    engine.field(1).setTopValueShowOthers(true);
    engine.setThreadCount(4);
    engine.recalculate();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_GT(manyParts.load(), 10);
    const int columns = engine.viewColumnCount();
    for (int r = 0; r < engine.viewRowCount(); ++r) {
        for (int c = 0; c < columns; c += 6) {
            SCOPED_TRACE(::testing::Message() << "row " << r << " column " << c);
            EXPECT_EQ(engine.cellValue(r, c).toMoney(), engine.cellValue(r, c + 1).toMoney());
        }
    }
}

// Columns stored in 1, 2 or 4 bytes per value as offsets from a base group and sum
// like the same values in 8 bytes.
TEST_F(GeneratedFixture, PackedColumnsGiveTheSameResultsAsEightByteOnes)
{
    // Cell values while every integer is stored in eight bytes, kept for comparison after packing.
    std::vector<PivotValue> wide;
    for (int r = 0; r < engine.viewRowCount(); ++r)
        for (int c = 0; c < engine.viewColumnCount(); ++c)
            wide.push_back(engine.cellValue(r, c));
    source.packIntegers();
    // The text column is stored as group codes, and five codes fit in one byte.
    ASSERT_EQ(source.columnStorage(0).integerWidth, 1); // five group codes
    // Raw amounts up to 1699999 and down to -300000 need four bytes.
    ASSERT_EQ(source.columnStorage(3).integerWidth, 4); // amounts in ten-thousandths
    // Tells the engine the storage changed so it rereads the packed columns.
    engine.sourceDataChanged();
    std::size_t i = 0;
    for (int r = 0; r < engine.viewRowCount(); ++r) {
        for (int c = 0; c < engine.viewColumnCount(); ++c, ++i) {
            SCOPED_TRACE(::testing::Message() << "row " << r << " column " << c);
            ASSERT_EQ(engine.cellValue(r, c), wide[i]);
        }
    }
    // Besides equalling the wide results, the packed ones must still pass the full brute-force
    // check.
    expectMatchesPlainComputation();
}

TEST_F(GeneratedFixture, GroupValuesSortByRussianCollationAndListTheirCount)
{
    // Russian collation ignores case and places Ё between В and М, giving Вода, Ёлки, Молоко, сыр,
    // хлеб.
    const std::vector<PivotValue> groups = engine.field(0).GetGroupValueList();
    std::vector<QString> texts;
    for (const PivotValue& v : groups)
        texts.push_back(v.textValue());
    EXPECT_EQ(texts, strings({"Вода", "Ёлки", "Молоко", "сыр", "хлеб"}));
    EXPECT_EQ(engine.field(2).groupValueCount(), 4);
    engine.field(0).setSortOrder(SortOrder::Descending);
    EXPECT_EQ(engine.field(0).GetGroupValueList().front().textValue(), QString::fromUtf8("хлеб"));
}

} // namespace

namespace {

// Thousands of values on both axes: the combinations exceed the engine's tables, so
// leaf cells come from sorting and cells are found through a map.
TEST(WideLayout, ManyCombinationsGiveTheSameTotalsAsAPlainComputation)
{
    // 4000 records: A takes up to 3000 integer values, and B takes quarter steps from 0 to 624.75,
    // which doubles hold exactly, so double map keys and equality comparisons are exact.
    MemorySource source;
    source.addColumn("A", ColumnKind::Integer);
    source.addColumn("B", ColumnKind::Real);
    source.addColumn("V", ColumnKind::Money);
    std::mt19937 random(7);
    std::map<std::int64_t, std::int64_t> byA;
    std::map<double, std::int64_t> byB;
    std::map<std::pair<std::int64_t, double>, std::int64_t> byCell;
    std::int64_t all = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::int64_t a = random() % 3000;
        const double b = (random() % 2500) / 4.0;
        const std::int64_t v = random() % 100000;
        source.addRecord({PivotValue::integer(a), PivotValue::real(b), PivotValue::money(Money::fromRaw(v))});
        byA[a] += v;
        byB[b] += v;
        byCell[{a, b}] += v;
        all += v;
    }
    PivotEngine engine;
    engine.setSource(&source);
    engine.addField("A", "A", PivotArea::Row);
    engine.addField("B", "B", PivotArea::Column);
    engine.addField("V", "V", PivotArea::Data);
    // One field per axis gives no subtotals, so each axis is its distinct values plus a grand
    // total.
    ASSERT_EQ(engine.viewRowCount(), static_cast<int>(byA.size()) + 1);
    ASSERT_EQ(engine.viewColumnCount(), static_cast<int>(byB.size()) + 1);
    const int lastRow = engine.viewRowCount() - 1;
    const int lastColumn = engine.viewColumnCount() - 1;
    EXPECT_EQ(engine.cellValue(lastRow, lastColumn).toMoney().raw(), all);
    int r = 0;
    // Ordered maps iterate in ascending key order, the same order as the engine's rows, so the
    // r-th entry pairs with view row r.
    for (const auto& [a, sum] : byA) {
        ASSERT_EQ(engine.viewRowItem(r)->group()->value().toInteger(), a);
        EXPECT_EQ(engine.cellValue(r, lastColumn).toMoney().raw(), sum);
        ++r;
    }
    int c = 0;
    for (const auto& [b, sum] : byB) {
        ASSERT_EQ(engine.viewColumnItem(c)->group()->value().toReal(), b);
        EXPECT_EQ(engine.cellValue(lastRow, c).toMoney().raw(), sum);
        ++c;
    }
    // Cells are sampled every 97th row and 13th column. Combinations with no records must come
    // back as null values, not zero.
    for (int row = 0; row < lastRow; row += 97) {
        for (int column = 0; column < lastColumn; column += 13) {
            const auto key = std::make_pair(engine.viewRowItem(row)->group()->value().toInteger(),
                                            engine.viewColumnItem(column)->group()->value().toReal());
            const auto it = byCell.find(key);
            const PivotValue v = engine.cellValue(row, column);
            if (it == byCell.end())
                EXPECT_TRUE(v.isNull());
            else
                EXPECT_EQ(v.toMoney().raw(), it->second);
        }
    }
}

// Two row fields whose combinations are far fewer than their product, against a wide
// column field: the engine numbers each axis's combinations present before it makes
// leaf cells of them.
TEST(WideLayout, CombinationsBeyondTheTableAreNumberedPerAxis)
{
    MemorySource source;
    source.addColumn("A", ColumnKind::Integer);
    source.addColumn("A2", ColumnKind::Integer);
    source.addColumn("B", ColumnKind::Integer);
    source.addColumn("V", ColumnKind::Money);
    std::mt19937 random(11);
    std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> byCell;
    std::map<std::int64_t, std::int64_t> byA;
    std::map<std::int64_t, std::int64_t> byB;
    // A2 always equals A, so only 120 of the 14400 possible row combinations ever occur.
    for (int i = 0; i < 6000; ++i) {
        // 120 x 120 row combinations possible, 120 present; 600 columns.
        const std::int64_t a = random() % 120;
        const std::int64_t b = random() % 600;
        const std::int64_t v = random() % 100000;
        source.addRecord({PivotValue::integer(a), PivotValue::integer(a), PivotValue::integer(b),
                          PivotValue::money(Money::fromRaw(v))});
        byCell[{a, b}] += v;
        byA[a] += v;
        byB[b] += v;
    }
    PivotEngine engine;
    engine.setSource(&source);
    engine.addField("A", "A", PivotArea::Row, 0);
    engine.addField("A2", "A2", PivotArea::Row, 1);
    engine.addField("B", "B", PivotArea::Column);
    engine.addField("V", "V", PivotArea::Data);
    // Per A: its one A2 row; the grand total.
    ASSERT_EQ(engine.viewRowCount(), static_cast<int>(byA.size()) + 1);
    ASSERT_EQ(engine.viewColumnCount(), static_cast<int>(byB.size()) + 1);
    const int lastColumn = engine.viewColumnCount() - 1;
    int cells = 0;
    for (int row = 0; row + 1 < engine.viewRowCount(); ++row) {
        const PivotViewItem* item = engine.viewRowItem(row);
        // A's one A2 group: no total line for a single value.
        ASSERT_EQ(item->field(), &engine.field(1));
        const std::int64_t a = item->group()->value().toInteger();
        // The parent group is the A value, and it equals the A2 value by construction.
        ASSERT_EQ(item->group()->parent()->value().toInteger(), a);
        EXPECT_EQ(engine.cellValue(row, lastColumn).toMoney().raw(), byA[a]);
        for (int column = 0; column < lastColumn; ++column) {
            const std::int64_t b = engine.viewColumnItem(column)->group()->value().toInteger();
            const auto it = byCell.find({a, b});
            const PivotValue v = engine.cellValue(row, column);
            if (it == byCell.end()) {
                EXPECT_TRUE(v.isNull());
            } else {
                EXPECT_EQ(v.toMoney().raw(), it->second);
                ++cells;
            }
        }
    }
    // Each present combination was found in exactly one view cell, so no cell was lost or
    // duplicated.
    EXPECT_EQ(cells, static_cast<int>(byCell.size()));
    int column = 0;
    // The last row is the grand total, and its columns follow B in ascending order, like the map.
    for (const auto& [b, sum] : byB)
        EXPECT_EQ(engine.cellValue(engine.viewRowCount() - 1, column++).toMoney().raw(), sum);
}

// More leaf cells than per-thread accumulators may hold: every cell sums its own records
// from the index. Sums, counts, maxima and averages equal a plain computation, bit for
// bit the same on one thread and on several.
TEST(WideLayout, ManySmallCellsSumTheirOwnRecords)
{
    // 12000 × 50 = 600000 possible cells for 1.2 million records, about two records per cell, with
    // some cells left empty.
    constexpr int as = 12000, bs = 50, records = 1200000;
    MemorySource source;
    const int aColumn = source.addColumn("A", ColumnKind::Integer);
    const int bColumn = source.addColumn("B", ColumnKind::Integer);
    const int vColumn = source.addColumn("V", ColumnKind::Money);
    const int qColumn = source.addColumn("Q", ColumnKind::Real);
    source.reserve(records);
    std::mt19937 random(5);
    // Expected values are indexed by a * bs + b, one slot per leaf cell.
    std::vector<std::int64_t> sum(as * bs, 0), max(as * bs, INT64_MIN), count(as * bs, 0);
    std::vector<double> qty(as * bs, 0.0);
    for (int i = 0; i < records; ++i) {
        const int a = static_cast<int>(random() % as);
        const int b = static_cast<int>(random() % bs);
        const std::int64_t v = static_cast<std::int64_t>(random() % 1000000) - 1000;
        const double q = (random() % 1000) / 8.0;
        source.appendInteger(aColumn, a);
        source.appendInteger(bColumn, b);
        // The money column is appended as raw ten-thousandths, the same unit as Money::fromRaw.
        source.appendInteger(vColumn, v);
        source.appendReal(qColumn, q);
        source.endRecord();
        const int cell = a * bs + b;
        sum[cell] += v;
        max[cell] = std::max(max[cell], v);
        ++count[cell];
        qty[cell] += q;
    }
    PivotEngine engine;
    engine.setSource(&source);
    engine.addField("A", "A", PivotArea::Row);
    engine.addField("B", "B", PivotArea::Column);
    engine.addField("Сумма", "V", PivotArea::Data, 0);
    engine.addField("Количество", "Q", PivotArea::Data, 1);
    engine.addField("Записей", "V", PivotArea::Data, 2).setSummaryType(SummaryType::Count);
    engine.addField("Наибольшая", "V", PivotArea::Data, 3).setSummaryType(SummaryType::Max);
    engine.addField("Средняя", "Q", PivotArea::Data, 4).setSummaryType(SummaryType::Average);
    engine.setThreadCount(1);
    ASSERT_EQ(engine.viewRowCount(), as + 1);
    // Each of the 50 B values plus the total column holds five data fields, so B value b starts at
    // view column b * 5.
    ASSERT_EQ(engine.viewColumnCount(), (bs + 1) * 5);
    std::vector<PivotValue> single;
    for (int row = 0; row < as; ++row) {
        for (int b = 0; b < bs; ++b) {
            const int cell = row * bs + b;
            const int column = b * 5;
            // Row index equals A value only if every A from 0 to 11999 occurs; this assert
            // confirms that it does.
            ASSERT_EQ(engine.viewRowItem(row)->group()->value().toInteger(), row);
            // An empty cell must be null; such cells store nothing in single, so the comparison
            // loop below skips them the same way.
            if (count[cell] == 0) {
                ASSERT_TRUE(engine.cellValue(row, column).isNull());
                continue;
            }
            ASSERT_EQ(engine.cellValue(row, column).toMoney().raw(), sum[cell]);
            ASSERT_NEAR(engine.cellValue(row, column + 1).toReal(), qty[cell], 1e-6);
            ASSERT_EQ(engine.cellValue(row, column + 2).toInteger(), count[cell]);
            ASSERT_EQ(engine.cellValue(row, column + 3).toMoney().raw(), max[cell]);
            ASSERT_NEAR(engine.cellValue(row, column + 4).toReal(), qty[cell] / count[cell], 1e-9);
            single.push_back(engine.cellValue(row, column + 1));
        }
    }
    // Three threads must reproduce the one-thread quantity sums exactly, taken in the same cell
    // order as single.
    engine.setThreadCount(3);
    std::size_t i = 0;
    for (int row = 0; row < as; ++row) {
        for (int b = 0; b < bs; ++b) {
            if (count[row * bs + b] > 0) {
                ASSERT_EQ(engine.cellValue(row, b * 5 + 1).toReal(), single[i++].toReal());
            }
        }
    }
    const std::int64_t all = std::accumulate(sum.begin(), sum.end(), std::int64_t(0));
    // The bottom-right cell, row as and column bs * 5, is the grand total of all amounts.
    EXPECT_EQ(engine.cellValue(as, bs * 5).toMoney().raw(), all);
}

} // namespace
