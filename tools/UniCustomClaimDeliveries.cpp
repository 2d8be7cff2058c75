// The claims window's tab "Доставка": the deliveries' grid with its popup, the
// deliveries read again, and a new delivery for the user to fill.
#include "tools/UniCustomClaim.h"

#include "data/UniDataOfClaim.h"
#include "platform/grid/editors.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/ui/guard.h"
#include "tools/UniCustomClaimShared.h"
#include "ui_UniCustomClaim.h"

#include <QAction>
#include <QMenu>

using platform::dataset::Dataset;
using platform::grid::TableView;
using namespace claimwindow;

void TFrmCustomClaim::setUpDeliveriesView()
{
    TFBDMClaim& m = module();
    // The deliveries view takes slot 3 of views_ and is published as cxGrid3DBTableViewEditClaim.
    TableView* view = newView(views_[3], cxGrid3DBTableViewEditClaim, "cxGrid3DBTableViewEditClaim");
    column(*view, "ID", "", false);
    column(*view, "ANUMBER", "Наименование доставки");
    column(*view, "ADATE", "Дата заявки транспорта");
    column(*view, "ATRANSPORT", "Транспортная компания");
    column(*view, "TYPEEXPEDITIONS", "Тип экспедирования");
    column(*view, "BRUTTO", "Вес брутто");
    column(*view, "NETTO", "Вес нетто");
    column(*view, "ASUM", "Строимость доставки в руб.");
    column(*view, "DISCRIPTION", "Комментарии");
    // Rows cannot be inserted or appended from the grid itself; a new delivery starts only from
    // the popup's AddTransportOrderForClaim.
    view->setInserting(false);
    view->setAppending(false);

    setProperties(*view, {"ADATE"}, new platform::grid::DateEditProperties(this));
    setProperties(*view, {"BRUTTO", "NETTO"}, weightEdit(this));
    setProperties(*view, {"ASUM"}, moneyEdit(this));
    // The transport company column shows the ANAME of UniDSListTransport for the stored ID.
    setProperties(*view, {"ATRANSPORT"}, listLookup(this, &m.UniDSListTransport, "ID", "ANAME"));
    auto* kinds = new platform::grid::ImageComboBoxProperties(this);
    // TYPEEXPEDITIONS stores the codes 1 to 5, and the combo shows the matching kind of transport
    // for each.
    kinds->setItems({{1, u("Контейнер-море")},
                     {2, u("Контейнер-автофура")},
                     {3, u("Автофура")},
                     {4, u("Малогабаритный транспорт")},
                     {5, u("Авиаперевозка")}});
    setProperties(*view, {"TYPEEXPEDITIONS"}, kinds);
    // Both weights and the delivery cost are summed in the footers with the shared money format.
    for (const char* field : {"BRUTTO", "NETTO", "ASUM"})
        sumFooter(*view, field, kSumFormat);

    showOnGrid(view, &m.UniSTransportOder, ui->cxGridTransport, ui->cxNavigatorTransport);
    // A delivery is added to a claim through the popup, which keys it; not from the grid.
    ui->cxNavigatorTransport->button(platform::grid::RecordNavigator::Insert)->setVisible(false);

    QMenu* popup = viewPopup(view, this, "PopupMenuTransport");
    AddTransportOrderForClaim = popup->addAction(u("Добавление доставки к заявке"));
    AddTransportOrderForClaim->setObjectName(QStringLiteral("AddTransportOrderForClaim"));
    connect(AddTransportOrderForClaim, &QAction::triggered, this,
            platform::ui::guardedSlot([this] { AddTransportOrderForClaimExecute(); }));
}

void TFrmCustomClaim::ActChoiceOderOfTransportForClaimExecute()
{
    reread(module().UniTransportOder);
}

void TFrmCustomClaim::AddTransportOrderForClaimExecute()
{
    Dataset& deliveries = module().UniTransportOder;
    // The deliveries dataset is opened first when it is closed, so the insert has an open dataset
    // to go into. The new row is left in insert for the user to fill and post from the grid.
    if (!deliveries.isActive())
        deliveries.open();
    deliveries.insert();
}
