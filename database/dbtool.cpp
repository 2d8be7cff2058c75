// dbtool: creates the program's database from database/schema and fills it with
// the test fixture or a generated demo chain.
#include "data/StoredAccounts.h"
#include "database/databasebuilder.h"
#include "database/demosettings.h"
#include "database/progressbar.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <optional>
#include <unistd.h>

namespace {

// Printed to stdout for --help or -h, to stderr when no arguments are given, and again after the
// message of every UsageError.
const char* const usage =
    "Usage:\n"
    "  dbtool create PATH [--async-writes]     create a database file and apply database/schema/*.sql\n"
    "  dbtool seed PATH --fixture              load the test fixture: database/seeds/fixture.sql,\n"
    "                                          then database/seeds/fixture-*.sql by name\n"
    "  dbtool seed PATH --demo [--scale N] [--seed N] [--last-day YYYY-MM-DD]\n"
    "                                          generate a demo chain: at scale 1 about 20 shops,\n"
    "                                          3000 goods and a year of documents (default scale 1)\n"
    "                                          that ends on the last day (default yesterday),\n"
    "                                          with the demo accounts ANALYST and MANAGER\n"
    "  dbtool demo-accounts PATH               give a demo database the demo accounts again\n"
    "  dbtool rebuild-stock PATH               write the stock table WARESOST again from the document\n"
    "                                          lines, for lines loaded with its trigger off\n"
    "  dbtool demo-settings PATH INI [--keep-period]\n"
    "                                          point the program's settings file INI at the demo\n"
    "                                          database PATH (embedded engine) with the last whole\n"
    "                                          month of its documents as the working period\n"
    "  dbtool hash-passwords PATH              replace every password of USERS kept as entered by\n"
    "                                          its hashed form (login accepts either and converts)\n"
    "  dbtool page-cache PATH [--pages N]      store the page cache in the database header: N pages,\n"
    "                                          or by default the whole file and a quarter more\n"
    "                                          (2048 .. 60000); seed --demo does this itself\n"
    "  dbtool --help                           this text\n"
    "\n"
    "Options:\n"
    "  --client-library PATH   the Firebird client library (default: the system's libfbclient.so.2)\n"
    "  --async-writes          create: forced writes off (much faster; for test and demo databases)\n"
    "  --keep-period           demo-settings: keep a working period the file already has\n"
    "\n"
    "The database is opened by the embedded engine (no server). Seeds go into a new database only.\n"
    "The schema folder is $KORVEL_DATABASE_DIR, else 'database' beside this program, else the\n"
    "source tree it was built from.\n";

// Thrown only by parsing; main catches it apart from std::exception, so a bad command line prints
// this text plus the usage and exits with 2, while a failure while running exits with 1.
struct UsageError
{
    QString text;
};

// Everything parse reads from the command line. pages stays 0 unless --pages gave a positive
// number, so "pages > 0" later means "given". fixture, demo, asyncWrites and keepPeriod start
// false, and parse checks which of them the verb allows.
struct Command
{
    QString verb;
    QString path;
    QString settingsFile;
    bool keepPeriod = false;
    bool fixture = false;
    bool demo = false;
    bool asyncWrites = false;
    double scale = 1.0;
    int pages = 0;
    // Evaluated when a Command is constructed, so the default last day is the day before the tool
    // runs.
    QDate lastDay = QDate::currentDate().addDays(-1);
    uint64_t seed = database::DatabaseBuilder::defaultSeed;
    QString clientLibrary;
};

// Advances i onto the value, so the parse loop's ++i then moves past it. For "--scale 2" with i at
// the option, i ends on "2" and "2" is returned. An option given as the last argument throws a
// UsageError that names it.
QString valueAfter(const QStringList& args, int& i)
{
    if (i + 1 >= args.size())
        throw UsageError{QStringLiteral("%1 needs a value").arg(args[i])};
    return args[++i];
}

// Options and positional words may come in any order; any word without a leading "--" is
// positional. Only after the loop are the count of positional words and the options each verb
// allows checked.
Command parse(const QStringList& args)
{
    Command c;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Stays true for plain flags; only the options that take a number or a date can make it
        // false.
        bool ok = true;
        if (a == QLatin1String("--fixture"))
            c.fixture = true;
        else if (a == QLatin1String("--demo"))
            c.demo = true;
        else if (a == QLatin1String("--async-writes"))
            c.asyncWrites = true;
        else if (a == QLatin1String("--keep-period"))
            c.keepPeriod = true;
        else if (a == QLatin1String("--scale"))
            c.scale = valueAfter(args, i).toDouble(&ok);
        else if (a == QLatin1String("--seed"))
            c.seed = valueAfter(args, i).toULongLong(&ok);
        else if (a == QLatin1String("--pages")) {
            c.pages = valueAfter(args, i).toInt(&ok);
            // Zero or a negative count is rejected here, which is what lets 0 mean "not given" in
            // run and in the checks below.
            ok = ok && c.pages > 0;
        }
        else if (a == QLatin1String("--last-day")) {
            c.lastDay = QDate::fromString(valueAfter(args, i), Qt::ISODate);
            ok = c.lastDay.isValid();
        } else if (a == QLatin1String("--client-library"))
            c.clientLibrary = valueAfter(args, i);
        else if (a.startsWith(QLatin1String("--")))
            throw UsageError{QStringLiteral("unknown option %1").arg(a)};
        else
            positional << a;
        // By now valueAfter has moved i onto the value, so args[i - 1] is the option and args[i]
        // its text. For example, "--scale x" gives: --scale needs a number, not "x".
        if (!ok)
            throw UsageError{QStringLiteral("%1 needs %2, not \"%3\"")
                                 .arg(args[i - 1],
                                      args[i - 1] == QLatin1String("--last-day") ? "a date YYYY-MM-DD"
                                                                                 : "a number",
                                      args[i])};
    }
    // demo-settings is the only verb with a third positional word. It goes into settingsFile and
    // is dropped, so the check for two positional words below applies to every verb alike.
    if (!positional.isEmpty() && positional[0] == QLatin1String("demo-settings")) {
        if (positional.size() != 3)
            throw UsageError{QStringLiteral("demo-settings needs a database path and a settings file")};
        c.settingsFile = positional[2];
        positional.removeLast();
    }
    if (positional.size() != 2)
        throw UsageError{QStringLiteral("expected a command and a database path")};
    c.verb = positional[0];
    c.path = positional[1];
    if (c.keepPeriod && c.verb != QLatin1String("demo-settings"))
        throw UsageError{QStringLiteral("--keep-period belongs to demo-settings")};
    if (c.pages > 0 && c.verb != QLatin1String("page-cache"))
        throw UsageError{QStringLiteral("--pages belongs to page-cache")};
    if (c.verb == QLatin1String("create")) {
        if (c.fixture || c.demo)
            throw UsageError{QStringLiteral("create takes no seed option; run seed afterwards")};
    } else if (c.verb == QLatin1String("seed")) {
        if (c.asyncWrites)
            throw UsageError{QStringLiteral("--async-writes belongs to create")};
        // Equality covers both cases at once: neither option given, or both given.
        if (c.fixture == c.demo)
            throw UsageError{QStringLiteral("seed needs exactly one of --fixture and --demo")};
        // Negated rather than written as "scale <= 0", so a NaN scale fails too.
        if (!(c.scale > 0))
            throw UsageError{QStringLiteral("--scale needs a positive number")};
    } else if (c.verb == QLatin1String("demo-accounts") || c.verb == QLatin1String("demo-settings")) {
        if (c.fixture || c.demo || c.asyncWrites)
            throw UsageError{QStringLiteral("%1 takes no seed option").arg(c.verb)};
    } else if (c.verb == QLatin1String("hash-passwords") || c.verb == QLatin1String("page-cache") ||
               c.verb == QLatin1String("rebuild-stock")) {
        if (c.fixture || c.demo || c.asyncWrites)
            throw UsageError{QStringLiteral("%1 takes no seed or create option").arg(c.verb)};
    } else {
        throw UsageError{QStringLiteral("unknown command %1").arg(c.verb)};
    }
    return c;
}

