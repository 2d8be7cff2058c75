#pragma once

#include "platform/pivot/widget/pivotchartconnection.h"
#include "platform/print/componentprinter.h"
#include "tools/MonthlyRecordsWindow.h"

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QSplitter;

namespace platform::grid {
class ChartView;
class Grid;
} // namespace platform::grid

// "Комплексный анализ данных": the monthly stock-and-sales records of a period
// (CHOICE_DATA_FS4M through the lookup module's pFIBDSComplexData) in the metric
// cross-tab, with revenue, average stock, margin per month, markup and turnover per
// cell, the sort and Top-N panel, a chart of the cross-tab, exports, print previews
// and the menus of the cross-tab's totals, areas and selection.
//
// The window reads the working period and the user of the shared state; nothing is
// loaded until "Открыть".
class TfrmTavranoComplexData : public MonthlyRecordsWindow
{
    Q_OBJECT
public:
    // Runs FormCreate.
    explicit TfrmTavranoComplexData(QWidget* owner = nullptr);
    ~TfrmTavranoComplexData() override;

    // "Открыть": the records of the editors' period, the buffered goods alone when
    // "Учитывать данные в буфере" is ticked.
    void cxBtnOpenClick();
    // "Показать график": the chart under the cross-tab, connected to it, or neither.
    void cxCheckBox1Click();
    // "Экспорт" -> "Excel" (1), "Текст" (2), "Html" (3), "Xml" (4).
    void miExportToExcelClick(int tag);
    // "Печать" -> "Табличные данные", "График".
    void N5Click();
    void N6Click();
    void miExitClick();
    // "Опции графика": the chart's values from the selected (1) or all visible (0)
    // cells; its categories from the columns (1) or the rows (0).
    void miSelectedCellsClick(int tag);
    void miSourceColumnClick(int tag);
    // "Опции": the six totals and the five areas follow their items' check marks.
    void SyncTotalVisibilityWithMenu();
    void SyncElementsVisibilityWithMenu();
    void miCrossCellsClick();
    void miMultiSelectClick();
    void miHideFocusRectClick();
    void miHideSelectionClick();

    // Bottom panel: "Показать график".
    QCheckBox* cxCheckBox1 = nullptr;
    // Centre.
    QSplitter* cxSplitter1 = nullptr;
    platform::grid::Grid* cxGrid1 = nullptr;
    std::unique_ptr<platform::grid::ChartView> cxGrid1ChartView1;
    platform::pivot::PivotChartConnection cxPivotGridChartConnection1;
    // The cross-tab link (1) and the chart link (2).
    platform::print::ComponentPrinter dxComponentPrinterBudget{QStringLiteral("dxComponentPrinterBudget")};

    // Menus.
    QMenuBar* MainMenu1 = nullptr;
    QAction* miExportToExcel = nullptr;
    QAction* miExportToText = nullptr;
    QAction* miExportToHTML = nullptr;
    QAction* miExportToXML = nullptr;
    QAction* N5 = nullptr;
    QAction* N6 = nullptr;
    QAction* miExit = nullptr;
    QAction* miSelectedCells = nullptr;
    QAction* miVisibleCells = nullptr;
    QAction* miSourceColumn = nullptr;
    QAction* miSourceRow = nullptr;
    QAction* miChartType = nullptr;
    // Column totals, row totals, column and row grand totals, totals and grand totals
    // for single values.
    std::vector<QAction*> totalItems;
    // Column, data, filter areas, filter separator, row area.
    std::vector<QAction*> elementItems;
    QAction* miCrossCellsSimple = nullptr;
    QAction* miCrossCellsTotal = nullptr;
    QAction* miCrossCellsGroup = nullptr;
    QAction* miMultiSelect = nullptr;
    QAction* miHideFocusRect = nullptr;
    QAction* miHideSelection = nullptr;
    QMenu* PopupMenu1 = nullptr;

private:
    void createFields();
    void createPivotGrid();
    void createMenus();
    void createPrinter();
    void connectControls();

    std::unique_ptr<MetricCrossTab::ChartViewTarget> chartTarget_;
};
