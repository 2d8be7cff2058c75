// The categories, place groups, managers and goods-per-manager windows on a copy
// of the fixture, their procedures, and the main window's items that open the
// assortment windows.
#include "data/FIBDataModul.h"
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/db/script.h"
#include "platform/grid/editors.h"
#include "platform/grid/tableview.h"
#include "support/responder.h"
#include "support/testdatabase.h"
#include "support/widgets.h"
#include "tests/data/sharedstate.h"
#include "tests/tools/assortmentfixture.h"
#include "tests/workspace/programfixture.h"
#include "tools/TavranoWaresToExhibition.h"
#include "tools/UniDetailPlaceTeg.h"
#include "tools/UniDetailWaresForManager.h"
#include "tools/UniListLevelsForWares.h"
#include "tools/UniListManage.h"
#include "tools/UniWaresAndLevelsForShops.h"
#include "tools/UniWorkWithLevelofWares.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

using platform::grid::TableView;
using support::q;

// Adds to the assortment fixture the buffer rows these tests share; tests call fillBuffer, when
// they need it, before startModules.
class Assortment : public support::AssortmentTest
{
protected:
    // The buffer of user 1: goods 1, 5 (no category), 8 and 10 (on the stop list).
    void fillBuffer()
    {
        // Rows are (user, 4, goods): user 1 gets goods 1, 5, 8 and 10. The row for user 2 checks
        // that another user's buffer is left out.
        run(QStringLiteral("insert into BUFFERDATA values (1, 4, 1);\ninsert into BUFFERDATA values (1, 4, 5);\n"
                           "insert into BUFFERDATA values (1, 4, 8);\ninsert into BUFFERDATA values (1, 4, 10);\n"
                           "insert into BUFFERDATA values (2, 4, 2);\ncommit;"));
    }

};

TEST_F(Assortment, CategoriesOpenAllOrderableCategorisedGoodsOrTheBuffersOnes)
{
    fillBuffer();
    startModules();
    auto w = shown<TUniFrmWaresAndLevelsForShops>();
    EXPECT_EQ(w->windowTitle(), q("Категории и товары"));
    // The category box stays disabled until the buffer box is ticked.
    EXPECT_FALSE(w->cxLKPCBoxCategory->isEnabled());
    support::click(w.get(), QStringLiteral("cxButton3"));
    // Goods 10 has a category but is on the stop list.
    EXPECT_EQ(goodsOf(*w->cxGrid1DBTableView1), (QList<int>{1, 2, 7, 8, 9}));
    // The grid shows the category's name from its lookup, not its id.
    EXPECT_EQ(w->cxGrid1DBTableView1->rowDisplayText(0, QStringLiteral("IDCATEGORY")), q("Базовый ассортимент"));

    w->cxCheckBox1->setChecked(true);
    EXPECT_TRUE(w->cxLKPCBoxCategory->isEnabled());
    // Ticking alone changes nothing the grid shows.
    EXPECT_EQ(w->cxGrid1DBTableView1->rowCount(), 5);
    // Ticked, cxButton3 opens only the current user's buffer goods: 1, 5, 8 and 10, less 5 (no
    // category) and 10 (stop list), leaves 1 and 8.
    support::click(w.get(), QStringLiteral("cxButton3"));
    EXPECT_EQ(goodsOf(*w->cxGrid1DBTableView1), (QList<int>{1, 8}));
}

