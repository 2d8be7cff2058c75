// What the tabs of the supplier claims window share: reading the focused row, building
// the grids' columns, editors, footers, lookups and popups, and reading a list again.
#include "tools/UniCustomClaimShared.h"

#include "data/KorvelFBData.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/datasource.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/gridcolumn.h"
#include "platform/grid/lookupproperties.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/waitcursor.h"

#include <QMenu>

using platform::grid::GridColumn;
using platform::grid::SummaryKind;
using platform::grid::TableView;

namespace claimwindow {

namespace {

// Looks the item up in the global lookup module; with no module created it returns null, which
// setLookup takes as no item.
LookupItem* lookupItem(const char* name)
{
    if (FBDataModul == nullptr)
        return nullptr;
    return FBDataModul->lookupItem(l(name));
}

} // namespace

// Field and object names are read as Latin-1, one character per byte; captions go through u
// instead.
QString l(const char* text)
{
    return QString::fromLatin1(text);
}

// Returns an invalid QVariant for a negative focused index, an index past the last row, or a group
// row.
QVariant focusedValue(const TableView& view, const char* field)
{
    const int row = view.focusedRowIndex();
    if (row < 0 || row >= view.rowCount() || view.isGroupRow(row))
        return {};
    return view.rowValue(row, l(field));
}

bool hasFocusedRow(const TableView& view)
{
    const int row = view.focusedRowIndex();
    return row >= 0 && row < view.rowCount() && !view.isGroupRow(row);
}

// Both a null value and a text that is not an integer throw, because ok stays false for null. So "
// 42 " gives 42, while an empty cell, "4.5" or "abc" stops the operation with the value quoted in
// the message.
int integerOf(const QVariant& value)
{
    bool ok = false;
    const int number = value.isNull() ? 0 : value.toString().trimmed().toInt(&ok);
    if (!ok)
        throw platform::AppError(
            QStringLiteral("«%1» не является допустимым целым числом").arg(value.toString()));
    return number;
}

GridColumn* column(TableView& view, const char* field, const char* caption, bool visible)
{
    GridColumn* c = view.createColumn(l(field), u(caption));
    c->setVisible(visible);
    c->setVisibleForCustomization(visible);
    return c;
}

// The field must already have a column, since the result of columnByFieldName is used without a
// check.
void sumFooter(TableView& view, const char* field, const QString& format)
{
    GridColumn* c = view.columnByFieldName(l(field));
    view.addFooterSummary(c, SummaryKind::Sum, format);
    view.addGroupSummary(c, SummaryKind::Sum, format);
}

TableView* newView(const char* name)
{
    auto* view = new TableView;
    view->setObjectName(l(name));
    view->setFooterVisible(true);
    view->setGroupFooterMode(platform::grid::GroupFooterMode::VisibleWhenExpanded);
    return view;
}

// Resetting the owner deletes any view it held before; shown then points at the new view, which
// the owner keeps alive.
TableView* newView(std::unique_ptr<TableView>& owner, TableView*& shown, const char* name)
{
    shown = newView(name);
    owner.reset(shown);
    return shown;
}

// Every listed field needs an existing column, and the one editor is set on all of them.
void setProperties(TableView& view, std::initializer_list<const char*> fields,
                   platform::grid::EditProperties* properties)
{
    for (const char* field : fields)
        view.columnByFieldName(l(field))->setProperties(properties);
}

platform::grid::EditProperties* weightEdit(QObject* owner)
{
    auto* weights = new platform::grid::CalcEditProperties(owner);
    weights->setPrecision(15);
    weights->setThousandSeparator(true);
    return weights;
}

platform::grid::EditProperties* moneyEdit(QObject* owner)
{
    auto* money = new platform::grid::CalcEditProperties(owner);
    money->setThousandSeparator(true);
    money->setImmediatePost(true);
    return money;
}

platform::grid::EditProperties* listLookup(QObject* owner, platform::dataset::DataSource* source,
                                           const char* key, const char* shown)
{
    auto* lookup = new platform::grid::LookupComboBoxProperties(owner);
    lookup->setListSource(source);
    lookup->setKeyFieldNames(l(key));
    lookup->setListColumns({{l(shown)}});
    return lookup;
}

void setLookup(TableView& view, const char* field, const char* item)
{
    if (LookupItem* lookup = lookupItem(item))
        view.columnByFieldName(l(field))->setProperties(lookup);
}

// The view becomes the grid's level at index 0, with the level tabs hidden.
void showOnGrid(TableView* view, platform::dataset::DataSource* source, platform::grid::Grid* grid,
                platform::grid::RecordNavigator* navigator)
{
    view->setDataSource(source);
    grid->addLevel(QString(), 0, view);
    grid->setLevelTabsVisible(false);
    navigator->setDataSource(source);
}

// The menu is parented to owner; a right click opens it at the clicked point, mapped to screen
// coordinates.
QMenu* viewPopup(TableView* view, QWidget* owner, const char* name)
{
    auto* popup = new QMenu(owner);
    popup->setObjectName(l(name));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, popup,
                     [popup, view](const QPoint& at) { popup->popup(view->mapToGlobal(at)); });
    return popup;
}

// Closing and then opening rereads even an open dataset; a closed one is simply opened.
void reread(platform::dataset::Dataset& data)
{
    const platform::ui::WaitCursor wait;
    data.close();
    data.open();
}

} // namespace claimwindow
