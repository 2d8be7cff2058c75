#pragma once

#include <QSet>
#include <QString>
#include <cstdint>
#include <vector>

namespace platform::grid {

class GridColumn;
class RecordSource;
class RowFixing;

// The text a column shows for a record, before any row-dependent display-text handler:
// the editor's text where the editor decides it (a lookup's name), otherwise the field's.
QString cellText(const RecordSource& source, const GridColumn& column, int record);

// Keys that order a column's values, one per record; a null orders first. Columns that
// sort by display text (and text fields) get the rank of their text in Russian order.
std::vector<double> orderKeys(const RecordSource& source, const GridColumn& column);

enum class GroupFooterMode
{
    Hidden,
    VisibleWhenExpanded,
    AlwaysVisible
};

// One row of a view: a record, a group row, or the footer row closing a group.
struct ViewRow
{
    enum Kind : std::uint8_t
    {
        Data,
        Group,
        GroupFooter
    };
    Kind kind = Data;
    int index = -1; // the record for data rows, the group for the others
};

struct GroupNode
{
    int parent = -1;
    int level = 0;
    int first = 0; // position of its first record in ViewLayout::records()
    int count = 0;
    int firstChild = -1; // child groups are contiguous
    int childCount = 0;
    bool expanded = false;
};

// The rows a table view shows: the records that pass the column filters, in the order of
// the sort columns, split into groups by the grouping columns, flattened into rows as far as
// the groups are expanded. Holds indices only; texts and values stay in the record source.
class ViewLayout
{
public:
    struct Spec
    {
        std::vector<const GridColumn*> groupColumns;                 // outermost first
        std::vector<std::pair<const GridColumn*, bool>> sortColumns; // column, descending
        std::vector<const GridColumn*> filterColumns;
        GroupFooterMode groupFooters = GroupFooterMode::Hidden;
        // The rows fixed at the top and bottom of an ungrouped view.
        const RowFixing* fixing = nullptr;
    };

    // Recomputes everything; all groups start collapsed.
    void rebuild(const RecordSource& source, const Spec& spec);
    void clear();

    const std::vector<int>& records() const { return records_; }
    const std::vector<ViewRow>& rows() const { return rows_; }
    const std::vector<GroupNode>& groups() const { return groups_; }
    int groupLevels() const { return groupLevels_; }
    const std::vector<const GridColumn*>& groupColumns() const { return groupColumns_; }
    // The grouping column of a group's level.
    const GridColumn* groupColumn(int group) const;
    // The record whose value names the group.
    int groupRecord(int group) const { return records_[std::size_t(groups_[std::size_t(group)].first)]; }

    // Row index of a record, -1 when it is filtered out or inside a collapsed group.
    int rowOfRecord(int record) const;
    // The row of a group's header, -1 when an outer group is collapsed.
    int rowOfGroup(int group) const;

    // Expanding or collapsing the group at `row` inserts or removes the rows that follow it;
    // the returned count says how many (the caller tells its model).
    int expandedRowCount(int group) const;
    int setExpanded(int row, bool expanded);
    // Expands every group (or collapses every group); rows are rebuilt.
    void setAllExpanded(bool expanded);
    // Expands the groups around a record so that it gets a row.
    void revealRecord(int record);
    // Brings a set of expanded groups, named by what they show (a group's name holds
    // its outer groups' names first), up to date with this layout: its groups are in
    // the set when expanded and out of it when not; groups it does not have keep
    // their entry. A rebuild over changed records then opens the same groups again.
    void keepExpandedGroups(QSet<QString>& names) const;
    // Expands the groups of these names that the layout has (rows rebuilt).
    void expandGroups(const QSet<QString>& names);
    const QString& groupName(int group) const { return groupNames_[std::size_t(group)]; }
    // The group of that name, -1 when there is none.
    int groupNamed(const QString& name) const;
    // The group whose records contain the record at position `position`, at the given level.
    int groupOfPosition(int position, int level) const;

private:
    void buildGroups(const std::vector<std::vector<double>>& groupKeys, int level, int begin, int end,
                     int parent);
    void nameGroups(const RecordSource& source);
    void appendGroupRows(std::vector<ViewRow>& out, int group) const;
    void appendChildRows(std::vector<ViewRow>& out, int group) const;
    void flatten();
    void invalidateRowIndex() { rowIndexValid_ = false; }
    void ensureRowIndex() const;

    std::vector<int> records_;
    std::vector<GroupNode> groups_;
    std::vector<QString> groupNames_; // per group, see keepExpandedGroups()
    std::vector<int> topGroups_;
    std::vector<const GridColumn*> groupColumns_;
    std::vector<ViewRow> rows_;
    int groupLevels_ = 0;
    GroupFooterMode groupFooters_ = GroupFooterMode::Hidden;
    int sourceRecords_ = 0;

    mutable bool rowIndexValid_ = false;
    mutable std::vector<int> rowOfRecord_;
    mutable std::vector<int> rowOfGroup_;
};

} // namespace platform::grid
