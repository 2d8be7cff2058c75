#pragma once

#include "platform/pivot/pivotvalue.h"

#include <memory>
#include <vector>

namespace platform::pivot {

class PivotField;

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

    bool isEmpty() const { return !node_; }
    // Whether `record` meets the condition (true for an empty expression).
    bool matches(int record) const;
    // Whether the expression reads `field`.
    bool uses(const PivotField& field) const;

    struct Node;

private:
    explicit PivotFilter(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

    std::shared_ptr<const Node> node_;
};

} // namespace platform::pivot
