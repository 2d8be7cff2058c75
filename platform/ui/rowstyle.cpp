/*
 * Makes each item-view row at least the font's line height plus kRowPadding; for example, a
 * 13-pixel font gives rows of at least 19 pixels, and other contents keep the base style's size.
 */
#include "platform/ui/rowstyle.h"

#include <QStyleOption>
#include <algorithm>

namespace platform::ui {

QSize RowStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                 const QWidget* widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_ItemViewItem && option)
        result.setHeight(std::max(result.height(), option->fontMetrics.height() + kRowPadding));
    return result;
}

} // namespace platform::ui
