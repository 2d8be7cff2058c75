// The table view's columns and header: creating, finding and moving columns, the
// header kept in step with them (visibility, widths, sort indicator), header height and
// cell auto height, and the quick customisation menu and the customisation form. The
// columns' widths fitted to their content are in tableviewfit.cpp.
#include "platform/grid/tableview.h"

#include "platform/grid/customizationform.h"
#include "platform/grid/gridtablemodel.h"
#include "platform/grid/tablewidgets.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <algorithm>

namespace platform::grid {

GridColumn* TableView::createColumn(const QString& fieldName, const QString& caption)
{
    // The column is owned by columns_; the raw pointer handed back stays valid until
    // removeAllColumns clears the list.
    auto column = std::make_unique<GridColumn>(this, fieldName);
    GridColumn* c = column.get();
    const int field = c->fieldIndex();
    // A caption given by the caller wins; otherwise a column bound to a field takes that field's
    // caption, and a column with no field keeps whatever GridColumn set.
    if (!caption.isEmpty())
        c->caption_ = caption;
    else if (field >= 0)
        c->caption_ = source_->field(field).caption;
    const int index = int(columns_.size());
    // The column is appended between the model's begin and end insert calls, so the view learns of
    // it as column columnCount() - 1.
    model_->beginInsertColumn(index);
    columns_.push_back(std::move(column));
    model_->endInsertColumn();
    // The connection uses this view as its context, so the disconnect in removeAllColumns also
    // removes it.
    connect(c, &GridColumn::changed, this, [this, c] { columnChanged(c); });
    syncColumns();
    // Each new column asks for a fit, but scheduleColumnFit queues only one while a fit is
    // pending, so adding many columns costs one fit.
    scheduleColumnFit();
    emit columnLayoutChanged();
    return c;
}

void TableView::createColumnsForAllFields()
{
    if (!source_)
        return;
    // The begin/end update pair wraps every insertion into one batch.
    beginUpdate();
    for (int f = 0; f < source_->fieldCount(); ++f) {
        const FieldInfo info = source_->field(f);
        GridColumn* c = createColumn(info.name, info.caption);
        // visible_ is written directly, so no changed signal and no columnChanged runs per column;
        // the syncColumns call below hides the header sections of the fields not shown.
        c->visible_ = info.visible;
    }
    syncColumns();
    endUpdate();
}

void TableView::removeAllColumns()
{
    // Everything tied to the columns is cleared inside one model reset, so the view never sees
    // sort, group, footer or search state that points at removed columns.
    model_->beginReset();
    // Connections from each column to this view are dropped before the columns are destroyed.
    for (auto& c : columns_)
        disconnect(c.get(), nullptr, this, nullptr);
    columns_.clear();
    sortColumns_.clear();
    groupColumns_.clear();
    footerItems_.clear();
    groupItems_.clear();
    incrementalSearchColumn_ = nullptr;
    // The layout is rebuilt with no sort or group columns left, or emptied when there is no
    // source.
    if (source_)
        layout_.rebuild(*source_, layoutSpec());
    else
        layout_.clear();
    invalidateSummaries();
    model_->endReset();
    footer_->updateGeometry();
    footer_->update();
    groupBox_->update();
    emit columnLayoutChanged();
}

GridColumn* TableView::columnByFieldName(const QString& fieldName) const
{
    for (const auto& c : columns_) {
        // Field names match regardless of case, and the first match wins; nullptr when none
        // matches.
        if (c->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c.get();
    }
    return nullptr;
}

GridColumn* TableView::columnByCaption(const QString& caption) const
{
    for (const auto& c : columns_) {
        // Captions must match exactly, case included; the first column with that caption is
        // returned.
        if (c->caption() == caption)
            return c.get();
    }
    return nullptr;
}

int TableView::indexOf(const GridColumn* column) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].get() == column)
            return int(i);
    }
    return -1;
}

