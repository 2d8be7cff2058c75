/*
 * Shows the rows of the online selection query for the period set by the two date fields, in a
 * single read-only grid view, with a button that reruns that query. The constructor only builds
 * the widgets and wires the button. The grid gets its data source and its goods-group lookup from
 * bindDataModules, which the button calls again on every click. A click therefore works once the
 * data modules exist, even if nothing bound them before.
 */
#include "workspace/SelectionParametersTab.h"

#include "data/KorvelData.h"
#include "data/KorvelFBData.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"
#include "platform/ui/waitcursor.h"
#include "kit/ColumnTable.h"
#include "kit/PageWidgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PageWidgets;
using platform::grid::TableView;

SelectionParametersTab::SelectionParametersTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent)
    : QWidget(parent), periodBegin_(periodBegin), periodEnd_(periodEnd)
{
    setObjectName(QStringLiteral("SelectionParametersTab"));
    cxGridOnline = new platform::grid::Grid(this);
    cxGridOnline->setObjectName(QStringLiteral("cxGridOnline"));
    // The view becomes the grid's one level only after all its columns and sums are in place
    // between beginUpdate and endUpdate.
    TableView& v = *(cxGridOnlineDBTableView1 = createReadOnlyView("cxGridOnlineDBTableView1"));
    v.beginUpdate();
    ColumnTable::addColumns(v, {
                                   {"DATA1", "Дата"},
                                   {"DAYSHIFT", "Период дни"},
                                   {"WARESGROUP", "Товарная группа"},
                                   {"CODEWARES", "Код товара"},
                                   {"IDWARES", "", false},
                                   {"NAME", "Товар"},
                                   {"OBOROT", "Оборот дни"},
                                   {"SELFPRICE", "Зак. цена"},
                                   {"OSTMONEY", "Остаток руб."},
                                   {"OSTQUANTITY", "Остаток кол."},
                                   {"MONEYBY", "Продажи руб."},
                                   {"QUATITYBY", "Продажи кол."},
                               });
    // Only the two stock columns and the two sales columns get sums, all in the two-decimal money
    // format.
    addSums(v, {"OSTMONEY", "OSTQUANTITY", "MONEYBY", "QUATITYBY"}, QStringLiteral("###,###,###,##0.00"),
            false);
    v.endUpdate();
    cxGridOnline->addLevel(QString(), 0, cxGridOnlineDBTableView1);

    cxButton1 = new QPushButton(u("Сформировать данные по продажам"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxCheckBoxOnlineBuffer = new QCheckBox(u("учитывать данные в буфере"), this);
    cxCheckBoxOnlineBuffer->setObjectName(QStringLiteral("cxCheckBoxOnlineBuffer"));
    auto* panel = new QHBoxLayout;
    panel->setContentsMargins(6, 4, 6, 4);
    panel->addWidget(cxButton1);
    panel->addWidget(cxCheckBoxOnlineBuffer);
    panel->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGridOnline, 1);
    layout->addLayout(panel);
    connect(cxButton1, &QPushButton::clicked, this, platform::ui::guardedSlot([this] { cxButton1Click(); }));
}

SelectionParametersTab::~SelectionParametersTab()
{
    // The view is deleted here, in the body. That is before QWidget's destructor deletes the grid
    // and the tab's other children.
    delete cxGridOnlineDBTableView1;
}

void SelectionParametersTab::bindDataModules()
{
    // Each module is checked on its own: with only the main module present, the grid gets its rows
    // but WARESGROUP keeps its earlier properties.
    if (KorvelDataModule != nullptr)
        cxGridOnlineDBTableView1->setDataSource(&KorvelDataModule->DSSelectOmline_01);
    if (FBDataModul != nullptr)
        cxGridOnlineDBTableView1->columnByFieldName(QStringLiteral("WARESGROUP"))
            ->setProperties(
                FBDataModul->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxWaresGroup")));
}

void SelectionParametersTab::cxButton1Click()
{
    // Without the main module there is no query to run, and the error is thrown before the wait
    // cursor is set.
    if (KorvelDataModule == nullptr)
        throw platform::AppError(QStringLiteral("Главный модуль данных не создан"));
    const platform::ui::WaitCursor wait(platform::ui::CursorKind::Wait);
    bindDataModules();
    // The query is closed before its parameters change and opened only after both are set. The
    // dates are read at click time from the main window's fields.
    platform::dataset::Query& online = KorvelDataModule->IBQrySelectOmline_01;
    online.close();
    online.paramByName(QStringLiteral("indate1")).setDate(periodBegin_->value());
    online.paramByName(QStringLiteral("indate2")).setDate(periodEnd_->value());
    online.open();
}
