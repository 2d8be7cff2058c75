#pragma once

#include "platform/format/formatfloat.h"
#include "platform/grid/editproperties.h"
#include "platform/grid/lookupproperties.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <optional>
#include <vector>

// The editors of grid cells, each also usable as a stand-alone control, and the
// properties that make a column use them.
namespace platform::grid {

// A plain text, limited in length when maxLength > 0.
class TextEditProperties : public EditProperties
{
    Q_OBJECT
public:
    using EditProperties::EditProperties;
    void setMaxLength(int length) { maxLength_ = length; }
    QWidget* createEditor(QWidget* parent) const override;

private:
    int maxLength_ = 0;
};

// A masked text: a password shows "*" for each character, in the cell and while editing;
// an input mask (Qt's notation) restricts what can be typed.
class MaskEditProperties : public EditProperties
{
    Q_OBJECT
public:
    using EditProperties::EditProperties;
    void setPassword(bool on) { password_ = on; }
    bool isPassword() const { return password_; }
    void setInputMask(const QString& mask) { mask_ = mask; }

    bool showsOwnText() const override { return password_; }
    std::optional<QString> displayText(const QVariant& value) const override;
    QWidget* createEditor(QWidget* parent) const override;

private:
    bool password_ = false;
    QString mask_;
};

// A number with up and down buttons: whole numbers, or `decimals` fractional digits.
class SpinEditProperties : public EditProperties
{
    Q_OBJECT
public:
    using EditProperties::EditProperties;
    void setRange(double minimum, double maximum) { min_ = minimum, max_ = maximum; }
    void setIncrement(double step) { step_ = step; }
    void setDecimals(int decimals) { decimals_ = decimals; }

    QWidget* createEditor(QWidget* parent) const override;
    void setEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant editorValue(QWidget* editor) const override;

private:
    double min_ = -1e15;
    double max_ = 1e15;
    double step_ = 1;
    int decimals_ = 0;
};

// Evaluates an arithmetic expression of numbers ("," or "." as decimal separator), + - * /
// and parentheses; nothing for a malformed expression or a division by zero.
std::optional<double> evaluateExpression(const QString& text);

// A calculator edit: accepts a number or an expression, which becomes its value; shows the
// value with up to `precision` significant digits and, when asked, grouped thousands.
class CalcEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CalcEdit(QWidget* parent = nullptr);

    std::optional<double> value() const { return value_; }
    void setValue(std::optional<double> value);
    void setPrecision(int digits) { precision_ = digits; }
    void setThousandSeparator(bool on) { grouping_ = on; }
    // Evaluates what was typed; returns false (and keeps the old value) when it is no expression.
    bool evaluate();
    QString valueText(std::optional<double> value) const;

signals:
    void valueChanged();

private:
    std::optional<double> value_;
    int precision_ = 15;
    bool grouping_ = false;
};

class CalcEditProperties : public EditProperties
{
    Q_OBJECT
public:
    using EditProperties::EditProperties;
    void setPrecision(int digits) { precision_ = digits; }
    void setThousandSeparator(bool on) { grouping_ = on; }
    // The value reaches the record at once, not only when the editor closes.
    void setImmediatePost(bool on) { immediatePost_ = on; }
    bool immediatePost() const { return immediatePost_; }

    bool showsOwnText() const override { return grouping_; }
    std::optional<QString> displayText(const QVariant& value) const override;
    QWidget* createEditor(QWidget* parent) const override;
    void setEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant editorValue(QWidget* editor) const override;

private:
    int precision_ = 15;
    bool grouping_ = false;
    bool immediatePost_ = false;
};

// A date edit that can be empty, with a calendar drop-down that carries the buttons
// "Сегодня" and "Очистить".
class DateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // An invalid date is the empty value.
    QDate value() const;
    void setValue(const QDate& date);
    void clearValue() { setValue({}); }
    void setToday() { setValue(QDate::currentDate()); }
    QString clearButtonText() const;
    QString todayButtonText() const;

signals:
    void valueChanged(const QDate& date);
};

