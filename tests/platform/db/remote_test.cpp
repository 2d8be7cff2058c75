// The remote path: a real Firebird server on 127.0.0.1, started for this test
// executable with its own configuration, security database and generated
// SYSDBA password (tests/support/firebird-server-start.sh), stopped at the end.
// The set-up hands host, port and password to the tests in environment
// variables, as a deployment's environment would.

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "support/firebirdserver.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace platform::db;

namespace {

constexpr intptr_t isc_login_code = 335544472; // user name and password are not defined

using support::FirebirdServer;

[[maybe_unused]] ::testing::Environment* const server =
    ::testing::AddGlobalTestEnvironment(new FirebirdServer);

class RemoteServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FirebirdServer::error().isEmpty()) << FirebirdServer::error().toStdString();
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("KORVEL_FB_PORT")) << "the server set-up gave no port";
        configure(db);
        db.setDatabase(qEnvironmentVariable("KORVEL_FB_DATABASE_DIR") + QStringLiteral("/remote.fdb"));
    }

    static void configure(Connection& c)
    {
        c.setServer(qEnvironmentVariable("KORVEL_FB_HOST"));
        c.setPort(qEnvironmentVariable("KORVEL_FB_PORT"));
        c.setUser(QStringLiteral("SYSDBA"));
        c.setPassword(qEnvironmentVariable("KORVEL_FB_PASSWORD"));
        c.setCharacterSet(QStringLiteral("UTF8"));
    }

    Connection db;
};

} // namespace

TEST_F(RemoteServer, AttachesOverTcpAndRunsStatements)
{
    db.createDatabase();
    Script schema(db);
    schema.setText(
        QStringLiteral("create table LISTPLACE (ID integer not null primary key, NAME varchar(40));\n"
                       "insert into LISTPLACE values (1, 'Склад');\n"
                       "commit;"));
    schema.execute();

    Statement insert(db);
    insert.setSql(QStringLiteral("insert into LISTPLACE values (:ID, :NAME)"));
    insert.param(QStringLiteral("ID")).setInt32(2);
    insert.param(QStringLiteral("NAME")).setText(QStringLiteral("Магазин №1"));
    insert.execute();
    db.defaultTransaction().commit();
    db.close();

    // A fresh connect over TCP reads back what was committed.
    db.connect();
    Statement check(db);
    check.setSql(QStringLiteral("select a.mon$remote_protocol, a.mon$remote_address, "
                                "(select list(NAME, '|') from (select NAME from LISTPLACE order by ID)) "
                                "from mon$attachments a where a.mon$attachment_id = current_connection"));
    check.open();
    ASSERT_TRUE(check.fetch());
    EXPECT_EQ(check.value(0).toString(), QStringLiteral("TCPv4"));
    EXPECT_TRUE(check.value(1).toString().startsWith(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(check.value(2).toString(), QStringLiteral("Склад|Магазин №1"));
    check.close();
    db.dropDatabase();
}

TEST_F(RemoteServer, WrongPasswordIsALoginError)
{
    db.setPassword(qEnvironmentVariable("KORVEL_FB_PASSWORD") + QStringLiteral("x"));
    try {
        db.createDatabase();
        FAIL() << "attached with a wrong password";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.hasCode(isc_login_code)) << e.what();
        EXPECT_EQ(e.userMessage(),
                  QStringLiteral("Неверное имя пользователя или пароль для подключения к базе данных."));
    }
    EXPECT_FALSE(db.isConnected());
}

// The server dies under an open connection and comes back: the failure says the
// connection is lost, the connection lets go of the dead attachment, an attempt
// while the server is away says it does not answer, and once it is back the next
// statement attaches again by itself.
TEST_F(RemoteServer, ALostServerIsRecognisedAndTheNextStatementReconnectsOnceItIsBack)
{
    db.setDatabase(qEnvironmentVariable("KORVEL_FB_DATABASE_DIR") + QStringLiteral("/lost.fdb"));
    db.createDatabase();
    Script schema(db);
    schema.setText(QStringLiteral("create table T (ID integer not null primary key, NAME varchar(20));\n"
                                  "insert into T values (1, 'Склад');\ncommit;"));
    schema.execute();
    Statement update(db);
    update.setSql(QStringLiteral("update T set NAME = :NAME where ID = 1"));
    update.param(QStringLiteral("NAME")).setText(QStringLiteral("Магазин"));
    update.execute(); // its transaction stays open
    ASSERT_TRUE(FirebirdServer::kill());

    update.param(QStringLiteral("NAME")).setText(QStringLiteral("Офис"));
    try {
        update.execute();
        ADD_FAILURE() << "wrote to a dead server";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
        EXPECT_TRUE(e.userMessage().startsWith(QStringLiteral("Соединение с базой данных потеряно."))) << e.what();
        EXPECT_TRUE(e.detail().contains(QStringLiteral("update T set NAME"))) << e.what();
    }
    EXPECT_FALSE(db.isConnected());
    EXPECT_FALSE(db.defaultTransaction().isActive());

    // The server is still away: the attempt to attach says so, and is no lost connection.
    try {
        update.execute();
        ADD_FAILURE() << "wrote with no server";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.isConnectionLost()) << e.what();
        EXPECT_TRUE(e.userMessage().startsWith(QStringLiteral("Сервер базы данных не отвечает."))) << e.what();
    }
    EXPECT_FALSE(db.isConnected());

    ASSERT_TRUE(FirebirdServer::restart());
    update.execute();
    db.defaultTransaction().commit();
    EXPECT_TRUE(db.isConnected());
    Statement check(db);
    check.setSql(QStringLiteral("select NAME from T where ID = 1"));
    check.open();
    ASSERT_TRUE(check.fetch());
    EXPECT_EQ(check.value(0).toString(), QStringLiteral("Офис"));
    check.close();
    db.dropDatabase();
}

