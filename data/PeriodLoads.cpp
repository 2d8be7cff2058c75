#include "data/PeriodLoads.h"

#include "data/IdTexts.h"
#include "data/SalesLines.h"
#include "data/SchemaChecks.h"
#include "platform/dataset/column.h"
#include "platform/dataset/parallelwork.h"
#include "platform/dataset/query.h"
#include "platform/ui/apperror.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <functional>
#include <optional>
#include <span>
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
// The ids CTG_RECORDS gives where CHOICE_DATA_FS4MCTG gives the names.
const QString placeId = QStringLiteral("IDPLACE");
const QString firmId = QStringLiteral("IDFIRM");
// Tells CHOICE_DATA_FS4MCTG in a part's transaction that the caller names the
// records' suppliers: the procedure then leaves them out (see suppliersAt).
const QString categorySupplierByCaller = QStringLiteral("CTG_SUPPLIER_BY_CALLER");
// Tells CHOICE_DATA_FOR_SELL_2 in a part's transaction that the shares are the
// caller's: the procedure then leaves out its scan for the income of its lines.
const QString salesSharesByCaller = QStringLiteral("SALES_SHARES_BY_CALLER");
// What the procedure tells back: the exact income of the lines it scanned.
const QString salesIncome = QStringLiteral("SALES_INCOME");
// Tells CHOICE_DATA_FOR_SELL_2 in a load's transaction that the goods texts of its
// lines are the caller's: the procedure leaves them NULL (see goodsTextsOf).
const QString salesTextsByCaller = QStringLiteral("SALES_TEXTS_BY_CALLER");
const QString groupParam = QStringLiteral("INCHOICEWARESGROUP");
// The lines' goods texts, in the columns of SALES_WARES_TEXTS.
const std::array<QString, 4> goodsTextFields{QStringLiteral("OUTNAMEWARES"), QStringLiteral("OUTEDIZ"),
                                             QStringLiteral("OUTGROUP"), QStringLiteral("OUTFIRSTGROUP")};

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
    const QString fraction =
        (point < 0 ? QString() : digits.mid(point + 1).toString()).leftJustified(7, u'0');
    bool wholeOk = false, fractionOk = false;
    const qlonglong units = whole.isEmpty() ? 0 : whole.toLongLong(&wholeOk);
    const qlonglong tenMillionths = fraction.toLongLong(&fractionOk);
    if ((!whole.isEmpty() && !wholeOk) || !fractionOk || fraction.size() != 7)
        throw platform::AppError(
            QStringLiteral("Процедура продаж не сообщила доход части периода: «%1»").arg(text));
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

// Whether the database's CHOICE_DATA_FOR_SELL_2 knows a context variable of its
// callers: a database made before the procedure did keeps its older ways.
bool salesProcedureKnows(platform::dataset::Query& query, const QString& variable)
{
    return SchemaChecks::procedureMentions(query, QStringLiteral("CHOICE_DATA_FOR_SELL_2"), variable);
}

// The goods texts of the lines' goods group (0: every goods item) by goods id, in the
// order of goodsTextFields: the name, the unit, the goods item's group and the
// first-level group above it.
IdTexts::TextsById goodsTextsOf(platform::dataset::Query& query)
{
    const platform::db::Param& group = query.paramByName(groupParam);
    return IdTexts::read(
        query,
        QStringLiteral("select IDWARES, NAME, EDIZ, GROUPNAME, TOPNAME from SALES_WARES_TEXTS(:INGROUP)"),
        {{QStringLiteral("INGROUP"), group.isNull() ? 0 : static_cast<qint32>(group.intValue())}});
}

// Puts the goods texts into a part's lines by OUTWARES. The procedure joined its
// lines to the same goods, so every line's goods item has its texts.
void putGoodsTexts(LoadedPart& part, const IdTexts::TextsById& texts)
{
    IdTexts::put(part, IdTexts::idsIn(part.column(waresField)), texts, goodsTextFields);
}

bool isEndOfFebruary(const QDate& day)
{
    return day.month() == 2 && day.day() >= 28;
}

