// The claims window's tab "Инвойсы(счет)": the invoice list's grid with its popup, the
// invoices of the period or of the current claim, the price recalculation of an
// invoice, an invoice added to or taken out of a supply, and the invoice merging.
#include "tools/UniCustomClaim.h"

#include "data/UniDataOfClaim.h"
#include "platform/format/datetext.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/waitcursor.h"
#include "tools/UniCustomClaimShared.h"
#include "tools/UniClaimSelectInvoice.h"
#include "ui_UniCustomClaim.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QMenu>
#include <QSplitter>

using platform::grid::TableView;
using namespace claimwindow;

namespace {

// The invoice list of the period, and of the current claim only.
const QString kInvoicesOfPeriod =
    QStringLiteral("SELECT * FROM  VC_CLAIM_INVOICE vc where vc.Adate between :indate1 and :indate2");
// Used while "Связать с поставками" is ticked: only the invoices linked through vc_claimandinvoice
// to the master's IDCLAIM, still limited to the period.
const QString kInvoicesOfClaim = QStringLiteral(
    "SELECT * FROM  VC_CLAIM_INVOICE t inner join vc_claimandinvoice v on v.IDINVOICE=t.IDINVOICE  Where "
    "v.IDCLAIM=:IDCLAIM and  t.Adate between :indate1 and :indate2");

QString recalculation(const QDate& date, int currency, int invoice, int mode)
{
    // Builds one procedure call. For currency 3, invoice 15 and mode 2 this gives "execute
    // procedure VC_CHANGEPRICEOFCLAIM(1,<date>,3,15,2);", with the date written by sqlDateLiteral.
    return QStringLiteral("execute procedure VC_CHANGEPRICEOFCLAIM(1,") +
           platform::format::sqlDateLiteral(date) + QLatin1Char(',') + QString::number(currency) +
           QLatin1Char(',') + QString::number(invoice) + QLatin1Char(',') + QString::number(mode) +
           QStringLiteral(");");
}

} // namespace

void TFrmCustomClaim::setUpInvoicesView()
{
    TFBDMClaim& m = module();
    // The invoice view takes slot 1 of views_ and is published as cxGridDBTBLListOfInvoice, which
    // the popup actions read for the focused invoice.
    TableView* view = newView(views_[1], cxGridDBTBLListOfInvoice, "cxGridDBTBLListOfInvoice");
    column(*view, "IDINVOICE", "", false);
    column(*view, "ANAME", "Наименование заявки(инвойса)");
    column(*view, "ADATE", "Дата получения(инвойса)");
    column(*view, "BDATE", "Дата оплаты(инвойс)");
    column(*view, "IDSELLER", "Продавец");
    column(*view, "IDCUSTOMER", "Покупатель");
    column(*view, "ASUM", "Сумма");
    column(*view, "ACODEVAV", "Код вал.");
    column(*view, "ASUM2", "Сумма в нац. вал.");
    // ORDERENABLE is set by the supply popup items ('Y' on adding, 'N' on removal), so the grid
    // keeps it read-only.
    column(*view, "ORDERENABLE", "Поставка")->setEditable(false);
    view->setInserting(false);
    view->setAppending(false);
    view->setIncrementalSearch(true);

    setProperties(*view, {"ADATE", "BDATE"}, new platform::grid::DateEditProperties(this));
    setProperties(*view, {"ASUM", "ASUM2"}, moneyEdit(this));
    setLookup(*view, "IDSELLER", "cxEditRepLookupFIBPlusLookupComboBoxLookupSellers");
    setLookup(*view, "IDCUSTOMER", "cxEditRepLookupFIBPlusLookupComboBoxFirm");
    setLookup(*view, "ACODEVAV", "cxEditRepLookupFIBPlusLookupComboBoxListVal");
    sumFooter(*view, "ASUM", kSumFormat);
    sumFooter(*view, "ASUM2", kSumFormat);

    showOnGrid(view, &m.UniDSListInvoice, ui->cxGridInvoice, ui->cxNavigatorInvoice);
    // New invoices do not come from this grid: inserting, appending and the navigator's insert
    // button are all off.
    ui->cxNavigatorInvoice->button(platform::grid::RecordNavigator::Insert)->setVisible(false);

    QMenu* popup = viewPopup(view, this, "PopupMenuInvoices");
    QAction* unlink = named(popup->addAction(u("Удалить поставку")), "N3");
    unlink->setToolTip(u("Удалить связь между заявкой и поставкой товара"));
    QAction* link = named(popup->addAction(u("Добавить в поставку")), "N4");
    link->setToolTip(u("Связать данную заявку с определенной поставкой товара"));
    QAction* merge = named(popup->addAction(u("Объединить инвойсы")), "N5");
    connect(unlink, &QAction::triggered, this,
            platform::ui::guardedSlot([this] { DeleteFromSupplyClick(); }));
    connect(link, &QAction::triggered, this, platform::ui::guardedSlot([this] { AddToSupplyClick(); }));
    connect(merge, &QAction::triggered, this, platform::ui::guardedSlot([this] { MergeInvoicesClick(); }));

    // The second grid under the splitter shows nothing; the invoices take the room.
    ui->cxSplitter1->setStretchFactor(0, 4);
    ui->cxSplitter1->setStretchFactor(1, 1);
    // The empty view gives cxGrid2 one level with its tabs hidden, so the lower pane shows an
    // empty grid.
    auto* empty = newView("cxGrid2DBTableView1");
    empty->setParent(ui->cxGrid2);
    ui->cxGrid2->addLevel(QString(), 0, empty);
    ui->cxGrid2->setLevelTabsVisible(false);
}

