// The login module on a copy of the fixture: finding the account by its stored
// password form, and the interface-rights profile the database keeps.
#include "data/KorvelDataInit.h"
#include "data/PasswordHash.h"
#include "platform/db/script.h"
#include "support/testdatabase.h"
#include "tests/data/sharedstate.h"

#include <gtest/gtest.h>

namespace {

// Unlike the other fixtures, module is a plain member and is therefore constructed with the
// fixture, before SetUp points the shared state at db.
class LoginModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        support::pointSharedStateAt(db);
    }

    // The script runs on its own connection, which is closed afterwards. The rows it inserts reach
    // the module only through the database, and the script's own commit makes them visible there.
    void run(const QString& sql)
    {
        auto connection = db.connection();
        platform::db::Script script(*connection);
        script.setText(sql);
        script.execute();
        connection->close();
    }

    support::ProgramFolder folder;
    support::TestDatabase db;
    TDataModulInit module;
};

TEST_F(LoginModule, FindsTheAccountWhosePasswordGivesTheStoredForm)
{
    // The login and the password must both match. The role is compared after trimming, so padding
    // in the stored value does not matter.
    const auto account = module.findAccount(QStringLiteral("manager"), QStringLiteral("manager-fixture"));
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(account->id, 2);
    EXPECT_EQ(account->role.trimmed(), QStringLiteral("KORVEL_MANAGER"));
    EXPECT_EQ(account->menu, 2);
    EXPECT_FALSE(module.findAccount(QStringLiteral("manager"), QStringLiteral("korvel-fixture")).has_value());
    EXPECT_FALSE(module.findAccount(QStringLiteral("nobody"), QStringLiteral("manager-fixture")).has_value());
}

TEST_F(LoginModule, OfSeveralAccountsOfOneLoginTheFirstThatMatchesIsTaken)
{
    // Both added rows use the login SYSDBA and two separately made forms of the same password, so
    // they match the same password despite different salts.
    run(QStringLiteral("insert into USERS (IDUSER, LOGIN, PASSWORD, ANAME, AMENU, AROLE) values "
                       "(7, 'SYSDBA', '%1', 'Второй', 2, 2); "
                       "insert into USERS (IDUSER, LOGIN, PASSWORD, ANAME, AMENU, AROLE) values "
                       "(8, 'SYSDBA', '%2', 'Третий', 2, 2); commit;")
            .arg(PasswordHash::make(QStringLiteral("other"), 1000),
                 PasswordHash::make(QStringLiteral("other"), 1000)));
    // The fixture's SYSDBA row (id 1) is taken for its own password. For the second password, rows
    // 7 and 8 both match and 7 is taken.
    EXPECT_EQ(module.findAccount(QStringLiteral("SYSDBA"), QStringLiteral("korvel-fixture"))->id, 1);
    EXPECT_EQ(module.findAccount(QStringLiteral("SYSDBA"), QStringLiteral("other"))->id, 7);
}

TEST_F(LoginModule, TheStoredProfileListsItsEntries)
{
    platform::dataset::Query& menu = module.pFIBDSCInitMenu;
    // A null idmenu with user 2 gives that user's profile. It has two entries: tag 150 hidden and
    // tag 151 visible.
    menu.paramByName(QStringLiteral("iduser")).setValue(2);
    menu.paramByName(QStringLiteral("idmenu")).setValue(QVariant());
    menu.open();
    ASSERT_EQ(menu.recordCount(), 2);
    menu.first();
    EXPECT_EQ(menu.fieldByName(QStringLiteral("OUTTAG")).asInteger(), 150);
    EXPECT_EQ(menu.fieldByName(QStringLiteral("OUTVISIBLE")).asInteger(), 0);
    menu.next();
    EXPECT_EQ(menu.fieldByName(QStringLiteral("OUTTAG")).asInteger(), 151);
    EXPECT_EQ(menu.fieldByName(QStringLiteral("OUTVISIBLE")).asInteger(), 1);
}

} // namespace
