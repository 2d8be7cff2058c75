/*
 * Computes the custom summaries behind the turnover cross-tabs' day and month measures. connect
 * makes a field a custom summary whose cells call a member handler through a member pointer. A
 * handler first scans the cell's records for its date span (daySpan or monthSpan), then sums money
 * or real columns in further passes. It writes one value, or none, with SetSummaryByIndex. The
 * helpers walk the summary part by part and match each record to its part's gathered values by
 * position; handlers are const and keep everything in locals.
 */
#include "workspace/TurnoverMeasures.h"

#include <QString>
#include <cstdint>
#include <vector>

using platform::format::Money;
using platform::pivot::PivotCustomSummary;
using platform::pivot::PivotField;
using platform::pivot::PivotRecordList;
using platform::pivot::SummaryType;
namespace temporal = platform::pivot::temporal;

namespace {

const QString& noSalesText()
{
    // Built once on first use; C++ guarantees a single initialization even when concurrently
    // computed cells reach it together.
    static const QString text = QStringLiteral("Продажи отсутствуют");
    return text;
}

// Whole days between two date-time stamps: the fraction dropped, never negative.
std::int64_t daysBetween(std::int64_t a, std::int64_t b)
{
    // Stamps one and a half days apart give 1, whichever argument comes first.
    return (a > b ? a - b : b - a) / temporal::ticksPerDay;
}

Money half(Money value)
{
    // Used for the half weight of a first day's stock in the day family and for the span-end
    // corrections of the month family.
    return value / std::int64_t(2);
}

// The smallest integer not less than a / b, for b > 0, computed exactly.
std::int64_t ceilQuotient(Money a, Money b)
{
    // Both operands share one raw scale, so the raw quotient is the ratio. Division truncates
    // toward zero, so adding one only on a positive remainder rounds up: raw 7 / 2 gives 3 rest 1,
    // hence 4, while raw -7 / 2 gives -3, already the ceiling.
    const std::int64_t quotient = a.raw() / b.raw();
    return (a.raw() % b.raw() > 0) ? quotient + 1 : quotient;
}

// The earliest and the latest date of a cell's records and the whole days between.
struct Span
{
    // Stays true until take is first called, which lets the first record set both ends whatever
    // the initial zeros are.
    bool empty = true;
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::int64_t days = 0;

