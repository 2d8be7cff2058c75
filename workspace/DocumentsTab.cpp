/*
 * Shows the goods documents, financial documents and cheques of the working period in cxGrid5, one
 * level each, and loads them on demand. Level 0 shows one of two document views, the plain one or
 * the real-price one, chosen by the real-price check box at load time. cxButton15Click reads the
 * panel's options, rebuilds the SQL of the documents and cheque queries from fixed pieces plus the
 * user id, and loads them over the period. The popup writes the ids of the chosen document view
 * into the data buffer. bindDataModules attaches the views to the data modules, and the tab
 * deletes all four views itself.
 */
#include "workspace/DocumentsTab.h"

#include "data/DataBuffer.h"
#include "data/FIBDataModul.h"
#include "data/KorvelData.h"
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "data/UniDMpFBSelectData.h"
#include "kit/LookupColumns.h"
#include "kit/PageLoads.h"
#include "kit/ColumnTable.h"
#include "kit/PageWidgets.h"
#include "kit/ViewGoodsBuffer.h"
#include "platform/format/formatfloat.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/waitcursor.h"
#include "workspace/KorvelAnalize.h"
#include "workspace/KorvelFindocs.h"
#include "workspace/PageGridExport.h"
#include "workspace/PagePanel.h"
#include "workspace/StockTab.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace PageWidgets;
using platform::grid::GridColumn;
using platform::grid::SummaryKind;
using platform::grid::TableView;

namespace {

// Shown in place of any exception thrown during a selection.
const QString kSelectionFailed = QStringLiteral("Ошибка выборки - проверте данные для выбора!");
// Money sums get two decimals; quantities get three with kQuantityFormat.
const QString kMoneyFormat = QStringLiteral("###,###,###,##0.00");
const QString kQuantityFormat = QStringLiteral("###,###,###,##0.000");

// The buffer kinds of the options and the popup: goods and document lines.
constexpr int kGoodsKind = DataBuffer::Goods;
// These kinds are the radio buttons' ids, the kind passed to the loads and the buffer kind the
// popup writes.
constexpr int kRecordKind = DataBuffer::DocumentRecords;
// The popup items' tags.
constexpr int kGoodsTag = 0;

// The index of the first footer item of a column, -1 when it has none.
int firstFooterItemOf(const TableView& view, const GridColumn* column)
{
    // Linear search, first match: SM has a Sum item and then an Average item, so for SM this gives
    // the Sum.
    const auto& items = view.footerItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].column == column)
            return int(i);
    return -1;
}

double footerNumber(const TableView& view, int item)
{
    // A missing item counts as 0, and so does a footer value that is not numeric.
    if (item < 0)
        return 0;
    return platform::grid::numericValue(view.footerValue(item)).value_or(0);
}

} // namespace

// The order matters: the views and the panel's buttons must exist before createPopup and
// connectControls refer to them.
DocumentsTab::DocumentsTab(DateField* periodBegin, DateField* periodEnd, const StockTab* stockTab,
                           QWidget* parent)
    : QWidget(parent), periodBegin_(periodBegin), periodEnd_(periodEnd), stockTab_(stockTab)
{
    setObjectName(QStringLiteral("DocumentsTab"));
    createGrid();
    PagePanel::stack(this, cxGrid5, createBottomPanel());
    createPopup();
    connectControls();
}

DocumentsTab::~DocumentsTab()
{
    // The views are the tab's, whether a level shows them or not.
    for (TableView* view :
         {cxGrid5DBTableView1, cxGrid5DBTableViewReal, cxGrid5DBTableViewFinDocs, cxGrid5DBTableViewCheck})
        delete view;
}

