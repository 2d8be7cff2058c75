/*
 * Builds the replenishment page: a grid with three calculation views (shop replenishment, firm
 * order, goods taken back from shops), a bottom panel of options, day counts and dates, and popup
 * menus for transfer files and the goods buffer. "Выбрать данные" fills a Calculation from the
 * panel, prepares either the shop query or the firm query, adds the take-back query when it is
 * ticked, and loads them through PageLoads::loadWhole. salesModule binds the views to the sales
 * data module on first use; the calculation and the shop detail call it first. The document
 * chooser sets NumberOfDocument, which the calculation reads.
 */
#include "workspace/ReplenishmentTab.h"

#include "analysis/KorvelDetailShopOst.h"
#include "analysis/UniChoiceNumberDoc.h"
#include "data/DataBuffer.h"
#include "data/FIBDataModul.h"
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "kit/LookupColumns.h"
#include "kit/PageLoads.h"
#include "kit/PageWidgets.h"
#include "kit/ViewGoodsBuffer.h"
#include "platform/format/money.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/waitcursor.h"
#include "workspace/ClaimTransferFile.h"
#include "workspace/PagePanel.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using platform::grid::GridColumn;
using platform::grid::SummaryKind;
using platform::grid::TableView;

namespace {

using PageWidgets::named;
using PageWidgets::setDate;
using PageWidgets::u;

// Shown by failAction whenever any step of the calculation throws.
const QString kCalculationFailed = QStringLiteral("Ошибка расчета - проверте данные для расчета!");
// The receipt-document number that stands for "no document".
const QString kNoDocument = QStringLiteral("NON");

const QString kMoneyFormat = QStringLiteral("###,###,##0.00");
const QString kQuantityFormat = QStringLiteral("###,###,##0.000");
// The quoted text is a literal prefix put before the formatted footer total.
const QString kTotalFormat = QStringLiteral("\"Итого: \"###,###,##0.00");

// The days of the shop and of the firm calculations at start.
constexpr double kShopDays = 7;
// Also the number of days for the take-back calculation.
constexpr double kSellerDays = 60;
// The receipt documents the chooser lists at first: the last week.
constexpr int kChooserDays = 7;

// The two transfer-file sources, by the popup item's tag.
constexpr int kShopTransfers = 0;
// Stored with setData on the popup items and read back in N110Click. Any tag other than
// kTakeBackTransfers writes the shop file.
constexpr int kTakeBackTransfers = 1;

// What a column of a view allows.
enum class Cell
{
    Editable,
    ReadOnly,
    Hidden,
};

// Columns are read-only unless Editable is given, and Hidden columns cannot be edited either.
GridColumn* addColumn(TableView& view, const char* field, const char* caption, Cell cell = Cell::ReadOnly)
{
    GridColumn* column = view.createColumn(QString::fromLatin1(field), u(caption));
    column->setEditable(cell == Cell::Editable);
    column->setVisible(cell != Cell::Hidden);
    return column;
}

// A corrected quantity: edited in place, never the sort key (the order must not
// jump while the user types).
GridColumn* addQuantityColumn(TableView& view, const char* field, const char* caption)
{
    GridColumn* column = addColumn(view, field, caption, Cell::Editable);
    column->setSortingAllowed(false);
    return column;
}

// What the three views share: rows are corrected, never added or removed, and
// the user selects rows and cells freely; group footers under expanded groups.
TableView* createView(const char* name)
{
    TableView* view = PageWidgets::createEditingView(name);
    view->setCellMultiSelect(true);
    // Each group's footer shows only while that group is expanded.
    view->setGroupFooterMode(platform::grid::GroupFooterMode::VisibleWhenExpanded);
    return view;
}

// A days edit's value as a whole number, halves to the even neighbour; an empty
// edit is no number.
int wholeDays(platform::grid::CalcEdit& edit)
{
    edit.evaluate();
    const std::optional<double> days = edit.value();
    // An empty edit throws an AppError. cxButton18Click catches it and reports it after
    // kCalculationFailed.
    if (!days)
        throw platform::AppError(QStringLiteral("Не задано число дней"));
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    return platform::format::roundHalfEvenToInt(*days);
}

void setInteger(platform::dataset::Query& query, const char* param, int value)
{
    query.paramByName(QString::fromLatin1(param)).setInt32(value);
}

void setText(platform::dataset::Query& query, const char* param, const QString& value)
{
    query.paramByName(QString::fromLatin1(param)).setText(value);
}

// What the three calculations of a run are given alike: the working period, the
// action (with or without the buffer), the user and the receipt document.
struct Calculation
{
    QDate begin;
    QDate end;
    // 3 when the buffer's goods are to be counted, 1 otherwise (see cxButton18Click).
    int action;
    int user;
    // NumberOfDocument when a receipt document is to be loaded, otherwise kNoDocument.
    QString document;