TEST_F(Assortment, InsertingACategoryGivesItToEveryListedGoodsOfTheBuffer)
{
    fillBuffer();
    startModules();
    auto w = shown<TUniFrmWaresAndLevelsForShops>();
    // Ticking before opening loads the buffer list, which the insert command works on; category 2
    // is then chosen.
    w->cxCheckBox1->setChecked(true);
    support::click(w.get(), QStringLiteral("cxButton3"));
    w->cxLKPCBoxCategory->setValue(2);
    support::Responder responder;
    support::trigger(w->N1);
    EXPECT_TRUE(responder.messageTexts().isEmpty());
    // The command writes one UPDATE OR INSERT per listed goods item, matched on the goods id so
    // that each item keeps a single category row, followed by a commit. The text is compared
    // whole.
    EXPECT_EQ(w->UniScriptUpdate.text(),
              QStringLiteral("Update OR INSERT into CATEGORYANDWARES values (2,1) MATCHING (IDWARES);\n"
                             "Update OR INSERT into CATEGORYANDWARES values (2,8) MATCHING (IDWARES);\n"
                             "Commit;"));
    // Goods 1 had category 1; goods 2 is not in the buffer and keeps it.
    EXPECT_EQ(listOf(QStringLiteral("IDWARES || ':' || IDCATEGORY"), QStringLiteral("CATEGORYANDWARES")),
              QStringLiteral("10:1,1:2,2:1,7:2,8:2,9:2"));
    // The grid reflects the insert, so its first row now shows the name of category 2.
    EXPECT_EQ(w->cxGrid1DBTableView1->rowDisplayText(0, QStringLiteral("IDCATEGORY")), q("Расширенный ассортимент"));
}

// One refused insert: a trace name, the steps that set up a fresh window, and the single message
// expected.
struct RefusalCase
{
    const char* name;
    std::function<void(TUniFrmWaresAndLevelsForShops&)> steps;
    const char* message;
};

TEST_F(Assortment, InsertingACategoryIsRefusedWithItsMessage)
{
    const auto open = [](TUniFrmWaresAndLevelsForShops& w) { support::click(&w, QStringLiteral("cxButton3")); };
    const auto tick = [](TUniFrmWaresAndLevelsForShops& w, bool on) { w.cxCheckBox1->setChecked(on); };
    // The comma operator runs each pair of steps left to right.
    const RefusalCase cases[] = {
        {"without the buffer box", [&](auto& w) { open(w); }, "Вставка работает только с буфером"},
        {"box ticked after opening all goods", [&](auto& w) { open(w), tick(w, true); }, "Набор данных отсутствует"},
        {"no category chosen", [&](auto& w) { tick(w, true), open(w); }, "Определите категорию"},
        // The buffer's goods were read once, then all goods were opened into the grid:
        // the command must not hand the category to every goods item.
        {"all goods shown while the buffer list is open",
         [&](auto& w) {
             // The buffer query was opened once. Unticking and opening again then filled the grid
             // with all goods, and ticking again must not let the command use that grid.
             tick(w, true), open(w), tick(w, false), open(w), tick(w, true);
             w.cxLKPCBoxCategory->setValue(2);
         },
         "Вставка работает только с буфером"},
    };
    fillBuffer();
    startModules();
    // Taken once before the loop; every case must leave the category table exactly like this.
    const QString before = listOf(QStringLiteral("IDWARES || ':' || IDCATEGORY"), QStringLiteral("CATEGORYANDWARES"));
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, while the data modules from startModules stay the same
        // across all cases.
        auto w = shown<TUniFrmWaresAndLevelsForShops>();
        c.steps(*w);
        support::Responder responder;
        support::trigger(w->N1);
        EXPECT_EQ(responder.messageTexts(), QStringList{q(c.message)});
        EXPECT_EQ(listOf(QStringLiteral("IDWARES || ':' || IDCATEGORY"), QStringLiteral("CATEGORYANDWARES")), before);
        // Each window is left through cxButton2, which must leave both goods queries closed.
        support::click(w.get(), QStringLiteral("cxButton2"));
        EXPECT_FALSE(w->UniQryAllWares.isActive());
        EXPECT_FALSE(w->UniQryBufferWares.isActive());
    }
}

