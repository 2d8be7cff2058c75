/*
 * Builds the custom filter dialog of one column. The constructor picks the operand kind from the
 * column's field, builds two condition rows (an operator box and two value boxes), and then loads
 * the column's current filter into them. Each change of operator runs updateRow, which enables the
 * first value box and shows the second only when the operator needs them. accept() turns the rows
 * back into a ColumnFilter, reading each typed value by the operand kind through operandOf; textOf
 * goes the other way when loading. If a value cannot be read, a message is shown, that box gets
 * the focus and the dialog stays open.
 */
#include "platform/grid/customfilterdialog.h"

#include "platform/grid/editproperties.h"
#include "platform/grid/gridtexts.h"
#include "platform/grid/recordsource.h"
#include "platform/grid/tableview.h"
#include "platform/ui/messages.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace platform::grid {

namespace {

// The operators a column of the kind offers, in the builder's order: text patterns
// for texts only, the periods for dates only.
std::vector<FilterOperator> operatorsOf(CustomFilterDialog::OperandKind kind)
{
    // Goes through allOperators in their order and drops text patterns for non-text columns and
    // periods for non-date columns.
    std::vector<FilterOperator> out;
    for (FilterOperator op : filter::allOperators()) {
        if (filter::readsText(op) && kind != CustomFilterDialog::OperandKind::Text)
            continue;
        if (filter::isPeriod(op) && kind != CustomFilterDialog::OperandKind::Date)
            continue;
        out.push_back(op);
    }
    return out;
}

// The values of "в списке" are typed one after another with ";" between them.
constexpr QChar kListSeparator = u';';

// Numbers as the user types them back: decimal comma, no digit groups.
const QLocale& russian()
{
    // The locale is built once, on first use; without group separators, numbers written by textOf
    // read back unchanged through operandOf.
    static const QLocale locale = [] {
        QLocale l(QLocale::Russian, QLocale::Russia);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale;
}

// Operands::None, Two and List tell how many value boxes an operator uses: none, both, or a list
// typed into the first box.
bool takesOperand(FilterOperator op)
{
    return filter::operandsOf(op) != filter::Operands::None;
}

bool takesTwoOperands(FilterOperator op)
{
    return filter::operandsOf(op) == filter::Operands::Two;
}

bool takesList(FilterOperator op)
{
    return filter::operandsOf(op) == filter::Operands::List;
}

CustomFilterDialog::OperandKind operandKindOf(const TableView& view, const GridColumn& column)
{
    const RecordSource* source = view.recordSource();
    const int field = column.fieldIndex();
    // A column that shows its own texts (a lookup's names) is filtered by those texts.
    if (!source || field < 0 || (column.properties() && column.properties()->showsOwnText()))
        return CustomFilterDialog::OperandKind::Text;
    const FieldInfo info = source->field(field);
    // The numeric test comes before the date test; any type that is neither falls back to text.
    if (info.isNumeric())
        return CustomFilterDialog::OperandKind::Number;
    const int type = info.type.id();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime)
        return CustomFilterDialog::OperandKind::Date;
    return CustomFilterDialog::OperandKind::Text;
}

} // namespace

QString filterOperatorText(FilterOperator op)
{
    return texts::text(filter::textId(op));
}

