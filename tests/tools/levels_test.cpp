// The goods levels windows on a copy of the fixture: the dictionary of level
// values with the level of new rows, edits of a value's level and name, new
// values reaching the level drop-downs, the spin edit left empty; the assignment
// of levels to goods with its four selections, edits, fill-down and the hand-over
// of the listed goods to the data buffer.
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/db/script.h"
#include "platform/grid/gridcolumn.h"
#include "platform/grid/tableview.h"
#include "platform/grid/tablewidgets.h"
#include "support/responder.h"
#include "support/testdatabase.h"
#include "support/widgets.h"
#include "tests/data/sharedstate.h"
#include "tests/tools/assortmentfixture.h"
#include "tools/UniListLevelsForWares.h"
#include "tools/UniWorkWithLevelofWares.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <memory>

namespace {

using platform::grid::TableView;
using support::q;

class Levels : public support::AssortmentTest
{
protected:
    void SetUp() override
    {
        AssortmentTest::SetUp();
        startModules();
    }
    // Finds the grid row of goods item `goods` by its IDWARES value, so tests never depend on the
    // order in which the grid lists the goods.
    static int rowOf(const TableView& view, int goods) { return AssortmentTest::rowOf(view, "IDWARES", goods); }
    // Simulates the fill-down shortcut: the key event carries Qt::Key_D with the Control modifier,
    // and its text is the control character 4 that Ctrl+D types.
    static void pressCtrlD(TableView& view)
    {
        // The view is focused first so that the handler acts on the focused row and column of this
        // view.
        view.focusView();
        QKeyEvent event(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier, QString(QChar(4)));
        QApplication::sendEvent(view.tableWidget(), &event);
        // Pending events are processed before returning, so a caller can check the focused row
        // right after the press.
        QApplication::processEvents();
    }

};

TEST_F(Levels, ARowAppendedInTheDictionaryTakesTheLevelOfTheSpinEdit)
{
    auto window = shown<TUniListLevelForWares>();
    EXPECT_EQ(window->windowTitle(), q("Перечень наименований уровней товара"));
    // The shared TempVar holds level 1 as soon as the window is shown, before the spin edit is
    // touched.
    EXPECT_EQ(KorvelGlobalVar::TempVar, 1);
    TableView& view = *window->cxGrid1DBTableView1;
    EXPECT_EQ(view.rowCount(), 4);
    // Setting the spin edit writes its value into TempVar at once, before any row is added.
    window->cxSpinEdit1->setValue(3);
    EXPECT_EQ(KorvelGlobalVar::TempVar, 3);
    view.appendRecord();
    view.setFocusedCellValue(view.columnByFieldName(QStringLiteral("NAME")), q("Стекло"));
    view.post();
    EXPECT_EQ(stored(QStringLiteral("select TYPELEVEL from ANLISTLEVELSFORWARES where NAME = 'Стекло'")).toInt(), 3);
    // The new row gets a fresh id above 4; the fixture's dictionary holds four rows.
    EXPECT_GT(stored(QStringLiteral("select IDLEVEL from ANLISTLEVELSFORWARES where NAME = 'Стекло'")).toInt(), 4);
}

// The grid lets the user change the level of a value as well as its name; both
// must reach the database.
TEST_F(Levels, AnEditedValueKeepsItsNewLevelAndName)
{
    auto window = shown<TUniListLevelForWares>();
    TableView& view = *window->cxGrid1DBTableView1;
    // The row is found by its IDLEVEL value rather than its position, because the grid's row order
    // is not fixed.
    int row = -1;
    for (int r = 0; r < view.rowCount(); ++r)
        if (view.rowValue(r, QStringLiteral("IDLEVEL")).toInt() == 3)
            row = r;
    ASSERT_GE(row, 0);
    view.setFocusedRowIndex(row);
    view.setFocusedCellValue(view.columnByFieldName(QStringLiteral("TYPELEVEL")), 4);
    view.setFocusedCellValue(view.columnByFieldName(QStringLiteral("NAME")), q("Эконом плюс"));
    view.post();
    // Joining TYPELEVEL and NAME in one query checks that both edits were posted to the same row.
    EXPECT_EQ(stored(QStringLiteral("select TYPELEVEL || ':' || NAME from ANLISTLEVELSFORWARES where IDLEVEL = 3"))
                  .toString(),
              q("4:Эконом плюс"));
}

TEST_F(Levels, NewValuesReachTheLevelDropDownsWhenTheDictionaryCloses)
{
    selection->UniQryListWaresLevel.open(); // the four level lookups open with it
    // This guards the precondition: the level-2 lookup must already be open for the later locate
    // to test a refresh rather than a first open.
    ASSERT_TRUE(selection->pFIBDSLookupWlevel2.isActive());
    auto window = shown<TUniListLevelForWares>();
    window->cxSpinEdit1->setValue(2);
    TableView& view = *window->cxGrid1DBTableView1;
    view.appendRecord();
    view.setFocusedCellValue(view.columnByFieldName(QStringLiteral("NAME")), q("Средний"));
    view.post();
    // cxButton1 closes the dictionary; the checks below run after it has closed.
    support::click(window.get(), QStringLiteral("cxButton1"));
    const int id = stored(QStringLiteral("select IDLEVEL from ANLISTLEVELSFORWARES where NAME = 'Средний'")).toInt();
    // The value was added with level 2, so it appears in the level-2 lookup and not in the level-1
    // lookup.
    EXPECT_TRUE(selection->pFIBDSLookupWlevel2.locate(QStringLiteral("IDLEVEL"), {id}));
    EXPECT_FALSE(selection->pFIBDSLookupWlevel1.locate(QStringLiteral("IDLEVEL"), {id}));
    EXPECT_TRUE(lookups->UniQrylevelOfWares.locate(QStringLiteral("IDLEVEL"), {id}));
    // The general lookup finds the new value, and the dictionary's own dataset is closed once the
    // window closes.
    EXPECT_FALSE(lookups->pFIBDSListLevelsForWares.isActive());
}

TEST_F(Levels, AnEmptySpinEditIsToldInRussianAndKeepsTheLevel)
{
    auto window = shown<TUniListLevelForWares>();
    window->cxSpinEdit1->setValue(2);
    // The responder catches message boxes, so the warning can be read as text instead of blocking
    // the test.
    support::Responder responder;
    auto* edit = window->cxSpinEdit1->findChild<QLineEdit*>();
    edit->clear();
    // Clearing the text alone does not change TempVar; the check runs only when editing finishes.
    EXPECT_EQ(KorvelGlobalVar::TempVar, 2);
    emit window->cxSpinEdit1->editingFinished();
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Уровень вложения задается числом от 1 до 4")});
    EXPECT_EQ(KorvelGlobalVar::TempVar, 2);
    // After the warning, the spin edit shows the last valid level again.
    EXPECT_EQ(window->cxSpinEdit1->text(), QStringLiteral("2"));
}

// One selection case: allGoods mirrors cxCheckBox2, buffer mirrors cxCheckBox1, and expected lists
// the goods ids the grid must show.
struct ChoiceCase
{
    const char* name;
    bool allGoods;
    bool buffer;
    QList<int> expected;
};

TEST_F(Levels, ChoosingListsAllOrOrderableGoodsWithOrWithoutTheBuffer)
{
    // Goods 8, 9 are new goods, 10 is on the stop list; the buffer of user 1 holds
    // 2, 5, 8 and 10, that of user 2 holds 3.
    run(QStringLiteral("insert into BUFFERDATA values (1, 4, 2);\ninsert into BUFFERDATA values (1, 4, 5);\n"
                       "insert into BUFFERDATA values (1, 4, 8);\ninsert into BUFFERDATA values (1, 4, 10);\n"
                       "insert into BUFFERDATA values (2, 4, 3);\ninsert into BUFFERDATA values (1, 30, 7);\ncommit;"));
    // The row (1, 30, 7) is in object 30, not 4, so goods 7 never counts as buffered. The
    // orderable buffer case drops 8 as a new item and 10 as stop-listed, which leaves 2 and 5.
    const ChoiceCase cases[] = {
        {"orderable goods", false, false, {1, 2, 3, 4, 5, 6, 7}},
        {"all goods", true, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"orderable goods of the buffer", false, true, {2, 5}},
        {"all goods of the buffer", true, true, {2, 5, 8, 10}},
    };
    auto window = shown<TUniFrmWorkWithLevelofWares>();
    EXPECT_EQ(window->windowTitle(), q("Товарные уровни и ценовые зоны"));
    // The grid stays empty until cxButton1 runs the selection.
    EXPECT_EQ(window->cxGrid1DBTableView1->rowCount(), 0);
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        window->cxCheckBox2->setChecked(c.allGoods);
        window->cxCheckBox1->setChecked(c.buffer);
        support::click(window.get(), QStringLiteral("cxButton1"));
        EXPECT_EQ(goodsOf(*window->cxGrid1DBTableView1), c.expected);
    }
    // The query text left behind is that of the last case, all goods of the buffer. It has the
    // buffer join for object 4 and user 1, and no clause that limits it to orderable goods.
    EXPECT_EQ(selection->UniQryListWaresLevel.sql().lines(),
              (QStringList{QStringLiteral("SELECT lw.codewares, l.IDWARES, l.IDLEVEL1, l.IDLEVEL2, l.IDLEVEL3, "
                                          "l.IDLEVEL4 FROM ANLISTWARESLEVEL l inner join listwares lw on "
                                          "lw.id=l.idwares "),
                           QStringLiteral(" inner join BUFFERDATA bf on bf.AID=l.IDWARES "),
                           QStringLiteral(" where bf.AOBJECT=4 and bf.userid=1")}));
    // ANSYCHONIZEDATA gave every goods item its row.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from ANLISTWARESLEVEL")).toInt(), 10);
}

