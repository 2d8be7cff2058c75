#pragma once

#include "platform/grid/gridcolumn.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QRadioButton;
class QPushButton;

namespace platform::grid {

class TableView;

// The custom filter of a column ("Пользовательский фильтр"), opened by "(Настройка...)" in
// the column's filter drop-down: "Показать строки, где:" the column, then one or two
// conditions (an operator and a value, two values for "между") joined by "И" or "ИЛИ".
// Values are typed or chosen among the column's texts; number and date columns compare
// values, the others texts. OK with a value that does not read as the column's kind shows
// "Недопустимое значение" and keeps the dialog open. It opens with the column's current
// custom filter.
class CustomFilterDialog : public QDialog
{
    Q_OBJECT
public:
    // What the operands of a column's conditions are.
    enum class OperandKind
    {
        Text,
        Number,
        Date
    };

    CustomFilterDialog(TableView* view, GridColumn* column, QWidget* parent = nullptr);

    GridColumn* column() const { return column_; }
    OperandKind operandKind() const { return kind_; }
    // The filter the dialog stands for once accepted (Kind::None when no condition is set).
    const ColumnFilter& filter() const { return filter_; }

    // The widgets of condition 0 and 1, for code and tests that fill the dialog.
    QComboBox* operatorBox(int condition) const { return rows_[condition].op; }
    QComboBox* valueBox(int condition) const { return rows_[condition].value; }
    QComboBox* secondValueBox(int condition) const { return rows_[condition].value2; }
    QRadioButton* andButton() const { return and_; }
    QRadioButton* orButton() const { return or_; }
    // Chooses a condition's operator as the user does (nullopt: no condition).
    void setOperator(int condition, std::optional<FilterOperator> op);
    std::optional<FilterOperator> selectedOperator(int condition) const;

    void accept() override;

private:
    struct Row
    {
        QComboBox* op = nullptr;
        QComboBox* value = nullptr;
        QLabel* andLabel = nullptr;
        QComboBox* value2 = nullptr;
    };

    void buildRow(int condition, const QStringList& values);
    void updateRow(int condition);
    void loadFilter(const ColumnFilter& filter);
    std::optional<QVariant> operandOf(const QString& text) const;
    QString textOf(const QVariant& operand) const;

    GridColumn* column_;
    OperandKind kind_;
    Row rows_[2];
    QRadioButton* and_;
    QRadioButton* or_;
    ColumnFilter filter_;
};

// The Russian name of an operator, from the localization table.
QString filterOperatorText(FilterOperator op);

} // namespace platform::grid
