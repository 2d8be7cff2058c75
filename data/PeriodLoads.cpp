#include "data/PeriodLoads.h"

#include "platform/dataset/column.h"
#include "platform/dataset/parallelwork.h"
#include "platform/dataset/query.h"
#include "platform/ui/apperror.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <functional>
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
// Tells CHOICE_DATA_FOR_SELL_2 in a part's transaction that the shares are the
// caller's: the procedure then leaves out its scan for the income of its lines.
const QString salesSharesByCaller = QStringLiteral("SALES_SHARES_BY_CALLER");
// What the procedure tells back: the exact income of the lines it scanned.
const QString salesIncome = QStringLiteral("SALES_INCOME");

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

// The exact income of a part's lines, added up here.
Wide linesIncome(LoadedPart& part)
{
    const Column& delta = part.column(deltaField);
    Wide income = 0;
    for (int row = 0; row < part.rowCount(); ++row)
        if (!delta.isNull(row))
            income += lineIncome(delta.doubleAt(row));
    return income;
}

// The exact income of the lines a part's statement scanned, as it told it back: a
// decimal of seven places ("1234.5678900", "-0.1000000", "0").
Wide publishedIncome(const LoadedPart& part)
{
    const QString text = part.context(salesIncome).trimmed();
    if (text.isEmpty())
        throw platform::AppError(QStringLiteral("Процедура продаж не сообщила доход части периода"));
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringView digits = QStringView(text).mid(negative ? 1 : 0);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? digits : digits.left(point);
    const QString fraction = (point < 0 ? QString() : digits.mid(point + 1).toString()).leftJustified(7, u'0');
    bool wholeOk = false, fractionOk = false;
    const qlonglong units = whole.isEmpty() ? 0 : whole.toLongLong(&wholeOk);
    const qlonglong tenMillionths = fraction.toLongLong(&fractionOk);
    if ((!whole.isEmpty() && !wholeOk) || !fractionOk || fraction.size() != 7)
        throw platform::AppError(QStringLiteral("Процедура продаж не сообщила доход части периода: «%1»").arg(text));
    const Wide income = static_cast<Wide>(units) * 10000000 + tenMillionths;
    return negative ? -income : income;
}

// The shares of every line over the income of the whole load, in percent, as the
// single statement computes them (income / total * 100, in that order, so that the
// doubles agree to the last bit): the period's income, plus the year back's, each the
// exact income of its lines rounded once. When the query keeps every line, its
// lines are that income; when it drops some, each part's statement tells its own.
// The parts' columns are their own: each part is worked on by a thread of its own.
void shareOverWholeLoad(std::vector<LoadedPart*>& parts, std::size_t periodParts, SalesRows rows)
{
    std::vector<Wide> incomes(parts.size());
    platform::dataset::forEachInParallel(parts.size(), [&](std::size_t k) {
        incomes[k] = rows == SalesRows::EveryLine ? linesIncome(*parts[k]) : publishedIncome(*parts[k]);
    });
    Wide period = 0, yearBack = 0;
    for (std::size_t k = 0; k < parts.size(); ++k)
        (k < periodParts ? period : yearBack) += incomes[k];
    double total = 0;
    total += static_cast<double>(toIncome(period)) / 10000.0;
    if (periodParts < parts.size())
        total += static_cast<double>(toIncome(yearBack)) / 10000.0;
    if (total == 0)
        total = noIncome;
    platform::dataset::forEachInParallel(parts.size(), [&](std::size_t k) {
        LoadedPart& part = *parts[k];
        const Column& delta = part.column(deltaField);
        Column& share = part.column(shareField);
        for (int row = 0; row < part.rowCount(); ++row)
            if (!delta.isNull(row))
                share.setDouble(row, delta.doubleAt(row) / total * 100);
    });
}

// Whether the database's CHOICE_DATA_FOR_SELL_2 tells a caller the income of its lines.
bool salesProcedureTellsIncome(platform::dataset::Query& query)
{
    platform::dataset::Query source(*query.connection());
    source.setTransaction(query.transaction());
    source.sql().setText(QStringLiteral("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME = "
                                        "'CHOICE_DATA_FOR_SELL_2' and RDB$PROCEDURE_SOURCE containing :NAME"));
    source.paramByName(QStringLiteral("NAME")).setValue(salesIncome);
    source.open();
    const bool tells = source.field(0).valueAt(0).toInt() > 0;
    source.close();
    return tells;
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

bool loadSales(PeriodLoader& loader, SalesRows rows)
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
    // Without every line, the parts need the procedure to tell their income; a
    // database whose procedure predates that loads the period as one statement.
    if (spans.size() <= 1 || (rows == SalesRows::SomeLines && !salesProcedureTellsIncome(query))) {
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
    loader.setPartsFetched(
        [periodParts, rows](std::vector<LoadedPart*>& fetched) { shareOverWholeLoad(fetched, periodParts, rows); });
    loader.setPartContext({{salesSharesByCaller, rows == SalesRows::EveryLine ? QStringLiteral("LINES")
                                                                                : QStringLiteral("INCOME")}});
    loader.setPartReadBack(rows == SalesRows::EveryLine ? QStringList() : QStringList{salesIncome});
    const bool loaded = loader.load(parts);
    loader.setPartsFetched({});
    loader.setPartContext({});
    loader.setPartReadBack({});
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
