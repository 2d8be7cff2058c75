#pragma once

#include "platform/dataset/datasource.h"
#include "platform/grid/editproperties.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <vector>

namespace platform::grid {

class TableView;

// One column of a lookup's drop-down list.
struct LookupListColumn
{
    QString fieldName{};
    QString caption{};          // empty: the field's display label
    bool sortAscending = false; // the drop-down list is sorted by this column
    bool visible = true;        // a hidden column (an id) takes part in nothing the user sees
};

// A lookup combo box: a cell holds a key, and shows the display field of the list row whose
// key field equals it; editing chooses a row of the list. The list is a dataset behind a
// data source (the lookup data module's lists), read without moving its cursor.
//
// The edit repository's lookup items are objects of this class, set up by their owner:
// list source, key field, list columns, which list column the cell shows, and sorting.
class LookupComboBoxProperties : public EditProperties
{
    Q_OBJECT
public:
    explicit LookupComboBoxProperties(QObject* parent = nullptr);
    bool hasDropDownButton() const override { return true; }

    void setListSource(dataset::DataSource* source);
    dataset::DataSource* listSource() const { return listSource_; }
    void setKeyFieldNames(const QString& names) { keyField_ = names, invalidate(); }
    const QString& keyFieldNames() const { return keyField_; }
    void setListColumns(std::vector<LookupListColumn> columns);
    const std::vector<LookupListColumn>& listColumns() const { return listColumns_; }
    // The list column whose text the cell shows (0: the first).
    void setListFieldIndex(int index) { listFieldIndex_ = index, invalidate(); }
    int listFieldIndex() const { return listFieldIndex_; }
    // Alphabetic order of the drop-down list by the shown text.
    void setSortedByDisplayText(bool on) { sortByText_ = on; }
    bool isSortedByDisplayText() const { return sortByText_; }
    // The drop-down shows the list as a grid with a header (several columns).
    void setGridMode(bool on) { gridMode_ = on; }
    bool gridMode() const { return gridMode_; }
    // An extended lookup drops down this table view of the list (its records are the list's
    // rows) instead of a plain list; its editor is a GridLookupComboBox. The view belongs to
    // a view repository, not to the item.
    void setDropDownView(TableView* view);
    TableView* dropDownView() const;

    // The list row whose key is `key`, -1 when none (or no list).
    int listRowOfKey(const QVariant& key) const;
    // The list rows in drop-down order.
    std::vector<int> dropDownRows() const;
    QString listText(int listRow, int listColumn) const;
    QString listCaption(int listColumn) const;
    QVariant keyOfListRow(int listRow) const;

    bool showsOwnText() const override { return true; }
    std::optional<QString> displayText(const QVariant& value) const override;
    QWidget* createEditor(QWidget* parent) const override;
    void setEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant editorValue(QWidget* editor) const override;

private:
    dataset::Dataset* list() const;
    void invalidate();
    void buildIndex() const;

    QPointer<dataset::DataSource> listSource_;
    QString keyField_;
    std::vector<LookupListColumn> listColumns_;
    int listFieldIndex_ = 0;
    bool sortByText_ = false;
    bool gridMode_ = false;
    QPointer<TableView> dropDownView_;

    mutable bool indexValid_ = false;
    mutable QHash<qint64, int> integerKeys_;
    mutable QHash<QString, int> textKeys_;
};

} // namespace platform::grid
