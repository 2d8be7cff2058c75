/*
 * Builds the budget tab: a grid of cost entries bound to the sales module's DSValueOfCost, a
 * navigator and buttons under it, and a popup whose items open list and analysis windows or run
 * the cost import. Binding waits for bindDataModules, since the sales and lookup modules may not
 * exist yet when the tab is made. Handlers that need the sales module get it through salesModule,
 * which throws if it is missing. The period is read from the two date fields passed in each time a
 * handler runs. File mode swaps the dataset under DSValueOfCost for the in-memory CDSValueOfCost.
 */
#include "workspace/BudgetTab.h"

#include "analysis/KorvelBudget.h"
#include "analysis/KorvelCrossZatarty.h"
#include "analysis/UniBudjetStateImport.h"
#include "analysis/UniStateViaState.h"
#include "analysis/UniWorkingForListTbl.h"
#include "data/FIBDataModul.h"
#include "data/KorvelFBData.h"
#include "platform/dataset/batchmove.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/waitcursor.h"
#include "kit/ColumnTable.h"
#include "kit/PageWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using platform::grid::GridColumn;
using platform::grid::SummaryKind;
using platform::grid::TableView;
using PageWidgets::named;
using PageWidgets::u;

namespace {

// Throws instead of returning null, so a handler that runs before the sales module exists reports
// an error rather than dereferencing it.
TuniFDataModul& salesModule()
{
    if (uniFDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль данных продаж не создан"));
    return *uniFDataModul;
}

// What the cost grid shows of an entry: a file without these holds other records.
std::vector<platform::dataset::RequiredField> costEntryFields()
{
    using Kind = platform::dataset::RequiredField::Kind;
    return {{QStringLiteral("DATA"), Kind::Date},    {QStringLiteral("MONTH"), Kind::Number},
            {QStringLiteral("IDPLACE"), Kind::Number}, {QStringLiteral("STATYA"), Kind::Number},
            {QStringLiteral("SUM"), Kind::Number},   {QStringLiteral("SCHEMA"), Kind::Number},
            {QStringLiteral("TYPEPAY"), Kind::Number}, {QStringLiteral("TYPE"), Kind::Number},
            {QStringLiteral("USEIT"), Kind::Number}, {QStringLiteral("COMMENT"), Kind::Any}};
}

} // namespace

// The date fields are not owned; the select, cross-analysis and import handlers read them, so they
// must outlive the tab.
BudgetTab::BudgetTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent)
    : QWidget(parent), periodBegin_(periodBegin), periodEnd_(periodEnd)
{
    setObjectName(QStringLiteral("BudgetTab"));
    CDSValueOfCost.setObjectName(QStringLiteral("CDSValueOfCost"));
    createGrid();
    cxDBNavigatorCost = named(new platform::grid::RecordNavigator(this), "cxDBNavigatorCost");
    cxBtnCostSelect = named(new QPushButton(u("Выбрать данные"), this), "cxBtnCostSelect");
    cxBtnCostEdit = named(new QPushButton(u("Редактировать данные"), this), "cxBtnCostEdit");
    // Checkable so that its pressed state shows whether the grid is in edit mode;
    // cxBtnCostEditClick keeps it in step.
    cxBtnCostEdit->setCheckable(true);
    cxBtnCostPrint = named(new QPushButton(u("Печать"), this), "cxBtnCostPrint");
    cxBtnCostExport = named(new QPushButton(u("Экспорт"), this), "cxBtnCostExport");
    // The file mode's controls are kept out of sight.
    cxCBoxCostFromFile = named(new QCheckBox(u("читать из файла"), this), "cxCBoxCostFromFile");
    // The default file name the file mode reads unless the browse button picks another.
    cxBtnEditCostFile = named(new QLineEdit(QStringLiteral("DatZat"), this), "cxBtnEditCostFile");
    cxBtnEditCostFileButton = named(new QToolButton(this), "cxBtnEditCostFileButton");
    cxBtnEditCostFileButton->setText(QStringLiteral("..."));
    cxRGCostFile = named(new QGroupBox(u("Работа с файами"), this), "cxRGCostFile");
    for (QWidget* hidden : std::initializer_list<QWidget*>{cxCBoxCostFromFile, cxBtnEditCostFile,
                                                            cxBtnEditCostFileButton, cxRGCostFile})
        hidden->setVisible(false);
    // These three stay disabled until "читать из файла" turns file mode on.
    cxRGCostFile->setEnabled(false);
    cxBtnEditCostFile->setEnabled(false);
    cxBtnEditCostFileButton->setEnabled(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cxDBNavigatorCost);
    bottom->addWidget(cxBtnCostSelect);
    bottom->addWidget(cxBtnCostEdit);
    bottom->addWidget(cxBtnCostPrint);
    bottom->addWidget(cxBtnCostExport);
    bottom->addWidget(cxCBoxCostFromFile);
    bottom->addWidget(cxBtnEditCostFile);
    bottom->addWidget(cxBtnEditCostFileButton);
    bottom->addWidget(cxRGCostFile);
    bottom->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGridCost, 1);
    layout->addLayout(bottom);

    PopupMenuCost = named(new QMenu(this), "PopupMenuCost");
    N83 = named(PopupMenuCost->addAction(u("Список отделов")), "N83");
    N84 = named(PopupMenuCost->addAction(u("Бюджетная статья")), "N84");
    N85 = named(PopupMenuCost->addAction(u("Тип статьи")), "N85");
    N86 = named(PopupMenuCost->addAction(u("Алгоритм")), "N86");
    N87 = named(PopupMenuCost->addAction(u("КроссАнализ")), "N87");
    N88 = named(PopupMenuCost->addAction(u("Список статей по импорту")), "N88");
    N89 = named(PopupMenuCost->addAction(u("Бюджетная статья->импорт статья")), "N89");
    N90 = named(PopupMenuCost->addAction(u("Обработка импорта данных")), "N90");
    // These three are hidden but are still connected below like the others.
    for (QAction* hidden : {N88, N89, N90})
        hidden->setVisible(false);
    TableView* view = cxGridCostDBTableView1;
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, PopupMenuCost,
            [this, view](const QPoint& pos) { PopupMenuCost->popup(view->mapToGlobal(pos)); });

    using platform::ui::guardedSlot;
    connect(cxBtnCostSelect, &QPushButton::clicked, this, guardedSlot([this] { cxBtnCostSelectClick(); }));
    connect(cxBtnCostEdit, &QPushButton::clicked, this, guardedSlot([this] { cxBtnCostEditClick(); }));
    connect(cxCBoxCostFromFile, &QCheckBox::clicked, this, guardedSlot([this] { cxCBoxCostFromFileClick(); }));
    connect(cxBtnEditCostFileButton, &QToolButton::clicked, this,
            guardedSlot([this] { cxBtnEditCostFileButtonClick(); }));
    // Connects a popup item to a member handler through guardedSlot, capturing the member pointer
    // by value.
    const auto on = [this](QAction* item, void (BudgetTab::*handler)()) {
        connect(item, &QAction::triggered, this, platform::ui::guardedSlot([this, handler] { (this->*handler)(); }));
    };
    on(N83, &BudgetTab::N83Click);
    on(N84, &BudgetTab::N84Click);
    on(N85, &BudgetTab::N85Click);
    on(N86, &BudgetTab::N86Click);
    on(N87, &BudgetTab::N87Click);
    on(N88, &BudgetTab::N88Click);
    on(N89, &BudgetTab::N89Click);
    on(N90, &BudgetTab::N90Click);
}

