// The turnover cell measures over a real cross-tab engine fed from an in-memory
// dataset: the day family on records dated by day, the month family on records that
// cover a span of days, for leaf cells, totals and grand totals.
#include "platform/dataset/column.h"
#include "platform/dataset/dataset.h"
#include "platform/pivot/datasetpivotsource.h"
#include "platform/pivot/pivotengine.h"
#include "support/fielddefs.h"
#include "tests/platform/pivot/printers.h"
#include "workspace/TurnoverMeasures.h"

#include <QDate>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>
#include <vector>

using namespace platform::pivot;
namespace ds = platform::dataset;
using platform::format::Money;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

std::int64_t moneyRaw(const char* text)
{
    return Money::parse(QString::fromLatin1(text))->raw();
}

// Expected results, by kind.
PivotValue M(const char* text)
{
    return PivotValue::money(*Money::parse(QString::fromLatin1(text)));
}
PivotValue R(double value)
{
    return PivotValue::real(value);
}
PivotValue I(std::int64_t value)
{
    return PivotValue::integer(value);
}
PivotValue T(const char* text)
{
    return PivotValue::text(q(text));
}
const PivotValue N;

// Same kind and same value: the integer 0 is not the money 0.
void expectResult(const PivotValue& actual, const PivotValue& expected, const char* caption)
{
    SCOPED_TRACE(caption);
    EXPECT_EQ(actual.type(), expected.type()) << ::testing::PrintToString(actual);
    if (expected.type() == PivotValue::Type::Real)
        EXPECT_DOUBLE_EQ(actual.toReal(), expected.toReal());
    else
        EXPECT_EQ(actual, expected);
}

// The cell of a row group (by its text; none for the grand total) and the column root.
PivotCrossCell rowCell(const PivotEngine& engine, const char* outlet)
{
    const PivotGroupItem* row = &engine.rowRoot();
    if (outlet) {
        row = nullptr;
        for (int i = 0; i < engine.rowRoot().childCount(); ++i) {
            if (engine.rowRoot().child(i)->displayText() == q(outlet))
                row = engine.rowRoot().child(i);
        }
    }
    return PivotCrossCell(&engine, row, &engine.columnRoot());
}

// ---- day family -------------------------------------------------------------------

struct DayRecord
{
    const char* outlet;
    int day; // of March 2024; 0 for an empty date
    const char* stock;
    const char* sales;
    const char* supply;
};

constexpr int kDayMeasures = 10;

// The day cross-tab's measure fields: caption, own column, handler.
struct DayMeasure
{
    const char* caption;
    const char* column;
    TurnoverDayMeasures::Handler handler;
};
using Day = TurnoverDayMeasures;
const std::array<DayMeasure, kDayMeasures> kDayMeasureFields = {{
    {"Ср. реализация в руб.", "OUTBYMONEY", &Day::cxDBPivotGrid2AverageByerCalculateCustomSummary},
    {"Ср. поставка в руб.", "OUTSELLMONEY", &Day::cxDBPivotGrid2AverageSellerCalculateCustomSummary},
    {"Ср. остаток в руб.", "OUTOSTMONEY", &Day::cxDBPivotGrid2AverageOstCalculateCustomSummary},
    {"Макс. остаток в руб.", "OUTOSTMONEY", &Day::cxDBPivotGrid2OstMaxCalculateCustomSummary},
    {"Мин. остаток в руб.", "OUTOSTMONEY", &Day::cxDBPivotGrid2OstMinCalculateCustomSummary},
    {"Начальный остаток в руб.", "OUTOSTMONEY", &Day::cxDBPivotGrid2BeginOstCalculateCustomSummary},
    {"Конечный остаток в руб.", "OUTOSTMONEY", &Day::cxDBPivotGrid2LastOstCalculateCustomSummary},
    {"Торговый запас", "", &Day::cxDBPivotGrid2LevelOstCalculateCustomSummary},
    {"Оборачиваемость в днях", "", &Day::cxDBPivotGrid2OborotDaysCalculateCustomSummary},
    {"Оборачиваемость в раз.", "", &Day::cxDBPivotGrid2OborotTimeCalculateCustomSummary},
}};
constexpr int kLastOst = 6;

