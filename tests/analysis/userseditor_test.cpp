// The users editor on a copy of the fixture, with its real grids: what it shows,
// accounts, roles and profiles edited through the grids, saves and leaves read
// back through a connection of their own, and login against what it stored.
#include "analysis/KorvelUsers.h"
#include "data/KorvelData.h"
#include "data/KorvelDataInit.h"
#include "data/PasswordHash.h"
#include "platform/dataset/field.h"
#include "platform/db/script.h"
#include "platform/grid/editproperties.h"
#include "platform/grid/gridcolumn.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/ui/modal.h"
#include "support/responder.h"
#include "support/testdatabase.h"
#include "support/widgets.h"
#include "tests/data/sharedstate.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using platform::dataset::Dataset;
using platform::grid::RecordNavigator;
using platform::grid::TableView;
using platform::ui::Button;

// Turns a UTF-8 literal from this source into a QString, for the Russian texts.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

class UsersEditor : public ::testing::Test
{
protected:
    // Order matters here. The shared state is pointed at db first, then the data module is made
    // and published through the KorvelDataModule global, and only then is the window created.
    void SetUp() override
    {
        support::pointSharedStateAt(db);
        module = std::make_unique<TKorvelDataModule>();
        KorvelDataModule = module.get();
        window.reset();
        window = std::make_unique<TFrmUsersDeals>();
    }
    // Reverse of SetUp. The window goes before the module it was made with, and the global is
    // cleared before the module is destroyed, so it never points at a dead object.
    void TearDown() override
    {
        window.reset();
        KorvelDataModule = nullptr;
        module.reset();
    }

    // Reads through a fresh connection of db's own and closes it after the query, so no extra
    // attachment stays open between checks.
    QVariant stored(const QString& sql) const
    {
        auto connection = db.connection();
        QVariant value = support::queryValue(*connection, sql);
        connection->close();
        return value;
    }
    // Runs whole scripts, so the text may change the terminator with set term and end in commit.
    void run(const QString& sql) const
    {
        auto connection = db.connection();
        platform::db::Script script(*connection);
        script.setText(sql);
        script.execute();
        connection->close();
    }
    // The table name is pasted into the SQL text, so only the fixed names used in this file go
    // through it.
    int count(const char* table) const
    {
        return stored(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))).toInt();
    }

    // Types into the focused row's cell as the user does.
    static void set(TableView* view, const char* field, const QVariant& value)
    {
        // Writes into the row that is focused now, so the caller must focus the target row first,
        // as focus() or navAppend does.
        view->setFocusedCellValue(view->columnByFieldName(QString::fromLatin1(field)), value);
    }
    // Scans the rows in order and focuses the first whose value equals key.
    static void focus(TableView* view, const char* field, const QVariant& key)
    {
        for (int row = 0; row < view->rowCount(); ++row)
            if (view->rowValue(row, QString::fromLatin1(field)) == key) {
                view->setFocusedRowIndex(row);
                return;
            }
        // FAIL() returns from this helper only. The test goes on with whichever row was focused
        // before, and the failure is recorded.
        FAIL() << "no row with " << field << " = " << key.toString().toStdString();
    }
    // Tab 0 holds the users, 1 the roles, 2 the interface profiles, as the three tab titles below
    // confirm.
    void showTab(int index) const { window->cxPageControl1->setCurrentIndex(index); }

    support::ProgramFolder folder;
    support::TestDatabase db;
    support::Responder responder;
    std::unique_ptr<TKorvelDataModule> module;
    std::unique_ptr<TFrmUsersDeals> window;
};

