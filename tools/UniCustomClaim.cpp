#include "tools/UniCustomClaim.h"

#include "analysis/UniWorkingForListTbl.h"
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "data/UniDMpFBSelectData.h"
#include "data/UniDataOfClaim.h"
#include "platform/dataset/field.h"
#include "platform/export/getfilename.h"
#include "platform/export/gridexport.h"
#include "platform/export/spreadsheetview.h"
#include "platform/format/datetext.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/lookupproperties.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/print/gridprint.h"
#include "platform/ui/apperror.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/waitcursor.h"
#include "kit/PageWidgets.h"
#include "tools/InvoiceGTDReport.h"
#include "tools/UniClaimSelectInvoice.h"
#include "ui_UniCustomClaim.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

using platform::dataset::Dataset;
using platform::grid::GridColumn;
using platform::grid::SummaryKind;
using platform::grid::TableView;
using PageWidgets::u;

namespace {

QString l(const char* text)
{
    return QString::fromLatin1(text);
}

const QString kSumFormat = QStringLiteral("###,###,###,##0.00");
const QString kWeightFormat = QStringLiteral("###,###,###,##0.000");

// The customs lines with their goods code, import name, pack size and level 3.
const QString kCustomDocText = QStringLiteral(
    "SELECT vf.*, lw.CODEWARES, lwe.PACKWARES, lwe.IMPORTNAMEOFWARES, al.idlevel3 FROM VC_FIRSTGTDDOC vf "
    "inner join listwares lw on lw.id=vf.idwares inner join listwares_ext lwe on lwe.idwares=lw.id "
    "inner join ANLISTWARESLEVEL al on al.idwares=lw.id");

// The invoice list of the period, and of the current claim only.
const QString kInvoicesOfPeriod =
    QStringLiteral("SELECT * FROM  VC_CLAIM_INVOICE vc where vc.Adate between :indate1 and :indate2");
const QString kInvoicesOfClaim = QStringLiteral(
    "SELECT * FROM  VC_CLAIM_INVOICE t inner join vc_claimandinvoice v on v.IDINVOICE=t.IDINVOICE  Where "
    "v.IDCLAIM=:IDCLAIM and  t.Adate between :indate1 and :indate2");

// The trigger that carries confirmed quantities into the customs lines, switched
// on or off.
QString synchronizeTrigger(bool active)
{
    return QStringLiteral("SET TERM ^ ; CREATE OR ALTER trigger vc_claim_wares_au0 for vc_claim_wares ") +
           (active ? QStringLiteral("active") : QStringLiteral("inactive")) +
           QStringLiteral(
               " after update position 0 AS begin /* Синхронизация изменений в таблице детализация "
               "заявок и документы ГТД */ if (old.aquantity <> new.aquantity) then update "
               "vc_firstgtddoc f set  f.quantityed=new.aquantity where f.idclaim=old.id and "
               "f.idwares=old.idwares; end ^ SET TERM ; ^");
}

// The value of a column in the view's focused row; an invalid QVariant when the
// view has no focused data row.
QVariant focusedValue(const TableView& view, const char* field)
{
    const int row = view.focusedRowIndex();
    if (row < 0 || row >= view.rowCount() || view.isGroupRow(row))
        return {};
    return view.rowValue(row, l(field));
}

bool hasFocusedRow(const TableView& view)
{
    const int row = view.focusedRowIndex();
    return row >= 0 && row < view.rowCount() && !view.isGroupRow(row);
}

// An id read from a cell as an integer; an empty or other value stops the
// operation before anything runs.
int integerOf(const QVariant& value)
{
    bool ok = false;
    const int number = value.isNull() ? 0 : value.toString().trimmed().toInt(&ok);
    if (!ok)
        throw platform::AppError(
            QStringLiteral("«%1» не является допустимым целым числом").arg(value.toString()));
    return number;
}

GridColumn* column(TableView& view, const char* field, const char* caption, bool visible = true)
{
    GridColumn* c = view.createColumn(l(field), u(caption));
    c->setVisible(visible);
    c->setVisibleForCustomization(visible);
    return c;
}

void sumFooter(TableView& view, const char* field, const QString& format)
{
    GridColumn* c = view.columnByFieldName(l(field));
    view.addFooterSummary(c, SummaryKind::Sum, format);
    view.addGroupSummary(c, SummaryKind::Sum, format);
}

TableView* newView(const char* name)
{
    auto* view = new TableView;
    view->setObjectName(l(name));
    view->setFooterVisible(true);
    view->setGroupFooterMode(platform::grid::GroupFooterMode::VisibleWhenExpanded);
    return view;
}

LookupItem* lookupItem(const char* name)
{
    if (FBDataModul == nullptr)
        return nullptr;
    return FBDataModul->lookupItem(l(name));
}

void setLookup(TableView& view, const char* field, const char* item)
{
    if (LookupItem* lookup = lookupItem(item))
        view.columnByFieldName(l(field))->setProperties(lookup);
}

} // namespace

TFrmCustomClaim::TFrmCustomClaim(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TFrmCustomClaim>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    cxSpreadSheet1 = ui->cxSpreadSheet1;
    platform::ui::guarded([this] { FormCreate(); });
}

TFrmCustomClaim::~TFrmCustomClaim()
{
    for (auto& view : views_)
        if (view)
            view->setDataSource(nullptr);
    if (FBDMClaim == claims_.get())
        FBDMClaim = nullptr;
    claims_.reset();
}

TFBDMClaim& TFrmCustomClaim::module() const
{
    if (!claims_)
        throw platform::AppError(QStringLiteral("Модуль заявок не создан"));
    return *claims_;
}

void TFrmCustomClaim::FormCreate()
{
    claims_ = std::make_unique<TFBDMClaim>();
    FBDMClaim = claims_.get();
    TFBDMClaim& m = *claims_;
    // The customs lines start with every line of every claim, no master.
    m.UniFBDSCustomDoc.sql().setText(kCustomDocText);
    m.UniFBDSCustomDoc.setMasterSource(nullptr);

    setUpClaimsView();
    setUpInvoicesView();
    setUpLinesView();
    setUpDeliveriesView();
    setUpCustomsView();
    setUpCustomEdits();
    setUpMenus();
    connectControls();

    const QDate today = QDate::currentDate();
    ui->cxDateEditBegin->setValue(today.addDays(-90));
    ui->cxDateEditEnd->setValue(today);
    ui->cxPageControl1->setCurrentWidget(ui->cxTabSheet2);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFrmCustomClaim::setUpClaimsView()
{
    TFBDMClaim& m = module();
    TableView* view = newView("cxGridDBTableViewListClaims");
    views_[0].reset(view);
    cxGridDBTableViewListClaims = view;
    for (const char* hidden : {"ADATE", "ATIME", "AUSER", "ID"})
        column(*view, hidden, "", false);
    column(*view, "ANUMBER", "Номер заявки");
    column(*view, "ANAME", "Наименование поставки");
    column(*view, "DATA2", "Дата начала форм. заявки ");
    column(*view, "DATA3", "Конечная дата форм. заявки");
    column(*view, "DATA4", "Отгрузка товара");
    column(*view, "DATA5", "Приход на склад");
    column(*view, "NETTO", "Вес нетто");
    column(*view, "BRUTTO", "Вес брутто");
    column(*view, "IDTRANSPORT", "Доставка");
    column(*view, "CUSTOMGTD", "Номер ГТД");
    column(*view, "TYPECLAIM", "Тип поставки");
    column(*view, "STATUS", "", false);

    auto* dates = new platform::grid::DateEditProperties(this);
    for (const char* field : {"DATA2", "DATA3", "DATA4", "DATA5"})
        view->columnByFieldName(l(field))->setProperties(dates);
    auto* weights = new platform::grid::CalcEditProperties(this);
    weights->setPrecision(15);
    weights->setThousandSeparator(true);
    for (const char* field : {"NETTO", "BRUTTO"})
        view->columnByFieldName(l(field))->setProperties(weights);
    auto* deliveries = new platform::grid::LookupComboBoxProperties(this);
    deliveries->setListSource(&m.UniSTransportOder);
    deliveries->setKeyFieldNames(QStringLiteral("ID"));
    deliveries->setListColumns({{QStringLiteral("ANUMBER")}});
    view->columnByFieldName(QStringLiteral("IDTRANSPORT"))->setProperties(deliveries);
    sumFooter(*view, "NETTO", kSumFormat);
    sumFooter(*view, "BRUTTO", kSumFormat);

    view->setDataSource(&m.UniDSSelectListOfClaim);
    platform::grid::Grid* grid = ui->cxGridListClaims;
    grid->addLevel(QString(), 0, view);
    grid->setLevelTabsVisible(false);
    ui->cxNavigatorListClaims->setDataSource(&m.UniDSSelectListOfClaim);

    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenuClaims"));
    QAction* first = popup->addAction(u("Первая заявка"));
    first->setObjectName(QStringLiteral("N1"));
    QAction* second = popup->addAction(u("Вторая(для сравнения) заявка"));
    second->setObjectName(QStringLiteral("N2"));
    second->setVisible(false);
    connect(first, &QAction::triggered, this, platform::ui::guardedSlot([this] { FirstClaimClick(); }));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, popup,
            [popup, view](const QPoint& at) { popup->popup(view->mapToGlobal(at)); });
    connect(view, &TableView::cellDoubleClicked, this,
            platform::ui::guardedSlot([this] { ClaimDoubleClick(); }));
}

