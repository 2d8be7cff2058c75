// The data selection window on a copy of the fixture: the reference copies, the
// choice of groups, goods and suppliers, the price range, and the user's goods set
// that the one script at the end leaves in the data buffer.
#include "analysis/GoodsSelectionScript.h"
#include "analysis/KorvelSelectData.h"
#include "data/KorvelGlobalVar.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/grid/gridcolumn.h"
#include "platform/grid/gridtablemodel.h"
#include "platform/grid/tableview.h"
#include "platform/grid/treelist.h"
#include "platform/ui/apperror.h"
#include "support/responder.h"
#include "support/testdatabase.h"
#include "support/widgets.h"
#include "tests/data/sharedstate.h"
#include "tests/workspace/programfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Builds a QString from UTF-8 source text, so the Cyrillic captions, names and messages below
// compare equal to the window's texts.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// The user the fixture logs in as: SetUp stores it in KorvelGlobalVar::UserId, goodsSet filters
// BUFFERDATA by it by default, and rows inserted with 7 in their first column belong to this
// user's buffer.
constexpr int kUser = 7;

// ---------------------------------------------------------------------------
// The script and its mode, without a database.

struct ModeCase
{
    // Each case gives the state of the selection list, the price box and the chosen command, and
    // the mode modeFor must return for them; an empty optional means no script may run at all.
    const char* name;
    bool listEmpty;
    bool byPrice;
    GoodsSelectionScript::Command command;
    std::optional<GoodsSelectionScript::Mode> mode;
};

// The price box decides first: with it, either command yields a price-range mode, which covers the
// list when the list has rows and all goods when it is empty. Without it, the command picks NewSet
// or AddToSet, and an empty list gives no mode.
TEST(GoodsSelectionScript, ModeFollowsTheListThePriceBoxAndTheCommand)
{
    using GoodsSelectionScript::Command;
    using namespace GoodsSelectionScript;
    const std::vector<ModeCase> cases = {
        {"list, price range, new set", false, true, Command::NewSet, PriceRangeOfList},
        {"list, price range, add", false, true, Command::AddToSet, PriceRangeOfList},
        {"empty list, price range, new set", true, true, Command::NewSet, PriceRangeOfAll},
        {"empty list, price range, add", true, true, Command::AddToSet, PriceRangeOfAll},
        {"list, new set", false, false, Command::NewSet, NewSet},
        {"list, add", false, false, Command::AddToSet, AddToSet},
        {"empty list, new set", true, false, Command::NewSet, std::nullopt},
        {"empty list, add", true, false, Command::AddToSet, std::nullopt},
    };
    // The case name goes into the failure message, so a wrong row of the table is named rather
    // than only counted.
    for (const ModeCase& c : cases)
        EXPECT_EQ(modeFor(c.listEmpty, c.byPrice, c.command), c.mode) << c.name;
}

TEST(GoodsSelectionScript, ListThenBothProceduresThenTheStagingTablesEmptied)
{
    // The order checked here is staging emptied, one insert per entry as (id, kind) with its
    // position not sent, a commit, WORK_TMP_GWARES with the user, a commit, HELP_CALC_PROC_2 with
    // from, to, user and a mode number, then both staging tables emptied and committed again.
    const QStringList expected = {
        "delete from WARK_TMP_GWARES;",
        "Insert into WARK_TMP_GWARES values (110,1);",
        "Insert into WARK_TMP_GWARES values (3,2);",
        "Insert into WARK_TMP_GWARES values (12,3);",
        "commit;",
        "execute procedure WORK_TMP_GWARES(7);",
        "commit;",
        "execute procedure HELP_CALC_PROC_2(99.5,500,7,1);",
        "delete from WARK_TMP_GWARES;",
        "delete from bufferdatad;",
        "commit;",
    };
    // Arguments are the entries, the lower bound 99.5, the upper bound 500, user 7 and the mode;
    // PriceRangeOfList shows as the final 1 in the procedure call.
    EXPECT_EQ(GoodsSelectionScript::script({{110, 1}, {3, 2}, {12, 3}}, 99.5, 500, 7,
                                           GoodsSelectionScript::PriceRangeOfList),
              expected);
}

TEST(GoodsSelectionScript, EmptyListSendsNoRowsAndThePricesOfTheRange)
{
    // With no entries the list part shrinks to the initial delete and its commit, while the
    // procedure still runs; PriceRangeOfAll shows as the final 2.
    const QStringList lines =
        GoodsSelectionScript::script({}, 100, 500, 7, GoodsSelectionScript::PriceRangeOfAll);
    EXPECT_EQ(lines.filter(QStringLiteral("Insert into")), QStringList());
    EXPECT_TRUE(lines.contains(QStringLiteral("execute procedure HELP_CALC_PROC_2(100,500,7,2);")));
}

