/*
 * Supplies the default editor behaviour. It gives no text, icon or check state of its own, so
 * cells keep the field's display. Editing uses a frameless line edit that writes and reads the
 * value as text.
 */
#include "platform/grid/editproperties.h"

#include <QLineEdit>

namespace platform::grid {

std::optional<QString> EditProperties::displayText(const QVariant&) const
{
    return std::nullopt;
}

QVariant EditProperties::decoration(const QVariant&) const
{
    return {};
}

std::optional<Qt::CheckState> EditProperties::checkState(const QVariant&) const
{
    return std::nullopt;
}

QVariant EditProperties::valueForCheckState(Qt::CheckState) const
{
    return {};
}

QWidget* EditProperties::createEditor(QWidget* parent) const
{
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    return edit;
}

void EditProperties::setEditorValue(QWidget* editor, const QVariant& value) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(value.toString());
}

QVariant EditProperties::editorValue(QWidget* editor) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        const QString text = edit->text();
        // An emptied edit gives an invalid QVariant, so clearing the text yields no value rather
        // than an empty string.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    return {};
}

} // namespace platform::grid
