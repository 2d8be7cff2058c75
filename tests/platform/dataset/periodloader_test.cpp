/*
 * Tests how a period loader cuts a query's date period into spans and loads them on several
 * database attachments into one Query. The split tests call splitPeriod and split with no
 * database. The fixture tests fill a table with lines for December 2023 to March 2024 and prepare
 * a Query with FIRST_DAY and LAST_DAY parameters. Each load's rows, field types and events are
 * then compared with one plain open of the same statement. Further tests cover a failing part,
 * cancelling through waitStarted, the parts-fetched handler, a separate part statement with helper
 * columns and read-back values, a whole load, and a query whose dates are unset.
 */
#include "databasefixture.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/periodloader.h"
#include "platform/dataset/query.h"
#include "platform/db/dberror.h"
#include "qtprinters.h"

#include <QThread>
#include <QTimer>
#include <cctype>
#include <gtest/gtest.h>
#include <set>

using namespace platform::dataset;

namespace {

using Rows = std::vector<QStringList>;

QDate day(int y, int m, int d)
{
    return QDate(y, m, d);
}

// --- where a period is cut ---------------------------------------------------

struct SplitCase
{
    // Also used to build the generated test name through caseName.
    const char* name;
    DateSpan period;
    SplitUnit unit;
    int parts;
    // When set, the test passes a rule that refuses 28 and 29 February.
    bool noEndOfFebruary;
    // Spans in order, each with inclusive first and last days, and each starting the day after the
    // previous one ends.
    std::vector<DateSpan> expected;
};

class SplitPeriodTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitPeriodTest, CutsIntoConsecutiveSpansOnTheUnitsBoundaries)
{
    const SplitCase& c = GetParam();
    // Stays empty unless the case asks for the February rule. The lambda returns false for 28 and
    // 29 February, and in that case no expected part ends on either day.
    std::function<bool(const QDate&)> rule;
    if (c.noEndOfFebruary)
        rule = [](const QDate& d) { return !(d.month() == 2 && d.day() >= 28); };
    // Worked example for "days, equal shares": 1 to 12 January is 12 days, so 3 parts take 4 days
    // each: 1–4, 5–8 and 9–12. In the February case, 27 February to 2 March is 5 days for 5 parts,
    // but cuts after 28 and 29 February are refused, so those days join 1 March.
    const std::vector<DateSpan> spans = PeriodLoader::splitPeriod(c.period, c.unit, c.parts, rule);
    // The sizes are asserted first, so the loop below never reads past the shorter vector.
    ASSERT_EQ(spans.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(spans[i].first, c.expected[i].first) << c.name << " part " << i;
        EXPECT_EQ(spans[i].last, c.expected[i].last) << c.name << " part " << i;
    }
}

