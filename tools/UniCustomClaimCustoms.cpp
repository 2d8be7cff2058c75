// The claims window's tab "Документы для оформления ГТД": the customs lines' grid with
// its popup, print link and the four edits of the current line, the lines linked to
// the claims or the invoices, the weights and prices recalculated, their export and
// printing, the quantity synchronisation with the claims' lines, and the invoices
// printed per customs declaration.
#include "tools/UniCustomClaim.h"

#include "data/UniDMpFBSelectData.h"
#include "data/UniDataOfClaim.h"
#include "platform/dataset/field.h"
#include "platform/export/getfilename.h"
#include "platform/export/gridexport.h"
#include "platform/format/datetext.h"
#include "platform/grid/editors.h"
#include "platform/grid/tableview.h"
#include "platform/print/gridprint.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/waitcursor.h"
#include "tools/UniCustomClaimShared.h"
#include "tools/InvoiceGTDReport.h"
#include "ui_UniCustomClaim.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QMenu>
#include <QRadioButton>
#include <optional>

using platform::dataset::Dataset;
using platform::grid::TableView;
using namespace claimwindow;

namespace {

// Weights in the footers show three decimals with thousands grouping, so 1234.5 shows as
// 1,234.500.
const QString kWeightFormat = QStringLiteral("###,###,###,##0.000");

// The trigger that carries confirmed quantities into the customs lines, switched
// on or off.
QString synchronizeTrigger(bool active)
{
    // The SET TERM pair switches the script terminator to ^ around the statement, so the
    // semicolons inside the trigger body do not end it early. After each update of a claim line
    // whose aquantity changed, the trigger writes the new quantity into QUANTITYED of every
    // customs line with the same claim id and goods id. Only the active/inactive word differs
    // between the two forms.
    return QStringLiteral("SET TERM ^ ; CREATE OR ALTER trigger vc_claim_wares_au0 for vc_claim_wares ") +
           (active ? QStringLiteral("active") : QStringLiteral("inactive")) +
           QStringLiteral(
               " after update position 0 AS begin /* Синхронизация изменений в таблице детализация "
               "заявок и документы ГТД */ if (old.aquantity <> new.aquantity) then update "
               "vc_firstgtddoc f set  f.quantityed=new.aquantity where f.idclaim=old.id and "
               "f.idwares=old.idwares; end ^ SET TERM ; ^");
}

} // namespace

