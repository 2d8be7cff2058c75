/*
 * Resolves cell keys to rows of a lookup list dataset and back, supplies the list's texts and
 * drop-down order, and creates the lookup editors. Key lookups go through an index that the first
 * listRowOfKey call builds from the key field. invalidate() drops that index whenever the data
 * source signals a change, or when the key field, list columns or shown column change. Texts,
 * captions and drop-down order are read afresh on each call.
 */
#include "platform/grid/lookupproperties.h"

#include "platform/dataset/datasource.h"
#include "platform/grid/editors.h"
#include "platform/grid/gridlookupcombobox.h"
#include "platform/grid/summary.h"
#include "platform/grid/tableview.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform::grid {

namespace {

// Integer keys (ids) are matched as numbers whatever their type; others by text.
std::optional<qint64> integerKey(const QVariant& value)
{
    // A value whose number is whole, such as 7.0, becomes key 7. A value like 7.5, or one that
    // numericValue gives no number for, is matched by its text instead.
    const std::optional<double> number = numericValue(value);
    if (!number || std::floor(*number) != *number)
        return std::nullopt;
    return qint64(*number);
}

} // namespace

LookupComboBoxProperties::LookupComboBoxProperties(QObject* parent) : EditProperties(parent) {}

void LookupComboBoxProperties::setListSource(dataset::DataSource* source)
{
    // Dropping every connection from the previous source keeps its later signals from clearing
    // this index.
    if (listSource_)
        disconnect(listSource_, nullptr, this, nullptr);
    listSource_ = source;
    if (source) {
        using dataset::DataSource;
        for (auto signal : {&DataSource::dataReset, &DataSource::fieldsChanged})
            connect(source, signal, this, &LookupComboBoxProperties::invalidate);
        connect(source, &DataSource::datasetChanged, this, &LookupComboBoxProperties::invalidate);
        connect(source, &DataSource::activeChanged, this, &LookupComboBoxProperties::invalidate);
        connect(source, &DataSource::rowChanged, this, &LookupComboBoxProperties::invalidate);
        connect(source, &DataSource::rowsInserted, this, &LookupComboBoxProperties::invalidate);
        connect(source, &DataSource::rowsRemoved, this, &LookupComboBoxProperties::invalidate);
    }
    invalidate();
}

void LookupComboBoxProperties::setListColumns(std::vector<LookupListColumn> columns)
{
    listColumns_ = std::move(columns);
    invalidate();
}

void LookupComboBoxProperties::setDropDownView(TableView* view)
{
    dropDownView_ = view;
}

TableView* LookupComboBoxProperties::dropDownView() const
{
    return dropDownView_;
}

dataset::Dataset* LookupComboBoxProperties::list() const
{
    // A source with no dataset, or with an inactive one, counts as no list, and every lookup then
    // finds no row.
    dataset::Dataset* data = listSource_ ? listSource_->dataset() : nullptr;
    return data && data->isActive() ? data : nullptr;
}

void LookupComboBoxProperties::invalidate()
{
    // This only marks the index stale; the next listRowOfKey call rebuilds it, so several changes
    // in a row cost one rebuild.
    indexValid_ = false;
    integerKeys_.clear();
    textKeys_.clear();
    emit changed();
}

void LookupComboBoxProperties::buildIndex() const
{
    // The flag is set before the early return, so a missing list or key field leaves an empty
    // index that is not rebuilt on every lookup.
    indexValid_ = true;
    integerKeys_.clear();
    textKeys_.clear();
    const dataset::Dataset* data = list();
    const dataset::Field* key = data ? data->findField(keyField_) : nullptr;
    if (!key)
        return;
    const int rows = data->recordCount();
    // Walking from the last row up lets earlier rows overwrite later ones: if key 5 stands at rows
    // 2 and 8, key 5 ends up mapped to row 2.
    for (int r = rows - 1; r >= 0; --r) {
        // The first row with a key wins, as a search from the top finds it.
        const QVariant value = key->valueAt(r);
        if (const std::optional<qint64> k = integerKey(value))
            integerKeys_.insert(*k, r);
        else if (value.isValid())
            textKeys_.insert(value.toString(), r);
    }
}

