#pragma once

#include "platform/filter/filteroperator.h"

#include "platform/grid/editproperties.h"
#include "platform/grid/summary.h"

#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace platform::grid {

class TableView;

enum class SortOrder
{
    None,
    Ascending,
    Descending
};

// Matches texts against LIKE patterns ("%" any run, "_" one character, case ignored),
// keeping the last pattern compiled: a filter checks every record.
class LikeMatcher
{
public:
    bool matches(const QString& pattern, const QString& text) const;

private:
    // What the last pattern asks, worked out once for every row it is matched with.
    void compile(const QString& pattern) const;

    mutable QString compiledPattern_;
    mutable bool compiled_ = false;
    // The beginning a pattern "text%" asks for (no other wildcard); null otherwise.
    mutable QString prefix_;
    mutable QRegularExpression expression_;
};

// The operators of a custom filter's conditions: the filter builder's own.
using FilterOperator = platform::filter::Operator;

// One condition of a custom filter. The operand is a number (double) for number fields, a
// date (QDate) for date fields and a text otherwise (lookup columns compare the names they
// show); Between and NotBetween take the second bound from operand2, in either order; InList
// and NotInList take their values from operands; the periods take none and read the cell's
// date against today. Texts
// compare in Russian order with case ignored; the pattern operators read the operand as
// text. A blank cell passes IsNull only.
struct FilterCondition
{
    FilterOperator op = FilterOperator::Equal;
    QVariant operand;
    QVariant operand2;
    QVariantList operands;

    bool accepts(const QString& text, const QVariant& value) const;

private:
    LikeMatcher like_;
};

// A filter on one column. Values: the text is one of the listed ones; Like: the text
// matches a LIKE pattern; Blanks / NonBlanks: the text is / is not empty; Conditions: the
// custom filter, one or two conditions joined by AND (or by OR when orConditions is set).
struct ColumnFilter
{
    enum class Kind
    {
        None,
        Values,
        Like,
        Blanks,
        NonBlanks,
        Conditions
    };
    Kind kind = Kind::None;
    QStringList values;
    QString pattern;
    std::vector<FilterCondition> conditions;
    bool orConditions = false;

    bool isActive() const { return kind != Kind::None; }
    // Conditions compare the cell's value, not only its text.
    bool comparesValues() const { return kind == Kind::Conditions; }
    bool accepts(const QString& text) const;
    bool accepts(const QString& text, const QVariant& value) const;

private:
    LikeMatcher like_;
};

// What a display-text handler is told about the cell it names.
struct CellContext
{
    const GridColumn* column = nullptr;
    int rowIndex = -1; // index among the view's rows (group rows counted), from 0
    int record = -1;   // the record shown in the row
    int focusedRowIndex = -1;
};

// One column of a table view, bound to a field of the view's records by name (or to no
// field: a row-number column that gets its text from its display-text handler).
class GridColumn : public QObject
{
    Q_OBJECT
public:
    using DisplayTextHandler = std::function<void(const CellContext&, QString& text)>;

    GridColumn(TableView* view, const QString& fieldName);

    TableView* view() const { return view_; }

    const QString& fieldName() const { return fieldName_; }
    void setFieldName(const QString& name);
    // The field's index in the view's records, -1 when unbound or the field is missing.
    int fieldIndex() const;

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

    int width() const { return width_; }
    // A width given in code (or by a stored layout) is the column's own: the view's fitting
    // to the content on load leaves it alone, as it leaves a width the user dragged.
    void setWidth(int width);
    bool hasOwnWidth() const { return ownWidth_; }

    // Shown: visible itself and, in a banded view, its band not hidden.
    bool isVisible() const { return visible_ && !hiddenByBand_; }
    void setVisible(bool visible);
    // Hidden with its band (a banded view's band the user took away).
    bool isHiddenByBand() const { return hiddenByBand_; }
    // Whether the column is offered in the view's customisation (a hidden id column is not).
    bool isVisibleForCustomization() const { return visibleForCustomization_; }
    void setVisibleForCustomization(bool on) { visibleForCustomization_ = on; }

    bool isEditable() const { return editable_; }
    void setEditable(bool on) { editable_ = on; }

    bool isSortingAllowed() const { return sortingAllowed_; }
    void setSortingAllowed(bool on) { sortingAllowed_ = on; }
    bool isGroupingAllowed() const { return groupingAllowed_; }
    void setGroupingAllowed(bool on) { groupingAllowed_ = on; }
    bool isFilteringAllowed() const { return filteringAllowed_; }
    void setFilteringAllowed(bool on) { filteringAllowed_ = on; }

    SortOrder sortOrder() const { return sortOrder_; }
    int sortIndex() const { return sortIndex_; }
    // Sorts by the text the cell shows instead of by the value (a lookup column then sorts
    // by names, not by ids).
    bool sortsByDisplayText() const { return sortByDisplayText_; }
    void setSortByDisplayText(bool on);

    // Position among the grouping columns, -1 when the view is not grouped by this column.
    int groupIndex() const { return groupIndex_; }

    const ColumnFilter& filter() const { return filter_; }

    // Numbers read from the right, texts (and the names a lookup shows) from the left,
    // until a window sets an alignment of its own.
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);

    // The editor; without one the column edits through a line edit and shows the field's text.
    EditProperties* properties() const { return properties_; }
    void setProperties(EditProperties* properties);

    void setDisplayTextHandler(DisplayTextHandler handler);
    const DisplayTextHandler& displayTextHandler() const { return displayTextHandler_; }

    // A shortcut for views that show one summary per column: replaces the column's footer
    // items by one of the kind (SummaryKind::None removes them).
    void setFooterSummary(SummaryKind kind, const QString& format);

signals:
    void changed();

private:
    friend class TableView;
    friend class BandedTableView;

    void setHiddenByBand(bool hidden);

    TableView* view_;
    QString fieldName_;
    QString caption_;
    int width_ = 100;
    bool ownWidth_ = false;
    bool visible_ = true;
    bool hiddenByBand_ = false;
    bool visibleForCustomization_ = true;
    bool editable_ = true;
    bool sortingAllowed_ = true;
    bool groupingAllowed_ = true;
    bool filteringAllowed_ = true;
    bool sortByDisplayText_ = false;
    SortOrder sortOrder_ = SortOrder::None;
    int sortIndex_ = -1;
    int groupIndex_ = -1;
    ColumnFilter filter_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    bool alignmentSet_ = false;
    // Whether the bound field holds numbers; looked up with fieldIndex_.
    mutable bool fieldNumeric_ = false;
    QPointer<EditProperties> properties_;
    DisplayTextHandler displayTextHandler_;
    // The bound field's index in the view's records; -2 until looked up after a change of
    // the records or of the field name.
    mutable int fieldIndex_ = -2;
};

} // namespace platform::grid
