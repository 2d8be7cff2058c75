#pragma once

// The table view's item delegate: a data cell edits through its column's editor (a
// line edit for a column without one), and, when the view asks for it, draws its
// editor's drop-down button while not being edited. Internal to the grid.

#include <QStyledItemDelegate>

namespace platform::grid {

class EditProperties;
class TableView;

class ColumnDelegate : public QStyledItemDelegate
{
public:
    explicit ColumnDelegate(TableView* view);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    // The editor of the cell's column; none for the filter row and group rows.
    const EditProperties* properties(const QModelIndex& index) const;

    TableView* view_;
};

} // namespace platform::grid
