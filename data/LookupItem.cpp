/*
 * Each read or editor call first runs ensureList, which hands a closed list to the module's reopen
 * callback, then defers to the grid layer or walks dropDownRows.
 */
#include "data/LookupItem.h"

#include "platform/dataset/datasource.h"

LookupItem::LookupItem(Reopen reopen, QObject* parent)
    : platform::grid::LookupComboBoxProperties(parent), reopen_(std::move(reopen))
{}

void LookupItem::ensureList() const
{
    platform::dataset::DataSource* source = listSource();
    // Nothing to do without a source, a dataset or a callback, or when the list is already open;
    // the callback decides whether reopening is allowed.
    if (!source || !source->dataset() || source->dataset()->isActive() || !reopen_)
        return;
    reopen_(*source);
}

QString LookupItem::resolve(const QVariant& key) const
{
    return displayText(key).value_or(QString());
}

std::vector<QVariant> LookupItem::sortedKeys() const
{
    ensureList();
    std::vector<QVariant> keys;
    platform::dataset::DataSource* source = listSource();
    // If the list is still closed after ensureList (before login, say) or has no key field, the
    // result is empty.
    const platform::dataset::Dataset* list = source ? source->dataset() : nullptr;
    const platform::dataset::Field* key =
        list && list->isActive() ? list->findField(keyFieldNames()) : nullptr;
    if (!key)
        return keys;
    // Keys follow dropDownRows, so the i-th key matches the i-th entry of sortedTexts.
    for (int row : dropDownRows())
        keys.push_back(key->valueAt(row));
    return keys;
}

QStringList LookupItem::sortedTexts() const
{
    ensureList();
    QStringList texts;
    // Each text is the shown column (listFieldIndex) of the same row order.
    for (int row : dropDownRows())
        texts << listText(row, listFieldIndex());
    return texts;
}

std::optional<QString> LookupItem::displayText(const QVariant& value) const
{
    ensureList();
    return LookupComboBoxProperties::displayText(value);
}

QWidget* LookupItem::createEditor(QWidget* parent) const
{
    ensureList();
    return LookupComboBoxProperties::createEditor(parent);
}

QVariant LookupItem::editorValue(QWidget* editor) const
{
    ensureList();
    return LookupComboBoxProperties::editorValue(editor);
}
