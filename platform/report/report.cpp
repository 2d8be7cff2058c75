/*
 * ReportDocument collects pages of text, frame and line items in millimetres and paints them onto
 * a QPrinter, converting millimetres to device dots from the printer's resolution. The same paint
 * serves the preview, the print dialog and PDF output. preparePrinter must run on a printer before
 * paint, so that the page size, orientation and margins match the layout. The preview dialog
 * redraws through QPrintPreviewWidget's paint request. Before printing or saving, it runs the
 * report's before-output hook and then refreshes itself.
 */
#include "platform/report/report.h"

#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace platform::report {

ReportDocument::ReportDocument(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation,
                               double margin)
    : paper_(paper), orientation_(orientation), margin_(margin)
{}

QSizeF ReportDocument::printableSize() const
{
    // Example: A4 in landscape is 297 × 210 mm after the transpose, and 10 mm margins on each side
    // leave 277 × 190 mm.
    QSizeF size = QPageSize(paper_).size(QPageSize::Millimeter);
    if (orientation_ == QPageLayout::Landscape)
        size.transpose();
    return {size.width() - 2 * margin_, size.height() - 2 * margin_};
}

void ReportDocument::newPage()
{
    pages_.emplace_back();
}

void ReportDocument::text(const QRectF& box, const QString& text, int flags, double pointSize, bool bold)
{
    // Drawing before any newPage starts the first page implicitly; the same holds for frames and
    // lines.
    if (pages_.empty())
        newPage();
    pages_.back().push_back({ReportItem::Kind::Text, box, text, flags, pointSize, bold});
}

void ReportDocument::frame(const QRectF& box)
{
    if (pages_.empty())
        newPage();
    pages_.back().push_back({ReportItem::Kind::Frame, box, QString(), 0, 8, false});
}

void ReportDocument::line(const QPointF& from, const QPointF& to)
{
    if (pages_.empty())
        newPage();
    // A line is stored as the rectangle from its start to its end point. The rectangle is not
    // normalized, so topLeft and bottomRight give back from and to in whatever direction the line
    // runs.
    pages_.back().push_back({ReportItem::Kind::Line, QRectF(from, to), QString(), 0, 8, false});
}

QStringList ReportDocument::pageTexts(int index) const
{
    QStringList texts;
    for (const ReportItem& item : page(index))
        if (item.kind == ReportItem::Kind::Text)
            texts << item.text;
    return texts;
}

void ReportDocument::preparePrinter(QPrinter& printer) const
{
    // Margins are in millimetres, the same units as printableSize and the item boxes.
    printer.setPageLayout(QPageLayout(QPageSize(paper_), orientation_,
                                      QMarginsF(margin_, margin_, margin_, margin_),
                                      QPageLayout::Millimeter));
    printer.setDocName(title_);
}

void ReportDocument::paintPage(QPainter& painter, int index, double dotsPerMm) const
{
    // Both position and size are scaled, so the signed extents of a line survive the conversion.
    const auto toDevice = [dotsPerMm](const QRectF& mm) {
        return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm,
                      mm.height() * dotsPerMm);
    };
    QPen pen(Qt::black);
    // Lines and frames are 0.2 mm wide on every device.
    pen.setWidthF(0.2 * dotsPerMm);
    painter.setPen(pen);
    for (const ReportItem& item : page(index)) {
        switch (item.kind) {
        case ReportItem::Kind::Text: {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPointSizeF(item.pointSize);
            font.setBold(item.bold);
            painter.setFont(font);
            // Texts are inset 0.8 mm at left and right, so they keep clear of a frame drawn on the
            // same box.
            const QRectF box = toDevice(item.box).adjusted(0.8 * dotsPerMm, 0, -0.8 * dotsPerMm, 0);
            painter.drawText(box, item.flags, item.text);
            break;
        }
        case ReportItem::Kind::Frame:
            painter.drawRect(toDevice(item.box));
            break;
        case ReportItem::Kind::Line: {
            const QRectF r = toDevice(item.box);
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        }
    }
}

