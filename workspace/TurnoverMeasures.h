#pragma once

#include "platform/pivot/pivotfield.h"
#include "platform/pivot/pivotitems.h"

// The turnover measures of the turnover cross-tabs: values no plain summary gives
// (average, opening, closing, minimum and maximum stock, trade stock and turnover),
// computed for every cell, totals included, from the cell's own records. Each handler
// bears the name its cross-tab field's custom-summary event is wired to; `connect`
// does the wiring.
//
// Handlers read the cell's records in place, part by part (no list of a total's
// records is built), in time linear in the record count, and keep no state between
// cells, so the engine may compute cells side by side. Money sums are exact; a halving
// or a division to money rounds to the nearest ten-thousandth, ties to the even
// neighbour; real results are doubles computed from the money values.
//
// A result is money, a real, an integer, a text or nothing (an empty cell).

// The day family, over records dated by day: the cell's days run from its earliest
// date d0 to its latest dN, n = the whole days between them; a cell whose records all
// lie on one date (n = 0) stays empty in every measure.
//
// The records of d0 form a day sum of their own, beside the n days after d0. It counts
// at full weight in every sum (average sales and supply, turnover in times, the sales
// of the turnover in days, so that those sales are all positive sales of the cell) and
// in the maximum and minimum stock; in the minimum only when it is positive, so that a
// first day without positive stock does not decide the minimum. The stock sums of the
// average stock and of the turnover in days take each positive stock value of d0 at
// half weight (halved to money): the stock on the first day is the opening of the span,
// counted like a half day. Divisors and factors stay n - 1 and n.
//
// Records without a date belong to no day and take no part; an empty figure reads as 0.
class TurnoverDayMeasures
{
public:
    using PivotField = platform::pivot::PivotField;
    using PivotCustomSummary = platform::pivot::PivotCustomSummary;
    using Handler = void (TurnoverDayMeasures::*)(PivotField& field, PivotCustomSummary& summary) const;

    // The cross-tab's fields bound to the record's day ("Дата"), its stock value
    // ("Конечный остаток в руб.") and its sales ("Реализация в руб."). They belong to the
    // same engine as the measures' fields and must outlive this object's use.
    TurnoverDayMeasures(const PivotField& date, const PivotField& stock, const PivotField& sales);

    // Makes `field` a custom-summary field whose cells `handler` computes. This object
    // must outlive the field's use of it.
    void connect(PivotField& field, Handler handler) const;

    // "Ср. реализация в руб." and "Ср. поставка в руб.": the field's own positive values
    // (sales, supply) over the days, divided by n - 1; nothing for n = 1.
    void cxDBPivotGrid2AverageByerCalculateCustomSummary(PivotField& field,
                                                         PivotCustomSummary& summary) const;
    void cxDBPivotGrid2AverageSellerCalculateCustomSummary(PivotField& field,
                                                           PivotCustomSummary& summary) const;
    // "Ср. остаток в руб.": the stock sums over n; the integer 0 without positive stock.
    void cxDBPivotGrid2AverageOstCalculateCustomSummary(PivotField& field, PivotCustomSummary& summary) const;
    // "Макс. остаток в руб." and "Мин. остаток в руб.": from the stock of the last record
    // with positive stock, the largest or smallest day sum; a day without positive stock
    // has the sum 0.
    void cxDBPivotGrid2OstMaxCalculateCustomSummary(PivotField& field, PivotCustomSummary& summary) const;
    void cxDBPivotGrid2OstMinCalculateCustomSummary(PivotField& field, PivotCustomSummary& summary) const;
    // "Начальный остаток в руб." and "Конечный остаток в руб.": the positive stock of the
    // records dated d0, or dN.
    void cxDBPivotGrid2BeginOstCalculateCustomSummary(PivotField& field, PivotCustomSummary& summary) const;
    void cxDBPivotGrid2LastOstCalculateCustomSummary(PivotField& field, PivotCustomSummary& summary) const;
    // "Торговый запас": n × closing stock / all positive sales, a real; -2 without sales.
    void cxDBPivotGrid2LevelOstCalculateCustomSummary(PivotField& field, PivotCustomSummary& summary) const;
    // "Оборачиваемость в днях": the stock sums over the sales sums, rounded up, an
    // integer; -1 without sales.
    void cxDBPivotGrid2OborotDaysCalculateCustomSummary(PivotField& field, PivotCustomSummary& summary) const;
    // "Оборачиваемость в раз.": n × sales sums / stock sums, a real; -1 without stock.
    void cxDBPivotGrid2OborotTimeCalculateCustomSummary(PivotField& field, PivotCustomSummary& summary) const;

private:
    void averageFlow(const PivotField& flow, PivotCustomSummary& summary) const;
    void stockExtreme(const PivotField& stock, PivotCustomSummary& summary, bool maximum) const;
    void stockOnEdge(const PivotField& stock, PivotCustomSummary& summary, bool first) const;

