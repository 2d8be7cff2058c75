/*
 * Tests the pivot engine reading a dataset through the DatasetPivotSource adapter. A fixture opens
 * a five-column sales dataset, fills it with five records and binds engine fields to columns by
 * name: shop and goods on rows, month on columns, the sum as data, and OUTWARES hidden. The tests
 * check that the engine follows appended rows and a reopened dataset, that summaries skip null
 * values, and that the summary and drill-down datasets rebuild while synchronised. A separate test
 * checks that packed integer columns of each width reach the engine in place, with results that
 * match a direct computation for one and four threads.
 */
#include "platform/dataset/column.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/field.h"
#include "platform/pivot/datasetpivotsource.h"
#include "platform/pivot/pivotdatasets.h"
#include "platform/pivot/pivotengine.h"
#include "support/fielddefs.h"
#include "tests/platform/pivot/printers.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

using namespace platform::pivot;
namespace ds = platform::dataset;
using platform::format::Money;

namespace {

// Builds a QString from UTF-8, so Cyrillic literals compare equal to the texts the engine shows.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// One input record; a null sum leaves OUTSUM empty, otherwise the text must be something
// Money::parse accepts.
struct Sale
{
    const char* shop;
    const char* goods;
    int month;
    const char* sum;
};

// Fills `data` (open, empty) with sales; the columns follow `order`.
void fill(ds::Dataset& data, const std::vector<Sale>& sales)
{
    ds::RowAppender appender(data);
    for (const Sale& s : sales) {
        // Fields are matched by name, not position, so the same routine fills the dataset after it
        // is reopened with reordered columns. Any unmatched field, such as OUTWARES, gets a null.
        for (int i = 0; i < data.fieldCount(); ++i) {
            ds::Column& column = appender.column(i);
            const QString name = data.field(i).name();
            if (name == QLatin1String("OUTPLACE") || name == QLatin1String("OUTNAMEWARES")) {
                const char* text = name == QLatin1String("OUTPLACE") ? s.shop : s.goods;
                column.appendUtf8(std::string_view(text));
            } else if (name == QLatin1String("OUTMANTHOFYEAR")) {
                column.appendRaw(s.month);
            } else if (name == QLatin1String("OUTSUM") && s.sum) {
                // The parse result is dereferenced without a check, so every non-null sum text
                // here has to parse.
                column.appendRaw(Money::parse(QString::fromLatin1(s.sum))->raw());
            } else {
                column.appendNull();
            }
        }
    }
    // The first test expects the engine's totals to include these rows as soon as fill returns.
    appender.finish();
}

// Totals: Центр 10 + 5.5 + 1 = 16.5, Север 20 + 7 = 27, grand 43.5; Кефир 31, Батон 12.5.
const std::vector<Sale> kSales = {
    {"Центр", "Кефир", 1, "10"}, {"Север", "Кефир", 2, "20"}, {"Центр", "Батон", 2, "5.5"},
    {"Центр", "Кефир", 2, "1"},  {"Север", "Батон", 1, "7"},
};

struct DatasetFixture : ::testing::Test
{
    ds::Dataset data;
    PivotEngine engine;
    // Declared after data and engine because members are constructed in declaration order and the
    // source takes both.
    DatasetPivotSource source{data, engine};
    PivotField* shop = nullptr;
    PivotField* goods = nullptr;
    PivotField* month = nullptr;
    PivotField* sum = nullptr;

    DatasetFixture()
    {
        data.openEmpty({support::fieldDef("OUTPLACE", ds::DataType::String), support::fieldDef("OUTNAMEWARES", ds::DataType::String),
                        support::fieldDef("OUTMANTHOFYEAR", ds::DataType::Int32), support::fieldDef("OUTSUM", ds::DataType::Money),
                        support::fieldDef("OUTWARES", ds::DataType::Int32)});
        fill(data, kSales);
        shop = &engine.addField("Склад", "OUTPLACE", PivotArea::Row, 0);
        goods = &engine.addField("Товар", "OUTNAMEWARES", PivotArea::Row, 1);
        month = &engine.addField("Месяц", "OUTMANTHOFYEAR", PivotArea::Column, 0);
        sum = &engine.addField("Сумма", "OUTSUM", PivotArea::Data, 0);
        sum->setDisplayFormat("0.00");
        engine.addField("", "OUTWARES").setVisible(false);
    }