void TableView::moveColumn(GridColumn* column, int position)
{
    const int from = indexOf(column);
    if (from < 0)
        return;
    // The target is clamped into range, so asking for position 99 among 5 columns moves the column
    // to the end, index 4.
    position = std::clamp(position, 0, columnCount() - 1);
    if (position == from)
        return;
    // The model is given the target in the order before the move: moving column 1 to position 3
    // passes 4, the slot before the old column 4, which after the erase below is index 3; a move
    // to the left passes the position unchanged.
    model_->beginMoveColumn(from, position > from ? position + 1 : position);
    auto moved = std::move(columns_[std::size_t(from)]);
    columns_.erase(columns_.begin() + from);
    columns_.insert(columns_.begin() + position, std::move(moved));
    model_->endMoveColumn();
    syncColumns();
    table_->viewport()->update();
    footer_->update();
    emit columnLayoutChanged();
}

void TableView::columnChanged(GridColumn* column)
{
    column->fieldIndex_ = -2;
    syncColumns();
    const int index = indexOf(column);
    if (index >= 0)
        model_->headerChanged(index);
    // A sorted, grouped or filtered column decides which rows show and in what order, so a change
    // to it needs a full relayout; any other change only needs a repaint.
    const bool shapeDepends =
        column->sortOrder() != SortOrder::None || column->groupIndex() >= 0 || column->filter().isActive();
    if (shapeDepends)
        relayout();
    else
        table_->viewport()->update();
    footer_->update();
    groupBox_->update();
    emit columnLayoutChanged();
}

void TableView::syncColumns()
{
    // sizingColumns_ is true for the whole loop and returns to its earlier value on any exit,
    // nested calls included.
    const QScopedValueRollback sizing(sizingColumns_, true);
    QHeaderView* header = table_->horizontalHeader();
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumn* column = columns_[std::size_t(c)].get();
        header->setSectionHidden(c, !column->isVisible());
        // Hidden sections are not resized, so a hidden column keeps its width in GridColumn and
        // gets it back when shown.
        if (header->sectionSize(c) != column->width() && column->isVisible())
            header->resizeSection(c, column->width());
    }
    // The header shows only the first sort column; with none, -1 leaves no section with an
    // indicator.
    if (!sortColumns_.empty())
        header->setSortIndicator(indexOf(sortColumns_.front()),
                                 sortColumns_.front()->sortOrder() == SortOrder::Descending
                                     ? Qt::DescendingOrder
                                     : Qt::AscendingOrder);
    else
        header->setSortIndicator(-1, Qt::AscendingOrder);
}

QMenu* TableView::createCustomizationMenu(QWidget* parent)
{
    // The menu is parented to the caller's widget and is not deleted here.
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("gridCustomizationMenu"));
    for (const auto& c : columns_) {
        if (!c->isVisibleForCustomization())
            continue;
        QAction* action = menu->addAction(c->caption());
        action->setCheckable(true);
        // The check state is set before the toggled connection exists, so it does not call
        // setVisible.
        action->setChecked(c->isVisible());
        GridColumn* column = c.get();
        // The column is the connection's context, so a click after the column is destroyed does
        // nothing.
        connect(action, &QAction::toggled, column, [column](bool on) { column->setVisible(on); });
    }
    return menu;
}

void TableView::setCustomizationFormVisible(bool on)
{
    // Hiding keeps the form, so it reopens where the user left it.
    if (!on) {
        if (customizationForm_)
            customizationForm_->hide();
        return;
    }
    if (!customizationForm_) {
        customizationForm_ = new CustomizationForm(this);
        // The form is placed at the view's top-right corner only when it is first created; later
        // shows leave it where it was.
        customizationForm_->move(mapToGlobal(QPoint(width() - customizationForm_->width(), 0)));
    }
    customizationForm_->show();
    customizationForm_->raise();
}

CustomizationForm* TableView::customizationForm() const
{
    return customizationForm_;
}

bool TableView::isCustomizationFormVisible() const
{
    return customizationForm_ && customizationForm_->isVisible();
}

void TableView::setHeaderHeight(int pixels)
{
    // A fixed height pins both the minimum and maximum height, so the header stays at this height
    // whatever its contents.
    table_->horizontalHeader()->setFixedHeight(pixels);
}

int TableView::headerHeight() const
{
    return table_->horizontalHeader()->height();
}

void TableView::setCellAutoHeight(bool on)
{
    // With auto height on, wrapped text grows each row to fit its contents; off returns the rows
    // to a fixed height.
    table_->setWordWrap(on);
    table_->verticalHeader()->setSectionResizeMode(on ? QHeaderView::ResizeToContents : QHeaderView::Fixed);
}

} // namespace platform::grid
