/*
 * Decides which source records take part in a pivot computation, by testing each record against a
 * shared, immutable tree of filter nodes. PivotFilter builds the tree through its static
 * factories, and matches walks it directly, one record at a time. compile flattens the same tree
 * into CompiledPivotFilter's node vector with the root at position 0. In that flattened form, each
 * builder condition becomes a per-group pass table that is decided once per group value. Leaf
 * comparisons, lists and null tests are still read from the source nodes, so the compiled filter
 * relies on the PivotFilter tree outliving it.
 */
#include "platform/pivot/pivotfilter.h"

#include "platform/filter/textpattern.h"
#include "platform/pivot/groupindex.h"
#include "platform/pivot/pivotfield.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <optional>

namespace platform::pivot {

// One node of a filter expression. Which fields are read depends on kind: field and op for leaves,
// values for Compare and In, parts for And, Or and Not, and condition for Condition.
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
        Condition,
    };
    Kind kind;
    const PivotField* field = nullptr;
    Op op = Op::Equal;
    // Compare: one value; In: the list, sorted for binary search.
    std::vector<PivotValue> values;
    std::vector<PivotFilter> parts;
    PivotCondition condition;
};

namespace {

// Turns a three-way comparison result (negative, zero or positive) into the truth of op, for
// example order -1 with LessOrEqual gives true.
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
    // Aggregate order is kind, field, op, values, parts, while condition keeps its default. The
    // field is held by address, so it must outlive the filter.
    auto node = std::make_shared<Node>(Node{Node::Kind::Compare, &field, op, {std::move(value)}, {}});
    return PivotFilter(std::move(node));
}

PivotFilter PivotFilter::in(const PivotField& field, std::vector<PivotValue> values)
{
    // Sorting is what lets leafMatches use binary_search on the list; duplicate values do no harm.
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
    // Parts are kept as they are, including empty ones; an And with no parts matches every record.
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
    // A Not node always holds exactly one part, which matches reads through front().
    return PivotFilter(
        std::make_shared<Node>(Node{Node::Kind::Not, nullptr, Op::Equal, {}, {std::move(part)}}));
}

PivotFilter PivotFilter::condition(const PivotField& field, PivotCondition condition)
{
    auto node = std::make_shared<Node>(Node{Node::Kind::Condition, &field, Op::Equal, {}, {}});
    // The condition is set after construction because the aggregate initializer above stops at
    // parts.
    node->condition = std::move(condition);
    return PivotFilter(std::move(node));
}

namespace {

// A comparison, a list or a null test on a record's value.
bool leafMatches(const PivotFilter::Node& n, int record);

} // namespace

bool PivotFilter::matches(int record) const
{
    // The default-constructed filter has no node and lets every record through.
    if (!node_)
        return true;
    const Node& n = *node_;
    switch (n.kind) {
    case Node::Kind::Compare:
    case Node::Kind::In:
    case Node::Kind::IsNull:
        return leafMatches(n, record);
    case Node::Kind::And:
        return std::all_of(n.parts.begin(), n.parts.end(),
                           [&](const PivotFilter& p) { return p.matches(record); });
    case Node::Kind::Or:
        return std::any_of(n.parts.begin(), n.parts.end(),
                           [&](const PivotFilter& p) { return p.matches(record); });
    case Node::Kind::Not:
        // An empty part matches everything, so its negation matches nothing.
        return !n.parts.front().matches(record);
    case Node::Kind::Condition: {
        // Uncompiled, a condition reads the record's own value and its plain text.
        const PivotValue v = n.field->GetValueByRecordIndex(record);
        // Each call re-reads the current date, so period conditions here can change across
        // midnight; the compiled form fixes `today` instead.
        return conditionHolds(n.condition, v, n.field->groupValueDisplayText(v), QDate::currentDate());
    }
    }
    return true;
}

namespace {

bool leafMatches(const PivotFilter::Node& n, int record)
{
    using Op = PivotFilter::Op;
    using Kind = PivotFilter::Node::Kind;
    switch (n.kind) {
    case Kind::Compare: {
        const PivotValue v = n.field->GetValueByRecordIndex(record);
        // A comparison with an empty value holds for nothing but (in)equality with empty.
        if (v.isNull() || n.values.front().isNull()) {
            const bool same = v.isNull() && n.values.front().isNull();
            // For example, an empty value under NotEqual with operand 5 gives true, and under Less
            // gives false, whatever the order of the two.
            return n.op == Op::Equal ? same : n.op == Op::NotEqual ? !same : false;
        }
        return holds(n.op, PivotValue::compare(v, n.values.front()));
    }
    case Kind::In:
        return std::binary_search(n.values.begin(), n.values.end(), n.field->GetValueByRecordIndex(record));
    case Kind::IsNull:
        // A field that is not bound counts as null for every record.
        return n.field->isNullAt(record) || !n.field->isBound();
    default:
        return true;
    }
}

// The order of a group value against an operand: a text operand against a value that
// is no text compares with the value's shown text, in the Russian order with case
// ignored; nullopt when the two cannot be compared (a text against a number).
std::optional<int> orderOf(const PivotValue& value, const QString& text, const PivotValue& operand)
{
    if (operand.isText() || value.isText()) {
        // The collator is built once per thread on first use and then reused by every later call
        // on that thread.
        thread_local const QCollator collator = [] {
            QCollator c{QLocale(QLocale::Russian, QLocale::Russia)};
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }();
        const QString left = value.isText() ? value.textValue() : text;
        const QString right = operand.isText() ? operand.textValue() : operand.toDisplayText();
        return collator.compare(left, right);
    }
    // Neither side is text at this point, and an empty operand has no order against a value.
    if (operand.isNull())
        return std::nullopt;
    return PivotValue::compare(value, operand);
}

} // namespace

