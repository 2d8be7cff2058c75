/*
 * Builds a list of goods groups, single goods and suppliers and sends it as a script through the
 * selection data module. At construction, three read-only queries on that module's connection are
 * copied into memory tables and then closed. The tables back a checkable group tree and two grids
 * with a "Выбор" tick column. "Выбор групп товаров" appends the ticked rows of the current page to
 * dxMemDataWaresSelect, each with its name, a GoodsSelectionScript type and its id.
 * GoodsSelectionScript turns that list into script lines, either as a new set or as an addition to
 * the existing one, and ScriptRun executes them; the popup menu ticks and clears rows in bulk.
 */
#include "analysis/KorvelSelectData.h"

#include "data/ScriptRun.h"
#include "data/KorvelGlobalVar.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/dataset/batchmove.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/grid/tablewidgets.h"
#include "platform/grid/treelist.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/waitcursor.h"
#include "ui_KorvelSelectData.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

using platform::dataset::DataType;
using platform::dataset::FieldDef;

const QString kId = QStringLiteral("ID");
const QString kName = QStringLiteral("NAME");
// The field behind the check column "Выбор" of the goods and suppliers copies.
const QString kChoice = QStringLiteral("CHOICE");
// Field names of the selection list, shared by the table declaration, the grid columns and
// appendSelection.
const QString kNameWares = QStringLiteral("NameWares");
const QString kTypeWaresGroup = QStringLiteral("TypeWaresGroup");
const QString kIdWaresOrGroup = QStringLiteral("IDWaresOrGroup");
// Stored values of the check column; a null CHOICE is treated everywhere as not ticked.
constexpr int kChecked = 1;
constexpr int kUnchecked = 0;
// Length of the NameWares field; appendSelection cuts names to it, so a 300-character goods name
// keeps only its first 80 characters.
constexpr int kNameWaresLength = 80;

// Builds a field definition: the display label stays unset when label is null, and visible
// defaults to true.
FieldDef field(const char* name, DataType type, int size = 0, const char* label = nullptr,
               bool visible = true)
{
    FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = type;
    def.size = size;
    if (label)
        def.displayLabel = QString::fromUtf8(label);
    def.visible = visible;
    return def;
}

// Replaces whatever a memory table holds with the records of its query, and
// closes the query again: the window works on the copy from then on.
void copyIntoMemory(platform::dataset::Query& query, platform::dataset::VirtualTable& table)
{
    // The table is emptied before the query reopens, so a reload never mixes old records with new
    // ones.
    table.close();
    table.openEmpty();
    // Closing first makes open run the query again even if it was left open.
    query.close();
    query.open();
    // If the copy fails, the query is closed and the error is passed on unchanged.
    try {
        platform::dataset::BatchMove(query, table).execute();
    } catch (...) {
        query.close();
        throw;
    }
    query.close();
}

// Posts an unfinished edit, so the read, move or delete that follows sees the edited values.
void postPending(platform::dataset::Dataset& dataset)
{
    if (dataset.isEditing())
        dataset.post();
}

// The records of a view's data rows, in display order (the filter row is no row).
std::vector<int> shownRecords(const platform::grid::TableView& view)
{
    // rowCount also covers rows that hold no record, such as the filter row; isDataRow drops them,
    // so records hidden by the filter are absent from the result.
    std::vector<int> records;
    records.reserve(std::size_t(view.rowCount()));
    for (int row = 0; row < view.rowCount(); ++row)
        if (view.isDataRow(row))
            records.push_back(view.recordOfRow(row));
    return records;
}

// Blocks inserting, appending and deleting rows and hides the group-by box; cell editing is set
// separately for each view.
void setReadOnlyOptions(platform::grid::TableView& view)
{
    view.setInserting(false);
    view.setAppending(false);
    view.setDeleting(false);
    view.setGroupByBoxVisible(false);
}

// Opens the menu at a right click inside the view.
void attachPopup(QMenu* menu, QAbstractScrollArea* area)
{
    // The requested position comes in viewport coordinates, so it is mapped from the viewport to
    // place the menu at the click.
    area->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(area, &QWidget::customContextMenuRequested, menu,
                     [menu, area](const QPoint& at) { menu->popup(area->viewport()->mapToGlobal(at)); });
}

} // namespace

