#pragma once

#include "platform/pivot/pivotengine.h"
#include "platform/pivot/widget/pivotchartconnection.h"
#include "platform/print/componentprinter.h"
#include "tools/MetricCrossTab.h"

#include <QDialog>
#include <QPointer>
#include <memory>
#include <vector>

class DateField;
class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QSplitter;

namespace platform::grid {
class ChartView;
class Grid;
} // namespace platform::grid
namespace platform::pivot {
class DatasetPivotSource;
class PivotGrid;
} // namespace platform::pivot

// "Комплексный анализ данных": the monthly stock-and-sales records of a period
// (CHOICE_DATA_FS4M through the lookup module's pFIBDSComplexData) in the metric
// cross-tab, with revenue, average stock, margin per month, markup and turnover per
// cell, the sort and Top-N panel, a chart of the cross-tab, exports, print previews
// and the menus of the cross-tab's totals, areas and selection.
//
// The window reads the working period and the user of the shared state; nothing is
// loaded until "Открыть".
class TfrmTavranoComplexData : public QDialog
{
    Q_OBJECT
public:
    using PivotField = platform::pivot::PivotField;

    // Runs FormCreate.
    explicit TfrmTavranoComplexData(QWidget* owner = nullptr);
    ~TfrmTavranoComplexData() override;

    // The working period into the date editors. The records of an earlier window are
    // dropped, so the cross-tab never shows another period under these dates.
    void FormCreate();
    // "Открыть": the records of the editors' period, the buffered goods alone when
    // "Учитывать данные в буфере" is ticked.
    void cxBtnOpenClick();
    // "Показать график": the chart under the cross-tab, connected to it, or neither.
    void cxCheckBox1Click();
    PivotField* CurrentField() const { return sortPanel->CurrentField(); }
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

    platform::pivot::PivotEngine& engine() { return engine_; }
    // The fields in field-list order.
    const std::vector<PivotField*>& fields() const { return fields_; }
    PivotField* field(const char* name) const;

    // Bottom panel.
    DateField* cxDateBegin = nullptr;
    DateField* cxDateEnd = nullptr;
    QCheckBox* cxCheckBoxChoiceBuffer = nullptr;
    QCheckBox* cxCheckBox1 = nullptr;
    QPushButton* cxBtnOpen = nullptr;
    QPushButton* cxButton1 = nullptr;
    // Top panel.
    MetricCrossTab::SortPanel* sortPanel = nullptr;
    // Centre.
    platform::pivot::PivotGrid* cxDBPivotGrid1 = nullptr;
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
    QWidget* createBottomPanel();
    void createMenus();
    void createPrinter();
    void connectControls();
    // Binds the cross-tab to the module's dataset once.
    platform::dataset::Query& complexData();

    platform::pivot::PivotEngine engine_;
    std::vector<PivotField*> fields_;
    // Child of the dataset, so it goes with the module; freed with the window.
    QPointer<platform::pivot::DatasetPivotSource> source_;
    std::unique_ptr<MetricCrossTab::ChartViewTarget> chartTarget_;
};
