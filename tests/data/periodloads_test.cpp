// The split loads of the program's long-period procedures give the rows of their
// single statements, on a generated chain: the sales lines with their shares and the
// comparable period a year back, and the monthly records.
#include "data/PeriodLoads.h"
#include "database/databasebuilder.h"
#include "database/demochain.h"
#include "platform/dataset/query.h"
#include "platform/db/connection.h"
#include "platform/db/script.h"
#include "support/splitloads.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::dataset::Dataset;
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
            "select \"DATE\" - 366, \"TIME\", NUMBER, \"TYPE\", IDWARES, IDPLACE, FIRM, CLIENT, \"SUM\", QUANTITY, "
            "SELFPRICE, PRICE, DISCONT, PROJECT from LISTDOCS where \"DATE\" between '2025-02-01' and '2025-03-31';\n"
            "commit;\n"
            "execute procedure REBUILD_WARESOST;\n"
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

    static void prepareSales(Query& q, const QDate& first, const QDate& last, bool lastPeriod, int group = 0)
    {
        q.sql().setText(QStringLiteral(
            "select sk.*, aw.typeabc from CHOICE_DATA_FOR_SELL_2(:indate1, :indate2, :INCHOICEWARESGROUP, "
            ":enablelastperiod) sk\n left join abcandwares aw on sk.outwares=aw.idwares"));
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

    static void prepareCategories(Query& q, const QDate& first, const QDate& last, bool yearBack)
    {
        q.sql().setText(
            QStringLiteral("select sk.* from CHOICE_DATA_FS4MCTG(:indate1, :indate2, :INCHOICEWARESGROUP) sk "));
        q.paramByName(QStringLiteral("INDATE1")).setDate(first);
        q.paramByName(QStringLiteral("INDATE2")).setDate(last);
        q.paramByName(QStringLiteral("INCHOICEWARESGROUP")).setInt32(yearBack ? 1 : 0);
    }

    static QStringList fieldsOf(const Dataset& ds)
    {
        QStringList fields;
        for (int f = 0; f < ds.fieldCount(); ++f)
            fields << QStringLiteral("%1:%2").arg(ds.field(f).name()).arg(int(ds.field(f).dataType()));
        return fields;
    }

    // A loader that splits whatever it gets.
    static std::unique_ptr<PeriodLoader> forcedLoader(Query& q)
    {
        auto loader = std::make_unique<PeriodLoader>(q, QString::fromLatin1(PeriodLoads::firstDateParam),
                                                     QString::fromLatin1(PeriodLoads::lastDateParam));
        loader->setAttachmentCount(4);
        loader->setSplitThreshold(1);
        return loader;
    }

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
    };
    for (const Period& p : periods) {
        SCOPED_TRACE(p.name);
        Query split(db);
        prepareSales(split, p.first, p.last, p.lastPeriod, p.group);
        auto loader = forcedLoader(split);
        ASSERT_TRUE(PeriodLoads::loadSales(*loader));
        Query single(db);
        prepareSales(single, p.first, p.last, p.lastPeriod, p.group);
        single.open();
        ASSERT_GT(single.recordCount(), 0);
        EXPECT_EQ(fieldsOf(split), fieldsOf(single));
        EXPECT_EQ(split.recordCount(), single.recordCount());
        EXPECT_TRUE(support::sameRecords(support::sortedRecords(split), support::sortedRecords(single)));
        if (p.first != p.last) {
            EXPECT_GT(loader->lastPartCount(), p.lastPeriod ? 2 : 1);
        }
        // The query's own text and parameters stay those of the single statement.
        EXPECT_EQ(split.paramByName(QStringLiteral("ENABLELASTPERIOD")).intValue(), p.lastPeriod ? 1 : 0);
    }
}

TEST_F(PeriodLoadsTest, SplitMonthlyLoadGivesTheSingleStatementsRecords)
{
    const Period periods[] = {
        {"across the new year, from and to the middle of a month", day(2024, 11, 15), day(2025, 2, 10), false, 0},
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
        single.open();
        ASSERT_GT(single.recordCount(), 0);
        EXPECT_EQ(fieldsOf(split), fieldsOf(single));
        EXPECT_TRUE(support::sameRecords(support::sortedRecords(split), support::sortedRecords(single)));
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
        {"across the new year, from and to the middle of a month", day(2024, 11, 15), day(2025, 3, 31), false, 0},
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
        single.open();
        ASSERT_GT(single.recordCount(), 0);
        EXPECT_EQ(fieldsOf(split), fieldsOf(single));
        EXPECT_EQ(split.recordCount(), single.recordCount());
        EXPECT_TRUE(support::sameRecords(support::sortedRecords(split), support::sortedRecords(single)));
        if (p.first.month() != p.last.month()) {
            EXPECT_GT(loader->lastPartCount(), 1);
        }
        EXPECT_EQ(split.paramByName(QStringLiteral("INCHOICEWARESGROUP")).intValue(), p.lastPeriod ? 1 : 0);
    }
}

} // namespace
