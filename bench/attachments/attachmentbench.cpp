// How the engine scales across attachments: one long period split into equal
// sub-periods, each counted (select count(*) from the selection) on its own
// attachment in its own thread, all at once. Prints the rows per second against
// the number of attachments, for the embedded engine (every attachment in this
// process) or for a server.
//
//   bench_attachments --database PATH [--server HOST --port N --user U --password P]
//                     [--select sales|months|scan] [--from yyyy-MM-dd --to yyyy-MM-dd]
//                     [--counts 1,2,4,6,8] [--runs K] [--buffers PAGES] [--server-pid PID]
//
// --buffers sets the page cache of each attachment (the connection option
// "PageBuffers"); without it the connection's own default is used. The best of
// the runs is printed with the load average at that moment; other programs on a
// shared machine make single runs slower, never faster.
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace db = platform::db;

namespace {

struct Options
{
    QString database;
    QString server;
    QString port = QStringLiteral("3050");
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString select = QStringLiteral("sales");
    QDate from = QDate(2025, 1, 1);
    QDate to = QDate(2025, 12, 31);
    std::vector<int> counts{1, 2, 4, 6, 8};
    int runs = 3;
    QString buffers;
};

QString selectText(const QString& kind)
{
    if (kind == QLatin1String("sales"))
        return QStringLiteral("select count(*) from CHOICE_DATA_FOR_SELL_2(:d1, :d2, 0, 0)");
    if (kind == QLatin1String("months"))
        return QStringLiteral("select count(*) from CHOICE_DATA_FS4M(:d1, :d2, 0)");
    if (kind == QLatin1String("scan"))
        return QStringLiteral("select count(*) from LISTDOCS d where d.\"TYPE\" = 2 and d.\"DATE\" between :d1 and :d2");
    throw std::runtime_error("unknown --select (sales, months, scan)");
}

double loadAverage()
{
    double one = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &one) != 1)
            one = 0;
        std::fclose(f);
    }
    return one;
}

// The processor time of this process, or of the server process `serverPid` when one
// is given (its user and system time from /proc).
long serverPid = 0;

double processCpuSeconds()
{
    if (serverPid > 0) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(serverPid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray text = stat.readAll();
        // The fields after the command's closing parenthesis; utime and stime are the
        // 12th and 13th of them.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return 0;
        return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
    }
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Equal runs of days; the months selection splits on whole months (its records are
// per month), so its parts are as equal as the months allow.
std::vector<std::pair<QDate, QDate>> split(const Options& o, int parts)
{
    std::vector<std::pair<QDate, QDate>> periods;
    if (o.select == QLatin1String("months")) {
        std::vector<QDate> monthStarts;
        for (QDate d(o.from.year(), o.from.month(), 1); d <= o.to; d = d.addMonths(1))
            monthStarts.push_back(std::max(d, o.from));
        const int months = int(monthStarts.size());
        parts = std::min(parts, months);
        for (int p = 0; p < parts; ++p) {
            const int first = p * months / parts;
            const int next = (p + 1) * months / parts;
            const QDate end = next < months ? monthStarts[size_t(next)].addDays(-1) : o.to;
            periods.emplace_back(monthStarts[size_t(first)], end);
        }
        return periods;
    }
    const qint64 days = o.from.daysTo(o.to) + 1;
    for (int p = 0; p < parts; ++p) {
        const QDate begin = o.from.addDays(p * days / parts);
        const QDate end = o.from.addDays((p + 1) * days / parts - 1);
        periods.emplace_back(begin, end);
    }
    return periods;
}

void configure(db::Connection& c, const Options& o)
{
    c.setServer(o.server);
    c.setPort(o.port);
    c.setDatabase(o.database);
    c.setUser(o.user);
    c.setPassword(o.password);
    c.setCharacterSet(QStringLiteral("UTF8"));
    if (!o.buffers.isEmpty())
        c.setOption(QStringLiteral("PageBuffers"), o.buffers);
}

struct RunResult
{
    double wall = 0;
    double cpu = 0;
    double slowest = 0; // the slowest attachment's own time
    double fastest = 0;
    qint64 rows = 0;
};

// One run with `parts` attachments: every attachment connects and prepares first,
// then all count at once; the wall clock runs from the common start to the last one.
RunResult runOnce(const Options& o, int parts)
{
    const auto periods = split(o, int(parts));
    const int n = int(periods.size());
    std::vector<std::unique_ptr<db::Connection>> connections;
    std::vector<std::unique_ptr<db::Statement>> statements;
    for (int i = 0; i < n; ++i) {
        connections.push_back(std::make_unique<db::Connection>());
        configure(*connections.back(), o);
        connections.back()->connect();
        statements.push_back(std::make_unique<db::Statement>(*connections.back()));
        statements.back()->setSql(selectText(o.select));
        statements.back()->param(QStringLiteral("d1")).setDate(periods[size_t(i)].first);
        statements.back()->param(QStringLiteral("d2")).setDate(periods[size_t(i)].second);
        statements.back()->prepare();
    }
    std::barrier start(n + 1);
    std::vector<double> own(size_t(n), 0);
    std::vector<qint64> rows(size_t(n), 0);
    std::mutex errorMutex;
    std::exception_ptr error;
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            const auto began = std::chrono::steady_clock::now();
            try {
                db::Statement& s = *statements[size_t(i)];
                s.execute();
                rows[size_t(i)] = s.integer(0);
            } catch (...) {
                std::lock_guard lock(errorMutex);
                error = std::current_exception();
            }
            own[size_t(i)] = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        });
    }
    const double cpuBegan = processCpuSeconds();
    start.arrive_and_wait();
    const auto began = std::chrono::steady_clock::now();
    for (auto& t : threads)
        t.join();
    RunResult r;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    r.cpu = processCpuSeconds() - cpuBegan;
    r.slowest = *std::max_element(own.begin(), own.end());
    r.fastest = *std::min_element(own.begin(), own.end());
    for (qint64 k : rows)
        r.rows += k;
    statements.clear();
    for (auto& c : connections) {
        c->defaultTransaction().commit();
        c->close();
    }
    if (error)
        std::rethrow_exception(error);
    return r;
}