// Test names may hold only letters, digits and underscores, so every other byte becomes '_';
// "days, equal shares" gives "days__equal_shares". The cast to unsigned char keeps isalnum defined
// for bytes above 127, as in UTF-8 text.
std::string caseName(const ::testing::TestParamInfo<SplitCase>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// Eight parts asked of a 2-day period still give only 2 one-day parts. The month case from 15
// November to 10 February cuts on month boundaries, so the first and last parts are partial. A
// year in 4 parts takes 3 months each, and a period inside one month is never cut by month.
INSTANTIATE_TEST_SUITE_P(Cases, SplitPeriodTest,
                         ::testing::Values(SplitCase{"one day stays one",
                                                     {day(2024, 2, 29), day(2024, 2, 29)},
                                                     SplitUnit::Day,
                                                     4,
                                                     false,
                                                     {{day(2024, 2, 29), day(2024, 2, 29)}}},
                                           SplitCase{"days, equal shares",
                                                     {day(2024, 1, 1), day(2024, 1, 12)},
                                                     SplitUnit::Day,
                                                     3,
                                                     false,
                                                     {{day(2024, 1, 1), day(2024, 1, 4)},
                                                      {day(2024, 1, 5), day(2024, 1, 8)},
                                                      {day(2024, 1, 9), day(2024, 1, 12)}}},
                                           SplitCase{"more parts than days: one a day",
                                                     {day(2023, 12, 31), day(2024, 1, 1)},
                                                     SplitUnit::Day,
                                                     8,
                                                     false,
                                                     {{day(2023, 12, 31), day(2023, 12, 31)},
                                                      {day(2024, 1, 1), day(2024, 1, 1)}}},
                                           SplitCase{"no part ends on 28 or 29 February",
                                                     {day(2024, 2, 27), day(2024, 3, 2)},
                                                     SplitUnit::Day,
                                                     5,
                                                     true,
                                                     {{day(2024, 2, 27), day(2024, 2, 27)},
                                                      {day(2024, 2, 28), day(2024, 3, 1)},
                                                      {day(2024, 3, 2), day(2024, 3, 2)}}},
                                           SplitCase{"months from the middle of one to the middle of another",
                                                     {day(2023, 11, 15), day(2024, 2, 10)},
                                                     SplitUnit::Month,
                                                     8,
                                                     false,
                                                     {{day(2023, 11, 15), day(2023, 11, 30)},
                                                      {day(2023, 12, 1), day(2023, 12, 31)},
                                                      {day(2024, 1, 1), day(2024, 1, 31)},
                                                      {day(2024, 2, 1), day(2024, 2, 10)}}},
                                           SplitCase{"a year in four parts of three months",
                                                     {day(2024, 1, 1), day(2024, 12, 31)},
                                                     SplitUnit::Month,
                                                     4,
                                                     false,
                                                     {{day(2024, 1, 1), day(2024, 3, 31)},
                                                      {day(2024, 4, 1), day(2024, 6, 30)},
                                                      {day(2024, 7, 1), day(2024, 9, 30)},
                                                      {day(2024, 10, 1), day(2024, 12, 31)}}},
                                           SplitCase{"inside one month stays one",
                                                     {day(2024, 2, 1), day(2024, 2, 29)},
                                                     SplitUnit::Month,
                                                     6,
                                                     false,
                                                     {{day(2024, 2, 1), day(2024, 2, 29)}}}),
                         caseName);

// With a threshold of 28, a 27-day period (1–27 February) stays one statement while a 28-day one
// (1–28 February) is cut. With 4 attachments it is cut into 8 parts, twice the attachments. A
// single attachment keeps even a whole year in one statement.
TEST(PeriodLoaderSplitTest, ShortPeriodsAndOneAttachmentKeepOneStatement)
{
    // The query has no database: split only computes spans, and nothing runs.
    Query query;
    PeriodLoader loader(query, "FIRST", "LAST");
    loader.setAttachmentCount(4);
    loader.setSplitThreshold(28);
    EXPECT_EQ(loader.split({day(2024, 2, 1), day(2024, 2, 27)}).size(), 1u);
    EXPECT_EQ(loader.split({day(2024, 2, 1), day(2024, 2, 28)}).size(), 8u);
    loader.setAttachmentCount(1);
    EXPECT_EQ(loader.split({day(2024, 1, 1), day(2024, 12, 31)}).size(), 1u);
}

// A limit of 0 means the core count, 1 stays 1, and cores + 10 is capped to the cores. std::max
// keeps the expected core count at least 1.
TEST(PeriodLoaderSplitTest, TheSettingCapsTheAttachmentsAtTheCores)
{
    const int cores = std::max(1, QThread::idealThreadCount());
    PeriodLoader::setDefaultAttachmentLimit(0);
    EXPECT_EQ(PeriodLoader::defaultAttachmentLimit(), cores);
    PeriodLoader::setDefaultAttachmentLimit(1);
    EXPECT_EQ(PeriodLoader::defaultAttachmentLimit(), 1);
    PeriodLoader::setDefaultAttachmentLimit(cores + 10);
    EXPECT_EQ(PeriodLoader::defaultAttachmentLimit(), cores);
    // Puts the static setting back, so later tests in the same run see the usual default.
    PeriodLoader::setDefaultAttachmentLimit(0);
}

// --- loads on the database ---------------------------------------------------

class PeriodLoaderTest : public DatabaseFixture
{
protected:
    // Day d gets mod(day of month, 4) + 1 lines, numbered n from 0: the 1st has 2, the 2nd 3, the
    // 3rd 4 and the 4th 1. TXT is NULL where n mod 3 = 2, and AMOUNT where n = 1. failing_lines
    // divides by d - bad_day, which is zero only on the bad day, so only a part holding that day
    // fails. endless_lines loops forever, so only a cancel ends a load of it.
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        // Lines on every day from December 2023 to March 2024, a few a day, some of
        // them with empty texts and amounts.
        run(R"(
            create table day_lines (d date not null, n integer not null, txt varchar(20),
                                    amount numeric(18,4), share double precision);
            set term ^ ;
            execute block as
                declare variable d date = '2023-12-01';
                declare variable n integer;
            begin
                while (d <= '2024-03-31') do
                begin
                    n = 0;
                    while (n < mod(extract(day from d), 4) + 1) do
                    begin
                        insert into day_lines values (:d, :n, iif(mod(:n, 3) = 2, null, 'т' || extract(day from :d)),
                            iif(:n = 1, null, extract(day from :d) * 1.2345 + :n), :n / 7e0);
                        n = n + 1;
                    end
                    d = d + 1;
                end
            end^
            -- Fails for a period that holds its day: a part that fails the whole load.
            create procedure failing_lines (first_day date, last_day date, bad_day date)
            returns (d date, n double precision) as
            begin
                for select d, n + 1 from day_lines where d between :first_day and :last_day order by d, n
                    into :d, :n do
                begin
                    n = n / (d - bad_day);
                    suspend;
                end
            end^
            -- Never ends on its own.
            create procedure endless_lines (first_day date, last_day date) returns (d date) as
                declare variable i bigint = 0;
            begin
                while (1 = 1) do
                    i = i + 1;
                suspend;
            end^
            set term ; ^
        )");
    }

    // The order by d, n gives the split load and the single statement the same row order, which
    // the row comparisons need.
    static constexpr const char* linesSql = "select d, n, txt, amount, share from day_lines where d between "
                                            ":first_day and :last_day order by d, n";

    // These parameter names match the ones every fixture loader is given, so the loader finds the
    // period in them.
    void prepare(Query& q, const char* sql, const DateSpan& period)
    {
        q.sql().setText(QString::fromLatin1(sql));
        q.paramByName("FIRST_DAY").setDate(period.first);
        q.paramByName("LAST_DAY").setDate(period.last);
    }

    // NULL becomes the text <null>, so a NULL and an empty string compare as different rows.
    static Rows rowsOf(const Dataset& ds)
    {
        Rows rows;
        for (int r = 0; r < ds.recordCount(); ++r) {
            QStringList row;
            for (int f = 0; f < ds.fieldCount(); ++f)
                row << (ds.field(f).isNullAt(r) ? QStringLiteral("<null>")
                                                : ds.field(f).valueAt(r).toString());
            rows.push_back(row);
        }
        return rows;
    }

    // Each field becomes NAME:type number, so comparing two lists checks names, order and types at
    // once.
    static QStringList fieldsOf(const Dataset& ds)
    {
        QStringList fields;
        for (int f = 0; f < ds.fieldCount(); ++f)
            fields << QStringLiteral("%1:%2").arg(ds.field(f).name()).arg(int(ds.field(f).dataType()));
        return fields;
    }

    // The reference result: the same statement opened once on the main connection, with no loader.
    Rows singleStatement(const char* sql, const DateSpan& period)
    {
        Query single(db);
        prepare(single, sql, period);
        single.open();
        return rowsOf(single);
    }

    // A split threshold of 1 makes even the fixture's periods of a few days run in parts.
    std::unique_ptr<PeriodLoader> splitLoader(Query& q, int attachments = 3)
    {
        auto loader = std::make_unique<PeriodLoader>(q, "FIRST_DAY", "LAST_DAY");
        loader->setAttachmentCount(attachments);
        loader->setSplitThreshold(1);
        return loader;
    }
};