    // The calculation's parameters over `days` of selling, with the stock of `stockDate`.
    void prepare(platform::dataset::Query& query, int days, const QDate& stockDate) const
    {
        // The parameter names must match the names in each calculation's statement; the three
        // queries all take this same set.
        setDate(query, "INDATE1", begin);
        setDate(query, "INDATE2", end);
        setInteger(query, "INDAYFORBY", days);
        setInteger(query, "INACTION", action);
        setInteger(query, "INUSERID", user);
        // The shop and take-back calculations pass the period end here, and the firm calculation
        // passes the stock date from the panel.
        setDate(query, "ADATE", stockDate);
        setText(query, "NUMDOC", document);
    }
};

} // namespace

ReplenishmentTab::ReplenishmentTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent)
    : QWidget(parent), periodBegin_(periodBegin), periodEnd_(periodEnd)
{
    setObjectName(QStringLiteral("ReplenishmentTab"));
    // The grid comes first because stack needs cxGrid2. The popups come after the views because
    // popupOn attaches to them, and connections come last because they need the buttons and
    // actions.
    createGrid();
    PagePanel::stack(this, cxGrid2, createBottomPanel());
    createPopups();
    connectControls();
}

ReplenishmentTab::~ReplenishmentTab() = default;

QWidget* ReplenishmentTab::createBottomPanel()
{
    // Columns of a few lines each, so that the page fits the main window at its smallest.
    PagePanel bottom(this, "PanelTab5Bottom");
    // PagePanel is only a helper: the widget is parented to this page and the layout to the
    // widget, so both outlive it.
    QWidget* panel = bottom.widget();
    QGridLayout* grid = bottom.grid();
    // Unpacks the choose, export and print buttons in that order. Only cxButton33 is connected in
    // this file.
    std::tie(cxButton33, cxButton32, cxButton45) =
        bottom.addCommands("cxButton33", "cxButton32", "cxButton45");

    cxCheckBoxAXTab5 = named(new QCheckBox(u("учитывать товары в буфере"), panel), "cxCheckBoxAXTab5");
    cxCBWithGroupTab5 = named(new QCheckBox(u("учитывать товарную группу"), panel), "cxCBWithGroupTab5");
    cxCBoxtab5EnableCalcWaresOfShops =
        named(new QCheckBox(u("заказ по магазинам"), panel), "cxCBoxtab5EnableCalcWaresOfShops");
    cxChkBClaimToMainPlace =
        named(new QCheckBox(u("Перемещение с магазинов"), panel), "cxChkBClaimToMainPlace");
    // Column 1, rows 0 to 3, holds the calculation options.
    grid->addWidget(cxCheckBoxAXTab5, 0, 1);
    grid->addWidget(cxCBWithGroupTab5, 1, 1);
    grid->addWidget(cxCBoxtab5EnableCalcWaresOfShops, 2, 1);
    grid->addWidget(cxChkBClaimToMainPlace, 3, 1);
    // A file mode the page never had: hidden, read by nothing; login ticks it and
    // unticks it again.
    cxCBoxWorkWithFile = named(new QCheckBox(u("работа с файлом"), panel), "cxCBoxWorkWithFile");
    cxCBoxWorkWithFile->setVisible(false);

    cxCBoxEnableDocOfWares =
        named(new QCheckBox(u("Загрузка документа прихода"), panel), "cxCBoxEnableDocOfWares");
    // The line edit and its tool button form the receipt-document picker. The edit only displays
    // the number the chooser returned.
    cxBtnEditEnableDocOfWares = named(new QLineEdit(panel), "cxBtnEditEnableDocOfWares");
    cxBtnEditEnableDocOfWaresButton = named(new QToolButton(panel), "cxBtnEditEnableDocOfWaresButton");
    cxBtnEditEnableDocOfWaresButton->setText(QStringLiteral("…"));
    auto* document = new QHBoxLayout;
    document->setSpacing(0);
    document->addWidget(cxBtnEditEnableDocOfWares, 1);
    document->addWidget(cxBtnEditEnableDocOfWaresButton);
    grid->addWidget(cxCBoxEnableDocOfWares, 0, 2);
    grid->addLayout(document, 1, 2);

    auto* days = named(new QGroupBox(u("Срок реализации в днях"), panel), "cxGroupBoxTab5Days");
    auto* daysGrid = new QGridLayout(days);
    daysGrid->setContentsMargins(6, 0, 6, 2);
    daysGrid->setVerticalSpacing(2);
    cxCalcEditTab5DayOfShops = named(new platform::grid::CalcEdit(days), "cxCalcEditTab5DayOfShops");
    cxCalcEditTab5DayOfShops->setValue(kShopDays);
    cxCalcEditTab5DayOfsellers = named(new platform::grid::CalcEdit(days), "cxCalcEditTab5DayOfsellers");
    cxCalcEditTab5DayOfsellers->setValue(kSellerDays);
    for (platform::grid::CalcEdit* edit : {cxCalcEditTab5DayOfShops, cxCalcEditTab5DayOfsellers})
        edit->setMaximumWidth(60);
    daysGrid->addWidget(new QLabel(u("по магазинам"), days), 0, 0);
    daysGrid->addWidget(cxCalcEditTab5DayOfShops, 0, 1);
    daysGrid->addWidget(new QLabel(u("по поставщикам"), days), 1, 0);
    daysGrid->addWidget(cxCalcEditTab5DayOfsellers, 1, 1);
    // The days group spans rows 2 and 3 of column 2, under the document picker.
    grid->addWidget(days, 2, 2, 2, 1);

    // Each date under its label: the panel stays narrow enough for the smallest window.
    cxDateOfOrder = named(new DateField(panel), "cxDateOfOrder");
    cxDateEditCalcWaresRest = named(new DateField(panel), "cxDateEditCalcWaresRest");
    grid->addWidget(new QLabel(u("Дата поставки на склад "), panel), 0, 3);
    grid->addWidget(cxDateOfOrder, 1, 3);
    grid->addWidget(new QLabel(u("Дата остатков по складу"), panel), 2, 3);
    grid->addWidget(cxDateEditCalcWaresRest, 3, 3);
    // Stretching the empty column 4 keeps the option columns packed to the left.
    grid->setColumnStretch(4, 1);

    // The action is in no menu; only the document picker's tool button triggers it.
    ActChoiceDocument1 = named(new QAction(u("Выбор документов прихода"), this), "ActChoiceDocument1");
    return panel;
}

