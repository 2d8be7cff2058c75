#pragma once

// Small helpers the main window's pages and windows build their widgets with: names,
// captions, the kinds of grid view they show, their sums and popups.

#include "platform/dataset/query.h"
#include "platform/grid/gridcolumn.h"
#include "platform/grid/tableview.h"

#include <QDate>
#include <QString>
#include <initializer_list>

class QMenu;

namespace PageWidgets {

// A caption written in the source as UTF-8.
inline QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Gives a widget the name it has in the form: the tests and the print links find
// controls by these names.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

inline void setDate(platform::dataset::Query& query, const char* param, const QDate& date)
{
    query.paramByName(QString::fromLatin1(param)).setDate(date);
}

// A column that shows its field and is never edited.
inline platform::grid::GridColumn* addColumn(platform::grid::TableView& view, const char* field,
                                             const char* caption, bool visible = true)
{
    platform::grid::GridColumn* column = view.createColumn(QString::fromLatin1(field), u(caption));
    column->setEditable(false);
    column->setVisible(visible);
    return column;
}

// A footer sum of each field (and, with `inGroups`, a group sum too), in the format given.
void addSums(platform::grid::TableView& view, std::initializer_list<const char*> fields,
             const QString& format, bool inGroups);

// A read-only view with a footer.
platform::grid::TableView* createReadOnlyView(const char* name);

// A read-only view with a footer and group footers under expanded groups.
platform::grid::TableView* createView(const char* name);

// A view whose rows the user corrects in place and never adds or removes, selecting
// rows freely; with a footer.
platform::grid::TableView* createEditingView(const char* name);

// Right-clicking the rows of `widget` pops `menu` up where the click was (the header
// keeps its own menu).
void popupOn(QWidget* widget, QMenu* menu);

// Ctrl+D in a grid: the focused cell's value goes into the same column of the next
// row, which becomes the focused one; the row left is posted like any change of row.
// Nothing happens on the last row or in a column the user may not edit.
void fillDown(platform::grid::TableView& view);

} // namespace PageWidgets
