#pragma once

#include "platform/pivot/prefiltertree.h"

#include "platform/pivot/pivotdatasets.h"
#include "platform/pivot/pivotengine.h"
#include "platform/pivot/widget/pivotfilterpopup.h"
#include "platform/pivot/widget/pivotheaderlayout.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform::pivot {

class PivotFieldList;

// Which kinds of data cells a selection may include.
enum PivotCellKind : std::uint8_t
{
    PivotCellOrdinary = 1,
    PivotCellTotal = 2,
    PivotCellGrandTotal = 4,
    PivotCellAll = PivotCellOrdinary | PivotCellTotal | PivotCellGrandTotal,
};

struct PivotSelectionOptions
{
    std::uint8_t includeCells = PivotCellAll;
    bool multiSelect = true;
    // While the grid does not have the focus: no focus frame, no selection colour.
    bool hideFocusRect = false;
    bool hideSelection = false;
};

// What the grid shows besides the cells.
struct PivotViewOptions
{
    bool filterArea = true;
    bool filterSeparator = true;
    bool columnArea = true; // the column field headers
    bool dataArea = true;   // the data field headers
    bool rowArea = true;    // the row field headers
    bool columnHeaders = true;
    bool rowHeaders = true;
    // A cell too narrow for its text shows a row of '#' instead of a cut number.
    bool markNarrowCells = false;
};

enum class PrefilterBarMode
{
    Never,
    NonEmpty,
    Always,
};

// Where the last mouse position lies.
enum class PivotHitKind
{
    None,
    DataCell,
    ColumnHeader,
    RowHeader,
    FieldHeader,
    FieldArea,
    PrefilterBar,
};

struct PivotHitTest
{
    PivotHitKind kind = PivotHitKind::None;
    // A data cell: its cross cell, the data field of its summary with that field's
    // index in the field list, and its column and row in the view.
    PivotCrossCell crossCell;
    const PivotField* dataField = nullptr;
    int dataFieldIndex = -1;
    int columnIndex = -1;
    int rowIndex = -1;
    // Data cells and headers: whether the cell or header is a total or a grand total.
    bool total = false;
    bool grandTotal = false;
    // A row or column header: the cell of the header it hit.
    PivotHeaderCell header;
    // A field header, or the field area under the position.
    PivotField* field = nullptr;
    std::optional<PivotArea> area;

    bool HitAtDataCell() const { return kind == PivotHitKind::DataCell; }
};

// How a data cell is drawn: the grid's colours for its kind, then what the style
// handler changes.
struct PivotCellStyle
{
    QColor text;
    QColor background;
    bool bold = false;
};

// What a style handler knows of the cell it styles.
struct PivotCellContext
{
    int row = -1;
    int column = -1;
    const PivotField* dataField = nullptr;
    const PivotViewItem* rowItem = nullptr;
    const PivotViewItem* columnItem = nullptr;
    PivotValue value;
    bool total = false;
    bool grandTotal = false;
};

// A data field drawn as a bar of its value against `maximum` (percent of the
// column: 100), the bar shading from the begin colour to the end colour.
struct PivotProgressBar
{
    QColor begin;
    QColor end;
    double maximum = 100.0;
};

// How the grid draws its row and column headers and its field buttons: flat faces
// with a dark outline, raised bevelled faces, light faces with thin lines, or the
// shaded faces of an Office 2003 look (the default). Data cells and the fills of
// totals keep their colours whatever the look.
enum class PivotLookAndFeel
{
    Flat,
    Standard,
    UltraFlat,
    Office11,
};

