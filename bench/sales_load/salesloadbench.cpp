// The road of one request on the demo chain at scale 1: the page "Объемы продаж"
// loads a month of the whole chain's sales through its button and paints the
// cross-tab; then a field is moved and the cross-tab computed and painted again.
// Prints the parts of each figure (procedure and fetch, cross-tab engine, column
// fitting with the sort panel, paint) and the targets. Each figure is the best of
// several runs, wall clock; the first run is printed as well (cold caches).
//
// The second road is the page "Оборачиваемость товаров за период" over the year of
// the month: the monthly records from its load button to the painted cross-tab with
// its turnover measures, then the month field moved into the columns and back.
//
// The database is the demo chain of the reference year 2025, the build folder's
// demo/tavrano-bench-2025.fdb, generated there when it is missing (not scripts/demo's
// tavrano-demo.fdb, whose year ends yesterday); --database names another one.
//
// With --year the sales road runs a second time over the whole year of the month: the
// period loader splits it over the attachments (their count is printed); the memory
// of the year's records is printed too.
//
//   bench_sales_load [--runs K] [--database PATH] [--month YYYY-MM] [--only sales|turnover]
//                    [--shot FILE.png] [--turnover-shot FILE.png] [--year] [--attachments N]
//
// --attachments caps the attachments of a long period's load, as the setting of the
// program's ini does (run it under `taskset -c 0,1` with 2 for a machine of two cores).
//
// --shot and --turnover-shot save a picture of each page after its loads (run under
// xvfb-run to see the real style).
#include "data/FIBDataModul.h"
#include "data/KorvelFBData.h"
#include "data/SalesLines.h"
#include "bench/demodatabase.h"
#include "platform/dataset/periodloader.h"
#include "data/KorvelGlobalVar.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"
#include "workspace/SalesTab.h"
#include "workspace/TurnoverTab.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {

using bench::Clock;
using bench::preparedDatabase;
using bench::seconds;

// The embedded engine works in this process: the processor time of a load counts
// the engine's work and ours, on every attachment, and a busy machine changes it
// less than the wall clock.
double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Load
{
    double cpu = 0;    // processor time of the whole road
    double fetch = 0;  // the procedure's rows into the sales query
    double engine = 0; // the cross-tab's first calculation over them
    double fit = 0;    // column widths fitted, sort panel filled
    double paint = 0;
    double total() const { return fetch + engine + fit + paint; }
};

struct Repivot
{
    double engine = 0;
    double paint = 0;
    double total() const { return engine + paint; }
};

// One page's road: its load button pressed, the rows fetched, the cross-tab computed
// and painted; a field moved and the cross-tab computed and painted again.
class Road
{
public:
    Road(platform::pivot::PivotEngine& engine, platform::pivot::PivotGrid& grid, platform::dataset::Query& query,
         std::function<void()> press)
        : engine_(engine), grid_(grid), query_(query), press_(std::move(press))
    {
        QObject::connect(&query_, &platform::dataset::Dataset::activeChanged, [this](bool active) {
            if (active)
                fetched_ = Clock::now();
        });
        // Only the calculation over the fetched rows counts: the first load also binds the
        // cross-tab to the still closed query, which calculates an empty cross-tab first.
        QObject::connect(&engine_, &platform::pivot::PivotEngine::recalculated, [this] {
            if (fetched_ && !calculated_)
                calculated_ = Clock::now();
        });
    }

    Load load()
    {
        fetched_.reset();
        calculated_.reset();
        const auto pressed = Clock::now();
        const double cpu = processCpuSeconds();
        press_();
        const auto loaded = Clock::now();
        const auto painted = paint();
        if (!query_.isActive() || !fetched_ || !calculated_)
            throw std::runtime_error("the load did not open the query");
        return {processCpuSeconds() - cpu, seconds(pressed, *fetched_), seconds(*fetched_, *calculated_), seconds(*calculated_, loaded),
                seconds(loaded, painted)};
    }

    Repivot repivot(platform::pivot::PivotField& field, platform::pivot::PivotArea area, int index)
    {
        const auto moved = Clock::now();
        field.moveTo(area, index);
        engine_.recalculate();
        const auto calculated = Clock::now();
        return {seconds(moved, calculated), seconds(calculated, paint())};
    }

private:
    Clock::time_point paint()
    {
        grid_.viewport()->repaint();
        return Clock::now();
    }

    platform::pivot::PivotEngine& engine_;
    platform::pivot::PivotGrid& grid_;
    platform::dataset::Query& query_;
    std::function<void()> press_;
    std::optional<Clock::time_point> fetched_;
    std::optional<Clock::time_point> calculated_;
};

void saveShot(QWidget& page, const QString& shot)
{
    if (shot.isEmpty())
        return;
    QApplication::processEvents();
    if (!page.grab().save(shot))
        throw std::runtime_error("cannot write the picture");
    std::printf("saved %s\n", qPrintable(shot));
}

