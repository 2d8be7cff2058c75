#pragma once

// The long-period loads of the pages and windows: the period loader with the wait
// and its cancel.

#include "data/PeriodLoads.h"
#include "platform/dataset/periodloader.h"
#include "platform/dataset/query.h"
#include "platform/ui/loadwait.h"

#include <QString>

class QWidget;

namespace PageLoads {

// Loads `query`, its text and every parameter set for the single statement over the
// period, by `rule` (one of PeriodLoads, called with the loader) while `page` shows the
// wait. Esc or "Отмена" cancels: the query keeps the rows it showed, and the result is
// false. A failing load leaves the query closed, so that the page shows nothing of it,
// and throws on.
template <class Rule> bool load(QWidget* page, platform::dataset::Query& query, Rule rule)
{
    try {
        platform::dataset::PeriodLoader loader(query, QString::fromLatin1(PeriodLoads::firstDateParam),
                                               QString::fromLatin1(PeriodLoads::lastDateParam));
        const platform::ui::LoadWait waiting(page, [&loader] { loader.cancel(); });
        return rule(loader);
    } catch (...) {
        try {
            query.close();
        } catch (...) {
        }
        throw;
    }
}

} // namespace PageLoads
