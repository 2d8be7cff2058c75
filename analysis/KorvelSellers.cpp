/*
 * Edits the suppliers' purchase terms in one grid bound to the selection module's
 * UniQryListSellers, whose ID column picks a supplier from FBDataModul's client lookup. A
 * beforePost hook copies the chosen supplier's shown name into the hidden NAME field when NAME is
 * blank. The list opens on activation and closes in FormClose, which closing_ runs from done(), so
 * every close path posts pending edits first. "Сформировать автоматически" runs IBSPSellerAndWares
 * of the main data module and commits or rolls back its transaction, and "Товары" opens the goods
 * window modally.
 */
#include "analysis/KorvelSellers.h"

#include "analysis/korvelSelWares.h"
#include "data/KorvelData.h"
#include "data/KorvelFBData.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/dataset/field.h"
#include "platform/grid/grid.h"
#include "platform/grid/lookupproperties.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/ui/activation.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/waitcursor.h"
#include "kit/OneViewGrid.h"
#include "kit/PageWidgets.h"
#include "kit/WindowFrame.h"

#include <QDate>
#include <QPushButton>

using platform::grid::TableView;
using PageWidgets::named;
using PageWidgets::u;

namespace {

// Every use of the list goes through here, so a missing selection module raises an application
// error instead of a null access.
platform::dataset::Query& sellers()
{
    if (UniDMSelecData == nullptr)
        throw platform::AppError(QStringLiteral("Модуль выборки данных не создан"));
    return UniDMSelecData->UniQryListSellers;
}

} // namespace

TFrmSellers::TFrmSellers(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmSellers"));
    setWindowTitle(u("Список продавцов"));
    resize(900, 480);
    TableView& v = *(cxGrid1DBTableView1 = named(new TableView, "cxGrid1DBTableView1"));
    v.beginUpdate();
    v.setColumnAutoWidth(true);
    v.setAppending(true);
    // The ID column stores the supplier key and shows the NAME of the matching lookup row, sorted
    // by that shown text.
    cxGrid1DBTableView1IDLookup = new platform::grid::LookupComboBoxProperties(this);
    cxGrid1DBTableView1IDLookup->setKeyFieldNames(QStringLiteral("ID"));
    cxGrid1DBTableView1IDLookup->setListColumns({{QStringLiteral("NAME")}});
    cxGrid1DBTableView1IDLookup->setSortedByDisplayText(true);
    v.createColumn(QStringLiteral("ID"), u("Поставщик"))->setProperties(cxGrid1DBTableView1IDLookup);
    v.createColumn(QStringLiteral("NAME"), QStringLiteral("NAME"))->setVisible(false);
    v.createColumn(QStringLiteral("MINSUM"), u("Минимальная сумма разового закупа"));
    v.createColumn(QStringLiteral("MINSUMPERYEAR"), u("Минимальная сумма закупа на год"));
    v.createColumn(QStringLiteral("PERIODDAYS"), u("Срок поставки"));
    // Typing in the grid searches incrementally by the supplier's shown name in the ID column.
    v.setIncrementalSearch(true);
    v.setIncrementalSearchColumn(v.columnByFieldName(QStringLiteral("ID")));
    v.endUpdate();
    cxGrid1 = OneViewGrid::make("cxGrid1", cxGrid1DBTableView1, this);
    cxDBNavigator1 = named(new platform::grid::RecordNavigator(this), "cxDBNavigator1");

    cxButton1 = named(new QPushButton(u("Выйти"), this), "cxButton1");
    CxHolding = named(new QPushButton(u("Товары"), this), "CxHolding");
    cxButton3 = named(new QPushButton(u("Сформировать автоматически"), this), "cxButton3");
    WindowFrame::stack(this, nullptr, cxGrid1, WindowFrame::row({cxDBNavigator1}, {CxHolding, cxButton3, cxButton1}));
    using platform::ui::guardedSlot;
    connect(cxButton1, &QPushButton::clicked, this, guardedSlot([this] { cxButton1Click(); }));
    connect(CxHolding, &QPushButton::clicked, this, guardedSlot([this] { CxHoldingClick(); }));
    connect(cxButton3, &QPushButton::clicked, this, guardedSlot([this] { cxButton3Click(); }));

    // Without FBDataModul the lookup has no list source, and without UniDMSelecData the grid and
    // navigator stay unbound.
    if (FBDataModul != nullptr)
        cxGrid1DBTableView1IDLookup->setListSource(&FBDataModul->DSLookupClient);
    if (UniDMSelecData != nullptr) {
        v.setDataSource(&UniDMSelecData->UniDSListSellers);
        cxDBNavigator1->setDataSource(&UniDMSelecData->UniDSListSellers);
        // A supplier chosen in the grid keeps its name in the hidden NAME, which the
        // other lists of suppliers show.
        UniDMSelecData->UniQryListSellers.events.beforePost = [this](platform::dataset::Dataset& row) {
            platform::dataset::Field& name = row.fieldByName(QStringLiteral("NAME"));
            const QVariant supplier = row.fieldByName(QStringLiteral("ID")).value();
            // A NAME already holding text is kept as it is; only a null, empty or all-blank name
            // is filled in.
            if (!name.isNull() && !name.asString().trimmed().isEmpty())
                return;
            // When the lookup knows the key, its text goes into NAME; for a key the lookup cannot
            // show, NAME stays as it was.
            if (const std::optional<QString> text = cxGrid1DBTableView1IDLookup->displayText(supplier))
                name.setAsString(*text);
        };
    }
    platform::ui::onActivated(this, [this] { FormActivate(); });
}