QWidget* DocumentsTab::createBottomPanel()
{
    PagePanel bottom(this, "PanelDocumentsBottom");
    QWidget* panel = bottom.widget();
    QGridLayout* grid = bottom.grid();
    // addCommands returns the three buttons in the order of their names.
    std::tie(cxButton15, cxButton14, cxButton26) =
        bottom.addCommands("cxButton15", "cxButton14", "cxButton26");

    cxCBoxDocsWithGroup = named(new QCheckBox(u("выбор товарных групп"), panel), "cxCBoxDocsWithGroup");
    cxCBoxDocsRealPrice = named(new QCheckBox(u("учет реальных цен"), panel), "cxCBoxDocsRealPrice");
    cxCBoxDocsLinkedSales = named(new QCheckBox(u("связанные продажи"), panel), "cxCBoxDocsLinkedSales");
    grid->addWidget(cxCBoxDocsWithGroup, 0, 1);
    grid->addWidget(cxCBoxDocsRealPrice, 1, 1);
    grid->addWidget(cxCBoxDocsLinkedSales, 2, 1);

    cxCheckGroupDataSets = named(new QGroupBox(u("Наборы данных"), panel), "cxCheckGroupDataSets");
    QVBoxLayout* dataSets = PagePanel::groupColumn(cxCheckGroupDataSets);
    cxCheckGroupDataSetsDocs =
        named(new QCheckBox(u("Документы (строка)"), cxCheckGroupDataSets), "cxCheckGroupDataSetsDocs");
    cxCheckGroupDataSetsCheques =
        named(new QCheckBox(u("Реализация чеки"), cxCheckGroupDataSets), "cxCheckGroupDataSetsCheques");
    dataSets->addWidget(cxCheckGroupDataSetsDocs);
    dataSets->addWidget(cxCheckGroupDataSetsCheques);
    grid->addWidget(cxCheckGroupDataSets, 0, 2, 3, 1);

    cxRadioGroupBuffer = named(new QGroupBox(u("С учетом буфера данных"), panel), "cxRadioGroupBuffer");
    QVBoxLayout* buffer = PagePanel::groupColumn(cxRadioGroupBuffer);
    cxRadioGroupBufferItems = new QButtonGroup(cxRadioGroupBuffer);
    cxRadioGroupBufferWares =
        named(new QRadioButton(u("Товар"), cxRadioGroupBuffer), "cxRadioGroupBufferWares");
    cxRadioGroupBufferRecord =
        named(new QRadioButton(u("Запись"), cxRadioGroupBuffer), "cxRadioGroupBufferRecord");
    cxRadioGroupBufferNone =
        named(new QRadioButton(u("Без учета буфера"), cxRadioGroupBuffer), "cxRadioGroupBufferNone");
    // The button ids are the buffer kinds, with 0 for no buffer; bufferKind reads them back.
    cxRadioGroupBufferItems->addButton(cxRadioGroupBufferWares, kGoodsKind);
    cxRadioGroupBufferItems->addButton(cxRadioGroupBufferRecord, kRecordKind);
    cxRadioGroupBufferItems->addButton(cxRadioGroupBufferNone, 0);
    for (QRadioButton* item : {cxRadioGroupBufferWares, cxRadioGroupBufferRecord, cxRadioGroupBufferNone})
        buffer->addWidget(item);
    grid->addWidget(cxRadioGroupBuffer, 0, 3, 3, 1);

    cxCBoxDocsFinDocs = named(new QCheckBox(u("финансовые документы"), panel), "cxCBoxDocsFinDocs");
    // The financial-document controls are hidden; the button still gets its connection, so showing
    // it is enough to open the form.
    cxCBoxDocsFinDocs->setVisible(false);
    cxBtnFinDocView = named(new QPushButton(u("Финасовые документы"), panel), "cxBtnFinDocView");
    cxBtnFinDocView->setVisible(false);
    grid->addWidget(cxCBoxDocsFinDocs, 0, 4);
    grid->addWidget(cxBtnFinDocView, 1, 4);
    grid->setColumnStretch(5, 1);
    return panel;
}

void DocumentsTab::createGrid()
{
    cxGrid5 = named(new platform::grid::Grid(this), "cxGrid5");
    createDocumentsView();
    createRealPriceView();
    createFinDocsView();
    createChequeView();
    // The real-price view gets no level of its own; loadDocuments puts it into level 0 when real
    // prices are chosen.
    cxGrid5->addLevel(u("Товарные документы"), 0, cxGrid5DBTableView1);
    cxGrid5->addLevel(u("Финансовые документы"), 0, cxGrid5DBTableViewFinDocs);
    cxGrid5->addLevel(u("Товарные документы - чеки"), 0, cxGrid5DBTableViewCheck);
}