void TFrmCustomClaim::setUpInvoicesView()
{
    TFBDMClaim& m = module();
    TableView* view = newView("cxGridDBTBLListOfInvoice");
    views_[1].reset(view);
    cxGridDBTBLListOfInvoice = view;
    column(*view, "IDINVOICE", "", false);
    column(*view, "ANAME", "Наименование заявки(инвойса)");
    column(*view, "ADATE", "Дата получения(инвойса)");
    column(*view, "BDATE", "Дата оплаты(инвойс)");
    column(*view, "IDSELLER", "Продавец");
    column(*view, "IDCUSTOMER", "Покупатель");
    column(*view, "ASUM", "Сумма");
    column(*view, "ACODEVAV", "Код вал.");
    column(*view, "ASUM2", "Сумма в нац. вал.");
    column(*view, "ORDERENABLE", "Поставка")->setEditable(false);
    view->setInserting(false);
    view->setAppending(false);
    view->setIncrementalSearch(true);

    auto* dates = new platform::grid::DateEditProperties(this);
    for (const char* field : {"ADATE", "BDATE"})
        view->columnByFieldName(l(field))->setProperties(dates);
    auto* money = new platform::grid::CalcEditProperties(this);
    money->setThousandSeparator(true);
    money->setImmediatePost(true);
    for (const char* field : {"ASUM", "ASUM2"})
        view->columnByFieldName(l(field))->setProperties(money);
    setLookup(*view, "IDSELLER", "cxEditRepLookupFIBPlusLookupComboBoxLookupSellers");
    setLookup(*view, "IDCUSTOMER", "cxEditRepLookupFIBPlusLookupComboBoxFirm");
    setLookup(*view, "ACODEVAV", "cxEditRepLookupFIBPlusLookupComboBoxListVal");
    sumFooter(*view, "ASUM", kSumFormat);
    sumFooter(*view, "ASUM2", kSumFormat);

    view->setDataSource(&m.UniDSListInvoice);
    ui->cxGridInvoice->addLevel(QString(), 0, view);
    ui->cxGridInvoice->setLevelTabsVisible(false);
    ui->cxNavigatorInvoice->setDataSource(&m.UniDSListInvoice);
    ui->cxNavigatorInvoice->button(platform::grid::RecordNavigator::Insert)->setVisible(false);

    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenuInvoices"));
    QAction* unlink = popup->addAction(u("Удалить поставку"));
    unlink->setObjectName(QStringLiteral("N3"));
    unlink->setToolTip(u("Удалить связь между заявкой и поставкой товара"));
    QAction* link = popup->addAction(u("Добавить в поставку"));
    link->setObjectName(QStringLiteral("N4"));
    link->setToolTip(u("Связать данную заявку с определенной поставкой товара"));
    QAction* merge = popup->addAction(u("Объединить инвойсы"));
    merge->setObjectName(QStringLiteral("N5"));
    connect(unlink, &QAction::triggered, this,
            platform::ui::guardedSlot([this] { DeleteFromSupplyClick(); }));
    connect(link, &QAction::triggered, this, platform::ui::guardedSlot([this] { AddToSupplyClick(); }));
    connect(merge, &QAction::triggered, this, platform::ui::guardedSlot([this] { MergeInvoicesClick(); }));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, popup,
            [popup, view](const QPoint& at) { popup->popup(view->mapToGlobal(at)); });

    // The second grid under the splitter shows nothing; the invoices take the room.
    ui->cxSplitter1->setStretchFactor(0, 4);
    ui->cxSplitter1->setStretchFactor(1, 1);
    auto* empty = newView("cxGrid2DBTableView1");
    empty->setParent(ui->cxGrid2);
    ui->cxGrid2->addLevel(QString(), 0, empty);
    ui->cxGrid2->setLevelTabsVisible(false);
}

void TFrmCustomClaim::setUpLinesView()
{
    TFBDMClaim& m = module();
    TableView* view = newView("cxGrid1DBTableViewDetailClaim");
    views_[2].reset(view);
    cxGrid1DBTableViewDetailClaim = view;
    GridColumn* number = view->createColumn(QString(), QStringLiteral("N"));
    number->setObjectName(QStringLiteral("cxGrid1DBTableViewDetailClaimN"));
    number->setEditable(false);
    // The row's number from the dataset's current record and its distance to the
    // focused row, so that the rows read 1, 2, 3 in the dataset's order.
    number->setDisplayTextHandler([&m](const platform::grid::CellContext& cell, QString& text) {
        if (!m.UniQryEditClaim.isActive() || m.UniQryEditClaim.isEmpty())
            return;
        const int focused = cell.focusedRowIndex < 0 ? 0 : cell.focusedRowIndex;
        text = QString::number(m.UniQryEditClaim.currentRow() + 1 + cell.rowIndex - focused);
    });
    column(*view, "ID", "", false);
    column(*view, "IDWARES", "Товар");
    column(*view, "EANCODE", "Штрихкод EAN13");
    column(*view, "WARESCODE", "Код товара");
    column(*view, "PRICE", "Цена закупа");
    column(*view, "QUANTITY", "Количество по заявке")->setEditable(false);
    column(*view, "AQUANTITY", "Количество подтвержденное");
    column(*view, "PACKWARES", "Кол. в упаковке")->setEditable(false);
    column(*view, "Boxies", "Кол. упаковок")->setEditable(false);
    column(*view, "rounding", "Контроль округления")->setEditable(false);
    column(*view, "ASUMV", "Сумма в вал.");
    column(*view, "ASUMR", "Сумма в руб.");
    column(*view, "GTDQUANTITY", "Кол. ГТД");
    column(*view, "STATUS", "", false);

    auto* money = new platform::grid::CalcEditProperties(this);
    money->setThousandSeparator(true);
    money->setImmediatePost(true);
    for (const char* field : {"PRICE", "AQUANTITY", "ASUMV", "ASUMR"})
        view->columnByFieldName(l(field))->setProperties(money);
    setLookup(*view, "IDWARES", "cxEditRepLookupFIBPlusLookupComboBoxWares");
    sumFooter(*view, "ASUMR", kSumFormat);
    sumFooter(*view, "ASUMV", kSumFormat);

    view->setDataSource(&m.UniDSEditClaim);
    ui->cxGridDetail->addLevel(QString(), 0, view);
    ui->cxGridDetail->setLevelTabsVisible(false);
    ui->cxNavigatorDetail->setDataSource(&m.UniDSEditClaim);

    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenuDetail"));
    QMenu* exportMenu = popup->addMenu(u("Экспорт"));
    exportMenu->setObjectName(QStringLiteral("N6"));
    QAction* excel = exportMenu->addAction(u("Эксел"));
    excel->setObjectName(QStringLiteral("N7"));
    exportMenu->addAction(u("XML формат"))->setObjectName(QStringLiteral("N8"));
    popup->addAction(u("Скрыть столцы"))->setObjectName(QStringLiteral("N9"));
    QAction* add = popup->addAction(u("Добавить новые позиции"));
    add->setObjectName(QStringLiteral("N10"));
    add->setToolTip(u("Добавление позиций происходит из буфера товаров"));
    QAction* carrierList = popup->addAction(u("Спецификация для транспортной компании"));
    carrierList->setObjectName(QStringLiteral("N11"));
    connect(excel, &QAction::triggered, this,
            platform::ui::guardedSlot([this] { ExportLinesToExcelClick(); }));
    connect(add, &QAction::triggered, this, platform::ui::guardedSlot([this] { AddNewWaresClick(); }));
    connect(carrierList, &QAction::triggered, this,
            platform::ui::guardedSlot([this] { SmallSpecificationClick(); }));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, popup,
            [popup, view](const QPoint& at) { popup->popup(view->mapToGlobal(at)); });
}

