// Export throughput: a grid of 100,000 rows by 10 columns (1,000,000 cells: ids,
// goods names from a dictionary of 5,000, quantities, money with a display
// format, shares, dates) written through the whole export path (temporary file,
// rename) to XLSX and to XLS.
//
// Counters: cells_per_second; peak_rss_mb, the peak resident memory of a fresh
// process that runs one export, beside idle_rss_mb, the same process started
// without exporting (the libraries alone); file_mb.
#include "platform/export/exportfile.h"
#include "platform/export/xlssheetwriter.h"
#include "platform/export/xlsxsheetwriter.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::exporting;

namespace {

// Data rows only; the header row written first makes 100,001 rows of 10 cells per export.
constexpr int rows = 100000;
constexpr int columns = 10;

// Names repeat every 5,000 rows, and the group number cycles through 37 values, so row 0 and row
// 5,000 share a name.
std::vector<QString> goodsNames()
{
    std::vector<QString> names;
    for (int i = 0; i < 5000; ++i)
        names.push_back(QStringLiteral("Товар №%1 «Группа %2»").arg(i).arg(i % 37));
    return names;
}

void feedGrid(SheetWriter& writer)
{
    // Static, so the lists are built on the first export only; later iterations reuse them.
    static const std::vector<QString> names = goodsNames();
    static const std::vector<QString> shops = [] {
        std::vector<QString> list;
        for (int i = 0; i < 40; ++i)
            list.push_back(QStringLiteral("Магазин %1").arg(i));
        return list;
    }();
    SheetLayout layout;
    layout.name = QStringLiteral("Продажи");
    layout.columnWidths = {8, 40, 20, 10, 14, 14, 8, 12, 10, 14};
    CellFormat header;
    header.bold = true;
    header.fill = QColor(0xC0, 0xC0, 0xC0);
    CellFormat money;
    money.pattern = QStringLiteral("###,###,###,##0.00");
    CellFormat share;
    share.pattern = QStringLiteral("0.00%");
    CellFormat plain;
    // The order sets the index each cell below passes: 0 for the header captions, 1 for money, 2
    // for the share column.
    layout.formats = {header, money, share, plain};
    writer.begin(layout);

    // One array is reused for every row; each row overwrites all ten slots before it is written.
    std::array<Cell, columns> cells;
    const char16_t* captions[columns] = {u"Код",           u"Товар", u"Магазин", u"Кол-во",  u"Сумма",
                                         u"Себестоимость", u"Доля",  u"Дата",    u"Остаток", u"Доход"};
    for (int c = 0; c < columns; ++c)
        cells[c] = Cell::fromText(captions[c], 0);
    writer.writeRow({cells, {}, true});

    const QDate first(2026, 1, 1);
    for (int r = 0; r < rows; ++r) {
        // For r = 1: 7919 % 10,000,000 * 100 + 1234 = 793,134; cost is then 793,134 * 7 / 10 =
        // 555,193 and income 237,940, both truncated by integer division.
        const std::int64_t amount = (r * 7919LL) % 10000000 * 100 + 1234;
        cells[0] = Cell::fromInteger(100000 + r);
        cells[1] = Cell::fromText(names[r % names.size()]);
        cells[2] = Cell::fromText(shops[r % shops.size()]);
        cells[3] = Cell::fromInteger(1 + r % 50);
        cells[4] = Cell::fromMoney(amount, 1);
        cells[5] = Cell::fromMoney(amount * 7 / 10, 1);
        // For r = 1234: 234 / 10.0 + 0.01 = 23.41.
        cells[6] = Cell::fromNumber((r % 1000) / 10.0 + 0.01, 2);
        cells[7] = Cell::fromDate(first.addDays(r % 365));
        cells[8] = Cell::fromNumber(r * 0.37);
        cells[9] = Cell::fromMoney(amount * 3 / 10, 1);
        writer.writeRow({cells});
    }
    writer.end();
}

// The file is always folder/grid with the given extension, so repeated exports overwrite one file;
// the predicate given to exportSheet returns true for any path.
QString runExport(const QString& folder, QStringView extension, const WriterFactory& factory)
{
    return exportSheet(
        folder + QStringLiteral("/grid"), extension, [](const QString&) { return true; }, factory, feedGrid);
}

WriterFactory factoryFor(QStringView extension)
{
    // Any extension other than "xlsx" gets the XLS writer.
    if (extension == u"xlsx")
        return [](const QString& path) { return std::make_unique<XlsxSheetWriter>(path); };
    return [](const QString& path) { return std::make_unique<XlsSheetWriter>(path); };
}

// Peak resident memory of a fresh process of this program that runs one export
// ("none": only starts), as the kernel reports it for the finished child.
double peakMegabytesOfOneExport(const QString& folder, const char* extension)
{
    // The child re-runs this same binary through /proc/self/exe in its single-export mode; if exec
    // fails it exits with 127, which the parent turns into -1.
    const pid_t child = ::fork();
    if (child == 0) {
        const QByteArray folderArgument = QFile::encodeName(folder);
        ::execl("/proc/self/exe", "bench_export", "--single-export", extension, folderArgument.constData(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss / 1024.0;
}

void benchmarkFormat(benchmark::State& state, const char* extension)
{
    const QString ext = QString::fromLatin1(extension);
    const WriterFactory factory = factoryFor(ext);
    QTemporaryDir dir;
    QString file;
    for (auto _ : state)
        file = runExport(dir.path(), ext, factory);
    // 100,001 rows × 10 columns = 1,000,010 cells per iteration, turned into a rate over the
    // measured time.
    state.counters["cells_per_second"] =
        benchmark::Counter(double(rows + 1) * columns * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["file_mb"] = QFileInfo(file).size() / 1048576.0;
    // Both memory figures are taken after the timed loop, in separate child processes, so they add
    // nothing to the timing; the "none" child gives the baseline of the libraries alone.
    state.counters["idle_rss_mb"] = peakMegabytesOfOneExport(dir.path(), "none");
    state.counters["peak_rss_mb"] = peakMegabytesOfOneExport(dir.path(), extension);
}

void BM_ExportXlsx(benchmark::State& state)
{
    benchmarkFormat(state, "xlsx");
}

void BM_ExportXls(benchmark::State& state)
{
    benchmarkFormat(state, "xls");
}

BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportXls)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The child of peakMegabytesOfOneExport: one export, nothing else.
    if (argc == 4 && std::strcmp(argv[1], "--single-export") == 0) {
        if (std::strcmp(argv[2], "none") != 0) {
            const QString extension = QString::fromLatin1(argv[2]);
            runExport(QFile::decodeName(argv[3]), extension, factoryFor(extension));
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
