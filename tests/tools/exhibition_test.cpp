// The display minimums and stop list window on a copy of the fixture: its lists,
// edits written at once, the commands on selected rows, the group mode, the
// recomputation of the minimums by UPDATEWARESTOEXHIBITION, the goods of a view
// into the data buffer, and its opening from the main window.
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "platform/db/script.h"
#include "platform/grid/grid.h"
#include "platform/grid/gridcolumn.h"
#include "platform/grid/tableview.h"
#include "platform/grid/treelist.h"
#include "support/responder.h"
#include "support/statementcursors.h"
#include "support/testdatabase.h"
#include "support/widgets.h"
#include "tests/data/sharedstate.h"
#include "tests/tools/assortmentfixture.h"
#include "tests/workspace/programfixture.h"
#include "tools/TavranoWaresToExhibition.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <gtest/gtest.h>
#include <memory>

namespace {

using platform::grid::TableView;
using support::q;

// Fixture for the exhibition window. Each test opens the window itself through open(), and most
// fill the minimums first through insertMinimums().
class Exhibition : public support::AssortmentTest
{
protected:
    // SetUp resets the chosen group and gives the window a fresh lookup data module.
    void SetUp() override
    {
        AssortmentTest::SetUp();
        // The group mode test checks this global after focusing group 120, so it starts from 0 in
        // every test rather than from a value left by an earlier test.
        ExhibitionChoiceGroupId = 0;
        // The fixture owns the module through lookups. The global FBDataModul only points at it,
        // so both must be replaced together, as the failure test does when it rebuilds the module.
        lookups = std::make_unique<TFBDataModul>();
        FBDataModul = lookups.get();
        lookups->UniQryListTypePriceInit.open();
    }
    void TearDown() override
    {
        // The window is destroyed before the base fixture tears down, while the data module and
        // database it reads are still in place.
        window.reset();
        AssortmentTest::TearDown();
    }

    // Display minimums of three rows: shop 2 with goods 1 and 2, shop 3 with goods 5.
    void insertMinimums()
    {
        // The rows are laid out as IDPLACE, IDWARES, MINOST, DISTRIBUTEOST, STATUSWARES,
        // STATUSUPDATE, matching the columns the later tests read back with their concatenated
        // selects. Every row starts with STATUSUPDATE 'Y'.
        run(QStringLiteral(
            "insert into LISTWARESTOEXHIBITION values (2, 1, 6, 2, 'O', 'Y');\n"
            "insert into LISTWARESTOEXHIBITION values (2, 2, 3, 0, 'O', 'Y');\n"
            "insert into LISTWARESTOEXHIBITION values (3, 5, 4, 1, 'N', 'Y');\ncommit;"));
    }

    // Replaces any earlier window and shows the new one. processEvents lets the work queued by
    // showing it run before the test reads the lists.
    TFrmTavranoWaresToExhibition& open()
    {
        window = std::make_unique<TFrmTavranoWaresToExhibition>();
        window->show();
        QApplication::processEvents();
        return *window;
    }

    // std::unique drops only adjacent repeats, so this works only when a view keeps each goods'
    // rows together. For example, {1, 1, 1, 2, 2, 2} becomes {1, 2}, but {1, 2, 1} stays
    // unchanged.
    static QList<int> distinct(QList<int> goods)
    {
        goods.erase(std::unique(goods.begin(), goods.end()), goods.end());
        return goods;
    }
    void focusGroup(int id)
    {
        // findRow gives a negative index when the group ID is not in the lookup. The assertion
        // stops the helper there instead of focusing a bad record.
        const int record = window->pFIBDSLookupWaresgroupAll.findRow(QStringLiteral("ID"), {id});
        ASSERT_GE(record, 0);
        window->cxDBTreeListGroupWares->setFocusedRecord(record);
        QApplication::processEvents();
    }
    int ordering(int goods) const
    {
        // Reads the stop-list flag straight from the table, so the commands are checked against
        // what was written and not against what the grid shows.
        return stored(QStringLiteral("select ORDERINGENABLE from LISTWARES_EXT where IDWARES = %1").arg(goods))
            .toInt();
    }