// The view is detached from the sales module's data source before it is deleted here.
BudgetTab::~BudgetTab()
{
    cxGridCostDBTableView1->setDataSource(nullptr);
    delete cxGridCostDBTableView1;
}

void BudgetTab::createGrid()
{
    cxGridCost = named(new platform::grid::Grid(this), "cxGridCost");
    cxGridCost->setLevelTabsVisible(false);
    TableView& v = *(cxGridCostDBTableView1 = PageWidgets::createView("cxGridCostDBTableView1"));
    v.beginUpdate();
    // Every column is made editable here, while the view's own editing flags, switched by
    // cxBtnCostEditClick, decide whether edits go through.
    ColumnTable::addColumns(v, {
        {"DATA", "Дата отношения"},
        {"MONTH", "Месяц"},
        {"IDPLACE", "Место отношения затрат"},
        {"STATYA", "Бюджетная статья "},
        {"SUM", "Сумма"},
        {"TYPE", "Тип статьи"},
        {"TYPEPAY", "Тип платежа"},
        {"SCHEMA", "Тип отношения"},
        {"USEIT", "Учитывать при расчете"},
        {"COMMENT", "Примечание"},
    }, ColumnTable::Edit::Editable);
    // USEIT is shown as a check box; its properties object is a child of the tab.
    auto* counted = new platform::grid::CheckBoxProperties(this);
    v.columnByFieldName(QStringLiteral("USEIT"))->setProperties(counted);
    GridColumn* sum = v.columnByFieldName(QStringLiteral("SUM"));
    // The footer sums the SUM column in this format; for example, 1234567.8 reads 1,234,567.80.
    v.addFooterSummary(sum, SummaryKind::Sum, QStringLiteral("###,###,###,##0.00"));
    v.endUpdate();
    cxGridCost->addLevel(QString(), 0, cxGridCostDBTableView1);
}

// Without the sales module nothing is bound. Without the lookup module the grid is bound, but the
// three id columns keep their plain editors.
void BudgetTab::bindDataModules()
{
    if (uniFDataModul == nullptr)
        return;
    TableView& v = *cxGridCostDBTableView1;
    v.setDataSource(&uniFDataModul->DSValueOfCost);
    cxDBNavigatorCost->setDataSource(&uniFDataModul->DSValueOfCost);
    if (FBDataModul != nullptr) {
        const auto lookup = [&v](const char* field, const char* item) {
            v.columnByFieldName(QString::fromLatin1(field))
                ->setProperties(FBDataModul->lookupItem(QString::fromLatin1(item)));
        };
        lookup("IDPLACE", "cxEditRepLookupFIBPlusLookupComboBoxOtdel");
        lookup("STATYA", "cxEditRepLookupFIBPlusLookupComboBoxLookupStateB");
        lookup("TYPE", "cxEditRepLookupFIBPlusLookupComboBoxListTypeOfCost");
    }
}