// The cross-tab grid: field header areas (filter at the top, data and column areas
// above the column headers, row area above the row headers), the row and column
// headers with expand buttons, and the data cells formatted by their fields. It
// paints only what is visible and keeps nothing per cell: a repaint reads the
// engine's view for the visible rows and columns.
//
// A user drags fields between and within areas (as their allowed areas permit), out of
// the grid into the field list and back, filters a field's values in its drop-down,
// sorts a field by a click on its header, expands and collapses groups, and selects
// cells with the mouse and the keyboard.
class PivotGrid : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit PivotGrid(QWidget* parent = nullptr);
    ~PivotGrid() override;

    // The engine the grid shows; the grid does not own it.
    void setEngine(PivotEngine* engine);
    PivotEngine* engine() const { return engine_; }

    const PivotViewOptions& viewOptions() const { return viewOptions_; }
    void setViewOptions(const PivotViewOptions& options);
    const PivotSelectionOptions& selectionOptions() const { return selectionOptions_; }
    void setSelectionOptions(const PivotSelectionOptions& options);

    PivotLookAndFeel lookAndFeel() const { return lookAndFeel_; }
    void setLookAndFeel(PivotLookAndFeel kind);
    // Native style draws the headers and field buttons as the application's style
    // draws header sections, whatever the look.
    bool nativeStyle() const { return nativeStyle_; }
    void setNativeStyle(bool on);

    // Widths: per field (a column field's columns, a data field's columns, a row
    // field's header column); the grand-total column and, with no row fields, the row
    // header column take their own width when it is above 0.
    int fieldWidth(const PivotField& field) const;
    void setFieldWidth(const PivotField& field, int width);
    int columnGrandTotalWidth() const { return columnGrandTotalWidth_; }
    void setColumnGrandTotalWidth(int width);
    int rowGrandTotalWidth() const { return rowGrandTotalWidth_; }
    void setRowGrandTotalWidth(int width);
    // Fits every field's width (and the grand-total widths that are set) to the widest
    // text it shows: headers, field captions and every cell of the view.
    void ApplyBestFit();

    // The prefilter bar at the bottom: its check box switches the prefilter on and
    // off, its button asks the owner for the prefilter dialog.
    PrefilterBarMode prefilterBarMode() const { return prefilterBarMode_; }
    void setPrefilterBarMode(PrefilterBarMode mode);
    // The text the bar shows for a non-empty prefilter (the owner that builds the
    // expression describes it).
    void setPrefilterDescription(const QString& text);
    bool prefilterBarVisible() const;
    // The builder's tree behind the prefilter: setting it sets the engine's prefilter,
    // switches it on and describes it on the bar. "ПреФильт..." opens the builder on it.
    const PrefilterGroup& prefilterTree() const { return prefilterTree_; }
    void setPrefilterTree(PrefilterGroup tree);
    void openPrefilterDialog();

    void setProgressBar(const PivotField& dataField, const PivotProgressBar& bar);
    void clearProgressBar(const PivotField& dataField);
    std::optional<PivotProgressBar> progressBar(const PivotField& dataField) const;

    // Conditional text colour and bold font of data cells.
    using CellStyleHandler = std::function<void(const PivotCellContext&, PivotCellStyle&)>;
    void setCellStyleHandler(CellStyleHandler handler);

    // The cell menu: shown by a right click on a data cell or a header (after the hit
    // test is updated); aboutToPopupMenu is emitted first.
    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const { return popupMenu_; }

    // The hit test at the last mouse position over the grid.
    PivotHitTest hitTest() const;
    PivotHitTest hitTestAt(const QPoint& viewportPos) const;

    // Selection, as (view row, view column) cells of the kinds the options include.
    std::vector<std::pair<int, int>> selectedCells() const;
    bool isCellSelected(int row, int column) const;
    void selectCells(int firstRow, int firstColumn, int lastRow, int lastColumn, bool add = false);
    void clearSelection();
    std::pair<int, int> focusedCell() const { return focused_; }
    void setFocusedCell(int row, int column);
    // Keeps a drill-down dataset's selection equal to the grid's.
    void setDrillDownDataset(PivotDrillDownDataset* dataset);

    // The field list window of the fields that are not shown.
    PivotFieldList* fieldList();
    void showFieldList();
    void hideFieldList();
    bool fieldListVisible() const;
    // Opens the value filter drop-down of a field's header.
    PivotFilterPopup* showFilterPopup(PivotField& field);
    PivotFilterPopup* filterPopup() const { return filterPopup_; }

    // Scrolls so that the cell is shown.
    void scrollToCell(int row, int column);
    // The first row and column shown and how many fit.
    int firstVisibleRow() const;
    int firstVisibleColumn() const;
    int visibleRowCount() const;
    int visibleColumnCount() const;

    // What the grid shows, for the export and print layer.
    const PivotHeaderLayout& columnHeaderLayout() const;
    const PivotHeaderLayout& rowHeaderLayout() const;
    int columnWidth(int column) const;
    int rowHeaderLevelWidth(int level) const;
    int rowHeight() const;
    PivotCellStyle cellStyle(int row, int column) const;
    QFont cellFont(const PivotCellStyle& style) const;
    QFont headerFont() const { return font(); }
    QColor headerBackground(bool total, bool grandTotal) const;

    // Geometry in viewport coordinates.
    QRect cellRect(int row, int column) const;
    QRect columnHeaderRect(const PivotHeaderCell& cell) const;
    QRect rowHeaderRect(const PivotHeaderCell& cell) const;
    QRect fieldHeaderRect(const PivotField& field) const;
    QRect filterButtonRect(const PivotField& field) const;
    QRect expandButtonRect(const PivotHeaderCell& cell, bool rows) const;
    // The area that a field dropped at the position would go to, and its index there.
    std::optional<std::pair<PivotArea, int>> dropTarget(const QPoint& viewportPos,
                                                        const PivotField* moving) const;
    // Moves a field as a drop does: into an area it may enter, or hidden when `area` is
    // none; false when its allowed areas refuse.
    bool dropField(PivotField& field, std::optional<std::pair<PivotArea, int>> target);

