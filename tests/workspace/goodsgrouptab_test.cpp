// The page "Товарные группы" on the fixture, after a real login: the current goods
// group set by focusing a tree node, the goods list of the group and its
// subgroups, edits written through the list and read back over a second
// connection, the hidden apply and cancel commands of the main module's goods
// editor, Ctrl+D, the data buffer, and the tree ignored after "Закрыть".
#include "platform/dataset/query.h"
#include "platform/grid/datasourcerecords.h"
#include "platform/grid/grid.h"
#include "platform/grid/gridcolumn.h"
#include "platform/grid/tableview.h"
#include "platform/grid/tablewidgets.h"
#include "platform/grid/treelist.h"
#include "support/statementcursors.h"
#include "tests/workspace/programfixture.h"
#include "workspace/GoodsGroupTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <tuple>

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using platform::grid::TableView;
using support::ProgramTest;

// Each test starts the program, logs in and shows the page on cxTabSheet9 at 1280×720. The globals
// KorvelGlobalVar::actionexit, ChoiceWaresGroupId and AFocusedLastNode are process-wide and the
// tests assert on them, so the fixture clears them on both sides of every test. This keeps a
// group, node or close flag left by one test from reaching the next.
class GoodsGroupTabTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        // The values are cleared before start() and login(), so the program never starts with a
        // current group (0) or a focused node (-1) left by an earlier test.
        KorvelGlobalVar::actionexit = false;
        ChoiceWaresGroupId = 0;
        AFocusedLastNode = -1;
        start();
        login();
        tab = window->goodsGroupTab();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use tab
        // without checking it.
        ASSERT_NE(tab, nullptr);
        pages = window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
        pages->setCurrentWidget(child("cxTabSheet9"));
        window->resize(1280, 720);
        window->show();
        // Showing the window and running the event loop once lets the page lay out and connect
        // before a test focuses anything.
        QApplication::processEvents();
    }
    // The globals are set on purpose by some tests, for example actionexit = true, so they are
    // cleared again here.
    void TearDown() override
    {
        KorvelGlobalVar::actionexit = false;
        ChoiceWaresGroupId = 0;
        AFocusedLastNode = -1;
    }

    TableView& list() const { return *tab->cxGrid6DBTableView2; }
    platform::grid::TreeList& tree() const { return *tab->cxDBTreeListGroupWares; }
    // This query feeds the tree: each tree node stands for a record of it, and focusGroup() goes
    // from a group ID to a record and then to a node.
    platform::dataset::Query& groups() const { return FBDataModul->pFIBDSListWaresGroup; }

    // When ticked, focusing a group reloads the list. When unticked, only the current group moves,
    // as the test at 357 shows.
    void groupView(bool on) const { tab->CheckBoxAutomaticRefrech->setChecked(on); }

    // Focuses a group's node as a click on it does.
    void focusGroup(int id) const
    {
        // findRow() gives a negative record when no group has this ID. An ASSERT here returns from
        // this helper only; the calling test goes on after the recorded failure.
        const int record = groups().findRow(QStringLiteral("ID"), {id});
        ASSERT_GE(record, 0) << id;
        // Checking the node separately fails here when the query has the group but the tree shows
        // no node for it.
        const int node = tree().nodeOfRecord(record);
        ASSERT_GE(node, 0) << id;
        // Focus is set by record, the path a click on the node takes. The event loop then lets the
        // page's handlers set the current group and reload the list.
        tree().setFocusedRecord(record);
        QApplication::processEvents();
    }

    // The goods ids of the list, in its rows' order.
    std::vector<int> listedGoods() const
    {
        // The ids are sorted ascending before return, so comparisons with expected vectors and
        // with readIds() do not depend on the order of rows.
        std::vector<int> ids;
        for (int row = 0; row < list().rowCount(); ++row)
            ids.push_back(list().rowValue(row, QStringLiteral("IDWARES")).toInt());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The first column of a select on the copy, read over a connection of its own.
    std::vector<QVariant> read(const QString& sql) const
    {
        // The connection is separate from the program's own. Values read here are what the
        // database holds for another attachment, so an edit the program has not posted or
        // committed still reads as the old value, as several tests expect.
        auto connection = db.connection();
        std::vector<QVariant> values;
        {
            // The query lives in its own block, so it is destroyed before its connection is closed
            // below.
            platform::dataset::Query query(*connection);
            query.sql().add(sql);
            query.open();
            for (query.first(); !query.eof(); query.next())
                values.push_back(query.field(0).value());
            query.close();
        }
        connection->close();
        return values;
    }
    QVariant readOne(const QString& sql) const
    {
        const std::vector<QVariant> values = read(sql);
        // A select with no rows gives a null QVariant, so toString() gives an empty text and
        // toInt() gives 0.
        return values.empty() ? QVariant() : values.front();
    }
    std::vector<int> readIds(const QString& sql) const
    {
        std::vector<int> ids;
        for (const QVariant& value : read(sql))
            ids.push_back(value.toInt());
        // Sorted like listedGoods(), so the two can be compared directly.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Focuses a cell of the list as the user's click does.
    void focusCell(int row, const char* field) const
    {
        // The row is set before the column: moving to another row is what posts an edited row,
        // while changing column within the row does not.
        list().setFocusedRowIndex(row);
        list().setFocusedColumn(list().columnByFieldName(QString::fromLatin1(field)));
    }
    void pressCtrlD() const
    {
        // The key goes to the table widget itself, so the list's own Ctrl+D handling sees it. The
        // event loop then lets that handling finish before the test reads the rows.
        QTest::keyClick(list().tableWidget(), Qt::Key_D, Qt::ControlModifier);
        QApplication::processEvents();
    }
    int rowOfGoods(int id) const
    {
        // Gives the first row listing the goods and -1 when the list lacks it. Callers assert on
        // the result before using it as a row.
        for (int row = 0; row < list().rowCount(); ++row)
            if (list().rowValue(row, QStringLiteral("IDWARES")).toInt() == id)
                return row;
        return -1;
    }

    // Both pointers are set in SetUp and stay valid for the test, since the window lives until the
    // fixture ends.
    GoodsGroupTab* tab = nullptr;
    QTabWidget* pages = nullptr;
};

struct GroupCase
{
    // The group to focus and the sorted goods ids expected in the list for it.
    int group;
    std::vector<int> goods;
};

// The expected ids show the list covers the subgroups too. Group 111 alone lists goods 1 and 2,
// while 110, which contains 111, lists 1 to 4, and the top group 100 lists 1 to 6.
TEST_F(GoodsGroupTabTest, FocusingAGroupMakesItCurrentAndListsTheGoodsOfItsWholeBranch)
{
    groupView(true);
    const GroupCase cases[] = {
        {110, {1, 2, 3, 4}},       // a group above two groups of goods
        {111, {1, 2}},             // a leaf group
        {100, {1, 2, 3, 4, 5, 6}}, // a top group, two levels down
        {221, {9, 10}},
    };
    for (const GroupCase& c : cases) {
        focusGroup(c.group);
        // Both globals follow the focused group's ID.
        EXPECT_EQ(ChoiceWaresGroupId, c.group);
        EXPECT_EQ(AFocusedLastNode, c.group);
        // Streaming the group into the failure message names the case that failed.
        EXPECT_EQ(listedGoods(), c.goods) << c.group;
        // The same goods as the database's own choice of the group.
        EXPECT_EQ(
            listedGoods(),
            readIds(QStringLiteral("select OUTWARES from CHOICE_WARES_IN_CHOICE_GROUP(%1)").arg(c.group)))
            << c.group;
    }
    // The row shows the goods' names, codes and bar codes.
    focusGroup(111);
    // Group 111 is focused last, so goods 1 is expected in the list. The check fails early instead
    // of passing -1 as a row below.
    ASSERT_GE(rowOfGoods(1), 0);
    // The IDWARES column holds the goods id as its value but shows the goods' name as its display
    // text.
    EXPECT_EQ(list().rowDisplayText(rowOfGoods(1), QStringLiteral("IDWARES")),
              QStringLiteral("Молоко 3,2% 1 л"));
    EXPECT_EQ(list().rowValue(rowOfGoods(1), QStringLiteral("EANCODE")).toString(),
              QStringLiteral("4600000000011"));
    // The ORDERINGENABLE flag is shown through its item's text, not its stored value.
    EXPECT_EQ(list().rowDisplayText(rowOfGoods(1), QStringLiteral("ORDERINGENABLE")),
              QStringLiteral("Разрешено"));
    // responder records every message the program would show, so an empty record means no error
    // came up along the way.
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(GoodsGroupTabTest, WithoutGroupViewTheCurrentGroupMovesButTheListStays)
{
    // The 0 comes from SetUp; nothing has been focused yet.
    EXPECT_EQ(ChoiceWaresGroupId, 0) << "no group is current before one is focused";
    groupView(true);
    focusGroup(221);
    // Group view is on while 221 is focused, so the list first holds 221's goods 9 and 10. Then it
    // is switched off.
    groupView(false);
    focusGroup(110);
    EXPECT_EQ(ChoiceWaresGroupId, 110);
    // Focusing 110 with group view off moved the current group to 110, but the list still shows
    // 221's goods.
    EXPECT_EQ(listedGoods(), (std::vector<int>{9, 10}));
}

TEST_F(GoodsGroupTabTest, AfterCloseButtonTheTreeIsIgnored)
{
    groupView(true);
    focusGroup(221);
    // With actionexit set, the page's handler for tree focus does nothing, so all three checks
    // below still show group 221.
    KorvelGlobalVar::actionexit = true;
    focusGroup(111);
    EXPECT_EQ(ChoiceWaresGroupId, 221);
    EXPECT_EQ(AFocusedLastNode, 221);
    EXPECT_EQ(listedGoods(), (std::vector<int>{9, 10}));
}

TEST_F(GoodsGroupTabTest, ComingBackToThePageFocusesTheLastGroupAgain)
{
    // Group view stays off, yet focusing 112 still makes it the remembered group.
    focusGroup(112);
    pages->setCurrentWidget(child("cxTabSheet5"));
    QApplication::processEvents();
    // Elsewhere the tree was moved without the page knowing of it.
    KorvelGlobalVar::actionexit = true;
    // actionexit hides this focus move from the page, so the tree and the groups query now stand
    // on 200 while the page still remembers 112.
    focusGroup(200);
    KorvelGlobalVar::actionexit = false;
    // actionexit is cleared before switching back, so the page's handling of its own activation
    // runs and focuses 112 again.
    pages->setCurrentWidget(child("cxTabSheet9"));
    QApplication::processEvents();
    // The groups query's current record is back on 112, not just the tree's focus.
    EXPECT_EQ(groups().fieldByName(QStringLiteral("ID")).asInteger(), 112);
    EXPECT_EQ(tree().focusedRecord(), groups().findRow(QStringLiteral("ID"), {112}));
    EXPECT_EQ(ChoiceWaresGroupId, 112);
}

TEST_F(GoodsGroupTabTest, AnEditedRowIsWrittenWhenTheFocusLeavesIt)
{
    groupView(true);
    focusGroup(111);
    const int milk = rowOfGoods(1);
    ASSERT_GE(milk, 0);
    focusCell(milk, "CODECUSTOM");
    // Setting the focused cell's value stands in for typing into it. The row is now in edit and
    // nothing is posted yet.
    list().setFocusedCellValue(list().columnByFieldName(QStringLiteral("CODECUSTOM")),
                               QStringLiteral("MZ-77"));
    // Moving to another column of the same row keeps the row in edit, so both cells go out in one
    // write.
    list().setFocusedColumn(list().columnByFieldName(QStringLiteral("EANCODE")));
    list().setFocusedCellValue(list().columnByFieldName(QStringLiteral("EANCODE")),
                               QStringLiteral("4600000000999"));
    EXPECT_EQ(readOne(QStringLiteral("select CODECUSTOM from LISTWARES_EXT where IDWARES = 1")).toString(),
              QStringLiteral("MZ-11"))
        << "nothing is written while the row is edited";
    // Group 111 lists two goods, so the other row is 0 when milk is row 1 and 1 otherwise. Moving
    // there posts milk's row.
    focusCell(milk == 0 ? 1 : 0, "CODECUSTOM");
    QApplication::processEvents();
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_EQ(readOne(QStringLiteral("select CODECUSTOM from LISTWARES_EXT where IDWARES = 1")).toString(),
              QStringLiteral("MZ-77"));
    EXPECT_EQ(readOne(QStringLiteral("select EANCODE from LISTWARES where ID = 1")).toString(),
              QStringLiteral("4600000000999"));
    // Goods 2 was not touched and keeps its stored code.
    EXPECT_EQ(readOne(QStringLiteral("select CODECUSTOM from LISTWARES_EXT where IDWARES = 2")).toString(),
              QStringLiteral("MZ-12"));
}

// Two users on the goods list: another user commits a description and a net weight
// after this user's list was read. This user's change of another cell keeps both;
// a change of the same cell is refused in Russian and writes nothing.
TEST_F(GoodsGroupTabTest, AStaleRowDoesNotOverwriteWhatAnotherUserCommitted)
{
    groupView(true);
    focusGroup(111);
    const int milk = rowOfGoods(1);
    // The row to move to so that the edited row is left; group 111 has exactly two rows.
    const int other = milk == 0 ? 1 : 0;
    ASSERT_GE(milk, 0);
    // run() commits over a connection other than the program's, standing in for the other user;
    // the program's list still holds the old row.
    run(QStringLiteral("update LISTWARES_EXT set DECRIPTION = 'Ультрапастеризованное', WEIGHTNETTO = 12.6 "
                       "where IDWARES = 1; commit;"));
    focusCell(milk, "CODECUSTOM");
    list().setFocusedCellValue(list().columnByFieldName(QStringLiteral("CODECUSTOM")), QStringLiteral("MZ-77"));
    focusCell(other, "CODECUSTOM");
    QApplication::processEvents();
    EXPECT_TRUE(responder.shown().empty());
    // Only the changed column was written: the other user's description and weight, committed
    // after the list was read, survive.
    EXPECT_EQ(readOne(QStringLiteral("select CODECUSTOM from LISTWARES_EXT where IDWARES = 1")).toString(),
              QStringLiteral("MZ-77"));
    EXPECT_EQ(readOne(QStringLiteral("select DECRIPTION from LISTWARES_EXT where IDWARES = 1")).toString(),
              QStringLiteral("Ультрапастеризованное"));
    EXPECT_EQ(readOne(QStringLiteral("select WEIGHTNETTO from LISTWARES_EXT where IDWARES = 1")).toDouble(), 12.6);
    // After the write the list's row shows the other user's description too.
    EXPECT_EQ(list().rowValue(milk, QStringLiteral("DECRIPTION")).toString(),
              QStringLiteral("Ультрапастеризованное"));

    run(QStringLiteral("update LISTWARES_EXT set WEIGHTNETTO = 12.8 where IDWARES = 1; commit;"));
    focusCell(milk, "WEIGHTNETTO");
    // This time the other user's committed value is in the very column being changed, 12.8 against
    // the list's older value.
    list().setFocusedCellValue(list().columnByFieldName(QStringLiteral("WEIGHTNETTO")), 13.0);
    focusCell(other, "WEIGHTNETTO");
    QApplication::processEvents();
    // Exactly one message, the refusal; its text is checked only by its beginning.
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_TRUE(responder.shown().front().text.startsWith(
        QStringLiteral("Запись изменена или удалена другим пользователем")));
    EXPECT_EQ(readOne(QStringLiteral("select WEIGHTNETTO from LISTWARES_EXT where IDWARES = 1")).toDouble(), 12.8);
    // The refused edit is dropped from the list as well: the row shows the committed 12.8, not
    // 13.0.
    EXPECT_EQ(list().rowValue(milk, QStringLiteral("WEIGHTNETTO")).toDouble(), 12.8);
}

// An edited cell, then a click on another group with "Групповой просмотр" ticked:
// the reload leaves the row, so the row is written before the list is read again.
TEST_F(GoodsGroupTabTest, AnEditedRowIsWrittenBeforeTheListIsReloaded)
{
    groupView(true);
    focusGroup(111);
    const int milk = rowOfGoods(1);
    ASSERT_GE(milk, 0);
    focusCell(milk, "CODECUSTOM");
    list().setFocusedCellValue(list().columnByFieldName(QStringLiteral("CODECUSTOM")), QStringLiteral("MZ-77"));
    // With group view ticked, focusing 221 reloads the list; the edited row of 111 must be posted
    // first or its edit would be lost with the reload.
    focusGroup(221);
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_EQ(readOne(QStringLiteral("select CODECUSTOM from LISTWARES_EXT where IDWARES = 1")).toString(),
              QStringLiteral("MZ-77"));
    EXPECT_EQ(listedGoods(), (std::vector<int>{9, 10}));
}

// Closing the main window by its close box with an edited row not yet posted asks
// first: "Отмена" keeps the window open with the row still in edit, "Да" writes it.
TEST_F(GoodsGroupTabTest, ClosingTheMainWindowAsksAboutTheRowInEdit)
{
    groupView(true);
    focusGroup(111);
    const int milk = rowOfGoods(1);
    ASSERT_GE(milk, 0);
    focusCell(milk, "CODECUSTOM");
    list().setFocusedCellValue(list().columnByFieldName(QStringLiteral("CODECUSTOM")), QStringLiteral("MZ-77"));

    // The answer is set before the question is asked: the next question the program asks gets
    // Cancel.
    responder.answer(platform::ui::Button::Cancel);
    // close() returns false because the close was refused.
    EXPECT_FALSE(window->close());
    // window is a guarded pointer; it stays set because the window was not deleted.
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    // The goods row is still in edit, so the user's change is kept for later.
    EXPECT_TRUE(uniFDataModul->UniQryEditWares.isEditing());
    EXPECT_EQ(responder.messageTexts(), QStringList{QString::fromUtf8("Сохранить изменения?")});
    EXPECT_EQ(readOne(QStringLiteral("select CODECUSTOM from LISTWARES_EXT where IDWARES = 1")).toString(),
              QStringLiteral("MZ-11"));

    // From here on the question gets Yes, which posts the row and lets the close go on.
    responder.answer(platform::ui::Button::Yes);
    EXPECT_TRUE(window->close());
    // The window's deletion is queued, so the deferred deletes are delivered here before the
    // guarded pointer is checked for null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(readOne(QStringLiteral("select CODECUSTOM from LISTWARES_EXT where IDWARES = 1")).toString(),
              QStringLiteral("MZ-77"));
}

TEST_F(GoodsGroupTabTest, CtrlDCopiesTheCellIntoTheRowBelowAndFocusesIt)
{
    groupView(true);
    focusGroup(221);
    // Group 221 lists goods 9 and 10, so row 1 is the last row.
    ASSERT_EQ(list().rowCount(), 2);
    const QString top = list().rowValue(0, QStringLiteral("CODECUSTOM")).toString();
    const QString bottomGoods = list().rowValue(1, QStringLiteral("IDWARES")).toString();
    focusCell(0, "CODECUSTOM");
    // From row 0, column CODECUSTOM: the cell's value goes into the same column of row 1 and the
    // focus moves down with it.
    pressCtrlD();
    EXPECT_EQ(list().focusedRowIndex(), 1);
    EXPECT_EQ(list().focusedColumn()->fieldName(), QStringLiteral("CODECUSTOM"));
    EXPECT_EQ(list().rowValue(1, QStringLiteral("CODECUSTOM")).toString(), top);
    // The source row keeps its value; only the row below changes.
    EXPECT_EQ(list().rowValue(0, QStringLiteral("CODECUSTOM")).toString(), top);
    // On the last row there is no row below: nothing changes.
    pressCtrlD();
    EXPECT_EQ(list().focusedRowIndex(), 1);
    // Leaving the row writes the copied value.
    focusCell(0, "CODECUSTOM");
    QApplication::processEvents();
    EXPECT_EQ(
        readOne(QStringLiteral("select CODECUSTOM from LISTWARES_EXT where IDWARES = %1").arg(bottomGoods))
            .toString(),
        top);

    // A read-only column is not typed into: the focus moves, the value stays.
    const QString code = list().rowValue(1, QStringLiteral("CODEWARES")).toString();
    // CODEWARES is not editable (see the test at 775). Ctrl+D still moves the focus down but
    // writes nothing into it.
    focusCell(0, "CODEWARES");
    pressCtrlD();
    EXPECT_EQ(list().focusedRowIndex(), 1);
    EXPECT_EQ(list().rowValue(1, QStringLiteral("CODEWARES")).toString(), code);
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(GoodsGroupTabTest, ResetToBufferReplacesTheUsersGoodsSetWithTheListedGoods)
{
    // BUFFERDATA rows are (user, kind, id). This user gets goods 9 under kind 4 and id 2 under
    // kind 5, so the test can see kind 4 replaced and kind 5 left alone.
    run(QStringLiteral("insert into BUFFERDATA values (%1, 4, 9); insert into BUFFERDATA values (%1, 5, 2); "
                       "commit;")
            .arg(KorvelGlobalVar::UserId));
    // Set to 0 so that the command's setting it to 4 is visible below.
    KorvelGlobalVar::ObjectForABC = 0;
    groupView(true);
    // Group 110 lists goods 1 to 4, the set the command is expected to write.
    focusGroup(110);
    {
        // The cursor recorder is scoped to the trigger alone, so it covers only what the command
        // does. The test expects at least one change and an empty withoutWait() list.
        const support::StatementCursors cursors;
        tab->N44->trigger();
        EXPECT_GT(cursors.count(), 0);
        EXPECT_EQ(cursors.withoutWait(), QStringList{});
    }
    // No override cursor is left standing once the command is done.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_EQ(KorvelGlobalVar::ObjectForABC, 4);
    const QString user = QString::number(KorvelGlobalVar::UserId);
    // Kind 4 now holds exactly the listed goods: the earlier 9 is gone and 1 to 4 are there.
    EXPECT_EQ(
        readIds(QStringLiteral("select AID from BUFFERDATA where USERID = %1 and AOBJECT = 4").arg(user)),
        (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(
        readIds(QStringLiteral("select AID from BUFFERDATA where USERID = %1 and AOBJECT = 5").arg(user)),
        (std::vector<int>{2}))
        << "other kinds stay";
    // The popup offers both commands.
    QStringList captions;
    // The captions are compared in menu order and in full, so the popup must hold these two items
    // and no others.
    for (QAction* item : tab->PopupMenuGoodsList->actions())
        captions << item->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Сброс в буфер"), QStringLiteral("Сброс в Ecxel")}));
}

// The database refusing a row: the message comes with the normal cursor, and the
// set is left as the committed delete made it.
TEST_F(GoodsGroupTabTest, AFailedBufferWriteShowsItsMessageUnderTheNormalCursor)
{
    // Goods 9 goes into the kind 4 set, and a trigger refuses any insert with AID 3. The command
    // fails partway through group 110's goods 1 to 4. The trigger body holds semicolons, so the
    // script switches its terminator to ^ while creating it.
    run(QStringLiteral("insert into BUFFERDATA values (%1, 4, 9); commit;\n"
                       "create exception E_BUFFER_CLOSED 'буфер закрыт';\n"
                       "set term ^ ;\n"
                       "create trigger BUFFERDATA_NO_3 for BUFFERDATA before insert as\n"
                       "begin if (new.AID = 3) then exception E_BUFFER_CLOSED; end^\n"
                       "set term ; ^\n"
                       "commit;")
            .arg(KorvelGlobalVar::UserId));
    groupView(true);
    focusGroup(110);
    tab->N44->trigger();
    // One message only: the failure is reported once.
    ASSERT_EQ(responder.shown().size(), 1u);
    // The exception's text may come in the message itself or in its detail, so either passes.
    EXPECT_TRUE(responder.shown()[0].text.contains(QStringLiteral("буфер закрыт")) ||
                responder.shown()[0].detail.contains(QStringLiteral("буфер закрыт")))
        << responder.shown()[0].text.toStdString();
    // The cursor recorded when the message was shown is none, so the message came under the normal
    // cursor.
    EXPECT_EQ(responder.shown()[0].cursor, std::nullopt);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Goods 9 is gone because the delete was committed, and none of the new rows stayed, so the
    // kind 4 set is empty.
    EXPECT_EQ(readIds(QStringLiteral("select AID from BUFFERDATA where USERID = %1 and AOBJECT = 4")
                          .arg(KorvelGlobalVar::UserId)),
              std::vector<int>{});
}

TEST_F(GoodsGroupTabTest, ResetToExcelWritesTheListThroughTheWindowsGridExport)
{
    groupView(true);
    focusGroup(221);
    // The next file dialog is answered with this path.
    responder.answerPath(folder.path() + QStringLiteral("/goods.xls"));
    tab->ExportToExcel->trigger();
    ASSERT_EQ(responder.shown().size(), 1u);
    // The single shown item is the file dialog, and its name identifies the export.
    EXPECT_EQ(responder.shown()[0].file.fileName, QStringLiteral("GridToECXEL"));
    QProcess python;
    // The workbook is read back from goods.xlsx with openpyxl. The first three columns of each row
    // are printed joined by '|', and an empty cell prints as Python's None.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl,sys\n"
                                 "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "for r in ws.iter_rows(max_col=3):\n"
                                 "    print('|'.join(str(c.value) for c in r))"),
                  folder.path() + QStringLiteral("/goods.xlsx")});
    // The child process gets up to 20 seconds; a timeout fails here instead of reading partial
    // output.
    ASSERT_TRUE(python.waitForFinished(20000));
    const QStringList rows = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split('\n');
    // One header row and one row for each of group 221's two goods.
    ASSERT_EQ(rows.size(), 3) << rows.join('/').toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("Запрет заказа|Товар|Код товара"));
    // The goods rows are sorted before comparing, so the export's row order does not matter.
    QStringList goods = rows.mid(1);
    goods.sort();
    // The flag shows its item's text; a flag without an item (4, new goods on order) stays empty.
    EXPECT_EQ(goods, (QStringList{QStringLiteral("None|Чай черный 100 пак.|Б-003"),
                                  QStringLiteral("Запрет|Чай зеленый 25 пак.|Б-004")}));
}

