/*
 * Lets the user pick free invoices and merge them into one new invoice. The constructor binds a
 * read query, a key procedure and a script to the claims module's connection and transaction.
 * FormCreate copies the query's rows into a memory table that the grid shows and edits. On OK,
 * cxButton1Click gets a fresh key from GENUNIKEY. mergeScript then turns the rows tickedInvoices
 * finds into statements under that key, which run in one script with a rollback on failure. The
 * destructor detaches the grid and commits the module's open transaction if it is still active.
 */
#include "tools/UniClaimSelectInvoice.h"

#include "data/KorvelFBData.h"
#include "data/UniDataOfClaim.h"
#include "platform/dataset/batchmove.h"
#include "platform/dataset/field.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/waitcursor.h"
#include "ui_UniClaimSelectInvoice.h"

#include <QPushButton>

using platform::dataset::DataType;
using platform::dataset::FieldDef;

namespace {

// Throws when the claims window has not published its module. UniQrySelectInvoice is declared, and
// so initialized, before the procedure and the script. This throw therefore comes before the
// constructor dereferences FBDMClaim directly.
TFBDMClaim& claims()
{
    if (FBDMClaim == nullptr)
        throw platform::AppError(QStringLiteral("Модуль заявок не создан"));
    return *FBDMClaim;
}

// The connection of the claims module; the window cannot exist without it.
platform::db::Connection& claimsConnection()
{
    return claims().UniConnectionFB;
}

// Size stays 0 for the non-string fields.
FieldDef field(const char* name, DataType type, int size = 0)
{
    FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = type;
    def.size = size;
    return def;
}

// Attribute rows of this number record that an invoice was merged into another.
constexpr int kMergedInto = 286;

} // namespace

TUniFrmClaimSelectInvoice::TUniFrmClaimSelectInvoice(QWidget* owner)
    : QDialog(owner), UniQrySelectInvoice(claimsConnection()),
      UniSPSelectInvoiceKey(claimsConnection(), FBDMClaim->UniTransactionOpen),
      UniScriptSelectInvoiceDoit(claimsConnection(), FBDMClaim->UniTransactionOpen),
      ui(std::make_unique<Ui::TUniFrmClaimSelectInvoice>())
{
    ui->setupUi(this);
    UniQrySelectInvoice.setObjectName(QStringLiteral("UniQrySelectInvoice"));
    // The query, the key procedure and the merge script share UniTransactionOpen, the transaction
    // the destructor commits.
    UniQrySelectInvoice.setTransaction(FBDMClaim->UniTransactionOpen);
    // The free invoices; one already merged into another is not offered again.
    UniQrySelectInvoice.sql().setText(QStringLiteral(
        "select 0 as Sel, inv.* from vc_claim_invoice inv where inv.orderenable='N' and not exists (select 1 "
        "from vc_attributeforclaim a where a.iddoc=inv.idinvoice and a.idattribute=286)"));
    // The query only feeds the copy in FormCreate; all ticking happens in the memory table.
    UniQrySelectInvoice.setCachedUpdates(true);
    UniQrySelectInvoice.setReadOnly(true);
    // Keeps the query from committing on its own, so its reads stay in UniTransactionOpen.
    UniQrySelectInvoice.options() << QStringLiteral("InterBase.AutoCommit=False");
    // Called in cxButton1Click with ATABLE set; its OUTUNIKEY output becomes the new invoice's id.
    UniSPSelectInvoiceKey.setProcedureName(QStringLiteral("GENUNIKEY"));

    dxMemDataSelectInvoice.setObjectName(QStringLiteral("dxMemDataSelectInvoice"));
    // These fields repeat the columns the query yields, SEL coming from the "0 as Sel" alias, so
    // the copy in FormCreate has a place for each.
    dxMemDataSelectInvoice.addField(field("SEL", DataType::Int32));
    dxMemDataSelectInvoice.addField(field("IDINVOICE", DataType::Int32));
    dxMemDataSelectInvoice.addField(field("ANAME", DataType::String, 100));
    dxMemDataSelectInvoice.addField(field("ADATE", DataType::Date));
    dxMemDataSelectInvoice.addField(field("BDATE", DataType::Date));
    dxMemDataSelectInvoice.addField(field("IDSELLER", DataType::Int32));
    dxMemDataSelectInvoice.addField(field("IDCUSTOMER", DataType::Int32));
    dxMemDataSelectInvoice.addField(field("ASUM", DataType::Double));
    dxMemDataSelectInvoice.addField(field("ACODEVAV", DataType::Int32));
    dxMemDataSelectInvoice.addField(field("ASUM2", DataType::Double));
    dxMemDataSelectInvoice.addField(field("ORDERENABLE", DataType::String, 2));

    // view_ owns the view; cxGrid1DBTableView1 is a plain pointer to it that tickedInvoices reads.
    view_ = std::make_unique<platform::grid::TableView>();
    auto* view = view_.get();
    cxGrid1DBTableView1 = view;
    view->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    view->setNoDataText(QStringLiteral("<Нет данных для отображения>"));
    // Rows can be neither added nor removed: the grid holds exactly the query's invoices.
    view->setInserting(false);
    view->setAppending(false);
    view->setDeleting(false);
    const struct
    {
        const char* field;
        const char* caption;
    } columns[] = {{"SEL", "Выбор"},
                   {"IDINVOICE", "Идентификатор инвойса"},
                   {"ANAME", "Название инвойса"},
                   {"ADATE", "Дата создания"},
                   {"BDATE", "Дата оплаты"},
                   {"IDSELLER", "Продавец"},
                   {"IDCUSTOMER", "Получатель"},
                   {"ASUM", "Сумма в валюте"},
                   {"ACODEVAV", "Код валюты"},
                   {"ASUM2", "Сумма в нац.валюте"},
                   {"ORDERENABLE", "Наличие поставки"}};
    for (const auto& c : columns) {
        auto* column = view->createColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption));
        // Only the tick is the user's to change.
        column->setEditable(QByteArray(c.field) == "SEL");
    }
    auto* tick = new platform::grid::CheckBoxProperties(this);
    // 1 and 0 are the values tickedInvoices tests and the query's default for every row.
    tick->setValueChecked(1);
    tick->setValueUnchecked(0);
    view->columnByFieldName(QStringLiteral("SEL"))->setProperties(tick);
    // Without the lookup module, or when an item is not found, the column keeps showing the raw
    // id.
    if (FBDataModul != nullptr) {
        const auto lookup = [&](const char* fieldName, const char* item) {
            if (auto* properties = FBDataModul->lookupItem(QString::fromLatin1(item)))
                view->columnByFieldName(QString::fromLatin1(fieldName))->setProperties(properties);
        };
        lookup("IDSELLER", "cxEditRepLookupFIBPlusLookupComboBoxLookupSellers");
        lookup("IDCUSTOMER", "cxEditRepLookupFIBPlusLookupComboBoxFirm");
        lookup("ACODEVAV", "cxEditRepLookupFIBPlusLookupComboBoxListVal");
    }
    view->setDataSource(&DSSelectInvoice);
    // A single level, with its tab hidden.
    ui->cxGrid1->addLevel(QString(), 0, view);
    ui->cxGrid1->setLevelTabsVisible(false);

    using platform::ui::guardedSlot;
    connect(ui->cxButton1, &QPushButton::clicked, this, guardedSlot([this] { cxButton1Click(); }));
    connect(ui->cxButton2, &QPushButton::clicked, this, guardedSlot([this] { cxButton2Click(); }));
    platform::ui::guarded([this] { FormCreate(); });
}