void turnoverRoad(int runs, const QDate& month, const QString& shot)
{
    // The lookup module's lists, loaded as at login: the outlets, firms and groups by name.
    FBDataModul = new TFBDataModul;
    FBDataModul->UniQryListTypePriceInit.open();
    FBDataModul->UniQryListTypePriceInit.close();
    DateField begin;
    DateField end;
    begin.setValue(QDate(month.year(), 1, 1));
    end.setValue(QDate(month.year(), 12, 31));
    TurnoverTab tab(&begin, &end);
    tab.resize(1280, 720);
    tab.show();
    QApplication::processEvents();
    Road road(tab.engine(), *tab.cxDBPivotGrid5, uniFDataModul->UniQryRoundDaysOfWares,
              [&tab] { tab.cxBtnTab13SelectDataClick(); });
    // The month field between the filter and the columns: every outlet's measures per
    // month, each from its own records.
    using platform::pivot::PivotArea;
    const auto moveMonth = [&road, &tab](bool intoColumns) {
        return road.repivot(*tab.cxDBPivotGrid5OUTMONTH, intoColumns ? PivotArea::Column : PivotArea::Filter,
                            intoColumns ? 0 : 1);
    };
    Load best;
    for (int run = 0; run < runs; ++run) {
        const Load load = road.load();
        if (run == 0)
            std::printf("turnover, first load (cold caches): %.3f s\n", load.total());
        if (run == 0 || load.total() < best.total())
            best = load;
    }
    std::printf("turnover of %s .. %s, the whole chain: %d monthly records, %d x %d cells shown\n",
                qPrintable(begin.value().toString(QStringLiteral("dd.MM.yyyy"))),
                qPrintable(end.value().toString(QStringLiteral("dd.MM.yyyy"))),
                uniFDataModul->UniQryRoundDaysOfWares.recordCount(), tab.engine().viewRowCount(),
                tab.engine().viewColumnCount());
    std::printf("button to painted cross-tab: %.3f s (target: under 10 s)\n", best.total());
    std::printf("  procedure and fetch %.3f s, engine with the measures %.3f s, column fitting %.3f s, paint "
                "%.3f s\n",
                best.fetch, best.engine, best.fit, best.paint);
    // The procedure alone: its rows counted inside the engine, none fetched.
    double procedure = 0;
    for (int run = 0; run < runs; ++run) {
        platform::dataset::Query count(uniFDataModul->UniConnectionDM01);
        count.sql().add(QStringLiteral("select count(*) from CHOICE_DATA_FS4M(:indate1, :indate2, 0)"));
        count.paramByName(QStringLiteral("indate1")).setDate(begin.value());
        count.paramByName(QStringLiteral("indate2")).setDate(end.value());
        const auto started = Clock::now();
        count.open();
        const double took = seconds(started, Clock::now());
        if (run == 0 || took < procedure)
            procedure = took;
    }
    std::printf("  the procedure alone as one statement on one attachment (rows counted in the engine, none "
                "fetched) %.3f s; the load splits it over %d attachments\n",
                procedure, platform::dataset::PeriodLoader::defaultAttachmentLimit());
    Repivot bestMove;
    for (int run = 0; run < 2 * runs; ++run) {
        const Repivot move = moveMonth(run % 2 == 0);
        if (run == 0 || move.total() < bestMove.total())
            bestMove = move;
    }
    std::printf("re-pivot, the month field moved between the filter and the columns: %.3f s (target: under "
                "0.3 s)\n  engine %.3f s, paint %.3f s\n",
                bestMove.total(), bestMove.engine, bestMove.paint);
    moveMonth(true);
    saveShot(tab, shot);
    delete FBDataModul;
    FBDataModul = nullptr;
}

void salesRoad(int runs, const QDate& begin, const QDate& end, double target, const QString& shot);

} // namespace

