/*
 * A dialog for editing two lists over the lookup module's connection. The first gives each shop
 * and goods item a minimum display stock and an update status. The second is the stop list of
 * goods, keyed by goods item. Each list has a full query and a group query that joins
 * CHOICE_WARES_IN_CHOICE_GROUP(:ingroup). The tree's focused group sets ExhibitionChoiceGroupId
 * and, in group mode, reloads the group query of the current view. The check box switches both
 * views between the full and group queries. Popup commands write one field on the selected rows.
 * Closing goes through closing_, which holds FormClose.
 */
#include "tools/TavranoWaresToExhibition.h"

#include "data/DataBuffer.h"
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/gridcolumn.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/grid/tablewidgets.h"
#include "platform/grid/treelist.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/waitcursor.h"
#include "tools/AssortmentModules.h"
#include "tools/BulkRowWrite.h"
#include "tools/ToolIcons.h"
#include "data/TableStatements.h"
#include "kit/ViewGoodsBuffer.h"
#include "kit/PageWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using platform::dataset::Dataset;
using platform::dataset::Query;
using platform::grid::GridColumn;
using platform::grid::TableView;
using PageWidgets::named;
using PageWidgets::u;
using namespace AssortmentModules;

namespace {

// Added to every list query so that opening a list reads all of its rows.
const QString kFetchAll = QStringLiteral("InterBase.FetchAll=True");

// The columns of both exhibition lists; the group list adds the group join.
const char* const kExhibitionSelect =
    "SELECT l.IDPLACE, l.IDWARES, lw.name, lw.codewares, l.MINOST, l.DISTRIBUTEOST, l.STATUSWARES, "
    "l.STATUSUPDATE FROM LISTWARESTOEXHIBITION l";
// This comes after the optional group join. With group set, the lines are the select, then the two
// kGroupJoin lines, then this join, in that order.
const char* const kExhibitionGoodsJoin = "   inner join listwares lw on lw.id=l.idwares";
const char* const kStopListSelect = "SELECT l.idwares, l.orderingenable, lw.codewares, lw.name FROM LISTWARES_ext l";
const char* const kStopListGoodsJoin = "    inner join listwares lw on lw.id=l.idwares";
// The two lines of the group join. Its :ingroup parameter is set by the focused-node handler
// before a group list is opened.
const char* const kGroupJoin[] = {"inner join CHOICE_WARES_IN_CHOICE_GROUP(:ingroup) s", "  on s.outwares=l.idwares"};

// Both exhibition queries write through statements generated for LISTWARESTOEXHIBITION. The group
// flag changes only the select and not the write statements, so an edit in the group list updates
// the same table row that the full list shows.
void setUpExhibitionList(Query& query, const char* name, bool group)
{
    query.setObjectName(QString::fromLatin1(name));
    query.sql().add(QString::fromLatin1(kExhibitionSelect));
    if (group)
        for (const char* line : kGroupJoin)
            query.sql().add(QString::fromLatin1(line));
    query.sql().add(QString::fromLatin1(kExhibitionGoodsJoin));
    query.options() << kFetchAll;
    // Six columns are written, keyed by IDPLACE and IDWARES. The refresh statement is the select
    // without the group join, limited to the key, so reading back a row needs no :ingroup value.
    setTableStatementsKeepingKeys(
        query, {"LISTWARESTOEXHIBITION",
                {"IDPLACE", "IDWARES", "MINOST", "DISTRIBUTEOST", "STATUSWARES", "STATUSUPDATE"},
                {"IDPLACE", "IDWARES"},
                QString::fromLatin1(kExhibitionSelect) + QLatin1Char(' ') + QString::fromLatin1(kExhibitionGoodsJoin) +
                    QStringLiteral(" where l.IDPLACE = :IDPLACE and l.IDWARES = :IDWARES")});
    query.setCommitEachWrite(true);
}

// The stop list writes only ORDERINGENABLE, keyed by the row's old IDWARES. CODEWARES and NAME
// come from the join and are for display only. Its refresh also leaves out the group join.
void setUpStopList(Query& query, const char* name, bool group)
{
    query.setObjectName(QString::fromLatin1(name));
    query.sql().add(QString::fromLatin1(kStopListSelect));
    if (group)
        for (const char* line : kGroupJoin)
            query.sql().add(QString::fromLatin1(line));
    query.sql().add(QString::fromLatin1(kStopListGoodsJoin));
    query.options() << kFetchAll;
    query.setUpdateSql(
        QStringLiteral("update LISTWARES_EXT set ORDERINGENABLE = :ORDERINGENABLE where IDWARES = :OLD_IDWARES"));
    query.setRefreshSql(QString::fromLatin1(kStopListSelect) + QLatin1Char(' ') +
                        QString::fromLatin1(kStopListGoodsJoin) + QStringLiteral(" where l.IDWARES = :IDWARES"));
    query.setCommitEachWrite(true);
}

// Both views: incremental search, quick customization, rows selected with check
// boxes in the row indicator; rows are edited, never added or deleted.
void setUpView(TableView& view)
{
    view.setEditing(true);
    view.setInserting(false);
    view.setAppending(false);
    view.setDeleting(false);
    view.setIncrementalSearch(true);
    view.setQuickCustomization(true);
    view.setColumnAutoWidth(true);
    // Check-box selection lives in the row indicator and needs multi-select. setOnSelectedRows and
    // the "Выделить все" commands rely on this selection.
    view.setIndicatorVisible(true);
    view.setMultiSelect(true);
    view.setCheckBoxSelection(true);
}

// A hidden column still carries its field. The hidden IDWARES columns are where N1Click reads
// goods ids with replaceGoodsFromView.
GridColumn* addColumn(TableView& view, const char* field, const char* caption, bool editable,
                      bool visible = true)
{
    GridColumn* column = view.createColumn(QString::fromLatin1(field), u(caption));
    column->setEditable(editable);
    column->setVisible(visible);
    return column;
}

} // namespace

