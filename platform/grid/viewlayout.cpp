/*
 * Builds the rows a grid view shows from a record source. rebuild keeps the record indices that
 * pass every active column filter, then orders them by one numeric key per record and column, with
 * the grouping columns first and then the sort columns. It splits the ordered records into nested
 * groups wherever a group key changes, and flattens the groups into header, data and footer rows.
 * Each group owns a contiguous range of records_, and a parent's child groups sit next to each
 * other in groups_. Every change to rows_ marks the record and group row lookup stale;
 * ensureRowIndex rebuilds it on the next query.
 */
#include "platform/grid/viewlayout.h"

#include "platform/grid/editproperties.h"
#include "platform/grid/gridcolumn.h"
#include "platform/grid/recordsource.h"
#include "platform/grid/rowfixing.h"

#include <QCollator>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <limits>
#include <numeric>

namespace platform::grid {

namespace {

// Minus infinity orders nulls before every finite key. Descending negation turns it into plus
// infinity, so nulls then come last.
constexpr double nullKey = -std::numeric_limits<double>::infinity();

double keyOfValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return nullKey;
    if (const std::optional<double> number = numericValue(value))
        return *number;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return double(value.toDate().toJulianDay());
    case QMetaType::QTime:
        return double(value.toTime().msecsSinceStartOfDay());
    case QMetaType::QDateTime:
        return double(value.toDateTime().toMSecsSinceEpoch());
    default:
        return value.toDouble();
    }
}

// Ranks each record's text among the distinct texts of the column, so only distinct texts are
// compared with the collator and equal texts share a rank. Example: texts "b", "a", "b" get codes
// b=0 and a=1; sorting gives byText [1, 0], so a ranks 0, b ranks 1, and the keys are [1, 0, 1].
std::vector<double> textRanks(const RecordSource& source, const GridColumn& column)
{
    const int count = source.recordCount();
    QHash<QString, int> codes;
    std::vector<QString> texts;
    std::vector<int> codeOfRecord(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        const QString text = cellText(source, column, r);
        auto it = codes.constFind(text);
        if (it == codes.constEnd()) {
            it = codes.insert(text, int(texts.size()));
            texts.push_back(text);
        }
        codeOfRecord[std::size_t(r)] = *it;
    }
    std::vector<int> byText(texts.size());
    std::iota(byText.begin(), byText.end(), 0);
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    std::sort(byText.begin(), byText.end(), [&](int a, int b) {
        return collator.compare(texts[std::size_t(a)], texts[std::size_t(b)]) < 0;
    });
    std::vector<double> rankOfCode(texts.size());
    for (std::size_t i = 0; i < byText.size(); ++i) {
        // An empty text is what a null shows: it orders first like a null value.
        rankOfCode[std::size_t(byText[i])] = texts[std::size_t(byText[i])].isEmpty() ? nullKey : double(i);
    }
    std::vector<double> keys(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r)
        keys[std::size_t(r)] = rankOfCode[std::size_t(codeOfRecord[std::size_t(r)])];
    return keys;
}

} // namespace

// A column without a field shows nothing. The editor's own text wins when displayText yields one;
// otherwise the source's display text is used.
QString cellText(const RecordSource& source, const GridColumn& column, int record)
{
    const int field = column.fieldIndex();
    if (field < 0)
        return {};
    if (const EditProperties* properties = column.properties()) {
        if (std::optional<QString> text = properties->displayText(source.value(record, field)))
            return *text;
    }
    return source.displayText(record, field);
}

// Chooses the key kind in this order: all nulls for a column without a field; text ranks when
// sorting by display text and the editor supplies its own text; the source's own keys when it
// fills them; text ranks for string fields; otherwise keyOfValue for each value.
std::vector<double> orderKeys(const RecordSource& source, const GridColumn& column)
{
    const int field = column.fieldIndex();
    const int count = source.recordCount();
    if (field < 0)
        return std::vector<double>(std::size_t(count), nullKey);
    const bool editorText = column.properties() && column.properties()->showsOwnText();
    if (column.sortsByDisplayText() && editorText)
        return textRanks(source, column);
    std::vector<double> keys;
    if (source.orderKeys(field, keys))
        return keys;
    if (source.field(field).isString())
        return textRanks(source, column);
    keys.resize(std::size_t(count));
    for (int r = 0; r < count; ++r)
        keys[std::size_t(r)] = keyOfValue(source.value(r, field));
    return keys;
}

