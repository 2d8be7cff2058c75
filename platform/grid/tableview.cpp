// The table view itself: its widgets (group-by box, table, footer, headers), the record
// source it shows, and the layout of rows it keeps in step with that source: laid out
// again after a reset, a posted value or a batch of changes, with the open groups, the
// focus and the scroll position kept.
#include "platform/grid/tableview.h"

#include "platform/grid/columndelegate.h"
#include "platform/grid/datasourcerecords.h"
#include "platform/grid/gridtablemodel.h"
#include "platform/grid/gridtexts.h"
#include "platform/grid/tablewidgets.h"
#include "platform/ui/guard.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace platform::grid {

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
    connect(header, &QHeaderView::sectionResized, this, [this, header](int section, int, int size) {
        if (section < int(columns_.size()) && size > 0) {
            GridColumn& column = *columns_[std::size_t(section)];
            column.width_ = size;
            if (!sizingColumns_ && header->sectionSizedByUser() == section)
                column.ownWidth_ = true;
        }
        footer_->updateGeometry();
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
    if (rowFixingOn_)
        spec.fixing = &rowFixing_;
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
    if (fitAfterRelayout_) {
        fitAfterRelayout_ = false;
        scheduleColumnFit();
    }
    emit layoutRebuilt();
}

void TableView::onSourceReset()
{
    for (auto& c : columns_)
        c->fieldIndex_ = -2;
    // The records are new ones: the fixed rows they replaced are gone.
    rowFixing_.clear();
    relayout(true);
    scheduleColumnFit();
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

void TableView::invalidateSummaries()
{
    footerValid_ = false;
    groupValues_.clear();
    groupValuesValid_.clear();
    viewRowIndexValid_ = false;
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

} // namespace platform::grid
