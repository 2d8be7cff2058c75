/*
 * Shows stock in three views of one grid: by shops, by goods with prices and margin, and a price
 * listing of goods. cxButton16Click builds the SQL of the selection module's three queries from
 * the bottom panel's options each time and reopens them. It always reloads the shops query, and
 * reloads the goods and listing queries only with goods detail on. bindDataModules attaches the
 * views to that module's data sources, once per module, and binds their lookup columns. One popup
 * menu serves all views, adapting its items to the grid's focused view; its buffer item writes
 * that view's goods ids, and both exports briefly show the hidden unique-code column.
 */
#include "workspace/StockTab.h"

#include "data/DataBuffer.h"
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "data/UniDMpFBSelectData.h"
#include "kit/LookupColumns.h"
#include "kit/PageWidgets.h"
#include "kit/ViewGoodsBuffer.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"
#include "platform/ui/waitcursor.h"
#include "workspace/KorvelAnalize.h"
#include "workspace/PageGridExport.h"
#include "workspace/PagePanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace PageWidgets;
using platform::grid::GridColumn;
using platform::grid::SummaryKind;
using platform::grid::TableView;

namespace {

const QString kSelectionFailed = QStringLiteral("Ошибка выбора!");
// The shops view's footer and group formats: two decimals for money, three for quantities.
const QString kMoneyFormat = QStringLiteral("###,###,###,##0.00");
const QString kQuantityFormat = QStringLiteral("###,###,###,##0.000");

// The stock sources: all stock at the period end, or the stock of goods not sold in
// the period (optionally without the goods that arrived in its last days).
const QString kUnsoldSource = QStringLiteral("EXCEPTWARESINBY_FIRST(:indate1, :indate2, :exeptwaresday)");
// Each source names different parameters. The unsold source takes exeptwaresday and no price type;
// the stock source takes intypeprice and no cut-off. This is why cxButton16Click sets those two
// through setIfPresent.
const QString kStockSource = QStringLiteral("waresost_s(:indate1, :indate2, :intypeprice)");

// A row-number column: no field, never a sort, group or filter key.
GridColumn* addNumberColumn(TableView& view, const char* caption)
{
    // The empty field name leaves the column with no data of its own; its text comes only from the
    // display handler the caller sets.
    GridColumn* number = addColumn(view, "", caption);
    number->setSortingAllowed(false);
    number->setGroupingAllowed(false);
    number->setFilteringAllowed(false);
    return number;
}

// Sets a parameter only when the query's text has it.
void setIfPresent(platform::dataset::Query& query, const char* name, int value)
{
    // A null result means the current SQL has no such parameter, and the value is dropped. For
    // example, the shops query built on kUnsoldSource has no INTYPEPRICE, so the price type is
    // skipped there.
    if (platform::db::Param* param = query.findParam(QString::fromLatin1(name)))
        param->setInt32(value);
}

// The goods of the current goods group (and its subgroups), joined on a goods column.
QString groupJoin(const QString& goodsColumn)
{
    // ChoiceWaresGroupId is read on each call, so the join follows the group that is current at
    // load time. The text starts with a space so it can follow the source alias directly.
    return QStringLiteral(" inner join choice_waresgroup_top_first(%1) topg on topg.outwares=%2")
        .arg(ChoiceWaresGroupId)
        .arg(goodsColumn);
}

// Shows a hidden column while an export runs, whichever way the export ends.
class ShownWhileExporting
{
public:
    // A null column is allowed, and then neither end does anything.
    explicit ShownWhileExporting(GridColumn* column) : column_(column)
    {
        if (column_)
            column_->setVisible(true);
    }
    // The column is always hidden again; whatever visibility it had before is not restored.
    ~ShownWhileExporting()
    {
        if (column_)
            column_->setVisible(false);
    }
    // Copying is deleted so that only one object hides the column again.
    ShownWhileExporting(const ShownWhileExporting&) = delete;
    ShownWhileExporting& operator=(const ShownWhileExporting&) = delete;

private:
    GridColumn* column_;
};

} // namespace

StockTab::StockTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent)
    : QWidget(parent), periodBegin_(periodBegin), periodEnd_(periodEnd)
{
    setObjectName(QStringLiteral("StockTab"));
    // The order matters: PagePanel needs cxGrid4, createPopup attaches the menu to the views
    // createGrid made, and connectControls needs the buttons and menu items made by both.
    createGrid();
    PagePanel::stack(this, cxGrid4, createBottomPanel());
    createPopup();
    connectControls();
}

