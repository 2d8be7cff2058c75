// What lies under a point of the grid: the prefilter bar, a field button, a column or
// row header cell, a data cell with its cross cell and data field, or a field area;
// and the last mouse position the hit test reads.

#include "platform/pivot/widget/pivotgrid.h"
#include "platform/pivot/widget/pivotgrid_p.h"

#include "platform/ui/localizer.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <algorithm>

namespace platform::pivot {

using namespace detail;

// Reads the position stored by setLastMouse. After a Leave outside a field drag that is (-1,-1),
// which lies outside the viewport, so the default hit comes back.
PivotHitTest PivotGrid::hitTest() const
{
    return hitTestAt(lastMouse_);
}

// Returns the first button holding the point; the pointer stays valid only until the next layout
// pass, because layoutAreas clears buttons_.
const PivotGrid::FieldButton* PivotGrid::buttonAt(const QPoint& pos) const
{
    for (const FieldButton& b : buttons_) {
        if (b.rect.contains(pos))
            return &b;
    }
    return nullptr;
}

// Checks run in priority order: prefilter bar, field buttons, column headers, row headers, data
// cells, then field areas. The first match returns, so a field button lying over a header wins.
PivotHitTest PivotGrid::hitTestAt(const QPoint& pos) const
{
    ensureLayout();
    PivotHitTest hit;
    if (!engine_ || !viewport()->rect().contains(pos))
        return hit;
    // The prefilter bar takes the whole width at the bottom of the viewport.
    if (prefilterHeight_ > 0 && pos.y() >= viewport()->height() - prefilterHeight_) {
        hit.kind = PivotHitKind::PrefilterBar;
        return hit;
    }
    if (const FieldButton* b = buttonAt(pos)) {
        hit.kind = PivotHitKind::FieldHeader;
        hit.field = b->field;
        hit.area = b->area;
        return hit;
    }
    const auto onHeader = [&hit](PivotHitKind kind, const PivotHeaderCell& cell) {
        hit.kind = kind;
        hit.header = cell;
        hit.total = cell.isTotal();
        hit.grandTotal = cell.isGrandTotalCell();
        return hit;
    };
    const QRect data = dataViewRect();
    // Column headers fill the bottom of the top band: with topHeight_ 120, two levels and a row
    // height of 20 they cover y 80 to 119.
    const int columnHeadersTop =
        topHeight_ - (viewOptions_.columnHeaders ? columns_.levelCount() * rowHeight() : 0);
    if (viewOptions_.columnHeaders && pos.y() >= columnHeadersTop && pos.y() < topHeight_ &&
        pos.x() >= data.left()) {
        const int c = columnAtX(pos.x());
        // Every header level is one row tall, so integer division gives the level: y 105 in that
        // example is (105 - 80) / 20 = level 1.
        const int level = (pos.y() - columnHeadersTop) / rowHeight();
        const PivotHeaderCell cell = columns_.cellAt(level, c);
        if (cell.isValid()) {
            hit.columnIndex = c;
            return onHeader(PivotHitKind::ColumnHeader, cell);
        }
    }
    if (viewOptions_.rowHeaders && pos.x() < rowHeaderWidth_ && pos.y() >= data.top() &&
        pos.y() <= data.bottom()) {
        const int r = rowAtY(pos.y());
        // rowLevelX_ holds each level's left edge and then a final right edge, so upper_bound
        // minus one gives the level holding x: edges 0, 100, 180 and x 120 give level 1.
        const auto it = std::upper_bound(rowLevelX_.begin(), rowLevelX_.end(), pos.x());
        const int level = static_cast<int>(it - rowLevelX_.begin()) - 1;
        const PivotHeaderCell cell = rows_.cellAt(level, r);
        if (cell.isValid()) {
            hit.rowIndex = r;
            return onHeader(PivotHitKind::RowHeader, cell);
        }
    }
    // A point that missed every header cell lands here; rowAtY and columnAtX return -1 outside the
    // data view, so only points inside it become data cells.
    const int r = rowAtY(pos.y());
    const int c = columnAtX(pos.x());
    if (r >= 0 && c >= 0) {
        hit.kind = PivotHitKind::DataCell;
        hit.rowIndex = r;
        hit.columnIndex = c;
        hit.crossCell = engine_->crossCell(r, c);
        const int dataIndex = engine_->cellDataIndex(r, c);
        const auto& dataFields = engine_->dataFields();
        // An out-of-range data index leaves dataField and dataFieldIndex at their default values.
        if (dataIndex >= 0 && dataIndex < static_cast<int>(dataFields.size())) {
            hit.dataField = dataFields[dataIndex];
            hit.dataFieldIndex = hit.dataField->index();
        }
        const std::uint8_t kind = cellKind(r, c);
        hit.total = kind == PivotCellTotal;
        hit.grandTotal = kind == PivotCellGrandTotal;
        return hit;
    }
    // Points outside the data view fall to an area; the column area's rectangle includes the
    // header band, so empty header space counts as the column area.
    for (PivotArea area : {PivotArea::Filter, PivotArea::Data, PivotArea::Row, PivotArea::Column}) {
        if (areaRect(area).contains(pos) && !data.contains(pos)) {
            hit.kind = PivotHitKind::FieldArea;
            hit.area = area;
            return hit;
        }
    }
    return hit;
}

void PivotGrid::setLastMouse(const QPoint& pos)
{
    lastMouse_ = pos;
}

bool PivotGrid::viewportEvent(QEvent* event)
{
    // During a field drag the last position is kept when the pointer leaves the viewport, so the
    // drop still sees it.
    if (event->type() == QEvent::Leave && !draggingField_)
        lastMouse_ = QPoint(-1, -1);
    if (event->type() == QEvent::ToolTip) {
        // The prefilter bar's button says what it opens.
        const auto* help = static_cast<QHelpEvent*>(event);
        // Outside the prefilter button any open tooltip is hidden, and the event then goes on to
        // the base class.
        if (prefilterButtonRect_.contains(help->pos())) {
            QToolTip::showText(help->globalPos(), platform::ui::text("scxShowPrefilterDialog"), viewport(),
                               prefilterButtonRect_);
            return true;
        }
        QToolTip::hideText();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace platform::pivot