TEST(GoodsSelectionScript, PriceBoundsAreNumbersWithAPoint)
{
    // The program's locale writes a decimal comma; the script never does.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Each bound is written with a point and without an exponent: 1e15 comes out as sixteen
    // digits, and 0.1 keeps its single decimal.
    EXPECT_EQ(GoodsSelectionScript::priceLiteral(99.5), QStringLiteral("99.5"));
    EXPECT_EQ(GoodsSelectionScript::priceLiteral(0), QStringLiteral("0"));
    EXPECT_EQ(GoodsSelectionScript::priceLiteral(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(GoodsSelectionScript::priceLiteral(1234567.89), QStringLiteral("1234567.89"));
    EXPECT_EQ(GoodsSelectionScript::priceLiteral(1e15), QStringLiteral("1000000000000000"));
    // NaN and infinity have no numeric literal, so priceLiteral throws AppError rather than
    // returning text the database would reject.
    EXPECT_THROW(GoodsSelectionScript::priceLiteral(std::nan("")), platform::AppError);
    EXPECT_THROW(GoodsSelectionScript::priceLiteral(INFINITY), platform::AppError);
    QLocale::setDefault(previous);
}

struct EntriesCase
{
    // The ids and kinds come as separate variant columns, as read from the selection list; an
    // empty entries value means the whole list is refused.
    const char* name;
    QVariantList ids;
    QVariantList types;
    std::optional<QList<std::pair<int, int>>> entries;
};

TEST(GoodsSelectionScript, OnlyWholeRowsOfIntegersAreSent)
{
    // Integers and texts made only of digits are accepted; an empty value, a fraction, any other
    // text or two columns of different lengths make the result empty, so one bad row refuses every
    // row rather than being dropped.
    const std::vector<EntriesCase> cases = {
        {"integers", {110, 3}, {1, 2}, QList<std::pair<int, int>>{{110, 1}, {3, 2}}},
        {"digit texts", {QStringLiteral("12")}, {QStringLiteral("3")}, QList<std::pair<int, int>>{{12, 3}}},
        {"no rows", {}, {}, QList<std::pair<int, int>>{}},
        {"an empty id", {110, QVariant()}, {1, 2}, std::nullopt},
        {"an empty kind", {110}, {QVariant()}, std::nullopt},
        {"sql in a text", {QStringLiteral("1,1); delete from BUFFERDATA; --")}, {1}, std::nullopt},
        {"a fraction", {2.5}, {2}, std::nullopt},
        {"rows that do not pair", {1, 2}, {1}, std::nullopt},
    };
    for (const EntriesCase& c : cases) {
        const auto entries = GoodsSelectionScript::entriesFromValues(c.ids, c.types);
        // ASSERT stops the test here, because comparing contents makes no sense once acceptance
        // and refusal disagree.
        ASSERT_EQ(entries.has_value(), c.entries.has_value()) << c.name;
        if (!entries)
            continue;
        // Entries carry id and type members; turning them into pairs lets one QList comparison
        // check both values and their order.
        QList<std::pair<int, int>> pairs;
        for (const auto& entry : *entries)
            pairs.append({entry.id, entry.type});
        EXPECT_EQ(pairs, *c.entries) << c.name;
    }
}

// ---------------------------------------------------------------------------
// The window on the fixture.

class SelectData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shared database state points at this fixture's copy, and the user id is set before
        // any window exists, so the window and its script read this user.
        support::pointSharedStateAt(db);
        KorvelGlobalVar::UserId = kUser;
        module = std::make_unique<TUniDMSelecData>();
        // The module is published through the global UniDMSelecData pointer for as long as the
        // fixture owns it.
        UniDMSelecData = module.get();
    }
    void TearDown() override
    {
        // The window is destroyed before the module, and the global pointer is cleared before the
        // module is freed, so no pointer is left to a freed object.
        window.reset();
        UniDMSelecData = nullptr;
        module.reset();
    }

    TfrmKorvelSelectData& open()
    {
        // Each call makes a fresh window, and assigning it destroys the previous one; processing
        // events lets the show and its layout finish before the test reads the widgets.
        window = std::make_unique<TfrmKorvelSelectData>();
        window->resize(900, 560);
        window->show();
        QApplication::processEvents();
        return *window;
    }

    void run(const QString& sql)
    {
        // Each statement runs in its own transaction and commits, so its change is visible to the
        // window's own connection right away.
        auto connection = db.connection();
        platform::db::Transaction transaction(*connection);
        platform::db::Statement statement(*connection, transaction);
        statement.setSql(sql);
        statement.execute();
        transaction.commit();
    }

    // The AID values of a query's rows, smallest first.
    QList<int> ids(const QString& sql)
    {
        // The first column is read as an integer; the order comes from the query's own order by,
        // and the read-only transaction is committed once the statement is closed.
        auto connection = db.connection();
        platform::db::Transaction transaction(*connection);
        platform::db::Statement statement(*connection, transaction);
        statement.setSql(sql);
        statement.open();
        QList<int> result;
        while (statement.fetch())
            result.append(statement.value(0).toInt());
        statement.close();
        transaction.commit();
        return result;
    }
    QList<int> goodsSet(int user = kUser)
    {
        // AOBJECT 4 marks goods-set rows; rows of other objects for the same user, such as the 30
        // used below, are not part of the set.
        return ids(QStringLiteral("select AID from BUFFERDATA where USERID = %1 and AOBJECT = 4 order by AID")
                       .arg(user));
    }
    int count(const char* table)
    {
        // The table name is pasted into the text unquoted, so only the literal names the tests
        // pass belong here.
        auto connection = db.connection();
        return support::queryValue(*connection,
                                   QStringLiteral("select count(*) from %1").arg(QLatin1String(table)))
            .toInt();
    }

    // The selection list as "name|type|id" rows.
    QStringList selection() const
    {
        // Kinds read back as 1 for a group, 2 for a goods item and 3 for a supplier, e.g.
        // "Молоко|1|111" is the checked group 111.
        QStringList rows;
        const platform::dataset::Dataset& list = window->dxMemDataWaresSelect;
        for (int r = 0; r < list.recordCount(); ++r)
            rows << QStringLiteral("%1|%2|%3")
                        .arg(list.fieldByName(QStringLiteral("NameWares")).asStringAt(r))
                        .arg(list.fieldByName(QStringLiteral("TypeWaresGroup")).valueAt(r).toInt())
                        .arg(list.fieldByName(QStringLiteral("IDWaresOrGroup")).valueAt(r).toInt());
        return rows;
    }

    // The tree node of a group id.
    int node(int groupId) const
    {
        // The group copy is searched by ID for its record index, which the tree maps to its own
        // node number.
        const int record = window->dxMemDataWaresGroup.findRow(QStringLiteral("ID"), {groupId});
        return window->cxDBTreeList1->nodeOfRecord(record);
    }
    // Clicks a node's check box: the model's check role, as the view's click sets it.
    void clickCheck(int groupId, Qt::CheckState state = Qt::Checked)
    {
        // Going through the model with the check role exercises the same path a click takes,
        // including the tree's rules on what may stay checked; the ASSERT ends only this helper
        // when the model refuses.
        platform::grid::TreeList& tree = *window->cxDBTreeList1;
        QAbstractItemModel* model = tree.treeView()->model();
        const QModelIndex index =
            static_cast<platform::grid::TreeListModel*>(model)->indexOfNode(node(groupId));
        ASSERT_TRUE(model->setData(index, int(state), Qt::CheckStateRole));
    }
    QList<int> checkedGroups() const
    {
        // Node numbers are mapped back through their records to group ids, in the order
        // checkedNodes returns them.
        QList<int> groups;
        for (int n : window->cxDBTreeList1->checkedNodes())
            groups << window->dxMemDataWaresGroup.fieldByName(QStringLiteral("ID"))
                          .valueAt(window->cxDBTreeList1->recordOfNode(n))
                          .toInt();
        return groups;
    }

    // Ticks "Выбор" in the row of a grid that shows a record id, as a click in the cell does.
    static void tick(platform::grid::TableView& view, int id, Qt::CheckState state = Qt::Checked)
    {
        // The whole view is scanned and the last matching row is kept; with unique ids there is at
        // most one.
        int row = -1;
        for (int r = 0; r < view.rowCount(); ++r)
            if (view.rowValue(r, QStringLiteral("ID")).toInt() == id)
                row = r;
        ASSERT_GE(row, 0) << "no row shows id " << id;
        platform::grid::GridTableModel* model = view.model();
        // When the filter row is shown it occupies a model row above the data, so the view's row
        // is shifted down by one to address the same record.
        const int modelRow = row + (view.isFilterRowVisible() ? 1 : 0);
        const int column = view.indexOf(view.columnByFieldName(QStringLiteral("CHOICE")));
        ASSERT_TRUE(model->setData(model->index(modelRow, column), int(state), Qt::CheckStateRole));
    }
    // The ids of the rows whose "Выбор" shows a tick, over every record of the copy.
    static QList<int> ticked(const platform::dataset::Dataset& table)
    {
        // This reads the dataset, not the view, so records hidden by a filter or off screen count
        // too; a tick is stored as CHOICE equal to 1.
        QList<int> result;
        for (int r = 0; r < table.recordCount(); ++r)
            if (table.fieldByName(QStringLiteral("CHOICE")).valueAt(r).toInt() == 1)
                result << table.fieldByName(QStringLiteral("ID")).valueAt(r).toInt();
        return result;
    }

    void page(TfrmKorvelSelectData::Page page) { window->cxPageControl1->setCurrentIndex(page); }
    // N1 is the popup's "Выбрать", which appends what the current page marks to the selection
    // list.
    void choose() { support::trigger(window->N1); }
    // Clicking the split button itself gives a new set; its menu holds both commands, and N3 is
    // "Добавить к набору".
    void newSet() { support::click(window.get(), QStringLiteral("cxButton1")); }
    void addToSet() { support::trigger(window->N3); }
    void priceRange(double from, double to)
    {
        // The box must be ticked for the edits to count as a range, as
        // EmptyListWithoutAPriceRangeDoesNothing shows.
        window->cxCheckBox1->setChecked(true);
        window->cxCurrencyEdit1->setValue(from);
        window->cxCurrencyEdit2->setValue(to);
    }

    support::ProgramFolder folder;
    support::TestDatabase db;
    // The responder records every message and window the code shows, so a test can check that
    // nothing was shown or read the text that was.
    support::Responder responder;
    std::unique_ptr<TUniDMSelecData> module;
    std::unique_ptr<TfrmKorvelSelectData> window;
};