StockTab::~StockTab()
{
    // The views are the tab's: the grid hands them back when it goes.
    for (TableView* view : {cxGrid4DBTableView1, cxGrid4DBTableView2, cxGrid4DBTableView3})
        delete view;
}

QWidget* StockTab::createBottomPanel()
{
    PagePanel bottom(this, "PanelStockBottom");
    QWidget* panel = bottom.widget();
    QGridLayout* grid = bottom.grid();
    // addCommands hands the three command buttons back in the order their names are given.
    std::tie(cxButton16, cxButton13, cxButton25) =
        bottom.addCommands("cxButton16", "cxButton13", "cxButton25");

    cxCBoxStockWithBuffer =
        named(new QCheckBox(u("учитывать товары в буфере"), panel), "cxCBoxStockWithBuffer");
    cxCBoxStockUnsold = named(new QCheckBox(u("непродаваемые товары"), panel), "cxCBoxStockUnsold");
    cxCBoxStockWithGroup =
        named(new QCheckBox(u("учитывать товарную группу"), panel), "cxCBoxStockWithGroup");
    grid->addWidget(cxCBoxStockWithBuffer, 0, 1);
    grid->addWidget(cxCBoxStockUnsold, 1, 1);
    grid->addWidget(cxCBoxStockWithGroup, 2, 1);

    cxCBoxStockWaresDetail = named(new QCheckBox(u("Товарная детализация"), panel), "cxCBoxStockWaresDetail");
    grid->addWidget(cxCBoxStockWaresDetail, 3, 1);

    // The cut-off's days under its box and label: the panel stays narrow enough for
    // the smallest window.
    cxCBoxStockCutNew = named(new QCheckBox(u("отсечение новых товаров"), panel), "cxCBoxStockCutNew");
    cxSpinEditStockCutNewDays = named(new QSpinBox(panel), "cxSpinEditStockCutNewDays");
    // 0 means no cut-off, the same value that is sent when the box is unchecked.
    cxSpinEditStockCutNewDays->setRange(0, 9999);
    cxSpinEditStockCutNewDays->setValue(0);
    grid->addWidget(cxCBoxStockCutNew, 0, 2);
    grid->addWidget(new QLabel(u("Период отсечения новых товаров"), panel), 1, 2);
    grid->addWidget(cxSpinEditStockCutNewDays, 2, 2, Qt::AlignLeft);

    cxCBoxStockWithCurrency =
        named(new QCheckBox(u("С учетом валюты закупа"), panel), "cxCBoxStockWithCurrency");
    cxImageCMBoxListVal = named(new QComboBox(panel), "cxImageCMBoxListVal");
    cxImageCMBoxListVal->setMinimumWidth(180);
    // The list as defined, before login replaces it by the purchase price types.
    cxImageCMBoxListVal->addItem(u("Евро"), 100);
    cxImageCMBoxListVal->addItem(u("Российский рубль"), 200);
    cxImageCMBoxListVal->addItem(u("Доллар США"), 300);
    grid->addWidget(cxCBoxStockWithCurrency, 0, 3);
    grid->addWidget(cxImageCMBoxListVal, 1, 3);
    // The empty fifth column takes all spare width, which keeps the option columns packed to the
    // left.
    grid->setColumnStretch(4, 1);
    return panel;
}

void StockTab::createGrid()
{
    cxGrid4 = named(new platform::grid::Grid(this), "cxGrid4");
    createShopsView();
    createWaresView();
    createListingView();
    // The level order fixes which tab shows which view. The popup and the buffer export tell the
    // views apart by pointer, not by level.
    cxGrid4->addLevel(u("Остатки в разрезе магазинов"), 0, cxGrid4DBTableView1);
    cxGrid4->addLevel(u("Остатки в товарном разрезе"), 0, cxGrid4DBTableView2);
    cxGrid4->addLevel(u("Товарный листинг с ценами"), 0, cxGrid4DBTableView3);
}