    std::unique_ptr<TFrmTavranoWaresToExhibition> window;
};

// The first open shows both grid levels, the group tree and the shop and status lookups rendered
// as text.
TEST_F(Exhibition, OpensBothListsAndTheGroupTreeWithTheirCaptions)
{
    insertMinimums();
    // Counts the statements run while the window opens, and records any that ran without the wait
    // cursor.
    support::StatementCursors cursors;
    TFrmTavranoWaresToExhibition& w = open();
    // The lists of the whole chain load under the wait cursor.
    EXPECT_GE(cursors.count(), 3);
    EXPECT_EQ(cursors.withoutWait(), QStringList());
    EXPECT_EQ(w.windowTitle(), q("Минимальное количество товарных позиций по торговым точкам"));
    ASSERT_EQ(w.cxGrid1->levelCount(), 2);
    EXPECT_EQ(w.cxGrid1->level(0)->caption(), q("Товары на выставку"));
    EXPECT_EQ(w.cxGrid1->level(1)->caption(), q("Стоп лист по товарам"));
    EXPECT_TRUE(w.pFIBDSSelectExhibitionWares.isActive());
    EXPECT_TRUE(w.pFIBDSStopListOfAllWares.isActive());
    EXPECT_TRUE(w.pFIBDSLookupWaresgroupAll.isActive());
    // The group list opens only in group mode, so it stays closed on a plain open.
    EXPECT_FALSE(w.pFIBDSSelectWaresForGroup.isActive());
    EXPECT_EQ(w.cxDBTreeListGroupWares->nodeCount(), 12);

    const TableView& exhibition = *w.cxGrid1DBTableView1;
    ASSERT_EQ(exhibition.rowCount(), 3);
    // Sorted by the shop's name; the shop is shown by name.
    EXPECT_EQ(exhibition.rowDisplayText(0, QStringLiteral("IDPLACE")), q("Магазин №1 (ул. Ленина)"));
    EXPECT_EQ(exhibition.rowDisplayText(2, QStringLiteral("IDPLACE")), q("Магазин №2 (пр. Мира)"));
    // Rows are located by goods ID rather than by index, because the sort by shop name fixes only
    // the order of shops.
    const int bread = rowOf(exhibition, "IDWARES", 5);
    EXPECT_EQ(exhibition.rowDisplayText(bread, QStringLiteral("NAME")), q("Хлеб Бородинский"));
    EXPECT_EQ(exhibition.rowDisplayText(bread, QStringLiteral("STATUSWARES")), q("Новый"));
    EXPECT_EQ(exhibition.rowDisplayText(bread, QStringLiteral("STATUSUPDATE")), q("Разрешено"));
    // The goods ID is hidden and the name is read-only, while the minimum stays editable.
    EXPECT_FALSE(exhibition.columnByFieldName(QStringLiteral("IDWARES"))->isVisible());
    EXPECT_FALSE(exhibition.columnByFieldName(QStringLiteral("NAME"))->isEditable());
    EXPECT_TRUE(exhibition.columnByFieldName(QStringLiteral("MINOST"))->isEditable());

    const TableView& stopList = *w.cxGrid1DBTableView3;
    ASSERT_EQ(stopList.rowCount(), 10);
    EXPECT_EQ(stopList.footerText(0), q("Количество строк:=10"));
    const QStringList flags = {q("Разрешено"), q("Запрет"), q("Новинки"), q("Заказ новинок")};
    // The first element is a full std::pair so the braced list deduces pair<int, int> for the
    // rest. Each goods is checked against the display text at its index in flags.
    for (auto [goods, flag] : {std::pair{1, 0}, {10, 1}, {8, 2}, {9, 3}})
        EXPECT_EQ(stopList.rowDisplayText(rowOf(stopList, "IDWARES", goods), QStringLiteral("ORDERINGENABLE")),
                  flags[flag])
            << goods;
}

// An edit is kept in the row buffer until focus leaves the row. Only then is it posted, so the
// database is read after the move.
TEST_F(Exhibition, AnEditedMinimumIsWrittenWhenTheRowIsLeft)
{
    insertMinimums();
    TFrmTavranoWaresToExhibition& w = open();
    TableView& view = *w.cxGrid1DBTableView1;
    const int row = rowOf(view, "IDWARES", 2);
    view.setFocusedRowIndex(row);
    view.setFocusedCellValue(view.columnByFieldName(QStringLiteral("MINOST")), 12);
    view.setFocusedCellValue(view.columnByFieldName(QStringLiteral("DISTRIBUTEOST")), 5);
    // Any row other than the edited one will do; a goods-2 row at index 0 falls back to index 1.
    view.setFocusedRowIndex(row == 0 ? 1 : 0);
    EXPECT_EQ(stored(QStringLiteral("select MINOST || '/' || DISTRIBUTEOST from LISTWARESTOEXHIBITION "
                                    "where IDPLACE = 2 and IDWARES = 2"))
                  .toString(),
              QStringLiteral("12/5"));
    // The neighbour of the same shop is untouched.
    EXPECT_EQ(stored(QStringLiteral("select MINOST from LISTWARESTOEXHIBITION where IDPLACE = 2 and IDWARES = 1"))
                  .toInt(),
              6);
}

// Each of N6 to N9 writes its own ORDERINGENABLE value, from 1 to 4, to the selected stop-list
// rows.
TEST_F(Exhibition, TheStopListCommandsSetTheFlagOfTheSelectedRowsOnly)
{
    struct Case
    {
        // A pointer to member lets one loop trigger each action on the same window through
        // w.*c.item.
        QAction* TFrmTavranoWaresToExhibition::*item;
        int flag;
    };
    const Case cases[] = {{&TFrmTavranoWaresToExhibition::N6, 1},
                          {&TFrmTavranoWaresToExhibition::N7, 2},
                          {&TFrmTavranoWaresToExhibition::N8, 3},
                          {&TFrmTavranoWaresToExhibition::N9, 4}};
    TFrmTavranoWaresToExhibition& w = open();
    TableView& view = *w.cxGrid1DBTableView3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        // The selection is rebuilt in every pass, so each command acts on exactly goods 3 and 6.
        // The earlier pass's write is simply overwritten.
        view.clearSelection();
        view.selectRow(rowOf(view, "IDWARES", 3));
        view.selectRow(rowOf(view, "IDWARES", 6));
        support::trigger(w.*c.item);
        EXPECT_EQ(ordering(3), c.flag);
        EXPECT_EQ(ordering(6), c.flag);
        // Goods not selected keep their flags.
        EXPECT_EQ(ordering(8), 3);
        EXPECT_EQ(ordering(10), 2);
    }
}

