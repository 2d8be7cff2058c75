#pragma once

// What the reference windows share: the main data module they work on, and the
// question before unapplied cached changes are dropped.

#include "data/KorvelData.h"
#include "platform/db/transaction.h"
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
// изменения?"): applied ones are committed, discarded ones rolled back, both
// retaining the transaction. A closed dataset has nothing to settle.
inline void settlePendingChanges(platform::dataset::Dataset& data, platform::db::Transaction& transaction)
{
    if (!data.isActive())
        return;
    switch (platform::grid::resolvePendingUpdates(data)) {
    case platform::grid::PendingUpdatesChoice::Saved:
        transaction.commitRetaining();
        break;
    case platform::grid::PendingUpdatesChoice::Discarded:
        transaction.rollbackRetaining();
        break;
    case platform::grid::PendingUpdatesChoice::NothingPending:
        break;
    }
}

} // namespace ReferenceWindows
