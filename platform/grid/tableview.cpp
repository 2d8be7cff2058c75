#include "platform/grid/tableview.h"

#include "platform/grid/customfilterdialog.h"
#include "platform/grid/customizationform.h"
#include "platform/grid/datasourcerecords.h"
#include "platform/grid/editproperties.h"
#include "platform/grid/gridtablemodel.h"
#include "platform/grid/gridtexts.h"
#include "platform/grid/recordsource.h"
#include "platform/grid/tablewidgets.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace platform::grid {

namespace {

// Cells edit through their column's editor; without one a line edit.
class ColumnDelegate : public QStyledItemDelegate
{
public:
    explicit ColumnDelegate(TableView* view) : QStyledItemDelegate(view), view_(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        if (const EditProperties* p = properties(index))
            return p->createEditor(parent);
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (const EditProperties* p = properties(index))
            p->setEditorValue(editor, index.data(Qt::EditRole));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        ui::guarded([&] {
            if (const EditProperties* p = properties(index))
                model->setData(index, p->editorValue(editor), Qt::EditRole);
            else
                QStyledItemDelegate::setModelData(editor, model, index);
        });
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const EditProperties* p = view_->editButtonsAlwaysShown() ? properties(index) : nullptr;
        if (p == nullptr || !p->hasDropDownButton() || !(index.flags() & Qt::ItemIsEditable)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The text leaves room for the button at the right, as the editor does.
        const int side = std::min(option.rect.height(), 18);
        QStyleOptionViewItem text = option;
        text.rect.setRight(option.rect.right() - side);
        QStyledItemDelegate::paint(painter, text, index);
        QStyleOption button;
        button.initFrom(option.widget);
        button.rect = QRect(option.rect.right() - side + 1, option.rect.top(), side, option.rect.height());
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelButtonTool, &button, painter, option.widget);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &button, painter, option.widget);
    }

private:
    const EditProperties* properties(const QModelIndex& index) const
    {
        if (index.data(GridTableModel::RowKindRole).toInt() != GridTableModel::DataRow)
            return nullptr;
        return view_->column(index.column())->properties();
    }

    TableView* view_;
};

// One pass over records that feeds every summary item's accumulator; money fields give
// their exact amounts.
class SummaryPass
{
public:
    SummaryPass(const RecordSource* source, const std::vector<SummaryItem>& items) : source_(source)
    {
        for (const SummaryItem& item : items) {
            const int field = source ? item.column->fieldIndex() : -1;
            accumulators_.emplace_back(item.kind, field >= 0 ? source->field(field).decimalScale : 0);
            fields_.push_back(field);
            money_.push_back(field >= 0 && source->field(field).isMoney());
        }
    }

    void add(int record)
    {
        for (std::size_t i = 0; i < accumulators_.size(); ++i) {
            const int field = fields_[i];
            if (field < 0)
                continue;
            if (money_[i])
                accumulators_[i].addMoney(source_->moneyValue(record, field));
            else
                accumulators_[i].add(source_->value(record, field));
        }
    }

    void resultsInto(std::vector<QVariant>& values) const
    {
        values.clear();
        for (const SummaryAccumulator& a : accumulators_)
            values.push_back(a.result());
    }

private:
    const RecordSource* source_;
    std::vector<SummaryAccumulator> accumulators_;
    std::vector<int> fields_;
    std::vector<bool> money_;
};

} // namespace

TableView::TableView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    groupBox_ = new GroupByBox(this);
    groupBox_->hide();
    table_ = new GridTableWidget(this);
    footer_ = new FooterBar(this);
    footer_->hide();
    layout->addWidget(groupBox_);
    layout->addWidget(table_, 1);
    layout->addWidget(footer_);

    auto* header = new ColumnHeader(this);
    table_->setHorizontalHeader(header);
    auto* indicator = new IndicatorHeader(this);
    table_->setVerticalHeader(indicator);
    indicator->hide();
    // The view decides what a header click does: sorting, not selecting a column.
    QObject::disconnect(header, SIGNAL(sectionPressed(int)), nullptr, nullptr);
    QObject::disconnect(header, SIGNAL(sectionEntered(int)), nullptr, nullptr);
    QObject::disconnect(indicator, SIGNAL(sectionPressed(int)), nullptr, nullptr);
    QObject::disconnect(indicator, SIGNAL(sectionEntered(int)), nullptr, nullptr);
    connect(indicator, &QHeaderView::sectionPressed, this, [this](int modelRow) {
        if (!checkBoxSelection_)
            ui::guarded([&] { focusModelRow(modelRow); });
    });

    model_ = new GridTableModel(this);
    table_->setModel(model_);
    table_->setItemDelegate(new ColumnDelegate(this));
    const int rowHeight = table_->fontMetrics().height() + 6;
    indicator->setDefaultSectionSize(rowHeight);
    indicator->setMinimumSectionSize(rowHeight / 2);
    indicator->setSectionResizeMode(QHeaderView::Fixed);

    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& pos) {
        if (!quickCustomization_)
            return;
        QMenu* menu = createCustomizationMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(header->mapToGlobal(pos));
    });
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        ui::guarded([&] { toggleSortFromHeader(section, QApplication::keyboardModifiers()); });
    });
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section < int(columns_.size()) && size > 0)
            columns_[std::size_t(section)]->width_ = size;
        footer_->update();
    });
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
}