TfrmKorvelSelectData::TfrmKorvelSelectData(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmKorvelSelectData>())
{
    // Throws before setupUi when the selection module is missing, since every query below uses its
    // connection.
    if (UniDMSelecData == nullptr)
        throw platform::AppError(QStringLiteral("Модуль выборок не создан"));
    ui->setupUi(this);
    // The designer's widgets are copied into the named members that the handlers use.
    cxPageControl1 = ui->cxPageControl1;
    cxGrid1 = ui->cxGrid1;
    cxDBTreeList1 = ui->cxDBTreeList1;
    cxGrid2 = ui->cxGrid2;
    cxGrid3 = ui->cxGrid3;
    cxCheckBox1 = ui->cxCheckBox1;
    cxCurrencyEdit1 = ui->cxCurrencyEdit1;
    cxCurrencyEdit2 = ui->cxCurrencyEdit2;
    cxCheckBox2 = ui->cxCheckBox2;
    cxCurrencyEdit3 = ui->cxCurrencyEdit3;
    cxCurrencyEdit4 = ui->cxCurrencyEdit4;
    ActTreeWares = ui->ActTreeWares;
    ActListWares = ui->ActListWares;
    ChoiceWaresGroup = ui->ChoiceWaresGroup;
    cxButton1 = ui->cxButton1;
    cxButton2 = ui->cxButton2;
    cxButton3 = ui->cxButton3;
    cxButton4 = ui->cxButton4;
    cxButton5 = ui->cxButton5;
    // The shortcut of "Выбор групп товаров" works anywhere in the window.
    addAction(ChoiceWaresGroup);

    platform::db::Connection& connection = UniDMSelecData->UniConnectionDMSelectData;
    // Each query is read-only on the selection module's connection; its SQL is set here and run
    // later in copyIntoMemory.
    const auto setUpQuery = [&](platform::dataset::Query& query, const char* name, const char* sql) {
        query.setObjectName(QString::fromLatin1(name));
        query.setConnection(connection);
        query.setReadOnly(true);
        query.sql().setText(QString::fromLatin1(sql));
    };
    setUpQuery(pFIBDSWaresGroup, "pFIBDSWaresGroup", R"(select ID, "GROUP", NAME from LISTWARESGROUPS)");
    setUpQuery(pFIBDSWaresList, "pFIBDSWaresList", "select ID, NAME, CODEWARES, EANCODE from LISTWARES");
    setUpQuery(pFIBDSSellerList, "pFIBDSSellerList", "select ID, NAME from LISTCLIENTSELLERS");

    // The order matters: tables are declared before the views bind columns to them, the views
    // exist before the menus attach to their widgets, the menu actions exist before
    // connectHandlers, and FormCreate fills the tables last.
    declareTables();
    createViews();
    createMenus();
    connectHandlers();
    cxPageControl1->setCurrentIndex(GroupsPage);
    FormCreate();
}

TfrmKorvelSelectData::~TfrmKorvelSelectData() = default;

void TfrmKorvelSelectData::declareTables()
{
    // The memory tables mirror the query columns and add CHOICE, which exists only in memory; the
    // ID columns of the goods and suppliers tables are hidden.
    dxMemDataWaresGroup.setObjectName(QStringLiteral("dxMemDataWaresGroup"));
    dxMemDataWaresGroup.addField(field("ID", DataType::Int32));
    dxMemDataWaresGroup.addField(field("GROUP", DataType::Int32));
    dxMemDataWaresGroup.addField(field("NAME", DataType::String, 100));
    dxMemDataWaresGroup.addField(field("CHOICE", DataType::Int32));

    dxMemDataWaresList.setObjectName(QStringLiteral("dxMemDataWaresList"));
    dxMemDataWaresList.addField(field("ID", DataType::Int32, 0, nullptr, false));
    dxMemDataWaresList.addField(field("NAME", DataType::String, 300, "Наименование товара"));
    dxMemDataWaresList.addField(field("CODEWARES", DataType::String, 30, "Код товара"));
    dxMemDataWaresList.addField(field("EANCODE", DataType::String, 26, "Штрихкод"));
    dxMemDataWaresList.addField(field("CHOICE", DataType::Int32, 0, "Выбор"));

    dxMemDataSellerList.setObjectName(QStringLiteral("dxMemDataSellerList"));
    dxMemDataSellerList.addField(field("ID", DataType::Int32, 0, nullptr, false));
    dxMemDataSellerList.addField(field("NAME", DataType::String, 200, "Поставщик"));
    dxMemDataSellerList.addField(field("CHOICE", DataType::Int32, 0, "Выбор"));

    dxMemDataWaresSelect.setObjectName(QStringLiteral("dxMemDataWaresSelect"));
    dxMemDataWaresSelect.addField(
        field("NameWares", DataType::String, kNameWaresLength, "Наименование товара или группы"));
    dxMemDataWaresSelect.addField(field("TypeWaresGroup", DataType::Int32, 0, "Тип выборки", false));
    dxMemDataWaresSelect.addField(field("IDWaresOrGroup", DataType::Int32, 0, nullptr, false));
    // Only the selection list is opened here; copyIntoMemory opens the other three when it loads
    // them.
    dxMemDataWaresSelect.openEmpty();
}