bool conditionHolds(const PivotCondition& c, const PivotValue& value, const QString& text, const QDate& today)
{
    using filter::Operator;
    // The checks run in a fixed order. IsNull is the only test that an empty value can pass, and
    // IsNotNull passes every value that is not empty.
    if (c.op == Operator::IsNull)
        return value.isNull();
    if (value.isNull())
        return false;
    if (c.op == Operator::IsNotNull)
        return true;
    if (filter::isPeriod(c.op))
        return filter::periodDays(c.op, today).contains(value.toDate());
    if (c.operands.empty())
        return false;
    const QString word = c.operands.front().isText() ? c.operands.front().textValue()
                                                      : c.operands.front().toDisplayText();
    // Operators that partOfTextHolds decides on the shown text return here; for all others it
    // yields nothing and evaluation goes on.
    if (const std::optional<bool> part = filter::partOfTextHolds(c.op, text, word))
        return *part;
    switch (c.op) {
    case Operator::Like:
        return filter::TextPattern(word).matches(text);
    case Operator::NotLike:
        return !filter::TextPattern(word).matches(text);
    case Operator::InList:
    case Operator::NotInList: {
        const bool listed = std::any_of(c.operands.begin(), c.operands.end(), [&](const PivotValue& operand) {
            const std::optional<int> order = orderOf(value, text, operand);
            return order && *order == 0;
        });
        // A list entry counts only when its order is exactly 0; operands that cannot be ordered
        // are skipped.
        return c.op == Operator::InList ? listed : !listed;
    }
    case Operator::Between:
    case Operator::NotBetween: {
        if (c.operands.size() < 2)
            return false;
        const std::optional<int> first = orderOf(value, text, c.operands[0]);
        const std::optional<int> second = orderOf(value, text, c.operands[1]);
        if (!first || !second)
            return false;
        // The bounds in either order.
        const bool inside = (*first >= 0 && *second <= 0) || (*first <= 0 && *second >= 0);
        return c.op == Operator::Between ? inside : !inside;
    }
    default:
        break;
    }
    const std::optional<int> order = orderOf(value, text, c.operands.front());
    // When no order exists, only NotEqual holds.
    if (!order)
        return c.op == Operator::NotEqual;
    switch (c.op) {
    case Operator::Equal: return *order == 0;
    case Operator::NotEqual: return *order != 0;
    case Operator::Less: return *order < 0;
    case Operator::LessEqual: return *order <= 0;
    case Operator::Greater: return *order > 0;
    case Operator::GreaterEqual: return *order >= 0;
    default: return false;
    }
}

CompiledPivotFilter PivotFilter::compile(const IndexOf& indexOf, const QDate& today) const
{
    CompiledPivotFilter compiled;
    // An empty filter compiles to no nodes, and the compiled matches then passes every record.
    if (node_)
        compiled.add(*this, indexOf, today);
    return compiled;
}

int CompiledPivotFilter::add(const PivotFilter& filter, const PivotFilter::IndexOf& indexOf, const QDate& today)
{
    const PivotFilter::Node& n = *filter.node_;
    // The node's slot is reserved before its parts are added, so the root lands at 0. The code
    // writes through nodes_[at] rather than a held reference because the recursive adds grow the
    // vector.
    const int at = static_cast<int>(nodes_.size());
    nodes_.emplace_back();
    nodes_[at].source = &n;
    if (n.kind == PivotFilter::Node::Kind::Condition) {
        const GroupIndex& index = indexOf(*n.field);
        // One byte per group ordinal; the condition is decided once per distinct group value
        // instead of once per record.
        std::vector<std::uint8_t> passes(static_cast<std::size_t>(index.size()));
        for (int ordinal = 0; ordinal < index.size(); ++ordinal) {
            const PivotValue& value = index.value(ordinal);
            passes[static_cast<std::size_t>(ordinal)] =
                conditionHolds(n.condition, value, n.field->groupValueDisplayText(value), today) ? 1 : 0;
        }
        nodes_[at].index = &index;
        nodes_[at].passes = std::move(passes);
        return at;
    }
    std::vector<int> parts;
    for (const PivotFilter& part : n.parts)
        if (part.node_)
            parts.push_back(add(part, indexOf, today));
    nodes_[at].parts = std::move(parts);
    return at;
}

bool CompiledPivotFilter::matches(int node, int record) const
{
    const Node& n = nodes_[static_cast<std::size_t>(node)];
    using Kind = PivotFilter::Node::Kind;
    switch (n.source->kind) {
    case Kind::Condition:
        // Maps the record to its group ordinal in the field's index and reads that group's
        // precomputed verdict.
        return n.passes[static_cast<std::size_t>(n.index->ordinalAt(record))] != 0;
    case Kind::And:
        return std::all_of(n.parts.begin(), n.parts.end(), [&](int p) { return matches(p, record); });
    case Kind::Or:
        return std::any_of(n.parts.begin(), n.parts.end(), [&](int p) { return matches(p, record); });
    case Kind::Not:
        // A Not left without parts passes every record.
        return n.parts.empty() || !matches(n.parts.front(), record);
    default:
        // Compare, In and IsNull are tested on the source node, exactly as matches does
        // uncompiled.
        return leafMatches(*n.source, record);
    }
}

bool PivotFilter::uses(const PivotField& field) const
{
    if (!node_)
        return false;
    // Only leaf and condition nodes carry a field; And, Or and Not have none and are decided by
    // their parts.
    if (node_->field == &field)
        return true;
    return std::any_of(node_->parts.begin(), node_->parts.end(),
                       [&](const PivotFilter& p) { return p.uses(field); });
}

} // namespace platform::pivot
