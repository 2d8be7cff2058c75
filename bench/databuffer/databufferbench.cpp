// Speed of the data buffer writers on a fresh database of the current schema.
//
// Each recipe writes the same ids (by default 190,000: the goods ids of a month
// of document lines, repeats included, as "Экспорт в буфер данных(Товар)" takes
// them) for one user; the best and the worst of the runs are printed with the
// statements per second. Target for the replace-set recipe: under 2 s.
//
//   bench_databuffer [--ids N] [--runs K]
#include "data/DataBuffer.h"
#include "database/databasebuilder.h"
#include "database/databasefolder.h"
#include "platform/db/connection.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>

namespace db = platform::db;
using Clock = std::chrono::steady_clock;

namespace {

// Goods ids as document lines give them: a few thousand goods, most lines repeating
// one seen before.
QList<int> documentLineGoods(int count)
{
    QList<int> ids;
    ids.reserve(count);
    unsigned state = 12345;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        ids.append(1000 + int((state >> 8) % 6000u));
    }
    return ids;
}

// The embedded engine works in this process: its processor time is the figure a busy
// machine disturbs least.
double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

int storedRows(db::Connection& connection)
{
    db::Statement count(connection);
    count.setSql(QStringLiteral("select count(*) from BUFFERDATA where USERID = 1 and AOBJECT = 4"));
    count.execute();
    const int rows = int(count.integer(0));
    connection.defaultTransaction().commit();
    return rows;
}

void measure(db::Connection& connection, const char* name, const QStringList& lines, int runs)
{
    double best = 1e9;
    double worst = 0;
    double bestCpu = 1e9;
    db::Script script(connection);
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = processCpuSeconds();
        DataBuffer::write(script, lines);
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        best = std::min(best, s);
        worst = std::max(worst, s);
        bestCpu = std::min(bestCpu, processCpuSeconds() - cpuStart);
    }
    std::printf(
        "%-13s %7lld statements  best %6.3f s  worst %6.3f s  (CPU %6.3f s)  %8.0f statements/s  %d rows "
        "stored\n",
        name, static_cast<long long>(lines.size()), best, worst, bestCpu, double(lines.size()) / best,
        storedRows(connection));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // The writers show the wait cursor and the long-load box: a widget application,
    // drawn off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int idCount = 190000;
    int runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--ids") == 0)
            idCount = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    try {
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("buffer.fdb"));
        database::DatabaseBuilder builder(database::DatabaseFolder::locate());
        builder.setForcedWrites(false);
        builder.create(path);

        db::Connection connection;
        database::configureEmbedded(connection, path);
        const QList<int> ids = documentLineGoods(idCount);
        std::printf("data buffer write of %d goods ids, %d runs each\n", idCount, runs);
        measure(connection, "replace-set", DataBuffer::replaceSetScript(1, DataBuffer::Goods, ids), runs);
        measure(connection, "staged", DataBuffer::stagedScript(1, DataBuffer::Goods, ids), runs);
        measure(connection, "plain-insert", DataBuffer::plainInsertScript(1, ids), runs);
        connection.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_databuffer: %s\n", e.what());
        return 1;
    }
    return 0;
}
