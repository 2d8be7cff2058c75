/*
 * Groups grid columns under captioned bands, drawn in a strip above the column header.
 * BandedTableView owns its bands and keeps one band entry per assigned column in membership_. When
 * a band's visibility changes, it hides or shows that band's columns inside one
 * beginUpdate/endUpdate pair. BandHeader repaints from bandSpans whenever a column is resized,
 * moved or scrolled, or the layout changes. It also lets a band be dragged by its index while the
 * customisation form is visible, and a band index dropped on it makes that band visible again.
 */
#include "platform/grid/bandedtableview.h"

#include "platform/grid/customizationform.h"
#include "platform/grid/tablewidgets.h"
#include "platform/ui/guard.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace platform::grid {

GridBand::GridBand(BandedTableView* view, const QString& caption)
    : QObject(view), view_(view), caption_(caption)
{}

void GridBand::setCaption(const QString& caption)
{
    // Only the header and listeners of the layout signal need to learn of a new caption; no column
    // changes.
    caption_ = caption;
    view_->header_->update();
    emit view_->columnLayoutChanged();
}

void GridBand::setVisible(bool visible)
{
    // An unchanged flag returns early, so no update pass or layout signal is sent.
    if (visible_ == visible)
        return;
    visible_ = visible;
    view_->applyBandVisibility(this);
}

BandedTableView::BandedTableView(QWidget* parent) : TableView(parent), header_(new BandHeader(this))
{
    // Inserting at the table widget's index in the view's box layout puts the band strip directly
    // above the table.
    auto* box = static_cast<QBoxLayout*>(layout());
    box->insertWidget(box->indexOf(tableWidget()), header_);
    QHeaderView* columns = tableWidget()->horizontalHeader();
    // Each of these signals moves the spans' positions or widths, so the strip must repaint.
    connect(columns, &QHeaderView::sectionResized, header_, qOverload<>(&QWidget::update));
    connect(columns, &QHeaderView::sectionMoved, header_, qOverload<>(&QWidget::update));
    connect(tableWidget()->horizontalScrollBar(), &QScrollBar::valueChanged, header_,
            qOverload<>(&QWidget::update));
    connect(this, &TableView::layoutRebuilt, header_, qOverload<>(&QWidget::update));
    connect(this, &TableView::columnLayoutChanged, header_, qOverload<>(&QWidget::update));
}

GridBand* BandedTableView::addBand(const QString& caption)
{
    bands_.push_back(std::make_unique<GridBand>(this, caption));
    header_->update();
    return bands_.back().get();
}

void BandedTableView::setColumnBand(GridColumn* column, GridBand* band)
{
    // Each column has at most one entry: assigning again replaces its band. A null band leaves the
    // column bandless and clears its hidden-by-band state.
    const auto found = std::find_if(membership_.begin(), membership_.end(),
                                    [column](const auto& member) { return member.first == column; });
    if (found != membership_.end())
        found->second = band;
    else
        membership_.emplace_back(column, band);
    column->setHiddenByBand(band && !band->isVisible());
    header_->update();
}

int BandedTableView::indexOfBand(const GridBand* band) const
{
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        if (bands_[i].get() == band)
            return int(i);
    }
    return -1;
}

void BandedTableView::applyBandVisibility(GridBand* band)
{
    // The begin/end pair brackets the hiding of all the band's columns as one change.
    beginUpdate();
    for (const auto& [column, b] : membership_) {
        if (b == band)
            column->setHiddenByBand(!band->isVisible());
    }
    endUpdate();
    header_->update();
    // A band without columns changes no column; the customisation form follows it anyway.
    emit columnLayoutChanged();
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
    // Walking visual positions makes the spans follow the on-screen order after columns are moved;
    // hidden sections are skipped.
    for (int visual = 0; visual < columns->count(); ++visual) {
        const int logical = columns->logicalIndex(visual);
        if (logical < 0 || logical >= columnCount() || columns->isSectionHidden(logical))
            continue;
        GridBand* band = columnBand(column(logical));
        const int left = columns->sectionViewportPosition(logical);
        const int width = columns->sectionSize(logical);
        // Neighbours merge only when they have the same band and touch. For example, A(band X,
        // left 0, width 80) and B(X, 80, 50) become {X, 0, 130}, while a bandless C at 130 gives
        // its own {null, 130, 60} span.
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
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize BandHeader::sizeHint() const
{
    // One text line plus 8 pixels of padding; the width comes from the layout.
    return QSize(100, fontMetrics().height() + 8);
}

void BandHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const GridTableWidget* table = view_->tableWidget();
    // Span positions are relative to the table's viewport. Mapping the viewport origin into the
    // view and subtracting the header's own x converts them to header coordinates.
    const int offset = table->viewport()->mapTo(view_, QPoint(0, 0)).x() - x();
    // Clipping to the viewport's width keeps spans that are scrolled partly out of view from
    // painting beyond the table's data area.
    painter.setClipRect(QRect(offset, 0, table->viewport()->width(), height()));
    for (const BandedTableView::BandSpan& span : view_->bandSpans()) {
        const QRect cell(offset + span.left, 0, span.width, height());
        // The cell is shrunk by one pixel so its border stays inside the span's width.
        painter.fillRect(cell.adjusted(0, 0, -1, -1), palette().button());
        painter.setPen(palette().mid().color());
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        // A span without a band is drawn as an empty cell.
        if (span.band) {
            painter.setPen(palette().buttonText().color());
            painter.drawText(cell, Qt::AlignCenter, span.band->caption());
        }
    }
}

void BandHeader::mousePressEvent(QMouseEvent* event)
{
    pressPos_ = event->position().toPoint();
    pressedBand_ = nullptr;
    const int offset = view_->tableWidget()->viewport()->mapTo(view_, QPoint(0, 0)).x() - x();
    for (const BandedTableView::BandSpan& span : view_->bandSpans()) {
        // Spans do not overlap, so at most one span matches; a press outside every span leaves no
        // band pressed.
        if (pressPos_.x() >= offset + span.left && pressPos_.x() < offset + span.left + span.width)
            pressedBand_ = span.band;
    }
}

void BandHeader::mouseMoveEvent(QMouseEvent* event)
{
    // A drag starts only with the left button held past the system drag distance, while the
    // customisation form is shown and the band can be customised.
    if (!pressedBand_ || !(event->buttons() & Qt::LeftButton) || !view_->isCustomizationFormVisible() ||
        !pressedBand_->isVisibleForCustomization() ||
        (event->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance())
        return;
    auto* mime = new QMimeData;
    // The band travels as its index in bands_, written as decimal text.
    mime->setData(kBandMimeType, QByteArray::number(view_->indexOfBand(pressedBand_)));
    // Clearing the pressed band means one press starts at most one drag.
    pressedBand_ = nullptr;
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

void BandHeader::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(kBandMimeType))
        event->acceptProposedAction();
}

void BandHeader::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(kBandMimeType))
        event->acceptProposedAction();
}

void BandHeader::dropEvent(QDropEvent* event)
{
    bool ok = false;
    // A payload that is not a number is ignored and the drop is not accepted.
    const int band = QString::fromLatin1(event->mimeData()->data(kBandMimeType)).toInt(&ok);
    if (!ok)
        return;
    dropBand(band);
    event->acceptProposedAction();
}

void BandHeader::dropBand(int band)
{
    // An index outside the current bands is ignored; the setVisible call runs through ui::guarded.
    if (band >= 0 && band < view_->bandCount())
        ui::guarded([&] { view_->band(band)->setVisible(true); });
}

} // namespace platform::grid
