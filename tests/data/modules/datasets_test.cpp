// Every dataset of the two data modules opens on the fixture with its fields;
// the connect handlers, the goods editor's write-back, the level lookups and the
// place groups' detail.
#include "moduletest.h"
#include "platform/dataset/field.h"
#include "platform/db/dberror.h"

#include <QDate>
#include <functional>
#include <vector>

namespace modules {
namespace {

using platform::dataset::Query;

// The accessor takes both data modules, so one list covers datasets of either. minimumRows is only
// a lower bound, and zero means the case checks just that the dataset opens with the column.
struct DatasetCase
{
    const char* name;
    std::function<Query&(TuniFDataModul&, TUniDMSelecData&)> dataset;
    std::vector<std::pair<const char*, QVariant>> params;
    // A column every opening has, and the least number of rows the fixture gives.
    const char* column;
    int minimumRows;
};

// The same reporting period as the main module's tests, 19 February to 3 March 2024.
const QDate from(2024, 2, 19);
const QDate to(2024, 3, 3);

std::vector<DatasetCase> cases()
{
    using S = TuniFDataModul;
    using D = TUniDMSelecData;
    // Parameters for the replenishment datasets of the shops. The firm variant starts from a copy
    // and adds the delivery date.
    const std::vector<std::pair<const char*, QVariant>> replenishment = {
        {"INDATE1", from}, {"INDATE2", to},   {"INDAYFORBY", 7}, {"INACTION", 1},
        {"INUSERID", 0},   {"NUMDOC", "NON"}, {"ADATE", to}};
    // A copy, so the delivery date goes only into the firm's list.
    auto firm = replenishment;
    firm.push_back({"INDATEOFDELIVERY", QDate(2024, 3, 5)});
    return {
        {"UniQrySelectWaresSellsOfDays",
         [](S& s, D&) -> Query& { return s.UniQrySelectWaresSellsOfDays; },
         {},
         "OUTSUM",
         0},
        {"UniQryListDocs",
         [](S& s, D&) -> Query& { return s.UniQryListDocs; },
         {{"indate1", from}, {"indate2", to}},
         "SumOfSelf",
         100},
        {"UniQryRoundDaysOfWares",
         [](S& s, D&) -> Query& { return s.UniQryRoundDaysOfWares; },
         {{"indate1", from}, {"indate2", to}, {"INCHOICEWARESGROUP", 0}},
         "OUTSUMR",
         10},
        {"UniQryCustomWaresFromShop", [](S& s, D&) -> Query& { return s.UniQryCustomWaresFromShop; },
         replenishment, "DATACORRECT", 1},
        {"UniQryWaresForShop", [](S& s, D&) -> Query& { return s.UniQryWaresForShop; }, replenishment,
         "TYPEABC", 10},
        {"UniQryWaresForFirm", [](S& s, D&) -> Query& { return s.UniQryWaresForFirm; }, firm, "TYPEABC", 10},
        {"UniQryEditWares",
         [](S& s, D&) -> Query& { return s.UniQryEditWares; },
         {{"id", 110}},
         "EANCODE",
         4},
        {"UniQryCalcOrderForGoods",
         [](S& s, D&) -> Query& { return s.UniQryCalcOrderForGoods; },
         {{"indate", to}, {"UserId", 1}},
         "MULTIPLY",
         0},
        {"UniQryShopsAndCategoryOfWares",
         [](S& s, D&) -> Query& { return s.UniQryShopsAndCategoryOfWares; },
         {},
         "ASQUARE",
         0},
        {"pFIBDSListStateOfBujet",
         [](S& s, D&) -> Query& { return s.pFIBDSListStateOfBujet; },
         {},
         "LINKTYPE",
         0},
        {"pFIBDSListTypeOfState", [](S& s, D&) -> Query& { return s.pFIBDSListTypeOfState; }, {}, "NAME", 0},
        {"pFIBDSListDeparment", [](S& s, D&) -> Query& { return s.pFIBDSListDeparment; }, {}, "DOPCODE", 0},
        {"pFIBDSValueOfCost",
         [](S& s, D&) -> Query& { return s.pFIBDSValueOfCost; },
         {{"indate1", from}, {"indate2", to}},
         "COMMENT",
         0},
        {"pFIBDSSelectWaresOst", [](S&, D& d) -> Query& { return d.pFIBDSSelectWaresOst; }, {}, "PRICE", 10},
        {"pFIBDSSelectWaresOst2",
         [](S&, D& d) -> Query& { return d.pFIBDSSelectWaresOst2; },
         {{"indate1", to}, {"indate2", to}, {"indate", to}, {"intypeprice", 0}},
         "SumWithMarja",
         10},
        {"pFIBDSSelectWaresOst3",
         [](S&, D& d) -> Query& { return d.pFIBDSSelectWaresOst3; },
         {{"indate", to}, {"intypeprice", 0}},
         "StringPrice",
         10},
        {"pFIBDSListDataOfCheck",
         [](S&, D& d) -> Query& { return d.pFIBDSListDataOfCheck; },
         {{"indate1", from}, {"indate2", to}},
         "prdiscont",
         20},
        {"pFIBDSSelectABCXYZ",
         [](S&, D& d) -> Query& { return d.pFIBDSSelectABCXYZ; },
         {{"inobject", 4},
          {"inabstype", 2},
          {"inxyztype", 4},
          {"ina", 20},
          {"inb", 30},
          {"inc", 50},
          {"inx", 20},
          {"iny", 30},
          {"inz", 50},
          {"vbuffer", 0},
          {"indate1", from},
          {"indate2", to}},
         "OUTABC",
         9},
        {"pFIBCDSOrderProduct",
         [](S&, D& d) -> Query& { return d.pFIBCDSOrderProduct; },
         {{"indayforby", 7}, {"inaction", 2}, {"NUMDOC", "NON"}},
         "SUMPRODUCT",
         5},
        {"pFIBDSOrderProduct2",
         [](S&, D& d) -> Query& { return d.pFIBDSOrderProduct2; },
         {},
         "SUMPRODUCT",
         5},
        {"UniQryListWaresLevel",
         [](S&, D& d) -> Query& { return d.UniQryListWaresLevel; },
         {},
         "IDLEVEL4",
         0},
        {"UniQryListSellers", [](S&, D& d) -> Query& { return d.UniQryListSellers; }, {}, "PERIODDAYS", 3},
        {"UniQryChoiceWaresZone",
         [](S&, D& d) -> Query& { return d.UniQryChoiceWaresZone; },
         {},
         "OUTCOUNTWARES",
         0},
        {"UniQryCalcSellWaresZone",
         [](S&, D& d) -> Query& { return d.UniQryCalcSellWaresZone; },
         {},
         "OUTMAX",
         0},
        {"UniQryOstForWaresZONE",
         [](S&, D& d) -> Query& { return d.UniQryOstForWaresZONE; },
         {},
         "OUTMIN2",
         0},
        {"UniQryListTegOfPlace", [](S&, D& d) -> Query& { return d.UniQryListTegOfPlace; }, {}, "ANAME", 0},
        {"pFIBDSLookupWlevel1", [](S&, D& d) -> Query& { return d.pFIBDSLookupWlevel1; }, {}, "NAME", 0},
    };
}

// Uses ModuleTest, which provides sales(), selection() and database().
class ModuleDatasets : public ModuleTest
{
};

TEST_F(ModuleDatasets, EveryDatasetOpensOnTheFixtureWithItsFields)
{
    // Parameters are set straight on each query before opening it. Each query is closed after its
    // checks, so no case leaves a dataset open behind it.
    for (const DatasetCase& c : cases()) {
        SCOPED_TRACE(c.name);
        Query& query = c.dataset(sales(), selection());
        EXPECT_EQ(query.objectName(), QString::fromLatin1(c.name));
        for (const auto& [param, value] : c.params)
            query.paramByName(QString::fromLatin1(param)).setValue(value);
        ASSERT_NO_THROW(query.open());
        EXPECT_NE(query.findField(QString::fromLatin1(c.column)), nullptr);
        EXPECT_GE(query.recordCount(), c.minimumRows);
        query.close();
    }
}

TEST_F(ModuleDatasets, DerivedFiguresOfTheFixture)
{
    auto& cheques = selection().pFIBDSListDataOfCheck;
    cheques.paramByName("indate1").setValue(QDate(2024, 2, 20));
    cheques.paramByName("indate2").setValue(QDate(2024, 2, 20));
    cheques.open();
    // Ч2-0002: cheese for 350 at its retail price, tea for 153 instead of 170.
    ASSERT_TRUE(cheques.locate("NCHECK", {QString::fromUtf8("Ч2-0002")}));
    // SM 503 is 350 plus 153, and DISCONT 17 is 170 minus 153. IW counts the 2 goods. The discount
    // share is 17 of the 520 full price, about 3.27 percent.
    EXPECT_DOUBLE_EQ(cheques.fieldByName("SM").asDouble(), 503);
    EXPECT_DOUBLE_EQ(cheques.fieldByName("DISCONT").asDouble(), 17);
    EXPECT_EQ(cheques.fieldByName("IW").asLargeInt(), 2);
    EXPECT_DOUBLE_EQ(cheques.fieldByName("SUMSELF").asDouble(), 370);
    EXPECT_NEAR(cheques.fieldByName("prdiscont").asDouble(), 17.0 / 520 * 100, 1e-9);

    auto& docs = sales().UniQryListDocs;
    docs.paramByName("indate1").setValue(QDate(2024, 2, 20));
    docs.paramByName("indate2").setValue(QDate(2024, 2, 20));
    docs.open();
    // Document 63 of 20 February has a cost sum of 250.
    ASSERT_TRUE(docs.locate("OUTID", {63}));
    EXPECT_DOUBLE_EQ(docs.fieldByName("SumOfSelf").asDouble(), 250);

    auto& takeBack = sales().UniQryCustomWaresFromShop;
    // The take-back dataset uses 60 days here instead of the 7 used in the opening cases.
    for (const auto& [param, value] : std::vector<std::pair<const char*, QVariant>>{{"INDATE1", from},
                                                                                    {"INDATE2", to},
                                                                                    {"INDAYFORBY", 60},
                                                                                    {"INACTION", 1},
                                                                                    {"INUSERID", 0},
                                                                                    {"NUMDOC", "NON"},
                                                                                    {"ADATE", to}})
        takeBack.paramByName(param).setValue(value);
    takeBack.open();
    // Black tea at shop 1: 12 in stock lasting 56 days; 12 * (1 - 50 / 56) = 1.29.
    ASSERT_TRUE(takeBack.locate("OUTWARES;OUTPLACE", {9, 2}));
    // The 1.29 from the calculation above comes out as 1 to move.
    EXPECT_EQ(takeBack.fieldByName("OSTFORMOVE").asLargeInt(), 1);
    EXPECT_EQ(takeBack.fieldByName("DATACORRECT").asLargeInt(), 1);
    EXPECT_DOUBLE_EQ(takeBack.fieldByName("SUMOFCLAIM").asDouble(), 125);
    EXPECT_EQ(takeBack.fieldByName("WARESGROUP").asInteger(), 221);
}

TEST_F(ModuleDatasets, SupplierOrderGridAfterTheOrderProcedure)
{
    // The order procedure for user 3 over the period. Its transaction is committed before the grid
    // is read.
    auto& proc = sales().UniSPCalcOrderForGoods;
    const QDate none;
    proc.param("INUSERID").setInt32(3);
    proc.param("ADATE01").setDate(from);
    proc.param("ADATE02").setDate(to);
    // These optional date bounds are set to null explicitly, so no earlier value stays in them.
    for (const char* date : {"ADATE01A", "ADATE02A", "PDATE01", "PDATE02", "BDATE01A", "BDATE02A"})
        proc.param(date).setNull();
    // Only the second range's own bounds, 4 March to 31 December 2024, are given.
    proc.param("BDATE01").setDate(QDate(2024, 3, 4));
    proc.param("BDATE02").setDate(QDate(2024, 12, 31));
    proc.param("INCONTROLPERMANENTSTOCKS").setInt32(1);
    proc.param("INDATEOFSTOCKS").setDate(to);
    proc.param("INCALCNEWPERIOD").setInt32(0);
    proc.execute();
    sales().UniTransactionOrderForGoods.commit();

    auto& order = sales().UniQryCalcOrderForGoods;
    order.paramByName("UserId").setInt32(3);
    order.paramByName("INDATE").setDate(to);
    order.open();
    ASSERT_TRUE(order.locate("IDWARES", {1}));
    EXPECT_EQ(order.fieldByName("NAME_1").asString(), QString::fromUtf8("Молоко"));
    // 319 pieces of milk are needed.
    EXPECT_DOUBLE_EQ(order.fieldByName("TOTALNEEDPIESIWARES").asDouble(), 319);
    // The purchase sum at the last purchase price, 62 since 26.02.
    EXPECT_DOUBLE_EQ(order.fieldByName("MULTIPLY").asDouble(), 319 * 62);

    // A corrected quantity is written at once.
    order.edit();
    order.fieldByName("TOTALNEEDPIESIWARES").setAsDouble(638);
    order.post();
    sales().UniTransactionOrderForGoods.commit();
    auto check = database().connection();
    EXPECT_DOUBLE_EQ(
        support::queryValue(
            *check, "select TOTALNEEDPIESIWARES from TEMPORDEROFWARES where IDUSER = 3 and IDWARES = 1")
            .toDouble(),
        638);
    check->close();
}

// The BeforeConnect handlers are called directly, without connecting. A stale option is preset on
// both connections first.
TEST_F(ModuleDatasets, ConnectHandlersKeepOrClearTheProviderOptions)
{
    KorvelGlobalVar::ARole = QStringLiteral("ANALYST");
    sales().UniConnectionDM01.setOption("Stale", "1");
    selection().UniConnectionDMSelectData.setOption("Stale", "1");
    sales().UniConnectionDM01BeforeConnect();
    selection().UniConnectionDMSelectDataBeforeConnect();

    // The sales connection keeps the stale option and gets UseUnicode, UTF8, the role from ARole,
    // the database path and port 3050.
    const auto& kept = sales().UniConnectionDM01;
    EXPECT_EQ(kept.option("Stale"), QString("1"));
    EXPECT_EQ(kept.option("UseUnicode"), QString("True"));
    EXPECT_EQ(kept.characterSet(), QString("UTF8"));
    EXPECT_EQ(kept.role(), QString("ANALYST"));
    EXPECT_EQ(kept.database(), database().path());
    EXPECT_EQ(kept.port(), QString("3050"));

    // The selection connection drops the stale option but gets the same settings, and SYSDBA as
    // its user.
    const auto& cleared = selection().UniConnectionDMSelectData;
    EXPECT_FALSE(cleared.hasOption("Stale"));
    EXPECT_EQ(cleared.option("UseUnicode"), QString("True"));
    EXPECT_EQ(cleared.characterSet(), QString("UTF8"));
    EXPECT_EQ(cleared.role(), QString("ANALYST"));
    EXPECT_EQ(cleared.user(), QString("SYSDBA"));
    EXPECT_EQ(cleared.database(), database().path());
}

// The port is read at every connect. With an invalid port the open fails and the connection stays
// down. The open succeeds once the port is valid again.
TEST_F(ModuleDatasets, ConnectTakesTheSharedSettingsAtEveryConnect)
{
    auto& sellers = selection().UniQryListSellers;
    KorvelGlobalVar::APort = QStringLiteral("порт");
    // Any exception type passes here, not only DbError.
    EXPECT_THROW(sellers.open(), std::exception);
    EXPECT_FALSE(selection().UniConnectionDMSelectData.isConnected());
    KorvelGlobalVar::APort = QStringLiteral("3050");
    ASSERT_NO_THROW(sellers.open());
    EXPECT_EQ(sellers.recordCount(), 3);
}

TEST_F(ModuleDatasets, GoodsEditorWritesTheAttributesAndTheBarCode)
{
    auto& goods = sales().UniQryEditWares;
    goods.paramByName("id").setInt32(221);
    goods.open();
    ASSERT_EQ(goods.recordCount(), 2);
    // Ware 9 gets a new bar code and pack size. Its connection is then closed, and a separate
    // connection finds the bar code in LISTWARES and the pack size in LISTWARES_EXT. Ware 10 keeps
    // its 24.
    ASSERT_TRUE(goods.locate("IDWARES", {9}));
    goods.edit();
    goods.fieldByName("EANCODE").setAsString("4600000000990");
    goods.fieldByName("PACKWARES").setAsInteger(36);
    goods.post();
    sales().UniConnectionDM01.close();

    auto check = database().connection();
    EXPECT_EQ(support::queryValue(*check, "select EANCODE from LISTWARES where ID = 9").toString(),
              QString("4600000000990"));
    EXPECT_EQ(support::queryValue(*check, "select PACKWARES from LISTWARES_EXT where IDWARES = 9").toInt(),
              36);
    EXPECT_EQ(support::queryValue(*check, "select PACKWARES from LISTWARES_EXT where IDWARES = 10").toInt(),
              24);
    check->close();
}

TEST_F(ModuleDatasets, LevelAssignmentOpensItsLookupsFirst)
{
    auto setup = database().connection();
    {
        // A level of type 3 is inserted and committed before anything opens, so every lookup
        // opened below sees it.
        platform::dataset::Query insert(*setup);
        insert.sql().setText(
            "insert into ANLISTLEVELSFORWARES (IDLEVEL, TYPELEVEL, NAME) values (5, 3, 'Стекло')");
        insert.execSql();
        insert.transaction().commit();
    }
    setup->close();

    auto& levels = selection();
    // After the two opens, all four lookups must be active, including the first, third and fourth,
    // which the test never opens itself.
    levels.pFIBDSLookupWlevel2.open();
    levels.UniQryListWaresLevel.open();
    for (Query* lookup : {&levels.pFIBDSLookupWlevel1, &levels.pFIBDSLookupWlevel2,
                          &levels.pFIBDSLookupWlevel3, &levels.UniQryLookupWLevel4})
        EXPECT_TRUE(lookup->isActive()) << lookup->objectName().toStdString();
    // Level 5 of type 3 appears in the third lookup but not in the second.
    ASSERT_TRUE(levels.pFIBDSLookupWlevel3.locate("IDLEVEL", {5}));
    EXPECT_EQ(levels.pFIBDSLookupWlevel3.fieldByName("NAME").asString(), QString::fromUtf8("Стекло"));
    EXPECT_FALSE(levels.pFIBDSLookupWlevel2.locate("IDLEVEL", {5}));
}

TEST_F(ModuleDatasets, PlacesFollowTheirGroup)
{
    auto& groups = selection().UniQryListTegOfPlace;
    groups.open();
    groups.append();
    groups.fieldByName("ANAME").setAsString(QString::fromUtf8("Центр"));
    groups.post();
    const int first = groups.fieldByName("ID").asInteger();
    // New groups get IDs of 1000 and up.
    EXPECT_GE(first, 1000);
    groups.append();
    groups.fieldByName("ANAME").setAsString(QString::fromUtf8("Окраины"));
    groups.post();
    const int second = groups.fieldByName("ID").asInteger();

    // Place rows are inserted by plain SQL through the selection module's own connection, so the
    // detail query sees them.
    platform::dataset::Query places(selection().UniConnectionDMSelectData);
    places.sql().setText(
        QStringLiteral("insert into PLACEDETAILFORTEG (ID, IDPLACE, PLACETYPE) values (%1, 2, 'S')")
            .arg(first));
    places.execSql();
    places.sql().setText(
        QStringLiteral("insert into PLACEDETAILFORTEG (ID, IDPLACE, PLACETYPE) values (%1, 3, 'S')")
            .arg(second));
    places.execSql();
    places.sql().setText(
        QStringLiteral("insert into PLACEDETAILFORTEG (ID, IDPLACE, PLACETYPE) values (%1, 1, 'R')")
            .arg(second));
    places.execSql();

    auto& detail = selection().UniQryPlaceForTeg;
    // The detail follows the current group without reopening. The first group shows one row, place
    // 2, and the second shows its two places.
    ASSERT_TRUE(groups.locate("ID", {first}));
    detail.open();
    ASSERT_EQ(detail.recordCount(), 1);
    EXPECT_EQ(detail.fieldByName("IDPLACE").asInteger(), 2);
    ASSERT_TRUE(groups.locate("ID", {second}));
    EXPECT_EQ(detail.recordCount(), 2);
}

} // namespace
} // namespace modules