// Each DataSource gets the address of the query declared just before it, so the query already
// exists. All six queries are created on lookups().UniConnectionFB.
TFrmTavranoWaresToExhibition::TFrmTavranoWaresToExhibition(QWidget* owner)
    : QDialog(owner), pFIBDSLookupWaresgroupAll(lookups().UniConnectionFB),
      DSLookupWaresgroupAll(&pFIBDSLookupWaresgroupAll), pFIBDSSelectExhibitionWares(lookups().UniConnectionFB),
      DSSelectExhibitionWares(&pFIBDSSelectExhibitionWares), pFIBDSSelectWaresForGroup(lookups().UniConnectionFB),
      DSSelectWaresForGroup(&pFIBDSSelectWaresForGroup), pFIBDSStopListOfAllWares(lookups().UniConnectionFB),
      DSStopListOfAllWares(&pFIBDSStopListOfAllWares), pFIBDSStopListOfWares(lookups().UniConnectionFB),
      DSStopListOfWares(&pFIBDSStopListOfWares), pFIBQryUpdateExhibition(lookups().UniConnectionFB)
{
    setObjectName(QStringLiteral("FrmTavranoWaresToExhibition"));
    setWindowTitle(u("Минимальное количество товарных позиций по торговым точкам"));
    // The order matters: views bind to the DataSources made in createQueries, the layout places
    // the views, and the popups attach to them. FormCreate opens the lists only after every view
    // is bound.
    createQueries();
    createViews();
    createLayout();
    createPopups();
    resize(1100, 650);
    platform::ui::guarded([this] { FormCreate(); });
}

TFrmTavranoWaresToExhibition::~TFrmTavranoWaresToExhibition()
{
    // The views let go of the lists before the queries go.
    cxGrid1DBTableView1->setDataSource(nullptr);
    cxGrid1DBTableView3->setDataSource(nullptr);
    cxDBTreeListGroupWares->setDataSource(nullptr);
}

