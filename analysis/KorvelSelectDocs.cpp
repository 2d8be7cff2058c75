/*
 * Shows two linked lists from the main data module, selection types on the left and the document
 * types of the current type on the right, and saves the right list's cached changes on
 * "Запомнить". The constructor builds both grids and the kind buttons, then binds the views only
 * when their data modules exist. Before IBQTSDocs moves to another row, its beforeScroll hook
 * settles the right list, and FormClose settles it again when the window closes. done() lets the
 * dialog finish only through closing_, which holds FormClose, so every way of closing passes
 * through that settle.
 */
#include "analysis/KorvelSelectDocs.h"

#include "analysis/ReferenceWindowHelpers.h"
#include "data/KorvelData.h"
#include "data/KorvelFBData.h"
#include "kit/PageWidgets.h"
#include "kit/PendingChanges.h"
#include "platform/dataset/cachedsave.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/ui/activation.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using platform::dataset::Dataset;
using platform::grid::TableView;
using PageWidgets::named;
using PageWidgets::u;
using ReferenceWindows::mainModule;

TfrmKorvelSelectDocs::TfrmKorvelSelectDocs(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmKorvelSelectDocs"));
    setWindowTitle(u("Соотношение выборки и документов"));
    resize(900, 520);

    cxGrid1 = named(new platform::grid::Grid(this), "cxGrid1");
    cxGrid1->setLevelTabsVisible(false);
    // The left grid edits the selection types: rows can be appended but not deleted, and the
    // hidden ID column still stays bound.
    TableView& groups = *(cxGrid1DBTableView1 = named(new TableView, "cxGrid1DBTableView1"));
    groups.beginUpdate();
    groups.setColumnAutoWidth(true);
    groups.setAppending(true);
    groups.setDeleting(false);
    groups.createColumn(QStringLiteral("ID"), QStringLiteral("ID"))->setVisible(false);
    groups.createColumn(QStringLiteral("NAME"), u("Наименование группы выборки"));
    groups.endUpdate();
    cxGrid1->addLevel(QString(), 0, cxGrid1DBTableView1);

    cxGrid2 = named(new platform::grid::Grid(this), "cxGrid2");
    cxGrid2->setLevelTabsVisible(false);
    TableView& docs = *(cxGrid2DBTableView1 = named(new TableView, "cxGrid2DBTableView1"));
    docs.beginUpdate();
    docs.setColumnAutoWidth(true);
    docs.setAppending(true);
    // IDTYPE is the link to the selection type and stays hidden. IDDOCS gets its lookup editor
    // further down, and only when FBDataModul exists.
    docs.createColumn(QStringLiteral("IDTYPE"), u("Идентификатор выборки"))->setVisible(false);
    platform::grid::GridColumn* document = docs.createColumn(QStringLiteral("IDDOCS"), u("Документ"));
    auto* actions = new platform::grid::ImageComboBoxProperties(this);
    // AACTION stores 1 or 2 and shows them as "плюс" and "минус".
    actions->setItems({{1, u("плюс")}, {2, u("минус")}});
    docs.createColumn(QStringLiteral("AACTION"), u("Действие"))->setProperties(actions);
    docs.endUpdate();
    cxGrid2->addLevel(QString(), 0, cxGrid2DBTableView1);
    cxDBNavigator1 = named(new platform::grid::RecordNavigator(this), "cxDBNavigator1");

    cxRGChoiceSelect = named(new QGroupBox(u("Тип выборки"), this), "cxRGChoiceSelect");
    cxRGChoiceSelectItems = new QButtonGroup(cxRGChoiceSelect);
    auto* kinds = new QHBoxLayout(cxRGChoiceSelect);
    // The buttons get ids 0, 1 and 2 in the listed order, so id 0 is "По типу документа", the one
    // FormActivate checks.
    int index = 0;
    for (const char* kind : {"По типу документа", "По типу статьи", "По типу платежа"}) {
        auto* item = new QRadioButton(u(kind), cxRGChoiceSelect);
        cxRGChoiceSelectItems->addButton(item, index++);
        kinds->addWidget(item);
    }
    connect(cxRGChoiceSelectItems, &QButtonGroup::idClicked, this,
            [this] { cxRGChoiceSelectPropertiesEditValueChanged(); });

    cxButton3 = named(new QPushButton(u("Редактировать"), this), "cxButton3");
    cxButton2 = named(new QPushButton(u("Запомнить"), this), "cxButton2");
    cxButton1 = named(new QPushButton(u("Выйти"), this), "cxButton1");
    auto* right = new QVBoxLayout;
    right->addWidget(cxGrid2, 1);
    right->addWidget(cxDBNavigator1);
    auto* grids = new QHBoxLayout;
    grids->addWidget(cxGrid1, 2);
    grids->addLayout(right, 3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cxRGChoiceSelect);
    bottom->addStretch(1);
    bottom->addWidget(cxButton3);
    bottom->addWidget(cxButton2);
    bottom->addWidget(cxButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grids, 1);
    layout->addLayout(bottom);
    using platform::ui::guardedSlot;
    connect(cxButton3, &QPushButton::clicked, this, guardedSlot([this] { cxButton3Click(); }));
    connect(cxButton2, &QPushButton::clicked, this, guardedSlot([this] { cxButton2Click(); }));
    // "Выйти" calls close directly, which reaches the overridden done through the dialog's reject,
    // so the close guard still runs.
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::close);

    // Each data module is optional here: without it the matching setup is skipped.
    if (FBDataModul != nullptr)
        document->setProperties(
            FBDataModul->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxTypeDocs")));
    if (KorvelDataModule != nullptr) {
        groups.setDataSource(&KorvelDataModule->DSTSDocs);
        docs.setDataSource(&KorvelDataModule->DSSTDocs);
        cxDBNavigator1->setDataSource(&KorvelDataModule->DSSTDocs);
        // The right grid follows the current selection type: its unapplied changes
        // are settled before the type changes, as the reopen would drop them.
        KorvelDataModule->IBQTSDocs.events.beforeScroll = [this](Dataset&) { settlePendingChanges(); };
    }
    platform::ui::onActivated(this, [this] { FormActivate(); });
}