TEST_F(UsersEditor, ShowsTheStoredAccountsWithNamesForTheirChoicesAndNoReadablePassword)
{
    EXPECT_EQ(window->windowTitle(), u("Пользователь"));
    const QStringList tabs = {u("Пользователи"), u("Допуск к данным"), u("Допуск к интерфейсу")};
    for (int i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(window->cxPageControl1->tabText(i), tabs[i]);

    TableView* users = window->cxGrid1DBTableView1;
    // The fixture holds two accounts, keys 1 and 2; key 2 is the manager's.
    ASSERT_EQ(users->rowCount(), 2);
    EXPECT_FALSE(users->columnByFieldName(QStringLiteral("IDUSER"))->isVisible());
    focus(users, "IDUSER", 2);
    const int row = users->focusedRowIndex();
    // The profile and role columns show names looked up for the stored keys. The role text is
    // trimmed because it may carry trailing blanks.
    EXPECT_EQ(users->rowDisplayText(row, QStringLiteral("ANAME")), u("Менеджер"));
    EXPECT_EQ(users->rowDisplayText(row, QStringLiteral("AMENU")), u("Менеджер по закупкам"));
    EXPECT_EQ(users->rowDisplayText(row, QStringLiteral("AROLE")).trimmed(), u("KORVEL_MANAGER"));
    // The stored key is never shown, not even as one asterisk per character.
    EXPECT_EQ(users->rowDisplayText(row, QStringLiteral("PASSWORD")), QStringLiteral("********"));

    // The roles and profiles grids hold two rows each, and the profile entries below show AACTIVE
    // as "Нет" or "Да".
    EXPECT_EQ(window->cxGrid2DBTableView1->rowCount(), 2);
    EXPECT_FALSE(window->cxGrid2DBTableView1->columnByFieldName(QStringLiteral("IDROLE"))->isVisible());
    EXPECT_EQ(window->cxGrid3DBTableView1->rowCount(), 2);
    TableView* entries = window->cxGrid4DBTableView1;
    ASSERT_EQ(entries->rowCount(), 2);
    focus(entries, "AOBJECT", 150);
    EXPECT_EQ(entries->rowDisplayText(entries->focusedRowIndex(), QStringLiteral("AACTIVE")), u("Нет"));
    focus(entries, "AOBJECT", 151);
    EXPECT_EQ(entries->rowDisplayText(entries->focusedRowIndex(), QStringLiteral("AACTIVE")), u("Да"));
}

TEST_F(UsersEditor, EveryNavigatorCarriesTheWindowsHintsAndAFilterButtonThatStaysDisabled)
{
    // The same fourteen hints are expected on every navigator.
    const std::pair<const char*, const char*> hints[] = {
        {"navFirst", "первая запись"},
        {"navPriorPage", "предыдущая группа записей"},
        {"navPrior", "предыдущая запись"},
        {"navNext", "следующая запись"},
        {"navNextPage", "следующая группа записей"},
        {"navLast", "последняя запись"},
        {"navInsert", "вставить запись по месту"},
        {"navAppend", "добавить запись"},
        {"navDelete", "удалить запись"},
        {"navEdit", "редактировать"},
        {"navPost", "завершить редактирование"},
        {"navCancel", "отменить изменения"},
        {"navRefresh", "обновить набор"},
        {"navBookmark", "закладка"},
    };
    // All four navigators are checked: users, roles, profiles and profile entries.
    for (RecordNavigator* navigator :
         {window->cxDBNavigator1, window->cxDBNavigator2, window->cxDBNavigator3, window->cxDBNavigator4}) {
        for (const auto& [name, hint] : hints)
            EXPECT_EQ(support::find<QToolButton>(navigator, QString::fromLatin1(name))->toolTip(), u(hint))
                << name;
        // The filter button is disabled on every navigator.
        EXPECT_FALSE(support::find<QToolButton>(navigator, QStringLiteral("navFilter"))->isEnabled());
    }
}

TEST_F(UsersEditor, ANewAccountIsStoredWithItsPasswordHashedAndLoginAcceptsIt)
{
    TableView* users = window->cxGrid1DBTableView1;
    // Appends a new row to the users grid and focuses it, so the set() calls that follow fill that
    // row.
    support::click(window->cxDBNavigator1, QStringLiteral("navAppend"));
    set(users, "ANAME", u("Закупщик"));
    set(users, "LOGIN", QStringLiteral("BUYER"));
    set(users, "PASSWORD", QStringLiteral("buyer-secret"));
    set(users, "AMENU", 2);
    set(users, "AROLE", 2);
    // cxButton2 saves the users tab.
    support::click(window.get(), QStringLiteral("cxButton2"));

    EXPECT_TRUE(responder.messageTexts().isEmpty());
    // The next free key, since the grid hides it.
    const QString hash =
        stored(QStringLiteral("select PASSWORD from USERS where LOGIN = 'BUYER'")).toString();
    // Key 3 follows the fixture's keys 1 and 2.
    EXPECT_EQ(stored(QStringLiteral("select IDUSER from USERS where LOGIN = 'BUYER'")).toInt(), 3);
    // The stored value is a hash: it does not contain the typed text, and PasswordHash::verify
    // accepts the typed password against it.
    EXPECT_FALSE(hash.contains(QStringLiteral("buyer-secret")));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("buyer-secret"), hash));
    // The display name is written with the account.
    EXPECT_EQ(stored(QStringLiteral("select ANAME from USERS where IDUSER = 3")).toString(), u("Закупщик"));
    // The window shows the new row without its password.
    focus(users, "IDUSER", 3);
    // Once saved, the new row still shows the same eight asterisks.
    EXPECT_EQ(users->rowDisplayText(users->focusedRowIndex(), QStringLiteral("PASSWORD")),
              QStringLiteral("********"));

    // A fresh login object checks the stored account. The lower-case name "buyer" finds the
    // account saved as BUYER, and the profile chosen in the grid, 2, comes back with it.
    TDataModulInit login;
    const auto account = login.findAccount(QStringLiteral("buyer"), QStringLiteral("buyer-secret"));
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(account->id, 3);
    EXPECT_EQ(account->menu, 2);
}

