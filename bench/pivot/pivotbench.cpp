// Speed and memory of the cross-tab engine on generated sales records.
//
// Records: shop, buyer, goods, group, first-level group, date, month, weekday,
// quantity, sum, income. Layout: rows = first-level group x group, columns = month,
// data = the sums of quantity, sum and income and the markup income / (sum - income)
// x 100 computed per cell from the cell's records; all totals on. Each time is the
// best of several runs.
//
//   bench_pivot [--records N ...] [--runs K]
//               [--no-markup | --money-markup | --gathered-markup | --part-markup]
//               [--huge-pages | --dataset [--decimal-quantity]] [--wide [--wide-records N]]
//
// --money-markup writes the markup's handler with Money sums through moneyAt, record
// by record; --gathered-markup sums the Money values the engine gathers per cell
// (PivotCustomSummary::moneys), --part-markup the same values part by part of the
// record list, read in place (moneys(field, part)); by default it sums ten-thousandths
// from the column readers.
// --dataset moves the records into a platform::dataset::Dataset and computes through
// its adapter (the program's own path) instead of from plain vectors; with
// --decimal-quantity its quantity column holds decimals of three digits, as a
// NUMERIC(18,3) read into a floating-point field does, and is summed exactly.
// --wide measures a very large view: rows = 100,000 buyers, columns = 50 weeks, every
// one of the 5,000,000 (buyer, week) cells present, the same data fields, totals off
// (--wide-records: records spread over those cells, 5,000,000 by default); with
// --records the sales layout is measured as well.
#include "platform/dataset/column.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/field.h"
#include "platform/pivot/datasetpivotsource.h"
#include "platform/pivot/pivotengine.h"
#include "tests/platform/pivot/memorysource.h"

#include <QDate>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace platform::pivot;
using pivottest::MemorySource;
using platform::format::Money;

namespace {

// Returns the fastest of runs timed calls to measured. prepare runs before each call, outside the
// timed span, so reset work such as invalidate or dropIndexes is not counted. Starting from 1e300
// makes the first run's time the first minimum. With runs of zero the result stays 1e300, which
// main avoids by clamping --runs to at least 1.
double bestMs(int runs, const std::function<void()>& prepare, const std::function<void()>& measured)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        measured();
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return best;
}