TUniFrmClaimSelectInvoice::~TUniFrmClaimSelectInvoice()
{
    // The view is detached from DSSelectInvoice before the members go away.
    if (view_)
        view_->setDataSource(nullptr);
    // The module may already be gone, so the pointer is checked; an active transaction is
    // committed, not rolled back.
    if (FBDMClaim != nullptr && FBDMClaim->UniTransactionOpen.isActive())
        FBDMClaim->UniTransactionOpen.commit();
}

void TUniFrmClaimSelectInvoice::FormCreate()
{
    const platform::ui::WaitCursor wait;
    // Closing first makes a repeated call re-read the invoices rather than reuse an open result.
    UniQrySelectInvoice.close();
    UniQrySelectInvoice.open();
    if (!dxMemDataSelectInvoice.isActive())
        dxMemDataSelectInvoice.openEmpty();
    platform::dataset::BatchMove(UniQrySelectInvoice, dxMemDataSelectInvoice).execute();
    // After the copy only the memory table holds the rows.
    UniQrySelectInvoice.close();
    dxMemDataSelectInvoice.first();
}

std::vector<int> TUniFrmClaimSelectInvoice::tickedInvoices() const
{
    // An edit still pending, such as a tick just clicked, is posted so that it is counted; the
    // cast is needed because this method is const.
    if (dxMemDataSelectInvoice.isEditing())
        const_cast<platform::dataset::VirtualTable&>(dxMemDataSelectInvoice).post();
    std::vector<int> ids;
    const platform::grid::TableView& view = *cxGrid1DBTableView1;
    // Walks the view's rows, not the table, so the order is the grid's and group rows are skipped.
    for (int row = 0; row < view.rowCount(); ++row) {
        if (view.isGroupRow(row))
            continue;
        // Only the value 1 counts as ticked.
        if (view.rowValue(row, QStringLiteral("SEL")).toInt() != 1)
            continue;
        ids.push_back(view.rowValue(row, QStringLiteral("IDINVOICE")).toInt());
    }
    return ids;
}

