#include "analysis/UniStateViaState.h"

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

TFrmUniStateViaState::TFrmUniStateViaState(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmUniStateViaState"));
    setWindowTitle(u("Бюджетная статья"));
    resize(560, 420);
    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    N1 = named(MainMenu1->addAction(u("Выход")), "N1");
    cxGrid1 = named(new platform::grid::Grid(this), "cxGrid1");
    cxGrid1->setLevelTabsVisible(false);
    TableView& v = *(cxGrid1DBTableView1 = named(new TableView, "cxGrid1DBTableView1"));
    v.beginUpdate();
    v.setColumnAutoWidth(true);
    v.setAppending(true);
    platform::grid::GridColumn* item = v.createColumn(QStringLiteral("ID"), u("Бюджетная статья"));
    // The import item's lookup has no list: the column shows the raw id.
    v.createColumn(QStringLiteral("IDZ"), u("Статья по импорту"));
    v.endUpdate();
    cxGrid1->addLevel(QString(), 0, cxGrid1DBTableView1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(cxGrid1, 1);
    connect(N1, &QAction::triggered, this, platform::ui::guardedSlot([this] { N1Click(); }));
    if (FBDataModul != nullptr) {
        item->setProperties(FBDataModul->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxLookupStateB")));
        v.setDataSource(&FBDataModul->DSStateAndState);
    }
    platform::ui::guarded([this] { FormCreate(); });
}

TFrmUniStateViaState::~TFrmUniStateViaState()
{
    cxGrid1DBTableView1->setDataSource(nullptr);
    delete cxGrid1DBTableView1;
}

void TFrmUniStateViaState::FormCreate()
{
    if (FBDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль справочников не создан"));
    FBDataModul->pFIBDSStateAndState.open();
}

void TFrmUniStateViaState::N1Click()
{
    cxGrid1DBTableView1->post();
    FBDataModul->pFIBDSStateAndState.close();
    close();
}