    void take(std::int64_t from, std::int64_t to)
    {
        // first keeps the smallest start and last the largest end: records on the 4th and then the
        // 1st give first the 1st and last the 4th.
        if (empty || from < first)
            first = from;
        if (empty || to > last)
            last = to;
        empty = false;
    }
    // days is 0 both with no records and with records on one date, which is why the day family
    // tests days rather than empty.
    void close() { days = empty ? 0 : daysBetween(last, first); }
};

// Calls visit(record, position) for every record of the cell, part by part in
// record-list order; `position` indexes the part's gathered values.
template <typename Visit> void forEachRecord(PivotCustomSummary& summary, const Visit& visit)
{
    // The callback gets the part index first, then the record number and its position within the
    // part.
    for (int part = 0; part < summary.partCount(); ++part) {
        const PivotRecordList records = summary.part(part);
        for (int i = 0; i < records.size(); ++i)
            visit(part, records[i], i);
    }
}

// ---- day family -------------------------------------------------------------------

Span daySpan(PivotCustomSummary& summary, const PivotField& date)
{
    Span span;
    // Each dated record contributes its single stamp as both the start and the end of the span.
    forEachRecord(summary, [&](int, int record, int) {
        if (!date.isNullAt(record)) {
            const std::int64_t stamp = date.dateTimeStampAt(record);
            span.take(stamp, stamp);
        }
    });
    span.close();
    return span;
}

// Calls visit(date stamp, value) for every dated record of the cell in record-list
// order, with the record's money value of `column`.
template <typename Visit>
void forEachDated(PivotCustomSummary& summary, const PivotField& date, const PivotField& column,
                  const Visit& visit)
{
    for (int part = 0; part < summary.partCount(); ++part) {
        const PivotRecordList records = summary.part(part);
        // values[i] belongs to records[i]; undated records are skipped but still hold their slot,
        // so the loop indexes by i, not by a count of visited records.
        const Money* values = summary.moneys(column, part);
        for (int i = 0; i < records.size(); ++i) {
            const int record = records[i];
            if (!date.isNullAt(record))
                visit(date.dateTimeStampAt(record), values[i]);
        }
    }
}

// The same with the values of two columns.
template <typename Visit>
void forEachDated(PivotCustomSummary& summary, const PivotField& date, const PivotField& first,
                  const PivotField& second, const Visit& visit)
{
    for (int part = 0; part < summary.partCount(); ++part) {
        const PivotRecordList records = summary.part(part);
        const Money* a = summary.moneys(first, part);
        const Money* b = summary.moneys(second, part);
        for (int i = 0; i < records.size(); ++i) {
            const int record = records[i];
            if (!date.isNullAt(record))
                visit(date.dateTimeStampAt(record), a[i], b[i]);
        }
    }
}

// The sums over the cell's days of its positive stock and sales values: stock of the
// first day at half weight (for the turnover in days and the average stock) and at full
// weight, and sales at full weight.
struct DaySums
{
    Money stockHalfFirstDay;
    Money stock;
    Money sales;
};

DaySums daySums(PivotCustomSummary& summary, const PivotField& date, const PivotField& stock,
                const PivotField& sales, const Span& span)
{
    DaySums sums;
    // A stamp less than a whole day after span.first counts as the first day. A positive stock of
    // 10.00 there adds 10.00 to stock but 5.00 to stockHalfFirstDay; on later days both get the
    // full value. Only positive sales count.
    forEachDated(summary, date, stock, sales, [&](std::int64_t stamp, Money s, Money b) {
        if (s > Money()) {
            sums.stock += s;
            sums.stockHalfFirstDay += daysBetween(stamp, span.first) == 0 ? half(s) : s;
        }
        if (b > Money())
            sums.sales += b;
    });
    return sums;
}

// ---- month family -----------------------------------------------------------------

// Whether a record covers a span of days the month family can place.
bool hasSpan(const TurnoverMonthFields& f, int record)
{
    return !f.firstDay->isNullAt(record) && !f.lastDay->isNullAt(record);
}

Span monthSpan(PivotCustomSummary& summary, const TurnoverMonthFields& f)
{
    Span span;
    // F is the smallest first day and L the largest last day over the records that have both.
    forEachRecord(summary, [&](int, int record, int) {
        if (hasSpan(f, record))
            span.take(f.firstDay->dateTimeStampAt(record), f.lastDay->dateTimeStampAt(record));
    });
    span.close();
    return span;
}

Money moneySum(PivotCustomSummary& summary, const TurnoverMonthFields& f, const PivotField& column)
{
    // Unlike in the day family, every value of a record with a span is summed, zero and negative
    // ones included.
    Money sum;
    for (int part = 0; part < summary.partCount(); ++part) {
        const PivotRecordList records = summary.part(part);
        const Money* values = summary.moneys(column, part);
        for (int i = 0; i < records.size(); ++i) {
            if (hasSpan(f, records[i]))
                sum += values[i];
        }
    }
    return sum;
}

// The stock summed over the records' days, less half the stock of the span's first day
// for records that start on F and half that of its last day for records that end on L.
Money correctedStockSum(PivotCustomSummary& summary, const TurnoverMonthFields& f, const Span& span,
                        const PivotField& stockSum, const PivotField& firstStock, const PivotField& lastStock)
{
    Money sum;
    for (int part = 0; part < summary.partCount(); ++part) {
        const PivotRecordList records = summary.part(part);
        const Money* sums = summary.moneys(stockSum, part);
        const Money* firsts = summary.moneys(firstStock, part);
        const Money* lasts = summary.moneys(lastStock, part);
        for (int i = 0; i < records.size(); ++i) {
            const int record = records[i];
            // These are the same records monthSpan ignored, so F and L describe exactly the
            // records summed here.
            if (!hasSpan(f, record))
                continue;
            sum += sums[i];
            // Exact stamp equality decides. A record spanning F to L loses both halves: sum 300,
            // first-day 10 and last-day 20 give 300 - 5 - 10 = 285.
            if (f.firstDay->dateTimeStampAt(record) == span.first)
                sum -= half(firsts[i]);
            if (f.lastDay->dateTimeStampAt(record) == span.last)
                sum -= half(lasts[i]);
        }
    }
    return sum;
}

} // namespace