void TFrmCustomClaim::setUpDeliveriesView()
{
    TFBDMClaim& m = module();
    TableView* view = newView("cxGrid3DBTableViewEditClaim");
    views_[3].reset(view);
    cxGrid3DBTableViewEditClaim = view;
    column(*view, "ID", "", false);
    column(*view, "ANUMBER", "Наименование доставки");
    column(*view, "ADATE", "Дата заявки транспорта");
    column(*view, "ATRANSPORT", "Транспортная компания");
    column(*view, "TYPEEXPEDITIONS", "Тип экспедирования");
    column(*view, "BRUTTO", "Вес брутто");
    column(*view, "NETTO", "Вес нетто");
    column(*view, "ASUM", "Строимость доставки в руб.");
    column(*view, "DISCRIPTION", "Комментарии");
    view->setInserting(false);
    view->setAppending(false);

    view->columnByFieldName(QStringLiteral("ADATE"))
        ->setProperties(new platform::grid::DateEditProperties(this));
    auto* weights = new platform::grid::CalcEditProperties(this);
    weights->setPrecision(15);
    weights->setThousandSeparator(true);
    for (const char* field : {"BRUTTO", "NETTO"})
        view->columnByFieldName(l(field))->setProperties(weights);
    auto* money = new platform::grid::CalcEditProperties(this);
    money->setThousandSeparator(true);
    money->setImmediatePost(true);
    view->columnByFieldName(QStringLiteral("ASUM"))->setProperties(money);
    auto* companies = new platform::grid::LookupComboBoxProperties(this);
    companies->setListSource(&m.UniDSListTransport);
    companies->setKeyFieldNames(QStringLiteral("ID"));
    companies->setListColumns({{QStringLiteral("ANAME")}});
    view->columnByFieldName(QStringLiteral("ATRANSPORT"))->setProperties(companies);
    auto* kinds = new platform::grid::ImageComboBoxProperties(this);
    kinds->setItems({{1, u("Контейнер-море")},
                     {2, u("Контейнер-автофура")},
                     {3, u("Автофура")},
                     {4, u("Малогабаритный транспорт")},
                     {5, u("Авиаперевозка")}});
    view->columnByFieldName(QStringLiteral("TYPEEXPEDITIONS"))->setProperties(kinds);
    for (const char* field : {"BRUTTO", "NETTO", "ASUM"})
        sumFooter(*view, field, kSumFormat);

    view->setDataSource(&m.UniSTransportOder);
    ui->cxGridTransport->addLevel(QString(), 0, view);
    ui->cxGridTransport->setLevelTabsVisible(false);
    ui->cxNavigatorTransport->setDataSource(&m.UniSTransportOder);
    // A delivery is added to a claim through the popup, which keys it; not from the grid.
    ui->cxNavigatorTransport->button(platform::grid::RecordNavigator::Insert)->setVisible(false);

    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenuTransport"));
    AddTransportOrderForClaim = popup->addAction(u("Добавление доставки к заявке"));
    AddTransportOrderForClaim->setObjectName(QStringLiteral("AddTransportOrderForClaim"));
    connect(AddTransportOrderForClaim, &QAction::triggered, this,
            platform::ui::guardedSlot([this] { AddTransportOrderForClaimExecute(); }));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, popup,
            [popup, view](const QPoint& at) { popup->popup(view->mapToGlobal(at)); });
}

void TFrmCustomClaim::setUpCustomsView()
{
    TFBDMClaim& m = module();
    TableView* view = newView("cxGridDBTableViewCustomDoc");
    views_[4].reset(view);
    cxGridDBTableViewCustomDoc = view;
    column(*view, "IDCLAIM", "Заявка", false);
    column(*view, "IDUNI", "", false);
    column(*view, "IDWARES", "Товар")->setEditable(false);
    column(*view, "IMPORTNAMEOFWARES", "Оригинальное название");
    column(*view, "CODEWARES", "Артикул")->setEditable(false);
    column(*view, "CODESELLER", "Код поставщика");
    column(*view, "EANCODE", "Штрихкод");
    column(*view, "PRICE", "Цена");
    column(*view, "DISCONT", "Скидка");
    column(*view, "PRICEWITHDISCONT", "Цена со скидкой");
    column(*view, "ASUM", "Сумма");
    column(*view, "CODETNVED", "Код ТНВЭД");
    column(*view, "COUNTRYINIT", "Страна происхождения");
    column(*view, "MANUFACTORY", "Изготовитель");
    column(*view, "BREND", "Бренд");
    column(*view, "QUANTITYED", "Кол. в шт.");
    column(*view, "PACKWARES", "Кол. в 1-й коробке");
    column(*view, "QUANTITYPACK", "Кол. упаковок");
    column(*view, "VOLUME", "Объем в м3");
    column(*view, "WEIGHTNET", "Вес нетто");
    column(*view, "WEIGHTBRUT", "Вес брутто");
    column(*view, "GTDNUMBER", "Номер ГДТ");
    column(*view, "WARESNUMBER", "Номер товара");
    column(*view, "IDINTELLECT", "Интелл. собств.");
    column(*view, "IDLEVEL3", "Материал");
    view->setIncrementalSearch(true);
    view->setQuickCustomization(true);

    auto* money = new platform::grid::CalcEditProperties(this);
    money->setThousandSeparator(true);
    money->setImmediatePost(true);
    for (const char* field : {"PRICE", "ASUM"})
        view->columnByFieldName(l(field))->setProperties(money);
    setLookup(*view, "IDWARES", "cxEditRepLookupFIBPlusLookupComboBoxWaresForCustom");
    setLookup(*view, "CODESELLER", "cxEditRepLookupFIBPlusLookupComboBoxLookupSellers");
    setLookup(*view, "COUNTRYINIT", "cxEditRepLookupFIBPlusLookupComboBoxListCountries");
    setLookup(*view, "MANUFACTORY", "cxEditRepLookupFIBPlusLookupComboBoxListFactories");
    setLookup(*view, "BREND", "cxEditRepLookupFIBPlusLookupComboBoxListBrends");
    if (UniDMSelecData != nullptr) {
        auto* levels = new platform::grid::LookupComboBoxProperties(this);
        levels->setListSource(&UniDMSelecData->DSLookupWlevel3);
        levels->setKeyFieldNames(QStringLiteral("IDLEVEL"));
        levels->setListColumns({{QStringLiteral("NAME")}});
        view->columnByFieldName(QStringLiteral("IDLEVEL3"))->setProperties(levels);
        // The goods-levels window opens the level lists when it loads; this grid needs
        // its list whether or not that window was opened first.
        UniDMSelecData->pFIBDSLookupWlevel3.open();
    }
    sumFooter(*view, "ASUM", kSumFormat);
    sumFooter(*view, "WEIGHTBRUT", kWeightFormat);
    sumFooter(*view, "WEIGHTNET", kWeightFormat);

    view->setDataSource(&m.UniDSCustomDoc);
    ui->cxGridCustomDoc->addLevel(QString(), 0, view);
    ui->cxGridCustomDoc->setLevelTabsVisible(false);
    ui->cxNavigatorCustomDoc->setDataSource(&m.UniDSCustomDoc);

    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenuCustomDoc"));
    QAction* invoice = popup->addAction(u("Печать счет-фактуры"));
    invoice->setObjectName(QStringLiteral("N12"));
    QAction* invoice2 = popup->addAction(u("Печать счет-фактуры2"));
    invoice2->setObjectName(QStringLiteral("N13"));
    connect(invoice, &QAction::triggered, this,
            platform::ui::guardedSlot([this] { PrintInvoiceGTD(QStringLiteral("InvoiceGTD")); }));
    connect(invoice2, &QAction::triggered, this,
            platform::ui::guardedSlot([this] { PrintInvoiceGTD(QStringLiteral("InvoiceGTD2")); }));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, popup,
            [popup, view](const QPoint& at) { popup->popup(view->mapToGlobal(at)); });

    // The customs grid prints landscape on Letter, fitted to the page width.
    platform::print::PrintLink& link = platform::print::addViewLink(dxComponentPrinter1, view);
    platform::print::PageSetup& setup = link.pageSetup();
    setup.paper = QPageSize::Letter;
    setup.orientation = QPageLayout::Landscape;
    setup.marginLeft = setup.marginTop = setup.marginRight = setup.marginBottom = 12.7;
    setup.headerHeight = setup.footerHeight = 6.35;
    setup.shading = true;
    setup.fitToPageWidth = true;
}