TFrmSellers::~TFrmSellers()
{
    // The hook captured this window, so it is removed before the window goes.
    if (UniDMSelecData != nullptr)
        UniDMSelecData->UniQryListSellers.events.beforePost = nullptr;
    cxGrid1DBTableView1->setDataSource(nullptr);
    delete cxGrid1DBTableView1;
}

void TFrmSellers::FormActivate()
{
    platform::dataset::Query& list = sellers();
    if (!list.isActive())
        list.open();
}

void TFrmSellers::FormClose()
{
    platform::dataset::Query& list = sellers();
    if (list.isActive()) {
        // The grid's editor is posted before the dataset, so a half-typed cell is written with its
        // row before the list closes.
        cxGrid1DBTableView1->post();
        if (list.isEditing())
            list.post();
        list.close();
    }
}

void TFrmSellers::cxButton1Click()
{
    // close reaches the overridden done, so the same close guard runs as for the window's own
    // close button.
    close();
}

void TFrmSellers::CxHoldingClick()
{
    platform::ui::openModal<TFrmKorvelSelWares>(this);
}

void TFrmSellers::cxButton3Click()
{
    if (KorvelDataModule == nullptr)
        throw platform::AppError(QStringLiteral("Главный модуль данных не создан"));
    // The wait cursor lasts until the method returns or throws.
    platform::ui::WaitCursor wait;
    platform::db::StoredProc& procedure = KorvelDataModule->IBSPSellerAndWares;
    procedure.param(QStringLiteral("INDATE1")).setDate(QDate(2010, 1, 1));
    procedure.param(QStringLiteral("INDATE2")).setDate(QDate::currentDate());
    try {
        procedure.execute();
    } catch (...) {
        KorvelDataModule->IBTransaction1.rollbackRetaining();
        throw;
    }
    // The new pairs are kept: another window or a later session reads them.
    KorvelDataModule->IBTransaction1.commitRetaining();
}

void TFrmSellers::done(int result)
{
    // The dialog finishes only when closing_, built with FormClose and OnFault::StayOpen, allows
    // it.
    if (closing_.allowsClose())
        QDialog::done(result);
}