TEST_F(Levels, ChoosingWithAnEmptyBufferListsNothing)
{
    auto window = shown<TUniFrmWorkWithLevelofWares>();
    window->cxCheckBox1->setChecked(true);
    support::click(window.get(), QStringLiteral("cxButton1"));
    EXPECT_EQ(window->cxGrid1DBTableView1->rowCount(), 0);
    // With an empty buffer, the query is still opened and simply returns no rows.
    EXPECT_TRUE(selection->UniQryListWaresLevel.isActive());
}

TEST_F(Levels, ALevelChosenInTheGridIsWrittenAndNamed)
{
    auto window = shown<TUniFrmWorkWithLevelofWares>();
    support::click(window.get(), QStringLiteral("cxButton1"));
    TableView& view = *window->cxGrid1DBTableView1;
    const int row = rowOf(view, 4);
    view.setFocusedRowIndex(row);
    view.setFocusedCellValue(view.columnByFieldName(QStringLiteral("IDLEVEL1")), 2);
    view.setFocusedCellValue(view.columnByFieldName(QStringLiteral("IDLEVEL2")), 4);
    // Moving focus to another row posts the edit. Row 1 is chosen when the edited row is row 0, so
    // the focus always changes.
    view.setFocusedRowIndex(row == 0 ? 1 : 0);
    EXPECT_EQ(stored(QStringLiteral("select IDLEVEL1 || '/' || IDLEVEL2 from ANLISTWARESLEVEL where IDWARES = 4"))
                  .toString(),
              QStringLiteral("2/4"));
    // The row is looked up again after the post, so the check does not rely on the row keeping its
    // place.
    const int shown = rowOf(view, 4);
    // The level cells display their dictionary names through the lookups, not their ids.
    EXPECT_EQ(view.rowDisplayText(shown, QStringLiteral("IDLEVEL1")), q("Расширенный ассортимент"));
    EXPECT_EQ(view.rowDisplayText(shown, QStringLiteral("IDLEVEL2")), q("Премиум"));
    EXPECT_EQ(view.rowDisplayText(shown, QStringLiteral("IDWARES")), q("Сыр Гауда 200 г"));
}