// ---- TurnoverDayMeasures ----------------------------------------------------------

TurnoverDayMeasures::TurnoverDayMeasures(const PivotField& date, const PivotField& stock,
                                         const PivotField& sales)
    : date_(date), stock_(stock), sales_(sales)
{}

void TurnoverDayMeasures::connect(PivotField& field, Handler handler) const
{
    field.setSummaryType(SummaryType::Custom);
    // The handler receives the field being summarised, so one handler can serve several fields, as
    // the two average flows and the two stock extremes do.
    field.setOnCalculateCustomSummary(
        [this, handler](PivotField& f, PivotCustomSummary& summary) { (this->*handler)(f, summary); });
    // The measures only read their cell's records, so cells may be computed side by side.
    field.setCustomSummaryConcurrent(true);
}

void TurnoverDayMeasures::averageFlow(const PivotField& flow, PivotCustomSummary& summary) const
{
    const Span span = daySpan(summary, date_);
    // n = 0 or 1 leaves the cell empty, since the divisor is n - 1.
    if (span.days < 2)
        return;
    Money sum;
    // Example: days from the 1st to the 4th (n = 3) with positive values 10, 20, 30 and 0 give 60
    // / 2 = 30; d0 counts at full weight.
    forEachDated(summary, date_, flow, [&](std::int64_t, Money v) {
        if (v > Money())
            sum += v;
    });
    summary.SetSummaryByIndex(SummaryType::Custom, sum / (span.days - 1));
}

void TurnoverDayMeasures::cxDBPivotGrid2AverageByerCalculateCustomSummary(PivotField& field,
                                                                          PivotCustomSummary& summary) const
{
    averageFlow(field, summary);
}

void TurnoverDayMeasures::cxDBPivotGrid2AverageSellerCalculateCustomSummary(PivotField& field,
                                                                            PivotCustomSummary& summary) const
{
    averageFlow(field, summary);
}

void TurnoverDayMeasures::cxDBPivotGrid2AverageOstCalculateCustomSummary(PivotField& field,
                                                                         PivotCustomSummary& summary) const
{
    const Span span = daySpan(summary, date_);
    if (span.days < 1)
        return;
    Money sum;
    // Example: n = 2 with stock 10, 20 and 30 on the three days gives 5 + 20 + 30 = 55, divided by
    // 2 gives 27.5.
    forEachDated(summary, date_, field, [&](std::int64_t stamp, Money v) {
        if (v > Money())
            sum += daysBetween(stamp, span.first) == 0 ? half(v) : v;
    });
    // A sum that is not positive yields the integer 0 rather than a money value.
    if (sum > Money())
        summary.SetSummaryByIndex(SummaryType::Custom, sum / span.days);
    else
        summary.SetSummaryByIndex(SummaryType::Custom, std::int64_t(0));
}

void TurnoverDayMeasures::stockExtreme(const PivotField& stock, PivotCustomSummary& summary,
                                       bool maximum) const
{
    const Span span = daySpan(summary, date_);
    if (span.days < 1)
        return;
    // Day 0 is the day of d0, day n that of dN.
    std::vector<Money> days(static_cast<std::size_t>(span.days) + 1);
    // Seeded from the last positive record value in record order, not from a day sum.
    Money extreme;
    forEachDated(summary, date_, stock, [&](std::int64_t stamp, Money v) {
        if (v > Money()) {
            // The index never exceeds n because the stamp lies between span.first and span.last;
            // records less than a day apart share a slot.
            days[static_cast<std::size_t>(daysBetween(stamp, span.first))] += v;
            extreme = v;
        }
    });
    for (std::size_t k = 0; k < days.size(); ++k) {
        const Money day = days[k];
        // Example: day sums 10, 0 and 25 with seed 25. The maximum stays 25. The minimum takes 10
        // from day 0, which is positive, then 0 from day 1, which had no positive stock. A day 0
        // without positive stock never becomes the minimum.
        if (maximum ? day > extreme : (day < extreme && (k > 0 || day > Money())))
            extreme = day;
    }
    summary.SetSummaryByIndex(SummaryType::Custom, extreme);
}

void TurnoverDayMeasures::cxDBPivotGrid2OstMaxCalculateCustomSummary(PivotField& field,
                                                                     PivotCustomSummary& summary) const
{
    stockExtreme(field, summary, true);
}

