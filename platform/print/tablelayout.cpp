/*
 * Lays a PrintTable out on pages and paints them. The constructor turns pixel widths into points,
 * then fits or shrinks them to the body width. It builds an anchor grid and row heights for the
 * header and body regions, then cuts the columns into bands across and the body rows into bands
 * down. A page number combines one column band and one row band, with the row band varying
 * fastest. paintPage draws every header row and then the page's body rows over the page's columns,
 * and both regions point into the table_ that the layout owns.
 */
#include "platform/print/tablelayout.h"

#include "platform/print/pagesetup.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <unordered_set>

namespace platform::print {

namespace {

// Line height as a multiple of the font size: room for the ascent and descent
// of the usual sans fonts, so no glyph is cut at the cell's edge.
constexpr double kLineSpacing = 1.3;
// Inner space between a cell's border and its text on each side, in points before the shrink scale
// is applied.
constexpr double kPaddingPoints = 2;
// Tolerance for widths that fill the body exactly (fit to page width).
constexpr double kEpsilon = 0.01;
// Fill for header cells that have no fill of their own, used only when the paint context asks for
// shading.
const QColor kHeaderShade(0xD9, 0xD9, 0xD9);

// An empty text still counts as one line, so every row keeps at least one line of height.
int lineCount(const QString& text)
{
    return int(text.count(QLatin1Char('\n'))) + 1;
}

// Left is the fallback for any value not listed.
Qt::Alignment qtAlignment(CellAlignment alignment)
{
    switch (alignment) {
    case CellAlignment::Center:
        return Qt::AlignHCenter;
    case CellAlignment::Right:
        return Qt::AlignRight;
    case CellAlignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

TableLayout::TableLayout(PrintTable table, const QSizeF& body, const PageSetup& setup)
    : table_(std::move(table))
{
    // The column count comes from the widths alone: rows with fewer cells get empty cells at their
    // end, and rows with more are rejected in buildRegion.
    columns_ = int(table_.columnWidths.size());
    // Clamped so that a count below zero or beyond the table cannot index past widths_.
    table_.repeatedColumns = std::clamp(table_.repeatedColumns, 0, columns_);

    widths_.reserve(columns_);
    // Negative widths count as zero, and the constant converts screen pixels to points.
    for (double pixels : table_.columnWidths)
        widths_.push_back(std::max(0.0, pixels) * kPointsPerScreenPixel);
    const double natural = std::accumulate(widths_.begin(), widths_.end(), 0.0);
    // Fitting stretches or narrows the columns to exactly the body width but keeps scale_ at 1, so
    // fonts and padding stay full size. Shrinking acts only when the table is too wide, and it
    // scales text, padding and the border pen too. Example: 800 points of columns on a 600 point
    // body gives scale_ 0.75, so a set-up font size of 9 prints at 6.75.
    if (setup.fitToPageWidth && natural > 0) {
        for (double& width : widths_)
            width *= body.width() / natural;
    } else if (setup.shrinkToPageWidth && natural > body.width()) {
        scale_ = body.width() / natural;
        for (double& width : widths_)
            width *= scale_;
    }
    fontSize_ = setup.fontSize * scale_;
    padding_ = kPaddingPoints * scale_;

    // Both regions are built from table_, not from the argument, and the header must be built
    // before the row bands below, which read its heights.
    buildRegion(header_, table_.headerRows);
    buildRegion(body_, table_.rows);

    // Pages across: the repeated columns, then as many further columns as fit
    // beside them (at least one, which is cut when it is wider than the page).
    const double repeatedWidth =
        std::accumulate(widths_.begin(), widths_.begin() + table_.repeatedColumns, 0.0);
    // Room left for the non-repeated columns on each page across; it may be zero or negative when
    // the repeated columns fill the page.
    const double available = body.width() - repeatedWidth;
    std::vector<int> repeated(table_.repeatedColumns);
    std::iota(repeated.begin(), repeated.end(), 0);
    int column = table_.repeatedColumns;
    // The do-while gives at least one band across, holding just the repeated columns when there
    // are no others, so pageCount is never zero. Example: 500 points available and widths 300 and
    // 250 give two bands, since 300 + 250 exceeds 500. The first column of a band is taken even
    // when it is wider than the room.
    do {
        std::vector<int> band = repeated;
        double used = 0;
        while (column < columns_ &&
               (band.size() == repeated.size() || used + widths_[column] <= available + kEpsilon)) {
            used += widths_[column];
            band.push_back(column++);
        }
        columnBands_.push_back(std::move(band));
    } while (column < columns_);

    // Pages down: the header rows, then as many body rows as fit below them.
    const double headerHeight = std::accumulate(header_.heights.begin(), header_.heights.end(), 0.0);
    const double room = body.height() - headerHeight;
    const int rows = int(table_.rows.size());
    int row = 0;
    // Likewise there is always at least one band down, empty when there are no body rows, so the
    // header still prints on one page. The first row of each band is taken even when it is taller
    // than the room.
    do {
        RowBand band{row, 0};
        double used = 0;
        while (row < rows && (band.count == 0 || used + body_.heights[row] <= room + kEpsilon)) {
            used += body_.heights[row++];
            ++band.count;
        }
        rowBands_.push_back(band);
    } while (row < rows);
}

void TableLayout::buildRegion(Region& region, const std::vector<PrintRow>& rows)
{
    region.rows = &rows;
    const int count = int(rows.size());
    // owner starts at -1 for unclaimed cells. A cell claims itself when it is first reached in
    // row-major order, and an anchor then claims every cell of its range.
    region.owner.assign(std::size_t(count) * columns_, -1);
    region.heights.assign(count, 0);
    for (int row = 0; row < count; ++row) {
        const PrintRow& cells = rows[row];
        if (int(cells.size()) > columns_)
            throw std::invalid_argument("a printed row has more cells than the table has columns");
        for (int column = 0; column < columns_; ++column) {
            const int index = row * columns_ + column;
            if (region.owner[index] != -1)
                continue; // covered by a range anchored earlier
            region.owner[index] = index;
            // Cells past the end of a short row are empty single cells that own themselves.
            if (column >= int(cells.size()))
                continue;
            const PrintCell& cell = cells[column];
            // Spans must stay inside this region, so a header range cannot reach into the body
            // rows.
            if (cell.columnSpan < 1 || cell.rowSpan < 1 || column + cell.columnSpan > columns_ ||
                row + cell.rowSpan > count)
                throw std::invalid_argument("a merged range of a printed table leaves its region");
            for (int r = row; r < row + cell.rowSpan; ++r) {
                for (int c = column; c < column + cell.columnSpan; ++c) {
                    const int covered = r * columns_ + c;
                    // A covered cell already claimed by another anchor's range means two ranges
                    // overlap.
                    if (covered != index && region.owner[covered] != -1)
                        throw std::invalid_argument("merged ranges of a printed table overlap");
                    region.owner[covered] = index;
                }
            }
        }
    }
    // A row is as high as its tallest single-row cell; a range over several rows
    // takes the rows' heights as they are.
    for (int row = 0; row < count; ++row) {
        int lines = 1;
        const PrintRow& cells = rows[row];
        for (int column = 0; column < int(cells.size()); ++column) {
            if (region.owner[row * columns_ + column] == row * columns_ + column &&
                cells[column].rowSpan == 1)
                lines = std::max(lines, lineCount(cells[column].text));
        }
        // Example: two lines at font size 9 with padding 2 give 2 × 9 × 1.3 + 4 = 27.4 points.
        region.heights[row] = lines * fontSize_ * kLineSpacing + 2 * padding_;
    }
}

const std::vector<int>& TableLayout::pageColumns(int page) const
{
    // Pages run down first. With 3 bands down, page 4 is column band 4 / 3 = 1 and row band 4 % 3
    // = 1. at() throws std::out_of_range for a page beyond the count.
    return columnBands_.at(page / int(rowBands_.size()));
}

int TableLayout::pageFirstRow(int page) const
{
    return rowBands_.at(page % int(rowBands_.size())).first;
}

int TableLayout::pageRowCount(int page) const
{
    return rowBands_.at(page % int(rowBands_.size())).count;
}

const PrintCell& TableLayout::cellAt(const Region& region, int anchor) const
{
    static const PrintCell empty;
    // The anchor's linear index gives its row and column; a column past the row's cells yields the
    // shared empty cell.
    const PrintRow& cells = (*region.rows)[anchor / columns_];
    const int column = anchor % columns_;
    return column < int(cells.size()) ? cells[column] : empty;
}

void TableLayout::paintPage(QPainter& painter, int page, const QRectF& body,
                            const PaintContext& context) const
{
    const std::vector<int>& columns = pageColumns(page);
    // x holds cumulative left edges: x[i] is where the i-th page column starts and the last entry
    // is the right edge. Repeated and banded columns sit side by side even when their table
    // indices are not adjacent.
    std::vector<double> x(columns.size() + 1, body.left());
    for (std::size_t i = 0; i < columns.size(); ++i)
        x[i + 1] = x[i] + widths_[columns[i]];

    // Every page repeats all header rows at the top, and the body starts below their total height.
    paintRegion(painter, header_, 0, int(table_.headerRows.size()), columns, x, body.top(), true, context);
    const double headerHeight = std::accumulate(header_.heights.begin(), header_.heights.end(), 0.0);
    paintRegion(painter, body_, pageFirstRow(page), pageRowCount(page), columns, x, body.top() + headerHeight,
                false, context);
}

void TableLayout::paintRegion(QPainter& painter, const Region& region, int firstRow, int rowCount,
                              const std::vector<int>& columns, const std::vector<double>& x, double top,
                              bool header, const PaintContext& context) const
{
    std::vector<double> y(rowCount + 1, top);
    for (int i = 0; i < rowCount; ++i)
        y[i + 1] = y[i] + region.heights[firstRow + i];

    // Each anchor is printed once per page, over the part of its range that
    // the page shows; a range cut by a page break shows its text in each part.
    std::unordered_set<int> painted;
    for (int i = 0; i < rowCount; ++i) {
        const int row = firstRow + i;
        for (int column : columns) {
            // The painted set lives only for this call, so a range cut by a page break is painted
            // again on the next page.
            const int anchor = region.owner[row * columns_ + column];
            if (!painted.insert(anchor).second)
                continue;
            const PrintCell& cell = cellAt(region, anchor);
            const int anchorRow = anchor / columns_;
            const int anchorColumn = anchor % columns_;
            // The range's rows are clipped to those on the page, so an anchor above firstRow
            // starts at the page's first row. Example: an anchor at row 8 spanning 4 rows, on a
            // page of 20 rows from row 10, gives rowFrom 0 and rowTo 2.
            const int rowFrom = std::max(anchorRow, firstRow) - firstRow;
            const int rowTo = std::min(anchorRow + cell.rowSpan, firstRow + rowCount) - firstRow;
            // The page's columns inside the range, in runs of neighbours.
            for (std::size_t c = 0; c < columns.size();) {
                if (columns[c] < anchorColumn || columns[c] >= anchorColumn + cell.columnSpan) {
                    ++c;
                    continue;
                }
                // Example: for page columns {0, 5, 6} and a range at column 0 spanning 7 columns,
                // two rectangles are painted, column 0 alone and columns 5 to 6, each with the
                // cell's text.
                std::size_t end = c + 1;
                while (end < columns.size() && columns[end] == columns[end - 1] + 1 &&
                       columns[end] < anchorColumn + cell.columnSpan)
                    ++end;
                paintCell(painter, cell, QRectF(QPointF(x[c], y[rowFrom]), QPointF(x[end], y[rowTo])), header,
                          context);
                c = end;
            }
        }
    }
}

void TableLayout::paintCell(QPainter& painter, const PrintCell& cell, const QRectF& rect, bool header,
                            const PaintContext& context) const
{
    // A cell's own fill wins; otherwise header cells get the header shade and body cells stay
    // unfilled.
    if (context.shading) {
        const QColor fill = cell.fill.isValid() ? cell.fill : header ? kHeaderShade : QColor();
        if (fill.isValid())
            painter.fillRect(rect, fill);
    }
    // The border width follows the shrink scale, and each cell draws its full rectangle, so
    // neighbouring cells draw their shared edge over the same line.
    painter.setPen(QPen(Qt::black, 0.5 * scale_));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    if (cell.text.isEmpty())
        return;

    const QFont font = context.font(fontSize_, cell.bold);
    painter.setFont(font);
    // Metrics are taken for the painter's device, so eliding matches the output resolution.
    const QFontMetricsF metrics(font, painter.device());
    const QRectF inner = rect.adjusted(padding_, padding_, -padding_, -padding_);
    QStringList lines = cell.text.split(QLatin1Char('\n'));
    // Each line is cut with an ellipsis at the inner width; lines are not wrapped.
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, inner.width());
    painter.save();
    // Clipping to the cell keeps text that is too tall for its row from spilling into neighbouring
    // cells. Save and restore keep that clip from reaching later cells.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawText(inner, int(qtAlignment(cell.alignment) | Qt::AlignVCenter),
                     lines.join(QLatin1Char('\n')));
    painter.restore();
}

} // namespace platform::print
