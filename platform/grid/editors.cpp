/*
 * Implements cell editors and their property objects: each properties class creates its widget,
 * loads a field value into it, reads the edited value back and may supply its own cell text, check
 * state or decoration. A small recursive-descent parser evaluates arithmetic for CalcEdit, whose
 * display text comes from calcText. Values matched against item lists go through sameValue, which
 * compares numbers by value and everything else by text. The lookup combo box rebuilds its own
 * item model from its properties and tags every item with its list row, translating between that
 * row and the key it stands for.
 */
#include "platform/grid/editors.h"

#include "platform/grid/gridtexts.h"
#include "platform/grid/summary.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTreeView>
#include <cmath>

namespace platform::grid {

namespace {

// Item data role holding the lookup list row an item came from, since combo indexes and list rows
// need not coincide.
constexpr int kListRowRole = Qt::UserRole + 1;

// The minimum date of a date edit stands for the empty value.
const QDate kEmptyDate(1900, 1, 1);

// Recursive descent: a sum is products joined by + or -, a product is factors joined by * or /, a
// factor is a unary minus, a parenthesised sum or a number; any failure propagates up as nullopt.
class ExpressionParser
{
public:
    explicit ExpressionParser(const QString& text) : text_(text) {}

    std::optional<double> parse()
    {
        std::optional<double> value = sum();
        skipBlanks();
        // The whole text must be consumed and the result finite; "2 + 3*4" gives 14, while "2 3"
        // leaves "3" unread and fails.
        if (!value || pos_ != text_.size() || !std::isfinite(*value))
            return std::nullopt;
        return value;
    }

private:
    void skipBlanks()
    {
        // Regular whitespace and the no-break space both count as blanks between tokens.
        while (pos_ < text_.size() && (text_[pos_].isSpace() || text_[pos_] == QChar(0x00A0)))
            ++pos_;
    }
    bool take(QChar c)
    {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    std::optional<double> sum()
    {
        std::optional<double> value = product();
        while (value) {
            if (take(QLatin1Char('+'))) {
                const std::optional<double> rhs = product();
                // A failed right operand makes the whole value nullopt, which also ends the loop.
                value = rhs ? std::optional(*value + *rhs) : std::nullopt;
            } else if (take(QLatin1Char('-'))) {
                const std::optional<double> rhs = product();
                value = rhs ? std::optional(*value - *rhs) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }
    std::optional<double> product()
    {
        std::optional<double> value = factor();
        while (value) {
            if (take(QLatin1Char('*'))) {
                const std::optional<double> rhs = factor();
                value = rhs ? std::optional(*value * *rhs) : std::nullopt;
            } else if (take(QLatin1Char('/'))) {
                const std::optional<double> rhs = factor();
                // Dividing by zero makes the expression fail instead of producing infinity.
                value = (rhs && *rhs != 0) ? std::optional(*value / *rhs) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }
    std::optional<double> factor()
    {
        // Unary minus recurses, so "--5" reads as 5.
        if (take(QLatin1Char('-'))) {
            const std::optional<double> value = factor();
            return value ? std::optional(-*value) : std::nullopt;
        }
        if (take(QLatin1Char('('))) {
            const std::optional<double> value = sum();
            return (value && take(QLatin1Char(')'))) ? value : std::nullopt;
        }
        skipBlanks();
        QString number;
        while (pos_ < text_.size() && (text_[pos_].isDigit() || text_[pos_] == QLatin1Char(',') ||
                                       text_[pos_] == QLatin1Char('.') || text_[pos_] == QChar(0x00A0))) {
            if (text_[pos_] != QChar(0x00A0))
                number += text_[pos_] == QLatin1Char(',') ? QLatin1Char('.') : text_[pos_];
            ++pos_;
        }
        bool ok = false;
        const double value = number.toDouble(&ok);
        return ok ? std::optional(value) : std::nullopt;
    }

    QString text_;
    qsizetype pos_ = 0;
};

QString calcText(std::optional<double> value, int precision, bool grouping)
{
    if (!value)
        return {};
    // Without grouping the precision is ignored and floatToStr formats the value.
    if (!grouping)
        return format::floatToStr(*value);
    // Grouped thousands with the fractional digits the precision leaves, trailing zeros dropped.
    const int integerDigits =
        *value == 0 ? 1 : std::max(1, int(std::floor(std::log10(std::fabs(*value)))) + 1);
    // For 1234.5678 with precision 6: floor(log10) is 3, so 4 integer digits and 2 fraction
    // digits, pattern ",0.##". Magnitudes below 1 count as one integer digit.
    const int fraction = std::max(0, precision - integerDigits);
    return format::formatFloat(QStringLiteral(",0.") + QString(fraction, QLatin1Char('#')), *value);
}

} // namespace

// ---------------------------------------------------------------------------------------------

QWidget* TextEditProperties::createEditor(QWidget* parent) const
{
    auto* edit = static_cast<QLineEdit*>(EditProperties::createEditor(parent));
    // A length of 0 or below keeps the line edit's default limit.
    if (maxLength_ > 0)
        edit->setMaxLength(maxLength_);
    return edit;
}

std::optional<QString> MaskEditProperties::displayText(const QVariant& value) const
{
    // Without a password nullopt leaves the cell to its default text.
    if (!password_)
        return std::nullopt;
    // One asterisk per character of the value's text.
    return QString(value.toString().size(), QLatin1Char('*'));
}

QWidget* MaskEditProperties::createEditor(QWidget* parent) const
{
    auto* edit = static_cast<QLineEdit*>(EditProperties::createEditor(parent));
    if (password_)
        edit->setEchoMode(QLineEdit::Password);
    if (!mask_.isEmpty())
        edit->setInputMask(mask_);
    return edit;
}

QWidget* SpinEditProperties::createEditor(QWidget* parent) const
{
    if (decimals_ == 0) {
        auto* spin = new QSpinBox(parent);
        // Whole-number mode clamps the double range to ±2147483647, so the default ±1e15 becomes
        // ±2147483647, and the step is truncated to an integer.
        spin->setRange(int(std::max(min_, -2147483647.0)), int(std::min(max_, 2147483647.0)));
        spin->setSingleStep(int(step_));
        return spin;
    }
    auto* spin = new QDoubleSpinBox(parent);
    spin->setRange(min_, max_);
    spin->setSingleStep(step_);
    spin->setDecimals(decimals_);
    return spin;
}

void SpinEditProperties::setEditorValue(QWidget* editor, const QVariant& value) const
{
    // Dispatches on which spin box createEditor made, depending on decimals.
    if (auto* spin = qobject_cast<QSpinBox*>(editor))
        spin->setValue(value.toInt());
    else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(editor))
        dspin->setValue(value.toDouble());
}

QVariant SpinEditProperties::editorValue(QWidget* editor) const
{
    if (auto* spin = qobject_cast<QSpinBox*>(editor))
        return spin->value();
    if (auto* dspin = qobject_cast<QDoubleSpinBox*>(editor))
        return dspin->value();
    return {};
}

// ---------------------------------------------------------------------------------------------

std::optional<double> evaluateExpression(const QString& text)
{
    return ExpressionParser(text).parse();
}

CalcEdit::CalcEdit(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("calcEdit"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Finishing editing, by Enter or losing focus, turns the typed expression into the value.
    connect(this, &QLineEdit::editingFinished, this, [this] { evaluate(); });
}

QString CalcEdit::valueText(std::optional<double> value) const
{
    return calcText(value, precision_, grouping_);
}

void CalcEdit::setValue(std::optional<double> value)
{
    // The text is rewritten every time, so it is reformatted even for an unchanged value; the
    // signal fires only on change.
    const bool changed = value != value_;
    value_ = value;
    setText(valueText(value));
    if (changed)
        emit valueChanged();
}

bool CalcEdit::evaluate()
{
    const QString typed = text().trimmed();
    // Empty text is a valid input that clears the value.
    if (typed.isEmpty()) {
        setValue(std::nullopt);
        return true;
    }
    const std::optional<double> result = evaluateExpression(typed);
    if (!result) {
        // A malformed expression restores the text of the previous value and reports failure,
        // leaving value_ untouched.
        setText(valueText(value_));
        return false;
    }
    setValue(result);
    return true;
}

std::optional<QString> CalcEditProperties::displayText(const QVariant& value) const
{
    // Uses the editor's own formatting; calcText gives an empty text when numericValue yields
    // nothing.
    return calcText(numericValue(value), precision_, grouping_);
}

QWidget* CalcEditProperties::createEditor(QWidget* parent) const
{
    auto* edit = new CalcEdit(parent);
    edit->setPrecision(precision_);
    edit->setThousandSeparator(grouping_);
    edit->setFrame(false);
    return edit;
}

void CalcEditProperties::setEditorValue(QWidget* editor, const QVariant& value) const
{
    if (auto* edit = qobject_cast<CalcEdit*>(editor))
        edit->setValue(numericValue(value));
}

QVariant CalcEditProperties::editorValue(QWidget* editor) const
{
    auto* edit = qobject_cast<CalcEdit*>(editor);
    if (!edit)
        return {};
    // Evaluates first so text typed but not yet confirmed reaches the record; on a malformed
    // expression the previous value is returned, and an empty value becomes an invalid QVariant.
    edit->evaluate();
    return edit->value() ? QVariant(*edit->value()) : QVariant();
}

// ---------------------------------------------------------------------------------------------

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent)
{
    setObjectName(QStringLiteral("dateEdit"));
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Qt shows the special value text at the minimum date, so kEmptyDate displays as a blank.
    setMinimumDate(kEmptyDate);
    setSpecialValueText(QStringLiteral(" "));
    setCalendarPopup(true);
    setDate(kEmptyDate);
    // The calendar drop-down carries the two buttons below its days.
    QCalendarWidget* calendar = calendarWidget();
    // The buttons are added only when the calendar's layout is a box layout.
    if (auto* layout = qobject_cast<QBoxLayout*>(calendar->layout())) {
        auto* buttons = new QHBoxLayout;
        auto* today = new QPushButton(todayButtonText(), calendar);
        today->setObjectName(QStringLiteral("dateTodayButton"));
        auto* clear = new QPushButton(clearButtonText(), calendar);
        clear->setObjectName(QStringLiteral("dateClearButton"));
        buttons->addWidget(today);
        buttons->addWidget(clear);
        layout->addLayout(buttons);
        connect(today, &QPushButton::clicked, this, [this, calendar] {
            setToday();
            // Hiding the calendar's window closes the drop-down after the choice.
            calendar->window()->hide();
        });
        connect(clear, &QPushButton::clicked, this, [this, calendar] {
            clearValue();
            calendar->window()->hide();
        });
    }
    // Reports value(), so reaching kEmptyDate emits an invalid date.
    connect(this, &QDateEdit::dateChanged, this, [this] { emit valueChanged(value()); });
}

QDate DateEdit::value() const
{
    return date() == kEmptyDate ? QDate() : date();
}

void DateEdit::setValue(const QDate& date)
{
    // An invalid date is stored as kEmptyDate, the shown blank.
    setDate(date.isValid() ? date : kEmptyDate);
}

QString DateEdit::clearButtonText() const
{
    return texts::text(texts::kDateClear);
}

QString DateEdit::todayButtonText() const
{
    return texts::text(texts::kDateToday);
}

QWidget* DateEditProperties::createEditor(QWidget* parent) const
{
    return new DateEdit(parent);
}

void DateEditProperties::setEditorValue(QWidget* editor, const QVariant& value) const
{
    if (auto* edit = qobject_cast<DateEdit*>(editor))
        edit->setValue(value.toDate());
}

QVariant DateEditProperties::editorValue(QWidget* editor) const
{
    auto* edit = qobject_cast<DateEdit*>(editor);
    // An empty edit yields an invalid QVariant.
    return edit && edit->value().isValid() ? QVariant(edit->value()) : QVariant();
}

// ---------------------------------------------------------------------------------------------

namespace {

// When numericValue converts both, numbers compare by value whatever their type; otherwise an
// invalid variant matches nothing, not even another invalid one, and the rest compare as text.
bool sameValue(const QVariant& a, const QVariant& b)
{
    const std::optional<double> x = numericValue(a);
    const std::optional<double> y = numericValue(b);
    if (x && y)
        return *x == *y;
    if (!a.isValid() || !b.isValid())
        return false;
    return a.toString() == b.toString();
}

} // namespace

std::optional<QString> CheckBoxProperties::displayText(const QVariant&) const
{
    // Empty text, so the cell shows only the box and not the raw value.
    return QString();
}

std::optional<Qt::CheckState> CheckBoxProperties::checkState(const QVariant& value) const
{
    // Checked wins when a value matches both; a value matching neither is unchecked unless the
    // grey state is allowed.
    if (sameValue(value, checked_))
        return Qt::Checked;
    if (sameValue(value, unchecked_) || !grayed_)
        return Qt::Unchecked;
    return Qt::PartiallyChecked;
}

QVariant CheckBoxProperties::valueForCheckState(Qt::CheckState state) const
{
    switch (state) {
    case Qt::Checked:
        return checked_;
    case Qt::Unchecked:
        return unchecked_;
    default:
        // The partial state maps to an invalid QVariant.
        return {};
    }
}

QWidget* ComboBoxProperties::createEditor(QWidget* parent) const
{
    auto* combo = new QComboBox(parent);
    combo->addItems(items_);
    return combo;
}

void ComboBoxProperties::setEditorValue(QWidget* editor, const QVariant& value) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(combo->findText(value.toString()));
}

QVariant ComboBoxProperties::editorValue(QWidget* editor) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    return combo && combo->currentIndex() >= 0 ? QVariant(combo->currentText()) : QVariant();
}

int ImageComboBoxProperties::itemOfValue(const QVariant& value) const
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // The first item with a matching value wins when several share one.
        if (sameValue(items_[i].value, value))
            return int(i);
    }
    return -1;
}

std::optional<QString> ImageComboBoxProperties::displayText(const QVariant& value) const
{
    const int item = itemOfValue(value);
    // An unmatched value shows an empty text rather than the raw value.
    return item < 0 ? QString() : items_[std::size_t(item)].description;
}

QVariant ImageComboBoxProperties::decoration(const QVariant& value) const
{
    const int item = itemOfValue(value);
    if (item < 0)
        return {};
    const int image = items_[std::size_t(item)].imageIndex;
    // An image index outside images_ gives no decoration.
    return image >= 0 && image < images_.size() ? QVariant(images_[image]) : QVariant();
}

QWidget* ImageComboBoxProperties::createEditor(QWidget* parent) const
{
    auto* combo = new QComboBox(parent);
    for (const Item& item : items_) {
        const QIcon icon =
            item.imageIndex >= 0 && item.imageIndex < images_.size() ? images_[item.imageIndex] : QIcon();
        // The item's value rides along as item data, which editorValue returns.
        combo->addItem(icon, item.description, item.value);
    }
    return combo;
}

void ImageComboBoxProperties::setEditorValue(QWidget* editor, const QVariant& value) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(itemOfValue(value));
}

