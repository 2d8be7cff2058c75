// Stock selections and the monthly stock-and-sales records on the fixture.
#include "procedurequery.h"

namespace procedures {
namespace {

// An empty fixture that only gives these tests their own suite name.
class StockProcedures : public FixtureTest
{
};

TEST_F(StockProcedures, StockAtBothEndsOfADay)
{
    // Milk at shop 1 (place 2, firm 1): 73 at the end of 28.02, one sold on 29.02.
    auto q = open(
        "select * from waresost_s(:indate1, :indate2, :intypeprice) where outidwares = 1 and outidplace = 2",
        {{"indate1", day(2024, 2, 29)}, {"indate2", day(2024, 2, 29)}, {"intypeprice", 0}});
    // One row per day, goods, place and firm, with the stock at the start and at the end of that
    // day.
    EXPECT_EQ(columnNames(*q),
              QStringList({"OUTDATA", "OUTIDFIRM", "OUTIDPLACE", "OUTIDWARES", "OUTOSTMONEYBEGIN",
                           "OUTOSTQUANTITYBEGIN", "OUTOSTMONEYEND", "OUTOSTQUANTITYEND"}));
    // The period is one day and the filter names one goods item at one place, so a single row is
    // expected.
    ASSERT_EQ(q->recordCount(), 1);
    EXPECT_EQ(at(*q, 0, "OUTDATA").toDate(), day(2024, 2, 29));
    // The stock at the start of 29.02 is the stock at the end of 28.02.
    EXPECT_DOUBLE_EQ(at(*q, 0, "OUTOSTQUANTITYBEGIN").toDouble(), 73);
    // Price type 0 values the stock at its cost of 60 per litre.
    EXPECT_DOUBLE_EQ(at(*q, 0, "OUTOSTMONEYBEGIN").toDouble(), 73 * 60);
    // One litre sold on 29.02 leaves 72.
    EXPECT_DOUBLE_EQ(at(*q, 0, "OUTOSTQUANTITYEND").toDouble(), 72);
    EXPECT_DOUBLE_EQ(at(*q, 0, "OUTOSTMONEYEND").toDouble(), 72 * 60);
}

TEST_F(StockProcedures, StockValuedAtAPriceType)
{
    // Retail prices (type 2): milk at 89 from 26.02.
    auto q = open(
        "select * from waresost_s(:indate1, :indate2, :intypeprice) where outidwares = 1 and outidplace = 2",
        {{"indate1", day(2024, 2, 29)}, {"indate2", day(2024, 2, 29)}, {"intypeprice", 2}});
    ASSERT_EQ(q->recordCount(), 1);
    // Price type 2 values the same 72 litres at the retail 89, which gives 6408.
    EXPECT_DOUBLE_EQ(at(*q, 0, "OUTOSTMONEYEND").toDouble(), 72 * 89);
}

TEST_F(StockProcedures, StockBeforeTheFirstMovementIsLeftOut)
{
    // Before its first movement the cheese gets no row at all, not a row of zeros.
    EXPECT_EQ(open("select * from waresost_s(:indate1, :indate2, 0) where outidwares = 3",
                   {{"indate1", day(2024, 2, 1)}, {"indate2", day(2024, 2, 1)}})
                  ->recordCount(),
              0);
}

TEST_F(StockProcedures, GoodsThatDidNotSell)
{
    // Shop 1 never sold the green tea (10); the warehouse sold only rice and
    // buckwheat (7, 8) wholesale.
    auto q = open("select * from EXCEPTWARESINBY_FIRST(:indate1, :indate2, :exeptwaresday)",
                  {{"indate1", day(2024, 2, 19)}, {"indate2", day(2024, 3, 3)}, {"exeptwaresday", 0}});
    // The column list is separated by semicolons, and the values follow in the same order: place
    // 2, goods 10.
    ASSERT_GE(rowWhere(*q, "OUTIDPLACE;OUTIDWARES", {2, 10}), 0);
    EXPECT_DOUBLE_EQ(at(*q, rowWhere(*q, "OUTIDPLACE;OUTIDWARES", {2, 10}), "OUTOSTQUANTITYEND").toDouble(),
                     10);
    // The warehouse sold goods 7 wholesale, so that pair is left out.
    EXPECT_EQ(rowWhere(*q, "OUTIDPLACE;OUTIDWARES", {1, 7}), -1);
    // Shop 1 sold milk, so that pair is left out too.
    EXPECT_EQ(rowWhere(*q, "OUTIDPLACE;OUTIDWARES", {2, 1}), -1);
    EXPECT_EQ(q->recordCount(), 10);

    // A cut-off of 20 days leaves out everything first received on 19.02.2024:
    // only the milk at the warehouse, there since 2023, stays.
    auto old = open("select * from EXCEPTWARESINBY_FIRST(:indate1, :indate2, :exeptwaresday)",
                    {{"indate1", day(2024, 2, 19)}, {"indate2", day(2024, 3, 3)}, {"exeptwaresday", 20}});
    // Both remaining rows belong to the milk at the warehouse.
    ASSERT_EQ(old->recordCount(), 2);
    for (int row = 0; row < old->recordCount(); ++row) {
        EXPECT_EQ(at(*old, row, "OUTIDWARES").toInt(), 1);
        EXPECT_EQ(at(*old, row, "OUTIDPLACE").toInt(), 1);
    }
}

class MonthlyRecords : public FixtureTest
{
protected:
    // Group 0, the default, takes every goods item.
    std::unique_ptr<platform::dataset::Query> months(QDate from, QDate to, int group = 0)
    {
        return open("select * from CHOICE_DATA_FS4M(:indate1, :indate2, :INCHOICEWARESGROUP)",
                    {{"indate1", from}, {"indate2", to}, {"INCHOICEWARESGROUP", group}});
    }
};

TEST_F(MonthlyRecords, ColumnsOfTheTurnoverScreens)
{
    EXPECT_EQ(columnNames(*months(day(2024, 2, 1), day(2024, 2, 29))),
              QStringList({"OUTWARES",
                           "OUTMONTH",
                           "OUTYEAR",
                           "OUTNAMEMONTH",
                           "OUTQRT",
                           "OUTNAMEWARES",
                           "OUTFIRM",
                           "OUTPLACE",
                           "OUTGROUP",
                           "OUTFIRSTGROUP",
                           "OUTFIRSTDAYOFMONTH",
                           "OUTLASTDAYOFMONTH",
                           "OUTBYSUMOFMONTHMONEY",
                           "OUTBYSUMOFMONTHQUANTITY",
                           "OUTOSTSUMOFMONTHMONEY",
                           "OUTOSTSUMOFMONTHQUANTITY",
                           "OUTOSTFIRSTOFMONTHMONEY",
                           "OUTOSTFIRSTOFMONTHQUANTITY",
                           "OUTOSTLASTOFMONTHMONEY",
                           "OUTOSTLASTOFMONTHQUANTITY",
                           "OUTCOUNTOST",
                           "OUTSUMR"}));
}

TEST_F(MonthlyRecords, LeapFebruaryOfMilkAtShopOne)
{
    // Milk at shop 1: 80 arrive on 19.02; sold 2, 3, 2 and 1 on 20, 21, 26 and 29.02,
    // so the end-of-day stock runs 80, 78, 75 (four more days), 73 (three days), 72.
    auto q = months(day(2024, 2, 1), day(2024, 3, 31));
    // Columns in the list must be matched with values in the same order: goods 1, place 2, firm 1,
    // month 2.
    const int feb = rowWhere(*q, "OUTWARES;OUTPLACE;OUTFIRM;OUTMONTH", {1, 2, 1, 2});
    ASSERT_GE(feb, 0);
    EXPECT_EQ(at(*q, feb, "OUTYEAR").toInt(), 2024);
    EXPECT_EQ(at(*q, feb, "OUTQRT").toInt(), 1);
    EXPECT_EQ(at(*q, feb, "OUTNAMEMONTH").toString(), QString::fromUtf8("Февраль"));
    EXPECT_EQ(at(*q, feb, "OUTNAMEWARES").toString(), QString::fromUtf8("Молоко 3,2% 1 л"));
    EXPECT_EQ(at(*q, feb, "OUTGROUP").toInt(), 111);
    EXPECT_EQ(at(*q, feb, "OUTFIRSTGROUP").toInt(), 100);
    EXPECT_EQ(at(*q, feb, "OUTFIRSTDAYOFMONTH").toDate(), day(2024, 2, 1));
    EXPECT_EQ(at(*q, feb, "OUTLASTDAYOFMONTH").toDate(), day(2024, 2, 29));
    // Milk is in stock from 19.02 to 29.02, which makes 11 days.
    EXPECT_EQ(at(*q, feb, "OUTCOUNTOST").toInt(), 11);
    // Units sold: 2 + 3 + 2 + 1 = 8.
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTBYSUMOFMONTHQUANTITY").toDouble(), 8);
    // The cost is 60 per unit: 8 × 60 = 480.
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTBYSUMOFMONTHMONEY").toDouble(), 8 * 60);
    // Revenue is 2 and 3 litres at 85, then 2 and 1 litres at 89: 692 in all.
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTSUMR").toDouble(), 170 + 255 + 178 + 89);
    // One day at 80, one at 78, five at 75, three at 73 and one at 72: 824 litre-days over the 11
    // days.
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTOSTSUMOFMONTHQUANTITY").toDouble(), 80 + 78 + 75 * 5 + 73 * 3 + 72);
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTOSTSUMOFMONTHMONEY").toDouble(), (80 + 78 + 75 * 5 + 73 * 3 + 72) * 60);
    // No run covers 01.02, so the first-day stock is 0.
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTOSTFIRSTOFMONTHQUANTITY").toDouble(), 0);
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTOSTLASTOFMONTHQUANTITY").toDouble(), 72);
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTOSTLASTOFMONTHMONEY").toDouble(), 72 * 60);

    // March: 72 on the first day; 5 sold on 03.03; 67 from then on.
    const int mar = rowWhere(*q, "OUTWARES;OUTPLACE;OUTFIRM;OUTMONTH", {1, 2, 1, 3});
    ASSERT_GE(mar, 0);
    EXPECT_DOUBLE_EQ(at(*q, mar, "OUTOSTFIRSTOFMONTHQUANTITY").toDouble(), 72);
    EXPECT_DOUBLE_EQ(at(*q, mar, "OUTOSTLASTOFMONTHQUANTITY").toDouble(), 67);
    // Two days at 72 (1st and 2nd) and 29 days at 67 (3rd to 31st): 2087.
    EXPECT_DOUBLE_EQ(at(*q, mar, "OUTOSTSUMOFMONTHQUANTITY").toDouble(), 72 * 2 + 67 * 29);
    EXPECT_DOUBLE_EQ(at(*q, mar, "OUTSUMR").toDouble(), 400.5);
    EXPECT_EQ(at(*q, mar, "OUTCOUNTOST").toInt(), 31);
}

TEST_F(MonthlyRecords, PartialMonthsCoverOnlyThePeriodsDays)
{
    auto q = months(day(2024, 2, 25), day(2024, 3, 2));
    const int feb = rowWhere(*q, "OUTWARES;OUTPLACE;OUTFIRM;OUTMONTH", {1, 2, 1, 2});
    ASSERT_GE(feb, 0);
    // February starts at the period's first day, not at the month's.
    EXPECT_EQ(at(*q, feb, "OUTFIRSTDAYOFMONTH").toDate(), day(2024, 2, 25));
    // 25.02: 75; 26-28.02: 73; 29.02: 72.
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTOSTFIRSTOFMONTHQUANTITY").toDouble(), 75);
    // 75 + 73 × 3 + 72 = 366 over the five February days of the period.
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTOSTSUMOFMONTHQUANTITY").toDouble(), 75 + 73 * 3 + 72);
    // 2 litres sold on 26.02 and 1 litre on 29.02.
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTBYSUMOFMONTHQUANTITY").toDouble(), 3);
    const int mar = rowWhere(*q, "OUTWARES;OUTPLACE;OUTFIRM;OUTMONTH", {1, 2, 1, 3});
    ASSERT_GE(mar, 0);
    // March ends at the period's last day.
    EXPECT_EQ(at(*q, mar, "OUTLASTDAYOFMONTH").toDate(), day(2024, 3, 2));
    // Only 01.03 and 02.03 fall inside the period.
    EXPECT_EQ(at(*q, mar, "OUTCOUNTOST").toInt(), 2);
}

TEST_F(MonthlyRecords, SalesTotalsAgreeWithTheSalesLines)
{
    auto monthly = months(day(2024, 2, 1), day(2024, 3, 31));
    auto lines = open("select * from CHOICE_DATA_FOR_SELL_2(:indate1, :indate2, 0, 0)",
                      {{"indate1", day(2024, 2, 1)}, {"indate2", day(2024, 3, 31)}});
    // Monthly revenue and the sales lines' sums cover the same TYPE 2 lines, so the totals agree.
    EXPECT_NEAR(sum(*monthly, "OUTSUMR"), sum(*lines, "OUTSUM"), 1e-6);
    // Revenue minus cost equals the summed income of the lines, since each line's income is its
    // sum minus its cost.
    EXPECT_NEAR(sum(*monthly, "OUTSUMR") - sum(*monthly, "OUTBYSUMOFMONTHMONEY"), sum(*lines, "OUTDELTASUM"),
                1e-6);
}

TEST_F(MonthlyRecords, EmptyPeriodAndGoodsGroup)
{
    // The period lies before any document, so there are no records.
    EXPECT_EQ(months(day(2022, 1, 1), day(2022, 12, 31))->recordCount(), 0);
    auto tea = months(day(2024, 2, 1), day(2024, 2, 29), 221);
    ASSERT_GT(tea->recordCount(), 0);
    for (int row = 0; row < tea->recordCount(); ++row)
        EXPECT_GE(at(*tea, row, "OUTWARES").toInt(), 9);
}

} // namespace
} // namespace procedures
