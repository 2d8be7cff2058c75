// A dataset on a real Firebird server on 127.0.0.1 that dies and comes back
// (tests/support/firebird-server-*.sh): the user's pending edit survives.
#include "platform/dataset/periodloader.h"
#include "platform/dataset/query.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "support/firebirdserver.h"

#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>

using namespace platform::dataset;
using platform::db::Connection;
using platform::db::DbError;
using support::FirebirdServer;

namespace {

[[maybe_unused]] ::testing::Environment* const server =
    ::testing::AddGlobalTestEnvironment(new FirebirdServer);

void configure(Connection& c)
{
    c.setServer(qEnvironmentVariable("KORVEL_FB_HOST"));
    c.setPort(qEnvironmentVariable("KORVEL_FB_PORT"));
    c.setUser(QStringLiteral("SYSDBA"));
    c.setPassword(qEnvironmentVariable("KORVEL_FB_PASSWORD"));
    c.setDatabase(qEnvironmentVariable("KORVEL_FB_DATABASE_DIR") + QStringLiteral("/dataset.fdb"));
}

QString committedName(int id)
{
    Connection c;
    configure(c);
    platform::db::Statement s(c);
    s.setSql(QStringLiteral("select NAME from GOODS where ID = %1").arg(id));
    s.open();
    const QString name = s.fetch() ? s.value(0).toString() : QString();
    s.close();
    return name;
}

} // namespace

// The server is killed under an open list; the post of an edit fails as a lost
// connection and leaves the edit in the record; once the server is back the same
// post goes through, and the list keeps working on the new attachment.
TEST(DatasetOnALostServer, KeepsThePendingEditAndPostsItOnceTheServerIsBack)
{
    ASSERT_TRUE(FirebirdServer::error().isEmpty()) << FirebirdServer::error().toStdString();
    Connection db;
    configure(db);
    db.createDatabase();
    platform::db::Script schema(db);
    schema.setText(QStringLiteral("create table GOODS (ID integer not null primary key, NAME varchar(40));\n"
                                  "insert into GOODS values (1, 'Чай');\ninsert into GOODS values (2, 'Кофе');\n"
                                  "commit;"));
    schema.execute();

    Query goods(db);
    goods.sql().add(QStringLiteral("select ID, NAME from GOODS order by ID"));
    goods.setUpdateSql(QStringLiteral("update GOODS set NAME = :NAME where ID = :OLD_ID"));
    goods.events.afterPost = [&goods](Dataset&) { goods.updateTransaction().commitRetaining(); };
    goods.open();
    ASSERT_TRUE(FirebirdServer::kill());

    ASSERT_TRUE(goods.locate(QStringLiteral("ID"), {2}));
    goods.edit();
    goods.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Кофе в зёрнах"));
    try {
        goods.post();
        ADD_FAILURE() << "posted to a dead server";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
        // The edit stays in the window, and the sentence says so.
        EXPECT_TRUE(e.userMessage().contains(QStringLiteral("Несохранённые изменения остались в окне")))
            << e.what();
    }
    EXPECT_EQ(goods.state(), DatasetState::Edit);
    EXPECT_EQ(goods.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Кофе в зёрнах"));
    EXPECT_EQ(goods.recordCount(), 2);
    EXPECT_FALSE(db.isConnected());

    ASSERT_TRUE(FirebirdServer::restart());
    goods.post();
    EXPECT_EQ(goods.state(), DatasetState::Browse);
    EXPECT_EQ(committedName(2), QStringLiteral("Кофе в зёрнах"));
    goods.close();
    goods.open();
    EXPECT_EQ(goods.recordCount(), 2);
    goods.close();
    db.dropDatabase();
}

// A long period split over attachments of the server: the parts on attachments of
// the loader's own (the password and the port copied from the query's connection),
// and the rows of the single statement in its order; a cancel stops the server's work.
TEST(PeriodLoaderOnAServer, SplitsOverTheServersAttachmentsAndCancels)
{
    ASSERT_TRUE(FirebirdServer::error().isEmpty()) << FirebirdServer::error().toStdString();
    Connection db;
    configure(db);
    db.setDatabase(qEnvironmentVariable("KORVEL_FB_DATABASE_DIR") + QStringLiteral("/periods.fdb"));
    db.createDatabase();
    platform::db::Script schema(db);
    schema.setText(QStringLiteral(
        "create table LINES (D date not null, N integer not null);\n"
        "set term ^ ;\n"
        "execute block as declare variable d date = '2024-01-01'; begin\n"
        "  while (d <= '2024-06-30') do begin insert into LINES values (:d, extract(day from :d)); d = d + 1; end\n"
        "end^\n"
        "create procedure ENDLESS (FIRST_DAY date, LAST_DAY date) returns (D date) as\n"
        "  declare variable i bigint = 0; begin while (1 = 1) do i = i + 1; suspend; end^\n"
        "set term ; ^\ncommit;"));
    schema.execute();

    const QString lines = QStringLiteral(
        "select D, N, current_connection as ATT from LINES where D between :FIRST_DAY and :LAST_DAY order by D");
    Query split(db);
    split.sql().setText(lines);
    split.paramByName(QStringLiteral("FIRST_DAY")).setDate(QDate(2024, 1, 15));
    split.paramByName(QStringLiteral("LAST_DAY")).setDate(QDate(2024, 5, 20));
    PeriodLoader loader(split, QStringLiteral("FIRST_DAY"), QStringLiteral("LAST_DAY"));
    loader.setAttachmentCount(3);
    loader.setUnit(SplitUnit::Month);
    ASSERT_TRUE(loader.load());
    EXPECT_EQ(loader.lastAttachmentCount(), 3);
    ASSERT_EQ(split.recordCount(), 127);
    QSet<qint64> attachments;
    for (int r = 0; r < split.recordCount(); ++r) {
        EXPECT_EQ(split.fieldByName(QStringLiteral("D")).valueAt(r).toDate(), QDate(2024, 1, 15).addDays(r));
        attachments.insert(split.fieldByName(QStringLiteral("ATT")).valueAt(r).toLongLong());
    }
    // The parts ran on the loader's own attachments, never on the query's; which of the
    // three took how many parts depends on which connected first.
    Query own(db);
    own.sql().setText(QStringLiteral("select current_connection from rdb$database"));
    own.open();
    EXPECT_FALSE(attachments.contains(own.field(0).valueAt(0).toLongLong()));
    own.close();
    EXPECT_GE(attachments.size(), 1);
    EXPECT_LE(attachments.size(), 3);

    split.sql().setText(QStringLiteral("select D from ENDLESS(:FIRST_DAY, :LAST_DAY)"));
    split.paramByName(QStringLiteral("FIRST_DAY")).setDate(QDate(2024, 1, 1));
    split.paramByName(QStringLiteral("LAST_DAY")).setDate(QDate(2024, 6, 30));
    QObject::connect(&loader, &PeriodLoader::waitStarted, &loader,
                     [&loader] { QTimer::singleShot(200, &loader, &PeriodLoader::cancel); });
    EXPECT_FALSE(loader.load());
    EXPECT_EQ(split.recordCount(), 127);
    db.dropDatabase();
}