QStringList TUniFrmClaimSelectInvoice::mergeScript(int key) const
{
    const std::vector<int> ids = tickedInvoices();
    if (ids.empty())
        return {};
    const QString k = QString::number(key);
    // This must equal the literal 286 in the constructor's query text, or merged invoices would be
    // offered again.
    const QString merged = QString::number(kMergedInto);
    QStringList lines;
    // One attribute row per ticked invoice, linking it to the key. With key 5001 and ids 12 and 17
    // this gives "values (12, 286, Gen_ID(Gen_id_claim,1),5001, null,null,null);" and the same for
    // 17. The later statements find the invoices through valueint = key.
    for (const int id : ids)
        lines << QStringLiteral("Insert into VC_ATTRIBUTEFORCLAIM values (") + QString::number(id) +
                     QStringLiteral(", ") + merged + QStringLiteral(", Gen_ID(Gen_id_claim,1),") + k +
                     QStringLiteral(", null,null,null);");
    // The new invoice is named after its key, dated today, with zero sums and orderenable 'N'.
    // With no 286 attribute of its own, it is itself offered by the query next time.
    lines << QStringLiteral("insert into vc_claim_invoice values (") + k + QStringLiteral(",'") +
                 QStringLiteral("Объединеная заявка") + k +
                 QStringLiteral("', current_date, current_date, null, null, 0, null, 0, 'N');");
    // Lines of all linked invoices are grouped per goods item: quantities and sums add up, codes
    // and price take the maximum. An item with quantities 3 and 4 in two invoices becomes one line
    // of 7.
    lines << QStringLiteral("insert into vc_claim_wares select ") + k +
                 QStringLiteral(
                     ", vl.idwares, max(vl.eancode), max(vl.warescode), max(vl.price), sum(vl.quantity), "
                     "sum(vl.aquantity), sum(vl.asumv), sum(vl.asumr), 1, 'N'  from vc_claim_wares vl "
                     "inner join vc_attributeforclaim vt on vt.iddoc=vl.id Where vt.idattribute=") +
                 merged + QStringLiteral(" and vt.valueint=") + k + QStringLiteral(" group by vl.idwares ;");
    // The new invoice sums its lines; it keeps the currency its invoices share, and
    // a sum in currency only then.
    lines << QStringLiteral(
                 "update vc_claim_invoice i set i.acodevav=(select iif(min(s.acodevav)=max(s.acodevav) "
                 "and count(*)=count(s.acodevav), min(s.acodevav), null) from vc_claim_invoice s inner "
                 "join vc_attributeforclaim a on a.iddoc=s.idinvoice where a.idattribute=") +
                 merged + QStringLiteral(" and a.valueint=") + k +
                 QStringLiteral(
                     "), i.asum2=(select coalesce(sum(w.asumr),0) from vc_claim_wares w where w.id=") +
                 k + QStringLiteral(") where i.idinvoice=") + k + QLatin1Char(';');
    // Reads the acodevav set by the previous statement, so it must stay after it.
    lines << QStringLiteral("update vc_claim_invoice i set i.asum=iif(i.acodevav is null, 0, (select "
                            "coalesce(sum(w.asumv),0) from vc_claim_wares w where w.id=") +
                 k + QStringLiteral(")) where i.idinvoice=") + k + QLatin1Char(';');
    // The script commits its own work; cxButton1Click only rolls back when execution throws.
    lines << QStringLiteral("Commit;");
    return lines;
}

void TUniFrmClaimSelectInvoice::cxButton1Click()
{
    // With nothing ticked the window closes with OK and no key is drawn.
    if (tickedInvoices().empty()) {
        accept();
        return;
    }
    const platform::ui::WaitCursor wait;
    platform::db::Transaction& tr = UniScriptSelectInvoiceDoit.transaction();
    if (!tr.isActive())
        tr.start();
    // The key is fetched before the script text is built, since every statement embeds it.
    UniSPSelectInvoiceKey.param(QStringLiteral("ATABLE")).setInt32(1);
    UniSPSelectInvoiceKey.execute();
    const int key = UniSPSelectInvoiceKey.output(QStringLiteral("OUTUNIKEY")).toInt();
    UniScriptSelectInvoiceDoit.setText(mergeScript(key).join(QLatin1Char('\n')));
    try {
        UniScriptSelectInvoiceDoit.execute();
    } catch (...) {
        // Rolls back and rethrows, so the guarded slot reports the error and accept is never
        // reached: the window stays open.
        if (tr.isActive())
            tr.rollback();
        throw;
    }
    accept();
}

void TUniFrmClaimSelectInvoice::cxButton2Click()
{
    // Nothing is written and the transaction is left to the destructor.
    reject();
}