QVariant ImageComboBoxProperties::editorValue(QWidget* editor) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    return combo && combo->currentIndex() >= 0 ? combo->currentData() : QVariant();
}

// ---------------------------------------------------------------------------------------------

LookupComboBox::LookupComboBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("lookupComboBox"));
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index changes during rebuild or setValue, or without properties, are ignored so they
        // raise no signal here.
        if (filling_ || !properties_)
            return;
        // Combo index to list row through the role, then to key; no selection yields an invalid
        // key.
        const int listRow = index < 0 ? -1 : model()->index(index, 0).data(kListRowRole).toInt();
        const QVariant key = listRow < 0 ? QVariant() : properties_->keyOfListRow(listRow);
        if (key != value_) {
            value_ = key;
            emit editValueChanged();
        }
    });
}

void LookupComboBox::setProperties(const LookupComboBoxProperties* properties)
{
    // Drops the old properties' connections so only the current ones trigger a rebuild.
    if (properties_)
        disconnect(properties_, nullptr, this, nullptr);
    properties_ = properties;
    if (properties)
        connect(properties, &EditProperties::changed, this, &LookupComboBox::rebuild);
    rebuild();
}

void LookupComboBox::rebuild()
{
    filling_ = true;
    // A fresh model each time, owned by the combo box.
    auto* items = new QStandardItemModel(this);
    const LookupComboBoxProperties* p = properties_;
    // At least one column even with no list columns, so a model column always exists.
    const int columns = p ? std::max<int>(1, int(p->listColumns().size())) : 1;
    items->setColumnCount(columns);
    if (p) {
        for (int c = 0; c < int(p->listColumns().size()); ++c)
            items->setHorizontalHeaderItem(c, new QStandardItem(p->listCaption(c)));
        for (int row : p->dropDownRows()) {
            QList<QStandardItem*> cells;
            for (int c = 0; c < columns; ++c) {
                auto* cell = new QStandardItem(p->listText(row, c));
                // Every cell of a row carries the same list row.
                cell->setData(row, kListRowRole);
                cells << cell;
            }
            items->appendRow(cells);
        }
    }
    // The combo box deletes the model it had.
    setModel(items);
    if (p) {
        // The shown column is clamped into the model's columns.
        setModelColumn(std::clamp(p->listFieldIndex(), 0, columns - 1));
        // A tree view replaces the plain list in grid mode or with several columns; its header
        // shows only in grid mode.
        if (p->gridMode() || p->listColumns().size() > 1) {
            auto* grid = new QTreeView(this);
            grid->setRootIsDecorated(false);
            grid->setUniformRowHeights(true);
            grid->setAllColumnsShowFocus(true);
            grid->header()->setVisible(p->gridMode());
            setView(grid);
            for (int c = 0; c < int(p->listColumns().size()); ++c)
                grid->setColumnHidden(c, !p->listColumns()[std::size_t(c)].visible);
        }
    }
    // Reselects value_ in the new model; a key not in the list selects nothing but value_ is kept.
    const int listRow = p ? p->listRowOfKey(value_) : -1;
    const QModelIndexList found =
        listRow < 0 ? QModelIndexList()
                    : items->match(items->index(0, 0), kListRowRole, listRow, 1, Qt::MatchExactly);
    setCurrentIndex(found.isEmpty() ? -1 : found.front().row());
    // Cleared only at the end, so rebuild itself never emits editValueChanged.
    filling_ = false;
}

