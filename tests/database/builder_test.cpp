// DatabaseBuilder on schema folders of the test's own: a failing schema file
// leaves no database behind and its message says where it failed.
#include "database/databasebuilder.h"
#include "platform/db/connection.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class BuilderTest : public ::testing::Test
{
protected:
    // Only the schema folder is made up front, so a test that writes no files still hands the
    // builder an existing but empty schema folder.
    void SetUp() override { ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("schema/db/schema"))); }

    void schemaFile(const char* name, const char* text) { writeFile("schema/db/schema/", name, text); }
    void seedFile(const char* name, const char* text) { writeFile("schema/db/seeds/", name, text); }
    // The folder is made here too because SetUp does not create the seeds folder that seedFile
    // writes into.
    void writeFile(const char* folder, const char* name, const char* text)
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QLatin1String(folder)));
        // The folder arguments end in a slash, so the file name is appended directly:
        // "schema/db/schema/" + "010-good.sql".
        QFile f(dir.filePath(QLatin1String(folder) + QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    database::DatabaseBuilder builder() const
    {
        database::DatabaseBuilder b(database::DatabaseFolder(dir.filePath(QStringLiteral("schema/db"))));
        b.setForcedWrites(false);
        // The root handed to the builder is schema/db, the parent of both the schema and the seeds
        // folders; forced writes are set off on every builder this fixture makes.
        return b;
    }

    // Each test gets a fresh temporary folder, and every database a test creates lies inside it,
    // so no test sees another's files.
    QTemporaryDir dir;
};

TEST_F(BuilderTest, AFailingSchemaFileRemovesTheNewDatabase)
{
    schemaFile("010-good.sql", "CREATE TABLE A (ID INTEGER);\n");
    schemaFile("020-bad.sql", "CREATE TABLE B (ID INTEGER);\n\nCREATE TABLE A (ID INTEGER);\n");
    const QString path = dir.filePath(QStringLiteral("broken.fdb"));
    try {
        builder().create(path);
        // Reached only if create returned; the expected path is the throw.
        FAIL() << "a duplicate table was accepted";
    } catch (const std::runtime_error& e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.startsWith(QStringLiteral("020-bad.sql, line 3: "))) << e.what();
    }
    // The file is gone even though 010-good.sql and the first statement of 020-bad.sql had already
    // run against it.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(BuilderTest, SchemaFilesApplyInNameOrder)
{
    // The second file needs the first; "100" sorts after "020" because names are padded.
    schemaFile("100-view.sql", "CREATE VIEW V_A (X) AS SELECT ID FROM A;\n");
    // Written after the 100 file, so the order of writing differs from name order; the view's
    // CREATE succeeds only if this file has already run.
    schemaFile("020-table.sql", "CREATE TABLE A (ID INTEGER);\n");
    const QString path = dir.filePath(QStringLiteral("ordered.fdb"));
    EXPECT_NO_THROW(builder().create(path));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(BuilderTest, NewDatabasesHaveTheBuildersPageSizeAndUnicodeTexts)
{
    schemaFile("020-table.sql", "CREATE TABLE A (ID INTEGER);\n");
    const QString path = dir.filePath(QStringLiteral("pages.fdb"));
    builder().create(path);
    // This check opens the database through port 3050 as SYSDBA, where the later tests use
    // configureEmbedded.
    platform::db::Connection connection;
    connection.setPort(QStringLiteral("3050"));
    connection.setDatabase(path);
    connection.setUser(QStringLiteral("SYSDBA"));
    connection.setCharacterSet(QStringLiteral("UTF8"));
    EXPECT_EQ(support::queryValue(connection, QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")).toInt(),
              database::DatabaseBuilder::pageSize);
    // trim is needed because the stored character set name is padded with blanks.
    EXPECT_EQ(support::queryValue(connection, QStringLiteral("select trim(RDB$CHARACTER_SET_NAME) "
                                                             "from RDB$DATABASE"))
                  .toString(),
              QStringLiteral("UTF8"));
    connection.close();
}

TEST_F(BuilderTest, TheFixtureComesFirstThenItsCompanionsByName)
{
    // The base model's tables the seed check reads, and a table the companions fill.
    schemaFile("010-base.sql",
               "CREATE TABLE LISTFIRM (ID INTEGER);\nCREATE TABLE LISTWARES (ID INTEGER);\n"
               "CREATE TABLE LISTDOCS (ID INTEGER);\nCREATE TABLE SEEDORDER (N INTEGER, F VARCHAR(20));\n");
    // fixture-a.sql would sort before fixture.sql; it must still run after it.
    seedFile("fixture-b.sql", "INSERT INTO SEEDORDER SELECT MAX(N) + 1, 'b' FROM SEEDORDER;\n");
    seedFile("fixture-a.sql", "INSERT INTO SEEDORDER SELECT MAX(N) + 1, 'a' FROM SEEDORDER;\n");
    // The fixture inserts N = 1, so fixture-a then gets MAX(N) + 1 = 2 and fixture-b gets 3,
    // giving "fixture,a,b"; if a companion ran first, MAX(N) over an empty table would be null and
    // the order would break.
    seedFile("fixture.sql", "INSERT INTO SEEDORDER VALUES (1, 'fixture');\n");
    // Not a companion of the fixture: its row (100, 'other') is absent from the expected list, so
    // seedFixture must not run it.
    seedFile("other.sql", "INSERT INTO SEEDORDER VALUES (100, 'other');\n");
    const QString path = dir.filePath(QStringLiteral("seeded.fdb"));
    database::DatabaseBuilder b = builder();
    b.create(path);
    b.seedFixture(path);

    platform::db::Connection c;
    database::configureEmbedded(c, path);
    EXPECT_EQ(
        support::queryValue(c, "select list(F, ',') from (select F from SEEDORDER order by N)").toString(),
        QStringLiteral("fixture,a,b"));
    c.close();
}

TEST_F(BuilderTest, AFolderWithoutSchemaFilesIsRefused)
{
    // The folder "none" is never created, so no schema file can be found and create must throw
    // without leaving a file.
    database::DatabaseBuilder b(database::DatabaseFolder(dir.filePath(QStringLiteral("schema/db/none"))));
    const QString path = dir.filePath(QStringLiteral("empty.fdb"));
    EXPECT_THROW(b.create(path), std::runtime_error);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
