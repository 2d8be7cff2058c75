#pragma once

#include <QWidget>

class DateField;
class QCheckBox;
class QPushButton;

namespace platform::grid {
class Grid;
class TableView;
} // namespace platform::grid

// The tab "Определение параметров выборки" (hidden by the window at creation): the
// day records of the online table for the period, with the goods' names and groups.
class SelectionParametersTab : public QWidget
{
    Q_OBJECT
public:
    SelectionParametersTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent = nullptr);
    ~SelectionParametersTab() override;

    // Binds the grid to DSSelectOmline_01 and the goods groups to their names.
    void bindDataModules();

    // "Сформировать данные по продажам": reopens the online records of the period.
    void cxButton1Click();

    platform::grid::Grid* cxGridOnline = nullptr;
    platform::grid::TableView* cxGridOnlineDBTableView1 = nullptr;
    QPushButton* cxButton1 = nullptr;
    // Read by nothing.
    QCheckBox* cxCheckBoxOnlineBuffer = nullptr;

private:
    DateField* periodBegin_;
    DateField* periodEnd_;
};