void DocumentsTab::createDocumentsView()
{
    TableView& v = *(cxGrid5DBTableView1 = createView("cxGrid5DBTableView1"));
    v.beginUpdate();
    ColumnTable::addColumns(v, {
                                   {"OUTDATE", "Дата"},
                                   {"OUTTIME", "Время"},
                                   {"OUTNUMBER", "Номер документа"},
                                   {"OUTID", "Уник. номер", false},
                                   {"OUTTYPE", "Тип документа"},
                                   {"OUTIDPLACE", "Торговая точка"},
                                   {"OUTPROJECT", "Проект"},
                                   {"OUTIDWARES", "Товар"},
                                   {"OUTTYPECL", "Тип клиента"},
                                   {"OUTCLIENT", "Клиент"},
                                   {"OUTFIRM", "Торговая фирма"},
                                   {"OUTSUM", "Сумма"},
                                   {"OUTQUANTITY", "Кол. в ед.изм."},
                                   {"OUTPRICE", "Цена"},
                                   {"OUTSELFPRICE", "Себестоимость"},
                                   {"OUTDISCONT", "Дисконт", false},
                                   {"SumOfSelf", "Сумма затрат"},
                               });
    // In this view the quantity gets only a group summary in three decimals, while the real-price
    // view sums it through addSums.
    addSums(v, {"OUTSUM", "SumOfSelf"}, kMoneyFormat, true);
    v.addGroupSummary(v.columnByFieldName(QStringLiteral("OUTQUANTITY")), SummaryKind::Sum, kQuantityFormat);
    v.endUpdate();
}

void DocumentsTab::createRealPriceView()
{
    TableView& v = *(cxGrid5DBTableViewReal = createView("cxGrid5DBTableViewReal"));
    v.beginUpdate();
    ColumnTable::addColumns(v, {
                                   {"OUTDATE", "Дата"},
                                   {"OUTTIME", "Время"},
                                   {"OUTNUMBER", "Номер док."},
                                   {"OUTID", "", false},
                                   {"OUTTYPE", "Тип документа"},
                                   {"OUTIDPLACE", "Торговая точка"},
                                   {"OUTIDWARES", "Товар"},
                                   {"OUTCLIENT", "Клиент"},
                                   {"OUTTYPECL", "Тип клиента"},
                                   {"OUTFIRM", "Фирма"},
                                   {"OUTSUM", "Сумма"},
                                   {"OUTQUANTITY", "Количество"},
                                   {"OUTPRICE", "Цена продажи"},
                                   {"OUTSELFPRICE", "Себестоимость"},
                                   {"OUTSELFSUM", "Сумма списания"},
                                   {"OUTPRICE1", "Сумма закупа"},
                                   {"OUTPRICE2", "Нач. сумма реализации"},
                                   {"OUTDISCONT", "Реальный дисконт"},
                                   {"RealPrice", "Установленная цена"},
                               });
    addSums(v, {"OUTSUM", "OUTSELFSUM", "OUTPRICE1", "OUTPRICE2", "OUTDISCONT"}, kMoneyFormat, true);
    addSums(v, {"OUTQUANTITY"}, kQuantityFormat, true);
    v.endUpdate();
}

void DocumentsTab::createFinDocsView()
{
    TableView& v = *(cxGrid5DBTableViewFinDocs = createView("cxGrid5DBTableViewFinDocs"));
    v.beginUpdate();
    ColumnTable::addColumns(v, {
                                   {"ADATE", "Дата"},
                                   {"ATIME", "Время"},
                                   {"NUMBER", "Номер документа"},
                                   {"ID", "", false},
                                   {"TYPEDOC", "Тип документа"},
                                   {"FIRM", "Фирма"},
                                   {"CLIENT", "Клиент"},
                                   {"TYPE", "Тип клиента"},
                                   {"ASUM", "Сумма"},
                                   {"CLIENT2", "Клиент2"},
                                   {"KINDCRED", "Тип кредита"},
                                   {"KINDOPER", "Тип операции"},
                               });
    addSums(v, {"ASUM"}, kMoneyFormat, true);
    v.endUpdate();
}