// typeNames leaves index 0 empty so the document type codes 1..6 index it directly. The sales sum
// is kept in ten-thousandths of a rouble: 12345678 prints as 1234.57.
void printDemoReport(const database::DemoReport& r)
{
    static const char* const typeNames[] = {
        "", "receipts", "sales", "transfers out", "transfers in", "returns to suppliers", "write-offs"};
    std::printf("demo chain: %d shops, %d goods, %d days from %s\n", r.shape.shops, r.shape.goods,
                r.shape.days, qPrintable(r.shape.firstDay.toString(Qt::ISODate)));
    for (int t = 1; t <= 6; ++t)
        std::printf("  %-22s %10llu lines\n", typeNames[t],
                    static_cast<unsigned long long>(r.counts.linesByType[size_t(t)]));
    std::printf("  %-22s %10llu\n", "cheques", static_cast<unsigned long long>(r.counts.cheques));
    std::printf("  %-22s %13.2f\n", "sales sum", double(r.counts.salesSum4) / 10000.0);
    std::printf("document lines: %llu in %.2f s = %.0f lines/second (generated and loaded; "
                "%.2f s of processor time = %.0f lines per processor second)\n",
                static_cast<unsigned long long>(r.counts.lines), r.loadSeconds, r.linesPerSecond(),
                r.loadCpuSeconds, r.linesPerCpuSecond());
    std::printf("indexes rebuilt in %.2f s; stock table: %lld rows in %.2f s\n", r.indexSeconds,
                static_cast<long long>(r.stockRows), r.stockSeconds);
    std::printf("page cache: %d pages\n", r.pageBuffers);
}

