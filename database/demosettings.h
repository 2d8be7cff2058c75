#pragma once

#include <QDate>
#include <QString>

namespace platform::db {
class Connection;
}

namespace database {

// The first period to look at in a demo chain: the last whole month of its
// documents (the month of the last day when that day ends it, else the month
// before). Invalid dates when the database holds no documents.
struct DemoPeriod
{
    QDate begin;
    QDate end;
};
DemoPeriod demoPeriod(platform::db::Connection& connection);
DemoPeriod demoPeriodEndingBy(QDate lastDay);

// Points the program's settings file at a demo database opened by the embedded
// engine: [Base] BaseDir and Port, [Server] ServerName (empty), [ClientBase]
// ClientDir (empty: the program's default), and the working period of [Period].
// A period already in the file is kept when `keepPeriod` is set, so a demo started
// again opens on what its user chose last. Every other line stays as it is.
void writeDemoSettings(const QString& settingsFile, const QString& database, const QString& clientLibrary,
                       const DemoPeriod& period, bool keepPeriod);

} // namespace database
