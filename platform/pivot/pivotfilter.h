#pragma once

#include "platform/filter/filteroperator.h"
#include "platform/pivot/pivotvalue.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::pivot {

class GroupIndex;
class PivotField;
class CompiledPivotFilter;

// A condition of the filter builder on a field's group values, as the user sees
// them: the operator and its operands (none, one, two bounds or a list). Operands
// are group values; a text operand against values that are no texts (ids shown
// with their names) compares with the shown text, and the text operators always
// read the shown text.
struct PivotCondition
{
    filter::Operator op = filter::Operator::Equal;
    std::vector<PivotValue> operands;
};

// The prefilter of a cross-tab: a condition over the fields' values that a record must
// meet to take part at all, before any grouping. Built in code from comparisons, value
// lists and null tests joined by AND, OR and NOT; an empty expression lets everything
// through. Values are compared as the fields read them (GetValueByRecordIndex).
class PivotFilter
{
public:
    enum class Op
    {
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
    };

    PivotFilter() = default;

    static PivotFilter compare(const PivotField& field, Op op, PivotValue value);
    static PivotFilter in(const PivotField& field, std::vector<PivotValue> values);
    static PivotFilter isNull(const PivotField& field);
    static PivotFilter allOf(std::vector<PivotFilter> parts);
    static PivotFilter anyOf(std::vector<PivotFilter> parts);
    static PivotFilter negate(PivotFilter part);
    // A builder's condition, tested on the field's group values.
    static PivotFilter condition(const PivotField& field, PivotCondition condition);

    bool isEmpty() const { return !node_; }
    // Whether `record` meets the condition (true for an empty expression).
    bool matches(int record) const;
    // Whether the expression reads `field`.
    bool uses(const PivotField& field) const;

    // The expression made ready for one computation over the current source: each
    // builder condition becomes a table over its field's group ordinals, decided
    // once per group value (periods counted from `today`).
    using IndexOf = std::function<const GroupIndex&(const PivotField&)>;
    CompiledPivotFilter compile(const IndexOf& indexOf, const QDate& today) const;

    struct Node;

private:
    friend class CompiledPivotFilter;
    explicit PivotFilter(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

    std::shared_ptr<const Node> node_;
};

// Whether a group value shown as `text` meets `condition` on `today`.
bool conditionHolds(const PivotCondition& condition, const PivotValue& value, const QString& text,
                    const QDate& today);

// A prefilter ready to test records, by PivotFilter::compile. Reads the group
// indexes it was compiled over, which must outlive it.
class CompiledPivotFilter
{
public:
    CompiledPivotFilter() = default;

    bool isEmpty() const { return nodes_.empty(); }
    bool matches(int record) const { return nodes_.empty() || matches(0, record); }

private:
    friend class PivotFilter;

    struct Node
    {
        const PivotFilter::Node* source = nullptr; // the comparisons, lists and null tests
        const GroupIndex* index = nullptr;         // a builder condition: its field's groups
        std::vector<std::uint8_t> passes;          // ... and which of them pass
        std::vector<int> parts;                    // And, Or, Not: the nodes of the parts
    };

    int add(const PivotFilter& filter, const PivotFilter::IndexOf& indexOf, const QDate& today);
    bool matches(int node, int record) const;

    std::vector<Node> nodes_;
};

} // namespace platform::pivot