void TFrmCustomClaim::setUpCustomEdits()
{
    TFBDMClaim& m = module();
    const char* fields[] = {"PRICEGTD", "QUANTITYGTD", "NETTOGTD", "BRUTTOGTD"};
    platform::grid::CalcEdit* edits[] = {ui->cxDBCalcEditPriceGTD, ui->cxDBCalcEditQuantityGTD,
                                         ui->cxDBCalcEditNettoGTD, ui->cxDBCalcEditBruttoGTD};
    Dataset& docs = m.UniFBDSCustomDoc;
    for (int i = 0; i < 4; ++i) {
        platform::grid::CalcEdit* edit = edits[i];
        customEdits_[i] = edit;
        edit->setThousandSeparator(true);
        const QString field = l(fields[i]);
        // The edit shows the current line's value and writes what is typed into it.
        const auto show = [edit, field, &docs] {
            if (!docs.isActive() || docs.isEmpty()) {
                edit->setValue(std::nullopt);
                edit->setEnabled(false);
                return;
            }
            edit->setEnabled(true);
            const platform::dataset::Field& f = docs.fieldByName(field);
            edit->setValue(f.isNull() ? std::nullopt : std::optional<double>(f.asDouble()));
        };
        for (auto signal :
             {&platform::dataset::DataSource::currentRowChanged, &platform::dataset::DataSource::rowChanged})
            connect(&m.UniDSCustomDoc, signal, edit, [show](int) { show(); });
        connect(&m.UniDSCustomDoc, &platform::dataset::DataSource::activeChanged, edit,
                [show](bool) { show(); });
        connect(&m.UniDSCustomDoc, &platform::dataset::DataSource::dataReset, edit, show);
        connect(edit, &platform::grid::CalcEdit::valueChanged, this,
                platform::ui::guardedSlot([edit, field, &docs] {
                    if (!docs.isActive() || docs.isEmpty())
                        return;
                    platform::dataset::Field& f = docs.fieldByName(field);
                    const std::optional<double> value = edit->value();
                    const QVariant now = value ? QVariant(*value) : QVariant();
                    if (f.value() == now)
                        return;
                    if (!docs.isEditing())
                        docs.edit();
                    f.setValue(now);
                    docs.post();
                }));
        show();
    }
}

void TFrmCustomClaim::setUpMenus()
{
    QMenuBar* bar = ui->MainMenu1;
    QMenu* lists = bar->addMenu(u("Справочники"));
    lists->setObjectName(QStringLiteral("N14"));
    struct Item
    {
        const char* name;
        const char* caption;
        int kind;
    };
    const Item items[] = {
        {"N15", "Список производителей", ListKindFactories},
        {"N16", "Список брэндов", ListKindBrends},
        {"N17", "Список транспортных компаний", ListKindTransport},
        {"N18", "Список владельцев интеллект. собст.", ListKindObjectofIntellic},
        {"N19", "Список используемых кодов ТН ВЭД", ListKindCodeTNVD},
        {"N20", "Редактируемый товарный список", ListKindWaresForCustom},
    };
    for (const Item& item : items) {
        QAction* action = lists->addAction(u(item.caption));
        action->setObjectName(l(item.name));
        const int kind = item.kind;
        connect(action, &QAction::triggered, this,
                platform::ui::guardedSlot([this, kind] { openListEditor(kind); }));
    }
    QAction* exit = bar->addAction(u("Выход"));
    exit->setObjectName(QStringLiteral("N21"));
    connect(exit, &QAction::triggered, this, &QDialog::close);

    // The window's actions.
    const auto action = [this](const char* name, const char* caption) {
        auto* a = new QAction(u(caption), this);
        a->setObjectName(l(name));
        return a;
    };
    ActChoiceListOfClaim = action("ActChoiceListOfClaim", "Выбрать список заявок");
    ActCalcPriceOfTypeVal = action("ActCalcPriceOfTypeVal", "Пересчет цен и сумм");
    ActCalcPriceOfTypeValSum = action("ActCalcPriceOfTypeValSum", "Пересчет только сумм");
    AMChoiceDetailofClaim = action("AMChoiceDetailofClaim", "Выбор детализированной заявки");
    ActChoiceOderOfTransportForClaim = action("ActChoiceOderOfTransportForClaim", "Выбор списка экспедиций");
    ActChoiceOderOfTransportForClaim->setToolTip(u("Выбор транспортной заявки"));
    ActSynchonizeUpdateDetailAndGTD = action("ActSynchonizeUpdateDetailAndGTD", "Синхронизация изм. с ГТД");
    // Kept as the window was delivered, without behaviour: an action bound to no
    // control, two with no handler, and two pop-ups of the customs tab that no
    // control opens.
    action("ActChoiceListOfClaimAndInvoice", "Выбор списка заявок и инвойсов");
    action("ActExportClaimToExcel", "Экспорт заявки в эксел");
    action("ActExportClaimToText", "Экспорт заявки в текст");
    const auto unattachedPopup = [this](const char* name, std::initializer_list<const char*> captions) {
        auto* popup = new QMenu(this);
        popup->setObjectName(l(name));
        for (const char* caption : captions)
            popup->addAction(u(caption));
    };
    unattachedPopup("PopupMenuCustomCells", {"Вставить строку", "Вставить столбец", "Скрыть строку", "Скрыть столбец"});
    unattachedPopup("PopupMenuCustomRecalc", {"Пересчет согласно GTD", "Пересчет согласно справочника"});

    auto* prices = new QMenu(this);
    prices->setObjectName(QStringLiteral("PopupMenuPrices"));
    prices->addAction(ActCalcPriceOfTypeVal);
    prices->addAction(ActCalcPriceOfTypeValSum);
    ui->cxButton4->setMenu(prices);
    ui->cxButton4->setDefaultAction(ActCalcPriceOfTypeVal);

    auto* exports = new QMenu(this);
    exports->setObjectName(QStringLiteral("PopupMenuExport"));
    QAction* excel = exports->addAction(QStringLiteral("Excel"));
    excel->setObjectName(QStringLiteral("N22"));
    exports->addAction(u("Текст"))->setObjectName(QStringLiteral("N23"));
    exports->addAction(QStringLiteral("XML"))->setObjectName(QStringLiteral("N24"));
    QAction* print = exports->addAction(u("Печать"));
    print->setObjectName(QStringLiteral("N25"));
    ui->cxButton12->setMenu(exports);
    ui->cxButton12->setPopupMode(QToolButton::InstantPopup);
    connect(excel, &QAction::triggered, this,
            platform::ui::guardedSlot([this] { ExportCustomDocToExcelClick(); }));
    connect(print, &QAction::triggered, this, platform::ui::guardedSlot([this] { PrintCustomDocClick(); }));
}

