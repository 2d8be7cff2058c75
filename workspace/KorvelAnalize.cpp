/*
 * The program's main window is built here. The constructor places each tab widget in its sheet of
 * cxPageControl1 and links the pages to each other: it shares claim sources and menus, and it adds
 * one print link per entry of kPrintLinks. Login runs from LoginMenuClick to formainprogram, which
 * shows the pages, sets dates from the settings, fills the currency list and binds every tab to
 * the data modules. Menu handlers mostly open modal windows; while one runs, openerHelpContext_
 * holds the item's help number, so F1 in that window opens the matching topic. Closing runs from
 * closeEvent, which settles unsaved edits, to FormClose, which detaches the goods-group page,
 * emits closing and frees the data modules once.
 */
#include "workspace/KorvelAnalize.h"

#include "analysis/KorvelABCXYZ.h"
#include "analysis/KorvelDetailForCrossCell.h"
#include "analysis/KorvelDetailinChart.h"
#include "analysis/KorvelCrossZatarty.h"
#include "analysis/KorvelParameter.h"
#include "analysis/KorvelPlaceAnaliz.h"
#include "analysis/KorvelSelectDocs.h"
#include "analysis/KorvelSellers.h"
#include "analysis/KorvelUsers.h"
#include "analysis/KorvelValCurs.h"
#include "analysis/korvelSelWares.h"
#include "data/KorvelGlobalVar.h"
#include "workspace/BudgetTab.h"
#include "analysis/KorvelSelectData.h"
#include "analysis/UniWorkingForListTbl.h"
#include "data/Credentials.h"
#include "data/FIBDataModul.h"
#include "data/KorvelData.h"
#include "data/KorvelDataInit.h"
#include "data/KorvelFBData.h"
#include "data/KorvelIni.h"
#include "data/SessionUser.h"
#include "data/UniDataOfClaim.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/export/getfilename.h"
#include "platform/export/gridexport.h"
#include "platform/export/pivotexport.h"
#include "platform/grid/grid.h"
#include "platform/grid/windowedits.h"
#include "platform/grid/tableview.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/print/gridprint.h"
#include "platform/ui/activation.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/localizer.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/waitcursor.h"
#include "platform/ui/windowplacement.h"
#include "tools/UniCalcWarezZone.h"
#include "tools/UniCustomClaim.h"
#include "ui_KorvelAnalize.h"
#include "tools/TavranoWaresToExhibition.h"
#include "tools/UniDetailPlaceTeg.h"
#include "tools/UniDetailWaresForManager.h"
#include "tools/UniListLevelsForWares.h"
#include "tools/UniListManage.h"
#include "tools/UniWaresAndLevelsForShops.h"
#include "tools/UniWorkWithLevelofWares.h"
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
#include "workspace/DayTurnoverTab.h"
#include "workspace/TurnoverCellActions.h"
#include "workspace/TurnoverTab.h"
#include "tools/TavranoComplexData.h"
#include "tools/UniCategoryStrim.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>
#include <span>

namespace {

// The sign of a currency drawn as a small image.
QIcon currencySign(const QString& sign, const QColor& color)
{
    // The 16×16 image starts transparent. The filled circle is inset by one pixel on the right and
    // bottom so it fits in the pixmap, and the sign is drawn in bold white 12-pixel type at the
    // centre.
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
    // The return value indexes currencyImages_, which the constructor fills in the order €, ₽, $.
    // For example, 643 gives 1, the "₽" image; 840 gives 2, "$"; and 978 gives 0, "€".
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
// The number the main window itself carries, and the number showContextHelp falls back to when
// nothing on the focus chain has one.
constexpr int kMainWindowHelpContext = 930;
// The "Справка" item's own number, set apart from the numbered run of menu items.
constexpr int kHelpItemHelpContext = 2100;
// The main menu's items that the user can reach and that open something, in menu
// order, take the numbers from 140 to 164; the exit items carry none and
// "Справка" its own.
constexpr const char* kMenuItemsWithHelp[] = {"LoginMenu",
                                              "N24",
                                              "N51",
                                              "N52",
                                              "N25",
                                              "N26",
                                              "N42",
                                              "N62",
                                              "N75",
                                              "N76",
                                              "N81",
                                              "N82",
                                              "ItemPlacesList",
                                              "N66",
                                              "N57",
                                              "N30",
                                              "ActChoiceData",
                                              "N63",
                                              "ABCXYZ1",
                                              "N38",
                                              "N64",
                                              "N011",
                                              "N3",
                                              "N23",
                                              "N16"};
// connectMenu counts up from here over kMenuItemsWithHelp: LoginMenu gets 140, N24 gets 141, and
// so on, up to N16 with 164 for the 25 items.
constexpr int kFirstMenuItemHelpContext = 140;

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
    // Checked against the control's actual type when the link prints; on a mismatch the link
    // prints with no source control.
    PrintLinkKind kind;
    // Null means the link is still added, so that the links after it keep their places, but it is
    // given no source.
    const char* control;
};

// Each entry adds one link, in this order. The link constants below name an entry by its place
// counted from one.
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
    {PrintLinkKind::Grid, "cxGridCost"},
};
// The link that is current until the first print.
constexpr int kInitialPrintLink = 15;
// The first entry, the sales cross-tab cxDBPivotGrid1; "Печать" of the sales tab (N78) previews
// it.
constexpr int kSalesCrossTabLink = 1;
// The fourth entry, cxGrid2 on the supply page.
constexpr int kSupplyGridLink = 4;
// The eleventh entry, the turnover cross-tab cxDBPivotGrid5.
constexpr int kTurnoverCrossTabLink = 11;
// The sixteenth and last entry, cxGridCost on the budget sheet.
constexpr int kBudgetGridLink = 16;

