#pragma once

#include "platform/pivot/pivotfilter.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace platform::pivot {

class PivotEngine;
class PivotField;

// What the filter builder edits: a root group of conditions and groups, each group
// joining its items with "И", "ИЛИ", "И НЕ" or "ИЛИ НЕ". Conditions name their field
// by its name (prefilterFieldKey), so a tree outlives a reload of the cross-tab's records and can be
// saved to a filter file and read back.
struct PrefilterCondition
{
    QString fieldName;
    PivotCondition condition;
};

struct PrefilterItem;

struct PrefilterGroup
{
    enum class Join
    {
        And,
        Or,
        NotAnd, // none but not all: the negation of the items joined by AND
        NotOr,  // none of the items
    };
    Join join = Join::And;
    std::vector<PrefilterItem> items;

    bool isEmpty() const;
};

struct PrefilterItem
{
    // A condition, or (when group holds a value) a group of its own.
    PrefilterCondition condition;
    std::optional<PrefilterGroup> group;

    bool isGroup() const { return group.has_value(); }
};

// How a tree names a field: its name, or its caption for a field that has none.
QString prefilterFieldKey(const PivotField& field);
const PivotField* prefilterField(const PivotEngine& engine, const QString& key);

// The cross-tab's prefilter for the tree: conditions on fields the engine lacks and
// empty groups are left out; an empty tree gives the empty filter.
PivotFilter toPivotFilter(const PrefilterGroup& root, const PivotEngine& engine);

// A filter file's contents ("*.flt") and back; nullopt for a file that holds no tree.
QByteArray toFilterFile(const PrefilterGroup& root);
std::optional<PrefilterGroup> fromFilterFile(const QByteArray& bytes);

} // namespace platform::pivot
