#pragma once

#include "platform/pivot/prefiltertree.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform::pivot {

class PivotEngine;
class PivotField;

// The filter builder ("Построитель Фильтра") that the prefilter bar's "ПреФильт..."
// opens: a tree of conditions on the cross-tab's fields, joined in groups by "И",
// "ИЛИ", "И НЕ" or "ИЛИ НЕ". Each condition takes a field, an operator (the
// comparisons, between, in a list, the LIKE and text patterns, blanks, and for dates
// the periods counted from today) and its values, typed or chosen among the field's
// values as the cross-tab shows them. The tree can be saved to a filter file and
// opened from one.
class FilterBuilderDialog : public QDialog
{
    Q_OBJECT
public:
    FilterBuilderDialog(const PivotEngine& engine, const PrefilterGroup& tree, QWidget* parent = nullptr);

    // The tree as the widgets stand.
    PrefilterGroup tree() const;

    // For code and tests that build a filter as the user does: the root group's
    // item, and the rows' controls by their item.
    QTreeWidget* treeWidget() const { return tree_; }
    QTreeWidgetItem* rootItem() const { return root_; }
    QTreeWidgetItem* addCondition(QTreeWidgetItem* group);
    QTreeWidgetItem* addGroup(QTreeWidgetItem* group);
    void removeRow(QTreeWidgetItem* item);
    void clearAll();
    QComboBox* joinBox(QTreeWidgetItem* group) const;
    QComboBox* fieldBox(QTreeWidgetItem* condition) const;
    QComboBox* operatorBox(QTreeWidgetItem* condition) const;
    QComboBox* valueBox(QTreeWidgetItem* condition, int operand = 0) const;
    // Chooses an operator by value, as picking its text does.
    void setOperator(QTreeWidgetItem* condition, filter::Operator op);

    void openFilterFile();
    void saveFilterFile();

signals:
    // "Применить": the tree as it stands, for the cross-tab to filter by while the
    // builder stays open.
    void applied(const platform::pivot::PrefilterGroup& tree);

private:
    struct Row;

    void buildGroupRow(QTreeWidgetItem* item, bool root);
    void buildConditionRow(QTreeWidgetItem* item);
    void fillOperators(QTreeWidgetItem* condition);
    void updateOperands(QTreeWidgetItem* condition);
    void fillValues(QComboBox* box, const PivotField* field) const;
    void load(QTreeWidgetItem* group, const PrefilterGroup& tree);
    void readGroup(const QTreeWidgetItem* item, PrefilterGroup& out) const;
    const PivotField* fieldOf(const QTreeWidgetItem* condition) const;
    std::vector<PivotValue> operandsOf(const QTreeWidgetItem* condition) const;
    void updateFooter();

    const PivotEngine& engine_;
    QTreeWidget* tree_;
    QTreeWidgetItem* root_;
    QLabel* footer_;
};

// The prefilter as the bar shows it: "[Склад] равно 'Магазин №1' И ([Сумма] больше
// 100 ИЛИ [Товар] похоже на '%мука%')".
QString describePrefilter(const PrefilterGroup& tree, const PivotEngine& engine);

// The value a typed text stands for among a field's values: the value shown with
// that text, else a date, a number or the text itself as the field's values are.
PivotValue operandFromText(const QString& text, const PivotField& field);
// How an operand is shown in a value box: the field's text for its values.
QString operandText(const PivotValue& value, const PivotField& field);

} // namespace platform::pivot
