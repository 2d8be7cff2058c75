#pragma once

#include "platform/print/pagedbody.h"

#include <QRectF>
#include <QSizeF>
#include <functional>

class QChart;

// A chart printed on one page: drawn into the largest rectangle of its own
// proportions that the body holds, at the body's top.
namespace platform::print {

struct ChartPicture
{
    // Draws the chart into the rectangle (points).
    std::function<void(QPainter&, const QRectF&)> render;
    // The chart's proportions: its size on screen.
    QSizeF size;

    // A chart of Qt Charts as it stands (series, axes, legend, title), drawn
    // through an image. The chart must outlive the picture.
    static ChartPicture of(QChart& chart);
    // A chart shown in a view, drawn straight from the view's scene onto the page:
    // shapes and texts at the printer's own resolution, the texts printed as text.
    // Nothing is drawn once the chart is gone; a chart in no scene is drawn as `of`
    // draws it.
    static ChartPicture ofShown(QChart& chart);
};

class ChartLayout : public PagedBody
{
public:
    ChartLayout(ChartPicture picture, const QSizeF& body);

    int pageCount() const override { return 1; }
    // The chart's rectangle relative to the body's top-left.
    QRectF chartRect() const { return rect_; }

    void paintPage(QPainter& painter, int page, const QRectF& body,
                   const PaintContext& context) const override;

private:
    ChartPicture picture_;
    QRectF rect_;
};

} // namespace platform::print
