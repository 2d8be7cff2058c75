/*
 * Builds the per-shop stock window in code and fills it from a stored selection each time the
 * window is activated. The constructor makes a read-only query on the main data module's
 * connection, the grid columns with their lookups, and the close button. FormActivate rebuilds and
 * reopens that query from the globals WaresView, DayCalc, DataOstB and DataOstE, so the opener
 * must set them before activation. The destructor unbinds and deletes the view it created.
 */
#include "analysis/KorvelDetailShopOst.h"

#include "data/KorvelData.h"
#include "data/KorvelFBData.h"
#include "platform/format/datetext.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/ui/activation.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/waitcursor.h"
#include "kit/ColumnTable.h"
#include "kit/OneViewGrid.h"
#include "kit/PageWidgets.h"
#include "kit/WindowFrame.h"

#include <QPushButton>

using platform::grid::TableView;
using PageWidgets::named;
using PageWidgets::u;

TFrmDetailForShop::TFrmDetailForShop(QWidget* owner)
    : QDialog(owner), DSSellerDetailSingle(&UniQuerySellerDetailSingle)
{
    setObjectName(QStringLiteral("FrmDetailForShop"));
    setWindowTitle(u("Остатки и движение по магазинам"));
    resize(900, 420);
    UniQuerySellerDetailSingle.setObjectName(QStringLiteral("UniQuerySellerDetailSingle"));
    UniQuerySellerDetailSingle.setReadOnly(true);
    // Without the main data module the query gets no connection; FormActivate then raises an error
    // before any open.
    if (KorvelDataModule != nullptr) {
        UniQuerySellerDetailSingle.setConnection(KorvelDataModule->IBDatabase1);
        UniQuerySellerDetailSingle.setTransaction(KorvelDataModule->IBTransaction1);
    }

    TableView& v = *(cxGrid1DBTableView1 = PageWidgets::createView("cxGrid1DBTableView1"));
    v.beginUpdate();
    v.setColumnAutoWidth(true);
    ColumnTable::addColumns(v, {
        {"OUTPLACE", "Торговая точка", true},
        {"OUTFIRM", "Торговая фирма", false},
        {"OUTWARES", "Товар", true},
        {"OUTEDIZ", "OUTEDIZ", false},
        {"OUTLASTOSTMONEY", "OUTLASTOSTMONEY", false},
        {"OUTLASTQUANTITY", "Ост. на дату", true},
        {"OUTWARESDAYLEFT", "Торговый запас (дни)", true},
        {"OUTAVRQUANTITYBY", "OUTAVRQUANTITYBY", false},
        {"OUTMONEYNEED", "OUTMONEYNEED", false},
        {"OUTQUANTITYNEED", "Требуемое количество", true},
        {"CODEWARES", "Код товара", false},
    });
    v.endUpdate();
    cxGrid1 = OneViewGrid::make("cxGrid1", cxGrid1DBTableView1, this);
    // Without FBDataModul the place, wares and firm columns get no lookup and show their raw ids.
    if (FBDataModul != nullptr) {
        v.columnByFieldName(QStringLiteral("OUTPLACE"))
            ->setProperties(FBDataModul->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxPlace")));
        v.columnByFieldName(QStringLiteral("OUTWARES"))
            ->setProperties(FBDataModul->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxWares")));
        v.columnByFieldName(QStringLiteral("OUTFIRM"))
            ->setProperties(FBDataModul->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxFirm")));
    }
    v.setDataSource(&DSSellerDetailSingle);

    cxButton1 = named(new QPushButton(u("Закрыть"), this), "cxButton1");
    WindowFrame::stack(this, nullptr, cxGrid1, WindowFrame::row({}, {cxButton1}));
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::close);
    platform::ui::onActivated(this, [this] { FormActivate(); });
}

TFrmDetailForShop::~TFrmDetailForShop()
{
    // The view is detached first so it no longer refers to DSSellerDetailSingle while it is
    // deleted.
    cxGrid1DBTableView1->setDataSource(nullptr);
    delete cxGrid1DBTableView1;
}

void TFrmDetailForShop::FormActivate()
{
    if (KorvelDataModule == nullptr)
        throw platform::AppError(QStringLiteral("Главный модуль данных не создан"));
    // The caption is rebuilt on each activation, so it follows a changed DataOstE.
    cxGrid1DBTableView1->columnByFieldName(QStringLiteral("OUTLASTQUANTITY"))
        ->setCaption(u("Остаток на дату-") + platform::format::dateToStr(DataOstE));
    // The busy cursor is held for the scope, so it is released even if open throws.
    platform::ui::WaitCursor wait;
    platform::dataset::Query& q = UniQuerySellerDetailSingle;
    // The query is closed and its text cleared because WaresView enters the text as a literal
    // rather than a parameter and can differ between activations.
    q.close();
    q.sql().clear();
    q.sql().add(QStringLiteral(
                    "select sk.outplace, sk.outfirm, sk.outwares, sk.outediz, sk.outlastostmoney, "
                    "sk.outlastquantity, sk.outwaresdayleft, sk.outavrquantityby, sk.outmoneyneed, "
                    "sk.outquantityneed, lw.codewares, lw.WARESGROUP, sk.outsumofby, sk.outsumofsclad from "
                    "choice_data_fs6(:indate1,:indate2, :INCHOICEWARESGROUP, :INBYERDAYS, ") +
                QString::number(WaresView) + QStringLiteral(") sk ") +
                QStringLiteral("inner join listwares lw on lw.id=sk.outwares "));
    // The dates and the day count are bound as parameters after the text is set, because clearing
    // the text also clears the earlier bindings.
    PageWidgets::setDate(q, "INDATE1", DataOstB);
    PageWidgets::setDate(q, "INDATE2", DataOstE);
    q.paramByName(QStringLiteral("INBYERDAYS")).setInt32(DayCalc);
    q.paramByName(QStringLiteral("INCHOICEWARESGROUP")).setInt32(0);
    q.open();
}

void TFrmDetailForShop::FormClose() {}