void ReportDocument::paint(QPrinter& printer) const
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(QStringLiteral("Не удалось начать печать"));
    // 25.4 mm per inch turns the printer's dots per inch into dots per millimetre.
    const double dotsPerMm = printer.resolution() / 25.4;
    // An empty report still produces one blank page rather than a job with no pages.
    const int pages = std::max(1, pageCount());
    for (int i = 0; i < pages; ++i) {
        // newPage is called only between pages; calling it before the first page would add a
        // leading blank page.
        if (i > 0)
            printer.newPage();
        if (i < pageCount())
            paintPage(painter, i, dotsPerMm);
    }
    painter.end();
}

void ReportDocument::printToPdf(const QString& path) const
{
    const QFileInfo target(path);
    // The folder is checked first so that a missing one gets its own message.
    if (!target.absoluteDir().exists())
        throw AppError(QStringLiteral("Папка «%1» не существует").arg(target.absolutePath()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    preparePrinter(printer);
    paint(printer);
    // Success is judged by the written file afterwards: a missing or empty file counts as a
    // failure.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        throw AppError(QStringLiteral("Не удалось записать файл «%1»").arg(path));
}

namespace {

// The preview of a report: its pages with zoom, printing and saving as PDF.
class ReportPreviewDialog : public QDialog
{
public:
    ReportPreviewDialog(const ReportDocument& report, QWidget* owner) : QDialog(owner), report_(report)
    {
        setObjectName(QStringLiteral("ReportPreviewDialog"));
        setWindowTitle(report.title().isEmpty() ? QStringLiteral("Предварительный просмотр")
                                                : report.title());
        // The member printer takes the report's page layout before the preview widget is built on
        // it.
        report.preparePrinter(printer_);
        auto* layout = new QVBoxLayout(this);
        auto* tools = new QToolBar(this);
        layout->addWidget(tools);
        view_ = new QPrintPreviewWidget(&printer_, this);
        view_->setObjectName(QStringLiteral("previewWidget"));
        layout->addWidget(view_);
        // The preview asks for a repaint whenever it needs pages, and the printer it passes is
        // prepared again before painting.
        connect(view_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
            report_.preparePrinter(*printer);
            report_.paint(*printer);
        });
        const auto add = [&](const QString& text, const char* name, auto slot) {
            QAction* action = tools->addAction(text);
            action->setObjectName(QString::fromLatin1(name));
            connect(action, &QAction::triggered, this, ui::guardedSlot(slot));
        };
        // Printing uses a separate printer. The before-output hook runs only once the dialog is
        // accepted, right before painting, so a cancelled print uses nothing up.
        add(QStringLiteral("Печать"), "print", [this] {
            QPrinter printer(QPrinter::HighResolution);
            report_.preparePrinter(printer);
            QPrintDialog dialog(&printer, this);
            if (dialog.exec() != QDialog::Accepted)
                return;
            output();
            report_.paint(printer);
        });
        // An empty name means the save prompt was cancelled. Otherwise the hook runs before the
        // file is written.
        add(QStringLiteral("Сохранить в PDF"), "savePdf", [this] {
            ui::FileDialogOptions options;
            options.title = QStringLiteral("Сохранить в PDF");
            options.fileName = report_.title();
            options.filter = QStringLiteral("Файлы PDF|*.pdf");
            options.defaultExt = QStringLiteral("pdf");
            const QString file = ui::promptSaveFile(options);
            if (file.isEmpty())
                return;
            output();
            report_.printToPdf(file);
        });
        add(QStringLiteral("Увеличить"), "zoomIn", [this] { view_->zoomIn(); });
        add(QStringLiteral("Уменьшить"), "zoomOut", [this] { view_->zoomOut(); });
        add(QStringLiteral("Закрыть"), "close", [this] { accept(); });
        resize(1000, 720);
    }

private:
    // The pages as they go out: the builder's last layout, shown here too.
    void output()
    {
        // The hook may lay the report out again, so the preview is refreshed after it and before
        // the output itself.
        report_.runBeforeOutput();
        view_->updatePreview();
    }

    const ReportDocument& report_;
    QPrinter printer_{QPrinter::HighResolution};
    QPrintPreviewWidget* view_ = nullptr;
};

} // namespace

int ReportDocument::preview(QWidget* owner) const
{
    // The dialog is local to this call and holds only a reference to the report, which outlives
    // it; showModal's result is returned as is.
    ReportPreviewDialog dialog(*this, owner);
    return ui::showModal(dialog);
}

} // namespace platform::report
