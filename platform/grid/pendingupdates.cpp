/*
 * Settles a dataset's cached changes before a window is left, asking the user whether to save
 * them.
 */
#include "platform/grid/pendingupdates.h"

#include "platform/dataset/dataset.h"
#include "platform/ui/messages.h"

namespace platform::grid {

PendingUpdatesChoice resolvePendingUpdates(dataset::Dataset& data, const std::function<void()>& save)
{
    // Posting first turns an open edit into a pending update, so the check below sees it.
    if (data.isEditing())
        data.post();
    if (!data.updatesPending())
        return PendingUpdatesChoice::NothingPending;
    if (ui::askYesNo(QString::fromUtf8("Сохранить изменения?"))) {
        if (save)
            save();
        else
            data.applyUpdates();
        return PendingUpdatesChoice::Saved;
    }
    data.cancelUpdates();
    return PendingUpdatesChoice::Discarded;
}

} // namespace platform::grid