// Goods 3 to 6 have no row; goods 3 has level-1 value 2, goods 5 an uncategorised
// row and level-1 value 1; the rows of a goods item that is gone leave.
TEST_F(Assortment, RefreshingTheGoodsListFollowsTheGoodsAndTheirFirstLevel)
{
    // Goods 3 and 5 get first-level values 2 and 1. Goods 5 also has a category-0 row, and goods
    // 777 has a row of its own.
    run(QStringLiteral("insert into ANLISTWARESLEVEL (IDWARES, IDLEVEL1) values (3, 2);\n"
                       "insert into ANLISTWARESLEVEL (IDWARES, IDLEVEL1) values (5, 1);\n"
                       "insert into CATEGORYANDWARES values (0, 5);\n"
                       "insert into CATEGORYANDWARES values (1, 777);\ncommit;"));
    startModules();
    auto w = shown<TUniFrmWaresAndLevelsForShops>();
    support::click(w.get(), QStringLiteral("cxButton1"));
    // After cxButton1, goods 3 and 5 carry their first-level values, goods 4 and 6, which have
    // none, get 0, and 777's row is gone. The texts sort as text: "10:1" comes before "1:1"
    // because '0' sorts before ':'.
    EXPECT_EQ(listOf(QStringLiteral("IDWARES || ':' || IDCATEGORY"), QStringLiteral("CATEGORYANDWARES")),
              QStringLiteral("10:1,1:1,2:1,3:2,4:0,5:1,6:0,7:2,8:2,9:2"));
}

TEST_F(Assortment, AGroupOfPlacesBecomesExactlyTheUsersPlaces)
{
    // Group 1 holds places 2 and 3 of type S, group 2 holds place 1 of type R, and group 3 holds
    // nothing; user 2 already has place 4.
    run(QStringLiteral("insert into PLACETYPETEG values (1, 'Центр');\ninsert into PLACETYPETEG values (2, 'Склады');\n"
                       "insert into PLACETYPETEG values (3, 'Пустая');\n"
                       "insert into PLACEDETAILFORTEG values (1, 2, 'S');\ninsert into PLACEDETAILFORTEG values (1, 3, 'S');\n"
                       "insert into PLACEDETAILFORTEG values (2, 1, 'R');\n"
                       "insert into placeforusers values (2, 4, 'S');\ncommit;"));
    startModules();
    auto w = shown<TuniFrmDetailPlaceTeg>();
    EXPECT_EQ(w->windowTitle(), q("Торговые места - детализация"));
    EXPECT_EQ(w->cxGrid1DBTableView1->rowCount(), 3);
    struct Step
    {
        int group;
        const char* places;
    };
    // Group 1 comes again after the empty group, which shows that each click replaces the user's
    // places instead of adding to them. An empty group gives no rows; their list aggregate is null
    // and reads as an empty text.
    const Step steps[] = {{1, "2S,3S"}, {2, "1R"}, {3, ""}, {1, "2S,3S"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.group);
        // The window works from the selection module's group query, so locating a group there is
        // how the test chooses it.
        ASSERT_TRUE(selection->UniQryListTegOfPlace.locate(QStringLiteral("ID"), {step.group}));
        support::click(w.get(), QStringLiteral("cxButton1"));
        EXPECT_EQ(listOf(QStringLiteral("IDPLACE || PLACETYPE"), QStringLiteral("placeforusers where IDUSER = 1")),
                  QString::fromLatin1(step.places));
    }
    // After the last step the places grid holds two rows, and the first row's texts are read
    // through their lookups.
    EXPECT_EQ(w->cxGrid2DBTableView1->rowCount(), 2);
    EXPECT_EQ(w->cxGrid2DBTableView1->rowDisplayText(0, QStringLiteral("IDPLACE")), q("Магазин №1 (ул. Ленина)"));
    EXPECT_EQ(w->cxGrid2DBTableView1->rowDisplayText(0, QStringLiteral("PLACETYPE")), q("Торговый "));
    // Another user's places are not touched.
    EXPECT_EQ(listOf(QStringLiteral("IDPLACE || PLACETYPE"), QStringLiteral("placeforusers where IDUSER = 2")),
              QStringLiteral("4S"));
}