TEST_F(Levels, CtrlDCopiesTheCellOneRowFurtherEachTimeAndStopsAtTheLast)
{
    auto window = shown<TUniFrmWorkWithLevelofWares>();
    support::click(window.get(), QStringLiteral("cxButton1"));
    TableView& view = *window->cxGrid1DBTableView1;
    // Seven orderable goods are listed, enough to start two rows above the last.
    ASSERT_EQ(view.rowCount(), 7);
    platform::grid::GridColumn* category = view.columnByFieldName(QStringLiteral("IDLEVEL1"));
    const int last = view.rowCount() - 1;
    view.setFocusedRowIndex(last - 2);
    view.setFocusedColumn(category);
    view.setFocusedCellValue(category, 1);
    // Each Ctrl+D copies the focused cell to the next row and moves the focus down one row, so two
    // presses reach the last row.
    pressCtrlD(view);
    pressCtrlD(view);
    EXPECT_EQ(view.focusedRowIndex(), last);
    pressCtrlD(view); // on the last row: nothing further
    view.post();
    QStringList goods;
    for (int row = last - 2; row <= last; ++row)
        goods << view.rowValue(row, QStringLiteral("IDWARES")).toString();
    EXPECT_EQ(stored(QStringLiteral("select count(*) from ANLISTWARESLEVEL where IDLEVEL1 = 1 and IDWARES in (%1)")
                         .arg(goods.join(QLatin1Char(','))))
                  .toInt(),
              3);
    // The overall count of 3 shows that the third press wrote to no other row and that no other
    // goods already had level 1.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from ANLISTWARESLEVEL where IDLEVEL1 = 1")).toInt(), 3);
}