// Only the full exhibition list and the update procedure are given UniTransactionExibition, so the
// commitRetaining in ActWaresRefreshExecute commits that list's pending writes together with the
// procedure's work. The group and stop lists keep the transaction they get by default.
void TFrmTavranoWaresToExhibition::createQueries()
{
    TFBDataModul& lookup = lookups();
    pFIBDSLookupWaresgroupAll.setObjectName(QStringLiteral("pFIBDSLookupWaresgroupAll"));
    // GROUP is quoted because it is a reserved word. It is the parent column for the tree.
    pFIBDSLookupWaresgroupAll.sql().setText(
        QStringLiteral(R"(select ID, "GROUP", GRLEVEL, NAME, GRTYPE from LISTWARESGROUPS)"));
    pFIBDSLookupWaresgroupAll.options() << kFetchAll;
    pFIBDSLookupWaresgroupAll.setReadOnly(true);

    setUpExhibitionList(pFIBDSSelectExhibitionWares, "pFIBDSSelectExhibitionWares", false);
    pFIBDSSelectExhibitionWares.setTransaction(lookup.UniTransactionExibition);
    pFIBDSSelectExhibitionWares.setUpdateTransaction(lookup.UniTransactionExibition);
    setUpExhibitionList(pFIBDSSelectWaresForGroup, "pFIBDSSelectWaresForGroup", true);
    setUpStopList(pFIBDSStopListOfAllWares, "pFIBDSStopListOfAllWares", false);
    setUpStopList(pFIBDSStopListOfWares, "pFIBDSStopListOfWares", true);

    pFIBQryUpdateExhibition.setObjectName(QStringLiteral("pFIBQryUpdateExhibition"));
    // Runs with no parameters, in the exhibition transaction.
    pFIBQryUpdateExhibition.sql().setText(QStringLiteral("EXECUTE PROCEDURE UPDATEWARESTOEXHIBITION "));
    pFIBQryUpdateExhibition.setTransaction(lookup.UniTransactionExibition);

    DSLookupWaresgroupAll.setObjectName(QStringLiteral("DSLookupWaresgroupAll"));
    DSSelectExhibitionWares.setObjectName(QStringLiteral("DSSelectExhibitionWares"));
    DSSelectWaresForGroup.setObjectName(QStringLiteral("DSSelectWaresForGroup"));
    DSStopListOfAllWares.setObjectName(QStringLiteral("DSStopListOfAllWares"));
    DSStopListOfWares.setObjectName(QStringLiteral("DSStopListOfWares"));
}

