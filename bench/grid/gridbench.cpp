// Times the table view's heavy paths on generated records:
//   open    data source set, one column per field, a money footer sum (exact, over every
//           record), shown and painted once;
//   sort    by a text column (names with many repeats) and painted;
//   scroll  one screen down and painted;
//   group   by one column (about a thousand groups), with a money sum in each group row, and
//           painted;
//   like    a filter of a text column by a pattern of 100,000 "%" around a word (what a
//           held-down key types into the filter box).
// Usage: bench_grid [--rows N] [--runs R]; each figure is the best of R runs.
#include "platform/dataset/datasource.h"
#include "platform/grid/tableview.h"
#include "platform/grid/tablewidgets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

using namespace platform;

namespace {

// 20 columns: 4 texts, 6 integers, 5 doubles, 3 money, 2 dates.
void fill(dataset::Dataset& data, int rows)
{
    using dataset::DataType;
    for (int i = 0; i < 4; ++i)
        data.addField({.name = QStringLiteral("TEXT%1").arg(i), .type = DataType::String});
    for (int i = 0; i < 6; ++i)
        data.addField({.name = QStringLiteral("INT%1").arg(i), .type = DataType::Int32});
    for (int i = 0; i < 5; ++i)
        data.addField(
            {.name = QStringLiteral("REAL%1").arg(i), .type = DataType::Double, .displayFormat = "0.000"});
    for (int i = 0; i < 3; ++i)
        data.addField({.name = QStringLiteral("MONEY%1").arg(i),
                       .type = DataType::Money,
                       .displayFormat = "###,###,##0.00"});
    for (int i = 0; i < 2; ++i)
        data.addField({.name = QStringLiteral("DAY%1").arg(i), .type = DataType::Date});
    data.openEmpty();

    // A fixed seed makes every run generate the same records, so figures from separate runs
    // compare on identical data.
    std::mt19937 random(20240301);
    const char* words[] = {"Молоко", "Хлеб", "Чай", "Кофе", "Сахар", "Соль", "Гречка", "Рис", "Масло", "Сыр"};
    dataset::RowAppender appender(data);
    appender.reserve(std::size_t(rows));
    // These are the upper bounds of distinct names for TEXT0 to TEXT3. TEXT1's 1,000 gives the
    // group step its groups, and TEXT0's 50,000 gives the sort and filter many names that repeat.
    // The word is picked by n % 10, so n = 1234 always yields "Сахар 1234".
    const int distinctNames[] = {50000, 1000, 100, 10};
    for (int r = 0; r < rows; ++r) {
        for (int t = 0; t < 4; ++t) {
            const unsigned n = random() % unsigned(distinctNames[t]);
            const std::string text = std::string(words[n % 10]) + " " + std::to_string(n);
            appender.column(t).appendUtf8(text);
        }
        // Columns are reached by position: 4 to 9 are the integers, 10 to 14 the doubles, 15 to 17
        // the money and 18 to 19 the dates. Reordering the addField calls above means moving these
        // offsets too.
        for (int i = 0; i < 6; ++i)
            appender.column(4 + i).appendRaw(std::int64_t(random() % 100000));
        for (int i = 0; i < 5; ++i)
            appender.column(10 + i).appendDouble(double(random() % 1000000) / 1000.0);
        // Money goes in as raw 64-bit integers below 100,000,000, through appendRaw like the
        // integers, not through appendDouble.
        for (int i = 0; i < 3; ++i)
            appender.column(15 + i).appendRaw(std::int64_t(random() % 100000000));
        // Each date column gets one of 3,000 raw values, 60000 to 62999.
        for (int i = 0; i < 2; ++i)
            appender.column(18 + i).appendRaw(std::int64_t(60000 + random() % 3000));
    }
    // The records are added only after finish() has run.
    appender.finish();
}

// Only work() is timed. prepare() runs untimed before each call, to undo the previous run's
// effect, and the fastest time in milliseconds is returned. With runs of zero or less, no work
// runs and 1e300 comes back.
double best(int runs, const std::function<void()>& prepare, const std::function<void()>& work)
{
    double bestMs = 1e300;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        // nsecsElapsed keeps fractions of a millisecond, so 2,345,678 ns gives 2.345678 ms. The
        // scroll figure is printed to two decimals.
        bestMs = std::min(bestMs, double(timer.nsecsElapsed()) / 1e6);
    }
    return bestMs;
}