void ReplenishmentTab::createGrid()
{
    cxGrid2 = named(new platform::grid::Grid(this), "cxGrid2");
    createShopView();
    createFirmView();
    createTakeBackView();
    // Level order: 0 is the shop calculation, 1 is the firm order, 2 is goods from shops.
    cxGrid2->addLevel(u("Расчет подкрепления магазинов новый"), 0, cxGrid2DBTVCustomWaresForShopNew);
    cxGrid2->addLevel(u("Расчет по заказу на фирму новый"), 0, cxGrid2DBTVCustomWaresForFirmNew);
    cxGrid2->addLevel(u("Товар с магазинов"), 0, cxGrid2DBTVCustomWaresFromShop);
}

void ReplenishmentTab::createShopView()
{
    TableView& v = *(cxGrid2DBTVCustomWaresForShopNew = createView("cxGrid2DBTVCustomWaresForShopNew"));
    v.beginUpdate();
    addColumn(v, "OUTCODEWARES", "Код товара", Cell::Editable);
    addColumn(v, "OUTWARES", "Наименование");
    addColumn(v, "OUTPLACE", "Торговая точка");
    addColumn(v, "OUTDAYSWITHOST", "Кол. дней с остатком");
    addColumn(v, "OUTWARESBY", "Реализация");
    addColumn(v, "OUTAVGBY", "Средняя реализация");
    addColumn(v, "OUTENDOSTOFPLACE", "Остаток на торг. точке");
    addColumn(v, "OUTALLOFBY", "Общая реализация");
    addColumn(v, "OUTDAYOST", "Товарный запас(дни)");
    addColumn(v, "OUTPERMANENTOST", "Выставка");
    addQuantityColumn(v, "OUTWARESNEEDED", "Требуется");
    addColumn(v, "OUTDISTRIBUTEOST", "Распределенный товар");
    GridColumn* mainStock = addColumn(v, "OUTOSTOFMAINPLACE", "Остаток по гл. складу");
    GridColumn* control = addColumn(v, "OUTWARESCONTROL", "Контроль заказа", Cell::Editable);
    GridColumn* sum = addColumn(v, "OUTSUMOFCLAIM", "Сумма заказа");
    addColumn(v, "WARES1C", "Код 1С", Cell::Hidden);
    addColumn(v, "PLACE1C", "Торговая точка", Cell::Hidden);
    addColumn(v, "PRICEOFWARES", "Цена товара", Cell::Hidden);
    addColumn(v, "OUTWARESINPACK", "Упаковка(шт.)", Cell::Editable);
    addColumn(v, "OUTCOUNTPACK", "Кол. упаковок");
    addColumn(v, "TYPEABC", "ABC");
    // The footer total carries the "Итого:" prefix, while the group sums use plain money and
    // quantity formats.
    v.addFooterSummary(sum, SummaryKind::Sum, kTotalFormat);
    v.addGroupSummary(control, SummaryKind::Sum, kQuantityFormat);
    v.addGroupSummary(sum, SummaryKind::Sum, kMoneyFormat);
    // Main stock is summarised as a maximum, not a sum.
    v.addGroupSummary(mainStock, SummaryKind::Max, QString());
    // Must follow the addGroupSummary calls, since it walks the group items that already exist.
    linkGroupSummaries(v, {"OUTWARES", "OUTPLACE"});
    v.endUpdate();
}