// Both branches close the cost query first, so the grid never shows old rows after a new period or
// file is chosen.
void BudgetTab::cxBtnCostSelectClick()
{
    TuniFDataModul& sales = salesModule();
    platform::ui::WaitCursor wait;
    platform::dataset::Query& costs = sales.pFIBDSValueOfCost;
    if (cxCBoxCostFromFile->isChecked()) {
        // The file's entries are shown by the cost dataset as records of its own:
        // nothing is written to the database.
        platform::dataset::VirtualTable file;
        file.loadFromFile(cxBtnEditCostFile->text(), costEntryFields());
        costs.close();
        platform::dataset::BatchMove(file, costs).execute();
        return;
    }
    costs.close();
    // The parameters Indate1 and Indate2 are set while the query is closed, so open() runs it for
    // the current period.
    PageWidgets::setDate(costs, "Indate1", periodBegin_->value());
    PageWidgets::setDate(costs, "Indate2", periodEnd_->value());
    costs.open();
}

void BudgetTab::cxBtnCostEditClick()
{
    TableView& v = *cxGridCostDBTableView1;
    // The deleting flag stands for the whole mode. If deleting is on, all four flags go off and
    // the button is unchecked. Otherwise all four go on and the button is checked, whatever its
    // own click did to its state.
    const bool editing = !v.isDeleting();
    v.setInserting(editing);
    v.setDeleting(editing);
    v.setEditing(editing);
    v.setAppending(editing);
    cxBtnCostEdit->setChecked(editing);
}

void BudgetTab::cxCBoxCostFromFileClick()
{
    const bool fromFile = cxCBoxCostFromFile->isChecked();
    cxRGCostFile->setEnabled(fromFile);
    cxBtnEditCostFile->setEnabled(fromFile);
    cxBtnEditCostFileButton->setEnabled(fromFile);
    TuniFDataModul& sales = salesModule();
    // The grid and navigator stay bound to DSValueOfCost and only the dataset behind it changes,
    // so they follow without being rebound.
    if (fromFile)
        sales.DSValueOfCost.setDataset(&CDSValueOfCost);
    else
        sales.DSValueOfCost.setDataset(&sales.pFIBDSValueOfCost);
    // While file mode is on, selecting and editing are disabled.
    cxBtnCostSelect->setEnabled(!fromFile);
    cxBtnCostEdit->setEnabled(!fromFile);
}

void BudgetTab::cxBtnEditCostFileButtonClick()
{
    platform::ui::FileDialogOptions options;
    options.filter = u("gdb|*.gdb|все файлы|*.*");
    const QString file = platform::ui::promptOpenFile(options);
    // An empty result leaves the name already in the edit unchanged.
    if (!file.isEmpty())
        cxBtnEditCostFile->setText(file);
}

void BudgetTab::openListEditor(int kind)
{
    // The list window is told which list to show through the global ChoiceDatase, so the global is
    // set before the window opens.
    ChoiceDatase = kind;
    platform::ui::openModal<TUniFrmForListTbl>(window());
}

void BudgetTab::N83Click()
{
    openListEditor(ListKindDepartment);
}

void BudgetTab::N84Click()
{
    openListEditor(ListKindBujetState);
}

void BudgetTab::N85Click()
{
    openListEditor(ListKindTypeOfState);
}

void BudgetTab::N86Click()
{
    platform::ui::openModal<TFrmCrossZatarty>(window());
}

void BudgetTab::N87Click()
{
    // The globals Bdate and Edate are filled from the tab's date fields before the cross-analysis
    // window opens.
    Bdate = periodBegin_->value();
    Edate = periodEnd_->value();
    platform::ui::openModal<TfrmBudget>(window());
}

void BudgetTab::N88Click()
{
    platform::ui::openModal<TFrmUniBudjetStateImport>(window());
}

void BudgetTab::N89Click()
{
    platform::ui::openModal<TFrmUniStateViaState>(window());
}

void BudgetTab::N90Click()
{
    // The lookup module owns the import procedure, so the import cannot run without it.
    if (FBDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль справочников не создан"));
    platform::ui::WaitCursor wait;
    platform::db::StoredProc& import = FBDataModul->pFIBSPImportDataForState;
    import.param(QStringLiteral("INDATE1")).setDate(periodBegin_->value());
    import.param(QStringLiteral("INDATE2")).setDate(periodEnd_->value());
    // On failure the work is rolled back with the transaction kept open, and the error is passed
    // on to the guarded slot.
    try {
        import.execute();
    } catch (...) {
        import.transaction().rollbackRetaining();
        throw;
    }
    // The new cost entries are kept: nothing else commits this transaction.
    import.transaction().commitRetaining();
}
