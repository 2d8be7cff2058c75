#pragma once

#include "platform/print/componentprinter.h"

#include <QDialog>

class DateField;
class QPushButton;

namespace platform::grid {
class ChartView;
class Grid;
class TableView;
} // namespace platform::grid

// "Торговые точки - эффективность работы": income, costs and operating profit of the
// outlets in sales analysis per month of a period (the main data module's
// IBQrCalcPlace over CALC_DATA_FOR_PLACE, which stays open when the window closes),
// as a table with money totals and as a column chart; export to XLS and printing.
class TfrmPlaceAnaliz : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPlaceAnaliz(QWidget* owner = nullptr);
    ~TfrmPlaceAnaliz() override;

    // Both dates are today.
    void FormActivate();
    // "Расчет": the efficiency of the period, costs shared as ChoiceWayOfCalcRaschodForPlace says.
    void cxButton4Click();
    // "Экспорт EXCEL": the table into an XLS file, groups expanded, all records.
    void cxButton2Click();
    // "Печать": the preview of the grid.
    void cxButton3Click();
    // The export prompt: the confirmed full path, or empty when cancelled.

    DateField* cxDateEdit1 = nullptr;
    DateField* cxDateEdit2 = nullptr;
    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    platform::grid::ChartView* cxGrid1DBChartView1 = nullptr;
    QPushButton* cxButton4 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* cxButton1 = nullptr;
    platform::print::ComponentPrinter dxComponentPrinter1{QStringLiteral("dxComponentPrinter1")};
};
