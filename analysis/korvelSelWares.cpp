/*
 * Builds the supplier-goods window and ties it to the main data module's IBQrSelWares. The
 * constructor lays out the grid, navigator and buttons, then binds the lookups and dataset when
 * their modules exist and installs a new-record hook. Each activation settles pending changes and
 * reopens the query, "Запомнить" posts and saves the cached updates, and every close passes
 * through closing_, which calls FormClose. lastSupplier_ is refreshed on row changes and read by
 * the new-record hook.
 */
#include "analysis/korvelSelWares.h"

#include "analysis/ReferenceWindowHelpers.h"
#include "data/KorvelData.h"
#include "data/KorvelFBData.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/dataset/cachedsave.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/lookupproperties.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/ui/activation.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/waitcursor.h"
#include "kit/OneViewGrid.h"
#include "kit/PageWidgets.h"
#include "kit/PendingChanges.h"
#include "kit/WindowFrame.h"

#include <QPushButton>

using platform::dataset::Dataset;
using platform::grid::GridColumn;
using platform::grid::SummaryKind;
using platform::grid::TableView;
using PageWidgets::named;
using PageWidgets::u;
using ReferenceWindows::mainModule;

TFrmKorvelSelWares::TFrmKorvelSelWares(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmKorvelSelWares"));
    setWindowTitle(u("Расширенный список поставщиков с товарами"));
    resize(960, 520);
    // The window owns this view and deletes it itself in the destructor.
    TableView& v = *(cxGrid1DBTableView1 = named(new TableView, "cxGrid1DBTableView1"));
    v.beginUpdate();
    v.setColumnAutoWidth(true);
    v.setAppending(true);
    v.setIncrementalSearch(true);
    v.setFooterVisible(true);
    v.setGroupFooterMode(platform::grid::GroupFooterMode::VisibleWhenExpanded);
    GridColumn* supplier = v.createColumn(QStringLiteral("IDSELLER"), u("Поставщик"));
    // The supplier is not typed in; the new-record hook fills it.
    supplier->setEditable(false);
    v.createColumn(QStringLiteral("WARESCODE"), u("Код товара"));
    GridColumn* goods = v.createColumn(QStringLiteral("IDWARSE"), u("Товар"));
    GridColumn* limit = v.createColumn(QStringLiteral("LIMITSUM"), u("Минимальный лимит"));
    auto* working = new platform::grid::ImageComboBoxProperties(this);
    // WORKING value 1 shows "Включить ", 2 shows "Исключить"; new rows get 1.
    working->setItems({{1, u("Включить ")}, {2, u("Исключить")}});
    v.createColumn(QStringLiteral("WORKING"), u("Исключить"))->setProperties(working);
    // The footer sums LIMITSUM over all rows; the group summary sums it per group and shows only
    // while that group is expanded.
    v.addFooterSummary(limit, SummaryKind::Sum, u("\"Общий лимит - :\"###,###,###,##0.00"));
    v.addGroupSummary(limit, SummaryKind::Sum, u("\"Итого по холдингу :\"###,###,###,##0.00"));
    v.setIncrementalSearchColumn(goods);
    v.endUpdate();
    cxGrid1 = OneViewGrid::make("cxGrid1", cxGrid1DBTableView1, this);
    cxDBNavigator1 = named(new platform::grid::RecordNavigator(this), "cxDBNavigator1");

    cxButton2 = named(new QPushButton(u("Запомнить"), this), "cxButton2");
    cxButton1 = named(new QPushButton(u("Выйти"), this), "cxButton1");
    WindowFrame::stack(this, nullptr, cxGrid1, WindowFrame::row({cxDBNavigator1}, {cxButton2, cxButton1}));
    connect(cxButton2, &QPushButton::clicked, this, platform::ui::guardedSlot([this] { cxButton2Click(); }));
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::close);

    // Without FBDataModul the supplier and goods columns get no lookup properties.
    if (FBDataModul != nullptr) {
        supplier->setProperties(FBDataModul->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxClient")));
        goods->setProperties(FBDataModul->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxWares")));
    }
    if (KorvelDataModule != nullptr) {
        Dataset& rows = KorvelDataModule->IBQrSelWares;
        v.setDataSource(&KorvelDataModule->DSSelWares);
        cxDBNavigator1->setDataSource(&KorvelDataModule->DSSelWares);
        connect(&rows, &Dataset::currentRowChanged, this, [this] { rememberSupplier(); });
        // The handler captures this, so the destructor clears it. The supplier comes from the
        // suppliers window when its list is open and non-empty, otherwise lastSupplier_. If
        // neither gives a non-null value, IDSELLER stays unset. Example: with the suppliers list
        // on ID 7 and lastSupplier_ 3, the new row gets 7.
        rows.events.onNewRecord = [this](Dataset& added) {
            QVariant current = lastSupplier_;
            if (UniDMSelecData != nullptr && UniDMSelecData->UniQryListSellers.isActive() &&
                !UniDMSelecData->UniQryListSellers.isEmpty())
                current = UniDMSelecData->UniQryListSellers.fieldByName(QStringLiteral("ID")).value();
            if (current.isValid() && !current.isNull())
                added.fieldByName(QStringLiteral("IDSELLER")).setValue(current);
            added.fieldByName(QStringLiteral("WORKING")).setValue(1);
            added.fieldByName(QStringLiteral("LIMITSUM")).setValue(0);
        };
    }
    platform::ui::onActivated(this, [this] { FormActivate(); });
}

TFrmKorvelSelWares::~TFrmKorvelSelWares()
{
    // Removes the hook that still points at this window.
    if (KorvelDataModule != nullptr)
        KorvelDataModule->IBQrSelWares.events.onNewRecord = nullptr;
    // The view is detached before it is deleted.
    cxGrid1DBTableView1->setDataSource(nullptr);
    delete cxGrid1DBTableView1;
}

void TFrmKorvelSelWares::rememberSupplier()
{
    Dataset& rows = KorvelDataModule->IBQrSelWares;
    // Skips a row being edited or appended, because its IDSELLER is not yet posted. An inactive or
    // empty query has no current row.
    if (rows.isActive() && !rows.isEditing() && !rows.isEmpty()) {
        const QVariant supplier = rows.fieldByName(QStringLiteral("IDSELLER")).value();
        // A null supplier keeps the previous value, so lastSupplier_ holds the last non-null one
        // seen.
        if (!supplier.isNull())
            lastSupplier_ = supplier;
    }
}

void TFrmKorvelSelWares::settlePendingChanges()
{
    TKorvelDataModule& module = mainModule();
    // Posts the grid's pending edit so it counts among the cached changes being settled.
    if (module.IBQrSelWares.isActive())
        cxGrid1DBTableView1->post();
    PendingChanges::settle(module.IBQrSelWares, module.IBTransaction1);
}

void TFrmKorvelSelWares::FormActivate()
{
    platform::dataset::Query& rows = mainModule().IBQrSelWares;
    // Settling comes first because close() would drop unapplied cached changes.
    settlePendingChanges();
    platform::ui::WaitCursor wait;
    rows.close();
    rows.open();
    // The reopened query stands on a new row, so the remembered supplier is taken from it.
    rememberSupplier();
}

void TFrmKorvelSelWares::cxButton2Click()
{
    TKorvelDataModule& module = mainModule();
    // Posting first puts the row still being edited into the cached updates that are saved.
    cxGrid1DBTableView1->post();
    platform::dataset::saveCachedUpdates({&module.IBQrSelWares}, module.IBTransaction1);
}

void TFrmKorvelSelWares::FormClose()
{
    settlePendingChanges();
}

void TFrmKorvelSelWares::done(int result)
{
    // QDialog::done runs only when closing_ allows it. closing_ calls FormClose, and its StayOpen
    // setting keeps the window open when that call fails.
    if (closing_.allowsClose())
        QDialog::done(result);
}
