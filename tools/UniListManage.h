#pragma once

#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"
#include "platform/grid/gridfwd.h"

#include <QDialog>
#include <memory>

class QPushButton;

// The managers: the login of a system user and the manager's full name, edited in
// the grid and written as each row is posted. The list is read by "Выбрать".
class TFrmListManage : public QDialog
{
    Q_OBJECT
public:
    // Needs the lookup data module (the users' logins) and the sales data module, on
    // whose connection the list runs.
    explicit TFrmListManage(QWidget* owner = nullptr);
    ~TFrmListManage() override;

    // "Выбрать": opens the list when it is closed.
    void cxButton1Click();
    // "Закрыть".
    void cxButton2Click();

    platform::dataset::Query UniQueryListManage;
    platform::dataset::DataSource UniDSListManage;
    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    platform::grid::RecordNavigator* cxGrid1Navigator = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;

protected:
    void done(int result) override;

private:
    std::unique_ptr<platform::grid::LookupComboBoxProperties> logins_;
};
