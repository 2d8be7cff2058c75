#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>

// The page of one print link: paper, orientation, margins, header and footer
// bands, the scaling rules and whether fills are printed. Lengths are in
// millimetres, as a page set-up dialog shows them; the layout works in points.
namespace platform::print {

struct PageSetup
{
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginLeft = 12.7;
    double marginTop = 12.7;
    double marginRight = 12.7;
    double marginBottom = 12.7;
    // The header band lies in the top margin with its bottom on the body's top
    // edge, the footer band in the bottom margin with its top on the body's
    // bottom edge; a band higher than its margin is cut to the margin.
    double headerHeight = 6.35;
    double footerHeight = 6.35;

    // Columns are widened or narrowed in proportion until they fill the body's
    // width exactly; text keeps its size.
    bool fitToPageWidth = false;
    // Content wider than the body is scaled down as a whole (columns, rows,
    // text) until it fits; narrower content keeps its size.
    bool shrinkToPageWidth = false;
    // Cell fills are printed (headers in grey where they have no fill of their
    // own); off, the pages carry lines and text only.
    bool shading = true;

    QString fontFamily;  // empty: the application's font
    double fontSize = 9; // points

    QString headerText;       // printed centred in the header band
    bool pageNumbers = false; // "Страница N из M" at the right of the footer band

    friend bool operator==(const PageSetup&, const PageSetup&) = default;

    QPageLayout pageLayout() const;
};

// Where things lie on one page, in points from the paper's top-left corner.
struct PageGeometry
{
    QRectF paper;
    QRectF body;
    QRectF header;
    QRectF footer;

    static PageGeometry of(const PageSetup& setup);
};

inline constexpr double kPointsPerMillimetre = 72.0 / 25.4;
// Widths given by a view are screen pixels of a 96-dpi screen.
inline constexpr double kPointsPerScreenPixel = 72.0 / 96.0;

} // namespace platform::print