// Each case runs a split load and a single open over one period and compares fields and rows. This
// includes 2022, which has no lines and must give an empty result. Only periods longer than 3 days
// must have used more than one part.
TEST_F(PeriodLoaderTest, SplitLoadHoldsTheRowsOfTheSingleStatementInItsOrder)
{
    const struct
    {
        const char* name;
        DateSpan period;
        SplitUnit unit;
    } cases[] = {
        {"across the new year", {day(2023, 12, 20), day(2024, 1, 10)}, SplitUnit::Day},
        {"a leap February", {day(2024, 2, 1), day(2024, 3, 5)}, SplitUnit::Day},
        {"one day", {day(2024, 2, 29), day(2024, 2, 29)}, SplitUnit::Day},
        {"the whole table by months", {day(2023, 11, 15), day(2024, 4, 10)}, SplitUnit::Month},
        {"no rows at all", {day(2022, 1, 1), day(2022, 3, 1)}, SplitUnit::Day},
    };
    for (const auto& c : cases) {
        Query q(db);
        prepare(q, linesSql, c.period);
        auto loader = splitLoader(q);
        loader->setUnit(c.unit);
        ASSERT_TRUE(loader->load()) << c.name;
        Query single(db);
        prepare(single, linesSql, c.period);
        single.open();
        EXPECT_EQ(fieldsOf(q), fieldsOf(single)) << c.name;
        EXPECT_EQ(rowsOf(q), rowsOf(single)) << c.name;
        if (c.period.days() > 3) {
            EXPECT_GT(loader->lastPartCount(), 1) << c.name;
        }
    }
}

