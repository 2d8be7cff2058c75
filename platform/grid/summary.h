#pragma once

#include "platform/format/formatfloat.h"

#include <QString>
#include <QVariant>
#include <optional>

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

// One summary shown in a footer cell or a group footer cell: what it computes over the
// values of its column and how the result reads. The format is a FormatFloat pattern
// (quoted literals included); a count is formatted like any number.
struct SummaryItem
{
    GridColumn* column = nullptr;
    SummaryKind kind = SummaryKind::Sum;
    QString format;
};

// The number a value takes part in sums with, if it is a number at all (money, integers,
// floating point, booleans as 0/1). Dates and texts are not numbers here.
std::optional<double> numericValue(const QVariant& value);

// Accumulates one summary over values fed one by one.
class SummaryAccumulator
{
public:
    explicit SummaryAccumulator(SummaryKind kind) : kind_(kind) {}

    void add(const QVariant& value);
    // The result: empty for sums, averages, minima and maxima over no numbers; a count is
    // never empty.
    QVariant result() const;

private:
    SummaryKind kind_;
    long long count_ = 0;
    long long numbers_ = 0;
    double sum_ = 0;
    double min_ = 0;
    double max_ = 0;
};

// The text of a summary value through its format; empty for an empty value.
QString summaryText(const QVariant& value, const format::FloatFormat& format);

} // namespace platform::grid