void TfrmKorvelSelectData::createViews()
{
    using platform::grid::GridColumn;
    using platform::grid::TableView;

    // The selection list view is fully read-only, and of its three columns only the name is
    // visible.
    cxGrid1DBTableView1 = new TableView;
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setDataSource(&dsWaresSelect);
    setReadOnlyOptions(*cxGrid1DBTableView1);
    cxGrid1DBTableView1->setEditing(false);
    cxGrid1DBTableView1->setColumnAutoWidth(true);
    cxGrid1DBTableView1->createColumn(kNameWares, QString::fromUtf8("Наименование товара или группы"));
    cxGrid1DBTableView1->createColumn(kTypeWaresGroup, QString::fromUtf8("Тип выборки"))->setVisible(false);
    cxGrid1DBTableView1->createColumn(kIdWaresOrGroup)->setVisible(false);
    cxGrid1->addLevel(QString(), 0, cxGrid1DBTableView1);
    cxGrid1->setLevelTabsVisible(false);

    // The tree nests records by their GROUP value under the record with that ID, and a GROUP of -1
    // makes a root; ChoiceWaresGroupExecute reads the ticks from the tree's checked nodes.
    cxDBTreeList1->setDataSource(&dsWaresGroup);
    cxDBTreeList1->setKeyFieldName(kId);
    cxDBTreeList1->setParentFieldName(QStringLiteral("GROUP"));
    cxDBTreeList1->setRootValue(-1);
    cxDBTreeList1->createColumn(kName, QString::fromUtf8("Название товарной группы"));
    cxDBTreeList1->setCheckable(true);
    // No edit triggers, so the group names cannot be changed in the tree.
    cxDBTreeList1->treeView()->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The goods and suppliers grids: the names read-only, "Выбор" the one column to tick.
    const auto choiceView = [this](const char* name, platform::dataset::DataSource* source) {
        auto* view = new TableView;
        view->setObjectName(QString::fromLatin1(name));
        view->setDataSource(source);
        setReadOnlyOptions(*view);
        // Incremental search and the filter row narrow the list, and shownRecords then returns
        // only the filtered rows, which both the bulk tick and the choice use.
        view->setIncrementalSearch(true);
        view->setFilterRowVisible(true);
        return view;
    };
    const auto readOnlyColumn = [](TableView* view, const char* fieldName, const char* caption) {
        GridColumn* column = view->createColumn(QString::fromLatin1(fieldName), QString::fromUtf8(caption));
        column->setEditable(false);
        return column;
    };
    // The check column stores 1 or 0 with the grayed state off; records copied from the query
    // start with CHOICE unset, which counts as not ticked.
    const auto choiceColumn = [this](TableView* view) {
        auto* check = new platform::grid::CheckBoxProperties(view);
        check->setValueChecked(kChecked);
        check->setValueUnchecked(kUnchecked);
        check->setAllowGrayed(false);
        GridColumn* column = view->createColumn(kChoice, QString::fromUtf8("Выбор"));
        column->setProperties(check);
        column->setWidth(50);
    };

    cxGrid2DBTableView1 = choiceView("cxGrid2DBTableView1", &dsWaresList);
    readOnlyColumn(cxGrid2DBTableView1, "NAME", "Наименование товара")->setWidth(320);
    readOnlyColumn(cxGrid2DBTableView1, "CODEWARES", "Код товара");
    readOnlyColumn(cxGrid2DBTableView1, "EANCODE", "Штрихкод")->setWidth(130);
    readOnlyColumn(cxGrid2DBTableView1, "ID", "ID")->setVisible(false);
    choiceColumn(cxGrid2DBTableView1);
    cxGrid2->addLevel(QString(), 0, cxGrid2DBTableView1);
    cxGrid2->setLevelTabsVisible(false);

    cxGrid3DBTableView1 = choiceView("cxGrid3DBTableView1", &dsSellerList);
    readOnlyColumn(cxGrid3DBTableView1, "NAME", "Поставщик")->setWidth(320);
    readOnlyColumn(cxGrid3DBTableView1, "ID", "ID")->setVisible(false);
    choiceColumn(cxGrid3DBTableView1);
    cxGrid3->addLevel(QString(), 0, cxGrid3DBTableView1);
    cxGrid3->setLevelTabsVisible(false);
}

