#pragma once

#include "platform/grid/gridcolumn.h"
#include "platform/grid/recordsource.h"
#include "platform/grid/rowfixing.h"
#include "platform/grid/summary.h"
#include "platform/grid/viewlayout.h"

#include <QMenu>
#include <QModelIndex>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace platform::dataset {
class DataSource;
}

namespace platform::grid {

class CustomizationForm;
class FooterBar;
class GridTableModel;
class GridTableWidget;
class GroupByBox;

// What a footer's custom-draw handler is told, and may change: the text of one summary
// item in the view's footer.
struct FooterCell
{
    const SummaryItem* item = nullptr;
    int itemIndex = -1;
    QVariant value;
    QString text;
};

// A table view: rows of records, one column per bound field, with sorting, grouping,
// filtering, footers and editing. The view paints only the rows in sight and keeps no
// object per cell: its model answers from the record source and the view's row layout.
class TableView : public QWidget
{
    Q_OBJECT
public:
    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    // The records: a dataset's data source, or any record source for unbound views.
    void setDataSource(dataset::DataSource* source);
    void setRecordSource(RecordSource* source);
    RecordSource* recordSource() const { return source_; }

    // Columns.
    GridColumn* createColumn(const QString& fieldName, const QString& caption = {});
    // One column per field of the records, in field order, with the fields' captions and visibility.
    void createColumnsForAllFields();
    void removeAllColumns();
    int columnCount() const { return int(columns_.size()); }
    GridColumn* column(int index) const { return columns_[std::size_t(index)].get(); }
    GridColumn* columnByFieldName(const QString& fieldName) const;
    // The first column whose caption is `caption`.
    GridColumn* columnByCaption(const QString& caption) const;
    int indexOf(const GridColumn* column) const;
    // Puts a column at `position` among the columns (0 first); the others keep their order.
    // The columns' order is the order the view shows, exports and prints them in.
    void moveColumn(GridColumn* column, int position);
    // Whether the user may move columns by dragging their headers (on by default).
    void setColumnMoving(bool on) { columnMoving_ = on; }
    bool isColumnMoving() const { return columnMoving_; }
    // Whether the visible columns fill the view's width (the last one takes the room left)
    // instead of leaving it empty (off by default). Columns wider than the view keep their
    // widths and scroll sideways; the user sizes them either way.
    void setColumnAutoWidth(bool on);
    bool isColumnAutoWidth() const { return columnAutoWidth_; }
    // Quick customisation: a right click on the header offers every column that is visible
    // for customisation, with a tick for its visibility.
    void setQuickCustomization(bool on) { quickCustomization_ = on; }
    bool hasQuickCustomization() const { return quickCustomization_; }
    // The menu that right click shows (the caller owns it).
    QMenu* createCustomizationMenu(QWidget* parent);
    // The customisation form ("Настройка"): a tool window listing the hidden columns (and
    // bands) that the user drags back onto the header; created when first shown.
    void setCustomizationFormVisible(bool on);
    bool isCustomizationFormVisible() const;
    CustomizationForm* customizationForm() const;
    // Fits every visible column's width to its header, footer and records (a big load
    // sampled), widths of their own included. A load fits by itself the columns that have
    // none (see GridColumn::setWidth).
    void applyBestFit();

    // Batch changes: the layout is computed once at the last endUpdate().
    void beginUpdate();
    void endUpdate();

    // Sorting. setSortOrder on a column adds it after the current sort columns.
    void setSortOrder(GridColumn* column, SortOrder order);
    void clearSorting();
    std::vector<GridColumn*> sortColumns() const;

    // Grouping.
    void groupBy(GridColumn* column, int position = -1);
    void ungroup(GridColumn* column);
    void clearGrouping();
    bool isGrouped() const { return !groupColumns_.empty(); }
    std::vector<GridColumn*> groupColumns() const { return groupColumns_; }
    void expandAll();
    void collapseAll();
    void setRowExpanded(int rowIndex, bool expanded);
    bool isRowExpanded(int rowIndex) const;

