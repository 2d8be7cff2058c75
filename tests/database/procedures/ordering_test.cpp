// Shop replenishment, the firm's order, the second replenishment variant and
// the supplier order on the fixture.
#include "procedurequery.h"

namespace procedures {
namespace {

class OrderingProcedures : public FixtureTest
{
protected:
    // The fixture's period 19.02-03.03.2024 unless another is given; its end is the stock date.
    std::unique_ptr<platform::dataset::Query> shops(int days, int action, const QString& document,
                                                    int user = 0, QDate begin = QDate(2024, 2, 19),
                                                    QDate end = QDate(2024, 3, 3))
    {
        return open("select * from choice_data_for_shops_maindop(:INDATE1, :INDATE2, :INDAYFORBY, :INACTION, "
                    ":INUSERID, :NUMDOC, :ADATE)",
                    {{"INDATE1", begin},
                     {"INDATE2", end},
                     {"INDAYFORBY", days},
                     {"INACTION", action},
                     {"INUSERID", user},
                     {"NUMDOC", document},
                     {"ADATE", end}});
    }
    // Delivery two days after the end of the period, the stock date.
    std::unique_ptr<platform::dataset::Query> firm(int days, QDate begin = QDate(2024, 2, 19),
                                                   QDate end = QDate(2024, 3, 3))
    {
        return open("select * from choice_data_for_firm_main(:INDATE1, :INDATE2, :INDAYFORBY, :INACTION, "
                    ":INUSERID, :NUMDOC, :INDATEOFDELIVERY, :ADATE)",
                    {{"INDATE1", begin},
                     {"INDATE2", end},
                     {"INDAYFORBY", days},
                     {"INACTION", 1},
                     {"INUSERID", 0},
                     {"NUMDOC", "NON"},
                     {"INDATEOFDELIVERY", end.addDays(2)},
                     {"ADATE", end}});
    }
    // A document line of tea (the stock table is rebuilt by the caller).
    void addTeaLine(const char* date, const char* number, int type, int place, int firm, int quantity)
    {
        exec(QStringLiteral("insert into LISTDOCS (\"DATE\", NUMBER, \"TYPE\", IDWARES, IDPLACE, FIRM, CLIENT, "
                            "QUANTITY, PRICE, DISCONT, \"SUM\", SELFPRICE) values ('%1', '%2', %3, %4, %5, %6, "
                            "%7, %8, 170, 0, %9, 120)")
                 .arg(QString::fromLatin1(date), QString::fromUtf8(number))
                 .arg(type)
                 .arg(kTea)
                 .arg(place)
                 .arg(firm)
                 .arg(type == 2 ? QStringLiteral("1") : QStringLiteral("NULL"))
                 .arg(quantity)
                 .arg(type == 2 ? 170 * quantity : 120 * quantity));
    }