// N3 forbids and N4 allows the selected exhibition rows, and N2 selects every row. With nothing
// selected, N3 must not fall back to the focused row.
TEST_F(Exhibition, ForbiddingWithoutASelectionChangesNothingAndSelectAllTakesEveryRow)
{
    insertMinimums();
    TFrmTavranoWaresToExhibition& w = open();
    const auto forbidden = [&] {
        return stored(QStringLiteral("select count(*) from LISTWARESTOEXHIBITION where STATUSUPDATE = 'N'")).toInt();
    };
    w.cxGrid1DBTableView1->clearSelection();
    support::trigger(w.N3);
    EXPECT_EQ(forbidden(), 0);
    support::trigger(w.N2);
    EXPECT_EQ(w.cxGrid1DBTableView1->selectedRowIndexes().size(), 3u);
    support::trigger(w.N3);
    // After N2 and N3, all three rows hold STATUSUPDATE 'N'. N4 on goods 5 alone brings the count
    // back to 2.
    EXPECT_EQ(forbidden(), 3);
    w.cxGrid1DBTableView1->clearSelection();
    w.cxGrid1DBTableView1->selectRow(rowOf(*w.cxGrid1DBTableView1, "IDWARES", 5));
    support::trigger(w.N4);
    EXPECT_EQ(forbidden(), 2);
    EXPECT_EQ(stored(QStringLiteral("select STATUSUPDATE from LISTWARESTOEXHIBITION where IDWARES = 5")).toString(),
              QStringLiteral("Y"));
}