void TFrmCustomClaim::setUpCustomsView()
{
    TFBDMClaim& m = module();
    // The customs view takes slot 4 of views_ and is published through cxGridDBTableViewCustomDoc,
    // which the export, the printing and the declaration list read.
    TableView* view = newView(views_[4], cxGridDBTableViewCustomDoc, "cxGridDBTableViewCustomDoc");
    column(*view, "IDCLAIM", "Заявка", false);
    column(*view, "IDUNI", "", false);
    // Goods and article are fixed on a customs line; the other columns stay editable in the grid.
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
    // Lines are fixed from the row indicator's popup.
    view->setIndicatorVisible(true);
    view->setRowFixing(true);

    setProperties(*view, {"PRICE", "ASUM"}, moneyEdit(this));
    setLookup(*view, "IDWARES", "cxEditRepLookupFIBPlusLookupComboBoxWaresForCustom");
    setLookup(*view, "CODESELLER", "cxEditRepLookupFIBPlusLookupComboBoxLookupSellers");
    setLookup(*view, "COUNTRYINIT", "cxEditRepLookupFIBPlusLookupComboBoxListCountries");
    setLookup(*view, "MANUFACTORY", "cxEditRepLookupFIBPlusLookupComboBoxListFactories");
    setLookup(*view, "BREND", "cxEditRepLookupFIBPlusLookupComboBoxListBrends");
    // The material column gets its list lookup only when the selection data module exists;
    // otherwise IDLEVEL3 gets no lookup and the level list is not opened.
    if (UniDMSelecData != nullptr) {
        setProperties(*view, {"IDLEVEL3"},
                      listLookup(this, &UniDMSelecData->DSLookupWlevel3, "IDLEVEL", "NAME"));
        // The goods-levels window opens the level lists when it loads; this grid needs
        // its list whether or not that window was opened first.
        UniDMSelecData->pFIBDSLookupWlevel3.open();
    }
    // The amount is summed with the shared money format, and both weights with the three-decimal
    // weight format.
    sumFooter(*view, "ASUM", kSumFormat);
    sumFooter(*view, "WEIGHTBRUT", kWeightFormat);
    sumFooter(*view, "WEIGHTNET", kWeightFormat);

    showOnGrid(view, &m.UniDSCustomDoc, ui->cxGridCustomDoc, ui->cxNavigatorCustomDoc);

    // Both popup items go through PrintInvoiceGTD and differ only in the report name they pass.
    QMenu* popup = viewPopup(view, this, "PopupMenuCustomDoc");
    QAction* invoice = named(popup->addAction(u("Печать счет-фактуры")), "N12");
    QAction* invoice2 = named(popup->addAction(u("Печать счет-фактуры2")), "N13");
    connect(invoice, &QAction::triggered, this,
            platform::ui::guardedSlot([this] { PrintInvoiceGTD(QStringLiteral("InvoiceGTD")); }));
    connect(invoice2, &QAction::triggered, this,
            platform::ui::guardedSlot([this] { PrintInvoiceGTD(QStringLiteral("InvoiceGTD2")); }));

    // The customs grid prints landscape on Letter, fitted to the page width.
    platform::print::PrintLink& link = platform::print::addViewLink(dxComponentPrinter1, view);
    // The page setup belongs to the link just added for this view, so it applies to printing this
    // grid.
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
    // Fields and edits are paired by index: PRICEGTD to the price edit, QUANTITYGTD to the
    // quantity edit, NETTOGTD and BRUTTOGTD to the two weight edits; customEdits_ keeps the four
    // in that order.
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
            // With the customs dataset closed or empty, the edit is cleared and disabled, so
            // nothing can be typed for a missing line; a NULL field shows as an empty edit rather
            // than zero.
            if (!docs.isActive() || docs.isEmpty()) {
                edit->setValue(std::nullopt);
                edit->setEnabled(false);
                return;
            }
            edit->setEnabled(true);
            const platform::dataset::Field& f = docs.fieldByName(field);
            edit->setValue(f.isNull() ? std::nullopt : std::optional<double>(f.asDouble()));
        };
        // The edit refreshes when the current line moves, when a row's data changes, when the
        // dataset opens or closes and when its data is reset, so it follows the current line.
        for (auto signal :
             {&platform::dataset::DataSource::currentRowChanged, &platform::dataset::DataSource::rowChanged})
            connect(&m.UniDSCustomDoc, signal, edit, [show](int) { show(); });
        connect(&m.UniDSCustomDoc, &platform::dataset::DataSource::activeChanged, edit,
                [show](bool) { show(); });
        connect(&m.UniDSCustomDoc, &platform::dataset::DataSource::dataReset, edit, show);
        connect(edit, &platform::grid::CalcEdit::valueChanged, this,
                platform::ui::guardedSlot([edit, field, &docs] {
                    // Typing while no line is current is ignored.
                    if (!docs.isActive() || docs.isEmpty())
                        return;
                    platform::dataset::Field& f = docs.fieldByName(field);
                    const std::optional<double> value = edit->value();
                    const QVariant now = value ? QVariant(*value) : QVariant();
                    // A value equal to the field's, such as the one show has just put into the
                    // edit, makes no edit or post, so refreshing the edit does not write the row
                    // back.
                    if (f.value() == now)
                        return;
                    // The dataset goes into edit only when it is not already editing, and the
                    // change is posted at once, so each typed value is written immediately; an
                    // emptied edit writes NULL.
                    if (!docs.isEditing())
                        docs.edit();
                    f.setValue(now);
                    docs.post();
                }));
        // The first call sets each edit from the dataset's state at set-up, before any signal
        // arrives.
        show();
    }
}

void TFrmCustomClaim::ChoiceCustomDocClick()
{
    // Reads the customs lines again with the text and master that LinkCustomDocClick last set.
    reread(module().UniFBDSCustomDoc);
}

