#include "workspace/KorvelAnalize.h"

#include "analysis/KorvelDetailForCrossCell.h"
#include "analysis/KorvelDetailinChart.h"
#include "analysis/KorvelSelectData.h"
#include "analysis/UniWorkingForListTbl.h"
#include "app/KorvelGlobalVar.h"
#include "data/Credentials.h"
#include "data/FIBDataModul.h"
#include "data/KorvelData.h"
#include "data/KorvelDataInit.h"
#include "data/KorvelFBData.h"
#include "data/KorvelIni.h"
#include "data/KorvelParameter.h"
#include "data/KorvelUsers.h"
#include "data/SessionUser.h"
#include "data/UniDataOfClaim.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/export/getfilename.h"
#include "platform/export/gridexport.h"
#include "platform/export/pivotexport.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/print/gridprint.h"
#include "platform/ui/activation.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/localizer.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "ui_KorvelAnalize.h"
#include "workspace/AboutBox.h"
#include "workspace/GoodsGroupTab.h"
#include "workspace/DocumentsTab.h"
#include "workspace/GoodsDetailTab.h"
#include "workspace/PageTabRows.h"
#include "workspace/ReplenishmentTab.h"
#include "workspace/ReplenishmentVariant2Tab.h"
#include "workspace/SalesLinkedViews.h"
#include "workspace/SalesTab.h"
#include "workspace/SelectionParametersTab.h"
#include "workspace/StockTab.h"
#include "workspace/SupplierOrderTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeySequence>
#include <QShortcut>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>
#include <span>

namespace {

// The sign of a currency drawn as a small image.
QIcon currencySign(const QString& sign, const QColor& color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(pixmap.rect().adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, sign);
    return QIcon(pixmap);
}

// The image of an ISO 4217 numeric currency code, -1 for none.
int currencyImageIndex(int intCode)
{
    switch (intCode) {
    case 643:
        return 1;
    case 840:
        return 2;
    case 978:
        return 0;
    default:
        return -1;
    }
}

// The help-context numbers the program's help file knows its topics by; a
// control carries its own as the property "helpContext".
constexpr auto kHelpContext = "helpContext";
constexpr int kMainWindowHelpContext = 930;
constexpr int kHelpItemHelpContext = 2100;

// The tab that login shows first.
constexpr auto kFirstPageAfterLogin = "cxTabSheet6";

// What a print link of the window prints: a cross-tab or a grid, found by its
// object name when the link prints (the tabs create their controls on their own
// time); none for the links of controls that are never shown.
enum class PrintLinkKind
{
    CrossTab,
    Grid,
};

struct PrintLinkControl
{
    PrintLinkKind kind;
    const char* control;
};

constexpr PrintLinkControl kPrintLinks[] = {
    {PrintLinkKind::CrossTab, "cxDBPivotGrid1"},
    {PrintLinkKind::CrossTab, nullptr},
    {PrintLinkKind::Grid, nullptr},
    {PrintLinkKind::Grid, "cxGrid2"},
    {PrintLinkKind::Grid, nullptr},
    {PrintLinkKind::Grid, "cxGrid4"},
    {PrintLinkKind::Grid, "cxGrid5"},
    {PrintLinkKind::Grid, nullptr},
    {PrintLinkKind::CrossTab, nullptr},
    {PrintLinkKind::CrossTab, nullptr},
    {PrintLinkKind::CrossTab, "cxDBPivotGrid5"},
    {PrintLinkKind::Grid, nullptr},
    {PrintLinkKind::Grid, "cxGrid3"},
    {PrintLinkKind::Grid, "cxGrid9"},
    {PrintLinkKind::Grid, "cxGrid10"},
};
// The link that is current until the first print.
constexpr int kInitialPrintLink = 15;
constexpr int kSalesCrossTabLink = 1;
constexpr int kSupplyGridLink = 4;

// The grid that "Экспорт в EXCEL" of a tab exports: the tab's sheet and the grid on it.
struct TabGrid
{
    const char* sheet;
    const char* grid;
};
constexpr TabGrid kExportGrids[] = {
    {"cxTabSheet11", "cxGrid9"},
    {"cxTabSheet5", "cxGrid2"},
    {"cxTabSheet9", "cxGrid6"},
};
// The grids of the supplier-order tab's export drop-down.
constexpr TabGrid kDropDownExportGrids[] = {
    {"cxTabSheet11", "cxGrid9"},
    {"cxTabSheet5", "cxGrid2"},
};
constexpr int kOrderProductGridLink = 13;
constexpr int kSupplierOrderGridLink = 14;

// The current view of the grid that a table names for the active tab, none on other tabs.
platform::grid::TableView* activeTabView(const QTabWidget& pages, std::span<const TabGrid> grids)
{
    QWidget* page = pages.currentWidget();
    for (const TabGrid& tab : grids)
        if (page && page->objectName() == QLatin1String(tab.sheet))
            if (auto* grid = page->findChild<platform::grid::Grid*>(QString::fromLatin1(tab.grid)))
                return qobject_cast<platform::grid::TableView*>(grid->currentView());
    return nullptr;
}

} // namespace