TEST_F(GoodsGroupTabTest, HiddenSaveAndCancelApplyOrDropTheGoodsEditorsCachedEdits)
{
    platform::dataset::Query& editor = KorvelDataModule->IBQueryEditWares;
    // The goods editor query is opened on group 111, which holds goods 1 and 2.
    editor.paramByName(QStringLiteral("ingroup")).setInt32(111);
    editor.open();
    ASSERT_TRUE(editor.locate(QStringLiteral("IDWARES"), {1}));
    editor.edit();
    editor.fieldByName(QStringLiteral("DECRIPTION")).setValue(QStringLiteral("Ультрапастеризованное"));
    // post() keeps the edit cached in the query, so the separate connection still reads the old
    // description below.
    editor.post();
    const QString sql = QStringLiteral("select DECRIPTION from LISTWARES_EXT where IDWARES = 1");
    EXPECT_EQ(readOne(sql).toString(), QStringLiteral("Пастеризованное"));
    // The hidden save button can still be clicked from code; it applies the cached edit and
    // commits.
    tab->cxButtonSaveWares->click();
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_EQ(readOne(sql).toString(), QStringLiteral("Ультрапастеризованное"));
    EXPECT_TRUE(KorvelDataModule->IBTransactionEditWares.isActive()) << "the commit keeps the transaction";

    ASSERT_TRUE(editor.locate(QStringLiteral("IDWARES"), {2}));
    editor.edit();
    editor.fieldByName(QStringLiteral("DECRIPTION")).setValue(QStringLiteral("Отменено"));
    editor.post();
    // Cancel drops the cached edit of goods 2: nothing is pending, the query shows the old text
    // again and the table never changed.
    tab->cxButtonCancelWares->click();
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_FALSE(editor.updatesPending());
    ASSERT_TRUE(editor.locate(QStringLiteral("IDWARES"), {2}));
    EXPECT_EQ(editor.fieldByName(QStringLiteral("DECRIPTION")).asString(), QStringLiteral("Пастеризованное"));
    EXPECT_EQ(readOne(QStringLiteral("select DECRIPTION from LISTWARES_EXT where IDWARES = 2")).toString(),
              QStringLiteral("Пастеризованное"));
    EXPECT_TRUE(KorvelDataModule->IBTransactionEditWares.isActive()) << "the rollback keeps the transaction";
    // The commands are on the page but hidden.
    for (QPushButton* button : {tab->cxButtonRefreshWares, tab->cxButtonEditWares, tab->cxButtonSaveWares,
                                tab->cxButtonCancelWares, tab->cxButtonSynchronizeWares})
        EXPECT_FALSE(button->isVisible()) << button->text().toStdString();
}

