#pragma once

// What the tabs of the supplier claims window share: the texts written in the source,
// the focused row's values read for an operation, the columns, editors, footers,
// lookups and popups its grids are built with, and a list read again. Internal to
// the window's own files.

#include "kit/PageWidgets.h"

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <memory>

class QMenu;
class QObject;
class QWidget;

namespace platform::dataset {
class Dataset;
class DataSource;
} // namespace platform::dataset

namespace platform::grid {
class EditProperties;
class Grid;
class GridColumn;
class RecordNavigator;
class TableView;
} // namespace platform::grid

namespace claimwindow {

using PageWidgets::named;
using PageWidgets::u;

// A field or object name written in the source.
QString l(const char* text);

inline const QString kSumFormat = QStringLiteral("###,###,###,##0.00");

// The customs lines with their goods code, import name, pack size and level 3.
inline const QString kCustomDocText = QStringLiteral(
    "SELECT vf.*, lw.CODEWARES, lwe.PACKWARES, lwe.IMPORTNAMEOFWARES, al.idlevel3 FROM VC_FIRSTGTDDOC vf "
    "inner join listwares lw on lw.id=vf.idwares inner join listwares_ext lwe on lwe.idwares=lw.id "
    "inner join ANLISTWARESLEVEL al on al.idwares=lw.id");

// The value of a column in the view's focused row; an invalid QVariant when the
// view has no focused data row.
QVariant focusedValue(const platform::grid::TableView& view, const char* field);
bool hasFocusedRow(const platform::grid::TableView& view);

// An id read from a cell as an integer; an empty or other value stops the
// operation before anything runs.
int integerOf(const QVariant& value);

// A column of the field with its caption; a hidden one is hidden from customisation too.
platform::grid::GridColumn* column(platform::grid::TableView& view, const char* field, const char* caption,
                                   bool visible = true);
// A sum of the field in the footer and in the group footers.
void sumFooter(platform::grid::TableView& view, const char* field, const QString& format);
// An editable grid with a footer and group footers under expanded groups.
platform::grid::TableView* newView(const char* name);
// One of the window's grids: owned by `owner`, and known to callers as `shown`.
platform::grid::TableView* newView(std::unique_ptr<platform::grid::TableView>& owner,
                                   platform::grid::TableView*& shown, const char* name);
// The fields' cells edit through `properties`, one editor for them all.
void setProperties(platform::grid::TableView& view, std::initializer_list<const char*> fields,
                   platform::grid::EditProperties* properties);
// Calculator edits of weights: fifteen digits, thousands separated.
platform::grid::EditProperties* weightEdit(QObject* owner);
// Calculator edits of sums, prices and quantities: thousands separated, each change
// written into the record at once.
platform::grid::EditProperties* moneyEdit(QObject* owner);
// A drop-down of the source's records, keyed by the field `key`, showing the field `shown`.
platform::grid::EditProperties* listLookup(QObject* owner, platform::dataset::DataSource* source,
                                           const char* key, const char* shown);
// The field's cells edit through the lookup module's item of that name, when there is one.
void setLookup(platform::grid::TableView& view, const char* field, const char* item);
// The view over the source on the grid's one level, without level tabs; the navigator
// drives the same source.
void showOnGrid(platform::grid::TableView* view, platform::dataset::DataSource* source,
                platform::grid::Grid* grid, platform::grid::RecordNavigator* navigator);
// The view's popup menu, named as in the form, opened by a right click over the view.
QMenu* viewPopup(platform::grid::TableView* view, QWidget* owner, const char* name);

// A list read again from the database, under the wait cursor.
void reread(platform::dataset::Dataset& data);

} // namespace claimwindow
