/*
 * Tests run Connection, Statement and ClientLibrary, mostly against the database that the
 * FreshDatabase fixture creates, using its db, dir, path, configure, run and committedValue
 * members. They check that a Statement connects its Connection on first use. They check that the
 * before- and after-connect callbacks run once for each real connect, and that option lookup
 * ignores case and an "interbase." prefix. They check that port text is validated before any
 * library is loaded, how client libraries are found and kept per path, and that a failed attach
 * leaves the connection closed and able to retry. The last test depends on the embedded engine
 * expunging deleted rows in the statement that meets them.
 */
#include "freshdatabase.h"
#include "platform/db/clientlibrary.h"

#include <QFile>
#include <QFileInfo>

using namespace platform::db;

TEST_F(FreshDatabase, CloseAndReconnectRunTheCallbacksAtEveryConnect)
{
    db.close();
    EXPECT_FALSE(db.isConnected());

    int before = 0;
    int after = 0;
    // The before-connect callback sets every property, as the data modules do.
    Connection c;
    // The database set here is a placeholder that the configure call in the callback replaces, so
    // when the fetch returns the fixture's file, the callback must have run before the attach.
    c.setDatabase(QStringLiteral("/nonexistent/placeholder.fdb"));
    c.setBeforeConnect([&](Connection& self) {
        ++before;
        configure(self);
        // The client library option is set after configure, so it overrides whatever configure
        // chose.
        self.setOption(QStringLiteral("clientlibrary"), QString::fromLatin1(ClientLibrary::defaultFileName));
    });
    c.setAfterConnect([&](Connection& self) {
        ++after;
        // Checking isConnected inside the callback shows that it runs only after the attach has
        // succeeded.
        EXPECT_TRUE(self.isConnected());
    });

    Statement s(c);
    s.setSql(QStringLiteral("select mon$database_name from mon$database"));
    EXPECT_FALSE(c.isConnected());
    s.open(); // connects on first use
    ASSERT_TRUE(s.fetch());
    // mon$database_name reports the canonical file path, so path is canonicalised before
    // comparing.
    EXPECT_EQ(s.value(0).toString(), QFileInfo(path).canonicalFilePath());
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);

    c.close();
    EXPECT_FALSE(c.isConnected());
    // Closing the connection unprepares the statements that use it, so s must be prepared again
    // before reuse.
    EXPECT_FALSE(s.isPrepared());
    c.connect();
    c.connect(); // already connected: nothing happens
    // Two connect calls give counts of 2, so the second call, made on an open connection, ran
    // neither callback.
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
}

TEST_F(FreshDatabase, OptionsAreCaseInsensitiveAndClearedAsAWhole)
{
    Connection c;
    c.setOption(QStringLiteral("role"), QStringLiteral("READER"));
    // The key is in mixed case and carries a prefix, yet characterSet reads it, and the later
    // hasOption call also finds UseUnicode under that prefix.
    c.setOption(QStringLiteral("InterBase.CHARSET"), QStringLiteral("WIN1251"));
    c.setOption(QStringLiteral("UseUnicode"), QStringLiteral("True"));
    EXPECT_EQ(c.role(), QStringLiteral("READER"));
    EXPECT_EQ(c.option(QStringLiteral("Role")), QStringLiteral("READER"));
    EXPECT_EQ(c.characterSet(), QStringLiteral("WIN1251"));
    EXPECT_TRUE(c.hasOption(QStringLiteral("useunicode")));
    EXPECT_TRUE(c.hasOption(QStringLiteral("interbase.UseUnicode")));
    // After clearOptions, role and UseUnicode are gone, but characterSet and clientLibrary fall
    // back to their defaults rather than becoming empty.
    c.clearOptions();
    EXPECT_TRUE(c.role().isEmpty());
    EXPECT_FALSE(c.hasOption(QStringLiteral("UseUnicode")));
    EXPECT_EQ(c.characterSet(), QStringLiteral("UTF8"));
    EXPECT_EQ(c.clientLibrary(), QString::fromLatin1(ClientLibrary::defaultFileName));
}

