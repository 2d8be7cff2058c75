#pragma once

#include "platform/print/pagedbody.h"
#include "platform/print/paintcontext.h"
#include "platform/print/printtable.h"

#include <QSizeF>
#include <vector>

class QPainter;
class QRectF;

// A table laid out on pages: the scale, the printed width of every column and
// height of every row, the columns of each page across and the rows of each
// page down. The layout is arithmetic on the table's widths and line counts
// only (no font measuring), so the same table on the same page set-up always
// breaks at the same rows and columns, on screen and on paper.
//
// Pages run down first, then across: every page of the first columns, then
// every page of the next columns. Each page repeats the header rows at its top
// and the table's repeated columns at its left.
namespace platform::print {

struct PageSetup;

class TableLayout : public PagedBody
{
public:
    // Throws std::invalid_argument for a table whose merged ranges leave their
    // region or overlap.
    TableLayout(PrintTable table, const QSizeF& body, const PageSetup& setup);

    int pageCount() const override { return int(columnBands_.size() * rowBands_.size()); }
    int pagesAcross() const { return int(columnBands_.size()); }
    int pagesDown() const { return int(rowBands_.size()); }
    double scale() const { return scale_; }

    // The table's columns on a page, left to right (repeated ones first).
    const std::vector<int>& pageColumns(int page) const;
    // The body rows on a page: [first, first + count).
    int pageFirstRow(int page) const;
    int pageRowCount(int page) const;

    // Paints the page with its top-left corner at the body's top-left.
    void paintPage(QPainter& painter, int page, const QRectF& body,
                   const PaintContext& context) const override;

private:
    struct Region
    {
        const std::vector<PrintRow>* rows = nullptr;
        std::vector<int> owner; // per cell: the linear index of the anchor that prints it
        std::vector<double> heights;
    };
    struct RowBand
    {
        int first = 0;
        int count = 0;
    };

    void buildRegion(Region& region, const std::vector<PrintRow>& rows);
    const PrintCell& cellAt(const Region& region, int anchor) const;
    void paintRegion(QPainter& painter, const Region& region, int firstRow, int rowCount,
                     const std::vector<int>& columns, const std::vector<double>& x, double top, bool header,
                     const PaintContext& context) const;
    void paintCell(QPainter& painter, const PrintCell& cell, const QRectF& rect, bool header,
                   const PaintContext& context) const;

    PrintTable table_;
    int columns_ = 0;
    double scale_ = 1;
    double fontSize_ = 9;
    double padding_ = 2;
    std::vector<double> widths_; // points, after fitting and scaling
    Region header_;
    Region body_;
    std::vector<std::vector<int>> columnBands_;
    std::vector<RowBand> rowBands_;
};

} // namespace platform::print
