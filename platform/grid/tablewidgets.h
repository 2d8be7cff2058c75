#pragma once

#include <QFrame>
#include <QHeaderView>
#include <QTableView>

class QListWidget;
class QListWidgetItem;

// The widgets a table view is made of. They read the view's state and forward the user's
// actions to it; the view owns the logic.
namespace platform::grid {

class GridColumn;
class TableView;

// The MIME type of a column dragged between the header and the group-by box; the data is
// the column's index in its view, as decimal text.
inline constexpr const char* kColumnMimeType = "application/x-platform-grid-column";

// The rows: a QTableView over the view's model that paints group rows across the whole width,
// the empty-data text, and handles the grid's keys (insert, delete, expand, incremental search).
class GridTableWidget : public QTableView
{
    Q_OBJECT
public:
    explicit GridTableWidget(TableView* view);

    // The rectangle of the expand button of a group row (viewport coordinates).
    QRect expandButtonRect(int modelRow) const;
    // After the model was reset: the rows scrolled as far as before (the row at the
    // top by its position); with `focusInSight`, a focused row left out of sight is
    // then brought into it.
    void keepVerticalScroll(int value, bool focusInSight);

    // A fixed row drawn over the scrolled rows answers for its place there.
    QModelIndex indexAt(const QPoint& point) const override;
    QRect visualRect(const QModelIndex& index) const override;

protected:
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void keyboardSearch(const QString& search) override;

private:
    void paintGroupRow(QPainter& painter, int modelRow);

    TableView* view_;
};

// The row indicator: marks the focused row and, when the view selects rows with check
// boxes, shows a check box per data row that toggles its selection.
class IndicatorHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit IndicatorHeader(TableView* view);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    // The row fixing popup of the row, when the view fixes rows.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TableView* view_;
};

// The column header: sorting by click, filter buttons, and dragging a column: along the
// header to move it, to the group-by box to group by it, to the customisation form to hide
// it. A column dropped on the header (from the group-by box, the customisation form or the
// header itself) takes the place it was dropped at.
class ColumnHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit ColumnHeader(TableView* view);

    QRect filterButtonRect(int logicalIndex) const;
    // What a column dropped on the header does: it leaves the grouping.
    void dropColumn(int column);
    // What a column dropped at `pos` (viewport coordinates) does: it leaves the grouping, is
    // shown if it was hidden, and moves to that place when the view lets columns move.
    void dropColumn(int column, const QPoint& pos);
    // The column a drop at `pos` lands before (columnCount() for the end).
    int insertionIndexAt(const QPoint& pos) const;
    // The section whose edge the user holds (or double-clicked) to size it; -1 otherwise.
    int sectionSizedByUser() const { return userSizedSection_; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDropMarker(int x);
    // The section whose right edge is at `pos`, -1 when `pos` is on no edge.
    int sectionEdgeAt(const QPoint& pos) const;

    TableView* view_;
    QPoint pressPos_;
    int pressedSection_ = -1;
    int userSizedSection_ = -1;
    int dropMarkerX_ = -1; // where a dragged column would land, -1 while none is dragged
};

// The footer under the rows: each column's footer summaries, one line per item.
class FooterBar : public QWidget
{
    Q_OBJECT
public:
    explicit FooterBar(TableView* view);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The lines of one column's footer cell, in item order.
    QStringList cellLines(const GridColumn* column) const;
    // The lines as the cell shows them: a text wider than its column puts its value on a
    // line of its own, under its caption (word-wrapped to the column), and the footer
    // grows to show every line.
    QStringList shownLines(const GridColumn* column) const;
    // Where line `line` of a column's footer cell is drawn, in the footer's coordinates.
    QRect lineRect(const GridColumn* column, int line) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TableView* view_;
};

// The box above the header that lists the grouping columns; a column dropped on it
// groups the view by that column.
class GroupByBox : public QWidget
{
    Q_OBJECT
public:
    explicit GroupByBox(TableView* view);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The text shown while the view is not grouped.
    QString emptyText() const;
    QRect itemRect(int groupPosition) const;
    // What a column dropped at `pos` does: the view is grouped by it at that place.
    void dropColumn(int column, const QPoint& pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int positionAt(const QPoint& pos) const;

    TableView* view_;
    QPoint pressPos_;
    int pressedItem_ = -1;
};

// The drop-down list of a column's filter button: all, the custom filter ("(Настройка...)",
// which opens the custom filter dialog), blanks, non-blanks and every value.
class FilterPopup : public QFrame
{
    Q_OBJECT
public:
    FilterPopup(TableView* view, GridColumn* column);

    QListWidget* list() const { return list_; }
    // Chooses the entry with this text, as a click does.
    bool choose(const QString& text);

private:
    void apply(QListWidgetItem* item);

    TableView* view_;
    GridColumn* column_;
    QListWidget* list_;
};

} // namespace platform::grid
