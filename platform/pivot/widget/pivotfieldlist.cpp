/*
 * Shows, in a tool window over the grid, the fields of the grid's engine that are neither shown
 * nor hidden, so they can be dragged into the grid. Each list item stores the field's engine
 * index, and dragging it produces MIME data of pivotFieldMimeType holding that index as decimal
 * text. The list changes only when refresh() is called.
 */
#include "platform/pivot/widget/pivotfieldlist.h"

#include "platform/pivot/widget/pivotgrid.h"
#include "platform/ui/localizer.h"

#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QVBoxLayout>

namespace platform::pivot {

QString pivotFieldMimeType()
{
    return QStringLiteral("application/x-korvel-pivot-field");
}

namespace {

// A list whose items carry the field index in their drag data.
class FieldListWidget : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        if (items.isEmpty())
            return nullptr;
        auto* data = new QMimeData;
        // Only the first item is carried; the list allows a single selection anyway.
        data->setData(pivotFieldMimeType(), QByteArray::number(items.front()->data(Qt::UserRole).toInt()));
        return data;
    }
    QStringList mimeTypes() const override { return {pivotFieldMimeType()}; }
};

} // namespace

// As a Qt::Tool window with the grid as parent, the list floats above the grid's window.
PivotFieldList::PivotFieldList(PivotGrid* grid) : QWidget(grid, Qt::Tool), grid_(grid)
{
    setObjectName(QStringLiteral("PivotFieldList"));
    setWindowTitle(platform::ui::text("scxFieldListCaption"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* hint = new QLabel(platform::ui::text("scxAdvancedCustomizationFormFieldsCaption"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    list_ = new FieldListWidget(this);
    list_->setObjectName(QStringLiteral("fieldList"));
    list_->setDragEnabled(true);
    list_->setDragDropMode(QAbstractItemView::DragOnly);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(list_);
    resize(200, 260);
}

void PivotFieldList::refresh()
{
    // Clearing first keeps repeated refreshes from duplicating items. Without an engine, the list
    // stays empty.
    list_->clear();
    PivotEngine* engine = grid_->engine();
    if (!engine)
        return;
    for (int i = 0; i < engine->fieldCount(); ++i) {
        const PivotField& f = engine->field(i);
        if (f.visible() || f.hidden())
            continue;
        // A field with an empty caption is listed by its column name.
        auto* item = new QListWidgetItem(f.caption().isEmpty() ? f.columnName() : f.caption(), list_);
        item->setData(Qt::UserRole, i);
    }
}

} // namespace platform::pivot