// "Запомнить" whose commit the database refuses (a commit-time check): the reason is
// shown, every edit stays pending with the list showing it, the table keeps its
// values; once the refused value is corrected the next "Запомнить" stores both.
TEST_F(GoodsGroupTabTest, ASaveWhoseCommitFailsKeepsEveryCachedEditPending)
{
    // The commit-time trigger divides by zero whenever any description equals the refused text, so
    // a commit holding that value fails while the same statements succeed earlier.
    run(QStringLiteral("set term ^ ;\n"
                       "create trigger REFUSE_GOODS_COMMIT on transaction commit as\n"
                       "declare variable n integer;\n"
                       "begin\n"
                       "  if (exists (select 1 from LISTWARES_EXT where DECRIPTION = 'Отказ')) then n = 1 / 0;\n"
                       "end^\n"
                       "set term ; ^\ncommit;"));
    // A database trigger works on the attachments made after it.
    KorvelDataModule->IBDatabase1.close();
    platform::dataset::Query& editor = KorvelDataModule->IBQueryEditWares;
    editor.paramByName(QStringLiteral("ingroup")).setInt32(111);
    editor.open();
    // Each call finds the goods, edits its description and posts it into the query's cache. An
    // ASSERT inside returns from the lambda only.
    const auto type = [&editor](int goods, const char* text) {
        ASSERT_TRUE(editor.locate(QStringLiteral("IDWARES"), {goods}));
        editor.edit();
        editor.fieldByName(QStringLiteral("DECRIPTION")).setValue(QString::fromUtf8(text));
        editor.post();
    };
    const auto storedText = [this](int goods) {
        return readOne(QStringLiteral("select DECRIPTION from LISTWARES_EXT where IDWARES = %1").arg(goods))
            .toString();
    };
    // The stored descriptions before any edit, so the failed save can be shown to have changed
    // nothing.
    const QString first = storedText(1);
    const QString second = storedText(2);
    type(1, "Отказ");
    type(2, "Ультрапастеризованное");
    tab->cxButtonSaveWares->click();

    // The database's division error reaches the user as this translated message.
    EXPECT_EQ(responder.messageTexts(), QStringList{QStringLiteral("Деление на ноль при расчёте в базе данных.")});
    // The record is cleared so the second save's check sees only what that save shows.
    responder.clear();
    // Both cached edits stay pending, including the one that was not itself refused.
    EXPECT_EQ(editor.pendingUpdateCount(), 2);
    EXPECT_EQ(editor.fieldByName(QStringLiteral("DECRIPTION")).valueAt(editor.findRow(QStringLiteral("IDWARES"), {1})),
              QStringLiteral("Отказ"));
    EXPECT_EQ(storedText(1), first);
    EXPECT_EQ(storedText(2), second);

    // Replacing the refused value leaves two pending edits, and this save commits them together.
    type(1, "Стерилизованное");
    tab->cxButtonSaveWares->click();
    EXPECT_TRUE(responder.messageTexts().isEmpty());
    EXPECT_FALSE(editor.updatesPending());
    EXPECT_EQ(storedText(1), QStringLiteral("Стерилизованное"));
    EXPECT_EQ(storedText(2), QStringLiteral("Ультрапастеризованное"));
}

