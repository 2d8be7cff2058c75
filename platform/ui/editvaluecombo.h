#pragma once

#include <QComboBox>
#include <QString>

namespace platform::ui {

// An editable combo box with an edit value: the text the box last committed. A pick
// from the list, Enter or leaving the box commits what it shows, and so does a
// program setting a new value with setEditValue; each commit that changes the value
// emits editValueChanged, also while a handler of that signal is still running (a
// handler that sets the box's value runs again for the new one). Typing alone
// commits nothing.
class EditValueComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit EditValueComboBox(QWidget* parent = nullptr);

    const QString& editValue() const { return value_; }
    // Shows the text and commits it.
    void setEditValue(const QString& text);

signals:
    void editValueChanged();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void commit();

    QString value_;
};

} // namespace platform::ui