// Fills s with records sales records over eleven columns from a generator seeded with 42, so every
// run and every size draws the same sequence. Text columns get codes interned below, and the two
// Money columns get raw integers, which the default markup handler sums as ten-thousandths.
void generate(MemorySource& s, int records, bool hugePages)
{
    const int shop = s.addColumn("OUTPLACE", ColumnKind::Text);
    const int buyer = s.addColumn("OUTCLIENT", ColumnKind::Integer);
    const int goods = s.addColumn("OUTNAMEWARES", ColumnKind::Text);
    const int group = s.addColumn("OUTGROUP", ColumnKind::Text);
    const int first = s.addColumn("OUTFIRSTGROUP", ColumnKind::Text);
    const int date = s.addColumn("OUTDATE", ColumnKind::Date);
    const int month = s.addColumn("OUTMANTHOFYEAR", ColumnKind::Integer);
    const int weekday = s.addColumn("OUTDAYOFWEEK", ColumnKind::Integer);
    const int quantity = s.addColumn("OUTQUANTITY", ColumnKind::Real);
    const int sum = s.addColumn("OUTSUM", ColumnKind::Money);
    const int income = s.addColumn("OUTDELTASUM", ColumnKind::Money);
    // Sizes the columns for records entries before any append; the huge-page request follows it,
    // on the reserved storage.
    s.reserve(static_cast<std::size_t>(records));
    if (hugePages)
        s.adviseHugePages();

    // Dictionary sizes; each name is interned once here, and the records then append only its
    // code.
    constexpr int shops = 60, goodsCount = 20000, groups = 300, firstGroups = 20;
    std::vector<std::int32_t> shopCode, goodsCode, groupCode, firstCode;
    for (int i = 0; i < shops; ++i)
        shopCode.push_back(s.intern(shop, QStringLiteral("Магазин %1").arg(i + 1)));
    for (int i = 0; i < firstGroups; ++i)
        firstCode.push_back(s.intern(first, QStringLiteral("Отдел %1").arg(i + 1)));
    for (int i = 0; i < groups; ++i)
        groupCode.push_back(s.intern(group, QStringLiteral("Группа %1").arg(i + 1)));
    for (int i = 0; i < goodsCount; ++i)
        goodsCode.push_back(s.intern(goods, QStringLiteral("Товар %1").arg(i + 1)));
    const QDate start(2025, 1, 1);
    // Dates are stored as day numbers counted from the engine's day zero, so a record's date is
    // startDays plus its day offset.
    const std::int64_t startDays = start.toJulianDay() - temporal::julianDayOfDayZero;
    std::mt19937_64 random(42);
    for (int r = 0; r < records; ++r) {
        // The group comes from the goods code, and the first-level group comes from the group. So
        // each goods lies in exactly one group, and each group lies in exactly one first-level
        // group. For example, goods 12345 gives group 45 and first-level group 5, which is the
        // two-level row hierarchy the layout groups by.
        const int g = static_cast<int>(random() % goodsCount);
        const int grp = g % groups;
        const int day = static_cast<int>(random() % 365);
        const QDate d = start.addDays(day);
        // The sum lies between 1,000 and 5,000,999 in raw units, never zero. The income below is 0
        // to 39 percent of it, so sum minus income stays positive. Example: amount 10,000 with a
        // draw of 25 gives income 2,500, cost 7,500 and markup 2,500 / 7,500 x 100 = 33.3.
        const std::int64_t amount = static_cast<std::int64_t>(random() % 5000000) + 1000;
        // The random draws happen in a fixed order within each record, so reordering these appends
        // changes the data produced for the same seed.
        s.appendCode(shop, shopCode[random() % shops]);
        s.appendInteger(buyer, static_cast<std::int64_t>(random() % 50000));
        s.appendCode(goods, goodsCode[g]);
        s.appendCode(group, groupCode[grp]);
        s.appendCode(first, firstCode[grp % firstGroups]);
        s.appendInteger(date, startDays + day);
        // Month is 1 to 12 and dayOfWeek is 1 (Monday) to 7, both taken from the same day as the
        // date column.
        s.appendInteger(month, d.month());
        s.appendInteger(weekday, d.dayOfWeek());
        // Quantity runs from 0.000 to 9.999 in steps of 0.001, the three decimals that
        // --decimal-quantity keeps exact in the dataset.
        s.appendReal(quantity, static_cast<double>(random() % 10000) / 1000.0);
        s.appendInteger(sum, amount);
        s.appendInteger(income, amount * static_cast<std::int64_t>(random() % 40) / 100);
        // Each of the eleven columns has received one value by the time endRecord closes the
        // record.
        s.endRecord();
    }
}

// Records of the very large view: every (buyer, week) cell gets records, in a shuffled
// order, so leaf cells are many and small and the record order is not the cell order.
void generateWide(MemorySource& s, int records, int buyers, int weeks)
{
    const int buyer = s.addColumn("OUTCLIENT", ColumnKind::Integer);
    const int week = s.addColumn("OUTWEEK", ColumnKind::Integer);
    const int quantity = s.addColumn("OUTQUANTITY", ColumnKind::Real);
    const int sum = s.addColumn("OUTSUM", ColumnKind::Money);
    const int income = s.addColumn("OUTDELTASUM", ColumnKind::Money);
    s.reserve(static_cast<std::size_t>(records));
    // With the defaults, cells is 100,000 x 50 = 5,000,000; the product is computed in int.
    const int cells = buyers * weeks;
    std::vector<std::int32_t> cellOfRecord(static_cast<std::size_t>(records));
    // Record r goes to cell r % cells, so records past cells wrap around. Every cell gets records
    // once records >= cells, and with fewer records the higher cell numbers stay empty. The
    // default 5,000,000 records give exactly one record per cell.
    for (int r = 0; r < records; ++r)
        cellOfRecord[static_cast<std::size_t>(r)] = r % cells;
    std::mt19937_64 random(7);
    // The seeded shuffle spreads each cell's records over the whole list; the same generator then
    // draws the amounts.
    std::shuffle(cellOfRecord.begin(), cellOfRecord.end(), random);
    for (int r = 0; r < records; ++r) {
        const int cell = cellOfRecord[static_cast<std::size_t>(r)];
        const std::int64_t amount = static_cast<std::int64_t>(random() % 5000000) + 1000;
        // A cell number splits into a buyer from 0 to buyers - 1 and a week from 1 to weeks. For
        // example, cell 123 with 50 weeks is buyer 2, week 24.
        s.appendInteger(buyer, cell / weeks);
        s.appendInteger(week, cell % weeks + 1);
        s.appendReal(quantity, static_cast<double>(random() % 10000) / 1000.0);
        s.appendInteger(sum, amount);
        s.appendInteger(income, amount * static_cast<std::int64_t>(random() % 40) / 100);
        s.endRecord();
    }
}