TEST_F(GoodsGroupTabTest, HiddenEditRefreshAndSynchronizeCommands)
{
    // The edit command shows cancel and synchronize but not save, and puts the grid's level tabs
    // on top.
    tab->cxButtonEditWares->click();
    EXPECT_TRUE(tab->cxButtonCancelWares->isVisible());
    EXPECT_TRUE(tab->cxButtonSynchronizeWares->isVisible());
    EXPECT_FALSE(tab->cxButtonSaveWares->isVisible());
    EXPECT_TRUE(tab->cxGrid6->tabBar()->isVisible()) << "the level tabs go on top";

    // "Обновить товары" reads the list again: a change made elsewhere appears.
    groupView(true);
    focusGroup(221);
    // The change is committed over another connection; the list still shows the value it read
    // earlier until it is read again.
    run(QStringLiteral("update LISTWARES_EXT set CODECUSTOM = 'BI-99' where IDWARES = 9; commit;"));
    EXPECT_EQ(list().rowValue(rowOfGoods(9), QStringLiteral("CODECUSTOM")).toString(),
              QStringLiteral("BI-09"));
    tab->cxButtonRefreshWares->click();
    EXPECT_EQ(list().rowValue(rowOfGoods(9), QStringLiteral("CODECUSTOM")).toString(),
              QStringLiteral("BI-99"));

    // "Синхронизация" works inside the goods editor's transaction: others see its
    // rows once "Запомнить" commits.
    run(QStringLiteral("insert into LISTWARES (ID, NAME, CODEWARES, EANCODE, WARESGROUP, EDIZ) "
                       "values (11, 'Чай травяной', 'Б-005', '4600000000110', 221, 'шт'); commit;"));
    // Goods 11 is committed to LISTWARES for group 221 but has no LISTWARES_EXT row yet.
    const QString sql = QStringLiteral("select count(*) from LISTWARES_EXT where IDWARES = 11");
    // Synchronize adds the missing row inside the editor's transaction, so the separate connection
    // still counts 0.
    tab->cxButtonSynchronizeWares->click();
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_EQ(readOne(sql).toInt(), 0);
    // The save commits that transaction and the row becomes visible to others.
    tab->cxButtonSaveWares->click();
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_EQ(readOne(sql).toInt(), 1);
}