void TFrmTavranoWaresToExhibition::createViews()
{
    TFBDataModul& lookup = lookups();
    // With ID as key, GROUP as parent and a root value of -1, a row with GROUP -1 is a top node.
    // For example, a row with ID 5 and GROUP -1 is a root, and a row with ID 12 and GROUP 5 sits
    // under it.
    cxDBTreeListGroupWares = named(new platform::grid::TreeList, "cxDBTreeListGroupWares");
    cxDBTreeListGroupWares->setKeyFieldName(QStringLiteral("ID"));
    cxDBTreeListGroupWares->setParentFieldName(QStringLiteral("GROUP"));
    cxDBTreeListGroupWares->setRootValue(-1);
    cxDBTreeListGroupWares->createColumn(QStringLiteral("NAME"), u("Наименование"));
    cxDBTreeListGroupWares->setDataSource(&DSLookupWaresgroupAll);

    TableView& exhibition = *(cxGrid1DBTableView1 = named(new TableView, "cxGrid1DBTableView1"));
    exhibition.beginUpdate();
    GridColumn* place = addColumn(exhibition, "IDPLACE", "Торговая точка", false);
    // The shop column shows names through the module's lookup combo. Sorting by display text makes
    // the ascending sort set below order rows by shop name instead of by IDPLACE.
    place->setProperties(lookup.lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxPlace")));
    place->setSortByDisplayText(true);
    addColumn(exhibition, "NAME", "Товар", false);
    addColumn(exhibition, "CODEWARES", "Код товара", false);
    addColumn(exhibition, "IDWARES", "", false, false);
    addColumn(exhibition, "MINOST", "Минимальный остаток", true);
    addColumn(exhibition, "DISTRIBUTEOST", "Распределенный остаток", true);
    auto* goodsStatus = new platform::grid::ImageComboBoxProperties(this);
    // STATUSWARES holds the codes "N" and "O". No images are set, so only the text is shown.
    goodsStatus->setItems({{QStringLiteral("N"), u("Новый")}, {QStringLiteral("O"), u("Старый")}});
    addColumn(exhibition, "STATUSWARES", "Статус товара", true)->setProperties(goodsStatus);
    auto* updateStatus = new platform::grid::ImageComboBoxProperties(this);
    updateStatus->setImages({ToolIcons::mark(ToolIcons::Allowed), ToolIcons::mark(ToolIcons::Forbidden)});
    // The third value of each item is an index into the images set just above: "Y" gets the first
    // mark and "N" the second. N3Click and N4Click write these same codes.
    updateStatus->setItems({{QStringLiteral("Y"), u("Разрешено"), 0}, {QStringLiteral("N"), u("Запрещено"), 1}});
    addColumn(exhibition, "STATUSUPDATE", "Статус обработки", true)->setProperties(updateStatus);
    exhibition.endUpdate();
    setUpView(exhibition);
    exhibition.setSortOrder(place, platform::grid::SortOrder::Ascending);

    TableView& stopList = *(cxGrid1DBTableView3 = named(new TableView, "cxGrid1DBTableView3"));
    stopList.beginUpdate();
    addColumn(stopList, "IDWARES", "", false, false);
    addColumn(stopList, "CODEWARES", "Код товара", false);
    GridColumn* name = addColumn(stopList, "NAME", "Наименование товара", false);
    auto* ordering = new platform::grid::ImageComboBoxProperties(this);
    ordering->setImages({ToolIcons::mark(ToolIcons::Allowed), ToolIcons::mark(ToolIcons::Forbidden),
                         ToolIcons::mark(ToolIcons::New), ToolIcons::mark(ToolIcons::NewOrdered)});
    // ORDERINGENABLE holds integers 1 to 4, and each item's image index is its value minus one.
    // N6Click to N9Click write 1, 2, 3 and 4 in that order.
    ordering->setItems({{1, u("Разрешено"), 0}, {2, u("Запрет"), 1}, {3, u("Новинки"), 2}, {4, u("Заказ новинок"), 3}});
    addColumn(stopList, "ORDERINGENABLE", "Вкл./Выкл. в заказ", true)->setProperties(ordering);
    stopList.endUpdate();
    setUpView(stopList);
    stopList.setFooterVisible(true);
    // Counts the rows in the NAME column. The quoted part of the pattern is literal text, and the
    // number follows it.
    stopList.addFooterSummary(name, platform::grid::SummaryKind::Count,
                              QStringLiteral("'Количество строк:='###,###,###,##0"));

    // The views start on the full lists. ActViewOnGroupsExecute is what switches them to the group
    // lists.
    exhibition.setDataSource(&DSSelectExhibitionWares);
    stopList.setDataSource(&DSStopListOfAllWares);

    cxGrid1 = named(new platform::grid::Grid, "cxGrid1");
    cxGrid1Level1 = cxGrid1->addLevel(u("Товары на выставку"), 0, &exhibition);
    cxGrid1Level3 = cxGrid1->addLevel(u("Стоп лист по товарам"), 2, &stopList);
}

void TFrmTavranoWaresToExhibition::createLayout()
{
    auto* splitter = named(new QSplitter(Qt::Horizontal), "cxSplitter1");
    splitter->addWidget(cxDBTreeListGroupWares);
    splitter->addWidget(cxGrid1);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    // 280 plus 820 is 1100, the dialog width set by resize in the constructor. The 1:3 stretch
    // factors share out any later change in width.
    splitter->setSizes({280, 820});

    auto* bottom = named(new QWidget, "Panel1");
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(4, 4, 4, 4);
    ActWaresRefresh = named(new QAction(u("Обновление товарных позиций"), this), "ActWaresRefresh");
    ActViewOnGroups = named(new QAction(u("Просмотр по группам"), this), "ActViewOnGroups");
    ActViewOnGroups->setCheckable(true);
    // The button takes its caption from the action, and a click triggers the action (connected
    // below). The check box is not tied to its action; the toggled handler copies its state into
    // the action.
    cxButton2 = named(new QPushButton(ActWaresRefresh->text()), "cxButton2");
    cxCheckBox1 = named(new QCheckBox(ActViewOnGroups->text()), "cxCheckBox1");
    cxButton1 = named(new QPushButton(u("Выйти")), "cxButton1");
    cxNavigator1 = named(new platform::grid::RecordNavigator, "cxNavigator1");
    row->addWidget(cxNavigator1);
    row->addWidget(cxCheckBox1);
    row->addStretch(1);
    row->addWidget(cxButton2);
    row->addWidget(cxButton1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter, 1);
    layout->addWidget(bottom);

    using platform::ui::guardedSlot;
    connect(cxButton2, &QPushButton::clicked, ActWaresRefresh, &QAction::trigger);
    // ActViewOnGroupsExecute reads the check box itself. Setting the action's checked state first
    // only keeps the action in step.
    connect(cxCheckBox1, &QCheckBox::toggled, this, guardedSlot([this](bool on) {
                ActViewOnGroups->setChecked(on);
                ActViewOnGroupsExecute();
            }));
    connect(ActWaresRefresh, &QAction::triggered, this, guardedSlot([this] { ActWaresRefreshExecute(); }));
    connect(cxButton1, &QPushButton::clicked, this, guardedSlot([this] { cxButton1Click(); }));
    // The handler ignores negative record numbers, which carry no focused group.
    connect(cxDBTreeListGroupWares, &platform::grid::TreeList::focusedNodeChanged, this,
            guardedSlot([this](int record) { cxDBTreeListGroupWaresFocusedNodeChanged(record); }));
}

void TFrmTavranoWaresToExhibition::createPopups()
{
    using platform::ui::guardedSlot;
    // Adds a captioned, named action to the menu and runs the member handler through guardedSlot
    // when it is triggered.
    const auto item = [this](QMenu* menu, const char* caption, const char* name, void (TFrmTavranoWaresToExhibition::*handler)()) {
        QAction* action = named(menu->addAction(u(caption)), name);
        connect(action, &QAction::triggered, this, guardedSlot([this, handler] { (this->*handler)(); }));
        return action;
    };
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    N2 = item(PopupMenu1, "Выделить все", "N2", &TFrmTavranoWaresToExhibition::N2Click);
    N3 = item(PopupMenu1, "Поставить запрет", "N3", &TFrmTavranoWaresToExhibition::N3Click);
    N4 = item(PopupMenu1, "Разрешить поставку", "N4", &TFrmTavranoWaresToExhibition::N4Click);
    PopupMenu2 = named(new QMenu(this), "PopupMenu2");
    N1 = item(PopupMenu2, "Сброс в буфер ном. позиции", "N1", &TFrmTavranoWaresToExhibition::N1Click);
    N5 = item(PopupMenu2, "Выделить все", "N5", &TFrmTavranoWaresToExhibition::N5Click);
    N6 = item(PopupMenu2, "Включить в заказ", "N6", &TFrmTavranoWaresToExhibition::N6Click);
    N7 = item(PopupMenu2, "Исключить из заказа", "N7", &TFrmTavranoWaresToExhibition::N7Click);
    N8 = item(PopupMenu2, "Новинки", "N8", &TFrmTavranoWaresToExhibition::N8Click);
    N9 = item(PopupMenu2, "Заказ новинок", "N9", &TFrmTavranoWaresToExhibition::N9Click);
    // Each view shows its own menu. The position the view reports is in the view's coordinates and
    // is mapped to the screen for popup.
    for (auto [view, menu] : {std::pair{cxGrid1DBTableView1, PopupMenu1}, std::pair{cxGrid1DBTableView3, PopupMenu2}}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, menu,
                [view, menu](const QPoint& at) { menu->popup(view->mapToGlobal(at)); });
    }
}