TEST_F(Levels, TheBufferItemWritesTheListedGoodsOnTheSelectionScript)
{
    // Goods 99 is placed in the buffers of both users, so both the clearing and the user filter
    // can be seen.
    run(QStringLiteral("insert into BUFFERDATA values (1, 4, 99);\ninsert into BUFFERDATA values (2, 4, 99);\ncommit;"));
    auto window = shown<TUniFrmWorkWithLevelofWares>();
    // ObjectForABC is reset to 0, so the next check shows that the menu item sets it to 4.
    KorvelGlobalVar::ObjectForABC = 0;
    // An empty list empties the user's goods set.
    support::trigger(window->N1);
    EXPECT_EQ(KorvelGlobalVar::ObjectForABC, 4);
    // Triggered with an empty grid, the item removes every buffer row of user 1.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from BUFFERDATA where USERID = 1")).toInt(), 0);

    support::click(window.get(), QStringLiteral("cxButton1"));
    TableView& view = *window->cxGrid1DBTableView1;
    // The expected script deletes user 1's object-4 rows and commits, then upserts one row per
    // listed goods item in grid order, then commits again.
    QStringList expected = {QStringLiteral("delete from BUFFERDATA f where f.AOBJECT = 4 and f.userid =1;"),
                            QStringLiteral("commit;")};
    for (int row = 0; row < view.rowCount(); ++row)
        expected << QStringLiteral("Update OR INSERT into BUFFERDATA values (1,4,%1) MATCHING (USERID, AOBJECT, AID);")
                        .arg(view.rowValue(row, QStringLiteral("IDWARES")).toInt());
    expected << QStringLiteral("Commit;");
    support::trigger(window->N1);
    EXPECT_EQ(selection->pFIBScripterUpdate.text(), expected.join(QLatin1Char('\n')));
    // User 1 ends up with exactly the seven listed goods, and goods 99 is gone.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from BUFFERDATA where USERID = 1 and AOBJECT = 4")).toInt(), 7);
    // The buffer of user 2 is left untouched.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from BUFFERDATA where USERID = 2")).toInt(), 1);
}

} // namespace