TEST_F(Assortment, AGroupAndItsPlaceAddedInTheGridsAreWritten)
{
    startModules();
    auto w = shown<TuniFrmDetailPlaceTeg>();
    TableView& groups = *w->cxGrid1DBTableView1;
    // A group appended and posted in the first grid gets its id from the database; the test
    // expects ids from 1000 up.
    groups.appendRecord();
    groups.setFocusedCellValue(groups.columnByFieldName(QStringLiteral("ANAME")), q("Север"));
    groups.post();
    const int id = stored(QStringLiteral("select ID from PLACETYPETEG where ANAME = 'Север'")).toInt();
    EXPECT_GE(id, 1000);
    TableView& places = *w->cxGrid2DBTableView1;
    // Only IDPLACE is given. The group id comes from the focused group, and the type S is filled
    // in without being set, as the expected "id:4S" shows.
    places.appendRecord();
    places.setFocusedCellValue(places.columnByFieldName(QStringLiteral("IDPLACE")), 4);
    places.post();
    EXPECT_EQ(listOf(QStringLiteral("ID || ':' || IDPLACE || PLACETYPE"), QStringLiteral("PLACEDETAILFORTEG")),
              QStringLiteral("%1:4S").arg(id));
}

TEST_F(Assortment, TheManagersShowNothingUntilChosenAndAreWrittenWhenPosted)
{
    startModules();
    auto w = shown<TFrmListManage>();
    EXPECT_EQ(w->windowTitle(), q("Список менеджеров"));
    // The managers grid stays empty and shows its no-data text until cxButton1 loads it.
    EXPECT_EQ(w->cxGrid1DBTableView1->rowCount(), 0);
    EXPECT_EQ(w->cxGrid1DBTableView1->noDataText(), q("<нет данных>"));
    support::click(w.get(), QStringLiteral("cxButton1"));
    ASSERT_EQ(w->cxGrid1DBTableView1->rowCount(), 1);
    EXPECT_EQ(w->cxGrid1DBTableView1->rowDisplayText(0, QStringLiteral("LOGIN")), QStringLiteral("MANAGER"));
    TableView& view = *w->cxGrid1DBTableView1;
    // The test does not post the appended row itself; cxButton2 writes it.
    view.appendRecord();
    view.setFocusedCellValue(view.columnByFieldName(QStringLiteral("LOGIN")), QStringLiteral("SYSDBA"));
    view.setFocusedCellValue(view.columnByFieldName(QStringLiteral("NAME")), q("Иванов Иван"));
    support::click(w.get(), QStringLiteral("cxButton2"));
    EXPECT_EQ(listOf(QStringLiteral("LOGIN || ':' || NAME"), QStringLiteral("LISTMANAGERS")),
              q("MANAGER:Петрова Анна Викторовна,SYSDBA:Иванов Иван"));
}

// User 2 is the manager MANAGER, who buys goods 1 and 2; the buffer brings 2, 5, 6.
TEST_F(Assortment, BindingTheBufferAddsItsGoodsToTheUsersManager)
{
    // User 2's buffer brings goods 2, 5 and 6 under the value 4 and goods 7 under 30; user 1's
    // goods 9 must not be bound.
    run(QStringLiteral("insert into BUFFERDATA values (2, 4, 2);\ninsert into BUFFERDATA values (2, 4, 5);\n"
                       "insert into BUFFERDATA values (2, 4, 6);\ninsert into BUFFERDATA values (1, 4, 9);\n"
                       "insert into BUFFERDATA values (2, 30, 7);\ncommit;"));
    startModules(2);
    auto w = shown<TuniFrmDetailWaresForManager>();
    EXPECT_EQ(w->windowTitle(), q("Детализация товара по менеджерам"));
    EXPECT_EQ(w->cxButton1->toolTip(), q("Данные привязываются их буфера"));
    EXPECT_EQ(goodsOf(*w->cxGrid2DBTableView1), (QList<int>{1, 2}));
    // Binding adds 5 and 6, keeps 2 only once, and leaves out 7 and user 1's 9. The goods grid is
    // read again and shows all four.
    support::click(w.get(), QStringLiteral("cxButton1"));
    EXPECT_EQ(listOf(QStringLiteral("IDWARES"), QStringLiteral("LISTWARESFORMANAGER where LOGIN = 'MANAGER'")),
              QStringLiteral("1,2,5,6"));
    EXPECT_EQ(goodsOf(*w->cxGrid2DBTableView1), (QList<int>{1, 2, 5, 6}));
    EXPECT_EQ(w->cxGrid2DBTableView1->rowDisplayText(0, QStringLiteral("IDWARES")).isEmpty(), false);
}