// The day cross-tab's fields over OUTPLACE, OUTDATE, OUTOSTMONEY, OUTBYMONEY and
// OUTSELLMONEY: outlets in the rows, the ten measures as data fields in their order.
struct DayMeasuresTest : ::testing::Test
{
    ds::Dataset data;
    PivotEngine engine;
    DatasetPivotSource source{data, engine};
    PivotField* date = nullptr;
    std::unique_ptr<TurnoverDayMeasures> measures;

    DayMeasuresTest()
    {
        // Several threads, so that cells are computed side by side as in the program.
        engine.setThreadCount(2);
        engine.addField(q("Торговая точка"), "OUTPLACE", PivotArea::Row, 0);
        date = &engine.addField(q("Дата"), "OUTDATE", PivotArea::Filter);
        PivotField& sales = engine.addField(q("Реализация в руб."), "OUTBYMONEY", PivotArea::Filter);
        engine.addField(q("Приход в руб."), "OUTSELLMONEY", PivotArea::Filter);
        std::array<PivotField*, kDayMeasures> fields{};
        for (int i = 0; i < kDayMeasures; ++i)
            fields[i] = &engine.addField(q(kDayMeasureFields[i].caption), kDayMeasureFields[i].column,
                                         PivotArea::Data, i);
        // "Конечный остаток в руб." is the field the stock is read through.
        measures = std::make_unique<TurnoverDayMeasures>(*date, *fields[kLastOst], sales);
        for (int i = 0; i < kDayMeasures; ++i)
            measures->connect(*fields[i], kDayMeasureFields[i].handler);
    }

    void load(const std::vector<DayRecord>& records)
    {
        data.close();
        data.openEmpty({support::fieldDef("OUTPLACE", ds::DataType::String, 40),
                        support::fieldDef("OUTDATE", ds::DataType::Date),
                        support::fieldDef("OUTOSTMONEY", ds::DataType::Money),
                        support::fieldDef("OUTBYMONEY", ds::DataType::Money),
                        support::fieldDef("OUTSELLMONEY", ds::DataType::Money)});
        ds::RowAppender appender(data);
        for (const DayRecord& r : records) {
            appender.column(0).appendUtf8(std::string_view(r.outlet));
            if (r.day == 0)
                appender.column(1).appendNull();
            else
                appender.column(1).appendRaw(ds::temporal::daysFromDate(QDate(2024, 3, r.day)));
            appender.column(2).appendRaw(moneyRaw(r.stock));
            appender.column(3).appendRaw(moneyRaw(r.sales));
            appender.column(4).appendRaw(moneyRaw(r.supply));
        }
        appender.finish();
    }

    void expectCell(const PivotCrossCell& cell, const std::array<PivotValue, kDayMeasures>& expected) const
    {
        ASSERT_NE(cell.rowItem(), nullptr);
        for (int i = 0; i < kDayMeasures; ++i)
            expectResult(engine.cellSummary(cell, i), expected[i], kDayMeasureFields[i].caption);
    }
};

struct DayCase
{
    const char* name;
    std::vector<DayRecord> records;
    const char* outlet; // none: the grand total
    std::array<PivotValue, kDayMeasures> expected;
};

// Records spread over two outlets: "Восток" (listed first) starts later and ends later
// than "Запад".
const std::vector<DayRecord> kTwoOutlets = {
    {"Восток", 3, "10", "4", "0"},
    {"Восток", 6, "20", "6", "0"},
    {"Запад", 1, "30", "2", "9"},
    {"Запад", 4, "40", "8", "0"},
};

