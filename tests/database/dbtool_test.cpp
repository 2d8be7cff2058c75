// The command line of dbtool: what it refuses, and how it says so.
#include "data/PasswordHash.h"
#include "database/databasebuilder.h"
#include "platform/db/connection.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The exit code stays -1 when the process did not end normally, a value no test expects to match.
struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the dbtool binary at DBTOOL_PATH and waits up to 120000 ms (two minutes); both output
// streams are decoded as UTF-8 for the text checks.
ToolRun dbtool(const QStringList& args,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(DBTOOL_PATH), args);
    EXPECT_TRUE(p.waitForFinished(120000)) << "dbtool did not finish";
    // exitCode is read only after a normal exit; a crash is reported as -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// file() only builds a path inside the test's temporary folder and creates nothing there.
class DbtoolTest : public ::testing::Test
{
protected:
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QTemporaryDir dir;
};

TEST_F(DbtoolTest, CreateRefusesAnExistingFileAndLeavesItAlone)
{
    const QString path = file("taken.fdb");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    const ToolRun r = dbtool({"create", path, "--async-writes"});
    // Exit code 1 marks a command line that was understood but could not be carried out; usage
    // errors, tested below, give 2.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("already exists"))) << r.err.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are unchanged, so dbtool refused before touching the existing file.
    EXPECT_EQ(f.readAll(), QByteArray("not a database"));
}

TEST_F(DbtoolTest, CreateNamesAMissingFolder)
{
    // No part of no/such/folder is created, so the refusal has to name the missing folder.
    const ToolRun r = dbtool({"create", file("no/such/folder/x.fdb")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("does not exist"))) << r.err.toStdString();
}

