#pragma once

#include "kit/CloseGuard.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"
#include "platform/grid/gridfwd.h"

#include <QDialog>

class QPushButton;

// "Торговые точки и склажы": the outlets and warehouses edited in place (no adding or
// deleting) and, below, the price adjustments of the current outlet, which the user
// edits, adds and deletes. Both lists are the window's own queries on the selection
// module's connection; each row is written and committed when it is posted.
class TFrmCrossZatarty : public QDialog
{
    Q_OBJECT
public:
    // Runs FormCreate.
    explicit TFrmCrossZatarty(QWidget* owner = nullptr);
    ~TFrmCrossZatarty() override;

    // The price types behind the price-type lookup, the outlets and their adjustments opened.
    void FormCreate();
    // A pending edit of either list is posted; both queries are closed.
    void FormClose();
    // "Запомнить" (hidden): no action.
    void cxButton1Click();

    void done(int result) override;

    platform::dataset::Query UniQryDSListPlaceForUpdate;
    platform::dataset::DataSource DSListPlaceForUpdate;
    platform::dataset::Query UniQryDSListPlaceAdd;
    platform::dataset::DataSource DSListPlaceAdd;
    // Made at creation on the lookup module's price types.
    platform::dataset::DataSource* DSListTypePrice = nullptr;

    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    platform::grid::Grid* cxGrid2 = nullptr;
    platform::grid::TableView* cxGrid2DBTableView1 = nullptr;
    platform::grid::RecordNavigator* cxDBNavigator1 = nullptr;
    platform::grid::LookupComboBoxProperties* cxGrid2DBTableView1IDPRICELookup = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;

private:
    CloseGuard closing_{[this] { FormClose(); }, CloseGuard::OnFault::StayOpen};
};
