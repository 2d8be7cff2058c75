/*
 * Qt widgets that make up a table view: the row table, the indicator column at its left, the
 * column header, the footer bar, the group-by box and a column's filter popup. Each holds the
 * TableView, reads its state from it when painting, and calls its methods to change it, mostly
 * inside ui::guarded. A row's kind, group level and expanded state come from the model through
 * custom roles, so these widgets work in model rows while the view's methods take row indexes.
 * Columns move between the header and the group-by box by drag and drop, with the column index as
 * the mime payload. Fixed rows are painted as strips, and hit testing maps points in a strip back
 * to the fixed row drawn there.
 */
#include "platform/grid/tablewidgets.h"

#include "platform/grid/gridtablemodel.h"
#include "platform/grid/gridtexts.h"
#include "platform/grid/recordsource.h"
#include "platform/grid/rowfixing.h"
#include "platform/grid/tableview.h"
#include "platform/ui/guard.h"

#include <QApplication>
#include <QDateTime>
#include <QDrag>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace platform::grid {

namespace {

// Horizontal step, in pixels, of a group row's expand button per group level.
constexpr int kGroupIndent = 18;
constexpr int kFilterButtonWidth = 14;
// Gap kept on each side between a footer cell's edge and its text.
constexpr int kFooterTextMargin = 4;

// The kind is read from column 0 of the row, through the model's RowKindRole.
GridTableModel::RowKind kindOf(const QAbstractItemModel* model, int modelRow)
{
    return GridTableModel::RowKind(model->index(modelRow, 0).data(GridTableModel::RowKindRole).toInt());
}

// Gives -1 when there is no mime data, the data lacks the column format, or the payload is not a
// number.
int columnOfMime(const QMimeData* mime)
{
    if (!mime || !mime->hasFormat(kColumnMimeType))
        return -1;
    bool ok = false;
    const int column = QString::fromLatin1(mime->data(kColumnMimeType)).toInt(&ok);
    return ok ? column : -1;
}

// The payload is the column index as decimal text, which columnOfMime reads back. exec runs until
// the drag ends, and the drag takes ownership of the mime data.
void startColumnDrag(QWidget* source, int column)
{
    auto* mime = new QMimeData;
    mime->setData(kColumnMimeType, QByteArray::number(column));
    auto* drag = new QDrag(source);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

} // namespace

// ---------------------------------------------------------------------------------------------

GridTableWidget::GridTableWidget(TableView* view) : QTableView(view), view_(view)
{
    setObjectName(QStringLiteral("gridRows"));
    setWordWrap(false);
    setAlternatingRowColors(false);
    // Editing starts only on a double click, the edit key, typing, or a click on a selected cell.
    // Selection is one whole row at a time.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Per-item vertical scrolling makes the vertical scroll bar value a row number.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Scrolling moves the painted rows; the strips of fixed rows must be painted again in place.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] {
        if (!view_->fixedModelRows().isEmpty())
            viewport()->update();
    });
}

// Fixed strips are drawn over the scrolled rows, so a point inside a strip belongs to the fixed
// row painted there, not to the row scrolled beneath it. Outside any column, the base lookup is
// used.
QModelIndex GridTableWidget::indexAt(const QPoint& point) const
{
    const int fixedRow = fixedStripRowAt(fixedStripRows(*this, view_->fixedModelRows()), point);
    if (fixedRow >= 0 && columnAt(point.x()) >= 0)
        return model()->index(fixedRow, columnAt(point.x()));
    return QTableView::indexAt(point);
}

// Keeps the horizontal span from the base class and takes the top and height from the strip, so
// repaints and editors land on the strip.
QRect GridTableWidget::visualRect(const QModelIndex& index) const
{
    const QRect rect = QTableView::visualRect(index);
    if (!index.isValid())
        return rect;
    for (const FixedStripRow& row : fixedStripRows(*this, view_->fixedModelRows())) {
        if (row.modelRow == index.row())
            return QRect(rect.left(), row.rect.top(), rect.width(), row.rect.height());
    }
    return rect;
}

// A click arrives as a one-point rectangle, and on a strip it selects that fixed row whole. Larger
// rectangles from a drag go to the base class.
void GridTableWidget::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const int fixedRow = fixedStripRowAt(fixedStripRows(*this, view_->fixedModelRows()), rect.topLeft());
    if (fixedRow >= 0 && rect.topLeft() == rect.bottomRight()) {
        selectionModel()->select(model()->index(fixedRow, 0), command | QItemSelectionModel::Rows);
        return;
    }
    QTableView::setSelection(rect, command);
}