void TFrmTavranoWaresToExhibition::FormCreate()
{
    // The whole exhibition list of the chain: tens of thousands of rows.
    platform::ui::WaitCursor wait;
    // The group lists are not opened here. A group list first opens when a group is focused while
    // group mode is on and its view is current.
    pFIBDSSelectExhibitionWares.open();
    pFIBDSStopListOfAllWares.open();
    pFIBDSLookupWaresgroupAll.open();
}

void TFrmTavranoWaresToExhibition::FormClose()
{
    // A row the user (or a bulk command) left in edit is written, not dropped.
    for (Dataset* list : {static_cast<Dataset*>(&pFIBDSSelectExhibitionWares),
                          static_cast<Dataset*>(&pFIBDSSelectWaresForGroup),
                          static_cast<Dataset*>(&pFIBDSStopListOfAllWares),
                          static_cast<Dataset*>(&pFIBDSStopListOfWares)})
        postPending(*list);
    pFIBDSSelectExhibitionWares.close();
    pFIBDSLookupWaresgroupAll.close();
    pFIBDSStopListOfWares.close();
    pFIBDSStopListOfAllWares.close();
}

void TFrmTavranoWaresToExhibition::done(int result)
{
    // QDialog::done is reached only when closing_ allows it. closing_ was built with FormClose as
    // its close action.
    if (closing_.allowsClose())
        QDialog::done(result);
}