void StockTab::createShopsView()
{
    TableView& v = *(cxGrid4DBTableView1 = createView("cxGrid4DBTableView1"));
    v.beginUpdate();
    addColumn(v, "OUTDATA", "Дата");
    addColumn(v, "OUTIDFIRM", "Фирма");
    addColumn(v, "OUTIDPLACE", "Торговая точка");
    addColumn(v, "WARESGROUP", "Товарная группа");
    addColumn(v, "CODEWARES", "Код товара");
    addColumn(v, "NAME", "Товар");
    GridColumn* wares = addColumn(v, "OUTIDWARES", "", false);
    GridColumn* moneyBegin = addColumn(v, "OUTOSTMONEYBEGIN", "Нач. остаток в руб.");
    addColumn(v, "OUTOSTQUANTITYBEGIN", "Нач. остаок в ед.изм");
    GridColumn* moneyEnd = addColumn(v, "OUTOSTMONEYEND", "Кон. остаток в руб.");
    GridColumn* quantityEnd = addColumn(v, "OUTOSTQUANTITYEND", "Кон. остаток в ед.изм.");
    addColumn(v, "PRICE", "Цена за ед. ");
    // Rows are sorted by the hidden goods id, so the lines of one goods item from different shops
    // and firms sit together.
    v.setSortOrder(wares, platform::grid::SortOrder::Ascending);
    v.addFooterSummary(moneyBegin, SummaryKind::Sum, kMoneyFormat);
    v.addFooterSummary(moneyEnd, SummaryKind::Sum, kMoneyFormat);
    // Group rows sum both money columns and the end quantity; the footer sums money only.
    v.addGroupSummary(moneyBegin, SummaryKind::Sum, kMoneyFormat);
    v.addGroupSummary(moneyEnd, SummaryKind::Sum, kMoneyFormat);
    v.addGroupSummary(quantityEnd, SummaryKind::Sum, kQuantityFormat);
    v.endUpdate();
}

void StockTab::createWaresView()
{
    TableView& v = *(cxGrid4DBTableView2 = createView("cxGrid4DBTableView2"));
    v.beginUpdate();
    // The row number comes from the cell's row index, not from the record.
    addNumberColumn(v, "№ ")->setDisplayTextHandler(
        [this](const platform::grid::CellContext& cell, QString& text) {
            cxGrid4DBTableView2NumberRowGetDisplayText(cell.rowIndex, text);
        });
    // The hidden unique code comes from crossdata.id_1c; exportWithCode shows it only while an
    // export runs.
    uniImportCodeColumn_ = addColumn(v, "UNIIMPORTCODE", "Код уникальный", false);
    addColumn(v, "OUTIDFIRM", "Фирма");
    addColumn(v, "WARESGROUP", "Товарная группа");
    // This column shows goods through the kWares lookup bound in bindDataModules, so sorting by
    // display text orders rows by what is shown rather than by id.
    addColumn(v, "OUTIDWARES", "Товар")->setSortByDisplayText(true);
    GridColumn* code = addColumn(v, "CODEWARES", "Товарный код");
    GridColumn* stock = addColumn(v, "OUTOST", "Остаток в ед.");
    GridColumn* stockMoney = addColumn(v, "SumOfOst", "Остаток руб.");
    GridColumn* purchase = addColumn(v, "OUTVALUE1", "Цена закупа");
    GridColumn* retail = addColumn(v, "OUTVALUE2", "Розничная цена");
    GridColumn* markup = addColumn(v, "pricemarkup", "Маржа");
    GridColumn* sales = addColumn(v, "SumWithMarja", "Сумма реализации");
    v.setIncrementalSearch(true);
    // Incremental search runs on the goods code column.
    v.setIncrementalSearchColumn(code);
    // Stock, its money value and the sales sum are summed, unformatted, in both the footer and the
    // groups. Markup gets only a footer maximum, and the two prices get only group averages.
    for (GridColumn* summed : {stock, stockMoney, sales}) {
        v.addFooterSummary(summed, SummaryKind::Sum, QString());
        v.addGroupSummary(summed, SummaryKind::Sum, QString());
    }
    v.addFooterSummary(markup, SummaryKind::Max, QString());
    v.addGroupSummary(purchase, SummaryKind::Average, QString());
    v.addGroupSummary(retail, SummaryKind::Average, QString());
    v.endUpdate();
}

void StockTab::createListingView()
{
    TableView& v = *(cxGrid4DBTableView3 = createView("cxGrid4DBTableView3"));
    v.beginUpdate();
    addNumberColumn(v, "№")->setDisplayTextHandler(
        [this](const platform::grid::CellContext& cell, QString& text) {
            cxGrid4DBTableView3NumberRowGetDisplayText(cell.rowIndex, text);
        });
    // ID is hidden but still read: N44Click takes the listing view's goods ids from it.
    addColumn(v, "ID", "", false);
    addColumn(v, "NAME", "Наименование товара");
    addColumn(v, "ID2", "Группа 1-го уровня");
    addColumn(v, "CODEWARES", "Код товара");
    addColumn(v, "OUTVALUE1", "Цена закупа");
    addColumn(v, "OUTVALUE2", "Розничная цена");
    addColumn(v, "pricemarkup", "Наценка");
    addColumn(v, "UNIIMPORTCODE", "", false);
    addColumn(v, "StringPrice", "Симв. роз. цена");
    v.endUpdate();
}