TableView::~TableView()
{
    // The model asks the columns while Qt tears the widgets down; keep them until then.
    delete table_;
    table_ = nullptr;
}

void TableView::setDataSource(dataset::DataSource* source)
{
    auto records = source ? std::make_unique<DataSourceRecords>(source) : nullptr;
    RecordSource* raw = records.get();
    attachSource(raw);
    ownedSource_ = std::move(records);
}

void TableView::setRecordSource(RecordSource* source)
{
    attachSource(source);
    ownedSource_.reset();
}

void TableView::attachSource(RecordSource* source)
{
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source) {
        connect(source, &RecordSource::reset, this, &TableView::onSourceReset);
        connect(source, &RecordSource::valuesChanged, this, &TableView::onValuesChanged);
        connect(source, &RecordSource::currentRecordChanged, this, &TableView::onSourceCurrentChanged);
    }
    onSourceReset();
}

GridColumn* TableView::createColumn(const QString& fieldName, const QString& caption)
{
    auto column = std::make_unique<GridColumn>(this, fieldName);
    GridColumn* c = column.get();
    const int field = c->fieldIndex();
    if (!caption.isEmpty())
        c->caption_ = caption;
    else if (field >= 0)
        c->caption_ = source_->field(field).caption;
    if (field >= 0 && source_->field(field).isNumeric())
        c->alignment_ = Qt::AlignRight | Qt::AlignVCenter;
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

void TableView::beginUpdate()
{
    ++updateDepth_;
}

void TableView::endUpdate()
{
    if (updateDepth_ > 0 && --updateDepth_ == 0 && relayoutPending_)
        relayout();
}

ViewLayout::Spec TableView::layoutSpec() const
{
    ViewLayout::Spec spec;
    for (const GridColumn* c : groupColumns_)
        spec.groupColumns.push_back(c);
    for (const GridColumn* c : sortColumns_)
        spec.sortColumns.emplace_back(c, c->sortOrder() == SortOrder::Descending);
    for (const auto& c : columns_) {
        if (c->filter().isActive())
            spec.filterColumns.push_back(c.get());
    }
    spec.groupFooters = groupFooterMode_;
    return spec;
}

void TableView::relayout(bool sourceWasReset)
{
    if (updateDepth_ > 0) {
        relayoutPending_ = true;
        return;
    }
    relayoutPending_ = false;
    const std::vector<int> selected = multiSelect_ ? selectedRecords() : std::vector<int>{};
    const int focusedColumnIndex = focusColumn();
    // A posted value, a re-read or a new sort lays the rows out again: the groups the
    // user opened stay open and the rows stay where they were on the screen. A re-read
    // closes the records before it opens them again, so a group that is away keeps
    // the state it had for when its records come back.
    layout_.keepExpandedGroups(keptPlace_.expandedGroups);
    if (!layout_.records().empty())
        keptPlace_.scroll = table_->verticalScrollBar()->value();
    // The focused row: a group row by its group, a data row by its record (which a
    // re-read replaces, so the focus then follows the source's current record).
    const int focusedRow = focusedRowIndex();
    QString focusedGroup;
    bool focusedRecordShown = false;
    const bool sameGrouping =
        std::equal(groupColumns_.begin(), groupColumns_.end(), layout_.groupColumns().begin(),
                   layout_.groupColumns().end());
    if (!sourceWasReset && sameGrouping && focusedRow >= 0 && focusedRow < int(layout_.rows().size())) {
        const ViewRow& row = layout_.rows()[std::size_t(focusedRow)];
        if (row.kind == ViewRow::Group)
            focusedGroup = layout_.groupName(row.index);
        else if (row.kind == ViewRow::Data)
            focusedRecordShown = source_ && row.index == source_->currentRecord();
    }
    model_->beginReset();
    if (source_) {
        layout_.rebuild(*source_, layoutSpec());
        layout_.expandGroups(keptPlace_.expandedGroups);
        // A record that a posted value moved into a closed group stays in sight.
        if (focusedRecordShown)
            layout_.revealRecord(source_->currentRecord());
    } else {
        layout_.clear();
    }
    invalidateSummaries();
    model_->endReset();
    syncColumns();

    // The focus returns to the group row it was on, else to the source's current record
    // (or the group row that holds it).
    if (source_) {
        const int record = source_->currentRecord();
        int row = -1;
        if (!focusedGroup.isEmpty()) {
            if (const int group = layout_.groupNamed(focusedGroup); group >= 0)
                row = layout_.rowOfGroup(group);
        }
        if (row < 0)
            row = layout_.rowOfRecord(record);
        if (row < 0 && record >= 0 && layout_.groupLevels() > 0) {
            const auto& records = layout_.records();
            const auto it = std::find(records.begin(), records.end(), record);
            if (it != records.end())
                row = layout_.rowOfGroup(layout_.groupOfPosition(int(it - records.begin()), 0));
        }
        if (row >= 0) {
            syncingCurrent_ = true;
            const int modelRow = row + (filterRow_ ? 1 : 0);
            const QModelIndex index = model_->index(modelRow, focusedColumnIndex);
            table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
            syncingCurrent_ = false;
        }
        selectRecords(selected);
    }
    // Re-read records keep the screen as it was, wherever the source's current record
    // is; after a sort or a filter the focused row stays in sight.
    if (!layout_.records().empty())
        table_->keepVerticalScroll(keptPlace_.scroll, !sourceWasReset);
    footer_->updateGeometry();
    footer_->update();
    groupBox_->updateGeometry();
    groupBox_->update();
    table_->horizontalHeader()->viewport()->update();
    emit layoutRebuilt();
}

void TableView::selectRecords(const std::vector<int>& records)
{
    // One selection of runs of neighbouring rows: selecting row by row costs a
    // selection change each, and a whole list selected would take minutes.
    std::vector<int> rows;
    rows.reserve(records.size());
    for (int record : records)
        if (const int row = layout_.rowOfRecord(record); row >= 0)
            rows.push_back(row + (filterRow_ ? 1 : 0));
    if (rows.empty())
        return;
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    const int lastColumn = model_->columnCount() - 1;
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t last = first;
        while (last + 1 < rows.size() && rows[last + 1] <= rows[last] + 1)
            ++last;
        selection.select(model_->index(rows[first], 0), model_->index(rows[last], std::max(0, lastColumn)));
        first = last + 1;
    }
    table_->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TableView::onSourceReset()
{
    for (auto& c : columns_)
        c->fieldIndex_ = -2;
    relayout(true);
}

void TableView::onValuesChanged(int first, int last)
{
    invalidateSummaries();
    const bool shapeDepends =
        !sortColumns_.empty() || !groupColumns_.empty() ||
        std::any_of(columns_.begin(), columns_.end(), [](const auto& c) { return c->filter().isActive(); });
    if (shapeDepends && source_ && !source_->isModified()) {
        // A posted change may move the record: rebuild once the current event is done.
        if (!relayoutPending_) {
            relayoutPending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (relayoutPending_)
                        relayout();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    const int offset = filterRow_ ? 1 : 0;
    for (int r = first; r <= last; ++r) {
        const int row = layout_.rowOfRecord(r);
        if (row >= 0)
            model_->rowsChanged(row + offset, row + offset);
    }
    footer_->update();
    table_->viewport()->update();
}

void TableView::onSourceCurrentChanged(int record)
{
    if (syncingCurrent_)
        return;
    const int row = layout_.rowOfRecord(record);
    if (row < 0)
        return;
    // Already focused there (a rebuilt layout has put the focus back and kept the
    // selected rows): moving onto the same row again would drop the other rows.
    const int modelRow = row + (filterRow_ ? 1 : 0);
    if (table_->currentIndex().row() != modelRow) {
        syncingCurrent_ = true;
        const int column = focusColumn();
        table_->selectionModel()->setCurrentIndex(model_->index(modelRow, column),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
        syncingCurrent_ = false;
    }
    emit focusedRecordChanged(record);
    emit focusedRowChanged(focusedRowIndex());
}

bool TableView::leaveRow(int fromRecord, int toRecord)
{
    if (fromRecord == toRecord || !source_ || !source_->isModified())
        return true;
    return ui::guarded([&] { source_->post(); });
}

void TableView::onCurrentIndexChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (syncingCurrent_ || !source_)
        return;
    const int toRecord = current.isValid() ? current.data(GridTableModel::RecordRole).toInt() : -1;
    const int fromRecord = source_->currentRecord();
    if (current.isValid() && current.data(GridTableModel::RowKindRole).toInt() == GridTableModel::FilterRow)
        return;
    if (toRecord < 0 && fromRecord >= 0 && current.isValid()) {
        // Onto a group row: the record is left, so it is written; the dataset stays on it.
        if (!leaveRow(fromRecord, toRecord))
            return;
    }
    if (toRecord >= 0 && toRecord != fromRecord) {
        if (!leaveRow(fromRecord, toRecord)) {
            // The record could not be written: the focus stays on it.
            const int row = layout_.rowOfRecord(fromRecord);
            if (row >= 0 && previous.isValid()) {
                syncingCurrent_ = true;
                table_->selectionModel()->setCurrentIndex(
                    model_->index(row + (filterRow_ ? 1 : 0), previous.column()),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                syncingCurrent_ = false;
            }
            return;
        }
        syncingCurrent_ = true;
        const bool moved = ui::guarded([&] { source_->setCurrentRecord(toRecord); });
        syncingCurrent_ = false;
        if (moved)
            emit focusedRecordChanged(toRecord);
    }
    emit focusedRowChanged(focusedRowIndex());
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

void TableView::invalidateSummaries()
{
    footerValid_ = false;
    groupValues_.clear();
    groupValuesValid_.clear();
    viewRowIndexValid_ = false;
}

void TableView::setSortOrder(GridColumn* column, SortOrder order)
{
    sortColumns_.erase(std::remove(sortColumns_.begin(), sortColumns_.end(), column), sortColumns_.end());
    column->sortOrder_ = order;
    if (order != SortOrder::None)
        sortColumns_.push_back(column);
    for (std::size_t i = 0; i < sortColumns_.size(); ++i)
        sortColumns_[i]->sortIndex_ = int(i);
    if (order == SortOrder::None)
        column->sortIndex_ = -1;
    relayout();
}

void TableView::clearSorting()
{
    for (GridColumn* c : sortColumns_) {
        if (c->groupIndex() < 0)
            c->sortOrder_ = SortOrder::None;
        c->sortIndex_ = -1;
    }
    sortColumns_.clear();
    relayout();
}

std::vector<GridColumn*> TableView::sortColumns() const
{
    return sortColumns_;
}

void TableView::toggleSortFromHeader(int columnIndex, Qt::KeyboardModifiers modifiers)
{
    if (columnIndex < 0 || columnIndex >= columnCount())
        return;
    GridColumn* column = columns_[std::size_t(columnIndex)].get();
    if (!column->isSortingAllowed())
        return;
    if (modifiers & Qt::ControlModifier) {
        setSortOrder(column, SortOrder::None);
        return;
    }
    const SortOrder next =
        column->sortOrder() == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    beginUpdate();
    if (!(modifiers & Qt::ShiftModifier)) {
        for (GridColumn* c : std::vector<GridColumn*>(sortColumns_)) {
            if (c != column)
                setSortOrder(c, SortOrder::None);
        }
    }
    if (column->sortOrder() != SortOrder::None &&
        std::find(sortColumns_.begin(), sortColumns_.end(), column) != sortColumns_.end()) {
        column->sortOrder_ = next;
        relayout();
    } else {
        setSortOrder(column, next);
    }
    endUpdate();
}

void TableView::groupBy(GridColumn* column, int position)
{
    groupColumns_.erase(std::remove(groupColumns_.begin(), groupColumns_.end(), column), groupColumns_.end());
    if (position < 0 || position > int(groupColumns_.size()))
        position = int(groupColumns_.size());
    groupColumns_.insert(groupColumns_.begin() + position, column);
    for (std::size_t i = 0; i < groupColumns_.size(); ++i)
        groupColumns_[i]->groupIndex_ = int(i);
    if (column->sortOrder() == SortOrder::None)
        column->sortOrder_ = SortOrder::Ascending;
    relayout();
}

void TableView::ungroup(GridColumn* column)
{
    if (column->groupIndex() < 0)
        return;
    groupColumns_.erase(std::remove(groupColumns_.begin(), groupColumns_.end(), column), groupColumns_.end());
    column->groupIndex_ = -1;
    if (std::find(sortColumns_.begin(), sortColumns_.end(), column) == sortColumns_.end())
        column->sortOrder_ = SortOrder::None;
    for (std::size_t i = 0; i < groupColumns_.size(); ++i)
        groupColumns_[i]->groupIndex_ = int(i);
    relayout();
}

void TableView::clearGrouping()
{
    beginUpdate();
    for (GridColumn* c : std::vector<GridColumn*>(groupColumns_))
        ungroup(c);
    endUpdate();
}

void TableView::expandAll()
{
    model_->beginReset();
    layout_.setAllExpanded(true);
    viewRowIndexValid_ = false;
    model_->endReset();
}

void TableView::collapseAll()
{
    model_->beginReset();
    layout_.setAllExpanded(false);
    viewRowIndexValid_ = false;
    model_->endReset();
}

void TableView::expandFromModelRow(int modelRow, bool expanded)
{
    const int row = modelRow - (filterRow_ ? 1 : 0);
    if (row < 0 || row >= int(layout_.rows().size()) ||
        layout_.rows()[std::size_t(row)].kind != ViewRow::Group)
        return;
    const int group = layout_.rows()[std::size_t(row)].index;
    if (layout_.groups()[std::size_t(group)].expanded == expanded)
        return;
    const int count = layout_.expandedRowCount(group);
    if (count == 0) {
        layout_.setExpanded(row, expanded);
    } else if (expanded) {
        model_->beginInsert(modelRow + 1, modelRow + count);
        layout_.setExpanded(row, true);
        viewRowIndexValid_ = false;
        model_->endInsert();
    } else {
        model_->beginRemove(modelRow + 1, modelRow + count);
        layout_.setExpanded(row, false);
        viewRowIndexValid_ = false;
        model_->endRemove();
    }
    viewRowIndexValid_ = false;
    table_->viewport()->update();
}

void TableView::setRowExpanded(int rowIndex, bool expanded)
{
    expandFromModelRow(modelRowOf(rowIndex), expanded);
}

bool TableView::isRowExpanded(int rowIndex) const
{
    const int row = modelRowOf(rowIndex) - (filterRow_ ? 1 : 0);
    const ViewRow& viewRow = layout_.rows()[std::size_t(row)];
    return viewRow.kind == ViewRow::Group && layout_.groups()[std::size_t(viewRow.index)].expanded;
}

void TableView::setColumnFilter(GridColumn* column, const ColumnFilter& filter)
{
    column->filter_ = filter;
    relayout();
}

void TableView::clearFilter()
{
    for (auto& c : columns_)
        c->filter_ = ColumnFilter{};
    relayout();
}

bool TableView::showCustomFilterDialog(GridColumn* column)
{
    CustomFilterDialog dialog(this, column);
    if (ui::showModal(dialog) != QDialog::Accepted)
        return false;
    setColumnFilter(column, dialog.filter());
    return true;
}

QStringList TableView::filterValues(const GridColumn* column) const
{
    if (!source_)
        return {};
    QSet<QString> seen;
    QStringList values;
    const int count = source_->recordCount();
    for (int r = 0; r < count; ++r) {
        const QString text = cellText(*source_, *column, r);
        if (!seen.contains(text)) {
            seen.insert(text);
            values << text;
        }
    }
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    std::sort(values.begin(), values.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return values;
}

void TableView::showFilterPopup(int columnIndex)
{
    auto* popup = new FilterPopup(this, columns_[std::size_t(columnIndex)].get());
    QHeaderView* header = table_->horizontalHeader();
    popup->move(header->mapToGlobal(QPoint(header->sectionViewportPosition(columnIndex), header->height())));
    popup->show();
}

void TableView::setEditButtonsAlwaysShown(bool on)
{
    editButtonsAlwaysShown_ = on;
    if (table_)
        table_->viewport()->update();
}

void TableView::setEditing(bool on)
{
    editing_ = on;
    table_->viewport()->update();
}

void TableView::setGroupByBoxVisible(bool on)
{
    groupBox_->setVisible(on);
}

bool TableView::isGroupByBoxVisible() const
{
    return !groupBox_->isHidden();
}

void TableView::setFooterVisible(bool on)
{
    footer_->setVisible(on);
}

bool TableView::isFooterVisible() const
{
    return !footer_->isHidden();
}

void TableView::setGroupFooterMode(GroupFooterMode mode)
{
    groupFooterMode_ = mode;
    relayout();
}

void TableView::setColumnAutoWidth(bool on)
{
    columnAutoWidth_ = on;
    // The header then sizes every section, new ones included; the columns learn their
    // widths from its resize signals, so footers and exports follow.
    table_->horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Stretch : QHeaderView::Interactive);
}

void TableView::setIndicatorVisible(bool on)
{
    table_->verticalHeader()->setVisible(on || checkBoxSelection_);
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

void TableView::setFilterRowVisible(bool on)
{
    if (filterRow_ == on)
        return;
    model_->beginReset();
    filterRow_ = on;
    viewRowIndexValid_ = false;
    model_->endReset();
}

void TableView::setFilterButtonsVisible(bool on)
{
    filterButtons_ = on;
    table_->horizontalHeader()->viewport()->update();
}

void TableView::setNoDataText(const QString& text)
{
    noDataText_ = text;
    table_->viewport()->update();
}

QString TableView::noDataText() const
{
    return noDataText_.isEmpty() ? texts::text(texts::kNoData) : noDataText_;
}

void TableView::setMultiSelect(bool on)
{
    multiSelect_ = on;
    table_->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TableView::setCellMultiSelect(bool on)
{
    cellMultiSelect_ = on;
    if (on)
        setMultiSelect(true);
    table_->setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

void TableView::setCheckBoxSelection(bool on)
{
    checkBoxSelection_ = on;
    if (on)
        setMultiSelect(true);
    table_->verticalHeader()->setVisible(on || table_->verticalHeader()->isVisible());
    table_->verticalHeader()->updateGeometry();
    table_->updateGeometry();
    table_->verticalHeader()->viewport()->update();
}

bool TableView::incrementalSearch(const QString& text)
{
    const GridColumn* column = incrementalSearchColumn_ ? incrementalSearchColumn_.data() : focusedColumn();
    const int rows = rowCount();
    if (!column || rows == 0 || text.isEmpty())
        return false;
    const int start = std::max(0, focusedRowIndex());
    for (int i = 0; i < rows; ++i) {
        const int row = (start + i) % rows;
        if (isDataRow(row) && cellDisplayText(row, column).startsWith(text, Qt::CaseInsensitive)) {
            setFocusedRowIndex(row);
            return true;
        }
    }
    return false;
}

int TableView::modelRowOf(int rowIndex) const
{
    const int offset = filterRow_ ? 1 : 0;
    if (groupFooterMode_ == GroupFooterMode::Hidden)
        return rowIndex + offset;
    if (!viewRowIndexValid_) {
        modelRowOfViewRow_.clear();
        const auto& rows = layout_.rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].kind != ViewRow::GroupFooter)
                modelRowOfViewRow_.push_back(int(i) + offset);
        }
        viewRowIndexValid_ = true;
    }
    if (rowIndex < 0 || rowIndex >= int(modelRowOfViewRow_.size()))
        return -1;
    return modelRowOfViewRow_[std::size_t(rowIndex)];
}

int TableView::rowIndexOfModelRow(int modelRow) const
{
    const int offset = filterRow_ ? 1 : 0;
    if (modelRow < offset)
        return -1;
    if (groupFooterMode_ == GroupFooterMode::Hidden)
        return modelRow - offset;
    modelRowOf(0);
    const auto it = std::lower_bound(modelRowOfViewRow_.begin(), modelRowOfViewRow_.end(), modelRow);
    if (it == modelRowOfViewRow_.end() || *it != modelRow)
        return -1;
    return int(it - modelRowOfViewRow_.begin());
}

int TableView::rowCount() const
{
    if (groupFooterMode_ == GroupFooterMode::Hidden)
        return int(layout_.rows().size());
    modelRowOf(0);
    return int(modelRowOfViewRow_.size());
}

bool TableView::isGroupRow(int rowIndex) const
{
    const int row = modelRowOf(rowIndex) - (filterRow_ ? 1 : 0);
    return row >= 0 && layout_.rows()[std::size_t(row)].kind == ViewRow::Group;
}

int TableView::groupLevel(int rowIndex) const
{
    const int row = modelRowOf(rowIndex) - (filterRow_ ? 1 : 0);
    const ViewRow& viewRow = layout_.rows()[std::size_t(row)];
    return viewRow.kind == ViewRow::Group ? layout_.groups()[std::size_t(viewRow.index)].level
                                          : layout_.groupLevels();
}

int TableView::recordOfRow(int rowIndex) const
{
    const int row = modelRowOf(rowIndex) - (filterRow_ ? 1 : 0);
    if (row < 0 || row >= int(layout_.rows().size()))
        return -1;
    const ViewRow& viewRow = layout_.rows()[std::size_t(row)];
    return viewRow.kind == ViewRow::Data ? viewRow.index : -1;
}

int TableView::rowOfRecord(int record) const
{
    const int row = layout_.rowOfRecord(record);
    return row < 0 ? -1 : rowIndexOfModelRow(row + (filterRow_ ? 1 : 0));
}

QString TableView::groupRowText(int rowIndex) const
{
    const int row = modelRowOf(rowIndex) - (filterRow_ ? 1 : 0);
    const ViewRow& viewRow = layout_.rows()[std::size_t(row)];
    if (viewRow.kind != ViewRow::Group)
        return {};
    const GridColumn* column = layout_.groupColumn(viewRow.index);
    QString text = column->caption() + QStringLiteral(" : ") +
                   cellText(*source_, *column, layout_.groupRecord(viewRow.index));
    // The group row's own summaries follow the value, in item order.
    QStringList summaries;
    for (std::size_t i = 0; i < groupItems_.size(); ++i) {
        const SummaryItem& item = groupItems_[i];
        if (item.place == GroupSummaryPlace::GroupRow && groupSummaryApplies(int(i), viewRow.index))
            summaries << summaryText(groupSummaryValues(viewRow.index)[i], summaryFormat(item));
    }
    if (!summaries.isEmpty())
        text += QStringLiteral(" (") + summaries.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}

QVariant TableView::rowValue(int rowIndex, const QString& fieldName) const
{
    const int record = recordOfRow(rowIndex);
    const int field = source_ ? source_->fieldIndex(fieldName) : -1;
    if (record < 0 || field < 0)
        return {};
    return source_->value(record, field);
}

QString TableView::rowDisplayText(int rowIndex, const QString& fieldName) const
{
    if (const GridColumn* column = columnByFieldName(fieldName))
        return cellDisplayText(rowIndex, column);
    const int record = recordOfRow(rowIndex);
    const int field = source_ ? source_->fieldIndex(fieldName) : -1;
    if (record < 0 || field < 0)
        return {};
    return source_->displayText(record, field);
}

QString TableView::cellDisplayText(int rowIndex, const GridColumn* column) const
{
    const int modelRow = modelRowOf(rowIndex);
    const int c = indexOf(column);
    if (modelRow < 0 || c < 0)
        return {};
    return model_->index(modelRow, c).data(Qt::DisplayRole).toString();
}

int TableView::focusColumn() const
{
    const QModelIndex current = table_->currentIndex();
    const QHeaderView* header = table_->horizontalHeader();
    if (current.isValid() && !header->isSectionHidden(current.column()))
        return current.column();
    // The keys move the focus from a column in sight only: a hidden key column would
    // leave the arrows dead until a click.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            return logical;
    }
    return 0;
}

int TableView::focusedRowIndex() const
{
    const QModelIndex current = table_->currentIndex();
    return current.isValid() ? rowIndexOfModelRow(current.row()) : -1;
}

void TableView::focusModelRow(int modelRow)
{
    const int column = focusColumn();
    table_->selectionModel()->setCurrentIndex(
        model_->index(modelRow, column), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TableView::setFocusedRowIndex(int rowIndex)
{
    const int modelRow = modelRowOf(rowIndex);
    if (modelRow >= 0 && modelRow < model_->rowCount())
        focusModelRow(modelRow);
}

int TableView::focusedRecord() const
{
    const QModelIndex current = table_->currentIndex();
    return current.isValid() ? current.data(GridTableModel::RecordRole).toInt() : -1;
}

GridColumn* TableView::focusedColumn() const
{
    const QModelIndex current = table_->currentIndex();
    return current.isValid() ? columns_[std::size_t(current.column())].get() : nullptr;
}

void TableView::setFocusedColumn(GridColumn* column)
{
    const int c = indexOf(column);
    const QModelIndex current = table_->currentIndex();
    if (c >= 0)
        table_->selectionModel()->setCurrentIndex(model_->index(current.isValid() ? current.row() : 0, c),
                                                  QItemSelectionModel::NoUpdate);
}

bool TableView::isFocused() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == table_ || table_->isAncestorOf(focus));
}

void TableView::focusView()
{
    table_->setFocus(Qt::OtherFocusReason);
}

std::vector<int> TableView::selectedRowIndexes() const
{
    std::vector<int> rows;
    QSet<int> seen;
    for (const QModelIndex& index : table_->selectionModel()->selectedIndexes()) {
        if (seen.contains(index.row()))
            continue;
        seen.insert(index.row());
        const int row = rowIndexOfModelRow(index.row());
        if (row >= 0)
            rows.push_back(row);
    }
    return rows;
}

std::vector<int> TableView::selectedRecords() const
{
    std::vector<int> records;
    for (int row : selectedRowIndexes()) {
        const int record = recordOfRow(row);
        if (record >= 0)
            records.push_back(record);
    }
    return records;
}

void TableView::selectAll()
{
    if (multiSelect_)
        table_->selectAll();
}

void TableView::clearSelection()
{
    table_->clearSelection();
}

void TableView::selectRow(int rowIndex, bool selected)
{
    const int modelRow = modelRowOf(rowIndex);
    if (modelRow < 0)
        return;
    table_->selectionModel()->select(
        model_->index(modelRow, 0),
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void TableView::setFocusedCellValue(GridColumn* column, const QVariant& value)
{
    const int record = focusedRecord();
    if (record < 0 || !source_)
        return;
    source_->setValue(record, column->fieldIndex(), value);
    const int row = layout_.rowOfRecord(record);
    if (row >= 0)
        model_->rowsChanged(row + (filterRow_ ? 1 : 0), row + (filterRow_ ? 1 : 0));
}

void TableView::insertRecord()
{
    if (!source_ || !source_->canModify() || !editing_)
        return;
    post();
    source_->insertRecord(focusedRecord());
    focusView();
}

void TableView::appendRecord()
{
    if (!source_ || !source_->canModify() || !editing_)
        return;
    post();
    source_->insertRecord(-1);
    focusView();
}

bool TableView::deleteSelection()
{
    if (!source_ || !source_->canModify())
        return false;
    std::vector<int> records = multiSelect_ ? selectedRecords() : std::vector<int>{};
    if (records.empty() && focusedRecord() >= 0)
        records.push_back(focusedRecord());
    if (records.empty())
        return false;
    if (deletingConfirmation_ &&
        !ui::askYesNo(texts::text(records.size() > 1 ? texts::kDeleteSelected : texts::kDeleteFocused)))
        return false;
    if (source_->isModified())
        source_->cancel();
    std::sort(records.begin(), records.end(), std::greater<>());
    beginUpdate();
    for (int record : records)
        source_->deleteRecord(record);
    endUpdate();
    return true;
}

void TableView::post()
{
    if (source_ && source_->isModified())
        source_->post();
}

void TableView::cancel()
{
    if (source_ && source_->isModified())
        source_->cancel();
    table_->viewport()->update();
}

int TableView::addFooterSummary(GridColumn* column, SummaryKind kind, const QString& format)
{
    footerItems_.push_back({column, kind, format});
    footerValid_ = false;
    footer_->updateGeometry();
    footer_->update();
    return int(footerItems_.size()) - 1;
}

int TableView::addGroupSummary(GridColumn* column, SummaryKind kind, const QString& format)
{
    groupItems_.push_back({column, kind, format, GroupSummaryPlace::Footer});
    invalidateSummaries();
    table_->viewport()->update();
    return int(groupItems_.size()) - 1;
}

void TableView::setGroupSummaryColumns(int item, std::vector<const GridColumn*> groupColumns)
{
    groupItems_.at(std::size_t(item)).groupColumns = std::move(groupColumns);
    table_->viewport()->update();
}

bool TableView::groupSummaryApplies(int item, int group) const
{
    const std::vector<const GridColumn*>& columns = groupItems_[std::size_t(item)].groupColumns;
    return columns.empty() ||
           std::find(columns.begin(), columns.end(), layout_.groupColumn(group)) != columns.end();
}

int TableView::addGroupRowSummary(GridColumn* column, SummaryKind kind, const QString& format)
{
    groupItems_.push_back({column, kind, format, GroupSummaryPlace::GroupRow});
    invalidateSummaries();
    table_->viewport()->update();
    return int(groupItems_.size()) - 1;
}

void TableView::clearFooterSummaries()
{
    footerItems_.clear();
    footerValid_ = false;
    footer_->updateGeometry();
    footer_->update();
}

void TableView::clearFooterSummariesOf(const GridColumn* column)
{
    footerItems_.erase(std::remove_if(footerItems_.begin(), footerItems_.end(),
                                      [column](const SummaryItem& item) { return item.column == column; }),
                       footerItems_.end());
    footerValid_ = false;
    footer_->updateGeometry();
    footer_->update();
}

void TableView::clearGroupSummaries()
{
    groupItems_.clear();
    invalidateSummaries();
}

QVariant TableView::footerValue(int itemIndex) const
{
    if (!footerValid_) {
        SummaryPass pass(source_, footerItems_);
        if (source_) {
            for (int record : layout_.records())
                pass.add(record);
        }
        pass.resultsInto(footerValues_);
        footerValid_ = true;
    }
    return footerValues_[std::size_t(itemIndex)];
}

format::FloatFormat TableView::summaryFormat(const SummaryItem& item) const
{
    if (!item.format.isEmpty() || !source_)
        return format::FloatFormat(item.format);
    const int field = item.column->fieldIndex();
    return format::FloatFormat(field >= 0 ? source_->field(field).displayFormat : QString());
}

QString TableView::footerItemText(const SummaryItem& item, int itemIndex, const QVariant& value) const
{
    FooterCell cell;
    cell.item = &item;
    cell.itemIndex = itemIndex;
    cell.value = value;
    cell.text = summaryText(value, summaryFormat(item));
    if (footerDrawHandler_)
        footerDrawHandler_(cell);
    return cell.text;
}

QString TableView::footerText(int itemIndex) const
{
    return footerItemText(footerItems_[std::size_t(itemIndex)], itemIndex, footerValue(itemIndex));
}

const std::vector<QVariant>& TableView::groupSummaryValues(int group) const
{
    const std::size_t groups = layout_.groups().size();
    if (groupValues_.size() != groups) {
        groupValues_.assign(groups, {});
        groupValuesValid_.assign(groups, false);
    }
    if (!groupValuesValid_[std::size_t(group)]) {
        SummaryPass pass(source_, groupItems_);
        const GroupNode& node = layout_.groups()[std::size_t(group)];
        for (int p = node.first; p < node.first + node.count; ++p)
            pass.add(layout_.records()[std::size_t(p)]);
        pass.resultsInto(groupValues_[std::size_t(group)]);
        groupValuesValid_[std::size_t(group)] = true;
    }
    return groupValues_[std::size_t(group)];
}

QVariant TableView::groupFooterValue(int rowIndex, int itemIndex) const
{
    const int row = modelRowOf(rowIndex) - (filterRow_ ? 1 : 0);
    const ViewRow& viewRow = layout_.rows()[std::size_t(row)];
    if (viewRow.kind != ViewRow::Group || !groupSummaryApplies(itemIndex, viewRow.index))
        return {};
    return groupSummaryValues(viewRow.index)[std::size_t(itemIndex)];
}

QString TableView::groupFooterText(int rowIndex, int itemIndex) const
{
    return summaryText(groupFooterValue(rowIndex, itemIndex),
                       summaryFormat(groupItems_[std::size_t(itemIndex)]));
}

void TableView::setFooterDrawHandler(std::function<void(FooterCell&)> handler)
{
    footerDrawHandler_ = std::move(handler);
    footer_->update();
}

} // namespace platform::grid