    static constexpr int kTea = 9;
};

TEST_F(OrderingProcedures, ShopReplenishmentOfBlackTeaAtShopOne)
{
    // Black tea (9) at shop 1: 15 arrived on 19.02 and stayed in stock all 14
    // days; 1 sold on 20.02 and 2 on 01.03, so 12 remain and 3 / 14 sell a day.
    auto q = shops(7, 1, "NON");
    EXPECT_EQ(columnNames(*q),
              QStringList({"OUTWARES",          "OUTPLACE",         "OUTDAYSWITHOST",  "OUTWARESBY",
                           "OUTOSTOFMAINPLACE", "OUTENDOSTOFPLACE", "OUTALLOFBY",      "OUTAVGBY",
                           "OUTDAYOST",         "OUTWARESNEEDED",   "OUTPERMANENTOST", "OUTDISTRIBUTEOST",
                           "OUTWARESINPACK",    "OUTCODEWARES",     "OUTCOUNTPACK",    "OUTSUMOFCLAIM",
                           "OUTWARESCONTROL",   "WARES1C",          "PLACE1C",         "PRICEOFWARES"}));
    const int row = rowWhere(*q, "OUTWARES;OUTPLACE", {9, 2});
    ASSERT_GE(row, 0);
    EXPECT_EQ(at(*q, row, "OUTDAYSWITHOST").toInt(), 14);
    EXPECT_EQ(at(*q, row, "OUTWARESBY").toInt(), 3);
    EXPECT_EQ(at(*q, row, "OUTENDOSTOFPLACE").toInt(), 12);
    EXPECT_EQ(at(*q, row, "OUTOSTOFMAINPLACE").toInt(), 15);
    EXPECT_EQ(at(*q, row, "OUTALLOFBY").toInt(), 1 + 3 + 1 + 2 + 1);
    EXPECT_NEAR(at(*q, row, "OUTAVGBY").toDouble(), 3.0 / 14, 1e-12);
    EXPECT_EQ(at(*q, row, "OUTDAYOST").toInt(), 56);
    EXPECT_EQ(at(*q, row, "OUTWARESNEEDED").toInt(), 0);
    EXPECT_EQ(at(*q, row, "OUTWARESINPACK").toInt(), 24);
    EXPECT_EQ(at(*q, row, "WARES1C").toString(), QString("0000000009"));
    EXPECT_EQ(at(*q, row, "PLACE1C").toString(), QString::fromUtf8("МАГ-01"));
    EXPECT_DOUBLE_EQ(at(*q, row, "PRICEOFWARES").toDouble(), 125);
    // The warehouse is no shop.
    EXPECT_EQ(rowWhere(*q, "OUTPLACE", {1}), -1);
}

TEST_F(OrderingProcedures, NeedCoversTheDaysOfSalesAndIsCoveredByTheWarehouse)
{
    // 100 days of tea at shop 1: 3 / 14 * 100 - 12 = 9.43, so 10: 10 / 24 of a pack, none.
    auto q = shops(100, 1, "NON");
    const int row = rowWhere(*q, "OUTWARES;OUTPLACE", {9, 2});
    ASSERT_GE(row, 0);
    EXPECT_EQ(at(*q, row, "OUTWARESNEEDED").toInt(), 10);
    EXPECT_EQ(at(*q, row, "OUTCOUNTPACK").toInt(), 0);
    EXPECT_DOUBLE_EQ(at(*q, row, "OUTSUMOFCLAIM").toDouble(), 1250);
    EXPECT_EQ(at(*q, row, "OUTDISTRIBUTEOST").toInt(), 10);
    EXPECT_NEAR(at(*q, row, "OUTWARESCONTROL").toDouble(), 22 / (3.0 / 14), 1e-9);
}

TEST_F(OrderingProcedures, BufferAndReceiptDocumentLimitTheGoods)
{
    exec("insert into BUFFERDATA values (5, 4, 9)");
    auto buffered = shops(7, 3, "NON", 5);
    ASSERT_GT(buffered->recordCount(), 0);
    for (int row = 0; row < buffered->recordCount(); ++row)
        EXPECT_EQ(at(*buffered, row, "OUTWARES").toInt(), 9);
    EXPECT_EQ(shops(7, 3, "NON", 6)->recordCount(), 0);

    // Receipt П-0002 brought bread (5, 6): every shop gets a row for each.
    auto receipt = shops(7, 1, QString::fromUtf8("П-0002"));
    EXPECT_EQ(receipt->recordCount(), 2 * 3);
    // Ticked before any document was chosen: no document, no goods.
    EXPECT_EQ(shops(7, 1, QString())->recordCount(), 0);
}

TEST_F(OrderingProcedures, OrderOfTheFirm)
{
    // Black tea over 14 days: 8 sold, 52 in stock (warehouse 10 + 5, shops 12, 14, 11),
    // delivery in 2 days: 8 / 14 * (100 + 2) - 52 = 6.29, so 7 (7 / 24 of a pack: none); price 125
    // from 01.03.
    auto q = firm(100);
    EXPECT_EQ(columnNames(*q),
              QStringList({"OUTWARES", "OUTOSTOFMAINPLACE", "OUTENDOSTOFPLACE", "OUTALLOFBY", "OUTDAYOST",
                           "OUTAVGBY", "OUTWARESNEEDED", "OUTPERMANENTOST", "OUTWARESINPACK", "OUTCODEWARES",
                           "OUTCOUNTPACK", "OUTSUMOFCLAIM", "OUTWARESGROUP", "PRICEOFWARES"}));
    const int tea = rowWhere(*q, "OUTWARES", {9});
    ASSERT_GE(tea, 0);
    EXPECT_EQ(at(*q, tea, "OUTOSTOFMAINPLACE").toInt(), 15);
    EXPECT_EQ(at(*q, tea, "OUTENDOSTOFPLACE").toInt(), 52);
    EXPECT_EQ(at(*q, tea, "OUTALLOFBY").toInt(), 8);
    EXPECT_EQ(at(*q, tea, "OUTDAYOST").toInt(), 91);
    EXPECT_EQ(at(*q, tea, "OUTWARESNEEDED").toInt(), 7);
    EXPECT_EQ(at(*q, tea, "OUTCOUNTPACK").toInt(), 0);
    EXPECT_DOUBLE_EQ(at(*q, tea, "OUTSUMOFCLAIM").toDouble(), 875);
    EXPECT_EQ(at(*q, tea, "OUTWARESGROUP").toInt(), 221);
    EXPECT_EQ(at(*q, tea, "OUTCODEWARES").toString(), QString::fromUtf8("Б-003"));
    // The green tea never sold: its stock lasts "for ever", nothing to order.
    const int green = rowWhere(*q, "OUTWARES", {10});
    ASSERT_GE(green, 0);
    EXPECT_EQ(at(*q, green, "OUTDAYOST").toInt(), 9999);
    EXPECT_EQ(at(*q, green, "OUTWARESNEEDED").toInt(), 0);
}

// The packs of a need: the need over the pieces per pack to the nearest whole pack, a
// half to the even one, as the order grids count the packs of what the user types.
struct PackCase
{
    bool firmOrder;
    int days;
    int need;
    int packs;
};

TEST_F(OrderingProcedures, PacksAreTheNearestWholeNumberHalvesToEven)
{
    exec("update LISTWARES_EXT set PACKWARES = 12 where IDWARES = 9");
    // Tea, 12 to a pack. The firm: 8 / 14 a day over the days and 2 until delivery, less
    // 52 in stock; shop 1: 3 / 14 a day over the days, less 12.
    const PackCase cases[] = {
        {true, 140, 30, 2},  // 8 / 14 * 142 - 52 = 29.14: 30 = 2.5 packs, to the even 2
        {true, 161, 42, 4},  // 8 / 14 * 163 - 52 = 41.14: 42 = 3.5 packs, to the even 4
        {true, 100, 7, 1},   // 7 / 12 = 0.58
        {false, 192, 30, 2}, // 3 / 14 * 192 - 12 = 29.14
        {false, 248, 42, 4}, // 3 / 14 * 248 - 12 = 41.14
        {false, 290, 51, 4}, // 3 / 14 * 290 - 12 = 50.14: 51 / 12 = 4.25
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.firmOrder ? "firm" : "shop 1") << ", " << c.days << " days");
        auto q = c.firmOrder ? firm(c.days) : shops(c.days, 1, "NON");
        const int row = c.firmOrder ? rowWhere(*q, "OUTWARES", {kTea}) : rowWhere(*q, "OUTWARES;OUTPLACE", {kTea, 2});
        ASSERT_GE(row, 0);
        EXPECT_EQ(at(*q, row, "OUTWARESNEEDED").toInt(), c.need);
        EXPECT_EQ(at(*q, row, "OUTCOUNTPACK").toInt(), c.packs);
    }
}