// value is the scroll bar value to restore. With focusInSight, the view scrolls to the current row
// when any part of it lies outside the viewport, for example when its top is at -5.
void GridTableWidget::keepVerticalScroll(int value, bool focusInSight)
{
    // The reset only schedules the new rows' geometry; the scroll range must be the
    // new one before the value is set, or it is cut to the empty model's range.
    executeDelayedItemsLayout();
    updateGeometries();
    verticalScrollBar()->setValue(value);
    const QModelIndex current = currentIndex();
    if (focusInSight && current.isValid()) {
        const int top = rowViewportPosition(current.row());
        if (top < 0 || top + rowHeight(current.row()) > viewport()->height())
            scrollTo(current);
    }
}

// The button is at most 11 pixels square and shrinks for short rows: a row 12 high gets an 8-pixel
// button. Its left edge is 18 per level plus 4, so level 2 starts at 40, and it is centred
// vertically.
QRect GridTableWidget::expandButtonRect(int modelRow) const
{
    const int level = model()->index(modelRow, 0).data(GridTableModel::GroupLevelRole).toInt();
    const int top = rowViewportPosition(modelRow);
    const int height = rowHeight(modelRow);
    const int size = qMin(11, height - 4);
    return QRect(level * kGroupIndent + 4, top + (height - size) / 2, size, size);
}

// Paints over the cells the base class drew, across the full viewport width, highlighted when the
// row is current or selected.
void GridTableWidget::paintGroupRow(QPainter& painter, int modelRow)
{
    const int top = rowViewportPosition(modelRow);
    const QRect rowRect(0, top, viewport()->width(), rowHeight(modelRow));
    const bool focused = currentIndex().isValid() && currentIndex().row() == modelRow;
    const bool selected = selectionModel() && selectionModel()->isRowSelected(modelRow, {});
    const QPalette& pal = palette();
    painter.fillRect(rowRect, (focused || selected) ? pal.highlight() : pal.window());
    painter.setPen(pal.mid().color());
    painter.drawLine(rowRect.bottomLeft(), rowRect.bottomRight());

    const QModelIndex index = model()->index(modelRow, 0);
    const QRect button = expandButtonRect(modelRow);
    painter.setPen(pal.text().color());
    painter.fillRect(button, pal.base());
    painter.drawRect(button.adjusted(0, 0, -1, -1));
    const int midY = button.center().y();
    const int midX = button.center().x();
    // The minus bar is always drawn; a collapsed group adds the vertical bar to make a plus.
    painter.drawLine(button.left() + 2, midY, button.right() - 2, midY);
    if (!index.data(GridTableModel::ExpandedRole).toBool())
        painter.drawLine(midX, button.top() + 2, midX, button.bottom() - 2);

    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen((focused || selected) ? pal.highlightedText().color() : pal.windowText().color());
    // The text starts 6 pixels right of the button, so it follows the group indent.
    const QRect textRect = rowRect.adjusted(button.right() + 6, 0, -4, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    // Restores the widget font, so the bold font set above does not carry into later drawing.
    painter.setFont(this->font());
}

// Draws in layers after the base table: group rows, then the empty-data text, then the filter row
// hint, and the fixed strips last so they cover whatever scrolled under them.
void GridTableWidget::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    const int first = rowAt(0);
    if (first >= 0) {
        // rowAt gives -1 when the rows end above the bottom of the viewport, and then every row up
        // to the last one is visited.
        int last = rowAt(viewport()->height() - 1);
        if (last < 0)
            last = model()->rowCount() - 1;
        for (int r = first; r <= last; ++r) {
            if (kindOf(model(), r) == GridTableModel::GroupRow)
                paintGroupRow(painter, r);
        }
    }
    // With no rows, the empty-data text goes just below the filter row when it is shown, or at the
    // top otherwise.
    if (view_->rowCount() == 0) {
        int top = 0;
        if (view_->isFilterRowVisible() && model()->rowCount() > 0)
            top = rowViewportPosition(0) + rowHeight(0);
        const QRect area(0, top + 4, viewport()->width(), fontMetrics().height() * 2);
        painter.setPen(palette().placeholderText().color());
        painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop, view_->noDataText());
    }
    if (view_->isFilterRowVisible() && model()->rowCount() > 0) {
        // The filter row invites a click while no filter is set.
        bool anyFilter = false;
        for (int c = 0; c < view_->columnCount(); ++c)
            anyFilter = anyFilter || view_->column(c)->filter().isActive();
        // The hint is skipped while the filter row's cell is being edited, so it does not cover
        // the editor.
        if (!anyFilter &&
            !(currentIndex().isValid() && currentIndex().row() == 0 && state() == EditingState)) {
            const QRect rowRect(0, rowViewportPosition(0), viewport()->width(), rowHeight(0));
            painter.fillRect(rowRect.adjusted(0, 0, 0, -1), palette().base());
            painter.setPen(palette().placeholderText().color());
            painter.drawText(rowRect, Qt::AlignCenter, texts::text(texts::kFilterRowInfo));
        }
    }
    paintFixedStrips(*this, painter, fixedStripRows(*this, view_->fixedModelRows()));
}

