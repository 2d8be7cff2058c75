// Speed of the cross-tab grid's painting: a view of --rows x --columns cells (100,000 x
// 50 by default) scrolled a screen at a time, down and across, each frame repainted
// at once; prints milliseconds per frame (mean and worst), and the time of a best fit
// over every cell.
//
//   bench_pivot_view [--rows N] [--columns N] [--frames K] [--width W --height H]
//   bench_pivot_view --shot FILE.png   (a sales cross-tab of the demo's shape)
#include "platform/pivot/pivotengine.h"
#include "platform/pivot/widget/pivotfilterpopup.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "tests/platform/pivot/memorysource.h"

#include <QApplication>
#include <QDate>
#include <QFontDatabase>
#include <QListWidgetItem>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

using namespace platform::pivot;
using pivottest::MemorySource;
using platform::format::Money;

namespace {

// Command-line settings with their defaults; a null shot means the scrolling benchmark runs
// instead of the picture.
struct Options
{
    int rows = 100000;
    int columns = 50;
    int frames = 200;
    int width = 1600;
    int height = 1000;
    // Points into argv; the text is not copied.
    const char* shot = nullptr;
};

Options parse(int argc, char** argv)
{
    Options o;
    // Each known flag consumes the argument after it. The loop stops before the last argument, so
    // a flag given last without a value is ignored. atoi turns a non-number into 0, and unknown
    // arguments are skipped one by one.
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--rows"))
            o.rows = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--columns"))
            o.columns = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--frames"))
            o.frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--width"))
            o.width = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--height"))
            o.height = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--shot"))
            o.shot = argv[++i];
    }
    return o;
}

// The Russian UI font of the program where the machine has it.
void useProgramFont(QApplication& app)
{
    const QStringList families = QFontDatabase::families();
    // Uses the first family present, Tahoma at 8 points and the others at 7.5. If none is found,
    // the font is unchanged.
    for (const char* name : {"Tahoma", "DejaVu Sans", "Liberation Sans"}) {
        if (families.contains(QString::fromLatin1(name))) {
            QFont f(QString::fromLatin1(name));
            f.setPointSizeF(std::strcmp(name, "Tahoma") == 0 ? 8 : 7.5);
            app.setFont(f);
            return;
        }
    }
}

double frameMs(PivotGrid& grid, QScrollBar* bar, int frames, double& worst)
{
    double total = 0;
    worst = 0;
    for (int i = 0; i < frames; ++i) {
        // Advances by one page and wraps to 0 past the maximum, so any frame count keeps
        // scrolling. Example: value 99,960 with page 50 and maximum 99,990 gives 100,010, so the
        // next value is 0.
        int next = bar->value() + bar->pageStep();
        if (next > bar->maximum())
            next = 0;
        // The timing covers both the scroll and a synchronous repaint, so each frame includes its
        // painting.
        const auto start = std::chrono::steady_clock::now();
        bar->setValue(next);
        grid.viewport()->repaint();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        total += ms;
        worst = std::max(worst, ms);
    }
    // Returns the mean; with zero frames it returns 0 and worst stays 0.
    return frames > 0 ? total / frames : 0;
}

