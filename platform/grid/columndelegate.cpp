// The table view's item delegate: editors of the columns, and their drop-down
// buttons drawn in cells that are not being edited.
#include "platform/grid/columndelegate.h"

#include "platform/grid/editproperties.h"
#include "platform/grid/gridtablemodel.h"
#include "platform/grid/tableview.h"
#include "platform/ui/guard.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace platform::grid {

// The view is both the delegate's parent and the source of the column properties and the
// edit-button setting.
ColumnDelegate::ColumnDelegate(TableView* view) : QStyledItemDelegate(view), view_(view) {}

QWidget* ColumnDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    // A data cell whose column has edit properties gets that column's editor; the filter row,
    // group rows and columns without properties get Qt's default editor.
    if (const EditProperties* p = properties(index))
        return p->createEditor(parent);
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void ColumnDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The editor starts from the EditRole value, not from the displayed text.
    if (const EditProperties* p = properties(index))
        p->setEditorValue(editor, index.data(Qt::EditRole));
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void ColumnDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    ui::guarded([&] {
        if (const EditProperties* p = properties(index))
            model->setData(index, p->editorValue(editor), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    });
}

void ColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    // Properties are looked up only when the view asks for buttons on every cell; otherwise p
    // stays null and the cell is painted the usual way.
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
    // The button takes the last side pixels of the cell and starts one past the text's right edge,
    // because QRect::right() is inclusive.
    button.rect = QRect(option.rect.right() - side + 1, option.rect.top(), side, option.rect.height());
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelButtonTool, &button, painter, option.widget);
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &button, painter, option.widget);
}

const EditProperties* ColumnDelegate::properties(const QModelIndex& index) const
{
    // Only data rows have editor properties, so the filter row and group rows get null here.
    if (index.data(GridTableModel::RowKindRole).toInt() != GridTableModel::DataRow)
        return nullptr;
    return view_->column(index.column())->properties();
}

} // namespace platform::grid
