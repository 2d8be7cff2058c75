// The demo chain: deterministic, consistent, and loaded exactly as generated.
#include "database/databasebuilder.h"
#include "database/demochain.h"
#include "database/demosettings.h"
#include "database/progressbar.h"
#include "platform/ini/inifile.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QTemporaryDir>
#include <cstring>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using database::DemoChain;
using database::DemoShape;
using database::DocumentLine;

constexpr double tinyScale = 0.01;

// A digest of every field of every line, in order.
uint64_t digestOfDocuments(DemoChain& chain)
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    chain.generateDocuments([&](const DocumentLine& l) {
        for (uint64_t v :
             {uint64_t(l.id), uint64_t(l.date), uint64_t(l.time), uint64_t(l.type), uint64_t(l.goods),
              uint64_t(l.place), uint64_t(l.firm), uint64_t(l.client), uint64_t(l.quantity3),
              uint64_t(l.price4), uint64_t(l.discount4), uint64_t(l.sum4), uint64_t(l.selfPrice4)})
            mix(v);
        for (char c : l.numberText())
            mix(uint64_t(uint8_t(c)));
    });
    return h;
}

TEST(DemoChainTest, SameSeedSameChainOtherSeedOtherChain)
{
    DemoChain a(DemoShape::forScale(tinyScale), 7);
    DemoChain b(DemoShape::forScale(tinyScale), 7);
    DemoChain c(DemoShape::forScale(tinyScale), 8);
    const uint64_t da = digestOfDocuments(a);
    EXPECT_EQ(da, digestOfDocuments(b));
    EXPECT_NE(da, digestOfDocuments(c));
    EXPECT_EQ(a.counts().lines, b.counts().lines);
    ASSERT_EQ(a.goods().size(), b.goods().size());
    for (size_t i = 0; i < a.goods().size(); ++i)
        EXPECT_EQ(a.goods()[i].name, b.goods()[i].name);
}

TEST(DemoChainTest, EveryKindOfDocumentOccurs)
{
    DemoChain chain(DemoShape::forScale(tinyScale), database::DatabaseBuilder::defaultSeed);
    digestOfDocuments(chain);
    const DemoChain::Counts& n = chain.counts();
    for (int type = 1; type <= 6; ++type)
        EXPECT_GT(n.linesByType[size_t(type)], 0u) << "document type " << type;
    // Every transfer is a pair of lines.
    EXPECT_EQ(n.linesByType[3], n.linesByType[4]);
    EXPECT_GT(n.cheques, 0u);
}

TEST(DemoChainTest, ScaleOneIsAChainOfTwentyShopsAndThreeThousandGoods)
{
    const DemoShape shape = DemoShape::forScale(1.0);
    EXPECT_EQ(shape.shops, 20);
    EXPECT_EQ(shape.goods, 3000);
    EXPECT_EQ(shape.days, 365);
    const DemoChain chain(shape, database::DatabaseBuilder::defaultSeed);
    int leaves = 0;
    int maxLevel = 0;
    for (const DemoChain::Group& g : chain.groups()) {
        leaves += g.level == 3;
        maxLevel = std::max(maxLevel, g.level);
    }
    EXPECT_EQ(maxLevel, 3);
    EXPECT_EQ(leaves, 160);
}

// Loads a demo chain into new databases and reads them back.
class DemoDatabaseTest : public ::testing::Test
{
protected:
    QString seed(const char* name, uint64_t seed, database::DemoReport* report = nullptr,
                 QDate lastDay = DemoShape::referenceLastDay())
    {
        const QString path = dir.filePath(QLatin1String(name));
        database::DatabaseBuilder builder(database::DatabaseFolder::locate());
        builder.setForcedWrites(false);
        builder.create(path);
        const database::DemoReport r = builder.seedDemo(path, tinyScale, seed, lastDay);
        if (report)
            *report = r;
        return path;
    }

    static QStringList values(platform::db::Connection& c, const QString& sql)
    {
        platform::db::Transaction t(c);
        platform::db::Statement s(c, t);
        s.setSql(sql);
        s.open();
        QStringList out;
        while (s.fetch())
            for (int i = 0; i < s.columnCount(); ++i)
                out << s.string(i);
        s.close();
        t.commit();
        return out;
    }