void DocumentsTab::createChequeView()
{
    TableView& v = *(cxGrid5DBTableViewCheck = createView("cxGrid5DBTableViewCheck"));
    v.beginUpdate();
    addColumn(v, "DATA", "Дата");
    addColumn(v, "TM", "Время");
    // The columns that carry summaries are kept so the footer items below can be attached to them.
    GridColumn* cheque = addColumn(v, "NCHECK", "Номер чека");
    addColumn(v, "TP", "Тип документа");
    addColumn(v, "IDPLACE", "Торговая точка");
    addColumn(v, "FIRM", "Торговая фирма");
    GridColumn* sum = addColumn(v, "SM", "Сумма по чеку");
    GridColumn* quantity = addColumn(v, "QT", "Кол. поз. в чеке");
    GridColumn* sku = addColumn(v, "IW", "Кол. SKU");
    GridColumn* self = addColumn(v, "SUMSELF", "Себестоимость по чеку");
    GridColumn* discount = addColumn(v, "DISCONT", "Скидка");
    // Kept as a member because the footer draw handler recognises its cells by this pointer.
    cxGrid5DBTableViewCheckAggprdiscont = addColumn(v, "prdiscont", "% Cкидки по чеку");
    // The order of the footer items matters: firstFooterItemOf takes a column's first item, so the
    // Sum of SM must stay ahead of its Average, and the discount percentage reads these two sums.
    v.addFooterSummary(sum, SummaryKind::Sum, QStringLiteral("'Сумма по чекам= '###,###,###,##0.00"));
    v.addFooterSummary(sum, SummaryKind::Average, QStringLiteral("'Средний чек= '###,###,###,##0"));
    v.addFooterSummary(discount, SummaryKind::Sum, kMoneyFormat);
    v.addFooterSummary(self, SummaryKind::Sum, kMoneyFormat);
    v.addFooterSummary(cxGrid5DBTableViewCheckAggprdiscont, SummaryKind::Average,
                       QStringLiteral("###,###,###,##0"));
    v.addFooterSummary(cheque, SummaryKind::Count, QStringLiteral("'Кол. чеков= '###,###,###,##0"));
    v.addFooterSummary(quantity, SummaryKind::Average, QStringLiteral("'Среднее кол.= '###,###,###,##0.00"));
    v.addFooterSummary(quantity, SummaryKind::Sum, QStringLiteral("'Общее кол.= '###,###,###,##0.00"));
    v.addFooterSummary(sku, SummaryKind::Average, QStringLiteral("'Среднее SKU = '###,###,###,##0.00"));
    v.addFooterSummary(sku, SummaryKind::Max, QStringLiteral("'Макс. кол.= '###,###,###,##0.00"));
    // Only cells of the percent column are redrawn; the others keep the text of their summaries.
    v.setFooterDrawHandler([this](platform::grid::FooterCell& cell) {
        if (cell.item && cell.item->column == cxGrid5DBTableViewCheckAggprdiscont)
            cxGrid5DBTableViewCheckAggprdiscontCustomDrawFooterCell(cell);
    });
    v.endUpdate();
}

void DocumentsTab::createPopup()
{
    PMcxGrid5 = named(new QMenu(this), "PMcxGrid5");
    N50Wares = named(PMcxGrid5->addAction(u("Экспорт в буфер данных(Товар)")), "N50Wares");
    // Tag 0 writes goods ids; tag 1, like any other tag, writes document line ids.
    N50Wares->setData(kGoodsTag);
    N50Cheques = named(PMcxGrid5->addAction(u("Экспорт в буфер данных (чеки)")), "N50Cheques");
    N50Cheques->setData(1);
    // Only the two document views get this popup; the financial-document and cheque views are left
    // out.
    for (TableView* view : {cxGrid5DBTableView1, cxGrid5DBTableViewReal})
        popupOn(view, PMcxGrid5);
}

void DocumentsTab::connectControls()
{
    using platform::ui::guardedSlot;
    connect(cxButton15, &QPushButton::clicked, this, guardedSlot([this] { cxButton15Click(); }));
    connect(cxButton14, &QPushButton::clicked, this, guardedSlot([this] { cxButton14Click(); }));
    connect(cxBtnFinDocView, &QPushButton::clicked, this, guardedSlot([this] { cxBtnFinDocViewClick(); }));
    // Each action passes its own tag, read when it is triggered.
    for (QAction* item : {N50Wares, N50Cheques})
        connect(item, &QAction::triggered, this,
                guardedSlot([this, item] { N50Click(item->data().toInt()); }));
}