// The grid that "Экспорт в EXCEL" of a tab exports: the tab's sheet and the grid on it.
struct TabGrid
{
    // Object name of the tab sheet that must be current.
    const char* sheet;
    // Object name of the grid on that sheet whose current view is exported.
    const char* grid;
};
// cxButton11Click walks this table; it serves the supply page's export button and the goods-group
// popup's "Сброс в Ecxel".
constexpr TabGrid kExportGrids[] = {
    {"cxTabSheet11", "cxGrid9"},
    {"cxTabSheet5", "cxGrid2"},
    {"cxTabSheet9", "cxGrid6"},
};
// The grids of the supplier-order tab's export drop-down.
constexpr TabGrid kDropDownExportGrids[] = {
    {"cxTabSheet11", "cxGrid9"},
    {"cxTabSheet10", "cxGridCost"},
    {"cxTabSheet5", "cxGrid2"},
};
// The thirteenth entry, cxGrid3.
constexpr int kOrderProductGridLink = 13;
// The fourteenth entry, cxGrid9, the grid that kDropDownExportGrids names for the supplier-order
// sheet.
constexpr int kSupplierOrderGridLink = 14;
// The grids of the pages "Остатки в разрезе дат" and "Документы в разрезе дат".
constexpr int kStockGridLink = 6;
// The seventh entry, cxGrid5.
constexpr int kDocumentsGridLink = 7;

// The current view of the grid that a table names for the active tab, none on other tabs.
platform::grid::TableView* activeTabView(const QTabWidget& pages, std::span<const TabGrid> grids)
{
    // The first entry whose sheet is current decides the result. A missing grid, or a current view
    // that is not a TableView, gives nullptr as well.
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
    // The generated widgets must exist first, since every later step places tabs into ui's sheets.
    ui->setupUi(this);
    // This order must match currencyImageIndex, which returns positions in this list.
    currencyImages_ = {currencySign(QStringLiteral("€"), QColor(0x1f, 0x4e, 0x9c)),
                       currencySign(QStringLiteral("₽"), QColor(0xb0, 0x2a, 0x2a)),
                       currencySign(QStringLiteral("$"), QColor(0x2e, 0x7d, 0x32))};
    // The tabs in several rows when they do not fit in one, each row 30 high.
    tabRows_ = new PageTabRows(ui->cxPageControl1, 30, ui->centralWidget);
    // Inserted at position 0, so the rows of tabs stand above the page control in the central
    // layout.
    ui->centralLayout->insertWidget(0, tabRows_);
    auto* salesPage = new QVBoxLayout(ui->cxTabSheet2);
    salesPage->setContentsMargins(0, 0, 0, 0);
    salesTab_ = new SalesTab(ui->cxDateBegin, ui->cxDateEnd, ui->cxTabSheet2);
    salesPage->addWidget(salesTab_);
    // The sales tab calls these window-wide drill-down and chart functions and the select-form
    // pointer; they are handed over here and not looked up by the tab.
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
    // The firm popup of the supply page gets the supplier-order tab's claim items.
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
    // The documents page receives the stock page as well.
    documentsTab_ = new DocumentsTab(ui->cxDateBegin, ui->cxDateEnd, stockTab_, ui->cxTabSheet8);
    place(ui->cxTabSheet8, documentsTab_);
    selectionParametersTab_ = new SelectionParametersTab(ui->cxDateBegin, ui->cxDateEnd, ui->cxTabSheet1);
    place(ui->cxTabSheet1, selectionParametersTab_);
    goodsDetailTab_ = new GoodsDetailTab(ui->cxDateBegin, ui->cxDateEnd, ui->cxTabSheet4);
    place(ui->cxTabSheet4, goodsDetailTab_);
    // The turnover pages; the day page stays hidden. Both cross-tabs share one cell menu.
    turnoverTab_ = new TurnoverTab(ui->cxDateBegin, ui->cxDateEnd, ui->cxTabSheet13);
    place(ui->cxTabSheet13, turnoverTab_);
    dayTurnoverTab_ = new DayTurnoverTab(ui->cxDateBegin, ui->cxDateEnd, ui->cxTabSheet3);
    place(ui->cxTabSheet3, dayTurnoverTab_);
    // The day cross-tab of the hidden page uses the same cell menu as the turnover cross-tab, and
    // that menu gets the same drill-down hooks as the sales tab.
    turnoverTab_->cellActions->attach(*dayTurnoverTab_->cxDBPivotGrid2);
    turnoverTab_->cellActions->cxShowDrillDownDataSource = ::cxShowDrillDownDataSource;
    turnoverTab_->cellActions->ShowChartDataForCellInGrid = ::ShowChartDataForCellInGrid;
    turnoverTab_->cellActions->ASelectForm = &::ASelectForm;
    budgetTab_ = new BudgetTab(ui->cxDateBegin, ui->cxDateEnd, ui->cxTabSheet10);
    place(ui->cxTabSheet10, budgetTab_);
    // The budget tab's "Экспорт" drops down the export menu of the supplier-order tab.
    budgetTab_->cxBtnCostExport->setMenu(supplierOrderTab_->PopupMenuExport);
    // The stock level "Остатки в разрезе магазинов" hands its end stock to the claims
    // through the two ordering items of the stock popup.
    supplierOrderTab_->addClaimSource(stockTab_->cxGrid4DBTableView1, QStringLiteral("OUTIDWARES"),
                                      QStringLiteral("OUTOSTQUANTITYEND"));
    // "N48" and "N54" of the stock popup run the supplier-order tab's ordering handlers, which
    // read the claim source added just above.
    connect(stockTab_->N48, &QAction::triggered, supplierOrderTab_,
            platform::ui::guardedSlot([this] { supplierOrderTab_->N48Click(); }));
    connect(stockTab_->N54, &QAction::triggered, supplierOrderTab_,
            platform::ui::guardedSlot([this] { supplierOrderTab_->N54Click(); }));
    // The print links are made before anything can print, and their sources look up controls only
    // when printing.
    createPrintLinks();
    // Hidden by the window definition; nothing shows them.
    for (QWidget* sheet : {ui->cxTabSheet3, ui->cxTabSheet4, ui->cxTabSheet10})
        ui->cxPageControl1->setTabVisible(ui->cxPageControl1->indexOf(sheet), false);
    // Pages and the items that need a login stay hidden until formainprogram shows them.
    showPages(false);
    showLoggedInItems(false);
    connectMenu();
    // Runs after the window is fully built, since it uses the minimum size.
    centreRestoredGeometry();
    // FormActivate runs on each activation, not only the first.
    platform::ui::onActivated(this, [this] { FormActivate(); });
    // FormCreate runs through guarded, so a failure while reading the settings does not stop the
    // constructor.
    platform::ui::guarded([this] { FormCreate(); });
}