TEST_F(Assortment, BindingForAUserWhoIsNoManagerIsRefused)
{
    // User 1 has a buffer row but is not a manager, so binding must stop with a message and leave
    // the table at its fixture rows, 1 and 2.
    run(QStringLiteral("insert into BUFFERDATA values (1, 4, 9);\ncommit;"));
    startModules(1);
    auto w = shown<TuniFrmDetailWaresForManager>();
    support::Responder responder;
    support::click(w.get(), QStringLiteral("cxButton1"));
    ASSERT_EQ(responder.messageTexts().size(), 1);
    // The message is matched by containment and printed when the match fails.
    EXPECT_TRUE(responder.messageTexts().front().contains(q("Пользователь не внесен в список менеджеров")))
        << responder.messageTexts().front().toStdString();
    EXPECT_EQ(listOf(QStringLiteral("IDWARES"), QStringLiteral("LISTWARESFORMANAGER")), QStringLiteral("1,2"));
}

TEST_F(Assortment, ANewGoodsRowBelongsToTheFocusedManager)
{
    startModules();
    auto w = shown<TuniFrmDetailWaresForManager>();
    TableView& goods = *w->cxGrid2DBTableView1;
    goods.appendRecord();
    // Only the goods id is set; the login comes from the focused manager, MANAGER, who is the
    // managers grid's only row in the fixture.
    goods.setFocusedCellValue(goods.columnByFieldName(QStringLiteral("IDWARES")), 7);
    support::click(w.get(), QStringLiteral("cxButton2"));
    EXPECT_EQ(listOf(QStringLiteral("LOGIN || ':' || IDWARES"), QStringLiteral("LISTWARESFORMANAGER")),
              QStringLiteral("MANAGER:1,MANAGER:2,MANAGER:7"));
}

// Every assortment window, loaded as the user loads it, shows its buttons and grids
// whole. The pictures can be kept for a look (KORVEL_SCREENSHOT_DIR), e.g. under
// xvfb-run with QT_QPA_PLATFORM=xcb and KORVEL_TEMPLATE_DB naming a demo database.
TEST_F(Assortment, EveryWindowShowsItsControlsWhole)
{
    // The modules are started once for all the windows below.
    startModules();
    struct Shot
    {
        const char* file;
        std::function<std::unique_ptr<QDialog>()> make;
        const char* loadButton; // pressed once shown; nullptr: loads by itself
    };
    const Shot shots[] = {
        {"exhibition", [] { return std::make_unique<TFrmTavranoWaresToExhibition>(); }, nullptr},
        {"level-values", [] { return std::make_unique<TUniListLevelForWares>(); }, nullptr},
        {"goods-levels", [] { return std::make_unique<TUniFrmWorkWithLevelofWares>(); }, "cxButton1"},
        {"categories", [] { return std::make_unique<TUniFrmWaresAndLevelsForShops>(); }, "cxButton3"},
        {"place-groups", [] { return std::make_unique<TuniFrmDetailPlaceTeg>(); }, nullptr},
        {"managers", [] { return std::make_unique<TFrmListManage>(); }, "cxButton1"},
        {"goods-per-manager", [] { return std::make_unique<TuniFrmDetailWaresForManager>(); }, nullptr},
    };
    const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR");
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file);
        std::unique_ptr<QDialog> w = shot.make();
        w->show();
        // Events are processed after showing and again after the load button, so the layout and
        // the loaded grids have settled before anything is measured.
        QApplication::processEvents();
        if (shot.loadButton != nullptr)
            support::click(w.get(), QString::fromLatin1(shot.loadButton));
        QApplication::processEvents();
        const QRect inside = w->rect();
        const auto controls = w->findChildren<QPushButton*>();
        // Every window must have at least one push button; ASSERT ends the whole test here, not
        // just this window.
        ASSERT_FALSE(controls.isEmpty());
        for (const QPushButton* button : controls) {
            if (!button->isVisibleTo(w.get()))
                continue;
            // The button's rectangle in the dialog's coordinates; contains requires all of it to
            // lie inside the dialog.
            const QRect r(button->mapTo(w.get(), QPoint(0, 0)), button->size());
            EXPECT_TRUE(inside.contains(r)) << button->text().toStdString();
            // A push button narrower than its minimum size hint cannot show its text whole.
            EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->text().toStdString();
        }
        for (const TableView* view : w->findChildren<TableView*>()) {
            if (!view->isVisibleTo(w.get()))
                continue;
            const QRect r(view->mapTo(w.get(), QPoint(0, 0)), view->size());
            EXPECT_TRUE(inside.contains(r)) << view->objectName().toStdString();
            EXPECT_GT(view->height(), 100) << view->objectName().toStdString();
        }
        const QImage picture = w->grab().toImage();
        EXPECT_FALSE(picture.isNull());
        if (!dir.isEmpty())
            picture.save(dir + QStringLiteral("/assortment-%1.png").arg(QString::fromLatin1(shot.file)));
        // Closed here; the unique_ptr deletes the dialog at the end of the iteration.
        w->close();
    }
}