void TfrmKorvelSelectData::createMenus()
{
    // One popup menu serves the tree and both grids, and its handlers act on the current page
    // rather than on the widget that was clicked.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QString::fromUtf8("Выбрать"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addAction(QString::fromUtf8("Отметить все"));
    N2->setObjectName(QStringLiteral("N2"));
    N4 = PopupMenu1->addAction(QString::fromUtf8("Очистить все"));
    N4->setObjectName(QStringLiteral("N4"));
    attachPopup(PopupMenu1, cxDBTreeList1->treeView());
    attachPopup(PopupMenu1, cxGrid2DBTableView1->tableWidget());
    attachPopup(PopupMenu1, cxGrid3DBTableView1->tableWidget());

    // The second menu drops down from cxButton1 and offers a new set or an addition to the
    // existing set.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N5 = PopupMenu2->addAction(QString::fromUtf8("Новый набор"));
    N5->setObjectName(QStringLiteral("N5"));
    N3 = PopupMenu2->addAction(QString::fromUtf8("Добавить к набору"));
    N3->setObjectName(QStringLiteral("N3"));
    cxButton1->setMenu(PopupMenu2);
}

void TfrmKorvelSelectData::connectHandlers()
{
    using platform::ui::guardedSlot;
    // Each action and button handler runs inside guardedSlot; the member pointer selects which
    // handler runs.
    const auto on = [this](QAction* action, void (TfrmKorvelSelectData::*handler)()) {
        connect(action, &QAction::triggered, this, guardedSlot([this, handler] { (this->*handler)(); }));
    };
    on(ActTreeWares, &TfrmKorvelSelectData::ActTreeWaresExecute);
    on(ActListWares, &TfrmKorvelSelectData::ActListWaresExecute);
    on(ChoiceWaresGroup, &TfrmKorvelSelectData::ChoiceWaresGroupExecute);
    // N1 triggers ChoiceWaresGroup itself, so "Выбрать" and the shortcut run the same guarded
    // handler once.
    connect(N1, &QAction::triggered, ChoiceWaresGroup, &QAction::trigger);
    on(N2, &TfrmKorvelSelectData::N2Click);
    on(N4, &TfrmKorvelSelectData::N4Click);
    // N5 and a plain click on cxButton1 both start a new set.
    on(N5, &TfrmKorvelSelectData::cxButton1Click);
    on(N3, &TfrmKorvelSelectData::N3Click);
    const auto onClick = [this](QAbstractButton* button, void (TfrmKorvelSelectData::*handler)()) {
        connect(button, &QAbstractButton::clicked, this,
                guardedSlot([this, handler] { (this->*handler)(); }));
    };
    onClick(cxButton1, &TfrmKorvelSelectData::cxButton1Click);
    onClick(cxButton2, &TfrmKorvelSelectData::cxButton2Click);
    onClick(cxButton3, &TfrmKorvelSelectData::cxButton3Click);
    onClick(cxButton4, &TfrmKorvelSelectData::cxButton4Click);
    onClick(cxButton5, &TfrmKorvelSelectData::cxButton5Click);
}

void TfrmKorvelSelectData::FormCreate()
{
    // All three tables load under one wait cursor, and a failure in one copy leaves the later
    // tables unloaded.
    platform::ui::WaitCursor wait(platform::ui::CursorKind::SqlWait);
    copyIntoMemory(pFIBDSWaresGroup, dxMemDataWaresGroup);
    copyIntoMemory(pFIBDSWaresList, dxMemDataWaresList);
    copyIntoMemory(pFIBDSSellerList, dxMemDataSellerList);
    cxDBTreeList1->collapseAll();
}

