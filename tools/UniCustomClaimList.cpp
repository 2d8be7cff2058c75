// The claims window's tab "Список заявок": the claim list's grid with its popup, the
// claims of the period, the claim picks, and the customs documents formed from the
// focused claim.
#include "tools/UniCustomClaim.h"

#include "data/UniDataOfClaim.h"
#include "platform/grid/editors.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/waitcursor.h"
#include "tools/UniCustomClaimShared.h"
#include "ui_UniCustomClaim.h"

#include <QAction>
#include <QMenu>

using platform::grid::TableView;
using namespace claimwindow;

// Builds the claim list's grid over UniDSSelectListOfClaim. The four form dates share one date
// editor and the weights share a calculator editor with footer sums. The delivery column is a
// drop-down over UniSTransportOder, keyed by ID and showing ANUMBER.
void TFrmCustomClaim::setUpClaimsView()
{
    TFBDMClaim& m = module();
    TableView* view = newView(views_[0], cxGridDBTableViewListClaims, "cxGridDBTableViewListClaims");
    // The key, author and time fields are built hidden; the pick and customs handlers below read
    // ID through this view.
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

    setProperties(*view, {"DATA2", "DATA3", "DATA4", "DATA5"}, new platform::grid::DateEditProperties(this));
    setProperties(*view, {"NETTO", "BRUTTO"}, weightEdit(this));
    setProperties(*view, {"IDTRANSPORT"}, listLookup(this, &m.UniSTransportOder, "ID", "ANUMBER"));
    sumFooter(*view, "NETTO", kSumFormat);
    sumFooter(*view, "BRUTTO", kSumFormat);

    showOnGrid(view, &m.UniDSSelectListOfClaim, ui->cxGridListClaims, ui->cxNavigatorListClaims);

    QMenu* popup = viewPopup(view, this, "PopupMenuClaims");
    QAction* first = named(popup->addAction(u("Первая заявка")), "N1");
    QAction* second = named(popup->addAction(u("Вторая(для сравнения) заявка")), "N2");
    second->setVisible(false);
    connect(first, &QAction::triggered, this, platform::ui::guardedSlot([this] { FirstClaimClick(); }));
    connect(view, &TableView::cellDoubleClicked, this,
            platform::ui::guardedSlot([this] { ClaimDoubleClick(); }));
}

// Rereads the claims for the period in the two date editors. UniQryDSCrossClAndInv is closed
// before the claim list and opened after it, so it is never open while the list is closed or still
// holds the old period.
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

// Takes the focused claim as the first one, but only while the claim grid has focus and a data row
// is focused. The number keeps its first 10 characters, so N_12345678901 becomes N_12345678.
void TFrmCustomClaim::FirstClaimClick()
{
    TableView& view = *cxGridDBTableViewListClaims;
    if (!view.isFocused() || !hasFocusedRow(view))
        return;
    RIndex = view.focusedRowIndex();
    IdClaim1 = integerOf(focusedValue(view, "ID"));
    ClaimNumber1 = focusedValue(view, "ANUMBER").toString().left(10);
}

// Records the double-clicked claim in RIndex, IdClaimE and ClaimNumberE; unlike FirstClaimClick,
// it does not need the grid to have focus.
void TFrmCustomClaim::ClaimDoubleClick()
{
    TableView& view = *cxGridDBTableViewListClaims;
    if (!hasFocusedRow(view))
        return;
    RIndex = view.focusedRowIndex();
    IdClaimE = integerOf(focusedValue(view, "ID"));
    ClaimNumberE = focusedValue(view, "ANUMBER").toString().left(10);
}

// Runs UniSPFormDocForCustom for the focused claim and its weights. Only empty weights are
// refused; a weight of 0 passes.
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
    // The update transaction is started only when idle, and commitRetaining commits while keeping
    // it open for the next call.
    if (!tr.isActive())
        tr.start();
    form.param(QStringLiteral("INIDCLAIM")).setInt32(claim);
    form.param(QStringLiteral("INWEIGHTNET")).setDouble(net.toDouble());
    form.param(QStringLiteral("INWEIGHTBRUT")).setDouble(gross.toDouble());
    form.execute();
    tr.commitRetaining();
}
