#pragma once

#include <QObject>
#include <QVariant>
#include <optional>

class QWidget;

namespace platform::grid {

// How a column (or a stand-alone editor) shows and edits its values: the editor widget it
// opens in a cell, and, where the editor decides what a value reads like (a lookup shows a
// name for an id, a check box shows a tick), that text, icon or check state.
// Items of an edit repository are shared by many columns; a change of what an item shows
// (its list reloaded) is announced through changed().
class EditProperties : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether displayText() decides what cells read (a lookup, a choice list).
    virtual bool showsOwnText() const { return false; }
    // The text shown for a value, or nothing when the field's own display text is right.
    virtual std::optional<QString> displayText(const QVariant& value) const;
    // An icon (QIcon or QPixmap) shown beside the text, or an invalid QVariant.
    virtual QVariant decoration(const QVariant& value) const;
    // Whether cells show a check box (checkState() gives its state) instead of a text.
    virtual bool isCheckBox() const { return false; }
    // A check box's state for a value, or nothing for editors that are no check box.
    virtual std::optional<Qt::CheckState> checkState(const QVariant& value) const;
    // The value that a check box's state stands for.
    virtual QVariant valueForCheckState(Qt::CheckState state) const;

    // Whether the editor opens a list with a button (a lookup, a choice list); a
    // view whose edit buttons are always shown draws that button in every cell.
    virtual bool hasDropDownButton() const { return false; }

    // The in-place editor; the default is a line edit.
    virtual QWidget* createEditor(QWidget* parent) const;
    virtual void setEditorValue(QWidget* editor, const QVariant& value) const;
    virtual QVariant editorValue(QWidget* editor) const;

signals:
    void changed();
};

} // namespace platform::grid
