/*
 * Edits the outlets read from LISTPLACE in an upper grid and, below it, the LISTPLACEADD price
 * adjustments of the outlet the upper grid stands on, linked by ID as master and detail. The
 * constructor builds both queries, the grids, the navigator and the layout, binds the views to
 * their data sources and only then runs FormCreate. FormCreate needs both data modules, gives the
 * price-type list to the lookup column and opens the outlets before their adjustments. FormClose
 * posts any pending edit and closes the detail before its master.
 */
#include "analysis/KorvelCrossZatarty.h"

#include "data/KorvelFBData.h"
#include "data/TableStatements.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/lookupproperties.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "kit/OneViewGrid.h"
#include "kit/PageWidgets.h"
#include "kit/WindowFrame.h"

#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using platform::dataset::Dataset;
using platform::grid::GridColumn;
using platform::grid::ImageComboBoxProperties;
using platform::grid::TableView;
using PageWidgets::named;
using PageWidgets::u;

namespace {

// Adds a column bound to the named field, with its caption passed through u; a hidden column still
// carries its field, as ID does in both views.
GridColumn* column(TableView& view, const char* field, const char* caption, bool visible = true)
{
    GridColumn* added = view.createColumn(QString::fromLatin1(field), u(caption));
    added->setVisible(visible);
    return added;
}

} // namespace