void TurnoverDayMeasures::cxDBPivotGrid2OstMinCalculateCustomSummary(PivotField& field,
                                                                     PivotCustomSummary& summary) const
{
    stockExtreme(field, summary, false);
}

void TurnoverDayMeasures::stockOnEdge(const PivotField& stock, PivotCustomSummary& summary, bool first) const
{
    const Span span = daySpan(summary, date_);
    if (span.days < 1)
        return;
    // Only records whose stamp equals the edge stamp exactly count, not other records of the same
    // day with a different time.
    const std::int64_t edge = first ? span.first : span.last;
    Money sum;
    forEachDated(summary, date_, stock, [&](std::int64_t stamp, Money v) {
        if (stamp == edge && v > Money())
            sum += v;
    });
    summary.SetSummaryByIndex(SummaryType::Custom, sum);
}

void TurnoverDayMeasures::cxDBPivotGrid2BeginOstCalculateCustomSummary(PivotField& field,
                                                                       PivotCustomSummary& summary) const
{
    stockOnEdge(field, summary, true);
}

void TurnoverDayMeasures::cxDBPivotGrid2LastOstCalculateCustomSummary(PivotField& field,
                                                                      PivotCustomSummary& summary) const
{
    stockOnEdge(field, summary, false);
}

void TurnoverDayMeasures::cxDBPivotGrid2LevelOstCalculateCustomSummary(PivotField& /*field*/,
                                                                       PivotCustomSummary& summary) const
{
    const Span span = daySpan(summary, date_);
    if (span.days < 1)
        return;
    Money closing;
    Money sales;
    // Reads the constructor's stock and sales fields, not the field being summarised. closing is
    // the positive stock at exactly dN; sales are all positive sales of the cell.
    forEachDated(summary, date_, stock_, sales_, [&](std::int64_t stamp, Money s, Money b) {
        if (stamp == span.last && s > Money())
            closing += s;
        if (b > Money())
            sales += b;
    });
    // Only positive sales were added, so zero means none. Otherwise n = 30, closing 600 and sales
    // 900 give 20.0.
    if (sales.isZero())
        summary.SetSummaryByIndex(SummaryType::Custom, std::int64_t(-2));
    else
        summary.SetSummaryByIndex(SummaryType::Custom,
                                  static_cast<double>(span.days) * closing.toDouble() / sales.toDouble());
}

void TurnoverDayMeasures::cxDBPivotGrid2OborotDaysCalculateCustomSummary(PivotField& /*field*/,
                                                                         PivotCustomSummary& summary) const
{
    const Span span = daySpan(summary, date_);
    if (span.days < 1)
        return;
    // Example: half-weighted stock sums of 105.00 over sales of 20.00 give 5.25, rounded up to 6.
    const DaySums sums = daySums(summary, date_, stock_, sales_, span);
    if (sums.sales.isZero())
        summary.SetSummaryByIndex(SummaryType::Custom, std::int64_t(-1));
    else
        summary.SetSummaryByIndex(SummaryType::Custom, ceilQuotient(sums.stockHalfFirstDay, sums.sales));
}

void TurnoverDayMeasures::cxDBPivotGrid2OborotTimeCalculateCustomSummary(PivotField& /*field*/,
                                                                         PivotCustomSummary& summary) const
{
    const Span span = daySpan(summary, date_);
    if (span.days < 1)
        return;
    const DaySums sums = daySums(summary, date_, stock_, sales_, span);
    // Here the stock counts at full weight: n = 10, sales 50 and stock 200 give 2.5.
    if (sums.stock.isZero())
        summary.SetSummaryByIndex(SummaryType::Custom, std::int64_t(-1));
    else
        summary.SetSummaryByIndex(SummaryType::Custom, static_cast<double>(span.days) *
                                                           sums.sales.toDouble() / sums.stock.toDouble());
}

// ---- TurnoverMonthMeasures --------------------------------------------------------

TurnoverMonthMeasures::TurnoverMonthMeasures(const TurnoverMonthFields& fields) : fields_(fields) {}

void TurnoverMonthMeasures::connect(PivotField& field, Handler handler) const
{
    field.setSummaryType(SummaryType::Custom);
    field.setOnCalculateCustomSummary(
        [this, handler](PivotField& f, PivotCustomSummary& summary) { (this->*handler)(f, summary); });
    // The measures only read their cell's records, so cells may be computed side by side.
    field.setCustomSummaryConcurrent(true);
}