void StockTab::createPopup()
{
    // Before each opening, PMcxGrid4View2Popup shows only the items that suit the focused view.
    PMcxGrid4View2 = named(new QMenu(this), "PMcxGrid4View2");
    N37 = named(PMcxGrid4View2->addAction(u("Экспорт в EXCEL с кодом уни.")), "N37");
    N44 = named(PMcxGrid4View2->addAction(u("Экспорт в буфер данных")), "N44");
    N54 = named(PMcxGrid4View2->addAction(u("Формирование заявки")), "N54");
    N48 = named(PMcxGrid4View2->addAction(u("Формирование заявки и поставки")), "N48");
    for (TableView* view : {cxGrid4DBTableView1, cxGrid4DBTableView2, cxGrid4DBTableView3})
        popupOn(view, PMcxGrid4View2);
}

void StockTab::connectControls()
{
    using platform::ui::guardedSlot;
    connect(cxButton16, &QPushButton::clicked, this, guardedSlot([this] { cxButton16Click(); }));
    connect(cxButton13, &QPushButton::clicked, this, guardedSlot([this] { cxButton13Click(); }));
    connect(PMcxGrid4View2, &QMenu::aboutToShow, this, [this] { PMcxGrid4View2Popup(); });
    connect(N37, &QAction::triggered, this, guardedSlot([this] { N37Click(); }));
    connect(N44, &QAction::triggered, this, guardedSlot([this] { N44Click(); }));
}

void StockTab::bindDataModules()
{
    // Rebinding happens only when the module pointer differs from the one bound last. A second
    // call with the same module leaves the views alone, a replaced module is picked up, and while
    // the module is null the views keep what they had.
    if (UniDMSelecData != nullptr && boundModule_ != UniDMSelecData) {
        cxGrid4DBTableView1->setDataSource(&UniDMSelecData->DSSelectWaresOst);
        cxGrid4DBTableView2->setDataSource(&UniDMSelecData->DSSelectWaresOst2);
        cxGrid4DBTableView3->setDataSource(&UniDMSelecData->DSSelectWaresOst3);
        boundModule_ = UniDMSelecData;
    }
    using namespace LookupColumns;
    // The lookups are passed on every call, whether or not the data sources changed.
    lookups_.bind({
        {cxGrid4DBTableView1, "OUTIDFIRM", kFirm},
        {cxGrid4DBTableView1, "OUTIDPLACE", kPlace},
        {cxGrid4DBTableView1, "WARESGROUP", kWaresGroup},
        {cxGrid4DBTableView2, "OUTIDFIRM", kFirm},
        {cxGrid4DBTableView2, "WARESGROUP", kWaresGroup},
        {cxGrid4DBTableView2, "OUTIDWARES", kWares},
        {cxGrid4DBTableView3, "ID2", kWaresGroup},
    });
}

int StockTab::purchasePriceType() const
{
    // The value is 0 with the currency box off; otherwise it is the chosen item's data. It goes to
    // :intypeprice wherever that parameter exists.
    return cxCBoxStockWithCurrency->isChecked() ? cxImageCMBoxListVal->currentData().toInt() : 0;
}