TFrmCrossZatarty::TFrmCrossZatarty(QWidget* owner) : QDialog(owner), DSListPlaceForUpdate(&UniQryDSListPlaceForUpdate),
      DSListPlaceAdd(&UniQryDSListPlaceAdd)
{
    setObjectName(QStringLiteral("FrmCrossZatarty"));
    setWindowTitle(u("Торговые точки и склажы"));
    resize(860, 560);
    UniQryDSListPlaceForUpdate.setObjectName(QStringLiteral("UniQryDSListPlaceForUpdate"));
    UniQryDSListPlaceAdd.setObjectName(QStringLiteral("UniQryDSListPlaceAdd"));
    // Without the select data module the queries get no connection, and FormCreate then throws
    // before anything is opened.
    if (UniDMSelecData != nullptr) {
        UniQryDSListPlaceForUpdate.setConnection(UniDMSelecData->UniConnectionDMSelectData);
        UniQryDSListPlaceAdd.setConnection(UniDMSelecData->UniConnectionDMSelectData);
    }
    // The outlets are written back to LISTPLACE, the table they are read from.
    UniQryDSListPlaceForUpdate.sql().setText(
        QStringLiteral(R"(select ID, NAME, "GROUP", SQUARE, CALCWARES, STATUSPLACE from LISTPLACE)"));
    // The row to update is found by OLD_ID, the key as it was read, and the refresh statement
    // reloads just that one row by ID after a write.
    UniQryDSListPlaceForUpdate.setUpdateSql(QStringLiteral(
        R"(update LISTPLACE set NAME = :NAME, "GROUP" = :GROUP, SQUARE = :SQUARE, CALCWARES = :CALCWARES, STATUSPLACE = :STATUSPLACE where ID = :OLD_ID)"));
    UniQryDSListPlaceForUpdate.setRefreshSql(QStringLiteral(
        R"(select ID, NAME, "GROUP", SQUARE, CALCWARES, STATUSPLACE from LISTPLACE where ID = :ID)"));
    UniQryDSListPlaceForUpdate.setCommitEachWrite(true);

    UniQryDSListPlaceAdd.sql().setText(
        QStringLiteral("select ID, IDPRICE, DELTAPRICE, TYPEPRICE from LISTPLACEADD"));
    // The detail shows only the adjustments whose ID equals the current outlet's ID, so moving in
    // the upper grid changes the lower one.
    UniQryDSListPlaceAdd.setMasterSource(&DSListPlaceForUpdate);
    UniQryDSListPlaceAdd.setMasterFields(QStringLiteral("ID"), QStringLiteral("ID"));
    UniQryDSListPlaceAdd.options() << QStringLiteral("InterBase.FetchAll=True");
    // Writes to LISTPLACEADD take the pair ID and IDPRICE as the key of a row.
    setTableStatements(UniQryDSListPlaceAdd,
                       {"LISTPLACEADD", {"ID", "IDPRICE", "DELTAPRICE", "TYPEPRICE"}, {"ID", "IDPRICE"}});
    // A new adjustment belongs to the outlet the upper grid stands on.
    UniQryDSListPlaceAdd.events.onNewRecord = [this](Dataset& adjustments) {
        // With the outlet list closed or empty the new row gets no ID; TYPEPRICE starts at 1,
        // "Розничная цена" in the lower grid's type list.
        if (UniQryDSListPlaceForUpdate.isActive() && !UniQryDSListPlaceForUpdate.isEmpty())
            adjustments.fieldByName(QStringLiteral("ID"))
                .setValue(UniQryDSListPlaceForUpdate.fieldByName(QStringLiteral("ID")).value());
        adjustments.fieldByName(QStringLiteral("TYPEPRICE")).setValue(1);
    };
    UniQryDSListPlaceAdd.setCommitEachWrite(true);

    // The outlets.
    TableView& places = *(cxGrid1DBTableView1 = named(new TableView, "cxGrid1DBTableView1"));
    places.beginUpdate();
    places.setColumnAutoWidth(true);
    // Outlets can be edited in place but not added or deleted from this grid.
    places.setInserting(false);
    places.setAppending(false);
    places.setDeleting(false);
    places.setNoDataText(u("<Информация для отображения отсутствует>"));
    // ID is hidden and read-only, so the update key cannot change from the grid.
    column(places, "ID", "Идентификатор", false)->setEditable(false);
    column(places, "NAME", "Наименование торговой точки");
    column(places, "GROUP", "Группа", false);
    column(places, "SQUARE", "Площадь в кв.м.");
    auto* analysis = new ImageComboBoxProperties(this);
    // CALCWARES is stored as A or N and shown as yes or no.
    analysis->setItems({{QStringLiteral("A"), u("Да")}, {QStringLiteral("N"), u("Нет")}});
    column(places, "CALCWARES", "Анализ реализации")->setProperties(analysis);
    auto* status = new ImageComboBoxProperties(this);
    status->setItems({{QStringLiteral("R"), u("Распределительный")}, {QStringLiteral("S"), u("Торговый ")}});
    column(places, "STATUSPLACE", "Статус точки")->setProperties(status);
    places.endUpdate();
    cxGrid1 = OneViewGrid::make("cxGrid1", cxGrid1DBTableView1, this);

    // The price adjustments of the current outlet.
    TableView& prices = *(cxGrid2DBTableView1 = named(new TableView, "cxGrid2DBTableView1"));
    prices.beginUpdate();
    prices.setColumnAutoWidth(true);
    column(prices, "ID", "ID", false);
    // The cell stores the price type's ID; list field index 2 shows NAME, the third list column,
    // in the cell.
    cxGrid2DBTableView1IDPRICELookup = new platform::grid::LookupComboBoxProperties(this);
    cxGrid2DBTableView1IDPRICELookup->setKeyFieldNames(QStringLiteral("ID"));
    cxGrid2DBTableView1IDPRICELookup->setListColumns({{QStringLiteral("ID"), QString(), false, false},
                                                       {QStringLiteral("IDVAL"), u("Код валюты")},
                                                       {QStringLiteral("NAME"), u("Наименование типа цены")}});
    cxGrid2DBTableView1IDPRICELookup->setListFieldIndex(2);
    cxGrid2DBTableView1IDPRICELookup->setGridMode(true);
    column(prices, "IDPRICE", "Цена наименование")->setProperties(cxGrid2DBTableView1IDPRICELookup);
    column(prices, "DELTAPRICE", "Изменения к цене %")
        ->setProperties(new platform::grid::CalcEditProperties(this));
    auto* kinds = new ImageComboBoxProperties(this);
    // TYPEPRICE is stored as 1, 2 or 3 for retail, wholesale and purchase price.
    kinds->setItems({{1, u("Розничная цена")}, {2, u("Оптовая цена")}, {3, u("Закупочная  цена")}});
    column(prices, "TYPEPRICE", "Тип цены")->setProperties(kinds);
    prices.endUpdate();
    cxGrid2 = OneViewGrid::make("cxGrid2", cxGrid2DBTableView1, this);
    cxDBNavigator1 = named(new platform::grid::RecordNavigator(this), "cxDBNavigator1");

    cxButton2 = named(new QPushButton(u("Выйти"), this), "cxButton2");
    cxButton1 = named(new QPushButton(u("Запомнить"), this), "cxButton1");
    cxButton1->setVisible(false);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(cxGrid1);
    auto* lower = new QWidget(splitter);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(cxGrid2, 1);
    lowerLayout->addWidget(cxDBNavigator1);
    splitter->addWidget(lower);
    WindowFrame::stack(this, nullptr, splitter, WindowFrame::row({}, {cxButton1, cxButton2}));
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::close);
    connect(cxButton1, &QPushButton::clicked, this, platform::ui::guardedSlot([this] { cxButton1Click(); }));

    // The views are bound only after their columns exist, and the data is opened after that by
    // FormCreate.
    places.setDataSource(&DSListPlaceForUpdate);
    prices.setDataSource(&DSListPlaceAdd);
    cxDBNavigator1->setDataSource(&DSListPlaceAdd);
    platform::ui::guarded([this] { FormCreate(); });
}

