#pragma once

// The long-period loads of the pages and windows: the statement and parameters of a
// period load, the period loader with the wait and its cancel, and the failure's message.

#include "data/PeriodLoads.h"
#include "platform/dataset/periodloader.h"
#include "platform/dataset/query.h"
#include "platform/ui/loadwait.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace PageLoads {

// The statement of a period load: its select lines, then, with `buffer`, the join on
// the user's goods set of the data buffer over `goodsColumn`.
void setStatement(platform::dataset::Query& query, const QStringList& lines, bool buffer,
                  const QString& goodsColumn);

// The period of a load and the goods group it is focused on (0: none).
void setPeriod(platform::dataset::Query& query, const QDate& begin, const QDate& end, int waresGroup);

// In the catch block of a page's load: closes `shown` (when given), so that the page
// shows nothing of a half load, and raises `message` over the failure. The wait
// cursor of the load has gone with its scope already.
[[noreturn]] void failed(const QString& message, platform::dataset::Query* shown = nullptr);

// Runs `work`, a load of `query`, and passes on its result; a failing load leaves the
// query closed, so that the page shows nothing of it, and throws on.
template <class Work> bool closedOnFailure(platform::dataset::Query& query, Work work)
{
    try {
        return work();
    } catch (...) {
        try {
            query.close();
        } catch (...) {
        }
        throw;
    }
}

// Loads `query` as load() does, but a failing load leaves the query with the rows it
// showed before, as a cancelled one does, and throws on.
template <class Rule> bool loadKeepingRows(QWidget* page, platform::dataset::Query& query, Rule rule)
{
    platform::dataset::PeriodLoader loader(query, QString::fromLatin1(PeriodLoads::firstDateParam),
                                           QString::fromLatin1(PeriodLoads::lastDateParam));
    const platform::ui::LoadWait waiting(page, [&loader] { loader.cancel(); });
    return rule(loader);
}

// Loads `query`, its text and every parameter set for the single statement over the
// period, by `rule` (one of PeriodLoads, called with the loader) while `page` shows the
// wait. Esc or "Отмена" cancels: the query keeps the rows it showed, and the result is
// false. A failing load leaves the query closed, so that the page shows nothing of it,
// and throws on.
template <class Rule> bool load(QWidget* page, platform::dataset::Query& query, Rule rule)
{
    return closedOnFailure(query, [&] { return loadKeepingRows(page, query, rule); });
}

// Loads `queries` one after another, each as its own single statement with its text
// and parameters as they are (a calculation over its whole period, which no part could
// give), on an attachment of its own while `page` shows the wait. Esc or "Отмена"
// cancels: the query being loaded keeps the rows it showed, those after it are not
// loaded, and the result is false. A failing load leaves its query closed and throws on.
inline bool loadWhole(QWidget* page, const std::vector<platform::dataset::Query*>& queries)
{
    platform::dataset::PeriodLoader* running = nullptr;
    bool cancelled = false;
    const platform::ui::LoadWait waiting(page, [&] {
        cancelled = true;
        if (running != nullptr)
            running->cancel();
    });
    for (platform::dataset::Query* query : queries) {
        if (cancelled)
            return false;
        const bool loaded = closedOnFailure(*query, [&] {
            platform::dataset::PeriodLoader loader(*query, QString::fromLatin1(PeriodLoads::firstDateParam),
                                                   QString::fromLatin1(PeriodLoads::lastDateParam));
            running = &loader;
            const bool whole = loader.loadWhole();
            running = nullptr;
            return whole;
        });
        running = nullptr;
        if (!loaded)
            return false;
    }
    return true;
}

} // namespace PageLoads