void TFrmCustomClaim::ChoiceListOfInvoiceClick()
{
    const platform::ui::WaitCursor wait;
    TFBDMClaim& m = module();
    m.UniQryListInvoice.close();
    // In linked mode the list follows UniQryDSCrossClAndInv, so that dataset is opened first to
    // give the list a master row.
    if (m.UniQryListInvoice.masterSource() != nullptr && !m.UniQryDSCrossClAndInv.isActive())
        m.UniQryDSCrossClAndInv.open();
    // The period comes from the begin and end date edits; both query texts use the same two
    // parameters.
    m.UniQryListInvoice.paramByName(QStringLiteral("INDATE1")).setDate(ui->cxDateEditBegin->value());
    m.UniQryListInvoice.paramByName(QStringLiteral("INDATE2")).setDate(ui->cxDateEditEnd->value());
    m.UniQryListInvoice.open();
}

void TFrmCustomClaim::LinkInvoicesToClaimsClick()
{
    TFBDMClaim& m = module();
    m.UniQryListInvoice.close();
    if (ui->cxCheckBox1->isChecked()) {
        // The link dataset is closed while the master changes and is reopened only when the claim
        // list is open, since it follows the claims. The invoice list itself stays closed until
        // ChoiceListOfInvoiceClick.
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

void TFrmCustomClaim::recalculatePrices(int mode)
{
    const TableView& view = *cxGridDBTBLListOfInvoice;
    // Without a focused invoice nothing runs; otherwise the currency, id and date all come from
    // the focused row.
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
    // Only datasets that are already open are read again, the links first because in linked mode
    // the invoice list follows them; closed ones stay closed.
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
    // The delete removes every link of the invoice, whichever claim it belongs to. The invoice is
    // then marked free with ORDERENABLE 'N', the change is committed and the lists are read again.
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
    // The claim is checked before the invoice, so with neither focused the claim message is the
    // one shown.
    if (!hasFocusedRow(claimsView))
        throw platform::AppError(u("Не выбрана заявка"));
    if (!hasFocusedRow(invoices))
        throw platform::AppError(u("Не определены данные по Инвойсу"));
    const int claimId = integerOf(focusedValue(claimsView, "ID"));
    const int invoiceId = integerOf(focusedValue(invoices, "IDINVOICE"));
    TFBDMClaim& m = module();
    const QString claim = QString::number(claimId);
    const QString invoice = QString::number(invoiceId);
    // The count stops a second link row for the same claim and invoice; a pair already linked only
    // gets a message.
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
    // A new pair gets its link row and the invoice is marked 'Y', both committed together before
    // the lists are read again.
    runScript({QStringLiteral("insert into vc_claimandinvoice (IDCLAIM, IDINVOICE) values (") + claim +
                   QLatin1Char(',') + invoice + QStringLiteral(");"),
               QStringLiteral("Update VC_CLAIM_INVOICE v set v.ORDERENABLE='Y' Where v.IDINVOICE=") +
                   invoice + QLatin1Char(';'),
               QStringLiteral("Commit;")});
    rereadLinks();
}

void TFrmCustomClaim::MergeInvoicesClick()
{
    // Merging runs in its own modal window; nothing here is read again after it closes.
    platform::ui::openModal<TUniFrmClaimSelectInvoice>(this);
}