TEST_F(OrderingProcedures, DaysWithStockCountEachDayOnceWhateverTheFirmsHoldingIt)
{
    // Shop 1 trades for firm 1 and holds its tea from 19.02: 15, 14 from 20.02, 12 from
    // 01.03. Firm 2 brings 5 teas from the warehouse on 26.02, firm 1 sells its 12 on
    // 02.03 and firm 2 its 5 on 03.03. The shop has tea 19.02-01.03 (firm 1, 12 days)
    // and 02.03 (firm 2's alone): 13 of the 14 days, where the firms' runs of stock add
    // up to 12 + 6 = 18.
    addTeaLine("2024-02-26", "ПМ-0009", 3, 1, 2, 5);
    addTeaLine("2024-02-26", "ПМ-0009", 4, 2, 2, 5);
    addTeaLine("2024-03-02", "Ч2-0099", 2, 2, 1, 12);
    addTeaLine("2024-03-03", "Ч2-0100", 2, 2, 2, 5);
    exec("execute procedure REBUILD_WARESOST");
    auto q = shops(7, 1, "NON");
    const int row = rowWhere(*q, "OUTWARES;OUTPLACE", {kTea, 2});
    ASSERT_GE(row, 0);
    EXPECT_EQ(at(*q, row, "OUTDAYSWITHOST").toInt(), 13);
    // 1 + 2 + 12 sold by firm 1, 5 by firm 2: 20 in 13 days with stock, none left.
    EXPECT_EQ(at(*q, row, "OUTWARESBY").toInt(), 20);
    EXPECT_NEAR(at(*q, row, "OUTAVGBY").toDouble(), 20.0 / 13, 1e-12);
    EXPECT_EQ(at(*q, row, "OUTENDOSTOFPLACE").toInt(), 0);
    EXPECT_EQ(at(*q, row, "OUTDAYOST").toInt(), 0);
    // A week: 20 / 13 * 7 = 10.77, so 11.
    EXPECT_EQ(at(*q, row, "OUTWARESNEEDED").toInt(), 11);
    // A shop of one firm keeps its days: shop 2 had its tea all 14 days.
    const int single = rowWhere(*q, "OUTWARES;OUTPLACE", {kTea, 3});
    ASSERT_GE(single, 0);
    EXPECT_EQ(at(*q, single, "OUTDAYSWITHOST").toInt(), 14);
}