// The group summaries of a view show in the groups of these columns only.
void ReplenishmentTab::linkGroupSummaries(TableView& view, std::initializer_list<const char*> fields)
{
    std::vector<const GridColumn*> columns;
    for (const char* field : fields)
        columns.push_back(view.columnByFieldName(QString::fromLatin1(field)));
    // Every group summary item of the view gets the same columns.
    for (int item = 0; item < int(view.groupItems().size()); ++item)
        view.setGroupSummaryColumns(item, columns);
}

void ReplenishmentTab::createFirmView()
{
    TableView& v = *(cxGrid2DBTVCustomWaresForFirmNew = createView("cxGrid2DBTVCustomWaresForFirmNew"));
    v.beginUpdate();
    // The N column has no field; its text comes from the row index, so sorting, grouping and
    // filtering on it are switched off.
    GridColumn* number = addColumn(v, "", "N");
    number->setSortingAllowed(false);
    number->setGroupingAllowed(false);
    number->setFilteringAllowed(false);
    number->setDisplayTextHandler([this](const platform::grid::CellContext& cell, QString& text) {
        cxGrid2DBTVCustomWaresForFirmNewColumn1GetDisplayText(cell.rowIndex, text);
    });
    addColumn(v, "OUTWARES", "Наименование товара");
    addColumn(v, "OUTCODEWARES", "Товарный код", Cell::Editable);
    addColumn(v, "OUTWARESGROUP", "Товарная группа");
    GridColumn* sold = addColumn(v, "OUTALLOFBY", "Продажи за период");
    addColumn(v, "OUTAVGBY", "Ср. продажи в день");
    addColumn(v, "OUTOSTOFMAINPLACE", "Остаток по гл. складу");
    addColumn(v, "OUTENDOSTOFPLACE", "Общий товарный остаток");
    addColumn(v, "OUTPERMANENTOST", "Постоянный остаток");
    addColumn(v, "OUTDAYOST", "Товарный запас");
    // Unlike the shop view's "Требуется", this editable column is added through addColumn and
    // stays sortable.
    GridColumn* needed = addColumn(v, "OUTWARESNEEDED", "Требуемый заказ", Cell::Editable);
    addColumn(v, "PRICEOFWARES", "Стоимость", Cell::Hidden);
    addColumn(v, "OUTWARESINPACK", "Кол. в упаковке", Cell::Editable);
    addColumn(v, "OUTCOUNTPACK", "Кол. упаковок");
    GridColumn* sum = addColumn(v, "OUTSUMOFCLAIM", "Сумма заказа", Cell::Editable);
    addColumn(v, "TYPEABC", "ABC");
    v.addFooterSummary(sum, SummaryKind::Sum, QString());
    v.addGroupSummary(sum, SummaryKind::Sum, QString());
    v.addGroupSummary(needed, SummaryKind::Sum, QString());
    v.addGroupSummary(sold, SummaryKind::Sum, QString());
    linkGroupSummaries(v, {"OUTWARES", "OUTWARESGROUP"});
    v.endUpdate();
}

