#include "platform/pivot/pivotfilter.h"

#include "platform/pivot/pivotfield.h"

#include <algorithm>

namespace platform::pivot {

struct PivotFilter::Node
{
    enum class Kind
    {
        Compare,
        In,
        IsNull,
        And,
        Or,
        Not,
    };
    Kind kind;
    const PivotField* field = nullptr;
    Op op = Op::Equal;
    // Compare: one value; In: the list, sorted for binary search.
    std::vector<PivotValue> values;
    std::vector<PivotFilter> parts;
};

namespace {

bool holds(PivotFilter::Op op, int order)
{
    switch (op) {
    case PivotFilter::Op::Equal:
        return order == 0;
    case PivotFilter::Op::NotEqual:
        return order != 0;
    case PivotFilter::Op::Less:
        return order < 0;
    case PivotFilter::Op::LessOrEqual:
        return order <= 0;
    case PivotFilter::Op::Greater:
        return order > 0;
    case PivotFilter::Op::GreaterOrEqual:
        return order >= 0;
    }
    return false;
}

} // namespace

PivotFilter PivotFilter::compare(const PivotField& field, Op op, PivotValue value)
{
    auto node = std::make_shared<Node>(Node{Node::Kind::Compare, &field, op, {std::move(value)}, {}});
    return PivotFilter(std::move(node));
}

PivotFilter PivotFilter::in(const PivotField& field, std::vector<PivotValue> values)
{
    std::sort(values.begin(), values.end());
    auto node = std::make_shared<Node>(Node{Node::Kind::In, &field, Op::Equal, std::move(values), {}});
    return PivotFilter(std::move(node));
}

PivotFilter PivotFilter::isNull(const PivotField& field)
{
    return PivotFilter(std::make_shared<Node>(Node{Node::Kind::IsNull, &field, Op::Equal, {}, {}}));
}

PivotFilter PivotFilter::allOf(std::vector<PivotFilter> parts)
{
    return PivotFilter(
        std::make_shared<Node>(Node{Node::Kind::And, nullptr, Op::Equal, {}, std::move(parts)}));
}

PivotFilter PivotFilter::anyOf(std::vector<PivotFilter> parts)
{
    return PivotFilter(
        std::make_shared<Node>(Node{Node::Kind::Or, nullptr, Op::Equal, {}, std::move(parts)}));
}

PivotFilter PivotFilter::negate(PivotFilter part)
{
    return PivotFilter(
        std::make_shared<Node>(Node{Node::Kind::Not, nullptr, Op::Equal, {}, {std::move(part)}}));
}

bool PivotFilter::matches(int record) const
{
    if (!node_)
        return true;
    const Node& n = *node_;
    switch (n.kind) {
    case Node::Kind::Compare: {
        const PivotValue v = n.field->GetValueByRecordIndex(record);
        // A comparison with an empty value holds for nothing but (in)equality with empty.
        if (v.isNull() || n.values.front().isNull()) {
            const bool same = v.isNull() && n.values.front().isNull();
            return n.op == Op::Equal ? same : n.op == Op::NotEqual ? !same : false;
        }
        return holds(n.op, PivotValue::compare(v, n.values.front()));
    }
    case Node::Kind::In:
        return std::binary_search(n.values.begin(), n.values.end(), n.field->GetValueByRecordIndex(record));
    case Node::Kind::IsNull:
        return n.field->isNullAt(record) || !n.field->isBound();
    case Node::Kind::And:
        return std::all_of(n.parts.begin(), n.parts.end(),
                           [&](const PivotFilter& p) { return p.matches(record); });
    case Node::Kind::Or:
        return std::any_of(n.parts.begin(), n.parts.end(),
                           [&](const PivotFilter& p) { return p.matches(record); });
    case Node::Kind::Not:
        return !n.parts.front().matches(record);
    }
    return true;
}

bool PivotFilter::uses(const PivotField& field) const
{
    if (!node_)
        return false;
    if (node_->field == &field)
        return true;
    return std::any_of(node_->parts.begin(), node_->parts.end(),
                       [&](const PivotFilter& p) { return p.uses(field); });
}

} // namespace platform::pivot