TEST_F(DayMeasuresTest, EachMeasureOfACellComesFromItsRecords)
{
    const DayCase cases[] = {
        {"four records of March, 3 March without one",
         {{"Центр", 1, "0", "0", "0"},
          {"Центр", 2, "100", "20", "50"},
          {"Центр", 4, "80", "30", "0"},
          {"Центр", 5, "60", "10", "0"}},
         "Центр",
         {M("20"), M("16.6667"), M("60"), M("100"), M("0"), M("0"), M("60"), R(4.0), I(4), R(1.0)}},
        {"a record without a date takes no part",
         {{"Центр", 1, "0", "0", "0"},
          {"Центр", 2, "100", "20", "50"},
          {"Центр", 0, "500", "500", "500"},
          {"Центр", 4, "80", "30", "0"},
          {"Центр", 5, "60", "10", "0"}},
         "Центр",
         {M("20"), M("16.6667"), M("60"), M("100"), M("0"), M("0"), M("60"), R(4.0), I(4), R(1.0)}},
        {"all records on one date",
         {{"Центр", 2, "100", "20", "50"}, {"Центр", 2, "80", "30", "0"}},
         "Центр",
         {N, N, N, N, N, N, N, N, N, N}},
        // n = 1; the first day's stock 50 counts half in the average stock and the
        // turnover in days, fully in the maximum and the turnover in times.
        {"two consecutive dates",
         {{"Центр", 1, "40", "5", "0"}, {"Центр", 1, "10", "0", "7"}, {"Центр", 2, "30", "15", "20"}},
         "Центр",
         {N, N, M("55"), M("50"), M("30"), M("50"), M("30"), R(1.5), I(3), R(20.0 / 80.0)}},
        {"no positive sales",
         {{"Центр", 1, "10", "0", "0"}, {"Центр", 2, "20", "-5", "0"}, {"Центр", 3, "30", "0", "0"}},
         "Центр",
         {M("0"), M("0"), M("27.5"), M("30"), M("10"), M("10"), M("30"), I(-2), I(-1), R(0.0)}},
        {"no positive stock",
         {{"Центр", 1, "0", "10", "5"}, {"Центр", 2, "0", "20", "0"}, {"Центр", 3, "-3", "0", "0"}},
         "Центр",
         {M("30"), M("5"), I(0), M("0"), M("0"), M("0"), M("0"), R(0.0), I(0), I(-1)}},
        // The first day's records carry no positive stock: they do not decide the minimum.
        {"first day without positive stock",
         {{"Центр", 1, "0", "5", "0"}, {"Центр", 2, "30", "10", "0"}, {"Центр", 3, "20", "10", "0"}},
         "Центр",
         {M("25"), M("0"), M("25"), M("30"), M("20"), M("0"), M("20"), R(1.6), I(2), R(1.0)}},
        // The last date carries two records with positive stock: the minimum starts from
        // the last of them alone (40), below every day sum (50, 60, 85).
        {"minimum from the last positive stock",
         {{"Центр", 1, "50", "0", "0"},
          {"Центр", 2, "60", "10", "0"},
          {"Центр", 3, "45", "5", "0"},
          {"Центр", 3, "40", "5", "0"}},
         "Центр",
         {M("20"), M("0"), M("85"), M("85"), M("40"), M("50"), M("85"), R(8.5), I(9), R(40.0 / 195.0)}},
        {"leaf cell of the later outlet",
         kTwoOutlets,
         "Восток",
         {M("5"), M("0"), M("8.3333"), M("20"), M("0"), M("10"), M("20"), R(6.0), I(3), R(1.0)}},
        {"leaf cell of the earlier outlet",
         kTwoOutlets,
         "Запад",
         {M("5"), M("4.5"), M("18.3333"), M("40"), M("0"), M("30"), M("40"), R(12.0), I(6), R(30.0 / 70.0)}},
        // d0 from the second group, dN from the first: 1 to 6 March, n = 5; the minimum
        // starts from the last positive record of the list (40, of 4 March).
        {"total whose groups span differently",
         kTwoOutlets,
         nullptr,
         {M("5"), M("2.25"), M("17"), M("40"), M("0"), M("30"), M("20"), R(5.0), I(5), R(1.0)}},
    };
    for (const DayCase& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.records);
        expectCell(rowCell(engine, c.outlet), c.expected);
    }
}

TEST_F(DayMeasuresTest, TotalsComeFromTheirOwnRecordsNotFromTheirCells)
{
    // With the dates in the columns every inner cell holds one date and stays empty;
    // the outlets' totals and the grand total still have every measure.
    load(kTwoOutlets);
    date->moveTo(PivotArea::Column, 0);
    const PivotGroupItem& dates = engine.columnRoot();
    ASSERT_EQ(dates.childCount(), 4);
    for (int r = 0; r < engine.rowRoot().childCount(); ++r) {
        for (int c = 0; c < dates.childCount(); ++c) {
            const PivotCrossCell cell(&engine, engine.rowRoot().child(r), dates.child(c));
            for (int i = 0; i < kDayMeasures; ++i)
                EXPECT_TRUE(engine.cellSummary(cell, i).isNull()) << kDayMeasureFields[i].caption;
        }
    }
    expectCell(rowCell(engine, "Восток"),
               {M("5"), M("0"), M("8.3333"), M("20"), M("0"), M("10"), M("20"), R(6.0), I(3), R(1.0)});
    expectCell(rowCell(engine, nullptr),
               {M("5"), M("2.25"), M("17"), M("40"), M("0"), M("30"), M("20"), R(5.0), I(5), R(1.0)});
    // A column total over both outlets on one date is again a one-date cell.
    const PivotCrossCell firstMarch(&engine, &engine.rowRoot(), dates.child(0));
    EXPECT_TRUE(engine.cellSummary(firstMarch, 5).isNull());
}

