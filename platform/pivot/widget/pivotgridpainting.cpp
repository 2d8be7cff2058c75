// How the grid looks: the colours of cells by their kind and the style handler, and the
// painting of the visible cells (text, progress bars, grid lines, selection and focus),
// the row and column headers with their expand boxes in every look, the field areas and
// buttons, the prefilter bar and the mark of a field being dragged.

#include "platform/pivot/widget/pivotgrid.h"
#include "platform/pivot/widget/pivotgrid_p.h"
#include "platform/ui/localizer.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <algorithm>

namespace platform::pivot {

using namespace detail;

namespace {

const QColor kGridLine(0xd4, 0xda, 0xe3);
const QColor kHeaderLine(0xb9, 0xc2, 0xcf);
const QColor kText(0x1f, 0x23, 0x29);
const QColor kTotalBackground(0xee, 0xf3, 0xfa);
const QColor kGrandTotalBackground(0xe0, 0xe9, 0xf6);
const QColor kHeaderTop(0xfa, 0xfb, 0xfc);
const QColor kHeaderBottom(0xe9, 0xed, 0xf2);
const QColor kHeaderFlat(0xf3, 0xf5, 0xf8);
const QColor kTotalHeader(0xdf, 0xe8, 0xf5);
const QColor kGrandTotalHeader(0xd2, 0xdf, 0xf1);
const QColor kAreaBackground(0xf3, 0xf5, 0xf8);
const QColor kSelection(0xc7, 0xdc, 0xf5);
const QColor kFocus(0x2f, 0x6d, 0xc4);
const QColor kPrompt(0x8a, 0x93, 0xa0);
const QColor kFilterActive(0x1f, 0x5f, 0xbf);

// A header's face with its right and lower edges.
void paintFace(QPainter& p, const QRect& r, const QBrush& fill, const QColor& edge)
{
    // The fill goes first so the edge lines stay on top. Only the right and lower edges are drawn,
    // on the rectangle's last pixel column and row, so faces placed side by side show a single
    // line between them.
    p.fillRect(r, fill);
    p.setPen(edge);
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

} // namespace

// The cell takes the stronger of its row item's and column item's kinds: grand total beats total,
// and total beats ordinary. For example, a total row crossed with a grand-total column gives a
// grand-total cell.
std::uint8_t PivotGrid::cellKind(int row, int column) const
{
    const std::uint8_t rk = itemKind(engine_->viewRowItem(row));
    const std::uint8_t ck = itemKind(engine_->viewColumnItem(column));
    if (rk == PivotCellGrandTotal || ck == PivotCellGrandTotal)
        return PivotCellGrandTotal;
    if (rk == PivotCellTotal || ck == PivotCellTotal)
        return PivotCellTotal;
    return PivotCellOrdinary;
}

// This starts from the default text colour on white. A cell outside the view's row or column range
// returns that default without calling the style handler. Otherwise the background follows the
// cell kind, and the handler, if set, gets the last word on the style.
PivotCellStyle PivotGrid::cellStyle(int row, int column) const
{
    PivotCellStyle style;
    style.text = kText;
    style.background = Qt::white;
    if (!engine_ || row < 0 || column < 0 || row >= engine_->viewRowCount() ||
        column >= engine_->viewColumnCount())
        return style;
    const std::uint8_t kind = cellKind(row, column);
    if (kind == PivotCellGrandTotal)
        style.background = kGrandTotalBackground;
    else if (kind == PivotCellTotal)
        style.background = kTotalBackground;
    if (styleHandler_) {
        PivotCellContext context;
        context.row = row;
        context.column = column;
        // The data field stays null when the engine reports no index or an index beyond the data
        // field list.
        const int dataIndex = engine_->cellDataIndex(row, column);
        const auto& data = engine_->dataFields();
        context.dataField =
            dataIndex >= 0 && dataIndex < static_cast<int>(data.size()) ? data[dataIndex] : nullptr;
        context.rowItem = engine_->viewRowItem(row);
        context.columnItem = engine_->viewColumnItem(column);
        context.value = engine_->cellValue(row, column);
        context.total = kind == PivotCellTotal;
        context.grandTotal = kind == PivotCellGrandTotal;
        styleHandler_(context, style);
    }
    return style;
}

QFont PivotGrid::cellFont(const PivotCellStyle& style) const
{
    // Only the weight changes; the family, size and other attributes come from the widget font.
    QFont f = font();
    f.setBold(style.bold);
    return f;
}

QColor PivotGrid::headerBackground(bool total, bool grandTotal) const
{
    // When both flags are set, grand total takes precedence.
    return grandTotal ? kGrandTotalHeader : total ? kTotalHeader : kHeaderBottom;
}

void PivotGrid::paintEvent(QPaintEvent* event)
{
    // The layout must be current before painting, because the cell and header geometry below reads
    // its column positions and heights.
    ensureLayout();
    QPainter p(viewport());
    p.fillRect(event->rect(), Qt::white);
    p.setFont(font());
    const QRect data = dataViewRect();
    if (engine_) {
        // The order sets the stacking: cells, then headers, then the field areas and the prefilter
        // bar, and the drag indicator last so it sits over everything.
        paintCells(p, data);
        // The column header band ends at topHeight_ and is one row high per level. With 2 levels,
        // rowHeight 20 and topHeight_ 90, it covers y 50 to 89.
        if (viewOptions_.columnHeaders)
            paintColumnHeaders(p, QRect(data.left(), topHeight_ - columns_.levelCount() * rowHeight(),
                                        data.width(), columns_.levelCount() * rowHeight()));
        if (viewOptions_.rowHeaders)
            paintRowHeaders(p, QRect(0, data.top(), rowHeaderWidth_, data.height()));
    }
    paintFieldAreas(p);
    paintPrefilterBar(p);
    paintDragIndicator(p);
}

void PivotGrid::paintCells(QPainter& p, const QRect& area) const
{
    p.save();
    // Clipping keeps partly visible cells at the edges from spilling into the header areas.
    p.setClipRect(area);
    const bool active = hasFocus();
    // Without focus, the selection and focus rectangle are shown only when the options don't hide
    // them.
    const bool showSelection = active || !selectionOptions_.hideSelection;
    const bool showFocus = active || !selectionOptions_.hideFocusRect;
    const int rowCount = rows_.leafCount();
    const int columnCount = columns_.leafCount();
    const int sourceRecords = engine_->source() ? engine_->source()->recordCount() : 0;
    if (sourceRecords == 0 || rowCount == 0 || columnCount == 0) {
        p.setPen(kPrompt);
        p.drawText(area.adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop,
                   platform::ui::text("scxNoDataToDisplay"));
        p.restore();
        return;
    }
    const int h = rowHeight();
    // Rows have a fixed height, so the first one follows from the scroll offset. With scroll 45
    // and h 20, firstRow is 2; an area 100 high gives lastRow 2 + 5 + 1 = 8, capped at the last
    // row. The extra row covers a partly visible one.
    const int firstRow = verticalScrollBar()->value() / h;
    const int lastRow = std::min(rowCount - 1, firstRow + area.height() / h + 1);
    const int firstColumn = firstVisibleColumn();
    const int scrollX = horizontalScrollBar()->value();
    const int right = scrollX + area.width();
    // Column widths vary, so the code walks columnX_ (each column's left x, with the next entry as
    // its right) until a column would start past the right edge.
    int lastColumn = firstColumn;
    while (lastColumn + 1 < columnCount && columnX_[lastColumn + 1] < right)
        ++lastColumn;

    const QFont normal = font();
    QFont bold = normal;
    bold.setBold(true);
    const QFontMetrics normalMetrics(normal);
    const QFontMetrics boldMetrics(bold);
    const auto& dataFields = engine_->dataFields();
    // Kinds per visible row and column, so a cell's kind is a look-up.
    std::vector<std::uint8_t> columnKinds;
    for (int c = firstColumn; c <= lastColumn; ++c)
        columnKinds.push_back(itemKind(engine_->viewColumnItem(c)));
    // Kinds are combined as bit flags, with the same precedence as cellKind.
    const auto combine = [](std::uint8_t a, std::uint8_t b) -> std::uint8_t {
        if ((a | b) & PivotCellGrandTotal)
            return PivotCellGrandTotal;
        return (a | b) & PivotCellTotal ? PivotCellTotal : PivotCellOrdinary;
    };
    // With no visible selection, the per-cell selection test is skipped entirely.
    const bool anySelection = showSelection && !selection_.empty();
    const int ascent = normalMetrics.ascent();
    QString text;
    for (int r = firstRow; r <= lastRow; ++r) {
        const int y = area.top() + r * h - verticalScrollBar()->value();
        const std::uint8_t rowKind = itemKind(engine_->viewRowItem(r));
        // The baseline centres one normal-font line in the row. Bold text in the row uses the same
        // baseline.
        const int baseline = y + (h - normalMetrics.height()) / 2 + ascent;
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const QRect cell(area.left() + columnX_[c] - scrollX, y, columnX_[c + 1] - columnX_[c], h);
            const std::uint8_t kind =
                combine(rowKind, columnKinds[static_cast<std::size_t>(c - firstColumn)]);
            PivotCellStyle style;
            // A style handler needs the full context, so cellStyle is called. Without one, the
            // kind computed from the cached row and column kinds gives the background directly.
            if (styleHandler_) {
                style = cellStyle(r, c);
            } else {
                style.text = kText;
                style.background = kind == PivotCellGrandTotal ? kGrandTotalBackground
                                   : kind == PivotCellTotal    ? kTotalBackground
                                                               : QColor(Qt::white);
            }
            const bool selected = anySelection && isCellSelected(r, c);
            // The selection fill replaces the background. Plain white ordinary cells skip the
            // fill, since the event already painted white.
            if (selected)
                p.fillRect(cell, kSelection);
            else if (kind != PivotCellOrdinary || style.background != Qt::white)
                p.fillRect(cell, style.background);
            const int dataIndex = engine_->cellDataIndex(r, c);
            const PivotField* dataField = dataIndex >= 0 && dataIndex < static_cast<int>(dataFields.size())
                                              ? dataFields[dataIndex]
                                              : nullptr;
            text = engine_->cellDisplayText(r, c);
            // A cell with no text keeps its background and gets nothing more. The bold font is set
            // only after this point, so skipping here leaves the painter's font unchanged.
            if (text.isEmpty())
                continue;
            const PivotValue value = engine_->cellValue(r, c);
            const QRect textRect = cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
            // Numbers and empty values are right-aligned; all other text is left-aligned.
            const bool right = value.isNumber() || value.isNull();
            const QFontMetrics& metrics = style.bold ? boldMetrics : normalMetrics;
            if (style.bold)
                p.setFont(bold);
            p.setPen(style.text);
            const PivotProgressBar* bar = nullptr;
            if (dataField && !progressBars_.isEmpty()) {
                const auto it = progressBars_.constFind(dataField);
                if (it != progressBars_.constEnd())
                    bar = &it.value();
            }
            const int advance = metrics.horizontalAdvance(text);
            if (bar && value.isNumber()) {
                // The bar's share is the value over its maximum, with 100 used when the maximum
                // isn't positive, clamped to 0 to 1. A value of 30 with maximum 0 gives 0.3; a
                // 96-pixel track then fills 28 pixels, since 28.8 is truncated.
                const double share =
                    std::clamp(value.toReal() / (bar->maximum > 0 ? bar->maximum : 100.0), 0.0, 1.0);
                const QRect track = cell.adjusted(2, 3, -2, -3);
                const QRect filled(track.left(), track.top(), static_cast<int>(track.width() * share),
                                   track.height());
                if (filled.width() > 0) {
                    QLinearGradient g(filled.topLeft(), filled.topRight());
                    g.setColorAt(0, bar->begin);
                    g.setColorAt(1, bar->end);
                    p.fillRect(filled, g);
                }
                // Over a bar the text is drawn at full length, never elided or replaced by marks.
                const int x = right ? textRect.right() + 1 - advance : textRect.left();
                p.drawText(x, baseline, text);
                // The text stays readable over the dark part of the bar.
                if (filled.width() > 0 && bar->begin.lightness() < 128) {
                    p.save();
                    // The clip limits the white copy of the text to the filled part, so the rest
                    // keeps the normal text colour.
                    p.setClipRect(filled.intersected(area));
                    p.setPen(Qt::white);
                    p.drawText(x, baseline, text);
                    p.restore();
                }
            } else if (advance > textRect.width()) {
                // Text too wide for the cell becomes right-aligned '#' marks filling the width, or
                // an elided copy. A 40-pixel text area with a 7-pixel '#' gives 5 marks.
                if (viewOptions_.markNarrowCells) {
                    const int hashWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('#')));
                    const QString marks(std::max(1, textRect.width() / hashWidth), QLatin1Char('#'));
                    p.drawText(textRect.right() + 1 - metrics.horizontalAdvance(marks), baseline, marks);
                } else {
                    p.drawText(textRect, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                               metrics.elidedText(text, Qt::ElideRight, textRect.width()));
                }
            } else {
                // The +1 is needed because right() is the last pixel inside the rectangle, not one
                // past it.
                p.drawText(right ? textRect.right() + 1 - advance : textRect.left(), baseline, text);
            }
            if (style.bold)
                p.setFont(normal);
        }
    }
    // Grid lines in one pass over the visible rows and columns.
    p.setPen(kGridLine);
    // The lines stop at the last visible row and column, or at the area's edge, so they don't run
    // on past data shorter than the view.
    const int bottom =
        std::min(area.bottom(), area.top() + (lastRow + 1) * h - verticalScrollBar()->value() - 1);
    const int rightEdge = std::min(area.right(), area.left() + columnX_[lastColumn + 1] - scrollX - 1);
    // The last line of an outer group gets the header's darker line, so the blocks of a
    // month or a department stand apart.
    const auto endsOuterGroup = [](const PivotHeaderLayout& layout, int leaf) {
        // Only a layout with more than one level has outer groups. The leaf ends a group when the
        // outermost level's cell covering it ends at that leaf.
        return layout.levelCount() > 1 && layout.cellAt(0, leaf).lastLeaf == leaf;
    };
    for (int c = firstColumn; c <= lastColumn; ++c) {
        // Each column's line sits on its own last pixel, which matches the grid line at the right
        // edge of paintFace.
        const int x = area.left() + columnX_[c + 1] - scrollX - 1;
        p.setPen(endsOuterGroup(columns_, c) ? kHeaderLine : kGridLine);
        p.drawLine(x, area.top(), x, bottom);
    }
    for (int r = firstRow; r <= lastRow; ++r) {
        const int y = area.top() + (r + 1) * h - verticalScrollBar()->value() - 1;
        p.setPen(endsOuterGroup(rows_, r) ? kHeaderLine : kGridLine);
        p.drawLine(area.left(), y, rightEdge, y);
    }
    // The focus rectangle is drawn only when the focused cell lies in the painted range, so a
    // scrolled-away focus leaves no mark.
    if (showFocus && focused_.first >= firstRow && focused_.first <= lastRow &&
        focused_.second >= firstColumn && focused_.second <= lastColumn) {
        p.setPen(QPen(kFocus, 1));
        // Shrinking by one pixel keeps the 1-pixel outline inside the cell rectangle.
        p.drawRect(cellRect(focused_.first, focused_.second).adjusted(0, 0, -1, -1));
    }
    p.restore();
}