QVariant LookupComboBox::value() const
{
    return value_;
}

void LookupComboBox::setValue(const QVariant& key)
{
    // value_ takes the key even when the list lacks it, in which case nothing is selected; the
    // signal is emitted after filling_ is cleared and only on change.
    const bool changed = key != value_;
    value_ = key;
    filling_ = true;
    const int listRow = properties_ ? properties_->listRowOfKey(key) : -1;
    const QModelIndexList found =
        listRow < 0 ? QModelIndexList()
                    : model()->match(model()->index(0, 0), kListRowRole, listRow, 1, Qt::MatchExactly);
    setCurrentIndex(found.isEmpty() ? -1 : found.front().row());
    filling_ = false;
    if (changed)
        emit editValueChanged();
}

ExtLookupComboBoxProperties::ExtLookupComboBoxProperties(QObject* parent) : LookupComboBoxProperties(parent)
{
    // The extended lookup always starts in grid mode, so its drop-down shows a header.
    setGridMode(true);
}

void ExtLookupComboBoxProperties::setDisplayFieldName(const QString& name)
{
    // Case-insensitive; the loop does not stop, so the last matching column wins, and no match
    // leaves the index as it was.
    for (std::size_t c = 0; c < listColumns().size(); ++c) {
        if (listColumns()[c].fieldName.compare(name, Qt::CaseInsensitive) == 0)
            setListFieldIndex(int(c));
    }
}

std::optional<QString> ImageProperties::displayText(const QVariant&) const
{
    // Empty text keeps the raw bytes out of the cell.
    return QString();
}

QVariant ImageProperties::decoration(const QVariant& value) const
{
    const QByteArray bytes = value.toByteArray();
    // Empty or unreadable data gives no decoration; a loaded picture is scaled to 16 pixels high,
    // keeping its aspect ratio.
    if (bytes.isEmpty())
        return {};
    QPixmap picture;
    if (!picture.loadFromData(bytes))
        return {};
    return picture.scaledToHeight(16, Qt::SmoothTransformation);
}

QWidget* ImageProperties::createEditor(QWidget*) const
{
    // Returning nullptr means the cell has no in-place editor.
    return nullptr;
}

} // namespace platform::grid
