// The metric cell summaries computed by a real cross-tab engine over small tables of
// monthly stock-and-sales records: the hand-worked two-month example, the cells whose
// span is one day, the markers for missing divisors, half-even rounding of the stock
// corrections, the cell without records, the goods-item count, and totals computed
// from their own records rather than from their inner cells.
#include "platform/dataset/column.h"
#include "platform/dataset/dataset.h"
#include "platform/format/money.h"
#include "platform/pivot/datasetpivotsource.h"
#include "platform/pivot/pivotengine.h"
#include "support/fielddefs.h"
#include "tools/MetricCellSummaries.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

namespace ds = platform::dataset;
namespace pv = platform::pivot;
using platform::format::Money;
using M = MetricCellSummary;

// One monthly record; days as ISO text ("2024-01-31", or "2024-01-01T12:00" for
// date-time columns), money as decimal text.
struct MonthRecord
{
    const char* place;
    int wares;
    const char* firstDay;
    const char* lastDay;
    const char* cost;
    const char* revenue;
    const char* stockDays;
    const char* firstStock;
    const char* lastStock;
};

// What a cell of one measure should hold: its kind, its number and, where given, its
// text through the field's display format.
struct Expected
{
    M measure;
    pv::PivotValue::Type type;
    double number = 0;
    const char* text = nullptr;
};

Expected empty(M measure)
{
    return {measure, pv::PivotValue::Type::Null};
}
Expected money(M measure, double number, const char* text = nullptr)
{
    return {measure, pv::PivotValue::Type::Money, number, text};
}
Expected real(M measure, double number, const char* text = nullptr)
{
    return {measure, pv::PivotValue::Type::Real, number, text};
}
Expected integer(M measure, std::int64_t number, const char* text = nullptr)
{
    return {measure, pv::PivotValue::Type::Integer, static_cast<double>(number), text};
}

// A cross-tab over monthly records with the source fields of the windows (hidden,
// in the filter area) and one data field per measure, formatted as the windows
// format them.
class MetricCrossTab
{
public:
    explicit MetricCrossTab(const std::vector<MonthRecord>& rows, ds::DataType dayType = ds::DataType::Date)
    {
        records_.openEmpty({support::fieldDef("OUTPLACE", ds::DataType::String),
                            support::fieldDef("OUTWARES", ds::DataType::Int32),
                            support::fieldDef("OUTFIRSTDAYOFMONTH", dayType),
                            support::fieldDef("OUTLASTDAYOFMONTH", dayType),
                            support::fieldDef("OUTBYSUMOFMONTHMONEY", ds::DataType::Money),
                            support::fieldDef("OUTSUMR", ds::DataType::Money),
                            support::fieldDef("OUTOSTSUMOFMONTHMONEY", ds::DataType::Money),
                            support::fieldDef("OUTOSTFIRSTOFMONTHMONEY", ds::DataType::Money),
                            support::fieldDef("OUTOSTLASTOFMONTHMONEY", ds::DataType::Money)});
        ds::RowAppender appender(records_);
        auto day = [dayType](const char* text) {
            const QString iso = QString::fromLatin1(text);
            return dayType == ds::DataType::Date ? QVariant(QDate::fromString(iso, Qt::ISODate))
                                                 : QVariant(QDateTime::fromString(iso, Qt::ISODate));
        };
        auto amount = [](const char* text) { return Money::parse(QString::fromLatin1(text))->raw(); };
        for (const MonthRecord& r : rows) {
            appender.column(0).appendUtf8(std::string_view(r.place));
            appender.column(1).appendRaw(r.wares);
            appender.column(2).appendValue(day(r.firstDay));
            appender.column(3).appendValue(day(r.lastDay));
            appender.column(4).appendRaw(amount(r.cost));
            appender.column(5).appendRaw(amount(r.revenue));
            appender.column(6).appendRaw(amount(r.stockDays));
            appender.column(7).appendRaw(amount(r.firstStock));
            appender.column(8).appendRaw(amount(r.lastStock));
        }
        appender.finish();

        engine.setThreadCount(1);
        engine.beginUpdate();
        place = &engine.addField(QStringLiteral("Торговая точка"), QStringLiteral("OUTPLACE"));
        wares = &engine.addField(QStringLiteral("Товар"), QStringLiteral("OUTWARES"));
        MetricSourceFields sources;
        sources.OUTWARES = wares;
        sources.OUTFIRSTDAYOFMONTH = source("OUTFIRSTDAYOFMONTH");
        sources.OUTLASTDAYOFMONTH = source("OUTLASTDAYOFMONTH");
        sources.OUTBYSUMOFMONTHMONEY = source("OUTBYSUMOFMONTHMONEY");
        sources.OUTSUMR = source("OUTSUMR");
        sources.OUTOSTSUMOFMONTHMONEY = source("OUTOSTSUMOFMONTHMONEY");
        sources.OUTOSTFIRSTOFMONTHMONEY = source("OUTOSTFIRSTOFMONTHMONEY");
        sources.OUTOSTLASTOFMONTHMONEY = source("OUTOSTLASTOFMONTHMONEY");
        measure(M::AverageOst, "###,###,###,##0.00", sources);
        measure(M::Dochod, "", sources);
        measure(M::Marja, "0", sources);
        measure(M::MarjaPerMonth, "0", sources);
        measure(M::DochodDivOststok, "0.00", sources);
        measure(M::OborotTimeRate, "0.00", sources);
        measure(M::OborotTimeDays, "0.00", sources);
        measure(M::Field1CountItems, "0", sources);
        engine.endUpdate();
        source_ = std::make_unique<pv::DatasetPivotSource>(records_, engine);
    }