// The generated records moved into a dataset, for measuring through its adapter.
void copyToDataset(const MemorySource& from, platform::dataset::Dataset& to, int quantityDecimals)
{
    namespace ds = platform::dataset;
    // One field definition per source column, in the same name and order, so dataset column c
    // matches source column c in the fill loop below.
    std::vector<ds::FieldDef> defs;
    for (int c = 0; c < from.columnCount(); ++c) {
        ds::FieldDef d;
        d.name = from.columnName(c);
        switch (from.columnKind(c)) {
        case ColumnKind::Text:
            d.type = ds::DataType::String;
            break;
        case ColumnKind::Real:
            d.type = ds::DataType::Double;
            break;
        case ColumnKind::Money:
            d.type = ds::DataType::Money;
            break;
        case ColumnKind::Date:
            d.type = ds::DataType::Date;
            break;
        // Integer columns, and any kind not listed, become Int32 fields. The generated Integer
        // values (buyers below 100,000, months, weekdays, weeks) fit in 32 bits.
        default:
            d.type = ds::DataType::Int32;
            break;
        }
        defs.push_back(d);
    }
    to.openEmpty(defs);
    ds::RowAppender appender(to);
    appender.reserve(static_cast<std::size_t>(from.recordCount()));
    // Fills the dataset column by column rather than record by record; finish closes the rows once
    // every column is filled.
    for (int c = 0; c < from.columnCount(); ++c) {
        ds::Column& column = appender.column(c);
        // Only the quantity column gets a decimal scale; without --decimal-quantity that scale is
        // 0.
        if (from.columnName(c) == QLatin1String("OUTQUANTITY"))
            column.setDecimalScale(quantityDecimals);
        const ColumnReader reader(from.columnKind(c), from.columnStorage(c));
        for (int r = 0; r < from.recordCount(); ++r) {
            // Reals are copied as doubles, and text is turned from the source's dictionary code
            // back into UTF-8 bytes. Every other kind (Integer, Money, Date) is appended as the
            // raw integer the reader returns.
            if (from.columnKind(c) == ColumnKind::Real) {
                column.appendDouble(reader.real(r));
            } else if (from.columnKind(c) == ColumnKind::Text) {
                const QByteArray utf8 =
                    from.dictionaryText(c, static_cast<std::int32_t>(reader.integer(r))).toUtf8();
                column.appendUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
            } else {
                column.appendRaw(reader.integer(r));
            }
        }
    }
    appender.finish();
}

// Selects which markup handler addMeasures installs: Columns is the default, and the other three
// come from --money-markup, --gathered-markup and --part-markup.
enum class Handler
{
    Columns,
    Money,
    GatheredMoney,
    PartMoney,
};

