// The main data module's procedures on the fixture: the goods detail of a period,
// the day records of the turnover tab, the shop stock detail, the outlets'
// efficiency, the suppliers' goods from receipts and the synchronisation of the
// extended goods list. Figures are worked out from the fixture's document lines.
#include "procedurequery.h"

#include <cmath>

namespace procedures {
namespace {

class MainModuleProcedures : public FixtureTest
{
protected:
    // The procedure's parameters of one kind (0 inputs, 1 outputs) in their order.
    QStringList parameters(const char* procedure, int kind)
    {
        auto q = open("select p.rdb$parameter_name from rdb$procedure_parameters p "
                      "where p.rdb$procedure_name = :name and p.rdb$parameter_type = :kind "
                      "order by p.rdb$parameter_number",
                      {{"name", QString::fromLatin1(procedure)}, {"kind", kind}});
        QStringList names;
        for (int row = 0; row < q->recordCount(); ++row)
            names << at(*q, row, q->field(0).name()).toString().trimmed();
        return names;
    }

    static double number(platform::dataset::Query& q, int row, const char* column)
    {
        return at(q, row, QString::fromLatin1(column)).toDouble();
    }
};

struct Signature
{
    const char* procedure;
    QStringList inputs;
    QStringList outputs;
};

TEST_F(MainModuleProcedures, TakeAndReturnWhatTheScreensName)
{
    const std::vector<Signature> signatures = {
        {"CHOICE_DATA_FOR_SELL5",
         {"INDATE1", "INDATE2", "INCHOICEWARESGROUP"},
         {"OUTPLACE", "OUTWARES", "OUTOSTMONEY", "OUTOSTQUANTITY", "OUTOBOROTDAY", "OUTOBOROTTIME",
          "OUTTORGDELTA", "OUTDOCHOD", "OUTSKIPMONEY", "OUTCOUNTDAYNULL"}},
        {"CHOICE_DATA_FS4",
         {"INDATE1", "INDATE2", "INCHOICEWARESGROUP"},
         {"OUTWARES",       "OUTDATE",        "OUTPLACE",        "OUTFIRM",        "OUTOSTMONEY",
          "OUTOSTQUANTITY", "OUTSELLMONEY",   "OUTSELLQUANTITY", "OUTBYMONEY",     "OUTBYQUANTITY",
          "OUTFIRSTGROUP",  "OUTGROUP",       "OUTEDIZ",         "OUTMANTHOFYEAR", "OUTDAYOFWEEK",
          "OUTYEAR",        "OUTWEEKOFMANTH", "OUTNAMEMONTH",    "OUTDATEWEEK",    "OUTDATEDAYOFWEEK",
          "OUTDATEQRT"}},
        {"CHOICE_DATA_FS6",
         {"INDATE1", "INDATE2", "INCHOICEWARESGROUP", "INBYERDAYS", "INWARES"},
         {"OUTPLACE", "OUTFIRM", "OUTWARES", "OUTEDIZ", "OUTLASTOSTMONEY", "OUTLASTQUANTITY",
          "OUTWARESDAYLEFT", "OUTAVRQUANTITYBY", "OUTMONEYNEED", "OUTQUANTITYNEED", "OUTSUMOFBY",
          "OUTSUMOFSCLAD"}},
        {"CALC_DATA_FOR_PLACE",
         {"INDATE1", "INDATE2", "INCHOICEWAY"},
         {"OUTPLACE", "OUTDOCHOD", "OUTRASCHOD", "OUTOPERATIONDOCHOD", "OUTDOCHODFORALL",
          "OUTDOCHODFORRASCHOD", "OUTDOCHODFORPLACE", "OUTMONTH", "OUTQRT", "OUTYEAR"}},
        {"CALC_WARES_AND_PROV", {"INDATE1", "INDATE2"}, {}},
        {"WARES_SYSCHRONYZE", {}, {}},
    };
    for (const Signature& s : signatures) {
        EXPECT_EQ(parameters(s.procedure, 0), s.inputs) << s.procedure;
        EXPECT_EQ(parameters(s.procedure, 1), s.outputs) << s.procedure;
    }
}

TEST_F(MainModuleProcedures, GoodsDetailWithADaySoldOut)
{
    // Milk at shop 1 (place 2), 01.02-01.03.2023 (29 days): 30 in on 01.02, sold 12
    // on 20.02, 8 on 21.02, 10 on 01.03 at 78, cost 55. End-of-day stock 30 for 19
    // days, 18 for one, 10 for 8, 0 on 01.03: money days 19*1650 + 990 + 8*550 = 36740.
    for (int group : {-1, 0, 111}) {
        auto q =
            open("select * from choice_data_for_sell5(:indate1, :indate2, :INCHOICEWARESGROUP)",
                 {{"indate1", day(2023, 2, 1)}, {"indate2", day(2023, 3, 1)}, {"INCHOICEWARESGROUP", group}});
        ASSERT_EQ(q->recordCount(), 1) << group;
        EXPECT_EQ(at(*q, 0, "OUTPLACE").toInt(), 2);
        EXPECT_EQ(at(*q, 0, "OUTWARES").toInt(), 1);
        EXPECT_NEAR(number(*q, 0, "OUTOSTMONEY"), 1266.8966, 1e-9); // 36740 / 29
        EXPECT_NEAR(number(*q, 0, "OUTOSTQUANTITY"), 23.034, 1e-9); // 668 / 29
        EXPECT_EQ(at(*q, 0, "OUTOBOROTDAY").toInt(), 23);           // ceil(36740 / 1650)
        EXPECT_NEAR(number(*q, 0, "OUTOBOROTTIME"), 1650.0 * 29 / 36740, 1e-12);
        EXPECT_NEAR(number(*q, 0, "OUTTORGDELTA"), 100.0 * 690 / 1650, 1e-12);
        EXPECT_DOUBLE_EQ(number(*q, 0, "OUTDOCHOD"), 690); // 2340 - 1650
        EXPECT_EQ(at(*q, 0, "OUTCOUNTDAYNULL").toInt(), 1);
        EXPECT_NEAR(number(*q, 0, "OUTSKIPMONEY"), 83.5714, 1e-9); // 2340 / 28 days with stock
    }
    // Another group: nothing.
    EXPECT_EQ(open("select * from choice_data_for_sell5('01.02.2023', '01.03.2023', 121)")->recordCount(), 0);
}

TEST_F(MainModuleProcedures, GoodsDetailOfTheFortnight)
{
    // Gouda (4), 19.02-03.03.2024 (14 days). Shop 1: 20 in on 19.02, 2 sold on 22.02
    // for 420 at cost 150: money days 3*3000 + 11*2700 = 38700. The warehouse keeps
    // 10 without selling.
    auto q = open("select * from choice_data_for_sell5('19.02.2024', '03.03.2024', 0) where outwares = 4");
    const int shop = rowWhere(*q, "OUTPLACE", {2});
    ASSERT_GE(shop, 0);
    EXPECT_NEAR(number(*q, shop, "OUTOSTMONEY"), 2764.2857, 1e-9);
    EXPECT_NEAR(number(*q, shop, "OUTOSTQUANTITY"), 18.429, 1e-9);
    EXPECT_EQ(at(*q, shop, "OUTOBOROTDAY").toInt(), 129);
    EXPECT_NEAR(number(*q, shop, "OUTOBOROTTIME"), 300.0 * 14 / 38700, 1e-12);
    EXPECT_DOUBLE_EQ(number(*q, shop, "OUTTORGDELTA"), 40);
    EXPECT_DOUBLE_EQ(number(*q, shop, "OUTDOCHOD"), 120);
    EXPECT_EQ(at(*q, shop, "OUTCOUNTDAYNULL").toInt(), 0);
    EXPECT_DOUBLE_EQ(number(*q, shop, "OUTSKIPMONEY"), 0);

    const int warehouse = rowWhere(*q, "OUTPLACE", {1});
    ASSERT_GE(warehouse, 0);
    EXPECT_DOUBLE_EQ(number(*q, warehouse, "OUTOSTMONEY"), 1500);
    EXPECT_EQ(at(*q, warehouse, "OUTOBOROTDAY").toInt(), -1);
    EXPECT_DOUBLE_EQ(number(*q, warehouse, "OUTOBOROTTIME"), 0);
    EXPECT_DOUBLE_EQ(number(*q, warehouse, "OUTTORGDELTA"), 0);
    EXPECT_EQ(q->recordCount(), 3);

    // The warehouse's milk of both firms counts as one stock: 40 of firm 1 and,
    // from 26.02, 10 of firm 2, never at 0.
    auto milk = open("select * from choice_data_for_sell5('19.02.2024', '03.03.2024', 0) "
                     "where outwares = 1 and outplace = 1");
    ASSERT_EQ(milk->recordCount(), 1);
    EXPECT_NEAR(number(*milk, 0, "OUTOSTQUANTITY"), (7 * 40 + 7 * 50) / 14.0, 1e-3);
    EXPECT_EQ(at(*milk, 0, "OUTCOUNTDAYNULL").toInt(), 0);
}

TEST_F(MainModuleProcedures, GoodsDetailOfAnEmptyOrReversedPeriod)
{
    EXPECT_EQ(open("select * from choice_data_for_sell5('01.06.2023', '30.06.2023', 0)")->recordCount(), 0);
    EXPECT_EQ(open("select * from choice_data_for_sell5('03.03.2024', '19.02.2024', 0)")->recordCount(), 0);
}

TEST_F(MainModuleProcedures, DayRecordsOfOneGoodsItemAtAShop)
{
    auto q = open("select * from CHOICE_DATA_FS4(:indate1, :indate2, :INCHOICEWARESGROUP) "
                  "where outwares = 4 and outplace = 2 order by outdate",
                  {{"indate1", day(2024, 2, 19)}, {"indate2", day(2024, 2, 23)}, {"INCHOICEWARESGROUP", 0}});
    ASSERT_EQ(q->recordCount(), 5);
    struct DayRow
    {
        QDate date;
        double stock, stockMoney, supply, supplyMoney, sold, soldMoney;
    };
    const std::vector<DayRow> rows = {
        {day(2024, 2, 19), 20, 3000, 20, 3000, 0, 0}, {day(2024, 2, 20), 20, 3000, 0, 0, 0, 0},
        {day(2024, 2, 21), 20, 3000, 0, 0, 0, 0},     {day(2024, 2, 22), 18, 2700, 0, 0, 2, 300},
        {day(2024, 2, 23), 18, 2700, 0, 0, 0, 0},
    };
    for (int row = 0; row < 5; ++row) {
        const DayRow& r = rows[static_cast<std::size_t>(row)];
        EXPECT_EQ(at(*q, row, "OUTDATE").toDate(), r.date);
        EXPECT_EQ(at(*q, row, "OUTFIRM").toInt(), 1);
        EXPECT_DOUBLE_EQ(number(*q, row, "OUTOSTQUANTITY"), r.stock) << row;
        EXPECT_DOUBLE_EQ(number(*q, row, "OUTOSTMONEY"), r.stockMoney) << row;
        EXPECT_DOUBLE_EQ(number(*q, row, "OUTSELLQUANTITY"), r.supply) << row;
        EXPECT_DOUBLE_EQ(number(*q, row, "OUTSELLMONEY"), r.supplyMoney) << row;
        EXPECT_DOUBLE_EQ(number(*q, row, "OUTBYQUANTITY"), r.sold) << row;
        EXPECT_DOUBLE_EQ(number(*q, row, "OUTBYMONEY"), r.soldMoney) << row;
    }
    // Thursday 22.02.2024: the fourth week of February, in the first quarter.
    EXPECT_EQ(at(*q, 3, "OUTDAYOFWEEK").toInt(), 4);
    EXPECT_EQ(at(*q, 3, "OUTWEEKOFMANTH").toInt(), 4);
    EXPECT_EQ(at(*q, 3, "OUTMANTHOFYEAR").toInt(), 2);
    EXPECT_EQ(at(*q, 3, "OUTYEAR").toInt(), 2024);
    EXPECT_EQ(at(*q, 3, "OUTNAMEMONTH").toString(), QStringLiteral("Февраль"));
    EXPECT_EQ(at(*q, 3, "OUTDATEWEEK").toDate(), day(2024, 2, 19));
    EXPECT_EQ(at(*q, 3, "OUTDATEDAYOFWEEK").toDate(), day(2024, 2, 22));
    EXPECT_EQ(at(*q, 3, "OUTDATEQRT").toDate(), day(2024, 1, 1));
    EXPECT_EQ(at(*q, 3, "OUTGROUP").toInt(), 112);
    EXPECT_EQ(at(*q, 3, "OUTFIRSTGROUP").toInt(), 100);
    EXPECT_EQ(at(*q, 3, "OUTEDIZ").toString(), QStringLiteral("шт"));
}

TEST_F(MainModuleProcedures, DayRecordsEndWithTheDayTheStockSoldOut)
{
    // Milk at shop 1 in 2023: 10 left after 21.02, sold on 01.03; nothing after it.
    auto q = open("select * from CHOICE_DATA_FS4('28.02.2023', '05.03.2023', 0) order by outdate");
    ASSERT_EQ(q->recordCount(), 2);
    EXPECT_EQ(at(*q, 0, "OUTDATE").toDate(), day(2023, 2, 28));
    EXPECT_DOUBLE_EQ(number(*q, 0, "OUTOSTQUANTITY"), 10);
    EXPECT_EQ(at(*q, 1, "OUTDATE").toDate(), day(2023, 3, 1));
    EXPECT_DOUBLE_EQ(number(*q, 1, "OUTOSTQUANTITY"), 0);
    EXPECT_DOUBLE_EQ(number(*q, 1, "OUTBYQUANTITY"), 10);
    EXPECT_DOUBLE_EQ(number(*q, 1, "OUTBYMONEY"), 550);
    EXPECT_EQ(at(*q, 1, "OUTDAYOFWEEK").toInt(), 3); // a Wednesday
    EXPECT_EQ(at(*q, 1, "OUTDATEQRT").toDate(), day(2023, 1, 1));

    EXPECT_EQ(open("select * from CHOICE_DATA_FS4('01.06.2023', '30.06.2023', 0)")->recordCount(), 0);
}

TEST_F(MainModuleProcedures, DayRecordsCarryEverySaleAndSupplyOfThePeriod)
{
    auto q = open("select * from CHOICE_DATA_FS4('19.02.2024', '03.03.2024', 0)");
    // Sales at cost: 9557.50 of sales less 2627.50 of income.
    EXPECT_NEAR(sum(*q, "OUTBYMONEY"), 6930, 1e-6);
    // Shop 3 (place 4, firm 2) received 15 black teas at 120 on 19.02.
    auto tea = open("select * from CHOICE_DATA_FS4('19.02.2024', '03.03.2024', 0) "
                    "where outplace = 4 and outwares = 9 and outdate = '19.02.2024'");
    ASSERT_EQ(tea->recordCount(), 1);
    EXPECT_DOUBLE_EQ(number(*tea, 0, "OUTSELLMONEY"), 1800);
    EXPECT_DOUBLE_EQ(number(*tea, 0, "OUTSELLQUANTITY"), 15);
    EXPECT_EQ(at(*tea, 0, "OUTFIRM").toInt(), 2);

    // The bread group keeps the two breads only.
    auto bread = open("select distinct outwares from CHOICE_DATA_FS4('19.02.2024', '03.03.2024', 120)");
    ASSERT_EQ(bread->recordCount(), 2);
    EXPECT_GE(rowWhere(*bread, "OUTWARES", {5}), 0);
    EXPECT_GE(rowWhere(*bread, "OUTWARES", {6}), 0);
}

TEST_F(MainModuleProcedures, ShopStockDetailOfOneGoodsItem)
{
    // Milk (1), 19.02-03.03.2024 (14 days), 200 buyer days, last purchase price 62.
    // Shop 1: 67 left, 13 sold; shop 2: 73 left, 7 sold; shop 3 (firm 2): 45 left,
    // 5 sold. The warehouses hold 40 (firm 1) + 10 (firm 2).
    auto q =
        open("select * from choice_data_fs6(:indate1, :indate2, :INCHOICEWARESGROUP, :INBYERDAYS, :INWARES)",
             {{"indate1", day(2024, 2, 19)},
              {"indate2", day(2024, 3, 3)},
              {"INCHOICEWARESGROUP", 0},
              {"INBYERDAYS", 200},
              {"INWARES", 1}});
    ASSERT_EQ(q->recordCount(), 3);
    struct ShopRow
    {
        int place, firm;
        double stock, stockMoney, sold;
        int daysLeft, need;
    };
    const std::vector<ShopRow> shops = {
        // need = ceil(sold * 200 / 14 - stock)
        {2, 1, 67, 4020, 13, 72, 119},
        {3, 1, 73, 4380, 7, 146, 27},
        {4, 2, 45, 2790, 5, 126, 27},
    };
    for (const ShopRow& s : shops) {
        const int row = rowWhere(*q, "OUTPLACE;OUTFIRM", {s.place, s.firm});
        ASSERT_GE(row, 0) << s.place;
        EXPECT_EQ(at(*q, row, "OUTEDIZ").toString(), QStringLiteral("шт"));
        EXPECT_DOUBLE_EQ(number(*q, row, "OUTLASTQUANTITY"), s.stock) << s.place;
        EXPECT_DOUBLE_EQ(number(*q, row, "OUTLASTOSTMONEY"), s.stockMoney) << s.place;
        EXPECT_DOUBLE_EQ(number(*q, row, "OUTSUMOFBY"), s.sold) << s.place;
        EXPECT_NEAR(number(*q, row, "OUTAVRQUANTITYBY"), s.sold / 14, 1e-12) << s.place;
        EXPECT_EQ(at(*q, row, "OUTWARESDAYLEFT").toInt(), s.daysLeft) << s.place;
        EXPECT_EQ(at(*q, row, "OUTQUANTITYNEED").toInt(), s.need) << s.place;
        EXPECT_DOUBLE_EQ(number(*q, row, "OUTMONEYNEED"), s.need * 62.0) << s.place;
        EXPECT_DOUBLE_EQ(number(*q, row, "OUTSUMOFSCLAD"), 50) << s.place;
    }
    // A week of sales needs nothing: every shop holds more.
    auto week = open("select sum(outquantityneed) from choice_data_fs6('19.02.2024', '03.03.2024', 0, 7, 1)");
    EXPECT_EQ(week->field(0).valueAt(0).toInt(), 0);
}

TEST_F(MainModuleProcedures, ShopStockDetailOfEveryGoodsItem)
{
    auto q = open("select * from choice_data_fs6('19.02.2024', '03.03.2024', 0, 200, -100)");
    // Shops only: the warehouse's rows are its column OUTSUMOFSCLAD.
    EXPECT_EQ(rowWhere(*q, "OUTPLACE", {1}), -1);
    // The green tea (10) at shop 1: 10 in stock, never sold.
    const int tea = rowWhere(*q, "OUTPLACE;OUTWARES", {2, 10});
    ASSERT_GE(tea, 0);
    EXPECT_EQ(at(*q, tea, "OUTWARESDAYLEFT").toInt(), 9999);
    EXPECT_EQ(at(*q, tea, "OUTQUANTITYNEED").toInt(), 0);
    EXPECT_DOUBLE_EQ(number(*q, tea, "OUTMONEYNEED"), 0);

    // The groceries group (200) keeps goods 7 to 10.
    auto groceries =
        open("select min(outwares), max(outwares) from choice_data_fs6('19.02.2024', '03.03.2024', "
             "200, 200, -100)");
    EXPECT_EQ(groceries->field(0).valueAt(0).toInt(), 7);
    EXPECT_EQ(groceries->field(1).valueAt(0).toInt(), 10);

    // Nothing is in stock in June 2023, and nothing sold.
    EXPECT_EQ(open("select * from choice_data_fs6('01.06.2023', '30.06.2023', 0, 7, -100)")->recordCount(),
              0);
}

class OutletEfficiency : public MainModuleProcedures
{
protected:
    OutletEfficiency()
    {
        // Actual costs (cost type 2) of the fortnight: 500 at shop 1 and 1041 booked to no
        // outlet in February, 300 at shop 2 in March; one not counted, one before the period.
        // The plan beside them (cost type 1) is no cost: 450 at shop 1 and 1000 to no
        // outlet in February, 280 at shop 2 in March; every figure below is the facts'.
        const char* const entries[] = {
            "1, '20.02.2024', 2, 2, 1, 500, 1, 2",   "2, '21.02.2024', 2, NULL, 1, 1041, 1, 2",
            "3, '01.03.2024', 3, 3, 2, 300, 1, 2",   "4, '22.02.2024', 2, 4, 2, 999, 0, 2",
            "5, '10.02.2024', 2, 2, 1, 777, 1, 2",   "6, '19.02.2024', 2, 2, 1, 450, 1, 1",
            "7, '19.02.2024', 2, NULL, 1, 1000, 1, 1", "8, '01.03.2024', 3, 3, 2, 280, 1, 1",
        };
        for (const char* entry : entries)
            exec(QStringLiteral(R"(insert into ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", USEIT, "TYPE") values (%1))")
                     .arg(QLatin1String(entry)));
    }