    // The value of a measure in the cell of a row group and a column group (roots for
    // grand totals).
    pv::PivotValue value(M measure, const pv::PivotGroupItem* row = nullptr,
                         const pv::PivotGroupItem* column = nullptr) const
    {
        const pv::PivotCrossCell cell(&engine, row ? row : &engine.rowRoot(),
                                      column ? column : &engine.columnRoot());
        const std::vector<pv::PivotField*>& data = engine.dataFields();
        for (std::size_t i = 0; i < data.size(); ++i) {
            if (data[i] == measures_.at(measure))
                return engine.cellSummary(cell, static_cast<int>(i));
        }
        ADD_FAILURE() << "measure not in the data area";
        return {};
    }
    QString text(M measure, const pv::PivotValue& value) const
    {
        return engine.formatValue(*measures_.at(measure), value);
    }

    // The group of `root` (a tree's root) whose text is `text`.
    static const pv::PivotGroupItem* group(const pv::PivotGroupItem& root, const QString& text)
    {
        for (int i = 0; i < root.childCount(); ++i) {
            if (root.child(i)->displayText() == text)
                return root.child(i);
        }
        ADD_FAILURE() << "no group " << text.toStdString();
        return &root;
    }

    void expect(const Expected& e, const pv::PivotGroupItem* row = nullptr,
                const pv::PivotGroupItem* column = nullptr) const
    {
        SCOPED_TRACE(static_cast<int>(e.measure));
        const pv::PivotValue v = value(e.measure, row, column);
        ASSERT_EQ(static_cast<int>(v.type()), static_cast<int>(e.type));
        if (e.type == pv::PivotValue::Type::Integer || e.type == pv::PivotValue::Type::Money) {
            EXPECT_EQ(v.toMoney(), Money::fromDouble(e.number));
        } else if (e.type == pv::PivotValue::Type::Real) {
            EXPECT_NEAR(v.toReal(), e.number, 5e-5);
        }
        if (e.text) {
            EXPECT_EQ(text(e.measure, v), QString::fromUtf8(e.text));
        }
    }

    pv::PivotEngine engine;
    pv::PivotField* place = nullptr;
    pv::PivotField* wares = nullptr;

private:
    pv::PivotField* source(const char* column)
    {
        pv::PivotField& f = engine.addField({}, QString::fromLatin1(column));
        f.setVisible(false);
        f.setHidden(true);
        return &f;
    }
    void measure(M measure, const char* format, const MetricSourceFields& sources)
    {
        pv::PivotField& f = engine.addField(QString::number(static_cast<int>(measure)), {},
                                            pv::PivotArea::Data, static_cast<int>(measures_.size()));
        f.setDisplayFormat(QString::fromLatin1(format));
        attachMetricCellSummary(f, measure, sources);
        measures_[measure] = &f;
    }