void StockTab::cxButton16Click()
{
    try {
        const platform::ui::WaitCursor wait(platform::ui::CursorKind::Wait);
        // The missing module is thrown inside the try, so it ends in the same failure message as a
        // failed query.
        if (UniDMSelecData == nullptr)
            throw platform::AppError(QStringLiteral("Модуль выборки данных не создан"));
        // Binding here lets the first load work without an earlier bindDataModules call.
        bindDataModules();
        TUniDMSelecData& module = *UniDMSelecData;
        const int priceType = purchasePriceType();
        // The spin value counts only when its box is checked; unchecked, exeptwaresday gets 0.
        const int cutOffDays = cxCBoxStockCutNew->isChecked() ? cxSpinEditStockCutNewDays->value() : 0;
        const bool withGroup = cxCBoxStockWithGroup->isChecked();
        const bool unsold = cxCBoxStockUnsold->isChecked();
        const bool withBuffer = cxCBoxStockWithBuffer->isChecked();
        // The user id is pasted into the SQL text as a number, not passed as a parameter.
        const QString userId = QString::number(KorvelGlobalVar::UserId);
        const QDate begin = periodBegin_->value();
        const QDate end = periodEnd_->value();
        // The unsold goods are those of the whole period; plain stock is that of its end.
        const QDate firstDay = unsold ? begin : end;
        // The same group join narrows the shops query and, with detail on, the goods query.
        const QString group = withGroup ? groupJoin(QStringLiteral("sk.OUTIDWARES")) : QString();

        platform::dataset::Query& shops = module.pFIBDSSelectWaresOst;
        shops.close();
        // The SQL is rebuilt from empty each time, so options unchecked since the last load leave
        // nothing behind.
        shops.sql().clear();
        if (unsold)
            shops.sql().add(QStringLiteral("select sk.*, lw.name, lw.waresgroup, lw.codewares from  ") +
                            kUnsoldSource +
                            QStringLiteral(" sk inner join listwares lw on lw.id=sk.OUTIDWARES ") + group);
        else
            shops.sql().add(QStringLiteral("select sk.*, lw.name, waresgroup, lw.codewares from  ") +
                            kStockSource +
                            QStringLiteral(" sk inner join listwares lw on lw.id=sk.OUTIDWARES ") + group);
        // The buffer clause is a join followed by its where, so it has to come after the group
        // join: a join placed after a where would not parse.
        if (withBuffer)
            shops.sql().add(
                QStringLiteral(" inner join BUFFERDATA bf on bf.AID=sk.OUTIDWARES where bf.AOBJECT=4 "
                               "and bf.userid=") +
                userId);
        // INDATE1 is the period begin for unsold goods and the end otherwise. With unsold off,
        // both dates are therefore the period end, and plain stock covers that single day.
        setDate(shops, "INDATE1", firstDay);
        setDate(shops, "INDATE2", end);
        setIfPresent(shops, "INTYPEPRICE", priceType);
        setIfPresent(shops, "exeptwaresday", cutOffDays);
        // The shops query is reopened before the detail check, so it reloads on every press.
        shops.open();

        // Without goods detail, the goods and listing queries are neither closed nor rebuilt, and
        // their views keep the rows of the last detailed load.
        if (!cxCBoxStockWaresDetail->isChecked())
            return;
        const QString detailGroup =
            withGroup ? groupJoin(QStringLiteral("sk.OUTIDWARES")) + QChar(' ') : QString();

        platform::dataset::Query& wares = module.pFIBDSSelectWaresOst2;
        wares.close();
        wares.sql().clear();
        // End quantities are summed per firm and goods item, alongside the item's last purchase
        // and retail prices. The group by added below lists every column that is not summed.
        wares.sql().add(
            QStringLiteral(
                "Select sk.outidfirm, sk.outidwares, sum(sk.outostquantityend) as outost, lw.waresgroup, "
                "lw.codewares, lc.outvalue1, lc.outvalue2, cs.id_1c as UniImportCode from  ") +
            (unsold ? kUnsoldSource : kStockSource) +
            QStringLiteral(
                " sk inner join calc_last_price_of_wares5(:indate, :intypeprice) lc on "
                "lc.outwares=sk.OUTIDWARES inner join listwares lw on lw.id=sk.OUTIDWARES inner join  "
                "crossdata cs on cs.id_ib=lw.id ") +
            detailGroup);
        // Both branches keep the crossdata filter on idobject=6; the buffer branch adds the user's
        // buffered goods on top of it.
        if (withBuffer)
            wares.sql().add(
                QStringLiteral(" inner join BUFFERDATA bf on bf.AID=sk.OUTIDWARES where cs.idobject=6 "
                               "and bf.AOBJECT=4 and bf.userid=") +
                userId);
        else
            wares.sql().add(QStringLiteral(" where cs.idobject=6"));
        // The group by comes last, after the where that both branches add.
        wares.sql().add(QStringLiteral(" group by sk.outidfirm, sk.outidwares, lw.WARESGROUP, lw.codewares, "
                                       "lc.outvalue1, lc.outvalue2, cs.id_1c"));
        setDate(wares, "INDATE1", firstDay);
        setDate(wares, "INDATE2", end);
        // INDATE dates the last prices, and it is always the period end, even for the unsold goods
        // of the whole period.
        setDate(wares, "INDATE", end);
        // INTYPEPRICE is always present here through calc_last_price_of_wares5; exeptwaresday is
        // present only with the unsold source.
        setIfPresent(wares, "INTYPEPRICE", priceType);
        setIfPresent(wares, "exeptwaresday", cutOffDays);
        wares.open();

        // The listing is of every goods item with its first-level group; the current
        // goods group does not narrow it.
        platform::dataset::Query& listing = module.pFIBDSSelectWaresOst3;
        listing.close();
        listing.sql().clear();
        // The topg join supplies outfirstgroup, which is joined to listwaresgroups to give ID2.
        // distinct keeps one row for each combination the joins produce.
        listing.sql().add(QStringLiteral(
            "Select distinct lw.id, lw.name, lg.id as ID2, lw.codewares, lc.outvalue1, lc.outvalue2, "
            "cs.id_1c as "
            "UniImportCode from listwares lw inner join calc_last_price_of_wares5(:indate, :intypeprice) lc "
            "on "
            "lc.outwares=lw.ID inner join  crossdata cs on cs.id_ib=lw.id inner join "
            "choice_waresgroup_top_first(0) "
            "topg on topg.outwares=lw.id inner join listwaresgroups lg on lg.id=topg.outfirstgroup "));
        if (withBuffer)
            listing.sql().add(
                QStringLiteral(" inner join BUFFERDATA bf on bf.AID=lw.ID where cs.idobject=6 and "
                               "bf.AOBJECT=4 and bf.userid=") +
                userId);
        else
            listing.sql().add(QStringLiteral(" where cs.idobject=6"));
        // The listing has no period, only INDATE for the last prices.
        setDate(listing, "INDATE", end);
        setIfPresent(listing, "INTYPEPRICE", priceType);
        listing.open();
    } catch (...) {
        // The page's message, then the cause; the cursor is back already.
        platform::ui::failAction(kSelectionFailed);
    }
}

