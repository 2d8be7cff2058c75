// The end-of-day stock table WARESOST as REBUILD_WARESOST derives it from the
// fixture's documents; the figures are worked out by hand in database/README.md.
#include "fixturetest.h"

namespace {

struct PlaceStock
{
    const char* date;
    int place;
    const char* quantity;
    const char* money;
};

class StockTest : public FixtureTest
{
protected:
    QStringList placeStock(const char* date, int place)
    {
        return row(QStringLiteral("select sum(QUANTITY), sum(MONEY) from WARESOST "
                                  "where date '%1' between DATEBEGIN and DATEEND and IDPLACE = %2")
                       .arg(QLatin1String(date))
                       .arg(place));
    }
};

TEST_F(StockTest, StockPerPlaceAtTheEndOfADay)
{
    const PlaceStock cases[] = {
        {"2024-02-22", 1, "169.000", "13600.0000"},
        {"2024-02-22", 2, "289.500", "21930.0000"},
        {"2024-02-22", 3, "285.000", "21250.0000"},
        {"2024-02-22", 4, "30.000", "2880.0000"},
        {"2024-03-03", 1, "134.000", "12120.0000"},
        {"2024-03-03", 2, "326.250", "21840.0000"},
        {"2024-03-03", 3, "329.250", "21600.0000"},
        {"2024-03-03", 4, "73.000", "5470.0000"},
        // Long after the last document the last runs still hold.
        {"2030-01-01", 4, "73.000", "5470.0000"},
    };
    for (const PlaceStock& c : cases)
        EXPECT_EQ(placeStock(c.date, c.place),
                  (QStringList{QLatin1String(c.quantity), QLatin1String(c.money)}))
            << c.date << " place " << c.place;
}

TEST_F(StockTest, StockOfOneGoodsItemPerPlaceAndFirm)
{
    // Milk at shop 2: 80 in on 19.02, sold 2, 3, 2, 1, 5; cost 60.
    EXPECT_EQ(
        row("select QUANTITY, MONEY, DATEBEGIN, DATEEND from WARESOST where IDWARES = 1 and IDPLACE = 2 "
            "and FIRM = 1 and date '2024-02-23' between DATEBEGIN and DATEEND"),
        (QStringList{"75.000", "4500.0000", "2024-02-21", "2024-02-25"}));
    // Milk of firm 2 at its warehouse: 60 in at 62 on 26.02, 50 moved to shop 4.
    EXPECT_EQ(row("select QUANTITY, MONEY from WARESOST where IDWARES = 1 and IDPLACE = 1 and FIRM = 2 "
                  "and date '2024-03-03' between DATEBEGIN and DATEEND"),
              (QStringList{"10.000", "620.0000"}));
    // Bread at the warehouse ends at zero after the return of 28.02: the run is kept.
    EXPECT_EQ(row("select QUANTITY, MONEY, DATEBEGIN from WARESOST where IDWARES = 6 and IDPLACE = 1 "
                  "and date '2024-03-03' between DATEBEGIN and DATEEND"),
              (QStringList{"0.000", "0.0000", "2024-02-28"}));
}

TEST_F(StockTest, NothingIsInStockBetweenTheYears)
{
    // The milk of 2023 was sold out on 01.03.2023; nothing moved until 19.02.2024.
    EXPECT_EQ(row("select sum(QUANTITY), sum(MONEY) from WARESOST where date '2024-02-18' between DATEBEGIN "
                  "and DATEEND"),
              (QStringList{"0.000", "0.0000"}));
    EXPECT_EQ(text("select count(*) from WARESOST where date '2023-01-31' between DATEBEGIN and DATEEND"),
              QStringLiteral("0"));
}

TEST_F(StockTest, RunsFollowEachOtherWithoutGapsOrOverlaps)
{
    // Every run but the last of its goods, place and firm ends the day before the next begins.
    EXPECT_EQ(text("select count(*) from WARESOST s where s.DATEEND <> date '9999-12-31' and not exists "
                   "(select 1 from WARESOST n where n.IDWARES = s.IDWARES and n.IDPLACE = s.IDPLACE "
                   "and n.FIRM = s.FIRM and n.DATEBEGIN = s.DATEEND + 1)"),
              QStringLiteral("0"));
    EXPECT_EQ(text("select count(*) from WARESOST where DATEEND = date '9999-12-31'"),
              text("select count(*) from (select distinct IDWARES, IDPLACE, FIRM from LISTDOCS)"));
    EXPECT_EQ(text("select count(*) from WARESOST"),
              text("select count(*) from (select distinct IDWARES, IDPLACE, FIRM, \"DATE\" from LISTDOCS)"));
}

TEST_F(StockTest, EachRunCarriesTheSalesOfItsFirstDay)
{
    // Milk at shop 2: the run of 19.02 is the receipt's (no sales), 3 sold at 85 on 21.02,
    // 5 at 89 less 44.50 on 03.03; the cost is 60 a bottle.
    const char* query =
        "select SALEQUANTITY, SALECOST, SALEREVENUE from WARESOST where IDWARES = 1 and IDPLACE = 2 "
        "and FIRM = 1 and DATEBEGIN = date '%1'";
    EXPECT_EQ(row(QString::fromLatin1(query).arg(QLatin1String("2024-02-19"))),
              (QStringList{"0.000", "0.0000000", "0.0000"}));
    EXPECT_EQ(row(QString::fromLatin1(query).arg(QLatin1String("2024-02-21"))),
              (QStringList{"3.000", "180.0000000", "255.0000"}));
    EXPECT_EQ(row(QString::fromLatin1(query).arg(QLatin1String("2024-03-03"))),
              (QStringList{"5.000", "300.0000000", "400.5000"}));
    // Every run, exactly: the type 2 lines of its goods item, place, firm and first day.
    EXPECT_EQ(text("select count(*) from WARESOST s where s.SALEQUANTITY <> coalesce((select sum(d.QUANTITY) "
                   "from LISTDOCS d where d.\"TYPE\" = 2 and d.IDWARES = s.IDWARES and d.IDPLACE = s.IDPLACE "
                   "and d.FIRM = s.FIRM and d.\"DATE\" = s.DATEBEGIN), 0) "
                   "or s.SALECOST <> coalesce((select sum(d.SELFPRICE * d.QUANTITY) from LISTDOCS d "
                   "where d.\"TYPE\" = 2 and d.IDWARES = s.IDWARES and d.IDPLACE = s.IDPLACE "
                   "and d.FIRM = s.FIRM and d.\"DATE\" = s.DATEBEGIN), 0) "
                   "or s.SALEREVENUE <> coalesce((select sum(d.\"SUM\") from LISTDOCS d "
                   "where d.\"TYPE\" = 2 and d.IDWARES = s.IDWARES and d.IDPLACE = s.IDPLACE "
                   "and d.FIRM = s.FIRM and d.\"DATE\" = s.DATEBEGIN), 0)"),
              QStringLiteral("0"));
    EXPECT_EQ(text("select sum(SALEQUANTITY) from WARESOST"),
              text("select sum(QUANTITY) from LISTDOCS where \"TYPE\" = 2"));
}

TEST_F(StockTest, RebuildReplacesTheTableAndFollowsNewDocuments)
{
    EXPECT_EQ(outputs("execute procedure REBUILD_WARESOST"), QStringList{"85"});
    EXPECT_EQ(placeStock("2024-03-03", 3), (QStringList{"329.250", "21600.0000"}));

    // Two more bottles of milk sold at shop 3 on 04.03.2024 at cost 60.
    run("insert into LISTDOCS (\"DATE\", \"TIME\", NUMBER, \"TYPE\", IDWARES, IDPLACE, FIRM, CLIENT, "
        "QUANTITY, "
        "PRICE, \"SUM\", SELFPRICE) values ('2024-03-04', '10:00:00', 'Ч3-0007', 2, 1, 3, 1, 1, 2, 89, 178, "
        "60);"
        "execute procedure REBUILD_WARESOST;");
    EXPECT_EQ(placeStock("2024-03-03", 3), (QStringList{"329.250", "21600.0000"}));
    EXPECT_EQ(placeStock("2024-03-04", 3), (QStringList{"327.250", "21480.0000"}));
    EXPECT_EQ(text("select count(*) from WARESOST"), QStringLiteral("86"));
}

// The stock follows the documents in the transaction that writes them, without a
// rebuild. Milk at shop 2 in March: 5 sold on 03.03 and 67 in stock at the end of the
// month; a cheque of 10 more on 02.03 (a day without milk movements there) makes 15
// sold and 57 in stock from 02.03 on (62 on 02.03 itself), in a run of its own.
TEST_F(StockTest, ADocumentLineChangesTheStockInItsOwnTransaction)
{
    const auto march = [&] {
        return row("select OUTBYSUMOFMONTHQUANTITY, OUTSUMR, OUTOSTLASTOFMONTHQUANTITY, OUTOSTLASTOFMONTHMONEY "
                   "from CHOICE_DATA_FS4M('2024-03-01', '2024-03-31', 0) where OUTWARES = 1 and OUTPLACE = 2");
    };
    const auto milkAtShop2 = [&](const char* day) {
        return row(QStringLiteral("select QUANTITY, MONEY from WARESOST where IDWARES = 1 and IDPLACE = 2 and FIRM = 1 "
                                  "and date '%1' between DATEBEGIN and DATEEND")
                       .arg(QLatin1String(day)));
    };
    EXPECT_EQ(march(), (QStringList{"5.000", "400.5000", "67.000", "4020.0000"}));
    run("insert into LISTDOCS (ID, \"DATE\", \"TIME\", NUMBER, \"TYPE\", IDWARES, IDPLACE, FIRM, CLIENT, "
        "QUANTITY, PRICE, \"SUM\", SELFPRICE) values (500, '2024-03-02', '11:00:00', 'Ч2-0100', 2, 1, 2, 1, 1, 10, "
        "89, 890, 60)");
    EXPECT_EQ(march(), (QStringList{"15.000", "1290.5000", "57.000", "3420.0000"}));
    EXPECT_EQ(milkAtShop2("2024-03-01"), (QStringList{"72.000", "4320.0000"}));
    EXPECT_EQ(milkAtShop2("2024-03-02"), (QStringList{"62.000", "3720.0000"}));
    EXPECT_EQ(text("select count(*) from WARESOST"), QStringLiteral("86"));

    // Corrected to 4 bottles, then deleted: the run of 02.03 goes with it.
    run("update LISTDOCS set QUANTITY = 4, \"SUM\" = 356 where ID = 500");
    EXPECT_EQ(march(), (QStringList{"9.000", "756.5000", "63.000", "3780.0000"}));
    run("delete from LISTDOCS where ID = 500");
    EXPECT_EQ(march(), (QStringList{"5.000", "400.5000", "67.000", "4020.0000"}));
    EXPECT_EQ(milkAtShop2("2024-03-02"), (QStringList{"72.000", "4320.0000"}));
    EXPECT_EQ(text("select count(*) from WARESOST"), QStringLiteral("85"));
}

TEST_F(StockTest, AnEmptyDocumentTableGivesAnEmptyStockTable)
{
    run("delete from LISTDOCS; execute procedure REBUILD_WARESOST;");
    EXPECT_EQ(text("select count(*) from WARESOST"), QStringLiteral("0"));
}

} // namespace