TfrmCrossAnalizedata::TfrmCrossAnalizedata(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmCrossAnalizedata>())
{
    ui->setupUi(this);
    currencyImages_ = {currencySign(QStringLiteral("€"), QColor(0x1f, 0x4e, 0x9c)),
                       currencySign(QStringLiteral("₽"), QColor(0xb0, 0x2a, 0x2a)),
                       currencySign(QStringLiteral("$"), QColor(0x2e, 0x7d, 0x32))};
    // The tabs in several rows when they do not fit in one, each row 30 high.
    tabRows_ = new PageTabRows(ui->cxPageControl1, 30, ui->centralWidget);
    ui->centralLayout->insertWidget(0, tabRows_);
    auto* salesPage = new QVBoxLayout(ui->cxTabSheet2);
    salesPage->setContentsMargins(0, 0, 0, 0);
    salesTab_ = new SalesTab(ui->cxDateBegin, ui->cxDateEnd, ui->cxTabSheet2);
    salesPage->addWidget(salesTab_);
    salesTab_->cxShowDrillDownDataSource = ::cxShowDrillDownDataSource;
    salesTab_->ShowChartDataForCellInGrid = ::ShowChartDataForCellInGrid;
    salesTab_->ASelectForm = &::ASelectForm;
    auto* supplyPage = new QVBoxLayout(ui->cxTabSheet5);
    supplyPage->setContentsMargins(0, 0, 0, 0);
    replenishmentTab_ = new ReplenishmentTab(ui->cxDateBegin, ui->cxDateEnd, ui->cxTabSheet5);
    supplyPage->addWidget(replenishmentTab_);
    auto* orderProductPage = new QVBoxLayout(ui->cxTabSheet6);
    orderProductPage->setContentsMargins(0, 0, 0, 0);
    replenishmentVariant2Tab_ = new ReplenishmentVariant2Tab(ui->cxDateBegin, ui->cxDateEnd, ui->cxTabSheet6);
    orderProductPage->addWidget(replenishmentVariant2Tab_);
    auto* supplierOrderPage = new QVBoxLayout(ui->cxTabSheet11);
    supplierOrderPage->setContentsMargins(0, 0, 0, 0);
    supplierOrderTab_ = new SupplierOrderTab(ui->cxDateBegin, ui->cxDateEnd, ui->cxTabSheet11);
    supplierOrderPage->addWidget(supplierOrderTab_);
    // The firm view of the supply page hands its order to the claims as well.
    supplierOrderTab_->addClaimSource(replenishmentTab_->cxGrid2DBTVCustomWaresForFirmNew,
                                      QStringLiteral("OUTWARES"), QStringLiteral("OUTWARESNEEDED"));
    supplierOrderTab_->addFirmClaimItems(replenishmentTab_->PopupMenuFirm);
    auto* goodsGroupPage = new QVBoxLayout(ui->cxTabSheet9);
    goodsGroupPage->setContentsMargins(0, 0, 0, 0);
    goodsGroupTab_ = new GoodsGroupTab(ui->cxTabSheet9);
    goodsGroupPage->addWidget(goodsGroupTab_);
    // The stock and documents pages, and the two pages the window keeps hidden.
    const auto place = [](QWidget* sheet, QWidget* page) {
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
    };
    stockTab_ = new StockTab(ui->cxDateBegin, ui->cxDateEnd, ui->cxTabSheet7);
    place(ui->cxTabSheet7, stockTab_);
    documentsTab_ = new DocumentsTab(ui->cxDateBegin, ui->cxDateEnd, stockTab_, ui->cxTabSheet8);
    place(ui->cxTabSheet8, documentsTab_);
    selectionParametersTab_ = new SelectionParametersTab(ui->cxDateBegin, ui->cxDateEnd, ui->cxTabSheet1);
    place(ui->cxTabSheet1, selectionParametersTab_);
    goodsDetailTab_ = new GoodsDetailTab(ui->cxDateBegin, ui->cxDateEnd, ui->cxTabSheet4);
    place(ui->cxTabSheet4, goodsDetailTab_);
    // The stock level "Остатки в разрезе магазинов" hands its end stock to the claims
    // through the two ordering items of the stock popup.
    supplierOrderTab_->addClaimSource(stockTab_->cxGrid4DBTableView1, QStringLiteral("OUTIDWARES"),
                                      QStringLiteral("OUTOSTQUANTITYEND"));
    connect(stockTab_->N48, &QAction::triggered, supplierOrderTab_,
            platform::ui::guardedSlot([this] { supplierOrderTab_->N48Click(); }));
    connect(stockTab_->N54, &QAction::triggered, supplierOrderTab_,
            platform::ui::guardedSlot([this] { supplierOrderTab_->N54Click(); }));
    createPrintLinks();
    // Hidden by the window definition; nothing shows them.
    for (QWidget* sheet : {ui->cxTabSheet3, ui->cxTabSheet4, ui->cxTabSheet10})
        ui->cxPageControl1->setTabVisible(ui->cxPageControl1->indexOf(sheet), false);
    showPages(false);
    showLoggedInItems(false);
    connectMenu();
    platform::ui::onActivated(this, [this] { FormActivate(); });
    platform::ui::guarded([this] { FormCreate(); });
}

