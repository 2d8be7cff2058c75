#pragma once

#include "platform/dataset/datasource.h"
#include "platform/print/componentprinter.h"

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class TFrmDetailinChart;
}

namespace platform::grid {
class ChartView;
class Grid;
class GridLevel;
class TableView;
} // namespace platform::grid

namespace platform::pivot {
class PivotCrossCell;
}

// Where the chart window was opened from, set by the opener just before it opens the
// window: 2 = a chart along the columns of a cross-tab row, 3 = along the rows of a
// cross-tab column (both drawn by the unbound chart view), 1 = the daily sales of the
// sales query (the bound chart view). Read at every activation of the window.
extern int ASelectForm;

// "Графическое представление": a bar chart of one row or one column of a cross-tab as
// the user sees it. The figures are read from the texts the cross-tab displays, so the
// chart shows exactly what the grid shows.
class TFrmDetailinChart : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDetailinChart(QWidget* owner = nullptr);
    ~TFrmDetailinChart() override;

    // Builds the chart of a data cell: one data group (the categories) and one series
    // (the figures of the data field with the field-list index `dataFieldIndex`) with a
    // sum per category. Kind 1 runs along the cell's row over the columns of the cell's
    // column field, kind 2 along the cell's column over the rows of the cell's row field;
    // a cell without such a field leaves the chart empty and tells the user so.
    void CreateDataForChartCell(const platform::pivot::PivotCrossCell& cell, platform::grid::ChartView& view,
                                int kind, int dataFieldIndex, int columnIndex, int rowIndex);
    // Appends one entry to data group and series number `itemIndex` per column (kind 1)
    // or row (kind 2) of the cross-tab's view that shows the clicked field.
    void AddValuesForChartItemsCell(platform::grid::ChartView& view,
                                    const platform::pivot::PivotCrossCell& cell, int itemIndex, int kind,
                                    int dataFieldIndex, int columnIndex, int rowIndex);

    // On every activation: the level shows the view that ASelectForm names.
    void FormActivate();
    // "Закрыть": closes the window with the result OK.
    void cxButton1Click();
    // "Печать": the preview of the printer's current link.
    void cxButton3Click();

    // Declared before the views that read it, so that it outlives them.
    platform::dataset::DataSource DataSource1;
    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::GridLevel* cxGrid1Level1 = nullptr;
    // The chart of a cross-tab cell, filled by code.
    std::unique_ptr<platform::grid::ChartView> cxGrid1ChartView1;
    // The daily sales over DataSource1, categories from "OUTDATE".
    std::unique_ptr<platform::grid::ChartView> cxGrid1DBChartView1;
    // The rows of DataSource1; no activation puts it on the level.
    std::unique_ptr<platform::grid::TableView> cxGrid1DBTableView1;
    // One grid link, for cxGrid1: it prints whichever view the level shows.
    platform::print::ComponentPrinter dxCPChartPrint{QStringLiteral("dxCPChartPrint")};

private:
    std::unique_ptr<Ui::TFrmDetailinChart> ui;
};

// Opens the chart window for a data cell of a cross-tab (the data-field index, the kind
// and the cell's column and row in the cross-tab's view as the cross-tab's hit test gives
// them) and waits until it is closed; the window is freed then. A cell text that is no
// number raises the conversion error before the window is shown.
void ShowChartDataForCellInGrid(const platform::pivot::PivotCrossCell& cell, int dataFieldIndex, int kind,
                                int columnIndex, int rowIndex);

// Keeps only the characters ',', '-' and '0'-'9' of a cell text, in order: blanks,
// non-breaking spaces, points, percent signs and letters go.
QString DeleteSPace(const QString& text);

// The number a text holds in the program's Russian notation (decimal comma, no digit
// grouping); anything else raises the conversion error.
double StrToFloat(const QString& text);
