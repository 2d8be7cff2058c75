// The combined-data and the category analysis windows on the demo chain at scale 1:
// "Открыть" over the year's monthly records of the whole chain, from the button to the
// painted cross-tab with the initial measures (average stock, margin per month,
// markup, turnover and, in the category window, ROI, each computed per cell from the
// cell's own records), then a re-pivot with the measures on: the shop field moved
// between the filter and the rows. Prints the parts of each figure (procedure and
// fetch, cross-tab engine, column fitting and sort panel, paint) and the targets. Each
// figure is the best of several runs, wall clock; the first load is printed as well.
//
// The database is the demo chain of the reference year 2025, the build folder's
// demo/tavrano-bench-2025.fdb, generated there when it is missing (not scripts/demo's
// tavrano-demo.fdb, whose year ends yesterday); --database names another one.
//
//   bench_metric_windows [--window complex|category] [--runs K] [--database PATH]
//                        [--shot FILE.png] [--attachments N]
//
// --attachments caps the attachments of the year's load, as the program's ini setting
// does (2 with `taskset -c 0,1` for a machine of two cores).
//
// --shot saves a picture of the window after the loads, the shops in the rows (run
// under xvfb-run to see the real style).
#include "data/KorvelFBData.h"
#include "bench/demodatabase.h"
#include "data/KorvelGlobalVar.h"
#include "data/PeriodLoads.h"
#include "platform/dataset/periodloader.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"
#include "tools/TavranoComplexData.h"
#include "tools/UniCategoryStrim.h"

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
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

using bench::Clock;
using bench::preparedDatabase;
using bench::seconds;
using platform::pivot::PivotArea;

// What the bench drives of either window.
struct Window
{
    QWidget* widget = nullptr;
    platform::pivot::PivotEngine* engine = nullptr;
    platform::pivot::PivotGrid* grid = nullptr;
    platform::dataset::Query* records = nullptr;
    platform::pivot::PivotField* shop = nullptr;
    int shopFilterIndex = 0;
    std::function<void()> open;
};

struct Load
{
    double fetch = 0;
    double engine = 0;
    double fit = 0;
    double paint = 0;
    double total() const { return fetch + engine + fit + paint; }
};

class Road
{
public:
    explicit Road(Window& window) : w_(window)
    {
        QObject::connect(w_.records, &platform::dataset::Dataset::activeChanged, [this](bool active) {
            if (active)
                fetched_ = Clock::now();
        });
        QObject::connect(w_.engine, &platform::pivot::PivotEngine::recalculated, [this] {
            if (fetched_ && !calculated_)
                calculated_ = Clock::now();
        });
    }

    Load load()
    {
        fetched_.reset();
        calculated_.reset();
        const auto pressed = Clock::now();
        w_.open();
        const auto loaded = Clock::now();
        const auto painted = paint();
        if (!w_.records->isActive() || !fetched_ || !calculated_)
            throw std::runtime_error("the load did not open the records");
        return {seconds(pressed, *fetched_), seconds(*fetched_, *calculated_), seconds(*calculated_, loaded),
                seconds(loaded, painted)};
    }

    std::pair<double, double> repivot(bool intoRows)
    {
        const auto moved = Clock::now();
        w_.shop->moveTo(intoRows ? PivotArea::Row : PivotArea::Filter, intoRows ? 0 : w_.shopFilterIndex);
        w_.engine->recalculate();
        const auto calculated = Clock::now();
        return {seconds(moved, calculated), seconds(calculated, paint())};
    }

private:
    Clock::time_point paint()
    {
        w_.grid->viewport()->repaint();
        return Clock::now();
    }

    Window& w_;
    std::optional<Clock::time_point> fetched_;
    std::optional<Clock::time_point> calculated_;
};

} // namespace