TEST_F(UsersEditor, ThePasswordEditorOpensEmptyKeepsTheStoredKeyUntilANewPasswordIsTyped)
{
    TableView* users = window->cxGrid1DBTableView1;
    focus(users, "IDUSER", 2);
    // The stored hash as the grid holds it, before any edit.
    const QVariant storedKey = users->rowValue(users->focusedRowIndex(), QStringLiteral("PASSWORD"));
    platform::grid::EditProperties* editor =
        users->columnByFieldName(QStringLiteral("PASSWORD"))->properties();
    ASSERT_NE(editor, nullptr);
    // Created without a parent and owned by the unique_ptr, so it is destroyed at the end of the
    // test.
    std::unique_ptr<QWidget> widget(editor->createEditor(nullptr));
    auto* edit = qobject_cast<QLineEdit*>(widget.get());
    ASSERT_NE(edit, nullptr);
    // Given the stored hash, the editor shows nothing, masks its input, and still returns the hash
    // unchanged. An edit that types no password therefore writes the old hash back.
    editor->setEditorValue(edit, storedKey);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(editor->editorValue(edit), storedKey);
    edit->setText(QStringLiteral("new-secret"));
    set(users, "PASSWORD", editor->editorValue(edit));
    support::click(window.get(), QStringLiteral("cxButton2"));

    TDataModulInit login;
    EXPECT_EQ(login.findAccount(QStringLiteral("MANAGER"), QStringLiteral("new-secret"))->id, 2);
    EXPECT_FALSE(login.findAccount(QStringLiteral("MANAGER"), QStringLiteral("manager-fixture")).has_value());
    // An edit of another column leaves the stored key as it was.
    focus(users, "IDUSER", 1);
    // The administrator's stored hash before an edit of another column.
    const QString adminKey = users->rowValue(users->focusedRowIndex(), QStringLiteral("PASSWORD")).toString();
    set(users, "AMENU", 2);
    support::click(window.get(), QStringLiteral("cxButton2"));
    // After a save of the profile column only, the hash is unchanged; it is not hashed again.
    EXPECT_EQ(stored(QStringLiteral("select PASSWORD from USERS where IDUSER = 1")).toString(), adminKey);
    EXPECT_EQ(stored(QStringLiteral("select AMENU from USERS where IDUSER = 1")).toInt(), 2);
}

TEST_F(UsersEditor, LeavingWithYesStoresTheChangesAndClosesTheWindow)
{
    // The fixture's window is destroyed so that the one opened by openModal is the only editor.
    // The handler runs while it is open.
    window.reset();
    responder.onWindow(QStringLiteral("TFrmUsersDeals"), [this](QDialog& w) {
        auto& editor = static_cast<TFrmUsersDeals&>(w);
        TableView* users = editor.cxGrid1DBTableView1;
        focus(users, "IDUSER", 2);
        // Answers are queued before the clicks that ask, in the order the questions come.
        responder.answer(Button::Yes); // "Удалить запись?"
        support::click(editor.cxDBNavigator1, QStringLiteral("navDelete"));
        responder.answer(Button::Yes); // "Сохранить изменения?"
        // cxButton1 leaves the users tab.
        support::click(&w, QStringLiteral("cxButton1"));
    });
    platform::ui::openModal<TFrmUsersDeals>(nullptr);

    // Exactly these two questions were asked, in this order.
    EXPECT_EQ(responder.messageTexts(), QStringList({u("Удалить запись?"), u("Сохранить изменения?")}));
    // After the deletion and the Yes, only the administrator's row is left in the database.
    EXPECT_EQ(count("USERS"), 1);
    EXPECT_TRUE(stored(QStringLiteral("select count(*) from USERS where IDUSER = 2")).toInt() == 0);
    // Committed keeping the transaction.
    EXPECT_TRUE(module->IBTransaction1.isActive());
}

