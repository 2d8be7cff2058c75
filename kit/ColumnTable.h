#pragma once

// The columns of a view written as a table: each entry the field, its caption and
// whether it shows, added in the table's order; read-only unless the view edits them.

#include "platform/grid/gridcolumn.h"
#include "platform/grid/tableview.h"

#include <QString>
#include <initializer_list>

namespace ColumnTable {

struct Column
{
    const char* field;
    const char* caption;
    bool visible = true;
};

enum class Edit
{
    ReadOnly,
    Editable,
};

inline void addColumns(platform::grid::TableView& view, std::initializer_list<Column> columns,
                       Edit edit = Edit::ReadOnly)
{
    for (const Column& entry : columns) {
        platform::grid::GridColumn* column =
            view.createColumn(QString::fromLatin1(entry.field), QString::fromUtf8(entry.caption));
        if (edit == Edit::ReadOnly)
            column->setEditable(false);
        if (!entry.visible)
            column->setVisible(false);
    }
}

} // namespace ColumnTable