TfrmCrossAnalizedata::~TfrmCrossAnalizedata() = default;

void TfrmCrossAnalizedata::connectMenu()
{
    setProperty(kHelpContext, kMainWindowHelpContext);
    ui->ActWinHelp->setProperty(kHelpContext, kHelpItemHelpContext);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setObjectName(QStringLiteral("HelpShortcut"));
    connect(help, &QShortcut::activated, this, platform::ui::guardedSlot([this] { showContextHelp(); }));
    using platform::ui::guardedSlot;
    const auto on = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, guardedSlot([this, handler] { (this->*handler)(); }));
    };
    on(ui->LoginMenu, &TfrmCrossAnalizedata::LoginMenuClick);
    on(ui->N24, &TfrmCrossAnalizedata::N24Click);
    on(ui->ActExit, &TfrmCrossAnalizedata::ActExitExecute);
    on(ui->ExitMenu, &TfrmCrossAnalizedata::ActExitExecute);
    on(ui->N3, &TfrmCrossAnalizedata::N3Click);
    on(ui->N19, &TfrmCrossAnalizedata::N19Click);
    on(ui->ActWinHelp, &TfrmCrossAnalizedata::ActWinHelpExecute);
    on(ui->N16, &TfrmCrossAnalizedata::N16Click);
    on(ui->ActChoiceData, &TfrmCrossAnalizedata::ActChoiceDataExecute);
    on(ui->N51, &TfrmCrossAnalizedata::N51Click);
    on(ui->N52, &TfrmCrossAnalizedata::N52Click);
    on(ui->N76, &TfrmCrossAnalizedata::N76Click);
    on(ui->N57, &TfrmCrossAnalizedata::N57Click);
    on(ui->N30, &TfrmCrossAnalizedata::N30Click);
    connect(ui->cxButton36, &QPushButton::clicked, this, guardedSlot([this] { cxButton36Click(); }));
    connect(ui->cxBtnSaveLokup, &QPushButton::clicked, this, guardedSlot([this] { cxBtnSaveLokupClick(); }));
    on(salesTab_->Excel2, &TfrmCrossAnalizedata::Excel2Click);
    on(salesTab_->N78, &TfrmCrossAnalizedata::N78Click);
    connect(salesTab_->linkedViews, &SalesLinkedViews::printLinkRequested, this,
            guardedSlot([this](int link) { dxComponentPrinterCrossAnal.preview(link, this); }));
    connect(replenishmentTab_->cxButton32, &QPushButton::clicked, this,
            guardedSlot([this] { cxButton11Click(); }));
    connect(replenishmentTab_->cxButton45, &QPushButton::clicked, this,
            guardedSlot([this] { cxButton23Click(); }));
    connect(replenishmentVariant2Tab_->cxBtnOrderPtoductExport, &QPushButton::clicked, this,
            guardedSlot([this] { cxBtnOrderPtoductExportClick(); }));
    connect(replenishmentVariant2Tab_->cxBtnOrderPtoductPrn, &QPushButton::clicked, this,
            guardedSlot([this] { cxBtnOrderPtoductPrnClick(); }));
    on(supplierOrderTab_->MenuItem12, &TfrmCrossAnalizedata::MenuItem12Click);
    on(supplierOrderTab_->MenuItem13, &TfrmCrossAnalizedata::MenuItem13Click);
    on(supplierOrderTab_->MenuItem14, &TfrmCrossAnalizedata::MenuItem14Click);
    on(supplierOrderTab_->cxBtnZPrint, &TfrmCrossAnalizedata::cxBtnZPrintClick);
    const auto preview = guardedSlot([this](int link) { dxComponentPrinterCrossAnal.preview(link, this); });
    connect(stockTab_, &StockTab::printLinkRequested, this, preview);
    connect(documentsTab_, &DocumentsTab::printLinkRequested, this, preview);
    connect(goodsGroupTab_->ExportToExcel, &QAction::triggered, this,
            guardedSlot([this] { cxButton11Click(); }));
}