TfrmCrossAnalizedata::~TfrmCrossAnalizedata() = default;

void TfrmCrossAnalizedata::connectMenu()
{
    setProperty(kHelpContext, kMainWindowHelpContext);
    ui->ActWinHelp->setProperty(kHelpContext, kHelpItemHelpContext);
    // The running number moves on once per listed item, so the list's order fixes each item's
    // topic.
    int itemHelpContext = kFirstMenuItemHelpContext;
    for (const char* item : kMenuItemsWithHelp)
        findChild<QAction*>(QLatin1String(item))->setProperty(kHelpContext, itemHelpContext++);
    // Installed on the application, so this window also sees key presses aimed at modal windows
    // opened above it; eventFilter passes on everything else.
    qApp->installEventFilter(this);
    // The window's own F1 opens the topic of the focused control.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setObjectName(QStringLiteral("HelpShortcut"));
    connect(help, &QShortcut::activated, this, platform::ui::guardedSlot([this] { showContextHelp(); }));
    using platform::ui::guardedSlot;
    // Each item's handler runs with openerHelpContext_ set to that item's help number, or to none.
    // Opener puts back the outer value when the handler returns or throws, so a handler that runs
    // inside another one restores the first one's number.
    const auto on = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, guardedSlot([this, action, handler] {
            const QVariant context = action->property(kHelpContext);
            struct Opener
            {
                std::optional<int>& current;
                const std::optional<int> outer = current;
                ~Opener() { current = outer; }
            } opener{openerHelpContext_};
            openerHelpContext_ = context.isValid() ? std::optional<int>(context.toInt()) : std::nullopt;
            (this->*handler)();
        }));
    };
    on(ui->LoginMenu, &TfrmCrossAnalizedata::LoginMenuClick);
    on(ui->N24, &TfrmCrossAnalizedata::N24Click);
    // Both exit items carry no help number, so their handler runs with openerHelpContext_ empty.
    on(ui->ActExit, &TfrmCrossAnalizedata::ActExitExecute);
    on(ui->ExitMenu, &TfrmCrossAnalizedata::ActExitExecute);
    on(ui->N3, &TfrmCrossAnalizedata::N3Click);
    on(ui->N19, &TfrmCrossAnalizedata::N19Click);
    on(ui->ActWinHelp, &TfrmCrossAnalizedata::ActWinHelpExecute);
    on(ui->N16, &TfrmCrossAnalizedata::N16Click);
    on(ui->ActChoiceData, &TfrmCrossAnalizedata::ActChoiceDataExecute);
    on(ui->ABCXYZ1, &TfrmCrossAnalizedata::ABCXYZ1Click);
    on(ui->N64, &TfrmCrossAnalizedata::N64Click);
    on(ui->N51, &TfrmCrossAnalizedata::N51Click);
    on(ui->N52, &TfrmCrossAnalizedata::N52Click);
    on(ui->N76, &TfrmCrossAnalizedata::N76Click);
    on(ui->N57, &TfrmCrossAnalizedata::N57Click);
    on(ui->N30, &TfrmCrossAnalizedata::N30Click);
    on(ui->N38, &TfrmCrossAnalizedata::N38Click);
    on(ui->N011, &TfrmCrossAnalizedata::N011Click);
    on(ui->ItemPlacesList, &TfrmCrossAnalizedata::cxBtnCrossRaschodClick);
    on(ui->N25, &TfrmCrossAnalizedata::N25Click);
    on(ui->N26, &TfrmCrossAnalizedata::N26Click);
    on(ui->N23, &TfrmCrossAnalizedata::N23Click);
    on(ui->N17, &TfrmCrossAnalizedata::N17Click);
    on(ui->ActWorkingClaim, &TfrmCrossAnalizedata::ActWorkingClaimExecute);
    on(ui->N33, &TfrmCrossAnalizedata::N33Click);
    on(ui->N42, &TfrmCrossAnalizedata::N42Click);
    // The second item for the same window; it has no help number, so F1 in the opened window
    // follows the one the handler finds.
    on(ui->ItemWaresToExhibition, &TfrmCrossAnalizedata::N42Click);
    on(ui->N62, &TfrmCrossAnalizedata::N62Click);
    on(ui->ItemLevelsList, &TfrmCrossAnalizedata::N62Click);
    on(ui->N63, &TfrmCrossAnalizedata::N63Click);
    on(ui->N75, &TfrmCrossAnalizedata::N75Click);
    on(ui->N66, &TfrmCrossAnalizedata::N66Click);
    on(ui->N81, &TfrmCrossAnalizedata::N81Click);
    on(ui->N82, &TfrmCrossAnalizedata::N82Click);
    // Connected directly rather than through on, so these two set no opener help number.
    connect(ui->cxButton36, &QPushButton::clicked, this, guardedSlot([this] { cxButton36Click(); }));
    connect(ui->cxBtnSaveLokup, &QPushButton::clicked, this, guardedSlot([this] { cxBtnSaveLokupClick(); }));
    on(salesTab_->Excel2, &TfrmCrossAnalizedata::Excel2Click);
    on(salesTab_->N78, &TfrmCrossAnalizedata::N78Click);
    // The sales tab's linked views ask for a print link by its number, and the window previews it.
    connect(salesTab_->linkedViews, &SalesLinkedViews::printLinkRequested, this,
            guardedSlot([this](int link) { dxComponentPrinterCrossAnal.preview(link, this); }));
    // cxButton32 exports whatever cxButton11Click finds for the current page, which on this page
    // is cxGrid2.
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
    connect(budgetTab_->cxBtnCostPrint, &QPushButton::clicked, this, guardedSlot([this] { cxBtnZPrintClick(); }));
    connect(stockTab_->cxButton25, &QPushButton::clicked, this, guardedSlot([this] { cxButton25Click(); }));
    connect(documentsTab_->cxButton26, &QPushButton::clicked, this, guardedSlot([this] { cxButton26Click(); }));
    // On cxTabSheet9 the export finds cxGrid6 and exports its current view, the extended list.
    connect(goodsGroupTab_->ExportToExcel, &QAction::triggered, this,
            guardedSlot([this] { cxButton11Click(); }));
    on(turnoverTab_->MenuItem7, &TfrmCrossAnalizedata::MenuItem7Click);
    on(turnoverTab_->MenuItem8, &TfrmCrossAnalizedata::MenuItem8Click);
    on(turnoverTab_->MenuItem9, &TfrmCrossAnalizedata::MenuItem9Click);
    connect(turnoverTab_->cxButton48, &QPushButton::clicked, this, guardedSlot([this] { cxButton48Click(); }));
    // Excel, text and XML exports of the day cross-tab, as formats 1 to 3 of
    // exportTurnoverCrossTab.
    for (const auto& [item, format] : {std::pair{dayTurnoverTab_->cxButton8Excel, 1},
                                       std::pair{dayTurnoverTab_->cxButton8Text, 2},
                                       std::pair{dayTurnoverTab_->cxButton8XML, 3}})
        connect(item, &QAction::triggered, this, guardedSlot([this, format] {
                    exportTurnoverCrossTab(*dayTurnoverTab_->cxDBPivotGrid2, format);
                }));
}

