/*
 * Turns a page set-up's millimetres into the page layout a printer takes and into the rectangles a
 * page painter draws in, measured in points from the paper's top-left corner. The layout carries
 * no margins because the painter keeps them itself inside the body rectangle.
 */
#include "platform/print/pagesetup.h"

#include <algorithm>

namespace platform::print {

QPageLayout PageSetup::pageLayout() const
{
    // The painter draws on the whole paper (full-page mode) and keeps the
    // margins itself, so the layout carries none.
    return QPageLayout(QPageSize(paper), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

PageGeometry PageGeometry::of(const PageSetup& setup)
{
    PageGeometry geometry;
    const QSizeF portrait = QPageSize(setup.paper).size(QPageSize::Point);
    // Landscape swaps the width and height of the paper's portrait size.
    const QSizeF size = setup.orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
    geometry.paper = QRectF(QPointF(0, 0), size);

    const double left = setup.marginLeft * kPointsPerMillimetre;
    const double top = setup.marginTop * kPointsPerMillimetre;
    const double right = setup.marginRight * kPointsPerMillimetre;
    const double bottom = setup.marginBottom * kPointsPerMillimetre;
    // Margins wider than the paper still leave a body at least one point wide and high. For
    // example, A4 portrait is about 595 points wide, and two 12.7 mm margins of 36 points each
    // leave about 523.
    const double width = std::max(1.0, size.width() - left - right);
    const double height = std::max(1.0, size.height() - top - bottom);
    geometry.body = QRectF(left, top, width, height);

    // A 6.35 mm header is 18 points. With a 36-point top margin, its band runs from 18 to 36 and
    // touches the body's top edge.
    const double header = std::clamp(setup.headerHeight * kPointsPerMillimetre, 0.0, top);
    const double footer = std::clamp(setup.footerHeight * kPointsPerMillimetre, 0.0, bottom);
    geometry.header = QRectF(left, top - header, width, header);
    geometry.footer = QRectF(left, top + height, width, footer);
    return geometry;
}

} // namespace platform::print