// Invalidating the row index makes the next lookup rebuild it against the emptied rows.
void ViewLayout::clear()
{
    records_.clear();
    groups_.clear();
    groupNames_.clear();
    groupColumns_.clear();
    rows_.clear();
    groupLevels_ = 0;
    sourceRecords_ = 0;
    invalidateRowIndex();
}

void ViewLayout::rebuild(const RecordSource& source, const Spec& spec)
{
    clear();
    sourceRecords_ = source.recordCount();
    groupColumns_ = spec.groupColumns;
    groupLevels_ = int(groupColumns_.size());
    groupFooters_ = spec.groupFooters;

    // Filter.
    records_.reserve(std::size_t(sourceRecords_));
    // Only active filters are collected, so inactive filter columns cost nothing per record.
    std::vector<const GridColumn*> filters;
    for (const GridColumn* c : spec.filterColumns) {
        if (c->filter().isActive())
            filters.push_back(c);
    }
    for (int r = 0; r < sourceRecords_; ++r) {
        bool accepted = true;
        for (const GridColumn* c : filters) {
            const ColumnFilter& filter = c->filter();
            // A filter that does not compare values gets an invalid QVariant and judges the record
            // by its text alone.
            const int field = filter.comparesValues() ? c->fieldIndex() : -1;
            const QVariant value = field >= 0 ? source.value(r, field) : QVariant();
            if (!filter.accepts(cellText(source, *c, r), value)) {
                accepted = false;
                break;
            }
        }
        if (accepted)
            records_.push_back(r);
    }

    // Sort: the grouping columns first, then the sort columns.
    std::vector<std::vector<double>> keys;
    std::vector<bool> descending;
    std::vector<std::vector<double>> groupKeys;
    // A grouping column sorts by its own sort order.
    for (const GridColumn* c : groupColumns_) {
        keys.push_back(orderKeys(source, *c));
        descending.push_back(c->sortOrder() == SortOrder::Descending);
    }
    for (const auto& [column, desc] : spec.sortColumns) {
        // A sort column that also groups is skipped, because its key is already in place at its
        // group level.
        if (std::find(groupColumns_.begin(), groupColumns_.end(), column) != groupColumns_.end())
            continue;
        keys.push_back(orderKeys(source, *column));
        descending.push_back(desc);
    }
    // Negating a descending key lets one ascending comparison serve every key. Example: values 3
    // and 5 become -3 and -5, so 5 comes first.
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (descending[k]) {
            for (double& v : keys[k])
                v = -v;
        }
    }
    // With one key, the key is copied next to each record so the sort reads it without an indirect
    // lookup. The stable sort keeps filtered source order among ties.
    if (keys.size() == 1) {
        const std::vector<double>& key = keys.front();
        std::vector<std::pair<double, int>> pairs(records_.size());
        for (std::size_t i = 0; i < records_.size(); ++i)
            pairs[i] = {key[std::size_t(records_[i])], records_[i]};
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < pairs.size(); ++i)
            records_[i] = pairs[i].second;
    } else if (keys.size() > 1) {
        // Compares key by key and stops at the first one that differs. Records equal on every key
        // keep their source order because the sort is stable.
        std::stable_sort(records_.begin(), records_.end(), [&](int a, int b) {
            for (const std::vector<double>& key : keys) {
                const double ka = key[std::size_t(a)];
                const double kb = key[std::size_t(b)];
                if (ka != kb)
                    return ka < kb;
            }
            return false;
        });
    }

    // The group keys may already be negated for descending. That is harmless, since buildGroups
    // only tests equality between neighbours.
    if (groupLevels_ > 0) {
        groupKeys.assign(keys.begin(), keys.begin() + groupLevels_);
        buildGroups(groupKeys, 0, 0, int(records_.size()), -1);
        nameGroups(source);
    } else if (spec.fixing != nullptr) {
        spec.fixing->arrange(records_);
    }
    // New groups start collapsed, so a grouped view shows only the top group rows, plus their
    // footers when footers are always visible.
    flatten();
}

// A name joins the parent's name, the separator 0x1f, the field name, 0x1e and the text of the
// group's first record. Example: City/Oslo containing Year/2020 becomes City, 0x1e, Oslo, 0x1f,
// Year, 0x1e, 2020.
void ViewLayout::nameGroups(const RecordSource& source)
{
    // Parents come before their children, so a child's name starts from its parent's.
    groupNames_.resize(groups_.size());
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        const GroupNode& node = groups_[g];
        const GridColumn& column = *groupColumns_[std::size_t(node.level)];
        QString name = node.parent >= 0 ? groupNames_[std::size_t(node.parent)] + QChar(0x1f) : QString();
        name += column.fieldName() + QChar(0x1e) + cellText(source, column, groupRecord(int(g)));
        groupNames_[g] = std::move(name);
    }
}

