#pragma once

#include "platform/grid/editproperties.h"
#include "platform/grid/summary.h"

#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <functional>

namespace platform::grid {

class TableView;

enum class SortOrder
{
    None,
    Ascending,
    Descending
};

// A filter on one column's display texts. Values: the text is one of the listed ones;
// Like: the text matches a LIKE pattern ("%" any run, "_" one character, case ignored);
// Blanks / NonBlanks: the text is / is not empty.
struct ColumnFilter
{
    enum class Kind
    {
        None,
        Values,
        Like,
        Blanks,
        NonBlanks
    };
    Kind kind = Kind::None;
    QStringList values;
    QString pattern;

    bool isActive() const { return kind != Kind::None; }
    bool accepts(const QString& text) const;

private:
    // The LIKE pattern compiled on first use (a filter checks every record).
    mutable QString compiledPattern_;
    mutable QRegularExpression expression_;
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
    void setWidth(int width);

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

    Qt::Alignment alignment() const { return alignment_; }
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
    QPointer<EditProperties> properties_;
    DisplayTextHandler displayTextHandler_;
    // The bound field's index in the view's records; -2 until looked up after a change of
    // the records or of the field name.
    mutable int fieldIndex_ = -2;
};

} // namespace platform::grid
