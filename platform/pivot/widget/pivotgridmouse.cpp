// The grid under the mouse: clicks on the prefilter bar, field buttons (sort, filter
// drop-down, the start of a field drag), expand boxes and cells (selection by click,
// Ctrl, Shift and dragging), double clicks, and the cell and header menus.

#include "platform/pivot/widget/pivotgrid.h"
#include "platform/pivot/widget/pivotgrid_p.h"
#include "platform/ui/localizer.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

namespace platform::pivot {

using namespace detail;

// Toggles a group when the point hits a header's expand box, with 3 pixels of tolerance around it;
// true tells the caller the click is handled.
bool PivotGrid::handleExpandClick(const QPoint& pos)
{
    const PivotHitTest hit = hitTestAt(pos);
    if (hit.kind != PivotHitKind::ColumnHeader && hit.kind != PivotHitKind::RowHeader)
        return false;
    const bool rows = hit.kind == PivotHitKind::RowHeader;
    const QRect box = expandButtonRect(hit.header, rows);
    if (box.isEmpty() || !box.adjusted(-3, -3, 3, 3).contains(pos))
        return false;
    // expandButtonRect returns an empty box unless hasExpandButton holds, so the group is known to
    // exist here.
    const PivotGroupItem* group = hit.header.item->group();
    engine_->setExpanded(*group, !group->expanded());
    return true;
}

void PivotGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    setLastMouse(pos);
    setFocus(Qt::MouseFocusReason);
    if (!engine_ || event->button() != Qt::LeftButton)
        return;
    ensureLayout();
    // The check box toggles the prefilter only when one is defined.
    if (prefilterHeight_ > 0) {
        if (prefilterButtonRect_.contains(pos)) {
            openPrefilterDialog();
            return;
        }
        if (prefilterCheckRect_.adjusted(-2, -2, 2, 2).contains(pos) && !engine_->prefilter().isEmpty()) {
            engine_->setPrefilterActive(!engine_->prefilterActive());
            return;
        }
    }
    if (const FieldButton* b = buttonAt(pos)) {
        // The filter part of a button opens its popup; a press anywhere else only records the
        // field, and the move or release decides between a drag and a sort.
        if (b->area != PivotArea::Data && b->filterButton.contains(pos)) {
            showFilterPopup(*b->field);
            return;
        }
        pressedField_ = b->field;
        pressPos_ = pos;
        return;
    }
    if (handleExpandClick(pos))
        return;
    const PivotHitTest hit = hitTestAt(pos);
    // Ctrl adds a cell and Shift extends from the anchor, both only with multiSelect, and Shift
    // only once an anchor exists.
    const bool add = (event->modifiers() & Qt::ControlModifier) && selectionOptions_.multiSelect;
    const bool extend =
        (event->modifiers() & Qt::ShiftModifier) && selectionOptions_.multiSelect && anchor_.first >= 0;
    if (hit.kind == PivotHitKind::DataCell) {
        if (extend) {
            extendSelection(hit.rowIndex, hit.columnIndex);
        } else {
            selectCells(hit.rowIndex, hit.columnIndex, hit.rowIndex, hit.columnIndex, add);
        }
        // Drag selection in mouseMoveEvent goes on only while this is set.
        selectingCells_ = true;
    } else if (hit.kind == PivotHitKind::ColumnHeader && rows_.leafCount() > 0) {
        // A column header selects every row under its leaves; a row header below selects every
        // column across its leaves.
        selectCells(0, hit.header.firstLeaf, rows_.leafCount() - 1, hit.header.lastLeaf, add);
    } else if (hit.kind == PivotHitKind::RowHeader && columns_.leafCount() > 0) {
        selectCells(hit.header.firstLeaf, 0, hit.header.lastLeaf, columns_.leafCount() - 1, add);
    }
}

void PivotGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    setLastMouse(pos);
    if (pressedField_) {
        // The drag begins once the pointer has moved the platform's start distance in Manhattan
        // length; before that a release counts as a click.
        if (!draggingField_ && (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance())
            draggingField_ = true;
        if (draggingField_) {
            dragPos_ = pos;
            viewport()->update();
        }
        return;
    }
    if (selectingCells_ && (event->buttons() & Qt::LeftButton) && selectionOptions_.multiSelect &&
        anchor_.first >= 0) {
        ensureLayout();
        const QRect data = dataViewRect();
        // The point is clamped into the data view, so dragging past an edge keeps selecting the
        // edge row or column.
        const QPoint clamped(std::clamp(pos.x(), data.left(), std::max(data.left(), data.right())),
                             std::clamp(pos.y(), data.top(), std::max(data.top(), data.bottom())));
        const int r = rowAtY(clamped.y());
        const int c = columnAtX(clamped.x());
        if (r < 0 || c < 0)
            return;
        // The selection is extended only when the rectangle from the anchor has changed.
        if (selection_.empty() || selection_.back() != anchoredRect(r, c))
            extendSelection(r, c);
    }
}

void PivotGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    setLastMouse(pos);
    // The press state is cleared before acting on it, so nothing during the drop or the sort sees
    // a drag still under way.
    selectingCells_ = false;
    PivotField* field = pressedField_;
    const bool dragged = draggingField_;
    pressedField_ = nullptr;
    draggingField_ = false;
    if (!field)
        return;
    viewport()->update();
    if (dragged) {
        // Dropped on an area: moved there. Dropped on the cells or outside the grid: the
        // field leaves the view and waits in the field list. Elsewhere (the prefilter
        // bar, a gap) the drag is abandoned.
        const auto target = viewport()->rect().contains(pos) ? dropTarget(pos, field) : std::nullopt;
        if (target || !viewport()->rect().contains(pos) || dataViewRect().contains(pos))
            dropField(*field, target);
        return;
    }
    // A plain click on a row or column button flips its sort order, Ascending to Descending and
    // back; buttons of other areas do nothing.
    if (field->area() == PivotArea::Row || field->area() == PivotArea::Column)
        field->setSortOrder(field->sortOrder() == SortOrder::Ascending ? SortOrder::Descending
                                                                       : SortOrder::Ascending);
}

void PivotGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    setLastMouse(pos);
    // A double click on an expand box only toggles the group; doubleClicked is not emitted for it.
    if (event->button() == Qt::LeftButton && engine_ && handleExpandClick(pos))
        return;
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void PivotGrid::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint pos = event->pos();
    setLastMouse(pos);
    const PivotHitTest hit = hitTestAt(pos);
    // A field area hit carries no field, so its menu holds only the field list entry.
    if (hit.kind == PivotHitKind::FieldHeader || hit.kind == PivotHitKind::FieldArea) {
        showHeaderMenu(event->globalPos(), hit.field);
        return;
    }
    // The signal is emitted before the grid's popup menu is shown.
    emit aboutToPopupMenu();
    if (popupMenu_)
        popupMenu_->popup(event->globalPos());
}

void PivotGrid::showHeaderMenu(const QPoint& globalPos, PivotField* field)
{
    using platform::ui::text;
    // The menu is rebuilt on each call; clear drops the previous actions.
    headerMenu_->clear();
    if (field) {
        QAction* hide = headerMenu_->addAction(text("scxHide"));
        hide->setObjectName(QStringLiteral("actHideField"));
        // The actions capture the field pointer and use it when triggered.
        connect(hide, &QAction::triggered, this, [field] { field->setVisible(false); });
        if (field->area() == PivotArea::Row || field->area() == PivotArea::Column) {
            headerMenu_->addSeparator();
            QAction* expand = headerMenu_->addAction(text("scxExpandAll"));
            expand->setObjectName(QStringLiteral("actExpandAll"));
            connect(expand, &QAction::triggered, this,
                    [field] { field->engine().setFieldExpanded(*field, true); });
            QAction* collapse = headerMenu_->addAction(text("scxCollapseAll"));
            collapse->setObjectName(QStringLiteral("actCollapseAll"));
            connect(collapse, &QAction::triggered, this,
                    [field] { field->engine().setFieldExpanded(*field, false); });
        }
        headerMenu_->addSeparator();
    }
    // The field list state at build time picks the caption and whether the action hides or shows
    // the list.
    const bool listShown = fieldListVisible();
    QAction* list = headerMenu_->addAction(text(listShown ? "scxHideCustomization" : "scxShowCustomization"));
    list->setObjectName(QStringLiteral("actFieldList"));
    connect(list, &QAction::triggered, this,
            [this, listShown] { listShown ? hideFieldList() : showFieldList(); });
    headerMenu_->popup(globalPos);
}

} // namespace platform::pivot