// Snapshot isolation is set on the main connection's default transaction. Every row's ISO must
// read SNAPSHOT, so the parts' attachments take the same isolation.
TEST_F(PeriodLoaderTest, PartsRunOnAttachmentsOfTheirOwnInTheTransactionsIsolation)
{
    db.defaultTransaction().setOptions({platform::db::TransactionOptions::Isolation::Snapshot});
    Query q(db);
    prepare(q,
            "select d, current_connection as att, rdb$get_context('SYSTEM', 'ISOLATION_LEVEL') as iso "
            "from day_lines where d between :first_day and :last_day",
            {day(2024, 1, 1), day(2024, 1, 31)});
    // The id of the query's own connection. No row may carry it, so no part ran on that
    // connection.
    const qint64 own = support::queryValue(db, "select current_connection from rdb$database").toLongLong();
    // The attachments take the parts from one queue: on a busy machine the first one
    // to connect may take every part of a small period, so a few loads give the
    // others their turn.
    std::set<qint64> attachments;
    for (int load = 0; load < 10 && attachments.size() < 2; ++load) {
        auto loader = splitLoader(q, 4);
        ASSERT_TRUE(loader->load());
        EXPECT_EQ(loader->lastAttachmentCount(), 4);
        // Cleared on each load, so the final check counts the distinct attachments of the last
        // load only.
        attachments.clear();
        for (int r = 0; r < q.recordCount(); ++r) {
            attachments.insert(q.fieldByName("ATT").valueAt(r).toLongLong());
            EXPECT_EQ(q.fieldByName("ISO").valueAt(r).toString(), "SNAPSHOT");
        }
        EXPECT_EQ(attachments.count(own), 0u);
    }
    EXPECT_GT(attachments.size(), 1u);
}

