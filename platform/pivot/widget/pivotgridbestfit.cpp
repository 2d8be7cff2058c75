// Fitting widths: every field's width (and the grand totals' widths that are set) fitted
// to the widest text it shows in headers, field buttons and cells, when the owner asks
// (ApplyBestFit); and after every change of the layout (a field moved onto or off the
// rows or columns, a group expanded or collapsed) the fields without a width of their
// own refitted, a big view's cells sampled, so that row headers never keep the width of
// the fields that were there before.

#include "platform/pivot/widget/pivotgrid.h"
#include "platform/pivot/widget/pivotgrid_p.h"

#include <QFontMetrics>
#include <algorithm>

namespace platform::pivot {

using namespace detail;

namespace {

// The refit after a layout change reads at most about this many cells.
constexpr long long kRefitCellBudget = 200000;

// The widest of many texts: a text much shorter than the longest one is not the widest,
// so only those near the longest are measured.
class WidestText
{
public:
    void add(QString text)
    {
        if (text.size() > longest_) {
            longest_ = text.size();
            candidates_.erase(std::remove_if(candidates_.begin(), candidates_.end(),
                                             [&](const QString& t) { return !nearLongest(t); }),
                              candidates_.end());
        }
        if (nearLongest(text))
            candidates_.push_back(std::move(text));
    }
    int width(const QFontMetrics& metrics) const
    {
        int widest = 0;
        for (const QString& t : candidates_)
            widest = std::max(widest, metrics.horizontalAdvance(t));
        return widest;
    }

private:
    bool nearLongest(const QString& text) const { return text.size() * 4 >= longest_ * 3; }

    qsizetype longest_ = 0;
    std::vector<QString> candidates_;
};

} // namespace

PivotGrid::FittedWidths PivotGrid::measureWidths(int cellRowStep) const
{
    FittedWidths fitted;
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics metrics(font());
    const QFontMetrics bold(boldFont);
    const int padding = 2 * kCellPadding + 4;
    const bool grandWidth = columnGrandTotalWidth_ > 0 && !engine_->areaFields(PivotArea::Column).empty();
    const int rowCount = rows_.leafCount();
    for (int c = 0; c < columns_.leafCount(); ++c) {
        int need = kMinWidth;
        for (int level = 0; level < columns_.levelCount(); ++level) {
            const PivotHeaderCell cell = columns_.cellAt(level, c);
            if (!cell.isValid() || cell.firstLeaf != cell.lastLeaf)
                continue;
            const QFontMetrics& m = cell.isGrandTotalCell() ? bold : metrics;
            // The geometry is being laid out: whether the cell has a button, not where.
            const int expand = hasExpandButton(cell) ? kExpandBox + 5 : 0;
            need = std::max(need, m.horizontalAdvance(cell.text()) + padding + expand);
        }
        WidestText cells;
        for (int r = 0; r < rowCount; r += cellRowStep)
            cells.add(engine_->cellDisplayText(r, c));
        need = std::max(need, cells.width(bold) + padding);
        if (grandWidth && itemKind(engine_->viewColumnItem(c)) == PivotCellGrandTotal) {
            fitted.columnGrandTotal = std::max(fitted.columnGrandTotal, need);
            continue;
        }
        if (const PivotField* key = columnKey(c))
            fitted.fields[key] = std::max(fitted.fields.value(key, 0), need);
    }
    for (int level = 0; level < rows_.levelCount(); ++level) {
        const PivotField* field = rows_.levelField(level);
        int need = kMinWidth;
        if (field)
            need = std::max(need, fieldButtonWidth(*field, PivotArea::Row) + 4);
        WidestText plain;
        WidestText totals;
        int expandRoom = 0;
        for (int r = 0; r < rowCount; ++r) {
            const PivotHeaderCell cell = rows_.cellAt(level, r);
            if (!cell.isValid() || cell.firstLeaf != r || cell.firstLevel != level || cell.lastLevel != level)
                continue;
            if (expandRoom == 0 && hasExpandButton(cell))
                expandRoom = kExpandBox + 5;
            (cell.isGrandTotalCell() ? totals : plain).add(cell.text());
        }
        need = std::max(need, std::max(plain.width(metrics), totals.width(bold)) + padding + expandRoom);
        if (field)
            fitted.fields[field] = std::max(fitted.fields.value(field, 0), need);
        else if (!rows_.isDataLevel(level))
            fitted.rowGrandTotal = std::max(fitted.rowGrandTotal, need);
    }
    return fitted;
}

void PivotGrid::ApplyBestFit()
{
    if (!engine_)
        return;
    ensureLayout();
    const FittedWidths fitted = measureWidths(1);
    for (auto it = fitted.fields.constBegin(); it != fitted.fields.constEnd(); ++it)
        fieldWidths_.insert(it.key(), it.value());
    rowGrandTotalWidth_ = std::max(rowGrandTotalWidth_, fitted.rowGrandTotal);
    if (columnGrandTotalWidth_ > 0 && !engine_->areaFields(PivotArea::Column).empty())
        columnGrandTotalWidth_ = fitted.columnGrandTotal;
    layoutDirty_ = true;
    viewport()->update();
    emit viewChanged();
}

std::vector<quintptr> PivotGrid::layoutShape() const
{
    std::vector<quintptr> shape;
    for (const PivotArea area : {PivotArea::Row, PivotArea::Column, PivotArea::Data}) {
        for (const PivotField* f : engine_->areaFields(area))
            shape.push_back(reinterpret_cast<quintptr>(f));
        shape.push_back(0);
    }
    shape.push_back(quintptr(rows_.leafCount()));
    shape.push_back(quintptr(columns_.leafCount()));
    return shape;
}

void PivotGrid::refitAfterLayoutChange()
{
    std::vector<quintptr> shape = layoutShape();
    if (shape == fittedShape_)
        return;
    fittedShape_ = std::move(shape);
    const long long cells = (long long)rows_.leafCount() * std::max(1, columns_.leafCount());
    const int step = int(std::max<long long>(1, cells / kRefitCellBudget));
    const FittedWidths fitted = measureWidths(step);
    // A width set in code stays; the grand totals keep theirs.
    for (auto it = fitted.fields.constBegin(); it != fitted.fields.constEnd(); ++it) {
        if (!ownWidths_.contains(it.key()))
            fieldWidths_.insert(it.key(), it.value());
    }
}

} // namespace platform::pivot
