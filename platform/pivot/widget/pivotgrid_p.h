#pragma once

// What the parts of the cross-tab grid share (pivotgrid.cpp and pivotgrid*.cpp): its
// sizes, the filter button inside a field button, and the kind of a view item's cells.

#include "platform/pivot/pivotitems.h"
#include "platform/pivot/widget/pivotgrid.h"

#include <QRect>
#include <cstdint>

namespace platform::pivot::detail {

inline constexpr int kDefaultWidth = 100;
inline constexpr int kDefaultRowFieldWidth = 130;
inline constexpr int kMinWidth = 24;
inline constexpr int kCellPadding = 4;
inline constexpr int kExpandBox = 9;
inline constexpr int kFilterButtonWidth = 14;
inline constexpr int kButtonSpacing = 4;

// The filter drop-down button at the right end of a field button.
inline QRect filterButtonIn(const QRect& button)
{
    return QRect(button.right() - kFilterButtonWidth, button.top() + 1, kFilterButtonWidth - 1,
                 button.height() - 2);
}

// The kind of a view item's cells: ordinary, a total line or the grand total.
inline std::uint8_t itemKind(const PivotViewItem* item)
{
    if (!item)
        return PivotCellOrdinary;
    const PivotViewItem* base = item->isDataField() ? item->parent() : item;
    if (!base || base->isGrandTotal())
        return PivotCellGrandTotal;
    return base->isTotal() ? PivotCellTotal : PivotCellOrdinary;
}

} // namespace platform::pivot::detail
