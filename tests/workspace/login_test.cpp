// Login and logout on a copy of the fixture.
#include "data/PasswordHash.h"
#include "platform/ui/datefield.h"
#include "support/statementcursors.h"
#include "tests/workspace/programfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTcpServer>

namespace {

using support::ProgramTest;

// Menu paths that a successful login makes reachable; the logout test expects every one of them
// hidden again.
const QStringList kLoggedInItems[] = {{"Обработка"},
                                      {"Настройки", "Привязка документов"},
                                      {"Файл", "Разрегистрироваться"},
                                      {"Справочники"},
                                      {"ABC<->XYZ анализ"},
                                      {"Доп. функции"}};

class Login : public ProgramTest
{
};

// Checks what a good login leaves behind: the globals of the account, the menus, the open page,
// the period fields and which connections are open.
TEST_F(Login, SetsTheAccountAndOpensTheWorkspace)
{
    start();
    // The supply page's "работа с файлом" is ticked and unticked by the login.
    auto* fileBox = window->findChild<QCheckBox*>(QStringLiteral("cxCBoxWorkWithFile"));
    // Asserted first, so that the test stops here rather than dereferencing a missing check box.
    ASSERT_NE(fileBox, nullptr);
    EXPECT_EQ(fileBox->text(), QStringLiteral("работа с файлом"));
    // Counts every toggle: two changes with the box unchecked afterwards means it was ticked and
    // then unticked once each.
    int fileBoxChanges = 0;
    QObject::connect(fileBox, &QCheckBox::toggled, [&] { ++fileBoxChanges; });
    // Created before login() so that it records each statement the login runs, together with the
    // cursor shown while it ran.
    support::StatementCursors cursors;
    login();
    EXPECT_EQ(fileBoxChanges, 2);
    EXPECT_FALSE(fileBox->isChecked());
    // The account check and the reference lists load under the wait cursor.
    EXPECT_GT(cursors.count(), 22);
    // An empty list means no recorded statement ran without the wait cursor.
    EXPECT_EQ(cursors.withoutWait(), QStringList());
    // The override cursor is removed again once the login returns.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join(" | ").toStdString();
    EXPECT_EQ(KorvelGlobalVar::UserId, 1);
    // Stored in a fixed-width column, taken without its padding.
    EXPECT_EQ(KorvelGlobalVar::ARole, QStringLiteral("KORVEL_ANALYST"));
    EXPECT_EQ(KorvelGlobalVar::AUsermenu, 1);
    EXPECT_EQ(KorvelGlobalVar::ChoiceWayOfCalcRaschodForPlace, 1);
    EXPECT_EQ(KorvelGlobalVar::AUserName, QStringLiteral("sysdba"));

    // Each path is checked on its own, so a failure names the menu path that could not be reached.
    for (const QStringList& item : kLoggedInItems)
        EXPECT_TRUE(reachable(item)) << item.join("/").toStdString();
    // The login entry itself is hidden once the user is in.
    EXPECT_FALSE(action("LoginMenu")->isVisible());

    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
    EXPECT_TRUE(support::isReachable(pages));
    EXPECT_EQ(pages->tabText(pages->currentIndex()),
              QStringLiteral("Расчет подкрепления магазинов - вариант2"));

    // The period appears both in the two date fields and in the BeginDate and EndDate globals, and
    // both must agree.
    EXPECT_EQ(window->findChild<DateField*>(QStringLiteral("cxDateBegin"))->value(), QDate(2024, 2, 19));
    EXPECT_EQ(window->findChild<DateField*>(QStringLiteral("cxDateEnd"))->value(), QDate(2024, 3, 3));
    EXPECT_EQ(KorvelGlobalVar::BeginDate, QDate(2024, 2, 19));
    EXPECT_EQ(KorvelGlobalVar::EndDate, QDate(2024, 3, 3));
    // The database path field shows the path of this test's copy of the database.
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("cxBtnEditPathBase"))->text(), db.path());

    // The login connection is closed again; the lookup connection stays with its lists.
    EXPECT_FALSE(DataModulInit->pFIBDatabaseLogin.isConnected());
    // The lookup connection stays open, and every list in lookupLists() is checked active on it.
    EXPECT_TRUE(FBDataModul->UniConnectionFB.isConnected());
    for (platform::dataset::Dataset* list : FBDataModul->lookupLists())
        EXPECT_TRUE(list->isActive()) << list->objectName().toStdString();
    // Nothing else connected.
    EXPECT_FALSE(KorvelDataModule->IBDatabase1.isConnected());
    EXPECT_FALSE(uniFDataModul->UniConnectionDM01.isConnected());
    EXPECT_FALSE(UniDMSelecData->UniConnectionDMSelectData.isConnected());
}

