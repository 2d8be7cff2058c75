// The split loads of the program's long-period procedures give the rows of their
// single statements, on a generated chain: the sales lines with their shares and the
// comparable period a year back, the monthly records, the document lines and cheques,
// the day records and the outlets' efficiency.
#include "data/PeriodLoads.h"
#include "data/SalesLines.h"
#include "database/databasebuilder.h"
#include "database/databasefolder.h"
#include "database/demochain.h"
#include "platform/dataset/query.h"
#include "platform/db/connection.h"
#include "platform/db/script.h"
#include "support/splitloads.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using platform::dataset::Dataset;
using platform::dataset::DateSpan;
using platform::dataset::PeriodLoader;
using platform::dataset::Query;

QDate day(int y, int m, int d)
{
    return QDate(y, m, d);
}

// One chain for every test: a year ending on 30.06.2025, and the sales of February
// and March 2025 copied 366 days back (31.01.2024 .. 30.03.2024, the leap day
// included), so that the comparable period and a leap February have lines.
class PeriodLoadsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        path = dir->filePath(QStringLiteral("chain.fdb"));
        database::DatabaseBuilder builder(database::DatabaseFolder::locate());
        builder.setForcedWrites(false);
        builder.create(path);
        builder.seedDemo(path, 0.01, database::DatabaseBuilder::defaultSeed, day(2025, 6, 30));
        platform::db::Connection c;
        configure(c);
        platform::db::Script script(c);
        script.setText(QStringLiteral(
            "insert into LISTDOCS (\"DATE\", \"TIME\", NUMBER, \"TYPE\", IDWARES, IDPLACE, FIRM, CLIENT, "
            "\"SUM\", QUANTITY, SELFPRICE, PRICE, DISCONT, PROJECT) "
            "select \"DATE\" - 366, \"TIME\", NUMBER, \"TYPE\", IDWARES, IDPLACE, FIRM, CLIENT, \"SUM\", "
            "QUANTITY, "
            "SELFPRICE, PRICE, DISCONT, PROJECT from LISTDOCS where \"DATE\" between '2025-02-01' and "
            "'2025-03-31';\n"
            "commit;\n"
            "insert into BUFFERDATA (USERID, AOBJECT, AID) select 77, 4, ID from LISTWARES where mod(ID, 3) "
            "= 0;\n"
            "commit;\n"
            // What the generated chain lacks: sales lines without a client or with one
            // that is not in the list, lines of projects (negative ones too), and the
            // ABC classes of most goods.
            "update LISTDOCS set CLIENT = null where \"TYPE\" = 2 and mod(ID, 97) = 0;\n"
            "update LISTDOCS set CLIENT = 999999 where \"TYPE\" = 2 and mod(ID, 89) = 0;\n"
            "update LISTDOCS set PROJECT = mod(ID, 5) - 2 where \"TYPE\" = 2 and mod(ID, 7) = 0;\n"
            "insert into ABCANDWARES (IDWARES, TYPEABC, ACLASSNUM) "
            "select ID, iif(mod(ID, 3) = 0, 'A', iif(mod(ID, 3) = 1, 'B', 'C')), 0 from LISTWARES where "
            "mod(ID, 4) > 0;\n"
            "commit;\n"
            "execute procedure REBUILD_WARESOST;\n"
            "commit;\n"
            // The data buffer of the document and cheque loads: every third goods item,
            // and a sales line here and there.
            "insert into BUFFERDATA (USERID, AOBJECT, AID) "
            "select 77, 4, ID from LISTWARES where mod(ID, 3) = 0;\n"
            "insert into BUFFERDATA (USERID, AOBJECT, AID) "
            "select 77, 30, ID from LISTDOCS where \"TYPE\" = 2 and mod(ID, 53) = 0;\n"
            "commit;\n"));
        script.execute();
        c.close();
    }

    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    static void configure(platform::db::Connection& c)
    {
        c.setDatabase(path);
        c.setUser(QStringLiteral("SYSDBA"));
        c.setPort(QStringLiteral("3050"));
    }

    void SetUp() override { configure(db); }
    void TearDown() override { db.close(); }

    static void prepareSales(Query& q, const QDate& first, const QDate& last, bool lastPeriod, int group = 0,
                             bool buffered = false)
    {
        q.sql().setText(QStringLiteral(
            "select sk.*, aw.typeabc from CHOICE_DATA_FOR_SELL_2(:indate1, :indate2, :INCHOICEWARESGROUP, "
            ":enablelastperiod) sk\n left join abcandwares aw on sk.outwares=aw.idwares"));
        if (buffered)
            q.sql().add(
                QStringLiteral(" inner join BUFFERDATA bf on bf.AID=sk.outwares where bf.AOBJECT=4 and "
                               "bf.userid=%1")
                    .arg(bufferUser));
        q.paramByName(QStringLiteral("INDATE1")).setDate(first);
        q.paramByName(QStringLiteral("INDATE2")).setDate(last);
        q.paramByName(QStringLiteral("ENABLELASTPERIOD")).setInt32(lastPeriod ? 1 : 0);
        q.paramByName(QStringLiteral("INCHOICEWARESGROUP")).setInt32(group);
    }

    static void prepareMonthly(Query& q, const QDate& first, const QDate& last)
    {
        q.sql().setText(
            QStringLiteral("select sk.* from CHOICE_DATA_FS4M(:indate1, :indate2, :INCHOICEWARESGROUP) sk "));
        q.paramByName(QStringLiteral("INDATE1")).setDate(first);
        q.paramByName(QStringLiteral("INDATE2")).setDate(last);
        q.paramByName(QStringLiteral("INCHOICEWARESGROUP")).setInt32(0);
    }

    // The category window's statement; with `buffered` the records of the buffered
    // goods only. The window names the procedure's rows "sk".
    static void prepareCategories(Query& q, const QDate& first, const QDate& last, bool yearBack,
                                  bool buffered = false, const QString& alias = QStringLiteral("sk"))
    {
        q.sql().setText(QStringLiteral("select %1.* from CHOICE_DATA_FS4MCTG(:indate1, :indate2, "
                                       ":INCHOICEWARESGROUP) %1 ")
                            .arg(alias));
        if (buffered)
            q.sql().add(QStringLiteral("inner join BUFFERDATA bf on bf.AID=%1.OUTWARES where bf.AOBJECT=4 "
                                       "and bf.userid=%2")
                            .arg(alias)
                            .arg(bufferUser));
        q.paramByName(QStringLiteral("INDATE1")).setDate(first);
        q.paramByName(QStringLiteral("INDATE2")).setDate(last);
        q.paramByName(QStringLiteral("INCHOICEWARESGROUP")).setInt32(yearBack ? 1 : 0);
    }

    // A statement of a procedure whose rows are per day or per month: its text and its
    // parameters besides the period's.
    struct Statement
    {
        const char* name;
        QString text;
        std::vector<std::pair<const char*, int>> params;
        // The statement orders its rows, and the split load must keep that order.
        bool ordered = false;
    };

    static void prepare(Query& q, const Statement& statement, const QDate& first, const QDate& last)
    {
        q.sql().setText(statement.text);
        q.paramByName(QStringLiteral("INDATE1")).setDate(first);
        q.paramByName(QStringLiteral("INDATE2")).setDate(last);
        for (const auto& [name, value] : statement.params)
            q.paramByName(QString::fromLatin1(name)).setInt32(value);
    }

    // The periods of every load by days or months: across the new year, over a leap
    // February, one day, and from the middle of a month to the middle of another.
    struct Span
    {
        const char* name;
        QDate first;
        QDate last;
    };
    static std::vector<Span> periodsOfEveryLoad()
    {
        return {{"across the new year", day(2024, 12, 20), day(2025, 1, 12)},
                {"a leap February", day(2024, 2, 10), day(2024, 3, 10)},
                {"one day", day(2025, 1, 1), day(2025, 1, 1)},
                {"from and to the middle of a month", day(2025, 4, 15), day(2025, 5, 20)}};
    }

    // Loads the statement over the period by `rule` on a loader that splits whatever it
    // gets, and as one statement: the same fields and records, in the same order where
    // the statement orders them. `more` checks the split load further. Returns the
    // split load's parts.
    template <class Rule>
    int expectSplitGivesSingle(Rule rule, const Statement& statement, const Span& period,
                               const std::function<void(Query&, const std::vector<DateSpan>&)>& more = {})
    {
        Query split(db);
        prepare(split, statement, period.first, period.last);
        auto loader = forcedLoader(split);
        EXPECT_TRUE(rule(*loader));
        Query single(db);
        prepare(single, statement, period.first, period.last);
        expectSameAsSingle(split, single, statement.ordered);
        if (more)
            more(split, loader->split({period.first, period.last}));
        return loader->lastPartCount();
    }

    // Opens `single` and checks that the split load holds its fields and records, in its
    // order when `ordered`.
    static void expectSameAsSingle(const Query& split, Query& single, bool ordered = false)
    {
        single.open();
        EXPECT_GT(single.recordCount(), 0);
        EXPECT_EQ(fieldsOf(split), fieldsOf(single));
        EXPECT_EQ(split.recordCount(), single.recordCount());
        if (ordered)
            EXPECT_TRUE(support::sameOrder(support::recordTexts(split), support::recordTexts(single)));
        else
            EXPECT_TRUE(support::sameRecords(support::sortedRecords(split), support::sortedRecords(single)));
    }

    static QStringList fieldsOf(const Dataset& ds) { return support::fieldsOf(ds); }

    // A loader that splits whatever it gets.
    static std::unique_ptr<PeriodLoader> forcedLoader(Query& q)
    {
        auto loader = std::make_unique<PeriodLoader>(q, QString::fromLatin1(PeriodLoads::firstDateParam),
                                                     QString::fromLatin1(PeriodLoads::lastDateParam));
        loader->setAttachmentCount(4);
        loader->setSplitThreshold(1);
        return loader;
    }

    // The user whose data buffer holds every third goods item.
    static constexpr int bufferUser = 77;
    static QTemporaryDir* dir;
    static QString path;
    platform::db::Connection db;
};

