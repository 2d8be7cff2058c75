#include "workspace/DocumentsTab.h"

#include "data/DataBuffer.h"
#include "data/FIBDataModul.h"
#include "data/KorvelData.h"
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/export/getfilename.h"
#include "platform/export/gridexport.h"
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
#include "kit/PageLoads.h"
#include "kit/PageWidgets.h"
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

using platform::grid::GridColumn;
using platform::grid::SummaryKind;
using platform::grid::TableView;

namespace {

using PageWidgets::addColumn;
using PageWidgets::createView;
using PageWidgets::named;
using PageWidgets::setDate;
using PageWidgets::u;

const QString kSelectionFailed = QStringLiteral("Ошибка выборки - проверте данные для выбора!");
const QString kMoneyFormat = QStringLiteral("###,###,###,##0.00");
const QString kQuantityFormat = QStringLiteral("###,###,###,##0.000");

constexpr auto kWaresLookup = "cxEditRepLookupFIBPlusLookupComboBoxWares";
constexpr auto kPlaceLookup = "cxEditRepLookupFIBPlusLookupComboBoxPlace";
constexpr auto kFirmLookup = "cxEditRepLookupFIBPlusLookupComboBoxFirm";
constexpr auto kClientLookup = "cxEditRepLookupFIBPlusLookupComboBoxClient";
constexpr auto kTypeDocsLookup = "cxEditRepLookupFIBPlusLookupComboBoxTypeDocs";

// The print link of cxGrid5 in the window's printer.
constexpr int kDocumentsGridLink = 7;

// Buffer kinds: goods and document lines.
constexpr int kGoodsKind = 4;
constexpr int kRecordKind = 30;
// The popup items' tags.
constexpr int kGoodsTag = 0;

// The index of the first footer item of a column, -1 when it has none.
int firstFooterItemOf(const TableView& view, const GridColumn* column)
{
    const auto& items = view.footerItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].column == column)
            return int(i);
    return -1;
}

double footerNumber(const TableView& view, int item)
{
    if (item < 0)
        return 0;
    return platform::grid::numericValue(view.footerValue(item)).value_or(0);
}

} // namespace

