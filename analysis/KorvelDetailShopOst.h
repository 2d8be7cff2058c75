#pragma once

#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"

#include <QDate>
#include <QDialog>

class QPushButton;

namespace platform::grid {
class Grid;
class TableView;
} // namespace platform::grid

// What the window shows, set by its opener before it is created: the goods item, the
// days of sales the stock should cover, and the period.
inline int WaresView = 0;
inline int DayCalc = 0;
inline QDate DataOstB;
inline QDate DataOstE;

// "Остатки и движение по магазинам": the stock of one goods item at each shop at the
// end of the period, the days it lasts and the quantity the shops need, read by the
// window's own query over choice_data_fs6 on the main data module's connection.
class TFrmDetailForShop : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDetailForShop(QWidget* owner = nullptr);
    ~TFrmDetailForShop() override;

    // The stock column names the period's end; the query is rebuilt for WaresView and opened.
    void FormActivate();
    void FormClose();

    platform::dataset::Query UniQuerySellerDetailSingle;
    platform::dataset::DataSource DSSellerDetailSingle;
    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    QPushButton* cxButton1 = nullptr;
};