    // Filtering.
    void setColumnFilter(GridColumn* column, const ColumnFilter& filter);
    void clearFilter();
    // Opens the column's custom filter dialog modally; when the user accepts it, its filter
    // becomes the column's. Returns whether it was accepted.
    bool showCustomFilterDialog(GridColumn* column);
    // The distinct texts a column shows over all records, in display order: the values a
    // filter drop-down offers.
    QStringList filterValues(const GridColumn* column) const;

    // Options of the data.
    void setEditing(bool on);
    bool isEditing() const { return editing_; }
    void setInserting(bool on) { inserting_ = on; }
    bool isInserting() const { return inserting_; }
    void setAppending(bool on) { appending_ = on; }
    bool isAppending() const { return appending_; }
    void setDeleting(bool on) { deleting_ = on; }
    bool isDeleting() const { return deleting_; }
    void setDeletingConfirmation(bool on) { deletingConfirmation_ = on; }
    // The drop-down buttons of the cells' editors drawn in every editable cell, not
    // only in the one being edited.
    void setEditButtonsAlwaysShown(bool on);
    bool editButtonsAlwaysShown() const { return editButtonsAlwaysShown_; }

    // Options of the view.
    void setGroupByBoxVisible(bool on);
    bool isGroupByBoxVisible() const;
    void setFooterVisible(bool on);
    bool isFooterVisible() const;
    void setGroupFooterMode(GroupFooterMode mode);
    GroupFooterMode groupFooterMode() const { return groupFooterMode_; }
    void setIndicatorVisible(bool on);
    void setHeaderHeight(int pixels);
    int headerHeight() const;
    void setCellAutoHeight(bool on);
    void setFilterRowVisible(bool on);
    bool isFilterRowVisible() const { return filterRow_; }
    void setFilterButtonsVisible(bool on);
    bool filterButtonsVisible() const { return filterButtons_; }
    // The text shown over a view without rows; empty: the platform's "<Нет данных для отображения>".
    void setNoDataText(const QString& text);
    QString noDataText() const;

    // Options of the selection.
    void setMultiSelect(bool on);
    bool isMultiSelect() const { return multiSelect_; }
    void setCellMultiSelect(bool on);
    // Check boxes in the row indicator that select rows (needs multi-select).
    void setCheckBoxSelection(bool on);
    bool hasCheckBoxSelection() const { return checkBoxSelection_; }

    // Incremental search: typing in a cell finds the next row whose text in the search
    // column (or, without one, the focused column) starts with what was typed.
    void setIncrementalSearch(bool on) { incrementalSearch_ = on; }
    void setIncrementalSearchColumn(GridColumn* column) { incrementalSearchColumn_ = column; }
    // Runs a search as typing does; returns false when no row matched.
    bool incrementalSearch(const QString& text);

    // Row fixing: with it on, a right click on a row's indicator offers to fix the row at
    // the top or the bottom of the view, where it stays through scrolling, sorting and
    // filtering until it is unfixed. An ungrouped view only; a re-read unfixes every row.
    void setRowFixing(bool on);
    bool hasRowFixing() const { return rowFixingOn_; }
    void fixRow(int rowIndex, RowFixState state);
    RowFixState rowFixState(int rowIndex) const;
    // The popup a right click on the row's indicator shows (the caller owns it).
    QMenu* createRowFixingMenu(int rowIndex, QWidget* parent);

    // Rows: the view's rows in display order (records and group rows; the filter row and
    // group footers are not rows).
    int rowCount() const;
    bool isGroupRow(int rowIndex) const;
    bool isDataRow(int rowIndex) const { return !isGroupRow(rowIndex); }
    int groupLevel(int rowIndex) const;
    // The record a data row shows (-1 for a group row).
    int recordOfRow(int rowIndex) const;
    int rowOfRecord(int record) const;
    QString groupRowText(int rowIndex) const;
    // Values and texts of a data row by the field's name; the text is what the cell shows.
    QVariant rowValue(int rowIndex, const QString& fieldName) const;
    QString rowDisplayText(int rowIndex, const QString& fieldName) const;
    QString cellDisplayText(int rowIndex, const GridColumn* column) const;
    // The records that pass the filter, in display order, collapsed groups included.
    const std::vector<int>& filteredRecords() const { return layout_.records(); }

