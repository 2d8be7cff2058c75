#pragma once

#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"

#include <QDialog>

class DateField;
class QPushButton;

namespace platform::grid {
class Grid;
class TableView;
} // namespace platform::grid

// "Курсы валют": a grid of currency rates over a query of listvalvalue that nothing
// opens, a date field "На дату " and the buttons "Закрыть", "Выбрать ", "Обновить"
// and "Архив"; only "Закрыть" acts.
class TfrmValCurs : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmValCurs(QWidget* owner = nullptr);
    ~TfrmValCurs() override;

    platform::dataset::Query UniQryValCurs;
    platform::dataset::DataSource DSValCurs;
    DateField* cxDateEdit1 = nullptr;
    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* cxButton4 = nullptr;
};
