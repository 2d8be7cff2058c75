/*
 * Sorts QVariant values into numbers or non-numbers, accumulates a sum, count, average, minimum or
 * maximum over them, and formats the result. Each numeric value feeds a double track, and also an
 * exact Money track or an exact integer-decimal track. Either exact track is turned off for good
 * once a value does not fit it. result() picks Money first, then decimals, then doubles.
 */
#include "platform/grid/summary.h"

#include "platform/format/money.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform::grid {

std::optional<double> numericValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QMetaType type = value.metaType();
    // Money is tested before the switch because its type id is not among the built-in ids listed
    // below.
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

SummaryAccumulator::SummaryAccumulator(SummaryKind kind, int decimalScale)
    : kind_(kind), decimalFactor_(decimalScale > 0 ? std::pow(10.0, decimalScale) : 0)
{}

void SummaryAccumulator::add(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return;
    // Any non-null value counts here, dates and texts included, so Count covers them while
    // numbers_ does not.
    ++count_;
    // Only Double values take the decimal track. Money and integers go straight to addNumber.
    if (decimalFactor_ > 0 && value.metaType().id() == QMetaType::Double) {
        addDecimal(value.toDouble());
    } else if (value.metaType() == QMetaType::fromType<format::Money>()) {
        const format::Money money = value.value<format::Money>();
        addNumber(money.toDouble(), &money);
    } else if (const std::optional<double> number = numericValue(value)) {
        addNumber(*number, nullptr);
    }
}

void SummaryAccumulator::addMoney(std::optional<format::Money> value)
{
    if (!value)
        return;
    ++count_;
    addNumber(value->toDouble(), &*value);
}

void SummaryAccumulator::addDecimal(double number)
{
    // The double nearest a decimal lies within a fraction of the last digit's unit of
    // it: rounding gives back the decimal the database sent.
    const double units = number * decimalFactor_;
    // The bound keeps the cast within the range of std::int64_t, whose limit is about 9.22e18.
    if (allDecimal_ && std::fabs(units) < 9.2e18) {
        // The value is rounded half away from zero. With factor 100, 0.1 gives 10.000000000000002
        // and then 10, and -0.1 gives -10.
        const auto value = static_cast<std::int64_t>(units + std::copysign(0.5, units));
        // numbers_ still counts only earlier values, because addNumber raises it last. So
        // addNumber must stay the final call.
        if (numbers_ == 0) {
            decimalMin_ = decimalMax_ = value;
        } else {
            decimalMin_ = std::min(decimalMin_, value);
            decimalMax_ = std::max(decimalMax_, value);
        }
        // Beyond 64 bits only the double sum can go on.
        if (__builtin_add_overflow(decimalSum_, value, &decimalSum_))
            allDecimal_ = false;
    } else {
        allDecimal_ = false;
    }
    // The money sum does not apply: the result is a double.
    addNumber(number, nullptr);
}

void SummaryAccumulator::addNumber(double number, const format::Money* money)
{
    if (numbers_ == 0) {
        min_ = max_ = number;
    } else {
        min_ = std::min(min_, number);
        max_ = std::max(max_, number);
    }
    sum_ += number;
    if (!money) {
        // A single non-Money number ends the Money track, and later Money values no longer update
        // it.
        allMoney_ = false;
    } else if (allMoney_) {
        if (numbers_ == 0) {
            moneyMin_ = moneyMax_ = *money;
        } else {
            moneyMin_ = std::min(moneyMin_, *money);
            moneyMax_ = std::max(moneyMax_, *money);
        }
        try {
            moneySum_ += *money;
        } catch (const std::overflow_error&) {
            // Beyond Money's range only the double sum can go on.
            allMoney_ = false;
        }
    }
    ++numbers_;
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
    // A Sum or Max over only texts or dates has no numbers and returns an empty value.
    if (numbers_ == 0)
        return {};
    if (allMoney_) {
        // A money result converts to double through QVariant (toDouble()), as the
        // double results of other summaries do, for code that computes with footer values.
        format::registerMoneyVariantConversion();
        switch (kind_) {
        case SummaryKind::Sum:
            return QVariant::fromValue(moneySum_);
        case SummaryKind::Average:
            return QVariant::fromValue(moneySum_ / std::int64_t(numbers_));
        case SummaryKind::Min:
            return QVariant::fromValue(moneyMin_);
        case SummaryKind::Max:
            return QVariant::fromValue(moneyMax_);
        default:
            return {};
        }
    }
    if (decimalFactor_ > 0 && allDecimal_) {
        switch (kind_) {
        case SummaryKind::Sum:
            // Scaled-back results are the doubles nearest the exact decimals. With scale 1, 0.1
            // and 0.2 become units 1 and 2, which sum to 3 and give 0.3.
            return double(decimalSum_) / decimalFactor_;
        case SummaryKind::Average:
            // Continuing that example, the average is 3 / 10 / 2 = 0.15.
            return double(decimalSum_) / decimalFactor_ / double(numbers_);
        case SummaryKind::Min:
            return double(decimalMin_) / decimalFactor_;
        case SummaryKind::Max:
            return double(decimalMax_) / decimalFactor_;
        default:
            return {};
        }
    }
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
    // A Money value is formatted as Money, so its exact value never passes through a double.
    if (value.metaType() == QMetaType::fromType<format::Money>())
        return format.format(value.value<format::Money>());
    const std::optional<double> number = numericValue(value);
    if (!number)
        return {};
    return format.format(*number);
}

} // namespace platform::grid