const std::array<QString, 1> supplierFields{QStringLiteral("OUTCLIENT")};

// The supplier of every goods item that has one, for a period ending on `periodEnd`.
IdTexts::TextsById suppliersAt(platform::dataset::Query& query, const QDate& periodEnd)
{
    return IdTexts::read(query, QStringLiteral("select IDWARES, NAME from CTG_WARES_SUPPLIER(:INDATE2)"),
                         {{QStringLiteral("INDATE2"), periodEnd}});
}

// The category parts' statement: the window's own (its records, and with the data
// buffer only those of the user's goods) with the records of CTG_RECORDS, ids and
// figures, instead of those of CHOICE_DATA_FS4MCTG, whose texts the loader puts in
// (putCategoryTexts). None for any other text, or from a database without CTG_RECORDS.
std::optional<platform::dataset::PartStatement> categoryPartStatement(platform::dataset::Query& query)
{
    static const QRegularExpression ownRecords(
        QStringLiteral("^\\s*select\\s+sk\\.\\*\\s+from\\s+CHOICE_DATA_FS4MCTG\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    const QString sql = query.effectiveSql();
    const QRegularExpressionMatch own = ownRecords.match(sql);
    if (!own.hasMatch())
        return std::nullopt;
    if (!hasCategoryRecords(query))
        return std::nullopt;
    platform::dataset::PartStatement statement;
    statement.sql = QStringLiteral("select sk.* from CTG_RECORDS(") + sql.mid(own.capturedEnd());
    statement.fields = query.resultFields();
    for (const QString& id : {placeId, firmId})
        statement.addIdHelper(id);
    return statement;
}

// The texts of the category records, read once per load: a few thousand goods items',
// a few dozen places' and firms'.
struct CategoryTexts
{
    IdTexts::TextsById goods;
    IdTexts::TextsById suppliers;
    IdTexts::TextsById places;
    IdTexts::TextsById firms;
};

const std::array<QString, 7> categoryGoodsFields{QStringLiteral("OUTNAMEWARES"),  QStringLiteral("OUTGROUP"),
                                                 QStringLiteral("OUTFIRSTGROUP"), QStringLiteral("OUTLEVEL1"),
                                                 QStringLiteral("OUTLEVEL2"),     QStringLiteral("OUTLEVEL3"),
                                                 QStringLiteral("OUTLEVEL4")};
const std::array<QString, 1> placeFields{QStringLiteral("OUTPLACE")};
const std::array<QString, 1> firmFields{QStringLiteral("OUTFIRM")};

CategoryTexts categoryTextsOf(platform::dataset::Query& query, const QDate& periodEnd)
{
    return {IdTexts::read(query,
                          QStringLiteral("select IDWARES, NAME, GROUPNAME, FIRSTGROUPNAME, LEVEL1, LEVEL2, "
                                         "LEVEL3, LEVEL4 from CTG_WARES_TEXTS")),
            suppliersAt(query, periodEnd),
            IdTexts::read(query, QStringLiteral("select ID, NAME from LISTPLACE")),
            IdTexts::read(query, QStringLiteral("select ID, NAME from LISTFIRM"))};
}

// The texts CHOICE_DATA_FS4MCTG gives a record of CTG_RECORDS, by its ids.
void putCategoryTexts(LoadedPart& part, const CategoryTexts& texts)
{
    const Column& wares = part.column(waresField);
    IdTexts::put(part, IdTexts::idsIn(wares), texts.goods, categoryGoodsFields);
    IdTexts::put(part, IdTexts::idsIn(wares), texts.suppliers, supplierFields);
    IdTexts::put(part, IdTexts::idsIn(part.column(placeId)), texts.places, placeFields);
    IdTexts::put(part, IdTexts::idsIn(part.column(firmId)), texts.firms, firmFields);
}

// Puts a loader's handlers, context variables and part statement back to none when a
// load that set them ends, also by an error.
struct HandlersReset
{
    PeriodLoader& loader;
    ~HandlersReset()
    {
        loader.setPartsFetched({});
        loader.setPartContext({});
        loader.setPartReadBack({});
        loader.setPartStatement({});
    }
};

// Parts that may end on any boundary of the unit, their rows as fetched.
bool loadOnEvery(PeriodLoader& loader, SplitUnit unit)
{
    loader.setUnit(unit);
    loader.setBoundaryRule({});
    loader.setPartsFetched({});
    return loader.load();
}

// What a load's parts-fetched handler needs beside the rows (the texts it puts in),
// read on the query's own attachment while the parts run on theirs: the calling
// thread would only wait for them. value() in the handler gives what was read, reads
// it then when the load never waited, or throws the reading's error.
template <class T> class ReadWhileParts
{
public:
    ReadWhileParts(PeriodLoader& loader, std::function<T()> read) : read_(std::move(read))
    {
        started_ = QObject::connect(&loader, &PeriodLoader::waitStarted, [this] {
            try {
                value_ = read_();
            } catch (...) {
                failed_ = std::current_exception();
            }
        });
    }
    ~ReadWhileParts() { QObject::disconnect(started_); }
    ReadWhileParts(const ReadWhileParts&) = delete;
    ReadWhileParts& operator=(const ReadWhileParts&) = delete;

    const T& value()
    {
        if (failed_)
            std::rethrow_exception(failed_);
        if (!value_)
            value_ = read_();
        return *value_;
    }

private:
    std::function<T()> read_;
    std::optional<T> value_;
    std::exception_ptr failed_;
    QMetaObject::Connection started_;
};

// The page's sales lines read by the plain select of SALES_LINES (see SalesLines): the
// period's spans and, with the comparable period, the same spans a year back, each a
// part of its own even when the period is not split, so that the shares are taken
// here over the whole load as for any split. The loader's handlers are the caller's to reset.
bool loadSalesLines(PeriodLoader& loader, platform::dataset::PartStatement lines,
                    const std::vector<DateSpan>& spans, bool lastPeriod, SalesRows rows)
{
    platform::dataset::Query& query = loader.query();
    struct Texts
    {
        IdTexts::TextsById goods;
        SalesLines::Names names;
    };
    ReadWhileParts<Texts> texts(loader, [&query] {
        return Texts{goodsTextsOf(query), SalesLines::namesOf(query)};
    });
    std::vector<LoadPart> parts;
    for (const DateSpan& span : spans)
        parts.push_back({span, {}});
    if (lastPeriod)
        for (const DateSpan& span : spans)
            parts.push_back({{span.first.addYears(-1), span.last.addYears(-1)}, {}});
    const std::size_t periodParts = spans.size();
    loader.setPartStatement(std::move(lines));
    loader.setPartsFetched([&](std::vector<LoadedPart*>& fetched) {
        const Texts& read = texts.value();
        platform::dataset::forEachInParallel(fetched.size(), [&](std::size_t k) {
            putGoodsTexts(*fetched[k], read.goods);
            SalesLines::complete(*fetched[k], read.names);
        });
        shareOverWholeLoad(fetched, periodParts, rows);
    });
    return loader.load(parts);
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
    const HandlersReset reset{loader};
    if (period.first.isValid() && period.last.isValid())
        if (std::optional<platform::dataset::PartStatement> lines =
                SalesLines::partStatement(query, salesIncome);
            lines && lines->readBack.empty() == (rows == SalesRows::EveryLine))
            return loadSalesLines(loader, std::move(*lines), spans, lastPeriod, rows);
    // The goods texts are a few thousand goods items' own, read once here instead of
    // being joined to every line in the engine; a database whose procedure predates
    // that keeps its texts.
    std::vector<std::pair<QString, QString>> context;
    std::optional<IdTexts::TextsById> texts;
    if (salesProcedureKnows(query, salesTextsByCaller)) {
        texts = goodsTextsOf(query);
        context.push_back({salesTextsByCaller, QStringLiteral("GOODS")});
    }
    const auto putTexts = [&texts](std::vector<LoadedPart*>& fetched) {
        if (texts)
            platform::dataset::forEachInParallel(fetched.size(),
                                                 [&](std::size_t k) { putGoodsTexts(*fetched[k], *texts); });
    };
    // Without every line, the parts need the procedure to tell their income; a
    // database whose procedure predates that loads the period as one statement.
    if (spans.size() <= 1 || (rows == SalesRows::SomeLines && !salesProcedureKnows(query, salesIncome))) {
        loader.setPartsFetched(putTexts);
        loader.setPartContext(context);
        return loader.load({{period, {}}});
    }
    std::vector<LoadPart> parts;
    for (const DateSpan& span : spans)
        parts.push_back({span, {{lastPeriodParam, 0}}});
    if (lastPeriod)
        for (const DateSpan& span : spans)
            parts.push_back({{span.first.addYears(-1), span.last.addYears(-1)}, {{lastPeriodParam, 0}}});
    const std::size_t periodParts = spans.size();
    loader.setPartsFetched([periodParts, rows, &putTexts](std::vector<LoadedPart*>& fetched) {
        putTexts(fetched);
        shareOverWholeLoad(fetched, periodParts, rows);
    });
    context.push_back({salesSharesByCaller,
                       rows == SalesRows::EveryLine ? QStringLiteral("LINES") : QStringLiteral("INCOME")});
    loader.setPartContext(context);
    loader.setPartReadBack(rows == SalesRows::EveryLine ? QStringList() : QStringList{salesIncome});
    return loader.load(parts);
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

bool hasCategoryRecords(platform::dataset::Query& query)
{
    return SchemaChecks::hasProcedure(query, QStringLiteral("CTG_RECORDS"));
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
    const HandlersReset reset{loader};
    const std::vector<DateSpan> spans = loader.split(period);
    // The records' texts are a few thousand goods items', a few dozen places' and
    // firms': read once here and put in by their ids, instead of being looked up and
    // carried in every record. A database without CTG_RECORDS keeps the procedure's
    // texts; there a split load names the suppliers of the whole period's end.
    std::optional<platform::dataset::PartStatement> records = categoryPartStatement(query);
    if (spans.size() <= 1 && !records)
        return loader.load({{period, {}}});
    std::vector<LoadPart> parts;
    if (spans.size() <= 1) {
        // One statement, the year back its own.
        parts.push_back({period, {}});
    } else {
        for (const DateSpan& span : spans)
            parts.push_back({span, {{yearBackParam, 0}}});
        if (yearBack) {
            const DateSpan back{period.first.addYears(-1),
                                std::min(period.last.addYears(-1), period.first.addDays(-1))};
            if (back.first <= back.last)
                for (const DateSpan& span : loader.split(back))
                    parts.push_back({span, {{yearBackParam, 0}}});
        }
    }
    const QDate periodEnd = period.last;
    std::optional<ReadWhileParts<CategoryTexts>> texts;
    if (records) {
        texts.emplace(loader, [&query, periodEnd] { return categoryTextsOf(query, periodEnd); });
        loader.setPartStatement(std::move(records));
        loader.setPartsFetched([&texts](std::vector<LoadedPart*>& fetched) {
            const CategoryTexts& read = texts->value();
            platform::dataset::forEachInParallel(fetched.size(),
                                                 [&](std::size_t k) { putCategoryTexts(*fetched[k], read); });
        });
    } else {
        loader.setPartsFetched([&query, periodEnd](std::vector<LoadedPart*>& fetched) {
            const IdTexts::TextsById suppliers = suppliersAt(query, periodEnd);
            platform::dataset::forEachInParallel(fetched.size(), [&](std::size_t k) {
                IdTexts::put(*fetched[k], IdTexts::idsIn(fetched[k]->column(waresField)), suppliers,
                             supplierFields);
            });
        });
        // A procedure that predates the context variable names the suppliers of its
        // part's end, which the names put in replace all the same.
        loader.setPartContext({{categorySupplierByCaller, QStringLiteral("SUPPLIER")}});
    }
    return loader.load(parts);
}

} // namespace PeriodLoads
