/*
 * Turns the filter builder's tree into the engine's PivotFilter, and writes the tree to a JSON
 * filter file and reads it back. groupFilter walks groups recursively, dropping conditions on
 * fields the engine does not have and parts that come out empty. groupToJson and groupFromJson
 * mirror each other's layout, with valueToJson and valueFromJson keeping each operand's type.
 * Fields are matched by prefilterFieldKey, both when a tree is resolved against the engine and
 * when the dialog offers fields.
 */
#include "platform/pivot/prefiltertree.h"

#include "platform/pivot/pivotengine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace platform::pivot {

namespace {

// Each item becomes one part, and a lone part is used as is, so a one-condition group under Or
// equals that condition. NotAnd and NotOr wrap the joined part in a negation. A group whose parts
// are all dropped yields the empty filter, which its parent then drops in turn.
PivotFilter groupFilter(const PrefilterGroup& group, const PivotEngine& engine)
{
    std::vector<PivotFilter> parts;
    for (const PrefilterItem& item : group.items) {
        PivotFilter part;
        if (item.isGroup()) {
            part = groupFilter(*item.group, engine);
        } else if (const PivotField* field = prefilterField(engine, item.condition.fieldName)) {
            part = PivotFilter::condition(*field, item.condition.condition);
        }
        if (!part.isEmpty())
            parts.push_back(std::move(part));
    }
    if (parts.empty())
        return {};
    using Join = PrefilterGroup::Join;
    const bool any = group.join == Join::Or || group.join == Join::NotOr;
    PivotFilter joined = parts.size() == 1 ? std::move(parts.front())
                         : any             ? PivotFilter::anyOf(std::move(parts))
                                           : PivotFilter::allOf(std::move(parts));
    if (group.join == Join::NotAnd || group.join == Join::NotOr)
        return PivotFilter::negate(std::move(joined));
    return joined;
}

// Values in the file keep their type, so a goods id stays a number and a date a date.
QJsonObject valueToJson(const PivotValue& v)
{
    // Integers, money and date-time stamps are written as decimal strings, so all 64 bits survive
    // where a JSON double would round them. Dates go out as ISO text of their calendar date.
    QJsonObject o;
    switch (v.type()) {
    case PivotValue::Type::Null: o[u"t"] = QStringLiteral("null"); break;
    case PivotValue::Type::Integer: o[u"t"] = QStringLiteral("int"); o[u"v"] = QString::number(v.raw()); break;
    case PivotValue::Type::Real: o[u"t"] = QStringLiteral("real"); o[u"v"] = v.toReal(); break;
    case PivotValue::Type::Money: o[u"t"] = QStringLiteral("money"); o[u"v"] = QString::number(v.raw()); break;
    case PivotValue::Type::Boolean: o[u"t"] = QStringLiteral("bool"); o[u"v"] = v.raw() != 0; break;
    case PivotValue::Type::Date: o[u"t"] = QStringLiteral("date"); o[u"v"] = v.toDate().toString(Qt::ISODate); break;
    case PivotValue::Type::DateTime:
        o[u"t"] = QStringLiteral("datetime");
        o[u"v"] = QString::number(v.raw());
        break;
    case PivotValue::Type::Text: o[u"t"] = QStringLiteral("text"); o[u"v"] = v.textValue(); break;
    }
    return o;
}

// Returns nullopt for an unknown type tag or for a "v" of the wrong kind. Example:
// {"t":"int","v":"12x"} fails toLongLong, and a text whose "v" is not a string is rejected. A null
// ignores "v".
std::optional<PivotValue> valueFromJson(const QJsonObject& o)
{
    const QString t = o[u"t"].toString();
    const QJsonValue v = o[u"v"];
    bool ok = true;
    if (t == u"null")
        return PivotValue();
    if (t == u"int") {
        const qlonglong n = v.toString().toLongLong(&ok);
        return ok ? std::optional(PivotValue::integer(n)) : std::nullopt;
    }
    if (t == u"real")
        return v.isDouble() ? std::optional(PivotValue::real(v.toDouble())) : std::nullopt;
    if (t == u"money") {
        const qlonglong raw = v.toString().toLongLong(&ok);
        return ok ? std::optional(PivotValue::money(format::Money::fromRaw(raw))) : std::nullopt;
    }
    if (t == u"bool")
        return v.isBool() ? std::optional(PivotValue::boolean(v.toBool())) : std::nullopt;
    if (t == u"date") {
        const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
        return d.isValid() ? std::optional(PivotValue::date(d)) : std::nullopt;
    }
    if (t == u"datetime") {
        const qlonglong stamp = v.toString().toLongLong(&ok);
        return ok ? std::optional(PivotValue::dateTimeStamp(stamp)) : std::nullopt;
    }
    if (t == u"text" && v.isString())
        return PivotValue::text(v.toString());
    return std::nullopt;
}

// kOperatorCount counts the operators up to Future, the range of integers groupFromJson accepts as
// an operator.
constexpr int kJoinCount = 4;
constexpr int kOperatorCount = static_cast<int>(filter::Operator::Future) + 1;

// Join and operator are stored as their enum integers, so the meaning of saved files depends on
// the order of those enums.
QJsonObject groupToJson(const PrefilterGroup& group)
{
    QJsonArray items;
    for (const PrefilterItem& item : group.items) {
        if (item.isGroup()) {
            items.append(QJsonObject{{QStringLiteral("group"), groupToJson(*item.group)}});
            continue;
        }
        QJsonArray operands;
        for (const PivotValue& v : item.condition.condition.operands)
            operands.append(valueToJson(v));
        items.append(QJsonObject{{QStringLiteral("field"), item.condition.fieldName},
                                 {QStringLiteral("operator"), static_cast<int>(item.condition.condition.op)},
                                 {QStringLiteral("operands"), operands}});
    }
    return {{QStringLiteral("join"), static_cast<int>(group.join)}, {QStringLiteral("items"), items}};
}

// Depth is bounded: a file is outside input.
std::optional<PrefilterGroup> groupFromJson(const QJsonObject& o, int depth)
{
    // Any malformed item rejects the whole tree rather than being skipped. The limit of 32 nesting
    // levels bounds the recursion for deeply nested files.
    if (depth > 32 || !o[u"join"].isDouble() || !o[u"items"].isArray())
        return std::nullopt;
    const int join = o[u"join"].toInt(-1);
    if (join < 0 || join >= kJoinCount)
        return std::nullopt;
    PrefilterGroup group;
    group.join = static_cast<PrefilterGroup::Join>(join);
    for (const QJsonValue& entry : o[u"items"].toArray()) {
        const QJsonObject item = entry.toObject();
        PrefilterItem out;
        // An item with a "group" key is read as a group, whatever condition keys it also has.
        if (item.contains(u"group")) {
            std::optional<PrefilterGroup> inner = groupFromJson(item[u"group"].toObject(), depth + 1);
            if (!inner)
                return std::nullopt;
            out.group = std::move(*inner);
        } else {
            const int op = item[u"operator"].toInt(-1);
            if (!item[u"field"].isString() || op < 0 || op >= kOperatorCount || !item[u"operands"].isArray())
                return std::nullopt;
            out.condition.fieldName = item[u"field"].toString();
            out.condition.condition.op = static_cast<filter::Operator>(op);
            for (const QJsonValue& operand : item[u"operands"].toArray()) {
                std::optional<PivotValue> v = valueFromJson(operand.toObject());
                if (!v)
                    return std::nullopt;
                out.condition.condition.operands.push_back(std::move(*v));
            }
        }
        group.items.push_back(std::move(out));
    }
    return group;
}

} // namespace

