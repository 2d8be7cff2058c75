#pragma once

#include <QAbstractTableModel>

namespace platform::grid {

class GridColumn;
class TableView;

// The Qt model of a table view: one model column per view column, one model row per layout
// row (records, group rows, group footers) plus the filter row on top when it is shown.
// Every answer is computed from the record source on request; nothing is stored per cell.
class GridTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role
    {
        RowKindRole = Qt::UserRole + 1, // RowKind
        RecordRole,
        GroupLevelRole,
        ExpandedRole
    };
    enum RowKind
    {
        FilterRow,
        DataRow,
        GroupRow,
        GroupFooterRow
    };

    explicit GridTableModel(TableView* view);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    RowKind rowKind(int modelRow) const;
    // The text a record's cell shows in a column (check boxes aside), the display-text
    // handler applied; `rowIndex` is the view row it is on, -1 when in no row.
    QString recordText(int record, int rowIndex, const GridColumn& column) const;

    // For the view: structural changes go through the usual model notifications.
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void beginInsert(int first, int last) { beginInsertRows({}, first, last); }
    void endInsert() { endInsertRows(); }
    void beginRemove(int first, int last) { beginRemoveRows({}, first, last); }
    void endRemove() { endRemoveRows(); }
    void beginInsertColumn(int column) { beginInsertColumns({}, column, column); }
    void endInsertColumn() { endInsertColumns(); }
    // Moving column `from` so that it lands before column `before` (indices before the move).
    bool beginMoveColumn(int from, int before) { return beginMoveColumns({}, from, from, {}, before); }
    void endMoveColumn() { endMoveColumns(); }
    void rowsChanged(int first, int last);
    void headerChanged(int column) { emit headerDataChanged(Qt::Horizontal, column, column); }

private:
    QVariant dataRowData(int record, int modelRow, int column, int role) const;
    QVariant groupRowData(int group, int column, int role) const;
    QVariant footerRowData(int group, int modelRow, int column, int role) const;
    QVariant filterRowData(int column, int role) const;

    TableView* view_;
};

} // namespace platform::grid
