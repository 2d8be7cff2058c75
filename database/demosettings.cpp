/*
 * Derives and stores the working period a demo database opens on. The period is the last whole
 * month ending by the latest document date, or invalid dates when there are no documents. It is
 * written into the ini settings file along with the base location, port, server name and client
 * library.
 */
#include "database/demosettings.h"

#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/ini/inifile.h"

namespace database {

DemoPeriod demoPeriodEndingBy(QDate lastDay)
{
    if (!lastDay.isValid())
        return {};
    // For 2025-12-31 the next day is the 1st, so December itself is used; for 2025-12-15 the month
    // end falls back to 2025-11-30.
    const QDate monthEnd =
        lastDay.addDays(1).day() == 1 ? lastDay : QDate(lastDay.year(), lastDay.month(), 1).addDays(-1);
    return {QDate(monthEnd.year(), monthEnd.month(), 1), monthEnd};
}

DemoPeriod demoPeriod(platform::db::Connection& connection)
{
    platform::db::Transaction transaction(connection);
    platform::db::Statement last(connection, transaction);
    last.setSql(QStringLiteral("select max(\"DATE\") from LISTDOCS"));
    last.execute();
    // max() over an empty table returns one NULL row, which becomes an invalid date and so an
    // invalid period.
    const QDate lastDay = last.hasRow() && !last.isNull(0) ? last.date(0) : QDate();
    transaction.commit();
    return demoPeriodEndingBy(lastDay);
}

void writeDemoSettings(const QString& settingsFile, const QString& database, const QString& clientLibrary,
                       const DemoPeriod& period, bool keepPeriod)
{
    platform::ini::IniFile settings(settingsFile);
    settings.writeString(u"Base", u"BaseDir", database);
    settings.writeString(u"Base", u"Port", u"3050");
    settings.writeString(u"Server", u"ServerName", u"");
    settings.writeString(u"ClientBase", u"ClientDir", clientLibrary);
    // An invalid period writes nothing, so an empty database leaves any existing [Period]
    // untouched.
    if (period.begin.isValid() && !(keepPeriod && settings.sectionExists(u"Period"))) {
        settings.writeDate(u"Period", u"begindata", period.begin);
        settings.writeDate(u"Period", u"enddata", period.end);
    }
}

} // namespace database