void TFrmCustomClaim::connectControls()
{
    using platform::ui::guardedSlot;
    connect(ActChoiceListOfClaim, &QAction::triggered, this,
            guardedSlot([this] { ActChoiceListOfClaimExecute(); }));
    connect(ui->cxButton1, &QPushButton::clicked, ActChoiceListOfClaim, &QAction::trigger);
    connect(ui->cxButton9, &QPushButton::clicked, this, guardedSlot([this] { FormDocForCustomClick(); }));
    connect(ui->cxButton2, &QPushButton::clicked, this, guardedSlot([this] { ChoiceListOfInvoiceClick(); }));
    connect(ui->cxButton3, &QPushButton::clicked, this, guardedSlot([this] { WriteClaimClick(); }));
    connect(ui->cxButton6, &QPushButton::clicked, this, guardedSlot([this] { WriteClaimClick(); }));
    connect(ActCalcPriceOfTypeVal, &QAction::triggered, this,
            guardedSlot([this] { ActCalcPriceOfTypeValExecute(); }));
    connect(ActCalcPriceOfTypeValSum, &QAction::triggered, this,
            guardedSlot([this] { ActCalcPriceOfTypeValSumExecute(); }));
    connect(ui->cxCheckBox1, &QCheckBox::clicked, this, guardedSlot([this] { LinkInvoicesToClaimsClick(); }));
    connect(AMChoiceDetailofClaim, &QAction::triggered, this,
            guardedSlot([this] { AMChoiceDetailofClaimExecute(); }));
    connect(ui->cxButton5, &QPushButton::clicked, AMChoiceDetailofClaim, &QAction::trigger);
    connect(ui->cxCheckBox2, &QCheckBox::clicked, this, guardedSlot([this] { LinkLinesToInvoiceClick(); }));
    connect(ActChoiceOderOfTransportForClaim, &QAction::triggered, this,
            guardedSlot([this] { ActChoiceOderOfTransportForClaimExecute(); }));
    connect(ui->cxButton7, &QPushButton::clicked, ActChoiceOderOfTransportForClaim, &QAction::trigger);
    connect(ui->cxButton8, &QPushButton::clicked, this, &QDialog::close);
    connect(ActSynchonizeUpdateDetailAndGTD, &QAction::triggered, this,
            guardedSlot([this] { ActSynchonizeUpdateDetailAndGTDExecute(); }));
    connect(ui->cxCheckBox3, &QCheckBox::clicked, this,
            guardedSlot([this](bool on) { SynchronizeBoxClick(on); }));
    connect(ui->cxCheckBox4, &QCheckBox::clicked, this,
            guardedSlot([this](bool on) { SynchronizeBoxClick(on); }));
    connect(ui->cxButton10, &QPushButton::clicked, this, guardedSlot([this] { ChoiceCustomDocClick(); }));
    connect(ui->cxButton11, &QPushButton::clicked, this,
            guardedSlot([this] { RecalcWeightsAndPricesClick(); }));
    connect(ui->cxCheckBox5, &QCheckBox::clicked, this, guardedSlot([this] { LinkCustomDocClick(); }));
    connect(ui->cxRadioGroup1Item100, &QRadioButton::clicked, this,
            guardedSlot([this] { LinkKindChanged(); }));
    connect(ui->cxRadioGroup1Item200, &QRadioButton::clicked, this,
            guardedSlot([this] { LinkKindChanged(); }));
    connect(ui->cxButton13, &QPushButton::clicked, this, guardedSlot([this] { OpenSpreadsheetClick(); }));
    connect(ui->cxButton16, &QPushButton::clicked, this, guardedSlot([this] { PrintCustomDocClick(); }));
}

void TFrmCustomClaim::runScript(const QStringList& statements)
{
    platform::db::Script& script = module().UniScriptClaim;
    script.setText(statements.join(QLatin1Char('\n')));
    try {
        script.execute();
    } catch (...) {
        // The script's work after its last commit is undone.
        if (script.transaction().isActive())
            script.transaction().rollback();
        throw;
    }
}

void TFrmCustomClaim::ActChoiceListOfClaimExecute()
{
    const platform::ui::WaitCursor wait;
    TFBDMClaim& m = module();
    m.UniQryDSCrossClAndInv.close();
    m.UniQrySelectListOfClaim.close();
    m.UniQrySelectListOfClaim.paramByName(QStringLiteral("INDATE1")).setDate(ui->cxDateEditBegin->value());
    m.UniQrySelectListOfClaim.paramByName(QStringLiteral("INDATE2")).setDate(ui->cxDateEditEnd->value());
    m.UniQrySelectListOfClaim.open();
    m.UniQryDSCrossClAndInv.open();
}

void TFrmCustomClaim::ChoiceListOfInvoiceClick()
{
    const platform::ui::WaitCursor wait;
    TFBDMClaim& m = module();
    m.UniQryListInvoice.close();
    if (m.UniQryListInvoice.masterSource() != nullptr && !m.UniQryDSCrossClAndInv.isActive())
        m.UniQryDSCrossClAndInv.open();
    m.UniQryListInvoice.paramByName(QStringLiteral("INDATE1")).setDate(ui->cxDateEditBegin->value());
    m.UniQryListInvoice.paramByName(QStringLiteral("INDATE2")).setDate(ui->cxDateEditEnd->value());
    m.UniQryListInvoice.open();
}

void TFrmCustomClaim::LinkInvoicesToClaimsClick()
{
    TFBDMClaim& m = module();
    m.UniQryListInvoice.close();
    if (ui->cxCheckBox1->isChecked()) {
        m.UniQryDSCrossClAndInv.close();
        m.UniQryListInvoice.sql().setText(kInvoicesOfClaim);
        m.UniQryListInvoice.setMasterSource(&m.UniDSCrossClAndInv);
        m.UniQryListInvoice.setMasterFields(QStringLiteral("IDCLAIM"), QStringLiteral("IDCLAIM"));
        if (m.UniQrySelectListOfClaim.isActive())
            m.UniQryDSCrossClAndInv.open();
    } else {
        m.UniQryListInvoice.sql().setText(kInvoicesOfPeriod);
        m.UniQryListInvoice.setMasterSource(nullptr);
    }
}

namespace {

QString recalculation(const QDate& date, int currency, int invoice, int mode)
{
    return QStringLiteral("execute procedure VC_CHANGEPRICEOFCLAIM(1,") +
           platform::format::sqlDateLiteral(date) + QLatin1Char(',') + QString::number(currency) +
           QLatin1Char(',') + QString::number(invoice) + QLatin1Char(',') + QString::number(mode) +
           QStringLiteral(");");
}

} // namespace

