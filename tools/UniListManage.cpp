/*
 * Edits the managers, each a login and a full name, through a query of its own on the sales
 * module's connection; rows are written through locking table statements and committed as each is
 * posted. The login column is a lookup over FBDataModul's users, and its properties are owned by
 * the dialog. The grid stays empty until "Выбрать" opens the query. Closing through done posts a
 * row still in edit, and the destructor unbinds the grid, the navigator and the lookup column.
 */
#include "tools/UniListManage.h"

#include "data/FIBDataModul.h"
#include "data/KorvelFBData.h"
#include "data/TableStatements.h"
#include "kit/PageWidgets.h"
#include "kit/WindowFrame.h"
#include "platform/grid/grid.h"
#include "platform/grid/lookupproperties.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "tools/AssortmentModules.h"

#include <QPushButton>

using PageWidgets::named;
using PageWidgets::u;
using platform::dataset::Dataset;
using platform::grid::TableView;
using namespace AssortmentModules;

TFrmListManage::TFrmListManage(QWidget* owner)
    : QDialog(owner), UniQueryListManage(sales().UniConnectionDM01), UniDSListManage(&UniQueryListManage)
{
    setObjectName(QStringLiteral("FrmListManage"));
    setWindowTitle(u("Список менеджеров"));
    UniQueryListManage.setObjectName(QStringLiteral("UniQueryListManage"));
    UniDSListManage.setObjectName(QStringLiteral("UniDSListManage"));
    UniQueryListManage.sql().setText(QStringLiteral("select * from listmanagers m"));
    // Writes go to LISTMANAGERS, and the refresh statement rereads one row by its LOGIN.
    setLockedTableStatements(UniQueryListManage,
                             {"LISTMANAGERS",
                              {"LOGIN", "NAME"},
                              {"LOGIN"},
                              QStringLiteral("select * from listmanagers m where m.LOGIN = :LOGIN")});
    UniQueryListManage.setCommitEachWrite(true);

    // Owned through unique_ptr, not a Qt parent; since members are destroyed after the destructor
    // body, the column is detached from it there first.
    logins_ = std::make_unique<platform::grid::LookupComboBoxProperties>();
    logins_->setListSource(&FBDataModul->DSLookupUsers);
    logins_->setKeyFieldNames(QStringLiteral("LOGIN"));
    logins_->setListColumns({{QStringLiteral("LOGIN")}});
    // Column 0, LOGIN, is the field shown in the closed combo box.
    logins_->setListFieldIndex(0);

    TableView& view = *(cxGrid1DBTableView1 = named(new TableView, "cxGrid1DBTableView1"));
    view.createColumn(QStringLiteral("LOGIN"), u("Логин"))->setProperties(logins_.get());
    view.createColumn(QStringLiteral("NAME"), u("ФИО"));
    view.setEditing(true);
    view.setAppending(true);
    view.setIndicatorVisible(true);
    view.setNoDataText(u("<нет данных>"));
    view.setColumnAutoWidth(true);
    view.setDataSource(&UniDSListManage);
    cxGrid1 = named(new platform::grid::Grid, "cxGrid1");
    cxGrid1->addLevel(QString(), 0, &view);
    cxGrid1->setLevelTabsVisible(false);
    cxGrid1Navigator = named(new platform::grid::RecordNavigator, "cxGrid1Navigator");
    cxGrid1Navigator->setDataSource(&UniDSListManage);

    cxButton1 = named(new QPushButton(u("Выбрать")), "cxButton1");
    cxButton2 = named(new QPushButton(u("Закрыть")), "cxButton2");
    WindowFrame::stack(this, nullptr, cxGrid1, WindowFrame::row({}, {cxButton1, cxButton2}))
        ->insertWidget(0, cxGrid1Navigator);
    resize(600, 400);

    using platform::ui::guardedSlot;
    connect(cxButton1, &QPushButton::clicked, this, guardedSlot([this] { cxButton1Click(); }));
    connect(cxButton2, &QPushButton::clicked, this, guardedSlot([this] { cxButton2Click(); }));
}

TFrmListManage::~TFrmListManage()
{
    cxGrid1DBTableView1->setDataSource(nullptr);
    cxGrid1Navigator->setDataSource(nullptr);
    // Column 0 is the login column, the first one created, whose properties are logins_.
    cxGrid1DBTableView1->column(0)->setProperties(nullptr);
}

void TFrmListManage::cxButton1Click()
{
    // Opens only a closed list; a second press does not reread it.
    if (!UniQueryListManage.isActive())
        UniQueryListManage.open();
}

void TFrmListManage::cxButton2Click()
{
    done(QDialog::Accepted);
}

void TFrmListManage::done(int result)
{
    // A manager still in edit is written when the window goes.
    platform::ui::guarded([this] {
        // Posting runs guarded, then the base done closes the dialog.
        postPending(UniQueryListManage);
    });
    QDialog::done(result);
}
