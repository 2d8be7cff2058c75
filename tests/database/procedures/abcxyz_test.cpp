// CALC_ABC_XYZ on a month of its own (January 2025, which the fixture leaves empty):
// ten cheques and four receipts put into the test's copy, every criterion of every
// object kind worked out by hand below.
//
//   cheque   goods place firm buyer  qty  sum   cost/unit  income
//   K1..K4   1     2,2,2,3 1  1      1    100   90         10 each
//   K5, K6   1     3     1    2      1    100   90         10 each
//   K7, K8   2     2     1    2      20   150   5          50 each
//   K9       3     3     2    1      2    1000  400        200
//   K10      4     4     2    2      1    400   50         350
//   receipts R1..R3 of goods 5 from supplier 11, R4 of goods 4 from supplier 12,
//   all at place 1 (the warehouse), firm 1.
//
// Per goods item: cheques 6, 2, 1, 1, 0; quantity 6, 40, 2, 1, 0; sales 600, 300,
// 1000, 400, 0 (2300); supplies 0, 0, 0, 1, 3; income 60, 100, 200, 350, 0 (710);
// income per rouble 0.1, 1/3, 0.2, 0.875, 0.
#include "procedurequery.h"

#include <map>

namespace procedures {
namespace {

struct Line
{
    int id;
    const char* number;
    int type;
    int wares;
    int place;
    int firm;
    int client;
    double quantity;
    double sum;
    double cost;
};

const Line kLines[] = {
    {5001, "K1", 2, 1, 2, 1, 1, 1, 100, 90},   {5002, "K2", 2, 1, 2, 1, 1, 1, 100, 90},
    {5003, "K3", 2, 1, 2, 1, 1, 1, 100, 90},   {5004, "K4", 2, 1, 3, 1, 1, 1, 100, 90},
    {5005, "K5", 2, 1, 3, 1, 2, 1, 100, 90},   {5006, "K6", 2, 1, 3, 1, 2, 1, 100, 90},
    {5007, "K7", 2, 2, 2, 1, 2, 20, 150, 5},   {5008, "K8", 2, 2, 2, 1, 2, 20, 150, 5},
    {5009, "K9", 2, 3, 3, 2, 1, 2, 1000, 400}, {5010, "K10", 2, 4, 4, 2, 2, 1, 400, 50},
    {5011, "R1", 1, 5, 1, 1, 11, 10, 300, 30}, {5012, "R2", 1, 5, 1, 1, 11, 10, 300, 30},
    {5013, "R3", 1, 5, 1, 1, 11, 10, 300, 30}, {5014, "R4", 1, 4, 1, 1, 12, 5, 250, 50},
};

struct Case
{
    const char* name;
    int object;
    int abc;
    int xyz;
    int shares[3];
    std::map<int, QString> classes; // object -> ABC class and XYZ class
};

class AbcXyz : public FixtureTest
{
protected:
    AbcXyz()
    {
        for (const Line& l : kLines)
            exec(
                QString(
                    "INSERT INTO LISTDOCS (ID, \"DATE\", \"TIME\", NUMBER, \"TYPE\", IDWARES, IDPLACE, FIRM, "
                    "CLIENT, QUANTITY, PRICE, DISCONT, \"SUM\", SELFPRICE) VALUES (%1, '2025-01-%2', "
                    "'12:00:00', '%3', %4, %5, %6, %7, %8, %9, %10, 0, %11, %12)")
                    .arg(l.id)
                    .arg(10 + l.id % 10)
                    .arg(l.number)
                    .arg(l.type)
                    .arg(l.wares)
                    .arg(l.place)
                    .arg(l.firm)
                    .arg(l.client)
                    .arg(l.quantity)
                    .arg(l.sum / l.quantity)
                    .arg(l.sum)
                    .arg(l.cost));
    }

