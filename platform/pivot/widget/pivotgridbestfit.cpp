// Best fit: every field's width (and the grand totals' widths that are set) fitted to
// the widest text it shows in headers, field buttons and cells.

#include "platform/pivot/widget/pivotgrid.h"
#include "platform/pivot/widget/pivotgrid_p.h"

#include <QFontMetrics>
#include <algorithm>

namespace platform::pivot {

using namespace detail;

void PivotGrid::ApplyBestFit()
{
    if (!engine_)
        return;
    ensureLayout();
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics metrics(font());
    const QFontMetrics bold(boldFont);
    const int padding = 2 * kCellPadding + 4;
    QHash<const PivotField*, int> needed;
    int grandNeeded = 0;
    const bool grandWidth = columnGrandTotalWidth_ > 0 && !engine_->areaFields(PivotArea::Column).empty();
    const int rowCount = rows_.leafCount();
    for (int c = 0; c < columns_.leafCount(); ++c) {
        int need = kMinWidth;
        for (int level = 0; level < columns_.levelCount(); ++level) {
            const PivotHeaderCell cell = columns_.cellAt(level, c);
            if (!cell.isValid() || cell.firstLeaf != cell.lastLeaf)
                continue;
            const QFontMetrics& m = cell.isGrandTotalCell() ? bold : metrics;
            const int expand = expandButtonRect(cell, false).isEmpty() ? 0 : kExpandBox + 5;
            need = std::max(need, m.horizontalAdvance(cell.text()) + padding + expand);
        }
        // Numbers of one pattern grow with their length: measure only the longest texts.
        int longest = 0;
        std::vector<QString> candidates;
        for (int r = 0; r < rowCount; ++r) {
            QString text = engine_->cellDisplayText(r, c);
            if (text.size() > longest) {
                longest = static_cast<int>(text.size());
                candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                                [&](const QString& t) { return t.size() + 1 < longest; }),
                                 candidates.end());
            }
            if (text.size() + 1 >= longest && candidates.size() < 16)
                candidates.push_back(std::move(text));
        }
        for (const QString& t : candidates)
            need = std::max(need, bold.horizontalAdvance(t) + padding);
        if (grandWidth && itemKind(engine_->viewColumnItem(c)) == PivotCellGrandTotal) {
            grandNeeded = std::max(grandNeeded, need);
            continue;
        }
        if (const PivotField* key = columnKey(c))
            needed[key] = std::max(needed.value(key, 0), need);
    }
    for (int level = 0; level < rows_.levelCount(); ++level) {
        const PivotField* field = rows_.levelField(level);
        int need = kMinWidth;
        if (field)
            need = std::max(need, fieldButtonWidth(*field, PivotArea::Row) + 4);
        for (int r = 0; r < rowCount; ++r) {
            const PivotHeaderCell cell = rows_.cellAt(level, r);
            if (!cell.isValid() || cell.firstLeaf != r || cell.firstLevel != level || cell.lastLevel != level)
                continue;
            const QFontMetrics& m = cell.isGrandTotalCell() ? bold : metrics;
            const int expand = expandButtonRect(cell, true).isEmpty() ? 0 : kExpandBox + 5;
            need = std::max(need, m.horizontalAdvance(cell.text()) + padding + expand);
        }
        if (field)
            needed[field] = std::max(needed.value(field, 0), need);
        else if (!rows_.isDataLevel(level))
            rowGrandTotalWidth_ = std::max(rowGrandTotalWidth_, need);
    }
    for (auto it = needed.constBegin(); it != needed.constEnd(); ++it)
        fieldWidths_.insert(it.key(), it.value());
    if (grandWidth)
        columnGrandTotalWidth_ = grandNeeded;
    layoutDirty_ = true;
    viewport()->update();
    emit viewChanged();
}

} // namespace platform::pivot
