// The main window's frame: caption, size, tabs, bottom panel, the menu in each
// state, the settings window, help and the about box, activation.
#include "analysis/UniWorkingForListTbl.h"
#include "data/UniDataOfClaim.h"
#include "platform/ui/windowplacement.h"
#include "tests/workspace/programfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QMenuBar>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QWindow>

namespace {

using support::ProgramTest;

// Fixture for the single-window tests; on top of ProgramTest it only adds a lookup of the page
// control, while window, start(), login(), child() and responder come from the base.
class MainWindow : public ProgramTest
{
protected:
    // Looked up on each call rather than cached, so it sees the window as start() or login() left
    // it; it yields null if no QTabWidget has that object name.
    QTabWidget* pages() const { return window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1")); }
};

// Checks the window straight after start(), without login: caption, minimum size, the close button
// and period labels, empty period fields, and unreachable base-path controls, settings button and
// page control.
TEST_F(MainWindow, FrameAsDefined)
{
    start();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Кроссанализ продаж"));
    EXPECT_EQ(window->minimumSize(), QSize(890, 622));
    EXPECT_EQ(support::textOf(window, QStringLiteral("cxButton36")), QStringLiteral("Закрыть"));
    EXPECT_EQ(support::textOf(window, QStringLiteral("cxLabelPeriodBegin")), QStringLiteral("Период с "));
    EXPECT_EQ(support::textOf(window, QStringLiteral("cxLabelPeriodEnd")), QStringLiteral("по"));
    // The period fields are empty until login.
    EXPECT_TRUE(window->findChild<DateField*>(QStringLiteral("cxDateBegin"))->isEmpty());
    EXPECT_TRUE(window->findChild<DateField*>(QStringLiteral("cxDateEnd"))->isEmpty());
    // Each name is streamed into the failure message, so a failing iteration tells which control
    // is still reachable.
    for (const char* hidden : {"cxBtnEditPathBase", "cxLabelPathBase", "cxBtnOpenBase", "cxBtnSettings"})
        EXPECT_FALSE(support::isReachable(child(hidden))) << hidden;
    EXPECT_NE(window->statusBar(), nullptr);
    // The page control waits for login.
    EXPECT_FALSE(support::isReachable(pages()));
}

// ---- The tabs and the menu, as tables ----

// What a tab page or a menu item leads to.
struct Leads
{
    // The kind selects the branch of the parameterized menu test; Page is meant for tab rows, and
    // a menu row of that kind fails the test outright.
    enum class Kind
    {
        Page,    // a tab: the page object of this class fills the sheet
        Window,  // an item: opens a modal window of this class
        Effect,  // an item: does what `effect` checks (it triggers the item itself)
        Nothing, // an item without a handler
    };
    // Defaults leave every field but kind null, so rows built by nothing() or effect() carry no
    // class name and no window check.
    Kind kind = Kind::Nothing;
    // For Page it is compared with the class name of the sheet's child widget; for Window it is
    // the window name the responder waits for and the text it records.
    const char* className = nullptr;
    // For Window: checked while the window is shown (hand-over values, owner).
    void (*inside)(QDialog&) = nullptr;
    // For Effect.
    void (*effect)(support::ProgramTest&, QAction*) = nullptr;
};

// These helpers fill Leads by aggregate initialization in field order (kind, className, inside,
// effect), leaving the fields they omit at their null defaults.
Leads page(const char* className)
{
    return {Leads::Kind::Page, className};
}
// inside may stay null; the responder callback tests it before calling it.
Leads opens(const char* className, void (*inside)(QDialog&) = nullptr)
{
    return {Leads::Kind::Window, className, inside};
}
Leads effect(void (*check)(support::ProgramTest&, QAction*))
{
    // className and inside stay null, so an Effect row registers no window handler and must do its
    // own triggering.
    return {Leads::Kind::Effect, nullptr, nullptr, check};
}
Leads nothing()
{
    return {Leads::Kind::Nothing};
}

// One expected tab after login: sheet object name, tab caption, whether the tab is visible, and
// the page class it holds.
struct TabRow
{
    const char* sheet;
    const char* caption;
    bool shown;
    Leads content;
};

// Row i is compared with pages()->widget(i), so the rows follow tab order, not sheet numbers
// (cxTabSheet6 comes after cxTabSheet13). Eight rows are shown, which is the tab-button count the
// fit test expects.
const TabRow tabRows[] = {
    {"cxTabSheet1", "Определение параметров выборки", false, page("SelectionParametersTab")},
    {"cxTabSheet2", "Объемы продаж", true, page("SalesTab")},
    {"cxTabSheet3", "Инструменты", false, page("DayTurnoverTab")},
    {"cxTabSheet4", "Детализация по товарным позициям в целом за период", false, page("GoodsDetailTab")},
    {"cxTabSheet5", "Детализация и прогноз по поставкам  товаров", true, page("ReplenishmentTab")},
    {"cxTabSheet7", "Остатки в разрезе дат", true, page("StockTab")},
    {"cxTabSheet8", "Документы в разрезе дат", true, page("DocumentsTab")},
    {"cxTabSheet9", "Товарные группы", true, page("GoodsGroupTab")},
    {"cxTabSheet10", "Бюджет", false, page("BudgetTab")},
    {"cxTabSheet13", "Оборачиваемость товаров за период", true, page("TurnoverTab")},
    {"cxTabSheet6", "Расчет подкрепления магазинов - вариант2", true, page("ReplenishmentVariant2Tab")},
    {"cxTabSheet11", "Заказ товара от поставщика", true, page("SupplierOrderTab")},
};

// The page object a sheet holds: its direct children that are widgets.
QStringList pageClasses(QWidget* sheet)
{
    // FindDirectChildrenOnly leaves out the page's own widgets, so a sheet holding one page gives
    // a one-element list and an empty sheet gives an empty list.
    QStringList classes;
    for (QWidget* child : sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        classes << QString::fromLatin1(child->metaObject()->className());
    return classes;
}

// After login, walks the page control against tabRows, then checks the button rows that replace
// the tab bar and that a button switches the page.
TEST_F(MainWindow, TabsInTheirOrderWithCaptionsVisibilityAndPages)
{
    start();
    login();
    // Asserted rather than expected, so the indexed loop below cannot read past the end of
    // tabRows.
    ASSERT_EQ(pages()->count(), int(std::size(tabRows)));
    for (int i = 0; i < pages()->count(); ++i) {
        const TabRow& tab = tabRows[i];
        QWidget* sheet = pages()->widget(i);
        EXPECT_EQ(sheet->objectName(), QString::fromLatin1(tab.sheet));
        EXPECT_EQ(pages()->tabText(i), QString::fromUtf8(tab.caption));
        EXPECT_EQ(pages()->isTabVisible(i), tab.shown) << tab.sheet;
        const QStringList classes = pageClasses(sheet);
        // Comparing with a one-element list also fails when a sheet holds extra widgets beside its
        // page.
        EXPECT_EQ(classes, QStringList{QString::fromLatin1(tab.content.className)}) << tab.sheet;
    }
    // The tabs are offered in rows of buttons: none for a hidden tab, and a
    // button shows its page.
    for (const TabRow& tab : tabRows) {
        // A tab's button is named after its sheet plus "Tab", e.g. cxTabSheet9 gives
        // cxTabSheet9Tab.
        const QString button = QString::fromLatin1(tab.sheet) + QStringLiteral("Tab");
        // Presence must equal the row's shown flag: a button for a hidden tab fails as much as a
        // missing one for a visible tab.
        EXPECT_EQ(window->findChild<QAbstractButton*>(button) != nullptr, tab.shown) << tab.sheet;
    }
    // The QTabWidget's own bar must be hidden from the user, since the buttons take its place.
    EXPECT_FALSE(pages()->tabBar()->isVisibleTo(window));
    support::click(window, QStringLiteral("cxTabSheet9Tab"));
    EXPECT_EQ(pages()->currentWidget(), child("cxTabSheet9"));
    EXPECT_TRUE(window->findChild<QAbstractButton*>(QStringLiteral("cxTabSheet9Tab"))->isChecked());
    // cxTabSheet6Tab is another visible tab, so this checks that clicking one button unchecks the
    // others.
    EXPECT_FALSE(window->findChild<QAbstractButton*>(QStringLiteral("cxTabSheet6Tab"))->isChecked());
}

// When a menu item can be reached: before login, after login, after logout.
enum class Reach
{
    // Reachable before login, after login and after logout.
    Always,
    // Reachable before login only; login hides it and logout does not bring it back in this test.
    UntilLogin,
    AfterLogin, // shown by login (its own state or its menu's) and hidden by logout
    Never,      // hidden in the window definition; the test triggers its action directly
};

struct MenuRow
{
    const char* action; // the item's object name
    QStringList path;   // its captions from the menu bar
    Reach reach;
    Leads leads;
};

// ChoiceDatase is read inside the window callback, so it holds the list kind the program set while
// opening this window.
void expectListKind(int kind)
{
    EXPECT_EQ(ChoiceDatase, kind);
}

// Takes no action of its own: the fixture's login() already went through this item, so only its
// result is checked.
void loggedIn(support::ProgramTest&, QAction*)
{
    // The login itself triggered the item.
    EXPECT_NE(KorvelGlobalVar::UserId, 0);
    EXPECT_TRUE(support::isReachable(frmCrossAnalizedata->findChild<QWidget*>(QStringLiteral("cxPageControl1"))));
}

// Triggers the logout itself; afterwards the main test sees UserId or the page control and skips
// its own logout.
void loggedOut(support::ProgramTest&, QAction* item)
{
    support::trigger(item);
    EXPECT_FALSE(support::isReachable(frmCrossAnalizedata->findChild<QWidget*>(QStringLiteral("cxPageControl1"))));
    EXPECT_FALSE(KorvelDataModule->IBDatabase1.isConnected());
}

// The exit item must close or delete the main window while leaving actionexit false, which is set
// beforehand so a stale value cannot hide the result.
void closesTheWindow(support::ProgramTest&, QAction* item)
{
    // A QPointer turns null if the window is deleted during trigger(), so the check below never
    // touches a freed object.
    QPointer<TfrmCrossAnalizedata> main(frmCrossAnalizedata);
    KorvelGlobalVar::actionexit = false;
    item->trigger();
    // Either outcome is accepted: the window deleted, or still present but closing.
    EXPECT_TRUE(main.isNull() || main->isClosing());
    EXPECT_FALSE(KorvelGlobalVar::actionexit);
}

void helpWithoutAFileSaysSo(support::ProgramTest&, QAction* item)
{
    // Answered here, so the row's own responder sees no box.
    support::Responder help;
    support::trigger(item);
    // Exactly one message; begin and end are checked apart because the middle is the per-run
    // folder path, as the full text in HelpWithoutAHelpFileSaysSoAsF1Does shows.
    ASSERT_EQ(help.messageTexts().size(), 1);
    EXPECT_TRUE(help.messageTexts().front().startsWith(QStringLiteral("Файл справки ")));
    EXPECT_TRUE(help.messageTexts().front().endsWith(QStringLiteral("Tavrano2.chm не найден")));
}

// Each row becomes one MenuItem test named after its action. Captions are matched exactly as
// written, trailing spaces and spelling included. Several rows open TUniFrmForListTbl and differ
// only in the list kind their inside check expects.
const MenuRow menuRows[] = {
    {"LoginMenu", {"Файл", "Зарегистрироваться"}, Reach::UntilLogin, effect(loggedIn)},
    {"N24", {"Файл", "Разрегистрироваться"}, Reach::AfterLogin, effect(loggedOut)},
    {"ActExit", {"Файл", "Выход"}, Reach::Always, effect(closesTheWindow)},
    {"N51", {"Справочники", "Страны"}, Reach::AfterLogin,
     opens("TUniFrmForListTbl", [](QDialog&) { expectListKind(ListKindCountries); })},
    {"ItemClients", {"Справочники", "Клиенты"}, Reach::Never, nothing()},
    {"N52", {"Справочники", "Контагенты"}, Reach::AfterLogin, opens("TUniFrmForListTbl", [](QDialog&) {
         // Runs while the list window is shown, so both the kind and FBDMClaim are checked at that
         // moment.
         expectListKind(ListKindSellers);
         EXPECT_NE(FBDMClaim, nullptr);
     })},
    {"N25", {"Справочники", "Поставщики "}, Reach::AfterLogin, opens("TFrmSellers")},
    {"N26", {"Справочники", "Поставщики и товараы"}, Reach::AfterLogin, opens("TFrmKorvelSelWares")},
    {"N42", {"Справочники", "Категории и товары", "Товарные допуски"}, Reach::AfterLogin, opens("TFrmTavranoWaresToExhibition")},
    {"N62", {"Справочники", "Категории и товары", "Расчетные категории товаров", "Список"}, Reach::AfterLogin,
     opens("TUniListLevelForWares")},
    {"N75", {"Справочники", "Категории и товары", "Расчетные категории товаров", "Категории и товары"},
     Reach::AfterLogin, opens("TUniFrmWaresAndLevelsForShops")},
    {"N76", {"Справочники", "Категории и товары", "Расчетные категории товаров", "Категории и магазины"},
     Reach::AfterLogin,
     opens("TUniFrmForListTbl", [](QDialog&) { expectListKind(ListKindShopsAndCategoryofWares); })},
    {"N81", {"Справочники", "Категории и товары", "Менеджеры и категории", "Список менеджеров"},
     Reach::AfterLogin, opens("TFrmListManage")},
    {"N82", {"Справочники", "Категории и товары", "Менеджеры и категории", "Привязка товара к менеджеру"},
     Reach::AfterLogin, opens("TuniFrmDetailWaresForManager")},
    {"ItemWaresToExhibition", {"Справочники", "Товары на выставку"}, Reach::Never, opens("TFrmTavranoWaresToExhibition")},
    {"ItemPlacesList", {"Справочники", "Торговые точки и склады", "Список торговых точек и складов"},
     Reach::AfterLogin, opens("TFrmCrossZatarty")},
    {"N66", {"Справочники", "Торговые точки и склады", "Группы торговых точек"}, Reach::AfterLogin, opens("TuniFrmDetailPlaceTeg")},
    {"N57", {"Справочники", "Типы цен"}, Reach::AfterLogin,
     opens("TUniFrmForListTbl", [](QDialog&) { expectListKind(ListKindTypePrice); })},
    {"ItemLevelsList", {"Справочники", "Список товарных уровней"}, Reach::Never, opens("TUniListLevelForWares")},
    {"N30", {"Справочники", "Товарный список доп. свойства"}, Reach::AfterLogin,
     opens("TUniFrmForListTbl", [](QDialog&) { expectListKind(ListKindWaresExt); })},
    {"ItemCurrencies", {"Справочники", "Справочник валют"}, Reach::Never, nothing()},
    {"N33", {"Справочники", "Курсы валют"}, Reach::Never, opens("TfrmValCurs")},
    {"ActWorkingClaim", {"Заявки"}, Reach::Never, opens("TFrmCustomClaim")},
    {"ActChoiceData", {"Обработка", "Выбрать товарные позиции"}, Reach::AfterLogin,
     opens("TfrmKorvelSelectData")},
    {"N17", {"Обработка", "Торговые точки - эффективность"}, Reach::Never, opens("TfrmPlaceAnaliz")},
    {"N63", {"Обработка", "Товары и товарные уровни"}, Reach::AfterLogin, opens("TUniFrmWorkWithLevelofWares")},
    {"ItemBufferData", {"Обработка", "Работа с данными в буфере"}, Reach::Never, nothing()},
    {"ABCXYZ1", {"ABC<->XYZ анализ"}, Reach::AfterLogin, opens("TfrmABCXYZ")},
    {"N38", {"Доп. функции", "Итоговые коэффициенты"}, Reach::AfterLogin, opens("TfrmTavranoComplexData")},
    {"N64", {"Доп. функции", "Расчет и анализ ценовых товарных зон"}, Reach::AfterLogin, opens("TUniFrmCalcWarezZone")},
    {"N011", {"Доп. функции", "Категорийный анализ 01"}, Reach::AfterLogin, opens("TUniformCategory")},
    {"N19", {"Настройки", "Пользователи"}, Reach::Never, opens("TFrmUsersDeals")},
    {"ItemDataAccess", {"Настройки", "Допуск к данным"}, Reach::Never, nothing()},
    {"ItemInterfaceAccess", {"Настройки", "Допуск к интефейсу"}, Reach::Never, nothing()},
    {"N3", {"Настройки", "Параметры"}, Reach::Always, opens("TfrmParameter")},
    {"N23", {"Настройки", "Привязка документов"}, Reach::AfterLogin, opens("TfrmKorvelSelectDocs")},
    {"ExitMenu", {"Выход"}, Reach::Never, effect(closesTheWindow)},
    {"ActWinHelp", {"Справка"}, Reach::Always, effect(helpWithoutAFileSaysSo)},
    {"N16", {"О программе"}, Reach::Always, opens("TAboutBox")},
};

// Parameterized over menuRows; each instance gets one row through GetParam().
class MenuItem : public ProgramTest, public ::testing::WithParamInterface<MenuRow>
{
protected:
    // Labels a failure with the state name. When the item should be unreachable there is no item
    // to resolve, so it returns before the caption lookup.
    void expectReach(const char* state, bool expected)
    {
        const MenuRow& row = GetParam();
        EXPECT_EQ(reachable(row.path), expected) << state;
        if (!expected)
            return;
        // The captions lead to the item of this row.
        EXPECT_EQ(support::menuItem(window, row.path)->objectName(), QString::fromLatin1(row.action));
    }

    // Through the menu as a user would; a hidden item through its action.
    static void triggerItem(QWidget* main, const MenuRow& row, QAction* item)
    {
        // Reach::Never items cannot be reached through the menu, so their action is triggered
        // directly; the others go through the captions as a user would.
        if (row.reach == Reach::Never)
            item->trigger();
        else
            support::triggerMenu(main, row.path);
    }
};

// Order of steps: start, check before login, login, check after login, run the row's branch, then
// log out if still logged in and check after logout.
TEST_P(MenuItem, IsReachableInItsStatesAndOpensWhatItsRowSays)
{
    const MenuRow& row = GetParam();
    start();
    // Asserted with the row's name so a renamed or missing action fails clearly instead of
    // crashing below.
    QAction* item = action(row.action);
    ASSERT_NE(item, nullptr) << row.action;
    // Expected reach per state: Always true, true, true; UntilLogin true, false, false; AfterLogin
    // false, true, false; Never false in all three.
    expectReach("before login", row.reach == Reach::Always || row.reach == Reach::UntilLogin);
    login();
    ASSERT_NE(KorvelGlobalVar::UserId, 0);
    expectReach("after login", row.reach == Reach::Always || row.reach == Reach::AfterLogin);
    // Cleared so that only what this item shows is counted below.
    responder.clear();

    const Leads& leads = row.leads;
    switch (leads.kind) {
    case Leads::Kind::Window: {
        // While the modal window is shown: check that the main window owns it, run the row's own
        // check, then reject so the modal loop returns and triggering finishes.
        responder.onWindow(QString::fromLatin1(leads.className), [inside = leads.inside](QDialog& w) {
            EXPECT_EQ(w.parentWidget(), frmCrossAnalizedata);
            if (inside)
                inside(w);
            w.reject();
        });
        triggerItem(window, row, item);
        // Exactly one window; on failure any message texts are printed, joined with '|'.
        ASSERT_EQ(responder.shown().size(), 1u) << responder.messageTexts().join('|').toStdString();
        EXPECT_EQ(responder.shown()[0].kind, support::Shown::Kind::Window);
        EXPECT_EQ(responder.shown()[0].text, QString::fromLatin1(leads.className));
        // Freed when its modal loop returned.
        EXPECT_TRUE(window->findChildren<QDialog*>().isEmpty());
        break;
    }
    case Leads::Kind::Effect:
        // The effect decides whether to trigger; afterwards nothing may be recorded, which is why
        // the help effect answers its box with its own responder.
        leads.effect(*this, item);
        EXPECT_TRUE(responder.shown().empty()) << responder.messageTexts().join('|').toStdString();
        break;
    case Leads::Kind::Nothing: {
        // A stray window is rejected rather than left blocking, and is still recorded, so the
        // check below names it.
        responder.rejectUnscheduledWindows();
        triggerItem(window, row, item);
        QStringList what;
        for (const support::Shown& shown : responder.shown())
            what << shown.text;
        EXPECT_TRUE(what.isEmpty()) << "the item has no handler, yet it showed " << what.join(", ").toStdString();
        EXPECT_FALSE(window->isClosing());
        break;
    }
    case Leads::Kind::Page:
        FAIL() << "a menu row names a page";
    }

    // After an exit row the window is gone or closing, so there is no later state to check.
    if (window.isNull() || window->isClosing())
        return;
    // Logs out through the menu only if still logged in; after the logout row UserId or the page
    // control already shows the logged-out state.
    if (KorvelGlobalVar::UserId != 0 && support::isReachable(child("cxPageControl1")))
        support::triggerMenu(window, {QStringLiteral("Файл"), QStringLiteral("Разрегистрироваться")});
    // After logout only Always rows stay reachable.
    expectReach("after logout", row.reach == Reach::Always);
}

std::string rowName(const ::testing::TestParamInfo<MenuRow>& info)
{
    // The object name becomes the test name, so names in menuRows must be unique and valid as
    // googletest parameter names.
    return info.param.action;
}

INSTANTIATE_TEST_SUITE_P(EveryItem, MenuItem, ::testing::ValuesIn(menuRows), rowName);

// Settings are re-read when the parameter window closes. The first case types new values and
// clicks both buttons; the globals then hold the typed port and server name.
TEST_F(MainWindow, TheSettingsWindowIsReadAgainWhenItCloses)
{
    start();
    // The starting value comes from the fixture's settings, before the window is opened.
    EXPECT_EQ(KorvelGlobalVar::APort, QStringLiteral("3050"));
    responder.onWindow(QStringLiteral("TfrmParameter"), [](QDialog& w) {
        EXPECT_EQ(w.parentWidget(), frmCrossAnalizedata);
        support::type(&w, QStringLiteral("cxTxtPortOfBase"), QStringLiteral("3051"));
        support::type(&w, QStringLiteral("cxTextEditServerName"), QStringLiteral("127.0.0.1"));
        support::click(&w, QStringLiteral("cxButton1"));
        support::click(&w, QStringLiteral("cxButton2"));
    });
    support::triggerMenu(window, {QStringLiteral("Настройки"), QStringLiteral("Параметры")});
    EXPECT_EQ(KorvelGlobalVar::APort, QStringLiteral("3051"));
    EXPECT_EQ(KorvelGlobalVar::AServerName, QStringLiteral("127.0.0.1"));
    // The window was freed when its modal loop returned.
    EXPECT_TRUE(window->findChildren<QDialog*>().isEmpty());

    // Leaving without saving re-reads as well: a change made meanwhile is taken.
    responder.onWindow(QStringLiteral("TfrmParameter"), [this](QDialog& w) {
        // Written while the window is still open, so the value can reach the globals only by being
        // read again on close.
        folder.writeIni(settingsFor(QStringLiteral("/data/other.fdb")));
        support::click(&w, QStringLiteral("cxButton2"));
    });
    support::triggerMenu(window, {QStringLiteral("Настройки"), QStringLiteral("Параметры")});
    EXPECT_EQ(KorvelGlobalVar::ADataBaseName, QStringLiteral("/data/other.fdb"));
    // Re-reading the settings leaves the FB connection closed.
    EXPECT_FALSE(FBDataModul->UniConnectionFB.isConnected());
}

TEST_F(MainWindow, TheAboutBoxShowsTitleAndVersion)
{
    start();
    responder.onWindow(QStringLiteral("TAboutBox"), [](QDialog& w) {
        EXPECT_EQ(support::textOf(&w, QStringLiteral("ProductName")),
                  QStringLiteral("Кросс-анализ торговых операций"));
        EXPECT_EQ(support::textOf(&w, QStringLiteral("Version")),
                  QStringLiteral("Версия %1").arg(QCoreApplication::applicationVersion()));
        // Without this, an empty version would still pass the check above with "Версия " alone.
        EXPECT_FALSE(QCoreApplication::applicationVersion().isEmpty());
        support::click(&w, QStringLiteral("OKButton"));
    });
    support::triggerMenu(window, {QStringLiteral("О программе")});
    // One window recorded: the About box itself, with no message beside it.
    EXPECT_EQ(responder.shown().size(), 1u);
}

TEST_F(MainWindow, HelpWithoutAHelpFileSaysSoAsF1Does)
{
    start();
    const QString helpPath = folder.path() + "/Tavrano2.chm";
    // The help path is the fixture's folder plus the file name, and the file does not exist there,
    // so the message branch runs.
    EXPECT_EQ(QCoreApplication::instance()->property("helpFile").toString(), helpPath);
    EXPECT_FALSE(QFile::exists(helpPath));
    support::triggerMenu(window, {QStringLiteral("Справка")});
    EXPECT_EQ(responder.messageTexts(), QStringList{QStringLiteral("Файл справки %1 не найден").arg(helpPath)});
}

// Checks the top menu captions, that every reachable top item marks exactly one letter with no
// letter used twice, and that Alt with that letter opens its menu.
TEST_F(MainWindow, EachMainMenuItemHasItsOwnMnemonicAndAltWithItOpensTheMenu)
{
    start();
    // The captions read as before; each item a user can reach marks one letter, no
    // letter twice. The claims item and the second exit are never shown.
    QStringList captions;
    QStringList letters;
    for (QAction* item : window->menuBar()->actions()) {
        const QString text = item->text();
        // Captions are compared without '&', so the list below does not depend on where the
        // mnemonics sit.
        captions << QString(text).remove(QLatin1Char('&'));
        // These two are Reach::Never items, so they need no mnemonic.
        if (item->objectName() == QStringLiteral("ActWorkingClaim") ||
            item->objectName() == QStringLiteral("ExitMenu"))
            continue;
        // indexOf gives -1 when there is no mnemonic; the assert stops the loop before mid() reads
        // from position 0.
        const qsizetype mark = text.indexOf(QLatin1Char('&'));
        ASSERT_GE(mark, 0) << text.toStdString();
        EXPECT_EQ(text.count(QLatin1Char('&')), 1) << text.toStdString();
        // Upper-cased so the same letter marked in either case counts once, e.g. "&Файл" yields
        // "Ф".
        letters << text.mid(mark + 1, 1).toUpper();
    }
    EXPECT_EQ(captions, (QStringList{"Файл", "Справочники", "Заявки", "Обработка", "ABC<->XYZ анализ",
                                     "Доп. функции", "Настройки", "Выход", "Справка", "О программе"}));
    const qsizetype marked = letters.size();
    letters.removeDuplicates();
    EXPECT_EQ(letters.size(), marked) << letters.join(',').toStdString();
    // Ten top items minus the two skipped leaves eight marked; a smaller count after
    // removeDuplicates means a letter is used twice.
    EXPECT_EQ(marked, 8);

    auto* file = window->findChild<QMenu*>(QStringLiteral("MenuFile"));
    ASSERT_NE(file, nullptr);
    // Shown and activated first, so the key events reach a live window and its menu bar.
    window->show();
    QApplication::processEvents();
    support::activateWindow(window);
    EXPECT_FALSE(file->isVisible());
    // Alt with the letter, as a Russian keyboard types it.
    const auto key = Qt::Key(QChar(u'Ф').unicode());
    QTest::sendKeyEvent(QTest::Press, window, key, QStringLiteral("ф"), Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Release, window, key, QStringLiteral("ф"), Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(file->isVisible());
    // Closed so the popup does not stay open after the test.
    file->close();
}

TEST_F(MainWindow, RestoredFromMaximizedTheWindowStandsInTheMiddleOfItsScreen)
{
    start();
    window->show();
    QCoreApplication::processEvents();
    // The first show maximizes the window; showNormal then restores it.
    EXPECT_TRUE(window->isMaximized());
    window->showNormal();
    QCoreApplication::processEvents();
    // The test screen (800 x 600) is smaller than the window's minimum, so the window
    // keeps its corner on the screen; the placement's own test covers the middle.
    const QRect available = window->screen()->availableGeometry();
    // The expected rectangle comes from the same placement function, given the window's minimum
    // size and the screen's available area, so this test checks only that the window uses it.
    const QRect expected = platform::ui::restoredGeometry({1282, 738}, window->minimumSize(), available);
    EXPECT_EQ(window->geometry().size(), expected.size());
    // The window system may shift the window by its frame's few pixels.
    EXPECT_LE((window->geometry().topLeft() - expected.topLeft()).manhattanLength(), 4)
        << window->geometry().x() << "," << window->geometry().y();
}

// Stands for the desktop's viewer of local files.
class FileOpener : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to open(), in order.
    QList<QUrl> opened;
public slots:
    // A slot named "open", matching the name passed to setUrlHandler, so QDesktopServices can
    // invoke it with the URL.
    void open(const QUrl& url) { opened << url; }
};

TEST_F(MainWindow, HelpOpensTheHelpFileBesideTheExecutable)
{
    start();
    // An empty file is enough; only its existence is needed for the open branch.
    QFile help(folder.path() + "/Tavrano2.chm");
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    FileOpener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    support::triggerMenu(window, {QStringLiteral("Справка")});
    // Removed before opener goes out of scope, so no later openUrl reaches a destroyed object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // fromLocalFile has no fragment, so this also checks that the menu item opens the help with no
    // topic.
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(help.fileName())});
    EXPECT_TRUE(responder.shown().empty());
}

// F1 in a modal window that a menu item opened: the help at the item's number;
// back in the main window, the main window's own again.
TEST_F(MainWindow, F1InAWindowOpenedFromTheMenuOpensTheItemsTopic)
{
    start();
    QFile help(folder.path() + "/Tavrano2.chm");
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    window->show();
    QApplication::processEvents();
    support::activateWindow(window);
    FileOpener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    // Per case: the menu captions to trigger, the window they open, and the topic expected as the
    // URL fragment.
    const struct
    {
        QStringList item;
        const char* window;
        const char* topic;
    } cases[] = {
        {{QStringLiteral("О программе")}, "TAboutBox", "164"},
        {{QStringLiteral("Настройки"), QStringLiteral("Параметры")}, "TfrmParameter", "162"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        // Cleared per case so each case counts only its own URL.
        opener.opened.clear();
        // F1 is pressed inside the active modal window; rejecting then lets the menu trigger
        // return.
        responder.onWindow(QString::fromLatin1(c.window), [](QDialog& w) {
            support::activateWindow(&w);
            QTest::keyClick(&w, Qt::Key_F1);
            w.reject();
        });
        support::triggerMenu(window, c.item);
        // The main window is activated again so the next case and the final shortcut start from
        // it.
        support::activateWindow(window);
        ASSERT_EQ(opener.opened.size(), 1);
        EXPECT_EQ(opener.opened[0].toLocalFile(), help.fileName());
        EXPECT_EQ(opener.opened[0].fragment(), QString::fromLatin1(c.topic));
    }
    opener.opened.clear();
    // The shortcut signal is emitted directly; with no modal window open, the topic is the main
    // window's own.
    emit window->findChild<QShortcut*>(QStringLiteral("HelpShortcut"))->activated();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].fragment(), QStringLiteral("930"));
    // The help file exists throughout, so no message box may appear.
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
}