    // The grand total is the last view row. The row order is Север/Батон, Север/Кефир, Север
    // total, Центр/Батон, Центр/Кефир, Центр total, grand total.
    int gt() const { return engine.viewRowCount() - 1; }
};

TEST_F(DatasetFixture, EngineReadsTheDatasetsColumnsAndFollowsItsChanges)
{
    // Север sorts before Центр and Батон before Кефир, so row 0 is Север/Батон.
    EXPECT_EQ(engine.viewRowItem(0)->displayText(), q("Батон"));
    EXPECT_EQ(engine.viewRowItem(0)->parent()->displayText(), q("Север"));
    EXPECT_EQ(engine.cellDisplayText(gt(), engine.viewColumnCount() - 1), q("43,50"));
    // More records arrive: the cross-tab recalculates.
    fill(data, {{"Юг", "Сыр", 3, "100"}});
    // 43.50 + 100 = 143.50, and month 3 adds a third group value.
    EXPECT_EQ(engine.cellDisplayText(gt(), engine.viewColumnCount() - 1), q("143,50"));
    EXPECT_EQ(month->groupValueCount(), 3);
    // Reopened with the columns in another order: the layout holds, fields bind by name.
    data.close();
    // Closing the dataset empties the view, but the fields remain.
    EXPECT_EQ(engine.viewRowCount(), 0);
    data.openEmpty({support::fieldDef("OUTSUM", ds::DataType::Money), support::fieldDef("OUTMANTHOFYEAR", ds::DataType::Int32),
                    support::fieldDef("OUTNAMEWARES", ds::DataType::String), support::fieldDef("OUTPLACE", ds::DataType::String)});
    fill(data, {{"Юг", "Сыр", 3, "2"}, {"Юг", "Мёд", 3, "3"}});
    // Only Юг records remain; Мёд sorts before Сыр, and the row still belongs to the goods field.
    EXPECT_EQ(engine.viewRowItem(0)->displayText(), q("Мёд"));
    EXPECT_EQ(engine.viewRowItem(0)->field(), goods);
    // Column 0 is the only month (3): 2 + 3 = 5.
    EXPECT_EQ(engine.cellDisplayText(gt(), 0), q("5,00"));
}

TEST_F(DatasetFixture, EmptyDatasetValuesAreIgnoredBySummaries)
{
    fill(data, {{"Юг", "Сыр", 1, nullptr}});
    PivotField& count = engine.addField("Число", "OUTSUM", PivotArea::Data, 1);
    count.setSummaryType(SummaryType::Count);
    const int lastColumn = engine.viewColumnCount() - 1;
    // The sum ignores the null and stays 43.5.
    EXPECT_EQ(engine.cellValue(gt(), lastColumn - 1), PivotValue::money(*Money::parse(u"43.5")));
    // Six records but a count of 5, because the null sum is not counted.
    EXPECT_EQ(engine.cellValue(gt(), lastColumn), PivotValue::integer(5));
    EXPECT_TRUE(sum->GetValueByRecordIndex(5).isNull());
    EXPECT_EQ(goods->GetValueByRecordIndex(5), PivotValue::text(q("Сыр")));
}

TEST_F(DatasetFixture, SummaryDatasetHoldsTheShownLeafCellsWithTaggedFields)
{
    PivotSummaryDataset summary(engine);
    int created = 0;
    // The hook may change each field definition before it is created. Here text fields get ten
    // times their caption length, so Склад (5 characters) gets 50.
    summary.onCreateField = [&](PivotDerivedDataset&, const PivotField& field, ds::FieldDef& d) {
        ++created;
        if (d.type == ds::DataType::String)
            d.size = field.caption().size() * 10;
    };
    int changes = 0;
    summary.onDataChanged = [&](PivotDerivedDataset&) { ++changes; };
    summary.setSynchronizeData(true);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(created, 4);
    ASSERT_EQ(summary.fieldCount(), 4);
    const char* captions[] = {"Склад", "Товар", "Месяц", "Сумма"};
    const int tags[] = {2, 2, 1, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(summary.field(i).displayLabel(), q(captions[i]));
        EXPECT_EQ(summary.fieldTag(i), tags[i]);
    }
    EXPECT_EQ(summary.field(0).size(), 50);
    // One record per shown (goods, month) cell with records; no totals.
    ASSERT_EQ(summary.recordCount(), 5);
    // Five leaf cells have records: Север/Батон/1, Север/Кефир/2, Центр/Батон/2, Центр/Кефир/1,
    // Центр/Кефир/2. The first is Север/Батон in January with 7.
    EXPECT_EQ(summary.field(0).valueAt(0).toString(), q("Север"));
    EXPECT_EQ(summary.field(1).valueAt(0).toString(), q("Батон"));
    EXPECT_EQ(summary.field(2).valueAt(0).toInt(), 1);
    EXPECT_EQ(summary.field(3).column().moneyAt(0), Money::fromInteger(7));

    // Synchronised: a change of the cross-tab rebuilds; switched off it keeps its content.
    shop->moveTo(PivotArea::Filter, 0);
    // With the shop filtered out, the cells are Батон/1 (7), Батон/2 (5.5), Кефир/1 (10) and
    // Кефир/2 (21): four records in three fields.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(summary.fieldCount(), 3);
    EXPECT_EQ(summary.recordCount(), 4);
    // Not synchronised: the month move below raises no change and the old four records stay.
    summary.setSynchronizeData(false);
    month->moveTo(PivotArea::Filter, 0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(summary.recordCount(), 4);
    summary.setSynchronizeData(true);
    EXPECT_EQ(changes, 3);
    // Resynchronising with the month also filtered out leaves one record per goods item: Батон
    // 12.5 first, then Кефир 31.
    EXPECT_EQ(summary.recordCount(), 2);
    EXPECT_EQ(summary.field(1).column().moneyAt(0), Money::parse(u"12.5"));
}

TEST_F(DatasetFixture, DrillDownDatasetListsTheRecordsOfTheSelectedCells)
{
    PivotDrillDownDataset drill(engine);
    int changes = 0;
    QObject::connect(&drill, &PivotDerivedDataset::dataChanged, [&] { ++changes; });
    // Row 1: Север / Кефир; column 1: February.
    drill.setSelection({{1, 1}});
    // A selection alone raises no change until synchronisation is switched on.
    EXPECT_EQ(changes, 0);
    drill.setSynchronizeData(true);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(drill.fieldCount(), engine.fieldCount());
    EXPECT_EQ(drill.field(0).displayLabel(), q("Склад"));
    EXPECT_EQ(drill.field(4).displayLabel(), q("OUTWARES"));
    EXPECT_FALSE(drill.field(4).isVisible());
    EXPECT_EQ(drill.fieldTag(2), 1);
    ASSERT_EQ(drill.recordCount(), 1);
    // Север/Кефир in February is the single record with 20.
    EXPECT_EQ(drill.field(3).column().moneyAt(0), Money::fromInteger(20));
    // Север's total and the grand total: each record once, in cell order (Север first).
    const int grandColumn = engine.viewColumnCount() - 1;
    // Row 2 is Север's total and the last row is the grand total. The result is Север's two
    // records first, then the three remaining ones, with no duplicates: 2 + 3 = 5.
    drill.setSelection({{2, grandColumn}, {engine.viewRowCount() - 1, grandColumn}});
    EXPECT_EQ(changes, 2);
    ASSERT_EQ(drill.recordCount(), 5);
    EXPECT_EQ(drill.field(1).valueAt(0).toString(), q("Батон"));
    EXPECT_EQ(drill.field(0).valueAt(0).toString(), q("Север"));
    EXPECT_EQ(drill.field(0).valueAt(2).toString(), q("Центр"));
    // A re-pivot rebuilds from the same view positions.
    goods->moveTo(PivotArea::Filter, 0);
    // Moving goods changes the layout, so the synchronised drill-down rebuilds.
    EXPECT_EQ(changes, 3);
}

TEST_F(DatasetFixture, DrillDownDataSourceOfOneCell)
{
    // Центр, Кефир, all months: records 0 and 3 in dataset order.
    int row = -1;
    // The row is found by its texts instead of by a fixed index.
    for (int r = 0; r < engine.viewRowCount(); ++r) {
        const PivotViewItem* item = engine.viewRowItem(r);
        if (item->displayText() == q("Кефир") && item->parent()->displayText() == q("Центр"))
            row = r;
    }
    ASSERT_GE(row, 0);
    // The last column is the total over all months, so both Центр/Кефир records (10 and 1) belong
    // to it.
    const auto cell = engine.crossCell(row, engine.viewColumnCount() - 1);
    std::unique_ptr<PivotDrillDownDataset> drill = CreateDrillDownDataSource(cell);
    ASSERT_TRUE(drill);
    // A drill-down made from one cell starts unsynchronised yet already holds its records.
    EXPECT_FALSE(drill->SynchronizeData());
    ASSERT_EQ(drill->recordCount(), 2);
    EXPECT_EQ(drill->field(3).column().moneyAt(0), Money::fromInteger(10));
    EXPECT_EQ(drill->field(3).column().moneyAt(1), Money::fromInteger(1));
    EXPECT_EQ(drill->field(2).valueAt(1).toInt(), 2);
    // OUTWARES was filled with nulls.
    EXPECT_TRUE(drill->field(4).valueAt(0).isNull() || drill->field(4).isNullAt(0));
}

} // namespace

// The adapter hands the engine the dataset's columns in place, whatever width their
// packed integers took (one byte for a small range, eight for ids far apart) and
// with their null masks, and the engine's whole-column loops read them right.
TEST(DatasetPivotSourceColumns, EngineReadsPackedColumnsOfEveryWidthInPlace)
{
    struct Case
    {
        const char* name;
        std::vector<std::optional<std::int64_t>> values;
        int width;
    };
    // Expected widths follow the range of N. For example 100 − (−5) = 105 fits one byte, 1000 −
    // (−20000) = 21000 fits two, 2000000000 + 3 fits four, and 2^40 + 2^41 needs eight.
    const std::vector<Case> cases = {
        {"one byte", {3, -5, std::nullopt, 100, 7}, 1},
        {"two bytes", {1000, -20000, 7, std::nullopt, 12}, 2},
        {"four bytes", {std::nullopt, 2000000000, -3, 5, 1}, 4},
        {"eight bytes", {std::int64_t(1) << 40, 1, std::nullopt, -(std::int64_t(1) << 41), 2}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ds::Dataset data;
        data.openEmpty({support::fieldDef("GRP", ds::DataType::String), support::fieldDef("N", ds::DataType::Int64),
                        support::fieldDef("M", ds::DataType::Money), support::fieldDef("D", ds::DataType::Double)});
        {
            ds::RowAppender appender(data);
            for (std::size_t i = 0; i < c.values.size(); ++i) {
                // Even indices go to чётные and odd ones to нечётные; нечётные sorts first and
                // becomes view row 0.
                appender.column(0).appendUtf8(i % 2 ? "нечётные" : "чётные");
                // The same value goes to N as an integer, to M as raw money and to D as a quarter.
                // Every expectation therefore derives from one reference total.
                for (int column = 1; column <= 3; ++column) {
                    if (!c.values[i])
                        appender.column(column).appendNull();
                    else if (column == 3)
                        appender.column(column).appendDouble(double(*c.values[i]) / 4);
                    else
                        appender.column(column).appendRaw(*c.values[i]);
                }
            }
            appender.finish();
        }
        PivotEngine engine;
        DatasetPivotSource source(data, engine);
        // Column 1 is N, whose width is under test; text column 0 also exposes integer storage,
        // and D exposes reals.
        const ColumnStorage storage = source.columnStorage(1);
        ASSERT_NE(storage.integers, nullptr);
        EXPECT_EQ(storage.integerWidth, c.width);
        EXPECT_NE(source.columnStorage(0).integers, nullptr);
        EXPECT_NE(source.columnStorage(3).reals, nullptr);

        engine.addField("Группа", "GRP", PivotArea::Row, 0);
        PivotField& sum = engine.addField("N", "N", PivotArea::Data, 0);
        engine.addField("M", "M", PivotArea::Data, 1);
        engine.addField("D", "D", PivotArea::Data, 2);
        // N is used a second time, with a Max summary, beside its default sum.
        PivotField& max = engine.addField("Наибольшее", "N", PivotArea::Data, 3);
        max.setSummaryType(SummaryType::Max);
        PivotField& count = engine.addField("Число", "D", PivotArea::Data, 4);
        count.setSummaryType(SummaryType::Count);
        // Recalculating with one and with four threads must give identical cells.
        for (int threads : {1, 4}) {
            engine.setThreadCount(threads);
            engine.recalculate();
            // Rows: "нечётные", "чётные", the grand total.
            for (int row = 0; row < 3; ++row) {
                // Reference values per view row: row 0 odd indices, row 1 even, row 2 all. In the
                // one-byte case row 0 gets −5 and 100, so the total is 95, the highest 100 and the
                // count 2; row 2 gets 105, 100 and 4.
                std::int64_t total = 0, highest = std::numeric_limits<std::int64_t>::min(), seen = 0;
                for (std::size_t i = 0; i < c.values.size(); ++i) {
                    const bool odd = i % 2;
                    if (!c.values[i] || (row == 0 && !odd) || (row == 1 && odd))
                        continue;
                    total += *c.values[i];
                    highest = std::max(highest, *c.values[i]);
                    ++seen;
                }
                EXPECT_EQ(engine.cellValue(row, 0), PivotValue::integer(total)) << row;
                EXPECT_EQ(engine.cellValue(row, 1), PivotValue::money(Money::fromRaw(total))) << row;
                // Every value divided by 4 is an exact double here, and so are the sums, so exact
                // equality holds.
                EXPECT_EQ(engine.cellValue(row, 2), PivotValue::real(double(total) / 4)) << row;
                EXPECT_EQ(engine.cellValue(row, 3), PivotValue::integer(highest)) << row;
                EXPECT_EQ(engine.cellValue(row, 4), PivotValue::integer(seen)) << row;
            }
        }
        // Record 2 is null in three cases, and reading it back then gives a null value.
        EXPECT_EQ(sum.GetValueByRecordIndex(2), c.values[2] ? PivotValue::integer(*c.values[2]) : PivotValue());
    }
}