void PivotGrid::paintHeaderCell(QPainter& p, const QRect& r, const PivotHeaderCell& cell, bool rows) const
{
    const bool total = cell.isTotal();
    const bool grand = cell.isGrandTotalCell();
    // Total and grand-total headers get a flat face in their own colours whatever the look. Other
    // headers get the look's face; a cell taller than two rows counts as tall.
    if (total || grand) {
        paintFace(p, r, headerBackground(total, grand), kHeaderLine);
    } else {
        paintHeaderFace(p, r, r.height() > 2 * rowHeight());
    }
    const QRect content = headerContentRect(r, cell, rows);
    int textLeft = content.left() + kCellPadding;
    const QRect box = expandButtonRect(cell, rows);
    // The expand box always shows a minus sign. A vertical stroke turns it into a plus while the
    // item's group is collapsed, and the text then starts 5 pixels past the box.
    if (!box.isEmpty()) {
        p.setPen(QColor(0x7d, 0x89, 0x99));
        p.setBrush(Qt::white);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.setPen(QColor(0x33, 0x3a, 0x44));
        const int cy = box.top() + box.height() / 2;
        const int cx = box.left() + box.width() / 2;
        p.drawLine(box.left() + 2, cy, box.right() - 2, cy);
        if (!cell.item->group()->expanded())
            p.drawLine(cx, box.top() + 2, cx, box.bottom() - 2);
        p.setBrush(Qt::NoBrush);
        textLeft = box.right() + 5;
    }
    QFont f = font();
    // Only grand-total headers are bold.
    f.setBold(grand);
    p.setFont(f);
    p.setPen(kText);
    // The width is clamped at zero so a narrow cell with an expand box never gets a negative text
    // rectangle.
    const QRect textRect(textLeft, content.top(), std::max(0, content.right() - kCellPadding - textLeft + 1),
                         content.height());
    const bool dataCaption = cell.item && cell.item->isDataField() && !cell.grandTotal;
    // Data field captions are centred in column headers. Row headers and grand-total cells keep
    // them left-aligned.
    const Qt::Alignment align = (dataCaption && !rows ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
    p.drawText(textRect, align, QFontMetrics(f).elidedText(cell.text(), Qt::ElideRight, textRect.width()));
}

void PivotGrid::paintHeaderFace(QPainter& p, const QRect& r, bool tall) const
{
    // With the native style set, the platform's header section replaces every look below, and tall
    // is ignored.
    if (nativeStyle_) {
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = r;
        style()->drawControl(QStyle::CE_HeaderSection, &option, &p, this);
        return;
    }
    const auto face = [&p, &r](const QBrush& fill, const QColor& edge) { paintFace(p, r, fill, edge); };
    switch (lookAndFeel_) {
    case PivotLookAndFeel::Flat:
        face(QColor(0xe4, 0xe4, 0xe4), QColor(0x80, 0x80, 0x80));
        break;
    case PivotLookAndFeel::Standard:
        // Raised: light upper and left edges, dark lower and right ones.
        face(QColor(0xd4, 0xd0, 0xc8), QColor(0x40, 0x40, 0x40));
        p.setPen(Qt::white);
        p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
        break;
    case PivotLookAndFeel::UltraFlat:
        face(QColor(0xfa, 0xfa, 0xfa), QColor(0xcc, 0xcc, 0xcc));
        break;
    case PivotLookAndFeel::Office11: {
        // A group spanning many rows has a flat face: a gradient would darken its foot.
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, kHeaderTop);
        g.setColorAt(1, kHeaderBottom);
        face(tall ? QBrush(kHeaderFlat) : QBrush(g), kHeaderLine);
        break;
    }
    }
}