DocumentsTab::DocumentsTab(DateField* periodBegin, DateField* periodEnd, const StockTab* stockTab,
                           QWidget* parent)
    : QWidget(parent), periodBegin_(periodBegin), periodEnd_(periodEnd), stockTab_(stockTab)
{
    setObjectName(QStringLiteral("DocumentsTab"));
    createGrid();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(cxGrid5, 1);
    layout->addWidget(createBottomPanel());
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
    auto* panel = named(new QWidget(this), "PanelDocumentsBottom");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(12);

    cxButton15 = named(new QPushButton(u("Выбрать данные"), panel), "cxButton15");
    cxButton14 = named(new QPushButton(u("Экспорт в EXCEL"), panel), "cxButton14");
    cxButton26 = named(new QPushButton(u("Печать"), panel), "cxButton26");
    grid->addWidget(cxButton15, 0, 0);
    grid->addWidget(cxButton14, 1, 0);
    grid->addWidget(cxButton26, 2, 0);

    cxCBoxDocsWithGroup = named(new QCheckBox(u("выбор товарных групп"), panel), "cxCBoxDocsWithGroup");
    cxCBoxDocsRealPrice = named(new QCheckBox(u("учет реальных цен"), panel), "cxCBoxDocsRealPrice");
    cxCBoxDocsLinkedSales = named(new QCheckBox(u("связанные продажи"), panel), "cxCBoxDocsLinkedSales");
    grid->addWidget(cxCBoxDocsWithGroup, 0, 1);
    grid->addWidget(cxCBoxDocsRealPrice, 1, 1);
    grid->addWidget(cxCBoxDocsLinkedSales, 2, 1);

    cxCheckGroupDataSets = named(new QGroupBox(u("Наборы данных"), panel), "cxCheckGroupDataSets");
    auto* dataSets = new QVBoxLayout(cxCheckGroupDataSets);
    dataSets->setContentsMargins(6, 0, 6, 2);
    dataSets->setSpacing(0);
    cxCheckGroupDataSetsDocs =
        named(new QCheckBox(u("Документы (строка)"), cxCheckGroupDataSets), "cxCheckGroupDataSetsDocs");
    cxCheckGroupDataSetsCheques =
        named(new QCheckBox(u("Реализация чеки"), cxCheckGroupDataSets), "cxCheckGroupDataSetsCheques");
    dataSets->addWidget(cxCheckGroupDataSetsDocs);
    dataSets->addWidget(cxCheckGroupDataSetsCheques);
    grid->addWidget(cxCheckGroupDataSets, 0, 2, 3, 1);

    cxRadioGroupBuffer = named(new QGroupBox(u("С учетом буфера данных"), panel), "cxRadioGroupBuffer");
    auto* buffer = new QVBoxLayout(cxRadioGroupBuffer);
    buffer->setContentsMargins(6, 0, 6, 2);
    buffer->setSpacing(0);
    cxRadioGroupBufferItems = new QButtonGroup(cxRadioGroupBuffer);
    cxRadioGroupBufferWares =
        named(new QRadioButton(u("Товар"), cxRadioGroupBuffer), "cxRadioGroupBufferWares");
    cxRadioGroupBufferRecord =
        named(new QRadioButton(u("Запись"), cxRadioGroupBuffer), "cxRadioGroupBufferRecord");
    cxRadioGroupBufferNone =
        named(new QRadioButton(u("Без учета буфера"), cxRadioGroupBuffer), "cxRadioGroupBufferNone");
    cxRadioGroupBufferItems->addButton(cxRadioGroupBufferWares, kGoodsKind);
    cxRadioGroupBufferItems->addButton(cxRadioGroupBufferRecord, kRecordKind);
    cxRadioGroupBufferItems->addButton(cxRadioGroupBufferNone, 0);
    for (QRadioButton* item : {cxRadioGroupBufferWares, cxRadioGroupBufferRecord, cxRadioGroupBufferNone})
        buffer->addWidget(item);
    grid->addWidget(cxRadioGroupBuffer, 0, 3, 3, 1);

    cxCBoxDocsFinDocs = named(new QCheckBox(u("финансовые документы"), panel), "cxCBoxDocsFinDocs");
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
    cxGrid5->addLevel(u("Товарные документы"), 0, cxGrid5DBTableView1);
    cxGrid5->addLevel(u("Финансовые документы"), 0, cxGrid5DBTableViewFinDocs);
    cxGrid5->addLevel(u("Товарные документы - чеки"), 0, cxGrid5DBTableViewCheck);
}

void DocumentsTab::createDocumentsView()
{
    TableView& v = *(cxGrid5DBTableView1 = createView("cxGrid5DBTableView1"));
    v.beginUpdate();
    addColumn(v, "OUTDATE", "Дата");
    addColumn(v, "OUTTIME", "Время");
    addColumn(v, "OUTNUMBER", "Номер документа");
    addColumn(v, "OUTID", "Уник. номер", false);
    addColumn(v, "OUTTYPE", "Тип документа");
    addColumn(v, "OUTIDPLACE", "Торговая точка");
    addColumn(v, "OUTPROJECT", "Проект");
    addColumn(v, "OUTIDWARES", "Товар");
    addColumn(v, "OUTTYPECL", "Тип клиента");
    addColumn(v, "OUTCLIENT", "Клиент");
    addColumn(v, "OUTFIRM", "Торговая фирма");
    GridColumn* sum = addColumn(v, "OUTSUM", "Сумма");
    GridColumn* quantity = addColumn(v, "OUTQUANTITY", "Кол. в ед.изм.");
    addColumn(v, "OUTPRICE", "Цена");
    addColumn(v, "OUTSELFPRICE", "Себестоимость");
    addColumn(v, "OUTDISCONT", "Дисконт", false);
    GridColumn* self = addColumn(v, "SumOfSelf", "Сумма затрат");
    for (GridColumn* summed : {sum, self}) {
        v.addFooterSummary(summed, SummaryKind::Sum, kMoneyFormat);
        v.addGroupSummary(summed, SummaryKind::Sum, kMoneyFormat);
    }
    v.addGroupSummary(quantity, SummaryKind::Sum, kQuantityFormat);
    v.endUpdate();
}