// Only names this layout has are inserted or removed, so a group missing here, for instance
// filtered away, keeps its entry.
void ViewLayout::keepExpandedGroups(QSet<QString>& names) const
{
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        if (groups_[g].expanded)
            names.insert(groupNames_[g]);
        else
            names.remove(groupNames_[g]);
    }
}

// A linear search that returns the first group with that name.
int ViewLayout::groupNamed(const QString& name) const
{
    const auto it = std::find(groupNames_.begin(), groupNames_.end(), name);
    return it == groupNames_.end() ? -1 : int(it - groupNames_.begin());
}

// Rows are refilled only when at least one group actually opened.
void ViewLayout::expandGroups(const QSet<QString>& names)
{
    if (names.isEmpty())
        return;
    bool changed = false;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        if (!groups_[g].expanded && names.contains(groupNames_[g])) {
            groups_[g].expanded = true;
            changed = true;
        }
    }
    if (changed)
        flatten();
}

// Records in [begin, end) are sorted with this level's key leading, so equal values form runs and
// each run becomes one group. Example: keys 1, 1, 2 at positions 0 to 2 give groups (first 0,
// count 2) and (first 2, count 1).
void ViewLayout::buildGroups(const std::vector<std::vector<double>>& groupKeys, int level, int begin, int end,
                             int parent)
{
    const std::vector<double>& key = groupKeys[std::size_t(level)];
    const int firstGroup = int(groups_.size());
    int runStart = begin;
    while (runStart < end) {
        const double value = key[std::size_t(records_[std::size_t(runStart)])];
        int runEnd = runStart + 1;
        while (runEnd < end && key[std::size_t(records_[std::size_t(runEnd)])] == value)
            ++runEnd;
        GroupNode node;
        node.parent = parent;
        node.level = level;
        node.first = runStart;
        node.count = runEnd - runStart;
        groups_.push_back(node);
        runStart = runEnd;
    }
    const int lastGroup = int(groups_.size());
    if (parent >= 0) {
        groups_[std::size_t(parent)].firstChild = firstGroup;
        groups_[std::size_t(parent)].childCount = lastGroup - firstGroup;
    } else {
        // Only the outermost call has no parent, so it alone resets the top groups.
        topGroups_.clear();
        for (int g = firstGroup; g < lastGroup; ++g)
            topGroups_.push_back(g);
    }
    if (level + 1 < int(groupKeys.size())) {
        for (int g = firstGroup; g < lastGroup; ++g) {
            // Copied by value because the recursive call pushes into groups_, which can reallocate
            // it and leave a reference dangling.
            const GroupNode node = groups_[std::size_t(g)];
            buildGroups(groupKeys, level + 1, node.first, node.first + node.count, g);
        }
    }
}

const GridColumn* ViewLayout::groupColumn(int group) const
{
    return groupColumns_[std::size_t(groups_[std::size_t(group)].level)];
}

// A group with child groups lists their rows, and a group at the innermost level lists its
// records. A footer shown only when expanded closes the children.
void ViewLayout::appendChildRows(std::vector<ViewRow>& out, int group) const
{
    const GroupNode& node = groups_[std::size_t(group)];
    if (node.childCount > 0) {
        for (int c = node.firstChild; c < node.firstChild + node.childCount; ++c)
            appendGroupRows(out, c);
    } else {
        for (int p = node.first; p < node.first + node.count; ++p)
            out.push_back({ViewRow::Data, records_[std::size_t(p)]});
    }
    if (groupFooters_ == GroupFooterMode::VisibleWhenExpanded)
        out.push_back({ViewRow::GroupFooter, group});
}

// An always-visible footer follows the header even when the group is collapsed. A footer shown
// only when expanded comes from appendChildRows and so appears only when the group is open.
void ViewLayout::appendGroupRows(std::vector<ViewRow>& out, int group) const
{
    out.push_back({ViewRow::Group, group});
    if (groups_[std::size_t(group)].expanded)
        appendChildRows(out, group);
    if (groupFooters_ == GroupFooterMode::AlwaysVisible)
        out.push_back({ViewRow::GroupFooter, group});
}

