/*
 * Settles a cached dataset's edits: resolvePendingUpdates asks the user and is handed the save to
 * run for kept changes. A discard rolls the transaction back while keeping it open.
 */
#include "kit/PendingChanges.h"

#include "platform/dataset/cachedsave.h"
#include "platform/dataset/dataset.h"
#include "platform/db/transaction.h"
#include "platform/grid/pendingupdates.h"

namespace PendingChanges {

void settle(platform::dataset::Dataset& data, platform::db::Transaction& transaction)
{
    if (!data.isActive())
        return;
    const auto save = [&] { platform::dataset::saveCachedUpdates({&data}, transaction); };
    if (platform::grid::resolvePendingUpdates(data, save) == platform::grid::PendingUpdatesChoice::Discarded)
        transaction.rollbackRetaining();
}

} // namespace PendingChanges
