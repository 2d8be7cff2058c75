/*
 * Sets each listed grid column's properties from the named lookup item of a data module; Binding
 * adds a once-per-module guard on top of that.
 */
#include "kit/LookupColumns.h"

#include "data/KorvelFBData.h"
#include "platform/grid/gridcolumn.h"
#include "platform/grid/tableview.h"

namespace LookupColumns {

void bind(const TFBDataModul& lookups, std::initializer_list<Column> columns)
{
    for (const Column& column : columns)
        column.view->columnByFieldName(QString::fromLatin1(column.field))
            ->setProperties(lookups.lookupItem(QString::fromLatin1(column.item)));
}

void Binding::bind(std::initializer_list<Column> columns)
{
    // bound_ is a QPointer, so a destroyed module reads as null there, and the module made after
    // it binds again.
    if (FBDataModul == nullptr || bound_ == FBDataModul)
        return;
    LookupColumns::bind(*FBDataModul, columns);
    bound_ = FBDataModul;
}

} // namespace LookupColumns