// Opens its own embedded connection and never calls DatabaseFolder::locate, so it works where no
// schema folder can be found.
int hashPasswords(const Command& c)
{
    platform::db::Connection connection;
    database::configureEmbedded(connection, c.path, c.clientLibrary);
    connection.connect();
    const int changed = StoredAccounts::hashPlainPasswords(connection);
    connection.close();
    std::printf("%d password(s) hashed in %s\n", changed, qPrintable(c.path));
    return 0;
}

// Handles hash-passwords before anything else. Every other verb goes through a DatabaseBuilder,
// whose construction calls DatabaseFolder::locate; if that throws std::runtime_error, main reports
// it and exits with 1.
int run(const Command& c)
{
    if (c.verb == QLatin1String("hash-passwords"))
        return hashPasswords(c);
    database::DatabaseBuilder builder(database::DatabaseFolder::locate(), c.clientLibrary);
    // parse accepts --async-writes only with create, so every other verb builds with forced writes
    // on.
    builder.setForcedWrites(!c.asyncWrites);
    // On a terminal the long steps draw a bar with the time left; into a file or a
    // pipe only the plain lines go.
    std::optional<database::ProgressBar> bar;
    if (isatty(fileno(stdout)))
        bar.emplace(stdout);
    // The lambda captures the optional by reference and checks it on every call, so plain lines
    // are printed whether or not a bar was made.
    builder.setProgress([&bar](const QString& line) {
        if (bar)
            bar->print(line);
        else {
            std::printf("%s\n", qPrintable(line));
            // Flushed at once so that a pipe or a log file gets each line as the step happens, not
            // when the buffer fills.
            std::fflush(stdout);
        }
    });
    // The stage callback is installed only on a terminal; without a bar, the long steps report
    // through the plain lines alone.
    if (bar)
        builder.setStageProgress([&bar](const database::StageProgress& p) { bar->update(p); });
    if (c.verb == QLatin1String("page-cache")) {
        // Without --pages the count comes from the current size of the file, which must already
        // exist for QFileInfo to report a size.
        const int pages = c.pages > 0 ? c.pages : database::DatabaseBuilder::pageBuffersFor(QFileInfo(c.path).size());
        builder.storePageBuffers(c.path, pages);
        std::printf("page cache of %s: %d pages\n", qPrintable(c.path), pages);
    } else if (c.verb == QLatin1String("rebuild-stock")) {
        QElapsedTimer timer;
        timer.start();
        const int64_t rows = builder.rebuildStock(c.path);
        std::printf("stock table of %s: %lld rows in %.2f s\n", qPrintable(c.path), static_cast<long long>(rows),
                    double(timer.nsecsElapsed()) / 1e9);
    } else if (c.verb == QLatin1String("create")) {
        builder.create(c.path);
        std::printf("created %s\n", qPrintable(c.path));
    } else if (c.verb == QLatin1String("demo-accounts")) {
        builder.seedDemoAccounts(c.path);
        std::printf("demo accounts in %s\n", qPrintable(c.path));
    } else if (c.verb == QLatin1String("demo-settings")) {
        // Reads the demo period over an embedded connection and closes it before the settings file
        // is written.
        platform::db::Connection connection;
        database::configureEmbedded(connection, c.path, c.clientLibrary);
        const database::DemoPeriod period = database::demoPeriod(connection);
        connection.close();
        database::writeDemoSettings(c.settingsFile, QFileInfo(c.path).absoluteFilePath(), c.clientLibrary, period,
                                    c.keepPeriod);
        std::printf("settings: %s\n", qPrintable(c.settingsFile));
    } else if (c.fixture) {
        builder.seedFixture(c.path);
        std::printf("fixture loaded into %s\n", qPrintable(c.path));
    } else {
        const database::DemoReport report = builder.seedDemo(c.path, c.scale, c.seed, c.lastDay);
        // Destroys the progress bar before the report is printed.
        bar.reset();
        printDemoReport(report);
    }
    return 0;
}

} // namespace

// Exit status is 0 on success or help, 2 for no arguments or a usage error, and 1 for any other
// std::exception.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // Drops the program name so that only the user's words are parsed.
    args.removeFirst();
    // --help or -h anywhere on the line wins before parse runs, so no other argument is checked.
    if (args.isEmpty() || args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::fputs(usage, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    try {
        return run(parse(args));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "dbtool: %s\n\n%s", qPrintable(e.text), usage);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dbtool: error: %s\n", e.what());
        return 1;
    }
}