    ds::Dataset records_;
    std::unique_ptr<pv::DatasetPivotSource> source_;
    std::map<M, pv::PivotField*> measures_;
};

// January and February of a leap year of one goods item at one outlet.
const std::vector<MonthRecord> kTwoMonths = {
    {"A", 5, "2024-01-01", "2024-01-31", "100", "150", "3100", "100", "120"},
    {"A", 5, "2024-02-01", "2024-02-29", "80", "130", "2900", "110", "90"},
};

struct Case
{
    const char* name;
    std::vector<MonthRecord> records;
    std::vector<Expected> expected;
    ds::DataType dayType = ds::DataType::Date;
};

// The grand total of a cross-tab without row or column fields: one cell over all records.
const std::vector<Case> kCases = {
    {"two months: D 59, C 180, R 280, S0 6000, S 5905, T 5810",
     kTwoMonths,
     {money(M::AverageOst, 100, "100,00"), money(M::Dochod, 100), real(M::Marja, 55.5556, "56"),
      real(M::MarjaPerMonth, 99.9153, "100"), real(M::DochodDivOststok, 99.9153, "99,92"),
      real(M::OborotTimeRate, 1.8279, "1,83"), real(M::OborotTimeDays, 32.2778, "32,28"),
      integer(M::Field1CountItems, 1)}},
    {"every record covers one day: no span to divide by",
     {{"A", 5, "2024-03-05", "2024-03-05", "10", "15", "40", "40", "40"},
      {"A", 7, "2024-03-05", "2024-03-05", "0", "0", "20", "20", "20"}},
     {money(M::AverageOst, 60), money(M::Dochod, 5), real(M::Marja, 50, "50"), empty(M::MarjaPerMonth),
      empty(M::DochodDivOststok), empty(M::OborotTimeRate), empty(M::OborotTimeDays),
      integer(M::Field1CountItems, 2)}},
    {"a day and a time of day: 18 hours are no whole day",
     {{"A", 5, "2024-01-01T12:00", "2024-01-02T06:00", "10", "20", "50", "0", "0"}},
     {money(M::AverageOst, 50), empty(M::MarjaPerMonth), empty(M::DochodDivOststok), empty(M::OborotTimeRate),
      empty(M::OborotTimeDays)},
     ds::DataType::Timestamp},
    {"nothing sold, stock held: C 0, S 3000, T 2900",
     {{"A", 5, "2024-01-01", "2024-01-31", "0", "0", "3100", "100", "100"}},
     {money(M::Dochod, 0), integer(M::Marja, -1, "-1"), integer(M::MarjaPerMonth, -1, "-1"),
      integer(M::DochodDivOststok, -1, "-1,00"), integer(M::OborotTimeDays, -1, "-1,00"),
      real(M::OborotTimeRate, 0, "0,00")}},
    {"sold without stock: C 50, S 0, T 0",
     {{"A", 5, "2024-01-01", "2024-01-31", "50", "70", "0", "0", "0"}},
     {real(M::Marja, 40), integer(M::MarjaPerMonth, -10, "-10"), integer(M::DochodDivOststok, -1),
      integer(M::OborotTimeRate, -1, "-1,00"), real(M::OborotTimeDays, 0)}},
    {"stock of the two end days only: D 1, S 110, T 0",
     {{"A", 5, "2024-01-01", "2024-01-02", "30", "45", "220", "100", "120"}},
     {real(M::DochodDivOststok, 15.0 * 100 / 110, "13,64"), integer(M::OborotTimeRate, -1),
      real(M::OborotTimeDays, 0)}},
    {"two outlets that both start on the first day: each loses its first-day stock",
     {{"A", 5, "2024-01-01", "2024-01-31", "100", "150", "3100", "100", "120"},
      {"B", 5, "2024-01-01", "2024-01-31", "60", "90", "1550", "50", "40"}},
     // S = 4650 - 50 - 60 - 25 - 20 = 4495, T = 4650 - 100 - 120 - 50 - 40 = 4340.
     {money(M::AverageOst, 150), real(M::DochodDivOststok, 80.0 * 30 * 100 / 4495),
      real(M::MarjaPerMonth, 80.0 * 30 * 100 / 4495), real(M::OborotTimeRate, 30.0 * 160 / 4340),
      real(M::OborotTimeDays, 4340.0 / 160), integer(M::Field1CountItems, 1)}},
    {"half of a ten-thousandth left after the correction rounds to the even zero",
     {{"A", 5, "2024-01-01", "2024-01-02", "1", "2", "0.0001", "0.0001", "0"}},
     // S = 0.0001 - 0.00005 = 0.00005, rounded after the subtraction: 0.0000, so no
     // income over stock; the average 0.00005 becomes 0.0000.
     {money(M::AverageOst, 0), integer(M::DochodDivOststok, -1), integer(M::OborotTimeRate, -1)}},
    {"one and a half ten-thousandths left after the correction round up to the even two",
     {{"A", 5, "2024-01-01", "2024-01-02", "1", "2", "0.0003", "0.0003", "0"}},
     // S = 0.0003 - 0.00015 = 0.00015, rounded after the subtraction: 0.0002 (not
     // 0.0003 - 0.0002 = 0.0001 with the half rounded first); the average 0.00015 is 0.0002.
     {money(M::AverageOst, 0.0002), real(M::DochodDivOststok, 1.0 * 1 * 100 / 0.0002)}},
    {"both corrections of one record, each rounded after its subtraction",
     {{"A", 5, "2024-01-01", "2024-01-02", "1", "2", "0.0011", "0.0001", "0.0003"}},
     // S = 0.0011 - 0.00005 = 0.00105 -> 0.0010; 0.0010 - 0.00015 = 0.00085 -> 0.0008.
     {real(M::DochodDivOststok, 1.0 * 1 * 100 / 0.0008)}},
    {"goods ids 5, 5, 7, 5: two goods items, the interleaved 5 counted once",
     {{"A", 5, "2024-01-01", "2024-01-31", "1", "1", "1", "0", "0"},
      {"A", 5, "2024-02-01", "2024-02-29", "1", "1", "1", "0", "0"},
      {"A", 7, "2024-01-01", "2024-01-31", "1", "1", "1", "0", "0"},
      {"A", 5, "2024-03-01", "2024-03-31", "1", "1", "1", "0", "0"}},
     {integer(M::Field1CountItems, 2, "2")}},
    {"goods ids 0, 0, 4: an id 0 names no goods item",
     {{"A", 0, "2024-01-01", "2024-01-31", "1", "1", "1", "0", "0"},
      {"A", 0, "2024-02-01", "2024-02-29", "1", "1", "1", "0", "0"},
      {"A", 4, "2024-01-01", "2024-01-31", "1", "1", "1", "0", "0"}},
     {integer(M::Field1CountItems, 1)}},
};