void TfrmCrossAnalizedata::createPrintLinks()
{
    for (const PrintLinkControl& link : kPrintLinks) {
        platform::print::PrintLink& added = dxComponentPrinterCrossAnal.addLink();
        // The link stays in place without a source, so later entries keep their numbers.
        if (link.control == nullptr)
            continue;
        const QString name = QString::fromLatin1(link.control);
        // The control is found by name when the link prints, since the tabs may create their
        // controls later.
        added.setSource([this, kind = link.kind, name] {
            QWidget* control = findChild<QWidget*>(name);
            const bool fits = kind == PrintLinkKind::CrossTab
                                  ? qobject_cast<platform::pivot::PivotGrid*>(control) != nullptr
                                  : qobject_cast<platform::grid::Grid*>(control) != nullptr;
            return platform::print::viewPrintSource(fits ? control : nullptr);
        });
    }
    // Link 15 by the same counting: the fifteenth entry, cxGrid10.
    dxComponentPrinterCrossAnal.setCurrentLink(kInitialPrintLink);
    // The supplier order's many columns are fitted to the width of an A4 portrait
    // page (the margins and bands of a new link), not spread over pages side by side.
    platform::print::PageSetup order = dxComponentPrinterCrossAnal.link(kSupplierOrderGridLink).pageSetup();
    // Only the supplier-order link gets this setup; the other links keep their defaults.
    order.paper = QPageSize::A4;
    order.orientation = QPageLayout::Portrait;
    order.fitToPageWidth = true;
    dxComponentPrinterCrossAnal.link(kSupplierOrderGridLink).setPageSetup(order);
    // The budget grid prints on Letter paper, landscape, in Arial.
    platform::print::PageSetup budget = dxComponentPrinterCrossAnal.link(kBudgetGridLink).pageSetup();
    // Paper, orientation and font are changed; the other setup values of the link stay as they
    // were.
    budget.paper = QPageSize::Letter;
    budget.orientation = QPageLayout::Landscape;
    budget.fontFamily = QStringLiteral("Arial");
    dxComponentPrinterCrossAnal.link(kBudgetGridLink).setPageSetup(budget);
}

