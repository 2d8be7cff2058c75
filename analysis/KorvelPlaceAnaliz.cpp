/*
 * Builds the outlet-efficiency window in code: two date fields and the buttons sit above a grid
 * with two levels, a table with sum totals and a column chart. Both views are bound to the main
 * data module's DSCalcPlace when that module exists. The calculate button passes the period and
 * the cost-sharing choice into IBQrCalcPlace and loads it through PageLoads, while export and
 * print both work from the table view. The destructor unbinds both views from the data source
 * before deleting them, and activation resets both dates to today.
 */
#include "analysis/KorvelPlaceAnaliz.h"

#include "data/KorvelData.h"
#include "data/KorvelGlobalVar.h"
#include "platform/export/getfilename.h"
#include "platform/export/gridexport.h"
#include "platform/grid/chartview.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/print/gridprint.h"
#include "platform/ui/activation.h"
#include "platform/ui/apperror.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"
#include "platform/ui/waitcursor.h"
#include "kit/PageLoads.h"
#include "kit/ColumnTable.h"
#include "kit/PageWidgets.h"
#include "kit/WindowFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using platform::grid::SummaryKind;
using PageWidgets::named;
using PageWidgets::u;

namespace {

// Display format of the money sums in the footer and group rows of the three money columns.
const QString kMoneyTotal = QStringLiteral(",0.00р'.';-,0.00р'.'");

} // namespace

TfrmPlaceAnaliz::TfrmPlaceAnaliz(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmPlaceAnaliz"));
    setWindowTitle(u("Торговые точки - эффективность работы"));
    // Initial size only; the layouts built below place the widgets.
    resize(1000, 600);

    cxDateEdit1 = named(new DateField(this), "cxDateEdit1");
    cxDateEdit2 = named(new DateField(this), "cxDateEdit2");
    cxButton4 = named(new QPushButton(u("Расчет"), this), "cxButton4");
    cxButton2 = named(new QPushButton(u("Экспорт EXCEL"), this), "cxButton2");
    cxButton3 = named(new QPushButton(u("Печать"), this), "cxButton3");
    cxButton1 = named(new QPushButton(u("Выход"), this), "cxButton1");

    cxGrid1 = named(new platform::grid::Grid(this), "cxGrid1");
    // The column and summary setup is bracketed by beginUpdate and endUpdate on the same view.
    platform::grid::TableView& v = *(cxGrid1DBTableView1 = PageWidgets::createView("cxGrid1DBTableView1"));
    v.beginUpdate();
    v.setColumnAutoWidth(true);
    // Each pair maps a field of the calculation result to its column caption.
    ColumnTable::addColumns(v, {
        {"OUTPLACE", "Торговая точка"},
        {"OUTDOCHOD", "Доход"},
        {"OUTRASCHOD", "Расход"},
        {"OUTOPERATIONDOCHOD", "Операционная прибыль"},
        {"OUTDOCHODFORALL", "Отношение к общему доходу"},
        {"OUTDOCHODFORRASCHOD", "Отношение к расходу"},
        {"OUTDOCHODFORPLACE", "Отношение к занимаемой площади"},
        {"OUTMONTH", "Месяц"},
        {"OUTQRT", "Квартал"},
        {"OUTYEAR", "Год"},
    });
    // Only income, costs and operating profit get sums; the ratio columns and the month, quarter
    // and year columns have no totals.
    for (const char* field : {"OUTDOCHOD", "OUTRASCHOD", "OUTOPERATIONDOCHOD"}) {
        // columnByFieldName finds the columns just added, so these names must match the list
        // above.
        platform::grid::GridColumn* money = v.columnByFieldName(QString::fromLatin1(field));
        v.addFooterSummary(money, SummaryKind::Sum, kMoneyTotal);
        v.addGroupSummary(money, SummaryKind::Sum, kMoneyTotal);
    }
    v.endUpdate();
    // The table is level 0 and the chart is level 1 of the same grid.
    cxGrid1->addLevel(u("Табличный вид"), 0, cxGrid1DBTableView1);

    platform::grid::ChartView& chart = *(cxGrid1DBChartView1 = named(new platform::grid::ChartView, "cxGrid1DBChartView1"));
    chart.beginUpdate();
    // Month, year, quarter and outlet are the chart's data groups; its two series are operating
    // profit and costs.
    for (const auto& [field, caption] : {std::pair{"OUTMONTH", "Месяц"}, std::pair{"OUTYEAR", "Год"},
                                         std::pair{"OUTQRT", "Квартал"}, std::pair{"OUTPLACE", "Торговая точка"}})
        chart.createDataGroup(QString::fromLatin1(field))->setCaption(u(caption));
    chart.createSeries(QStringLiteral("OUTOPERATIONDOCHOD"))->setCaption(u("Операционная прибыль"));
    chart.createSeries(QStringLiteral("OUTRASCHOD"))->setCaption(u("Расход"));
    chart.setActiveDiagram(platform::grid::ChartView::Diagram::Column);
    chart.endUpdate();
    cxGrid1->addLevel(u("Представление в виде графика"), 1, cxGrid1DBChartView1);

    platform::print::PrintLink& link = dxComponentPrinter1.addLink();
    // The print source is the table view, so printing uses the table even while the chart level is
    // shown.
    link.setSource([this] { return platform::print::viewPrintSource(cxGrid1DBTableView1); });
    dxComponentPrinter1.setCurrentLink(1);

    // The top row holds the period fields between their labels and the calculate button; the
    // bottom row holds export and print on one side and exit on the other.
    QHBoxLayout* top = WindowFrame::row(
        {new QLabel(u("  С  "), this), cxDateEdit1, new QLabel(u(" ПО "), this), cxDateEdit2, cxButton4}, {});
    WindowFrame::stack(this, top, cxGrid1, WindowFrame::row({cxButton2, cxButton3}, {cxButton1}));

    using platform::ui::guardedSlot;
    connect(cxButton4, &QPushButton::clicked, this, guardedSlot([this] { cxButton4Click(); }));
    connect(cxButton2, &QPushButton::clicked, this, guardedSlot([this] { cxButton2Click(); }));
    connect(cxButton3, &QPushButton::clicked, this, guardedSlot([this] { cxButton3Click(); }));
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::close);
    // Without the main data module both views stay unbound, and cxButton4Click then reports the
    // missing module instead of loading.
    if (KorvelDataModule != nullptr) {
        v.setDataSource(&KorvelDataModule->DSCalcPlace);
        chart.setDataSource(&KorvelDataModule->DSCalcPlace);
    }
    // The period is reset to today whenever onActivated fires for this window.
    platform::ui::onActivated(this, [this] { FormActivate(); });
}

