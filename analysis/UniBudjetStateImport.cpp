#include "analysis/UniBudjetStateImport.h"

#include "data/KorvelFBData.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "workspace/PageWidgets.h"

#include <QAction>
#include <QMenuBar>
#include <QVBoxLayout>

using platform::grid::TableView;
using PageWidgets::named;
using PageWidgets::u;

TFrmUniBudjetStateImport::TFrmUniBudjetStateImport(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmUniBudjetStateImport"));
    setWindowTitle(u("Список статей по импорту"));
    resize(640, 460);
    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    N1 = named(MainMenu1->addAction(u("Выход")), "N1");
    cxGrid1 = named(new platform::grid::Grid(this), "cxGrid1");
    cxGrid1->setLevelTabsVisible(false);
    TableView& v = *(cxGrid1DBTableView1 = named(new TableView, "cxGrid1DBTableView1"));
    v.beginUpdate();
    v.setColumnAutoWidth(true);
    v.setAppending(true);
    v.createColumn(QStringLiteral("TYPEID"), u("Код учета"));
    v.createColumn(QStringLiteral("NAME"), u("Наименование"));
    for (const char* hidden : {"ID", "CODE1C", "IDGROUP"})
        v.createColumn(QString::fromLatin1(hidden), QString::fromLatin1(hidden))->setVisible(false);
    v.endUpdate();
    cxGrid1->addLevel(QString(), 0, cxGrid1DBTableView1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(cxGrid1, 1);
    connect(N1, &QAction::triggered, this, platform::ui::guardedSlot([this] { N1Click(); }));
    if (FBDataModul != nullptr)
        v.setDataSource(&FBDataModul->DSListZatraty);
    platform::ui::guarded([this] { FormCreate(); });
}

TFrmUniBudjetStateImport::~TFrmUniBudjetStateImport()
{
    cxGrid1DBTableView1->setDataSource(nullptr);
    delete cxGrid1DBTableView1;
}

void TFrmUniBudjetStateImport::FormCreate()
{
    if (FBDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль справочников не создан"));
    FBDataModul->pFIBDSListZatraty.open();
}

void TFrmUniBudjetStateImport::N1Click()
{
    cxGrid1DBTableView1->post();
    close();
}