void DocumentsTab::bindDataModules()
{
    // Each source is set only when the module differs from the one last bound, so repeated calls
    // leave a bound view alone, and a module that is still null leaves its views unbound.
    if (uniFDataModul != nullptr && boundSales_ != uniFDataModul) {
        cxGrid5DBTableView1->setDataSource(&uniFDataModul->UniDSListDocs);
        cxGrid5DBTableViewReal->setDataSource(&uniFDataModul->UniDSListDocsReal);
        boundSales_ = uniFDataModul;
    }
    if (UniDMSelecData != nullptr && boundSelection_ != UniDMSelecData) {
        cxGrid5DBTableViewCheck->setDataSource(&UniDMSelecData->DSListDataOfCheck);
        boundSelection_ = UniDMSelecData;
    }
    if (KorvelDataModule != nullptr && boundMain_ != KorvelDataModule) {
        TFrmFinDocs::bindFinDocs(*cxGrid5DBTableViewFinDocs, *KorvelDataModule);
        boundMain_ = KorvelDataModule;
    }
    using namespace LookupColumns;
    // The lookup columns are passed on every call, whichever modules have changed.
    lookups_.bind({
        {cxGrid5DBTableView1, "OUTTYPE", kTypeDocs},
        {cxGrid5DBTableView1, "OUTIDPLACE", kPlace},
        {cxGrid5DBTableView1, "OUTIDWARES", kWares},
        {cxGrid5DBTableView1, "OUTCLIENT", kClient},
        {cxGrid5DBTableView1, "OUTFIRM", kFirm},
        {cxGrid5DBTableViewReal, "OUTTYPE", kTypeDocs},
        {cxGrid5DBTableViewReal, "OUTIDPLACE", kPlace},
        {cxGrid5DBTableViewReal, "OUTIDWARES", kWares},
        {cxGrid5DBTableViewReal, "OUTCLIENT", kClient},
        {cxGrid5DBTableViewReal, "OUTFIRM", kFirm},
        {cxGrid5DBTableViewCheck, "TP", kTypeDocs},
        {cxGrid5DBTableViewCheck, "IDPLACE", kPlace},
        {cxGrid5DBTableViewCheck, "FIRM", kFirm},
    });
}

int DocumentsTab::bufferKind() const
{
    // checkedId is -1 while no radio button is checked, which gives 0, the same as "Без учета
    // буфера".
    const int kind = cxRadioGroupBufferItems->checkedId();
    return kind == kGoodsKind || kind == kRecordKind ? kind : 0;
}

TableView* DocumentsTab::documentsView() const
{
    // Read from the check box at each call, both when loading and when the popup writes the
    // buffer.
    return cxCBoxDocsRealPrice->isChecked() ? cxGrid5DBTableViewReal : cxGrid5DBTableView1;
}

void DocumentsTab::cxButton15Click()
{
    // Any exception from either load, a missing module included, ends in the single message
    // kSelectionFailed.
    try {
        const platform::ui::WaitCursor wait(platform::ui::CursorKind::Wait);
        const int kind = bufferKind();
        // The user id is written into the SQL text as a number.
        const QString userId = QString::number(KorvelGlobalVar::UserId);
        // A cancel stops the whole selection: the cheques keep theirs too.
        if (cxCheckGroupDataSetsDocs->isChecked() && !loadDocuments(kind, userId))
            return;
        // The cheques also load when the documents set is unchecked.
        if (cxCheckGroupDataSetsCheques->isChecked())
            loadCheques(kind, userId);
    } catch (...) {
        platform::ui::failAction(kSelectionFailed);
    }
}