void TFrmCustomClaim::LinkCustomDocClick()
{
    TFBDMClaim& m = module();
    platform::dataset::Query& docs = m.UniFBDSCustomDoc;
    // The query is closed before its text and master change and is left closed;
    // ChoiceCustomDocClick opens it again.
    docs.close();
    // Without "Включить связь" the lines use the base text and follow no master, so all of them
    // come back.
    if (!ui->cxCheckBox5->isChecked()) {
        docs.sql().setText(kCustomDocText);
        docs.setMasterSource(nullptr);
        return;
    }
    // Linked to claims: the join treats a customs line's IDCLAIM as an invoice id and keeps the
    // lines of every invoice linked to the current claim of UniDSSelectListOfClaim, matched on its
    // ID. For example, claim 7 linked to invoices 12 and 15 gives the lines whose IDCLAIM is 12 or
    // 15.
    if (ui->cxRadioGroup1Item100->isChecked()) {
        docs.sql().setText(kCustomDocText +
                           QStringLiteral(" inner join VC_CLAIMANDINVOICE f on f.idinvoice=vf.idclaim where "
                                          "f.IDCLAIM=:ID"));
        docs.setMasterSource(&m.UniDSSelectListOfClaim);
        docs.setMasterFields(QStringLiteral("ID"), QStringLiteral("ID"));
    } else if (ui->cxRadioGroup1Item200->isChecked()) {
        // Linked to invoices: the lines whose IDCLAIM equals the IDINVOICE of the current row of
        // UniDSListInvoice.
        docs.sql().setText(kCustomDocText + QStringLiteral(" where vf.idclaim=:IDINVOICE"));
        docs.setMasterSource(&m.UniDSListInvoice);
        docs.setMasterFields(QStringLiteral("IDINVOICE"), QStringLiteral("IDINVOICE"));
    }
}

void TFrmCustomClaim::LinkKindChanged()
{
    // A kind change while the link is off needs nothing here; the kind is read when the link is
    // next switched on.
    if (!ui->cxCheckBox5->isChecked())
        return;
    // With the link on, changing the kind switches the link off: the box is unticked and the query
    // gets its unlinked text, so the user ticks the box again to apply the new kind.
    ui->cxCheckBox5->setChecked(false);
    LinkCustomDocClick();
}

void TFrmCustomClaim::RecalcWeightsAndPricesClick()
{
    // The current claim: the claim of the customs grid's current line (an invoice id).
    Dataset& docs = module().UniFBDSCustomDoc;
    if (!docs.isActive() || docs.isEmpty())
        throw platform::AppError(u("Не выбраны документы для оформления ГТД"));
    // The claim is the IDCLAIM of the customs dataset's current row, and each statement is limited
    // to it by the appended condition, for example " and f.IDCLAIM=12;".
    const QString claim = QString::number(integerOf(docs.fieldByName(QStringLiteral("IDCLAIM")).value()));
    const QString only = QStringLiteral(" and f.IDCLAIM=") + claim + QLatin1Char(';');
    const platform::ui::WaitCursor wait;
    // Three updates run in this order, each committed: weights from the declared netto and brutto
    // per unit, then prices and sums from the declared price, then price and sum of discounted
    // lines from the list price less the discount, which overwrites the second step there. For
    // example, QUANTITYPACK 10, NETTOGTD 50 and QUANTITYGTD 20 give WEIGHTNET 25, and with
    // QUANTITYGTD 0 the divisor is QUANTITYPACK. PRICEGTD 100, QUANTITYGTD 20 and QUANTITYED 8
    // give price 5 and ASUM 40.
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
    // The suggested name is "ClaimDoc" followed by today's date as dateToStr writes it; a
    // cancelled prompt exports nothing.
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
    // The flag is stored first because ActSynchonizeUpdateDetailAndGTDExecute reads it to choose
    // the trigger's state: ticking gives 1 and active, unticking gives 0 and inactive.
    SynchronizeFlag = ticked ? 1 : 0;
    ActSynchonizeUpdateDetailAndGTD->trigger();
}

void TFrmCustomClaim::ActSynchonizeUpdateDetailAndGTDExecute()
{
    // The statement is CREATE OR ALTER, so afterwards the trigger exists in the chosen state
    // whether or not it existed before.
    runScript({synchronizeTrigger(SynchronizeFlag == 1)});
}

QStringList TFrmCustomClaim::declarationNumbersShown() const
{
    // The invoices are printed for the customs documents on screen, whichever claim
    // or invoice the other tabs hold.
    const TableView& view = *cxGridDBTableViewCustomDoc;
    QStringList numbers;
    // Group rows of a grouped grid are skipped, numbers are trimmed, and empty or repeated numbers
    // are dropped; the result is then sorted as text. For example, " B", "A", "" and "B" give "A",
    // "B".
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
    // With no declaration number on screen, the user is told so and no report is built.
    if (numbers.isEmpty()) {
        platform::ui::showMessage(u("Нет документов с номером ГТД для печати"));
        return;
    }
    TFBDMClaim& m = module();
    // One invoice is added per number, in sorted order; the wait cursor covers only the building
    // and is gone before the preview opens.
    InvoiceGTDReport report(m, reportName);
    {
        const platform::ui::WaitCursor wait;
        for (const QString& number : numbers)
            report.addInvoice(number);
    }
    report.preview(this);
}
