#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

class QPainter;
class QPrinter;
class QWidget;

// The report engine of the printed documents (invoices): a report is a list of
// pages, each a list of drawn items placed in millimetres from the top left of the
// page's printable area. A report is laid out by its builder and can then be
// shown in the modal preview, printed or written to a PDF file. A builder whose
// pages take something only an output may use up (a document number) lays them
// out again in its before-output hook, which the preview runs before printing or
// saving and then shows the pages as output.
namespace platform::report {

struct ReportItem
{
    enum class Kind
    {
        Text,
        Frame,
        Line
    };
    Kind kind = Kind::Text;
    QRectF box; // mm; a line runs from the top left to the bottom right
    QString text;
    int flags = 0; // Qt::Alignment | Qt::TextWordWrap
    double pointSize = 8;
    bool bold = false;
};

class ReportDocument
{
public:
    // Margins in mm.
    explicit ReportDocument(QPageSize::PageSizeId paper = QPageSize::A4,
                            QPageLayout::Orientation orientation = QPageLayout::Landscape,
                            double margin = 10);

    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }

    // The printable area in mm.
    QSizeF printableSize() const;

    // Starts a new page; items go onto the last page.
    void newPage();
    // Drops every page, for a builder laying the report out again.
    void clear() { pages_.clear(); }
    // Run by the preview before the report is printed or saved from it.
    void setBeforeOutput(std::function<void()> hook) { beforeOutput_ = std::move(hook); }
    void runBeforeOutput() const
    {
        if (beforeOutput_)
            beforeOutput_();
    }
    int pageCount() const { return int(pages_.size()); }

    void text(const QRectF& box, const QString& text, int flags = Qt::AlignLeft | Qt::AlignVCenter,
              double pointSize = 8, bool bold = false);
    void frame(const QRectF& box);
    void line(const QPointF& from, const QPointF& to);

    const std::vector<ReportItem>& page(int index) const { return pages_[std::size_t(index)]; }
    // The texts of a page in the order drawn.
    QStringList pageTexts(int index) const;

    // Sets the printer's page to the report's paper, orientation and margins.
    void preparePrinter(QPrinter& printer) const;
    // Paints every page onto a printer prepared for it.
    void paint(QPrinter& printer) const;
    // Writes the report into a PDF file; throws AppError when the file cannot be written.
    void printToPdf(const QString& path) const;
    // The modal preview with printing and saving as PDF; returns its result.
    int preview(QWidget* owner = nullptr) const;

private:
    void paintPage(QPainter& painter, int index, double dotsPerMm) const;

    QPageSize::PageSizeId paper_;
    QPageLayout::Orientation orientation_;
    double margin_;
    QString title_;
    std::vector<std::vector<ReportItem>> pages_;
    std::function<void()> beforeOutput_;
};

} // namespace platform::report
