// Sales lines, documents and goods groups on the fixture; the figures are the
// fixture's lines added up by hand.
#include "procedurequery.h"

namespace procedures {
namespace {

// Runs CHOICE_DATA_FOR_SELL_2 with its four parameters bound by name.
class SalesProcedures : public FixtureTest
{
protected:
    std::unique_ptr<platform::dataset::Query> sales(QDate from, QDate to, int group, int lastYear)
    {
        return open(
            QStringLiteral("select * from CHOICE_DATA_FOR_SELL_2(:indate1, :indate2, :INCHOICEWARESGROUP, "
                           ":enablelastperiod)"),
            {{"indate1", from},
             {"indate2", to},
             {"INCHOICEWARESGROUP", group},
             {"enablelastperiod", lastYear}});
    }
};

TEST_F(SalesProcedures, SalesLinesHaveTheColumnsOfTheCrossTabInOrder)
{
    auto q = sales(day(2024, 2, 20), day(2024, 2, 20), 0, 0);
    // The column order is fixed, and the recomputed test relies on it when it picks columns by
    // index.
    EXPECT_EQ(columnNames(*q),
              QStringList({"OUTPLACE",       "OUTDATE",        "OUTQUANTITY",       "OUTNAMEWARES",
                           "OUTSUM",         "OUTDELTASUM",    "OUTPIESOFDELTASUM", "OUTMANTHOFYEAR",
                           "OUTNAMEMONTH",   "OUTWEEKOFMANTH", "OUTDATEWEEK",       "OUTDAYOFWEEK",
                           "OUTDATEQRT",     "OUTYEAR",        "OUTCLIENT",         "OUTFIRM",
                           "OUTFIRSTGROUP",  "OUTGROUP",       "OUTEDIZ",           "TYPE",
                           "OUTPROJECTNAME", "OUTWARES"}));
}

TEST_F(SalesProcedures, OneDayOfSalesAddsUpToItsCheques)
{
    // 20.02.2024: cheques Ч2-0001, Ч2-0002, Ч3-0001 and Ч4-0001, seven lines.
    auto q = sales(day(2024, 2, 20), day(2024, 2, 20), 0, 0);
    // Seven lines from four cheques.
    ASSERT_EQ(q->recordCount(), 7);
    // Adds up to 1143. The seven incomes, 50 + 15 + 100 + 33 + 25 + 30 + 70, make the 323 below.
    EXPECT_DOUBLE_EQ(sum(*q, "OUTSUM"), 170 + 45 + 350 + 153 + 85 + 110 + 230);
    // Income: 170-120, 45-30, 350-250, 153-120, 85-60, 110-80, 230-160.
    EXPECT_DOUBLE_EQ(sum(*q, "OUTDELTASUM"), 323);
    // The shares are percent: they add up to 100, as the cross-tab's "0.00%" shows them.
    EXPECT_NEAR(sum(*q, "OUTPIESOFDELTASUM"), 100.0, 1e-10);

    // Half a kilogram of cheese at shop 1, a Tuesday in the first quarter.
    const int cheese = rowWhere(*q, "OUTWARES", {3});
    // rowWhere returns -1 when no row matches, so this stops the test before a read at row -1.
    ASSERT_GE(cheese, 0);
    EXPECT_EQ(at(*q, cheese, "OUTPLACE").toString(), QString::fromUtf8("Магазин №1 (ул. Ленина)"));
    EXPECT_DOUBLE_EQ(at(*q, cheese, "OUTQUANTITY").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(at(*q, cheese, "OUTDELTASUM").toDouble(), 100);
    // 100 of 323: 30.96 %.
    EXPECT_NEAR(at(*q, cheese, "OUTPIESOFDELTASUM").toDouble(), 30.959752321981426, 1e-10);
    EXPECT_EQ(at(*q, cheese, "OUTMANTHOFYEAR").toInt(), 2);
    EXPECT_EQ(at(*q, cheese, "OUTNAMEMONTH").toString(), QString::fromUtf8("Февраль"));
    // Despite its name, this is the week of the year: 20.02.2024 falls in ISO week 8.
    EXPECT_EQ(at(*q, cheese, "OUTWEEKOFMANTH").toInt(), 8);
    // This is the week of the month: (20 - 1) / 7 + 1 = 3.
    EXPECT_EQ(at(*q, cheese, "OUTDATEWEEK").toInt(), 3);
    EXPECT_EQ(at(*q, cheese, "OUTDAYOFWEEK").toInt(), 2);
    // The first quarter is given by its first day, 2024-01-01.
    EXPECT_EQ(at(*q, cheese, "OUTDATEQRT").toDate(), day(2024, 1, 1));
    EXPECT_EQ(at(*q, cheese, "OUTYEAR").toInt(), 2024);
    EXPECT_EQ(at(*q, cheese, "OUTCLIENT").toString(), QString::fromUtf8("Розничный покупатель"));
    EXPECT_EQ(at(*q, cheese, "OUTFIRM").toString(), QString::fromUtf8("ООО \"Коровель\""));
    EXPECT_EQ(at(*q, cheese, "OUTFIRSTGROUP").toString(), QString::fromUtf8("Продукты питания"));
    EXPECT_EQ(at(*q, cheese, "OUTGROUP").toString(), QString::fromUtf8("Сыры"));
    EXPECT_EQ(at(*q, cheese, "OUTEDIZ").toString(), QString::fromUtf8("кг"));
    EXPECT_EQ(at(*q, cheese, "TYPE").toInt(), 1);
    EXPECT_EQ(at(*q, cheese, "OUTNAMEWARES").toString(), QString::fromUtf8("Сыр Российский"));
}

TEST_F(SalesProcedures, ComparablePeriodAddsTheSameDaysAYearBack)
{
    // 20.02.2023: twelve litres of milk at shop 1, 936 with an income of 276.
    auto q = sales(day(2024, 2, 20), day(2024, 2, 20), 0, 1);
    // Seven lines of 20.02.2024 and one line of 20.02.2023.
    ASSERT_EQ(q->recordCount(), 8);
    const int lastYear = rowWhere(*q, "OUTDATE", {day(2023, 2, 20)});
    ASSERT_GE(lastYear, 0);
    EXPECT_DOUBLE_EQ(at(*q, lastYear, "OUTSUM").toDouble(), 936);
    // The year comes from the line's own date, not from the requested period.
    EXPECT_EQ(at(*q, lastYear, "OUTYEAR").toInt(), 2023);
    // Shares are of the income of both periods together.
    // 276 of 599: 46.08 %.
    EXPECT_NEAR(at(*q, lastYear, "OUTPIESOFDELTASUM").toDouble(), 46.076794657762938, 1e-10);
    EXPECT_NEAR(sum(*q, "OUTPIESOFDELTASUM"), 100.0, 1e-10);
}

TEST_F(SalesProcedures, LeapDayMapsToTheLastDayOfFebruaryAYearBack)
{
    // 29.02.2024 (a Thursday): cheques Ч2-0007 and Ч3-0005; 28.02.2023 had no sales.
    auto q = sales(day(2024, 2, 29), day(2024, 2, 29), 0, 1);
    // Three lines of 29.02.2024 and one more; all four lie on the leap day, so row 0 can stand for
    // any of them.
    ASSERT_EQ(q->recordCount(), 4);
    EXPECT_DOUBLE_EQ(sum(*q, "OUTSUM"), 875 + 89 + 170 + 45);
    EXPECT_EQ(at(*q, 0, "OUTDAYOFWEEK").toInt(), 4);
    // Week of the month: (29 - 1) / 7 + 1 = 5.
    EXPECT_EQ(at(*q, 0, "OUTDATEWEEK").toInt(), 5);
}

TEST_F(SalesProcedures, EmptyPeriodGivesNoRows)
{
    EXPECT_EQ(sales(day(2024, 1, 1), day(2024, 1, 31), 0, 0)->recordCount(), 0);
    // A year back from March 4-31 has no sales either.
    EXPECT_EQ(sales(day(2024, 3, 4), day(2024, 3, 31), 0, 1)->recordCount(), 0);
}

TEST_F(SalesProcedures, GoodsGroupKeepsTheGoodsOfItsSubgroups)
{
    // Group 110 "Молочная продукция" holds milk (111) and cheese (112): goods 1 to 4.
    auto q = sales(day(2024, 2, 20), day(2024, 2, 20), 110, 0);
    ASSERT_EQ(q->recordCount(), 4);
    for (int row = 0; row < q->recordCount(); ++row)
        EXPECT_LE(at(*q, row, "OUTWARES").toInt(), 4);
    // Only the dairy lines of 20.02.2024, which add up to 715.
    EXPECT_DOUBLE_EQ(sum(*q, "OUTSUM"), 170 + 350 + 85 + 110);
    // The shares are of the group's own income.
    EXPECT_NEAR(sum(*q, "OUTPIESOFDELTASUM"), 100.0, 1e-10);
}

TEST_F(SalesProcedures, TopGroupAndGroupMembership)
{
    auto all = open("select * from choice_waresgroup_top_first(0) order by outwares");
    // Every goods item gets a top group.
    ASSERT_EQ(all->recordCount(), 10);
    EXPECT_EQ(columnNames(*all), QStringList({"OUTWARES", "OUTFIRSTGROUP"}));
    EXPECT_EQ(at(*all, 0, "OUTFIRSTGROUP").toInt(), 100);
    EXPECT_EQ(at(*all, 8, "OUTFIRSTGROUP").toInt(), 200);

    auto tea =
        open("select * from CHOICE_WARES_IN_CHOICE_GROUP(:ingroup) order by outwares", {{"ingroup", 220}});
    ASSERT_EQ(tea->recordCount(), 2);
    EXPECT_EQ(at(*tea, 0, "OUTWARES").toInt(), 9);
    EXPECT_EQ(at(*tea, 1, "OUTWARES").toInt(), 10);
    // An unknown group gives an empty result, not an error.
    EXPECT_EQ(open("select * from CHOICE_WARES_IN_CHOICE_GROUP(:ingroup)", {{"ingroup", 999}})->recordCount(),
              0);
}

TEST_F(SalesProcedures, DocumentLinesOfAPeriod)
{
    // 28.02.2024: the wholesale sale Р-0001 (two lines) and the return В-0001.
    auto q = open("select * from listdocs_s(:indate1, :indate2)",
                  {{"indate1", day(2024, 2, 28)}, {"indate2", day(2024, 2, 28)}});
    EXPECT_EQ(columnNames(*q),
              QStringList({"OUTDATE", "OUTTIME", "OUTNUMBER", "OUTID", "OUTTYPE", "OUTIDPLACE", "OUTIDWARES",
                           "OUTCLIENT", "OUTFIRM", "OUTSUM", "OUTQUANTITY", "OUTPRICE", "OUTSELFPRICE",
                           "OUTDISCONT", "OUTTYPECL", "OUTPROJECT"}));
    // Two sale lines and one return line.
    ASSERT_EQ(q->recordCount(), 3);
    const int ret = rowWhere(*q, "OUTID", {102});
    ASSERT_GE(ret, 0);
    // The return comes back with document type 5 and client type 2.
    EXPECT_EQ(at(*q, ret, "OUTTYPE").toInt(), 5);
    EXPECT_EQ(at(*q, ret, "OUTTYPECL").toInt(), 2);
    EXPECT_DOUBLE_EQ(at(*q, ret, "OUTSUM").toDouble(), 250);
    EXPECT_DOUBLE_EQ(at(*q, ret, "OUTSELFPRICE").toDouble(), 25);
}

TEST_F(SalesProcedures, DocumentLinesAtThePricesOfTheirDay)
{
    // Line 114, 03.03.2024: five litres of milk for 400.5 after a discount of 44.5;
    // retail 89 (from 26.02), purchase 62 (from 26.02), cost 60.
    auto q = open("select * from listdocs_s2(:indate1, :indate2, :intypeprice) where outid = 114",
                  {{"indate1", day(2024, 3, 3)}, {"indate2", day(2024, 3, 3)}, {"intypeprice", 0}});
    ASSERT_EQ(q->recordCount(), 1);
    // 5 litres at a cost of 60 give 300. Likewise 310 is 5 × 62 at the purchase price and 445 is 5
    // × 89 at retail, so both price columns are line totals.
    EXPECT_DOUBLE_EQ(at(*q, 0, "OUTSELFSUM").toDouble(), 300);
    EXPECT_DOUBLE_EQ(at(*q, 0, "OUTPRICE1").toDouble(), 310);
    EXPECT_DOUBLE_EQ(at(*q, 0, "OUTPRICE2").toDouble(), 445);
    // 445 less the sold 400.5 gives the discount of 44.5.
    EXPECT_DOUBLE_EQ(at(*q, 0, "OUTDISCONT").toDouble(), 44.5);

    // Euro purchase prices (type 3) of the black tea: 1.25 from 01.03.2024.
    auto euro = open("select * from listdocs_s2(:indate1, :indate2, :intypeprice) where outid = 107",
                     {{"indate1", day(2024, 3, 1)}, {"indate2", day(2024, 3, 1)}, {"intypeprice", 3}});
    ASSERT_EQ(euro->recordCount(), 1);
    // 2.5 is twice 1.25, the price times the line's quantity as above.
    EXPECT_DOUBLE_EQ(at(*euro, 0, "OUTPRICE1").toDouble(), 2.5);
}

TEST_F(SalesProcedures, RetailPriceOfEverySalesLine)
{
    auto q = open("select * from select_retail_price_waresindoc(:indate1, :indate2) order by id",
                  {{"indate1", day(2024, 2, 20)}, {"indate2", day(2024, 2, 26)}});
    // Only the line id and its retail price per unit.
    EXPECT_EQ(columnNames(*q), QStringList({"ID", "PRICE"}));
    // Milk at 85 until 25.02, at 89 from 26.02; the discounted tea at its retail 170.
    EXPECT_DOUBLE_EQ(at(*q, rowWhere(*q, "ID", {61}), "PRICE").toDouble(), 85);
    EXPECT_DOUBLE_EQ(at(*q, rowWhere(*q, "ID", {82}), "PRICE").toDouble(), 89);
    // The line carries a discount, yet the price reported is the retail 170, not what was paid.
    EXPECT_DOUBLE_EQ(at(*q, rowWhere(*q, "ID", {64}), "PRICE").toDouble(), 170);
    // Receipts and transfers are no sales lines.
    EXPECT_EQ(rowWhere(*q, "ID", {79}), -1);
}

} // namespace
} // namespace procedures