QTemporaryDir* PeriodLoadsTest::dir = nullptr;
QString PeriodLoadsTest::path;

struct Period
{
    const char* name;
    QDate first;
    QDate last;
    bool lastPeriod;
    int group;
    // The sales lines of the buffered goods only.
    bool buffered = false;
};

TEST_F(PeriodLoadsTest, SplitSalesLoadGivesTheSingleStatementsLinesAndShares)
{
    const Period periods[] = {
        {"across the new year", day(2024, 12, 20), day(2025, 1, 12), false, 0},
        {"a leap February", day(2024, 2, 10), day(2024, 3, 10), false, 0},
        {"the comparable period a year back, over its leap day", day(2025, 2, 1), day(2025, 3, 31), true, 0},
        {"the comparable period of a group", day(2025, 2, 20), day(2025, 3, 10), true, 1},
        {"one day with the year back", day(2025, 3, 1), day(2025, 3, 1), true, 0},
        {"one day", day(2025, 1, 1), day(2025, 1, 1), false, 0},
        {"the buffered goods' lines, shares of every line's income", day(2025, 1, 20), day(2025, 3, 5), false,
         0, true},
        {"the buffered goods' lines with the year back", day(2025, 2, 10), day(2025, 3, 20), true, 0, true},
        {"the buffered goods' lines of a group, shares of the group's income", day(2025, 1, 5),
         day(2025, 2, 25), false, 1, true},
    };
    for (const Period& p : periods) {
        SCOPED_TRACE(p.name);
        Query split(db);
        prepareSales(split, p.first, p.last, p.lastPeriod, p.group, p.buffered);
        auto loader = forcedLoader(split);
        ASSERT_TRUE(PeriodLoads::loadSales(*loader, p.buffered ? PeriodLoads::SalesRows::SomeLines
                                                               : PeriodLoads::SalesRows::EveryLine));
        Query single(db);
        prepareSales(single, p.first, p.last, p.lastPeriod, p.group, p.buffered);
        expectSameAsSingle(split, single);
        if (p.first != p.last) {
            EXPECT_GT(loader->lastPartCount(), p.lastPeriod ? 2 : 1);
        }
        // The query's own text and parameters stay those of the single statement.
        EXPECT_EQ(split.paramByName(QStringLiteral("ENABLELASTPERIOD")).intValue(), p.lastPeriod ? 1 : 0);
    }
}

