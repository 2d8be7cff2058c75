// The logged-in user in the session context of every connection of the data modules,
// on a copy of the fixture: what the ABC/XYZ and price-zone procedures read the data
// buffer by.
#include "data/FIBDataModul.h"
#include "data/KorvelData.h"
#include "data/KorvelDataInit.h"
#include "data/KorvelFBData.h"
#include "data/SessionUser.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/db/script.h"
#include "support/testdatabase.h"
#include "tests/data/sharedstate.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

class SessionUserContext : public ::testing::Test
{
protected:
    SessionUserContext()
    {
        support::pointSharedStateAt(db);
        init = std::make_unique<TDataModulInit>();
        main = std::make_unique<TKorvelDataModule>();
        selection = std::make_unique<TUniDMSelecData>();
        lookup = std::make_unique<TFBDataModul>();
        sales = std::make_unique<TuniFDataModul>();
    }

    // Every connection of the program, by its name.
    std::vector<std::pair<const char*, platform::db::Connection*>> connections() const
    {
        return {{"pFIBDatabaseLogin", &init->pFIBDatabaseLogin},
                {"IBDatabase1", &main->IBDatabase1},
                {"UniConnectionDMSelectData", &selection->UniConnectionDMSelectData},
                {"UniConnectionFB", &lookup->UniConnectionFB},
                {"UniConnectionDM01", &sales->UniConnectionDM01}};
    }

    void connectAll()
    {
        for (const auto& [name, connection] : connections())
            connection->connect();
    }

    // What the procedures read: the session's USERID, NULL when it is not set.
    static QVariant sessionUser(platform::db::Connection& connection)
    {
        return support::queryValue(
            connection, QStringLiteral("select rdb$get_context('USER_SESSION', 'USERID') from rdb$database"));
    }

    // Login as the account: what it does to the shared state and the connections.
    static void logIn(int userId)
    {
        KorvelGlobalVar::UserId = userId;
        SessionUser::userLoggedIn();
    }

    // The goods of the price-zone calculation on a date with retail prices.
    static std::vector<int> zoneGoods(platform::db::Connection& connection)
    {
        platform::db::Transaction transaction(connection);
        platform::db::Statement statement(connection, transaction);
        statement.setSql(
            QStringLiteral("select OUTWARES from AN_ZONE_GOODS('01.03.2024') order by OUTWARES"));
        std::vector<int> goods;
        for (statement.open(); statement.fetch();)
            goods.push_back(int(statement.integer(0)));
        return goods;
    }

    support::ProgramFolder folder;
    support::TestDatabase db;
    std::unique_ptr<TDataModulInit> init;
    std::unique_ptr<TKorvelDataModule> main;
    std::unique_ptr<TUniDMSelecData> selection;
    std::unique_ptr<TFBDataModul> lookup;
    std::unique_ptr<TuniFDataModul> sales;
};

TEST_F(SessionUserContext, BeforeLoginNoConnectionCarriesAUser)
{
    connectAll();
    SessionUser::userLoggedIn();
    for (const auto& [name, connection] : connections())
        EXPECT_TRUE(sessionUser(*connection).isNull()) << name;
}

TEST_F(SessionUserContext, LoginGivesTheUserToEveryOpenConnection)
{
    connectAll();
    logIn(2);
    for (const auto& [name, connection] : connections())
        EXPECT_EQ(sessionUser(*connection).toString(), QStringLiteral("2")) << name;
}

TEST_F(SessionUserContext, AConnectionThatConnectsAfterLoginSetsTheUserItself)
{
    logIn(2);
    // The lookup connection connects at login with the currency list and loads its lists.
    lookup->UniQryListTypePriceInit.open();
    EXPECT_TRUE(lookup->pFIBDSLookupPlace.isActive());
    for (const auto& [name, connection] : connections()) {
        connection->connect();
        EXPECT_EQ(sessionUser(*connection).toString(), QStringLiteral("2")) << name;
    }
    // Each new attachment sets it again.
    main->IBDatabase1.close();
    main->IBDatabase1.connect();
    EXPECT_EQ(sessionUser(main->IBDatabase1).toString(), QStringLiteral("2"));
}

TEST_F(SessionUserContext, TheProceduresReadTheLoggedInUsersBuffer)
{
    auto own = db.connection();
    platform::db::Script script(*own);
    script.setText(QStringLiteral("delete from BUFFERDATA;\n"
                                  "insert into BUFFERDATA (USERID, AOBJECT, AID) values (1, 4, 1);\n"
                                  "insert into BUFFERDATA (USERID, AOBJECT, AID) values (2, 4, 2);\n"
                                  "commit;"));
    script.execute();
    own->close();

    // Without a user the calculation covers every user's buffer.
    EXPECT_EQ(zoneGoods(selection->UniConnectionDMSelectData), (std::vector<int>{1, 2}));
    logIn(2);
    EXPECT_EQ(zoneGoods(selection->UniConnectionDMSelectData), (std::vector<int>{2}));
    EXPECT_EQ(zoneGoods(sales->UniConnectionDM01), (std::vector<int>{2}));
}

} // namespace