// Login must write the user id into the session context of every connection, whether it was opened
// before the login or after it.
TEST_F(Login, EveryConnectionCarriesTheLoggedInUserInItsSession)
{
    // Reads USERID from Firebird's USER_SESSION context namespace; the value is null while nothing
    // has set it on that connection.
    const auto sessionUser = [](platform::db::Connection& connection) {
        return support::queryValue(
            connection, QStringLiteral("select rdb$get_context('USER_SESSION', 'USERID') from rdb$database"));
    };
    start();
    // A connection already open at login, with no user before it.
    platform::db::Connection& selection = UniDMSelecData->UniConnectionDMSelectData;
    // Opened before login() and checked null, so the later "1" can only come from the login
    // updating a connection that was already open.
    selection.connect();
    EXPECT_TRUE(sessionUser(selection).isNull());
    login();
    ASSERT_EQ(KorvelGlobalVar::UserId, 1);
    EXPECT_EQ(sessionUser(selection).toString(), QStringLiteral("1"));
    // The lookup connection connected during login, the others connect afterwards.
    EXPECT_EQ(sessionUser(FBDataModul->UniConnectionFB).toString(), QStringLiteral("1"));
    EXPECT_EQ(sessionUser(KorvelDataModule->IBDatabase1).toString(), QStringLiteral("1"));
    EXPECT_EQ(sessionUser(uniFDataModul->UniConnectionDM01).toString(), QStringLiteral("1"));
}

// The changes make price type 3 use currency 4 and add types 5 and 6, giving four list items (ids
// 1, 3, 5 and 6) to match against the window's currency images.
TEST_F(Login, TheCurrencyListShowsThePurchasePriceTypesWithTheirImages)
{
    // Price type 3 (purchase) in pounds: an item without an image.
    run(QStringLiteral(
        "update LISTTYPEPRICE set IDVAL = 4 where ID = 3; "
        "insert into LISTTYPEPRICE (ID, IDVAL, NAME, CALCTYPE1) values (5, 3, 'Закупка в евро', 'A'); "
        "insert into LISTTYPEPRICE (ID, IDVAL, NAME, CALCTYPE1) values (6, 2, 'Закупка в долларах', "
        "'A'); commit;"));
    start();
    login();
    auto* list = window->findChild<QComboBox*>(QStringLiteral("cxImageCMBoxListVal"));
    ASSERT_EQ(list->count(), 4);
    // The image is found by comparing icon cache keys with window->currencyImages(); an item whose
    // icon matches none of them keeps -1.
    std::map<int, std::pair<QString, int>> items; // id -> text, image (-1 none)
    for (int i = 0; i < list->count(); ++i) {
        const QIcon icon = list->itemIcon(i);
        int image = -1;
        // Every image is compared, so if several match, the last matching index wins; a null icon
        // never matches.
        for (int k = 0; k < window->currencyImages().size(); ++k)
            if (!icon.isNull() && icon.cacheKey() == window->currencyImages()[k].cacheKey())
                image = k;
        items[list->itemData(i).toInt()] = {list->itemText(i), image};
    }
    EXPECT_EQ(items[1], std::pair(QStringLiteral("Закупочная цена (руб.)"), 1));
    // Type 3 now points at currency 4, for which the list shows no image at all.
    EXPECT_EQ(items[3], std::pair(QStringLiteral("Закупочная цена (EUR)"), -1));
    EXPECT_EQ(items[5], std::pair(QStringLiteral("Закупка в евро"), 0));
    EXPECT_EQ(items[6], std::pair(QStringLiteral("Закупка в долларах"), 2));
    EXPECT_EQ(list->currentIndex(), 1);
    // The query that fills the list is closed again once the items are built.
    EXPECT_FALSE(FBDataModul->UniQryListTypePriceInit.isActive());
}

// ISC_PASSWORD holds the password for login(); the upper-case form of the fixture password is
// rejected, so the comparison keeps case.
TEST_F(Login, ALowerCaseUserFindsTheUpperCaseLoginAndThePasswordIsComparedAsIs)
{
    qputenv("ISC_PASSWORD", "KORVEL-FIXTURE");
    start();
    login();
    EXPECT_EQ(responder.messageTexts(), QStringList{QStringLiteral("неправильная идентификация")});
    // Restored before the second login; the environment outlives this test, so later tests would
    // otherwise get the wrong password.
    qputenv("ISC_PASSWORD", kPassword);
    login();
    EXPECT_EQ(KorvelGlobalVar::UserId, 1);
}

