// Selection and focus: the selected rectangles limited to the cell kinds the options
// include, keyboard moves of the focus (Shift extends, Ctrl+A selects all), the
// drill-down dataset kept in step, and scrolling a cell into view.

#include "platform/pivot/pivotdatasets.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/pivot/widget/pivotgrid_p.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

namespace platform::pivot {

using namespace detail;

// Each rectangle (x for columns, y for rows) is trimmed to the current leaf counts, and rectangles
// left empty are dropped. With 6 leaf columns, a rectangle over columns 3 to 9 keeps 3 to 5.
// Nothing is reported when nothing changed.
void PivotGrid::keepSelectionInView() const
{
    if (selection_.empty())
        return;
    const QRect bounds(0, 0, columns_.leafCount(), rows_.leafCount());
    std::vector<QRect> kept;
    for (const QRect& r : selection_) {
        const QRect k = r.intersected(bounds);
        if (!k.isEmpty())
            kept.push_back(k);
    }
    if (kept == selection_)
        return;
    selection_ = std::move(kept);
    // Reported once the layout pass is over.
    QMetaObject::invokeMethod(const_cast<PivotGrid*>(this), &PivotGrid::selectionUpdated,
                              Qt::QueuedConnection);
}

int PivotGrid::pageRows() const
{
    // A page is the number of whole visible rows minus one, and never less than one. With a
    // 210-pixel view and 20-pixel rows, a page is 9 rows.
    return std::max(1, dataViewRect().height() / rowHeight() - 1);
}

void PivotGrid::moveFocus(int row, int column, bool extend)
{
    ensureLayout();
    if (rows_.leafCount() == 0 || columns_.leafCount() == 0)
        return;
    // Out-of-range targets are clamped, so paging past either end stops at the first or last cell.
    row = std::clamp(row, 0, rows_.leafCount() - 1);
    column = std::clamp(column, 0, columns_.leafCount() - 1);
    // Extending needs multi-select and an anchor. Otherwise the move selects only the target cell,
    // which also resets the anchor there.
    if (extend && selectionOptions_.multiSelect && anchor_.first >= 0)
        extendSelection(row, column);
    else
        selectCells(row, column, row, column);
    scrollToCell(row, column);
}

QRect PivotGrid::anchoredRect(int row, int column) const
{
    return QRect(QPoint(anchor_.second, anchor_.first), QPoint(column, row)).normalized();
}

// Only the last rectangle, the one started at the anchor, is replaced, so rectangles added earlier
// survive. The anchor stays put while the focus moves.
void PivotGrid::extendSelection(int row, int column)
{
    if (!selection_.empty())
        selection_.pop_back();
    selection_.push_back(anchoredRect(row, column));
    focused_ = {row, column};
    selectionUpdated();
}

void PivotGrid::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // With no focused cell (-1), moves start from row or column 0.
    int row = std::max(0, focused_.first);
    int column = std::max(0, focused_.second);
    switch (event->key()) {
    case Qt::Key_Left:
        --column;
        break;
    case Qt::Key_Right:
        ++column;
        break;
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_PageUp:
        row -= pageRows();
        break;
    case Qt::Key_PageDown:
        row += pageRows();
        break;
    case Qt::Key_Home:
        column = 0;
        if (ctrl)
            row = 0;
        break;
    case Qt::Key_End:
        column = columns_.leafCount() - 1;
        if (ctrl)
            row = rows_.leafCount() - 1;
        break;
    case Qt::Key_A:
        // Ctrl+A selects every leaf cell but leaves the focus and anchor as they were. Without
        // Ctrl or multi-select, the key goes to the base class.
        if (ctrl && selectionOptions_.multiSelect && rows_.leafCount() > 0 && columns_.leafCount() > 0) {
            selection_.assign(1, QRect(0, 0, columns_.leafCount(), rows_.leafCount()));
            selectionUpdated();
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    moveFocus(row, column, shift);
}

void PivotGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Repainting is needed because whether the selection and focus rectangle show can depend on
    // focus.
    viewport()->update();
}

void PivotGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

bool PivotGrid::isCellSelected(int row, int column) const
{
    if (!engine_)
        return false;
    bool inside = false;
    for (const QRect& r : selection_) {
        if (r.contains(column, row)) {
            inside = true;
            break;
        }
    }
    // A cell counts as selected only if some rectangle covers it and its kind is in the
    // includeCells mask.
    return inside && (cellKind(row, column) & selectionOptions_.includeCells);
}

std::vector<std::pair<int, int>> PivotGrid::selectedCells() const
{
    std::vector<std::pair<int, int>> cells;
    if (!engine_)
        return cells;
    for (const QRect& r : selection_) {
        for (int row = r.top(); row <= r.bottom(); ++row) {
            for (int column = r.left(); column <= r.right(); ++column) {
                if (cellKind(row, column) & selectionOptions_.includeCells)
                    cells.emplace_back(row, column);
            }
        }
    }
    // Overlapping rectangles can list a cell twice. Sorting gives row-major order, and unique then
    // drops the repeats.
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

void PivotGrid::selectCells(int firstRow, int firstColumn, int lastRow, int lastColumn, bool add)
{
    const QRect rect = QRect(QPoint(firstColumn, firstRow), QPoint(lastColumn, lastRow)).normalized();
    if (!add || !selectionOptions_.multiSelect)
        selection_.clear();
    // With single select, only the top-left cell of the normalized rectangle is kept.
    if (!selectionOptions_.multiSelect)
        selection_.push_back(QRect(rect.topLeft(), QSize(1, 1)));
    else
        selection_.push_back(rect);
    // The anchor and focus take the first corner as given, not the normalized one.
    anchor_ = {firstRow, firstColumn};
    focused_ = {firstRow, firstColumn};
    selectionUpdated();
}

void PivotGrid::clearSelection()
{
    selection_.clear();
    selectionUpdated();
}

void PivotGrid::setFocusedCell(int row, int column)
{
    // Only the focus and anchor change here; the selection stays as it was and no signal is sent.
    focused_ = {row, column};
    anchor_ = focused_;
    viewport()->update();
}

void PivotGrid::selectionUpdated()
{
    // The drill-down dataset gets the same kind-filtered cell list that selectedCells returns.
    if (drillDown_)
        drillDown_->setSelection(selectedCells());
    viewport()->update();
    emit selectionChanged();
}

void PivotGrid::scrollToCell(int row, int column)
{
    ensureLayout();
    const QRect data = dataViewRect();
    if (row >= 0 && row < rows_.leafCount()) {
        const int top = row * rowHeight();
        QScrollBar* v = verticalScrollBar();
        // A row above the view is scrolled to the top. A row below is scrolled until its bottom is
        // visible, snapped to whole rows. With rowHeight 20 and a 110-pixel view, row 10 gives 200
        // + 20 - 100 = 120.
        if (top < v->value())
            v->setValue(top);
        else if (top + rowHeight() > v->value() + data.height())
            v->setValue(top + rowHeight() - data.height() / rowHeight() * rowHeight());
    }
    if (column >= 0 && column < columns_.leafCount()) {
        QScrollBar* h = horizontalScrollBar();
        // A column left of the view is aligned to the left edge. One past the right edge is
        // scrolled until its right edge meets the view's right edge.
        if (columnX_[column] < h->value())
            h->setValue(columnX_[column]);
        else if (columnX_[column + 1] > h->value() + data.width())
            h->setValue(columnX_[column + 1] - data.width());
    }
}

} // namespace platform::pivot
