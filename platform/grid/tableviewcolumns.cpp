// The table view's columns and header: creating, finding and moving columns, the
// header kept in step with them (visibility, widths, sort indicator), column and row
// sizing (best fit, auto width, header height, cell auto height), and the quick
// customisation menu and the customisation form.
#include "platform/grid/tableview.h"

#include "platform/grid/customizationform.h"
#include "platform/grid/gridtablemodel.h"
#include "platform/grid/tablewidgets.h"

#include <QHeaderView>
#include <algorithm>

namespace platform::grid {

GridColumn* TableView::createColumn(const QString& fieldName, const QString& caption)
{
    auto column = std::make_unique<GridColumn>(this, fieldName);
    GridColumn* c = column.get();
    const int field = c->fieldIndex();
    if (!caption.isEmpty())
        c->caption_ = caption;
    else if (field >= 0)
        c->caption_ = source_->field(field).caption;
    const int index = int(columns_.size());
    model_->beginInsertColumn(index);
    columns_.push_back(std::move(column));
    model_->endInsertColumn();
    connect(c, &GridColumn::changed, this, [this, c] { columnChanged(c); });
    syncColumns();
    emit columnLayoutChanged();
    return c;
}

void TableView::createColumnsForAllFields()
{
    if (!source_)
        return;
    beginUpdate();
    for (int f = 0; f < source_->fieldCount(); ++f) {
        const FieldInfo info = source_->field(f);
        GridColumn* c = createColumn(info.name, info.caption);
        c->visible_ = info.visible;
    }
    syncColumns();
    endUpdate();
}

void TableView::removeAllColumns()
{
    model_->beginReset();
    for (auto& c : columns_)
        disconnect(c.get(), nullptr, this, nullptr);
    columns_.clear();
    sortColumns_.clear();
    groupColumns_.clear();
    footerItems_.clear();
    groupItems_.clear();
    incrementalSearchColumn_ = nullptr;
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
        if (c->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c.get();
    }
    return nullptr;
}

GridColumn* TableView::columnByCaption(const QString& caption) const
{
    for (const auto& c : columns_) {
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
    position = std::clamp(position, 0, columnCount() - 1);
    if (position == from)
        return;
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
    QHeaderView* header = table_->horizontalHeader();
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumn* column = columns_[std::size_t(c)].get();
        header->setSectionHidden(c, !column->isVisible());
        if (header->sectionSize(c) != column->width() && column->isVisible())
            header->resizeSection(c, column->width());
    }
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
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("gridCustomizationMenu"));
    for (const auto& c : columns_) {
        if (!c->isVisibleForCustomization())
            continue;
        QAction* action = menu->addAction(c->caption());
        action->setCheckable(true);
        action->setChecked(c->isVisible());
        GridColumn* column = c.get();
        connect(action, &QAction::toggled, column, [column](bool on) { column->setVisible(on); });
    }
    return menu;
}

void TableView::setCustomizationFormVisible(bool on)
{
    if (!on) {
        if (customizationForm_)
            customizationForm_->hide();
        return;
    }
    if (!customizationForm_) {
        customizationForm_ = new CustomizationForm(this);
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

void TableView::applyBestFit()
{
    QHeaderView* header = table_->horizontalHeader();
    const QFontMetrics metrics = table_->fontMetrics();
    int first = table_->rowAt(0);
    int last = table_->rowAt(table_->viewport()->height() - 1);
    if (first < 0)
        first = 0;
    if (last < 0)
        last = std::min(model_->rowCount() - 1, first + 100);
    for (int c = 0; c < columnCount(); ++c) {
        if (!columns_[std::size_t(c)]->isVisible())
            continue;
        int width = header->fontMetrics().horizontalAdvance(columns_[std::size_t(c)]->caption()) + 24;
        if (isFooterVisible()) {
            for (const QString& line : footer_->cellLines(columns_[std::size_t(c)].get()))
                width = std::max(width, footer_->fontMetrics().horizontalAdvance(line) + 16);
        }
        for (int r = first; r <= last; ++r) {
            const QModelIndex index = model_->index(r, c);
            if (index.data(GridTableModel::RowKindRole).toInt() == GridTableModel::GroupRow)
                continue;
            width = std::max(width, metrics.horizontalAdvance(index.data().toString()) + 12);
        }
        columns_[std::size_t(c)]->width_ = width;
        header->resizeSection(c, width);
    }
}

void TableView::setColumnAutoWidth(bool on)
{
    columnAutoWidth_ = on;
    // The header then sizes every section, new ones included; the columns learn their
    // widths from its resize signals, so footers and exports follow.
    table_->horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Stretch : QHeaderView::Interactive);
}

void TableView::setHeaderHeight(int pixels)
{
    table_->horizontalHeader()->setFixedHeight(pixels);
}

int TableView::headerHeight() const
{
    return table_->horizontalHeader()->height();
}

void TableView::setCellAutoHeight(bool on)
{
    table_->setWordWrap(on);
    table_->verticalHeader()->setSectionResizeMode(on ? QHeaderView::ResizeToContents : QHeaderView::Fixed);
}

} // namespace platform::grid