void GridTableWidget::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    // This is the kind of the current row, or a data row when no row is current.
    const GridTableModel::RowKind kind =
        current.isValid() ? kindOf(model(), current.row()) : GridTableModel::DataRow;
    // Keys are handled here only outside editing. Right or Plus opens a closed group row and Left
    // or Minus closes an open one. Insert inserts, Ctrl+Delete deletes the selection, Down on the
    // last row appends, Escape cancels pending changes, and printable text feeds the incremental
    // search. Any other key goes to the base class; return event->accept() only leaves the lambda.
    const bool ok = ui::guarded([&] {
        if (state() != EditingState) {
            if (kind == GridTableModel::GroupRow) {
                const bool expanded = current.data(GridTableModel::ExpandedRole).toBool();
                if ((event->key() == Qt::Key_Right || event->key() == Qt::Key_Plus) && !expanded) {
                    view_->expandFromModelRow(current.row(), true);
                    return event->accept();
                }
                if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Minus) && expanded) {
                    view_->expandFromModelRow(current.row(), false);
                    return event->accept();
                }
            }
            if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier &&
                view_->isInserting()) {
                view_->insertRecord();
                return event->accept();
            }
            if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier &&
                view_->isDeleting()) {
                view_->deleteSelection();
                return event->accept();
            }
            // Down appends only from the last model row, only on a data row, and only while the
            // source holds no pending modification.
            if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier &&
                view_->isAppending() && current.isValid() && current.row() == model()->rowCount() - 1 &&
                kind == GridTableModel::DataRow && !view_->recordSource()->isModified()) {
                view_->appendRecord();
                return event->accept();
            }
            if (event->key() == Qt::Key_Escape && view_->recordSource() &&
                view_->recordSource()->isModified()) {
                view_->cancel();
                return event->accept();
            }
            if (view_->incrementalSearch_ && !event->text().isEmpty() && event->text().front().isPrint() &&
                !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                keyboardSearch(event->text());
                return event->accept();
            }
        }
        QTableView::keyPressEvent(event);
    });
    // When guarded reports a failure the key is still accepted, so it does not travel on to the
    // parent.
    if (!ok)
        event->accept();
}

// A press on a group row's button, counting 2 spare pixels around it, toggles the group and does
// not reach the base class.
void GridTableWidget::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && kindOf(model(), index.row()) == GridTableModel::GroupRow &&
        expandButtonRect(index.row()).adjusted(-2, -2, 2, 2).contains(event->position().toPoint())) {
        const bool expanded = index.data(GridTableModel::ExpandedRole).toBool();
        ui::guarded([&] { view_->expandFromModelRow(index.row(), !expanded); });
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

// A double click anywhere on a group row toggles it. On a data row the base class runs first,
// which can start editing, and cellDoubleClicked then gets the caller row index and the column.
void GridTableWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && kindOf(model(), index.row()) == GridTableModel::GroupRow) {
        const bool expanded = index.data(GridTableModel::ExpandedRole).toBool();
        ui::guarded([&] { view_->expandFromModelRow(index.row(), !expanded); });
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
    if (index.isValid() && kindOf(model(), index.row()) == GridTableModel::DataRow)
        emit view_->cellDoubleClicked(view_->rowIndexOfModelRow(index.row()), view_->column(index.column()));
}

void GridTableWidget::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The indicator header is repainted because its arrow follows the current row.
    QTableView::currentChanged(current, previous);
    view_->onCurrentIndexChanged(current, previous);
    verticalHeader()->viewport()->update();
}

void GridTableWidget::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // The indicator repaints for its check boxes, then the view's own signal follows.
    QTableView::selectionChanged(selected, deselected);
    verticalHeader()->viewport()->update();
    emit view_->selectionChanged();
}

// Keys typed within the platform's keyboard input interval of the last one extend the search text,
// and a longer pause starts over. The text is kept only when the view finds a match. So after "ab"
// matched, an unmatched "x" leaves "ab", and the next key extends that.
void GridTableWidget::keyboardSearch(const QString& search)
{
    if (!view_->incrementalSearch_)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - view_->lastSearchKeyTime_ > QApplication::keyboardInputInterval())
        view_->searchText_.clear();
    view_->lastSearchKeyTime_ = now;
    const QString text = view_->searchText_ + search;
    if (view_->incrementalSearch(text))
        view_->searchText_ = text;
}