// A bulk command leaves its last row in edit; closing the window right after must
// write it rather than drop it.
TEST_F(Exhibition, TheLastRowOfABulkCommandIsWrittenWhenTheWindowClosesAtOnce)
{
    // No minimums are inserted here; only the stop list is used.
    TFrmTavranoWaresToExhibition& w = open();
    TableView& view = *w.cxGrid1DBTableView3;
    view.clearSelection();
    view.selectRow(rowOf(view, "IDWARES", 7));
    // N7 writes flag 2, as in the cases of the stop-list test, to the single selected goods 7.
    support::trigger(w.N7);
    // cxButton1 closes the dialog as accepted. The flag must already be stored, and both lists
    // closed, once it returns.
    support::click(&w, QStringLiteral("cxButton1"));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(ordering(7), 2);
    EXPECT_FALSE(w.pFIBDSStopListOfAllWares.isActive());
    EXPECT_FALSE(w.pFIBDSSelectExhibitionWares.isActive());
}

// Every update of the exhibition rows is logged with the transaction that made it.
constexpr auto kLogTransactions =
    "create table EXHIBITION_WRITES (IDPLACE integer, IDWARES integer, TX bigint);\n"
    "set term ^ ;\n"
    "create trigger EXHIBITION_WRITES_LOG for LISTWARESTOEXHIBITION after update as\n"
    "begin\n"
    "  insert into EXHIBITION_WRITES values (new.IDPLACE, new.IDWARES, current_transaction);\n"
    "end^\n"
    "set term ; ^\n"
    "commit;";

// "Выделить все" and "Поставить запрет" write every row once, in one transaction
// that is committed once, under the wait cursor; the rows stay selected, so
// "Разрешить поставку" right after acts on all of them again.
TEST_F(Exhibition, ABulkCommandWritesTheSelectedRowsInOneCommitAndKeepsTheSelection)
{
    // The log table and trigger are created before the window opens, so every write the window
    // makes is recorded.
    insertMinimums();
    run(QString::fromLatin1(kLogTransactions));
    TFrmTavranoWaresToExhibition& w = open();
    TableView& view = *w.cxGrid1DBTableView1;
    std::vector<bool> waiting;
    // Runs before each row is posted and notes whether the wait cursor is up at that moment. Three
    // rows give three entries, all of which must be true.
    w.pFIBDSSelectExhibitionWares.events.beforePost = [&](platform::dataset::Dataset&) {
        waiting.push_back(QApplication::overrideCursor() != nullptr &&
                          QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    };
    support::trigger(w.N2);
    // The record numbers are kept so the selection after the command can be compared regardless of
    // order.
    const std::vector<int> selected = view.selectedRecords();
    ASSERT_EQ(selected.size(), 3u);

    support::trigger(w.N3);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from LISTWARESTOEXHIBITION where STATUSUPDATE = 'N'")).toInt(), 3);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from EXHIBITION_WRITES")).toInt(), 3);
    EXPECT_EQ(stored(QStringLiteral("select count(distinct TX) from EXHIBITION_WRITES")).toInt(), 1);
    EXPECT_EQ(waiting, std::vector<bool>(3, true));
    // The override cursor must be restored once the command ends, leaving no cursor on the stack.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    std::vector<int> after = view.selectedRecords();
    std::sort(after.begin(), after.end());
    std::vector<int> before = selected;
    std::sort(before.begin(), before.end());
    EXPECT_EQ(after, before);
    // The last row must be posted, not left in edit.
    EXPECT_FALSE(w.pFIBDSSelectExhibitionWares.isEditing());
    for (int row = 0; row < view.rowCount(); ++row)
        EXPECT_EQ(view.rowDisplayText(row, QStringLiteral("STATUSUPDATE")), q("Запрещено")) << row;

    // With the selection kept, N4 reaches all three rows again. That means three more writes in a
    // second transaction: six writes and two distinct TX values.
    support::trigger(w.N4);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from LISTWARESTOEXHIBITION where STATUSUPDATE = 'Y'")).toInt(), 3);
    EXPECT_EQ(stored(QStringLiteral("select count(distinct TX) from EXHIBITION_WRITES")).toInt(), 2);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from EXHIBITION_WRITES")).toInt(), 6);
}

