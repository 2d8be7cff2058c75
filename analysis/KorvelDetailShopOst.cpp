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
#include "kit/PageWidgets.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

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
    if (KorvelDataModule != nullptr) {
        UniQuerySellerDetailSingle.setConnection(KorvelDataModule->IBDatabase1);
        UniQuerySellerDetailSingle.setTransaction(KorvelDataModule->IBTransaction1);
    }

    cxGrid1 = named(new platform::grid::Grid(this), "cxGrid1");
    cxGrid1->setLevelTabsVisible(false);
    TableView& v = *(cxGrid1DBTableView1 = PageWidgets::createView("cxGrid1DBTableView1"));
    v.beginUpdate();
    v.setColumnAutoWidth(true);
    const struct
    {
        const char* field;
        const char* caption;
        bool visible;
    } columns[] = {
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
    };
    for (const auto& c : columns)
        PageWidgets::addColumn(v, c.field, c.caption, c.visible);
    v.endUpdate();
    cxGrid1->addLevel(QString(), 0, cxGrid1DBTableView1);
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
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cxButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(bottom);
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::close);
    platform::ui::onActivated(this, [this] { FormActivate(); });
}

TFrmDetailForShop::~TFrmDetailForShop()
{
    cxGrid1DBTableView1->setDataSource(nullptr);
    delete cxGrid1DBTableView1;
}

void TFrmDetailForShop::FormActivate()
{
    if (KorvelDataModule == nullptr)
        throw platform::AppError(QStringLiteral("Главный модуль данных не создан"));
    cxGrid1DBTableView1->columnByFieldName(QStringLiteral("OUTLASTQUANTITY"))
        ->setCaption(u("Остаток на дату-") + platform::format::dateToStr(DataOstE));
    platform::ui::WaitCursor wait;
    platform::dataset::Query& q = UniQuerySellerDetailSingle;
    q.close();
    q.sql().clear();
    q.sql().add(QStringLiteral(
                    "select sk.outplace, sk.outfirm, sk.outwares, sk.outediz, sk.outlastostmoney, "
                    "sk.outlastquantity, sk.outwaresdayleft, sk.outavrquantityby, sk.outmoneyneed, "
                    "sk.outquantityneed, lw.codewares, lw.WARESGROUP, sk.outsumofby, sk.outsumofsclad from "
                    "choice_data_fs6(:indate1,:indate2, :INCHOICEWARESGROUP, :INBYERDAYS, ") +
                QString::number(WaresView) + QStringLiteral(") sk ") +
                QStringLiteral("inner join listwares lw on lw.id=sk.outwares "));
    PageWidgets::setDate(q, "INDATE1", DataOstB);
    PageWidgets::setDate(q, "INDATE2", DataOstE);
    q.paramByName(QStringLiteral("INBYERDAYS")).setInt32(DayCalc);
    q.paramByName(QStringLiteral("INCHOICEWARESGROUP")).setInt32(0);
    q.open();
}

void TFrmDetailForShop::FormClose() {}