void TfrmKorvelSelectData::ActTreeWaresExecute()
{
    cxPageControl1->setCurrentIndex(GroupsPage);
}

void TfrmKorvelSelectData::ActListWaresExecute()
{
    cxPageControl1->setCurrentIndex(GoodsPage);
}

// Only the goods and suppliers pages have a choice grid; on any other page the result is nullptr.
platform::grid::TableView* TfrmKorvelSelectData::activeChoiceView() const
{
    switch (cxPageControl1->currentIndex()) {
    case GoodsPage:
        return cxGrid2DBTableView1;
    case SellersPage:
        return cxGrid3DBTableView1;
    default:
        return nullptr;
    }
}

// Appends and posts one selection row without checking for duplicates, so choosing the same row
// twice lists it twice.
void TfrmKorvelSelectData::appendSelection(const QString& name, int type, int id)
{
    dxMemDataWaresSelect.append();
    dxMemDataWaresSelect.fieldByName(kNameWares).setAsString(name.left(kNameWaresLength));
    dxMemDataWaresSelect.fieldByName(kTypeWaresGroup).setAsInteger(type);
    dxMemDataWaresSelect.fieldByName(kIdWaresOrGroup).setAsInteger(id);
    dxMemDataWaresSelect.post();
}

void TfrmKorvelSelectData::ChoiceWaresGroupExecute()
{
    // Any pending edit of the list is posted before new rows are appended to it.
    postPending(dxMemDataWaresSelect);
    if (cxPageControl1->currentIndex() == GroupsPage) {
        const platform::dataset::Field& id = dxMemDataWaresGroup.fieldByName(kId);
        const platform::dataset::Field& name = dxMemDataWaresGroup.fieldByName(kName);
        // Each ticked tree node gives its record, and from that record the group's name and id;
        // the row type is WaresGroup.
        for (int node : cxDBTreeList1->checkedNodes()) {
            const int record = cxDBTreeList1->recordOfNode(node);
            appendSelection(name.asStringAt(record), GoodsSelectionScript::WaresGroup,
                            id.valueAt(record).toInt());
        }
        return;
    }
    platform::grid::TableView* view = activeChoiceView();
    if (view == nullptr)
        return;
    // goods selects the goods table and type; otherwise the sellers page is current.
    const bool goods = view == cxGrid2DBTableView1;
    platform::dataset::Dataset& table =
        goods ? static_cast<platform::dataset::Dataset&>(dxMemDataWaresList) : dxMemDataSellerList;
    // Posts a pending tick so that the record just ticked is counted.
    postPending(table);
    const platform::dataset::Field& id = table.fieldByName(kId);
    const platform::dataset::Field& name = table.fieldByName(kName);
    const platform::dataset::Field& choice = table.fieldByName(kChoice);
    const int type = goods ? GoodsSelectionScript::WaresItem : GoodsSelectionScript::Seller;
    // Only shown records count; for example, with 5 goods ticked and a filter showing 2 of them, 2
    // rows are appended.
    for (int record : shownRecords(*view))
        if (!choice.isNullAt(record) && choice.valueAt(record).toInt() == kChecked)
            appendSelection(name.asStringAt(record), type, id.valueAt(record).toInt());
}

// Writes value into CHOICE for the given records with one edit and post each, then restores the
// former current row; controls stay disabled during the loop.
void TfrmKorvelSelectData::setChoice(platform::dataset::Dataset& table, const std::vector<int>& records,
                                     int value)
{
    postPending(table);
    platform::dataset::Field& choice = table.fieldByName(kChoice);
    const int current = table.currentRow();
    table.disableControls();
    try {
        for (int record : records) {
            // A record that already holds the value is skipped, which avoids a needless edit.
            if (!choice.isNullAt(record) && choice.valueAt(record).toInt() == value)
                continue;
            table.moveTo(record);
            table.edit();
            choice.setAsInteger(value);
            table.post();
        }
        // A negative current row means there was no current record, so nothing is restored.
        if (current >= 0)
            table.moveTo(current);
    } catch (...) {
        // Controls are enabled again before the error is rethrown, so a failure does not leave the
        // grid frozen.
        table.enableControls();
        throw;
    }
    table.enableControls();
}