void TfrmCrossAnalizedata::FormCreate()
{
    // The localization is installed before the settings are read and before any message can be
    // shown.
    platform::ui::installLocalization();
    KorvelIni::readConnectionSettings();
    QTabWidget* pages = ui->cxPageControl1;
    // The selection-parameters sheet and the day-turnover sheet are hidden here as well as in the
    // constructor's list.
    pages->setTabVisible(pages->indexOf(ui->cxTabSheet1), false);
    pages->setTabVisible(pages->indexOf(ui->cxTabSheet3), false);
}

void TfrmCrossAnalizedata::FormActivate()
{
    // oi is set to 100 each time the window becomes active.
    KorvelGlobalVar::oi = 100;
    // A minimized window is restored and maximized; its other state flags are kept.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void TfrmCrossAnalizedata::showLoggedInItems(bool visible)
{
    // The processing, references and extra menus, and the items N23, N24 and ABCXYZ1, are shown
    // only while someone is logged in.
    for (QAction* item : {ui->MenuProcessing->menuAction(), ui->N23, ui->N24,
                          ui->MenuReferences->menuAction(), ui->ABCXYZ1, ui->MenuExtra->menuAction()})
        item->setVisible(visible);
}

void TfrmCrossAnalizedata::LoginMenuClick()
{
    using namespace KorvelGlobalVar;
    TDataModulInit& init = *DataModulInit;
    // The login database and client library come from the settings that FormCreate and N3Click
    // read.
    init.pFIBDatabaseLogin.setDatabase(ADataBaseName);
    init.pFIBDatabaseLogin.setClientLibrary(AClientBase);
    try {
        // Stays empty when the name and password match no account; it is read after the wait
        // cursor's scope has ended.
        std::optional<TDataModulInit::Account> accepted;
        {
            // Connecting, checking the account and loading the reference lists take
            // a while; the cursor is back before any message.
            const platform::ui::WaitCursor wait;
            const Credentials::Account account = Credentials::configured();
            AUserName = account.user;
            APassword = account.password;
            if (!init.pFIBDatabaseLogin.isConnected()) {
                // A port that is no port is named as such, not as a failed connection.
                platform::db::Connection::portNumber(APort);
                // Any std::exception from connecting becomes the one message asking the user to
                // check the parameters.
                try {
                    init.pFIBDatabaseLogin.connect();
                } catch (const std::exception&) {
                    throw platform::AppError(QStringLiteral("Ошибка подключения - проверте параметры"));
                }
            }
            // The account is looked up by the configured user and password on the login
            // connection.
            accepted = init.findAccount(AUserName, APassword);
            if (accepted) {
                UserId = accepted->id;
                // The role is trimmed before it is stored.
                ARole = accepted->role.trimmed();
                AUsermenu = accepted->menu;
                // The main program is set up while the wait cursor still shows; the login
                // connection is closed only after that set-up succeeds.
                formainprogram();
                init.pFIBDatabaseLogin.close();
                // The login item is hidden once login has succeeded.
                ui->LoginMenu->setVisible(false);
            }
        }
        // A rejected account gets its message after the cursor is back, and the login connection
        // is closed.
        if (!accepted) {
            platform::ui::showMessage(QStringLiteral("неправильная идентификация"));
            init.pFIBDatabaseLogin.close();
            return;
        }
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
    // All pages are shown first, then the budget sheet is hidden again.
    showPages(true);
    pages->setTabVisible(pages->indexOf(ui->cxTabSheet10), false);
    // The page named by kFirstPageAfterLogin (cxTabSheet6) is made current.
    pages->setCurrentWidget(pages->findChild<QWidget*>(QString::fromLatin1(kFirstPageAfterLogin)));
    // The rows are rebuilt after the budget tab has been hidden, so they hold only the visible
    // tabs.
    tabRows_->refresh();
    showLoggedInItems(true);
    // Ticked and unticked once: the goods-detail page ends on its database query,
    // the supply page's file box unticked.
    goodsDetailTab_->cxCheckBoxWaresPeriod->setChecked(true);
    goodsDetailTab_->cxCheckBoxWaresPeriod->setChecked(false);
    replenishmentTab_->cxCBoxWorkWithFile->setChecked(true);
    replenishmentTab_->cxCBoxWorkWithFile->setChecked(false);

    ui->cxBtnEditPathBase->setText(KorvelIni::loginBaseDir());
    // The period of the date fields comes from the settings; the globals BeginDate and EndDate are
    // set to the same values.
    const KorvelIni::Period period = KorvelIni::loginPeriod();
    BeginDate = period.begin;
    EndDate = period.end;
    ui->cxDateBegin->setValue(BeginDate);
    ui->cxDateEnd->setValue(EndDate);
    // The order dates and the stock date start at today, not at the period.
    replenishmentTab_->cxDateOfOrder->setValue(QDate::currentDate());
    replenishmentTab_->cxDateEditCalcWaresRest->setValue(QDate::currentDate());
    supplierOrderTab_->cxDateOfStocks->setValue(QDate::currentDate());

    // The currency list is filled before the tabs bind; its query's first open connects the lookup
    // module.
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
    turnoverTab_->bindDataModules();
    dayTurnoverTab_->bindDataModules();
    budgetTab_->bindDataModules();
}

void TfrmCrossAnalizedata::fillCurrencyList()
{
    QComboBox* list = stockTab_->cxImageCMBoxListVal;
    // The list is cleared first, so that logging in again does not add the currencies twice.
    list->clear();
    platform::dataset::Query& query = FBDataModul->UniQryListTypePriceInit;
    // The first open on the lookup connection connects it, and its after-connect
    // handler loads the reference lists.
    query.open();
    // Each row adds one item: the icon for the INTCODE, the name as text and the ID as item data.
    // For example, INTCODE " 978 " is trimmed to 978 and gets the € image; a code such as 36 gets
    // no icon.
    for (query.first(); !query.eof(); query.next()) {
        const QString code = query.fieldByName(QStringLiteral("INTCODE")).asString();
        bool ok = false;
        const int intCode = code.trimmed().toInt(&ok);
        // A code that is not an integer stops the fill with an error naming the code; the items
        // added up to that row stay in the list.
        if (!ok)
            throw platform::AppError(QStringLiteral("«%1» не является допустимым целым числом").arg(code));
        const int image = currencyImageIndex(intCode);
        list->addItem(image >= 0 ? currencyImages_[image] : QIcon(),
                      query.fieldByName(QStringLiteral("NAME")).asString(),
                      query.fieldByName(QStringLiteral("ID")).value());
    }
    query.close();
    // The second item is selected.
    list->setCurrentIndex(1);
}

void TfrmCrossAnalizedata::N24Click()
{
    // The main connection is closed and its database name and options are cleared, then the pages
    // and login-only items are hidden.
    platform::db::Connection& connection = KorvelDataModule->IBDatabase1;
    connection.close();
    connection.setDatabase(QString());
    connection.clearOptions();
    showPages(false);
    showLoggedInItems(false);
}

void TfrmCrossAnalizedata::showPages(bool visible)
{
    // The tab rows follow the page control's visibility and are rebuilt whenever they are shown.
    ui->cxPageControl1->setVisible(visible);
    tabRows_->setVisible(visible);
    if (visible)
        tabRows_->refresh();
}

void TfrmCrossAnalizedata::ActExitExecute()
{
    // close() goes through closeEvent, so unsaved edits are settled first.
    close();
}

void TfrmCrossAnalizedata::cxButton36Click()
{
    // actionexit stays set while close runs, so the goods-group tree ignores the focus changes
    // that closing causes.
    KorvelGlobalVar::actionexit = true;
    // The user may keep the window open when asked about unsaved edits.
    if (!close())
        KorvelGlobalVar::actionexit = false;
}

void TfrmCrossAnalizedata::N3Click()
{
    // The settings are read again after the parameters window, whether it ends normally or throws.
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
    // The same reading that FormCreate runs at start.
    KorvelIni::readConnectionSettings();
}

void TfrmCrossAnalizedata::ActWinHelpExecute()
{
    // No number, so the help file opens at its start.
    openHelp(std::nullopt);
}

void TfrmCrossAnalizedata::showContextHelp()
{
    int context = kMainWindowHelpContext;
    // The first number found walking from the focused widget up through its parents wins. With no
    // focus, or none on the chain, 930 is used, the same as the main window's own number.
    for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget())
        if (const QVariant number = w->property(kHelpContext); number.isValid()) {
            context = number.toInt();
            break;
        }
    openHelp(context);
}

bool TfrmCrossAnalizedata::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on widgets are examined, and only while a menu handler is running, which is
    // when openerHelpContext_ is set.
    if (event->type() != QEvent::KeyPress || !openerHelpContext_ || !watched->isWidgetType())
        return QMainWindow::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QWidget* modal = QApplication::activeModalWidget();
    // The main window's own F1 is its shortcut, which a modal window above it blocks.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || modal == nullptr || modal == this ||
        static_cast<QWidget*>(watched)->window() != modal)
        return QMainWindow::eventFilter(watched, event);
    // The number of the menu item whose handler opened the modal window.
    const int context = *openerHelpContext_;
    platform::ui::guarded([this, context] { openHelp(context); });
    // The key is consumed, so F1 is not handled a second time.
    return true;
}

