#include "tools/MetricCellSummaries.h"

#include "platform/format/money.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace platform::pivot;
using platform::format::Money;

namespace {

// The markers a measure shows where its divisor is missing.
constexpr int kNoMeasure = -1;
constexpr int kNoStock = -10;

// A date column's values as date-time stamps, so that dates and date-times compare
// and subtract alike; a null reads as no day at all.
class DayReader
{
public:
    explicit DayReader(const PivotField& field) : field_(field) {}

    bool read(int record, std::int64_t& stamp) const
    {
        if (field_.isNullAt(record))
            return false;
        stamp = field_.dateTimeStampAt(record);
        return true;
    }

private:
    const PivotField& field_;
};

// The earliest first day and the latest last day of a cell's records, and the whole
// days between them (fraction dropped; 0 when both fall on one day).
struct CellSpan
{
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::int64_t days = 0;
};

// Empty for a cell without records (or without any dates): measures over the span
// then leave the cell empty.
std::optional<CellSpan> cellSpan(const MetricSourceFields& sources, const PivotCustomSummary& summary)
{
    const DayReader firstDays(*sources.OUTFIRSTDAYOFMONTH);
    const DayReader lastDays(*sources.OUTLASTDAYOFMONTH);
    bool haveFirst = false;
    bool haveLast = false;
    CellSpan span;
    std::int64_t day = 0;
    for (int part = 0; part < summary.partCount(); ++part) {
        for (const int record : summary.part(part)) {
            if (firstDays.read(record, day) && (!haveFirst || day < span.first)) {
                span.first = day;
                haveFirst = true;
            }
            if (lastDays.read(record, day) && (!haveLast || day > span.last)) {
                span.last = day;
                haveLast = true;
            }
        }
    }
    if (!haveFirst || !haveLast)
        return std::nullopt;
    const std::int64_t difference = span.last - span.first;
    span.days = (difference < 0 ? -difference : difference) / temporal::ticksPerDay;
    return span;
}

// `from` less half of `amount`, rounded to the nearest ten-thousandth, ties to the
// even one. The half is taken exactly and only the difference is rounded: rounding
// the half first would round twice (0.0003 less half of 0.0003 is 0.0002, not 0.0001).
Money lessHalfOf(Money from, Money amount)
{
    const std::int64_t twice = 2 * from.raw() - amount.raw(); // in halves of a ten-thousandth
    std::int64_t result = twice >> 1;                          // rounds down, negatives included
    if ((twice & 1) != 0 && (result & 1) != 0)
        ++result;
    return Money::fromRaw(result);
}

// Which running sums a measure needs; each one that is asked for reads its columns.
enum SumKind : unsigned
{
    Cost = 1,          // C: cost of the goods sold
    Revenue = 2,       // R: sales revenue
    StockDays = 4,     // S0: stock summed over the days
    CorrectedStock = 8 // S and T: S0 less the first- and last-day stock at the span's ends
};

struct CellSums
{
    Money cost;
    Money revenue;
    Money stockDays;
    // S0 less half of the first-day stock of the records that start on the span's
    // first day and half of the last-day stock of those that end on its last day.
    Money halfCorrected;
    // The same with the whole first- and last-day stock.
    Money wholeCorrected;
};

// The sums over the cell's records in record-list order, read in place part by part.
// `span` is needed for the corrected stock only.
CellSums cellSums(const MetricSourceFields& sources, PivotCustomSummary& summary, unsigned kinds,
                  const CellSpan* span = nullptr)
{
    const bool corrected = (kinds & CorrectedStock) != 0;
    const bool stockDays = corrected || (kinds & StockDays) != 0;
    std::optional<DayReader> firstDays;
    std::optional<DayReader> lastDays;
    if (corrected) {
        firstDays.emplace(*sources.OUTFIRSTDAYOFMONTH);
        lastDays.emplace(*sources.OUTLASTDAYOFMONTH);
    }
    CellSums sums;
    std::int64_t day = 0;
    for (int part = 0; part < summary.partCount(); ++part) {
        const PivotRecordList records = summary.part(part);
        const int count = records.size();
        if (kinds & Cost) {
            const Money* costs = summary.moneys(*sources.OUTBYSUMOFMONTHMONEY, part);
            for (int i = 0; i < count; ++i)
                sums.cost += costs[i];
        }
        if (kinds & Revenue) {
            const Money* revenues = summary.moneys(*sources.OUTSUMR, part);
            for (int i = 0; i < count; ++i)
                sums.revenue += revenues[i];
        }
        if (!stockDays)
            continue;
        const Money* stock = summary.moneys(*sources.OUTOSTSUMOFMONTHMONEY, part);
        if (!corrected) {
            for (int i = 0; i < count; ++i)
                sums.stockDays += stock[i];
            continue;
        }
        const Money* firstStock = summary.moneys(*sources.OUTOSTFIRSTOFMONTHMONEY, part);
        const Money* lastStock = summary.moneys(*sources.OUTOSTLASTOFMONTHMONEY, part);
        for (int i = 0; i < count; ++i) {
            sums.stockDays += stock[i];
            sums.halfCorrected += stock[i];
            sums.wholeCorrected += stock[i];
            if (firstDays->read(records[i], day) && day == span->first) {
                sums.halfCorrected = lessHalfOf(sums.halfCorrected, firstStock[i]);
                sums.wholeCorrected -= firstStock[i];
            }
            if (lastDays->read(records[i], day) && day == span->last) {
                sums.halfCorrected = lessHalfOf(sums.halfCorrected, lastStock[i]);
                sums.wholeCorrected -= lastStock[i];
            }
        }
    }
    return sums;
}

void setReal(PivotCustomSummary& summary, double value)
{
    summary.SetSummaryByIndex(SummaryType::Custom, value);
}

void setMarker(PivotCustomSummary& summary, int marker)
{
    summary.SetSummaryByIndex(SummaryType::Custom, marker);
}

// The source fields each measure reads, for the check when it is attached.
bool hasSourcesOf(MetricCellSummary measure, const MetricSourceFields& s)
{
    const bool span = s.OUTFIRSTDAYOFMONTH && s.OUTLASTDAYOFMONTH;
    const bool sales = s.OUTBYSUMOFMONTHMONEY && s.OUTSUMR;
    const bool corrected =
        span && s.OUTOSTSUMOFMONTHMONEY && s.OUTOSTFIRSTOFMONTHMONEY && s.OUTOSTLASTOFMONTHMONEY;
    switch (measure) {
    case MetricCellSummary::AverageOst:
        return span && s.OUTOSTSUMOFMONTHMONEY;
    case MetricCellSummary::Dochod:
    case MetricCellSummary::Marja:
        return sales;
    case MetricCellSummary::MarjaPerMonth:
    case MetricCellSummary::DochodDivOststok:
        return sales && corrected;
    case MetricCellSummary::OborotTimeRate:
    case MetricCellSummary::OborotTimeDays:
        return s.OUTBYSUMOFMONTHMONEY && corrected;
    case MetricCellSummary::Field1CountItems:
        return s.OUTWARES != nullptr;
    }
    return false;
}

// The measures of income over the half corrected stock of the cell's days: `value`
// of the span and sums where both the cost and that stock are positive; else the
// marker of no measure where the cost is missing and `noStock` where only the stock is.
// Nothing for a cell of no days.
template <class Value>
void setIncomeOverStock(const MetricSourceFields& sources, PivotCustomSummary& summary, int noStock, Value value)
{
    const std::optional<CellSpan> span = cellSpan(sources, summary);
    if (!span || span->days <= 0)
        return;
    const CellSums sums = cellSums(sources, summary, Cost | Revenue | CorrectedStock, &*span);
    if (sums.cost > Money() && sums.halfCorrected > Money())
        setReal(summary, value(*span, sums));
    else
        setMarker(summary, sums.cost <= Money() ? kNoMeasure : noStock);
}

} // namespace