void TFrmCustomClaim::recalculatePrices(int mode)
{
    const TableView& view = *cxGridDBTBLListOfInvoice;
    if (!hasFocusedRow(view))
        throw platform::AppError(u("Не определены данные по Инвойсу"));
    const int currency = integerOf(focusedValue(view, "ACODEVAV"));
    const int invoice = integerOf(focusedValue(view, "IDINVOICE"));
    const QDate date = focusedValue(view, "ADATE").toDate();
    const platform::ui::WaitCursor wait;
    runScript({recalculation(date, currency, invoice, mode), QStringLiteral("Commit;")});
}

void TFrmCustomClaim::ActCalcPriceOfTypeValExecute()
{
    recalculatePrices(1);
}

void TFrmCustomClaim::ActCalcPriceOfTypeValSumExecute()
{
    recalculatePrices(2);
}

void TFrmCustomClaim::rereadLinks()
{
    TFBDMClaim& m = module();
    if (m.UniQryDSCrossClAndInv.isActive()) {
        m.UniQryDSCrossClAndInv.close();
        m.UniQryDSCrossClAndInv.open();
    }
    if (m.UniQryListInvoice.isActive()) {
        m.UniQryListInvoice.close();
        m.UniQryListInvoice.open();
    }
}

void TFrmCustomClaim::DeleteFromSupplyClick()
{
    const TableView& invoices = *cxGridDBTBLListOfInvoice;
    if (!hasFocusedRow(invoices))
        throw platform::AppError(u("Не определены данные по Инвойсу"));
    const QString invoice = QString::number(integerOf(focusedValue(invoices, "IDINVOICE")));
    // The invoice leaves the supply altogether: every claim's link goes and it is free again.
    runScript({QStringLiteral("delete from vc_claimandinvoice v Where v.IDINVOICE=") + invoice + QLatin1Char(';'),
               QStringLiteral("Update VC_CLAIM_INVOICE v set v.ORDERENABLE='N' Where v.IDINVOICE=") + invoice +
                   QLatin1Char(';'),
               QStringLiteral("Commit;")});
    rereadLinks();
}

void TFrmCustomClaim::AddToSupplyClick()
{
    const TableView& invoices = *cxGridDBTBLListOfInvoice;
    const TableView& claimsView = *cxGridDBTableViewListClaims;
    if (!hasFocusedRow(claimsView))
        throw platform::AppError(u("Не выбрана заявка"));
    if (!hasFocusedRow(invoices))
        throw platform::AppError(u("Не определены данные по Инвойсу"));
    const int claimId = integerOf(focusedValue(claimsView, "ID"));
    const int invoiceId = integerOf(focusedValue(invoices, "IDINVOICE"));
    TFBDMClaim& m = module();
    const QString claim = QString::number(claimId);
    const QString invoice = QString::number(invoiceId);
    m.UniQryCommon.close();
    m.UniQryCommon.sql().setText(
        QStringLiteral("select count(*) from vc_claimandinvoice v where v.IDCLAIM=") + claim +
        QStringLiteral(" and v.IDINVOICE=") + invoice);
    m.UniQryCommon.open();
    const bool linked = m.UniQryCommon.field(0).asInteger() > 0;
    m.UniQryCommon.close();
    if (linked) {
        platform::ui::showMessage(u("Инвойс уже связан с этой заявкой"));
        return;
    }
    runScript({QStringLiteral("insert into vc_claimandinvoice (IDCLAIM, IDINVOICE) values (") + claim +
                   QLatin1Char(',') + invoice + QStringLiteral(");"),
               QStringLiteral("Update VC_CLAIM_INVOICE v set v.ORDERENABLE='Y' Where v.IDINVOICE=") +
                   invoice + QLatin1Char(';'),
               QStringLiteral("Commit;")});
    rereadLinks();
}

void TFrmCustomClaim::MergeInvoicesClick()
{
    platform::ui::openModal<TUniFrmClaimSelectInvoice>(this);
}

void TFrmCustomClaim::AMChoiceDetailofClaimExecute()
{
    TFBDMClaim& m = module();
    if (!m.UniQryListInvoice.isActive() || m.UniQryListInvoice.isEmpty()) {
        platform::ui::showMessage(u("Не определены данные по Инвойсу"));
        return;
    }
    reopenLines();
}

void TFrmCustomClaim::reopenLines()
{
    const platform::ui::WaitCursor wait;
    Dataset& lines = module().UniQryEditClaim;
    lines.close();
    lines.disableControls();
    try {
        lines.open();
    } catch (...) {
        lines.enableControls();
        throw;
    }
    lines.enableControls();
}

void TFrmCustomClaim::LinkLinesToInvoiceClick()
{
    TFBDMClaim& m = module();
    const bool linked = ui->cxCheckBox2->isChecked();
    m.UniQryEditClaim.close();
    m.UniQryEditClaim.setMasterSource(linked ? &m.UniDSListInvoice : nullptr);
    if (linked)
        m.UniQryEditClaim.setMasterFields(QStringLiteral("IDINVOICE"), QStringLiteral("ID"));
    cxGrid1DBTableViewDetailClaim->setAppending(linked);
    cxGrid1DBTableViewDetailClaim->setInserting(linked);
    ui->cxNavigatorDetail->button(platform::grid::RecordNavigator::Insert)->setVisible(linked);
    // The lines follow the box at once; linked to a closed invoice list they stand empty
    // until the list is loaded, and then follow it.
    reopenLines();
}

void TFrmCustomClaim::AddNewWaresClick()
{
    TFBDMClaim& m = module();
    if (!m.UniQryListInvoice.isActive() || m.UniQryListInvoice.isEmpty())
        throw platform::AppError(u("Не определены данные по Инвойсу"));
    const QString invoice =
        QString::number(integerOf(m.UniQryListInvoice.fieldByName(QStringLiteral("IDINVOICE")).value()));
    const QString user = QString::number(KorvelGlobalVar::UserId);
    const platform::ui::WaitCursor wait;
    runScript(
        {QStringLiteral("delete from VC_CLAIM_BUFFER f where f.iduser =") + user + QLatin1Char(';'),
         QStringLiteral("insert into VC_CLAIM_BUFFER select bf.userid, bf.aid, 0 from bufferdata bf where "
                        "bf.userid=") +
             user + QStringLiteral(" and bf.aobject=4;"),
         QStringLiteral("Commit;"),
         QStringLiteral("Execute procedure VC_CLAIM_INSERTNEWCLAIM(") + user + QLatin1Char(',') + invoice +
             QStringLiteral(");"),
         QStringLiteral("Commit;")});
    if (!m.UniQryListInvoice.isActive())
        m.UniQryListInvoice.open();
    if (!m.UniQryEditClaim.isActive())
        reopenLines();
}

void TFrmCustomClaim::SmallSpecificationClick()
{
    TFBDMClaim& m = module();
    if (!m.UniQryEditClaim.isActive() || m.UniQryEditClaim.isEmpty())
        throw platform::AppError(u("Не определены данные по Инвойсу"));
    m.UniQrySmallSpecification.close();
    m.UniQrySmallSpecification.paramByName(QStringLiteral("IDINVOICE"))
        .setInt32(m.UniQryEditClaim.fieldByName(QStringLiteral("ID")).asInteger());
    openListEditor(ListKindDetailForDriver);
}

void TFrmCustomClaim::ExportLinesToExcelClick()
{
    // The window's own save dialog: it offers the spreadsheet type alone.
    namespace ex = platform::exporting;
    const ex::ExportTarget file = ex::askExportTarget(ex::spreadsheetPrompt(QStringLiteral("FilesaveXLS")));
    if (!file.cancelled())
        ex::exportGridAs(file, *cxGrid1DBTableViewDetailClaim, {true, true, true});
}