std::vector<int> parseCounts(const char* text)
{
    std::vector<int> counts;
    for (const QString& part : QString::fromLatin1(text).split(QLatin1Char(','), Qt::SkipEmptyParts))
        counts.push_back(std::max(1, part.toInt()));
    return counts;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--database") == 0)
            o.database = value;
        else if (std::strcmp(argv[i], "--server") == 0)
            o.server = value;
        else if (std::strcmp(argv[i], "--port") == 0)
            o.port = value;
        else if (std::strcmp(argv[i], "--user") == 0)
            o.user = value;
        else if (std::strcmp(argv[i], "--password") == 0)
            o.password = value;
        else if (std::strcmp(argv[i], "--select") == 0)
            o.select = value;
        else if (std::strcmp(argv[i], "--from") == 0)
            o.from = QDate::fromString(value, Qt::ISODate);
        else if (std::strcmp(argv[i], "--to") == 0)
            o.to = QDate::fromString(value, Qt::ISODate);
        else if (std::strcmp(argv[i], "--counts") == 0)
            o.counts = parseCounts(argv[i + 1]);
        else if (std::strcmp(argv[i], "--runs") == 0)
            o.runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--buffers") == 0)
            o.buffers = value;
        else if (std::strcmp(argv[i], "--server-pid") == 0)
            serverPid = std::atol(argv[i + 1]);
    }
    if (o.database.isEmpty()) {
        std::fprintf(stderr, "bench_attachments: --database PATH is required\n");
        return 2;
    }
    try {
        selectText(o.select);
        std::printf("%s on %s%s, %s .. %s, page buffers %s, %u cores\n", qPrintable(o.select),
                    o.server.isEmpty() ? "the embedded engine" : "the server ",
                    qPrintable(o.server.isEmpty() ? QString() : o.server + QLatin1Char(':') + o.port),
                    qPrintable(o.from.toString(Qt::ISODate)), qPrintable(o.to.toString(Qt::ISODate)),
                    o.buffers.isEmpty() ? "default" : qPrintable(o.buffers), std::thread::hardware_concurrency());
        std::printf("  database %s\n", qPrintable(o.database));
        // "CPU s" is the engine's processor time: this process's for the embedded
        // engine, the server process's with --server-pid; "cores" is that over the wall clock.
        std::printf("%5s %10s %9s %12s %8s %9s %9s %9s %6s %6s\n", "N", "rows", "wall s", "rows/s", "speedup",
                    "slowest", "fastest", "CPU s", "cores", "load");
        // One attachment stays open throughout, as the program's own main connection
        // does: the database and its page cache live on between the runs.
        db::Connection keeper;
        configure(keeper, o);
        {
            db::Statement info(keeper);
            info.setSql(QStringLiteral("select mon$page_buffers, mon$page_size, rdb$get_context('SYSTEM', "
                                       "'ENGINE_VERSION') from mon$database"));
            info.execute();
            std::printf("  page cache %lld pages of %lld bytes, engine %s\n", static_cast<long long>(info.integer(0)),
                        static_cast<long long>(info.integer(1)), qPrintable(info.string(2)));
        }
        keeper.defaultTransaction().commit();
        std::fflush(stdout);
        double single = 0;
        for (int n : o.counts) {
            RunResult best;
            best.wall = 1e300;
            double loadOfBest = 0;
            for (int run = 0; run < o.runs; ++run) {
                const RunResult r = runOnce(o, n);
                if (r.wall < best.wall) {
                    best = r;
                    loadOfBest = loadAverage();
                }
            }
            if (n == o.counts.front())
                single = best.wall * (n == 1 ? 1 : 0);
            std::printf("%5d %10lld %9.3f %12.0f %8s %9.3f %9.3f %9.3f %6.2f %6.1f\n", n,
                        static_cast<long long>(best.rows), best.wall, double(best.rows) / best.wall,
                        single > 0 ? qPrintable(QString::number(single / best.wall, 'f', 2)) : "-", best.slowest,
                        best.fastest, best.cpu, best.cpu / best.wall, loadOfBest);
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_attachments: %s\n", e.what());
        return 1;
    }
    return 0;
}
