#include "data/PeriodLoads.h"

#include "platform/dataset/column.h"
#include "platform/dataset/query.h"

#include <QHash>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace PeriodLoads {

using platform::dataset::Column;
using platform::dataset::DateSpan;
using platform::dataset::LoadedPart;
using platform::dataset::LoadPart;
using platform::dataset::PeriodLoader;
using platform::dataset::SplitUnit;

namespace {

const QString lastPeriodParam = QStringLiteral("ENABLELASTPERIOD");
const QString deltaField = QStringLiteral("OUTDELTASUM");
const QString shareField = QStringLiteral("OUTPIESOFDELTASUM");
const QString yearBackParam = QStringLiteral("INCHOICEWARESGROUP");
const QString waresField = QStringLiteral("OUTWARES");
const QString supplierField = QStringLiteral("OUTCLIENT");

// What the procedure divides by when the lines have no income: every share is 0.
constexpr double noIncome = 1e300;

DateSpan queryPeriod(platform::dataset::Query& query)
{
    const auto date = [&](const char* name) {
        const platform::db::Param& p = query.paramByName(QString::fromLatin1(name));
        return p.kind() == platform::db::Param::Kind::Date ? platform::db::iscToDate(p.iscDate()) : QDate();
    };
    return {date(firstDateParam), date(lastDateParam)};
}

// A line's income as the procedure computes it before any rounding: "SUM" - SELFPRICE *
// QUANTITY, exact in ten-millionths (scale 4 times scale 3). OUTDELTASUM carries it as a
// double, from which the ten-millionths come back exactly for any income of a line.
using Wide = __int128;

Wide lineIncome(double delta)
{
    return static_cast<Wide>(std::llround(delta * 1e7));
}

// Ten-millionths rounded to the procedure's NUMERIC(18,4), half away from zero.
std::int64_t toIncome(Wide tenMillionths)
{
    const Wide half = 500;
    return static_cast<std::int64_t>(tenMillionths >= 0 ? (tenMillionths + half) / 1000
                                                        : (tenMillionths - half) / 1000);
}

struct PartIncome
{
    // What the statement divided its shares by, read back from its largest line:
    // that line's income over its share (NUMERIC(18,4), ten-thousandths).
    std::int64_t divisor = 0;
    // The exact sum of the incomes of its lines.
    Wide lines = 0;
};

// Runs `work` for every part, the parts spread over the machine's cores: each part's
// columns are its own, so the parts need no lock between them.
void forEachPart(std::vector<LoadedPart*>& parts, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next{0};
    std::mutex errorMutex;
    std::exception_ptr error;
    const auto run = [&] {
        for (std::size_t k; (k = next++) < parts.size();) {
            try {
                work(k);
            } catch (...) {
                const std::lock_guard lock(errorMutex);
                if (!error)
                    error = std::current_exception();
            }
        }
    };
    const std::size_t helpers =
        std::min<std::size_t>(parts.size(), static_cast<std::size_t>(std::max(1, QThread::idealThreadCount()))) - 1;
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < helpers; ++t)
        threads.emplace_back(run);
    run();
    for (std::thread& thread : threads)
        thread.join();
    if (error)
        std::rethrow_exception(error);
}

PartIncome partIncome(LoadedPart& part)
{
    const Column& delta = part.column(deltaField);
    const Column& share = part.column(shareField);
    PartIncome income;
    double best = 0;
    double divisor = 0;
    for (int row = 0; row < part.rowCount(); ++row) {
        const double d = delta.doubleAt(row);
        const double s = share.doubleAt(row);
        income.lines += lineIncome(d);
        if (s != 0 && std::abs(d) > std::abs(best)) {
            best = d;
            divisor = d / s;
        }
    }
    if (std::isfinite(divisor) && std::abs(divisor) < 1e200)
        income.divisor = std::llround(divisor * 10000.0);
    return income;
}

// The shares of every line over the income of the whole load, as the single
// statement computes them: the period's income, plus the year back's. The income of a
// statement is the rounded sum of its lines' incomes; where the lines of a part do not
// add up to what its statement divided by (lines the statement counted but did not
// return), the parts' own divisors are added instead.
void shareOverWholeLoad(std::vector<LoadedPart*>& parts, std::size_t periodParts)
{
    Wide periodLines = 0, yearBackLines = 0;
    std::int64_t periodDivisors = 0, yearBackDivisors = 0;
    bool linesAddUp = true;
    std::vector<PartIncome> incomes(parts.size());
    forEachPart(parts, [&](std::size_t k) { incomes[k] = partIncome(*parts[k]); });
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const PartIncome& income = incomes[k];
        linesAddUp = linesAddUp && toIncome(income.lines) == income.divisor;
        (k < periodParts ? periodLines : yearBackLines) += income.lines;
        (k < periodParts ? periodDivisors : yearBackDivisors) += income.divisor;
    }
    const std::int64_t period = linesAddUp ? toIncome(periodLines) : periodDivisors;
    const std::int64_t yearBack = linesAddUp ? toIncome(yearBackLines) : yearBackDivisors;
    double total = 0;
    total += static_cast<double>(period) / 10000.0;
    if (periodParts < parts.size())
        total += static_cast<double>(yearBack) / 10000.0;
    if (total == 0)
        total = noIncome;
    forEachPart(parts, [&](std::size_t k) {
        LoadedPart& part = *parts[k];
        const Column& delta = part.column(deltaField);
        Column& share = part.column(shareField);
        for (int row = 0; row < part.rowCount(); ++row)
            if (!delta.isNull(row))
                share.setDouble(row, delta.doubleAt(row) / total);
    });
}