TEST_F(DayMeasuresTest, GroupsSortByAMeasureComputedFromTheirRecords)
{
    // Sorting reads each group's records outside the cell calculation.
    load(kTwoOutlets);
    PivotField* outlet = engine.GetFieldByName(q("Торговая точка"));
    ASSERT_NE(outlet, nullptr);
    outlet->setSortBySummaryField(engine.GetFieldByName(q("Оборачиваемость в раз.")));
    // Ascending: "Запад" turns over 3 × 10 / 70 times, "Восток" once.
    ASSERT_EQ(engine.rowRoot().childCount(), 2);
    EXPECT_EQ(engine.rowRoot().child(0)->displayText(), q("Запад"));
    EXPECT_EQ(engine.rowRoot().child(1)->displayText(), q("Восток"));
}

// ---- month family -----------------------------------------------------------------

struct MonthRecord
{
    const char* outlet;
    QDate first;
    QDate last;
    const char* sales;
    const char* stockSum;
    const char* firstStock;
    const char* lastStock;
    double salesQuantity;
    double stockSumQuantity;
    double firstStockQuantity;
    double lastStockQuantity;
};

constexpr int kMonthMeasures = 5;

// The month cross-tab's measure fields: caption and handler.
struct MonthMeasure
{
    const char* caption;
    TurnoverMonthMeasures::Handler handler;
};
using Month = TurnoverMonthMeasures;
const std::array<MonthMeasure, kMonthMeasures> kMonthMeasureFields = {{
    {"Средний остаток в руб.", &Month::cxDBPivotGrid5AverageOstMoneyCalculateCustomSummary},
    {"средний остаток в ед.изм.", &Month::cxDBPivotGrid5AverageOstQuantityCalculateCustomSummary},
    {"Оборот в днях", &Month::cxDBPivotGrid5OborotDaysCalculateCustomSummary2},
    {"Оборот дни (шт)", &Month::cxDBPivotGrid5OborotDayItemCalculateCustomSummary},
    {"Оборот в разах", &Month::cxDBPivotGrid5OborotTimeCalculateCustomSummary},
}};

// The month cross-tab's fields: outlets in the rows, every column through a field bound
// to it (dates as date-times), the five measures as data fields in their order.
struct MonthMeasuresTest : ::testing::Test
{
    ds::Dataset data;
    PivotEngine engine;
    DatasetPivotSource source{data, engine};
    std::unique_ptr<TurnoverMonthMeasures> measures;

    MonthMeasuresTest()
    {
        engine.setThreadCount(2);
        engine.addField(q("Торговая точка"), "OUTPLACE", PivotArea::Row, 0);
        auto bound = [this](const char* caption, const char* column) {
            return &engine.addField(q(caption), column, PivotArea::Filter);
        };
        TurnoverMonthFields fields;
        fields.firstDay = bound("Начальная дата", "OUTFIRSTDAYOFMONTH");
        fields.lastDay = bound("Кон. дата", "OUTLASTDAYOFMONTH");
        fields.salesMoney = bound("Продажи в руб.", "OUTBYSUMOFMONTHMONEY");
        fields.stockSumMoney = bound("Сумма остатков за месяц в руб.", "OUTOSTSUMOFMONTHMONEY");
        fields.firstStockMoney = bound("Нач. остаток в руб.", "OUTOSTFIRSTOFMONTHMONEY");
        fields.lastStockMoney = bound("Конеч. остаток в руб.", "OUTOSTLASTOFMONTHMONEY");
        fields.salesQuantity = bound("Продажи в ед. изм.", "OUTBYSUMOFMONTHQUANTITY");
        fields.stockSumQuantity = bound("Сумма остатков за месяц в ед. изм.", "OUTOSTSUMOFMONTHQUANTITY");
        fields.firstStockQuantity = bound("Нач. остаток в ед.изм.", "OUTOSTFIRSTOFMONTHQUANTITY");
        fields.lastStockQuantity = bound("Конеч. остаток в ед. изм.", "OUTOSTLASTOFMONTHQUANTITY");
        measures = std::make_unique<TurnoverMonthMeasures>(fields);
        for (int i = 0; i < kMonthMeasures; ++i) {
            const MonthMeasure& m = kMonthMeasureFields[i];
            measures->connect(engine.addField(q(m.caption), "", PivotArea::Data, i), m.handler);
        }
    }

