#pragma once

#include "kit/CloseGuard.h"
#include "platform/grid/gridfwd.h"

#include <QDialog>

class QPushButton;

// "Список продавцов": the purchase terms of the suppliers (the selection module's
// UniQryListSellers over LISTCLIENTSELLERS), each row written and committed when it
// is posted; "Товары" opens the suppliers' goods, "Сформировать автоматически" adds
// the supplier-goods pairs that the receipts since 2010 show.
class TFrmSellers : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSellers(QWidget* owner = nullptr);
    ~TFrmSellers() override;

    // Opens the suppliers list when it is closed.
    void FormActivate();
    // Closes it when it is open (a row still in edit is posted first).
    void FormClose();
    // "Выйти".
    void cxButton1Click();
    // "Товары": the suppliers' goods window, modally.
    void CxHoldingClick();
    // "Сформировать автоматически": CALC_WARES_AND_PROV from 01.01.2010 to today, committed.
    void cxButton3Click();

    void done(int result) override;

    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    platform::grid::RecordNavigator* cxDBNavigator1 = nullptr;
    platform::grid::LookupComboBoxProperties* cxGrid1DBTableView1IDLookup = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* CxHolding = nullptr;
    QPushButton* cxButton3 = nullptr;

private:
    CloseGuard closing_{[this] { FormClose(); }, CloseGuard::OnFault::StayOpen};
};
