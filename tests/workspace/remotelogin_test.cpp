// Login over TCP against a real Firebird server on 127.0.0.1, started for this test
// executable with a generated SYSDBA password (tests/support/firebird-server-start.sh)
// and stopped at the end; user and password reach the program through the
// environment, as a deployment's would.
#include "data/PasswordHash.h"
#include "support/firebirdserver.h"
#include "tests/workspace/programfixture.h"

#include <QApplication>
#include <QFile>
#include <QTabWidget>

namespace {

using support::FirebirdServer;

[[maybe_unused]] ::testing::Environment* const server =
    ::testing::AddGlobalTestEnvironment(new FirebirdServer);

class RemoteLogin : public support::ProgramTest
{
protected:
    // The fixture's copy served by the server under `name`, the program started on
    // it with the server's credentials in the environment and logged in. The
    // application account is the database user: its stored form follows the
    // server's generated password.
    QString startOnTheServer(const QString& name)
    {
        const QString password = qEnvironmentVariable("KORVEL_FB_PASSWORD");
        run(QStringLiteral("update USERS set PASSWORD = '%1' where LOGIN = 'SYSDBA'; commit;")
                .arg(PasswordHash::make(password)));
        const QString served = qEnvironmentVariable("KORVEL_FB_DATABASE_DIR") + QLatin1Char('/') + name;
        QFile::remove(served);
        EXPECT_TRUE(QFile::copy(db.path(), served));
        qputenv("ISC_USER", "SYSDBA");
        qputenv("ISC_PASSWORD", password.toUtf8());
        start(
            QStringLiteral("[Base]\nBaseDir=%1\nPort=%2\n[Server]\nServerName=%3\n")
                .arg(served, qEnvironmentVariable("KORVEL_FB_PORT"), qEnvironmentVariable("KORVEL_FB_HOST")));
        login();
        return served;
    }
};

TEST_F(RemoteLogin, LogsInThroughTheServerWithTheEnvironmentsCredentials)
{
    ASSERT_TRUE(FirebirdServer::error().isEmpty()) << FirebirdServer::error().toStdString();
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("KORVEL_FB_PASSWORD"));
    const QString served = startOnTheServer(QStringLiteral("remote-login.fdb"));
    ASSERT_EQ(KorvelGlobalVar::AServerName, QStringLiteral("127.0.0.1"));

    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join(" | ").toStdString();
    EXPECT_EQ(KorvelGlobalVar::UserId, 1);
    EXPECT_EQ(KorvelGlobalVar::ARole, QStringLiteral("KORVEL_ANALYST"));
    EXPECT_TRUE(FBDataModul->UniConnectionFB.isConnected());
    EXPECT_TRUE(
        FBDataModul->UniConnectionFB.attachmentString().startsWith(QStringLiteral("inet://127.0.0.1:")));
    for (platform::dataset::Dataset* list : FBDataModul->lookupLists())
        EXPECT_TRUE(list->isActive()) << list->objectName().toStdString();
    EXPECT_EQ(
        FBDataModul->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxWares"))->resolve(5),
        QStringLiteral("Хлеб Бородинский"));

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QFile::remove(served);
}

TEST_F(RemoteLogin, AWrongServerPasswordIsAConnectionError)
{
    ASSERT_TRUE(FirebirdServer::error().isEmpty()) << FirebirdServer::error().toStdString();
    const QString served =
        qEnvironmentVariable("KORVEL_FB_DATABASE_DIR") + QStringLiteral("/remote-login-2.fdb");
    QFile::remove(served);
    ASSERT_TRUE(QFile::copy(db.path(), served));
    qputenv("ISC_USER", "SYSDBA");
    qputenv("ISC_PASSWORD", "not-the-servers-password");
    start(QStringLiteral("[Base]\nBaseDir=%1\nPort=%2\n[Server]\nServerName=%3\n")
              .arg(served, qEnvironmentVariable("KORVEL_FB_PORT"), qEnvironmentVariable("KORVEL_FB_HOST")));
    login();
    EXPECT_EQ(responder.messageTexts(),
              (QStringList{QStringLiteral("Невозможно зарегистрироваться"),
                           QStringLiteral("Ошибка подключения - проверте параметры")}));
    // The password reaches no screen.
    for (const QString& text : responder.messageTexts())
        EXPECT_FALSE(text.contains(QStringLiteral("not-the-servers-password")));
    QFile::remove(served);
}

// The server dies and comes back while two modules are in use: the first action
// after it (the stock page's selection) finds its attachment lost and offers to
// connect again, with the page's message first and nothing said of unsaved
// changes; from then on the other modules (the lookup module, the sales page)
// attach again by themselves, without another box.
TEST_F(RemoteLogin, AfterTheServerCameBackOnlyTheFirstActionReportsTheLostConnection)
{
    ASSERT_TRUE(FirebirdServer::error().isEmpty()) << FirebirdServer::error().toStdString();
    const QString served = startOnTheServer(QStringLiteral("remote-lost.fdb"));
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
    ASSERT_NE(pages, nullptr);
    window->resize(1280, 720);
    window->show();
    const auto stockSelection = [&] {
        pages->setCurrentWidget(child("cxTabSheet7"));
        QApplication::processEvents();
        support::click(window, QStringLiteral("cxButton16"));
    };
    const auto salesLoad = [&] {
        pages->setCurrentWidget(child("cxTabSheet2"));
        QApplication::processEvents();
        support::click(window, QStringLiteral("cxBtnFormDataForWork"));
    };
    platform::dataset::Query& currencies = FBDataModul->UniQryListTypePriceInit;
    stockSelection();
    currencies.close();
    currencies.open();
    ASSERT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join(" | ").toStdString();
    ASSERT_TRUE(UniDMSelecData->UniConnectionDMSelectData.isConnected());
    ASSERT_TRUE(FBDataModul->UniConnectionFB.isConnected());

    ASSERT_TRUE(FirebirdServer::kill());
    ASSERT_TRUE(FirebirdServer::restart());

    responder.answer(platform::ui::Button::Retry);
    stockSelection();
    ASSERT_EQ(responder.shown().size(), 1u) << responder.messageTexts().join(" | ").toStdString();
    const support::Shown& box = responder.shown().front();
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Ошибка выбора!\nСоединение с базой данных потеряно.")))
        << box.text.toStdString();
    EXPECT_FALSE(box.text.contains(QStringLiteral("Несохранённые изменения")));
    EXPECT_EQ(box.buttons,
              (std::vector<platform::ui::Button>{platform::ui::Button::Retry, platform::ui::Button::Cancel}));
    EXPECT_TRUE(UniDMSelecData->UniConnectionDMSelectData.isConnected());

    responder.clear();
    currencies.close();
    currencies.open();
    EXPECT_GT(currencies.recordCount(), 0);
    salesLoad();
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join(" | ").toStdString();
    EXPECT_TRUE(uniFDataModul->UniQrySelectWaresSellsOfDays.isActive());

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QFile::remove(served);
}

} // namespace