CustomFilterDialog::CustomFilterDialog(TableView* view, GridColumn* column, QWidget* parent)
    : QDialog(parent ? parent : view), column_(column), kind_(operandKindOf(*view, *column))
{
    setObjectName(QStringLiteral("gridCustomFilterDialog"));
    setWindowTitle(texts::text(texts::kFilterDialogCaption));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(texts::text(texts::kFilterDialogRows), this));
    auto* caption = new QLabel(column->caption(), this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);

    QStringList values = view->filterValues(column);
    // Empty texts are removed so the value boxes offer no blank entry.
    values.removeAll(QString());
    auto* conditions = new QGridLayout;
    layout->addLayout(conditions);
    // Both rows are built before addRow places them, because addRow reads their widgets from
    // rows_.
    for (int c = 0; c < 2; ++c)
        buildRow(c, values);
    const auto addRow = [&](int gridRow, int condition) {
        conditions->addWidget(rows_[condition].op, gridRow, 0);
        conditions->addWidget(rows_[condition].value, gridRow, 1);
        conditions->addWidget(rows_[condition].andLabel, gridRow, 2);
        conditions->addWidget(rows_[condition].value2, gridRow, 3);
    };
    // Grid row 0 holds condition 0, row 1 the And/Or buttons across all four columns, and row 2
    // condition 1.
    addRow(0, 0);
    and_ = new QRadioButton(texts::text(texts::kFilterDialogAnd), this);
    and_->setObjectName(QStringLiteral("filterAnd"));
    // And is the default; loadFilter switches to Or when the loaded filter joins by Or.
    and_->setChecked(true);
    or_ = new QRadioButton(texts::text(texts::kFilterDialogOr), this);
    or_->setObjectName(QStringLiteral("filterOr"));
    auto* join = new QHBoxLayout;
    join->addWidget(and_);
    join->addWidget(or_);
    join->addStretch(1);
    conditions->addLayout(join, 1, 0, 1, 4);
    addRow(2, 1);

    // The hints on _ and % appear only for text columns, the only kind whose operator list
    // includes text patterns.
    if (kind_ == OperandKind::Text) {
        const QString use = texts::text(texts::kFilterDialogUse);
        layout->addWidget(
            new QLabel(use + QStringLiteral(" _ ") + texts::text(texts::kFilterDialogSingleCharacter), this));
        layout->addWidget(new QLabel(
            use + QStringLiteral(" % ") + texts::text(texts::kFilterDialogCharactersSeries), this));
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(texts::text(texts::kDialogOk), this);
    ok->setObjectName(QStringLiteral("filterOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(texts::text(texts::kDialogCancel), this);
    cancel->setObjectName(QStringLiteral("filterCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CustomFilterDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CustomFilterDialog::reject);

    // The filter is loaded last, once every widget it fills exists.
    loadFilter(column->filter());
}

void CustomFilterDialog::buildRow(int condition, const QStringList& values)
{
    Row& row = rows_[condition];
    // The suffix is 1 or 2, giving names such as "filterOperator2" and "filterValue1To".
    const QString suffix = QString::number(condition + 1);
    row.op = new QComboBox(this);
    row.op->setObjectName(QStringLiteral("filterOperator") + suffix);
    // The first entry sets no condition.
    row.op->addItem(QString(), -1);
    for (FilterOperator op : operatorsOf(kind_))
        row.op->addItem(filterOperatorText(op), int(op));
    const auto valueBox = [&](const QString& name) {
        auto* box = new QComboBox(this);
        box->setObjectName(name);
        box->setEditable(true);
        box->addItems(values);
        // Index -1 leaves the edit text empty instead of showing the first value.
        box->setCurrentIndex(-1);
        box->setMinimumContentsLength(14);
        return box;
    };
    row.value = valueBox(QStringLiteral("filterValue") + suffix);
    row.andLabel = new QLabel(texts::text(texts::kFilterAndCaption), this);
    row.value2 = valueBox(QStringLiteral("filterValue") + suffix + QStringLiteral("To"));
    // The lambda captures the row index; the direct call then sets the row's starting state.
    connect(row.op, &QComboBox::currentIndexChanged, this, [this, condition] { updateRow(condition); });
    updateRow(condition);
}

void CustomFilterDialog::updateRow(int condition)
{
    const Row& row = rows_[condition];
    const std::optional<FilterOperator> op = selectedOperator(condition);
    row.value->setEnabled(op && takesOperand(*op));
    const bool two = op && takesTwoOperands(*op);
    row.andLabel->setVisible(two);
    row.value2->setVisible(two);
}

void CustomFilterDialog::setOperator(int condition, std::optional<FilterOperator> op)
{
    QComboBox* box = rows_[condition].op;
    // findData gives -1 for an operator this column kind does not offer; max turns that into entry
    // 0, so the row shows no condition.
    box->setCurrentIndex(std::max(0, box->findData(op ? int(*op) : -1)));
}

std::optional<FilterOperator> CustomFilterDialog::selectedOperator(int condition) const
{
    const int code = rows_[condition].op->currentData().toInt();
    if (code < 0)
        return std::nullopt;
    return FilterOperator(code);
}

std::optional<QVariant> CustomFilterDialog::operandOf(const QString& typed) const
{
    const QString text = typed.trimmed();
    switch (kind_) {
    case OperandKind::Text:
        return QVariant(text);
    case OperandKind::Number: {
        QString digits = text;
        // Ordinary and no-break spaces are removed, so "1 250,5" reads as 1250.5 in the Russian
        // locale; if that fails, the C locale is tried, so "1250.5" also works.
        digits.remove(QLatin1Char(' ')).remove(QChar(0x00A0));
        bool ok = false;
        double number = russian().toDouble(digits, &ok);
        if (!ok)
            number = QLocale::c().toDouble(digits, &ok);
        return ok ? std::optional<QVariant>(number) : std::nullopt;
    }
    case OperandKind::Date: {
        // The two-digit day and month form is tried first, then the form with one-digit day and
        // month.
        QDate date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (!date.isValid())
            date = QDate::fromString(text, QStringLiteral("d.M.yyyy"));
        return date.isValid() ? std::optional<QVariant>(date) : std::nullopt;
    }
    }
    // Reached only when kind_ holds a value outside the enum.
    return std::nullopt;
}

QString CustomFilterDialog::textOf(const QVariant& operand) const
{
    switch (kind_) {
    case OperandKind::Number:
        // Up to 15 significant digits with a decimal comma and no grouping: 1250.5 becomes
        // "1250,5", which operandOf reads back.
        return russian().toString(operand.toDouble(), 'g', 15);
    case OperandKind::Date:
        return operand.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case OperandKind::Text:
        break;
    }
    return operand.toString();
}

void CustomFilterDialog::loadFilter(const ColumnFilter& filter)
{
    // Only a Conditions filter is loaded; any other kind leaves both rows at "no condition".
    if (filter.kind != ColumnFilter::Kind::Conditions)
        return;
    // At most two conditions are loaded; any further ones are ignored.
    for (int c = 0; c < 2 && c < int(filter.conditions.size()); ++c) {
        const FilterCondition& condition = filter.conditions[std::size_t(c)];
        setOperator(c, condition.op);
        if (takesList(condition.op)) {
            QStringList texts;
            for (const QVariant& listed : condition.operands)
                texts << textOf(listed);
            // List operands are written joined by "; ", the form that accept() splits again.
            rows_[c].value->setEditText(texts.join(QString(kListSeparator) + u' '));
        } else {
            rows_[c].value->setEditText(condition.operand.isValid() ? textOf(condition.operand) : QString());
        }
        // The second value is filled even when its box is hidden, so switching to a two-value
        // operator shows it.
        rows_[c].value2->setEditText(condition.operand2.isValid() ? textOf(condition.operand2) : QString());
    }
    (filter.orConditions ? or_ : and_)->setChecked(true);
}

void CustomFilterDialog::accept()
{
    // result keeps its default kind unless at least one condition is added below.
    ColumnFilter result;
    for (int c = 0; c < 2; ++c) {
        const std::optional<FilterOperator> op = selectedOperator(c);
        if (!op)
            continue;
        FilterCondition condition;
        condition.op = *op;
        // Pairs each value box with the operand it fills, so the loop below works by index.
        const std::pair<QComboBox*, QVariant*> operands[] = {{rows_[c].value, &condition.operand},
                                                             {rows_[c].value2, &condition.operand2}};
        if (takesList(*op)) {
            // Empty and blank parts are skipped, so "1; 2;;" gives two operands; a list with no
            // parts still adds its condition, with no operands.
            for (const QString& part : rows_[c].value->currentText().split(kListSeparator, Qt::SkipEmptyParts)) {
                if (part.trimmed().isEmpty())
                    continue;
                const std::optional<QVariant> operand = operandOf(part);
                if (!operand) {
                    ui::showMessage(texts::text(texts::kFilterDialogInvalidValue));
                    rows_[c].value->setFocus();
                    return;
                }
                condition.operands.push_back(*operand);
            }
            result.conditions.push_back(condition);
            continue;
        }
        // needed is 0 for operators without operands, 2 for two-value operators such as "между",
        // and 1 otherwise.
        const int needed = !takesOperand(*op) ? 0 : takesTwoOperands(*op) ? 2 : 1;
        for (int i = 0; i < needed; ++i) {
            const std::optional<QVariant> operand = operandOf(operands[i].first->currentText());
            if (!operand) {
                ui::showMessage(texts::text(texts::kFilterDialogInvalidValue));
                operands[i].first->setFocus();
                return;
            }
            *operands[i].second = *operand;
        }
        result.conditions.push_back(condition);
    }
    if (!result.conditions.empty()) {
        result.kind = ColumnFilter::Kind::Conditions;
        result.orConditions = or_->isChecked();
    }
    // filter_ changes only here, after every row has been read, so an early return keeps the
    // previous filter.
    filter_ = result;
    QDialog::accept();
}

} // namespace platform::grid