void ViewLayout::flatten()
{
    rows_.clear();
    if (groupLevels_ == 0) {
        rows_.reserve(records_.size());
        for (int r : records_)
            rows_.push_back({ViewRow::Data, r});
    } else {
        for (int g : topGroups_)
            appendGroupRows(rows_, g);
    }
    invalidateRowIndex();
}

// Counts by generating the rows: nested expanded groups and an expanded-only footer are included,
// but not the group's own always-visible footer.
int ViewLayout::expandedRowCount(int group) const
{
    std::vector<ViewRow> rows;
    appendChildRows(rows, group);
    return int(rows.size());
}

// Returns 0 when the row is not a group header or the group is already in the requested state.
int ViewLayout::setExpanded(int row, bool expanded)
{
    const ViewRow target = rows_[std::size_t(row)];
    if (target.kind != ViewRow::Group)
        return 0;
    GroupNode& node = groups_[std::size_t(target.index)];
    if (node.expanded == expanded)
        return 0;
    if (expanded) {
        node.expanded = true;
        std::vector<ViewRow> rows;
        appendChildRows(rows, target.index);
        rows_.insert(rows_.begin() + row + 1, rows.begin(), rows.end());
        invalidateRowIndex();
        return int(rows.size());
    }
    // Descendants keep their own expanded flags, so this count equals the rows inserted under the
    // header. The always-visible footer, which follows them, stays.
    const int count = expandedRowCount(target.index);
    node.expanded = false;
    rows_.erase(rows_.begin() + row + 1, rows_.begin() + row + 1 + count);
    invalidateRowIndex();
    return count;
}

void ViewLayout::setAllExpanded(bool expanded)
{
    for (GroupNode& node : groups_)
        node.expanded = expanded;
    flatten();
}

// Without grouping, every record that passed the filters already has a row. A filtered-out record
// is left alone.
void ViewLayout::revealRecord(int record)
{
    if (groupLevels_ == 0)
        return;
    const auto it = std::find(records_.begin(), records_.end(), record);
    if (it == records_.end())
        return;
    const int position = int(it - records_.begin());
    bool changed = false;
    for (int level = 0; level < groupLevels_; ++level) {
        GroupNode& node = groups_[std::size_t(groupOfPosition(position, level))];
        if (!node.expanded) {
            node.expanded = true;
            changed = true;
        }
    }
    if (changed)
        flatten();
}

// Descends one level at a time, starting from the top groups, which are contiguous because level 0
// is built first. At each level it picks the last sibling whose first position is at or before
// position. Example: siblings starting at 0, 4 and 9 with position 6 give mid 1 (lo=1), then mid 2
// (hi=1), so sibling 1. The upper mid (lo+hi+1)/2 keeps the loop finite when lo = mid.
int ViewLayout::groupOfPosition(int position, int level) const
{
    int first = topGroups_.empty() ? 0 : topGroups_.front();
    int count = int(topGroups_.size());
    for (int l = 0;; ++l) {
        // Siblings are in record order: find the one whose range holds the position.
        int lo = first, hi = first + count - 1;
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (groups_[std::size_t(mid)].first <= position)
                lo = mid;
            else
                hi = mid - 1;
        }
        if (l == level)
            return lo;
        first = groups_[std::size_t(lo)].firstChild;
        count = groups_[std::size_t(lo)].childCount;
    }
}

// Sized by the source's record count, so any record index can be looked up. Filtered or hidden
// records stay -1, and footer rows are not indexed.
void ViewLayout::ensureRowIndex() const
{
    if (rowIndexValid_)
        return;
    rowOfRecord_.assign(std::size_t(sourceRecords_), -1);
    rowOfGroup_.assign(groups_.size(), -1);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const ViewRow& row = rows_[i];
        if (row.kind == ViewRow::Data)
            rowOfRecord_[std::size_t(row.index)] = int(i);
        else if (row.kind == ViewRow::Group)
            rowOfGroup_[std::size_t(row.index)] = int(i);
    }
    rowIndexValid_ = true;
}

// An index outside the source's records gives -1, like a hidden one.
int ViewLayout::rowOfRecord(int record) const
{
    ensureRowIndex();
    if (record < 0 || record >= int(rowOfRecord_.size()))
        return -1;
    return rowOfRecord_[std::size_t(record)];
}

int ViewLayout::rowOfGroup(int group) const
{
    ensureRowIndex();
    if (group < 0 || group >= int(rowOfGroup_.size()))
        return -1;
    return rowOfGroup_[std::size_t(group)];
}

} // namespace platform::grid