// AMOUNT is declared Double although the column is numeric, and the load keeps that type.
// afterOpen must fire once for the whole load rather than once per part. TWICE is calculated for
// every row.
TEST_F(PeriodLoaderTest, OpensWithTheQuerysOwnFieldsCalculationsAndEvents)
{
    Query q(db);
    q.addField({.name = "D", .type = DataType::Date});
    q.addField({.name = "AMOUNT", .type = DataType::Double});
    q.addField({.name = "TWICE", .type = DataType::Double, .kind = FieldKind::Calculated});
    int afterOpen = 0;
    q.events.afterOpen = [&](Dataset&) { ++afterOpen; };
    q.events.onCalcFields = [](Dataset& ds) {
        ds.fieldByName("TWICE").setValue(ds.fieldByName("AMOUNT").asDouble() * 2);
    };
    prepare(q, linesSql, {day(2024, 1, 25), day(2024, 2, 5)});
    auto loader = splitLoader(q);
    ASSERT_TRUE(loader->load());
    EXPECT_EQ(afterOpen, 1);
    ASSERT_EQ(q.fieldCount(), 3);
    EXPECT_EQ(q.fieldByName("AMOUNT").dataType(), DataType::Double);
    ASSERT_GT(q.recordCount(), 10);
    for (int r = 0; r < q.recordCount(); ++r)
        EXPECT_DOUBLE_EQ(q.fieldByName("TWICE").valueAt(r).toDouble(),
                         q.fieldByName("AMOUNT").valueAt(r).toDouble() * 2);
    EXPECT_EQ(q.recordCount(), int(singleStatement(linesSql, {day(2024, 1, 25), day(2024, 2, 5)}).size()));
}

// Closing db first makes the load itself connect, which runs the callback. A count of 1 with 4
// attachments shows that the worker attachments do not run it.
TEST_F(PeriodLoaderTest, WorkersDoNotRunTheBeforeConnectCallback)
{
    db.close();
    int connects = 0;
    db.setBeforeConnect([&](platform::db::Connection&) { ++connects; });
    Query q(db);
    prepare(q, linesSql, {day(2024, 1, 1), day(2024, 3, 31)});
    auto loader = splitLoader(q, 4);
    ASSERT_TRUE(loader->load());
    EXPECT_EQ(connects, 1);
    EXPECT_GT(q.recordCount(), 100);
}

// The first load's bad day, in 2030, lies outside January, so that load succeeds and its rows are
// kept. The second period holds 20 March, so the part with that day divides by zero. The load
// throws DbError, the query stays open on the January rows, and lastPartCount still reports the
// failed load's parts.
TEST_F(PeriodLoaderTest, AFailingPartFailsTheWholeLoadAndLeavesThePreviousRows)
{
    Query q(db);
    const char* sql = "select d, n from failing_lines(:first_day, :last_day, :bad_day)";
    prepare(q, sql, {day(2024, 1, 1), day(2024, 1, 31)});
    q.paramByName("BAD_DAY").setDate(day(2030, 1, 1));
    auto loader = splitLoader(q, 4);
    ASSERT_TRUE(loader->load());
    const Rows before = rowsOf(q);
    ASSERT_GT(before.size(), 20u);

    prepare(q, sql, {day(2024, 2, 1), day(2024, 3, 31)});
    q.paramByName("BAD_DAY").setDate(day(2024, 3, 20));
    EXPECT_THROW(loader->load(), platform::db::DbError);
    EXPECT_TRUE(q.isActive());
    EXPECT_EQ(rowsOf(q), before);
    EXPECT_GT(loader->lastPartCount(), 1);
}

TEST_F(PeriodLoaderTest, CancelStopsTheAttachmentsAndKeepsThePreviousRows)
{
    Query q(db);
    prepare(q, linesSql, {day(2024, 1, 1), day(2024, 1, 10)});
    auto loader = splitLoader(q, 3);
    ASSERT_TRUE(loader->load());
    const Rows before = rowsOf(q);

    // The procedure never ends: the load returns only because the attachments stop.
    prepare(q, "select d from endless_lines(:first_day, :last_day)", {day(2024, 1, 1), day(2024, 3, 31)});
    // When the loader starts waiting for its attachments, a timer calls cancel 100 ms later. The
    // timer can fire only because the event loop runs during the wait; load then returns false.
    QObject::connect(loader.get(), &PeriodLoader::waitStarted, loader.get(),
                     [&] { QTimer::singleShot(100, loader.get(), &PeriodLoader::cancel); });
    EXPECT_FALSE(loader->load());
    EXPECT_TRUE(q.isActive());
    EXPECT_EQ(rowsOf(q), before);

    // The loader and the query work on afterwards.
    prepare(q, linesSql, {day(2024, 3, 1), day(2024, 3, 31)});
    // Replacing the loader destroys the old one and with it the cancel connection, so this load
    // runs to its end.
    loader = splitLoader(q, 3);
    ASSERT_TRUE(loader->load());
    EXPECT_EQ(rowsOf(q), singleStatement(linesSql, {day(2024, 3, 1), day(2024, 3, 31)}));
}

