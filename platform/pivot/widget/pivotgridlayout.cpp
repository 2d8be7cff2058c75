// The grid's geometry: row and header heights, the widths of columns and row header
// levels, the field buttons of every area, the scroll bars, and the rectangles of
// cells, headers, buttons and areas in viewport coordinates; rebuilt lazily after every
// change of the engine, the font or the size.

#include "platform/pivot/widget/pivotgrid.h"
#include "platform/pivot/widget/pivotgrid_p.h"
#include "platform/ui/localizer.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

namespace platform::pivot {

using namespace detail;

// The height is cached in rowHeight_, with 0 meaning not yet measured: the font height plus 6
// pixels. A font change resets it to 0.
int PivotGrid::rowHeight() const
{
    if (rowHeight_ == 0)
        rowHeight_ = fontMetrics().height() + 6;
    return rowHeight_;
}

// Field buttons are 2 pixels taller than a row.
int PivotGrid::headerLineHeight() const
{
    return rowHeight() + 2;
}

void PivotGrid::changeEvent(QEvent* event)
{
    // A font change invalidates both the cached row height and the layout, so the next
    // ensureLayout measures again with the new metrics.
    if (event->type() == QEvent::FontChange) {
        rowHeight_ = 0;
        layoutDirty_ = true;
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(event);
}

// The caption width plus 8 pixels on each side, plus 10 for the sort arrow in the row and column
// areas and room for the filter button outside the data area. A 50-pixel caption in the row area
// gives 76 plus kFilterButtonWidth.
int PivotGrid::fieldButtonWidth(const PivotField& field, PivotArea area) const
{
    int w = fontMetrics().horizontalAdvance(field.caption()) + 2 * 8;
    if (area == PivotArea::Row || area == PivotArea::Column)
        w += 10; // sort arrow
    if (area != PivotArea::Data)
        w += kFilterButtonWidth;
    return w;
}

// Picks the field whose width sets a leaf column's width. A data-field column uses its parent
// value's field when there is exactly one data field and that parent has a field, and otherwise
// the data field itself. A column without a field falls back to the first data field, or nullptr
// when there is none.
const PivotField* PivotGrid::columnKey(int column) const
{
    // engine_ is used without a check; in ensureLayout this runs only for built columns, and with
    // no engine there are none.
    const PivotViewItem* item = engine_->viewColumnItem(column);
    if (!item)
        return nullptr;
    if (item->isDataField()) {
        const PivotViewItem* base = item->parent();
        if (engine_->dataFields().size() > 1 || !base || !base->field())
            return item->field();
        return base->field();
    }
    if (item->field())
        return item->field();
    const auto& data = engine_->dataFields();
    return data.empty() ? nullptr : data.front();
}

int PivotGrid::computeColumnWidth(int column) const
{
    // The column grand total uses columnGrandTotalWidth_ when that is set above 0 and the column
    // area has fields; every other column takes its key field's width, or kDefaultWidth with no
    // key.
    if (columnGrandTotalWidth_ > 0 && itemKind(engine_->viewColumnItem(column)) == PivotCellGrandTotal &&
        !engine_->areaFields(PivotArea::Column).empty())
        return columnGrandTotalWidth_;
    const PivotField* key = columnKey(column);
    return key ? fieldWidth(*key) : kDefaultWidth;
}

int PivotGrid::computeRowLevelWidth(int level) const
{
    // The data level is as wide as its widest data field, and at least kDefaultWidth. A level with
    // a field takes that field's width; any other level takes the row grand total width when set,
    // else kDefaultRowFieldWidth.
    if (rows_.isDataLevel(level)) {
        int w = kDefaultWidth;
        for (const PivotField* f : engine_->dataFields())
            w = std::max(w, fieldWidth(*f));
        return w;
    }
    if (const PivotField* f = rows_.levelField(level))
        return fieldWidth(*f);
    return rowGrandTotalWidth_ > 0 ? rowGrandTotalWidth_ : kDefaultRowFieldWidth;
}

// Rebuilds only when dirty, in an order where each step reads what the one before produced: header
// layouts, the column and row-level edges, the area geometry, the selection, then the scroll bars.
// The flag is cleared before the work, so any nested ensureLayout call made by these steps returns
// at once.
void PivotGrid::ensureLayout() const
{
    if (!layoutDirty_)
        return;
    layoutDirty_ = false;
    if (engine_) {
        columns_.build(*engine_, false);
        rows_.build(*engine_, true);
        // The widths are the grid's own state; a layout pass refits them after a change.
        const_cast<PivotGrid*>(this)->refitAfterLayoutChange();
    } else {
        // Without an engine both header layouts become empty, so every count below is 0.
        columns_ = PivotHeaderLayout();
        rows_ = PivotHeaderLayout();
    }
    const int columnCount = columns_.leafCount();
    // columnX_ holds prefix sums of the column widths, one entry more than there are columns:
    // entry c is column c's left edge in content coordinates and the last entry the total width.
    // Widths 80 and 60 give 0, 80, 140.
    columnX_.assign(static_cast<std::size_t>(columnCount) + 1, 0);
    for (int c = 0; c < columnCount; ++c)
        columnX_[c + 1] = columnX_[c] + computeColumnWidth(c);
    // The row-level edges are built the same way; layoutAreas takes the row header width from
    // their last entry.
    rowLevelX_.assign(static_cast<std::size_t>(rows_.levelCount()) + 1, 0);
    for (int l = 0; l < rows_.levelCount(); ++l)
        rowLevelX_[l + 1] = rowLevelX_[l] + computeRowLevelWidth(l);
    layoutAreas();
    keepSelectionInView();
    // The scroll bars follow the layout; they are the only state a layout pass changes
    // outside its own caches.
    const_cast<PivotGrid*>(this)->updateScrollBars();
}

// Filter buttons are placed first, because their line count sets the filter area height on which
// every later band's y depends. Band heights come next, then the data, column and row buttons; a
// hidden field gets no button.
void PivotGrid::layoutAreas() const
{
    buttons_.clear();
    const int buttonHeight = headerLineHeight();
    // The filter fields wrap onto as many lines as the grid's width needs, so that
    // none of them is out of reach on a narrow screen.
    int filterLines = 1;
    if (viewOptions_.filterArea && engine_) {
        const int right = viewport()->width() - 4;
        int x = 4;
        int y = 4;
        for (PivotField* f : engine_->areaFields(PivotArea::Filter)) {
            if (f->hidden())
                continue;
            const int width = fieldButtonWidth(*f, PivotArea::Filter);
            // A button that would cross the right margin starts a new line, except the first on a
            // line, which keeps its place even when it is wider than the viewport.
            if (x > 4 && x + width > right) {
                x = 4;
                y += buttonHeight + kButtonSpacing;
                ++filterLines;
            }
            FieldButton b;
            b.field = f;
            b.area = PivotArea::Filter;
            b.rect = QRect(x, y, width, buttonHeight);
            b.filterButton = filterButtonIn(b.rect);
            buttons_.push_back(b);
            x = b.rect.right() + 1 + kButtonSpacing;
        }
    }
    // Two lines of 26-pixel buttons with a spacing of 4 give 2 * 30 - 4 + 8 = 64, or 67 with a
    // separator; the height is 0 when the filter area is off.
    filterAreaHeight_ = viewOptions_.filterArea
                            ? filterLines * (buttonHeight + kButtonSpacing) - kButtonSpacing + 8 +
                                  (viewOptions_.filterSeparator ? 3 : 0)
                            : 0;
    fieldLineHeight_ = viewOptions_.columnArea || viewOptions_.dataArea ? buttonHeight + 6 : 0;
    const int columnHeadersHeight = viewOptions_.columnHeaders ? columns_.levelCount() * rowHeight() : 0;
    const int rowFieldLine = viewOptions_.rowArea ? buttonHeight + 4 : 0;
    // The top band is the filter area, the data and column field line, and whichever is taller of
    // the column header levels and the row field line.
    topHeight_ = filterAreaHeight_ + fieldLineHeight_ + std::max(columnHeadersHeight, rowFieldLine);
    // ensureLayout sizes rowLevelX_ to the level count plus one before calling this, so back()
    // exists even with no row levels.
    rowHeaderWidth_ = viewOptions_.rowHeaders ? rowLevelX_.back() : 0;
    prefilterHeight_ = prefilterBarVisible() ? buttonHeight + 8 : 0;
    if (!engine_)
        return;

    // Places the visible fields of one area left to right from x and returns the x just past the
    // last button and its spacing.
    auto place = [&](PivotArea area, int x, int y) {
        for (PivotField* f : engine_->areaFields(area)) {
            if (f->hidden())
                continue;
            FieldButton b;
            b.field = f;
            b.area = area;
            b.rect = QRect(x, y, fieldButtonWidth(*f, area), buttonHeight);
            if (area != PivotArea::Data)
                b.filterButton = filterButtonIn(b.rect);
            buttons_.push_back(b);
            x = b.rect.right() + 1 + kButtonSpacing;
        }
        return x;
    };
    // Column buttons start right of the row headers, or right of the data buttons when those reach
    // further.
    int columnStart = std::max(rowHeaderWidth_, 0) + 4;
    if (viewOptions_.dataArea) {
        const int end = place(PivotArea::Data, 4, filterAreaHeight_ + 3);
        columnStart = std::max(columnStart, end + 8);
    }
    if (viewOptions_.columnArea)
        place(PivotArea::Column, columnStart, filterAreaHeight_ + 3);
    if (viewOptions_.rowArea) {
        // Row buttons sit at the bottom of the top band, each over the row header level it heads;
        // fields past the built levels all start at the last level's right edge.
        const int y = topHeight_ - buttonHeight - 2;
        int level = 0;
        for (PivotField* f : engine_->areaFields(PivotArea::Row)) {
            if (f->hidden())
                continue;
            FieldButton b;
            b.field = f;
            b.area = PivotArea::Row;
            const int left =
                level < static_cast<int>(rowLevelX_.size()) - 1 ? rowLevelX_[level] : rowLevelX_.back();
            // A row button takes the larger of its own width less 20 and its level's width less 4,
            // or 60 past the last level.
            const int width = std::max(fieldButtonWidth(*f, PivotArea::Row) - 20,
                                       level < rows_.levelCount() ? computeRowLevelWidth(level) - 4 : 60);
            b.rect = QRect(left + 2, y, width, buttonHeight);
            b.filterButton = filterButtonIn(b.rect);
            buttons_.push_back(b);
            ++level;
        }
    }
    if (prefilterHeight_ > 0) {
        // A 13-pixel check box sits at the left of the bottom bar, centered vertically, and the
        // customize button at the right is sized to its caption.
        const QRect bar(0, viewport()->height() - prefilterHeight_, viewport()->width(), prefilterHeight_);
        prefilterCheckRect_ = QRect(bar.left() + 8, bar.center().y() - 6, 13, 13);
        const QString caption = platform::ui::text("scxPrefilterCustomizeButtonCaption");
        const int w = fontMetrics().horizontalAdvance(caption) + 20;
        prefilterButtonRect_ = QRect(bar.right() - w - 6, bar.top() + 4, w, bar.height() - 8);
    } else {
        // Empty rectangles make the prefilter hit tests in the mouse handlers fail while the bar
        // is hidden.
        prefilterCheckRect_ = prefilterButtonRect_ = QRect();
    }
}

void PivotGrid::updateScrollBars()
{
    const QRect data = dataViewRect();
    const int totalWidth = columnX_.empty() ? 0 : columnX_.back();
    horizontalScrollBar()->setPageStep(std::max(1, data.width()));
    // The horizontal range is the content width beyond the view: a total of 1000 with 400 shown
    // gives 0 to 600.
    horizontalScrollBar()->setRange(0, std::max(0, totalWidth - data.width()));
    verticalScrollBar()->setSingleStep(rowHeight());
    // A page is the whole rows that fit, and at least one row.
    verticalScrollBar()->setPageStep(std::max(rowHeight(), data.height() / rowHeight() * rowHeight()));
    // The last row must be reachable in whole rows.
    const int rowsShown = std::max(1, data.height() / rowHeight());
    // With 50 rows and 20 shown at 20 pixels the maximum is 600, which puts rows 30 to 49 in view.
    verticalScrollBar()->setRange(0, std::max(0, (rows_.leafCount() - rowsShown) * rowHeight()));
}

QRect PivotGrid::dataViewRect() const
{
    // The data view lies right of the row headers, below the top band and above the prefilter bar;
    // its size is clamped to zero when the viewport is too small.
    return QRect(rowHeaderWidth_, topHeight_, std::max(0, viewport()->width() - rowHeaderWidth_),
                 std::max(0, viewport()->height() - topHeight_ - prefilterHeight_));
}

QRect PivotGrid::areaRect(PivotArea area) const
{
    ensureLayout();
    const int w = viewport()->width();
    int columnStart = rowHeaderWidth_;
    // The column area starts 8 pixels past the last data button, or at the row header edge when
    // that is further.
    for (const FieldButton& b : buttons_) {
        if (b.area == PivotArea::Data)
            columnStart = std::max(columnStart, b.rect.right() + 8);
    }
    switch (area) {
    case PivotArea::Filter:
        return viewOptions_.filterArea ? QRect(0, 0, w, filterAreaHeight_) : QRect();
    case PivotArea::Data:
        return viewOptions_.dataArea ? QRect(0, filterAreaHeight_, columnStart, fieldLineHeight_) : QRect();
    case PivotArea::Column:
        // The field line right of the data fields and the column headers below it.
        return viewOptions_.columnArea
                   ? QRect(columnStart, filterAreaHeight_, w - columnStart, fieldLineHeight_)
                         .united(QRect(rowHeaderWidth_, filterAreaHeight_ + fieldLineHeight_,
                                       w - rowHeaderWidth_,
                                       topHeight_ - filterAreaHeight_ - fieldLineHeight_))
                   : QRect();
    case PivotArea::Row:
        // The row area is at least 60 pixels wide and runs from below the field line down to the
        // prefilter bar.
        return viewOptions_.rowArea
                   ? QRect(0, filterAreaHeight_ + fieldLineHeight_, std::max(rowHeaderWidth_, 60),
                           viewport()->height() - filterAreaHeight_ - fieldLineHeight_ - prefilterHeight_)
                   : QRect();
    }
    return {};
}

int PivotGrid::columnAtX(int x) const
{
    const QRect data = dataViewRect();
    // -1 outside the data view or when there are no columns.
    if (x < data.left() || x > data.right() || columnX_.size() < 2)
        return -1;
    // Adds the scroll offset to reach content coordinates, then finds the column by its edges:
    // edges 0, 80, 140 and a content x of 100 give column 1.
    const int content = x - data.left() + horizontalScrollBar()->value();
    const auto it = std::upper_bound(columnX_.begin(), columnX_.end(), content);
    const int c = static_cast<int>(it - columnX_.begin()) - 1;
    return c >= 0 && c < columns_.leafCount() ? c : -1;
}

int PivotGrid::rowAtY(int y) const
{
    const QRect data = dataViewRect();
    if (y < data.top() || y > data.bottom())
        return -1;
    // All rows share one height, so division finds the row: offset 40, height 20 and a point 15
    // pixels below the top give (15 + 40) / 20 = row 2.
    const int r = (y - data.top() + verticalScrollBar()->value()) / rowHeight();
    return r >= 0 && r < rows_.leafCount() ? r : -1;
}

int PivotGrid::firstVisibleRow() const
{
    ensureLayout();
    return verticalScrollBar()->value() / rowHeight();
}

int PivotGrid::firstVisibleColumn() const
{
    ensureLayout();
    // The first visible column is the one whose span holds the scroll offset.
    const auto it = std::upper_bound(columnX_.begin(), columnX_.end(), horizontalScrollBar()->value());
    return std::max(0, static_cast<int>(it - columnX_.begin()) - 1);
}

int PivotGrid::visibleRowCount() const
{
    ensureLayout();
    const int first = firstVisibleRow();
    // A partly shown last row counts: a 90-pixel view with 20-pixel rows shows 5 rows, capped by
    // the rows left after the first.
    const int shown = (dataViewRect().height() + rowHeight() - 1) / rowHeight();
    return std::max(0, std::min(shown, rows_.leafCount() - first));
}

int PivotGrid::visibleColumnCount() const
{
    ensureLayout();
    const int first = firstVisibleColumn();
    const int right = horizontalScrollBar()->value() + dataViewRect().width();
    int c = first;
    // Every column whose left edge lies before the view's right edge counts, a partly shown one
    // included.
    while (c < columns_.leafCount() && columnX_[c] < right)
        ++c;
    return c - first;
}

const PivotHeaderLayout& PivotGrid::columnHeaderLayout() const
{
    ensureLayout();
    return columns_;
}

const PivotHeaderLayout& PivotGrid::rowHeaderLayout() const
{
    ensureLayout();
    return rows_;
}

int PivotGrid::columnWidth(int column) const
{
    ensureLayout();
    if (column < 0 || column >= columns_.leafCount())
        return 0;
    return columnX_[column + 1] - columnX_[column];
}

int PivotGrid::rowHeaderLevelWidth(int level) const
{
    ensureLayout();
    if (level < 0 || level >= rows_.levelCount())
        return 0;
    return rowLevelX_[level + 1] - rowLevelX_[level];
}

QRect PivotGrid::cellRect(int row, int column) const
{
    ensureLayout();
    if (row < 0 || column < 0 || row >= rows_.leafCount() || column >= columns_.leafCount())
        return {};
    const QRect data = dataViewRect();
    // Content position minus the scroll offsets gives viewport coordinates; a cell scrolled away
    // gets a rectangle outside the viewport, not an empty one.
    return QRect(data.left() + columnX_[column] - horizontalScrollBar()->value(),
                 data.top() + row * rowHeight() - verticalScrollBar()->value(), columnWidth(column),
                 rowHeight());
}

QRect PivotGrid::columnHeaderRect(const PivotHeaderCell& cell) const
{
    ensureLayout();
    if (!cell.isValid() || !viewOptions_.columnHeaders)
        return {};
    const int top = topHeight_ - columns_.levelCount() * rowHeight();
    // The header spans from its first leaf's left edge to the edge after its last leaf, shifted by
    // the horizontal scroll like the cells.
    const int x0 = rowHeaderWidth_ + columnX_[cell.firstLeaf] - horizontalScrollBar()->value();
    const int x1 = rowHeaderWidth_ + columnX_[cell.lastLeaf + 1] - horizontalScrollBar()->value();
    return QRect(x0, top + cell.firstLevel * rowHeight(), x1 - x0,
                 (cell.lastLevel - cell.firstLevel + 1) * rowHeight());
}

QRect PivotGrid::rowHeaderRect(const PivotHeaderCell& cell) const
{
    ensureLayout();
    if (!cell.isValid() || !viewOptions_.rowHeaders)
        return {};
    // Only the vertical offset applies; row headers do not scroll sideways, so their x comes from
    // rowLevelX_ unchanged.
    const int y0 = topHeight_ + cell.firstLeaf * rowHeight() - verticalScrollBar()->value();
    return QRect(rowLevelX_[cell.firstLevel], y0,
                 rowLevelX_[cell.lastLevel + 1] - rowLevelX_[cell.firstLevel],
                 (cell.lastLeaf - cell.firstLeaf + 1) * rowHeight());
}

const PivotGrid::FieldButton* PivotGrid::buttonOf(const PivotField& field) const
{
    ensureLayout();
    // A linear search over the buttons; the pointer returned stays valid only until the next
    // layout pass.
    const auto found = std::find_if(buttons_.begin(), buttons_.end(),
                                    [&field](const FieldButton& b) { return b.field == &field; });
    return found == buttons_.end() ? nullptr : &*found;
}

QRect PivotGrid::fieldHeaderRect(const PivotField& field) const
{
    const FieldButton* button = buttonOf(field);
    return button ? button->rect : QRect();
}

QRect PivotGrid::filterButtonRect(const PivotField& field) const
{
    const FieldButton* button = buttonOf(field);
    return button ? button->filterButton : QRect();
}

QRect PivotGrid::headerContentRect(const QRect& r, const PivotHeaderCell& cell, bool rows) const
{
    // A header larger than what is shown of it keeps its button and text in sight: a
    // tall row header at the top of the visible rows, a wide column header at the left
    // of the visible columns.
    const QRect data = dataViewRect();
    QRect content = r;
    if (rows) {
        content.setTop(std::max(r.top(), data.top()));
        // A row header starting above the view begins its content at the view's top, one row tall
        // or less when little of it remains.
        content.setHeight(std::max(0, std::min(rowHeight(), r.bottom() - content.top() + 1)));
    } else {
        // The left edge is clamped to the header's right edge, so a header scrolled mostly out of
        // view never gets an inverted rectangle.
        content.setLeft(std::min(std::max(r.left(), data.left()), r.right()));
        // A single-level column header keeps its content to one row; a header spanning several
        // levels keeps its full height.
        if (cell.lastLevel == cell.firstLevel)
            content.setHeight(std::min(r.height(), rowHeight()));
    }
    return content;
}

bool PivotGrid::hasExpandButton(const PivotHeaderCell& cell)
{
    // Only value items that are not grand totals and whose group has children get a box.
    return cell.isValid() && !cell.grandTotal && cell.item->kind() == PivotViewItem::Kind::Value &&
           cell.item->group() && cell.item->group()->childCount() > 0;
}

QRect PivotGrid::expandButtonRect(const PivotHeaderCell& cell, bool rows) const
{
    if (!hasExpandButton(cell))
        return {};
    const QRect r = rows ? rowHeaderRect(cell) : columnHeaderRect(cell);
    if (r.isEmpty())
        return {};
    const QRect content = headerContentRect(r, cell, rows);
    // The box sits kCellPadding from the content's left edge, centered vertically.
    return QRect(content.left() + kCellPadding, content.top() + (content.height() - kExpandBox) / 2,
                 kExpandBox, kExpandBox);
}

void PivotGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The layout is rebuilt at once, so the scroll bar ranges match the new size before the next
    // paint.
    layoutDirty_ = true;
    ensureLayout();
}

void PivotGrid::scrollContentsBy(int, int)
{
    // Every rectangle is computed from the scroll bar values when asked for, so a scroll needs
    // only a repaint.
    viewport()->update();
}

} // namespace platform::pivot
