/*
 * Answers Qt's model queries for a table view by reading the view's layout, columns and record
 * source at each call. A model row is first classified as filter, group, footer or data row: the
 * filter row, when present, is row 0 and shifts every layout row down by one. Each kind has its
 * own data function. Edits in the filter row become a column filter applied later through a queued
 * call. Edits in data rows are written to the record source, and the whole row is reported
 * changed.
 */
#include "platform/grid/gridtablemodel.h"

#include "platform/grid/editproperties.h"
#include "platform/grid/recordsource.h"
#include "platform/grid/tableview.h"

namespace platform::grid {

GridTableModel::GridTableModel(TableView* view) : QAbstractTableModel(view), view_(view) {}

int GridTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // For example, 5 layout rows with the filter row shown give 6 model rows.
    return int(view_->layout_.rows().size()) + (view_->filterRow_ ? 1 : 0);
}

int GridTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(view_->columns_.size());
}

GridTableModel::RowKind GridTableModel::rowKind(int modelRow) const
{
    if (view_->filterRow_) {
        // Model row 0 is the filter row and the rest shift by one, so model row 3 is layout row 2.
        if (modelRow == 0)
            return FilterRow;
        --modelRow;
    }
    switch (view_->layout_.rows()[std::size_t(modelRow)].kind) {
    case ViewRow::Group:
        return GroupRow;
    case ViewRow::GroupFooter:
        return GroupFooterRow;
    // Any layout row kind other than group and group footer is answered as a data row.
    default:
        return DataRow;
    }
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !view_->source_)
        return {};
    const int modelRow = index.row();
    const RowKind kind = rowKind(modelRow);
    // The row kind is answered for every kind, before dispatch, so delegates can tell rows apart.
    if (role == RowKindRole)
        return int(kind);
    if (kind == FilterRow)
        return filterRowData(index.column(), role);
    // The same filter-row offset is removed again to reach the layout row.
    const ViewRow& row = view_->layout_.rows()[std::size_t(modelRow - (view_->filterRow_ ? 1 : 0))];
    switch (kind) {
    case GroupRow:
        return groupRowData(row.index, index.column(), role);
    case GroupFooterRow:
        return footerRowData(row.index, modelRow, index.column(), role);
    default:
        return dataRowData(row.index, modelRow, index.column(), role);
    }
}

QString GridTableModel::recordText(int record, int rowIndex, const GridColumn& column) const
{
    QString text = cellText(*view_->source_, column, record);
    if (column.displayTextHandler()) {
        CellContext context;
        context.column = &column;
        context.rowIndex = rowIndex;
        context.record = record;
        context.focusedRowIndex = view_->focusedRowIndex();
        // The handler may rewrite `text` in place; it sees the column, row, record and focused
        // row.
        column.displayTextHandler()(context, text);
    }
    return text;
}

QVariant GridTableModel::dataRowData(int record, int modelRow, int columnIndex, int role) const
{
    const GridColumn& column = *view_->columns_[std::size_t(columnIndex)];
    const RecordSource& source = *view_->source_;
    const int field = column.fieldIndex();
    switch (role) {
    case Qt::DisplayRole:
        // Check-box columns show their value through `CheckStateRole` only, never as text.
        if (column.properties() && column.properties()->isCheckBox())
            return {};
        return recordText(record, view_->rowIndexOfModelRow(modelRow), column);
    case Qt::EditRole:
        // The raw field value is given for editing; an unbound column (field < 0) gives an invalid
        // value.
        return field >= 0 ? source.value(record, field) : QVariant();
    case Qt::CheckStateRole:
        if (field >= 0 && column.properties()) {
            // An empty optional from the properties means the cell shows no check box state.
            if (std::optional<Qt::CheckState> state =
                    column.properties()->checkState(source.value(record, field)))
                return int(*state);
        }
        return {};
    case Qt::DecorationRole:
        if (field >= 0 && column.properties())
            return column.properties()->decoration(source.value(record, field));
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment());
    case RecordRole:
        return record;
    case GroupLevelRole:
        return view_->layout_.groupLevels();
    default:
        return {};
    }
}

QVariant GridTableModel::groupRowData(int group, int column, int role) const
{
    const GroupNode& node = view_->layout_.groups()[std::size_t(group)];
    switch (role) {
    case Qt::DisplayRole:
        // Only column 0 carries the group text. The group's layout row plus the filter offset
        // gives the model row, which is turned into the view row whose text is asked for.
        return column == 0 ? QVariant(view_->groupRowText(view_->rowIndexOfModelRow(
                                 view_->layout_.rowOfGroup(group) + (view_->filterRow_ ? 1 : 0))))
                           : QVariant(QString());
    case GroupLevelRole:
        return node.level;
    case ExpandedRole:
        return node.expanded;
    case RecordRole:
        return -1;
    default:
        return {};
    }
}