    std::map<int, QString> classes(int object, int abc, int xyz, const int (&shares)[3], int buffer = 0,
                                   QDate from = QDate(2025, 1, 1), QDate to = QDate(2025, 1, 31))
    {
        auto q = open("select * from CALC_ABC_XYZ(:inobject, :inabstype, :inxyztype, :ina, :inb, :inc, :inx, "
                      ":iny, :inz, :vbuffer, :indate1, :indate2)",
                      {{"inobject", object},
                       {"inabstype", abc},
                       {"inxyztype", xyz},
                       {"ina", shares[0]},
                       {"inb", shares[1]},
                       {"inc", shares[2]},
                       {"inx", shares[0]},
                       {"iny", shares[1]},
                       {"inz", shares[2]},
                       {"vbuffer", buffer},
                       {"indate1", from},
                       {"indate2", to}});
        std::map<int, QString> result;
        for (int row = 0; row < q->recordCount(); ++row)
            result[at(*q, row, "OUTOBJECT").toInt()] =
                at(*q, row, "OUTABC").toString() + at(*q, row, "OUTXYZ").toString();
        return result;
    }

    void setSessionUser(int user)
    {
        open(QString("select rdb$set_context('USER_SESSION', 'USERID', %1) from rdb$database").arg(user));
    }
};

TEST_F(AbcXyz, EveryCriterionOfEveryKindSplitsByItsShares)
{
    // A class is where an object's part of the running total begins: the first
    // class below the first share, the second below the first two shares.
    const std::vector<Case> cases = {
        // Cheques 6, 2, 1, 1, 0 of 10: starts 0, 60, 80, 90, 100 %.
        {"goods by purchases",
         4,
         1,
         1,
         {50, 30, 20},
         {{1, "AX"}, {2, "BY"}, {3, "CZ"}, {4, "CZ"}, {5, "CZ"}}},
        // One goods item each, ties in id order: starts 0, 25, 50, 75 % of 4.
        {"goods by goods items",
         4,
         2,
         2,
         {20, 30, 50},
         {{1, "AX"}, {2, "BY"}, {3, "CZ"}, {4, "CZ"}, {5, "CZ"}}},
        // 40, 6, 2, 1, 0 of 49: starts 0, 81.6, 93.9, 98.0 %.
        {"goods by quantity", 4, 3, 3, {90, 5, 5}, {{2, "AX"}, {1, "AX"}, {3, "BY"}, {4, "CZ"}, {5, "CZ"}}},
        // 1000, 600, 400, 300 of 2300: starts 0, 43.5, 69.6, 87.0 %.
        {"goods by sales", 4, 4, 4, {20, 30, 50}, {{3, "AX"}, {1, "BY"}, {4, "CZ"}, {2, "CZ"}, {5, "CZ"}}},
        // Receipts 3 and 1 of 4; the goods without any at the end.
        {"goods by supplies", 4, 5, 5, {50, 30, 20}, {{5, "AX"}, {4, "BY"}, {1, "CZ"}, {2, "CZ"}, {3, "CZ"}}},
        // 350, 200, 100, 60 of 710: starts 0, 49.3, 77.5, 91.5 %.
        {"goods by income", 4, 6, 6, {20, 30, 50}, {{4, "AX"}, {3, "BY"}, {2, "CZ"}, {1, "CZ"}, {5, "CZ"}}},
        // 0.875, 0.333, 0.2, 0.1 of 1.508: starts 0, 58.0, 80.1, 93.4 %.
        {"goods by income share",
         4,
         7,
         7,
         {60, 30, 10},
         {{4, "AX"}, {2, "AX"}, {3, "BY"}, {1, "CZ"}, {5, "CZ"}}},
        // The two rankings apart: sales for ABC (starts 0, 43.5, 69.6, 87.0 %), cheques
        // for XYZ (as above).
        {"goods by sales and purchases",
         4,
         4,
         1,
         {50, 30, 20},
         {{3, "AZ"}, {1, "AX"}, {4, "BZ"}, {2, "CY"}, {5, "CZ"}}},
        // Shares are weights: 20/30/0 splits the total as 40 % and 60 %, the goods
        // without sales start at 100 % and take the third class.
        {"shares below 100", 4, 4, 4, {20, 30, 0}, {{3, "AX"}, {1, "BY"}, {4, "BY"}, {2, "BY"}, {5, "CZ"}}},
        // Buyer 1: 5 cheques, 2 goods, 1400; buyer 2: 5 cheques, 3 goods, 900, income 470 of 710.
        {"buyers by purchases", 1, 1, 1, {20, 30, 50}, {{1, "AX"}, {2, "CZ"}}},
        {"buyers by goods items", 1, 2, 2, {20, 30, 50}, {{2, "AX"}, {1, "CZ"}}},
        {"buyers by sales and income", 1, 4, 6, {20, 30, 50}, {{1, "AZ"}, {2, "CX"}}},
        // A goods item's supplier is its supplier in SELLERSANDWARES, else that of its last
        // receipt: goods 1 is 10's (listed), 2 came last from 10 (2024), 3 is 12's (listed,
        // though it came from 10), 4 came from 12 (R4), 5 from 11: sales 12: 1400, 10: 900,
        // 11: 0 (starts 0, 60.9, 100 %); receipts in the month 11: 3, 12: 1, 10: 0.
        {"suppliers by sales and supplies", 2, 4, 5, {50, 30, 20}, {{12, "AY"}, {10, "BZ"}, {11, "CX"}}},
        // Firm 1: 900 and the four receipts; firm 2: 1400.
        {"firms by sales and supplies", 3, 4, 5, {20, 30, 50}, {{2, "AZ"}, {1, "CX"}}},
        // Place 3: 1300, place 2: 600, place 4: 400, the warehouse: receipts only.
        {"places by sales", 5, 4, 5, {50, 30, 20}, {{3, "AZ"}, {2, "BZ"}, {4, "CZ"}, {1, "CX"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classes(c.object, c.abc, c.xyz, c.shares), c.classes) << c.name;
}

TEST_F(AbcXyz, TheBufferKeepsTheSessionUsersGoods)
{
    exec("insert into BUFFERDATA values (7, 4, 2)");
    exec("insert into BUFFERDATA values (7, 4, 3)");
    exec("insert into BUFFERDATA values (8, 4, 1)");
    // A buffer of another kind restricts nothing.
    exec("insert into BUFFERDATA values (7, 1, 2)");
    const int shares[3] = {20, 30, 50};
    // Without a user in the session, the goods of every user's buffer count.
    EXPECT_EQ(classes(4, 4, 4, shares, 1).size(), 3u);

    setSessionUser(7);
    // Goods 3 and 2: 1000 and 300 of 1300, the second starting at 76.9 %.
    EXPECT_EQ(classes(4, 4, 4, shares, 1), (std::map<int, QString>{{3, "AX"}, {2, "CZ"}}));
    // Buyers by those goods alone: buyer 1 bought goods 3, buyer 2 goods 2.
    EXPECT_EQ(classes(1, 4, 4, shares, 1), (std::map<int, QString>{{1, "AX"}, {2, "CZ"}}));
    // Without the flag the buffer is not read.
    EXPECT_EQ(classes(4, 4, 4, shares, 0).size(), 5u);

    setSessionUser(9);
    EXPECT_TRUE(classes(4, 4, 4, shares, 1).empty());
}

TEST_F(AbcXyz, AnEmptyPeriodAndSharesOfNothing)
{
    const int shares[3] = {20, 30, 50};
    EXPECT_TRUE(classes(4, 4, 1, shares, 0, QDate(2030, 1, 1), QDate(2030, 12, 31)).empty());
    // No share above 0 leaves every object in the third class.
    const int none[3] = {0, 0, 0};
    const auto result = classes(5, 4, 4, none);
    ASSERT_EQ(result.size(), 4u);
    for (const auto& [place, pair] : result)
        EXPECT_EQ(pair, QString("CZ")) << place;
}

} // namespace
} // namespace procedures