// A header cell spans several leaves and levels but is painted once: at its first level, and at
// its first leaf or the first visible column, whichever comes later. A cell covering leaves 3 to 7
// with column 5 first visible is painted at c = 5, and its full rectangle is clipped.
void PivotGrid::paintColumnHeaders(QPainter& p, const QRect& area) const
{
    p.save();
    p.setClipRect(area);
    const int count = columns_.leafCount();
    if (count > 0) {
        const int first = firstVisibleColumn();
        const int right = horizontalScrollBar()->value() + area.width();
        for (int level = 0; level < columns_.levelCount(); ++level) {
            // Columns past the right edge of the visible area are not visited.
            for (int c = first; c < count && columnX_[c] < right; ++c) {
                const PivotHeaderCell cell = columns_.cellAt(level, c);
                if (!cell.isValid() || cell.firstLevel != level || std::max(cell.firstLeaf, first) != c)
                    continue;
                paintHeaderCell(p, columnHeaderRect(cell), cell, false);
            }
        }
    }
    p.restore();
}

void PivotGrid::paintRowHeaders(QPainter& p, const QRect& area) const
{
    p.save();
    p.setClipRect(area);
    const int count = rows_.leafCount();
    if (count > 0) {
        // The visible row range is worked out as in paintCells, one extra row covering a partly
        // visible one.
        const int first = verticalScrollBar()->value() / rowHeight();
        const int last = std::min(count - 1, first + area.height() / rowHeight() + 1);
        for (int level = 0; level < rows_.levelCount(); ++level) {
            for (int r = first; r <= last; ++r) {
                const PivotHeaderCell cell = rows_.cellAt(level, r);
                // The same once-per-cell rule as for column headers: a group that starts above the
                // scroll position is painted at the first visible row.
                if (!cell.isValid() || cell.firstLevel != level || std::max(cell.firstLeaf, first) != r)
                    continue;
                paintHeaderCell(p, rowHeaderRect(cell), cell, true);
            }
        }
    }
    p.restore();
}

