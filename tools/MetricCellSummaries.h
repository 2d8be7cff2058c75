#pragma once

// Business measures of the combined-data and category cross-tabs that cannot be had by
// adding up a column: average stock, income, markup, margin per month, income over
// stock, turnover and the number of goods items. Each is computed for every cell,
// totals included, from the monthly stock-and-sales records of that cell alone;
// nothing is carried from one cell to another.
//
// Money sums are kept in Money (rounded half to even after every step), products and
// quotients are taken in floating point from those sums. Where a measure cannot be
// computed the cell gets a marker (-1, -10, integers shown through the field's
// format) or stays empty.

#include "platform/pivot/pivotfield.h"
#include "platform/pivot/pivotitems.h"

// The cross-tab fields bound to the record columns the measures read, most of them
// hidden in the windows. A measure reads only the fields it needs (see
// attachMetricCellSummary); the others may stay unset.
struct MetricSourceFields
{
    // First and last day a record covers (dates or date-times).
    const platform::pivot::PivotField* OUTFIRSTDAYOFMONTH = nullptr;
    const platform::pivot::PivotField* OUTLASTDAYOFMONTH = nullptr;
    // Sales at purchase price (cost of the goods sold) and sales revenue.
    const platform::pivot::PivotField* OUTBYSUMOFMONTHMONEY = nullptr;
    const platform::pivot::PivotField* OUTSUMR = nullptr;
    // Stock value summed over the record's days; stock value on its first and last day.
    const platform::pivot::PivotField* OUTOSTSUMOFMONTHMONEY = nullptr;
    const platform::pivot::PivotField* OUTOSTFIRSTOFMONTHMONEY = nullptr;
    const platform::pivot::PivotField* OUTOSTLASTOFMONTHMONEY = nullptr;
    // Goods id, for the count of goods items.
    const platform::pivot::PivotField* OUTWARES = nullptr;
};

// How a window states turnover: the combined-data window as a rate over the cell's
// span ("Оборот в раз."), the category window as a number of days ("Оборот дни").
enum class TurnoverStatement
{
    Rate,
    Days,
};

// The measures a window can put on a custom-summary field.
enum class MetricCellSummary
{
    AverageOst,       // "Средний остаток в руб.": money, or empty
    Dochod,           // "Доход": money
    Marja,            // "Наценка": real, or -1
    MarjaPerMonth,    // "Маржа на месяц": real, -1, -10, or empty
    DochodDivOststok, // "Доход/Остаток", "ROI": real, -1, or empty
    OborotTimeRate,   // "Оборот в раз.": real, -1, or empty
    OborotTimeDays,   // "Оборот дни": real, -1, or empty
    Field1CountItems, // "Кол. SKU": integer, the distinct goods items of the cell
};

// Makes `field` a custom-summary field that computes `measure` in every cell from the
// given source fields. The handler keeps no state and only reads field values, so the
// cross-tab may compute cells side by side. Throws std::invalid_argument when a source
// field the measure reads is not given.
void attachMetricCellSummary(platform::pivot::PivotField& field, MetricCellSummary measure,
                             const MetricSourceFields& sources);

// The computations themselves, for windows that call them from handlers of their own.
// Each sets the custom value of `summary` (or leaves the cell empty) from the cell's
// records.
void cxDBPivotGrid1AverageOstCalculateCustomSummary(const MetricSourceFields& sources,
                                                    platform::pivot::PivotCustomSummary& summary);
void cxDBPivotGrid1DochodCalculateCustomSummary(const MetricSourceFields& sources,
                                                platform::pivot::PivotCustomSummary& summary);
void cxDBPivotGrid1MarjaCalculateCustomSummary(const MetricSourceFields& sources,
                                               platform::pivot::PivotCustomSummary& summary);
void cxDBPivotGrid1MarjaPerMonthCalculateCustomSummary(const MetricSourceFields& sources,
                                                       platform::pivot::PivotCustomSummary& summary);
void cxDBPivotGrid1DochodDivOststokCalculateCustomSummary(const MetricSourceFields& sources,
                                                          platform::pivot::PivotCustomSummary& summary);
void cxDBPivotGrid1OborotTimeCalculateCustomSummary(const MetricSourceFields& sources,
                                                    platform::pivot::PivotCustomSummary& summary,
                                                    TurnoverStatement statement);
void cxDBPivotGrid1Field1CountItemsCalculateCustomSummary(const MetricSourceFields& sources,
                                                          platform::pivot::PivotCustomSummary& summary);
