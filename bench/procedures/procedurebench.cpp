// Speed of the sales and turnover selections on a generated chain.
//
// The demo database of the given scale is generated once into the temporary
// folder (with the current schema) and reused by later runs; --database names
// another one. Each select is opened several times with every row fetched into
// a dataset the way the screens load them; the best and the worst run are
// printed, wall clock and CPU time.
//
// Beside each end-to-end figure, the same select counted inside the engine
// (select count(*) from it) tells the procedure's own time from the fetch's.
//
// Each selection is measured over the chain's third month and over its whole year.
//
// The year through the period loader (--only loader): the year's sales and monthly
// records split over 1, 2, 4, 6 and 8 attachments of the embedded engine, with rows
// per second against the number of attachments (the loader's parts and memory too).
//
//   bench_procedures [--scale N] [--runs K] [--database PATH]
//                    [--only sales|months|categories|abc|loader]
//                    [--attachments 1,2,4,6,8] [--parts-per-attachment 2]
#include "database/databasebuilder.h"
#include "database/databasefolder.h"
#include "database/demochain.h"
#include "data/PeriodLoads.h"
#include "platform/dataset/periodloader.h"
#include "platform/dataset/query.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <utility>

namespace db = platform::db;
using platform::dataset::Query;

namespace {

// The schema's digest names the file, so a database made by an older schema is
// not reused.
QString schemaDigest(const database::DatabaseFolder& folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& file : folder.schemaFiles())
        hash.addData(database::DatabaseFolder::readText(file).toUtf8());
    return QString::fromLatin1(hash.result().toHex().left(12));
}