// Two connections of the program on the server when it dies and comes back: the
// first to run a statement finds its attachment lost; the other then lets go of
// its dead attachment by itself and runs its next statement (prepared before the
// loss, in a transaction that was open) on a new one, without an error.
TEST_F(RemoteServer, WhenOneConnectionFindsTheServerLostTheOthersAttachAgainWithoutAnError)
{
    db.setDatabase(qEnvironmentVariable("KORVEL_FB_DATABASE_DIR") + QStringLiteral("/lost-two.fdb"));
    db.createDatabase();
    Script schema(db);
    schema.setText(QStringLiteral("create table T (ID integer not null primary key, NAME varchar(20));\n"
                                  "insert into T values (1, 'Склад');\ncommit;"));
    schema.execute();
    Connection places;
    configure(places);
    places.setDatabase(db.database());
    Statement departments(db);
    departments.setSql(QStringLiteral("select count(*) from T"));
    departments.execute();
    Statement lookup(places);
    lookup.setSql(QStringLiteral("select NAME from T where ID = 1"));
    lookup.execute(); // prepared, its transaction open
    ASSERT_TRUE(places.isConnected());

    ASSERT_TRUE(FirebirdServer::kill());
    ASSERT_TRUE(FirebirdServer::restart());

    try {
        departments.execute();
        ADD_FAILURE() << "ran on an attachment of a server that was killed";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
    }
    departments.execute();
    EXPECT_EQ(departments.value(0).toInt(), 1);

    lookup.execute();
    EXPECT_EQ(lookup.value(0).toString(), QStringLiteral("Склад"));
    EXPECT_TRUE(places.isConnected());
    places.close();
    db.dropDatabase();
}

// Over TCP every call is a round trip: a long run of rows goes in blocks, and what it
// stores, and where it fails, is what the rows one by one store and where they fail.
TEST_F(RemoteServer, ALongRunOfRowsStoresEveryRowAndFailsAtTheFailingRow)
{
    db.createDatabase();
    Script schema(db);
    schema.setText(QStringLiteral("create table R (A integer not null, constraint R_A unique (A));"));
    schema.execute();
    QStringList lines;
    for (int i = 1; i <= 1500; ++i)
        lines << QStringLiteral("insert into R values (%1);").arg(i == 1200 ? 7 : i);
    Script script(db);
    script.setText(lines.join(QLatin1Char('\n')));
    try {
        script.execute();
        FAIL() << "the script did not fail";
    } catch (const DbError& e) {
        EXPECT_EQ(e.line(), 1200);
        EXPECT_EQ(e.statement(), QStringLiteral("insert into R values (7)"));
    }
    EXPECT_EQ(script.executedCount(), 1199);
    script.transaction().commit();
    Statement check(db);
    check.setSql(QStringLiteral("select count(*), sum(A) from R"));
    check.open();
    ASSERT_TRUE(check.fetch());
    EXPECT_EQ(check.value(0).toInt(), 1199);
    EXPECT_EQ(check.value(1).toLongLong(), 1199LL * 1200 / 2);
    check.close();
    db.defaultTransaction().commit();
    db.dropDatabase();
}