void cxDBPivotGrid1AverageOstCalculateCustomSummary(const MetricSourceFields& sources,
                                                    PivotCustomSummary& summary)
{
    const std::optional<CellSpan> span = cellSpan(sources, summary);
    if (!span)
        return;
    // D + 1 is the number of calendar days from the first to the last, both included.
    const CellSums sums = cellSums(sources, summary, StockDays);
    summary.SetSummaryByIndex(SummaryType::Custom, sums.stockDays / (span->days + 1));
}

void cxDBPivotGrid1DochodCalculateCustomSummary(const MetricSourceFields& sources,
                                                PivotCustomSummary& summary)
{
    const CellSums sums = cellSums(sources, summary, Cost | Revenue);
    summary.SetSummaryByIndex(SummaryType::Custom, sums.revenue - sums.cost);
}

void cxDBPivotGrid1MarjaCalculateCustomSummary(const MetricSourceFields& sources, PivotCustomSummary& summary)
{
    const CellSums sums = cellSums(sources, summary, Cost | Revenue);
    if (sums.cost > Money()) {
        const double income = (sums.revenue - sums.cost).toDouble();
        setReal(summary, income * 100.0 / sums.cost.toDouble());
    } else {
        setMarker(summary, kNoMeasure);
    }
}

void cxDBPivotGrid1MarjaPerMonthCalculateCustomSummary(const MetricSourceFields& sources,
                                                       PivotCustomSummary& summary)
{
    setIncomeOverStock(sources, summary, kNoStock, [](const CellSpan& span, const CellSums& sums) {
        // (D × C) × (R − C) × 100 / (C × S): the income over stock, in the form the
        // measure has always been computed in.
        const double days = static_cast<double>(span.days);
        const double cost = sums.cost.toDouble();
        const double income = (sums.revenue - sums.cost).toDouble();
        return days * cost * income * 100.0 / (cost * sums.halfCorrected.toDouble());
    });
}

