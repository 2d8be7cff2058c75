/*
 * Adds the budget-item and import-item columns to the inherited view. When the lookup module
 * exists, the budget item is named through that module's lookup list and the view is bound to
 * DSStateAndState. The pairs are then opened through a guarded FormCreate, so a failure is
 * reported and the window still opens.
 */
#include "analysis/UniStateViaState.h"

#include "data/KorvelFBData.h"
#include "platform/grid/tableview.h"
#include "platform/ui/guard.h"
#include "kit/PageWidgets.h"

using PageWidgets::u;

TFrmUniStateViaState::TFrmUniStateViaState(QWidget* owner)
    : BudgetItemListWindow(owner, QStringLiteral("FrmUniStateViaState"), u("Бюджетная статья"), QSize(560, 420))
{
    platform::grid::TableView& v = *cxGrid1DBTableView1;
    v.beginUpdate();
    platform::grid::GridColumn* item = v.createColumn(QStringLiteral("ID"), u("Бюджетная статья"));
    // The import item's lookup has no list: the column shows the raw id.
    v.createColumn(QStringLiteral("IDZ"), u("Статья по импорту"));
    v.endUpdate();
    if (FBDataModul != nullptr) {
        item->setProperties(FBDataModul->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxLookupStateB")));
        v.setDataSource(&FBDataModul->DSStateAndState);
    }
    platform::ui::guarded([this] { FormCreate(); });
}

void TFrmUniStateViaState::FormCreate()
{
    lookupModule().pFIBDSStateAndState.open();
}

void TFrmUniStateViaState::N1Click()
{
    // The row still in edit is posted before its dataset closes, so that edit is written rather
    // than dropped with the close.
    cxGrid1DBTableView1->post();
    lookupModule().pFIBDSStateAndState.close();
    close();
}
