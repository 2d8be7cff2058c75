#pragma once

// The main data module the reference windows work on.

#include "data/KorvelData.h"
#include "platform/ui/apperror.h"

namespace ReferenceWindows {

inline TKorvelDataModule& mainModule()
{
    if (KorvelDataModule == nullptr)
        throw platform::AppError(QStringLiteral("Главный модуль данных не создан"));
    return *KorvelDataModule;
}

} // namespace ReferenceWindows
