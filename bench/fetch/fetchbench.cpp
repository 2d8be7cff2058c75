// Fetch speed and memory of the dataset against a bare OO-API loop.
//
// The database is made once per row count in the temporary folder and reused by
// later runs. It holds two tables: document lines (ints, decimals, dates, times,
// short strings with few distinct values) and sales lines shaped like the sales
// selection's result (wide UTF-8 name columns whose values repeat: places, goods,
// groups, buyers; doubles). Each measurement is the best of several runs.
//
//   bench_fetch [--rows N] [--runs K]
#include "platform/dataset/query.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace db = platform::db;
using platform::dataset::Query;

namespace {

// Bumped whenever the table's shape changes, so an old file is not reused.
constexpr int schemaVersion = 2;

const char* const createTable = R"(
create table doclines (
    id integer not null primary key,
    docdate date,
    doctime time,
    docnumber varchar(20),
    doctype smallint,
    idwares integer,
    idplace integer,
    firm integer,
    client integer,
    "SUM" numeric(18,4),
    quantity numeric(15,3),
    selfprice numeric(18,4),
    price numeric(15,2),
    discount numeric(15,2),
    unitname varchar(10),
    groupname varchar(40),
    status char(2),
    created timestamp,
    project integer,
    manager varchar(30)
);
create table saleslines (
    place varchar(100),
    linedate date,
    quantity double precision,
    waresname varchar(300),
    linesum double precision,
    income double precision,
    share double precision,
    monthname varchar(10),
    client varchar(200),
    firm varchar(100),
    topgroup varchar(100),
    waresgroup varchar(100),
    unit varchar(10),
    project varchar(50),
    wares integer
);
)";

// Rows are generated inside the engine: a deterministic mix of ids, amounts and a
// few hundred distinct texts, like a year of a chain's sales lines.
QString fillBlock(int rows)
{
    return QStringLiteral(R"(
set term ^ ;
execute block as
  declare i integer = 0;
begin
  while (i < %1) do
  begin
    insert into doclines values (
      :i,
      dateadd(mod(:i, 365) day to date '2024-01-01'),
      dateadd(mod(:i * 7, 86400) second to time '00:00:00'),
      'Ч-' || lpad(mod(:i, 5000), 6, '0'),
      mod(:i, 6) + 1,
      mod(:i * 13, 3000) + 1,
      mod(:i, 20) + 1,
      mod(:i, 2) + 1,
      mod(:i * 17, 400) + 1,
      mod(:i * 31, 100000) / 100.0 + 0.1234,
      mod(:i, 12) + 1,
      mod(:i * 29, 50000) / 100.0,
      mod(:i * 23, 90000) / 100.0,
      mod(:i, 7) * 0.5,
      case mod(:i, 3) when 0 then 'шт' when 1 then 'кг' else 'л' end,
      'Группа товаров ' || mod(:i, 150),
      case mod(:i, 4) when 0 then 'A' when 1 then 'B' else 'C' end,
      dateadd(:i second to timestamp '2024-01-01 08:00:00'),
      case when mod(:i, 10) = 0 then null else mod(:i, 9) end,
      'Менеджер ' || mod(:i, 25));
    insert into saleslines values (
      'Магазин №' || mod(:i / 4000, 20) || ' (ул. Ленина, д. ' || mod(:i / 4000, 20) || ')',
      dateadd(mod(:i / 6000, 31) day to date '2024-03-01'),
      mod(:i, 12) + 1,
      'Товар ' || mod(:i * 13, 3000) || ' молочный пастеризованный, упаковка 1 л',
      mod(:i * 31, 100000) / 100.0,
      mod(:i * 17, 20000) / 100.0,
      mod(:i * 17, 20000) / 1e9,
      'Март',
      case when mod(:i, 50) = 0 then 'ООО "Оптовик ' || mod(:i, 12) || '"' else 'Розничный покупатель' end,
      case when mod(:i / 4000, 3) = 0 then 'ООО "Коровель Трейд"' else 'ООО "Коровель"' end,
      'Продукты питания ' || mod(:i * 13, 8),
      'Молочная продукция ' || mod(:i * 13, 160),
      case mod(:i, 5) when 0 then 'кг' else 'шт' end,
      'Без проекта',
      mod(:i * 13, 3000) + 1);
    i = i + 1;
  end
end^
set term ; ^
)")
        .arg(rows);
}

void configure(db::Connection& connection, const QString& path)
{
    connection.setDatabase(path);
    connection.setPort(QStringLiteral("3050"));
    connection.setUser(QStringLiteral("SYSDBA"));
    connection.setCharacterSet(QStringLiteral("UTF8"));
}