// The tree's hidden columns and the hidden level stay out of sight, also once
// "Редактировать товарный список" puts the level tabs on top.
TEST_F(GoodsGroupTabTest, TheHiddenTreeColumnsAndTheHiddenLevelStayHidden)
{
    // This local shadows the fixture's tree() accessor for the rest of the test.
    platform::grid::TreeList& tree = *tab->cxDBTreeListGroupWares;
    const std::tuple<const char*, const char*, bool> columns[] = {
        {"NAME", "Наименование", true}, {"ID", "ID", false},         {"GROUP", "Группа", false},
        {"GRLEVEL", "GRLEVEL", false},  {"GRTYPE", "GRTYPE", false},
    };
    // The count is checked first so the loop's indexing into columns stays in range.
    ASSERT_EQ(tree.columnCount(), int(std::size(columns)));
    for (int i = 0; i < tree.columnCount(); ++i) {
        const auto& [field, caption, visible] = columns[i];
        EXPECT_EQ(tree.columnFieldName(i), QString::fromLatin1(field));
        EXPECT_EQ(tree.columnCaption(i), QString::fromUtf8(caption));
        EXPECT_EQ(tree.isColumnVisible(i), visible) << field;
        // Both the tree list's own flag and the underlying QTreeView must agree, so a column
        // hidden in one but shown in the other fails.
        EXPECT_EQ(tree.treeView()->isColumnHidden(i), !visible) << field;
    }
    // The hidden values are there for code: "Чай" (221) lies under 220 at level 3.
    const int node = tree.nodeOfRecord(groups().findRow(QStringLiteral("ID"), {221}));
    ASSERT_GE(node, 0);
    EXPECT_EQ(tree.nodeText(node, 0), QStringLiteral("Чай"));
    EXPECT_EQ(tree.nodeText(node, 1), QStringLiteral("221"));
    EXPECT_EQ(tree.nodeText(node, 2), QStringLiteral("220"));
    EXPECT_EQ(tree.nodeText(node, 3), QStringLiteral("3"));

    platform::grid::Grid& grid = *tab->cxGrid6;
    // Level 0 holds the goods list and level 1 the hidden goods-list level.
    ASSERT_EQ(grid.levelCount(), 2);
    EXPECT_EQ(grid.level(1)->caption(), QStringLiteral("Товарный список"));
    EXPECT_FALSE(grid.level(1)->isVisible());
    // The hidden level's view is bound to the goods-with-owner-group source; a cast to anything
    // else gives null and fails here.
    auto* records = qobject_cast<platform::grid::DataSourceRecords*>(tab->cxGrid6DBTableView1->recordSource());
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records->dataSource(), &KorvelDataModule->DSWaresWithOnwerGroup);
    EXPECT_NE(tab->cxGrid6DBTableView1->columnByFieldName(QStringLiteral("OUTWARES")), nullptr);
    // After the edit command puts the tab bar on top, the hidden level's tab stays hidden and
    // level 0 stays active.
    tab->cxButtonEditWares->click();
    EXPECT_TRUE(grid.tabBar()->isVisible());
    EXPECT_TRUE(grid.tabBar()->isTabVisible(0));
    EXPECT_FALSE(grid.tabBar()->isTabVisible(1));
    EXPECT_EQ(grid.activeLevel(), grid.level(0));
}

