/*
 * Helpers for period loads: setStatement rebuilds the SQL text and can append the data buffer join
 * for the current user, setPeriod fills the three named parameters, and failed is the common exit
 * of a page's catch block.
 */
#include "kit/PageLoads.h"

#include "data/DataBuffer.h"
#include "data/KorvelGlobalVar.h"
#include "platform/ui/guard.h"

namespace PageLoads {

void setStatement(platform::dataset::Query& query, const QStringList& lines, bool buffer,
                  const QString& goodsColumn)
{
    query.sql().clear();
    for (const QString& line : lines)
        query.sql().add(line);
    if (buffer)
        query.sql().add(DataBuffer::readerJoin(goodsColumn, KorvelGlobalVar::UserId));
}

void setPeriod(platform::dataset::Query& query, const QDate& begin, const QDate& end, int waresGroup)
{
    query.paramByName(QStringLiteral("INDATE1")).setDate(begin);
    query.paramByName(QStringLiteral("INDATE2")).setDate(end);
    query.paramByName(QStringLiteral("INCHOICEWARESGROUP")).setInt32(waresGroup);
}

void failed(const QString& message, platform::dataset::Query* shown)
{
    if (shown != nullptr) {
        // A close that throws is swallowed, so the message below is the one raised.
        try {
            shown->close();
        } catch (...) {
        }
    }
    platform::ui::failAction(message);
}

} // namespace PageLoads
