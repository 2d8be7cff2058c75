#pragma once

#include <QWidget>

class DateField;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace platform::grid {
class ChartView;
class Grid;
class TableView;
} // namespace platform::grid

// The tab "Детализация по товарным позициям в целом за период" (kept hidden by the
// window): per outlet and goods item the average stock, turnover, markup and the
// sales missed on days without stock, from the main data module's goods-detail query
// or from a copy of it saved to a file; a table level and a chart level over the same
// data source.
class GoodsDetailTab : public QWidget
{
    Q_OBJECT
public:
    GoodsDetailTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent = nullptr);
    ~GoodsDetailTab() override;

    // Binds both levels to DSDetailForWares of the main data module.
    void bindDataModules();

    // "Выбрать данные": the file copy when "читать из файла" is ticked, else the query.
    void cxButton19Click();
    // "читать из файла" changed: the data source shows the file copy or the query, and
    // the file name can be edited only for the file.
    void cxCheckBoxWaresPeriodPropertiesChange();
    // The file name's ellipsis: an open-file dialog into the edit.
    void cxBtnEditWaresPeriodPropertiesButtonClick();

    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    platform::grid::ChartView* cxGrid1DBChartView1 = nullptr;

    QPushButton* cxButton19 = nullptr;
    QCheckBox* cxCheckBoxWaresPeriod = nullptr;
    QLineEdit* cxBtnEditWaresPeriod = nullptr;
    QToolButton* cxBtnEditWaresPeriodButton = nullptr;
    QCheckBox* cxCheckBoxWaresPeriodABC = nullptr;

private:
    DateField* periodBegin_;
    DateField* periodEnd_;
};
