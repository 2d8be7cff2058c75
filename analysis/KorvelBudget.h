#pragma once

#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"
#include "platform/dataset/virtualtable.h"
#include "platform/pivot/pivotengine.h"
#include "platform/print/componentprinter.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <memory>

class QAction;
class QActionGroup;
class QCheckBox;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;

namespace platform::grid {
class LookupComboBox;
class LookupComboBoxProperties;
} // namespace platform::grid

namespace platform::pivot {
class DatasetPivotSource;
class PivotChartConnection;
class PivotChartView;
class PivotCustomSummary;
class PivotField;
class PivotGrid;
} // namespace platform::pivot

// The period of the analysis, set by the opener just before the window is shown.
inline QDate Bdate;
inline QDate Edate;

// "Бюджет - анализ": per budget item and month, the amounts of one cost type taken as
// the plan against those of another taken as the fact (select_budget_02), in a
// cross-tab with the measures "Факт-План" and "% выполнения", a chart of the
// cross-tab, exports and print previews, and a file mode that keeps the rows in a
// file of their own.
class TfrmBudget : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBudget(QWidget* owner = nullptr);
    ~TfrmBudget() override;

    // Opens both cost-type lists.
    void FormCreate();
    // "Открыть": the plan and fact of the chosen cost types over Bdate .. Edate.
    void cxBtnOpenClick();
    // "Показать график".
    void cxCheckBox1Click();
    // "Работать с файлом".
    void cxCheckBoxFileClick();
    // "Шрифт выделения": the fact cells in bold.
    void cxCheckBoxBoldClick();
    // "Записать в файл" and "Читать их файла" of the cross-tab's popup.
    void N2Click();
    void N3Click();
    // The four export items (tag 1 XLS, 2 text, 3 HTML, 4 XML).
    void miExportToExcelClick(int tag);
    // "Табличные данные" and "График".
    void N5Click();
    void N6Click();
    // The cross-tab's look: tag 0..3 flat, standard, ultra-flat, Office 2003, with
    // native style off; a higher tag toggles native style.
    void StyleItemClick(int tag);

    // The custom measures of one cell.
    void FactMinusPlanCalculateCustomSummary(platform::pivot::PivotField& field,
                                             platform::pivot::PivotCustomSummary& summary);
    void PercentDoneCalculateCustomSummary(platform::pivot::PivotField& field,
                                           platform::pivot::PivotCustomSummary& summary);

    // Cost-type lists and the budget rows, on the main data module's connection.
    platform::dataset::Query UniQueryPlan;
    platform::dataset::Query UniQueryFact;
    platform::dataset::DataSource DSPlan;
    platform::dataset::DataSource DSFact;
    platform::dataset::Query UniQuery1;
    platform::dataset::DataSource DSBudget;
    // The file mode's table; present only while the mode is on.
    std::unique_ptr<platform::dataset::VirtualTable> ClientDataSet1;

    platform::grid::LookupComboBox* cxLookupComboBoxPlan = nullptr;
    platform::grid::LookupComboBox* cxLookupComboBoxFact = nullptr;
    QPushButton* cxBtnOpen = nullptr;
    QPushButton* cxButton1 = nullptr;
    QCheckBox* cxCheckBox1 = nullptr;
    QCheckBox* cxCheckBoxFile = nullptr;
    QCheckBox* cxCheckBoxBold = nullptr;

    platform::pivot::PivotEngine engine;
    platform::pivot::PivotGrid* cxDBPivotGrid1 = nullptr;
    platform::pivot::PivotField* FieldDate = nullptr;
    platform::pivot::PivotField* FieldMonth = nullptr;
    platform::pivot::PivotField* FieldPlace = nullptr;
    platform::pivot::PivotField* FieldState = nullptr;
    platform::pivot::PivotField* FieldTypes = nullptr;
    platform::pivot::PivotField* FieldPlan = nullptr;
    platform::pivot::PivotField* FieldFact = nullptr;
    platform::pivot::PivotField* FieldFactMinusPlan = nullptr;
    platform::pivot::PivotField* FieldFactVariation = nullptr;
    platform::pivot::PivotField* FieldPercentDone = nullptr;
    platform::pivot::PivotField* FieldYear = nullptr;
    platform::pivot::PivotField* FieldQrt = nullptr;
    platform::pivot::PivotChartConnection* cxPivotGridChartConnection1 = nullptr;
    platform::pivot::PivotChartView* cxGrid1 = nullptr;
    QSplitter* cxSplitter1 = nullptr;

    QMenuBar* MainMenu1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr; // "Настроить поля данных"
    QAction* N2 = nullptr; // "Записать в файл"
    QAction* N3 = nullptr; // "Читать их файла"
    QAction* miExportExcel = nullptr;
    QAction* miExportText = nullptr;
    QAction* miExportHtml = nullptr;
    QAction* miExportXml = nullptr;
    QAction* N5 = nullptr;
    QAction* N6 = nullptr;
    QAction* miExit = nullptr;
    QAction* miSelectedCells = nullptr;
    QAction* miVisibleCells = nullptr;
    QAction* miSourceColumn = nullptr;
    QAction* miSourceRow = nullptr;
    QMenu* miChartType = nullptr; // "Тип диаграммы": one item per diagram of the chart view
    QList<QAction*> totalsItems;
    QList<QAction*> elementsItems;
    // "&Плоский", "&Стандартный", "&Отполированный", "Офис11": the cross-tab's look.
    QList<QAction*> styleItems;

    platform::print::ComponentPrinter dxComponentPrinterBudget{QStringLiteral("dxComponentPrinterBudget")};

private:
    void createFields();
    void createMenus();
    void bindSource(platform::dataset::Dataset& dataset);
    void SyncTotalVisibilityWithMenu();
    void SyncElementsVisibilityWithMenu();
    void rebuildChartTypeMenu();

    QPointer<platform::pivot::DatasetPivotSource> source_;
};