// F1: the help file at the focused control's help-context number, or a message
// when there is no help file.
TEST_F(MainWindow, F1OpensTheHelpAtTheFocusedControlsTopic)
{
    // First without a help file, expecting the message; then with an empty file, expecting the URL
    // with the focused control's topic.
    start();
    login();
    auto* f1 = window->findChild<QShortcut*>(QStringLiteral("HelpShortcut"));
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(f1->key(), QKeySequence(Qt::Key_F1));
    const QString helpPath = folder.path() + "/Tavrano2.chm";
    emit f1->activated();
    // The message carries the full path, folder included.
    EXPECT_EQ(responder.messageTexts(), QStringList{QStringLiteral("Файл справки %1 не найден").arg(helpPath)});

    QFile help(helpPath);
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    // Clears the first message so the check at the end sees only the second activation.
    responder.clear();
    FileOpener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    window->show();
    QApplication::setActiveWindow(window);
    // The close button has focus; the expected fragment matches the main window's topic in the
    // previous test.
    child("cxButton36")->setFocus();
    emit f1->activated();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toLocalFile(), helpPath);
    EXPECT_EQ(opener.opened[0].fragment(), QStringLiteral("930"));
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(MainWindow, ReturningFromAModalWindowMaximizesAgain)
{
    start();
    window->show();
    QCoreApplication::processEvents();
    // Shown and activated the first time: maximized.
    EXPECT_TRUE(window->isMaximized());
    // The first show sets oi to 100; it is reset to 0 below, so a 100 afterwards can only come
    // from returning from the About box.
    EXPECT_EQ(KorvelGlobalVar::oi, 100);
    window->showNormal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isMaximized());
    KorvelGlobalVar::oi = 0;
    responder.onWindow(QStringLiteral("TAboutBox"), [](QDialog& w) {
        support::activateWindow(&w);
        // Accepting ends the modal loop, so the menu trigger returns.
        w.accept();
    });
    support::triggerMenu(window, {QStringLiteral("О программе")});
    support::activateWindow(window);
    // Activating the main window after the dialog maximizes it again and sets oi as on the first
    // show.
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(KorvelGlobalVar::oi, 100);
}