TfrmPlaceAnaliz::~TfrmPlaceAnaliz()
{
    // The views are detached from DSCalcPlace before deletion, because the module and its query
    // outlive the window.
    cxGrid1DBTableView1->setDataSource(nullptr);
    cxGrid1DBChartView1->setDataSource(nullptr);
    delete cxGrid1DBTableView1;
    delete cxGrid1DBChartView1;
}

void TfrmPlaceAnaliz::FormActivate()
{
    const QDate today = QDate::currentDate();
    cxDateEdit1->setValue(today);
    cxDateEdit2->setValue(today);
}

void TfrmPlaceAnaliz::cxButton4Click()
{
    // Throws AppError before touching any query when the data module is absent.
    if (KorvelDataModule == nullptr)
        throw platform::AppError(QStringLiteral("Главный модуль данных не создан"));
    // The wait cursor lasts until the function returns or throws.
    platform::ui::WaitCursor wait;
    // The rows stay until the new ones are all there: a cancelled calculation leaves
    // the window as it was.
    platform::dataset::Query& efficiency = KorvelDataModule->IBQrCalcPlace;
    // indate1 and indate2 are the period ends, and inchoiceway is the cost-sharing choice taken
    // from KorvelGlobalVar.
    PageWidgets::setDate(efficiency, "indate1", cxDateEdit1->value());
    PageWidgets::setDate(efficiency, "indate2", cxDateEdit2->value());
    efficiency.paramByName(QStringLiteral("inchoiceway")).setInt32(KorvelGlobalVar::ChoiceWayOfCalcRaschodForPlace);
    PageLoads::load(this, efficiency, PeriodLoads::loadMonthly);
}

void TfrmPlaceAnaliz::cxButton2Click()
{
    namespace ex = platform::exporting;
    const ex::ExportTarget file = ex::askExportTarget(ex::mainWindowPrompt(QStringLiteral("GridToXML"), 1));
    // A cancelled prompt exports nothing.
    if (!file.cancelled())
        ex::exportGridAs(file, *cxGrid1DBTableView1, {true, true, true});
}

void TfrmPlaceAnaliz::cxButton3Click()
{
    // Previews the current print link, which the constructor set up on the table view.
    dxComponentPrinter1.previewCurrent(this);
}


