// Speed of the sales and turnover selections on a generated chain.
//
// The demo database of the given scale is generated once into the temporary
// folder (with the current schema) and reused by later runs; --database names
// another one. Each figure is the best of several runs, wall clock, with every
// row fetched into a dataset the way the screens load them.
//
//   bench_procedures [--scale N] [--runs K] [--database PATH]
#include "database/databasebuilder.h"
#include "database/databasefolder.h"
#include "database/demochain.h"
#include "platform/dataset/query.h"
#include "platform/db/connection.h"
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
#include <exception>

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

// Opens the query afresh and returns the wall-clock seconds of the best run.
double bestOpen(Query& query, int runs)
{
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        query.close();
        query.transaction().commit();
        const auto started = std::chrono::steady_clock::now();
        query.open();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    double scale = 1.0;
    int runs = 3;
    QString path;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--scale") == 0)
            scale = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--database") == 0)
            path = QString::fromLocal8Bit(argv[i + 1]);
    }
    try {
        if (path.isEmpty())
            path = preparedDatabase(scale);
        db::Connection connection;
        database::configureEmbedded(connection, path);
        const database::DemoShape shape = database::DemoShape::forScale(scale);

        // A month of the chain: the third month of the generated year.
        const QDate monthBegin = shape.firstDay.addMonths(2);
        const QDate monthEnd = monthBegin.addMonths(1).addDays(-1);
        Query sales(connection);
        sales.sql().add(QStringLiteral(
            "select sk.*, aw.typeabc from CHOICE_DATA_FOR_SELL_2(:indate1, :indate2, :INCHOICEWARESGROUP, "
            ":enablelastperiod) sk"));
        sales.sql().add(QStringLiteral(" left join abcandwares aw on sk.outwares=aw.idwares"));
        sales.paramByName(QStringLiteral("indate1")).setDate(monthBegin);
        sales.paramByName(QStringLiteral("indate2")).setDate(monthEnd);
        sales.paramByName(QStringLiteral("INCHOICEWARESGROUP")).setInt32(0);
        sales.paramByName(QStringLiteral("enablelastperiod")).setInt32(0);
        const double salesSeconds = bestOpen(sales, runs);
        const double rate = sales.recordCount() / salesSeconds;
        std::printf(
            "CHOICE_DATA_FOR_SELL_2, %s .. %s: %d rows in %.3f s = %.0f rows/s (target: at least 300000)\n",
            qPrintable(monthBegin.toString(QStringLiteral("dd.MM.yyyy"))),
            qPrintable(monthEnd.toString(QStringLiteral("dd.MM.yyyy"))), sales.recordCount(), salesSeconds,
            rate);
        sales.close();

        const QDate yearEnd = shape.firstDay.addDays(shape.days - 1);
        Query months(connection);
        months.sql().add(
            QStringLiteral("select sk.* from CHOICE_DATA_FS4M(:indate1, :indate2, :INCHOICEWARESGROUP) sk "));
        months.paramByName(QStringLiteral("indate1")).setDate(shape.firstDay);
        months.paramByName(QStringLiteral("indate2")).setDate(yearEnd);
        months.paramByName(QStringLiteral("INCHOICEWARESGROUP")).setInt32(0);
        const double monthsSeconds = bestOpen(months, runs);
        std::printf("CHOICE_DATA_FS4M, %s .. %s: %d rows in %.2f s (target: under 10 s)\n",
                    qPrintable(shape.firstDay.toString(QStringLiteral("dd.MM.yyyy"))),
                    qPrintable(yearEnd.toString(QStringLiteral("dd.MM.yyyy"))), months.recordCount(),
                    monthsSeconds);
        months.close();
        connection.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_procedures: %s\n", e.what());
        return 1;
    }
    return 0;
}