// repaint() paints right away rather than queueing an update, so the paint falls inside the timed
// span. Grid and footer are repainted separately.
void paint(grid::TableView& view)
{
    view.tableWidget()->viewport()->repaint();
    view.footerBar()->repaint();
}

} // namespace

int main(int argc, char** argv)
{
    int rows = 1000000;
    int runs = 3;
    // A flag's value is consumed with ++i. The i + 1 < argc bound keeps argv[++i] inside argv, and
    // unknown arguments are stepped over one at a time.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rows") == 0)
            rows = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::atoi(argv[++i]);
    }
    // Without a chosen Qt platform the bench runs offscreen, so no display is needed. A value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The default locale is set before QApplication and any view exist, so every QLocale built
    // later takes it.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QApplication app(argc, argv);

    dataset::Dataset data;
    QElapsedTimer fillTimer;
    fillTimer.start();
    fill(data, rows);
    std::printf("records %d x %d columns generated in %.0f ms\n", rows, data.fieldCount(),
                double(fillTimer.elapsed()));
    dataset::DataSource source(&data);

    std::unique_ptr<grid::TableView> view;
    // Each run first destroys the previous view, so opening starts from nothing. processEvents
    // lets the show's events settle before the explicit paint.
    const double openMs = best(
        runs, [&] { view.reset(); },
        [&] {
            view = std::make_unique<grid::TableView>();
            view->resize(1200, 800);
            view->setDataSource(&source);
            view->createColumnsForAllFields();
            view->setFooterVisible(true);
            view->addFooterSummary(view->columnByFieldName("MONEY0"), grid::SummaryKind::Sum,
                                   "###,###,##0.00");
            view->show();
            QApplication::processEvents();
            paint(*view);
        });
    std::printf("open and show: %.1f ms (target under 300 ms)\n", openMs);

    // Clearing the sort before each run makes every timed sort start from the unsorted order.
    const double sortMs = best(
        runs, [&] { view->clearSorting(); },
        [&] {
            view->setSortOrder(view->columnByFieldName("TEXT0"), grid::SortOrder::Ascending);
            paint(*view);
        });
    std::printf("sort by a text column: %.1f ms (target under 1000 ms)\n", sortMs);

    // The group-row sum is added once, untimed, so the group step measures grouping with its
    // per-group sums already configured.
    view->addGroupRowSummary(view->columnByFieldName("MONEY1"), grid::SummaryKind::Sum, "###,###,##0.00");
    QScrollBar* bar = view->tableWidget()->verticalScrollBar();
    const double scrollMs = best(
        runs,
        [&] {
            // Each run starts from the same scrollbar value, rows / 2 (500,000 for the default),
            // so the page step covers a comparable stretch every time.
            bar->setValue(rows / 2);
            paint(*view);
        },
        [&] {
            // SliderPageStepAdd moves by the bar's page step, one screen down.
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            paint(*view);
        });
    std::printf("scroll one screen: %.2f ms (target under 16 ms)\n", scrollMs);

    // Grouping is cleared before each run, so every timed groupBy builds all groups anew.
    const double groupMs = best(
        runs, [&] { view->clearGrouping(); },
        [&] {
            view->groupBy(view->columnByFieldName("TEXT1"));
            paint(*view);
        });
    std::printf("group by one column: %.1f ms (target under 1000 ms)\n", groupMs);

    // Grouping is removed so the filter runs over the flat view.
    view->clearGrouping();
    const QString run(100000, QLatin1Char('%'));
    grid::ColumnFilter like;
    like.kind = grid::ColumnFilter::Kind::Like;
    // The pattern is 200,003 characters long: 100,000 "%" on each side of the three-letter word.
    like.pattern = run + QStringLiteral("Чай") + run;
    // Setting an empty ColumnFilter removes the previous run's filter, so each timed run applies
    // the like filter afresh.
    const double likeMs = best(
        runs, [&] { view->setColumnFilter(view->columnByFieldName("TEXT0"), grid::ColumnFilter()); },
        [&] {
            view->setColumnFilter(view->columnByFieldName("TEXT0"), like);
            paint(*view);
        });
    std::printf("filter by 100,000 \"%%\" around a word: %.1f ms (target under 1000 ms)\n", likeMs);
    return 0;
}
