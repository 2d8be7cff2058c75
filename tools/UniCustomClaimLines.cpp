// The claims window's tab "Детализация по заявке": the goods lines' grid with its
// popup, the lines linked to the invoices or not, new lines from the goods buffer, the
// carriers' short goods list, the lines' export, and a new claim written from the lines
// shown.
#include "tools/UniCustomClaim.h"

#include "analysis/UniWorkingForListTbl.h"
#include "data/KorvelGlobalVar.h"
#include "data/UniDataOfClaim.h"
#include "platform/export/getfilename.h"
#include "platform/export/gridexport.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/waitcursor.h"
#include "tools/UniCustomClaimShared.h"
#include "ui_UniCustomClaim.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QMenu>
#include <functional>
#include <vector>

using platform::dataset::Dataset;
using platform::grid::GridColumn;
using platform::grid::TableView;
using namespace claimwindow;

// Builds the claim lines' grid over UniDSEditClaim, owned by views_[2] and reached through
// cxGrid1DBTableViewDetailClaim. Editors, the lookup and the footers are set after all columns
// exist, because each of them finds its column by field name.
void TFrmCustomClaim::setUpLinesView()
{
    TFBDMClaim& m = module();
    TableView* view = newView(views_[2], cxGrid1DBTableViewDetailClaim, "cxGrid1DBTableViewDetailClaim");
    GridColumn* number = view->createColumn(QString(), QStringLiteral("N"));
    number->setObjectName(QStringLiteral("cxGrid1DBTableViewDetailClaimN"));
    number->setEditable(false);
    // The row's number from the dataset's current record and its distance to the
    // focused row, so that the rows read 1, 2, 3 in the dataset's order.
    number->setDisplayTextHandler([&m](const platform::grid::CellContext& cell, QString& text) {
        // With the lines closed or empty, the grid's own text is left as it is. Otherwise, with
        // currentRow() at 4 and the focused row at index 2, the row at index 3 reads 4 + 1 + 3 − 2
        // = 6.
        if (!m.UniQryEditClaim.isActive() || m.UniQryEditClaim.isEmpty())
            return;
        // With no focused row the grid gives a negative index; it is taken as 0, so the numbering
        // counts from the first row.
        const int focused = cell.focusedRowIndex < 0 ? 0 : cell.focusedRowIndex;
        text = QString::number(m.UniQryEditClaim.currentRow() + 1 + cell.rowIndex - focused);
    });
    column(*view, "ID", "", false);
    column(*view, "IDWARES", "Товар");
    column(*view, "EANCODE", "Штрихкод EAN13");
    column(*view, "WARESCODE", "Код товара");
    column(*view, "PRICE", "Цена закупа");
    // The ordered quantity, pack size, pack count and rounding check are read-only, while the
    // confirmed quantity, price and both sums stay editable.
    column(*view, "QUANTITY", "Количество по заявке")->setEditable(false);
    column(*view, "AQUANTITY", "Количество подтвержденное");
    column(*view, "PACKWARES", "Кол. в упаковке")->setEditable(false);
    column(*view, "Boxies", "Кол. упаковок")->setEditable(false);
    column(*view, "rounding", "Контроль округления")->setEditable(false);
    column(*view, "ASUMV", "Сумма в вал.");
    column(*view, "ASUMR", "Сумма в руб.");
    column(*view, "GTDQUANTITY", "Кол. ГТД");
    column(*view, "STATUS", "", false);

    // All four money columns share a single editor instance, so a change to its settings applies
    // to them together.
    setProperties(*view, {"PRICE", "AQUANTITY", "ASUMV", "ASUMR"}, moneyEdit(this));
    // With no lookup module, or no item of that name, IDWARES keeps its default editor.
    setLookup(*view, "IDWARES", "cxEditRepLookupFIBPlusLookupComboBoxWares");
    // Both sums also show in group footers, so grouping by a column gives per-group totals.
    sumFooter(*view, "ASUMR", kSumFormat);
    sumFooter(*view, "ASUMV", kSumFormat);

    showOnGrid(view, &m.UniDSEditClaim, ui->cxGridDetail, ui->cxNavigatorDetail);

    QMenu* popup = viewPopup(view, this, "PopupMenuDetail");
    QMenu* exportMenu = named(popup->addMenu(u("Экспорт")), "N6");
    QAction* excel = named(exportMenu->addAction(u("Эксел")), "N7");
    named(exportMenu->addAction(u("XML формат")), "N8");
    named(popup->addAction(u("Скрыть столцы")), "N9");
    QAction* add = named(popup->addAction(u("Добавить новые позиции")), "N10");
    add->setToolTip(u("Добавление позиций происходит из буфера товаров"));
    QAction* carrierList = named(popup->addAction(u("Спецификация для транспортной компании")), "N11");
    connect(excel, &QAction::triggered, this,
            platform::ui::guardedSlot([this] { ExportLinesToExcelClick(); }));
    connect(add, &QAction::triggered, this, platform::ui::guardedSlot([this] { AddNewWaresClick(); }));
    connect(carrierList, &QAction::triggered, this,
            platform::ui::guardedSlot([this] { SmallSpecificationClick(); }));
}