TEST_F(OrderingProcedures, GoodsWithoutStockSalesOrDisplayMinimumAreNotListed)
{
    // June 2023: nothing in stock anywhere and nothing sold; the milk of shop 1 had sold
    // out on 01.03.2023, its stock run of 0 reaching into the period.
    EXPECT_EQ(shops(7, 1, "NON", 0, QDate(2023, 6, 1), QDate(2023, 6, 30))->recordCount(), 0);
    EXPECT_EQ(firm(60, QDate(2023, 6, 1), QDate(2023, 6, 30))->recordCount(), 0);

    // A display minimum of 4 bottles at shop 1 makes a need on its own: 4, a third of a
    // pack of 12, so no pack; the firm orders the same 4.
    exec("insert into LISTWARESTOEXHIBITION (IDPLACE, IDWARES, MINOST) values (2, 1, 4)");
    auto shop = shops(7, 1, "NON", 0, QDate(2023, 6, 1), QDate(2023, 6, 30));
    ASSERT_EQ(shop->recordCount(), 1);
    EXPECT_EQ(at(*shop, 0, "OUTWARES").toInt(), 1);
    EXPECT_EQ(at(*shop, 0, "OUTPLACE").toInt(), 2);
    EXPECT_EQ(at(*shop, 0, "OUTPERMANENTOST").toInt(), 4);
    EXPECT_EQ(at(*shop, 0, "OUTWARESNEEDED").toInt(), 4);
    EXPECT_EQ(at(*shop, 0, "OUTCOUNTPACK").toInt(), 0);
    auto company = firm(60, QDate(2023, 6, 1), QDate(2023, 6, 30));
    ASSERT_EQ(company->recordCount(), 1);
    EXPECT_EQ(at(*company, 0, "OUTWARES").toInt(), 1);
    EXPECT_EQ(at(*company, 0, "OUTWARESNEEDED").toInt(), 4);
}