void cxDBPivotGrid1DochodDivOststokCalculateCustomSummary(const MetricSourceFields& sources,
                                                          PivotCustomSummary& summary)
{
    setIncomeOverStock(sources, summary, kNoMeasure, [](const CellSpan& span, const CellSums& sums) {
        const double income = (sums.revenue - sums.cost).toDouble();
        return income * static_cast<double>(span.days) * 100.0 / sums.halfCorrected.toDouble();
    });
}

void cxDBPivotGrid1OborotTimeCalculateCustomSummary(const MetricSourceFields& sources,
                                                    PivotCustomSummary& summary, TurnoverStatement statement)
{
    const std::optional<CellSpan> span = cellSpan(sources, summary);
    if (!span || span->days <= 0)
        return;
    const CellSums sums = cellSums(sources, summary, Cost | CorrectedStock, &*span);
    const Money stock = sums.wholeCorrected;
    switch (statement) {
    case TurnoverStatement::Rate:
        // How many times the stock turned over in the span.
        if (stock > Money())
            setReal(summary, static_cast<double>(span->days) * sums.cost.toDouble() / stock.toDouble());
        else
            setMarker(summary, kNoMeasure);
        break;
    case TurnoverStatement::Days:
        // Stock-days per unit of cost sold: the span takes no other part.
        if (sums.cost > Money())
            setReal(summary, stock.toDouble() / sums.cost.toDouble());
        else
            setMarker(summary, kNoMeasure);
        break;
    }
}

void cxDBPivotGrid1Field1CountItemsCalculateCustomSummary(const MetricSourceFields& sources,
                                                          PivotCustomSummary& summary)
{
    // The distinct goods items of the cell, wherever their records lie in the list: a
    // total's records come group by group, so one goods item's months need not be
    // adjacent. An empty id (read as 0) names no goods item.
    const PivotField& wares = *sources.OUTWARES;
    std::vector<std::int64_t> ids;
    ids.reserve(static_cast<std::size_t>(summary.recordCount()));
    for (int part = 0; part < summary.partCount(); ++part) {
        for (const int record : summary.part(part)) {
            const std::int64_t id = wares.integerAt(record);
            if (id != 0)
                ids.push_back(id);
        }
    }
    std::sort(ids.begin(), ids.end());
    const auto count = std::unique(ids.begin(), ids.end()) - ids.begin();
    summary.SetSummaryByIndex(SummaryType::Custom, static_cast<std::int64_t>(count));
}

namespace {

// The computation of each measure over a cell's records.
using CellCompute = void (*)(const MetricSourceFields&, PivotCustomSummary&);

CellCompute computeOf(MetricCellSummary measure)
{
    switch (measure) {
    case MetricCellSummary::AverageOst:
        return cxDBPivotGrid1AverageOstCalculateCustomSummary;
    case MetricCellSummary::Dochod:
        return cxDBPivotGrid1DochodCalculateCustomSummary;
    case MetricCellSummary::Marja:
        return cxDBPivotGrid1MarjaCalculateCustomSummary;
    case MetricCellSummary::MarjaPerMonth:
        return cxDBPivotGrid1MarjaPerMonthCalculateCustomSummary;
    case MetricCellSummary::DochodDivOststok:
        return cxDBPivotGrid1DochodDivOststokCalculateCustomSummary;
    case MetricCellSummary::OborotTimeRate:
        return [](const MetricSourceFields& sources, PivotCustomSummary& summary) {
            cxDBPivotGrid1OborotTimeCalculateCustomSummary(sources, summary, TurnoverStatement::Rate);
        };
    case MetricCellSummary::OborotTimeDays:
        return [](const MetricSourceFields& sources, PivotCustomSummary& summary) {
            cxDBPivotGrid1OborotTimeCalculateCustomSummary(sources, summary, TurnoverStatement::Days);
        };
    case MetricCellSummary::Field1CountItems:
        return cxDBPivotGrid1Field1CountItemsCalculateCustomSummary;
    }
    throw std::invalid_argument("metric cell summary: an unknown measure");
}

} // namespace

void attachMetricCellSummary(PivotField& field, MetricCellSummary measure, const MetricSourceFields& sources)
{
    if (!hasSourcesOf(measure, sources))
        throw std::invalid_argument("metric cell summary: a source field it reads is not given");
    const CellCompute compute = computeOf(measure);
    PivotField::CustomSummaryHandler handler = [sources, compute](PivotField&, PivotCustomSummary& s) {
        compute(sources, s);
    };
    field.setSummaryType(SummaryType::Custom);
    field.setOnCalculateCustomSummary(std::move(handler));
    field.setCustomSummaryConcurrent(true);
}