    void load(const std::vector<MonthRecord>& records)
    {
        using ds::DataType;
        data.close();
        data.openEmpty({support::fieldDef("OUTPLACE", DataType::String, 40),
                        support::fieldDef("OUTFIRSTDAYOFMONTH", DataType::Timestamp),
                        support::fieldDef("OUTLASTDAYOFMONTH", DataType::Timestamp),
                        support::fieldDef("OUTBYSUMOFMONTHMONEY", DataType::Money),
                        support::fieldDef("OUTOSTSUMOFMONTHMONEY", DataType::Money),
                        support::fieldDef("OUTOSTFIRSTOFMONTHMONEY", DataType::Money),
                        support::fieldDef("OUTOSTLASTOFMONTHMONEY", DataType::Money),
                        support::fieldDef("OUTBYSUMOFMONTHQUANTITY", DataType::Double),
                        support::fieldDef("OUTOSTSUMOFMONTHQUANTITY", DataType::Double),
                        support::fieldDef("OUTOSTFIRSTOFMONTHQUANTITY", DataType::Double),
                        support::fieldDef("OUTOSTLASTOFMONTHQUANTITY", DataType::Double)});
        auto stamp = [](QDate day) {
            return std::int64_t(ds::temporal::daysFromDate(day)) * ds::temporal::ticksPerDay;
        };
        ds::RowAppender appender(data);
        for (const MonthRecord& r : records) {
            appender.column(0).appendUtf8(std::string_view(r.outlet));
            appender.column(1).appendRaw(stamp(r.first));
            appender.column(2).appendRaw(stamp(r.last));
            appender.column(3).appendRaw(moneyRaw(r.sales));
            appender.column(4).appendRaw(moneyRaw(r.stockSum));
            appender.column(5).appendRaw(moneyRaw(r.firstStock));
            appender.column(6).appendRaw(moneyRaw(r.lastStock));
            appender.column(7).appendDouble(r.salesQuantity);
            appender.column(8).appendDouble(r.stockSumQuantity);
            appender.column(9).appendDouble(r.firstStockQuantity);
            appender.column(10).appendDouble(r.lastStockQuantity);
        }
        appender.finish();
    }
};

struct MonthCase
{
    const char* name;
    std::vector<MonthRecord> records;
    const char* outlet; // none: the grand total
    std::array<PivotValue, kMonthMeasures> expected;
};

const QDate kJan1(2024, 1, 1);
const QDate kJan20(2024, 1, 20);
const QDate kJan31(2024, 1, 31);
const QDate kFeb1(2024, 2, 1);
const QDate kFeb29(2024, 2, 29);

// Three outlets whose January records all start on 1 January; "Запад" ends on the 20th.
// Its first-day stock 0.0001 halves to 0.00005, a tie that goes to the even 0.0000.
const std::vector<MonthRecord> kAllStartOnF = {
    {"Восток", kJan1, kJan31, "10", "310", "10", "10", 1, 31, 1, 1},
    {"Запад", kJan1, kJan20, "20", "200.0001", "0.0001", "7", 2, 20, 1, 1},
    {"Север", kJan1, kJan31, "30", "620", "31", "21", 5, 62, 2, 2},
};

// "Восток" covers January and leap February, "Запад" February only: only the January
// record starts on F, all February records end on L.
const std::vector<MonthRecord> kLaterStart = {
    {"Восток", kJan1, kJan31, "100", "3100", "100", "120", 0, 0, 0, 0},
    {"Восток", kFeb1, kFeb29, "80", "2900", "110", "90", 0, 0, 0, 0},
    {"Запад", kFeb1, kFeb29, "20", "580", "40", "30", 0, 0, 0, 0},
};