    // Counts and sums over every table the demo fills.
    static QStringList fingerprint(const QString& path)
    {
        platform::db::Connection c;
        database::configureEmbedded(c, path);
        QStringList f;
        f << values(c, "select count(*), sum(ID), sum(\"SUM\"), sum(QUANTITY), sum(SELFPRICE * QUANTITY), "
                       "sum(DISCONT), count(distinct NUMBER), sum(\"TYPE\" * IDWARES + IDPLACE * FIRM), "
                       "min(\"DATE\"), max(\"DATE\"), sum(extract(hour from \"TIME\")) from LISTDOCS");
        f << values(c, "select count(*), sum(QUANTITY), sum(MONEY), min(DATEBEGIN) from WARESOST");
        f << values(c, "select count(*), sum(PRICE) from PRICES");
        f << values(c, "select count(*), max(NAME), min(EANCODE) from LISTWARES");
        f << values(c, "select count(*), max(NAME) from LISTPLACE");
        f << values(c, "select count(*), max(NAME) from LISTCLIENT");
        c.close();
        return f;
    }

    QTemporaryDir dir;
};

TEST_F(DemoDatabaseTest, TwoLoadsWithTheSameSeedAreIdentical)
{
    database::DemoReport report;
    const QStringList first = fingerprint(seed("a.fdb", 11, &report));
    const QStringList second = fingerprint(seed("b.fdb", 11));
    EXPECT_EQ(first, second);
    // What was generated is what was loaded.
    EXPECT_EQ(first.value(0), QString::number(report.counts.lines));
    EXPECT_EQ(first.value(11), QString::number(report.stockRows));
}

// The demo keeps its whole file in the engine's page cache, so that parallel loads of
// a long period do not evict each other's pages; the size is in the header, where a
// server finds it too.
TEST_F(DemoDatabaseTest, TheHeaderGivesThePageCacheThatHoldsTheFile)
{
    database::DemoReport report;
    const QString path = seed("cache.fdb", 11, &report);
    EXPECT_EQ(report.pageBuffers, database::DatabaseBuilder::pageBuffersFor(QFileInfo(path).size()));
    platform::db::Connection c;
    database::configureEmbedded(c, path);
    EXPECT_EQ(values(c, "select mon$page_buffers from mon$database"), QStringList{QString::number(report.pageBuffers)});
    c.close();
}

TEST(PageBuffersTest, TheWholeFileAndAQuarterMoreWithinTheEnginesBounds)
{
    constexpr qint64 page = database::DatabaseBuilder::pageSize;
    const std::pair<qint64, int> cases[] = {
        {0, 2048},            // nothing yet: the engine's default
        {1000 * page, 2048},  // a small database stays at the default
        {1639 * page, 2048},  // 1639 + 409 = 2048
        {1640 * page, 2050},  // the first size above it
        {40000 * page - 1, 50000}, // a started page counts whole
        {48000 * page, 60000},
        {100000 * page, 60000}, // never as far as the engine's bypass of the file cache
    };
    for (const auto& [bytes, pages] : cases)
        EXPECT_EQ(database::DatabaseBuilder::pageBuffersFor(bytes), pages) << bytes;
}

TEST_F(DemoDatabaseTest, StockNeverGoesBelowZeroAndMatchesTheDocuments)
{
    const QString path = seed("c.fdb", database::DatabaseBuilder::defaultSeed);
    platform::db::Connection c;
    database::configureEmbedded(c, path);
    EXPECT_EQ(values(c, "select count(*) from WARESOST where QUANTITY < 0"), QStringList{"0"});
    // The last runs hold what the documents add up to.
    EXPECT_EQ(values(c, "select sum(QUANTITY) from WARESOST where DATEEND = date '9999-12-31'"),
              values(c, "select sum(t.STOCKSIGN * d.QUANTITY) from LISTDOCS d "
                        "inner join TYPEDOCS t on t.ID = d.\"TYPE\""));
    // Every document line points at existing reference rows.
    EXPECT_EQ(
        values(c,
               "select count(*) from LISTDOCS d where not exists (select 1 from LISTWARES w where "
               "w.ID = d.IDWARES) or not exists (select 1 from LISTPLACE p where p.ID = d.IDPLACE) "
               "or (d.CLIENT is not null and not exists (select 1 from LISTCLIENT k where k.ID = d.CLIENT))"),
        QStringList{"0"});
    // The indexes switched off for the load are on again, and new lines take free ids.
    EXPECT_EQ(values(c,
                     "select count(*) from RDB$INDICES where RDB$RELATION_NAME in ('LISTDOCS', 'WARESOST') "
                     "and RDB$INDEX_INACTIVE = 1"),
              QStringList{"0"});
    EXPECT_EQ(values(c, "select case when gen_id(LISTDOCS_ID, 0) >= max(ID) then 1 else 0 end from LISTDOCS"),
              QStringList{"1"});
    c.close();
}

