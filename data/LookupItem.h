#pragma once

#include "platform/grid/lookupproperties.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// One lookup item of the lookup data module's edit repository: shows for a key the
// display column of the list row with that key, and offers the list in its order.
//
// A list that was closed elsewhere (the list editor closes some when it ends) is
// opened again the moment an item needs it, so names never go blank while the
// program runs; `reopen` is the module's way of doing that, and does nothing before
// the first login or once the module is being freed.
//
// The item is a description, not a widget: its list, key and shown fields and their
// order. The editor a grid cell opens from it is platform/grid's lookup combo box; the
// overrides below only make sure the list is open before the grid layer builds or reads it.
class LookupItem : public platform::grid::LookupComboBoxProperties
{
    Q_OBJECT
public:
    using Reopen = std::function<void(platform::dataset::DataSource&)>;

    explicit LookupItem(Reopen reopen, QObject* parent = nullptr);

    // The display text of the key's row ("" when none); the list is reopened first
    // when it was closed.
    QString resolve(const QVariant& key) const;
    // The key values in drop-down order (ANSI order of the shown text where sorted).
    std::vector<QVariant> sortedKeys() const;
    // The shown texts in the same order.
    QStringList sortedTexts() const;

    std::optional<QString> displayText(const QVariant& value) const override;
    QWidget* createEditor(QWidget* parent) const override;
    QVariant editorValue(QWidget* editor) const override;

private:
    void ensureList() const;

    Reopen reopen_;
};