// ---------------------------------------------------------------------------------------------

IndicatorHeader::IndicatorHeader(TableView* view) : QHeaderView(Qt::Vertical, view), view_(view)
{
    // Sections have a fixed size, and clicks reach mousePressEvent.
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(true);
    setHighlightSections(false);
}

QSize IndicatorHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // 36 pixels leaves room for the check box beside the arrow; 16 holds the arrow only.
    size.setWidth(view_->hasCheckBoxSelection() ? 36 : 16);
    return size;
}

void IndicatorHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->fillRect(rect, palette().button());
    painter->setPen(palette().mid().color());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const QAbstractItemModel* m = model();
    const auto* table = qobject_cast<const QTableView*>(parentWidget());
    const bool focused =
        table && table->currentIndex().isValid() && table->currentIndex().row() == logicalIndex;
    if (focused) {
        painter->setBrush(palette().windowText());
        painter->setPen(Qt::NoPen);
        const int cy = rect.center().y();
        const int x = rect.left() + 4;
        // The arrow points right at the current row and is 5 pixels wide and 8 high.
        const QPoint arrow[3] = {QPoint(x, cy - 4), QPoint(x + 5, cy), QPoint(x, cy + 4)};
        painter->drawPolygon(arrow, 3);
    }
    // Check boxes appear only on data rows, and their state is the row's selection.
    if (view_->hasCheckBoxSelection() && m && kindOf(m, logicalIndex) == GridTableModel::DataRow) {
        QStyleOptionButton option;
        option.rect = QRect(rect.right() - 18, rect.center().y() - 7, 14, 14);
        option.state = QStyle::State_Enabled;
        const bool selected =
            table && table->selectionModel() && table->selectionModel()->isRowSelected(logicalIndex, {});
        option.state |= selected ? QStyle::State_On : QStyle::State_Off;
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, this);
    }
    painter->restore();
}

void IndicatorHeader::mousePressEvent(QMouseEvent* event)
{
    // With check box selection, a press on a data row toggles that row's selection through the
    // view. The event is accepted either way, so the base header never handles the press.
    if (!view_->hasCheckBoxSelection()) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    const int row = logicalIndexAt(event->position().toPoint());
    if (row >= 0 && kindOf(model(), row) == GridTableModel::DataRow) {
        const int rowIndex = view_->rowIndexOfModelRow(row);
        const auto* table = qobject_cast<const QTableView*>(parentWidget());
        const bool selected = table->selectionModel()->isRowSelected(row, {});
        view_->selectRow(rowIndex, !selected);
    }
    event->accept();
}