TEST_F(DemoDatabaseTest, TheYearEndsOnTheLastDayAndTheAccountsCanReadEverything)
{
    const QDate lastDay(2026, 12, 15);
    const QString path = seed("d.fdb", database::DatabaseBuilder::defaultSeed, nullptr, lastDay);
    platform::db::Connection c;
    database::configureEmbedded(c, path);
    EXPECT_EQ(values(c, "select min(\"DATE\"), max(\"DATE\") from LISTDOCS"),
              (QStringList{"2025-12-16", "2026-12-15"}));
    EXPECT_EQ(values(c, "select LOGIN, AMENU, r.ROLE from USERS u inner join USERROLE r on r.IDROLE = u.AROLE "
                        "order by IDUSER"),
              (QStringList{"ANALYST", "1", "KORVEL_ANALYST", "MANAGER", "2", "KORVEL_MANAGER"}));
    // No account keeps its password as typed.
    EXPECT_EQ(values(c, "select count(*) from USERS where PASSWORD not starting with 'pbkdf2-sha256$'"),
              QStringList{"0"});
    c.close();

    // The embedded engine checks privileges for a user who does not own the database.
    for (const char* user : {"ANALYST", "MANAGER"}) {
        platform::db::Connection account;
        database::configureEmbedded(account, path);
        account.setUser(QString::fromLatin1(user));
        EXPECT_EQ(values(account, "select count(*) from MENUSTANDART"), QStringList{"2"}) << user;
        EXPECT_EQ(values(account, "select case when count(*) > 0 then 1 else 0 end from CHOICE_DATA_FOR_SELL_2("
                                  "date '2026-11-01', date '2026-11-30', 0, 0)"),
                  QStringList{"1"})
            << user;
        // Procedures that call the schema's functions: the documents valued at their day's
        // prices, the category records with their suppliers.
        EXPECT_EQ(values(account, "select case when count(*) > 0 then 1 else 0 end from listdocs_s2("
                                  "date '2026-11-01', date '2026-11-03', 0)"),
                  QStringList{"1"})
            << user;
        EXPECT_EQ(values(account, "select case when count(*) > 0 then 1 else 0 end from CTG_WARES_SUPPLIER("
                                  "date '2026-11-30')"),
                  QStringList{"1"})
            << user;
        EXPECT_EQ(values(account, "select case when gen_id(GEN_COMMON, 1) > 0 then 1 else 0 end from RDB$DATABASE"),
                  QStringList{"1"})
            << user;
        account.close();
    }
    // Without the grants the same user reads nothing: the check above is a real one.
    platform::db::Connection stranger;
    database::configureEmbedded(stranger, path);
    stranger.setUser(QStringLiteral("STRANGER"));
    EXPECT_ANY_THROW(values(stranger, "select count(*) from USERS"));
    stranger.close();
}

TEST_F(DemoDatabaseTest, TheAccountsLoadAgainOverADemoThatHasThemOrLostThem)
{
    const QString path = seed("e.fdb", database::DatabaseBuilder::defaultSeed);
    {
        platform::db::Connection c;
        database::configureEmbedded(c, path);
        platform::db::Transaction t(c);
        platform::db::Statement s(c, t);
        s.setSql(QStringLiteral("delete from USERS where LOGIN = 'MANAGER'"));
        s.execute();
        t.commit();
        c.close();
    }
    database::DatabaseBuilder builder(database::DatabaseFolder::locate());
    builder.seedDemoAccounts(path);
    builder.seedDemoAccounts(path);
    platform::db::Connection c;
    database::configureEmbedded(c, path);
    EXPECT_EQ(values(c, "select LOGIN from USERS order by IDUSER"), (QStringList{"ANALYST", "MANAGER"}));
    c.close();
}