void ReplenishmentTab::createTakeBackView()
{
    TableView& v = *(cxGrid2DBTVCustomWaresFromShop = createView("cxGrid2DBTVCustomWaresFromShop"));
    v.beginUpdate();
    addColumn(v, "WARESGROUP", "Товарная группа");
    addColumn(v, "OUTWARES", "Товар");
    addColumn(v, "OUTPLACE", "Торговая точка");
    addColumn(v, "OUTDAYSWITHOST", "Кол. дней с остатком");
    addColumn(v, "OUTWARESBY", "Продажа за период");
    addColumn(v, "OUTOSTOFMAINPLACE", "Остаток на гл. складе");
    addColumn(v, "OUTENDOSTOFPLACE", "Остаток на точке");
    addColumn(v, "OUTALLOFBY", "Общая продажа по фирме");
    addColumn(v, "OUTAVGBY", "Средняя продажа");
    addColumn(v, "OUTDAYOST", "Товарный запас");
    addColumn(v, "OUTPERMANENTOST", "Постоянный остаток");
    addColumn(v, "OUTCODEWARES", "Код товара");
    // The hidden OUTSUMOFCLAIM sits beside SUMOFCLAIM, which is the column shown and summed.
    addColumn(v, "OUTSUMOFCLAIM", "Сумма перемещения", Cell::Hidden);
    GridColumn* sum = addColumn(v, "SUMOFCLAIM", "Сумма");
    addColumn(v, "WARES1C", "", Cell::Hidden);
    addColumn(v, "PLACE1C", "", Cell::Hidden);
    addColumn(v, "OUTWARESNEEDED", "Требуется на магазин", Cell::Hidden);
    addColumn(v, "PRICEOFWARES", "", Cell::Hidden);
    GridColumn* toMove = addColumn(v, "OSTFORMOVE", "Убрать с магазина");
    // DATACORRECT holds the user's correction, and it is the field N110Click writes for the
    // take-back file.
    addQuantityColumn(v, "DATACORRECT", "Коррекция");
    v.addFooterSummary(sum, SummaryKind::Sum, QString());
    v.addGroupSummary(sum, SummaryKind::Sum, QString());
    v.addGroupSummary(toMove, SummaryKind::Sum, QString());
    linkGroupSummaries(v, {"WARESGROUP", "OUTPLACE", "OUTWARES"});
    v.setNoDataText(u("<Выборка отсутствует>"));
    v.endUpdate();
}

void ReplenishmentTab::createPopups()
{
    PopupMenuTransfers = named(new QMenu(this), "PopupMenuTransfers");
    N110 = named(PopupMenuTransfers->addAction(u("Формирование перемещений  в 1С")), "N110");
    N110->setData(kShopTransfers);
    // Each menu item's data holds its source tag, which is read when the item is triggered.
    N110FromShop =
        named(PopupMenuTransfers->addAction(u("Формирование перемещений в 1С с магазина")), "N110FromShop");
    N110FromShop->setData(kTakeBackTransfers);

    PopupMenuFirm = named(new QMenu(this), "PopupMenuFirm");
    N49 = named(PopupMenuFirm->addAction(u("Сброс данных в буфер")), "N49");
    // "Настройка полей" has no action.
    N50 = named(PopupMenuFirm->addAction(u("Настройка полей")), "N50");

    PopupMenuShopDetail = named(new QMenu(this), "PopupMenuShopDetail");
    ItemShopDetail = named(PopupMenuShopDetail->addAction(u("Детализация по торг. точкам")), "ItemShopDetail");
    // Kept hidden yet connected to ItemShopDetailClick in connectControls.
    ItemShopDetail->setVisible(false);
    ItemChoiceDataForDocument = named(PopupMenuShopDetail->addAction(u("Выбор данных для формирования документа")),
                                      "ItemChoiceDataForDocument");

    // The views leave the context menu of their rows to the tab (the header keeps its own).
    using PageWidgets::popupOn;
    // The shop and take-back views share one menu, so the file written depends on the item chosen,
    // not on the view clicked.
    popupOn(cxGrid2DBTVCustomWaresForShopNew, PopupMenuTransfers);
    popupOn(cxGrid2DBTVCustomWaresFromShop, PopupMenuTransfers);
    popupOn(cxGrid2DBTVCustomWaresForFirmNew, PopupMenuFirm);
}