// Neither the stored USERS row nor the settings file written at login may hold the fixture
// password, and the settings file must not hold the user name either.
TEST_F(Login, TheAccountsPasswordIsNeverStoredInTheClear)
{
    auto connection = db.connection();
    const QString stored =
        support::queryValue(*connection, "select PASSWORD from USERS where LOGIN = 'SYSDBA'").toString();
    connection->close();
    EXPECT_FALSE(stored.contains(QString::fromLatin1(kPassword)));
    start();
    login();
    EXPECT_FALSE(folder.readIni().contains(QString::fromLatin1(kPassword)));
    EXPECT_FALSE(folder.readIni().contains(QStringLiteral("sysdba"), Qt::CaseInsensitive));
}

// Databases of this system keep USERS.PASSWORD as entered: such a row logs in
// when it is the configured password exactly, and is then stored hashed.
struct PlainPasswordCase
{
    const char* name;
    const char* stored; // SYSDBA's PASSWORD before the start
    bool accepted;
};

class PlainPassword : public ProgramTest, public ::testing::WithParamInterface<PlainPasswordCase>
{
};

// The plain value is written into USERS before start(); the login either rejects it and leaves the
// row untouched, or accepts it and rewrites the row hashed.
TEST_P(PlainPassword, LogsInOnlyWhenItIsThePasswordAndIsThenStoredHashed)
{
    const PlainPasswordCase& c = GetParam();
    run(QStringLiteral("update USERS set PASSWORD = '%1' where IDUSER = 1; commit;")
            .arg(QString::fromLatin1(c.stored)));
    // UserId is a global that outlives each test; zeroing it lets a rejected case prove the login
    // did not set it.
    KorvelGlobalVar::UserId = 0;
    start();
    login();
    auto connection = db.connection();
    const QString stored =
        support::queryValue(*connection, "select PASSWORD from USERS where IDUSER = 1").toString();
    connection->close();
    if (!c.accepted) {
        EXPECT_EQ(responder.messageTexts(), QStringList{QStringLiteral("неправильная идентификация")});
        EXPECT_EQ(KorvelGlobalVar::UserId, 0);
        EXPECT_EQ(stored, QString::fromLatin1(c.stored));
        return;
    }
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    EXPECT_EQ(KorvelGlobalVar::UserId, 1);
    // The rewritten row carries the "pbkdf2-sha256$" prefix, and PasswordHash::verify must accept
    // the fixture password against it.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$"))) << stored.toStdString();
    EXPECT_TRUE(PasswordHash::verify(QString::fromLatin1(kPassword), stored));
    // The next login goes through the hashed form.
    support::triggerMenu(window, {QStringLiteral("Файл"), QStringLiteral("Разрегистрироваться")});
    KorvelGlobalVar::UserId = 0;
    EXPECT_TRUE(DataModulInit->findAccount(QStringLiteral("sysdba"), QString::fromLatin1(kPassword)).has_value());
    DataModulInit->pFIBDatabaseLogin.close();
}