void PivotGrid::paintFieldButton(QPainter& p, const FieldButton& b, bool ghost) const
{
    const QRect r = b.rect;
    // The Office11 look without the native style gets a rounded gradient button. A ghost uses its
    // own pair of colours so the dragged copy stands out.
    if (lookAndFeel_ == PivotLookAndFeel::Office11 && !nativeStyle_) {
        QPainterPath path;
        path.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, ghost ? QColor(0xe8, 0xf0, 0xfb) : QColor(0xff, 0xff, 0xff));
        g.setColorAt(1, ghost ? QColor(0xcd, 0xdc, 0xf2) : QColor(0xe2, 0xe7, 0xee));
        p.fillPath(path, g);
        p.setPen(QColor(0x98, 0xa6, 0xb8));
        p.drawPath(path);
    } else {
        paintHeaderFace(p, r, false);
        if (!nativeStyle_ && lookAndFeel_ != PivotLookAndFeel::Standard) {
            // The buttons' left and upper edges too, so each stands apart from the area.
            p.setPen(lookAndFeel_ == PivotLookAndFeel::Flat ? QColor(0x80, 0x80, 0x80)
                                                            : QColor(0xcc, 0xcc, 0xcc));
            p.drawLine(r.left(), r.top(), r.right(), r.top());
            p.drawLine(r.left(), r.top(), r.left(), r.bottom());
        }
    }
    p.setPen(kText);
    p.setFont(font());
    // Text on a data button runs to 6 pixels from its right edge. On other buttons it stops 2
    // pixels before the filter button.
    int right = r.right() - 6;
    if (b.area != PivotArea::Data)
        right = b.filterButton.left() - 2;
    // Only row and column buttons show a sort arrow. It sits just left of the text limit, and the
    // text area gives up 10 pixels to it.
    if (b.area == PivotArea::Row || b.area == PivotArea::Column) {
        // The sort arrow: up for ascending, down for descending.
        const int cx = right - 4;
        const int cy = r.center().y();
        QPolygon arrow;
        if (b.field->sortOrder() == SortOrder::Ascending)
            arrow << QPoint(cx - 3, cy + 2) << QPoint(cx + 3, cy + 2) << QPoint(cx, cy - 2);
        else
            arrow << QPoint(cx - 3, cy - 2) << QPoint(cx + 3, cy - 2) << QPoint(cx, cy + 2);
        p.setBrush(QColor(0x5a, 0x66, 0x75));
        p.setPen(Qt::NoPen);
        p.drawPolygon(arrow);
        p.setBrush(Qt::NoBrush);
        p.setPen(kText);
        right -= 10;
    }
    const QRect textRect(r.left() + 8, r.top(), std::max(0, right - r.left() - 8), r.height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(b.field->caption(), Qt::ElideRight, textRect.width()));
    // Every button except data buttons has a filter part: a divider, a drop-down arrow and, while
    // the field is filtered, an underline, both drawn in the active colour.
    if (b.area != PivotArea::Data) {
        const QRect f = b.filterButton;
        p.setPen(QColor(0xc4, 0xcc, 0xd7));
        p.drawLine(f.left(), f.top() + 3, f.left(), f.bottom() - 3);
        const QColor arrowColour = b.field->hasFilter() ? kFilterActive : QColor(0x4a, 0x55, 0x63);
        QPolygon arrow;
        const int cx = f.center().x() + 1;
        const int cy = f.center().y();
        arrow << QPoint(cx - 3, cy - 1) << QPoint(cx + 3, cy - 1) << QPoint(cx, cy + 2);
        p.setPen(Qt::NoPen);
        p.setBrush(arrowColour);
        p.drawPolygon(arrow);
        if (b.field->hasFilter())
            p.fillRect(QRect(f.left() + 3, f.bottom() - 3, f.width() - 5, 2), kFilterActive);
        p.setBrush(Qt::NoBrush);
    }
}