TfrmKorvelSelectDocs::~TfrmKorvelSelectDocs()
{
    // Unhooked first, so a scroll of IBQTSDocs after this window is gone no longer calls into it.
    if (KorvelDataModule != nullptr)
        KorvelDataModule->IBQTSDocs.events.beforeScroll = nullptr;
    // The views were made without a parent, so they are detached from their sources and deleted
    // here.
    cxGrid1DBTableView1->setDataSource(nullptr);
    cxGrid2DBTableView1->setDataSource(nullptr);
    delete cxGrid1DBTableView1;
    delete cxGrid2DBTableView1;
}

void TfrmKorvelSelectDocs::settlePendingChanges()
{
    TKorvelDataModule& module = mainModule();
    // Only the right list, IBQSTDocs, is settled, and on IBTransaction1, the transaction its
    // cached updates are saved with.
    PendingChanges::settle(module.IBQSTDocs, module.IBTransaction1);
}

void TfrmKorvelSelectDocs::FormActivate()
{
    TKorvelDataModule& module = mainModule();
    // Each activation sets the kind back to id 0, whatever was chosen before.
    cxRGChoiceSelectItems->button(0)->setChecked(true);
    // Opening an open list changes nothing: a return from a message keeps the edits.
    module.IBQTSDocs.open();
    module.IBQSTDocs.open();
    module.IBQrListTypePay.open();
}

void TfrmKorvelSelectDocs::FormClose()
{
    TKorvelDataModule& module = mainModule();
    // Grid editors are posted first, so a cell still being typed reaches its dataset before the
    // pending changes are settled.
    cxGrid1DBTableView1->post();
    cxGrid2DBTableView1->post();
    // A selection type still in edit is written before the lists close.
    if (module.IBQTSDocs.isEditing())
        module.IBQTSDocs.post();
    settlePendingChanges();
    module.IBQSTDocs.close();
    module.IBQTSDocs.close();
    module.IBQrListTypePay.close();
}

void TfrmKorvelSelectDocs::cxButton2Click()
{
    TKorvelDataModule& module = mainModule();
    // The cell in edit is posted first; without that its value would stay outside the cached
    // updates being saved.
    cxGrid2DBTableView1->post();
    platform::dataset::saveCachedUpdates({&module.IBQSTDocs}, module.IBTransaction1);
}

void TfrmKorvelSelectDocs::cxButton3Click()
{
    platform::dataset::Query& docs = mainModule().IBQSTDocs;
    // Edit is entered only on an open, non-empty list that is not already in edit, so a second
    // press changes nothing.
    if (docs.isActive() && !docs.isEmpty() && !docs.isEditing())
        docs.edit();
}

void TfrmKorvelSelectDocs::cxRGChoiceSelectPropertiesEditValueChanged() {}

void TfrmKorvelSelectDocs::done(int result)
{
    // The dialog finishes only when closing_ allows it; that guard was built with FormClose and
    // OnFault::StayOpen.
    if (closing_.allowsClose())
        QDialog::done(result);
}
