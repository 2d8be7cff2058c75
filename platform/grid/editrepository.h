#pragma once

#include "platform/grid/editproperties.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace platform::grid {

// Named editor settings shared by many columns (the lookup data module's lookup items):
// a column takes an item by name and shows its values the item's way.
class EditRepository : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Takes ownership; the item's object name becomes its name in the repository.
    template <class Properties> Properties* add(const QString& name, Properties* item)
    {
        item->setParent(this);
        item->setObjectName(name);
        items_.insert(name, item);
        return item;
    }
    EditProperties* item(const QString& name) const { return items_.value(name, nullptr); }
    QStringList names() const { return items_.keys(); }

private:
    QHash<QString, EditProperties*> items_;
};

} // namespace platform::grid
