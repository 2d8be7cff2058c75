#pragma once

#include "kit/CloseGuard.h"
#include "platform/grid/gridfwd.h"

#include <QDialog>
#include <QVariant>

class QPushButton;

// "Расширенный список поставщиков с товарами": the goods each supplier delivers (the
// main data module's IBQrSelWares over SELLERSANDWARES, with cached updates that
// "Запомнить" applies and commits). A row the user appends belongs to the current
// supplier: the one the suppliers window stands on, or else the supplier of the row
// the grid stood on. Changes not yet applied are asked about before anything drops them.
class TFrmKorvelSelWares : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmKorvelSelWares(QWidget* owner = nullptr);
    ~TFrmKorvelSelWares() override;

    // Reads the stored rows again, after asking about unapplied changes.
    void FormActivate();
    // "Запомнить": applies the cached updates and commits IBTransaction1.
    void cxButton2Click();
    // Asks about unapplied changes; the query stays open.
    void FormClose();

    void done(int result) override;

    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    platform::grid::RecordNavigator* cxDBNavigator1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton1 = nullptr;

private:
    // Applied changes are committed, discarded ones rolled back.
    void settlePendingChanges();
    void rememberSupplier();

    QVariant lastSupplier_;
    CloseGuard closing_{[this] { FormClose(); }, CloseGuard::OnFault::StayOpen};
};