    // Focus and selection.
    int focusedRowIndex() const;
    void setFocusedRowIndex(int rowIndex);
    int focusedRecord() const;
    GridColumn* focusedColumn() const;
    void setFocusedColumn(GridColumn* column);
    // Whether the view holds the keyboard focus.
    bool isFocused() const;
    void focusView();
    std::vector<int> selectedRowIndexes() const;
    std::vector<int> selectedRecords() const;
    void selectAll();
    void clearSelection();
    void selectRow(int rowIndex, bool selected = true);
    // Adds the rows of these records to the selection, in one change.
    void selectRecords(const std::vector<int>& records);

    // Editing in code, as the user does it: the cell of the focused row gets the value and the
    // record stays in edit until the focus leaves the row.
    void setFocusedCellValue(GridColumn* column, const QVariant& value);
    void insertRecord();
    void appendRecord();
    // Deletes the focused record (or every selected one), asking first when confirmation is on;
    // returns false when nothing was deleted.
    bool deleteSelection();
    void post();
    void cancel();

    // Footers.
    int addFooterSummary(GridColumn* column, SummaryKind kind, const QString& format);
    // A group summary shown in the group footer row (see setGroupFooterMode).
    int addGroupSummary(GridColumn* column, SummaryKind kind, const QString& format);
    // Shows the group summary `item` only in the groups of these grouping columns.
    void setGroupSummaryColumns(int item, std::vector<const GridColumn*> groupColumns);
    // Whether group summary `item` is shown for group `group` of the layout.
    bool groupSummaryApplies(int item, int group) const;
    // A group summary shown inside the group row, after the group's value, all of them in
    // parentheses: "Группа : Напитки (Сумма= 420,50, Кол.= 3)". Its index counts among
    // groupItems() as well (groupFooterValue/groupFooterText read it).
    int addGroupRowSummary(GridColumn* column, SummaryKind kind, const QString& format);
    void clearFooterSummaries();
    void clearFooterSummariesOf(const GridColumn* column);
    void clearGroupSummaries();
    const std::vector<SummaryItem>& footerItems() const { return footerItems_; }
    const std::vector<SummaryItem>& groupItems() const { return groupItems_; }
    // The value of a footer item over the filtered records.
    QVariant footerValue(int itemIndex) const;
    // The text the footer shows for an item (after the custom-draw handler).
    QString footerText(int itemIndex) const;
    QVariant groupFooterValue(int rowIndex, int itemIndex) const;
    QString groupFooterText(int rowIndex, int itemIndex) const;
    // The handler may replace a footer cell's text; drawing stays the view's.
    void setFooterDrawHandler(std::function<void(FooterCell&)> handler);

    // The widgets inside, for tests and for the printing and export code.
    GridTableWidget* tableWidget() const { return table_; }
    GridTableModel* model() const { return model_; }
    FooterBar* footerBar() const { return footer_; }
    GroupByBox* groupByBox() const { return groupBox_; }

signals:
    void focusedRecordChanged(int record);
    void focusedRowChanged(int rowIndex);
    void selectionChanged();
    void layoutRebuilt();
    // Columns came, went, moved or changed (caption, visibility, width ...).
    void columnLayoutChanged();
    void cellDoubleClicked(int rowIndex, platform::grid::GridColumn* column);

private:
    friend class GridTableModel;
    friend class GridTableWidget;
    friend class GridColumn;
    friend class FooterBar;
    friend class IndicatorHeader;
    friend class ColumnHeader;
    friend class FilterPopup;

