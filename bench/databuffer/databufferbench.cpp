// Speed of the data buffer writers on a fresh database of the current schema.
//
// Each recipe writes the same ids (by default 190,000: the goods ids of a month
// of document lines, repeats included, as "Экспорт в буфер данных(Товар)" takes
// them) for one user, in the order the program meets them: replace-set, staged,
// plain-insert, each run after the one before. Every run is printed, then the
// best and the worst with the statements per second. Target for every recipe,
// its worst run included: under 2 s.
//
// --groups prints with every run the time of each kind of its statements: the
// deletes, the rows (the inserts or update-or-inserts, sent in blocks), the insert
// from a select and the commits (the first delete includes the script's reading
// of its text, some 0.03 s). Those runs go through the script component without
// the window's wait box, so that the script can say when each statement ends.
//
// --server runs the scripts through a Firebird server on HOST (as SYSDBA with
// PASSWORD) instead of the embedded engine: the database is created in a
// temporary folder the server must be able to open (a server on this machine).
//
//   bench_databuffer [--ids N] [--runs K] [--groups] [--server HOST --port N --password P]
#include "data/DataBuffer.h"
#include "database/databasebuilder.h"
#include "database/databasefolder.h"
#include "platform/db/connection.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/valuesrow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>
#include <string>
#include <vector>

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

// What a script's statements do, for the time of each kind.
enum class Group
{
    Deletes,
    Rows,
    InsertSelect,
    Commits,
    Other,
    Count
};

const char* const groupNames[] = {"deletes", "rows", "insert-select", "commits", "other"};

Group groupOf(const db::Script::Item& item)
{
    if (item.kind != db::Script::Item::Kind::Sql)
        return Group::Commits;
    if (db::valuesRow(item.sql))
        return Group::Rows;
    std::string head = item.sql.substr(0, 6);
    for (char& c : head)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (head == "delete")
        return Group::Deletes;
    if (head == "insert")
        return Group::InsertSelect;
    return Group::Other;
}

// Runs the script as the buffer writers' script component runs it, the time between
// two progress calls going to the kind of the statements run in it (a block's rows
// are all of one kind).
std::vector<double> runByGroups(db::Script& script, const QStringList& lines)
{
    const QString text = lines.join(QLatin1Char('\n'));
    const std::vector<db::Script::Item> items = db::Script::split(text);
    std::vector<double> seconds(std::size_t(Group::Count), 0.0);
    int last = 0;
    Clock::time_point mark = Clock::now();
    script.setProgress([&](int done, int) {
        const Clock::time_point now = Clock::now();
        seconds[std::size_t(groupOf(items[std::size_t(last)]))] +=
            std::chrono::duration<double>(now - mark).count();
        last = done;
        mark = now;
    });
    script.setText(text);
    script.execute(); // a failure ends the bench
    script.setProgress({});
    return seconds;
}

void measure(db::Connection& connection, const char* name, const QStringList& lines, int runs, bool groups)
{
    double best = 1e9;
    double worst = 0;
    double bestCpu = 1e9;
    db::Script script(connection);
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = processCpuSeconds();
        std::vector<double> groupSeconds;
        if (groups)
            groupSeconds = runByGroups(script, lines);
        else
            DataBuffer::write(script, lines);
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = processCpuSeconds() - cpuStart;
        best = std::min(best, s);
        worst = std::max(worst, s);
        bestCpu = std::min(bestCpu, cpu);
        std::printf("  %-13s run %d  %6.3f s  (CPU %6.3f s)", name, run + 1, s, cpu);
        for (std::size_t g = 0; g < groupSeconds.size(); ++g)
            if (groupSeconds[g] > 0 || g < std::size_t(Group::Other))
                std::printf("  %s %.3f", groupNames[g], groupSeconds[g]);
        std::printf("\n");
        std::fflush(stdout);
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
    bool groups = false;
    QString server;
    QString port = QStringLiteral("3050");
    QString password;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--groups") == 0)
            groups = true;
        else if (std::strcmp(argv[i], "--server") == 0 && i + 1 < argc)
            server = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc)
            port = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--password") == 0 && i + 1 < argc)
            password = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--ids") == 0 && i + 1 < argc)
            idCount = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
    }
    try {
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("buffer.fdb"));
        database::DatabaseBuilder builder(database::DatabaseFolder::locate());
        builder.setForcedWrites(false);
        builder.create(path);

        db::Connection connection;
        database::configureEmbedded(connection, path);
        if (!server.isEmpty()) {
            connection.setServer(server);
            connection.setPort(port);
            connection.setPassword(password);
        }
        const QList<int> ids = documentLineGoods(idCount);
        std::printf("data buffer write of %d goods ids, %d runs each, %s\n", idCount, runs,
                    server.isEmpty() ? "embedded engine" : qPrintable(QStringLiteral("server ") + server));
        measure(connection, "replace-set", DataBuffer::replaceSetScript(1, DataBuffer::Goods, ids), runs, groups);
        measure(connection, "staged", DataBuffer::stagedScript(1, DataBuffer::Goods, ids), runs, groups);
        measure(connection, "plain-insert", DataBuffer::plainInsertScript(1, ids), runs, groups);
        connection.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_databuffer: %s\n", e.what());
        return 1;
    }
    return 0;
}
