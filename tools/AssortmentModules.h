#pragma once

// What the assortment windows ask of the data modules, in one place.

#include "data/FIBDataModul.h"
#include "data/KorvelFBData.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/dataset/query.h"
#include "platform/ui/apperror.h"

namespace AssortmentModules {

// The lookup module, whose lists name the windows' ids; a window cannot be made
// without it.
inline TFBDataModul& lookups()
{
    if (FBDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль справочников не создан"));
    return *FBDataModul;
}

// The selection module (with the lookup module for the names).
inline TUniDMSelecData& selection()
{
    lookups();
    if (UniDMSelecData == nullptr)
        throw platform::AppError(QStringLiteral("Модуль выборки данных не создан"));
    return *UniDMSelecData;
}

// The sales module (with the lookup module for the names).
inline TuniFDataModul& sales()
{
    lookups();
    if (uniFDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль данных продаж не создан"));
    return *uniFDataModul;
}

// A row still in edit is written rather than dropped.
inline void postPending(platform::dataset::Dataset& dataset)
{
    if (dataset.isActive() && dataset.isEditing())
        dataset.post();
}

} // namespace AssortmentModules