void TFrmCustomClaim::FirstClaimClick()
{
    TableView& view = *cxGridDBTableViewListClaims;
    if (!view.isFocused() || !hasFocusedRow(view))
        return;
    RIndex = view.focusedRowIndex();
    IdClaim1 = integerOf(focusedValue(view, "ID"));
    ClaimNumber1 = focusedValue(view, "ANUMBER").toString().left(10);
}

void TFrmCustomClaim::ClaimDoubleClick()
{
    TableView& view = *cxGridDBTableViewListClaims;
    if (!hasFocusedRow(view))
        return;
    RIndex = view.focusedRowIndex();
    IdClaimE = integerOf(focusedValue(view, "ID"));
    ClaimNumberE = focusedValue(view, "ANUMBER").toString().left(10);
}

void TFrmCustomClaim::ActChoiceOderOfTransportForClaimExecute()
{
    const platform::ui::WaitCursor wait;
    Dataset& deliveries = module().UniTransportOder;
    deliveries.close();
    deliveries.open();
}

void TFrmCustomClaim::AddTransportOrderForClaimExecute()
{
    Dataset& deliveries = module().UniTransportOder;
    if (!deliveries.isActive())
        deliveries.open();
    deliveries.insert();
}

void TFrmCustomClaim::openListEditor(int kind)
{
    ChoiceDatase = kind;
    platform::ui::openModal<TUniFrmForListTbl>(this);
}

void TFrmCustomClaim::WriteClaimClick()
{
    TableView& view = *cxGrid1DBTableViewDetailClaim;
    if (view.isGrouped())
        throw platform::AppError(u("Уберите группировку столбцов!"));
    TFBDMClaim& m = module();
    Dataset& lines = m.UniQryEditClaim;
    if (!lines.isActive())
        throw platform::AppError(u("Не определены данные по Инвойсу"));
    // The lines shown with a confirmed (else an ordered) quantity above 0.
    struct Line
    {
        int wares;
        QString ean;
        QString code;
        double price;
        double quantity;
    };
    std::vector<Line> chosen;
    for (int row = 0; row < view.rowCount(); ++row) {
        if (view.isGroupRow(row))
            continue;
        const QVariant confirmed = view.rowValue(row, QStringLiteral("AQUANTITY"));
        const double quantity = confirmed.isNull() ? view.rowValue(row, QStringLiteral("QUANTITY")).toDouble()
                                                   : confirmed.toDouble();
        if (!(quantity > 0))
            continue;
        chosen.push_back({integerOf(view.rowValue(row, QStringLiteral("IDWARES"))),
                          view.rowValue(row, QStringLiteral("EANCODE")).toString().trimmed(),
                          view.rowValue(row, QStringLiteral("WARESCODE")).toString().trimmed(),
                          view.rowValue(row, QStringLiteral("PRICE")).toDouble(), quantity});
    }
    if (chosen.empty()) {
        platform::ui::showMessage(u("Нет позиций с количеством для записи заявки"));
        return;
    }

    platform::db::StoredProc key(m.UniConnectionFB, m.UniTransactionOpen);
    key.setProcedureName(QStringLiteral("VC_GEN_ID_CLAIM"));
    key.execute();
    const int id = key.output(QStringLiteral("OUTID")).toInt();
    if (m.UniTransactionOpen.isActive())
        m.UniTransactionOpen.commit();

    // The new claim and its invoice share the key; the texts are bound, never
    // written into the statements.
    platform::db::Transaction& tr = m.UniTransactionOpen;
    if (!tr.isActive())
        tr.start();
    try {
        platform::dataset::Query write(m.UniConnectionFB);
        write.setTransaction(tr);
        const auto exec = [&](const QString& sql,
                              const std::function<void(platform::dataset::Query&)>& bind) {
            write.sql().setText(sql);
            bind(write);
            write.execSql();
        };
        const QDate today = QDate::currentDate();
        exec(QStringLiteral(
                 "insert into VC_CLAIM_INVOICE (IDINVOICE, ANAME, ADATE, BDATE, IDSELLER, ACODEVAV, ASUM, "
                 "ASUM2, ORDERENABLE) select :ID, :ANAME, :ADATE, :ADATE, :IDSELLER, i.ACODEVAV, 0, 0, 'Y' "
                 "from rdb$database left join VC_CLAIM_INVOICE i on i.IDINVOICE = :SOURCE"),
             [&](platform::dataset::Query& q) {
                 q.paramByName(QStringLiteral("ID")).setInt32(id);
                 q.paramByName(QStringLiteral("ANAME")).setText(QStringLiteral("N_") + QString::number(id));
                 q.paramByName(QStringLiteral("ADATE")).setDate(today);
                 if (IDSeller > 0)
                     q.paramByName(QStringLiteral("IDSELLER")).setInt32(IDSeller);
                 else
                     q.paramByName(QStringLiteral("IDSELLER")).setNull();
                 q.paramByName(QStringLiteral("SOURCE"))
                     .setInt32(lines.fieldByName(QStringLiteral("ID")).asInteger());
             });
        exec(QStringLiteral(
                 "insert into VC_CLAIM_MAIN (ADATE, ATIME, AUSER, ID, ANAME, ANUMBER, DATA2, DATA3, DATA4, "
                 "DATA5, STATUS, TYPECLAIM) values (:ADATE, :ATIME, :AUSER, :ID, :ANUMBER, :ANUMBER, "
                 ":ADATE, :ADATE, :ADATE, :ADATE, 'A', 1)"),
             [&](platform::dataset::Query& q) {
                 q.paramByName(QStringLiteral("ADATE")).setDate(today);
                 q.paramByName(QStringLiteral("ATIME")).setTime(QTime::currentTime());
                 q.paramByName(QStringLiteral("AUSER")).setInt32(KorvelGlobalVar::UserId);
                 q.paramByName(QStringLiteral("ID")).setInt32(id);
                 q.paramByName(QStringLiteral("ANUMBER")).setText(QStringLiteral("N_") + QString::number(id));
             });
        exec(QStringLiteral("insert into VC_CLAIMANDINVOICE (IDCLAIM, IDINVOICE) values (:ID, :ID)"),
             [&](platform::dataset::Query& q) { q.paramByName(QStringLiteral("ID")).setInt32(id); });
        for (const Line& line : chosen)
            exec(QStringLiteral(
                     "update or insert into VC_CLAIM_WARES (ID, IDWARES, EANCODE, WARESCODE, PRICE, "
                     "QUANTITY, AQUANTITY, ASUMV, ASUMR, GTDQUANTITY, STATUS) values (:ID, :IDWARES, "
                     ":EANCODE, :WARESCODE, :PRICE, :QUANTITY, 0, 0, 0, 0, 'A') matching (ID, IDWARES)"),
                 [&](platform::dataset::Query& q) {
                     q.paramByName(QStringLiteral("ID")).setInt32(id);
                     q.paramByName(QStringLiteral("IDWARES")).setInt32(line.wares);
                     q.paramByName(QStringLiteral("EANCODE")).setText(line.ean);
                     q.paramByName(QStringLiteral("WARESCODE")).setText(line.code);
                     q.paramByName(QStringLiteral("PRICE")).setDouble(line.price);
                     q.paramByName(QStringLiteral("QUANTITY")).setDouble(line.quantity);
                 });
        tr.commit();
    } catch (...) {
        if (tr.isActive())
            tr.rollback();
        throw;
    }
    platform::ui::showMessage(u("Записана заявка N_%1").arg(id));
}