bool DocumentsTab::loadDocuments(int kind, const QString& userId)
{
    // Checked before the binding, which would simply skip a null module.
    if (uniFDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль данных продаж не создан"));
    bindDataModules();
    const bool realPrices = cxCBoxDocsRealPrice->isChecked();
    // The query keeps its rows until the new ones are all there, and the first level
    // its view: a cancelled load leaves the page as it was.
    platform::dataset::Query& query =
        realPrices ? uniFDataModul->UniQryListDocsReal : uniFDataModul->UniQryListDocs;
    // The SQL is rebuilt on every load: the select, then the group join when chosen, then at most
    // one buffer join. For the goods kind and user 7 it ends with "inner join BUFFERDATA bf on
    // bf.AID=ld.outidwares where bf.AOBJECT=4 and bf.userid=7".
    query.sql().clear();
    if (realPrices)
        query.sql().add(QStringLiteral("select ld.*, ld.outprice2/nullif(ld.outQUANTITY, 0) as RealPrice from "
                                       "listdocs_s2(:indate1, :indate2, :intypeprice) ld"));
    else
        query.sql().add(QStringLiteral("select ld.* from listdocs_s(:indate1, :indate2) ld"));
    if (cxCBoxDocsWithGroup->isChecked())
        query.sql().add(QStringLiteral("inner join choice_waresgroup_top_first(:INCHOICEWARESGROUP) topg on "
                                       "topg.outwares=ld.outidwares"));
    if (kind == kGoodsKind)
        query.sql().add(
            QStringLiteral("inner join BUFFERDATA bf on bf.AID=ld.outidwares where bf.AOBJECT=4 and "
                           "bf.userid=") +
            userId);
    // The record kind keeps every line of the documents whose number has a buffered line of the
    // user's.
    if (kind == kRecordKind)
        query.sql().add(QStringLiteral("inner join (select distinct lt.number from listdocs lt  inner join "
                                       "bufferdata bf on bf.aid=lt.id  where bf.AOBJECT=30 and bf.userid=") +
                        userId + QStringLiteral(" ) lk on lk.number=ld.outnumber "));
    setDate(query, "INDATE1", periodBegin_->value());
    setDate(query, "INDATE2", periodEnd_->value());
    // The price type comes from the stock tab and is set only for the real-price query, the only
    // text that names that parameter.
    if (realPrices)
        query.paramByName(QStringLiteral("INTYPEPRICE")).setInt32(stockTab_->purchasePriceType());
    // Looked up rather than required, because the group join is the only piece that names this
    // parameter.
    if (platform::db::Param* group = query.findParam(QStringLiteral("INCHOICEWARESGROUP")))
        group->setInt32(ChoiceWaresGroupId);
    // A cancelled or failed load returns false before level 0 changes its view.
    if (!PageLoads::load(this, query, PeriodLoads::loadDaily))
        return false;
    // Level 0 takes the view whose query was just loaded.
    cxGrid5->level(0)->setGridView(documentsView());
    return true;
}

bool DocumentsTab::loadCheques(int kind, const QString& userId)
{
    if (UniDMSelecData == nullptr)
        throw platform::AppError(QStringLiteral("Модуль выборки данных не создан"));
    bindDataModules();
    // One cheque query serves every kind; only its filter changes.
    platform::dataset::Query& query = UniDMSelecData->pFIBDSListDataOfCheck;
    // The lines of the period whose cheque numbers `bufferedLines` selects for the user.
    const auto chequesOf = [&userId](const char* bufferedLines) {
        return QStringLiteral(R"(where ld."DATE" between :indate1 and :indate2 and exists ()") +
               QString::fromLatin1(bufferedLines) + userId +
               QStringLiteral(R"( and lt."DATE" between :indate1 and :indate2  and lt.number=ld.number)))");
    };
    query.sql().clear();
    query.sql().add(QStringLiteral(
        R"(select data, tm, ncheck, tp, idplace, firm, sum(sm) sm, sum(qt) qt, count(distinct iw) iw, sum(selfsum) sumself, sum(discont) discont from (select ld."DATE" data, ld."TIME" tm, ld.number ncheck, ld."TYPE" tp, ld.idwares, ld.idplace, ld.firm, ld."SUM" sm, ld.quantity qt, ld.idwares iw, ld.selfprice*(ld.quantity) selfsum, ds.price*(ld.quantity)-ld."SUM" discont from listdocs ld inner join select_retail_price_waresindoc(:indate1, :indate2) ds on ds.id=ld.id )"));
    // With the goods kind and no linked sales, only the lines of buffered goods count, so a
    // cheque's sums cover just those lines.
    if (kind == kGoodsKind && !cxCBoxDocsLinkedSales->isChecked())
        // Only the lines of the buffered goods.
        query.sql().add(
            QStringLiteral(
                R"(inner join bufferdata bf on bf.aid=ld.idwares  where bf.AOBJECT=4 and bf.userid=)") +
            userId + QStringLiteral(R"( and ld."DATE" between :indate1 and :indate2))"));
    else if (kind == kGoodsKind)
        // Whole cheques that hold a buffered goods item.
        query.sql().add(chequesOf(
            R"(select lt.number from listdocs lt  inner join bufferdata bf on bf.aid=lt.idwares  where bf.AOBJECT=4 and bf.userid=)"));
    else if (kind == kRecordKind)
        // Whole cheques that hold a buffered document line.
        query.sql().add(chequesOf(
            R"(select distinct lt.number from listdocs lt  inner join bufferdata bf on bf.aid=lt.id  where bf.AOBJECT=30 and bf.userid=)"));
    else
        query.sql().add(QStringLiteral(R"(where ld."DATE" between :indate1 and :indate2))"));
    // Grouping by the cheque's date, time, number, type, outlet and firm gives one row per cheque,
    // with sums over its lines and the count of distinct goods.
    query.sql().add(QStringLiteral(" group by  data, tm, ncheck, tp, idplace, firm"));
    setDate(query, "INDATE1", periodBegin_->value());
    setDate(query, "INDATE2", periodEnd_->value());
    // True for exactly the two branches that keep whole cheques through chequesOf.
    const bool wholeCheques =
        kind == kRecordKind || (kind == kGoodsKind && cxCBoxDocsLinkedSales->isChecked());
    // The loader is told whether whole cheques were selected.
    return PageLoads::load(this, query, [wholeCheques](platform::dataset::PeriodLoader& loader) {
        return PeriodLoads::loadCheques(loader, wholeCheques);
    });
}

void DocumentsTab::cxGrid5DBTableViewCheckAggprdiscontCustomDrawFooterCell(
    platform::grid::FooterCell& cell) const
{
    const TableView& view = *cxGrid5DBTableViewCheck;
    // Both reads take the column's first footer item, which createChequeView makes the Sum.
    const double sales =
        footerNumber(view, firstFooterItemOf(view, view.columnByFieldName(QStringLiteral("SM"))));
    const double discount =
        footerNumber(view, firstFooterItemOf(view, view.columnByFieldName(QStringLiteral("DISCONT"))));
    // The percentage is discount over sales plus discount; SM is the charged sum and DISCONT the
    // retail value less that sum, so the divisor is the retail value. Sales 900 and discount 100
    // give 100 × 100 / 1000 = 10 per cent. When either total is not above 0 the cell keeps its own
    // text.
    if (sales > 0 && discount > 0)
        cell.text = QStringLiteral("Итого:= ") +
                    platform::format::formatFloat(u"0,.0", 100.0 * discount / (sales + discount)) +
                    QStringLiteral(" % ");
}

void DocumentsTab::N50Click(int tag)
{
    const int kind = tag == kGoodsTag ? kGoodsKind : kRecordKind;
    // ObjectForABC takes the kind of the set about to be written.
    KorvelGlobalVar::ObjectForABC = kind;
    // Goods are keyed by OUTIDWARES and document lines by OUTID.
    const QString key = kind == kGoodsKind ? QStringLiteral("OUTIDWARES") : QStringLiteral("OUTID");
    // The goods or the document lines of one view: a set of either kind, each id once.
    DataBuffer::writeFromView(*documentsView(), key,
                              {KorvelGlobalVar::UserId, kind, DataBuffer::SetScript::Staged, nullptr,
                               QStringLiteral("Коды не являются целыми числами: буфер не изменён")});
}

void DocumentsTab::cxButton14Click()
{
    // Exports whichever level is current, under the name GridToXML.
    PageGridExport::exportCurrentLevel(*cxGrid5, QStringLiteral("GridToXML"));
}

void DocumentsTab::cxBtnFinDocViewClick()
{
    // The period goes into Adate1 and Adate2 before the form opens.
    Adate1 = periodBegin_->value();
    Adate2 = periodEnd_->value();
    // The form opens modally over the tab's window.
    platform::ui::openModal<TFrmFinDocs>(window());
}