QString preparedDatabase(int rows)
{
    const QString path =
        QDir::temp().filePath(QStringLiteral("tavrano-bench-fetch-v%1-%2.fdb").arg(schemaVersion).arg(rows));
    if (QFile::exists(path))
        return path;
    // Built under a name of this process's own, so that parallel runs do not collide.
    const QString building = path + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    QFile::remove(building);
    std::printf("creating %d rows in %s ...\n", rows, qPrintable(path));
    std::fflush(stdout);
    const auto started = std::chrono::steady_clock::now();
    {
        db::Connection connection;
        configure(connection, building);
        connection.createDatabase();
        db::Script script(connection);
        script.setText(QString::fromUtf8(createTable) + fillBlock(rows));
        script.execute();
        connection.defaultTransaction().commit();
        connection.close();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("created in %.1f s\n", seconds);
    // Only a complete database is reused; when another run finished first, its file is used.
    if (!QFile::rename(building, path))
        QFile::remove(building);
    return path;
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Wall time and the process's CPU time of one run. The CPU time is what the ratio is
// taken from: on a shared machine the wall time also counts other programs' work.
struct Timing
{
    double wall = 1e300;
    double cpu = 1e300;
};

template <typename F> void measure(Timing& best, F&& run)
{
    const auto started = std::chrono::steady_clock::now();
    const double cpuStarted = processCpuSeconds();
    run();
    best.cpu = std::min(best.cpu, processCpuSeconds() - cpuStarted);
    best.wall = std::min(best.wall,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

// Fetches the select's rows with a bare loop and into a dataset, alternately, and
// prints both rates, their ratio and the dataset's memory.
void measureTable(db::Connection& connection, db::Transaction& transaction, const char* selectSql, int rows,
                  int runs)
{
    // (a) The bare loop: fetch every row into the message buffer, touch nothing.
    db::Statement bare(connection, transaction);
    bare.setSql(QString::fromLatin1(selectSql));
    bare.prepare();
    long long bareRows = 0;
    const auto bareRun = [&] {
        bareRows = 0;
        bare.open();
        while (bare.fetch())
            ++bareRows;
        bare.close();
    };

    // (b) A query with FetchAll: every row decoded into the columns.
    Query query(connection);
    query.setTransaction(transaction);
    query.options() << QStringLiteral("InterBase.FetchAll=True");
    query.sql().add(QString::fromLatin1(selectSql));
    long long datasetRows = 0;
    std::size_t bytes = 0;
    const auto datasetRun = [&] {
        query.close();
        query.open();
        datasetRows = query.recordCount();
        bytes = query.memoryBytes();
    };

    // Alternating runs, the best of each: the machine's load hits both alike.
    Timing bareTime;
    Timing datasetTime;
    for (int run = 0; run < runs; ++run) {
        measure(bareTime, bareRun);
        measure(datasetTime, datasetRun);
    }
    if (bareRows != rows || datasetRows != rows)
        throw std::runtime_error(QStringLiteral("%1: row counts differ: table %2, bare %3, dataset %4")
                                     .arg(QLatin1String(selectSql))
                                     .arg(rows)
                                     .arg(bareRows)
                                     .arg(datasetRows)
                                     .toStdString());

    const double bareRate = bareRows / bareTime.cpu;
    const double datasetRate = datasetRows / datasetTime.cpu;
    std::printf("%s: %d rows, %d columns\n", selectSql, rows, query.fieldCount());
    std::printf("  bare OO-API fetch:   %12.0f rows/s of CPU time  (%.3f s CPU, %.3f s wall)\n", bareRate,
                bareTime.cpu, bareTime.wall);
    std::printf("  Query into dataset:  %12.0f rows/s of CPU time  (%.3f s CPU, %.3f s wall)\n", datasetRate,
                datasetTime.cpu, datasetTime.wall);
    std::printf("  dataset / bare:      %11.1f %%    (target: at least 80 %%)\n",
                100.0 * datasetRate / bareRate);
    std::printf("  dataset memory:      %12.1f bytes/row (target: under 100)\n",
                static_cast<double>(bytes) / datasetRows);
}

} // namespace

int main(int argc, char** argv)
{
    int rows = 1'000'000;
    int runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rows") == 0)
            rows = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    try {
        const QString path = preparedDatabase(rows);
        db::Connection connection;
        configure(connection, path);
        db::Transaction transaction(connection, db::TransactionOptions{.readOnly = true});

        measureTable(connection, transaction, "select * from doclines", rows, runs);
        measureTable(connection, transaction, "select * from saleslines", rows, runs);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_fetch: %s\n", e.what());
        return 1;
    }
}