int main(int argc, char** argv)
{
    bench::offscreenUnlessDisplay();
    QApplication app(argc, argv);
    int runs = 3;
    QString path = QString::fromUtf8(KORVEL_DEMO_DATABASE);
    QString which = QStringLiteral("complex");
    QString shot;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--database") == 0)
            path = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--window") == 0)
            which = QString::fromLatin1(argv[i + 1]);
        else if (std::strcmp(argv[i], "--shot") == 0)
            shot = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--attachments") == 0)
            platform::dataset::PeriodLoader::setDefaultAttachmentLimit(std::atoi(argv[i + 1]));
    }
    try {
        path = preparedDatabase(path);
        bench::useEmbeddedDatabase(path);
        KorvelGlobalVar::BeginDate = QDate(2025, 1, 1);
        KorvelGlobalVar::EndDate = QDate(2025, 12, 31);
        FBDataModul = new TFBDataModul;

        std::unique_ptr<QWidget> owner;
        Window w;
        if (which == QLatin1String("category")) {
            auto* category = new TUniformCategory;
            owner.reset(category);
            w = {category, &category->engine(), category->cxDBPivotGrid1, &FBDataModul->UniQryComplexDataCtg,
                 category->field("cxDBPivotGrid1FieldOUTPLACE"), 22, [category] { category->cxBtnOpenClick(); }};
        } else {
            auto* complex = new TfrmTavranoComplexData;
            owner.reset(complex);
            w = {complex, &complex->engine(), complex->cxDBPivotGrid1, &FBDataModul->pFIBDSComplexData,
                 complex->field("cxDBPivotGrid1FieldOUTPLACE"), 23, [complex] { complex->cxBtnOpenClick(); }};
        }
        w.widget->resize(1400, 800);
        w.widget->show();
        QApplication::processEvents();

        Road road(w);
        Load best;
        for (int run = 0; run < runs; ++run) {
            const Load load = road.load();
            if (run == 0)
                std::printf("first load (cold caches, attaching the database included): %.3f s\n", load.total());
            if (run == 0 || load.total() < best.total())
                best = load;
        }
        std::printf("%s, 01.01.2025 .. 31.12.2025, the whole chain: %d records, %d x %d cells shown\n",
                    qPrintable(w.widget->windowTitle()), w.records->recordCount(), w.engine->viewRowCount(),
                    w.engine->viewColumnCount());
        // The category year's target where the load has more than two attachments: 4 s.
        const bool category = which == QLatin1String("category");
        const double target =
            category && platform::dataset::PeriodLoader::defaultAttachmentLimit() > 2 ? 4.0 : 10.0;
        std::printf("\"Открыть\" to painted cross-tab: %.3f s (target: under %g s)\n", best.total(), target);
        if (category && !PeriodLoads::hasCategoryRecords(*w.records))
            std::printf("  the database predates CTG_RECORDS: its parts read CHOICE_DATA_FS4MCTG (delete it to "
                        "generate it with the current schema)\n");
        std::printf("  procedure and fetch %.3f s, engine %.3f s, column fitting and sort panel %.3f s, paint "
                    "%.3f s; the load on %d attachments\n",
                    best.fetch, best.engine, best.fit, best.paint,
                    platform::dataset::PeriodLoader::defaultAttachmentLimit());
        // The same year on two attachments, as on a machine of two cores (or an ini that
        // caps them there).
        if (platform::dataset::PeriodLoader::defaultAttachmentLimit() > 2) {
            const int limit = platform::dataset::PeriodLoader::defaultAttachmentLimit();
            platform::dataset::PeriodLoader::setDefaultAttachmentLimit(2);
            Load capped;
            for (int run = 0; run < runs; ++run) {
                const Load load = road.load();
                if (run == 0 || load.total() < capped.total())
                    capped = load;
            }
            std::printf("the same on 2 attachments: %.3f s (procedure and fetch %.3f s, engine %.3f s)\n",
                        capped.total(), capped.fetch, capped.engine);
            platform::dataset::PeriodLoader::setDefaultAttachmentLimit(limit);
        }

        std::pair<double, double> bestMove{0, 0};
        for (int run = 0; run < 2 * runs; ++run) {
            const auto move = road.repivot(run % 2 == 0);
            if (run == 0 || move.first + move.second < bestMove.first + bestMove.second)
                bestMove = move;
        }
        std::printf("re-pivot with the measures on, the shop field moved between the filter and the rows: %.3f s "
                    "(target: under 0.5 s)\n  engine %.3f s, paint %.3f s\n",
                    bestMove.first + bestMove.second, bestMove.first, bestMove.second);
        if (!shot.isEmpty()) {
            w.shop->moveTo(PivotArea::Row, 0);
            w.grid->ApplyBestFit();
            QApplication::processEvents();
            if (!w.widget->grab().save(shot))
                throw std::runtime_error("cannot write the picture");
            std::printf("saved %s\n", qPrintable(shot));
        }
        owner.reset();
        delete FBDataModul;
        FBDataModul = nullptr;
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", qPrintable(platform::ui::errorText(error)));
        return 1;
    }
}