bool isEndOfFebruary(const QDate& day)
{
    return day.month() == 2 && day.day() >= 28;
}

// The supplier of every goods item that has one, for a period ending on `periodEnd`.
QHash<qint32, QString> suppliersAt(platform::dataset::Query& query, const QDate& periodEnd)
{
    platform::dataset::Query suppliers(*query.connection());
    suppliers.setTransaction(query.transaction());
    suppliers.sql().setText(QStringLiteral("select IDWARES, NAME from CTG_WARES_SUPPLIER(:INDATE2)"));
    suppliers.paramByName(QStringLiteral("INDATE2")).setDate(periodEnd);
    suppliers.open();
    QHash<qint32, QString> names;
    names.reserve(suppliers.recordCount());
    const platform::dataset::Field& wares = suppliers.fieldByName(QStringLiteral("IDWARES"));
    const platform::dataset::Field& name = suppliers.fieldByName(QStringLiteral("NAME"));
    for (int row = 0; row < suppliers.recordCount(); ++row)
        names.insert(wares.valueAt(row).toInt(), name.valueAt(row).toString());
    suppliers.close();
    return names;
}

void putBackSuppliers(std::vector<LoadedPart*>& parts, const QHash<qint32, QString>& names)
{
    for (LoadedPart* part : parts) {
        const Column& wares = part->column(waresField);
        Column& supplier = part->column(supplierField);
        for (int row = 0; row < part->rowCount(); ++row) {
            const auto name = wares.isNull(row) ? names.cend() : names.constFind(wares.int32At(row));
            if (name == names.cend())
                supplier.setNull(row);
            else
                supplier.setValue(row, *name);
        }
    }
}

// Parts that may end on any boundary of the unit, their rows as fetched.
bool loadOnEvery(PeriodLoader& loader, SplitUnit unit)
{
    loader.setUnit(unit);
    loader.setBoundaryRule({});
    loader.setPartsFetched({});
    return loader.load();
}

} // namespace

bool loadSales(PeriodLoader& loader)
{
    platform::dataset::Query& query = loader.query();
    const DateSpan period = queryPeriod(query);
    const platform::db::Param& flag = query.paramByName(lastPeriodParam);
    const bool lastPeriod = flag.kind() == platform::db::Param::Kind::Integer && flag.intValue() == 1;
    loader.setUnit(SplitUnit::Day);
    if (lastPeriod)
        loader.setBoundaryRule([](const QDate& day) { return !isEndOfFebruary(day); });
    else
        loader.setBoundaryRule({});
    const std::vector<DateSpan> spans = loader.split(period);
    if (spans.size() <= 1) {
        loader.setPartsFetched({});
        return loader.load({{period, {}}});
    }
    std::vector<LoadPart> parts;
    for (const DateSpan& span : spans)
        parts.push_back({span, {{lastPeriodParam, 0}}});
    if (lastPeriod)
        for (const DateSpan& span : spans)
            parts.push_back({{span.first.addYears(-1), span.last.addYears(-1)}, {{lastPeriodParam, 0}}});
    const std::size_t periodParts = spans.size();
    loader.setPartsFetched([periodParts](std::vector<LoadedPart*>& fetched) { shareOverWholeLoad(fetched, periodParts); });
    const bool loaded = loader.load(parts);
    loader.setPartsFetched({});
    return loaded;
}

bool loadDaily(PeriodLoader& loader)
{
    return loadOnEvery(loader, SplitUnit::Day);
}

bool loadCheques(PeriodLoader& loader, bool wholeCheques)
{
    if (!wholeCheques)
        return loadDaily(loader);
    loader.setPartsFetched({});
    return loader.load({{queryPeriod(loader.query()), {}}});
}

bool loadMonthly(PeriodLoader& loader)
{
    return loadOnEvery(loader, SplitUnit::Month);
}

bool loadCategories(PeriodLoader& loader)
{
    platform::dataset::Query& query = loader.query();
    const DateSpan period = queryPeriod(query);
    const platform::db::Param& flag = query.paramByName(yearBackParam);
    const bool yearBack = flag.kind() == platform::db::Param::Kind::Integer && flag.intValue() == 1;
    loader.setUnit(SplitUnit::Month);
    loader.setBoundaryRule({});
    loader.setPartsFetched({});
    const std::vector<DateSpan> spans = loader.split(period);
    if (spans.size() <= 1)
        return loader.load({{period, {}}});
    std::vector<LoadPart> parts;
    for (const DateSpan& span : spans)
        parts.push_back({span, {{yearBackParam, 0}}});
    if (yearBack) {
        const DateSpan back{period.first.addYears(-1),
                            std::min(period.last.addYears(-1), period.first.addDays(-1))};
        if (back.first <= back.last)
            for (const DateSpan& span : loader.split(back))
                parts.push_back({span, {{yearBackParam, 0}}});
    }
    const QDate periodEnd = period.last;
    loader.setPartsFetched([&query, periodEnd](std::vector<LoadedPart*>& fetched) {
        putBackSuppliers(fetched, suppliersAt(query, periodEnd));
    });
    const bool loaded = loader.load(parts);
    loader.setPartsFetched({});
    return loaded;
}

} // namespace PeriodLoads
