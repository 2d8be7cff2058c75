// calc_last_price_of_wares5: the last purchase and retail price at a date.
#include "fixturetest.h"

namespace {

struct LastPrice
{
    const char* date;
    int priceType;
    int goods;
    const char* purchase;
    const char* retail;
};

class LastPriceTest : public FixtureTest
{
};

TEST_F(LastPriceTest, LastPriceOnOrBeforeTheDate)
{
    const LastPrice cases[] = {
        // Milk: 60/85 from 01.02.2024, 62/89 from 26.02.2024, 55/78 in 2023.
        {"2024-02-25", 0, 1, "60.0000", "85.0000"},
        {"2024-02-26", 0, 1, "62.0000", "89.0000"},
        {"2024-01-31", 0, 1, "55.0000", "78.0000"},
        {"2022-12-31", 0, 1, "<null>", "<null>"},
        // Black tea: 120 until 29.02, 125 from 01.03; in euro 1.20, then 1.25.
        {"2024-02-29", 1, 9, "120.0000", "170.0000"},
        {"2024-03-01", 1, 9, "125.0000", "170.0000"},
        {"2024-02-29", 3, 9, "1.2000", "170.0000"},
        {"2024-03-01", 3, 9, "1.2500", "170.0000"},
        // No euro price for milk; green tea has no retail price at all.
        {"2024-03-01", 3, 1, "<null>", "89.0000"},
        {"2024-03-01", 0, 10, "150.0000", "<null>"},
    };
    for (const LastPrice& c : cases)
        EXPECT_EQ(row(QStringLiteral("select OUTVALUE1, OUTVALUE2 from calc_last_price_of_wares5('%1', %2) "
                                     "where OUTWARES = %3")
                          .arg(QLatin1String(c.date))
                          .arg(c.priceType)
                          .arg(c.goods)),
                  (QStringList{QLatin1String(c.purchase), QLatin1String(c.retail)}))
            << c.date << " type " << c.priceType << " goods " << c.goods;
}

TEST_F(LastPriceTest, OneRowPerGoodsItemWithTheColumnsTheQueriesRead)
{
    platform::db::Transaction transaction(*db);
    platform::db::Statement s(*db, transaction);
    s.setSql("select * from calc_last_price_of_wares5(:indate, :intypeprice)");
    s.param("indate").setDate(QDate(2024, 3, 1));
    s.param("intypeprice").setInt32(0);
    s.open();
    ASSERT_EQ(s.columnCount(), 3);
    EXPECT_EQ(s.column(0).name, "OUTWARES");
    EXPECT_EQ(s.column(1).name, "OUTVALUE1");
    EXPECT_EQ(s.column(2).name, "OUTVALUE2");
    int rows = 0;
    while (s.fetch())
        ++rows;
    EXPECT_EQ(rows, 10);
}

TEST_F(LastPriceTest, JoinsTheStockAsTheStockTabDoes)
{
    // Stock of firm 2 at the end of 03.03.2024 at the last purchase prices: milk 10 + 45
    // at 62, rice 10 + 17 at 80, black tea 5 + 11 at 125 (the price of 01.03).
    EXPECT_EQ(text("select sum(s.QUANTITY * lc.OUTVALUE1) from WARESOST s "
                   "inner join calc_last_price_of_wares5('2024-03-03', 0) lc on lc.OUTWARES = s.IDWARES "
                   "where s.FIRM = 2 and date '2024-03-03' between s.DATEBEGIN and s.DATEEND"),
              QStringLiteral("7570.0000000"));
}

} // namespace