int main(int argc, char** argv)
{
    bench::offscreenUnlessDisplay();
    QApplication app(argc, argv);
    int runs = 3;
    QString path = QString::fromUtf8(KORVEL_DEMO_DATABASE);
    QDate month(2025, 3, 1);
    QString shot;
    QString turnoverShot;
    QString only;
    bool year = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--year") == 0)
            year = true;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--year") == 0) {
            --i;
            continue;
        }
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--database") == 0)
            path = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--month") == 0)
            month = QDate::fromString(QString::fromLatin1(argv[i + 1]) + QStringLiteral("-01"), Qt::ISODate);
        else if (std::strcmp(argv[i], "--shot") == 0)
            shot = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--turnover-shot") == 0)
            turnoverShot = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--only") == 0)
            only = QString::fromLatin1(argv[i + 1]);
        else if (std::strcmp(argv[i], "--attachments") == 0)
            platform::dataset::PeriodLoader::setDefaultAttachmentLimit(std::atoi(argv[i + 1]));
    }
    try {
        path = preparedDatabase(path);
        bench::useEmbeddedDatabase(path);
        uniFDataModul = new TuniFDataModul;
        std::printf("attachments of a long period's load: %d (the machine's cores: %d)\n",
                    platform::dataset::PeriodLoader::defaultAttachmentLimit(), QThread::idealThreadCount());
        if (only != QLatin1String("turnover")) {
            salesRoad(runs, month, month.addMonths(1).addDays(-1), 2.0, shot);
            if (year) {
                // The year's targets: 3.5 s where the load has more than two attachments, 6 s
                // on two, as on a machine of two cores (or an ini that caps them there).
                const int limit = platform::dataset::PeriodLoader::defaultAttachmentLimit();
                salesRoad(std::min(runs, 2), QDate(month.year(), 1, 1), QDate(month.year(), 12, 31),
                          limit > 2 ? 3.5 : 6.0, QString());
                if (limit > 2) {
                    platform::dataset::PeriodLoader::setDefaultAttachmentLimit(2);
                    std::printf("the year again on 2 attachments:\n");
                    salesRoad(std::min(runs, 2), QDate(month.year(), 1, 1), QDate(month.year(), 12, 31), 6.0,
                              QString());
                    platform::dataset::PeriodLoader::setDefaultAttachmentLimit(limit);
                }
            }
        }
        if (only != QLatin1String("sales"))
            turnoverRoad(runs, month, turnoverShot);
        delete uniFDataModul;
        uniFDataModul = nullptr;
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", qPrintable(platform::ui::errorText(error)));
        return 1;
    }
}

namespace {

void salesRoad(int runs, const QDate& from, const QDate& to, double target, const QString& shot)
{
    {
        DateField begin;
        DateField end;
        begin.setValue(from);
        end.setValue(to);
        SalesTab tab(&begin, &end);
        tab.resize(1280, 720);
        tab.show();
        QApplication::processEvents();

        Road road(tab.engine(), *tab.cxDBPivotGrid1, uniFDataModul->UniQrySelectWaresSellsOfDays,
                  [&tab] { tab.ActFormDataForWorkExecute(); });
        Load best;
        for (int run = 0; run < runs; ++run) {
            const Load load = road.load();
            if (run == 0)
                std::printf("first load (cold caches, attaching the database included): %.3f s\n",
                            load.total());
            if (run == 0 || load.total() < best.total())
                best = load;
        }
        std::printf("sales of %s .. %s, the whole chain: %d records, %d x %d cells shown\n",
                    qPrintable(begin.value().toString(QStringLiteral("dd.MM.yyyy"))),
                    qPrintable(end.value().toString(QStringLiteral("dd.MM.yyyy"))),
                    uniFDataModul->UniQrySelectWaresSellsOfDays.recordCount(), tab.engine().viewRowCount(),
                    tab.engine().viewColumnCount());
        const platform::dataset::Query& sales = uniFDataModul->UniQrySelectWaresSellsOfDays;
        std::printf("button to painted cross-tab: %.3f s (target: under %g s), processor time %.3f s\n",
                    best.total(), target, best.cpu);
        if (!SalesLines::partStatement(uniFDataModul->UniQrySelectWaresSellsOfDays, QStringLiteral("SALES_INCOME")))
            std::printf("  the lines come through CHOICE_DATA_FOR_SELL_2: the database predates SALES_LINES "
                        "(delete it to generate it with the current schema)\n");
        std::printf("  the records in memory: %.1f MB, %.1f bytes a record (target: under 100)\n",
                    double(sales.memoryBytes()) / 1e6,
                    sales.recordCount() > 0 ? double(sales.memoryBytes()) / sales.recordCount() : 0.0);
        std::printf(
            "  procedure and fetch %.3f s, engine %.3f s, column fitting and sort panel %.3f s, paint "
            "%.3f s\n",
            best.fetch, best.engine, best.fit, best.paint);

        Repivot bestMove;
        for (int run = 0; run < 2 * runs; ++run) {
            // The shop field between the filter and the rows (under the first-level groups,
            // which are collapsed: one row per group and shop pair once expanded).
            const bool intoRows = run % 2 == 0;
            const Repivot move = road.repivot(*tab.cxDBPivotGrid1FieldIDSH,
                                              intoRows ? platform::pivot::PivotArea::Row
                                                       : platform::pivot::PivotArea::Filter,
                                              intoRows ? 1 : 6);
            if (run == 0 || move.total() < bestMove.total())
                bestMove = move;
        }
        std::printf("re-pivot, the shop field moved between the filter and the rows: %.3f s (target: under "
                    "0.3 s)\n  engine %.3f s, paint %.3f s\n",
                    bestMove.total(), bestMove.engine, bestMove.paint);
        saveShot(tab, shot);
    }
}

} // namespace
