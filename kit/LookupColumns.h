#pragma once

// The id columns of the windows' grid views that show names: the lookup data module's
// items a column can take, and the binding of a view's columns to them.

#include <QObject>
#include <QPointer>
#include <initializer_list>

class TFBDataModul;

namespace platform::grid {
class TableView;
}

namespace LookupColumns {

// The lookup data module's items, by the names it gives them.
constexpr auto kWares = "cxEditRepLookupFIBPlusLookupComboBoxWares";
constexpr auto kPlace = "cxEditRepLookupFIBPlusLookupComboBoxPlace";
constexpr auto kFirm = "cxEditRepLookupFIBPlusLookupComboBoxFirm";
constexpr auto kClient = "cxEditRepLookupFIBPlusLookupComboBoxClient";
constexpr auto kTypeDocs = "cxEditRepLookupFIBPlusLookupComboBoxTypeDocs";
constexpr auto kWaresGroup = "cxEditRepLookupFIBPlusLookupComboBoxWaresGroup";

// A view's column of ids and the item that names them.
struct Column
{
    platform::grid::TableView* view;
    const char* field;
    const char* item;
};

// Each column shows the names of its item of `lookups`.
void bind(const TFBDataModul& lookups, std::initializer_list<Column> columns);

// A window's columns bound to the lookup data module of the session, once for each
// module: a module made again at the next login binds them again.
class Binding
{
public:
    // The columns take the names of the lookup data module there is now, unless they
    // have them from it already; nothing while there is none.
    void bind(std::initializer_list<Column> columns);

private:
    QPointer<const QObject> bound_;
};

} // namespace LookupColumns
