// ABC/XYZ classes, price zones and the goods-level synchronisation on the fixture.
#include "platform/db/storedproc.h"
#include "procedurequery.h"

#include <map>

namespace procedures {
namespace {

class AnalysisProcedures : public FixtureTest
{
protected:
    std::map<int, QString> classes(int object, int abc, int xyz, int buffer = 0)
    {
        auto q = open(
            "select * from CALC_ABC_XYZ(:inobject, :inabstype, :inxyztype, :ina, :inb, :inc, :inx, :iny, "
            ":inz, :vbuffer, :indate1, :indate2)",
            {{"inobject", object},
             {"inabstype", abc},
             {"inxyztype", xyz},
             {"ina", 20},
             {"inb", 30},
             {"inc", 50},
             {"inx", 20},
             {"iny", 30},
             {"inz", 50},
             {"vbuffer", buffer},
             {"indate1", day(2024, 2, 19)},
             {"indate2", day(2024, 3, 3)}});
        std::map<int, QString> result;
        for (int row = 0; row < q->recordCount(); ++row)
            result[at(*q, row, "OUTOBJECT").toInt()] =
                at(*q, row, "OUTABC").toString() + at(*q, row, "OUTXYZ").toString();
        return result;
    }
};

TEST_F(AnalysisProcedures, GoodsBySalesSumAndByNumberOfPurchases)
{
    // Sales sums: milk 2156.5, cheese 1750, buckwheat 1475, black tea 1292, rice 1215,
    // Gouda 630, rye bread 405, milk 0.5 l 330, loaf 304 (total 9557.5). Milk opens the
    // ranking (A); cheese starts at 22.6 % and buckwheat at 40.9 % (B); the rest at
    // 56.3 % and more (C). Cheques: milk 10; rye bread, rice, black tea 5; loaf 4;
    // cheese, buckwheat 3; Gouda, milk 0.5 l 2 (39 in all): milk X, then rye bread
    // (25.6 %) and rice (38.5 %) Y, black tea (51.3 %) and the rest Z.
    const std::map<int, QString> expected = {{1, "AX"}, {2, "CZ"}, {3, "BZ"}, {4, "CZ"}, {5, "CY"},
                                             {6, "CZ"}, {7, "CY"}, {8, "BZ"}, {9, "CZ"}, {10, "CZ"}};
    EXPECT_EQ(classes(4, 4, 1), expected);
}

TEST_F(AnalysisProcedures, ObjectKindsAndTheBuffer)
{
    // Suppliers by supplies: the three suppliers delivered; buyers: the retail buyer
    // and the wholesale buyer.
    auto suppliers = classes(2, 5, 4);
    EXPECT_EQ(suppliers.size(), 3u);
    EXPECT_TRUE(suppliers.count(10) && suppliers.count(11) && suppliers.count(12));
    auto buyers = classes(1, 4, 4);
    EXPECT_EQ(buyers.size(), 2u);
    EXPECT_EQ(buyers[1].left(1), QString("A"));
    EXPECT_EQ(classes(5, 4, 4).size(), 4u);
    EXPECT_EQ(classes(3, 4, 4).size(), 2u);

    exec("insert into BUFFERDATA values (1, 4, 9)");
    exec("insert into BUFFERDATA values (1, 4, 10)");
    auto buffered = classes(4, 4, 4, 1);
    EXPECT_EQ(buffered.size(), 2u);
    EXPECT_EQ(buffered[9], QString("AX"));
}

TEST_F(AnalysisProcedures, PriceZonesFromLimitsAndIncrease)
{
    // Retail prices on 01.03.2024 of the nine goods that have one: 89, 55, 700, 210,
    // 45, 38, 115, 125, 170.
    platform::db::StoredProc proc(connection());
    proc.setProcedureName("AN_CALC_ZONE_02");
    proc.param("INACTION").setInt32(1);
    proc.param("INMIN").setInt32(0);
    proc.param("INMAX").setInt32(0);
    proc.param("ININCREASE").setInt32(30);
    proc.param("INDATE").setDate(day(2024, 3, 1));
    proc.execute();
    EXPECT_DOUBLE_EQ(proc.output("OUTMIN").toDouble(), 38);
    EXPECT_DOUBLE_EQ(proc.output("OUTMAX").toDouble(), 700);
    EXPECT_EQ(proc.output("OUTCOUNT").toInt(), 9);

    // Zones doubling from 38: [38, 76), [76, 152), [152, 304), [304, 608), [608, 700].
    exec(
        "INSERT INTO ANLISTWARESZONE_TEMP(IDZONE, idwares, AMIN, AMAX) select la.outnumberzone, la.outwares, "
        "la.outmin, la.outmax from AN_CALC_ZONE_02(2,38,700,100,'01.03.2024') la");
    auto zones = open(
        R"(SELECT lz.outidzone, lz.outmin, lz.outmax, lz.outcountwares from "AN_CALC_ZONE_wares"(1,current_date,current_date) lz)");
    ASSERT_EQ(zones->recordCount(), 4);
    const int first = rowWhere(*zones, "OUTIDZONE", {1});
    EXPECT_EQ(at(*zones, first, "OUTCOUNTWARES").toInt(), 3);
    EXPECT_DOUBLE_EQ(at(*zones, first, "OUTMAX").toDouble(), 76);
    EXPECT_EQ(at(*zones, rowWhere(*zones, "OUTIDZONE", {2}), "OUTCOUNTWARES").toInt(), 3);
    EXPECT_EQ(at(*zones, rowWhere(*zones, "OUTIDZONE", {3}), "OUTCOUNTWARES").toInt(), 2);
    EXPECT_EQ(at(*zones, rowWhere(*zones, "OUTIDZONE", {5}), "OUTCOUNTWARES").toInt(), 1);
    EXPECT_DOUBLE_EQ(at(*zones, rowWhere(*zones, "OUTIDZONE", {5}), "OUTMAX").toDouble(), 700);

    // Sales of zone 5 (the cheese): 0.5 + 0.75 + 1.25 kg for 1750.
    auto sales = open(
        R"(SELECT lz.outidzone, lz.outmax, lz.outmin, lz.outcountwares from "AN_CALC_ZONE_wares"(2,'19.02.2024','03.03.2024') lz where lz.outidzone = 5)");
    ASSERT_EQ(sales->recordCount(), 1);
    EXPECT_DOUBLE_EQ(at(*sales, 0, "OUTMAX").toDouble(), 1750);
    EXPECT_DOUBLE_EQ(at(*sales, 0, "OUTMIN").toDouble(), 2.5);
    // Stock of zone 5 at the end of 03.03: 20 - 8 - 8 at the warehouse, 8 - 1.75, 8 - 0.75 at the shops.
    auto stock = open(
        R"(SELECT lz.outidzone, lz.outcountwares, lz.outmin,  lz.outmin2 from  "AN_CALC_ZONE_wares"(4,'03.03.2024','03.03.2024') lz where lz.outidzone = 5)");
    ASSERT_EQ(stock->recordCount(), 1);
    EXPECT_DOUBLE_EQ(at(*stock, 0, "OUTMIN").toDouble(), 4 + 6.25 + 7.25);
    EXPECT_DOUBLE_EQ(at(*stock, 0, "OUTMIN2").toDouble(), (4 + 6.25 + 7.25) * 500);
}

// Limits inside the prices: from 50 to 200, up by half: [50, 75), [75, 112.5),
// [112.5, 168.75), [168.75, 200]. Milk 55 and 89, rice 115 and buckwheat 125, tea 170:
// the batons (38), the bread (45), the Gouda (210) and the cheese (700) lie outside the
// limits and in no zone; 200 itself would be in the last.
TEST_F(AnalysisProcedures, GoodsOutsideTheLimitsLieInNoZone)
{
    auto q = open("select OUTWARES, OUTNUMBERZONE, OUTMIN, OUTMAX from AN_CALC_ZONE_02(2, 50, 200, 50, '01.03.2024') "
                  "order by OUTWARES");
    QStringList zones;
    for (int row = 0; row < q->recordCount(); ++row)
        zones << QStringLiteral("%1:%2 [%3, %4]")
                     .arg(at(*q, row, "OUTWARES").toInt())
                     .arg(at(*q, row, "OUTNUMBERZONE").toInt())
                     .arg(at(*q, row, "OUTMIN").toDouble())
                     .arg(at(*q, row, "OUTMAX").toDouble());
    EXPECT_EQ(zones, (QStringList{"1:2 [75, 112.5]", "2:1 [50, 75]", "7:3 [112.5, 168.75]", "8:3 [112.5, 168.75]",
                                  "9:4 [168.75, 200]"}));
    // A single zone (no increase) keeps to its limits too.
    auto one = open("select OUTWARES from AN_CALC_ZONE_02(2, 50, 200, 0, '01.03.2024') order by OUTWARES");
    EXPECT_EQ(one->recordCount(), 5);
    // The upper limit itself belongs to the last zone.
    auto top = open("select OUTNUMBERZONE from AN_CALC_ZONE_02(2, 50, 170, 50, '01.03.2024') where OUTWARES = 9");
    ASSERT_EQ(top->recordCount(), 1);
    EXPECT_EQ(at(*top, 0, "OUTNUMBERZONE").toInt(), 4);
}

TEST_F(AnalysisProcedures, NoIncreaseMakesOneZone)
{
    for (const char* increase : {"0", "-10"}) {
        auto q = open(QString("select * from AN_CALC_ZONE_02(2, 38, 700, %1, '01.03.2024')").arg(increase));
        ASSERT_EQ(q->recordCount(), 9) << increase;
        for (int row = 0; row < q->recordCount(); ++row)
            EXPECT_EQ(at(*q, row, "OUTNUMBERZONE").toInt(), 1);
    }
}

TEST_F(AnalysisProcedures, SynchronisationGivesEveryGoodsItemALevelRow)
{
    exec("insert into ANLISTWARESLEVEL (IDWARES, IDLEVEL1) values (3, 77)");
    exec("insert into ANLISTWARESLEVEL (IDWARES) values (999)");
    platform::db::StoredProc proc(connection());
    proc.setProcedureName("ANSYCHONIZEDATA");
    proc.execute();
    auto q = open("select * from ANLISTWARESLEVEL order by IDWARES");
    ASSERT_EQ(q->recordCount(), 10);
    EXPECT_EQ(at(*q, 2, "IDLEVEL1").toInt(), 77);
    EXPECT_TRUE(at(*q, 0, "IDLEVEL1").isNull());
}

} // namespace
} // namespace procedures