int LookupComboBoxProperties::listRowOfKey(const QVariant& key) const
{
    // A null or missing key matches nothing, so an empty cell shows no row's text.
    if (!key.isValid() || key.isNull())
        return -1;
    if (!indexValid_)
        buildIndex();
    // The key is classified exactly as the index was built, so an integer cell value finds an
    // integer list key even when their types differ.
    if (const std::optional<qint64> k = integerKey(key))
        return integerKeys_.value(*k, -1);
    return textKeys_.value(key.toString(), -1);
}

QString LookupComboBoxProperties::listText(int listRow, int listColumn) const
{
    const dataset::Dataset* data = list();
    if (!data || listColumn < 0 || listColumn >= int(listColumns_.size()))
        return {};
    const dataset::Field* field = data->findField(listColumns_[std::size_t(listColumn)].fieldName);
    return field ? field->displayTextAt(listRow) : QString();
}

std::optional<QString> LookupComboBoxProperties::displayText(const QVariant& value) const
{
    const int row = listRowOfKey(value);
    // An unknown key gives an empty text, not nullopt.
    if (row < 0)
        return QString();
    return listText(row, listFieldIndex_);
}

std::vector<int> LookupComboBoxProperties::dropDownRows() const
{
    const dataset::Dataset* data = list();
    std::vector<int> rows(std::size_t(data ? data->recordCount() : 0));
    std::iota(rows.begin(), rows.end(), 0);
    int sortColumn = -1;
    // When several columns are marked ascending, the last of them decides the order.
    for (std::size_t c = 0; c < listColumns_.size(); ++c) {
        if (listColumns_[c].sortAscending)
            sortColumn = int(c);
    }
    // When no column is marked, sorting by display text uses the column the cell shows.
    if (sortColumn < 0 && sortByText_)
        sortColumn = listFieldIndex_;
    if (sortColumn >= 0) {
        // Texts are compared with a collator for the Russian locale, whatever the application's
        // locale is.
        QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
        std::vector<QString> texts(rows.size());
        // Each text is read once up front. Because rows still holds 0..n-1 at this point, i is
        // also the list row.
        for (std::size_t i = 0; i < rows.size(); ++i)
            texts[i] = listText(int(i), sortColumn);
        // The sort is stable, so rows with equal texts keep their list order.
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            return collator.compare(texts[std::size_t(a)], texts[std::size_t(b)]) < 0;
        });
    }
    return rows;
}

QString LookupComboBoxProperties::listCaption(int listColumn) const
{
    const LookupListColumn& column = listColumns_[std::size_t(listColumn)];
    // An explicit caption wins; otherwise the field's display label is used, or the bare field
    // name when the list has no such field.
    if (!column.caption.isEmpty())
        return column.caption;
    const dataset::Dataset* data = list();
    const dataset::Field* field = data ? data->findField(column.fieldName) : nullptr;
    return field ? field->displayLabel() : column.fieldName;
}

QVariant LookupComboBoxProperties::keyOfListRow(int listRow) const
{
    const dataset::Dataset* data = list();
    const dataset::Field* key = data ? data->findField(keyField_) : nullptr;
    return key && listRow >= 0 && listRow < data->recordCount() ? key->valueAt(listRow) : QVariant();
}

QWidget* LookupComboBoxProperties::createEditor(QWidget* parent) const
{
    // Setting a drop-down view selects the grid editor. setEditorValue and editorValue tell the
    // two editor types apart by qobject_cast.
    if (dropDownView_) {
        auto* edit = new GridLookupComboBox(parent);
        edit->setProperties(this);
        return edit;
    }
    auto* combo = new LookupComboBox(parent);
    combo->setProperties(this);
    return combo;
}

void LookupComboBoxProperties::setEditorValue(QWidget* editor, const QVariant& value) const
{
    if (auto* combo = qobject_cast<LookupComboBox*>(editor))
        combo->setValue(value);
    else if (auto* edit = qobject_cast<GridLookupComboBox*>(editor))
        edit->setValue(value);
}

QVariant LookupComboBoxProperties::editorValue(QWidget* editor) const
{
    if (auto* edit = qobject_cast<GridLookupComboBox*>(editor))
        return edit->value();
    auto* combo = qobject_cast<LookupComboBox*>(editor);
    return combo ? combo->value() : QVariant();
}

} // namespace platform::grid