TEST_F(SelectData, CopiesHoldTheThreeListsAndTheQueriesAreClosed)
{
    TfrmKorvelSelectData& w = open();
    EXPECT_EQ(w.windowTitle(), q("Выберете даные"));
    for (const platform::dataset::Query* query :
         {&w.pFIBDSWaresGroup, &w.pFIBDSWaresList, &w.pFIBDSSellerList})
        EXPECT_FALSE(query->isActive()) << query->objectName().toStdString();
    // The fixture holds twelve groups, ten goods and three suppliers; the copies are read while
    // the queries themselves are already closed.
    EXPECT_EQ(w.dxMemDataWaresGroup.recordCount(), 12);
    EXPECT_EQ(w.dxMemDataWaresList.recordCount(), 10);
    EXPECT_EQ(w.dxMemDataSellerList.recordCount(), 3);

    // The copy stays when the database changes under it.
    run(QStringLiteral("update LISTWARES set NAME = 'Другое' where ID = 3"));
    // The update above went through another connection and committed; the copy still holds the
    // name read when the window opened.
    const int cheese = w.dxMemDataWaresList.findRow(QStringLiteral("ID"), {3});
    ASSERT_GE(cheese, 0);
    EXPECT_EQ(w.dxMemDataWaresList.fieldByName(QStringLiteral("NAME")).asStringAt(cheese),
              q("Сыр Российский"));
    // The code's padding blanks are gone; nothing is ticked.
    EXPECT_EQ(w.dxMemDataWaresList.fieldByName(QStringLiteral("CODEWARES")).asStringAt(cheese), q("С-001"));
    EXPECT_EQ(w.dxMemDataWaresList.fieldByName(QStringLiteral("EANCODE")).asStringAt(cheese),
              QStringLiteral("4600000000035"));
    EXPECT_TRUE(ticked(w.dxMemDataWaresList).isEmpty());

    // Filling again replaces the copies rather than adding to them.
    w.FormCreate();
    EXPECT_EQ(w.dxMemDataWaresList.recordCount(), 10);
    EXPECT_EQ(w.dxMemDataSellerList.recordCount(), 3);
    EXPECT_FALSE(w.pFIBDSWaresList.isActive());
}