TEST(MetricCellSummaries, GrandTotalOfEachCase)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const MetricCrossTab tab(c.records, c.dayType);
        for (const Expected& e : c.expected)
            tab.expect(e);
    }
}

// A cell of the layout without records: income 0, markup -1, no goods items; every
// measure over the span stays empty.
TEST(MetricCellSummaries, CellWithoutRecords)
{
    MetricCrossTab tab({{"A", 5, "2024-01-01", "2024-01-31", "100", "150", "3100", "100", "120"},
                        {"B", 7, "2024-01-01", "2024-01-31", "80", "130", "2900", "110", "90"}});
    tab.place->setArea(pv::PivotArea::Row);
    tab.wares->setArea(pv::PivotArea::Column);
    const pv::PivotGroupItem* a = MetricCrossTab::group(tab.engine.rowRoot(), QStringLiteral("A"));
    const pv::PivotGroupItem* seven = MetricCrossTab::group(tab.engine.columnRoot(), QStringLiteral("7"));
    for (const Expected& e :
         {money(M::Dochod, 0), integer(M::Marja, -1, "-1"), integer(M::Field1CountItems, 0, "0"),
          empty(M::AverageOst), empty(M::MarjaPerMonth), empty(M::DochodDivOststok), empty(M::OborotTimeRate),
          empty(M::OborotTimeDays)})
        tab.expect(e, a, seven);
    // The cell beside it with records is computed as usual.
    tab.expect(money(M::Dochod, 50), a, MetricCrossTab::group(tab.engine.columnRoot(), QStringLiteral("5")));
}