// The handler runs while the query is still inactive and sees every part: the first starts on 1
// January and the last ends on 20 January. The 1.5 it writes into each part's SHARE column is what
// the query shows for every row afterwards.
TEST_F(PeriodLoaderTest, PartsFetchedHandlerSeesEveryPartBeforeTheQueryOpens)
{
    Query q(db);
    prepare(q, linesSql, {day(2024, 1, 1), day(2024, 1, 20)});
    auto loader = splitLoader(q, 2);
    std::vector<DateSpan> seen;
    bool openWhenCalled = true;
    loader->setPartsFetched([&](std::vector<LoadedPart*>& parts) {
        openWhenCalled = q.isActive();
        for (LoadedPart* part : parts) {
            seen.push_back(part->part().span);
            Column& share = part->column("SHARE");
            for (int r = 0; r < part->rowCount(); ++r)
                share.setValue(r, 1.5);
        }
    });
    ASSERT_TRUE(loader->load());
    EXPECT_FALSE(openWhenCalled);
    ASSERT_EQ(int(seen.size()), loader->lastPartCount());
    EXPECT_EQ(seen.front().first, day(2024, 1, 1));
    EXPECT_EQ(seen.back().last, day(2024, 1, 20));
    for (int r = 0; r < q.recordCount(); ++r)
        EXPECT_EQ(q.fieldByName("SHARE").valueAt(r).toDouble(), 1.5);
}

// Parts may run a cheaper statement of their own: its rows go into the fields of the
// query's own statement, a field it does not give is NULL until the handler fills it,
// its helper columns reach the handler but not the query, and each part reads back
// what its read-back select gives over the part's own days.
TEST_F(PeriodLoaderTest, APartStatementFillsTheQuerysOwnFieldsAndKeepsItsHelpersOut)
{
    // A period of 20 days with a threshold of 1 and 2 attachments, so it is cut into several
    // parts.
    const DateSpan period{day(2024, 1, 1), day(2024, 1, 20)};
    Query q(db);
    prepare(q, linesSql, period);
    PartStatement lines;
    lines.sql = QStringLiteral("select d, n, n * 10 as tenfold from day_lines "
                               "where d between :first_day and :last_day order by d, n");
    // The part statement's rows go into the query's own result fields: D, N, TXT, AMOUNT and
    // SHARE.
    lines.fields = q.resultFields();
    FieldDef tenfold;
    tenfold.name = QStringLiteral("TENFOLD");
    tenfold.type = DataType::Int32;
    // TENFOLD is a helper: each part carries it, but the query gets no field for it, since its
    // field list equals the single open's.
    lines.helpers.push_back(tenfold);
    // The read-back select is named LINES and runs over each part's own days.
    lines.readBack.push_back(
        {QStringLiteral("LINES"),
         QStringLiteral("select count(*) from day_lines where d between :first_day and :last_day")});
    auto loader = splitLoader(q, 2);
    loader->setPartStatement(lines);
    QStringList counted;
    loader->setPartsFetched([&](std::vector<LoadedPart*>& parts) {
        for (LoadedPart* part : parts) {
            // Each entry reads LINES/rows, and the loop below wants the two numbers equal: the
            // count the read-back gave over the part's days is the part's row count.
            counted
                << QStringLiteral("%1/%2").arg(part->context(QStringLiteral("LINES"))).arg(part->rowCount());
            const Column& helper = part->column(QStringLiteral("TENFOLD"));
            Column& text = part->column(QStringLiteral("TXT"));
            // TXT gets the helper as text, so a line with n = 2 ends up with "20", as checked
            // against the single open below.
            for (int r = 0; r < part->rowCount(); ++r)
                text.setValue(r, QString::number(helper.int32At(r)));
        }
    });
    ASSERT_TRUE(loader->load());
    ASSERT_GT(loader->lastPartCount(), 1);
    for (const QString& part : counted)
        EXPECT_EQ(part.section(QLatin1Char('/'), 0, 0), part.section(QLatin1Char('/'), 1, 1))
            << part.toStdString();

    Query single(db);
    prepare(single, linesSql, period);
    single.open();
    EXPECT_EQ(fieldsOf(q), fieldsOf(single));
    ASSERT_EQ(q.recordCount(), single.recordCount());
    for (int r = 0; r < q.recordCount(); ++r) {
        EXPECT_EQ(q.fieldByName("D").valueAt(r), single.fieldByName("D").valueAt(r));
        EXPECT_EQ(q.fieldByName("N").valueAt(r), single.fieldByName("N").valueAt(r));
        EXPECT_EQ(q.fieldByName("TXT").valueAt(r).toString(),
                  QString::number(single.fieldByName("N").valueAt(r).toInt() * 10));
        // The part statement gives no AMOUNT and the handler does not fill it, so it stays NULL.
        EXPECT_TRUE(q.fieldByName("AMOUNT").isNullAt(r));
    }
    // The next load of the same loader runs the query's own statement again.
    loader->setPartStatement({});
    loader->setPartsFetched({});
    ASSERT_TRUE(loader->load());
    EXPECT_EQ(rowsOf(q), rowsOf(single));
}