// A write refused on one row, or a commit refused at its end: no row is changed in
// the database or in the window, the reason is shown, and the selection stays.
TEST_F(Exhibition, AFailedBulkCommandLeavesEveryRowAsItWas)
{
    // Each case installs a different database fault, then runs the same select-all and forbid.
    struct Case
    {
        const char* name;
        const char* fault;
    };
    // The first case fails the update of goods 2 before it is written. The second lets all three
    // updates pass and raises the exception in a database trigger when the transaction commits.
    const Case cases[] = {
        {"a row's update refused",
         "create exception EXHIBITION_REFUSED 'Запрет для этой позиции не разрешён';\n"
         "set term ^ ;\n"
         "create trigger EXHIBITION_REFUSE for LISTWARESTOEXHIBITION before update as\n"
         "begin\n"
         "  if (new.IDWARES = 2 and new.STATUSUPDATE = 'N') then exception EXHIBITION_REFUSED;\n"
         "end^\n"
         "set term ; ^\ncommit;"},
        {"the commit refused",
         "create exception EXHIBITION_REFUSED 'Запрет для этой позиции не разрешён';\n"
         "set term ^ ;\n"
         "create trigger EXHIBITION_REFUSE on transaction commit as\n"
         "begin\n"
         "  if (exists(select 1 from LISTWARESTOEXHIBITION where IDWARES = 2 and STATUSUPDATE = 'N')) then\n"
         "    exception EXHIBITION_REFUSED;\n"
         "end^\n"
         "set term ; ^\ncommit;"},
    };
    insertMinimums();
    // The responder catches the message boxes shown during the command, so their text can be read.
    // It is cleared before each case, so each case counts only its own message.
    support::Responder responder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window and the module's connection go before the database is changed.
        window.reset();
        FBDataModul = nullptr;
        lookups.reset();
        // The trigger is dropped before the exception it raises, and each drop runs only if the
        // object exists. This lets the first pass, and any later pass, start with neither object
        // in place.
        run(QStringLiteral("set term ^ ;\nexecute block as begin\n"
                           "  if (exists(select 1 from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'EXHIBITION_REFUSE')) then\n"
                           "    execute statement 'drop trigger EXHIBITION_REFUSE';\n"
                           "  if (exists(select 1 from RDB$EXCEPTIONS where RDB$EXCEPTION_NAME = 'EXHIBITION_REFUSED')) then\n"
                           "    execute statement 'drop exception EXHIBITION_REFUSED';\n"
                           "end^\nset term ; ^\ncommit;"));
        run(QString::fromUtf8(c.fault));
        // The module is rebuilt the same way SetUp builds it, after the fault is installed.
        lookups = std::make_unique<TFBDataModul>();
        FBDataModul = lookups.get();
        lookups->UniQryListTypePriceInit.open();
        responder.clear();

        TFrmTavranoWaresToExhibition& w = open();
        TableView& view = *w.cxGrid1DBTableView1;
        support::trigger(w.N2);
        support::trigger(w.N3);
        // Either fault must leave no row with 'N' stored: the three updates are undone together.
        EXPECT_EQ(stored(QStringLiteral("select count(*) from LISTWARESTOEXHIBITION where STATUSUPDATE = 'N'")).toInt(),
                  0);
        // Exactly one message is shown, and it carries the text of the raised exception.
        ASSERT_EQ(responder.messageTexts().size(), 1);
        EXPECT_TRUE(responder.messageTexts().front().contains(q("Запрет для этой позиции не разрешён")))
            << responder.messageTexts().front().toStdString();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(w.pFIBDSSelectExhibitionWares.isEditing());
        // No cached update may be left waiting, so the window holds no unwritten change after the
        // failure.
        EXPECT_FALSE(w.pFIBDSSelectExhibitionWares.updatesPending());
        ASSERT_EQ(view.rowCount(), 3);
        for (int row = 0; row < view.rowCount(); ++row)
            EXPECT_EQ(view.rowDisplayText(row, QStringLiteral("STATUSUPDATE")), q("Разрешено")) << row;
        // The selection of all three rows survives the failure, as after a successful command.
        EXPECT_EQ(view.selectedRecords().size(), 3u);
    }
}