void TfrmCrossAnalizedata::openHelp(std::optional<int> context)
{
    // The help file path is read from the application property "helpFile". When it is empty, the
    // message names Tavrano2.chm; otherwise it names the path in native form.
    const QString helpFile = QCoreApplication::instance()->property("helpFile").toString();
    if (helpFile.isEmpty() || !QFileInfo(helpFile).isFile()) {
        platform::ui::showMessage(QStringLiteral("Файл справки %1 не найден").arg(
            helpFile.isEmpty() ? QStringLiteral("Tavrano2.chm") : QDir::toNativeSeparators(helpFile)));
        return;
    }
    // The topic travels as the address's fragment, which the viewer opens the file at.
    QUrl topic = QUrl::fromLocalFile(helpFile);
    // Example: for N3, number 162, the address ends in "#162".
    if (context)
        topic.setFragment(QString::number(*context));
    QDesktopServices::openUrl(topic);
}

void TfrmCrossAnalizedata::centreRestoredGeometry()
{
    const QScreen* screen = this->screen();
    if (screen == nullptr)
        return;
    // The window opens maximized; restored, it stands in the middle of its screen
    // instead of wherever the window system first put it.
    setGeometry(platform::ui::restoredGeometry(geometry().size(), minimumSize(), screen->availableGeometry()));
}

void TfrmCrossAnalizedata::N16Click()
{
    platform::ui::openModal<TAboutBox>(this);
}

void TfrmCrossAnalizedata::ActChoiceDataExecute()
{
    platform::ui::openModal<TfrmKorvelSelectData>(this);
}