void IndicatorHeader::contextMenuEvent(QContextMenuEvent* event)
{
    // Beside a strip of fixed rows the indicator stands for the fixed row drawn there.
    const auto* table = static_cast<const QTableView*>(parentWidget());
    const int stripRow =
        fixedStripRowAt(fixedStripRows(*table, view_->fixedModelRows()), QPoint(0, event->pos().y()));
    const int modelRow = stripRow >= 0 ? stripRow : logicalIndexAt(event->pos());
    const int rowIndex = modelRow >= 0 ? view_->rowIndexOfModelRow(modelRow) : -1;
    if (!view_->hasRowFixing() || view_->isGrouped() || rowIndex < 0 || !view_->isDataRow(rowIndex)) {
        QHeaderView::contextMenuEvent(event);
        return;
    }
    QMenu* menu = view_->createRowFixingMenu(rowIndex, this);
    // The menu deletes itself when closed; the header keeps no pointer to it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

// ---------------------------------------------------------------------------------------------

ColumnHeader::ColumnHeader(TableView* view) : QHeaderView(Qt::Horizontal, view), view_(view)
{
    setSectionsClickable(true);
    // Sections are not moved by QHeaderView itself; moving goes through a column drag and the
    // view's moveColumn.
    setSectionsMovable(false);
    setHighlightSections(false);
    setSortIndicatorShown(true);
    // Index -1 shows no sort indicator at first.
    setSortIndicator(-1, Qt::AscendingOrder);
    setAcceptDrops(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// This is the area mousePressEvent tests for the filter button, near the right end of the section,
// in viewport coordinates.
QRect ColumnHeader::filterButtonRect(int logicalIndex) const
{
    const int x = sectionViewportPosition(logicalIndex) + sectionSize(logicalIndex) - kFilterButtonWidth - 2;
    return QRect(x, (height() - kFilterButtonWidth) / 2, kFilterButtonWidth, kFilterButtonWidth);
}

void ColumnHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect, logicalIndex);
    // The arrow is drawn only when filter buttons are shown and the column allows filtering, and
    // it is highlighted while the column's filter is active.
    if (!view_->filterButtonsVisible() || logicalIndex >= view_->columnCount() ||
        !view_->column(logicalIndex)->isFilteringAllowed())
        return;
    painter->save();
    const QRect button(rect.right() - kFilterButtonWidth - 2, rect.center().y() - kFilterButtonWidth / 2,
                       kFilterButtonWidth, kFilterButtonWidth);
    const bool active = view_->column(logicalIndex)->filter().isActive();
    painter->setPen(Qt::NoPen);
    painter->setBrush(active ? palette().highlight() : palette().windowText());
    const QPoint c = button.center();
    const QPoint arrow[3] = {QPoint(c.x() - 4, c.y() - 2), QPoint(c.x() + 4, c.y() - 2),
                             QPoint(c.x(), c.y() + 3)};
    painter->drawPolygon(arrow, 3);
    painter->restore();
}

// A left press on the filter button opens the popup and stops there. Otherwise a press inside a
// section is remembered for a drag. A press on an edge is instead remembered as the section being
// resized, and starts no drag.
void ColumnHeader::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int section = logicalIndexAt(pos);
    if (section >= 0 && event->button() == Qt::LeftButton && view_->filterButtonsVisible() &&
        view_->column(section)->isFilteringAllowed() && filterButtonRect(section).contains(pos)) {
        ui::guarded([&] { view_->showFilterPopup(section); });
        event->accept();
        return;
    }
    pressPos_ = pos;
    const int edge = sectionEdgeAt(pos);
    pressedSection_ = (event->button() == Qt::LeftButton && edge < 0) ? section : -1;
    userSizedSection_ = event->button() == Qt::LeftButton ? edge : -1;
    QHeaderView::mousePressEvent(event);
}

// A point within 4 pixels of a section's right edge gives that section. Within 4 pixels of its
// left edge, it gives the visible section shown before it, found in visual order. Example: for a
// section at 100 that is 80 wide, x 177 gives the section itself and x 102 gives its visible
// predecessor.
int ColumnHeader::sectionEdgeAt(const QPoint& pos) const
{
    const int section = logicalIndexAt(pos);
    if (section < 0)
        return -1;
    const int margin = 4;
    const int left = sectionViewportPosition(section);
    if (left + sectionSize(section) - pos.x() < margin)
        return section;
    if (pos.x() - left >= margin)
        return -1;
    // The left edge of a section is the right edge of the one shown before it.
    for (int visual = visualIndex(section) - 1; visual >= 0; --visual) {
        const int before = logicalIndex(visual);
        if (!isSectionHidden(before))
            return before;
    }
    return -1;
}

void ColumnHeader::mouseReleaseEvent(QMouseEvent* event)
{
    QHeaderView::mouseReleaseEvent(event);
    // The resize ends with the release.
    userSizedSection_ = -1;
}

void ColumnHeader::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on an edge fits that column: the user's width from then on.
    userSizedSection_ = sectionEdgeAt(event->position().toPoint());
    QHeaderView::mouseDoubleClickEvent(event);
    userSizedSection_ = -1;
}

void ColumnHeader::mouseMoveEvent(QMouseEvent* event)
{
    // A drag starts once the press has moved the start-drag distance, and only if the column has
    // somewhere to go: column moving is on, or it can be dropped on a shown group-by box or
    // customization form. pressedSection_ is cleared first, so one press starts one drag.
    if (pressedSection_ >= 0 && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        const GridColumn* column = view_->column(pressedSection_);
        const bool toGroupBox = view_->isGroupByBoxVisible() && column->isGroupingAllowed();
        const bool toCustomization =
            view_->isCustomizationFormVisible() && column->isVisibleForCustomization();
        if (view_->isColumnMoving() || toGroupBox || toCustomization) {
            const int section = pressedSection_;
            pressedSection_ = -1;
            startColumnDrag(this, section);
            return;
        }
    }
    QHeaderView::mouseMoveEvent(event);
}

void ColumnHeader::paintEvent(QPaintEvent* event)
{
    QHeaderView::paintEvent(event);
    if (dropMarkerX_ < 0)
        return;
    QPainter painter(viewport());
    // The marker is a 3-pixel bar centred on dropMarkerX_.
    painter.fillRect(QRect(dropMarkerX_ - 1, 0, 3, viewport()->height()), palette().highlight());
}