// Only an exact match is accepted: a different case, one extra character and an empty value are
// all rejected.
INSTANTIATE_TEST_SUITE_P(Stored, PlainPassword,
                         ::testing::Values(PlainPasswordCase{"same", "korvel-fixture", true},
                                           PlainPasswordCase{"otherCase", "KORVEL-FIXTURE", false},
                                           PlainPasswordCase{"other", "korvel-fixture2", false},
                                           PlainPasswordCase{"empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// What a failure case may change before the program starts.
struct Arrangement
{
    QString folder;                          // the program folder
    std::function<void(const QString&)> run; // statements on the database copy
    QString settings;                        // the settings file about to be written
};

// One way the login fails: what to change before the start, what the user reads.
struct FailureCase
{
    const char* name;
    std::function<void(Arrangement&)> arrange;
    QStringList messages;          // an empty string matches any text
    // Left at -1, the lists are not checked; 12 means lists 1 to 11 must be active and list 12
    // onwards closed.
    int laterListsClosedFrom = -1; // the first lookup list (from 1) that must stay closed
    // The account was accepted and the workspace set-up failed: what it did before
    // the error stays done, and "Зарегистрироваться" stays for another try.
    bool setUpFailed = false;
};

const QString connectionFailure = QStringLiteral("Ошибка подключения - проверте параметры");
const QString cannotLogin = QStringLiteral("Невозможно зарегистрироваться");

// Listens on port 0 so the system picks a free local port, then returns the number; the server is
// destroyed on return, so nothing listens there any more.
int closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// QString::replace changes every occurrence, so a key like "Port=3050" must appear in the settings
// text for the change to take effect.
void replace(Arrangement& a, const QString& text, const QString& by)
{
    a.settings.replace(text, by);
}

// Lets gtest print a case by its name instead of dumping the struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const FailureCase& c)
{
    return os << c.name;
}

class LoginFailures : public ProgramTest, public ::testing::WithParamInterface<FailureCase>
{
};

const FailureCase failures[] = {
    {"WrongDatabasePath",
     [](Arrangement& a) { replace(a, "BaseDir=", "BaseDir=/nowhere/korvel-"); },
     {cannotLogin, connectionFailure}},
    {"ClosedPortOnLocalhost",
     [](Arrangement& a) {
         replace(a, "ServerName=", "ServerName=127.0.0.1");
         replace(a, "Port=3050", QStringLiteral("Port=%1").arg(closedPort()));
     },
     {cannotLogin, connectionFailure}},
    {"EmptyPort",
     [](Arrangement& a) { replace(a, "Port=3050", "Port="); },
     {cannotLogin, QStringLiteral("«» не является допустимым целым числом (порт сервера)")}},
    {"NonNumericPort",
     [](Arrangement& a) { replace(a, "Port=3050", "Port=30x0"); },
     {cannotLogin, QStringLiteral("«30x0» не является допустимым целым числом (порт сервера)")}},
    {"NegativePort",
     [](Arrangement& a) { replace(a, "Port=3050", "Port=-1"); },
     {cannotLogin, QStringLiteral("«-1» - недопустимый номер порта сервера: допустимы числа от 1 до 65535")}},
    {"PortAbove65535",
     [](Arrangement& a) { replace(a, "Port=3050", "Port=70000"); },
     {cannotLogin,
      QStringLiteral("«70000» - недопустимый номер порта сервера: допустимы числа от 1 до 65535")}},
    {"NoBaseSectionLeavesThePortEmpty",
     [](Arrangement& a) {
         // Replaces the whole settings text, so no base section remains; the port is then empty
         // and gives the same message as the empty-port case.
         a.settings = QStringLiteral("[Period]\nbegindata=19.02.2024\nenddata=03.03.2024\n");
     },
     {cannotLogin, QStringLiteral("«» не является допустимым целым числом (порт сервера)")}},
    {"ClientLibraryThatIsNoLibrary",
     [](Arrangement& a) {
         // Writes a plain text file into the program folder and points the client library setting
         // at it, so loading the client fails.
         const QString path = a.folder + QStringLiteral("/libfbclient-fake.so");
         QFile file(path);
         file.open(QIODevice::WriteOnly);
         file.write("not a shared object");
         a.settings += QStringLiteral("[ClientBase]\nClientDir=%1\n").arg(path);
     },
     {cannotLogin, connectionFailure}},
    {"NoMatchingAccount",
     [](Arrangement&) { qputenv("ISC_PASSWORD", "wrong-password"); },
     {QStringLiteral("неправильная идентификация")}},
    {"EmptyUserRole",
     [](Arrangement& a) {
         // With no role left on any user, the account is not accepted and only the identification
         // message appears.
         a.run(QStringLiteral("update USERS set AROLE = null; delete from USERROLE; commit;"));
     },
     {QStringLiteral("неправильная идентификация")}},
    {"MissingListTable",
     [](Arrangement& a) { a.run(QStringLiteral("drop table VC_LIST_BRAND;")); },
     {cannotLogin, QString()},
     12,
     true},
    {"EmptyCurrencyCode",
     [](Arrangement& a) { a.run(QStringLiteral("update LISTVAL set INTCODE = '' where ID = 1; commit;")); },
     {cannotLogin, QStringLiteral("«» не является допустимым целым числом")},
     -1,
     true},
};

// Each case changes the folder, the database or the settings before the start, then checks the
// messages, the menus and the connections after one login.
TEST_P(LoginFailures, ShowsItsMessagesAndLeavesNobodyLoggedIn)
{
    const FailureCase& c = GetParam();
    // The run lambda captures this, so a case's SQL runs on this test's database copy before the
    // program is started with a.settings.
    Arrangement a{folder.path(), [this](const QString& sql) { run(sql); }, settingsFor(db.path())};
    c.arrange(a);
    start(a.settings);
    login();

    const QStringList shown = responder.messageTexts();
    // Asserted before the loop below, which indexes both lists by the same position.
    ASSERT_EQ(shown.size(), c.messages.size()) << shown.join(" | ").toStdString();
    // The wait of the login is over before its first message.
    for (const support::Shown& box : responder.shown())
        EXPECT_EQ(box.cursor, std::nullopt) << box.text.toStdString();
    for (int i = 0; i < shown.size(); ++i) {
        // An empty expected text accepts whatever message appears in that place.
        if (!c.messages[i].isEmpty()) {
            EXPECT_EQ(shown[i], c.messages[i]);
        }
    }
    EXPECT_TRUE(action("LoginMenu")->isVisible());
    // UserId is 1 only in the cases where the account was accepted and the workspace set-up failed
    // afterwards.
    EXPECT_EQ(KorvelGlobalVar::UserId, c.setUpFailed ? 1 : 0);
    EXPECT_EQ(action("N24")->isVisible(), c.setUpFailed);
    EXPECT_EQ(support::isReachable(child("cxPageControl1")), c.setUpFailed);
    EXPECT_FALSE(KorvelDataModule->IBDatabase1.isConnected());
    EXPECT_FALSE(UniDMSelecData->UniConnectionDMSelectData.isConnected());
    // No account: the login connection is closed again.
    if (c.messages.size() == 1) {
        EXPECT_FALSE(DataModulInit->pFIBDatabaseLogin.isConnected());
    }
    if (c.laterListsClosedFrom > 0) {
        const auto lists = FBDataModul->lookupLists();
        // Index i holds list number i + 1, so with 12 the indexes 0 to 10 must be active and all
        // later ones closed.
        for (int i = 0; i < int(lists.size()); ++i)
            EXPECT_EQ(lists[std::size_t(i)]->isActive(), i + 1 < c.laterListsClosedFrom)
                << lists[std::size_t(i)]->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Login, LoginFailures, ::testing::ValuesIn(failures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Without restarting the program, rewriting the settings file and calling ReadIniFile() is enough
// for the next login to succeed.
TEST_F(Login, AfterAFailedConnectTheUserCanCorrectTheSettingsAndTryAgain)
{
    start(settingsFor(db.path()).replace(QStringLiteral("Port=3050"), QStringLiteral("Port=")));
    login();
    EXPECT_EQ(responder.messageTexts(),
              (QStringList{cannotLogin, QStringLiteral("«» не является допустимым целым числом (порт сервера)")}));
    folder.writeIni(settingsFor(db.path()));
    window->ReadIniFile();
    login();
    EXPECT_EQ(KorvelGlobalVar::UserId, 1);
}

// Logout hides the menus and the pages again but keeps the lookup connection, UserId and ARole as
// they were.
TEST_F(Login, LogoutHidesWhatLoginShowedAndKeepsTheSharedState)
{
    start();
    login();
    support::triggerMenu(window, {QStringLiteral("Файл"), QStringLiteral("Разрегистрироваться")});
    for (const QStringList& item : kLoggedInItems)
        EXPECT_FALSE(reachable(item)) << item.join("/").toStdString();
    EXPECT_FALSE(reachable({QStringLiteral("Файл"), QStringLiteral("Зарегистрироваться")}));
    EXPECT_FALSE(support::isReachable(child("cxPageControl1")));
    // The database name of IBDatabase1 is cleared by the logout.
    EXPECT_TRUE(KorvelDataModule->IBDatabase1.database().isEmpty());
    // The other connections stay as they were; the shared state is kept.
    EXPECT_TRUE(FBDataModul->UniConnectionFB.isConnected());
    EXPECT_EQ(KorvelGlobalVar::UserId, 1);
    EXPECT_EQ(KorvelGlobalVar::ARole, QStringLiteral("KORVEL_ANALYST"));

    // What remains still works.
    responder.onWindow(QStringLiteral("TfrmParameter"),
                       [](QDialog& w) { support::click(&w, QStringLiteral("cxButton2")); });
    support::triggerMenu(window, {QStringLiteral("Настройки"), QStringLiteral("Параметры")});
    responder.onWindow(QStringLiteral("TAboutBox"), [](QDialog& w) { w.accept(); });
    support::triggerMenu(window, {QStringLiteral("О программе")});
    support::triggerMenu(window, {QStringLiteral("Справка")});
    support::triggerMenu(window, {QStringLiteral("Файл"), QStringLiteral("Выход")});
    // Runs the pending deferred deletes so that the closed window is really destroyed and the
    // window pointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

} // namespace
