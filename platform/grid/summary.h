#pragma once

#include "platform/format/formatfloat.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::grid {

class GridColumn;

enum class SummaryKind
{
    None,
    Sum,
    Count,
    Average,
    Min,
    Max
};

// Where a group summary is shown: in the footer row that closes the group, or inside the
// group row itself, after the group's value.
enum class GroupSummaryPlace
{
    Footer,
    GroupRow
};

// One summary shown in a footer cell, a group footer cell or a group row: what it computes
// over the values of its column and how the result reads. The format is a FormatFloat
// pattern (quoted literals included); a count is formatted like any number. An empty format
// takes the display format of the column's field.
struct SummaryItem
{
    GridColumn* column = nullptr;
    SummaryKind kind = SummaryKind::Sum;
    QString format;
    GroupSummaryPlace place = GroupSummaryPlace::Footer;
    // A group summary shown only in groups of these columns (empty: in every group).
    std::vector<const GridColumn*> groupColumns;
};

// The number a value takes part in sums with, if it is a number at all (money, integers,
// floating point, booleans as 0/1). Dates and texts are not numbers here.
std::optional<double> numericValue(const QVariant& value);

// Accumulates one summary over values fed one by one. Money values are summed as Money,
// exactly to the ten-thousandth: a column of amounts totals to the cent whatever the number
// of rows, where a double sum drifts. Sums, averages, minima and maxima over money values
// are Money; over other numbers (or a mix) they are doubles.
//
// A column of decimals held as doubles (a NUMERIC of the database: `decimalScale`
// fractional digits) is summed exactly too, as integers of its last digit; its results
// are the doubles nearest the exact decimals, so 0.1 + 0.2 shows as 0.3.
class SummaryAccumulator
{
public:
    explicit SummaryAccumulator(SummaryKind kind, int decimalScale = 0);

    void add(const QVariant& value);
    // One money value, exact (nullopt is a null).
    void addMoney(std::optional<format::Money> value);
    // The result: empty for sums, averages, minima and maxima over no numbers; a count is
    // never empty.
    QVariant result() const;

private:
    void addNumber(double number, const format::Money* money);
    void addDecimal(double number);

    SummaryKind kind_;
    long long count_ = 0;
    long long numbers_ = 0;
    double sum_ = 0;
    double min_ = 0;
    double max_ = 0;
    // Exact while every number was Money and the sum stayed in range.
    bool allMoney_ = true;
    format::Money moneySum_;
    format::Money moneyMin_;
    format::Money moneyMax_;
    // Decimal columns: units of the last digit per unit (0: not a decimal column), and
    // the exact sum, minimum and maximum in those units while they stay in range.
    double decimalFactor_ = 0;
    bool allDecimal_ = true;
    std::int64_t decimalSum_ = 0;
    std::int64_t decimalMin_ = 0;
    std::int64_t decimalMax_ = 0;
};

// The text of a summary value through its format (a Money exactly); empty for an empty value.
QString summaryText(const QVariant& value, const format::FloatFormat& format);

} // namespace platform::grid
