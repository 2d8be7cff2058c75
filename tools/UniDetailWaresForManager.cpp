/*
 * Shows managers on the left and, through a master link on LOGIN, the focused manager's goods on
 * the right; both queries are owned by this dialog and run on the selection data module's
 * connection. The goods query carries its own insert, update, delete, lock and refresh statements,
 * commits each write, and a new goods row takes the focused manager's login. The bind button posts
 * pending edits, runs INSERTORUPDATEWARESOFMANAGER and commits it, then closes and reopens both
 * lists, returning focus to the manager that had it. Closing through done posts an unfinished
 * goods row.
 */
#include "tools/UniDetailWaresForManager.h"

#include "data/KorvelFBData.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "tools/AssortmentModules.h"
#include "kit/OneViewGrid.h"
#include "kit/PageWidgets.h"
#include "kit/WindowFrame.h"

#include <QPushButton>
#include <QSplitter>

using PageWidgets::named;
using PageWidgets::u;
using platform::dataset::Dataset;
using platform::grid::TableView;
using namespace AssortmentModules;

// Each data source is built from the address of its query, which is declared before it in the
// header, so the pointer refers to an already constructed member.
TuniFrmDetailWaresForManager::TuniFrmDetailWaresForManager(QWidget* owner)
    : QDialog(owner), UniQueryListManager(selection().UniConnectionDMSelectData), UniDSListManager(&UniQueryListManager),
      UniQueryListWaresForManager(selection().UniConnectionDMSelectData), UniDSListWaresForManager(&UniQueryListWaresForManager),
      UniStoredProcWaresAndManager(selection().UniConnectionDMSelectData)
{
    setObjectName(QStringLiteral("uniFrmDetailWaresForManager"));
    setWindowTitle(u("Детализация товара по менеджерам"));
    UniQueryListManager.setObjectName(QStringLiteral("UniQueryListManager"));
    // Only logins are read; the list is read-only, and the grid's single column is not editable
    // either.
    UniQueryListManager.sql().setText(QStringLiteral("select m.login from ListManagers m"));
    UniQueryListManager.setReadOnly(true);
    UniQueryListWaresForManager.setObjectName(QStringLiteral("UniQueryListWaresForManager"));
    UniQueryListWaresForManager.sql().setText(QStringLiteral("select * from LISTWARESFORMANAGER"));
    // The goods query follows the manager data source, its LOGIN matched to the manager's LOGIN.
    UniQueryListWaresForManager.setMasterSource(&UniDSListManager);
    UniQueryListWaresForManager.setMasterFields(QStringLiteral("LOGIN"), QStringLiteral("LOGIN"));
    UniQueryListWaresForManager.setInsertSql(
        QStringLiteral("insert into LISTWARESFORMANAGER (LOGIN, IDWARES) values (:LOGIN, :IDWARES)"));
    // The old key pair finds the row, since LOGIN and IDWARES together identify it and either may
    // change in the edit; e.g. changing goods 12 to 15 for login m1 updates the row where LOGIN =
    // m1 and IDWARES = 12.
    UniQueryListWaresForManager.setUpdateSql(
        QStringLiteral("update LISTWARESFORMANAGER set LOGIN = :LOGIN, IDWARES = :IDWARES "
                       "where LOGIN = :OLD_LOGIN and IDWARES = :OLD_IDWARES"));
    UniQueryListWaresForManager.setDeleteSql(
        QStringLiteral("delete from LISTWARESFORMANAGER where LOGIN = :OLD_LOGIN and IDWARES = :OLD_IDWARES"));
    // Takes a row lock on the old key pair.
    UniQueryListWaresForManager.setLockSql(
        QStringLiteral("select LOGIN from LISTWARESFORMANAGER where LOGIN = :OLD_LOGIN and IDWARES = :OLD_IDWARES "
                       "FOR UPDATE WITH LOCK"));
    UniQueryListWaresForManager.setRefreshSql(
        QStringLiteral("select * from LISTWARESFORMANAGER where LOGIN = :LOGIN and IDWARES = :IDWARES"));
    // A new goods row belongs to the focused manager.
    UniQueryListWaresForManager.events.onNewRecord = [this](Dataset& d) {
        // With the manager list closed or empty the new row's LOGIN is left unset; otherwise it
        // copies the focused login, e.g. manager m1 focused gives a new goods row with LOGIN m1, a
        // column hidden in the grid.
        if (UniQueryListManager.isActive() && UniQueryListManager.recordCount() > 0)
            d.fieldByName(QStringLiteral("LOGIN"))
                .setAsString(UniQueryListManager.fieldByName(QStringLiteral("LOGIN")).asString());
    };
    // Each posted goods row is committed at once, without a separate save step.
    UniQueryListWaresForManager.setCommitEachWrite(true);
    UniStoredProcWaresAndManager.setProcedureName(QStringLiteral("INSERTORUPDATEWARESOFMANAGER"));

    TableView& managers = *(cxGrid1DBTableView1 = named(new TableView, "cxGrid1DBTableView1"));
    // Managers are only chosen here, never edited; the login column and the view are both
    // read-only.
    managers.createColumn(QStringLiteral("LOGIN"), u("Логин"))->setEditable(false);
    managers.setEditing(false);
    managers.setNoDataText(u("<Данные отсутствуют>"));
    managers.setColumnAutoWidth(true);
    managers.setDataSource(&UniDSListManager);
    cxGrid1 = OneViewGrid::make("cxGrid1", &managers);

    TableView& goods = *(cxGrid2DBTableView1 = named(new TableView, "cxGrid2DBTableView1"));
    // LOGIN stays hidden because onNewRecord fills it from the focused manager.
    goods.createColumn(QStringLiteral("LOGIN"))->setVisible(false);
    goods.createColumn(QStringLiteral("IDWARES"), u("Товар"))
        ->setProperties(FBDataModul->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxWares")));
    goods.setEditing(true);
    goods.setMultiSelect(true);
    goods.setColumnAutoWidth(true);
    goods.setDataSource(&UniDSListWaresForManager);
    cxGrid2 = OneViewGrid::make("cxGrid2", &goods);

    auto* splitter = named(new QSplitter(Qt::Horizontal), "cxSplitter1");
    splitter->addWidget(cxGrid1);
    splitter->addWidget(cxGrid2);
    // Initial widths: 250 pixels for managers, 550 for goods.
    splitter->setSizes({250, 550});
    cxButton1 = named(new QPushButton(u("Привязать к менеджеру")), "cxButton1");
    cxButton1->setToolTip(u("Данные привязываются их буфера"));
    cxButton2 = named(new QPushButton(u("Выйти")), "cxButton2");
    WindowFrame::stack(this, nullptr, splitter, WindowFrame::row({}, {cxButton1, cxButton2}));
    resize(800, 500);

    using platform::ui::guardedSlot;
    connect(cxButton1, &QPushButton::clicked, this, guardedSlot([this] { cxButton1Click(); }));
    connect(cxButton2, &QPushButton::clicked, this, guardedSlot([this] { cxButton2Click(); }));
    platform::ui::guarded([this] { FormCreate(); });
}

TuniFrmDetailWaresForManager::~TuniFrmDetailWaresForManager()
{
    // The data sources, the lookup item and the master link are unbound before the widgets and
    // queries are destroyed.
    cxGrid1DBTableView1->setDataSource(nullptr);
    cxGrid2DBTableView1->setDataSource(nullptr);
    cxGrid2DBTableView1->columnByFieldName(QStringLiteral("IDWARES"))->setProperties(nullptr);
    UniQueryListWaresForManager.setMasterSource(nullptr);
}

void TuniFrmDetailWaresForManager::FormCreate()
{
    // Managers open before goods, so the goods query has a master row to follow when it opens.
    if (!UniQueryListManager.isActive())
        UniQueryListManager.open();
    if (!UniQueryListWaresForManager.isActive())
        UniQueryListWaresForManager.open();
}

void TuniFrmDetailWaresForManager::cxButton1Click()
{
    // A goods row still in edit is written first, so the procedure sees it.
    postPending(UniQueryListWaresForManager);
    UniStoredProcWaresAndManager.execute();
    // The procedure's transaction is committed so its changes are in the database before the lists
    // are read again.
    UniStoredProcWaresAndManager.transaction().commit();
    // The focused login is taken before closing, since reopening loses the position; it is empty
    // when no manager is open.
    const QString focused = UniQueryListManager.isActive() && UniQueryListManager.recordCount() > 0
                                ? UniQueryListManager.fieldByName(QStringLiteral("LOGIN")).asString()
                                : QString();
    // Goods close before managers and open after them, so the goods list opens on the relocated
    // manager; e.g. with m2 focused, managers reopen, m2 is located, then m2's goods are read.
    UniQueryListWaresForManager.close();
    UniQueryListManager.close();
    UniQueryListManager.open();
    if (!focused.isEmpty())
        UniQueryListManager.locate(QStringLiteral("LOGIN"), {focused});
    UniQueryListWaresForManager.open();
}

void TuniFrmDetailWaresForManager::cxButton2Click()
{
    done(QDialog::Accepted);
}

void TuniFrmDetailWaresForManager::done(int result)
{
    // Posting runs guarded, and the base done follows it.
    platform::ui::guarded([this] {
        postPending(UniQueryListWaresForManager);
    });
    QDialog::done(result);
}