// The left half of a section inserts before it and the right half after it. Off the sections, a
// point left of the start gives 0 and any other gives the end. Example: for a section at 100 that
// is 80 wide, x 130 gives the section's index and x 150 the next one.
int ColumnHeader::insertionIndexAt(const QPoint& pos) const
{
    const int section = logicalIndexAt(pos);
    if (section < 0)
        return pos.x() < 0 ? 0 : view_->columnCount();
    const int middle = sectionViewportPosition(section) + sectionSize(section) / 2;
    return pos.x() < middle ? section : section + 1;
}

void ColumnHeader::setDropMarker(int x)
{
    // Repaints only on change; -1 hides the marker.
    if (dropMarkerX_ == x)
        return;
    dropMarkerX_ = x;
    viewport()->update();
}

void ColumnHeader::dragEnterEvent(QDragEnterEvent* event)
{
    if (columnOfMime(event->mimeData()) >= 0)
        event->acceptProposedAction();
}

void ColumnHeader::dragMoveEvent(QDragMoveEvent* event)
{
    if (columnOfMime(event->mimeData()) < 0)
        return;
    event->acceptProposedAction();
    // The marker x is the summed width of the visible sections before the insertion index, less
    // the scroll offset. Example: widths 50, hidden and 70 with before 2 give x 50, or 20 when
    // scrolled by 30.
    const int before = insertionIndexAt(event->position().toPoint());
    int x = 0;
    for (int c = 0; c < before && c < count(); ++c)
        x += isSectionHidden(c) ? 0 : sectionSize(c);
    setDropMarker(x - offset());
}

void ColumnHeader::dragLeaveEvent(QDragLeaveEvent*)
{
    setDropMarker(-1);
}

void ColumnHeader::dropEvent(QDropEvent* event)
{
    setDropMarker(-1);
    const int column = columnOfMime(event->mimeData());
    if (column < 0)
        return;
    dropColumn(column, event->position().toPoint());
    event->acceptProposedAction();
}

void ColumnHeader::dropColumn(int column)
{
    // A column dropped without a position only leaves grouping.
    if (column < view_->columnCount())
        ui::guarded([&] { view_->ungroup(view_->column(column)); });
}

void ColumnHeader::dropColumn(int column, const QPoint& pos)
{
    if (column < 0 || column >= view_->columnCount())
        return;
    // Ungrouping first lets a column dragged from the group-by box return to the header, and a
    // hidden column is shown again. A target past the column's old place is one less, since the
    // column leaves that place: column 1 dropped at insertion index 4 moves to 3.
    GridColumn* dropped = view_->column(column);
    const int before = insertionIndexAt(pos);
    ui::guarded([&] {
        view_->beginUpdate();
        view_->ungroup(dropped);
        if (!dropped->isVisible())
            dropped->setVisible(true);
        if (view_->isColumnMoving())
            view_->moveColumn(dropped, before > column ? before - 1 : before);
        view_->endUpdate();
    });
}

// ---------------------------------------------------------------------------------------------