    const PivotField& date_;
    const PivotField& stock_;
    const PivotField& sales_;
};

// The columns the month family reads, each through the cross-tab's field bound to it.
struct TurnoverMonthFields
{
    using PivotField = platform::pivot::PivotField;

    const PivotField* firstDay = nullptr;      // OUTFIRSTDAYOFMONTH
    const PivotField* lastDay = nullptr;       // OUTLASTDAYOFMONTH
    const PivotField* salesMoney = nullptr;    // OUTBYSUMOFMONTHMONEY
    const PivotField* stockSumMoney = nullptr; // OUTOSTSUMOFMONTHMONEY
    const PivotField* firstStockMoney = nullptr;
    const PivotField* lastStockMoney = nullptr;
    const PivotField* salesQuantity = nullptr;
    const PivotField* stockSumQuantity = nullptr;
    const PivotField* firstStockQuantity = nullptr;
    const PivotField* lastStockQuantity = nullptr;
};

// The month family, over records that each cover a span of days of one month: the
// cell's span runs from F, the earliest first day, to L, the latest last day, D = the
// whole days between them. The stock of a span's two ends counts half: a record that
// starts on F loses half its first-day stock, one that ends on L half its last-day
// stock (S, and SQ of the quantities).
//
// Records without a first or a last day take no part; an empty figure reads as 0.
class TurnoverMonthMeasures
{
public:
    using PivotField = platform::pivot::PivotField;
    using PivotCustomSummary = platform::pivot::PivotCustomSummary;
    using Handler = void (TurnoverMonthMeasures::*)(PivotField& field, PivotCustomSummary& summary) const;

    // Every field of `fields` is set and belongs to the engine of the measures' fields.
    explicit TurnoverMonthMeasures(const TurnoverMonthFields& fields);

    // Makes `field` a custom-summary field whose cells `handler` computes. This object
    // must outlive the field's use of it.
    void connect(PivotField& field, Handler handler) const;

    // "Средний остаток в руб.": the stock sums over the D + 1 days of the span, money.
    void cxDBPivotGrid5AverageOstMoneyCalculateCustomSummary(PivotField& field,
                                                             PivotCustomSummary& summary) const;
    // "средний остаток в ед.изм.": the same of the quantities, a real.
    void cxDBPivotGrid5AverageOstQuantityCalculateCustomSummary(PivotField& field,
                                                                PivotCustomSummary& summary) const;
    // "Оборот в днях" and "Оборот дни (шт)": S / C (SQ / CQ) rounded up, an integer;
    // "Продажи отсутствуют" without sales; nothing for a one-day span.
    void cxDBPivotGrid5OborotDaysCalculateCustomSummary2(PivotField& field,
                                                         PivotCustomSummary& summary) const;
    void cxDBPivotGrid5OborotDayItemCalculateCustomSummary(PivotField& field,
                                                           PivotCustomSummary& summary) const;
    // "Оборот в разах": D × C / S, a real; "Продажи отсутствуют" when S is not positive;
    // nothing for a one-day span.
    void cxDBPivotGrid5OborotTimeCalculateCustomSummary(PivotField& field, PivotCustomSummary& summary) const;

private:
    void turnoverDays(const PivotField& sales, const PivotField& stockSum, const PivotField& firstStock,
                      const PivotField& lastStock, PivotCustomSummary& summary) const;

    TurnoverMonthFields fields_;
};