void PivotGrid::paintFieldAreas(QPainter& p) const
{
    const int w = viewport()->width();
    // The prompt is drawn in an italic copy of the font, and the plain font is restored afterwards
    // for the painting that follows.
    auto prompt = [&](const QRect& r, const char* id) {
        QFont f = font();
        f.setItalic(true);
        p.setFont(f);
        p.setPen(kPrompt);
        p.drawText(r.adjusted(8, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, platform::ui::text(id));
        p.setFont(font());
    };
    auto hasButtons = [&](PivotArea area) {
        return std::any_of(buttons_.begin(), buttons_.end(),
                           [&](const FieldButton& b) { return b.area == area; });
    };
    // The filter area is a full-width strip at the top. Its optional separator is a dark line with
    // a white line under it.
    if (viewOptions_.filterArea) {
        const QRect r(0, 0, w, filterAreaHeight_);
        p.fillRect(r, kAreaBackground);
        if (viewOptions_.filterSeparator) {
            p.setPen(kHeaderLine);
            p.drawLine(0, r.bottom() - 1, w, r.bottom() - 1);
            p.setPen(Qt::white);
            p.drawLine(0, r.bottom(), w, r.bottom());
        }
        if (!hasButtons(PivotArea::Filter))
            prompt(QRect(0, 4, w, headerLineHeight()), "scxDropFilterFields");
    }
    // The corner above the row headers and the field line above the column headers.
    const int columnHeadersHeight = viewOptions_.columnHeaders ? columns_.levelCount() * rowHeight() : 0;
    // The corner is at least one pixel wide, so it is filled even with no row headers.
    p.fillRect(QRect(0, filterAreaHeight_, std::max(rowHeaderWidth_, 1), topHeight_ - filterAreaHeight_),
               kAreaBackground);
    // The field line fills the band above the column headers, down to where the headers begin.
    p.fillRect(QRect(rowHeaderWidth_, filterAreaHeight_, w - rowHeaderWidth_,
                     topHeight_ - filterAreaHeight_ - columnHeadersHeight),
               kAreaBackground);
    p.setPen(kHeaderLine);
    p.drawLine(rowHeaderWidth_ - 1, filterAreaHeight_, rowHeaderWidth_ - 1, topHeight_);
    if (fieldLineHeight_ > 0) {
        const QRect line(0, filterAreaHeight_ + 3, w, headerLineHeight());
        // Column buttons follow the data buttons, so the column prompt starts 12 pixels after the
        // rightmost data button, or just past the row headers if there is none.
        int columnStart = rowHeaderWidth_ + 4;
        for (const FieldButton& b : buttons_) {
            if (b.area == PivotArea::Data)
                columnStart = std::max(columnStart, b.rect.right() + 12);
        }
        if (viewOptions_.dataArea && !hasButtons(PivotArea::Data))
            prompt(QRect(0, line.top(), std::max(rowHeaderWidth_, 60), line.height()), "scxDropDataItems");
        if (viewOptions_.columnArea && !hasButtons(PivotArea::Column))
            prompt(QRect(columnStart, line.top(), w - columnStart, line.height()), "scxDropColumnFields");
    }
    // The row prompt sits at the foot of the corner, just above the column headers' bottom band.
    if (viewOptions_.rowArea && !hasButtons(PivotArea::Row))
        prompt(
            QRect(0, topHeight_ - headerLineHeight() - 2, std::max(rowHeaderWidth_, 60), headerLineHeight()),
            "scxDropRowFields");
    for (const FieldButton& b : buttons_) {
        // While a field is being dragged, its button is left out here; paintDragIndicator draws
        // its ghost instead.
        if (draggingField_ && b.field == pressedField_)
            continue;
        paintFieldButton(p, b, false);
    }
}

void PivotGrid::paintPrefilterBar(QPainter& p) const
{
    // No height means the bar is hidden.
    if (prefilterHeight_ <= 0)
        return;
    const QRect bar(0, viewport()->height() - prefilterHeight_, viewport()->width(), prefilterHeight_);
    p.fillRect(bar, kAreaBackground);
    p.setPen(kHeaderLine);
    p.drawLine(bar.topLeft(), bar.topRight());
    // An empty prefilter shows a blank check box and a prompt. A tick appears only when the
    // prefilter is non-empty and active.
    const bool empty = !engine_ || engine_->prefilter().isEmpty();
    const QRect check = prefilterCheckRect_;
    p.setPen(QColor(0x7d, 0x89, 0x99));
    p.setBrush(empty ? kAreaBackground : Qt::white);
    p.drawRect(check.adjusted(0, 0, -1, -1));
    p.setBrush(Qt::NoBrush);
    if (!empty && engine_->prefilterActive()) {
        p.setPen(QPen(kFocus, 2));
        p.drawLine(check.left() + 3, check.center().y(), check.center().x() - 1, check.bottom() - 3);
        p.drawLine(check.center().x() - 1, check.bottom() - 3, check.right() - 3, check.top() + 3);
    }
    p.setFont(font());
    p.setPen(empty ? kPrompt : kText);
    const QString text = empty ? platform::ui::text("scxPrefilterIsEmpty") : prefilterDescription_;
    // The description fills the space between the check box and the customize button, with 8
    // pixels of margin on each side.
    p.drawText(
        QRect(check.right() + 8, bar.top(), prefilterButtonRect_.left() - check.right() - 16, bar.height()),
        Qt::AlignLeft | Qt::AlignVCenter, text);
    const QRect b = prefilterButtonRect_;
    QLinearGradient g(b.topLeft(), b.bottomLeft());
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(0xe2, 0xe7, 0xee));
    p.fillRect(b, g);
    p.setPen(QColor(0x98, 0xa6, 0xb8));
    p.drawRect(b.adjusted(0, 0, -1, -1));
    p.setPen(kText);
    p.drawText(b, Qt::AlignCenter, platform::ui::text("scxPrefilterCustomizeButtonCaption"));
}

