#include "platform/ui/editvaluecombo.h"

#include <QLineEdit>

namespace platform::ui {

EditValueComboBox::EditValueComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // A typed text is a value of its own, not an item to add to the list.
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this] { commit(); });
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] { commit(); });
}

void EditValueComboBox::setEditValue(const QString& text)
{
    setEditText(text);
    commit();
}

void EditValueComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    commit();
}

void EditValueComboBox::commit()
{
    const QString text = currentText();
    if (text == value_)
        return;
    value_ = text;
    emit editValueChanged();
}

} // namespace platform::ui