void StockTab::PMcxGrid4View2Popup()
{
    // The grid's focused view is the one that had the keyboard focus last: the popup
    // itself takes the focus away from it.
    const QWidget* focused = cxGrid4->focusedView();
    // With no focused view, the items keep the visibility set at the last opening.
    if (focused == nullptr)
        return;
    // N37 shows only on the goods view, N44 on all three, and N54 and N48 only on the shops view.
    // For example, focus on the listing view leaves N44 alone visible.
    const bool shops = focused == cxGrid4DBTableView1;
    const bool wares = focused == cxGrid4DBTableView2;
    N37->setVisible(wares);
    N44->setVisible(true);
    N54->setVisible(shops);
    N48->setVisible(shops);
}

void StockTab::N44Click()
{
    // The buffer's object kind is set before the view check, so it changes even when nothing is
    // written.
    KorvelGlobalVar::ObjectForABC = DataBuffer::Goods;
    // The view that had the keyboard focus last, and its goods column.
    const QWidget* focused = cxGrid4->focusedView();
    const TableView* source = nullptr;
    QString key = QStringLiteral("OUTIDWARES");
    // The shops and goods views both carry goods ids in OUTIDWARES; the listing carries them in
    // ID.
    if (focused == cxGrid4DBTableView1 || focused == cxGrid4DBTableView2)
        source = static_cast<const TableView*>(focused);
    if (focused == cxGrid4DBTableView3) {
        source = cxGrid4DBTableView3;
        key = QStringLiteral("ID");
    }
    if (source == nullptr)
        return;
    // The rows are written under the current user with the goods kind.
    DataBuffer::writeFromView(*source, key, {KorvelGlobalVar::UserId, DataBuffer::Goods});
}

void StockTab::exportWithCode(const QString& defaultName)
{
    // Only the goods view has this column, yet it is toggled whichever level is current.
    const ShownWhileExporting shown(uniImportCodeColumn_);
    PageGridExport::exportCurrentLevel(*cxGrid4, defaultName);
}

void StockTab::cxButton13Click()
{
    // The panel export and the menu export differ only in the file name they propose.
    exportWithCode(QStringLiteral("GridToXML"));
}

void StockTab::N37Click()
{
    exportWithCode(u("Товарная наценка"));
}

void StockTab::cxGrid4DBTableView2NumberRowGetDisplayText(int rowIndex, QString& text) const
{
    // The number is the row index exactly as the grid gives it, with no offset, just as in the
    // listing view.
    text = QString::number(rowIndex);
}

void StockTab::cxGrid4DBTableView3NumberRowGetDisplayText(int rowIndex, QString& text) const
{
    text = QString::number(rowIndex);
}
