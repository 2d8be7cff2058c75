#pragma once

#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"
#include "platform/dataset/virtualtable.h"
#include "platform/db/script.h"
#include "platform/db/storedproc.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TUniFrmClaimSelectInvoice;
}

namespace platform::grid {
class TableView;
}

// "Список инвойсов, доступных для объединения": the free supplier invoices with a
// tick each; "Выполнить и выйти" merges the ticked ones into one new invoice whose
// lines add up their lines per goods item, and records for each merged invoice
// that it went into the new one (attribute 286), so that it is not offered again.
//
// Works on the claims module's connection: the claims window opens it while it
// holds FBDMClaim.
class TUniFrmClaimSelectInvoice : public QDialog
{
    Q_OBJECT
public:
    // Reads the free invoices into the memory table the grid edits.
    explicit TUniFrmClaimSelectInvoice(QWidget* owner = nullptr);
    ~TUniFrmClaimSelectInvoice() override;

    void FormCreate();
    // "Выполнить и выйти": the merge, then the window closes with the OK result.
    void cxButton1Click();
    // "Отменить и выйти": closes with the cancel result, nothing written.
    void cxButton2Click();

    // The statements of the merge into the invoice `key` of the ticked invoices
    // (in the grid's order); empty when nothing is ticked.
    QStringList mergeScript(int key) const;
    // The ids of the ticked invoices in the grid's order.
    std::vector<int> tickedInvoices() const;

    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    platform::dataset::Query UniQrySelectInvoice;
    platform::dataset::VirtualTable dxMemDataSelectInvoice;
    platform::dataset::DataSource DSSelectInvoice{&dxMemDataSelectInvoice};
    platform::db::StoredProc UniSPSelectInvoiceKey;
    platform::db::Script UniScriptSelectInvoiceDoit;

private:
    std::unique_ptr<Ui::TUniFrmClaimSelectInvoice> ui;
    std::unique_ptr<platform::grid::TableView> view_;
};