TEST_F(SelectData, LayoutCaptionsAndStartState)
{
    TfrmKorvelSelectData& w = open();
    QStringList pages;
    for (int i = 0; i < w.cxPageControl1->count(); ++i)
        pages << w.cxPageControl1->tabText(i);
    // Page order matters because the page enum values below index this tab widget.
    EXPECT_EQ(pages, (QStringList{q("Группы товаров"), q("Товарный список"), q("Поставщики"),
                                  q("Дополнительные условия выбора")}));
    EXPECT_EQ(w.cxPageControl1->currentIndex(), TfrmKorvelSelectData::GroupsPage);

    const auto visibleCaptions = [](const platform::grid::TableView& view) {
        QStringList captions;
        for (int c = 0; c < view.columnCount(); ++c)
            if (view.column(c)->isVisible())
                captions << view.column(c)->caption();
        return captions;
    };
    // Hidden columns such as ids are skipped, so only what the user sees is compared.
    EXPECT_EQ(visibleCaptions(*w.cxGrid1DBTableView1), (QStringList{q("Наименование товара или группы")}));
    EXPECT_EQ(visibleCaptions(*w.cxGrid2DBTableView1),
              (QStringList{q("Наименование товара"), q("Код товара"), q("Штрихкод"), q("Выбор")}));
    EXPECT_EQ(visibleCaptions(*w.cxGrid3DBTableView1), (QStringList{q("Поставщик"), q("Выбор")}));
    EXPECT_FALSE(w.cxGrid1DBTableView1->isEditing());
    EXPECT_FALSE(w.cxGrid2DBTableView1->isInserting());
    EXPECT_FALSE(w.cxGrid2DBTableView1->isDeleting());

    // An empty "Выбор" shows an unticked box; the names cannot be edited.
    platform::grid::GridTableModel* model = w.cxGrid2DBTableView1->model();
    const int choice = w.cxGrid2DBTableView1->indexOf(w.cxGrid2DBTableView1->columnByFieldName("CHOICE"));
    // Row 1 is any data row whose CHOICE has not been set; it still reads as an unticked box
    // rather than as no check state.
    EXPECT_EQ(model->index(1, choice).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_FALSE(model->flags(model->index(1, 0)) & Qt::ItemIsEditable);

    // The tree: two top groups, collapsed, nothing checked.
    platform::grid::TreeList& tree = *w.cxDBTreeList1;
    // Only groups 100 and 200 have no parent in the fixture, so two top nodes; every node starts
    // collapsed and unchecked.
    EXPECT_EQ(tree.topNodes().size(), 2u);
    for (int n = 0; n < tree.nodeCount(); ++n) {
        EXPECT_FALSE(tree.isExpanded(n)) << tree.nodeText(n).toStdString();
        EXPECT_EQ(tree.checkState(n), Qt::Unchecked);
    }

    EXPECT_EQ(w.ActTreeWares->text(), q("Включение дерева товаров "));
    EXPECT_EQ(w.ActTreeWares->toolTip(), q("Дерево товаров"));
    EXPECT_EQ(w.ActTreeWares->shortcut(), QKeySequence(QStringLiteral("Ctrl+F2")));
    EXPECT_EQ(w.ActListWares->shortcut(), QKeySequence(QStringLiteral("Ctrl+F1")));
    EXPECT_EQ(w.ChoiceWaresGroup->shortcut(), QKeySequence(QStringLiteral("Ctrl+F3")));
    QStringList popup;
    for (QAction* item : w.PopupMenu1->actions())
        popup << item->text();
    EXPECT_EQ(popup, (QStringList{q("Выбрать"), q("Отметить все"), q("Очистить все")}));
    QStringList dropDown;
    for (QAction* item : w.cxButton1->menu()->actions())
        dropDown << item->text();
    EXPECT_EQ(dropDown, (QStringList{q("Новый набор"), q("Добавить к набору")}));
    EXPECT_EQ(w.cxCurrencyEdit1->value(), 0.0);
    EXPECT_EQ(w.cxCurrencyEdit2->value(), 0.0);
    EXPECT_FALSE(w.cxCheckBox1->isChecked());

    // The two actions switch between the tree page and the goods page; they do not toggle anything
    // else.
    support::trigger(w.ActListWares);
    EXPECT_EQ(w.cxPageControl1->currentIndex(), TfrmKorvelSelectData::GoodsPage);
    support::trigger(w.ActTreeWares);
    EXPECT_EQ(w.cxPageControl1->currentIndex(), TfrmKorvelSelectData::GroupsPage);
}

TEST_F(SelectData, CheckedGroupsBecomeTheSetOfTheirGoods)
{
    TfrmKorvelSelectData& w = open();
    // Both levels are expanded so that 110 and its children are visible and can be checked.
    w.cxDBTreeList1->setExpanded(node(100), true);
    w.cxDBTreeList1->setExpanded(node(110), true);
    clickCheck(110);
    // The children of an expanded node follow it.
    EXPECT_EQ(checkedGroups(), (QList<int>{110, 111, 112}));
    choose();
    // Choosing lists the checked groups themselves with kind 1; their goods are resolved only by
    // the database procedure.
    EXPECT_EQ(selection(), (QStringList{q("Молочная продукция|1|110"), q("Молоко|1|111"), q("Сыры|1|112")}));

    newSet();
    // Goods 1 to 4 are those under groups 111 and 112, so checking 110 reaches them through its
    // children.
    EXPECT_EQ(goodsSet(), (QList<int>{1, 2, 3, 4}));
    // The window stays open with its list; the staging tables are empty again.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(selection().size(), 3);
    EXPECT_EQ(count("WARK_TMP_GWARES"), 0);
    EXPECT_EQ(count("BUFFERDATAD"), 0);
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(SelectData, AGroupInACollapsedBranchCannotStayChecked)
{
    // The hidden child 210 serves as the case of a node that is checked while none of its branch
    // is visible.
    TfrmKorvelSelectData& w = open();
    platform::grid::TreeList& tree = *w.cxDBTreeList1;
    // 210 lies under the collapsed 200.
    tree.setChecked(node(210), true);
    EXPECT_EQ(tree.checkState(node(210)), Qt::Unchecked);

    // "Отметить все" checks the visible nodes only: the two tops and, with 100
    // expanded, its two children.
    tree.setExpanded(node(100), true);
    // N2 is "Отметить все" and N4 is "Очистить все", the popup items after "Выбрать".
    support::trigger(w.N2);
    EXPECT_EQ(checkedGroups(), (QList<int>{100, 110, 120, 200}));
    // Collapsing a branch unchecks what it hides; the branch's own node stays checked.
    tree.setExpanded(node(100), false);
    EXPECT_EQ(checkedGroups(), (QList<int>{100, 200}));
    EXPECT_EQ(tree.checkState(node(110)), Qt::Unchecked);

    support::trigger(w.N2);
    support::trigger(w.N4);
    EXPECT_TRUE(checkedGroups().isEmpty());
    // With nothing checked, choosing appends nothing; it raises no message.
    choose();
    EXPECT_TRUE(selection().isEmpty());
}

TEST_F(SelectData, TickedGoodsInDisplayOrderAndTwiceWhenChosenTwice)
{
    TfrmKorvelSelectData& w = open();
    support::trigger(w.ActListWares);
    platform::grid::TableView& view = *w.cxGrid2DBTableView1;
    // Ticking 7 before 3 makes the display order and the ticking order differ.
    tick(view, 7);
    tick(view, 3);
    choose();
    choose();
    // Display order, not the order of ticking; no comparison with what is listed.
    EXPECT_EQ(selection(), (QStringList{q("Сыр Российский|2|3"), q("Рис круглозерный 900 г|2|7"),
                                        q("Сыр Российский|2|3"), q("Рис круглозерный 900 г|2|7")}));

    // Sorted by name descending, the rice comes first.
    view.setSortOrder(view.columnByFieldName(QStringLiteral("NAME")), platform::grid::SortOrder::Descending);
    // cxButton4 empties the whole selection list, so the next choose starts from nothing.
    support::click(&w, QStringLiteral("cxButton4"));
    EXPECT_TRUE(selection().isEmpty());
    choose();
    EXPECT_EQ(selection(), (QStringList{q("Сыр Российский|2|3"), q("Рис круглозерный 900 г|2|7")}));
    view.clearSorting();

    // Twice in the list, once in the set.
    choose();
    newSet();
    EXPECT_EQ(goodsSet(), (QList<int>{3, 7}));
}

TEST_F(SelectData, MarkAllTicksTheShownRowsAndClearAllEveryRow)
{
    TfrmKorvelSelectData& w = open();
    support::trigger(w.ActListWares);
    platform::grid::TableView& view = *w.cxGrid2DBTableView1;
    // The milk is ticked before the filter so that it is ticked but hidden when the filter
    // applies.
    tick(view, 1);
    platform::grid::ColumnFilter tea;
    tea.kind = platform::grid::ColumnFilter::Kind::Like;
    tea.pattern = q("Чай%");
    // A Like filter on the name with the pattern "Чай%" leaves the two teas, 9 and 10.
    view.setColumnFilter(view.columnByFieldName(QStringLiteral("NAME")), tea);
    ASSERT_EQ(view.rowCount(), 2);

    support::trigger(w.N2);
    EXPECT_EQ(ticked(w.dxMemDataWaresList), (QList<int>{1, 9, 10}));
    // Only the shown rows are chosen: the milk is ticked but filtered out.
    choose();
    EXPECT_EQ(selection(), (QStringList{q("Чай черный 100 пак.|2|9"), q("Чай зеленый 25 пак.|2|10")}));

    support::trigger(w.N4);
    EXPECT_TRUE(ticked(w.dxMemDataWaresList).isEmpty());
    // With the filter gone and nothing ticked, choosing adds nothing, so the list keeps its two
    // teas.
    view.clearFilter();
    choose();
    EXPECT_EQ(selection().size(), 2);
}

TEST_F(SelectData, SuppliersGiveTheGoodsTheyDeliver)
{
    TfrmKorvelSelectData& w = open();
    page(TfrmKorvelSelectData::SellersPage);
    // Ticking 10 and then unticking it shows that only the final state of the box is taken.
    tick(*w.cxGrid3DBTableView1, 12);
    tick(*w.cxGrid3DBTableView1, 10);
    tick(*w.cxGrid3DBTableView1, 10, Qt::Unchecked);
    choose();
    EXPECT_EQ(selection(), (QStringList{q("ООО \"Бакалея-Импорт\"|3|12")}));
    newSet();
    // Supplier 12's goods: the cheese, listed for it in SELLERSANDWARES (though it last
    // came from 10), and the goods without a listed supplier that last came from it:
    // rice, buckwheat and both teas.
    EXPECT_EQ(goodsSet(), (QList<int>{3, 7, 8, 9, 10}));
}

TEST_F(SelectData, NewSetReplacesAddToSetAddsAndOtherSetsStay)
{
    // Before the window runs: user 7 has goods item 5 in the set and object 30 row 900, and user 8
    // has goods item 9.
    run(QStringLiteral("insert into BUFFERDATA values (7, 4, 5)"));
    run(QStringLiteral("insert into BUFFERDATA values (7, 30, 900)"));
    run(QStringLiteral("insert into BUFFERDATA values (8, 4, 9)"));
    // Another user's staged rows: the window's script empties the staging table for all.
    run(QStringLiteral("insert into BUFFERDATAD values (8, 4, 1)"));
    TfrmKorvelSelectData& w = open();
    support::trigger(w.ActListWares);
    tick(*w.cxGrid2DBTableView1, 3);
    choose();

    // A new set removes goods item 5 and leaves only the chosen cheese.
    newSet();
    EXPECT_EQ(goodsSet(), (QList<int>{3}));

    support::click(&w, QStringLiteral("cxButton4"));
    // The list is emptied and every tick cleared, so the second choice holds exactly 7 and 3.
    support::trigger(w.N4);
    tick(*w.cxGrid2DBTableView1, 7);
    tick(*w.cxGrid2DBTableView1, 3);
    choose();
    // Adding keeps the cheese already in the set and does not enter it twice.
    addToSet();
    EXPECT_EQ(goodsSet(), (QList<int>{3, 7}));

    EXPECT_EQ(ids(QStringLiteral("select AID from BUFFERDATA where USERID = 7 and AOBJECT = 30")),
              (QList<int>{900}));
    // User 8's set is untouched even though the staging table BUFFERDATAD was emptied for every
    // user.
    EXPECT_EQ(goodsSet(8), (QList<int>{9}));
    EXPECT_EQ(count("BUFFERDATAD"), 0);
    EXPECT_EQ(count("WARK_TMP_GWARES"), 0);
}

TEST_F(SelectData, APriceRangeLimitsTheListsGoods)
{
    run(QStringLiteral("insert into BUFFERDATA values (7, 4, 9)"));
    TfrmKorvelSelectData& w = open();
    // Group 100 is checked directly through the tree while collapsed; as a top node it is visible
    // and stays checked.
    w.cxDBTreeList1->setChecked(node(100), true);
    choose();
    ASSERT_EQ(selection(), (QStringList{q("Продукты питания|1|100")}));
    priceRange(40, 100);
    // Goods 1 to 6 with today's retail prices 89, 55, 700, 210, 45, 38; a price
    // range replaces the set, from either command.
    addToSet();
    // 89, 55 and 45 lie within 40 to 100; 700, 210 and the 38 below the range fall out, and the
    // earlier goods item 9 is gone because the range replaced the set.
    EXPECT_EQ(goodsSet(), (QList<int>{1, 2, 5}));
}

TEST_F(SelectData, EmptyListWithAPriceRangeTakesEveryGoodsItemInIt)
{
    open();
    // With no list rows, the range mode that covers all goods is taken.
    priceRange(100, 500);
    newSet();
    // Retail prices 210, 115, 125 and 170; goods 10 has no retail price.
    EXPECT_EQ(goodsSet(), (QList<int>{4, 7, 8, 9}));

    // A fractional bound reaches the database as a number.
    priceRange(99.5, 115);
    newSet();
    EXPECT_EQ(goodsSet(), (QList<int>{7}));
    priceRange(115.01, 124.99);
    newSet();
    EXPECT_TRUE(goodsSet().isEmpty());
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(SelectData, EmptyListWithoutAPriceRangeDoesNothing)
{
    run(QStringLiteral("insert into BUFFERDATA values (7, 4, 5)"));
    // Rows the script's first statements would remove, had it run.
    run(QStringLiteral("insert into WARK_TMP_GWARES values (1, 2)"));
    run(QStringLiteral("insert into BUFFERDATAD values (8, 4, 1)"));
    TfrmKorvelSelectData& w = open();
    // The price edits alone, without the box, are no range.
    w.cxCurrencyEdit1->setValue(1);
    w.cxCurrencyEdit2->setValue(1000);
    newSet();
    addToSet();
    EXPECT_EQ(goodsSet(), (QList<int>{5}));
    // The staging rows inserted before are still present, which shows the script's opening deletes
    // never ran.
    EXPECT_EQ(count("WARK_TMP_GWARES"), 1);
    EXPECT_EQ(count("BUFFERDATAD"), 1);
}

TEST_F(SelectData, CancelAndCloseWriteNothing)
{
    run(QStringLiteral("insert into BUFFERDATA values (7, 4, 5)"));
    // cxButton2 cancels and cxButton5 closes; each round opens a fresh window over the same data.
    for (const char* button : {"cxButton2", "cxButton5"}) {
        TfrmKorvelSelectData& w = open();
        support::trigger(w.ActListWares);
        tick(*w.cxGrid2DBTableView1, 3);
        choose();
        support::click(&w, QString::fromLatin1(button));
        EXPECT_FALSE(w.isVisible()) << button;
        // Cancel ends the dialog as rejected and close as accepted, yet neither runs the script.
        EXPECT_EQ(w.result(), std::string(button) == "cxButton2" ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(goodsSet(), (QList<int>{5})) << button;
        EXPECT_EQ(count("WARK_TMP_GWARES"), 0) << button;
    }
}

TEST_F(SelectData, DeleteRemovesTheCurrentRowAndDeleteAllEveryRow)
{
    TfrmKorvelSelectData& w = open();
    support::trigger(w.ActListWares);
    for (int id : {1, 2, 3})
        tick(*w.cxGrid2DBTableView1, id);
    choose();
    // Grid 1 shows the selection list; focusing its second row makes the goods item 2 the row
    // cxButton3 deletes.
    w.cxGrid1DBTableView1->setFocusedRowIndex(1);
    support::click(&w, QStringLiteral("cxButton3"));
    EXPECT_EQ(selection(), (QStringList{q("Молоко 3,2% 1 л|2|1"), q("Сыр Российский|2|3")}));
    support::click(&w, QStringLiteral("cxButton4"));
    EXPECT_TRUE(selection().isEmpty());
    // Deleting from an empty list is no error.
    support::click(&w, QStringLiteral("cxButton3"));
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(SelectData, ARowWithoutAnIdIsRefusedBeforeAnyStatementRuns)
{
    run(QStringLiteral("insert into WARK_TMP_GWARES values (1, 2)"));
    TfrmKorvelSelectData& w = open();
    // A row is appended with a name and a kind but no IDWaresOrGroup, a state the grids do not
    // produce.
    w.dxMemDataWaresSelect.append();
    w.dxMemDataWaresSelect.fieldByName(QStringLiteral("NameWares")).setAsString(q("без кода"));
    w.dxMemDataWaresSelect.fieldByName(QStringLiteral("TypeWaresGroup")).setAsInteger(2);
    w.dxMemDataWaresSelect.post();
    newSet();
    ASSERT_EQ(responder.messageTexts().size(), 1);
    // The refusal is reported in one message, and the staging row inserted before survives, so the
    // check comes before the first delete.
    EXPECT_EQ(responder.messageTexts().front(), q("В списке выбора есть строка без кода: список не передан"));
    EXPECT_EQ(count("WARK_TMP_GWARES"), 1);
}

TEST_F(SelectData, AFailingStatementShowsTheDatabaseErrorAndTheNextRunStartsClean)
{
    run(QStringLiteral("insert into BUFFERDATA values (7, 4, 5)"));
    TfrmKorvelSelectData& w = open();
    support::trigger(w.ActListWares);
    tick(*w.cxGrid2DBTableView1, 3);
    choose();
    // The procedure's inputs are numbers of 18 digits with 4 decimals: a bound
    // beyond them fails the call after the list was committed.
    priceRange(0, 1);
    // The edit's maximum is raised so that it accepts 1e20; the checkbox stays ticked from
    // priceRange.
    w.cxCurrencyEdit2->setMaximum(1e300);
    w.cxCurrencyEdit2->setValue(1e20);
    newSet();
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_FALSE(responder.messageTexts().front().isEmpty());
    // The set keeps goods item 5, while the cheese's row stays staged because the script stopped
    // before its final deletes.
    EXPECT_EQ(goodsSet(), (QList<int>{5}));
    EXPECT_EQ(count("WARK_TMP_GWARES"), 1);

    responder.clear();
    priceRange(0, 1000);
    // The next run starts by emptying the staging table, so the leftover row neither blocks it nor
    // enters the set; the cheese at 700 lies within the range.
    newSet();
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_EQ(goodsSet(), (QList<int>{3}));
    EXPECT_EQ(count("WARK_TMP_GWARES"), 0);
}

// ---------------------------------------------------------------------------
// The main window's action, after login.

class SelectDataFromMainWindow : public support::ProgramTest
{
};

TEST_F(SelectDataFromMainWindow, TheActionOpensTheWindowOnTheFixturesListsAndItsSetReachesTheBuffer)
{
    start();
    // The menu item is unreachable before login and reachable after, so the action depends on a
    // logged-in user.
    EXPECT_FALSE(reachable({q("Обработка"), q("Выбрать товарные позиции")}));
    login();
    ASSERT_TRUE(reachable({q("Обработка"), q("Выбрать товарные позиции")}));

    QPointer<TfrmKorvelSelectData> opened;
    // The window runs modally, so the test acts inside the callback the responder calls when the
    // window is shown.
    responder.onWindow(QStringLiteral("TfrmKorvelSelectData"), [&](QDialog& dialog) {
        auto& w = static_cast<TfrmKorvelSelectData&>(dialog);
        opened = &w;
        EXPECT_EQ(w.windowTitle(), q("Выберете даные"));
        EXPECT_EQ(w.dxMemDataWaresList.recordCount(), 10);
        EXPECT_FALSE(w.pFIBDSWaresList.isActive());
        w.cxPageControl1->setCurrentIndex(TfrmKorvelSelectData::SellersPage);
        // Marking every supplier and choosing them lists the three suppliers; the new set is
        // written before the window closes.
        support::trigger(w.N2);
        support::trigger(w.N1);
        support::click(&w, QStringLiteral("cxButton1"));
        support::click(&w, QStringLiteral("cxButton5"));
    });
    support::triggerMenu(window, {q("Обработка"), q("Выбрать товарные позиции")});
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown().front().kind, support::Shown::Kind::Window);
    // Freed on return.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull());

    // The three suppliers' goods (every goods item has one of them), as the logged-in
    // user's set.
    const int user = KorvelGlobalVar::UserId;
    ASSERT_GT(user, 0);
    auto connection = db.connection();
    EXPECT_EQ(support::queryValue(*connection,
                                  QStringLiteral("select list(AID, ',') from (select AID from BUFFERDATA "
                                                 "where USERID = %1 and AOBJECT = 4 order by AID)")
                                      .arg(user))
                  .toString(),
              QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
    // The connection is closed before the program fixture shuts the database down.
    connection->close();
}

} // namespace
