// The supplier claims window "Заявки на товар" as a whole: making and freeing its claims
// module, building its tabs, its menus and actions and their wiring to the buttons,
// the script runner every tab uses, and the question about edits left open when it
// closes. Each tab's grid and operations live in a file of their own.
#include "tools/UniCustomClaim.h"

#include "analysis/UniWorkingForListTbl.h"
#include "data/ScriptRun.h"
#include "data/UniDataOfClaim.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "tools/UniCustomClaimShared.h"
#include "ui_UniCustomClaim.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using platform::dataset::Dataset;
using namespace claimwindow;

// FormCreate runs under the guard, so a failure there leaves the window built but possibly without
// its module.
TFrmCustomClaim::TFrmCustomClaim(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TFrmCustomClaim>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    cxSpreadSheet1 = ui->cxSpreadSheet1;
    platform::ui::guarded([this] { FormCreate(); });
}

TFrmCustomClaim::~TFrmCustomClaim()
{
    // Every view is detached before claims_ is reset below.
    for (auto& view : views_)
        if (view)
            view->setDataSource(nullptr);
    // The global is cleared only while it still points at this window's module, and before the
    // reset, so it never points at a freed module.
    if (FBDMClaim == claims_.get())
        FBDMClaim = nullptr;
    claims_.reset();
}

TFBDMClaim& TFrmCustomClaim::module() const
{
    // Reached when FormCreate did not make the module; runScript and the tabs then fail with this
    // message.
    if (!claims_)
        throw platform::AppError(QStringLiteral("Модуль заявок не создан"));
    return *claims_;
}

void TFrmCustomClaim::FormCreate()
{
    claims_ = std::make_unique<TFBDMClaim>();
    // Published before the tabs are set up; the invoice-selection window reads FBDMClaim and
    // throws without it.
    FBDMClaim = claims_.get();
    TFBDMClaim& m = *claims_;
    // The customs lines start with every line of every claim, no master.
    m.UniFBDSCustomDoc.sql().setText(kCustomDocText);
    // With no master the customs lines are not filtered by the current claim.
    m.UniFBDSCustomDoc.setMasterSource(nullptr);

    setUpClaimsView();
    setUpInvoicesView();
    setUpLinesView();
    setUpDeliveriesView();
    setUpCustomsView();
    setUpCustomEdits();
    // setUpMenus creates the actions that connectControls connects, so it must run first, or the
    // connections would have a null sender.
    setUpMenus();
    connectControls();

    const QDate today = QDate::currentDate();
    // The period defaults to the last 90 days, such as from 90 days back up to today.
    ui->cxDateEditBegin->setValue(today.addDays(-90));
    ui->cxDateEditEnd->setValue(today);
    ui->cxPageControl1->setCurrentWidget(ui->cxTabSheet2);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFrmCustomClaim::setUpMenus()
{
    QMenuBar* bar = ui->MainMenu1;
    QMenu* lists = named(bar->addMenu(u("Справочники")), "N14");
    struct Item
    {
        const char* name;
        const char* caption;
        int kind;
    };
    // Each item carries the kind that openListEditor stores before opening the list editor.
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
        // Copied per item so each action's lambda keeps its own kind.
        const int kind = item.kind;
        connect(action, &QAction::triggered, this,
                platform::ui::guardedSlot([this, kind] { openListEditor(kind); }));
    }
    QAction* exit = named(bar->addAction(u("Выход")), "N21");
    // close on a dialog ends in done, so leaving through this item also settles the open edits.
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
    // The pop-ups are parented to the window and kept in no member.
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
    // A plain click on cxButton4 runs the price-and-sum recalculation; the menu offers the
    // sum-only one.
    ui->cxButton4->setDefaultAction(ActCalcPriceOfTypeVal);

    auto* exports = new QMenu(this);
    exports->setObjectName(QStringLiteral("PopupMenuExport"));
    QAction* excel = named(exports->addAction(QStringLiteral("Excel")), "N22");
    named(exports->addAction(u("Текст")), "N23");
    named(exports->addAction(QStringLiteral("XML")), "N24");
    QAction* print = named(exports->addAction(u("Печать")), "N25");
    ui->cxButton12->setMenu(exports);
    // The button opens its menu on the first press, with no default action.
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
    // The button triggers the action, so both reach the same guarded handler.
    connect(ui->cxButton1, &QPushButton::clicked, ActChoiceListOfClaim, &QAction::trigger);
    connect(ui->cxButton9, &QPushButton::clicked, this, guardedSlot([this] { FormDocForCustomClick(); }));
    connect(ui->cxButton2, &QPushButton::clicked, this, guardedSlot([this] { ChoiceListOfInvoiceClick(); }));
    connect(ui->cxButton3, &QPushButton::clicked, this, guardedSlot([this] { WriteClaimClick(); }));
    // cxButton3 and cxButton6 both write the claim.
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
    // Both check boxes share one handler, which receives the clicked box's new state.
    connect(ui->cxCheckBox3, &QCheckBox::clicked, this,
            guardedSlot([this](bool on) { SynchronizeBoxClick(on); }));
    connect(ui->cxCheckBox4, &QCheckBox::clicked, this,
            guardedSlot([this](bool on) { SynchronizeBoxClick(on); }));
    connect(ui->cxButton10, &QPushButton::clicked, this, guardedSlot([this] { ChoiceCustomDocClick(); }));
    connect(ui->cxButton11, &QPushButton::clicked, this,
            guardedSlot([this] { RecalcWeightsAndPricesClick(); }));
    connect(ui->cxCheckBox5, &QCheckBox::clicked, this, guardedSlot([this] { LinkCustomDocClick(); }));
    // Either radio button calls LinkKindChanged, which reads the current choice itself.
    connect(ui->cxRadioGroup1Item100, &QRadioButton::clicked, this,
            guardedSlot([this] { LinkKindChanged(); }));
    connect(ui->cxRadioGroup1Item200, &QRadioButton::clicked, this,
            guardedSlot([this] { LinkKindChanged(); }));
    connect(ui->cxButton13, &QPushButton::clicked, this, guardedSlot([this] { OpenSpreadsheetClick(); }));
    // cxButton16 and the export menu's "Печать" share one print handler.
    connect(ui->cxButton16, &QPushButton::clicked, this, guardedSlot([this] { PrintCustomDocClick(); }));
}

