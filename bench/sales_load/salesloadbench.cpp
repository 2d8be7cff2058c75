// The road of one request on the demo chain at scale 1: the page "Объемы продаж"
// loads a month of the whole chain's sales through its button and paints the
// cross-tab; then a field is moved and the cross-tab computed and painted again.
// Prints the parts of each figure (procedure and fetch, cross-tab engine, column
// fitting with the sort panel, paint) and the targets. Each figure is the best of
// several runs, wall clock; the first run is printed as well (cold caches).
//
// The demo database is the build folder's demo/tavrano-demo.fdb, generated there
// when it is missing; --database names another one.
//
//   bench_sales_load [--runs K] [--database PATH] [--month YYYY-MM] [--shot FILE.png]
//
// --shot saves a picture of the page after the loads (run under xvfb-run to see the
// real style).
#include "app/KorvelGlobalVar.h"
#include "data/DateField.h"
#include "data/FIBDataModul.h"
#include "bench/demodatabase.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/ui/guard.h"
#include "workspace/SalesTab.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>

namespace {

using bench::Clock;
using bench::preparedDatabase;
using bench::seconds;

struct Load
{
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

class Road
{
public:
    Road(SalesTab& tab, platform::dataset::Query& sales) : tab_(tab), sales_(sales)
    {
        QObject::connect(&sales_, &platform::dataset::Dataset::activeChanged, [this](bool active) {
            if (active)
                fetched_ = Clock::now();
        });
        // Only the calculation over the fetched rows counts: the first load also binds the
        // cross-tab to the still closed query, which calculates an empty cross-tab first.
        QObject::connect(&tab_.engine(), &platform::pivot::PivotEngine::recalculated, [this] {
            if (fetched_ && !calculated_)
                calculated_ = Clock::now();
        });
    }

    Load load()
    {
        fetched_.reset();
        calculated_.reset();
        const auto pressed = Clock::now();
        tab_.ActFormDataForWorkExecute();
        const auto loaded = Clock::now();
        const auto painted = paint();
        if (!sales_.isActive() || !fetched_ || !calculated_)
            throw std::runtime_error("the load did not open the sales query");
        return {seconds(pressed, *fetched_), seconds(*fetched_, *calculated_), seconds(*calculated_, loaded),
                seconds(loaded, painted)};
    }

    // Moves the shop field between the filter and the rows (under the first-level
    // groups, which are collapsed: one row per group and shop pair once expanded).
    Repivot repivot(bool intoRows)
    {
        platform::pivot::PivotField& shop = *tab_.cxDBPivotGrid1FieldIDSH;
        const auto moved = Clock::now();
        shop.moveTo(intoRows ? platform::pivot::PivotArea::Row : platform::pivot::PivotArea::Filter,
                    intoRows ? 1 : 6);
        tab_.engine().recalculate();
        const auto calculated = Clock::now();
        return {seconds(moved, calculated), seconds(calculated, paint())};
    }

private:
    Clock::time_point paint()
    {
        tab_.cxDBPivotGrid1->viewport()->repaint();
        return Clock::now();
    }

    SalesTab& tab_;
    platform::dataset::Query& sales_;
    std::optional<Clock::time_point> fetched_;
    std::optional<Clock::time_point> calculated_;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 3;
    QString path = QString::fromUtf8(KORVEL_DEMO_DATABASE);
    QDate month(2025, 3, 1);
    QString shot;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--database") == 0)
            path = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--month") == 0)
            month = QDate::fromString(QString::fromLatin1(argv[i + 1]) + QStringLiteral("-01"), Qt::ISODate);
        else if (std::strcmp(argv[i], "--shot") == 0)
            shot = QString::fromLocal8Bit(argv[i + 1]);
    }
    try {
        path = preparedDatabase(path);
        KorvelGlobalVar::ADataBaseName = path;
        KorvelGlobalVar::APort = QStringLiteral("3050");
        KorvelGlobalVar::AUserName = QStringLiteral("SYSDBA");
        uniFDataModul = new TuniFDataModul;

        DateField begin;
        DateField end;
        begin.setValue(month);
        end.setValue(month.addMonths(1).addDays(-1));
        SalesTab tab(&begin, &end);
        tab.resize(1280, 720);
        tab.show();
        QApplication::processEvents();

        Road road(tab, uniFDataModul->UniQrySelectWaresSellsOfDays);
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
        std::printf("button to painted cross-tab: %.3f s (target: under 3 s)\n", best.total());
        std::printf(
            "  procedure and fetch %.3f s, engine %.3f s, column fitting and sort panel %.3f s, paint "
            "%.3f s\n",
            best.fetch, best.engine, best.fit, best.paint);

        Repivot bestMove;
        for (int run = 0; run < 2 * runs; ++run) {
            const Repivot move = road.repivot(run % 2 == 0);
            if (run == 0 || move.total() < bestMove.total())
                bestMove = move;
        }
        std::printf("re-pivot, the shop field moved between the filter and the rows: %.3f s (target: under "
                    "0.3 s)\n  engine %.3f s, paint %.3f s\n",
                    bestMove.total(), bestMove.engine, bestMove.paint);
        if (!shot.isEmpty()) {
            QApplication::processEvents();
            if (!tab.grab().save(shot))
                throw std::runtime_error("cannot write the picture");
            std::printf("saved %s\n", qPrintable(shot));
        }
        delete uniFDataModul;
        uniFDataModul = nullptr;
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", qPrintable(platform::ui::errorText(error)));
        return 1;
    }
}