signals:
    void aboutToPopupMenu();
    // Any double click over the grid (the hit test says where).
    void doubleClicked();
    void selectionChanged();
    // The view changed (recalculation, layout, widths): charts and exports re-read it.
    void viewChanged();
    void prefilterDialogRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Mouse, menu and drag events arrive from the viewport, in its coordinates.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct FieldButton
    {
        PivotField* field = nullptr;
        PivotArea area = PivotArea::Filter;
        QRect rect;
        QRect filterButton;
    };

    void engineChanged();
    void ensureLayout() const;
    // The laid-out button of a field in the field areas, or none when it has none.
    const FieldButton* buttonOf(const PivotField& field) const;
    void layoutAreas() const;
    void updateScrollBars();
    QRect headerContentRect(const QRect& cellRect, const PivotHeaderCell& cell, bool rows) const;
    int headerLineHeight() const;
    int fieldButtonWidth(const PivotField& field, PivotArea area) const;
    QRect dataViewRect() const;
    QRect areaRect(PivotArea area) const;
    const FieldButton* buttonAt(const QPoint& pos) const;
    int columnAtX(int x) const;
    int rowAtY(int y) const;
    std::uint8_t cellKind(int row, int column) const;
    void setLastMouse(const QPoint& pos);
    void selectionUpdated();
    // The cells from the anchor to (row, column); extending makes it the last selected
    // rectangle, the cell focused.
    QRect anchoredRect(int row, int column) const;
    void extendSelection(int row, int column);
    void keepSelectionInView() const;
    void moveFocus(int row, int column, bool extend);
    int pageRows() const;
    const PivotField* columnKey(int column) const;
    int computeColumnWidth(int column) const;
    int computeRowLevelWidth(int level) const;
    struct FittedWidths
    {
        QHash<const PivotField*, int> fields;
        int columnGrandTotal = 0;
        int rowGrandTotal = 0;
    };
    // The widths that show the texts of the current layout whole, reading every
    // `cellRowStep`-th row of the cells.
    FittedWidths measureWidths(int cellRowStep) const;
    // Whether a header cell shows an expand button (wherever it is placed).
    static bool hasExpandButton(const PivotHeaderCell& cell);
    // The areas' fields and the leaf counts: what a change of the layout changes.
    std::vector<quintptr> layoutShape() const;
    void refitAfterLayoutChange();
    void showHeaderMenu(const QPoint& globalPos, PivotField* field);
    bool handleExpandClick(const QPoint& pos);
    void paintCells(QPainter& p, const QRect& area) const;
    void paintColumnHeaders(QPainter& p, const QRect& area) const;
    void paintRowHeaders(QPainter& p, const QRect& area) const;
    void paintHeaderCell(QPainter& p, const QRect& r, const PivotHeaderCell& cell, bool rows) const;
    // The face and edges of a header cell or field button in the current look.
    void paintHeaderFace(QPainter& p, const QRect& r, bool tall) const;
    void paintFieldAreas(QPainter& p) const;
    void paintFieldButton(QPainter& p, const FieldButton& b, bool ghost) const;
    void paintPrefilterBar(QPainter& p) const;
    void paintDragIndicator(QPainter& p) const;

    QPointer<PivotEngine> engine_;
    PivotViewOptions viewOptions_;
    PivotSelectionOptions selectionOptions_;
    PivotLookAndFeel lookAndFeel_ = PivotLookAndFeel::Office11;
    bool nativeStyle_ = false;
    PrefilterBarMode prefilterBarMode_ = PrefilterBarMode::NonEmpty;
    QString prefilterDescription_;
    PrefilterGroup prefilterTree_;
    QHash<const PivotField*, int> fieldWidths_;
    // The fields whose width was set in code: the refit after a layout change keeps it.
    QSet<const PivotField*> ownWidths_;
    std::vector<quintptr> fittedShape_;
    QHash<const PivotField*, PivotProgressBar> progressBars_;
    CellStyleHandler styleHandler_;
    int columnGrandTotalWidth_ = 0;
    int rowGrandTotalWidth_ = 0;
    QPointer<QMenu> popupMenu_;
    QPointer<PivotDrillDownDataset> drillDown_;
    PivotFieldList* fieldList_ = nullptr;
    QPointer<PivotFilterPopup> filterPopup_;

    // Selection: rectangles of (column = x, row = y) cells, and the focused cell.
    mutable std::vector<QRect> selection_;
    std::pair<int, int> focused_{-1, -1};
    std::pair<int, int> anchor_{-1, -1};

    // Mouse state.
    QPoint lastMouse_{-1, -1};
    PivotField* pressedField_ = nullptr;
    QPoint pressPos_;
    bool draggingField_ = false;
    bool selectingCells_ = false;
    QPoint dragPos_;
    std::optional<QPoint> externalDragPos_;

    // Layout, rebuilt after every change of the engine or of the geometry.
    mutable bool layoutDirty_ = true;
    mutable PivotHeaderLayout columns_;
    mutable PivotHeaderLayout rows_;
    mutable std::vector<int> columnX_; // left edge of every view column, and the total width
    mutable std::vector<int> rowLevelX_;
    mutable std::vector<FieldButton> buttons_;
    mutable int filterAreaHeight_ = 0;
    mutable int topHeight_ = 0;       // field line and column headers
    mutable int fieldLineHeight_ = 0; // the data and column field line
    mutable int rowHeaderWidth_ = 0;
    mutable int prefilterHeight_ = 0;
    mutable int rowHeight_ = 0;
    mutable QRect prefilterCheckRect_;
    mutable QRect prefilterButtonRect_;
    QMenu* headerMenu_ = nullptr;
};

} // namespace platform::pivot