QString preparedDatabase(double scale)
{
    const database::DatabaseFolder folder = database::DatabaseFolder::locate();
    const QString path = QDir::temp().filePath(
        QStringLiteral("korvel-bench-procedures-%1-%2.fdb").arg(scale).arg(schemaDigest(folder)));
    if (QFile::exists(path))
        return path;
    std::printf("generating the demo chain at scale %g into %s ...\n", scale, qPrintable(path));
    std::fflush(stdout);
    database::DatabaseBuilder builder(folder);
    builder.setForcedWrites(false);
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    builder.create(partial);
    builder.seedDemo(partial, scale);
    QFile::rename(partial, path);
    return path;
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The runs of one measurement: wall clock and the process's CPU time (the embedded
// engine works in this process). On a shared machine the wall clock also counts
// other programs' work, so both are printed, as the best and the worst run.
struct Timing
{
    double bestWall = 1e300;
    double worstWall = 0;
    double bestCpu = 1e300;
    double worstCpu = 0;

    QString text() const
    {
        return QStringLiteral("%1 s (%2 .. %3 s wall, %4 .. %5 s CPU)")
            .arg(bestWall, 0, 'f', 3)
            .arg(bestWall, 0, 'f', 3)
            .arg(worstWall, 0, 'f', 3)
            .arg(bestCpu, 0, 'f', 3)
            .arg(worstCpu, 0, 'f', 3);
    }
};

// Opens the query afresh `runs` times, every row fetched into the dataset.
Timing timeOpen(Query& query, int runs)
{
    Timing timing;
    for (int run = 0; run < runs; ++run) {
        query.close();
        query.transaction().commit();
        const auto started = std::chrono::steady_clock::now();
        const double cpuStarted = processCpuSeconds();
        query.open();
        const double cpu = processCpuSeconds() - cpuStarted;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        timing.bestWall = std::min(timing.bestWall, wall);
        timing.worstWall = std::max(timing.worstWall, wall);
        timing.bestCpu = std::min(timing.bestCpu, cpu);
        timing.worstCpu = std::max(timing.worstCpu, cpu);
    }
    return timing;
}

// The engine's own time of a select: its rows counted inside the engine, none fetched.
Timing timeCount(db::Connection& connection, const QString& select, const QDate& from, const QDate& to,
                 int runs)
{
    Query count(connection);
    count.sql().add(QStringLiteral("select count(*) from (") + select + QStringLiteral(")"));
    count.paramByName(QStringLiteral("indate1")).setDate(from);
    count.paramByName(QStringLiteral("indate2")).setDate(to);
    count.paramByName(QStringLiteral("INCHOICEWARESGROUP")).setInt32(0);
    if (db::Param* flag = count.findParam(QStringLiteral("enablelastperiod")))
        flag->setInt32(0);
    return timeOpen(count, runs);
}

// The year of one select through the loader on each attachment count: the best of
// `runs` wall-clock loads.
void loaderYear(db::Connection& connection, const char* name, const QString& select, const QDate& from,
                const QDate& to, bool sales, const QList<int>& attachments, int runs, int partsPerAttachment)
{
    std::printf("%s through the period loader, %s .. %s, embedded:\n", name,
                qPrintable(from.toString(QStringLiteral("dd.MM.yyyy"))),
                qPrintable(to.toString(QStringLiteral("dd.MM.yyyy"))));
    double oneAttachment = 0;
    for (const int count : attachments) {
        Query query(connection);
        query.sql().add(select);
        query.paramByName(QStringLiteral("indate1")).setDate(from);
        query.paramByName(QStringLiteral("indate2")).setDate(to);
        query.paramByName(QStringLiteral("INCHOICEWARESGROUP")).setInt32(0);
        if (db::Param* flag = query.findParam(QStringLiteral("enablelastperiod")))
            flag->setInt32(0);
        platform::dataset::PeriodLoader loader(query, QStringLiteral("INDATE1"), QStringLiteral("INDATE2"));
        loader.setAttachmentCount(count);
        loader.setPartsPerAttachment(partsPerAttachment);
        double best = 1e300, cpu = 0, fetch = 0, merge = 0;
        for (int run = 0; run < runs; ++run) {
            const auto started = std::chrono::steady_clock::now();
            const double cpuStarted = processCpuSeconds();
            if (sales)
                PeriodLoads::loadSales(loader, PeriodLoads::SalesRows::EveryLine);
            else
                PeriodLoads::loadMonthly(loader);
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            if (wall < best) {
                best = wall;
                cpu = processCpuSeconds() - cpuStarted;
                fetch = loader.lastFetchSeconds();
                merge = loader.lastMergeSeconds();
            }
        }
        if (count == attachments.front())
            oneAttachment = best * count;
        std::printf("  %d attachment(s), %d parts: %d rows in %.3f s = %.0f rows/s (%.2f of linear), CPU %.2f s; "
                    "parts fetched %.3f s, merged %.3f s; %.1f bytes a row\n",
                    loader.lastAttachmentCount(), loader.lastPartCount(), query.recordCount(), best,
                    query.recordCount() / best, oneAttachment > 0 ? oneAttachment / count / best : 1.0, cpu, fetch,
                    merge, query.recordCount() > 0 ? double(query.memoryBytes()) / query.recordCount() : 0.0);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    double scale = 1.0;
    int runs = 3;
    QString path;
    QString only;
    QList<int> attachments{1, 2, 4, 6, 8};
    int partsPerAttachment = 2;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--scale") == 0)
            scale = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--database") == 0)
            path = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--only") == 0)
            only = QString::fromLatin1(argv[i + 1]);
        else if (std::strcmp(argv[i], "--parts-per-attachment") == 0)
            partsPerAttachment = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--attachments") == 0) {
            attachments.clear();
            for (const QString& n : QString::fromLatin1(argv[i + 1]).split(QLatin1Char(',')))
                attachments << std::max(1, n.toInt());
        }
    }
    try {
        if (path.isEmpty())
            path = preparedDatabase(scale);
        db::Connection connection;
        database::configureEmbedded(connection, path);
        const database::DemoShape shape = database::DemoShape::forScale(scale);
        {
            // What the figures were taken on: the file, its page cache and the load of the machine.
            db::Statement info(connection);
            info.setSql(QStringLiteral("select mon$page_buffers from mon$database"));
            info.execute();
            double load = 0;
            if (FILE* f = std::fopen("/proc/loadavg", "r")) {
                if (std::fscanf(f, "%lf", &load) != 1)
                    load = 0;
                std::fclose(f);
            }
            std::printf("database %s, page cache %lld pages, load average %.1f\n", qPrintable(path),
                        static_cast<long long>(info.integer(0)), load);
            connection.defaultTransaction().commit();
        }

        // A month of the chain (its third month) and the whole year, each fetched into a
        // dataset and counted inside the engine.
        const QDate monthBegin = shape.firstDay.addMonths(2);
        const QDate monthEnd = monthBegin.addMonths(1).addDays(-1);
        const QDate yearEnd = shape.firstDay.addDays(shape.days - 1);
        const std::pair<QDate, QDate> periods[] = {{monthBegin, monthEnd}, {shape.firstDay, yearEnd}};
        const auto measure = [&](const char* name, const QString& select) {
            for (const auto& [from, to] : periods) {
                Query query(connection);
                query.sql().add(select);
                query.paramByName(QStringLiteral("indate1")).setDate(from);
                query.paramByName(QStringLiteral("indate2")).setDate(to);
                query.paramByName(QStringLiteral("INCHOICEWARESGROUP")).setInt32(0);
                if (db::Param* flag = query.findParam(QStringLiteral("enablelastperiod")))
                    flag->setInt32(0);
                const Timing fetched = timeOpen(query, runs);
                const Timing engine = timeCount(connection, select, from, to, runs);
                std::printf("%s, %s .. %s: %d rows in %s = %.0f rows/s, %.0f rows/s of CPU\n"
                            "  in the engine alone (counted, not fetched): %s\n",
                            name, qPrintable(from.toString(QStringLiteral("dd.MM.yyyy"))),
                            qPrintable(to.toString(QStringLiteral("dd.MM.yyyy"))), query.recordCount(),
                            qPrintable(fetched.text()), query.recordCount() / fetched.bestWall,
                            query.recordCount() / fetched.bestCpu, qPrintable(engine.text()));
                std::fflush(stdout);
                query.close();
            }
        };
        if (only.isEmpty() || only == QLatin1String("sales"))
            measure("CHOICE_DATA_FOR_SELL_2",
                    QStringLiteral("select sk.*, aw.typeabc from CHOICE_DATA_FOR_SELL_2(:indate1, :indate2, "
                                   ":INCHOICEWARESGROUP, :enablelastperiod) sk left join abcandwares aw on "
                                   "sk.outwares=aw.idwares"));
        if (only.isEmpty() || only == QLatin1String("months"))
            measure("CHOICE_DATA_FS4M",
                    QStringLiteral("select sk.* from CHOICE_DATA_FS4M(:indate1, :indate2, :INCHOICEWARESGROUP) sk "));
        // The category window's records (the third input is its year-back flag, 0 here).
        if (only.isEmpty() || only == QLatin1String("categories"))
            measure("CHOICE_DATA_FS4MCTG",
                    QStringLiteral("select * from CHOICE_DATA_FS4MCTG(:indate1, :indate2, :INCHOICEWARESGROUP)"));
        // The ABC/XYZ classes of a year: goods, buyers and shops, ABC by the goods items
        // sold and XYZ by the sales sum (the window's defaults), shares 20/30/50.
        if (only.isEmpty() || only == QLatin1String("abc")) {
            const std::pair<int, const char*> kinds[] = {{4, "goods"}, {1, "buyers"}, {5, "shops"}};
            for (const auto& [kind, name] : kinds) {
                Query abc(connection);
                abc.sql().add(QStringLiteral("select * from CALC_ABC_XYZ(:inobject, :inabstype, :inxyztype, :ina, "
                                             ":inb, :inc, :inx, :iny, :inz, :vbuffer, :indate1, :indate2)"));
                const std::pair<const char*, int> inputs[] = {
                    {"inobject", kind}, {"inabstype", 2}, {"inxyztype", 4}, {"ina", 20}, {"inb", 30},
                    {"inc", 50},        {"inx", 20},      {"iny", 30},      {"inz", 50}, {"vbuffer", 0}};
                for (const auto& [input, value] : inputs)
                    abc.paramByName(QString::fromLatin1(input)).setInt32(value);
                abc.paramByName(QStringLiteral("indate1")).setDate(shape.firstDay);
                abc.paramByName(QStringLiteral("indate2")).setDate(yearEnd);
                const Timing fetched = timeOpen(abc, runs);
                std::printf("CALC_ABC_XYZ over %s, %s .. %s: %d objects in %s (target: under 3 s)\n", name,
                            qPrintable(shape.firstDay.toString(QStringLiteral("dd.MM.yyyy"))),
                            qPrintable(yearEnd.toString(QStringLiteral("dd.MM.yyyy"))), abc.recordCount(),
                            qPrintable(fetched.text()));
                std::fflush(stdout);
                abc.close();
            }
        }
        if (only.isEmpty() || only == QLatin1String("loader")) {
            const QDate yearEnd = shape.firstDay.addDays(shape.days - 1);
            loaderYear(connection, "CHOICE_DATA_FOR_SELL_2",
                       QStringLiteral("select sk.*, aw.typeabc from CHOICE_DATA_FOR_SELL_2(:indate1, :indate2, "
                                      ":INCHOICEWARESGROUP, :enablelastperiod) sk left join abcandwares aw on "
                                      "sk.outwares=aw.idwares"),
                       shape.firstDay, yearEnd, true, attachments, runs, partsPerAttachment);
            loaderYear(connection, "CHOICE_DATA_FS4M (target: under 5 s)",
                       QStringLiteral("select sk.* from CHOICE_DATA_FS4M(:indate1, :indate2, :INCHOICEWARESGROUP) sk "),
                       shape.firstDay, yearEnd, false, attachments, runs, partsPerAttachment);
        }
        connection.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_procedures: %s\n", e.what());
        return 1;
    }
    return 0;
}