void DocumentsTab::createRealPriceView()
{
    TableView& v = *(cxGrid5DBTableViewReal = createView("cxGrid5DBTableViewReal"));
    v.beginUpdate();
    addColumn(v, "OUTDATE", "Дата");
    addColumn(v, "OUTTIME", "Время");
    addColumn(v, "OUTNUMBER", "Номер док.");
    addColumn(v, "OUTID", "", false);
    addColumn(v, "OUTTYPE", "Тип документа");
    addColumn(v, "OUTIDPLACE", "Торговая точка");
    addColumn(v, "OUTIDWARES", "Товар");
    addColumn(v, "OUTCLIENT", "Клиент");
    addColumn(v, "OUTTYPECL", "Тип клиента");
    addColumn(v, "OUTFIRM", "Фирма");
    GridColumn* sum = addColumn(v, "OUTSUM", "Сумма");
    GridColumn* quantity = addColumn(v, "OUTQUANTITY", "Количество");
    addColumn(v, "OUTPRICE", "Цена продажи");
    addColumn(v, "OUTSELFPRICE", "Себестоимость");
    GridColumn* selfSum = addColumn(v, "OUTSELFSUM", "Сумма списания");
    GridColumn* purchase = addColumn(v, "OUTPRICE1", "Сумма закупа");
    GridColumn* retail = addColumn(v, "OUTPRICE2", "Нач. сумма реализации");
    GridColumn* discount = addColumn(v, "OUTDISCONT", "Реальный дисконт");
    addColumn(v, "RealPrice", "Установленная цена");
    for (GridColumn* money : {sum, selfSum, purchase, retail, discount}) {
        v.addFooterSummary(money, SummaryKind::Sum, kMoneyFormat);
        v.addGroupSummary(money, SummaryKind::Sum, kMoneyFormat);
    }
    v.addFooterSummary(quantity, SummaryKind::Sum, kQuantityFormat);
    v.addGroupSummary(quantity, SummaryKind::Sum, kQuantityFormat);
    v.endUpdate();
}

void DocumentsTab::createFinDocsView()
{
    TableView& v = *(cxGrid5DBTableViewFinDocs = createView("cxGrid5DBTableViewFinDocs"));
    v.beginUpdate();
    addColumn(v, "ADATE", "Дата");
    addColumn(v, "ATIME", "Время");
    addColumn(v, "NUMBER", "Номер документа");
    addColumn(v, "ID", "", false);
    addColumn(v, "TYPEDOC", "Тип документа");
    addColumn(v, "FIRM", "Фирма");
    addColumn(v, "CLIENT", "Клиент");
    addColumn(v, "TYPE", "Тип клиента");
    GridColumn* sum = addColumn(v, "ASUM", "Сумма");
    addColumn(v, "CLIENT2", "Клиент2");
    addColumn(v, "KINDCRED", "Тип кредита");
    addColumn(v, "KINDOPER", "Тип операции");
    v.addFooterSummary(sum, SummaryKind::Sum, kMoneyFormat);
    v.addGroupSummary(sum, SummaryKind::Sum, kMoneyFormat);
    v.endUpdate();
}