TEST(DemoPeriodTest, TheLastWholeMonthOfTheDocuments)
{
    struct Case
    {
        QDate lastDay, begin, end;
    } cases[] = {
        {{2026, 12, 15}, {2026, 11, 1}, {2026, 11, 30}},
        {{2026, 11, 30}, {2026, 11, 1}, {2026, 11, 30}},
        {{2026, 1, 10}, {2025, 12, 1}, {2025, 12, 31}},
        {{2024, 2, 29}, {2024, 2, 1}, {2024, 2, 29}},
        {{2023, 3, 1}, {2023, 2, 1}, {2023, 2, 28}},
    };
    for (const Case& c : cases) {
        const database::DemoPeriod p = database::demoPeriodEndingBy(c.lastDay);
        EXPECT_EQ(p.begin, c.begin) << qPrintable(c.lastDay.toString(Qt::ISODate));
        EXPECT_EQ(p.end, c.end) << qPrintable(c.lastDay.toString(Qt::ISODate));
    }
    EXPECT_FALSE(database::demoPeriodEndingBy(QDate()).begin.isValid());
}

TEST(DemoSettingsTest, PointsTheFileAtTheDemoAndKeepsWhatItIsAskedToKeep)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("tavrano.ini"));
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Base]\nBaseDir=/old/base.fdb\nPort=3051\n[XML]\nXMLDir=/home/me/xml\n"
                   "[Period]\nbegindata=01.03.2026\nenddata=31.03.2026\n");
    }
    const database::DemoPeriod november{QDate(2026, 11, 1), QDate(2026, 11, 30)};

    database::writeDemoSettings(ini, QStringLiteral("/demo/tavrano-demo.fdb"), QString(), november, true);
    platform::ini::IniFile kept(ini);
    EXPECT_EQ(kept.readString(u"Base", u"BaseDir", {}), QStringLiteral("/demo/tavrano-demo.fdb"));
    EXPECT_EQ(kept.readString(u"Base", u"Port", {}), QStringLiteral("3050"));
    EXPECT_TRUE(kept.valueExists(u"Server", u"ServerName"));
    EXPECT_EQ(kept.readString(u"Server", u"ServerName", QStringLiteral("?")), QString());
    EXPECT_EQ(kept.readString(u"XML", u"XMLDir", {}), QStringLiteral("/home/me/xml"));
    EXPECT_EQ(kept.readString(u"Period", u"begindata", {}), QStringLiteral("01.03.2026"));

    database::writeDemoSettings(ini, QStringLiteral("/demo/tavrano-demo.fdb"), QStringLiteral("/lib/fb.so"),
                                november, false);
    platform::ini::IniFile replaced(ini);
    EXPECT_EQ(replaced.readString(u"Period", u"begindata", {}), QStringLiteral("01.11.2026"));
    EXPECT_EQ(replaced.readString(u"Period", u"enddata", {}), QStringLiteral("30.11.2026"));
    EXPECT_EQ(replaced.readString(u"ClientBase", u"ClientDir", {}), QStringLiteral("/lib/fb.so"));
}

