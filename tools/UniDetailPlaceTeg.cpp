/*
 * Shows the selection data module's groups of trading places beside the places of each group, both
 * editable through grids and navigators bound to that module's data sources, and binds one group's
 * places to the current user. The constructor builds both panes, connects the buttons through
 * guarded slots and opens both lists via FormCreate. The bind button posts pending edits, then
 * runs a three-statement script on the selection connection: delete the user's places, copy the
 * focused group's places in, commit. Closing through done posts edits still pending, and the
 * destructor unbinds every grid, navigator and borrowed lookup item.
 */
#include "tools/UniDetailPlaceTeg.h"

#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "tools/AssortmentModules.h"
#include "kit/OneViewGrid.h"
#include "kit/PageWidgets.h"
#include "kit/WindowFrame.h"

#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using PageWidgets::named;
using PageWidgets::u;
using platform::grid::TableView;
using namespace AssortmentModules;

namespace {

// A grid of one editable list with a navigator above it.
QWidget* gridWithNavigator(platform::grid::Grid* grid, platform::grid::RecordNavigator* navigator)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    // Zero margins keep the navigator flush with its grid inside the splitter pane; the grid's
    // stretch factor of 1 against the navigator's 0 gives the grid all spare height.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(navigator);
    layout->addWidget(grid, 1);
    return box;
}

} // namespace

