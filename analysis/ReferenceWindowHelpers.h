#pragma once

// What the reference windows share: the main data module they work on, and the
// question before unapplied cached changes are dropped.

#include "data/KorvelData.h"
#include "platform/db/transaction.h"
#include "platform/dataset/cachedsave.h"
#include "platform/grid/pendingupdates.h"
#include "platform/ui/apperror.h"

namespace ReferenceWindows {

inline TKorvelDataModule& mainModule()
{
    if (KorvelDataModule == nullptr)
        throw platform::AppError(QStringLiteral("Главный модуль данных не создан"));
    return *KorvelDataModule;
}

// A record in edit is posted; pending changes are asked about ("Сохранить
// изменения?"): saved ones are written and committed as one (a commit that fails
// keeps every change pending and throws, so the window can stay open with them),
// discarded ones rolled back, both retaining the transaction. A closed dataset
// has nothing to settle.
inline void settlePendingChanges(platform::dataset::Dataset& data, platform::db::Transaction& transaction)
{
    if (!data.isActive())
        return;
    const auto save = [&] { platform::dataset::saveCachedUpdates({&data}, transaction); };
    if (platform::grid::resolvePendingUpdates(data, save) == platform::grid::PendingUpdatesChoice::Discarded)
        transaction.rollbackRetaining();
}

} // namespace ReferenceWindows