void TfrmCrossAnalizedata::ABCXYZ1Click()
{
    platform::ui::openModal<TfrmABCXYZ>(this);
}

void TfrmCrossAnalizedata::N64Click()
{
    platform::ui::openModal<TUniFrmCalcWarezZone>(this);
}

namespace {

void openListEditor(QWidget* owner, int kind)
{
    // The global ChoiceDatase is set before the list-editing window opens, and that choice picks
    // the list to edit.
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
    // The global points at this claims module for as long as the list window is open.
    FBDMClaim = claims.get();
    openListEditor(this, ListKindSellers);
}

void TfrmCrossAnalizedata::N38Click()
{
    platform::ui::openModal<TfrmTavranoComplexData>(this);
}

void TfrmCrossAnalizedata::N011Click()
{
    platform::ui::openModal<TUniformCategory>(this);
}

void TfrmCrossAnalizedata::cxBtnCrossRaschodClick()
{
    platform::ui::openModal<TFrmCrossZatarty>(this);
}

void TfrmCrossAnalizedata::N25Click()
{
    platform::ui::openModal<TFrmSellers>(this);
}

void TfrmCrossAnalizedata::N26Click()
{
    platform::ui::openModal<TFrmKorvelSelWares>(this);
}

void TfrmCrossAnalizedata::N23Click()
{
    platform::ui::openModal<TfrmKorvelSelectDocs>(this);
}

void TfrmCrossAnalizedata::N17Click()
{
    platform::ui::openModal<TfrmPlaceAnaliz>(this);
}

void TfrmCrossAnalizedata::N33Click()
{
    platform::ui::openModal<TfrmValCurs>(this);
}

void TfrmCrossAnalizedata::ActWorkingClaimExecute()
{
    platform::ui::openModal<TFrmCustomClaim>(this);
}

void TfrmCrossAnalizedata::N42Click()
{
    platform::ui::openModal<TFrmTavranoWaresToExhibition>(this);
}

void TfrmCrossAnalizedata::N62Click()
{
    platform::ui::openModal<TUniListLevelForWares>(this);
}

void TfrmCrossAnalizedata::N63Click()
{
    platform::ui::openModal<TUniFrmWorkWithLevelofWares>(this);
}

void TfrmCrossAnalizedata::N75Click()
{
    platform::ui::openModal<TUniFrmWaresAndLevelsForShops>(this);
}

void TfrmCrossAnalizedata::N66Click()
{
    platform::ui::openModal<TuniFrmDetailPlaceTeg>(this);
}

void TfrmCrossAnalizedata::N81Click()
{
    platform::ui::openModal<TFrmListManage>(this);
}

void TfrmCrossAnalizedata::N82Click()
{
    platform::ui::openModal<TuniFrmDetailWaresForManager>(this);
}

void TfrmCrossAnalizedata::cxBtnSaveLokupClick()
{
    // The places list is saved under the working directory followed by "DatSh"; no separator is
    // added between them.
    KorvelDataModule->savePlacesList(KorvelGlobalVar::WorkPathDir + QStringLiteral("DatSh"));
}

void TfrmCrossAnalizedata::Excel2Click()
{
    namespace ex = platform::exporting;
    // The user picks the target; a cancelled choice exports nothing.
    const ex::ExportTarget file = ex::askExportTarget(ex::mainWindowPrompt(QStringLiteral("FilesaveExcel"), 1));
    if (!file.cancelled())
        ex::exportPivotDataAs(file, *salesTab_->cxDBPivotGrid1, true, true, true, false);
}

void TfrmCrossAnalizedata::N78Click()
{
    dxComponentPrinterCrossAnal.preview(kSalesCrossTabLink, this);
}

void TfrmCrossAnalizedata::cxButton11Click()
{
    // When several entries matched, the last match would win; the sheet names differ, so at most
    // one can match.
    QWidget* page = ui->cxPageControl1->currentWidget();
    platform::grid::Grid* grid = nullptr;
    for (const TabGrid& tab : kExportGrids)
        if (page && page->objectName() == QLatin1String(tab.sheet))
            grid = page->findChild<platform::grid::Grid*>(QString::fromLatin1(tab.grid));
    auto* view = grid ? qobject_cast<platform::grid::TableView*>(grid->currentView()) : nullptr;
    // Tabs outside kExportGrids, or a current level that is not a table view, export nothing.
    if (view == nullptr)
        return;
    exportGridInChosenType(*view, QStringLiteral("GridToECXEL"), 1, {false, true, true});
}

void TfrmCrossAnalizedata::cxButton23Click()
{
    dxComponentPrinterCrossAnal.preview(kSupplyGridLink, this);
}

void TfrmCrossAnalizedata::cxButton25Click()
{
    dxComponentPrinterCrossAnal.preview(kStockGridLink, this);
}

void TfrmCrossAnalizedata::cxButton26Click()
{
    dxComponentPrinterCrossAnal.preview(kDocumentsGridLink, this);
}

void TfrmCrossAnalizedata::cxBtnOrderPtoductExportClick()
{
    // The order-product grid is exported whatever page is current, with "GridToXML" as the default
    // name.
    exportGridInChosenType(*replenishmentVariant2Tab_->cxGrid3DBOrderProduct, QStringLiteral("GridToXML"), 1,
                           {false, true, true});
}

void TfrmCrossAnalizedata::cxBtnOrderPtoductPrnClick()
{
    dxComponentPrinterCrossAnal.preview(kOrderProductGridLink, this);
}

void TfrmCrossAnalizedata::MenuItem12Click()
{
    // Export works only when the supplier-order, budget or supply sheet is current.
    platform::grid::TableView* view = activeTabView(*ui->cxPageControl1, kDropDownExportGrids);
    if (view == nullptr)
        return;
    exportGridInChosenType(*view, QStringLiteral("GridToXML"), 1, {false, true, true});
}

void TfrmCrossAnalizedata::MenuItem13Click()
{
    platform::grid::TableView* view = activeTabView(*ui->cxPageControl1, kDropDownExportGrids);
    if (view == nullptr)
        return;
    // The text export uses filter 2 and its own options.
    exportGridInChosenType(*view, QStringLiteral("FilesaveTXT"), 2, {true, true, false});
}

void TfrmCrossAnalizedata::MenuItem14Click()
{
    platform::grid::TableView* view = activeTabView(*ui->cxPageControl1, kDropDownExportGrids);
    if (view == nullptr)
        return;
    exportGridInChosenType(*view, QStringLiteral("FilesaveXML"), 3, {true, true, true});
}

void TfrmCrossAnalizedata::cxBtnZPrintClick()
{
    // The current page picks the link: the budget sheet previews cxGridCost, the supplier-order
    // sheet previews cxGrid9, and any other page previews nothing.
    if (ui->cxPageControl1->currentWidget() == ui->cxTabSheet10)
        dxComponentPrinterCrossAnal.preview(kBudgetGridLink, this);
    if (ui->cxPageControl1->currentWidget() == ui->cxTabSheet11)
        dxComponentPrinterCrossAnal.preview(kSupplierOrderGridLink, this);
}

void TfrmCrossAnalizedata::exportGridInChosenType(platform::grid::TableView& view, const QString& defaultName,
                                                  int filterIndex,
                                                  const platform::exporting::GridExportOptions& options)
{
    namespace ex = platform::exporting;
    // Every grid export asks for its file through the same main-window prompt, with the default
    // name and file-type filter given by the caller.
    const ex::ExportTarget file = ex::askExportTarget(ex::mainWindowPrompt(defaultName, filterIndex));
    if (!file.cancelled())
        ex::exportGridAs(file, view, options);
}

void TfrmCrossAnalizedata::exportTurnoverCrossTab(platform::pivot::PivotGrid& grid, int format)
{
    // Indexed by format minus one: 1 is the XLS name, 2 the text name and 3 the XML name.
    static const char* const defaultNames[] = {"FilesaveXLS", "FilesaveTEXT", "FilesavexXML"};
    // Other formats are ignored without asking for a file.
    if (format < 1 || format > 3)
        return;
    namespace ex = platform::exporting;
    const ex::ExportTarget file =
        ex::askExportTarget(ex::mainWindowPrompt(QString::fromLatin1(defaultNames[format - 1]), format));
    if (!file.cancelled())
        ex::exportPivotAs(file, grid, true, true);
}

// MenuItem7, 8 and 9 export the turnover cross-tab as formats 1, 2 and 3.
void TfrmCrossAnalizedata::MenuItem7Click()
{
    exportTurnoverCrossTab(*turnoverTab_->cxDBPivotGrid5, 1);
}

void TfrmCrossAnalizedata::MenuItem8Click()
{
    exportTurnoverCrossTab(*turnoverTab_->cxDBPivotGrid5, 2);
}

void TfrmCrossAnalizedata::MenuItem9Click()
{
    exportTurnoverCrossTab(*turnoverTab_->cxDBPivotGrid5, 3);
}

void TfrmCrossAnalizedata::cxButton48Click()
{
    dxComponentPrinterCrossAnal.preview(kTurnoverCrossTabLink, this);
}

void TfrmCrossAnalizedata::closeEvent(QCloseEvent* event)
{
    // Unsaved edits of the pages are the user's to keep or drop before anything is
    // freed; a failed save keeps the window open with the edits still there.
    bool mayClose = closing_;
    // Edits are settled only on the first close. If settling throws, guarded gives false and the
    // window stays open; a second close, after closing_ is set, skips the question.
    if (!mayClose && !platform::ui::guarded([&] { mayClose = platform::grid::settleEditsBeforeClose(*this); }))
        mayClose = false;
    if (!mayClose) {
        event->ignore();
        return;
    }
    // Cleanup runs before the close is accepted.
    FormClose();
    event->accept();
}

void TfrmCrossAnalizedata::FormClose()
{
    if (closing_)
        return;
    // closing_ is set before any cleanup, so a nested close cannot free the modules twice.
    closing_ = true;
    // The goods-group tree lets go of its list and "Групповой просмотр" is
    // unticked before the modules go, so their emptied lists reload nothing.
    goodsGroupTab_->pageClosing();
    // Receivers of closing run after the goods-group page has let go of its datasets and before
    // any module is freed.
    emit closing();
    // Each module's destructor clears its global; the flag above makes sure each
    // is freed once.
    if (DataModulInit)
        delete DataModulInit;
    // The modules are deleted in this order, each only if its global is still set.
    if (KorvelDataModule)
        delete KorvelDataModule;
    if (FBDataModul)
        delete FBDataModul;
    if (uniFDataModul)
        delete uniFDataModul;
    if (UniDMSelecData)
        delete UniDMSelecData;
    // The window is deleted once the accepted close completes.
    setAttribute(Qt::WA_DeleteOnClose);
}