// Runs the whole program through the ProgramTest fixture, with its main window and its responder.
class AssortmentMenu : public support::ProgramTest
{
};

TEST_F(AssortmentMenu, EachItemOpensItsWindowModallyOwnedByTheMainWindow)
{
    start();
    login();
    struct Item
    {
        QStringList path; // empty: the hidden item of `action`
        const char* action;
        const char* windowClass;
        const char* caption;
        const char* closeButton;
    };
    const QString refs = q("Справочники");
    const QString categories = q("Категории и товары");
    const Item items[] = {
        {{refs, categories, q("Расчетные категории товаров"), q("Список")}, "N62", "TUniListLevelForWares",
         "Перечень наименований уровней товара", "cxButton1"},
        {{}, "ItemLevelsList", "TUniListLevelForWares", "Перечень наименований уровней товара", "cxButton1"},
        {{refs, categories, q("Расчетные категории товаров"), q("Категории и товары")}, "N75",
         "TUniFrmWaresAndLevelsForShops", "Категории и товары", "cxButton2"},
        {{refs, categories, q("Менеджеры и категории"), q("Список менеджеров")}, "N81", "TFrmListManage",
         "Список менеджеров", "cxButton2"},
        {{refs, categories, q("Менеджеры и категории"), q("Привязка товара к менеджеру")}, "N82",
         "TuniFrmDetailWaresForManager", "Детализация товара по менеджерам", "cxButton2"},
        {{refs, q("Торговые точки и склады"), q("Группы торговых точек")}, "N66", "TuniFrmDetailPlaceTeg",
         "Торговые места - детализация", "cxButton2"},
        {{q("Обработка"), q("Товары и товарные уровни")}, "N63", "TUniFrmWorkWithLevelofWares",
         "Товарные уровни и ценовые зоны", "cxButton2"},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.action);
        QString caption;
        QObject* owner = nullptr;
        // The handler is registered for the expected window class before the item is triggered. It
        // records the caption and parent and closes the dialog by its button, so caption stays
        // empty and owner stays null if no such window opened.
        responder.onWindow(QString::fromLatin1(item.windowClass), [&](QDialog& dialog) {
            caption = dialog.windowTitle();
            owner = dialog.parent();
            support::click(&dialog, QString::fromLatin1(item.closeButton));
        });
        // Hidden items have no menu path, so their action is looked up by name and triggered
        // directly. The others go through the menu, which also checks that each step is visible
        // and enabled.
        if (item.path.isEmpty())
            action(item.action)->trigger();
        else
            support::triggerMenu(window, item.path);
        EXPECT_EQ(caption, q(item.caption));
        EXPECT_EQ(owner, window.data());
        // No dialog may stay behind as a child of the main window once it has closed.
        EXPECT_TRUE(window->findChildren<QDialog*>().isEmpty());
    }
}

} // namespace