void TFrmCustomClaim::FormDocForCustomClick()
{
    const TableView& view = *cxGridDBTableViewListClaims;
    if (!hasFocusedRow(view))
        throw platform::AppError(u("Не выбрана заявка"));
    const int claim = integerOf(focusedValue(view, "ID"));
    const QVariant net = focusedValue(view, "NETTO");
    const QVariant gross = focusedValue(view, "BRUTTO");
    if (net.isNull() || gross.isNull())
        throw platform::AppError(u("У заявки не указан вес нетто или брутто"));
    const platform::ui::WaitCursor wait;
    TFBDMClaim& m = module();
    platform::db::StoredProc& form = m.UniSPFormDocForCustom;
    platform::db::Transaction& tr = m.UniTransactionUpdate;
    if (!tr.isActive())
        tr.start();
    form.param(QStringLiteral("INIDCLAIM")).setInt32(claim);
    form.param(QStringLiteral("INWEIGHTNET")).setDouble(net.toDouble());
    form.param(QStringLiteral("INWEIGHTBRUT")).setDouble(gross.toDouble());
    form.execute();
    tr.commitRetaining();
}

void TFrmCustomClaim::ChoiceCustomDocClick()
{
    const platform::ui::WaitCursor wait;
    Dataset& docs = module().UniFBDSCustomDoc;
    docs.close();
    docs.open();
}

void TFrmCustomClaim::LinkCustomDocClick()
{
    TFBDMClaim& m = module();
    platform::dataset::Query& docs = m.UniFBDSCustomDoc;
    docs.close();
    if (!ui->cxCheckBox5->isChecked()) {
        docs.sql().setText(kCustomDocText);
        docs.setMasterSource(nullptr);
        return;
    }
    if (ui->cxRadioGroup1Item100->isChecked()) {
        docs.sql().setText(kCustomDocText +
                           QStringLiteral(" inner join VC_CLAIMANDINVOICE f on f.idinvoice=vf.idclaim where "
                                          "f.IDCLAIM=:ID"));
        docs.setMasterSource(&m.UniDSSelectListOfClaim);
        docs.setMasterFields(QStringLiteral("ID"), QStringLiteral("ID"));
    } else if (ui->cxRadioGroup1Item200->isChecked()) {
        docs.sql().setText(kCustomDocText + QStringLiteral(" where vf.idclaim=:IDINVOICE"));
        docs.setMasterSource(&m.UniDSListInvoice);
        docs.setMasterFields(QStringLiteral("IDINVOICE"), QStringLiteral("IDINVOICE"));
    }
}

void TFrmCustomClaim::LinkKindChanged()
{
    if (!ui->cxCheckBox5->isChecked())
        return;
    ui->cxCheckBox5->setChecked(false);
    LinkCustomDocClick();
}

void TFrmCustomClaim::RecalcWeightsAndPricesClick()
{
    // The current claim: the claim of the customs grid's current line (an invoice id).
    Dataset& docs = module().UniFBDSCustomDoc;
    if (!docs.isActive() || docs.isEmpty())
        throw platform::AppError(u("Не выбраны документы для оформления ГТД"));
    const QString claim = QString::number(integerOf(docs.fieldByName(QStringLiteral("IDCLAIM")).value()));
    const QString only = QStringLiteral(" and f.IDCLAIM=") + claim + QLatin1Char(';');
    const platform::ui::WaitCursor wait;
    runScript(
        {QStringLiteral("update vc_firstgtddoc f set   f.weightnet= "
                        "f.QUANTITYPACK*(f.nettogtd/(IIF(f.quantitygtd>0,f.quantitygtd, f.QUANTITYPACK))),  "
                        "f.weightbrut= f.QUANTITYPACK*(f.bruttogtd/(IIF(f.quantitygtd>0,f.quantitygtd, "
                        "f.QUANTITYPACK)))  where  f.nettogtd>0 and f.bruttogtd>0 and (f.quantitygtd>0 or "
                        "f.QUANTITYPACK>0)") +
             only,
         QStringLiteral("commit;"),
         QStringLiteral("update vc_firstgtddoc f set f.pricewithdiscont=f.pricegtd/f.quantitygtd,     "
                        "f.asum=(f.pricegtd/f.quantitygtd)*(f.quantityed) where f.pricegtd>0 and "
                        "f.quantitygtd>0") +
             only,
         QStringLiteral("commit;"),
         QStringLiteral("update vc_firstgtddoc f set f.pricewithdiscont=f.price*(1-cast(f.discont as "
                        "decimal2)/100),     f.asum=f.price*(1-cast(f.discont as "
                        "decimal2)/100)*(f.quantityed) where f.discont>0") +
             only,
         QStringLiteral("commit;")});
}

void TFrmCustomClaim::ExportCustomDocToExcelClick()
{
    namespace ex = platform::exporting;
    const ex::ExportTarget file = ex::askExportTarget(
        ex::spreadsheetPrompt(QStringLiteral("ClaimDoc") + platform::format::dateToStr(QDate::currentDate())));
    if (!file.cancelled())
        ex::exportGridAs(file, *cxGridDBTableViewCustomDoc, {true, true, true});
}

void TFrmCustomClaim::PrintCustomDocClick()
{
    dxComponentPrinter1.setCurrentLink(1);
    dxComponentPrinter1.previewCurrent(this);
}

void TFrmCustomClaim::SynchronizeBoxClick(bool ticked)
{
    SynchronizeFlag = ticked ? 1 : 0;
    ActSynchonizeUpdateDetailAndGTD->trigger();
}

void TFrmCustomClaim::ActSynchonizeUpdateDetailAndGTDExecute()
{
    runScript({synchronizeTrigger(SynchronizeFlag == 1)});
}

QStringList TFrmCustomClaim::declarationNumbersShown() const
{
    // The invoices are printed for the customs documents on screen, whichever claim
    // or invoice the other tabs hold.
    const TableView& view = *cxGridDBTableViewCustomDoc;
    QStringList numbers;
    for (int row = 0; row < view.rowCount(); ++row) {
        if (view.isGroupRow(row))
            continue;
        const QString number = view.rowValue(row, QStringLiteral("GTDNUMBER")).toString().trimmed();
        if (!number.isEmpty() && !numbers.contains(number))
            numbers << number;
    }
    numbers.sort();
    return numbers;
}

void TFrmCustomClaim::PrintInvoiceGTD(const QString& reportName)
{
    const QStringList numbers = declarationNumbersShown();
    if (numbers.isEmpty()) {
        platform::ui::showMessage(u("Нет документов с номером ГТД для печати"));
        return;
    }
    TFBDMClaim& m = module();
    InvoiceGTDReport report(m, reportName);
    {
        const platform::ui::WaitCursor wait;
        for (const QString& number : numbers)
            report.addInvoice(number);
    }
    report.preview(this);
}

void TFrmCustomClaim::OpenSpreadsheetClick()
{
    platform::ui::FileDialogOptions options;
    options.filter = u("Файлы эксел|*.xlsx?");
    options.initialDir = QDir::homePath();
    const QString file = platform::ui::promptOpenFile(options);
    if (file.isEmpty())
        return;
    SpreadsheetFileName = file;
    const platform::ui::WaitCursor wait;
    cxSpreadSheet1->loadFromFile(file);
}

void TFrmCustomClaim::settleOpenEdits()
{
    if (settled_ || !claims_)
        return;
    settled_ = true;
    TFBDMClaim& m = *claims_;
    std::vector<Dataset*> editing;
    for (Dataset* d :
         std::initializer_list<Dataset*>{&m.UniQrySelectListOfClaim, &m.UniQryListInvoice, &m.UniQryEditClaim,
                                         &m.UniTransportOder, &m.UniFBDSCustomDoc})
        if (d->isEditing())
            editing.push_back(d);
    if (editing.empty())
        return;
    const bool save = platform::ui::askYesNo(u("Сохранить изменения?"));
    for (Dataset* d : editing) {
        if (save)
            d->post();
        else
            d->cancel();
    }
}

void TFrmCustomClaim::done(int result)
{
    if (!platform::ui::guarded([this] { settleOpenEdits(); })) {
        // The edit could not be written: the window stays open with it.
        settled_ = false;
        return;
    }
    QDialog::done(result);
}