void TfrmCrossAnalizedata::createPrintLinks()
{
    for (const PrintLinkControl& link : kPrintLinks) {
        platform::print::PrintLink& added = dxComponentPrinterCrossAnal.addLink();
        if (link.control == nullptr)
            continue;
        const QString name = QString::fromLatin1(link.control);
        added.setSource([this, kind = link.kind, name] {
            QWidget* control = findChild<QWidget*>(name);
            const bool fits = kind == PrintLinkKind::CrossTab
                                  ? qobject_cast<platform::pivot::PivotGrid*>(control) != nullptr
                                  : qobject_cast<platform::grid::Grid*>(control) != nullptr;
            return platform::print::viewPrintSource(fits ? control : nullptr);
        });
    }
    dxComponentPrinterCrossAnal.setCurrentLink(kInitialPrintLink);
}

void TfrmCrossAnalizedata::FormCreate()
{
    platform::ui::installLocalization();
    KorvelIni::readConnectionSettings();
    QTabWidget* pages = ui->cxPageControl1;
    pages->setTabVisible(pages->indexOf(ui->cxTabSheet1), false);
    pages->setTabVisible(pages->indexOf(ui->cxTabSheet3), false);
}

void TfrmCrossAnalizedata::FormActivate()
{
    KorvelGlobalVar::oi = 100;
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void TfrmCrossAnalizedata::showLoggedInItems(bool visible)
{
    for (QAction* item : {ui->MenuProcessing->menuAction(), ui->N23, ui->N24,
                          ui->MenuReferences->menuAction(), ui->ABCXYZ1, ui->MenuExtra->menuAction()})
        item->setVisible(visible);
}

void TfrmCrossAnalizedata::LoginMenuClick()
{
    using namespace KorvelGlobalVar;
    TDataModulInit& init = *DataModulInit;
    init.pFIBDatabaseLogin.setDatabase(ADataBaseName);
    init.pFIBDatabaseLogin.setClientLibrary(AClientBase);
    try {
        const Credentials::Account account = Credentials::configured();
        AUserName = account.user;
        APassword = account.password;
        if (!init.pFIBDatabaseLogin.isConnected()) {
            try {
                init.pFIBDatabaseLogin.connect();
            } catch (const std::exception&) {
                throw platform::AppError(QStringLiteral("Ошибка подключения - проверте параметры"));
            }
        }
        const std::optional<TDataModulInit::Account> accepted = init.findAccount(AUserName, APassword);
        if (!accepted) {
            platform::ui::showMessage(QStringLiteral("неправильная идентификация"));
            init.pFIBDatabaseLogin.close();
            return;
        }
        UserId = accepted->id;
        ARole = accepted->role.trimmed();
        AUsermenu = accepted->menu;
        formainprogram();
        init.pFIBDatabaseLogin.close();
        ui->LoginMenu->setVisible(false);
    } catch (...) {
        platform::ui::showMessage(QStringLiteral("Невозможно зарегистрироваться"));
        KorvelDataModule->IBDatabase1.close();
        UniDMSelecData->UniConnectionDMSelectData.close();
        throw;
    }
}

void TfrmCrossAnalizedata::formainprogram()
{
    using namespace KorvelGlobalVar;
    // The procedures find the user's data buffer by the session's user: the open
    // connections take it now, the others as they connect.
    SessionUser::userLoggedIn();
    ChoiceWayOfCalcRaschodForPlace = 1;
    QTabWidget* pages = ui->cxPageControl1;
    showPages(true);
    pages->setTabVisible(pages->indexOf(ui->cxTabSheet10), false);
    pages->setCurrentWidget(pages->findChild<QWidget*>(QString::fromLatin1(kFirstPageAfterLogin)));
    tabRows_->refresh();
    showLoggedInItems(true);
    // Ticked and unticked once: the goods-detail page ends on its database query.
    goodsDetailTab_->cxCheckBoxWaresPeriod->setChecked(true);
    goodsDetailTab_->cxCheckBoxWaresPeriod->setChecked(false);

    ui->cxBtnEditPathBase->setText(KorvelIni::loginBaseDir());
    const KorvelIni::Period period = KorvelIni::loginPeriod();
    BeginDate = period.begin;
    EndDate = period.end;
    ui->cxDateBegin->setValue(BeginDate);
    ui->cxDateEnd->setValue(EndDate);
    replenishmentTab_->cxDateOfOrder->setValue(QDate::currentDate());
    replenishmentTab_->cxDateEditCalcWaresRest->setValue(QDate::currentDate());
    supplierOrderTab_->cxDateOfStocks->setValue(QDate::currentDate());

    fillCurrencyList();
    // The lookup lists are loaded now: the supply grid names its goods and outlets.
    replenishmentTab_->bindDataModules();
    replenishmentVariant2Tab_->bindDataModules();
    supplierOrderTab_->bindDataModules();
    stockTab_->bindDataModules();
    documentsTab_->bindDataModules();
    selectionParametersTab_->bindDataModules();
    goodsDetailTab_->bindDataModules();
    goodsGroupTab_->bindDataModules();
}

void TfrmCrossAnalizedata::fillCurrencyList()
{
    QComboBox* list = stockTab_->cxImageCMBoxListVal;
    list->clear();
    platform::dataset::Query& query = FBDataModul->UniQryListTypePriceInit;
    // The first open on the lookup connection connects it, and its after-connect
    // handler loads the reference lists.
    query.open();
    for (query.first(); !query.eof(); query.next()) {
        const QString code = query.fieldByName(QStringLiteral("INTCODE")).asString();
        bool ok = false;
        const int intCode = code.trimmed().toInt(&ok);
        if (!ok)
            throw platform::AppError(QStringLiteral("«%1» не является допустимым целым числом").arg(code));
        const int image = currencyImageIndex(intCode);
        list->addItem(image >= 0 ? currencyImages_[image] : QIcon(),
                      query.fieldByName(QStringLiteral("NAME")).asString(),
                      query.fieldByName(QStringLiteral("ID")).value());
    }
    query.close();
    list->setCurrentIndex(1);
}

void TfrmCrossAnalizedata::N24Click()
{
    platform::db::Connection& connection = KorvelDataModule->IBDatabase1;
    connection.close();
    connection.setDatabase(QString());
    connection.clearOptions();
    showPages(false);
    showLoggedInItems(false);
}

void TfrmCrossAnalizedata::showPages(bool visible)
{
    ui->cxPageControl1->setVisible(visible);
    tabRows_->setVisible(visible);
    if (visible)
        tabRows_->refresh();
}

void TfrmCrossAnalizedata::ActExitExecute()
{
    close();
}

void TfrmCrossAnalizedata::cxButton36Click()
{
    KorvelGlobalVar::actionexit = true;
    close();
}

void TfrmCrossAnalizedata::N3Click()
{
    try {
        platform::ui::openModal<TfrmParameter>(this);
    } catch (...) {
        ReadIniFile();
        throw;
    }
    ReadIniFile();
}

void TfrmCrossAnalizedata::N19Click()
{
    platform::ui::openModal<TFrmUsersDeals>(this);
}

void TfrmCrossAnalizedata::ReadIniFile()
{
    KorvelIni::readConnectionSettings();
}

void TfrmCrossAnalizedata::ActWinHelpExecute()
{
    const QString helpFile = QCoreApplication::instance()->property("helpFile").toString();
    if (!helpFile.isEmpty() && QFileInfo(helpFile).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
}

void TfrmCrossAnalizedata::showContextHelp()
{
    int context = kMainWindowHelpContext;
    for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget())
        if (const QVariant number = w->property(kHelpContext); number.isValid()) {
            context = number.toInt();
            break;
        }
    const QString helpFile = QCoreApplication::instance()->property("helpFile").toString();
    if (helpFile.isEmpty() || !QFileInfo(helpFile).isFile()) {
        platform::ui::showMessage(QStringLiteral("Файл справки %1 не найден").arg(
            helpFile.isEmpty() ? QStringLiteral("Tavrano2.chm") : QDir::toNativeSeparators(helpFile)));
        return;
    }
    // The topic travels as the address's fragment, which the viewer opens the file at.
    QUrl topic = QUrl::fromLocalFile(helpFile);
    topic.setFragment(QString::number(context));
    QDesktopServices::openUrl(topic);
}

void TfrmCrossAnalizedata::N16Click()
{
    platform::ui::openModal<TAboutBox>(this);
}

void TfrmCrossAnalizedata::ActChoiceDataExecute()
{
    platform::ui::openModal<TfrmKorvelSelectData>(this);
}

namespace {

void openListEditor(QWidget* owner, int kind)
{
    ChoiceDatase = kind;
    platform::ui::openModal<TUniFrmForListTbl>(owner);
}

} // namespace

void TfrmCrossAnalizedata::N51Click()
{
    openListEditor(this, ListKindCountries);
}

void TfrmCrossAnalizedata::N76Click()
{
    openListEditor(this, ListKindShopsAndCategoryofWares);
}

void TfrmCrossAnalizedata::N57Click()
{
    openListEditor(this, ListKindTypePrice);
}

void TfrmCrossAnalizedata::N30Click()
{
    openListEditor(this, ListKindWaresExt);
}

void TfrmCrossAnalizedata::N52Click()
{
    // The suppliers list lives in the claims module; it is made for this showing
    // and freed after the window, also when the window fails.
    const std::unique_ptr<TFBDMClaim> claims(new TFBDMClaim(this));
    FBDMClaim = claims.get();
    openListEditor(this, ListKindSellers);
}

void TfrmCrossAnalizedata::cxBtnSaveLokupClick()
{
    KorvelDataModule->savePlacesList(KorvelGlobalVar::WorkPathDir + QStringLiteral("DatSh"));
}

QString TfrmCrossAnalizedata::GetFileName(const QString& defaultName, int filterIndex)
{
    return platform::exporting::GetFileName(defaultName, platform::exporting::mainWindowExportFilter,
                                            filterIndex);
}

void TfrmCrossAnalizedata::Excel2Click()
{
    const QString file = GetFileName(QStringLiteral("FilesaveExcel"), 1);
    if (file.isEmpty())
        return;
    platform::exporting::cxExportPivotGridDataToExcel(file, *salesTab_->cxDBPivotGrid1, nullptr, true, true,
                                                      true, false);
}

void TfrmCrossAnalizedata::N78Click()
{
    dxComponentPrinterCrossAnal.preview(kSalesCrossTabLink, this);
}

void TfrmCrossAnalizedata::cxButton11Click()
{
    QWidget* page = ui->cxPageControl1->currentWidget();
    platform::grid::Grid* grid = nullptr;
    for (const TabGrid& tab : kExportGrids)
        if (page && page->objectName() == QLatin1String(tab.sheet))
            grid = page->findChild<platform::grid::Grid*>(QString::fromLatin1(tab.grid));
    auto* view = grid ? qobject_cast<platform::grid::TableView*>(grid->currentView()) : nullptr;
    if (view == nullptr)
        return;
    const QString file = GetFileName(QStringLiteral("GridToECXEL"), 1);
    if (file.isEmpty())
        return;
    platform::exporting::ExportGridToXLSX(file, *view, false, true, true, QStringLiteral("xlsx"));
}

void TfrmCrossAnalizedata::cxButton23Click()
{
    dxComponentPrinterCrossAnal.preview(kSupplyGridLink, this);
}

void TfrmCrossAnalizedata::cxBtnOrderPtoductExportClick()
{
    // The dialog offers XLSX, text and XML: the file is written in the type chosen there.
    const platform::exporting::ChosenFile file = platform::exporting::GetFileNameAndType(
        QStringLiteral("GridToXML"), platform::exporting::mainWindowExportFilter, 1);
    if (file.path.isEmpty())
        return;
    platform::grid::TableView& view = *replenishmentVariant2Tab_->cxGrid3DBOrderProduct;
    platform::exporting::ExportGridInChosenType(file.path, file.filterIndex, view, false, true, true);
}

void TfrmCrossAnalizedata::cxBtnOrderPtoductPrnClick()
{
    dxComponentPrinterCrossAnal.preview(kOrderProductGridLink, this);
}

void TfrmCrossAnalizedata::MenuItem12Click()
{
    platform::grid::TableView* view = activeTabView(*ui->cxPageControl1, kDropDownExportGrids);
    if (view == nullptr)
        return;
    const QString file = GetFileName(QStringLiteral("GridToXML"), 1);
    if (file.isEmpty())
        return;
    platform::exporting::ExportGridToXLSX(file, *view, false, true, true, QStringLiteral("xlsx"));
}

void TfrmCrossAnalizedata::MenuItem13Click()
{
    platform::grid::TableView* view = activeTabView(*ui->cxPageControl1, kDropDownExportGrids);
    if (view == nullptr)
        return;
    const QString file = GetFileName(QStringLiteral("FilesaveTXT"), 2);
    if (file.isEmpty())
        return;
    platform::exporting::ExportGridToText(file, *view, true, true, QStringLiteral("|"), QString(), QString(),
                                          QStringLiteral("txt"));
}

void TfrmCrossAnalizedata::MenuItem14Click()
{
    platform::grid::TableView* view = activeTabView(*ui->cxPageControl1, kDropDownExportGrids);
    if (view == nullptr)
        return;
    const QString file = GetFileName(QStringLiteral("FilesaveXML"), 3);
    if (file.isEmpty())
        return;
    platform::exporting::ExportGridToXML(file, *view, true, true, QStringLiteral("xml"));
}

void TfrmCrossAnalizedata::cxBtnZPrintClick()
{
    if (ui->cxPageControl1->currentWidget() == ui->cxTabSheet11)
        dxComponentPrinterCrossAnal.preview(kSupplierOrderGridLink, this);
}

void TfrmCrossAnalizedata::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TfrmCrossAnalizedata::FormClose()
{
    if (closing_)
        return;
    closing_ = true;
    // The goods-group tree lets go of its list and "Групповой просмотр" is
    // unticked before the modules go, so their emptied lists reload nothing.
    goodsGroupTab_->pageClosing();
    emit closing();
    // The globals keep naming the freed modules; the flag above makes sure each is
    // freed once.
    if (DataModulInit)
        delete DataModulInit;
    if (KorvelDataModule)
        delete KorvelDataModule;
    if (FBDataModul)
        delete FBDataModul;
    if (uniFDataModul)
        delete uniFDataModul;
    if (UniDMSelecData)
        delete UniDMSelecData;
    setAttribute(Qt::WA_DeleteOnClose);
}