// Totals come from their own, larger record lists: the grand total's span runs from
// January to February, so its average stock is neither the sum nor the mean of the
// outlets' averages, and only the records at its own ends lose their end-day stock.
TEST(MetricCellSummaries, TotalsFromTheirOwnRecords)
{
    MetricCrossTab tab({{"A", 5, "2024-01-01", "2024-01-31", "100", "150", "3100", "100", "120"},
                        {"B", 5, "2024-02-01", "2024-02-29", "80", "130", "5800", "110", "90"}});
    tab.place->setArea(pv::PivotArea::Row);
    // The handlers may compute cells side by side.
    tab.engine.setThreadCount(4);
    const pv::PivotGroupItem* a = MetricCrossTab::group(tab.engine.rowRoot(), QStringLiteral("A"));
    const pv::PivotGroupItem* b = MetricCrossTab::group(tab.engine.rowRoot(), QStringLiteral("B"));

    tab.expect(money(M::AverageOst, 100), a);
    tab.expect(money(M::AverageOst, 200), b);
    tab.expect(money(M::AverageOst, 148.3333, "148,33"));

    // A alone: D 30, T = 3100 - 100 - 120; the total: D 59, T = 8900 - 100 - 90.
    tab.expect(real(M::OborotTimeRate, 30.0 * 100 / 2880), a);
    tab.expect(real(M::OborotTimeRate, 59.0 * 180 / 8710));
    tab.expect(real(M::OborotTimeDays, 8710.0 / 180));
    // S of the total = 8900 - 50 - 45.
    tab.expect(real(M::DochodDivOststok, 100.0 * 59 * 100 / 8805));
}

// A total's record list runs group by group, so a goods item sold at two outlets lies
// apart in the grand total's list; it is still one goods item.
TEST(MetricCellSummaries, GoodsItemsOfATotalCountedOnceWhereverTheirRecordsLie)
{
    MetricCrossTab tab({{"A", 5, "2024-01-01", "2024-01-31", "1", "1", "1", "0", "0"},
                        {"B", 5, "2024-01-01", "2024-01-31", "1", "1", "1", "0", "0"},
                        {"A", 7, "2024-01-01", "2024-01-31", "1", "1", "1", "0", "0"}});
    tab.place->setArea(pv::PivotArea::Row);
    tab.expect(integer(M::Field1CountItems, 2),
               MetricCrossTab::group(tab.engine.rowRoot(), QStringLiteral("A")));
    tab.expect(integer(M::Field1CountItems, 1),
               MetricCrossTab::group(tab.engine.rowRoot(), QStringLiteral("B")));
    // Records of the total: A's (5, 7), then B's (5): goods 5 and 7.
    tab.expect(integer(M::Field1CountItems, 2));
}

// The same records give the two statements of turnover: a rate over the span in the
// combined-data window, stock-days per unit sold in the category window.
TEST(MetricCellSummaries, TurnoverOfBothWindows)
{
    MetricCrossTab tab(kTwoMonths);
    tab.place->setArea(pv::PivotArea::Row);
    const pv::PivotGroupItem* a = MetricCrossTab::group(tab.engine.rowRoot(), QStringLiteral("A"));
    const double rate = tab.value(M::OborotTimeRate, a).toReal();
    const double days = tab.value(M::OborotTimeDays, a).toReal();
    EXPECT_NEAR(rate, 59.0 * 180 / 5810, 1e-12);
    EXPECT_NEAR(days, 5810.0 / 180, 1e-12);
    // Rate × days is the span: D × C / T × T / C.
    EXPECT_NEAR(rate * days, 59.0, 1e-9);
}

TEST(MetricCellSummaries, AttachingWithoutTheFieldsAMeasureReadsIsRefused)
{
    pv::PivotEngine engine;
    pv::PivotField& field = engine.addField(QStringLiteral("Кол. SKU"), {}, pv::PivotArea::Data);
    MetricSourceFields sources;
    EXPECT_THROW(attachMetricCellSummary(field, M::Field1CountItems, sources), std::invalid_argument);
    sources.OUTWARES = &engine.addField(QStringLiteral("Товар"), QStringLiteral("OUTWARES"));
    EXPECT_NO_THROW(attachMetricCellSummary(field, M::Field1CountItems, sources));
    EXPECT_THROW(attachMetricCellSummary(field, M::OborotTimeDays, sources), std::invalid_argument);
    EXPECT_EQ(field.summaryType(), pv::SummaryType::Custom);
}

} // namespace