void TFrmTavranoWaresToExhibition::cxButton1Click()
{
    // Ends the dialog with the Accepted result, going through the override above.
    done(QDialog::Accepted);
}

void TFrmTavranoWaresToExhibition::ActViewOnGroupsExecute()
{
    // Both views switch together. A group list that no group focus has opened yet stays closed
    // after the switch.
    const bool groups = cxCheckBox1->isChecked();
    cxGrid1DBTableView1->setDataSource(groups ? &DSSelectWaresForGroup : &DSSelectExhibitionWares);
    cxGrid1DBTableView3->setDataSource(groups ? &DSStopListOfWares : &DSStopListOfAllWares);
}

void TFrmTavranoWaresToExhibition::cxDBTreeListGroupWaresFocusedNodeChanged(int record)
{
    // Returns when no node is focused, once closing_ has run FormClose and closed the lists, or
    // while the tree's query is not open.
    if (record < 0 || closing_.hasRun() || !pFIBDSLookupWaresgroupAll.isActive())
        return;
    // The tree has made the focused group's row current.
    ExhibitionChoiceGroupId = pFIBDSLookupWaresgroupAll.fieldByName(QStringLiteral("ID")).asInteger();
    // The id was stored before this check, so it follows focus in either mode and is used the next
    // time a group list is read.
    if (!cxCheckBox1->isChecked())
        return;
    // The pending edit is posted before close, so an edit in progress is written and not lost when
    // the list closes. The new :ingroup value is set while the list is closed and takes effect on
    // open.
    const auto reload = [](Query& list) {
        postPending(list);
        platform::ui::WaitCursor wait;
        list.close();
        list.paramByName(QStringLiteral("ingroup")).setInt32(ExhibitionChoiceGroupId);
        list.open();
    };
    // Only the list of the current view is read again. The other group list keeps its earlier
    // group until the focus changes while that view is current.
    if (cxGrid1->currentView() == cxGrid1DBTableView1)
        reload(pFIBDSSelectWaresForGroup);
    if (cxGrid1->currentView() == cxGrid1DBTableView3)
        reload(pFIBDSStopListOfWares);
}

