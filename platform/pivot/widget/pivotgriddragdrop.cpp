// Fields dropped on the grid: the area and place a drop at a point goes to, the move
// itself within what the field's allowed areas permit, and the drags that come from
// the field list.

#include "platform/pivot/widget/pivotfieldlist.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/pivot/widget/pivotgrid_p.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <algorithm>

namespace platform::pivot {

using namespace detail;

// Maps a viewport point to the area whose rectangle holds it and to an insertion index among that
// area's fields ordered by areaIndex. The moving field is left out of both lists, so its own slot
// never shifts the count; with no engine or outside every area the result is nullopt.
std::optional<std::pair<PivotArea, int>> PivotGrid::dropTarget(const QPoint& pos,
                                                               const PivotField* moving) const
{
    // Button and area rectangles are read below, so the layout must be current first.
    ensureLayout();
    if (!engine_)
        return std::nullopt;
    std::optional<PivotArea> area;
    // The first area whose rectangle holds the point wins, so the column area, whose rectangle
    // also spans the column headers, is tried before the row area.
    for (PivotArea a : {PivotArea::Filter, PivotArea::Data, PivotArea::Column, PivotArea::Row}) {
        if (areaRect(a).contains(pos)) {
            area = a;
            break;
        }
    }
    if (!area)
        return std::nullopt;
    // The shown fields of the area before the point in reading order (the filter fields
    // may take several lines), without the one that moves.
    std::vector<PivotField*> shown;
    for (const FieldButton& b : buttons_) {
        // In the filter area a button on a line wholly above the point counts as before it, and
        // one wholly below never does. On the same line, and in every other area, only x decides:
        // a button counts when its center lies left of the point.
        const bool earlierLine = *area == PivotArea::Filter && b.rect.bottom() < pos.y();
        const bool laterLine = *area == PivotArea::Filter && b.rect.top() > pos.y();
        const bool before = earlierLine || (!laterLine && b.rect.center().x() < pos.x());
        if (b.area == *area && b.field != moving && before)
            shown.push_back(b.field);
    }
    // All fields of the area, hidden ones without a button included; the returned index counts in
    // this list, not among the buttons.
    std::vector<PivotField*> others;
    for (int i = 0; i < engine_->fieldCount(); ++i) {
        PivotField& f = engine_->field(i);
        if (&f != moving && f.area() == *area)
            others.push_back(&f);
    }
    std::stable_sort(others.begin(), others.end(), [](const PivotField* a, const PivotField* b) {
        return a->areaIndex() < b->areaIndex();
    });
    int index = 0;
    if (!shown.empty()) {
        // The drop goes just after the last shown field before the point: with others A, B, C and
        // shown ending at B the index is 2. A field missing from the list sends the drop to the
        // end.
        const auto it = std::find(others.begin(), others.end(), shown.back());
        index =
            it == others.end() ? static_cast<int>(others.size()) : static_cast<int>(it - others.begin()) + 1;
    } else {
        // Before the first shown field of the area.
        for (const FieldButton& b : buttons_) {
            // The first button of the area gives its field's index, so fields without buttons
            // ordered before it stay in front; with no button in the area the index stays 0.
            if (b.area == *area && b.field != moving) {
                const auto it = std::find(others.begin(), others.end(), b.field);
                index = static_cast<int>(it - others.begin());
                break;
            }
        }
    }
    return std::make_pair(*area, index);
}

// Without a target the field is hidden, and false means it already was hidden. With a target the
// field must allow that area; it is then made visible and moved to the area and index.
bool PivotGrid::dropField(PivotField& field, std::optional<std::pair<PivotArea, int>> target)
{
    if (!target) {
        if (!field.visible())
            return false;
        field.setVisible(false);
        return true;
    }
    if (!field.isAreaAllowed(target->first))
        return false;
    PivotEngine& engine = field.engine();
    // The visibility change and the move are grouped in one engine update.
    engine.beginUpdate();
    field.setVisible(true);
    field.moveTo(target->first, target->second);
    engine.endUpdate();
    return true;
}

void PivotGrid::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags carrying the field MIME format are accepted; their position is stored in
    // externalDragPos_ and the viewport is repainted.
    if (event->mimeData()->hasFormat(pivotFieldMimeType())) {
        event->acceptProposedAction();
        externalDragPos_ = event->position().toPoint();
        viewport()->update();
    }
}

void PivotGrid::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasFormat(pivotFieldMimeType()))
        return;
    externalDragPos_ = event->position().toPoint();
    event->acceptProposedAction();
    viewport()->update();
}

void PivotGrid::dragLeaveEvent(QDragLeaveEvent*)
{
    // Clearing the stored position and repainting removes the drag feedback once the drag leaves
    // the viewport.
    externalDragPos_.reset();
    viewport()->update();
}

void PivotGrid::dropEvent(QDropEvent* event)
{
    // The drag state is cleared before any check, so it goes even when the drop is rejected below.
    externalDragPos_.reset();
    viewport()->update();
    if (!engine_ || !event->mimeData()->hasFormat(pivotFieldMimeType()))
        return;
    bool ok = false;
    // The payload is the field's engine index as Latin-1 text, e.g. "3" with five fields gives
    // field 3; text that does not parse, or an index out of range, ends the drop.
    const int index = QString::fromLatin1(event->mimeData()->data(pivotFieldMimeType())).toInt(&ok);
    if (!ok || index < 0 || index >= engine_->fieldCount())
        return;
    const QPoint pos = event->position().toPoint();
    const auto target = dropTarget(pos, &engine_->field(index));
    // A drop with no target does nothing here, unlike a drag inside the grid; the action is
    // accepted only when dropField applies the move.
    if (target && dropField(engine_->field(index), target))
        event->acceptProposedAction();
}

} // namespace platform::pivot