void DocumentsTab::createChequeView()
{
    TableView& v = *(cxGrid5DBTableViewCheck = createView("cxGrid5DBTableViewCheck"));
    v.beginUpdate();
    addColumn(v, "DATA", "Дата");
    addColumn(v, "TM", "Время");
    GridColumn* cheque = addColumn(v, "NCHECK", "Номер чека");
    addColumn(v, "TP", "Тип документа");
    addColumn(v, "IDPLACE", "Торговая точка");
    addColumn(v, "FIRM", "Торговая фирма");
    GridColumn* sum = addColumn(v, "SM", "Сумма по чеку");
    GridColumn* quantity = addColumn(v, "QT", "Кол. поз. в чеке");
    GridColumn* sku = addColumn(v, "IW", "Кол. SKU");
    GridColumn* self = addColumn(v, "SUMSELF", "Себестоимость по чеку");
    GridColumn* discount = addColumn(v, "DISCONT", "Скидка");
    cxGrid5DBTableViewCheckAggprdiscont = addColumn(v, "prdiscont", "% Cкидки по чеку");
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
    N50Wares->setData(kGoodsTag);
    N50Cheques = named(PMcxGrid5->addAction(u("Экспорт в буфер данных (чеки)")), "N50Cheques");
    N50Cheques->setData(1);
    for (TableView* view : {cxGrid5DBTableView1, cxGrid5DBTableViewReal}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& pos) { PMcxGrid5->popup(view->mapToGlobal(pos)); });
    }
}

void DocumentsTab::connectControls()
{
    using platform::ui::guardedSlot;
    connect(cxButton15, &QPushButton::clicked, this, guardedSlot([this] { cxButton15Click(); }));
    connect(cxButton14, &QPushButton::clicked, this, guardedSlot([this] { cxButton14Click(); }));
    connect(cxButton26, &QPushButton::clicked, this, [this] { emit printLinkRequested(kDocumentsGridLink); });
    connect(cxBtnFinDocView, &QPushButton::clicked, this, guardedSlot([this] { cxBtnFinDocViewClick(); }));
    for (QAction* item : {N50Wares, N50Cheques})
        connect(item, &QAction::triggered, this,
                guardedSlot([this, item] { N50Click(item->data().toInt()); }));
}

void DocumentsTab::bindDataModules()
{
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
        TableView& v = *cxGrid5DBTableViewFinDocs;
        v.setDataSource(&KorvelDataModule->DSFinDocs);
        v.columnByFieldName(QStringLiteral("TYPEDOC"))
            ->setProperties(KorvelDataModule->cxEditRpLookupComboBoxTypeDocs);
        v.columnByFieldName(QStringLiteral("FIRM"))
            ->setProperties(KorvelDataModule->cxEditRpLookupComboBoxFirms);
        v.columnByFieldName(QStringLiteral("CLIENT"))
            ->setProperties(KorvelDataModule->cxEditRpLookupComboBoxClients);
        boundMain_ = KorvelDataModule;
    }
    if (FBDataModul != nullptr && boundLookups_ != FBDataModul) {
        const struct
        {
            TableView* view;
            const char* field;
            const char* item;
        } lookups[] = {
            {cxGrid5DBTableView1, "OUTTYPE", kTypeDocsLookup},
            {cxGrid5DBTableView1, "OUTIDPLACE", kPlaceLookup},
            {cxGrid5DBTableView1, "OUTIDWARES", kWaresLookup},
            {cxGrid5DBTableView1, "OUTCLIENT", kClientLookup},
            {cxGrid5DBTableView1, "OUTFIRM", kFirmLookup},
            {cxGrid5DBTableViewReal, "OUTTYPE", kTypeDocsLookup},
            {cxGrid5DBTableViewReal, "OUTIDPLACE", kPlaceLookup},
            {cxGrid5DBTableViewReal, "OUTIDWARES", kWaresLookup},
            {cxGrid5DBTableViewReal, "OUTCLIENT", kClientLookup},
            {cxGrid5DBTableViewReal, "OUTFIRM", kFirmLookup},
            {cxGrid5DBTableViewCheck, "TP", kTypeDocsLookup},
            {cxGrid5DBTableViewCheck, "IDPLACE", kPlaceLookup},
            {cxGrid5DBTableViewCheck, "FIRM", kFirmLookup},
        };
        for (const auto& lookup : lookups)
            lookup.view->columnByFieldName(QString::fromLatin1(lookup.field))
                ->setProperties(FBDataModul->lookupItem(QString::fromLatin1(lookup.item)));
        boundLookups_ = FBDataModul;
    }
}