// Nothing cut off after login at the smallest size: the bottom panel and the menu
// bar lie wholly inside the window. The picture can be kept for a look
// (KORVEL_SCREENSHOT_DIR), e.g. under xvfb-run with QT_QPA_PLATFORM=xcb.
TEST_F(MainWindow, AfterLoginEverythingFitsAtTheMinimumSize)
{
    start();
    login();
    window->resize(window->minimumSize());
    window->show();
    // show() maximizes the window, as the restore test shows, so it is restored and resized to the
    // minimum a second time.
    window->showNormal();
    window->resize(window->minimumSize());
    QCoreApplication::processEvents();
    // rect() starts at 0,0, in the same coordinates as the mapTo(window) rectangles below.
    const QRect inside = window->rect();
    QStringList names = {"cxButton36", "cxDateBegin", "cxDateEnd", "cxLabelPeriodBegin", "cxPageControl1"};
    // Every tab caption whole, in as many rows as it takes.
    for (const QAbstractButton* tab : child("cxPageControl1TabRows")->findChildren<QAbstractButton*>())
        names << tab->objectName();
    // Five named controls plus one button per visible tab, eight in tabRows; hidden tabs have no
    // button.
    EXPECT_EQ(names.size(), 5 + 8);
    for (const QString& name : names) {
        QWidget* w = window->findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        // Each widget's rectangle in window coordinates, so nested widgets compare with the same
        // frame.
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(r)) << name.toStdString();
        // A width below the size hint means a caption or field is squeezed, even when it lies
        // wholly inside.
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << name.toStdString();
    }
    // The window is grabbed even without the variable, so rendering at the minimum size is
    // exercised in every run.
    const QImage picture = window->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    if (const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR"); !dir.isEmpty()) {
        // Enlarged before saving, so the kept picture is at 1282 x 738 rather than at the minimum
        // size.
        window->resize(1282, 738);
        QCoreApplication::processEvents();
        window->grab().save(dir + QStringLiteral("/main-window-after-login.png"));
    }
}

} // namespace

#include "mainwindow_test.moc"
