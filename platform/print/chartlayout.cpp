#include "platform/print/chartlayout.h"

#include <QGraphicsScene>
#include <QImage>
#include <QGraphicsLayout>
#include <QPainter>
#include <QPointer>
#include <QRectF>
#include <QtCharts/QChart>
#include <algorithm>

namespace platform::print {

namespace {

// Resolution of the chart's image on paper: sharp print, bounded memory.
constexpr double kChartDpi = 200;

} // namespace

ChartPicture ChartPicture::of(QChart& chart)
{
    ChartPicture picture;
    picture.size = chart.size().isEmpty() ? QSizeF(640, 400) : chart.size();
    if (chart.size().isEmpty())
        chart.resize(picture.size);
    QChart* subject = &chart;
    picture.render = [subject](QPainter& painter, const QRectF& target) {
        // Drawn through an image: a scene drawn straight onto a printer resolves
        // its fonts against the printer's resolution and not its own geometry,
        // so the texts would come out out of proportion with the chart.
        const double dpi =
            std::min(kChartDpi, painter.transform().m11() * 72.0); // the painter works in points
        const QSize pixels = (target.size() * dpi / 72.0).toSize().expandedTo(QSize(1, 1));
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter imagePainter(&image);
            imagePainter.setRenderHint(QPainter::Antialiasing);
            // A chart draws only through a scene; one shown in a view has its
            // own, a chart built for printing alone is lent one for the drawing.
            if (QGraphicsScene* scene = subject->scene()) {
                scene->render(&imagePainter, QRectF(image.rect()), subject->sceneBoundingRect(),
                              Qt::KeepAspectRatio);
            } else {
                QGraphicsScene lent;
                lent.addItem(subject);
                lent.render(&imagePainter, QRectF(image.rect()), subject->sceneBoundingRect(),
                            Qt::KeepAspectRatio);
                lent.removeItem(subject);
            }
        }
        painter.drawImage(target, image);
    };
    return picture;
}

ChartPicture ChartPicture::ofShown(QChart& chart)
{
    if (chart.scene() == nullptr)
        return of(chart);
    ChartPicture picture;
    // A view never shown has not given its chart a size yet.
    if (chart.size().isEmpty())
        chart.resize(QSizeF(640, 400));
    // Series changed since the last event loop pass are laid out now, not at the
    // next repaint of the screen.
    if (QGraphicsLayout* layout = chart.layout())
        layout->activate();
    picture.size = chart.size();
    picture.render = [subject = QPointer<QChart>(&chart)](QPainter& painter, const QRectF& target) {
        if (!subject || subject->scene() == nullptr)
            return;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        subject->scene()->render(&painter, target, subject->sceneBoundingRect(), Qt::KeepAspectRatio);
        painter.restore();
    };
    return picture;
}

ChartLayout::ChartLayout(ChartPicture picture, const QSizeF& body) : picture_(std::move(picture))
{
    QSizeF size = picture_.size.isEmpty() ? body : picture_.size;
    size.scale(body, Qt::KeepAspectRatio);
    rect_ = QRectF(QPointF((body.width() - size.width()) / 2, 0), size);
}

void ChartLayout::paintPage(QPainter& painter, int, const QRectF& body, const PaintContext&) const
{
    if (!picture_.render)
        return;
    picture_.render(painter, rect_.translated(body.topLeft()));
}

} // namespace platform::print