TEST_F(FreshDatabase, RoleAndCharacterSetReachTheServer)
{
    // The role is created and granted to SYSDBA so that an attach under that role is accepted.
    run(QStringLiteral("create role ANALYST; grant ANALYST to SYSDBA;"));
    Connection c;
    configure(c);
    c.setRole(QStringLiteral("ANALYST"));
    Statement s(c);
    // The query joins this attachment's own monitoring row to the character set table, so it
    // reports what the server recorded for this very connection.
    s.setSql(QStringLiteral("select current_role, cs.rdb$character_set_name from mon$attachments a "
                            "join rdb$character_sets cs on cs.rdb$character_set_id = a.mon$character_set_id "
                            "where a.mon$attachment_id = current_connection"));
    s.open();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.value(0).toString(), QStringLiteral("ANALYST"));
    // UTF8 arrives without any setCharacterSet call, so the default character set is what reaches
    // the server.
    EXPECT_EQ(s.value(1).toString(), QStringLiteral("UTF8"));
}

// The port is text in the settings; it is converted at every connect, before
// the client library is even loaded, also for the embedded engine.
TEST(ConnectionPort, EmptyOrNonNumericPortFailsTheConnectFirst)
{
    // The texts are empty, non-numeric, fractional, negative, zero and out of range; each must
    // fail on the port before the nonexistent library path is tried.
    for (const QString& port : {QString(), QStringLiteral("abc"), QStringLiteral("30x50"), QStringLiteral("3.5"),
                                QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("65536"),
                                QStringLiteral("70000")}) {
        Connection c;
        c.setDatabase(QStringLiteral("/nonexistent/db.fdb"));
        c.setClientLibrary(QStringLiteral("/nonexistent/libnothing.so"));
        c.setPort(port);
        try {
            c.connect();
            ADD_FAILURE() << "connected with port '" << port.toStdString() << "'";
        } catch (const DbError& e) {
            // The message quotes the port text in guillemets and mentions the port, and it has no
            // engine codes because this layer raised it.
            EXPECT_TRUE(e.message().contains(QStringLiteral("«%1»").arg(port))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("порт"))) << e.what();
            EXPECT_TRUE(e.codes().empty());
        }
        EXPECT_FALSE(c.isConnected());
    }
}