QVariant GridTableModel::footerRowData(int group, int, int columnIndex, int role) const
{
    switch (role) {
    case Qt::DisplayRole: {
        const GridColumn* column = view_->columns_[std::size_t(columnIndex)].get();
        const std::vector<QVariant>& values = view_->groupSummaryValues(group);
        QStringList texts;
        // `values` is indexed like `groupItems_`. Every footer item of this column that applies to
        // this group adds a text, so two items showing 10 and 3 become their two texts joined by a
        // space.
        for (std::size_t i = 0; i < view_->groupItems_.size(); ++i) {
            const SummaryItem& item = view_->groupItems_[i];
            if (item.column == column && item.place == GroupSummaryPlace::Footer &&
                view_->groupSummaryApplies(int(i), group))
                texts << summaryText(values[i], view_->summaryFormat(item));
        }
        return texts.join(QLatin1Char(' '));
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(view_->columns_[std::size_t(columnIndex)]->alignment());
    case GroupLevelRole:
        return view_->layout_.groups()[std::size_t(group)].level;
    case RecordRole:
        return -1;
    default:
        return {};
    }
}

QVariant GridTableModel::filterRowData(int columnIndex, int role) const
{
    const ColumnFilter& filter = view_->columns_[std::size_t(columnIndex)]->filter();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return role == RecordRole ? QVariant(-1) : QVariant();
    if (filter.kind == ColumnFilter::Kind::Like) {
        QString pattern = filter.pattern;
        // The trailing `%` that `setData` appends is hidden again, so typing "ab" stores "ab%" and
        // shows "ab".
        if (pattern.endsWith(QLatin1Char('%')))
            pattern.chop(1);
        return pattern;
    }
    // A filter on a single value shows that value; any other filter shows an empty cell.
    if (filter.kind == ColumnFilter::Kind::Values && filter.values.size() == 1)
        return filter.values.front();
    return QString();
}

bool GridTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !view_->source_)
        return false;
    const RowKind kind = rowKind(index.row());
    GridColumn* column = view_->columns_[std::size_t(index.column())].get();
    if (kind == FilterRow) {
        if (role != Qt::EditRole)
            return false;
        ColumnFilter filter;
        const QString text = value.toString();
        // An empty text leaves the filter default-constructed.
        if (!text.isEmpty()) {
            filter.kind = ColumnFilter::Kind::Like;
            filter.pattern = text + QLatin1Char('%');
        }
        // The layout changes under the editor that is committing: rebuild once it has closed.
        QMetaObject::invokeMethod(
            view_, [view = view_, column, filter] { view->setColumnFilter(column, filter); },
            Qt::QueuedConnection);
        return true;
    }
    // Only data rows whose flags allow editing or checking accept a value.
    if (kind != DataRow || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int record = data(index, RecordRole).toInt();
    QVariant stored = value;
    if (role == Qt::CheckStateRole) {
        if (!column->properties())
            return false;
        // A check state is turned into the stored value by the column's properties.
        stored = column->properties()->valueForCheckState(Qt::CheckState(value.toInt()));
    } else if (role != Qt::EditRole) {
        return false;
    }
    view_->source_->setValue(record, column->fieldIndex(), stored);
    // The whole row is reported, not just the cell, so every column of the record repaints.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !view_->source_)
        return Qt::NoItemFlags;
    const GridColumn& column = *view_->columns_[std::size_t(index.column())];
    switch (rowKind(index.row())) {
    case FilterRow:
        // A filter cell is editable only for a bound column that allows filtering.
        return column.isFilteringAllowed() && column.fieldIndex() >= 0
                   ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                   : Qt::ItemIsEnabled;
    case GroupFooterRow:
        return Qt::ItemIsEnabled;
    case GroupRow:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    case DataRow:
        break;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int field = column.fieldIndex();
    // Writing needs the view in editing mode, an editable bound column, a modifiable source and a
    // field that is not read-only. Check boxes become checkable instead of editable, which
    // `setData` tests.
    const bool writable = view_->editing_ && column.isEditable() && field >= 0 &&
                          view_->source_->canModify() && !view_->source_->field(field).readOnly;
    if (writable) {
        if (column.properties() && column.properties()->isCheckBox())
            flags |= Qt::ItemIsUserCheckable;
        else
            flags |= Qt::ItemIsEditable;
    }
    return flags;
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= int(view_->columns_.size()))
            return {};
        if (role == Qt::DisplayRole)
            return view_->columns_[std::size_t(section)]->caption();
        return {};
    }
    // The vertical header shows no row numbers.
    if (role == Qt::DisplayRole)
        return QString();
    return {};
}

void GridTableModel::rowsChanged(int first, int last)
{
    // An empty range or a table with no columns emits nothing, since `columnCount() - 1` would be
    // -1.
    if (first > last || columnCount() == 0)
        return;
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

} // namespace platform::grid
