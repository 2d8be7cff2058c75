// The command line of dbtool: what it refuses, and how it says so.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun dbtool(const QStringList& args,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(DBTOOL_PATH), args);
    EXPECT_TRUE(p.waitForFinished(120000)) << "dbtool did not finish";
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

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
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("already exists"))) << r.err.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not a database"));
}

TEST_F(DbtoolTest, CreateNamesAMissingFolder)
{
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
    r = dbtool({"seed", path, "--demo", "--scale", "0.01"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("already holds data"))) << r.err.toStdString();
}

TEST_F(DbtoolTest, ASchemaFolderNamedInTheEnvironmentMustHoldTheSchema)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVEL_DATABASE_DIR"), dir.path());
    const ToolRun r = dbtool({"create", file("x.fdb")}, environment);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("holds no schema folder"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(file("x.fdb")));
}

TEST_F(DbtoolTest, SeedOfAFileThatIsNoDatabaseFails)
{
    const ToolRun r = dbtool({"seed", file("absent.fdb"), "--fixture"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("dbtool: error: "))) << r.err.toStdString();
}

TEST_F(DbtoolTest, UsageErrorsExitWithTwoAndShowTheUsage)
{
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
    };
    for (const QStringList& args : cases) {
        const ToolRun r = dbtool(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Usage:"))) << args.join(' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(file("x.fdb")));
}

TEST_F(DbtoolTest, HelpDescribesEveryCommand)
{
    const ToolRun r = dbtool({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* part : {"dbtool create PATH", "--fixture", "--demo", "--scale", "--client-library"})
        EXPECT_TRUE(r.out.contains(QLatin1String(part))) << part;
}

} // namespace
