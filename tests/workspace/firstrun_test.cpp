// A new user's first run: the demo chain, its accounts and its settings, and the
// program logged in to it through the path "Файл → Зарегистрироваться" takes,
// with sales on the sales page for the period it proposes.
#include "database/databasebuilder.h"
#include "database/demosettings.h"
#include "platform/db/connection.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "tests/workspace/programfixture.h"
#include "workspace/SalesTab.h"

#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>

namespace {

using support::ProgramTest;

// One small demo chain for the whole suite, made as scripts/demo makes it: its
// year ends yesterday. KORVEL_DEMO_DATABASE names a demo made already instead
// (scripts/screenshot takes the picture on the full chain).
class DemoChainOnDisk
{
public:
    static const QString& path() { return instance().path_; }
    static bool given() { return instance().given_; }

private:
    static DemoChainOnDisk& instance()
    {
        static DemoChainOnDisk demo;
        return demo;
    }

    DemoChainOnDisk()
    {
        if (const QString given = qEnvironmentVariable("KORVEL_DEMO_DATABASE"); !given.isEmpty()) {
            path_ = given;
            given_ = true;
            return;
        }
        path_ = dir_.filePath(QStringLiteral("tavrano-demo.fdb"));
        database::DatabaseBuilder builder(database::DatabaseFolder::locate());
        builder.setForcedWrites(false);
        builder.create(path_);
        builder.seedDemo(path_, 0.01, database::DatabaseBuilder::defaultSeed, QDate::currentDate().addDays(-1));
    }

    QTemporaryDir dir_;
    QString path_;
    bool given_ = false;
};

struct DemoAccount
{
    const char* user;
    const char* password;
    int id;
    int menu;
    const char* role;
};

void PrintTo(const DemoAccount& account, std::ostream* out)
{
    *out << account.user;
}

class DemoLoginTest : public ProgramTest
{
protected:
    // The settings scripts/demo writes, read back as the text the program finds.
    QString demoSettings(database::DemoPeriod* period) const
    {
        platform::db::Connection connection;
        database::configureEmbedded(connection, DemoChainOnDisk::path());
        *period = database::demoPeriod(connection);
        connection.close();
        const QString ini = scratch.filePath(QStringLiteral("tavrano.ini"));
        database::writeDemoSettings(ini, DemoChainOnDisk::path(), QString(), *period, false);
        QFile file(ini);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QDate dateIn(const char* name) const
    {
        return window->findChild<DateField*>(QString::fromLatin1(name))->value();
    }

    QTemporaryDir scratch;
};

class FirstRunTest : public DemoLoginTest, public ::testing::WithParamInterface<DemoAccount>
{};

TEST_P(FirstRunTest, TheDemoAccountLogsInAndTheProposedPeriodShowsSales)
{
    const DemoAccount& account = GetParam();
    qputenv("ISC_USER", account.user);
    qputenv("ISC_PASSWORD", account.password);
    database::DemoPeriod period;
    start(demoSettings(&period));
    // The chain made here ends yesterday: the period is the last whole month before.
    if (!DemoChainOnDisk::given()) {
        const QDate yesterday = QDate::currentDate().addDays(-1);
        EXPECT_EQ(period.end, yesterday.addDays(1).day() == 1
                                  ? yesterday
                                  : QDate(yesterday.year(), yesterday.month(), 1).addDays(-1));
    }
    EXPECT_EQ(period.begin, QDate(period.end.year(), period.end.month(), 1));

    login();
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join(" | ").toStdString();
    EXPECT_FALSE(action("LoginMenu")->isVisible());
    EXPECT_EQ(KorvelGlobalVar::UserId, account.id);
    EXPECT_EQ(KorvelGlobalVar::AUsermenu, account.menu);
    EXPECT_EQ(KorvelGlobalVar::ARole, QString::fromLatin1(account.role));
    EXPECT_EQ(dateIn("cxDateBegin"), period.begin);
    EXPECT_EQ(dateIn("cxDateEnd"), period.end);

    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
    pages->setCurrentWidget(child("cxTabSheet2"));
    window->resize(1280, 760);
    window->show();
    QApplication::processEvents();
    support::click(window, QStringLiteral("cxBtnFormDataForWork"));
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join(" | ").toStdString();
    EXPECT_GT(uniFDataModul->UniQrySelectWaresSellsOfDays.recordCount(), 0);
    EXPECT_GT(window->salesTab()->engine().rowRoot().childCount(), 0);

    if (const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QApplication::processEvents();
        window->grab().save(dir + QStringLiteral("/first-road-%1.png").arg(QString::fromLatin1(account.user).toLower()));
    }
}

INSTANTIATE_TEST_SUITE_P(DemoAccounts, FirstRunTest,
                         ::testing::Values(DemoAccount{"ANALYST", "analyst-demo", 1, 1, "KORVEL_ANALYST"},
                                           // As a deployment may write the name.
                                           DemoAccount{"manager", "manager-demo", 2, 2, "KORVEL_MANAGER"}));

TEST_F(DemoLoginTest, ThePasswordOfTheOtherAccountIsRefused)
{
    qputenv("ISC_USER", "ANALYST");
    qputenv("ISC_PASSWORD", "manager-demo");
    database::DemoPeriod period;
    start(demoSettings(&period));
    login();
    EXPECT_EQ(responder.messageTexts(), QStringList{QStringLiteral("неправильная идентификация")});
    EXPECT_TRUE(action("LoginMenu")->isVisible());
}

TEST_F(DemoLoginTest, ThePeriodFieldsTakeADateTypedDigitByDigit)
{
    qputenv("ISC_USER", "ANALYST");
    qputenv("ISC_PASSWORD", "analyst-demo");
    database::DemoPeriod period;
    start(demoSettings(&period));
    login();
    window->show();
    window->activateWindow();
    QApplication::processEvents();
    // Days that the month each field shows does not have, so that a field that
    // checked the day against its old month would fail.
    support::typeKeys(window, QStringLiteral("cxDateBegin"), QStringLiteral("31012025"));
    support::typeKeys(window, QStringLiteral("cxDateEnd"), QStringLiteral("31.03.2025"));
    EXPECT_EQ(dateIn("cxDateBegin"), QDate(2025, 1, 31));
    EXPECT_EQ(dateIn("cxDateEnd"), QDate(2025, 3, 31));
}

} // namespace
