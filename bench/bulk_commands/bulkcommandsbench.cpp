// The bulk flag commands of the display minimums window on the demo chain at scale 1
// (20 shops by 3000 goods, about 60,000 exhibition rows): "Выделить все", then
// "Поставить запрет" and "Разрешить поставку" in turn, each from the command to the
// repainted grid, every row written and committed. Each figure is the best of several
// runs, wall clock; the first command is printed as well.
//
// The commands run on a copy of the demo database in a temporary folder, so the demo
// chain keeps its flags. Its file is the build folder's demo/tavrano-bench-2025.fdb,
// generated there when it is missing; --database names another one.
//
//   bench_bulk_commands [--runs K] [--database PATH]
#include "bench/demodatabase.h"
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "platform/grid/tableview.h"
#include "platform/ui/guard.h"
#include "tools/TavranoWaresToExhibition.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>

namespace {

using bench::Clock;
using bench::seconds;

// The command from its trigger to the painted grid.
double timed(QAction* command, platform::grid::TableView& view)
{
    const auto triggered = Clock::now();
    command->trigger();
    QApplication::processEvents();
    view.repaint();
    return seconds(triggered, Clock::now());
}

} // namespace

int main(int argc, char** argv)
{
    bench::offscreenUnlessDisplay();
    QApplication app(argc, argv);
    int runs = 3;
    QString path = QString::fromUtf8(KORVEL_DEMO_DATABASE);
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--database") == 0)
            path = QString::fromLocal8Bit(argv[i + 1]);
    }
    try {
        path = bench::preparedDatabase(path);
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("bulk.fdb"));
        if (!folder.isValid() || !QFile::copy(path, copy))
            throw std::runtime_error("cannot copy the demo database");
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        bench::useEmbeddedDatabase(copy);
        KorvelGlobalVar::UserId = 1;
        FBDataModul = new TFBDataModul;
        FBDataModul->UniQryListTypePriceInit.open();

        const auto opening = Clock::now();
        auto window = std::make_unique<TFrmTavranoWaresToExhibition>();
        window->resize(1400, 800);
        window->show();
        QApplication::processEvents();
        platform::grid::TableView& view = *window->cxGrid1DBTableView1;
        std::printf("the window with the full exhibition list: %.3f s, %d rows\n", seconds(opening, Clock::now()),
                    view.rowCount());
        window->N2->trigger();
        const std::size_t selected = view.selectedRecords().size();
        if (selected != std::size_t(view.rowCount()) || selected == 0)
            throw std::runtime_error("\"Выделить все\" did not select every row");

        double best = 0;
        for (int run = 0; run < 2 * runs; ++run) {
            QAction* command = run % 2 == 0 ? window->N3 : window->N4;
            const double figure = timed(command, view);
            if (view.selectedRecords().size() != selected)
                throw std::runtime_error("the command did not keep the selection");
            if (run == 0)
                std::printf("first command (cold caches): %.3f s\n", figure);
            if (run == 0 || figure < best)
                best = figure;
        }
        std::printf("\"Поставить запрет\" / \"Разрешить поставку\" on %zu selected rows, one commit: %.3f s "
                    "(target: under 3 s)\n",
                    selected, best);
        window.reset();
        delete FBDataModul;
        FBDataModul = nullptr;
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", qPrintable(platform::ui::errorText(error)));
        return 1;
    }
}