FooterBar::FooterBar(TableView* view) : QWidget(view), view_(view)
{
    setObjectName(QStringLiteral("gridFooter"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Collects the footer texts of every item on this column, in item order.
QStringList FooterBar::cellLines(const GridColumn* column) const
{
    QStringList lines;
    for (std::size_t i = 0; i < view_->footerItems().size(); ++i) {
        if (view_->footerItems()[i].column == column)
            lines << view_->footerText(int(i));
    }
    return lines;
}

// Text that fits stays on one line. Otherwise, when it has a '=' or ':' before its end, the part
// up to the last such mark is word-wrapped and the rest goes on its own line, trimmed. With no
// such mark, the whole text is word-wrapped. Example: "Sum = 1234.56" in a narrow column gives
// "Sum =" and "1234.56".
QStringList FooterBar::shownLines(const GridColumn* column) const
{
    const int index = view_->indexOf(column);
    // room is the section width less the margin at both ends.
    const int room = view_->tableWidget()->horizontalHeader()->sectionSize(index) - 2 * kFooterTextMargin;
    const QFontMetrics metrics = fontMetrics();
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= room; };
    // Words on a line while they fit; a word wider than the room has a line of its own.
    const auto wrap = [&](const QString& text, QStringList& lines) {
        QString line;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (line.isEmpty() || fits(longer)) {
                line = longer;
                continue;
            }
            lines << line;
            line = word;
        }
        if (!line.isEmpty())
            lines << line;
    };
    QStringList shown;
    for (const QString& text : cellLines(column)) {
        if (fits(text)) {
            shown << text;
            continue;
        }
        // Too wide for its column: the caption first, the value on a line of its own.
        const qsizetype labelEnd =
            std::max(text.lastIndexOf(QLatin1Char('=')), text.lastIndexOf(QLatin1Char(':')));
        if (labelEnd < 0 || labelEnd + 1 >= text.size()) {
            wrap(text, shown);
            continue;
        }
        wrap(text.left(labelEnd + 1), shown);
        shown << text.mid(labelEnd + 1).trimmed();
    }
    return shown;
}

QRect FooterBar::lineRect(const GridColumn* column, int line) const
{
    const GridTableWidget* table = view_->tableWidget();
    const QHeaderView* header = table->horizontalHeader();
    // The viewport is no child of the footer: both are placed within the view.
    const int offset = table->viewport()->mapTo(view_, QPoint(0, 0)).x() - x();
    const int lineHeight = fontMetrics().height();
    const int c = view_->indexOf(column);
    // Lines stack from 4 pixels below the top, one font height each, spanning the section less its
    // margins. sectionViewportPosition already follows horizontal scrolling.
    return QRect(offset + header->sectionViewportPosition(c) + kFooterTextMargin, 4 + line * lineHeight,
                 header->sectionSize(c) - 2 * kFooterTextMargin, lineHeight);
}

// The height fits the visible column with the most lines, at least one line, plus 8 pixels; the
// width is only a nominal value.
QSize FooterBar::sizeHint() const
{
    int lines = 1;
    for (int c = 0; c < view_->columnCount(); ++c) {
        if (view_->column(c)->isVisible())
            lines = qMax(lines, int(shownLines(view_->column(c)).size()));
    }
    return QSize(100, lines * fontMetrics().height() + 8);
}

void FooterBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().mid().color());
    painter.drawLine(rect().topLeft(), rect().topRight());
    const GridTableWidget* table = view_->tableWidget();
    const QHeaderView* header = table->horizontalHeader();
    const int offset = table->viewport()->mapTo(view_, QPoint(0, 0)).x() - x();
    // The clip keeps sections scrolled past the viewport's left edge from painting over the area
    // left of it.
    painter.setClipRect(QRect(offset, 0, table->viewport()->width(), height()));
    for (int c = 0; c < view_->columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const GridColumn* column = view_->column(c);
        const QStringList lines = shownLines(column);
        if (lines.isEmpty())
            continue;
        // Each cell gets a frame, and its lines are right-aligned in their line rectangles.
        const QRect cell(offset + header->sectionViewportPosition(c), 2, header->sectionSize(c),
                         height() - 4);
        painter.setPen(palette().mid().color());
        painter.drawRect(cell.adjusted(1, 1, -2, -1));
        painter.setPen(palette().windowText().color());
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(lineRect(column, i), Qt::AlignRight | Qt::AlignVCenter, lines[i]);
    }
}

// ---------------------------------------------------------------------------------------------

GroupByBox::GroupByBox(TableView* view) : QWidget(view), view_(view)
{
    setObjectName(QStringLiteral("gridGroupByBox"));
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString GroupByBox::emptyText() const
{
    return texts::text(texts::kGroupByBox);
}

QSize GroupByBox::sizeHint() const
{
    // Each extra group level adds 6 pixels, matching the 6-pixel step down of each item in
    // itemRect.
    const int levels = qMax<int>(1, int(view_->groupColumns().size()));
    return QSize(100, fontMetrics().height() + 12 + (levels - 1) * 6);
}

// Items are laid out left to right, each as wide as its caption plus 16, with 8 pixels between
// them and each 6 pixels lower than the one before. An unknown position gives an empty rectangle.
QRect GroupByBox::itemRect(int groupPosition) const
{
    int x = 6;
    const std::vector<GridColumn*> columns = view_->groupColumns();
    for (int i = 0; i < int(columns.size()); ++i) {
        const int width = fontMetrics().horizontalAdvance(columns[std::size_t(i)]->caption()) + 16;
        const QRect rect(x, 4 + i * 6, width, fontMetrics().height() + 4);
        if (i == groupPosition)
            return rect;
        x += width + 8;
    }
    return {};
}

void GroupByBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().dark());
    const std::vector<GridColumn*> columns = view_->groupColumns();
    if (columns.empty()) {
        painter.setPen(palette().brightText().color());
        painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, emptyText());
        return;
    }
    for (int i = 0; i < int(columns.size()); ++i) {
        const QRect item = itemRect(i);
        painter.fillRect(item, palette().button());
        painter.setPen(palette().mid().color());
        painter.drawRect(item.adjusted(0, 0, -1, -1));
        painter.setPen(palette().buttonText().color());
        painter.drawText(item, Qt::AlignCenter, columns[std::size_t(i)]->caption());
        if (i + 1 < int(columns.size())) {
            const QRect next = itemRect(i + 1);
            painter.drawLine(item.right() + 1, item.center().y(), next.left() - 1, item.center().y());
        }
    }
}

