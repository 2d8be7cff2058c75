/*
 * Caps the designed size at the free area, then raises it to the minimum; each axis is centred
 * when it fits, otherwise it starts at the area's own edge.
 */
#include "platform/ui/windowplacement.h"

#include <algorithm>

namespace platform::ui {

QRect restoredGeometry(QSize designed, QSize minimum, const QRect& available)
{
    const QSize size = designed.boundedTo(available.size()).expandedTo(minimum);
    const auto place = [](int length, int start, int room) {
        return length <= room ? start + (room - length) / 2 : start;
    };
    return {place(size.width(), available.x(), available.width()),
            place(size.height(), available.y(), available.height()), size.width(), size.height()};
}

} // namespace platform::ui
