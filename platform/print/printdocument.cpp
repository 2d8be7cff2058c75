#include "platform/print/printdocument.h"

#include "platform/print/printlink.h"
#include "platform/ui/apperror.h"
#include "platform/ui/localizer.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>

namespace platform::print {

namespace {

// Half the widest line drawn on the body's edge, in points.
constexpr double kEdgeLine = 1;

} // namespace

void preparePrinter(const PageSetup& setup, QPrinter& printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(setup.pageLayout());
}

QString pageNumberText(int page, int pageCount)
{
    QString text = platform::ui::text("sdxPreviewPageOf");
    const qsizetype first = text.indexOf(QLatin1String("%d"));
    if (first >= 0)
        text.replace(first, 2, QString::number(page));
    const qsizetype second = text.indexOf(QLatin1String("%d"));
    if (second >= 0)
        text.replace(second, 2, QString::number(pageCount));
    return text;
}

int paintLink(const PrintLink& link, QPrinter& printer)
{
    const PageSetup& setup = link.pageSetup();
    const PageGeometry geometry = PageGeometry::of(setup);
    const std::unique_ptr<PagedBody> body = link.layOut();
    const int pages = body->pageCount();

    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(QStringLiteral("Не удалось начать печать «%1»").arg(link.name()));
    PaintContext context;
    context.deviceScale = printer.logicalDpiX() / 72.0;
    context.fontFamily = setup.fontFamily;
    context.shading = setup.shading;
    // The painter works in points from the paper's top-left corner.
    painter.scale(context.deviceScale, printer.logicalDpiY() / 72.0);
    painter.setRenderHint(QPainter::TextAntialiasing);

    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            printer.newPage();
        painter.setPen(Qt::black);
        if (!setup.headerText.isEmpty()) {
            painter.setFont(context.font(setup.fontSize, true));
            painter.drawText(geometry.header, Qt::AlignHCenter | Qt::AlignVCenter, setup.headerText);
        }
        if (setup.pageNumbers) {
            painter.setFont(context.font(setup.fontSize));
            painter.drawText(geometry.footer, Qt::AlignRight | Qt::AlignVCenter,
                             pageNumberText(page + 1, pages));
        }
        // A row or a card higher than the body is cut at its edge (with room for
        // the lines on it) instead of running into the footer.
        painter.save();
        painter.setClipRect(geometry.body.adjusted(-kEdgeLine, -kEdgeLine, kEdgeLine, kEdgeLine));
        body->paintPage(painter, page, geometry.body, context);
        painter.restore();
    }
    painter.end();
    return pages;
}

int printLinkToPdf(const PrintLink& link, const QString& path)
{
    {
        // The PDF engine tells nothing of why it cannot write; the file does.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw AppError(
                QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, probe.errorString()));
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setCreator(QStringLiteral("tavrano"));
    preparePrinter(link.pageSetup(), printer);
    try {
        return paintLink(link, printer);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

} // namespace platform::print