TuniFrmDetailPlaceTeg::TuniFrmDetailPlaceTeg(QWidget* owner) : QDialog(owner)
{
    TUniDMSelecData& data = selection();
    setObjectName(QStringLiteral("uniFrmDetailPlaceTeg"));
    setWindowTitle(u("Торговые места - детализация"));
    // The script runs on the same connection as the selection module's lists, so its deletes and
    // inserts reach the database those lists read; the dialog owns it through the unique_ptr.
    UniScriptDetailForPlaces = std::make_unique<platform::db::Script>(data.UniConnectionDMSelectData);

    TableView& groups = *(cxGrid1DBTableView1 = named(new TableView, "cxGrid1DBTableView1"));
    // The key stays hidden; cxButton1Click reads the focused group's ID from the query field, not
    // from the grid.
    groups.createColumn(QStringLiteral("ID"))->setVisible(false);
    groups.createColumn(QStringLiteral("ANAME"), u("Название группировки торговых мест"));
    groups.setEditing(true);
    groups.setAppending(true);
    groups.setColumnAutoWidth(true);
    groups.setDataSource(&data.UniDSListTegOfPlace);
    cxGrid1 = OneViewGrid::make("cxGrid1", &groups);
    cxGrid1Navigator = named(new platform::grid::RecordNavigator, "cxGrid1Navigator");
    cxGrid1Navigator->setDataSource(&data.UniDSListTegOfPlace);

    TableView& places = *(cxGrid2DBTableView1 = named(new TableView, "cxGrid2DBTableView1"));
    places.createColumn(QStringLiteral("ID"))->setVisible(false);
    // The place lookup item belongs to FBDataModul, not this dialog, which is why the destructor
    // sets this column's properties back to null.
    places.createColumn(QStringLiteral("IDPLACE"), u("Торговое место"))
        ->setProperties(FBDataModul->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxPlace")));
    // Parented to the dialog, so it is deleted with it; the stored codes map to display text, e.g.
    // a row with PLACETYPE "R" shows "Распределительный".
    auto* types = new platform::grid::ImageComboBoxProperties(this);
    types->setItems({{QStringLiteral("R"), u("Распределительный")}, {QStringLiteral("S"), u("Торговый ")}});
    places.createColumn(QStringLiteral("PLACETYPE"), u("Тип склада"))->setProperties(types);
    places.setEditing(true);
    places.setAppending(true);
    places.setColumnAutoWidth(true);
    places.setDataSource(&data.UniDSPlaceForTeg);
    cxGrid2 = OneViewGrid::make("cxGrid2", &places);
    cxGrid2Navigator = named(new platform::grid::RecordNavigator, "cxGrid2Navigator");
    cxGrid2Navigator->setDataSource(&data.UniDSPlaceForTeg);

    auto* splitter = named(new QSplitter(Qt::Horizontal), "cxSplitter1");
    splitter->addWidget(gridWithNavigator(cxGrid1, cxGrid1Navigator));
    splitter->addWidget(gridWithNavigator(cxGrid2, cxGrid2Navigator));
    cxButton1 = named(new QPushButton(u("Привязать к пользователю")), "cxButton1");
    cxButton2 = named(new QPushButton(u("Выйти")), "cxButton2");
    WindowFrame::stack(this, nullptr, splitter, WindowFrame::row({}, {cxButton1, cxButton2}));
    resize(900, 500);

    using platform::ui::guardedSlot;
    connect(cxButton1, &QPushButton::clicked, this, guardedSlot([this] { cxButton1Click(); }));
    connect(cxButton2, &QPushButton::clicked, this, guardedSlot([this] { cxButton2Click(); }));
    platform::ui::guarded([this] { FormCreate(); });
}

TuniFrmDetailPlaceTeg::~TuniFrmDetailPlaceTeg()
{
    // The data sources live in the selection data module, not in this dialog, so each grid and
    // navigator is unbound before its widgets are destroyed.
    cxGrid1DBTableView1->setDataSource(nullptr);
    cxGrid1Navigator->setDataSource(nullptr);
    cxGrid2DBTableView1->setDataSource(nullptr);
    cxGrid2Navigator->setDataSource(nullptr);
    cxGrid2DBTableView1->columnByFieldName(QStringLiteral("IDPLACE"))->setProperties(nullptr);
}

void TuniFrmDetailPlaceTeg::FormCreate()
{
    TUniDMSelecData& data = selection();
    // Each list opens only when closed, so a second call, as from cxButton1Click, keeps an open
    // list and its position as they are.
    if (!data.UniQryListTegOfPlace.isActive())
        data.UniQryListTegOfPlace.open();
    if (!data.UniQryPlaceForTeg.isActive())
        data.UniQryPlaceForTeg.open();
}

void TuniFrmDetailPlaceTeg::cxButton1Click()
{
    TUniDMSelecData& data = selection();
    // Both lists are posted first so a group or place still in edit is in the database before the
    // group ID is read and the script copies places.
    postPending(data.UniQryPlaceForTeg);
    postPending(data.UniQryListTegOfPlace);
    platform::dataset::Query& groups = data.UniQryListTegOfPlace;
    // With the group list closed or empty there is no group to bind, and the user's places stay as
    // they were.
    if (!groups.isActive() || groups.recordCount() == 0)
        return;
    const int group = groups.fieldByName(QStringLiteral("ID")).asInteger();
    const int user = KorvelGlobalVar::UserId;
    // The script deletes every placeforusers row of the user, inserts one row per place of the
    // group with user id, place id and place type, then commits; e.g. user 7 and group 3 give
    // "delete ... where p2.iduser=7;" and "Insert ... select 7,p2.idplace, p2.placetype ... where
    // p2.id=3;". A group without places leaves the user with none.
    UniScriptDetailForPlaces->setText(
        QStringList{QStringLiteral("delete from placeforusers p2 where p2.iduser=%1;").arg(user),
                    QStringLiteral("Insert into placeforusers select %1,p2.idplace, p2.placetype from "
                                   "placedetailforteg p2 where p2.id=%2;")
                        .arg(user)
                        .arg(group),
                    QStringLiteral("Commit;")}
            .join(QLatin1Char('\n')));
    UniScriptDetailForPlaces->execute();
    // FormCreate reopens only lists that are closed; lists still open are not reread here.
    FormCreate();
}

void TuniFrmDetailPlaceTeg::cxButton2Click()
{
    done(QDialog::Accepted);
}

void TuniFrmDetailPlaceTeg::done(int result)
{
    // A group or place still in edit is written when the window goes.
    platform::ui::guarded([] {
        // The module is reached through the global pointer and skipped when null, so closing does
        // not depend on the selection module existing.
        if (UniDMSelecData != nullptr) {
            postPending(UniDMSelecData->UniQryPlaceForTeg);
            postPending(UniDMSelecData->UniQryListTegOfPlace);
        }
    });
    // The base done runs after the guarded block, so pending edits are posted before the dialog
    // result is set.
    QDialog::done(result);
}