TEST_F(MonthMeasuresTest, EachMeasureOfACellComesFromItsRecords)
{
    const QDate mar5(2024, 3, 5);
    const QDate jan10(2024, 1, 10);
    const MonthCase cases[] = {
        // D = 59, C = 180, S0 = 6000, S = 6000 - 50 - 45 = 5905; SQ = 600 - 5 - 4.5, CQ = 36.
        {"January and leap February of one goods item",
         {{"Центр", kJan1, kJan31, "100", "3100", "100", "120", 20, 310, 10, 12},
          {"Центр", kFeb1, kFeb29, "80", "2900", "110", "90", 16, 290, 11, 9}},
         "Центр",
         {M("100"), R(10.0), I(33), I(17), R(59.0 * 180.0 / 5905.0)}},
        {"records of one day",
         {{"Центр", mar5, mar5, "3", "30", "30", "30", 1, 3.5, 3.5, 3.5},
          {"Центр", mar5, mar5, "0", "12.5", "12.5", "12.5", 0, 1.25, 1.25, 1.25}},
         "Центр",
         {M("42.5"), R(4.75), N, N, N}},
        {"no sales, stock left",
         {{"Центр", kJan1, kJan31, "0", "310", "10", "10", 0, 31, 1, 1}},
         "Центр",
         {M("10"), R(1.0), T("Продажи отсутствуют"), T("Продажи отсутствуют"), R(0.0)}},
        // S = 50 - 200 - 100 = -250: turnover in days Ceil(-2.5) = -2.
        {"corrected stock below zero",
         {{"Центр", kJan1, jan10, "100", "50", "400", "200", 1, 5, 4, 2}},
         "Центр",
         {M("5"), R(0.5), I(-2), I(2), T("Продажи отсутствуют")}},
        {"corrected stock zero",
         {{"Центр", kJan1, jan10, "100", "100", "100", "100", 1, 5, 4, 2}},
         "Центр",
         {M("10"), R(0.5), I(0), I(2), T("Продажи отсутствуют")}},
        // Every record loses half its first-day stock: S = 1130.0001 - (5 + 0 + 15.5)
        // - (5 + 10.5) = 1094.0001; SQ = 113 - 2 - 1.5 = 109.5, CQ = 8.
        {"total over outlets all starting on F",
         kAllStartOnF,
         nullptr,
         {M("36.4516"), R(113.0 / 31.0), I(19), I(14), R(30.0 * 60.0 / 1094.0001)}},
        // 1 to 20 January: S = 200.0001 - 0 - 3.5.
        {"outlet ending before the others",
         kAllStartOnF,
         "Запад",
         {M("10"), R(1.0), I(10), I(10), R(19.0 * 20.0 / 196.5001)}},
        // S = 6580 - 50 - 45 - 15 = 6470, C = 200, S0 / 60 = 109.66666...
        {"total whose groups start differently",
         kLaterStart,
         nullptr,
         {M("109.6667"), R(0.0), I(33), T("Продажи отсутствуют"), R(59.0 * 200.0 / 6470.0)}},
        {"outlet of February alone",
         kLaterStart,
         "Запад",
         {M("20"), R(0.0), I(28), T("Продажи отсутствуют"), R(28.0 * 20.0 / 545.0)}},
    };
    for (const MonthCase& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.records);
        const PivotCrossCell cell = rowCell(engine, c.outlet);
        ASSERT_NE(cell.rowItem(), nullptr);
        for (int i = 0; i < kMonthMeasures; ++i)
            expectResult(engine.cellSummary(cell, i), c.expected[i], kMonthMeasureFields[i].caption);
    }
}

TEST_F(MonthMeasuresTest, ACellWithoutRecordsStaysEmpty)
{
    load(kLaterStart);
    // An outlet's row under a month column where it has no records.
    PivotField* firstDay = engine.GetFieldByName(q("Начальная дата"));
    ASSERT_NE(firstDay, nullptr);
    firstDay->moveTo(PivotArea::Column, 0);
    const PivotGroupItem* west = rowCell(engine, "Запад").rowItem();
    ASSERT_NE(west, nullptr);
    ASSERT_EQ(engine.columnRoot().childCount(), 2);
    const PivotCrossCell january(&engine, west, engine.columnRoot().child(0));
    EXPECT_EQ(engine.cellRecordCount(january), 0);
    for (int i = 0; i < kMonthMeasures; ++i)
        EXPECT_TRUE(engine.cellSummary(january, i).isNull()) << kMonthMeasureFields[i].caption;
    // Its February cell: 1 to 29 February, S = 580 - 20 - 15.
    const PivotCrossCell february(&engine, west, engine.columnRoot().child(1));
    expectResult(engine.cellSummary(february, 2), I(28), kMonthMeasureFields[2].caption);
}

} // namespace