int runBenchmark(const Options& o)
{
    MemorySource source;
    const int rowColumn = source.addColumn(QStringLiteral("GOODS"), ColumnKind::Text);
    const int columnColumn = source.addColumn(QStringLiteral("SHOP"), ColumnKind::Integer);
    const int valueColumn = source.addColumn(QStringLiteral("SUM"), ColumnKind::Money);
    // One record per cell gives rows x columns records, 5,000,000 by default; the count is
    // multiplied as size_t.
    source.reserve(static_cast<std::size_t>(o.rows) * o.columns);
    std::mt19937_64 random(7);
    for (int r = 0; r < o.rows; ++r) {
        // Names are zero-padded to six digits, so r = 41 becomes "Товар 000042", and text order
        // matches row order for up to 999,999 rows.
        const std::int32_t code =
            source.intern(rowColumn, QStringLiteral("Товар %1").arg(r + 1, 6, 10, QLatin1Char('0')));
        for (int c = 0; c < o.columns; ++c) {
            source.appendCode(rowColumn, code);
            source.appendInteger(columnColumn, c + 1);
            // Raw values below 100,000,000, shown through the two-decimal format set on the field
            // below.
            source.appendInteger(valueColumn, static_cast<std::int64_t>(random() % 100000000));
            source.endRecord();
        }
    }
    PivotEngine engine;
    engine.beginUpdate();
    engine.addField(QStringLiteral("Товар"), QStringLiteral("GOODS"), PivotArea::Row, 0);
    engine.addField(QStringLiteral("Магазин"), QStringLiteral("SHOP"), PivotArea::Column, 0);
    PivotField& sum = engine.addField(QStringLiteral("Сумма"), QStringLiteral("SUM"), PivotArea::Data, 0);
    sum.setDisplayFormat(QStringLiteral("###,###,##0.00"));
    PivotOptions options;
    // With every total off, the view is exactly rows x columns cells.
    options.rowTotals = options.columnTotals = options.rowGrandTotals = options.columnGrandTotals = false;
    engine.setOptions(options);
    engine.setSource(&source);
    engine.endUpdate();

    // The recalculation is timed once, before any grid exists.
    const auto computeStart = std::chrono::steady_clock::now();
    engine.recalculate();
    const double computeMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - computeStart).count();

    PivotGrid grid;
    grid.setEngine(&engine);
    grid.resize(o.width, o.height);
    grid.show();
    // Pending events from show are handled first, so the timed repaint is the first paint together
    // with its layout.
    QApplication::processEvents();
    const auto layoutStart = std::chrono::steady_clock::now();
    grid.viewport()->repaint();
    const double firstMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - layoutStart).count();

    double worstDown = 0;
    double worstAcross = 0;
    const double down = frameMs(grid, grid.verticalScrollBar(), o.frames, worstDown);
    // Horizontal scrolling gets a quarter of the frames, at least one.
    const double across = frameMs(grid, grid.horizontalScrollBar(), std::max(1, o.frames / 4), worstAcross);
    const auto fitStart = std::chrono::steady_clock::now();
    // Best fit is timed last, after the scrolling, over every cell of the view.
    grid.ApplyBestFit();
    const double fitMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - fitStart).count();
    std::printf("view %d x %d cells (%d records), window %d x %d, %d x %d cells on screen\n",
                engine.viewRowCount(), engine.viewColumnCount(), source.recordCount(), o.width, o.height,
                grid.visibleRowCount(), grid.visibleColumnCount());
    std::printf("engine recalculation: %.1f ms; first paint with layout: %.1f ms\n", computeMs, firstMs);
    std::printf("scroll down a screen and repaint: %.2f ms per frame (worst %.2f)\n", down, worstDown);
    std::printf("scroll across a screen and repaint: %.2f ms per frame (worst %.2f)\n", across, worstAcross);
    std::printf("best fit of every column over all cells: %.0f ms\n", fitMs);
    return 0;
}