// The data fields of both layouts: three sums and the markup; inside an update.
void addMeasures(PivotEngine& e, bool withMarkup, Handler handler)
{
    // Data positions 0 to 3 fix the order of the data fields. sum and income are kept because
    // every markup handler reads them.
    e.addField("Количество", "OUTQUANTITY", PivotArea::Data, 0);
    PivotField& sum = e.addField("Сумма по документу", "OUTSUM", PivotArea::Data, 1);
    PivotField& income = e.addField("Доход", "OUTDELTASUM", PivotArea::Data, 2);
    if (!withMarkup)
        return;
    // The markup has an empty source column name and gets its value only from the custom handler
    // below.
    PivotField& markup = e.addField("Торговая надбавка", "", PivotArea::Data, 3);
    markup.setSummaryType(SummaryType::Custom);
    // Each handler below keeps its running sums in locals and writes only to the cell it is given,
    // so cells computed at the same time share no state.
    markup.setCustomSummaryConcurrent(true);
    if (handler == Handler::PartMoney) {
        // Money sums over the gathered values read in place, part by part of the record
        // list: totals are not copied together.
        markup.setOnCalculateCustomSummary([&sum, &income](PivotField&, PivotCustomSummary& cell) {
            Money cost, gain;
            // Each part's record count n sizes the two arrays that moneys returns for that part. A
            // cell with no parts leaves cost at zero and gets no value.
            for (int part = 0; part < cell.partCount(); ++part) {
                const int n = cell.part(part).size();
                const Money* sums = cell.moneys(sum, part);
                const Money* incomes = cell.moneys(income, part);
                for (int i = 0; i < n; ++i) {
                    cost += sums[i] - incomes[i];
                    gain += incomes[i];
                }
            }
            // A cell whose cost is zero or less gets no markup, which also keeps the division from
            // dividing by zero.
            if (cost.raw() > 0)
                cell.SetSummaryByIndex(SummaryType::Custom, gain.toDouble() / cost.toDouble() * 100.0);
        });
    } else if (handler == Handler::GatheredMoney) {
        // Money sums over the cell's values that the engine gathered in record-list order.
        markup.setOnCalculateCustomSummary([&sum, &income](PivotField&, PivotCustomSummary& cell) {
            // The gathered arrays are in record-list order, so index i of sums and of incomes
            // refers to the same record; n bounds both.
            const int n = cell.recordCount();
            const Money* sums = cell.moneys(sum);
            const Money* incomes = cell.moneys(income);
            Money cost, gain;
            for (int i = 0; i < n; ++i) {
                cost += sums[i] - incomes[i];
                gain += incomes[i];
            }
            if (cost.raw() > 0)
                cell.SetSummaryByIndex(SummaryType::Custom, gain.toDouble() / cost.toDouble() * 100.0);
        });
    } else if (handler == Handler::Money) {
        // The handler as system code writes it: Money running sums through moneyAt.
        markup.setOnCalculateCustomSummary([&sum, &income](PivotField&, PivotCustomSummary& cell) {
            Money cost, gain;
            // Reads the values of each record through the fields by record number, with three
            // moneyAt calls per record.
            for (int r : cell.Records()) {
                cost += sum.moneyAt(r) - income.moneyAt(r);
                gain += income.moneyAt(r);
            }
            if (cost.raw() > 0)
                cell.SetSummaryByIndex(SummaryType::Custom, gain.toDouble() / cost.toDouble() * 100.0);
        });
    } else {
        // The same sums in ten-thousandths read straight from the columns (exact, as
        // Money's are), with the values of later records prefetched.
        markup.setOnCalculateCustomSummary([&sum, &income](PivotField&, PivotCustomSummary& cell) {
            // Raw ten-thousandths are summed in 64 bits. Even 5,000,000 records of at most
            // 5,000,999 each total about 2.5e13, far inside the range.
            std::int64_t cost = 0, gain = 0;
            const ColumnReader& s = sum.reader();
            const ColumnReader& in = income.reader();
            const PivotRecordList& records = cell.Records();
            const int n = records.size();
            for (int i = 0; i < n; ++i) {
                // Prefetches the record 16 places ahead; the bound check stops the last 16
                // iterations from indexing past the list.
                if (i + 16 < n) {
                    s.prefetch(records[i + 16]);
                    in.prefetch(records[i + 16]);
                }
                const int r = records[i];
                // The income is read once and used in both sums.
                const std::int64_t g = in.integer(r);
                cost += s.integer(r) - g;
                gain += g;
            }
            // Same guard as the Money handlers; the conversion to double happens only for the
            // final ratio.
            if (cost > 0)
                cell.SetSummaryByIndex(SummaryType::Custom, double(gain) / double(cost) * 100.0);
        });
    }
}

// Builds the sales layout: rows are the first-level group, then the group (positions 0 and 1), and
// the month is in the columns. The other fields are added without an area. Everything sits between
// beginUpdate and endUpdate, which addMeasures expects.
void layout(PivotEngine& e, bool withMarkup, Handler handler)
{
    e.beginUpdate();
    e.addField("Склад", "OUTPLACE");
    e.addField("Покупатель", "OUTCLIENT");
    e.addField("Товар", "OUTNAMEWARES");
    e.addField("Товарная группа", "OUTGROUP", PivotArea::Row, 1);
    e.addField("Группа 1-го уровня", "OUTFIRSTGROUP", PivotArea::Row, 0);
    e.addField("Дата", "OUTDATE");
    e.addField("Месяц", "OUTMANTHOFYEAR", PivotArea::Column, 0);
    e.addField("День недели", "OUTDAYOFWEEK");
    addMeasures(e, withMarkup, handler);
    e.endUpdate();
}