TEST_F(DbtoolTest, CreateThenSeedOnceOnly)
{
    const QString path = file("new.fdb");
    ToolRun r = dbtool({"create", path, "--async-writes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = dbtool({"seed", path, "--fixture"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The fixture has already filled the database, so a demo seed, here at scale 0.01, is refused
    // with exit code 1.
    r = dbtool({"seed", path, "--demo", "--scale", "0.01"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("already holds data"))) << r.err.toStdString();
}

TEST_F(DbtoolTest, ASchemaFolderNamedInTheEnvironmentMustHoldTheSchema)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variable points at the bare temporary folder, which holds no schema folder, so create
    // must fail before making x.fdb.
    environment.insert(QStringLiteral("KORVEL_DATABASE_DIR"), dir.path());
    const ToolRun r = dbtool({"create", file("x.fdb")}, environment);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("holds no schema folder"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(file("x.fdb")));
}

TEST_F(DbtoolTest, SeedOfAFileThatIsNoDatabaseFails)
{
    // absent.fdb is never written, so seeding fails at run time and the message starts with
    // dbtool's error prefix.
    const ToolRun r = dbtool({"seed", file("absent.fdb"), "--fixture"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("dbtool: error: "))) << r.err.toStdString();
}

TEST_F(DbtoolTest, PageCacheIsStoredInTheHeaderAsGivenOrFittedToTheFile)
{
    const QString path = file("cache.fdb");
    ASSERT_EQ(dbtool({"create", path, "--async-writes"}).exitCode, 0);
    // Reads the page cache size stored in the header through a fresh embedded connection,
    // committing before close so each call sees the last dbtool run.
    const auto pageBuffers = [&] {
        platform::db::Connection c;
        database::configureEmbedded(c, path);
        platform::db::Statement s(c);
        s.setSql("select mon$page_buffers from mon$database");
        s.execute();
        const qint64 pages = s.integer(0);
        c.defaultTransaction().commit();
        c.close();
        return pages;
    };
    ToolRun r = dbtool({"page-cache", path, "--pages", "3000"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("3000 pages"))) << r.out.toStdString();
    EXPECT_EQ(pageBuffers(), 3000);
    // Without --pages the size is fitted to the file: pageBuffersFor applied to the file's current
    // byte size.
    r = dbtool({"page-cache", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(pageBuffers(), database::DatabaseBuilder::pageBuffersFor(QFileInfo(path).size()));
    // Zero pages, and --pages given to create, are both usage errors (exit code 2).
    EXPECT_EQ(dbtool({"page-cache", path, "--pages", "0"}).exitCode, 2);
    EXPECT_EQ(dbtool({"create", file("other.fdb"), "--pages", "3000"}).exitCode, 2);
}

// Lines loaded with the stock trigger off (as a bulk load does) leave the stock
// table behind; rebuild-stock writes it from the documents again.
TEST_F(DbtoolTest, RebuildStockWritesTheStockTableFromTheDocuments)
{
    const QString path = file("stock.fdb");
    ASSERT_EQ(dbtool({"create", path, "--async-writes"}).exitCode, 0);
    ASSERT_EQ(dbtool({"seed", path, "--fixture"}).exitCode, 0);
    // Returns the first column of the first row as a string, on its own connection each call.
    const auto value = [&](const char* sql) {
        platform::db::Connection c;
        database::configureEmbedded(c, path);
        platform::db::Statement s(c);
        s.setSql(QString::fromLatin1(sql));
        s.execute();
        const QString v = s.string(0);
        c.defaultTransaction().commit();
        c.close();
        return v;
    };
    // Both statements run through one execute block; the trigger is left inactive, so the rebuild
    // below cannot rely on it to fill WARESOST.
    value("execute block returns (n integer) as begin "
          "execute statement 'alter trigger LISTDOCS_STOCK inactive'; "
          "execute statement 'delete from WARESOST'; n = 0; suspend; end");
    ASSERT_EQ(value("select count(*) from WARESOST"), QStringLiteral("0"));
    const ToolRun r = dbtool({"rebuild-stock", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // 85 rows and the sums for 2024-03-03 are what the fixture's documents add up to.
    EXPECT_TRUE(r.out.contains(QStringLiteral("85 rows"))) << r.out.toStdString();
    EXPECT_EQ(value("select sum(QUANTITY) || ' ' || sum(MONEY) from WARESOST "
                    "where date '2024-03-03' between DATEBEGIN and DATEEND"),
              QStringLiteral("862.500 61030.0000"));
    EXPECT_EQ(dbtool({"rebuild-stock", file("missing.fdb")}).exitCode, 1);
    // --fixture belongs to seed only, so here it is a usage error.
    EXPECT_EQ(dbtool({"rebuild-stock", path, "--fixture"}).exitCode, 2);
}

// Passwords kept as entered become their hashed form; hashed rows stay as they are.
TEST_F(DbtoolTest, HashPasswordsConvertsThePlainRowsOnly)
{
    const QString path = file("accounts.fdb");
    ASSERT_EQ(dbtool({"create", path, "--async-writes"}).exitCode, 0);
    ASSERT_EQ(dbtool({"seed", path, "--fixture"}).exitCode, 0);
    platform::db::Connection connection;
    database::configureEmbedded(connection, path);
    // Reads every account's id and stored password in IDUSER order inside its own committed
    // transaction.
    const auto rows = [&] {
        std::vector<std::pair<int, QString>> passwords;
        platform::db::Transaction transaction(connection);
        platform::db::Statement statement(connection, transaction);
        statement.setSql(QStringLiteral("select IDUSER, PASSWORD from USERS order by IDUSER"));
        statement.open();
        while (statement.fetch())
            passwords.emplace_back(int(statement.integer(0)), statement.string(1));
        statement.close();
        transaction.commit();
        return passwords;
    };
    // The second account's stored form, taken before the run, to show that an already hashed row
    // is left as it was.
    const QString managerHash = rows().at(1).second;
    {
        platform::db::Script script(connection);
        // Account 1 gets a plain Cyrillic password and a third account an empty one; only the
        // first of these is to be hashed.
        script.setText(QStringLiteral("update USERS set PASSWORD = 'пароль-1' where IDUSER = 1;\n"
                                      "insert into USERS (IDUSER, LOGIN, PASSWORD, ANAME, AMENU, AROLE)\n"
                                      "    values (3, 'EMPTY', '', 'Пустой', 1, 1);\ncommit;"));
        script.execute();
    }
    connection.close();

    ToolRun r = dbtool({"hash-passwords", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Only one row counts: the empty password and the already hashed one are both skipped.
    EXPECT_TRUE(r.out.contains(QStringLiteral("1 password(s) hashed"))) << r.out.toStdString();
    std::vector<std::pair<int, QString>> after = rows();
    ASSERT_EQ(after.size(), 3u);
    // The new stored form must verify against the plain text it replaced.
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("пароль-1"), after[0].second)) << after[0].second.toStdString();
    EXPECT_EQ(after[1].second, managerHash);
    EXPECT_EQ(after[2].second, QString());
    connection.close();

    // Run again, there is nothing left to do.
    r = dbtool({"hash-passwords", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("0 password(s) hashed"))) << r.out.toStdString();
    // The second run rewrites nothing, so the stored hash stays the same.
    EXPECT_EQ(rows().at(0).second, after[0].second);
    connection.close();
}

TEST_F(DbtoolTest, UsageErrorsExitWithTwoAndShowTheUsage)
{
    // Each list is a malformed call: no command, a missing path, an unknown command, a seed with
    // no mode or with both modes, a scale that is not a number or is negative, a seed option or an
    // unknown option on create, and hash-passwords with no path or with an extra option.
    const QStringList cases[] = {
        {},
        {"create"},
        {"drop", file("x.fdb")},
        {"seed", file("x.fdb")},
        {"seed", file("x.fdb"), "--fixture", "--demo"},
        {"seed", file("x.fdb"), "--demo", "--scale", "many"},
        {"seed", file("x.fdb"), "--demo", "--scale", "-1"},
        {"create", file("x.fdb"), "--fixture"},
        {"create", file("x.fdb"), "--bogus"},
        {"hash-passwords"},
        {"hash-passwords", file("x.fdb"), "--fixture"},
    };
    for (const QStringList& args : cases) {
        const ToolRun r = dbtool(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Usage:"))) << args.join(' ').toStdString();
    }
    // None of these calls may create the file it names.
    EXPECT_FALSE(QFile::exists(file("x.fdb")));
}

TEST_F(DbtoolTest, HelpDescribesEveryCommand)
{
    const ToolRun r = dbtool({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    // Help exits with 0 and writes to standard output, while usage errors write to standard error.
    for (const char* part :
         {"dbtool create PATH", "--fixture", "--demo", "--scale", "--client-library", "hash-passwords PATH",
          "page-cache PATH", "rebuild-stock PATH"})
        EXPECT_TRUE(r.out.contains(QLatin1String(part))) << part;
}

} // namespace