// Sales of a year in the shape the sales cross-tab loads: shops, first-level groups,
// groups, months, quantity, document sum and income.
int saveShot(const Options& o)
{
    MemorySource source;
    const int shop = source.addColumn(QStringLiteral("OUTPLACE"), ColumnKind::Text);
    const int first = source.addColumn(QStringLiteral("OUTFIRSTGROUP"), ColumnKind::Text);
    const int group = source.addColumn(QStringLiteral("OUTGROUP"), ColumnKind::Text);
    const int month = source.addColumn(QStringLiteral("OUTMANTHOFYEAR"), ColumnKind::Integer);
    const int quantity = source.addColumn(QStringLiteral("OUTQUANTITY"), ColumnKind::Real);
    const int sum = source.addColumn(QStringLiteral("OUTSUM"), ColumnKind::Money);
    const int income = source.addColumn(QStringLiteral("OUTDELTASUM"), ColumnKind::Money);
    const QStringList shops{QStringLiteral("Магазин №1 Центральный"), QStringLiteral("Магазин №2 Северный"),
                            QStringLiteral("Магазин №3 Южный")};
    const std::vector<std::pair<QString, QStringList>> groups{
        {QStringLiteral("Бакалея"),
         {QStringLiteral("Крупы"), QStringLiteral("Макаронные изделия"), QStringLiteral("Мука")}},
        {QStringLiteral("Молочная продукция"),
         {QStringLiteral("Молоко"), QStringLiteral("Сыры"), QStringLiteral("Творог")}},
        {QStringLiteral("Напитки"), {QStringLiteral("Соки"), QStringLiteral("Вода минеральная")}},
        {QStringLiteral("Хлебобулочные изделия"), {QStringLiteral("Хлеб"), QStringLiteral("Выпечка")}},
    };
    // The fixed seed gives the same picture each time. Each record picks a first-level group and
    // then one of that group's own subgroups, so a subgroup always appears under its department.
    std::mt19937_64 random(2026);
    for (int n = 0; n < 20000; ++n) {
        const auto& [firstName, subgroups] = groups[random() % groups.size()];
        source.appendCode(shop, source.intern(shop, shops[static_cast<int>(random() % shops.size())]));
        source.appendCode(first, source.intern(first, firstName));
        source.appendCode(group,
                          source.intern(group, subgroups[static_cast<int>(random() % subgroups.size())]));
        // Months 1 to 6 only, so the columns run from Январь to Июнь.
        source.appendInteger(month, static_cast<int>(random() % 6) + 1);
        // Quantity is a whole number from 1 to 20, the sum is 500,000 to 20,499,999 in raw units,
        // and the income is 10 to 29 percent of the sum.
        const double q = static_cast<double>(random() % 20 + 1);
        source.appendReal(quantity, q);
        const std::int64_t s = static_cast<std::int64_t>(random() % 20000000) + 500000;
        source.appendInteger(sum, s);
        source.appendInteger(income, s * static_cast<std::int64_t>(random() % 20 + 10) / 100);
        source.endRecord();
    }
    PivotEngine engine;
    engine.beginUpdate();
    engine.addField(QStringLiteral("Склад"), QStringLiteral("OUTPLACE"), PivotArea::Filter, 0);
    engine.addField(QStringLiteral("Группа 1-го уровня"), QStringLiteral("OUTFIRSTGROUP"), PivotArea::Row, 0);
    engine.addField(QStringLiteral("Товарная группа"), QStringLiteral("OUTGROUP"), PivotArea::Row, 1);
    PivotField& monthField =
        engine.addField(QStringLiteral("Месяц"), QStringLiteral("OUTMANTHOFYEAR"), PivotArea::Column, 0);
    static const char* names[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                  "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    monthField.setOnGetGroupValueDisplayText([](PivotField&, const PivotValue& v, QString& text) {
        const auto m = v.toInteger();
        if (m >= 1 && m <= 12)
            text = QString::fromUtf8(names[m - 1]);
    });
    PivotField& docSum =
        engine.addField(QStringLiteral("Сумма по документу"), QStringLiteral("OUTSUM"), PivotArea::Data, 0);
    docSum.setDisplayFormat(QStringLiteral("###,###,###,##0.00"));
    PivotField& qty =
        engine.addField(QStringLiteral("Количество"), QStringLiteral("OUTQUANTITY"), PivotArea::Data, 1);
    PivotField& incomeField =
        engine.addField(QStringLiteral("Доход"), QStringLiteral("OUTDELTASUM"), PivotArea::Data, 2);
    incomeField.setDisplayFormat(QStringLiteral("###,###,###,##0.00"));
    PivotField& share =
        engine.addField(QStringLiteral("Доход - %"), QStringLiteral("OUTDELTASUM"), PivotArea::Data, 3);
    share.setSummaryVariation(SummaryVariation::PercentOfColumn);
    share.setDisplayFormat(QStringLiteral("0.00%"));
    PivotField& markup =
        engine.addField(QStringLiteral("Торговая надбавка"), QString(), PivotArea::Filter, 1);
    (void)markup;
    (void)qty;
    PivotOptions options;
    options.totalsForSingleValues = true;
    options.grandTotalsForSingleValues = true;
    engine.setOptions(options);
    engine.setSource(&source);
    engine.endUpdate();

    PivotGrid grid;
    grid.setEngine(&engine);
    grid.setProgressBar(share, PivotProgressBar{QColor(0x80, 0x00, 0x00), QColor(), 100.0});
    grid.setPrefilterBarMode(PrefilterBarMode::Always);
    grid.resize(o.width, o.height);
    grid.show();
    // Best fit, event processing, selection, focus and a second round of events all come before
    // grab, so the picture shows the sized columns and the focused selection.
    grid.ApplyBestFit();
    QApplication::processEvents();
    grid.selectCells(2, 1, 3, 2);
    grid.setFocus();
    QApplication::processEvents();
    if (!grid.grab().save(QString::fromLocal8Bit(o.shot))) {
        std::fprintf(stderr, "cannot write %s\n", o.shot);
        return 1;
    }
    std::printf("saved %s\n", o.shot);
    // The value filter drop-down of the first row field, one value cleared, beside it.
    PivotField* department = engine.GetFieldByName(QStringLiteral("Группа 1-го уровня"));
    // Opens the value filter of the first-level group field, unchecks Напитки, and lets the popup
    // repaint before grabbing it.
    PivotFilterPopup* popup = grid.showFilterPopup(*department);
    popup->itemOf(QStringLiteral("Напитки"))->setCheckState(Qt::Unchecked);
    QApplication::processEvents();
    const QString popupShot =
        QString::fromLocal8Bit(o.shot).replace(QStringLiteral(".png"), QStringLiteral("-filter.png"));
    popup->grab().save(popupShot);
    std::printf("saved %s\n", qPrintable(popupShot));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    useProgramFont(app);
    const Options o = parse(argc, argv);
    // --shot selects the picture mode; otherwise the scrolling benchmark runs with the parsed
    // sizes.
    return o.shot ? saveShot(o) : runBenchmark(o);
}