// The drop position is before the first item whose centre lies right of the point, or after all
// items. Example: with items centred at 40 and 120, x 80 gives position 1 and x 200 gives 2.
int GroupByBox::positionAt(const QPoint& pos) const
{
    const int count = int(view_->groupColumns().size());
    for (int i = 0; i < count; ++i) {
        if (pos.x() < itemRect(i).center().x())
            return i;
    }
    return count;
}

void GroupByBox::mousePressEvent(QMouseEvent* event)
{
    pressPos_ = event->position().toPoint();
    // Remembers which item the press fell on, for a drag in mouseMoveEvent; if items overlap, the
    // last one containing the point wins.
    pressedItem_ = -1;
    const int count = int(view_->groupColumns().size());
    for (int i = 0; i < count; ++i) {
        if (itemRect(i).contains(pressPos_))
            pressedItem_ = i;
    }
}

void GroupByBox::mouseMoveEvent(QMouseEvent* event)
{
    if (pressedItem_ < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Once past the start-drag distance, the pressed item is dragged out with its column's index
    // in the view.
    GridColumn* column = view_->groupColumns()[std::size_t(pressedItem_)];
    pressedItem_ = -1;
    startColumnDrag(this, view_->indexOf(column));
}

void GroupByBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (columnOfMime(event->mimeData()) >= 0)
        event->acceptProposedAction();
}

void GroupByBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (columnOfMime(event->mimeData()) >= 0)
        event->acceptProposedAction();
}

void GroupByBox::dropEvent(QDropEvent* event)
{
    const int column = columnOfMime(event->mimeData());
    if (column < 0)
        return;
    dropColumn(column, event->position().toPoint());
    event->acceptProposedAction();
}

void GroupByBox::dropColumn(int column, const QPoint& pos)
{
    // Columns that disallow grouping are refused, and groupBy moves a column that is already
    // grouped.
    if (column >= view_->columnCount() || !view_->column(column)->isGroupingAllowed())
        return;
    const int position = positionAt(pos);
    ui::guarded([&] { view_->groupBy(view_->column(column), position); });
}

// ---------------------------------------------------------------------------------------------

FilterPopup::FilterPopup(TableView* view, GridColumn* column)
    : QFrame(view, Qt::Popup), view_(view), column_(column), list_(new QListWidget(this))
{
    setObjectName(QStringLiteral("gridFilterPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(list_);
    // Each entry carries its filter kind in UserRole, which apply reads back.
    auto add = [&](const QString& text, int kind) {
        auto* item = new QListWidgetItem(text, list_);
        item->setData(Qt::UserRole, kind);
    };
    add(texts::text(texts::kFilterAll), int(ColumnFilter::Kind::None));
    add(texts::text(texts::kFilterCustom), int(ColumnFilter::Kind::Conditions));
    add(texts::text(texts::kFilterBlanks), int(ColumnFilter::Kind::Blanks));
    add(texts::text(texts::kFilterNonBlanks), int(ColumnFilter::Kind::NonBlanks));
    // The column's filter values follow the fixed entries, with empty ones left out.
    for (const QString& value : view->filterValues(column)) {
        if (!value.isEmpty())
            add(value, int(ColumnFilter::Kind::Values));
    }
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { apply(item); });
    // The popup is at least 160 pixels wide, or the column's width if that is larger.
    resize(qMax(160, column->width()), 240);
}

// Picks the entry whose text matches exactly, as a click would, and returns false when there is
// none.
bool FilterPopup::choose(const QString& text)
{
    const QList<QListWidgetItem*> items = list_->findItems(text, Qt::MatchExactly);
    if (items.isEmpty())
        return false;
    apply(items.front());
    return true;
}

// A value entry filters on its own text. view_ and column_ are copied before close(), which with
// WA_DeleteOnClose schedules the popup's deletion. The custom entry opens the condition dialog
// instead of setting a filter.
void FilterPopup::apply(QListWidgetItem* item)
{
    ColumnFilter filter;
    filter.kind = ColumnFilter::Kind(item->data(Qt::UserRole).toInt());
    if (filter.kind == ColumnFilter::Kind::Values)
        filter.values = QStringList{item->text()};
    TableView* view = view_;
    GridColumn* column = column_;
    close();
    if (filter.kind == ColumnFilter::Kind::Conditions)
        ui::guarded([&] { view->showCustomFilterDialog(column); });
    else
        ui::guarded([&] { view->setColumnFilter(column, filter); });
}

} // namespace platform::grid