TEST_F(UsersEditor, LeavingWithNoOrWithNothingPendingLeavesTheDatabaseAsItWasAndEndsTheTransaction)
{
    struct Case
    {
        const char* what;
        bool change;
        const char* exitButton;
        int tab;
    };
    // cxButton1 leaves the users tab and cxButton3 the roles tab. Each is tried with a discarded
    // change and with nothing pending.
    const Case cases[] = {
        {"users, No", true, "cxButton1", 0},
        {"users, nothing pending", false, "cxButton1", 0},
        {"roles, No", true, "cxButton3", 1},
        {"roles, nothing pending", false, "cxButton3", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new window, so no change or focus carries over from the previous
        // case.
        window.reset();
        window = std::make_unique<TFrmUsersDeals>();
        showTab(c.tab);
        if (c.change) {
            TableView* view = c.tab == 0 ? window->cxGrid1DBTableView1 : window->cxGrid2DBTableView1;
            view->setFocusedRowIndex(0);
            set(view, c.tab == 0 ? "LOGIN" : "ROLE", QStringLiteral("CHANGED"));
            // No is queued only when a question is expected. With nothing pending, no question is
            // asked and the message list stays empty.
            responder.answer(Button::No);
        }
        support::click(window.get(), QString::fromLatin1(c.exitButton));
        EXPECT_EQ(responder.messageTexts(),
                  c.change ? QStringList({u("Сохранить изменения?")}) : QStringList());
        // Cleared so the next case sees only its own messages.
        responder.clear();
        // Either way the transaction ends and nothing is pending on users or roles. This differs
        // from the Yes case, where the transaction stays active after the commit.
        EXPECT_FALSE(module->IBTransaction1.isActive());
        EXPECT_FALSE(module->IBQueryUsers.updatesPending());
        EXPECT_FALSE(module->IBQueryRole.updatesPending());
        // The discarded text reached neither table.
        EXPECT_EQ(stored(QStringLiteral("select count(*) from USERS where LOGIN = 'CHANGED'")).toInt(), 0);
        EXPECT_EQ(stored(QStringLiteral("select count(*) from USERROLE where ROLE = 'CHANGED'")).toInt(), 0);
    }
}

TEST_F(UsersEditor, RolesAreSavedOnTheirOwnTab)
{
    showTab(1);
    TableView* roles = window->cxGrid2DBTableView1;
    // The appended role gets key 3, the next after the fixture's 1 and 2, as the check below reads
    // it.
    support::click(window->cxDBNavigator2, QStringLiteral("navAppend"));
    set(roles, "ROLE", QStringLiteral("KORVEL_AUDITOR"));
    focus(roles, "IDROLE", 2);
    set(roles, "ROLE", QStringLiteral("KORVEL_BUYER"));
    // Saving the users does not touch the roles.
    showTab(0);
    // The users' save on tab 0 leaves the pending roles unsaved, so USERROLE still has its two
    // rows.
    support::click(window.get(), QStringLiteral("cxButton2"));
    EXPECT_EQ(count("USERROLE"), 2);
    showTab(1);
    // cxButton4 saves the roles, storing both the new row and the changed one.
    support::click(window.get(), QStringLiteral("cxButton4"));
    EXPECT_EQ(stored(QStringLiteral("select ROLE from USERROLE where IDROLE = 3")).toString().trimmed(),
              QStringLiteral("KORVEL_AUDITOR"));
    EXPECT_EQ(stored(QStringLiteral("select ROLE from USERROLE where IDROLE = 2")).toString().trimmed(),
              QStringLiteral("KORVEL_BUYER"));
    // The roles' save commits without ending the transaction.
    EXPECT_TRUE(module->IBTransaction1.isActive());
}

// A save the database refuses, on each tab: one existing row changed and a new row
// with the key of another. The reason is shown in Russian, every change stays
// pending with the rows as typed, the window stays open and the table keeps its
// rows; once the new row has a free key, the next save stores both changes.
TEST_F(UsersEditor, AFailedSaveShowsWhyAndKeepsEveryChangeAndTheWindowOpen)
{
    // Pointers to members let one loop drive each tab's grid, navigator and data source on
    // whichever window the case builds.
    struct Case
    {
        const char* what;
        int tab;
        const char* saveButton;
        TableView* TFrmUsersDeals::*view;
        RecordNavigator* TFrmUsersDeals::*navigator;
        platform::dataset::DataSource TFrmUsersDeals::*source;
        const char* key;
        int existingKey;
        const char* text; // the column changed in the existing row and typed in the new one
        std::vector<std::pair<const char*, QVariant>> newRow; // besides the text
        const char* table;
    };
    // Each tab has its own save button: cxButton2 for users, cxButton4 for roles and cxButton6 for
    // profiles. In every case the existing row is key 2.
    const Case cases[] = {
        {"users", 0, "cxButton2", &TFrmUsersDeals::cxGrid1DBTableView1, &TFrmUsersDeals::cxDBNavigator1, &TFrmUsersDeals::DSUsers, "IDUSER", 2, "ANAME",
         {{"LOGIN", QStringLiteral("BUYER")}, {"PASSWORD", QStringLiteral("buyer-secret")}, {"AROLE", 2}},
         "USERS"},
        {"roles", 1, "cxButton4", &TFrmUsersDeals::cxGrid2DBTableView1, &TFrmUsersDeals::cxDBNavigator2, &TFrmUsersDeals::DSRole, "IDROLE", 2, "ROLE", {}, "USERROLE"},
        {"profiles", 2, "cxButton6", &TFrmUsersDeals::cxGrid3DBTableView1, &TFrmUsersDeals::cxDBNavigator3, &TFrmUsersDeals::DSMenu, "IDMENU", 2, "NAME", {},
         "MENUSTANDART"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Any transaction left open by the previous case is rolled back before the new window is
        // made.
        window.reset();
        if (module->IBTransaction1.isActive())
            module->IBTransaction1.rollback();
        window = std::make_unique<TFrmUsersDeals>();
        // Shown so that isVisible below reports whether the failed save closed it.
        window->show();
        showTab(c.tab);
        TableView* view = (*window).*c.view;
        const QString keyField = QString::fromLatin1(c.key);
        const QString textField = QString::fromLatin1(c.text);
        // For the users case this reads "select ANAME from USERS where IDUSER = 2".
        const QString select = QStringLiteral("select %1 from %2 where %3 = %4")
                                   .arg(textField, QString::fromLatin1(c.table), keyField)
                                   .arg(c.existingKey);
        const QString before = stored(select).toString();
        const int rowsBefore = count(c.table);
        focus(view, c.key, c.existingKey);
        set(view, c.text, QStringLiteral("KORVEL_CHANGED"));
        // The new row takes key 1, which another row already holds, so the save must be refused.
        support::click((*window).*c.navigator, QStringLiteral("navAppend"));
        set(view, c.key, 1); // the key of another row
        set(view, c.text, QStringLiteral("KORVEL_NEW"));
        for (const auto& [field, value] : c.newRow)
            set(view, field, value);
        support::click(window.get(), QString::fromLatin1(c.saveButton));

        EXPECT_EQ(responder.messageTexts(), QStringList({u("Такая запись уже есть: значение должно быть уникальным.")}));
        responder.clear();
        EXPECT_TRUE(window->isVisible());
        Dataset& data = *((*window).*c.source).dataset();
        // Two updates stay pending: the changed existing row and the new row.
        EXPECT_EQ(data.pendingUpdateCount(), 2);
        // The grid keeps the new row, while the database keeps the old text and the old row count.
        EXPECT_EQ(view->rowCount(), rowsBefore + 1);
        EXPECT_EQ(stored(select).toString(), before);
        EXPECT_EQ(count(c.table), rowsBefore);

        // The new row is found again by its typed text and given the free key 77, so the second
        // save can store both changes.
        focus(view, c.text, QStringLiteral("KORVEL_NEW"));
        set(view, c.key, 77);
        support::click(window.get(), QString::fromLatin1(c.saveButton));
        // On failure the messages are printed, joined with " | ".
        EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join(" | ").toStdString();
        EXPECT_FALSE(data.updatesPending());
        // Trimmed because the stored column may pad its text with blanks.
        EXPECT_EQ(stored(select).toString().trimmed(), QStringLiteral("KORVEL_CHANGED"));
        EXPECT_EQ(stored(QStringLiteral("select %1 from %2 where %3 = 77")
                             .arg(textField, QString::fromLatin1(c.table), keyField))
                      .toString()
                      .trimmed(),
                  QStringLiteral("KORVEL_NEW"));
    }
}

// The commit of a save fails (a commit-time check of the database): what the apply
// wrote is taken back, the changes stay pending and the reason is shown.
TEST_F(UsersEditor, ASaveWhoseCommitFailsKeepsTheChangesAndTheStoredAccounts)
{
    // The window is destroyed and the module's database closed before the trigger is created.
    window.reset();
    // A database trigger works on the attachments made after it.
    module->IBDatabase1.close();
    // The trigger runs on every commit of an attachment. It divides by zero whenever a role named
    // KORVEL_REFUSED exists, so any commit that would store that name fails.
    run(QStringLiteral("set term ^ ;\n"
                       "create trigger REFUSE_ROLE_COMMIT on transaction commit as\n"
                       "declare variable n integer;\n"
                       "begin\n"
                       "  if (exists (select 1 from USERROLE where ROLE = 'KORVEL_REFUSED')) then n = 1 / 0;\n"
                       "end^\n"
                       "set term ; ^\ncommit;"));
    window = std::make_unique<TFrmUsersDeals>();
    window->show();
    showTab(1);
    TableView* roles = window->cxGrid2DBTableView1;
    // One changed role and one new one, so the failed save leaves two updates pending.
    focus(roles, "IDROLE", 2);
    set(roles, "ROLE", QStringLiteral("KORVEL_REFUSED"));
    support::click(window->cxDBNavigator2, QStringLiteral("navAppend"));
    set(roles, "ROLE", QStringLiteral("KORVEL_AUDITOR"));
    // cxButton4 saves the roles; its commit hits the trigger.
    support::click(window.get(), QStringLiteral("cxButton4"));

    // The engine's division by zero reaches the user as this Russian text.
    EXPECT_EQ(responder.messageTexts(), QStringList({u("Деление на ноль при расчёте в базе данных.")}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(module->IBQueryRole.pendingUpdateCount(), 2);
    // The grid keeps all three rows: the two stored and the new one.
    EXPECT_EQ(roles->rowCount(), 3);
    // Nothing of the save is left in the transaction for a later commit to store.
    module->IBTransaction1.commit();
    // The changed role keeps its stored name, and no third role was stored.
    EXPECT_EQ(stored(QStringLiteral("select ROLE from USERROLE where IDROLE = 2")).toString().trimmed(),
              QStringLiteral("KORVEL_MANAGER"));
    EXPECT_EQ(count("USERROLE"), 2);
}

TEST_F(UsersEditor, AFailedSaveOnLeavingIsShownAndTheWindowStaysOpenWithTheChanges)
{
    // As before, only the modal window opened by openModal takes part.
    window.reset();
    responder.onWindow(QStringLiteral("TFrmUsersDeals"), [this](QDialog& w) {
        auto& editor = static_cast<TFrmUsersDeals&>(w);
        TableView* users = editor.cxGrid1DBTableView1;
        focus(users, "IDUSER", 2);
        set(users, "ANAME", u("Менеджер по закупкам"));
        support::click(editor.cxDBNavigator1, QStringLiteral("navAppend"));
        set(users, "IDUSER", 1); // the key of another account
        set(users, "LOGIN", QStringLiteral("BUYER"));
        set(users, "PASSWORD", QStringLiteral("buyer-secret"));
        set(users, "AROLE", 2);
        // Yes to "Сохранить изменения?"; the save then fails on the duplicate key.
        responder.answer(Button::Yes);
        support::click(&w, QStringLiteral("cxButton1"));
        // The failed save keeps the window open with both updates pending.
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(module->IBQueryUsers.pendingUpdateCount(), 2);
        // The user gives up on the changes: the next leave discards them and closes.
        responder.answer(Button::No);
        // The second leave asks again. No discards the changes and closes the window, which lets
        // openModal return.
        support::click(&w, QStringLiteral("cxButton1"));
        EXPECT_FALSE(w.isVisible());
    });
    platform::ui::openModal<TFrmUsersDeals>(nullptr);
    const QStringList texts = responder.messageTexts();
    // The question, the refusal, then the question again.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], u("Сохранить изменения?"));
    // The user reads what went wrong in Russian; the engine's text names the constraint.
    EXPECT_EQ(texts[1], u("Такая запись уже есть: значение должно быть уникальным."));
    EXPECT_EQ(texts[2], u("Сохранить изменения?"));
    // The box that showed the refusal is found by its text. Its detail holds the engine's text,
    // which names the primary key PK_USERS.
    const auto box = std::find_if(responder.shown().begin(), responder.shown().end(),
                                  [&texts](const support::Shown& shown) { return shown.text == texts[1]; });
    ASSERT_NE(box, responder.shown().end());
    EXPECT_TRUE(box->detail.contains(QStringLiteral("PK_USERS"))) << box->detail.toStdString();
    // The manager's name and the number of accounts are unchanged.
    EXPECT_EQ(stored(QStringLiteral("select ANAME from USERS where IDUSER = 2")).toString(), u("Менеджер"));
    EXPECT_EQ(count("USERS"), 2);
}

// The profiles: their tab's "Запомнить" stores them; a leave with profile
// changes unsaved asks about them first, and otherwise acts on the users only.
TEST_F(UsersEditor, TheProfilesAreSavedOnTheirTabAndNeverDroppedWithoutAsking)
{
    // The question a leave asks when profile changes are unsaved.
    const QString askProfiles = u("Сохранить изменения допусков к интерфейсу?");
    struct Case
    {
        const char* what;
        const char* button;           // pressed after the profile changes
        std::vector<Button> answers;  // to the questions, in order
        QStringList asked;
        bool profilesStored;
    };
    // cxButton6 is "Запомнить" on the profiles tab, and cxButton5 leaves that tab. The last case
    // uses the roles' leave, cxButton3, with the same profile changes pending.
    const Case cases[] = {
        {"Запомнить", "cxButton6", {}, {}, true},
        {"leave, Yes", "cxButton5", {Button::Yes}, {askProfiles}, true},
        {"leave, No", "cxButton5", {Button::No}, {askProfiles}, false},
        {"leave of the roles, Yes", "cxButton3", {Button::Yes}, {askProfiles}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Any transaction the previous case left open is committed first.
        window.reset();
        if (module->IBTransaction1.isActive())
            module->IBTransaction1.commit();
        // Each round resets the stored profile name and the entry's AACTIVE to 2, so every case
        // starts from the same data.
        run(u("update MENUSTANDART set NAME = 'Менеджер по закупкам' where IDMENU = 2;"
              "update USERMENU set AACTIVE = 2 where AOBJECT = 150; commit;"));
        window = std::make_unique<TFrmUsersDeals>();
        showTab(2);
        // One change on each profiles grid: the profile's name and one entry's AACTIVE.
        focus(window->cxGrid3DBTableView1, "IDMENU", 2);
        set(window->cxGrid3DBTableView1, "NAME", u("Закупки"));
        focus(window->cxGrid4DBTableView1, "AOBJECT", 150);
        set(window->cxGrid4DBTableView1, "AACTIVE", 1);
        for (Button answer : c.answers)
            responder.answer(answer);
        // The roles' "Выход" sits on their own tab.
        if (QLatin1String(c.button) == QLatin1String("cxButton3"))
            showTab(1);
        support::click(window.get(), QString::fromLatin1(c.button));
        // Exactly the expected questions were asked; with "Запомнить", none.
        EXPECT_EQ(responder.messageTexts(), c.asked);
        responder.clear();
        // Stored only when the case saved or answered Yes.
        EXPECT_EQ(stored(QStringLiteral("select NAME from MENUSTANDART where IDMENU = 2")).toString(),
                  c.profilesStored ? u("Закупки") : u("Менеджер по закупкам"));
        EXPECT_EQ(stored(QStringLiteral("select AACTIVE from USERMENU where AOBJECT = 150")).toInt(),
                  c.profilesStored ? 1 : 2);
        // After every case, nothing is left pending on either profile dataset, whether the changes
        // were stored or dropped.
        EXPECT_FALSE(module->IBQueryMenu.updatesPending());
        EXPECT_FALSE(module->IBQueryMenuDetails.updatesPending());
    }
    // "Добавить список" does nothing.
    showTab(2);
    // cxButton7 ("Добавить список") is pressed on the profiles tab.
    support::click(window.get(), QStringLiteral("cxButton7"));
    EXPECT_TRUE(responder.messageTexts().isEmpty());
}

TEST_F(UsersEditor, LeavingTheInterfaceTabActsOnTheUsers)
{
    // Only the users grid is changed before the interface tab's leave is pressed.
    focus(window->cxGrid1DBTableView1, "IDUSER", 2);
    set(window->cxGrid1DBTableView1, "AMENU", 1);
    showTab(2);
    responder.answer(Button::Yes);
    support::click(window.get(), QStringLiteral("cxButton5"));
    // Only the users' question is asked, and Yes stores the changed profile key, 1.
    EXPECT_EQ(responder.messageTexts(), QStringList({u("Сохранить изменения?")}));
    EXPECT_EQ(stored(QStringLiteral("select AMENU from USERS where IDUSER = 2")).toInt(), 1);
}

TEST_F(UsersEditor, TheDisplayNameIsStored)
{
    TableView* users = window->cxGrid1DBTableView1;
    focus(users, "IDUSER", 2);
    set(users, "ANAME", u("Менеджер по закупкам Иванова"));
    support::click(window.get(), QStringLiteral("cxButton2"));
    EXPECT_EQ(stored(QStringLiteral("select ANAME from USERS where IDUSER = 2")).toString(),
              u("Менеджер по закупкам Иванова"));
    // A new account keeps its name as well.
    support::click(window->cxDBNavigator1, QStringLiteral("navAppend"));
    set(users, "ANAME", u("Новый"));
    set(users, "LOGIN", QStringLiteral("NEWCOMER"));
    set(users, "PASSWORD", QStringLiteral("secret-1"));
    set(users, "AMENU", 1);
    set(users, "AROLE", 1);
    // A new account's display name is stored along with its login.
    support::click(window.get(), QStringLiteral("cxButton2"));
    EXPECT_EQ(stored(QStringLiteral("select ANAME from USERS where LOGIN = 'NEWCOMER'")).toString(), u("Новый"));
}

// An account that login could never accept is refused at save with the reason:
// nothing is written, the account stays as typed and becomes the current row, and
// the stored accounts still log in as before.
TEST_F(UsersEditor, AnAccountLoginCouldNeverAcceptIsRefusedWithTheReason)
{
    struct Case
    {
        const char* what;
        bool newAccount; // else the manager's account is changed
        std::vector<std::pair<const char*, QVariant>> typed;
        const char* message;
    };
    // Each case breaks one rule the login needs. It covers a login not in upper case, no role, no
    // password, no login, and a login that starts with a blank.
    const Case cases[] = {
        {"a login in lower case", false, {{"LOGIN", QStringLiteral("manager")}},
         "Пользователь «Менеджер»: логин «manager» набран не заглавными буквами. При входе имя пользователя "
         "сравнивается с логином в верхнем регистре, поэтому с таким логином войти нельзя. Наберите логин "
         "заглавными буквами."},
        {"no role", false, {{"AROLE", QVariant()}},
         "Пользователь «Менеджер»: не выбран допуск к данным. Без допуска к данным войти в программу нельзя."},
        {"no password", true,
         {{"ANAME", u("Закупщик")}, {"LOGIN", QStringLiteral("BUYER")}, {"AMENU", 2}, {"AROLE", 2}},
         "Пользователь «Закупщик»: не задан пароль. Без пароля войти в программу нельзя."},
        {"no login", true, {{"ANAME", u("Закупщик")}, {"PASSWORD", QStringLiteral("buyer-secret")}, {"AROLE", 2}},
         "Пользователь «Закупщик»: не указан логин. Без логина войти в программу нельзя."},
        {"a login that starts with a blank", true,
         {{"LOGIN", QStringLiteral(" BUYER")}, {"PASSWORD", QStringLiteral("buyer-secret")}, {"AROLE", 2}},
         "Пользователь «BUYER»: логин « BUYER» начинается с пробела: с таким логином войти нельзя. Уберите "
         "пробел."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        window = std::make_unique<TFrmUsersDeals>();
        window->show();
        TableView* users = window->cxGrid1DBTableView1;
        // For a new account, the administrator's row is focused first, so the append always starts
        // from the same row.
        if (c.newAccount) {
            focus(users, "IDUSER", 1);
            support::click(window->cxDBNavigator1, QStringLiteral("navAppend"));
        } else {
            focus(users, "IDUSER", 2);
        }
        // The key of the account being edited, taken before typing. For a new row it is whatever
        // the new row holds at this point.
        const QVariant id = users->rowValue(users->focusedRowIndex(), QStringLiteral("IDUSER"));
        for (const auto& [field, value] : c.typed)
            set(users, field, value);
        // A changed account is posted by moving to another: the refusal brings it back.
        // A new one is saved as typed.
        if (!c.newAccount)
            focus(users, "IDUSER", 1);
        // cxButton2 saves the users tab; the check refuses it before anything is written.
        support::click(window.get(), QStringLiteral("cxButton2"));

        // Each reason ends with the same note that nothing was saved.
        EXPECT_EQ(responder.messageTexts(), QStringList({u(c.message) + u("\n\nИзменения не сохранены.")}));
        responder.clear();
        EXPECT_TRUE(window->isVisible());
        // A new account stays in Insert state, while a changed one stays as a pending update.
        if (c.newAccount)
            EXPECT_EQ(module->IBQueryUsers.state(), platform::dataset::DatasetState::Insert);
        else
            EXPECT_TRUE(module->IBQueryUsers.updatesPending());
        // The refused account is the current row again.
        EXPECT_EQ(module->IBQueryUsers.fieldByName(QStringLiteral("IDUSER")).value(), id);
        // No account was added, and the manager still logs in with the fixture's password.
        EXPECT_EQ(count("USERS"), 2);
        TDataModulInit login;
        EXPECT_EQ(login.findAccount(QStringLiteral("MANAGER"), QStringLiteral("manager-fixture"))->id, 2);
    }
}

TEST_F(UsersEditor, TheBookmarkReturnsToTheMarkedRecordAndRefreshWaitsForPendingChanges)
{
    showTab(1);
    auto* bookmark = support::find<QToolButton>(window->cxDBNavigator2, QStringLiteral("navBookmark"));
    auto* refresh = support::find<QToolButton>(window->cxDBNavigator2, QStringLiteral("navRefresh"));
    // The first click marks row 0 and checks the button. The second click, made on the last row,
    // goes back to the mark and unchecks the button.
    module->IBQueryRole.first();
    bookmark->click();
    EXPECT_TRUE(bookmark->isChecked());
    module->IBQueryRole.last();
    bookmark->click();
    EXPECT_EQ(module->IBQueryRole.currentRow(), 0);
    EXPECT_FALSE(bookmark->isChecked());

    EXPECT_TRUE(refresh->isEnabled());
    focus(window->cxGrid2DBTableView1, "IDROLE", 2);
    set(window->cxGrid2DBTableView1, "ROLE", QStringLiteral("KORVEL_BUYER"));
    // Posting the change leaves a pending update, which disables refresh.
    window->cxGrid2DBTableView1->post();
    EXPECT_FALSE(refresh->isEnabled());
    // Cancelling the updates clears them, so refresh is enabled again.
    module->IBQueryRole.cancelUpdates();
    EXPECT_TRUE(refresh->isEnabled());
}

} // namespace