// A port is a number from 1 to 65535; outside that range the message says so.
TEST(ConnectionPort, OnlyNumbersFromOneTo65535ArePorts)
{
    // Two kinds of refusal appear: integers outside 1..65535 get the range message, while
    // non-integers get the not-an-integer message, and 99999999999 counts as a non-integer because
    // it does not fit an int.
    const struct
    {
        const char* text;
        int number; // 0: refused
        const char* message;
    } cases[] = {
        {"1", 1, ""},
        {"3050", 3050, ""},
        {"65535", 65535, ""},
        {"0", 0, "«0» - недопустимый номер порта сервера: допустимы числа от 1 до 65535"},
        {"-1", 0, "«-1» - недопустимый номер порта сервера: допустимы числа от 1 до 65535"},
        {"65536", 0, "«65536» - недопустимый номер порта сервера: допустимы числа от 1 до 65535"},
        {"70000", 0, "«70000» - недопустимый номер порта сервера: допустимы числа от 1 до 65535"},
        {"99999999999", 0, "«99999999999» не является допустимым целым числом (порт сервера)"},
        {"порт", 0, "«порт» не является допустимым целым числом (порт сервера)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.number != 0) {
            EXPECT_EQ(Connection::portNumber(QString::fromUtf8(c.text)), c.number);
            continue;
        }
        try {
            Connection::portNumber(QString::fromUtf8(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

TEST_F(FreshDatabase, ClientLibraryMissingAtItsPathIsLoadedByName)
{
    db.close();
    // The file does not exist, yet connect succeeds because the library is then loaded by file
    // name alone, as loadedFrom shows, while requestedPath keeps the full path.
    const QString missing = dir.filePath(QStringLiteral("bin/libfbclient.so.2"));
    ASSERT_FALSE(QFile::exists(missing));
    db.setClientLibrary(missing);
    db.connect();
    EXPECT_TRUE(db.isConnected());
    EXPECT_EQ(db.client().requestedPath(), missing);
    EXPECT_EQ(db.client().loadedFrom(), QStringLiteral("libfbclient.so.2"));
    // One library per path, kept for the process.
    EXPECT_EQ(&ClientLibrary::load(missing), &db.client());
}

TEST_F(FreshDatabase, ClientLibraryThatCannotBeLoadedNamesItsPath)
{
    db.close();
    const QString broken = dir.filePath(QStringLiteral("libbroken.so"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // This file exists but is not a shared object, while absent does not exist at all; both
        // must fail, and each message must name the path that was set.
        f.write("not a shared object");
    }
    const QString absent = dir.filePath(QStringLiteral("lib/libnosuchclient.so.7"));
    for (const QString& library : {broken, absent}) {
        db.setClientLibrary(library);
        try {
            db.connect();
            ADD_FAILURE() << "loaded " << library.toStdString();
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(library)) << e.what();
        }
        EXPECT_FALSE(db.isConnected());
    }
}

TEST_F(FreshDatabase, FailedAttachLeavesTheConnectionClosedAndRetryable)
{
    db.close();
    // The good path is saved so the retry can restore it; the failed attach must leave nothing
    // behind that stops the later connect.
    const QString good = db.database();
    db.setDatabase(dir.filePath(QStringLiteral("missing.fdb")));
    EXPECT_THROW(db.connect(), DbError);
    EXPECT_FALSE(db.isConnected());
    db.setDatabase(good);
    db.connect();
    EXPECT_TRUE(db.isConnected());
}

TEST_F(FreshDatabase, AttachmentStringNamesTheServerOnlyWhenThereIsOne)
{
    EXPECT_EQ(db.attachmentString(), path);
    db.setServer(QStringLiteral("db.example"));
    db.setPort(QStringLiteral("3051"));
    EXPECT_EQ(db.attachmentString(), QStringLiteral("inet://db.example:3051/") + path);
}

TEST_F(FreshDatabase, DropDatabaseRemovesTheFile)
{
    ASSERT_TRUE(QFile::exists(path));
    // dropDatabase leaves the connection closed as well as deleting the file.
    db.dropDatabase();
    EXPECT_FALSE(db.isConnected());
    EXPECT_FALSE(QFile::exists(path));
}

// The embedded engine collects the versions of deleted rows cooperatively: the
// statement that meets them removes them itself (the attachment's own expunges),
// and no background thread works on the same pages meanwhile. A buffer write
// after one that deleted a set of a month's goods depends on it.
TEST_F(FreshDatabase, StatementsRemoveTheDeletedRowsTheyMeetThemselves)
{
    // All 5000 rows are inserted, committed and deleted in one script, so their old versions
    // remain until a statement reads over them.
    constexpr int rows = 5000;
    QString text = QStringLiteral("create table GONE (ID integer not null, KIND integer not null);\n"
                                  "create index GONE_ID on GONE (ID);\n");
    for (int i = 0; i < rows; ++i)
        text += QStringLiteral("insert into GONE values (%1, 4);\n").arg(i);
    text += QStringLiteral("commit;\ndelete from GONE where KIND = 4;\ncommit;\n");
    run(text);

    const QString ownExpunges = QStringLiteral(
        "select r.mon$record_expunges from mon$attachments a "
        "join mon$record_stats r on r.mon$stat_id = a.mon$stat_id "
        "where a.mon$attachment_id = current_connection");
    // The expunge counter is read before the count, so the difference covers only what the count
    // query removed, and it must equal every deleted row.
    const qlonglong before = committedValue(ownExpunges).toLongLong();
    EXPECT_EQ(committedValue(QStringLiteral("select count(*) from GONE")).toLongLong(), 0);
    EXPECT_EQ(committedValue(ownExpunges).toLongLong() - before, rows);
}
