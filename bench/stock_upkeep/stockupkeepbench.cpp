// What the trigger that keeps WARESOST current costs a bulk load.
//
// 1. The demo chain's document step at the given scale, twice into new files: with
//    the stock trigger off and the table rebuilt once afterwards (what dbtool seed
//    does), and with the trigger on, every line kept in the stock as it is loaded.
//    Both give the same stock table (its count and sums are compared).
// 2. A day of the chain's documents (the lines of its busiest day but the first
//    again, dated the day after its last: about 10,000 lines at scale 1) inserted into the year's database in one
//    transaction, with the trigger on, and with it off followed by the rebuild that
//    the stale table would then need.
//
//   bench_stock_upkeep [--scale N]
#include "database/databasebuilder.h"
#include "database/databasefolder.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>

namespace db = platform::db;

namespace {

QString value(db::Connection& connection, const QString& sql)
{
    db::Transaction transaction(connection);
    db::Statement statement(connection, transaction);
    statement.setSql(sql);
    statement.open();
    QStringList values;
    if (statement.fetch())
        for (int i = 0; i < statement.columnCount(); ++i)
            values << statement.string(i);
    statement.close();
    transaction.commit();
    return values.join(QLatin1Char(' '));
}

double run(db::Connection& connection, const QString& sql)
{
    QElapsedTimer timer;
    timer.start();
    db::Transaction transaction(connection);
    db::Statement statement(connection, transaction);
    statement.setSql(sql);
    statement.execute();
    transaction.commit();
    return double(timer.nsecsElapsed()) / 1e9;
}

const char* const kStockDigest =
    "select count(*), sum(QUANTITY), sum(MONEY), sum(EXACTMONEY), sum(SALECOST), sum(DATEEND - DATEBEGIN) "
    "from WARESOST";

// The busiest day of the chain after its first, whose opening receipts stock every
// shop at once.
const char* const kBusiestDay =
    "select first 1 \"DATE\" from LISTDOCS where \"DATE\" > (select min(\"DATE\") from LISTDOCS) "
    "group by \"DATE\" order by count(*) desc, \"DATE\" desc";

// The lines of the busiest day once more, dated the day after the last, with new ids.
const char* const kNextDay =
    "insert into LISTDOCS (\"DATE\", \"TIME\", NUMBER, \"TYPE\", IDWARES, IDPLACE, FIRM, CLIENT, \"SUM\", "
    "QUANTITY, SELFPRICE, PRICE, DISCONT, PROJECT) "
    "select cast('%2' as date), \"TIME\", NUMBER, \"TYPE\", IDWARES, IDPLACE, FIRM, "
    "CLIENT, \"SUM\", QUANTITY, SELFPRICE, PRICE, DISCONT, PROJECT from LISTDOCS where \"DATE\" = '%1'";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    double scale = 1.0;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i)
        if (args[i] == QLatin1String("--scale") && i + 1 < args.size())
            scale = args[++i].toDouble();
    try {
        QTemporaryDir dir;
        const database::DatabaseFolder folder = database::DatabaseFolder::locate();
        QString digests[2];
        QString rebuiltPath;
        for (const bool perLine : {false, true}) {
            const QString path = dir.filePath(perLine ? "per-line.fdb" : "rebuilt.fdb");
            database::DatabaseBuilder builder(folder);
            builder.setForcedWrites(false);
            builder.setKeepStockPerLine(perLine);
            builder.create(path);
            const database::DemoReport r = builder.seedDemo(path, scale);
            std::printf("demo at scale %g, stock %s: %llu lines in %.2f s (%.2f s CPU), indexes %.2f s, "
                        "stock table %.2f s; document step and stock together %.2f s\n",
                        scale, perLine ? "kept line by line" : "rebuilt afterwards",
                        static_cast<unsigned long long>(r.counts.lines), r.loadSeconds, r.loadCpuSeconds,
                        r.indexSeconds, r.stockSeconds, r.loadSeconds + r.indexSeconds + r.stockSeconds);
            std::fflush(stdout);
            db::Connection connection;
            database::configureEmbedded(connection, path);
            digests[perLine] = value(connection, QString::fromLatin1(kStockDigest));
            connection.close();
            if (!perLine)
                rebuiltPath = path;
        }
        std::printf("stock tables %s\n", digests[0] == digests[1] ? "identical" : "DIFFER");

        // A day of documents into the year's database, on two copies of it.
        const QString copy = dir.filePath("day-off.fdb");
        QFile::copy(rebuiltPath, copy);
        for (const bool on : {true, false}) {
            db::Connection connection;
            database::configureEmbedded(connection, on ? rebuiltPath : copy);
            if (!on)
                run(connection, "alter trigger LISTDOCS_STOCK inactive");
            const QString busiest = value(connection, QString::fromLatin1(kBusiestDay));
            const QString lines =
                value(connection, QStringLiteral("select count(*) from LISTDOCS where \"DATE\" = '%1'").arg(busiest));
            const QString nextDay = value(connection, "select max(\"DATE\") + 1 from LISTDOCS");
            const double insert = run(connection, QString::fromLatin1(kNextDay).arg(busiest, nextDay));
            if (on) {
                std::printf("a day of %s lines with the stock kept line by line: %.2f s\n", qPrintable(lines),
                            insert);
            } else {
                const double rebuild = run(connection, "execute procedure REBUILD_WARESOST");
                std::printf("a day of %s lines without it: %.2f s, and the rebuild it then needs: %.2f s\n",
                            qPrintable(lines), insert, rebuild);
            }
            std::fflush(stdout);
            connection.close();
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_stock_upkeep: %s\n", e.what());
        return 1;
    }
}