QString prefilterFieldKey(const PivotField& field)
{
    return field.name().isEmpty() ? field.caption() : field.name();
}

// Linear search in field order. The first field with the key wins, so two fields sharing a name,
// or a caption when nameless, resolve to the lower index.
const PivotField* prefilterField(const PivotEngine& engine, const QString& key)
{
    for (int i = 0; i < engine.fieldCount(); ++i)
        if (prefilterFieldKey(engine.field(i)) == key)
            return &engine.field(i);
    return nullptr;
}

// True only when no condition exists at any depth: for no items, or for items that are all empty
// groups. A group holding any condition, even one on a missing field, is not empty.
bool PrefilterGroup::isEmpty() const
{
    return std::all_of(items.begin(), items.end(),
                       [](const PrefilterItem& item) { return item.isGroup() && item.group->isEmpty(); });
}

PivotFilter toPivotFilter(const PrefilterGroup& root, const PivotEngine& engine)
{
    return groupFilter(root, engine);
}

QByteArray toFilterFile(const PrefilterGroup& root)
{
    QJsonObject file{{QStringLiteral("prefilter"), groupToJson(root)}};
    return QJsonDocument(file).toJson(QJsonDocument::Indented);
}

// A JSON error or a top level that is not an object gives nullopt. A missing "prefilter" also
// gives nullopt, because the empty object it yields has no "join".
std::optional<PrefilterGroup> fromFilterFile(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return groupFromJson(document.object()[u"prefilter"].toObject(), 0);
}

} // namespace platform::pivot