TEST(ProgressBarTest, ShowsHowFarAndTheTimeLeft)
{
    using database::StageProgress;
    const QString dot(QChar(0x00B7));
    struct Case
    {
        StageProgress progress;
        double elapsed;
        QString text;
    } cases[] = {
        {{"document lines", 0.0}, 0.0, "document lines  [" + dot.repeated(30) + "]   0 %  0 s"},
        {{"document lines", 0.5}, 10.0,
         "document lines  [" + QString(15, '#') + dot.repeated(15) + "]  50 %  10 s, about 10 s left"},
        {{"indexes", 0.25}, 30.0, "indexes         [" + QString(7, '#') + dot.repeated(23) + "]  25 %  30 s, about 1 min 30 s left"},
        // A step that cannot tell how far it is: its time against the time expected.
        {{"stock table", -1.0, 40.0}, 10.0, "stock table     [" + QString(7, '#') + dot.repeated(23) + "]  10 s of about 40 s"},
        // Never full before it ends, however long it takes.
        {{"stock table", -1.0, 40.0}, 100.0, "stock table     [" + QString(29, '#') + dot + "]  1 min 40 s of about 40 s"},
        {{"stock table", 1.0, 0.0, true}, 41.0, "stock table     [" + QString(30, '#') + "] 100 %  41 s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(database::ProgressBar::render(c.progress, c.elapsed), c.text);
}

// The suppliers' goods are listed as a chain's database lists them: every pair of a
// supplier and a goods item it delivered, so that a supplier chosen in the data
// selection window gives its goods.
TEST_F(DemoDatabaseTest, EverySupplierListsTheGoodsItDelivered)
{
    const QString path = seed("suppliers.fdb", database::DatabaseBuilder::defaultSeed);
    platform::db::Connection c;
    database::configureEmbedded(c, path);
    EXPECT_EQ(values(c, "select count(*) from SELLERSANDWARES"),
              values(c, "select count(*) from (select distinct CLIENT, IDWARES from LISTDOCS where \"TYPE\" = 1)"));
    EXPECT_EQ(values(c, "select count(*) from SELLERSANDWARES s where not exists (select 1 from LISTDOCS d "
                        "where d.\"TYPE\" = 1 and d.CLIENT = s.IDSELLER and d.IDWARES = s.IDWARSE)"),
              QStringList{"0"});
    const QString supplier = values(c, "select min(IDSELLER) from SELLERSANDWARES").value(0);
    {
        platform::db::Transaction t(c);
        for (const QString& sql : {QStringLiteral("insert into WARK_TMP_GWARES values (%1, 3)").arg(supplier),
                                   QStringLiteral("execute procedure WORK_TMP_GWARES(1)")}) {
            platform::db::Statement s(c, t);
            s.setSql(sql);
            s.execute();
        }
        t.commit();
    }
    EXPECT_EQ(values(c, "select count(*) from BUFFERDATAD where USERID = 1 and AOBJECT = 4"),
              values(c, QStringLiteral("select count(*) from SELLERSANDWARES where IDSELLER = %1").arg(supplier)));
    EXPECT_NE(values(c, "select count(*) from BUFFERDATAD where USERID = 1 and AOBJECT = 4"), QStringList{"0"});
    c.close();
}

TEST_F(DemoDatabaseTest, BudgetHasAPlanAndAFactPerMonthPlaceAndItem)
{
    const QString path = seed("d.fdb", database::DatabaseBuilder::defaultSeed);
    platform::db::Connection c;
    database::configureEmbedded(c, path);
    const QStringList places = values(c, "select count(*), sum(iif(STATUSPLACE = 'S', 1, 0)) from LISTPLACE");
    ASSERT_EQ(places.size(), 2);
    const int all = places[0].toInt();
    const int shops = places[1].toInt();
    // Twelve months; five items at every place but advertising at the warehouse.
    const int perType = 12 * (5 * all - (all - shops));
    EXPECT_EQ(values(c, "select \"TYPE\", count(*) from ZATRATY group by 1 order by 1"),
              (QStringList{"1", QString::number(perType), "2", QString::number(perType)}));
    // Every entry belongs to a department and an item the budget lists hold.
    EXPECT_EQ(values(c, "select count(*) from ZATRATY z where not exists (select 1 from LISTDEPARTMENT d "
                        "where d.ID = z.IDPLACE) or not exists (select 1 from ZATRATSTATE s where s.ID = z.STATYA)"),
              QStringList{"0"});
    // Rent is paid as planned; the plan/fact selection reads both.
    EXPECT_EQ(values(c, "select count(*) from (select IDPLACE, \"MONTH\" from ZATRATY where STATYA = 1 group by 1, 2 "
                        "having sum(iif(\"TYPE\" = 1, \"SUM\", -\"SUM\")) <> 0)"),
              QStringList{"0"});
    EXPECT_EQ(values(c, "select count(*) from select_budget_02('01.01.2025', '31.12.2025', 1, 2)"),
              QStringList{QString::number(2 * perType)});
    // New entries take free keys.
    EXPECT_EQ(values(c, "select case when gen_id(ZATRATY_ID, 0) >= max(IDREC) then 1 else 0 end from ZATRATY"),
              QStringList{"1"});
    c.close();
}

TEST_F(DemoDatabaseTest, TheImportSideHoldsClaimsWithTheirInvoicesDeliveriesAndCustomsLines)
{
    const QString path = seed("d.fdb", database::DatabaseBuilder::defaultSeed);
    platform::db::Connection c;
    database::configureEmbedded(c, path);
    const QStringList places = values(c, "select count(*), sum(iif(STATUSPLACE = 'S', 1, 0)) from LISTPLACE");
    ASSERT_EQ(places.size(), 2);
    const int all = places[0].toInt();
    const int shops = places[1].toInt();
    // Twelve months; five items at every place but advertising at the warehouse.
    const int perType = 12 * (5 * all - (all - shops));
    EXPECT_EQ(values(c, "select \"TYPE\", count(*) from ZATRATY group by 1 order by 1"),
              (QStringList{"1", QString::number(perType), "2", QString::number(perType)}));
    // Every entry belongs to a department and an item the budget lists hold.
    EXPECT_EQ(values(c, "select count(*) from ZATRATY z where not exists (select 1 from LISTDEPARTMENT d "
                        "where d.ID = z.IDPLACE) or not exists (select 1 from ZATRATSTATE s where s.ID = z.STATYA)"),
              QStringList{"0"});
    // Rent is paid as planned; the plan/fact selection reads both.
    EXPECT_EQ(values(c, "select count(*) from (select IDPLACE, \"MONTH\" from ZATRATY where STATYA = 1 group by 1, 2 "
                        "having sum(iif(\"TYPE\" = 1, \"SUM\", -\"SUM\")) <> 0)"),
              QStringList{"0"});
    EXPECT_EQ(values(c, "select count(*) from select_budget_02('01.01.2025', '31.12.2025', 1, 2)"),
              QStringList{QString::number(2 * perType)});
    // New entries take free keys.
    EXPECT_EQ(values(c, "select case when gen_id(ZATRATY_ID, 0) >= max(IDREC) then 1 else 0 end from ZATRATY"),
              QStringList{"1"});
    const int claims = values(c, "select count(*) from VC_CLAIM_MAIN").value(0).toInt();
    EXPECT_GT(claims, 0);
    // Each claim has one linked euro invoice and its delivery.
    EXPECT_EQ(values(c, "select count(*) from VC_CLAIM_MAIN m where not exists (select 1 from VC_CLAIMANDINVOICE ci "
                        "inner join VC_CLAIM_INVOICE i on i.IDINVOICE = ci.IDINVOICE where ci.IDCLAIM = m.ID and "
                        "i.ORDERENABLE = 'Y') or not exists (select 1 from VC_LISTTRANSPORTORDER t where t.ID = "
                        "m.IDTRANSPORT)"),
              QStringList{"0"});
    // An invoice sums its lines, and the roubles are the euros at a rate of the year.
    EXPECT_EQ(values(c, "select count(*) from VC_CLAIM_INVOICE i where abs(i.ASUM - (select sum(w.ASUMV) from "
                        "VC_CLAIM_WARES w where w.ID = i.IDINVOICE)) > 0.0001 or i.ASUM <= 0 or i.ASUM2 < 95 * "
                        "i.ASUM or i.ASUM2 > 102 * i.ASUM"),
              QStringList{"0"});
    // The customs lines of a claim share out its net weight.
    EXPECT_EQ(values(c, "select count(*) from VC_CLAIM_MAIN m where abs(m.NETTO - (select sum(f.WEIGHTNET) from "
                        "VC_FIRSTGTDDOC f inner join VC_CLAIMANDINVOICE ci on ci.IDINVOICE = f.IDCLAIM where "
                        "ci.IDCLAIM = m.ID)) > 0.001"),
              QStringList{"0"});
    // One invoice waits, free, to be merged or linked.
    EXPECT_EQ(values(c, "select count(*) from VC_CLAIM_INVOICE where ORDERENABLE = 'N'"), QStringList{"1"});
    c.close();
}

} // namespace