TEST_F(GoodsGroupTabTest, TheListHasItsColumnsAndTextsAndTheScreenshotIsTaken)
{
    QStringList captions;
    for (int c = 0; c < list().columnCount(); ++c)
        captions << list().column(c)->caption();
    // The list has 15 columns; only the first and last captions are checked.
    EXPECT_EQ(captions.size(), 15);
    EXPECT_EQ(captions.front(), QStringLiteral("Запрет заказа"));
    EXPECT_EQ(captions.back(), QStringLiteral("Название оригинальное от поставщика"));
    EXPECT_EQ(list().noDataText(), QStringLiteral("Нет данных для представления"));
    EXPECT_EQ(list().headerHeight(), 40);
    // The goods and code columns cannot be edited, while the pack column can.
    EXPECT_FALSE(list().columnByFieldName(QStringLiteral("IDWARES"))->isEditable());
    EXPECT_FALSE(list().columnByFieldName(QStringLiteral("CODEWARES"))->isEditable());
    EXPECT_TRUE(list().columnByFieldName(QStringLiteral("PACKWARES"))->isEditable());
    // The tree holds 12 groups under two top groups.
    EXPECT_EQ(tree().nodeCount(), 12);
    EXPECT_EQ(tree().topNodes().size(), 2u);
    // The screenshot is taken only when KORVEL_SCREENSHOT_DIR names a directory. The window is
    // restored and sized first so the picture has a fixed size.
    if (const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR"); !dir.isEmpty()) {
        groupView(true);
        focusGroup(110);
        window->showNormal();
        window->resize(1282, 738);
        QCoreApplication::processEvents();
        window->grab().save(dir + QStringLiteral("/goods-group-page.png"));
    }
}

