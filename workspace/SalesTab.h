#pragma once

#include "kit/DataFileBox.h"
#include "kit/CrossTabPage.h"
#include "platform/pivot/pivotengine.h"

#include <functional>
#include <optional>
#include <utility>

class CrossTabSortPanel;
class DateField;
class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QSpinBox;
class SalesLinkedViews;
class TuniFDataModul;

namespace platform::pivot {
class PivotGrid;
} // namespace platform::pivot

// The tab "Объемы продаж": the sales of the working period, one record per sales
// line of CHOICE_DATA_FOR_SELL_2, in the cross-tab cxDBPivotGrid1 that the user
// arranges freely; the sort and Top-N panel above it, the load button, its
// options and the data-file controls below it, and the cell menu with the charts,
// the drill-down, the export and the print of the cross-tab.
//
// The cross-tab reads the sales query of the sales data module; the tab binds to
// it once the module exists (at login). The period comes from the main window's
// two date fields.
class SalesTab : public CrossTabPage
{
    Q_OBJECT
public:
    SalesTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent = nullptr);

    // Makes the sales query of the module the cross-tab's records; again for the
    // same module changes nothing.
    void bindSalesQuery(TuniFDataModul& module);

    // "Сформировать данные по продажам": the sales of the period into the cross-tab.
    void ActFormDataForWorkExecute();
    // The cross-tab field chosen in the sort-field box, or none.
    PivotField* CurrentField() const;
    // Fills the sort panel from the chosen field without writing anything back.
    void SortFieldChanged();
    // The chosen field is sorted by the summary chosen in the sort-by box.
    void SortByChanged();
    void speTopCountPropertiesChange();
    void cbxTopValuesShowOthersPropertiesChange();
    // "Включить настраиваемый фильт": the prefilter bar always or never.
    void cxCBoxCustomFiltrtTab2PropertiesChange();
    // "работать с файлом": the file controls instead of the load button.
    void cxCBoxTab2WorWithkFileClick();
    // The file edit's button: reads the cross-tab's records from a data file or
    // writes them into one, as the radio group says.
    void cxBTnEditTab2FileEnablePropertiesButtonClick();

    // Markup in percent over the cell's own records: income / (sum - income) * 100,
    // empty where that cost is not above 0.
    void cxDBPivotGrid1SellerDiscontCalculateCustomSummary(PivotField& field,
                                                           platform::pivot::PivotCustomSummary& summary);
    void cxDBPivotGrid1FieldMonthGetGroupValueDisplayText(PivotField& field,
                                                          const platform::pivot::PivotValue& value,
                                                          QString& text);
    void cxDBPivotGrid1DayOfWeekGetGroupValueDisplayText(PivotField& field,
                                                         const platform::pivot::PivotValue& value,
                                                         QString& text);
    // A date groups by its quarter, 1 to 4.
    void cxDBPivotGrid1QRTGetGroupValue(PivotField& field, platform::pivot::PivotValue& value);
    void cxDBPivotGrid1QRTGetGroupValueDisplayText(PivotField& field,
                                                   const platform::pivot::PivotValue& value, QString& text);

    // A double click opens the drill-down of a goods selection (origin 44, goods).
    void cxDBPivotGrid1DblClick();
    // "Детализация данных в ячейке": the drill-down window of the data cell under the mouse.
    void ActDriilDawnDataForCellExecute();
    // The cell menu opening over a data cell remembers that cell for the column chart.
    void PopupMenu4Popup();
    // "КроссГрафикКолонки": the chart along the columns of the remembered cell.
    void ActChartForCellExecute();
    // "КроссГрафикСтроки": the chart along the rows of the cell under the mouse.
    void ActChartForCell3Execute();

    // The windows the cell actions open, with the signatures of their units'
    // entry points; the main window wires them. While empty the actions open nothing.
    std::function<void(const PivotCrossCell& cell)> cxShowDrillDownDataSource;
    std::function<void(const PivotCrossCell& cell, int dataFieldIndex, int kind, int columnIndex,
                       int rowIndex)>
        ShowChartDataForCellInGrid;
    // Where the chart actions write the chart window's origin before it opens: the
    // chart unit's ASelectForm once the main window points this at it.
    int* ASelectForm = &chartOrigin_;

    // Top panel: the sort and Top-N panel, and its boxes.
    CrossTabSortPanel* sortPanel = nullptr;
    QComboBox* cbxSortField = nullptr;
    QComboBox* cbxSortByField = nullptr;
    QSpinBox* speTopCount = nullptr;
    QCheckBox* cbxTopValuesShowOthers = nullptr;
    // The cross-tab and its fields, in field-list order.
    platform::pivot::PivotGrid* cxDBPivotGrid1 = nullptr;
    // The summary table, chart and cell detail under the cross-tab ("Видимость таблицы").
    SalesLinkedViews* linkedViews = nullptr;
    PivotField* cxDBPivotGrid1FieldIDSH = nullptr;
    PivotField* cxDBPivotGrid1FieldDOCDATE = nullptr;
    PivotField* cxDBPivotGrid1FieldQUANTITY = nullptr;
    PivotField* cxDBPivotGrid1FieldWAREname = nullptr;
    PivotField* cxDBPivotGrid1FieldDocSum = nullptr;
    PivotField* cxDBPivotGrid1FieldMonth = nullptr;
    PivotField* cxDBPivotGrid1OUTWEEK = nullptr;
    PivotField* cxDBPivotGrid1Taxe = nullptr;
    PivotField* cxDBPivotGrid1Client = nullptr;
    PivotField* cxDBPivotGrid1Firm = nullptr;
    PivotField* cxDBPivotGrid1Group1 = nullptr;
    PivotField* cxDBPivotGrid1EdIZ = nullptr;
    PivotField* cxDBPivotGrid1GroupW = nullptr;
    PivotField* cxDBPivotGrid1Field1 = nullptr;
    PivotField* cxDBPivotGrid1Year = nullptr;
    PivotField* cxDBPivotGrid1NameManth = nullptr;
    PivotField* cxDBPivotGrid1SellerDiscont = nullptr;
    PivotField* cxDBPivotGrid1DayOfWeek = nullptr;
    PivotField* cxDBPivotGrid1WeekOfMonth = nullptr;
    PivotField* cxDBPivotGrid1QRT = nullptr;
    PivotField* cxDBPivotGrid1Field2 = nullptr;
    PivotField* cxDBPivotGrid1Project = nullptr;
    PivotField* cxDBPivotGrid1Field3 = nullptr;
    PivotField* cxDBPivotGrid1Field4 = nullptr;
    PivotField* cxDBPivotGrid1TypeABC = nullptr;
    // The cell menu and its visible items; "Excel" and "Печать" are the main
    // window's export and print commands.
    QMenu* PopupMenu4 = nullptr;
    QAction* ActChartForCell = nullptr;
    QAction* ActChartForCell3 = nullptr;
    QAction* ActDriilDawnDataForCell = nullptr;
    QAction* Excel2 = nullptr;
    QAction* N78 = nullptr;
    // Bottom panel.
    QAction* ActFormDataForWork = nullptr;
    QPushButton* cxBtnFormDataForWork = nullptr;
    QCheckBox* cxCheckWaresGroupTab2 = nullptr;
    QCheckBox* cxCheckBufferTab2 = nullptr;
    QCheckBox* cxCheckLastPeriodTab2 = nullptr;
    // Shows the linked views under the cross-tab; they connect it themselves.
    QCheckBox* cxCheckVisiableGrid10 = nullptr;
    QCheckBox* cxCBoxCustomFiltrtTab2 = nullptr;
    // The data-file controls with their reading and writing, through the file's table
    // VirtualTableData; the controls the page lays out by their names in the form.
    DataFileBox fileBox;
    QCheckBox*& cxCBoxTab2WorWithkFile = fileBox.toggle;
    QGroupBox*& cxRGroupTab2File = fileBox.choice;
    QLineEdit*& cxBTnEditTab2FileEnable = fileBox.fileName;
    QToolButton*& cxBTnEditTab2FileEnableButton = fileBox.fileButton;

private:
    // A data cell by its place in the view.
    using ViewCell = std::pair<int, int>;

    QWidget* createSortPanel();
    QWidget* createBottomPanel();
    void createPivotGrid();
    void createFields();
    void createCellMenu();
    void connectControls();
    // The sales data module, its query bound to the cross-tab.
    TuniFDataModul& salesModule();
    // The records have been replaced: widths fitted to them, the sort panel refreshed.
    void recordsLoaded();

    // The data cell under the mouse when the cell menu last opened over one.
    std::optional<ViewCell> popupCell_;
    int chartOrigin_ = 0;
};