// loadWhole runs one part on one attachment, although splitLoader asked for 3 attachments and a
// threshold of 1. With FIRST_DAY NULL, the coalesce covers every line up to 3 December 2023. The
// NULL parameter is left as it was after the load.
TEST_F(PeriodLoaderTest, AWholeLoadRunsTheQuerysOwnStatementDatesLeftEmptyToo)
{
    Query q(db);
    // Without a first day the statement means every line up to the last day: no part could give it.
    const char* upTo = "select d, n from day_lines where d between coalesce(:first_day, date '2000-01-01') "
                       "and :last_day order by d, n";
    q.sql().setText(QString::fromLatin1(upTo));
    q.paramByName("FIRST_DAY").setNull();
    q.paramByName("LAST_DAY").setDate(day(2023, 12, 3));
    auto loader = splitLoader(q, 3);
    ASSERT_TRUE(loader->loadWhole());
    EXPECT_EQ(loader->lastPartCount(), 1);
    EXPECT_EQ(loader->lastAttachmentCount(), 1);
    // 01.12 to 03.12: 2, 3 and 4 lines.
    EXPECT_EQ(q.recordCount(), 9);
    EXPECT_TRUE(q.paramByName("FIRST_DAY").isNull());

    // It is cancelled as a split load is, and the rows stay.
    const Rows before = rowsOf(q);
    prepare(q, "select d from endless_lines(:first_day, :last_day)", {day(2024, 1, 1), day(2024, 3, 31)});
    QObject::connect(loader.get(), &PeriodLoader::waitStarted, loader.get(),
                     [&] { QTimer::singleShot(100, loader.get(), &PeriodLoader::cancel); });
    EXPECT_FALSE(loader->loadWhole());
    EXPECT_EQ(rowsOf(q), before);
}

// The period parameters are never set, so load throws DatasetError before anything opens.
TEST_F(PeriodLoaderTest, AQueryWithoutItsPeriodDatesIsRefused)
{
    Query q(db);
    q.sql().setText(QString::fromLatin1(linesSql));
    PeriodLoader loader(q, "FIRST_DAY", "LAST_DAY");
    EXPECT_THROW(loader.load(), DatasetError);
    EXPECT_FALSE(q.isActive());
}

} // namespace
