/*
 * Looks a grid text identifier up through the program's localizer.
 */
#include "platform/grid/gridtexts.h"

#include "platform/ui/localizer.h"

namespace platform::grid::texts {

QString text(const char* id)
{
    return ui::text(id);
}

} // namespace platform::grid::texts
