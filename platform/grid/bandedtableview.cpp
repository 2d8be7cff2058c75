#include "platform/grid/bandedtableview.h"

#include "platform/grid/tablewidgets.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

namespace platform::grid {

GridBand::GridBand(BandedTableView* view, const QString& caption)
    : QObject(view), view_(view), caption_(caption)
{}

void GridBand::setCaption(const QString& caption)
{
    caption_ = caption;
    view_->header_->update();
}

BandedTableView::BandedTableView(QWidget* parent) : TableView(parent), header_(new BandHeader(this))
{
    auto* box = static_cast<QBoxLayout*>(layout());
    box->insertWidget(box->indexOf(tableWidget()), header_);
    QHeaderView* columns = tableWidget()->horizontalHeader();
    connect(columns, &QHeaderView::sectionResized, header_, qOverload<>(&QWidget::update));
    connect(columns, &QHeaderView::sectionMoved, header_, qOverload<>(&QWidget::update));
    connect(tableWidget()->horizontalScrollBar(), &QScrollBar::valueChanged, header_,
            qOverload<>(&QWidget::update));
    connect(this, &TableView::layoutRebuilt, header_, qOverload<>(&QWidget::update));
}

GridBand* BandedTableView::addBand(const QString& caption)
{
    bands_.push_back(std::make_unique<GridBand>(this, caption));
    header_->update();
    return bands_.back().get();
}

void BandedTableView::setColumnBand(GridColumn* column, GridBand* band)
{
    for (auto& [c, b] : membership_) {
        if (c == column) {
            b = band;
            header_->update();
            return;
        }
    }
    membership_.emplace_back(column, band);
    header_->update();
}

GridBand* BandedTableView::columnBand(const GridColumn* column) const
{
    for (const auto& [c, b] : membership_) {
        if (c == column)
            return b;
    }
    return nullptr;
}

std::vector<BandedTableView::BandSpan> BandedTableView::bandSpans() const
{
    std::vector<BandSpan> spans;
    const QHeaderView* columns = tableWidget()->horizontalHeader();
    for (int visual = 0; visual < columns->count(); ++visual) {
        const int logical = columns->logicalIndex(visual);
        if (logical < 0 || logical >= columnCount() || columns->isSectionHidden(logical))
            continue;
        GridBand* band = columnBand(column(logical));
        const int left = columns->sectionViewportPosition(logical);
        const int width = columns->sectionSize(logical);
        if (!spans.empty() && spans.back().band == band && spans.back().left + spans.back().width == left)
            spans.back().width += width;
        else
            spans.push_back({band, left, width});
    }
    return spans;
}

BandHeader::BandHeader(BandedTableView* view) : QWidget(view), view_(view)
{
    setObjectName(QStringLiteral("gridBandHeader"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize BandHeader::sizeHint() const
{
    return QSize(100, fontMetrics().height() + 8);
}

void BandHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const GridTableWidget* table = view_->tableWidget();
    const int offset = table->viewport()->mapTo(view_, QPoint(0, 0)).x() - x();
    painter.setClipRect(QRect(offset, 0, table->viewport()->width(), height()));
    for (const BandedTableView::BandSpan& span : view_->bandSpans()) {
        const QRect cell(offset + span.left, 0, span.width, height());
        painter.fillRect(cell.adjusted(0, 0, -1, -1), palette().button());
        painter.setPen(palette().mid().color());
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        if (span.band) {
            painter.setPen(palette().buttonText().color());
            painter.drawText(cell, Qt::AlignCenter, span.band->caption());
        }
    }
}

} // namespace platform::grid