// An unposted edit is written first. The procedure then recomputes the exhibition table, and
// commitRetaining commits while keeping the transaction open for the reopen. Only the full
// exhibition list is read again; the group exhibition list keeps the rows it already had.
void TFrmTavranoWaresToExhibition::ActWaresRefreshExecute()
{
    platform::ui::WaitCursor wait;
    postPending(pFIBDSSelectExhibitionWares);
    pFIBQryUpdateExhibition.execSql();
    pFIBQryUpdateExhibition.transaction().commitRetaining();
    pFIBDSSelectExhibitionWares.close();
    pFIBDSSelectExhibitionWares.open();
}

// Any view other than the exhibition view maps to one of the stop lists.
Query& TFrmTavranoWaresToExhibition::shownList(const TableView& view)
{
    const bool groups = cxCheckBox1->isChecked();
    if (&view == cxGrid1DBTableView1)
        return groups ? pFIBDSSelectWaresForGroup : pFIBDSSelectExhibitionWares;
    return groups ? pFIBDSStopListOfWares : pFIBDSStopListOfAllWares;
}

void TFrmTavranoWaresToExhibition::N2Click()
{
    cxGrid1DBTableView1->selectAll();
}

void TFrmTavranoWaresToExhibition::N5Click()
{
    cxGrid1DBTableView3->selectAll();
}

void TFrmTavranoWaresToExhibition::setOnSelectedRows(TableView& view, const char* field, const QVariant& value)
{
    const std::vector<int> records = view.selectedRecords();
    // Nothing is written when no row is selected, or when the list is closed, as happens in group
    // mode before any group has been focused.
    if (records.empty())
        return;
    Query& list = shownList(view);
    if (!list.isActive())
        return;
    platform::ui::WaitCursor wait;
    // The rows are left selected: the next command acts on the same rows, also
    // after a failure has read the list again.
    try {
        writeOnRecords(list, QString::fromLatin1(field), value, records);
    } catch (...) {
        view.clearSelection();
        view.selectRecords(records);
        throw;
    }
    // Repaints the rows so the written values show at once.
    view.tableWidget()->viewport()->update();
}

void TFrmTavranoWaresToExhibition::N3Click()
{
    // "N" is the code that the column's items show as "Запрещено".
    setOnSelectedRows(*cxGrid1DBTableView1, "STATUSUPDATE", QStringLiteral("N"));
}

void TFrmTavranoWaresToExhibition::N4Click()
{
    setOnSelectedRows(*cxGrid1DBTableView1, "STATUSUPDATE", QStringLiteral("Y"));
}

void TFrmTavranoWaresToExhibition::N6Click()
{
    // The values 1 to 4 written by N6Click to N9Click match the items of the ORDERINGENABLE
    // column.
    setOnSelectedRows(*cxGrid1DBTableView3, "ORDERINGENABLE", 1);
}

void TFrmTavranoWaresToExhibition::N7Click()
{
    setOnSelectedRows(*cxGrid1DBTableView3, "ORDERINGENABLE", 2);
}

void TFrmTavranoWaresToExhibition::N8Click()
{
    setOnSelectedRows(*cxGrid1DBTableView3, "ORDERINGENABLE", 3);
}

void TFrmTavranoWaresToExhibition::N9Click()
{
    setOnSelectedRows(*cxGrid1DBTableView3, "ORDERINGENABLE", 4);
}

void TFrmTavranoWaresToExhibition::N1Click()
{
    // ObjectForABC is set to goods before the copy, even when no view is current and the method
    // returns. The goods are read from the hidden IDWARES column and stored under the current
    // user's id.
    KorvelGlobalVar::ObjectForABC = DataBuffer::Goods;
    QWidget* current = cxGrid1->currentView();
    TableView* view = current == cxGrid1DBTableView1 ? cxGrid1DBTableView1
                      : current == cxGrid1DBTableView3 ? cxGrid1DBTableView3
                                                       : nullptr;
    if (view == nullptr)
        return;
    DataBuffer::replaceGoodsFromView(*view, QStringLiteral("IDWARES"), KorvelGlobalVar::UserId,
                                     &lookups().pFIBScriptForData);
}
