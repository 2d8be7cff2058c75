#pragma once

#include <functional>

namespace platform::dataset {
class Dataset;
}

namespace platform::grid {

enum class PendingUpdatesChoice
{
    NothingPending, // no cached change was waiting
    Saved,          // the user chose "Да": the changes were applied
    Discarded       // the user chose "Нет": the changes were cancelled
};

// Leaving a window whose dataset keeps cached updates: a record in edit is posted, then,
// when changes are pending, the user is asked "Сохранить изменения?"; Yes applies them,
// No cancels them. An error of applying propagates with the changes still pending. What
// follows (commit or rollback of the transaction) is the caller's. `save`, when given,
// does the saving instead of applying (a save that also commits, say).
PendingUpdatesChoice resolvePendingUpdates(dataset::Dataset& data, const std::function<void()>& save = {});

} // namespace platform::grid