void TurnoverMonthMeasures::cxDBPivotGrid5AverageOstMoneyCalculateCustomSummary(
    PivotField& /*field*/, PivotCustomSummary& summary) const
{
    const Span span = monthSpan(summary, fields_);
    // Only a cell without any spanned record stays empty; a one-day span (D = 0) still divides by
    // 1.
    if (span.empty)
        return;
    const Money stock = moneySum(summary, fields_, *fields_.stockSumMoney);
    // Example: F the 1st and L the 31st give D = 30 and a divisor of 31; a stock sum of 3100 gives
    // 100.
    summary.SetSummaryByIndex(SummaryType::Custom, stock / (span.days + 1));
}

void TurnoverMonthMeasures::cxDBPivotGrid5AverageOstQuantityCalculateCustomSummary(
    PivotField& /*field*/, PivotCustomSummary& summary) const
{
    const Span span = monthSpan(summary, fields_);
    if (span.empty)
        return;
    // The quantity stock is read per record as a real with realAt, so the result is a double
    // rather than money.
    const PivotField& stockSum = *fields_.stockSumQuantity;
    double stock = 0.0;
    forEachRecord(summary, [&](int, int record, int) {
        if (hasSpan(fields_, record))
            stock += stockSum.realAt(record);
    });
    summary.SetSummaryByIndex(SummaryType::Custom, stock / static_cast<double>(span.days + 1));
}

void TurnoverMonthMeasures::turnoverDays(const PivotField& sales, const PivotField& stockSum,
                                         const PivotField& firstStock, const PivotField& lastStock,
                                         PivotCustomSummary& summary) const
{
    const Span span = monthSpan(summary, fields_);
    // D = 0, or no spanned record at all, leaves the cell empty.
    if (span.days <= 0)
        return;
    const Money sold = moneySum(summary, fields_, sales);
    // sold is a plain sum and may include negative values; only a positive total is divided.
    if (sold > Money()) {
        const Money stock = correctedStockSum(summary, fields_, span, stockSum, firstStock, lastStock);
        // Example: a corrected stock of 285 and sold 60 give 4.75, rounded up to 5.
        summary.SetSummaryByIndex(SummaryType::Custom, ceilQuotient(stock, sold));
    } else {
        summary.SetSummaryByIndex(SummaryType::Custom, noSalesText());
    }
}

void TurnoverMonthMeasures::cxDBPivotGrid5OborotDaysCalculateCustomSummary2(PivotField& /*field*/,
                                                                            PivotCustomSummary& summary) const
{
    turnoverDays(*fields_.salesMoney, *fields_.stockSumMoney, *fields_.firstStockMoney,
                 *fields_.lastStockMoney, summary);
}

void TurnoverMonthMeasures::cxDBPivotGrid5OborotDayItemCalculateCustomSummary(
    PivotField& /*field*/, PivotCustomSummary& summary) const
{
    // The same computation as the money variant, on the quantity columns and through the same
    // money arithmetic.
    turnoverDays(*fields_.salesQuantity, *fields_.stockSumQuantity, *fields_.firstStockQuantity,
                 *fields_.lastStockQuantity, summary);
}

void TurnoverMonthMeasures::cxDBPivotGrid5OborotTimeCalculateCustomSummary(PivotField& /*field*/,
                                                                           PivotCustomSummary& summary) const
{
    const Span span = monthSpan(summary, fields_);
    if (span.days <= 0)
        return;
    // The corrected stock comes first because it decides between a number and the text; the sales
    // sum is needed only when the stock is positive.
    const Money stock = correctedStockSum(summary, fields_, span, *fields_.stockSumMoney,
                                          *fields_.firstStockMoney, *fields_.lastStockMoney);
    if (stock > Money()) {
        const Money sold = moneySum(summary, fields_, *fields_.salesMoney);
        // Example: D = 30, sold 600 and a corrected stock of 2850 give about 6.32.
        summary.SetSummaryByIndex(SummaryType::Custom,
                                  static_cast<double>(span.days) * sold.toDouble() / stock.toDouble());
    } else {
        summary.SetSummaryByIndex(SummaryType::Custom, noSalesText());
    }
}