void ReplenishmentTab::connectControls()
{
    using platform::ui::guardedSlot;
    // The slots run inside guardedSlot wrappers.
    connect(cxButton33, &QPushButton::clicked, this, guardedSlot([this] { cxButton18Click(); }));
    connect(cxBtnEditEnableDocOfWaresButton, &QToolButton::clicked, this,
            guardedSlot([this] { cxBtnEditEnableDocOfWaresPropertiesButtonClick(); }));
    connect(ActChoiceDocument1, &QAction::triggered, this,
            guardedSlot([this] { ActChoiceDocument1Execute(); }));
    connect(ItemShopDetail, &QAction::triggered, this, guardedSlot([this] { ItemShopDetailClick(); }));
    for (QAction* item : {N110, N110FromShop})
        connect(item, &QAction::triggered, this,
                guardedSlot([this, item] { N110Click(item->data().toInt()); }));
    connect(N49, &QAction::triggered, this, guardedSlot([this] { N49Click(); }));
}

void ReplenishmentTab::bindDataModules()
{
    // The views are rebound only when the module differs from the one bound last, which
    // boundModule_ remembers.
    if (uniFDataModul != nullptr && boundModule_ != uniFDataModul) {
        cxGrid2DBTVCustomWaresForShopNew->setDataSource(&uniFDataModul->UniDSWaresForShop);
        cxGrid2DBTVCustomWaresForFirmNew->setDataSource(&uniFDataModul->UniDSWawesForFirm);
        cxGrid2DBTVCustomWaresFromShop->setDataSource(&uniFDataModul->UniDSCustomWaresFromShop);
        boundModule_ = uniFDataModul;
    }
    using namespace LookupColumns;
    // The lookups are bound on every call, whatever the module.
    lookups_.bind({
        {cxGrid2DBTVCustomWaresForShopNew, "OUTWARES", kWares},
        {cxGrid2DBTVCustomWaresForShopNew, "OUTPLACE", kPlace},
        {cxGrid2DBTVCustomWaresForFirmNew, "OUTWARES", kWares},
        {cxGrid2DBTVCustomWaresForFirmNew, "OUTWARESGROUP", kWaresGroup},
        {cxGrid2DBTVCustomWaresFromShop, "WARESGROUP", kWaresGroup},
        {cxGrid2DBTVCustomWaresFromShop, "OUTWARES", kWares},
        {cxGrid2DBTVCustomWaresFromShop, "OUTPLACE", kPlace},
    });
}