TEST_F(OrderingProcedures, SecondVariantWorksWithoutDatesAndWithStoredPeriods)
{
    const QString text = "select * from db_calc4(:indate1, :indate2, :indayforby, :inaction, 0, :NUMDOC)";
    // Without dates: the 28 days up to the last sales day, 05.02-03.03.2024.
    auto q = open(text, {{"indayforby", 7}, {"inaction", 2}, {"NUMDOC", "NON"}});
    ASSERT_GT(q->recordCount(), 0);
    EXPECT_EQ(columnNames(*q),
              QStringList({"OUTWARES", "OUTPLACE", "WARES1C", "PLACE1C", "OUTCODEWARES", "PRICEOFWARES",
                           "OUTWARESNEEDED", "OUTWARESBY", "OUTENDOSTOFPLACE", "OUTOSTOFMAINSHOP",
                           "OUTBYFORDAYSTANDART", "OUTBYFORDAYPERIOD", "OUTDAYSOSTOFSHOP", "OUTWARESGROUP"}));
    const int tea = rowWhere(*q, "OUTWARES;OUTPLACE", {9, 2});
    ASSERT_GE(tea, 0);
    // Long period: 3 sold; short period 26.02-03.03: 2 sold.
    EXPECT_NEAR(at(*q, tea, "OUTBYFORDAYSTANDART").toDouble(), 3.0 / 28, 1e-12);
    EXPECT_DOUBLE_EQ(at(*q, tea, "OUTWARESBY").toDouble(), 2);
    EXPECT_NEAR(at(*q, tea, "OUTBYFORDAYPERIOD").toDouble(), 2.0 / 7, 1e-12);

    // Periods stored by db_calc3 take the place of the missing dates.
    exec("execute procedure db_calc3('19.02.2024','03.03.2024', 0, 1, 0, 'NON',1,0)");
    exec("execute procedure db_calc3('25.02.2024','03.03.2024', 0, 2, 0, 'NON',1,0)");
    auto stored = open(text, {{"indayforby", 7}, {"inaction", 2}, {"NUMDOC", "NON"}});
    const int row = rowWhere(*stored, "OUTWARES;OUTPLACE", {9, 2});
    ASSERT_GE(row, 0);
    EXPECT_NEAR(at(*stored, row, "OUTBYFORDAYSTANDART").toDouble(), 3.0 / 14, 1e-12);
}

TEST_F(OrderingProcedures, SupplierOrderForAPlannedSellingPeriod)
{
    // Milk over 19.02-03.03: 25 sold in 14 days; 235 in stock on 03.03; selling
    // period 04.03-31.12.2024 (303 days) with no promotion; a week of sales kept.
    exec("execute procedure ORDEROFWARESINCLUDEPROMOPROC01(7, '19.02.2024', '03.03.2024', null, null, null, "
         "null, "
         "'04.03.2024', '31.12.2024', null, null, 1, '03.03.2024', 0)");
    auto q = open("select * from TEMPORDEROFWARES where IDUSER = 7 and IDWARES = 1");
    ASSERT_EQ(q->recordCount(), 1);
    const double daily = 25.0 / 14;
    EXPECT_NEAR(at(*q, 0, "AVRBUYS").toDouble(), daily, 1e-12);
    EXPECT_NEAR(at(*q, 0, "AVRBUYP").toDouble(), daily, 1e-12);
    EXPECT_EQ(at(*q, 0, "DAYOFS").toInt(), 303);
    EXPECT_EQ(at(*q, 0, "DAYOFP").toInt(), 0);
    EXPECT_NEAR(at(*q, 0, "PLANBUY").toDouble(), daily * 303, 1e-9);
    EXPECT_NEAR(at(*q, 0, "OSTSTAT").toDouble(), daily * 7, 1e-9);
    EXPECT_DOUBLE_EQ(at(*q, 0, "OSTSTART").toDouble(), 235);
    EXPECT_DOUBLE_EQ(at(*q, 0, "TOTALNEEDPIESIWARES").toDouble(), 319);

    // A second run replaces the user's order and leaves other users' orders alone.
    exec("insert into TEMPORDEROFWARES (IDUSER, IDWARES, TOTALNEEDPIESIWARES) values (8, 1, 5)");
    exec("execute procedure ORDEROFWARESINCLUDEPROMOPROC01(7, '01.01.2022', '31.01.2022', null, null, null, "
         "null, "
         "null, null, null, null, 0, null, 1)");
    EXPECT_EQ(open("select * from TEMPORDEROFWARES where IDUSER = 7")->recordCount(), 0);
    EXPECT_EQ(open("select * from TEMPORDEROFWARES where IDUSER = 8")->recordCount(), 1);
}

} // namespace
} // namespace procedures