    std::unique_ptr<platform::dataset::Query> efficiency(int way, QDate from = QDate(2024, 2, 19),
                                                         QDate to = QDate(2024, 3, 3))
    {
        return open("select * from CALC_DATA_FOR_PLACE(:indate1, :indate2, :inchoiceway)",
                    {{"indate1", from}, {"indate2", to}, {"inchoiceway", way}});
    }
};

TEST_F(OutletEfficiency, CostsBookedToEachOutlet)
{
    auto q = efficiency(1);
    // Three shops in analysis, two months; the warehouse (CALCWARES 'N') is left out.
    ASSERT_EQ(q->recordCount(), 6);
    struct PlaceMonth
    {
        const char* place;
        int month;
        double income, costs, allIncome, square;
    };
    // February income 929 + 642 + 285 = 1856; March 245.50 + 97 + 104 = 446.50.
    const std::vector<PlaceMonth> expected = {
        {"Магазин №1 (ул. Ленина)", 2, 929, 500, 1856, 250},
        {"Магазин №2 (пр. Мира)", 2, 642, 0, 1856, 180.5},
        {"Магазин №3 (ул. Победы)", 2, 285, 0, 1856, 90},
        {"Магазин №1 (ул. Ленина)", 3, 245.5, 0, 446.5, 250},
        {"Магазин №2 (пр. Мира)", 3, 97, 300, 446.5, 180.5},
        {"Магазин №3 (ул. Победы)", 3, 104, 0, 446.5, 90},
    };
    for (const PlaceMonth& e : expected) {
        const int row = rowWhere(*q, "OUTPLACE;OUTMONTH", {QString::fromUtf8(e.place), e.month});
        ASSERT_GE(row, 0) << e.place << e.month;
        EXPECT_DOUBLE_EQ(number(*q, row, "OUTDOCHOD"), e.income);
        EXPECT_DOUBLE_EQ(number(*q, row, "OUTRASCHOD"), e.costs);
        EXPECT_DOUBLE_EQ(number(*q, row, "OUTOPERATIONDOCHOD"), e.income - e.costs);
        EXPECT_NEAR(number(*q, row, "OUTDOCHODFORALL"), e.income / e.allIncome, 1e-12);
        EXPECT_NEAR(number(*q, row, "OUTDOCHODFORRASCHOD"), e.costs > 0 ? e.income / e.costs : 0, 1e-12);
        EXPECT_NEAR(number(*q, row, "OUTDOCHODFORPLACE"), e.income / e.square, 1e-12);
        EXPECT_EQ(at(*q, row, "OUTQRT").toInt(), 1);
        EXPECT_EQ(at(*q, row, "OUTYEAR").toInt(), 2024);
    }
}

TEST_F(OutletEfficiency, CostsOfNoOutletSharedByFloorArea)
{
    // 1041 over 250 + 180.5 + 90 = 520.5 m²: 500, 361 and 180.
    auto q = efficiency(2);
    ASSERT_EQ(q->recordCount(), 6);
    const std::vector<std::pair<const char*, double>> february = {
        {"Магазин №1 (ул. Ленина)", 1000}, {"Магазин №2 (пр. Мира)", 361}, {"Магазин №3 (ул. Победы)", 180}};
    for (const auto& [place, costs] : february) {
        const int row = rowWhere(*q, "OUTPLACE;OUTMONTH", {QString::fromUtf8(place), 2});
        ASSERT_GE(row, 0) << place;
        EXPECT_DOUBLE_EQ(number(*q, row, "OUTRASCHOD"), costs) << place;
    }
    const int march = rowWhere(*q, "OUTPLACE;OUTMONTH", {QStringLiteral("Магазин №2 (пр. Мира)"), 3});
    EXPECT_DOUBLE_EQ(number(*q, march, "OUTRASCHOD"), 300);
}

TEST_F(OutletEfficiency, AMonthWithCostsAndNoSales)
{
    auto q = efficiency(1, QDate(2024, 2, 1), QDate(2024, 2, 18));
    ASSERT_EQ(q->recordCount(), 1);
    EXPECT_DOUBLE_EQ(number(*q, 0, "OUTDOCHOD"), 0);
    EXPECT_DOUBLE_EQ(number(*q, 0, "OUTRASCHOD"), 777);
    EXPECT_DOUBLE_EQ(number(*q, 0, "OUTOPERATIONDOCHOD"), -777);
    EXPECT_DOUBLE_EQ(number(*q, 0, "OUTDOCHODFORALL"), 0);

    EXPECT_EQ(efficiency(1, QDate(2023, 6, 1), QDate(2023, 6, 30))->recordCount(), 0);
}

TEST_F(MainModuleProcedures, SuppliersGoodsFromTheirReceipts)
{
    const auto pairs = [this] { return open("select * from SELLERSANDWARES order by IDSELLER, IDWARSE"); };
    // 2023: only milk from the dairy, which the list already holds.
    exec("execute procedure CALC_WARES_AND_PROV('01.01.2023', '31.12.2023')");
    EXPECT_EQ(pairs()->recordCount(), 3);

    // Since 2010: the dairy's 1-4, the bakery's 5-6, the grocer's 7-10, plus the
    // pair (12, 3) that no receipt shows; running it twice adds nothing more.
    for (int run = 0; run < 2; ++run)
        exec("execute procedure CALC_WARES_AND_PROV('01.01.2010', '03.03.2024')");
    auto q = pairs();
    EXPECT_EQ(q->recordCount(), 11);
    const int kept = rowWhere(*q, "IDSELLER;IDWARSE", {10, 1});
    EXPECT_DOUBLE_EQ(number(*q, kept, "LIMITSUM"), 5000);
    EXPECT_EQ(at(*q, rowWhere(*q, "IDSELLER;IDWARSE", {11, 6}), "WORKING").toInt(), 2);
    const int added = rowWhere(*q, "IDSELLER;IDWARSE", {10, 3});
    ASSERT_GE(added, 0);
    EXPECT_DOUBLE_EQ(number(*q, added, "LIMITSUM"), 0);
    EXPECT_EQ(at(*q, added, "WARESCODE").toString(), QStringLiteral("С-001"));
    EXPECT_EQ(at(*q, added, "WORKING").toInt(), 1);
    EXPECT_GE(rowWhere(*q, "IDSELLER;IDWARSE", {12, 10}), 0);
    EXPECT_EQ(rowWhere(*q, "IDSELLER;IDWARSE", {2, 8}), -1); // a buyer is no supplier
}

TEST_F(MainModuleProcedures, SynchronisingTheExtendedGoodsList)
{
    exec("delete from LISTWARES_EXT where IDWARES = 5");
    exec("update LISTWARES_EXT set PRICE = 7 where IDWARES = 10");
    exec("execute procedure WARES_SYSCHRONYZE");
    auto q = open("select IDWARES, PRICE, PACKWARES, DECRIPTION from LISTWARES_EXT order by IDWARES");
    ASSERT_EQ(q->recordCount(), 10);
    const int bread = rowWhere(*q, "IDWARES", {5});
    ASSERT_GE(bread, 0);
    EXPECT_DOUBLE_EQ(number(*q, bread, "PRICE"), 45);
    EXPECT_EQ(at(*q, bread, "PACKWARES").toInt(), 1);
    const int milk = rowWhere(*q, "IDWARES", {1});
    EXPECT_DOUBLE_EQ(number(*q, milk, "PRICE"), 89); // the retail price since 26.02.2024
    EXPECT_EQ(at(*q, milk, "DECRIPTION").toString(), QStringLiteral("Пастеризованное"));
    // The green tea has no retail price and keeps its own.
    EXPECT_DOUBLE_EQ(number(*q, rowWhere(*q, "IDWARES", {10}), "PRICE"), 7);
}

} // namespace
} // namespace procedures