    void attachSource(RecordSource* source);
    // Lays the rows out again, the open groups, the focused row and the scroll position
    // kept; after a reset of the source its records are new, so the focus follows the
    // source's current record.
    void relayout(bool sourceWasReset = false);
    void onSourceReset();
    void onValuesChanged(int first, int last);
    void onSourceCurrentChanged(int record);
    void onCurrentIndexChanged(const QModelIndex& current, const QModelIndex& previous);
    void columnChanged(GridColumn* column);
    void syncColumns();
    void invalidateSummaries();
    void toggleSortFromHeader(int columnIndex, Qt::KeyboardModifiers modifiers);
    void showFilterPopup(int columnIndex);
    int modelRowOf(int rowIndex) const;
    // The column the focused cell is in: the current one while it is shown, else the
    // first column shown.
    int focusColumn() const;
    int rowIndexOfModelRow(int modelRow) const;
    void focusModelRow(int modelRow);
    bool leaveRow(int fromRecord, int toRecord);
    const std::vector<QVariant>& groupSummaryValues(int group) const;
    QString footerItemText(const SummaryItem& item, int itemIndex, const QVariant& value) const;
    // The item's format, or the display format of its column's field when it has none.
    format::FloatFormat summaryFormat(const SummaryItem& item) const;
    ViewLayout::Spec layoutSpec() const;
    // The width that shows a column's header, footer and the texts of `records` whole.
    int fittedWidth(int columnIndex, const std::vector<int>& records) const;
    void fitColumns(bool ownWidthsToo);
    void scheduleColumnFit();
    void expandFromModelRow(int modelRow, bool expanded);
    bool focusFollowsSource() const { return !syncingCurrent_; }
    // The model rows of the fixed records in the current layout.
    FixedModelRows fixedModelRows() const;

    QPointer<RecordSource> source_;
    std::unique_ptr<RecordSource> ownedSource_;
    std::vector<std::unique_ptr<GridColumn>> columns_;
    std::vector<GridColumn*> sortColumns_;
    std::vector<GridColumn*> groupColumns_;
    ViewLayout layout_;
    RowFixing rowFixing_;
    // Where the user is in the rows, kept across layouts while the records are away.
    struct KeptPlace
    {
        QSet<QString> expandedGroups;
        int scroll = 0;
    };
    KeptPlace keptPlace_;

    std::vector<SummaryItem> footerItems_;
    std::vector<SummaryItem> groupItems_;
    std::function<void(FooterCell&)> footerDrawHandler_;
    mutable bool footerValid_ = false;
    mutable std::vector<QVariant> footerValues_;
    mutable std::vector<std::vector<QVariant>> groupValues_;
    mutable std::vector<bool> groupValuesValid_;
    mutable bool viewRowIndexValid_ = false;
    mutable std::vector<int> modelRowOfViewRow_;

    GridTableModel* model_ = nullptr;
    GridTableWidget* table_ = nullptr;
    FooterBar* footer_ = nullptr;
    GroupByBox* groupBox_ = nullptr;
    QPointer<CustomizationForm> customizationForm_;

    bool editing_ = true;
    bool inserting_ = true;
    bool appending_ = true;
    bool deleting_ = true;
    bool editButtonsAlwaysShown_ = false;
    bool deletingConfirmation_ = true;
    GroupFooterMode groupFooterMode_ = GroupFooterMode::Hidden;
    bool filterRow_ = false;
    bool filterButtons_ = false;
    bool multiSelect_ = false;
    bool cellMultiSelect_ = false;
    bool checkBoxSelection_ = false;
    bool incrementalSearch_ = false;
    bool quickCustomization_ = false;
    bool columnMoving_ = true;
    bool columnAutoWidth_ = false;
    bool rowFixingOn_ = false;
    QPointer<GridColumn> incrementalSearchColumn_;
    QString noDataText_;
    QString searchText_;
    qint64 lastSearchKeyTime_ = 0;

    bool fitColumnsPending_ = false;
    bool fitAfterRelayout_ = false;
    // The view sizes the header's sections itself (no user's width).
    bool sizingColumns_ = false;
    int updateDepth_ = 0;
    bool relayoutPending_ = false;
    bool syncingCurrent_ = false;
};

} // namespace platform::grid