class DateEditProperties : public EditProperties
{
    Q_OBJECT
public:
    using EditProperties::EditProperties;
    QWidget* createEditor(QWidget* parent) const override;
    void setEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant editorValue(QWidget* editor) const override;
};

// A check box standing for two values of the field ("Выбор": checked 1, unchecked 0). A value
// that is neither reads as unchecked, or as the grey state when that is allowed.
class CheckBoxProperties : public EditProperties
{
    Q_OBJECT
public:
    using EditProperties::EditProperties;
    void setValueChecked(const QVariant& value) { checked_ = value; }
    void setValueUnchecked(const QVariant& value) { unchecked_ = value; }
    void setAllowGrayed(bool on) { grayed_ = on; }

    bool isCheckBox() const override { return true; }
    bool showsOwnText() const override { return true; }
    bool hasDropDownButton() const override { return true; }
    std::optional<QString> displayText(const QVariant& value) const override;
    std::optional<Qt::CheckState> checkState(const QVariant& value) const override;
    QVariant valueForCheckState(Qt::CheckState state) const override;

private:
    QVariant checked_ = 1;
    QVariant unchecked_ = 0;
    bool grayed_ = false;
};

// A choice among fixed texts; the value is the chosen text.
class ComboBoxProperties : public EditProperties
{
    Q_OBJECT
public:
    using EditProperties::EditProperties;
    void setItems(const QStringList& items) { items_ = items; }
    const QStringList& items() const { return items_; }
    bool hasDropDownButton() const override { return true; }
    QWidget* createEditor(QWidget* parent) const override;
    void setEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant editorValue(QWidget* editor) const override;

private:
    QStringList items_;
};

// A choice among items of value, description and image: the cell shows the description
// (and the image) of the item whose value the field holds.
class ImageComboBoxProperties : public EditProperties
{
    Q_OBJECT
public:
    struct Item
    {
        QVariant value;
        QString description;
        int imageIndex = -1;
    };
    using EditProperties::EditProperties;
    void setItems(std::vector<Item> items) { items_ = std::move(items), emit changed(); }
    const std::vector<Item>& items() const { return items_; }
    void setImages(QList<QIcon> images) { images_ = std::move(images); }
    // The item of a value, -1 when none matches (numbers match whatever their type).
    int itemOfValue(const QVariant& value) const;

    bool showsOwnText() const override { return true; }
    std::optional<QString> displayText(const QVariant& value) const override;
    QVariant decoration(const QVariant& value) const override;
    QWidget* createEditor(QWidget* parent) const override;
    void setEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant editorValue(QWidget* editor) const override;

private:
    std::vector<Item> items_;
    QList<QIcon> images_;
};

// A stand-alone lookup combo box: its value is a key of the lookup's list; it shows the
// list's text for it. editValueChanged() fires whenever the value changes, whether the user
// chose it or code set it.
class LookupComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit LookupComboBox(QWidget* parent = nullptr);

    void setProperties(const LookupComboBoxProperties* properties);
    QVariant value() const;
    void setValue(const QVariant& key);

signals:
    void editValueChanged();

private:
    void rebuild();

    QPointer<const LookupComboBoxProperties> properties_;
    QVariant value_;
    bool filling_ = false;
};

// An extended lookup: the drop-down is a grid of the list's columns with a header; columns
// marked invisible (an id) stay out of sight.
class ExtLookupComboBoxProperties : public LookupComboBoxProperties
{
    Q_OBJECT
public:
    explicit ExtLookupComboBoxProperties(QObject* parent = nullptr);
    // The list column shown in the cell, by its field name.
    void setDisplayFieldName(const QString& name);
};

// A picture held in a blob field: the cell shows it scaled to the row; there is no
// in-place editor.
class ImageProperties : public EditProperties
{
    Q_OBJECT
public:
    using EditProperties::EditProperties;
    bool showsOwnText() const override { return true; }
    std::optional<QString> displayText(const QVariant& value) const override;
    QVariant decoration(const QVariant& value) const override;
    QWidget* createEditor(QWidget* parent) const override;
};

} // namespace platform::grid