TFrmCrossZatarty::~TFrmCrossZatarty()
{
    // The views are detached before they are deleted, and the detail is unlinked from its master
    // source.
    cxGrid1DBTableView1->setDataSource(nullptr);
    cxGrid2DBTableView1->setDataSource(nullptr);
    delete cxGrid1DBTableView1;
    delete cxGrid2DBTableView1;
    UniQryDSListPlaceAdd.setMasterSource(nullptr);
}

void TFrmCrossZatarty::FormCreate()
{
    if (UniDMSelecData == nullptr || FBDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модули данных не созданы"));
    // The price-type query belongs to the shared FBDataModul; it is opened only if not already
    // active and this window never closes it.
    platform::dataset::Query& types = FBDataModul->UniQryListTypePrice;
    DSListTypePrice = new platform::dataset::DataSource(&types, this);
    DSListTypePrice->setObjectName(QStringLiteral("DSListTypePrice"));
    cxGrid2DBTableView1IDPRICELookup->setListSource(DSListTypePrice);
    if (!types.isActive())
        types.open();
    // The master opens first so that the detail opens filtered on the current outlet.
    UniQryDSListPlaceForUpdate.open();
    UniQryDSListPlaceAdd.open();
}

void TFrmCrossZatarty::FormClose()
{
    // Posting the views first moves an edit still open in a grid cell into its dataset; the
    // dataset post then writes it.
    cxGrid1DBTableView1->post();
    cxGrid2DBTableView1->post();
    if (UniQryDSListPlaceForUpdate.isEditing())
        UniQryDSListPlaceForUpdate.post();
    if (UniQryDSListPlaceAdd.isEditing())
        UniQryDSListPlaceAdd.post();
    // The detail is closed before the master it depends on.
    UniQryDSListPlaceAdd.close();
    UniQryDSListPlaceForUpdate.close();
}

void TFrmCrossZatarty::cxButton1Click() {}

void TFrmCrossZatarty::done(int result)
{
    // A row that cannot be written keeps the window open with the row in edit.
    if (closing_.allowsClose())
        QDialog::done(result);
}