void TfrmKorvelSelectData::N2Click()
{
    switch (cxPageControl1->currentIndex()) {
    case GroupsPage:
        // On the groups page only the visible tree nodes are ticked; on the grids, only the rows
        // the filter shows.
        cxDBTreeList1->checkAllVisible();
        break;
    case GoodsPage:
        setChoice(dxMemDataWaresList, shownRecords(*cxGrid2DBTableView1), kChecked);
        break;
    case SellersPage:
        setChoice(dxMemDataSellerList, shownRecords(*cxGrid3DBTableView1), kChecked);
        break;
    default:
        break;
    }
}

void TfrmKorvelSelectData::N4Click()
{
    // Clearing covers every record, filtered or not, unlike ticking; with 10 goods of which 3 are
    // shown, "Очистить все" unticks all 10.
    const auto everyRecord = [](const platform::dataset::Dataset& table) {
        std::vector<int> records(std::size_t(table.recordCount()));
        for (int record = 0; record < table.recordCount(); ++record)
            records[std::size_t(record)] = record;
        return records;
    };
    switch (cxPageControl1->currentIndex()) {
    case GroupsPage:
        cxDBTreeList1->uncheckAll();
        break;
    case GoodsPage:
        setChoice(dxMemDataWaresList, everyRecord(dxMemDataWaresList), kUnchecked);
        break;
    case SellersPage:
        setChoice(dxMemDataSellerList, everyRecord(dxMemDataSellerList), kUnchecked);
        break;
    default:
        break;
    }
}

void TfrmKorvelSelectData::cxButton1Click()
{
    storeInBuffer(GoodsSelectionScript::Command::NewSet);
}

void TfrmKorvelSelectData::N3Click()
{
    storeInBuffer(GoodsSelectionScript::Command::AddToSet);
}

void TfrmKorvelSelectData::storeInBuffer(GoodsSelectionScript::Command command)
{
    // modeFor decides from the list's emptiness, cxCheckBox1 and the command whether a script runs
    // at all; no mode means nothing is sent.
    const std::optional<GoodsSelectionScript::Mode> mode =
        GoodsSelectionScript::modeFor(dxMemDataWaresSelect.isEmpty(), cxCheckBox1->isChecked(), command);
    if (!mode)
        return;
    postPending(dxMemDataWaresSelect);
    dxMemDataWaresSelect.first();

    const platform::dataset::Field& id = dxMemDataWaresSelect.fieldByName(kIdWaresOrGroup);
    const platform::dataset::Field& type = dxMemDataWaresSelect.fieldByName(kTypeWaresGroup);
    QVariantList ids;
    QVariantList types;
    // Ids and types are collected by record index for every row of the list.
    for (int row = 0; row < dxMemDataWaresSelect.recordCount(); ++row) {
        ids << id.valueAt(row);
        types << type.valueAt(row);
    }
    const std::optional<QList<GoodsSelectionScript::Entry>> entries =
        GoodsSelectionScript::entriesFromValues(ids, types);
    // When entriesFromValues yields nothing, the whole list is refused with an error before any
    // script runs, so no part of it is sent.
    if (!entries)
        throw platform::AppError(QStringLiteral("В списке выбора есть строка без кода: список не передан"));
    // The script is built from the entries, the two currency amounts, the user id and the mode.
    const QStringList lines = GoodsSelectionScript::script(
        *entries, cxCurrencyEdit1->value(), cxCurrencyEdit2->value(), KorvelGlobalVar::UserId, *mode);
    // The wait cursor covers only the script run.
    platform::ui::WaitCursor wait(platform::ui::CursorKind::SqlWait);
    ScriptRun::run(UniDMSelecData->pFIBScripterUpdate, lines);
}

void TfrmKorvelSelectData::cxButton2Click()
{
    // Closes the dialog as rejected.
    reject();
}

void TfrmKorvelSelectData::cxButton3Click()
{
    postPending(dxMemDataWaresSelect);
    // Deletes the current row of the list; an empty list is left alone.
    if (!dxMemDataWaresSelect.isEmpty())
        dxMemDataWaresSelect.deleteRecord();
}

void TfrmKorvelSelectData::cxButton4Click()
{
    postPending(dxMemDataWaresSelect);
    // Empties the whole list after posting any pending edit.
    dxMemDataWaresSelect.clearRecords();
}

void TfrmKorvelSelectData::cxButton5Click()
{
    // Closes the dialog as accepted.
    accept();
}