TEST_F(Exhibition, GroupModeShowsTheFocusedGroupInTheShownListOnly)
{
    // The procedure fills the minimums for every shop and goods that may be ordered, giving the
    // group lists rows to show.
    run(QStringLiteral("execute procedure UPDATEWARESTOEXHIBITION;\ncommit;"));
    TFrmTavranoWaresToExhibition& w = open();
    w.cxCheckBox1->setChecked(true);
    QApplication::processEvents();
    // Before a group is focused the group lists are closed: nothing is shown.
    EXPECT_EQ(w.cxGrid1DBTableView1->rowCount(), 0);
    EXPECT_FALSE(w.pFIBDSSelectWaresForGroup.isActive());

    {
        support::StatementCursors cursors;
        // Group 110 holds four goods in three shops, so 4 times 3 gives 12 rows.
        focusGroup(110); // dairy: milk 1, 2 and cheese 3, 4, in three shops
        EXPECT_GT(cursors.count(), 0);
        EXPECT_EQ(cursors.withoutWait(), QStringList());
    }
    EXPECT_EQ(w.cxGrid1DBTableView1->rowCount(), 12);
    EXPECT_EQ(distinct(goodsOf(*w.cxGrid1DBTableView1)), (QList<int>{1, 2, 3, 4}));
    // The stop list for a group is opened only when its level is shown, and it stays closed while
    // the exhibition level is active.
    EXPECT_FALSE(w.pFIBDSStopListOfWares.isActive());

    // Switching to the stop-list level before any focus change shows an empty list. Only the next
    // focused group fills it.
    w.cxGrid1->setActiveLevel(w.cxGrid1Level3);
    QApplication::processEvents();
    EXPECT_EQ(w.cxGrid1DBTableView3->rowCount(), 0);
    focusGroup(120); // bread 5, 6
    EXPECT_EQ(goodsOf(*w.cxGrid1DBTableView3), (QList<int>{5, 6}));
    // The exhibition list keeps the group it was read for.
    EXPECT_EQ(distinct(goodsOf(*w.cxGrid1DBTableView1)), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(ExhibitionChoiceGroupId, 120);

    w.cxCheckBox1->setChecked(false);
    QApplication::processEvents();
    // Leaving group mode brings back the full stop list of ten goods.
    EXPECT_EQ(w.cxGrid1DBTableView3->rowCount(), 10);
}

// Shop 2 sold 13 pieces of goods 1 in the four weeks to 03.03.2024 (2 + 3 + 2 + 1
// + 5; the 12 of 20.02.2023 lie before them), a week is 13 / 4 = 3.25, so 4; goods
// 5 there 1 + 2 + 3 = 6, so 2; shop 4 never sold goods 2: at least 1.
TEST_F(Exhibition, TheRefreshRecomputesTheMinimumsOfTheRowsItMayChange)
{
    // These four rows cover the cases the refresh treats differently: a row the user forbade, a
    // goods now on the stop list, a place that is not a shop, and a row whose minimum is
    // recomputed.
    run(QStringLiteral(
        "insert into LISTWARESTOEXHIBITION values (2, 3, 50, 7, 'N', 'N');\n"  // kept as the user set it
        "insert into LISTWARESTOEXHIBITION values (3, 10, 9, 0, 'N', 'Y');\n"  // on the stop list now
        "insert into LISTWARESTOEXHIBITION values (1, 1, 5, 0, 'O', 'Y');\n"   // the warehouse is no shop
        "insert into LISTWARESTOEXHIBITION values (2, 1, 1, 3, 'N', 'Y');\ncommit;"));
    TFrmTavranoWaresToExhibition& w = open();
    ASSERT_EQ(w.cxGrid1DBTableView1->rowCount(), 4);
    // cxButton2 runs the refresh and reloads the list.
    support::click(&w, QStringLiteral("cxButton2"));
    // Three shops times the nine goods that may be ordered, and the stop-listed row.
    EXPECT_EQ(w.cxGrid1DBTableView1->rowCount(), 28);
    struct Row
    {
        int place, goods;
        const char* expected; // MINOST/DISTRIBUTEOST/STATUSWARES/STATUSUPDATE
    };
    // Row 2/1 gets the recomputed minimum 4 but keeps its DISTRIBUTEOST of 3, and its status
    // becomes 'O'. Row 2/3 keeps the 50 and 7 the user set, since its STATUSUPDATE is 'N'. Row
    // 3/10 stays on the stop list with a minimum of 0.
    const Row rows[] = {
        {2, 1, "4/3/O/Y"},  {2, 5, "2/0/O/Y"}, {4, 2, "1/0/O/Y"}, {3, 8, "1/0/N/Y"},
        {4, 9, "1/0/N/Y"},  {4, 7, "1/0/O/Y"}, {3, 6, "2/0/O/Y"}, {2, 3, "50/7/N/N"},
        {3, 10, "0/0/O/Y"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(stored(QStringLiteral("select MINOST || '/' || DISTRIBUTEOST || '/' || STATUSWARES || '/' || "
                                        "STATUSUPDATE from LISTWARESTOEXHIBITION where IDPLACE = %1 and IDWARES = %2")
                             .arg(r.place)
                             .arg(r.goods))
                      .toString(),
                  QString::fromLatin1(r.expected))
            << r.place << "/" << r.goods;
    // The warehouse row is removed, and goods 10 gets no new rows beyond the one already there.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from LISTWARESTOEXHIBITION where IDPLACE = 1")).toInt(), 0);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from LISTWARESTOEXHIBITION where IDWARES = 10")).toInt(), 1);
}

TEST_F(Exhibition, TheBufferItemWritesTheShownGoodsOfTheCurrentView)
{
    // BUFFERDATA rows are USERID, AOBJECT, AID, as the MATCHING clause below shows. The row of
    // user 1 under object 4 must be replaced; the other two rows must survive.
    run(QStringLiteral("insert into BUFFERDATA values (1, 4, 99);\ninsert into BUFFERDATA values (2, 4, 5);\n"
                       "insert into BUFFERDATA values (1, 30, 7);\ncommit;"));
    insertMinimums();
    TFrmTavranoWaresToExhibition& w = open();
    // N1 must set this global to 4, the object under which the goods are written.
    KorvelGlobalVar::ObjectForABC = 0;

    // The exhibition view: goods 1 and 2 of shop 2 and goods 5 of shop 3.
    support::trigger(w.N1);
    // The exhibition view writes goods 1, 2 and 5. AID 99 is gone because the script first deletes
    // user 1's object-4 rows.
    EXPECT_EQ(KorvelGlobalVar::ObjectForABC, 4);
    EXPECT_EQ(stored(QStringLiteral("select list(AID, ',') from "
                                    "(select AID from BUFFERDATA where USERID = 1 and AOBJECT = 4 order by AID)"))
                  .toString(),
              QStringLiteral("1,2,5"));

    // The stop list filtered to the forbidden and new goods: 8, 9, 10.
    w.cxGrid1->setActiveLevel(w.cxGrid1Level3);
    TableView& stopList = *w.cxGrid1DBTableView3;
    // A values filter on the shown flag text leaves the three goods with those flags.
    platform::grid::ColumnFilter filter;
    filter.kind = platform::grid::ColumnFilter::Kind::Values;
    filter.values = {q("Запрет"), q("Новинки"), q("Заказ новинок")};
    stopList.setColumnFilter(stopList.columnByFieldName(QStringLiteral("ORDERINGENABLE")), filter);
    ASSERT_EQ(stopList.rowCount(), 3);
    QStringList ids;
    // The IDs are read in view order, since the script writes one upsert line per shown row in
    // that order.
    for (int row = 0; row < stopList.rowCount(); ++row)
        ids << stopList.rowValue(row, QStringLiteral("IDWARES")).toString();
    support::trigger(w.N1);
    // The expected script deletes and commits first, then upserts each shown goods, then commits
    // again. The whole text is compared, so any change in wording or spacing fails the test.
    QStringList expected = {QStringLiteral("delete from BUFFERDATA f where f.AOBJECT = 4 and f.userid =1;"),
                            QStringLiteral("commit;")};
    for (const QString& id : ids)
        expected << QStringLiteral("Update OR INSERT into BUFFERDATA values (1,4,%1) MATCHING (USERID, AOBJECT, AID);")
                        .arg(id);
    expected << QStringLiteral("Commit;");
    EXPECT_EQ(lookups->pFIBScriptForData.text(), expected.join(QLatin1Char('\n')));
    EXPECT_EQ(stored(QStringLiteral("select count(*) from BUFFERDATA where USERID = 1 and AOBJECT = 4 "
                                    "and AID in (8, 9, 10)"))
                  .toInt(),
              3);
    // The three filtered goods replace the three from the exhibition view; no row from the first
    // write is left.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from BUFFERDATA where USERID = 1 and AOBJECT = 4")).toInt(), 3);
    // Other users and other kinds keep their rows.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from BUFFERDATA where USERID = 2")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from BUFFERDATA where AOBJECT = 30")).toInt(), 1);
}

// Runs the whole program with its main window, for the menu path that opens the window.
class ExhibitionMenu : public support::ProgramTest
{
};

TEST_F(ExhibitionMenu, TheItemOpensTheWindowModallyOwnedByTheMainWindow)
{
    start();
    login();
    QString caption;
    QObject* owner = nullptr;
    // The handler records the dialog's title and parent when the window appears, then closes it
    // with cxButton1 so the modal call returns. It is registered again before each trigger.
    const auto expectWindow = [&] {
        responder.onWindow(QStringLiteral("TFrmTavranoWaresToExhibition"), [&](QDialog& dialog) {
            caption = dialog.windowTitle();
            owner = dialog.parent();
            support::click(&dialog, QStringLiteral("cxButton1"));
        });
    };
    expectWindow();
    support::triggerMenu(window, {q("Справочники"), q("Категории и товары"), q("Товарные допуски")});
    EXPECT_EQ(caption, q("Минимальное количество товарных позиций по торговым точкам"));
    // The dialog's parent is the main window.
    EXPECT_EQ(owner, window.data());
    // After the modal call returns, no window of this type is left among the main window's
    // children.
    EXPECT_TRUE(window->findChildren<TFrmTavranoWaresToExhibition*>().isEmpty());
    // The hidden item "Товары на выставку" opens the same window.
    caption.clear();
    expectWindow();
    // Hidden in the menu, but its action works.
    action("ItemWaresToExhibition")->trigger();
    EXPECT_EQ(caption, q("Минимальное количество товарных позиций по торговым точкам"));
}

} // namespace