void wideLayout(PivotEngine& e, bool withMarkup, Handler handler)
{
    e.beginUpdate();
    PivotOptions options;
    // Turns off both subtotals and both grand totals, so the view holds only the buyer x week leaf
    // cells.
    options.columnTotals = options.rowTotals = false;
    options.columnGrandTotals = options.rowGrandTotals = false;
    e.setOptions(options);
    e.addField("Покупатель", "OUTCLIENT", PivotArea::Row, 0);
    e.addField("Неделя", "OUTWEEK", PivotArea::Column, 0);
    addMeasures(e, withMarkup, handler);
    e.endUpdate();
}

// Generation, layout and index build run once, outside the timed spans, so only recalculate is
// measured. invalidate before each run makes every recalculation a full one.
void runWide(int records, int runs, bool withMarkup, Handler handler)
{
    constexpr int buyers = 100000, weeks = 50;
    MemorySource source;
    generateWide(source, records, buyers, weeks);
    PivotEngine engine;
    wideLayout(engine, withMarkup, handler);
    engine.setSource(&source);
    engine.buildIndexes();
    // hardware_concurrency may report 0, so the count printed for the all-threads run is at least
    // 1.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    engine.setThreadCount(1);
    const double oneCoreMs = bestMs(
        runs, [&] { engine.invalidate(); }, [&] { engine.recalculate(); });
    // Thread count 0 is the run printed under the all-cores line.
    engine.setThreadCount(0);
    const double allCoresMs = bestMs(
        runs, [&] { engine.invalidate(); }, [&] { engine.recalculate(); });
    std::printf("very large view: %d records over %d x %d cells, totals off%s\n", records, buyers, weeks,
                withMarkup ? "" : ", without the markup");
    std::printf("  view: %d rows x %d columns\n", engine.viewRowCount(), engine.viewColumnCount());
    std::printf("  full recalculation, 1 core:       %8.1f ms\n", oneCoreMs);
    std::printf("  full recalculation, %u cores:      %8.1f ms\n", cores, allCoresMs);
    // Engine memory is divided by the record count, once for the part perRecordBytes reports and
    // once for the whole.
    std::printf("  engine bytes per record: %.1f growing with records, %.1f in all\n",
                static_cast<double>(engine.perRecordBytes()) / records,
                static_cast<double>(engine.memoryBytes()) / records);
    std::fflush(stdout);
}

