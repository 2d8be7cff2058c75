#pragma once

#include "platform/dataset/datasource.h"
#include "platform/print/componentprinter.h"

#include <QDialog>
#include <QString>
#include <QVariantList>
#include <memory>

namespace Ui {
class TFrmDetailCrossCell;
}

namespace platform::grid {
class Grid;
class GridColumn;
class TableView;
} // namespace platform::grid

namespace platform::pivot {
class PivotCrossCell;
class PivotEngine;
} // namespace platform::pivot

// "Детализация по позиции": the records one cross-tab cell was computed from, one
// column per cross-tab field. The user exports them, prints them, or stores the ids
// of their objects as the data-buffer set of the current object kind, so that later
// loads keep to exactly these objects.
class TFrmDetailCrossCell : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDetailCrossCell(QWidget* owner = nullptr);
    ~TFrmDetailCrossCell() override;

    // The records the view shows (nullptr: none). The columns made by CreateColumns
    // take the dataset's fields by position: field i of a drill-down dataset is
    // cross-tab field i, whatever name it had to take to stay unique.
    void setDrillDownData(platform::dataset::Dataset* records);

    // The export prompt of this window: a save dialog without a filter, starting
    // with the default name; the confirmed full path, or "" when cancelled.

    // On every activation: with the window opened from the ABC/XYZ analysis, the
    // column "Объект" shows the names of the analysed objects instead of their ids.
    void FormActivate();
    // "Закрыть".
    void cxButton1Click();
    // "Экспорт в EXCEL": the grid into an .xls file, every group expanded, every record.
    void cxButton2Click();
    // "Печать": the preview of the grid's print link.
    void cxButton3Click();
    // "Запомнить в буфер базы": the ids of the id column become the user's set of the
    // current object kind.
    void cxButton4Click();

    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1TableView1 = nullptr;
    // One grid link, for cxGrid1.
    platform::print::ComponentPrinter dxCPDetailCROSSPRINT{QStringLiteral("dxCPDetailCROSSPRINT")};

private:
    // The column whose values are the object ids: "Объект" from the ABC/XYZ analysis,
    // "OUTWARES" from the sales cross-tab (the last such column), else the first one.
    platform::grid::GridColumn* bufferIdColumn() const;
    QVariantList columnValues(const platform::grid::GridColumn& column) const;

    std::unique_ptr<Ui::TFrmDetailCrossCell> ui;
    platform::dataset::DataSource drillDownSource_;
};

// One column of the view per cross-tab field, in field-list order: the field's caption
// (its data column's name when it has none), visible as the field is, and left out of
// the view's customisation when the field is hidden.
void CreateColumns(const platform::pivot::PivotEngine& pivot, platform::grid::TableView& view);

// Opens the drill-down window over the records of a data cell and waits until it is
// closed; the window and its records are freed then. An invalid cell opens nothing.
void cxShowDrillDownDataSource(const platform::pivot::PivotCrossCell& cell);
