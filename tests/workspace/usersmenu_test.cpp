// The users editor from the main window: its menu item stays hidden, and its
// handler opens the editor modally over the stored accounts.
#include "analysis/KorvelUsers.h"
#include "platform/grid/tableview.h"
#include "tests/workspace/programfixture.h"

namespace {

using UsersMenu = support::ProgramTest;

TEST_F(UsersMenu, TheHiddenItemOpensTheUsersEditorOverTheStoredAccounts)
{
    start();
    QAction* item = action("N19");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QString::fromUtf8("Пользователи"));
    EXPECT_FALSE(reachable({QString::fromUtf8("Настройки"), QString::fromUtf8("Пользователи")}));
    login();
    EXPECT_FALSE(reachable({QString::fromUtf8("Настройки"), QString::fromUtf8("Пользователи")}));

    int accounts = -1;
    responder.onWindow(QStringLiteral("TFrmUsersDeals"), [&](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Пользователь"));
        EXPECT_EQ(w.parentWidget(), window.data());
        accounts = static_cast<TFrmUsersDeals&>(w).cxGrid1DBTableView1->rowCount();
        support::click(&w, QStringLiteral("cxButton1"));
    });
    item->trigger();
    EXPECT_EQ(accounts, 2);
    EXPECT_TRUE(responder.messageTexts().isEmpty());
}

} // namespace
