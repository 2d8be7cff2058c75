// DatabaseBuilder on schema folders of the test's own: a failing schema file
// leaves no database behind and its message says where it failed.
#include "database/databasebuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class BuilderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("schema/db/schema"))); }

    void schemaFile(const char* name, const char* text)
    {
        QFile f(dir.filePath(QStringLiteral("schema/db/schema/") + QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    database::DatabaseBuilder builder() const
    {
        database::DatabaseBuilder b(database::DatabaseFolder(dir.filePath(QStringLiteral("schema/db"))));
        b.setForcedWrites(false);
        return b;
    }

    QTemporaryDir dir;
};

TEST_F(BuilderTest, AFailingSchemaFileRemovesTheNewDatabase)
{
    schemaFile("010-good.sql", "CREATE TABLE A (ID INTEGER);\n");
    schemaFile("020-bad.sql", "CREATE TABLE B (ID INTEGER);\n\nCREATE TABLE A (ID INTEGER);\n");
    const QString path = dir.filePath(QStringLiteral("broken.fdb"));
    try {
        builder().create(path);
        FAIL() << "a duplicate table was accepted";
    } catch (const std::runtime_error& e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.startsWith(QStringLiteral("020-bad.sql, line 3: "))) << e.what();
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(BuilderTest, SchemaFilesApplyInNameOrder)
{
    // The second file needs the first; "100" sorts after "020" because names are padded.
    schemaFile("100-view.sql", "CREATE VIEW V_A (X) AS SELECT ID FROM A;\n");
    schemaFile("020-table.sql", "CREATE TABLE A (ID INTEGER);\n");
    const QString path = dir.filePath(QStringLiteral("ordered.fdb"));
    EXPECT_NO_THROW(builder().create(path));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(BuilderTest, AFolderWithoutSchemaFilesIsRefused)
{
    database::DatabaseBuilder b(database::DatabaseFolder(dir.filePath(QStringLiteral("schema/db/none"))));
    const QString path = dir.filePath(QStringLiteral("empty.fdb"));
    EXPECT_THROW(b.create(path), std::runtime_error);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
