#pragma once

#include "platform/pivot/pivotvalue.h"

#include <QFrame>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace platform::pivot {

class PivotField;

// The value filter drop-down of a field header: a check list of the field's group
// values under "(Показать ВСЕ)"; "Принять" applies the checked values as the field's
// filter (all checked: no filter), "Отменить" closes and leaves the filter as it was.
class PivotFilterPopup : public QFrame
{
    Q_OBJECT

public:
    PivotFilterPopup(PivotField& field, QWidget* parent);

    QListWidget* list() const { return list_; }
    // The item of a group value's text; none when the field has no such value.
    QListWidgetItem* itemOf(const QString& text) const;
    QListWidgetItem* showAllItem() const;
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    void accept();
    void cancel();

private:
    void itemChanged(QListWidgetItem* item);
    void syncShowAll();

    PivotField& field_;
    std::vector<PivotValue> values_;
    QListWidget* list_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool syncing_ = false;
};

} // namespace platform::pivot
