#include "platform/grid/summary.h"

#include "platform/format/money.h"

#include <algorithm>

namespace platform::grid {

std::optional<double> numericValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<format::Money>())
        return value.value<format::Money>().toDouble();
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

void SummaryAccumulator::add(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return;
    ++count_;
    const std::optional<double> number = numericValue(value);
    if (!number)
        return;
    if (numbers_ == 0) {
        min_ = max_ = *number;
    } else {
        min_ = std::min(min_, *number);
        max_ = std::max(max_, *number);
    }
    ++numbers_;
    sum_ += *number;
}

QVariant SummaryAccumulator::result() const
{
    switch (kind_) {
    case SummaryKind::Count:
        return QVariant::fromValue<qlonglong>(count_);
    case SummaryKind::None:
        return {};
    default:
        break;
    }
    if (numbers_ == 0)
        return {};
    switch (kind_) {
    case SummaryKind::Sum:
        return sum_;
    case SummaryKind::Average:
        return sum_ / double(numbers_);
    case SummaryKind::Min:
        return min_;
    case SummaryKind::Max:
        return max_;
    default:
        return {};
    }
}

QString summaryText(const QVariant& value, const format::FloatFormat& format)
{
    const std::optional<double> number = numericValue(value);
    if (!number)
        return {};
    return format.format(*number);
}

} // namespace platform::grid
