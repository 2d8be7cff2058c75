#pragma once

#include <QString>
#include <QWidget>

class QListWidget;

namespace platform::pivot {

class PivotGrid;

// The MIME type of a field dragged from the field list: the field's index as text.
QString pivotFieldMimeType();

// The field list window: the fields of the grid's engine that are not shown (and not
// hidden from the user), each draggable back into an area of the grid. A field
// dragged out of the grid appears here.
class PivotFieldList : public QWidget
{
    Q_OBJECT

public:
    explicit PivotFieldList(PivotGrid* grid);

    // Re-reads which fields are not shown.
    void refresh();
    QListWidget* list() const { return list_; }

private:
    PivotGrid* grid_;
    QListWidget* list_;
};

} // namespace platform::pivot