// Reloads the lines only when the invoice list is open and has rows; otherwise it tells the user
// and leaves the lines as they are. The check does not look at the link box, so it applies even
// when the lines are not tied to the invoices.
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
    // The wait cursor object lives for the whole call; it is destroyed during unwinding too, when
    // open() throws.
    const platform::ui::WaitCursor wait;
    Dataset& lines = module().UniQryEditClaim;
    // Closing first makes open() run the query afresh with the current master link and parameters,
    // even when the lines were already open.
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

// The link box decides whether the lines follow the focused invoice. Linked, the lines take
// UniDSListInvoice as master, new rows may be appended or inserted, and the navigator shows
// Insert. Unlinked, the master is cleared and the grid accepts no new rows.
void TFrmCustomClaim::LinkLinesToInvoiceClick()
{
    TFBDMClaim& m = module();
    const bool linked = ui->cxCheckBox2->isChecked();
    // The lines are closed before their master is changed, and they are opened again only after
    // every setting is in place.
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

// Adds the goods in the user's buffer to the focused invoice. The script empties the user's rows
// in VC_CLAIM_BUFFER and copies the buffered ids there, then commits. It then runs
// VC_CLAIM_INSERTNEWCLAIM with the user and the invoice, and commits again.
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
    // Only a dataset left closed after the script is opened here; an open one is not reread by
    // this method.
    if (!m.UniQryListInvoice.isActive())
        m.UniQryListInvoice.open();
    if (!m.UniQryEditClaim.isActive())
        reopenLines();
}

// Needs at least one claim line. The current line's ID is bound as the short list query's
// IDINVOICE parameter while the query is closed, and then the list editor is opened for
// ListKindDetailForDriver.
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
    // A cancelled dialog ends the call with nothing written.
    if (!file.cancelled())
        ex::exportGridAs(file, *cxGrid1DBTableViewDetailClaim, {true, true, true});
}

// Writes the grid's lines as a new claim with an invoice of its own. The rows are read through the
// view, so they come in the view's row order.
void TFrmCustomClaim::WriteClaimClick()
{
    TableView& view = *cxGrid1DBTableViewDetailClaim;
    // Grouping is refused outright, before any row is read.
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
        // Written as a negated "greater than 0" test, so a NaN quantity is skipped too.
        if (!(quantity > 0))
            continue;
        // integerOf throws on an empty or non-integer goods id. Since every row is read before the
        // key is drawn, this stops the write before anything reaches the database.
        chosen.push_back({integerOf(view.rowValue(row, QStringLiteral("IDWARES"))),
                          view.rowValue(row, QStringLiteral("EANCODE")).toString().trimmed(),
                          view.rowValue(row, QStringLiteral("WARESCODE")).toString().trimmed(),
                          view.rowValue(row, QStringLiteral("PRICE")).toDouble(), quantity});
    }
    if (chosen.empty()) {
        platform::ui::showMessage(u("Нет позиций с количеством для записи заявки"));
        return;
    }

    // The key is drawn and its transaction committed before the writes start, so rolling back the
    // writes below does not undo the call that produced the key.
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
        // A single query serves every statement; its text is set first and the parameters are then
        // bound for that text.
        const auto exec = [&](const QString& sql,
                              const std::function<void(platform::dataset::Query&)>& bind) {
            write.sql().setText(sql);
            bind(write);
            write.execSql();
        };
        const QDate today = QDate::currentDate();
        // Selecting from rdb$database with a left join gives one row per matching invoice, and one
        // row with a null ACODEVAV when none matches. For id 1234 the name is N_1234, both dates
        // are today and both sums are 0.
        exec(QStringLiteral(
                 "insert into VC_CLAIM_INVOICE (IDINVOICE, ANAME, ADATE, BDATE, IDSELLER, ACODEVAV, ASUM, "
                 "ASUM2, ORDERENABLE) select :ID, :ANAME, :ADATE, :ADATE, :IDSELLER, i.ACODEVAV, 0, 0, 'Y' "
                 "from rdb$database left join VC_CLAIM_INVOICE i on i.IDINVOICE = :SOURCE"),
             [&](platform::dataset::Query& q) {
                 q.paramByName(QStringLiteral("ID")).setInt32(id);
                 q.paramByName(QStringLiteral("ANAME")).setText(QStringLiteral("N_") + QString::number(id));
                 q.paramByName(QStringLiteral("ADATE")).setDate(today);
                 // A seller id of 0 or below is written as NULL.
                 if (IDSeller > 0)
                     q.paramByName(QStringLiteral("IDSELLER")).setInt32(IDSeller);
                 else
                     q.paramByName(QStringLiteral("IDSELLER")).setNull();
                 // The currency is taken from the invoice whose id equals the current line's ID
                 // field.
                 q.paramByName(QStringLiteral("SOURCE"))
                     .setInt32(lines.fieldByName(QStringLiteral("ID")).asInteger());
             });
        // The claim takes the same key, with N_ and the key as both its name and its number, and
        // all four form dates set to today.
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
        // The link pairs the new claim with the new invoice through the one key.
        exec(QStringLiteral("insert into VC_CLAIMANDINVOICE (IDCLAIM, IDINVOICE) values (:ID, :ID)"),
             [&](platform::dataset::Query& q) { q.paramByName(QStringLiteral("ID")).setInt32(id); });
        // Because rows are matched on (ID, IDWARES), two chosen lines of the same goods leave one
        // row, which holds the later line's price and quantity.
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
