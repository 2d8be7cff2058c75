/*
 * Fills the inherited grid view with the import items' columns. When the lookup module exists, the
 * view is bound to its DSListZatraty. The items are then opened through a guarded FormCreate, so a
 * failed open is reported and does not stop the window.
 */
#include "analysis/UniBudjetStateImport.h"

#include "data/KorvelFBData.h"
#include "platform/grid/tableview.h"
#include "platform/ui/guard.h"
#include "kit/PageWidgets.h"

using PageWidgets::u;

TFrmUniBudjetStateImport::TFrmUniBudjetStateImport(QWidget* owner)
    : BudgetItemListWindow(owner, QStringLiteral("FrmUniBudjetStateImport"), u("Список статей по импорту"),
                           QSize(640, 460))
{
    platform::grid::TableView& v = *cxGrid1DBTableView1;
    v.beginUpdate();
    v.createColumn(QStringLiteral("TYPEID"), u("Код учета"));
    v.createColumn(QStringLiteral("NAME"), u("Наименование"));
    // The key and link fields get columns too, but they stay hidden.
    for (const char* hidden : {"ID", "CODE1C", "IDGROUP"})
        v.createColumn(QString::fromLatin1(hidden), QString::fromLatin1(hidden))->setVisible(false);
    v.endUpdate();
    if (FBDataModul != nullptr)
        v.setDataSource(&FBDataModul->DSListZatraty);
    platform::ui::guarded([this] { FormCreate(); });
}

void TFrmUniBudjetStateImport::FormCreate()
{
    lookupModule().pFIBDSListZatraty.open();
}