void run(int records, int runs, bool withMarkup, Handler handler, bool hugePages, bool throughDataset,
         int quantityDecimals)
{
    MemorySource source;
    // Generation is timed once, directly, not through bestMs.
    const auto genStart = std::chrono::steady_clock::now();
    generate(source, records, hugePages);
    const double genMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - genStart).count();
    PivotEngine engine;
    layout(engine, withMarkup, handler);
    // With --dataset the records are copied into the dataset, and the adapter joins it to the
    // engine in place of setSource. The dataset and adapter are declared after the engine, so they
    // are destroyed before it.
    platform::dataset::Dataset dataset;
    std::unique_ptr<DatasetPivotSource> adapter;
    if (throughDataset) {
        copyToDataset(source, dataset, quantityDecimals);
        adapter = std::make_unique<DatasetPivotSource>(dataset, engine);
    } else {
        engine.setSource(&source);
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());

    // dropIndexes before each run makes buildIndexes start from nothing every time.
    const double indexMs = bestMs(
        runs, [&] { engine.dropIndexes(); }, [&] { engine.buildIndexes(); });
    engine.setThreadCount(1);
    const double oneCoreMs = bestMs(
        runs, [&] { engine.invalidate(); }, [&] { engine.recalculate(); });
    engine.setThreadCount(0);
    const double allCoresMs = bestMs(
        runs, [&] { engine.invalidate(); }, [&] { engine.recalculate(); });

    // Re-pivot: the month moves from the columns to the front of the rows, and back.
    PivotField& month = *engine.GetFieldByName("Месяц");
    // inRows tracks which side the month is on across runs. Each measured call moves the month to
    // the other side and recalculates, with an empty prepare, so the move is inside the timing.
    // Example: with 3 runs the all-cores batch leaves the month in the rows, and the one-core
    // batch starts by moving it back.
    bool inRows = false;
    const double repivotMs = bestMs(
        runs, [] {},
        [&] {
            month.moveTo(inRows ? PivotArea::Column : PivotArea::Row, 0);
            inRows = !inRows;
            engine.recalculate();
        });
    engine.setThreadCount(1);
    const double repivotOneMs = bestMs(
        runs, [] {},
        [&] {
            month.moveTo(inRows ? PivotArea::Column : PivotArea::Row, 0);
            inRows = !inRows;
            engine.recalculate();
        });
    // Puts the month back in the columns if it ended in the rows, then recalculates with all
    // threads, so the view size printed below belongs to the original layout.
    if (inRows)
        month.moveTo(PivotArea::Column, 0);
    engine.setThreadCount(0);
    engine.recalculate();

    // The source size comes from the dataset when one is used. In the second label, huge pages
    // take priority over the dataset labels.
    std::printf("records: %d (generated in %.0f ms; source %.1f bytes per record)%s%s\n", records, genMs,
                static_cast<double>(throughDataset ? dataset.memoryBytes() : source.memoryBytes()) / records,
                !withMarkup                         ? ", without the markup"
                : handler == Handler::Money         ? ", markup in Money"
                : handler == Handler::GatheredMoney ? ", markup in Money over gathered values"
                : handler == Handler::PartMoney     ? ", markup in Money over gathered values by part"
                                                    : "",
                hugePages                               ? ", source on huge pages"
                : throughDataset && quantityDecimals > 0 ? ", read through a dataset, quantity summed as decimals"
                : throughDataset                         ? ", read through a dataset"
                                                         : "");
    std::printf("  view: %d rows x %d columns\n", engine.viewRowCount(), engine.viewColumnCount());
    std::printf("  index build:                      %8.1f ms\n", indexMs);
    std::printf("  full recalculation, 1 core:       %8.1f ms\n", oneCoreMs);
    std::printf("  full recalculation, %u cores:      %8.1f ms\n", cores, allCoresMs);
    std::printf("  re-pivot after a field move, 1 core:  %8.1f ms\n", repivotOneMs);
    std::printf("  re-pivot after a field move, %u cores: %8.1f ms\n", cores, repivotMs);
    std::printf("  engine bytes per record: %.1f growing with records, %.1f in all\n",
                static_cast<double>(engine.perRecordBytes()) / records,
                static_cast<double>(engine.memoryBytes()) / records);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    int runs = 3;
    bool withMarkup = true;
    bool hugePages = false;
    Handler handler = Handler::Columns;
    bool throughDataset = false;
    int quantityDecimals = 0;
    bool wide = false;
    int wideRecords = 5000000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--records") == 0) {
            // --records takes every following argument up to the next one that starts with '-', so
            // "--records 1000000 5000000" gives two sales runs. atoi turns a non-number into 0.
            while (i + 1 < argc && argv[i + 1][0] != '-')
                sizes.push_back(std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--no-markup") == 0) {
            withMarkup = false;
        } else if (std::strcmp(argv[i], "--money-markup") == 0) {
            handler = Handler::Money;
        } else if (std::strcmp(argv[i], "--gathered-markup") == 0) {
            handler = Handler::GatheredMoney;
        } else if (std::strcmp(argv[i], "--part-markup") == 0) {
            handler = Handler::PartMoney;
        } else if (std::strcmp(argv[i], "--dataset") == 0) {
            throughDataset = true;
        } else if (std::strcmp(argv[i], "--decimal-quantity") == 0) {
            // The decimal scale only matters with --dataset, since run passes it on only to
            // copyToDataset.
            quantityDecimals = 3;
        } else if (std::strcmp(argv[i], "--huge-pages") == 0) {
            hugePages = true;
        } else if (std::strcmp(argv[i], "--wide") == 0) {
            wide = true;
        } else if (std::strcmp(argv[i], "--wide-records") == 0 && i + 1 < argc) {
            wideRecords = std::max(1, std::atoi(argv[++i]));
        }
    }
    // The default sizes apply only when neither --records nor --wide is given. --wide alone
    // measures just the very large view.
    if (sizes.empty() && !wide)
        sizes = {1000000, 5000000};
    // All sales sizes run first, in the order given, and the very large view runs last.
    for (int records : sizes)
        run(records, runs, withMarkup, handler, hugePages, throughDataset, quantityDecimals);
    if (wide)
        runWide(wideRecords, runs, withMarkup, handler);
    return 0;
}