// A part told that the caller takes the shares skips the procedure's income scan: its
// lines are the statement's own, every share 0.
TEST_F(PeriodLoadsTest, APartWhoseCallerTakesTheSharesGetsTheLinesWithoutThem)
{
    Query told(db);
    prepareSales(told, day(2025, 3, 1), day(2025, 3, 7), true);
    PeriodLoader loader(told, QString::fromLatin1(PeriodLoads::firstDateParam),
                        QString::fromLatin1(PeriodLoads::lastDateParam));
    loader.setPartContext({{QStringLiteral("SALES_SHARES_BY_CALLER"), QStringLiteral("LINES")}});
    ASSERT_TRUE(loader.load({{{day(2025, 3, 1), day(2025, 3, 7)}, {}}}));
    Query single(db);
    prepareSales(single, day(2025, 3, 1), day(2025, 3, 7), true);
    single.open();
    ASSERT_GT(single.recordCount(), 0);
    ASSERT_EQ(told.recordCount(), single.recordCount());
    const auto withoutShares = [](Query& q) {
        const int share = q.fieldByName(QStringLiteral("OUTPIESOFDELTASUM")).index();
        std::vector<QString> rows;
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList row;
            for (int f = 0; f < q.fieldCount(); ++f)
                if (f != share)
                    row << q.field(f).valueAt(r).toString();
            rows.push_back(row.join(QLatin1Char('|')));
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    EXPECT_TRUE(support::sameRecords(withoutShares(told), withoutShares(single)));
    double shares = 0;
    for (int r = 0; r < told.recordCount(); ++r)
        shares += std::abs(told.fieldByName(QStringLiteral("OUTPIESOFDELTASUM")).valueAt(r).toDouble());
    // The procedure divides by 1e300 when it has no income to divide by.
    EXPECT_LT(shares, 1e-250);
}

// A database whose sales procedure does not tell its income (made before it did) keeps
// the buffered goods' sales as one statement: a split could not take the shares exactly.
TEST_F(PeriodLoadsTest, BufferedSalesOfAProcedureThatTellsNoIncomeLoadAsOneStatement)
{
    QString body;
    for (const QString& file : database::DatabaseFolder::locate().schemaFiles())
        if (file.endsWith(QStringLiteral("100-sales.sql")))
            body = database::DatabaseFolder::readText(file);
    const qsizetype start = body.indexOf(QStringLiteral("CREATE PROCEDURE CHOICE_DATA_FOR_SELL_2"));
    ASSERT_GE(start, 0);
    const qsizetype end = body.indexOf(QStringLiteral("END^"), start) + 4;
    QString older = body.mid(start, end - start);
    older.replace(QStringLiteral("CREATE PROCEDURE"), QStringLiteral("CREATE OR ALTER PROCEDURE"));
    older.replace(QStringLiteral("SALES_SHARES_BY_CALLER"), QStringLiteral("NOBODY_SAYS"));
    older.replace(QStringLiteral("SALES_INCOME"), QStringLiteral("NOBODY_READS"));

    const QString copy = dir->filePath(QStringLiteral("older-procedure.fdb"));
    QFile::remove(copy);
    db.close();
    ASSERT_TRUE(QFile::copy(path, copy));
    db.setDatabase(copy);
    platform::db::Script script(db);
    // Made before the procedure told its income, it has no SALES_LINES either.
    script.setText(QStringLiteral("drop view SALES_LINES;\ncommit;\nSET TERM ^ ;\n") + older +
                   QStringLiteral("\nSET TERM ; ^\ncommit;\n"));
    script.execute();

    Query split(db);
    prepareSales(split, day(2025, 1, 20), day(2025, 3, 5), false, 0, true);
    auto loader = forcedLoader(split);
    ASSERT_TRUE(PeriodLoads::loadSales(*loader, PeriodLoads::SalesRows::SomeLines));
    EXPECT_EQ(loader->lastPartCount(), 1);
    Query single(db);
    prepareSales(single, day(2025, 1, 20), day(2025, 3, 5), false, 0, true);
    expectSameAsSingle(split, single);
}

// The page's statement, over every line or the buffered goods', reads the lines of
// SALES_LINES and names them itself (the sales test above shows it gives the
// procedure's fields, lines and shares); any other text, and a chain's database
// without the view, keep the procedure.
TEST_F(PeriodLoadsTest, OnlyThePagesOwnStatementOnADatabaseWithTheViewReadsTheLinesItself)
{
    Query page(db);
    prepareSales(page, day(2025, 3, 1), day(2025, 3, 7), true);
    const std::optional<platform::dataset::PartStatement> lines =
        SalesLines::partStatement(page, QStringLiteral("SALES_INCOME"));
    ASSERT_TRUE(lines);
    EXPECT_TRUE(lines->sql.contains(QStringLiteral("from SALES_LINES")));
    EXPECT_FALSE(lines->sql.contains(QStringLiteral("CHOICE_DATA_FOR_SELL_2")));
    QStringList pageFields;
    for (const platform::dataset::FieldDef& field : page.resultFields())
        pageFields << field.name;
    QStringList partFields;
    for (const platform::dataset::FieldDef& field : lines->fields)
        partFields << field.name;
    EXPECT_EQ(partFields, pageFields);

    EXPECT_TRUE(lines->readBack.empty());
    // The buffered goods' lines read back the income of every line for their shares.
    Query buffered(db);
    prepareSales(buffered, day(2025, 3, 1), day(2025, 3, 7), false, 0, true);
    const auto bufferedLines = SalesLines::partStatement(buffered, QStringLiteral("SALES_INCOME"));
    ASSERT_TRUE(bufferedLines);
    EXPECT_TRUE(bufferedLines->sql.contains(QStringLiteral("BUFFERDATA")));
    ASSERT_EQ(bufferedLines->readBack.size(), 1u);
    EXPECT_EQ(bufferedLines->readBack.front().first, QStringLiteral("SALES_INCOME"));
    Query another(db);
    another.sql().setText(QStringLiteral("select sk.* from CHOICE_DATA_FOR_SELL_2(:indate1, :indate2, "
                                         ":INCHOICEWARESGROUP, :enablelastperiod) sk"));
    EXPECT_FALSE(SalesLines::partStatement(another, QStringLiteral("SALES_INCOME")));

    const QString copy = dir->filePath(QStringLiteral("without-view.fdb"));
    QFile::remove(copy);
    db.close();
    ASSERT_TRUE(QFile::copy(path, copy));
    db.setDatabase(copy);
    platform::db::Script script(db);
    script.setText(QStringLiteral("drop view SALES_LINES;\ncommit;\n"));
    script.execute();
    Query split(db);
    prepareSales(split, day(2025, 2, 20), day(2025, 3, 10), true);
    EXPECT_FALSE(SalesLines::partStatement(split, QStringLiteral("SALES_INCOME")));
    auto loader = forcedLoader(split);
    ASSERT_TRUE(PeriodLoads::loadSales(*loader, PeriodLoads::SalesRows::EveryLine));
    Query single(db);
    prepareSales(single, day(2025, 2, 20), day(2025, 3, 10), true);
    expectSameAsSingle(split, single);
}

TEST_F(PeriodLoadsTest, SplitMonthlyLoadGivesTheSingleStatementsRecords)
{
    const Period periods[] = {
        {"across the new year, from and to the middle of a month", day(2024, 11, 15), day(2025, 2, 10), false,
         0},
        {"a leap February", day(2024, 1, 20), day(2024, 3, 31), false, 0},
        {"one day", day(2025, 3, 1), day(2025, 3, 1), false, 0},
        {"the chain's year", day(2024, 7, 1), day(2025, 6, 30), false, 0},
    };
    for (const Period& p : periods) {
        SCOPED_TRACE(p.name);
        Query split(db);
        prepareMonthly(split, p.first, p.last);
        auto loader = forcedLoader(split);
        ASSERT_TRUE(PeriodLoads::loadMonthly(*loader));
        Query single(db);
        prepareMonthly(single, p.first, p.last);
        expectSameAsSingle(split, single);
        if (p.first.month() != p.last.month()) {
            EXPECT_GT(loader->lastPartCount(), 1);
        }
    }
}

// The category records name each goods item's supplier: for goods without one of
// their own, the supplier of the last receipt up to the period's end, which parts
// ending earlier do not see; and the year back is the whole period's.
TEST_F(PeriodLoadsTest, SplitCategoryLoadGivesTheSingleStatementsRecordsAndSuppliers)
{
    // Goods without a supplier of their own, so that the last receipts name them; and a
    // receipt late in the period from another supplier, which a part ending before it
    // would not see.
    {
        platform::db::Script script(db);
        script.setText(QStringLiteral(
            "delete from SELLERSANDWARES where IDWARSE in (select first 40 ID from LISTWARES order by ID);\n"
            "insert into LISTDOCS (\"DATE\", \"TIME\", NUMBER, \"TYPE\", IDWARES, IDPLACE, FIRM, CLIENT, "
            "\"SUM\", QUANTITY, SELFPRICE, PRICE, DISCONT, PROJECT) "
            "select first 40 '2025-03-28', \"TIME\", NUMBER, \"TYPE\", IDWARES, IDPLACE, FIRM, "
            "(select max(ID) from LISTCLIENT c where c.ID <> d.CLIENT and exists "
            "(select 1 from LISTDOCS r where r.\"TYPE\" = 1 and r.CLIENT = c.ID)), "
            "\"SUM\", QUANTITY, SELFPRICE, PRICE, DISCONT, PROJECT from LISTDOCS d "
            "where \"TYPE\" = 1 and IDWARES in (select first 40 ID from LISTWARES order by ID);\n"
            "commit;\n"));
        script.execute();
    }
    const Period periods[] = {
        {"across the new year, from and to the middle of a month", day(2024, 11, 15), day(2025, 3, 31), false,
         0},
        {"a leap February with the year back", day(2024, 1, 20), day(2024, 3, 31), true, 0},
        {"the comparable period a year back", day(2025, 2, 1), day(2025, 3, 31), true, 0},
        {"a period longer than a year with the year back", day(2024, 3, 1), day(2025, 3, 31), true, 0},
        {"one day with the year back", day(2025, 3, 1), day(2025, 3, 1), true, 0},
    };
    for (const Period& p : periods) {
        SCOPED_TRACE(p.name);
        Query split(db);
        prepareCategories(split, p.first, p.last, p.lastPeriod);
        auto loader = forcedLoader(split);
        ASSERT_TRUE(PeriodLoads::loadCategories(*loader));
        Query single(db);
        prepareCategories(single, p.first, p.last, p.lastPeriod);
        expectSameAsSingle(split, single);
        if (p.first.month() != p.last.month()) {
            EXPECT_GT(loader->lastPartCount(), 1);
        }
        EXPECT_EQ(split.paramByName(QStringLiteral("INCHOICEWARESGROUP")).intValue(), p.lastPeriod ? 1 : 0);
    }
}

// The window's category parts read the ids and figures of CTG_RECORDS, and the loader
// puts in the texts: the records the same parts give through CHOICE_DATA_FS4MCTG (a
// statement of another text keeps the procedure), in their order, with the same fields
// (names, types, sizes).
TEST_F(PeriodLoadsTest, CategoryPartsOfIdsAndFiguresGiveTheProceduresRecordsInTheirOrder)
{
    const Period periods[] = {
        {"across the new year, from and to the middle of a month", day(2024, 11, 15), day(2025, 3, 31), false,
         0},
        {"the comparable period a year back", day(2025, 2, 1), day(2025, 3, 31), true, 0},
        {"a period longer than a year with the year back", day(2024, 3, 1), day(2025, 3, 31), true, 0},
        {"one month with the year back: one statement", day(2025, 3, 1), day(2025, 3, 31), true, 0},
        {"the buffered goods' records", day(2025, 1, 20), day(2025, 4, 5), false, 0, true},
        {"the buffered goods' records with the year back", day(2025, 2, 1), day(2025, 3, 31), true, 0, true},
    };
    for (const Period& p : periods) {
        SCOPED_TRACE(p.name);
        Query window(db);
        prepareCategories(window, p.first, p.last, p.lastPeriod, p.buffered);
        auto loader = forcedLoader(window);
        ASSERT_TRUE(PeriodLoads::loadCategories(*loader));
        Query procedure(db);
        prepareCategories(procedure, p.first, p.last, p.lastPeriod, p.buffered, QStringLiteral("m"));
        auto procedureLoader = forcedLoader(procedure);
        ASSERT_TRUE(PeriodLoads::loadCategories(*procedureLoader));
        EXPECT_GT(window.recordCount(), 0);
        EXPECT_EQ(loader->lastPartCount(), procedureLoader->lastPartCount());
        EXPECT_EQ(fieldsOf(window), fieldsOf(procedure));
        EXPECT_TRUE(support::sameOrder(support::recordTexts(window), support::recordTexts(procedure)));
    }
}

// The document lines of the documents tab, as the tab writes them, with the user 77's
// buffer. Without a join the lines keep the procedures' date, time and id order.
TEST_F(PeriodLoadsTest, SplitDocumentLinesGiveTheSingleStatementsLinesInItsOrder)
{
    const QString lines = QStringLiteral("select ld.* from listdocs_s(:indate1, :indate2) ld");
    const QString real =
        QStringLiteral("select ld.*, ld.outprice2/nullif(ld.outQUANTITY, 0) as RealPrice from "
                       "listdocs_s2(:indate1, :indate2, :intypeprice) ld");
    const QString group = QStringLiteral(
        "\ninner join choice_waresgroup_top_first(:INCHOICEWARESGROUP) topg on topg.outwares=ld.outidwares");
    const QString goods = QStringLiteral(
        "\ninner join BUFFERDATA bf on bf.AID=ld.outidwares where bf.AOBJECT=4 and bf.userid=77");
    const QString records = QStringLiteral(
        "\ninner join (select distinct lt.number from listdocs lt  inner join bufferdata bf on bf.aid=lt.id  "
        "where bf.AOBJECT=30 and bf.userid=77 ) lk on lk.number=ld.outnumber ");
    const Statement statements[] = {
        {"the lines", lines, {}, true},
        {"the lines at real prices", real, {{"INTYPEPRICE", 0}}, true},
        {"a goods group's lines", lines + group, {{"INCHOICEWARESGROUP", 1}}},
        {"the buffered goods' lines at real prices, of a group",
         real + group + goods,
         {{"INTYPEPRICE", 0}, {"INCHOICEWARESGROUP", 1}}},
        {"the documents of buffered lines", lines + records, {}},
    };
    for (const Span& period : periodsOfEveryLoad())
        for (const Statement& statement : statements) {
            SCOPED_TRACE(std::string(period.name) + ", " + statement.name);
            const int parts = expectSplitGivesSingle(PeriodLoads::loadDaily, statement, period);
            if (period.first != period.last) {
                EXPECT_GT(parts, 1);
            }
        }
}

// The cheques of the documents tab. The lines of the period, or of the buffered goods
// only, load per day; the whole cheques of the buffer take the lines of their number
// from every day of the period: a cheque number on two days shows it.
TEST_F(PeriodLoadsTest, SplitChequesGiveTheSingleStatementsCheques)
{
    {
        // A sales line of a buffered goods item on 05.01.2025, buffered itself, and a line
        // of another goods item with its number the day after.
        platform::db::Script script(db);
        script.setText(QStringLiteral(
            "insert into LISTDOCS (\"DATE\", \"TIME\", NUMBER, \"TYPE\", IDWARES, IDPLACE, FIRM, CLIENT, "
            "\"SUM\", QUANTITY, SELFPRICE, PRICE, DISCONT, PROJECT) "
            "select \"DATE\" + 1, \"TIME\", NUMBER, \"TYPE\", IDWARES - 1, IDPLACE, FIRM, CLIENT, \"SUM\", "
            "QUANTITY, SELFPRICE, PRICE, DISCONT, PROJECT from LISTDOCS where ID = (select min(ID) from "
            "LISTDOCS where "
            "\"TYPE\" = 2 and \"DATE\" = '2025-01-05' and mod(IDWARES, 3) = 0);\n"
            "insert into BUFFERDATA (USERID, AOBJECT, AID) select 77, 30, min(ID) from LISTDOCS where "
            "\"TYPE\" = 2 and \"DATE\" = '2025-01-05' and mod(IDWARES, 3) = 0;\n"
            "commit;\n"));
        script.execute();
    }
    const QString select = QStringLiteral(
        R"(select data, tm, ncheck, tp, idplace, firm, sum(sm) sm, sum(qt) qt, count(distinct iw) iw, sum(selfsum) sumself, sum(discont) discont from (select ld."DATE" data, ld."TIME" tm, ld.number ncheck, ld."TYPE" tp, ld.idwares, ld.idplace, ld.firm, ld."SUM" sm, ld.quantity qt, ld.idwares iw, ld.selfprice*(ld.quantity) selfsum, ds.price*(ld.quantity)-ld."SUM" discont from listdocs ld inner join select_retail_price_waresindoc(:indate1, :indate2) ds on ds.id=ld.id )");
    const QString groupBy = QStringLiteral("\n group by  data, tm, ncheck, tp, idplace, firm");
    const auto cheques = [&](const QString& condition) {
        return select + QLatin1Char('\n') + condition + groupBy;
    };
    const struct
    {
        Statement statement;
        bool wholeCheques;
    } variants[] = {
        {{"every cheque", cheques(QStringLiteral(R"(where ld."DATE" between :indate1 and :indate2))")), {}},
         false},
        {{"the buffered goods' lines",
          cheques(QStringLiteral(R"(inner join bufferdata bf on bf.aid=ld.idwares  where bf.AOBJECT=4 and )"
                                 R"(bf.userid=77 and ld."DATE" between :indate1 and :indate2))")),
          {}},
         false},
        {{"whole cheques with a buffered goods item",
          cheques(QStringLiteral(
              R"(where ld."DATE" between :indate1 and :indate2 and exists (select lt.number from listdocs lt  )"
              R"(inner join bufferdata bf on bf.aid=lt.idwares  where bf.AOBJECT=4 and bf.userid=77 and )"
              R"(lt."DATE" between :indate1 and :indate2  and lt.number=ld.number)))")),
          {}},
         true},
        {{"whole cheques with a buffered line",
          cheques(QStringLiteral(
              R"(where ld."DATE" between :indate1 and :indate2 and exists (select distinct lt.number from listdocs )"
              R"(lt  inner join bufferdata bf on bf.aid=lt.id  where bf.AOBJECT=30 and bf.userid=77 and )"
              R"(lt."DATE" between :indate1 and :indate2  and lt.number=ld.number)))")),
          {}},
         true},
    };
    std::vector<Span> periods = periodsOfEveryLoad();
    periods.push_back({"a cheque number on two days", day(2025, 1, 5), day(2025, 1, 6)});
    for (const Span& period : periods)
        for (const auto& [statement, wholeCheques] : variants) {
            SCOPED_TRACE(std::string(period.name) + ", " + statement.name);
            const auto rule = [whole = wholeCheques](PeriodLoader& loader) {
                return PeriodLoads::loadCheques(loader, whole);
            };
            const int parts = expectSplitGivesSingle(rule, statement, period);
            EXPECT_EQ(parts == 1, wholeCheques || period.first == period.last);
        }
    // The whole cheques of the two days hold the second day's line of the buffered
    // number, which a part of the second day alone would not bring.
    Query buffered(db);
    buffered.sql().setText(QStringLiteral("select min(ID) from LISTDOCS where \"TYPE\" = 2 and \"DATE\" = "
                                          "'2025-01-05' and mod(IDWARES, 3) = 0"));
    buffered.open();
    Query number(db);
    number.sql().setText(QStringLiteral("select NUMBER from LISTDOCS where ID = :ID"));
    number.paramByName(QStringLiteral("ID")).setInt32(buffered.field(0).asInteger());
    number.open();
    const Span twoDays = periods.back();
    for (const auto& [statement, wholeCheques] : variants) {
        if (!wholeCheques)
            continue;
        SCOPED_TRACE(statement.name);
        const auto holdsTheSecondDay = [&](Query& q) {
            for (q.first(); !q.eof(); q.next())
                if (q.fieldByName(QStringLiteral("DATA")).asDate() == twoDays.last &&
                    q.fieldByName(QStringLiteral("NCHECK")).asString() == number.field(0).asString())
                    return true;
            return false;
        };
        Query single(db);
        prepare(single, statement, twoDays.first, twoDays.last);
        single.open();
        EXPECT_TRUE(holdsTheSecondDay(single));
        Query perDay(db);
        prepare(perDay, statement, twoDays.first, twoDays.last);
        ASSERT_TRUE(PeriodLoads::loadDaily(*forcedLoader(perDay)));
        EXPECT_FALSE(holdsTheSecondDay(perDay));
    }
}

// The day records of the day turnover tab: a part that starts inside a stock run gives
// the run's days from there, and the parts keep the statement's order by date.
TEST_F(PeriodLoadsTest, SplitDayRecordsGiveTheSingleStatementsRecordsInDateOrder)
{
    const QString text = QStringLiteral(
        "select *  from CHOICE_DATA_FS4(:indate1, :indate2, :INCHOICEWARESGROUP)\n order by outdate");
    const Statement statements[] = {
        {"every goods item", text, {{"INCHOICEWARESGROUP", 0}}},
        {"a goods group", text, {{"INCHOICEWARESGROUP", 1}}},
    };
    const auto inDateOrderAndInsideRuns = [](Query& split, const std::vector<DateSpan>& spans) {
        const platform::dataset::Field& date = split.fieldByName(QStringLiteral("OUTDATE"));
        const QStringList keyFields{QStringLiteral("OUTWARES"), QStringLiteral("OUTPLACE"),
                                    QStringLiteral("OUTFIRM")};
        const auto key = [&](int row) {
            QStringList values;
            for (const QString& field : keyFields)
                values << split.fieldByName(field).valueAt(row).toString();
            return values.join(QLatin1Char('|'));
        };
        QSet<QString> dayRecords;
        for (int row = 0; row < split.recordCount(); ++row) {
            if (row > 0) {
                ASSERT_LE(date.valueAt(row - 1).toDate(), date.valueAt(row).toDate()) << row;
            }
            dayRecords.insert(key(row) + QLatin1Char('@') + date.valueAt(row).toDate().toString(Qt::ISODate));
        }
        // Records of a part's first day without movements whose stock run goes on from
        // the day before: the part began inside the run.
        int insideRuns = 0;
        for (int row = 0; row < split.recordCount(); ++row) {
            const QDate day = date.valueAt(row).toDate();
            const bool firstOfPart = std::any_of(spans.begin() + 1, spans.end(),
                                                 [&](const DateSpan& s) { return s.first == day; });
            if (firstOfPart &&
                split.fieldByName(QStringLiteral("OUTSELLQUANTITY")).valueAt(row).toDouble() == 0 &&
                split.fieldByName(QStringLiteral("OUTBYQUANTITY")).valueAt(row).toDouble() == 0 &&
                dayRecords.contains(key(row) + QLatin1Char('@') + day.addDays(-1).toString(Qt::ISODate)))
                ++insideRuns;
        }
        EXPECT_EQ(insideRuns > 0, spans.size() > 1);
    };
    for (const Span& period : periodsOfEveryLoad())
        for (const Statement& statement : statements) {
            SCOPED_TRACE(std::string(period.name) + ", " + statement.name);
            expectSplitGivesSingle(PeriodLoads::loadDaily, statement, period, inDateOrderAndInsideRuns);
        }
}

// The outlets' efficiency of each month cut to the period, with the outlet's share of the
// month's income, its own costs (way 1) or also a share of the unbooked ones (way 2).
TEST_F(PeriodLoadsTest, SplitOutletEfficiencyGivesTheSingleStatementsRowsInItsOrder)
{
    const QString text =
        QStringLiteral("select * from CALC_DATA_FOR_PLACE(:indate1, :indate2, :inchoiceway)");
    const Statement statements[] = {
        {"the outlets' own costs", text, {{"INCHOICEWAY", 1}}, true},
        {"the unbooked costs shared out", text, {{"INCHOICEWAY", 2}}, true},
    };
    for (const Span& period : periodsOfEveryLoad())
        for (const Statement& statement : statements) {
            SCOPED_TRACE(std::string(period.name) + ", " + statement.name);
            const int parts = expectSplitGivesSingle(PeriodLoads::loadMonthly, statement, period);
            EXPECT_EQ(parts > 1, period.first.month() != period.last.month());
        }
}

} // namespace