void TFrmCustomClaim::runScript(const QStringList& statements)
{
    // Every tab's script goes through the module's UniScriptClaim; module() throws when there is
    // none.
    ScriptRun::run(module().UniScriptClaim, statements);
}

void TFrmCustomClaim::openListEditor(int kind)
{
    // ChoiceDatase is set before the modal editor is opened.
    ChoiceDatase = kind;
    platform::ui::openModal<TUniFrmForListTbl>(this);
}

void TFrmCustomClaim::settleOpenEdits()
{
    // settled_ keeps a second done call, after a successful first one, from asking again; without
    // a module there is nothing to settle.
    if (settled_ || !claims_)
        return;
    settled_ = true;
    TFBDMClaim& m = *claims_;
    std::vector<Dataset*> editing;
    // Only these five datasets are checked for a pending edit.
    for (Dataset* d :
         std::initializer_list<Dataset*>{&m.UniQrySelectListOfClaim, &m.UniQryListInvoice, &m.UniQryEditClaim,
                                         &m.UniTransportOder, &m.UniFBDSCustomDoc})
        if (d->isEditing())
            editing.push_back(d);
    if (editing.empty())
        return;
    // One question covers every editing dataset: Yes posts them all, No cancels them all.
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
    // guarded returns false when settleOpenEdits threw, for instance when a post fails.
    if (!platform::ui::guarded([this] { settleOpenEdits(); })) {
        // The edit could not be written: the window stays open with it.
        settled_ = false;
        return;
    }
    // Reached after a successful settle or when nothing was in edit; settled_ stays set.
    QDialog::done(result);
}