int DocumentsTab::bufferKind() const
{
    const int kind = cxRadioGroupBufferItems->checkedId();
    return kind == kGoodsKind || kind == kRecordKind ? kind : 0;
}

TableView* DocumentsTab::documentsView() const
{
    return cxCBoxDocsRealPrice->isChecked() ? cxGrid5DBTableViewReal : cxGrid5DBTableView1;
}

void DocumentsTab::cxButton15Click()
{
    try {
        const platform::ui::WaitCursor wait(platform::ui::CursorKind::Wait);
        const int kind = bufferKind();
        const QString userId = QString::number(KorvelGlobalVar::UserId);
        // A cancel stops the whole selection: the cheques keep theirs too.
        if (cxCheckGroupDataSetsDocs->isChecked() && !loadDocuments(kind, userId))
            return;
        if (cxCheckGroupDataSetsCheques->isChecked())
            loadCheques(kind, userId);
    } catch (...) {
        platform::ui::failAction(kSelectionFailed);
    }
}

bool DocumentsTab::loadDocuments(int kind, const QString& userId)
{
    if (uniFDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль данных продаж не создан"));
    bindDataModules();
    const bool realPrices = cxCBoxDocsRealPrice->isChecked();
    // The query keeps its rows until the new ones are all there, and the first level
    // its view: a cancelled load leaves the page as it was.
    platform::dataset::Query& query =
        realPrices ? uniFDataModul->UniQryListDocsReal : uniFDataModul->UniQryListDocs;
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
    if (kind == kRecordKind)
        query.sql().add(QStringLiteral("inner join (select distinct lt.number from listdocs lt  inner join "
                                       "bufferdata bf on bf.aid=lt.id  where bf.AOBJECT=30 and bf.userid=") +
                        userId + QStringLiteral(" ) lk on lk.number=ld.outnumber "));
    setDate(query, "INDATE1", periodBegin_->value());
    setDate(query, "INDATE2", periodEnd_->value());
    if (realPrices)
        query.paramByName(QStringLiteral("INTYPEPRICE")).setInt32(stockTab_->purchasePriceType());
    if (platform::db::Param* group = query.findParam(QStringLiteral("INCHOICEWARESGROUP")))
        group->setInt32(ChoiceWaresGroupId);
    if (!PageLoads::load(this, query, PeriodLoads::loadDaily))
        return false;
    cxGrid5->level(0)->setGridView(documentsView());
    return true;
}

bool DocumentsTab::loadCheques(int kind, const QString& userId)
{
    if (UniDMSelecData == nullptr)
        throw platform::AppError(QStringLiteral("Модуль выборки данных не создан"));
    bindDataModules();
    platform::dataset::Query& query = UniDMSelecData->pFIBDSListDataOfCheck;
    query.sql().clear();
    query.sql().add(QStringLiteral(
        R"(select data, tm, ncheck, tp, idplace, firm, sum(sm) sm, sum(qt) qt, count(distinct iw) iw, sum(selfsum) sumself, sum(discont) discont from (select ld."DATE" data, ld."TIME" tm, ld.number ncheck, ld."TYPE" tp, ld.idwares, ld.idplace, ld.firm, ld."SUM" sm, ld.quantity qt, ld.idwares iw, ld.selfprice*(ld.quantity) selfsum, ds.price*(ld.quantity)-ld."SUM" discont from listdocs ld inner join select_retail_price_waresindoc(:indate1, :indate2) ds on ds.id=ld.id )"));
    if (kind == kGoodsKind && !cxCBoxDocsLinkedSales->isChecked())
        // Only the lines of the buffered goods.
        query.sql().add(
            QStringLiteral(
                R"(inner join bufferdata bf on bf.aid=ld.idwares  where bf.AOBJECT=4 and bf.userid=)") +
            userId + QStringLiteral(R"( and ld."DATE" between :indate1 and :indate2))"));
    else if (kind == kGoodsKind)
        // Whole cheques that hold a buffered goods item.
        query.sql().add(
            QStringLiteral(
                R"(where ld."DATE" between :indate1 and :indate2 and exists (select lt.number from listdocs lt  inner join bufferdata bf on bf.aid=lt.idwares  where bf.AOBJECT=4 and bf.userid=)") +
            userId +
            QStringLiteral(R"( and lt."DATE" between :indate1 and :indate2  and lt.number=ld.number)))"));
    else if (kind == kRecordKind)
        // Whole cheques that hold a buffered document line.
        query.sql().add(
            QStringLiteral(
                R"(where ld."DATE" between :indate1 and :indate2 and exists (select distinct lt.number from listdocs lt  inner join bufferdata bf on bf.aid=lt.id  where bf.AOBJECT=30 and bf.userid=)") +
            userId +
            QStringLiteral(R"( and lt."DATE" between :indate1 and :indate2  and lt.number=ld.number)))"));
    else
        query.sql().add(QStringLiteral(R"(where ld."DATE" between :indate1 and :indate2))"));
    query.sql().add(QStringLiteral(" group by  data, tm, ncheck, tp, idplace, firm"));
    setDate(query, "INDATE1", periodBegin_->value());
    setDate(query, "INDATE2", periodEnd_->value());
    const bool wholeCheques =
        kind == kRecordKind || (kind == kGoodsKind && cxCBoxDocsLinkedSales->isChecked());
    return PageLoads::load(this, query, [wholeCheques](platform::dataset::PeriodLoader& loader) {
        return PeriodLoads::loadCheques(loader, wholeCheques);
    });
}

void DocumentsTab::cxGrid5DBTableViewCheckAggprdiscontCustomDrawFooterCell(
    platform::grid::FooterCell& cell) const
{
    const TableView& view = *cxGrid5DBTableViewCheck;
    const double sales =
        footerNumber(view, firstFooterItemOf(view, view.columnByFieldName(QStringLiteral("SM"))));
    const double discount =
        footerNumber(view, firstFooterItemOf(view, view.columnByFieldName(QStringLiteral("DISCONT"))));
    if (sales > 0 && discount > 0)
        cell.text = QStringLiteral("Итого:= ") +
                    platform::format::formatFloat(u"0,.0", 100.0 * discount / (sales + discount)) +
                    QStringLiteral(" % ");
}

void DocumentsTab::N50Click(int tag)
{
    const int kind = tag == kGoodsTag ? kGoodsKind : kRecordKind;
    KorvelGlobalVar::ObjectForABC = kind;
    const TableView& view = *documentsView();
    const QString key = kind == kGoodsKind ? QStringLiteral("OUTIDWARES") : QStringLiteral("OUTID");
    QVariantList values;
    for (int row = 0; row < view.rowCount(); ++row)
        if (view.isDataRow(row))
            values.append(view.rowValue(row, key));
    const std::optional<QList<int>> ids = DataBuffer::idsFromValues(values);
    if (!ids)
        throw platform::AppError(QStringLiteral("Коды не являются целыми числами: буфер не изменён"));
    DataBuffer::write(DataBuffer::stagedScript(KorvelGlobalVar::UserId, kind, *ids));
}

void DocumentsTab::cxButton14Click()
{
    auto* view = qobject_cast<TableView*>(cxGrid5->currentView());
    namespace ex = platform::exporting;
    const ex::ExportTarget file = ex::askExportTarget(ex::mainWindowPrompt(QStringLiteral("GridToXML"), 1));
    if (!file.cancelled() && view != nullptr)
        ex::exportGridAs(file, *view, {true, true, true});
}

void DocumentsTab::cxBtnFinDocViewClick()
{
    Adate1 = periodBegin_->value();
    Adate2 = periodEnd_->value();
    platform::ui::openModal<TFrmFinDocs>(window());
}