void PivotGrid::paintDragIndicator(QPainter& p) const
{
    // An internal drag starts from a field button; an external one only supplies a pointer
    // position.
    const bool internal = draggingField_ && pressedField_;
    if (!internal && !externalDragPos_)
        return;
    const QPoint pos = internal ? dragPos_ : *externalDragPos_;
    const auto target = dropTarget(pos, internal ? pressedField_ : nullptr);
    // Without a drop target no insertion mark is drawn, but an internal drag still shows its
    // ghost.
    if (target) {
        // The insertion mark: before the button at the target index, or after the last.
        const QRect zone = areaRect(target->first);
        std::vector<const FieldButton*> inArea;
        for (const FieldButton& b : buttons_) {
            // The dragged field's own button is left out, so its old slot doesn't count as a
            // position.
            if (b.area == target->first && b.field != pressedField_)
                inArea.push_back(&b);
        }
        int x = zone.left() + 6;
        int y = target->first == PivotArea::Row      ? topHeight_ - headerLineHeight() - 2
                : target->first == PivotArea::Filter ? 4
                                                     : filterAreaHeight_ + 3;
        // The mark follows the last button, in buttons_ order, whose centre lies left of the
        // pointer. Past no button, it sits 6 pixels inside the area.
        for (const FieldButton* b : inArea) {
            if (b->rect.center().x() < pos.x())
                x = b->rect.right() + kButtonSpacing / 2;
        }
        p.setPen(QPen(kFocus, 2));
        p.drawLine(x, y - 2, x, y + headerLineHeight() + 2);
    }
    if (internal) {
        FieldButton ghost;
        ghost.field = pressedField_;
        ghost.area = pressedField_->area();
        // The ghost's left edge is 10 pixels left of the pointer, centred on it vertically, and it
        // takes the width the field's real button would have.
        ghost.rect = QRect(pos - QPoint(10, headerLineHeight() / 2),
                           QSize(fieldButtonWidth(*pressedField_, ghost.area), headerLineHeight()));
        if (ghost.area != PivotArea::Data)
            ghost.filterButton = filterButtonIn(ghost.rect);
        // The ghost is less transparent only over a target area that the field allows.
        p.setOpacity(target && pressedField_->isAreaAllowed(target->first) ? 0.85 : 0.45);
        paintFieldButton(p, ghost, true);
        p.setOpacity(1.0);
    }
}

} // namespace platform::pivot