// The width that shows a column's longest text down the list's rows.
int longestTextWidth(const TableView& view, const QString& field)
{
    // Widths are measured in the table widget's own font, the one its cells are drawn in.
    const QFontMetrics metrics = view.tableWidget()->fontMetrics();
    int widest = 0;
    for (int row = 0; row < view.rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(view.rowDisplayText(row, field)));
    // A list with no rows gives 0.
    return widest;
}

TEST_F(GoodsGroupTabTest, TheGoodsColumnFitsItsLongestNameAndKeepsTheUsersWidthAfterAReload)
{
    groupView(true);
    // Focusing 111 and then 100 reloads the list from two goods to six, so the column is fitted
    // after a reload, not only on first fill.
    focusGroup(111);
    focusGroup(100);
    QApplication::processEvents();
    ASSERT_EQ(listedGoods(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    const QString goodsField = QStringLiteral("IDWARES");
    platform::grid::GridColumn* goods = list().columnByFieldName(goodsField);
    ASSERT_NE(goods, nullptr);
    // The name and its cell's margins, whole.
    EXPECT_GE(goods->width(), longestTextWidth(list(), goodsField) + 6);

    // The user widens the column by its header's edge; another group's list keeps that width.
    QHeaderView* header = list().tableWidget()->horizontalHeader();
    const int section = list().indexOf(goods);
    // The edge is the section's last pixel in viewport coordinates, where a press grabs the resize
    // handle.
    const int edge = header->sectionViewportPosition(section) + header->sectionSize(section) - 1;
    const int fitted = goods->width();
    support::dragMouse(header->viewport(), QPoint(edge, header->height() / 2),
                       QPoint(edge + 80, header->height() / 2));
    // Dragging the edge 80 pixels to the right widens the column by exactly 80.
    EXPECT_EQ(goods->width(), fitted + 80);
    focusGroup(221);
    QApplication::processEvents();
    ASSERT_EQ(listedGoods(), (std::vector<int>{9, 10}));
    // Reloading with group 221's shorter names keeps the user's width; the column is not fitted
    // again.
    EXPECT_EQ(goods->width(), fitted + 80);
    // The header section agrees with the column object, so the width the user set is also the one
    // drawn.
    EXPECT_EQ(header->sectionSize(section), fitted + 80);
}

} // namespace
