/*
 * Builds a dialog that lists financial documents in a grid with a record navigator and an exit
 * button, and loads them for the period in Adate1 and Adate2. The constructor lays out the widgets
 * and binds the view and the navigator to the main data module's DSFinDocs. It then runs
 * FormCreate, which closes IBQrFinDocs, sets its two date parameters and opens it again.
 */
#include "workspace/KorvelFindocs.h"

#include "data/KorvelData.h"
#include "platform/grid/grid.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "kit/ColumnTable.h"
#include "kit/PageWidgets.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PageWidgets;
using platform::grid::TableView;

TFrmFinDocs::TFrmFinDocs(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmFinDocs"));
    setWindowTitle(u("Финансовые документы"));
    resize(900, 520);
    cxGrid1 = new platform::grid::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // The grid has a single level, so its tab strip would only show an empty caption.
    cxGrid1->setLevelTabsVisible(false);
    TableView& v = *(cxGrid1DBTableView1 = createView("cxGrid1DBTableView1"));
    v.beginUpdate();
    ColumnTable::addColumns(v, {
                                   {"ADATE", "Дата"},
                                   {"ATIME", "Время"},
                                   {"NUMBER", "Номер док."},
                                   {"ID", "Идентификатор", false},
                                   {"TYPEDOC", "Тип документа"},
                                   {"FIRM", "Фирма"},
                                   {"CLIENT", "Клиент"},
                                   {"ASUM", "Сумма"},
                                   {"CLIENT2", "Клиент2"},
                                   {"KINDCRED", "Тип кредита"},
                                   {"KINDOPER", "Тип операции"},
                               });
    addSums(v, {"ASUM"}, QStringLiteral("###,###,###,##0.00"), true);
    v.endUpdate();
    // The level's caption is empty because the level tabs are hidden.
    cxGrid1->addLevel(QString(), 0, cxGrid1DBTableView1);

    cxDBNavigator1 = new platform::grid::RecordNavigator(this);
    cxDBNavigator1->setObjectName(QStringLiteral("cxDBNavigator1"));
    cxButtonExit = new QPushButton(u("Выйти"), this);
    cxButtonExit->setObjectName(QStringLiteral("cxButtonExit"));
    cxButtonRemember = new QPushButton(u("Запомнить"), this);
    cxButtonRemember->setObjectName(QStringLiteral("cxButtonRemember"));
    cxButtonRemember->setVisible(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cxDBNavigator1);
    bottom->addStretch(1);
    bottom->addWidget(cxButtonRemember);
    bottom->addWidget(cxButtonExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(bottom);
    connect(cxButtonExit, &QPushButton::clicked, this, &QDialog::close);

    // Without the main data module the grid and navigator stay unbound, and FormCreate then throws
    // its AppError.
    if (KorvelDataModule != nullptr) {
        bindFinDocs(v, *KorvelDataModule);
        cxDBNavigator1->setDataSource(&KorvelDataModule->DSFinDocs);
    }
    // FormCreate comes last, once the view and the navigator are bound, so the rows it opens show
    // in both at once.
    platform::ui::guarded([this] { FormCreate(); });
}

TFrmFinDocs::~TFrmFinDocs()
{
    // Deletes the table view that createView made in the constructor.
    delete cxGrid1DBTableView1;
}

void TFrmFinDocs::bindFinDocs(TableView& view, TKorvelDataModule& module)
{
    view.setDataSource(&module.DSFinDocs);
    // The lookup editors of the data module show the names behind the TYPEDOC, FIRM and CLIENT
    // values.
    view.columnByFieldName(QStringLiteral("TYPEDOC"))->setProperties(module.cxEditRpLookupComboBoxTypeDocs);
    view.columnByFieldName(QStringLiteral("FIRM"))->setProperties(module.cxEditRpLookupComboBoxFirms);
    view.columnByFieldName(QStringLiteral("CLIENT"))->setProperties(module.cxEditRpLookupComboBoxClients);
}

void TFrmFinDocs::FormCreate()
{
    if (KorvelDataModule == nullptr)
        throw platform::AppError(QStringLiteral("Главный модуль данных не создан"));
    platform::dataset::Query& documents = KorvelDataModule->IBQrFinDocs;
    // The query is closed first so that open runs it again with the new dates, even when it was
    // already open.
    documents.close();
    documents.paramByName(QStringLiteral("Indate1")).setDate(Adate1);
    documents.paramByName(QStringLiteral("Indate2")).setDate(Adate2);
    documents.open();
}
