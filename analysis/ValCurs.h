#pragma once

#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmValCurs;
}

namespace platform::grid {
class TableView;
}

// "Курсы валют": the grid of currency rates over a query of LISTVALVALUE, a date
// field and the buttons "Выбрать ", "Обновить" and "Архив". The rates are not read
// here and the three buttons do nothing; "Закрыть" closes the window.
class TfrmValCurs : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmValCurs(QWidget* owner = nullptr);
    ~TfrmValCurs() override;

    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    platform::dataset::Query pFIBDataSetValCurs;
    platform::dataset::DataSource DSValCurs{&pFIBDataSetValCurs};

private:
    std::unique_ptr<Ui::TfrmValCurs> ui;
    std::unique_ptr<platform::grid::TableView> view_;
};