TuniFDataModul& ReplenishmentTab::salesModule()
{
    if (uniFDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль данных продаж не создан"));
    // Binds before returning, so the rows the caller loads show in the views.
    bindDataModules();
    return *uniFDataModul;
}

void ReplenishmentTab::cxButton18Click()
{
    try {
        // The wait cursor lasts until the try block is left.
        const platform::ui::WaitCursor wait(platform::ui::CursorKind::SqlWait);
        TuniFDataModul& module = salesModule();
        const QDate end = periodEnd_->value();
        // The number last chosen in the document chooser, not the edit's text.
        const Calculation calculation{periodBegin_->value(), end, cxCheckBoxAXTab5->isChecked() ? 3 : 1,
                                      KorvelGlobalVar::UserId,
                                      cxCBoxEnableDocOfWares->isChecked() ? NumberOfDocument : kNoDocument};

        // Each query keeps its rows until its new ones are all there: a cancelled
        // calculation leaves the views as they were.
        std::vector<platform::dataset::Query*> queries;
        // Only one of the shop and firm calculations runs, chosen by "заказ по магазинам".
        if (cxCBoxtab5EnableCalcWaresOfShops->isChecked()) {
            platform::dataset::Query& shops = module.UniQryWaresForShop;
            // The shop calculation takes its stock at the period end.
            calculation.prepare(shops, wholeDays(*cxCalcEditTab5DayOfShops), end);
            queries.push_back(&shops);
        } else {
            platform::dataset::Query& firm = module.UniQryWaresForFirm;
            calculation.prepare(firm, wholeDays(*cxCalcEditTab5DayOfsellers),
                                cxDateEditCalcWaresRest->value());
            // Only the firm calculation takes the delivery date.
            setDate(firm, "INDATEOFDELIVERY", cxDateOfOrder->value());
            queries.push_back(&firm);
        }

        // The take-back calculation is added to either one when "Перемещение с магазинов" is
        // ticked.
        if (cxChkBClaimToMainPlace->isChecked()) {
            platform::dataset::Query& takeBack = module.UniQryCustomWaresFromShop;
            // The stock a shop keeps is judged over the suppliers' days.
            calculation.prepare(takeBack, wholeDays(*cxCalcEditTab5DayOfsellers), end);
            queries.push_back(&takeBack);
        }
        PageLoads::loadWhole(this, queries);
    } catch (...) {
        // The page's message, then the cause; the wait cursor is gone already.
        platform::ui::failAction(kCalculationFailed);
    }
}

void ReplenishmentTab::cxBtnEditEnableDocOfWaresPropertiesButtonClick()
{
    // The tool button only triggers the action, so the chooser opens by one path.
    ActChoiceDocument1->trigger();
}

void ReplenishmentTab::ActChoiceDocument1Execute()
{
    const QDate today = QDate::currentDate();
    // The chooser opens with the last kChooserDays days, ending today.
    platform::ui::openModal<TfrmChoceDocument>(window(), [&](TfrmChoceDocument& chooser) {
        chooser.cxDateEdit1->setValue(today.addDays(-kChooserDays));
        chooser.cxDateEdit2->setValue(today);
    });
    // After the chooser closes, the edit shows whatever number it left in NumberOfDocument.
    cxBtnEditEnableDocOfWares->setText(NumberOfDocument);
}

void ReplenishmentTab::N110Click(int tag)
{
    // Each source writes its own view with its own quantity field: DATACORRECT for goods from
    // shops, OUTWARESNEEDED for the shop calculation.
    if (tag == kTakeBackTransfers)
        ClaimTransferFile::writeShopFile(*cxGrid2DBTVCustomWaresFromShop, QStringLiteral("DATACORRECT"));
    else
        ClaimTransferFile::writeShopFile(*cxGrid2DBTVCustomWaresForShopNew, QStringLiteral("OUTWARESNEEDED"));
}

void ReplenishmentTab::N49Click()
{
    // Writes the OUTWARES values of the firm view into the goods buffer as plain inserts under the
    // current user.
    DataBuffer::writeFromView(
        *cxGrid2DBTVCustomWaresForFirmNew, QStringLiteral("OUTWARES"),
        {KorvelGlobalVar::UserId, DataBuffer::Goods, DataBuffer::SetScript::PlainInsert});
}

void ReplenishmentTab::cxGrid2DBTVCustomWaresForFirmNewColumn1GetDisplayText(int rowIndex,
                                                                             QString& text) const
{
    text = QString::number(rowIndex);
}

void ReplenishmentTab::ItemShopDetailClick()
{
    platform::dataset::Query& firm = salesModule().UniQryWaresForFirm;
    // A closed or empty firm query opens nothing.
    if (!firm.isActive() || firm.isEmpty())
        return;
    // The detail window reads these globals: the goods of the firm query's current row, the shop
    // days, and the period.
    WaresView = firm.fieldByName(QStringLiteral("OUTWARES")).asInteger();
    // Truncates the shop days, and an empty edit gives 0 here.
    DayCalc = int(cxCalcEditTab5DayOfShops->value().value_or(0));
    DataOstB = periodBegin_->value();
    DataOstE = periodEnd_->value();
    platform::ui::openModal<TFrmDetailForShop>(window());
}
