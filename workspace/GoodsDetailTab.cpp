/*
 * Shows, per trading point and goods, the average stock, turnover, markup, lost sales and
 * zero-stock days over the period, once as a table and once as a chart on two levels of cxGrid1.
 * Both views read the main module's DSDetailForWares. The "читать из файла" box switches that
 * source between CDS6, loaded from a chosen file, and IBQueryDetailForWares. cxButton19Click fills
 * whichever source is current. The main module must exist before any handler runs, or mainModule
 * throws.
 */
#include "workspace/GoodsDetailTab.h"

#include "data/DataBuffer.h"
#include "data/KorvelData.h"
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "platform/grid/chartview.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/waitcursor.h"
#include "kit/ColumnTable.h"
#include "kit/PageWidgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace PageWidgets;
using platform::grid::SummaryKind;
using platform::grid::TableView;

namespace {

// The goods group argument of the detail procedure: every group.
constexpr int kAllGroups = -1;

// Throws AppError when no main data module exists, so handlers stop with an error instead of
// dereferencing null.
TKorvelDataModule& mainModule()
{
    if (KorvelDataModule == nullptr)
        throw platform::AppError(QStringLiteral("Главный модуль данных не создан"));
    return *KorvelDataModule;
}

} // namespace

// The two views are created here and the grid levels point at them, but they get no data until
// bindDataModules runs, on the first "Выбрать данные" at the latest.
GoodsDetailTab::GoodsDetailTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent)
    : QWidget(parent), periodBegin_(periodBegin), periodEnd_(periodEnd)
{
    setObjectName(QStringLiteral("GoodsDetailTab"));
    cxGrid1 = named(new platform::grid::Grid(this), "cxGrid1");

    TableView& v = *(cxGrid1DBTableView1 = createReadOnlyView("cxGrid1DBTableView1"));
    v.beginUpdate();
    ColumnTable::addColumns(v, {
                                   {"OUTPLACE", "Торговая точка"},
                                   {"OUTWARES", "Товар"},
                                   {"OUTOSTMONEY", "Средний остаток в руб."},
                                   {"OUTOSTQUANTITY", "Средний остаток в ед.изм."},
                                   {"OUTOBOROTDAY", "Оборот - дни"},
                                   {"OUTOBOROTTIME", "Оборот - в разах"},
                                   {"OUTTORGDELTA", "Торговая надбавка в %"},
                                   {"OUTDOCHOD", "Торговая надбавка в руб."},
                                   {"OUTSKIPMONEY", "Недополученная реализация"},
                                   {"OUTCOUNTDAYNULL", "Кол. дней с 0-м остатком"},
                               });
    // Footer sums only over the money columns: average stock in roubles, markup in roubles and
    // lost sales.
    addSums(v, {"OUTOSTMONEY", "OUTDOCHOD", "OUTSKIPMONEY"}, QString(), false);
    v.endUpdate();

    platform::grid::ChartView& chart =
        *(cxGrid1DBChartView1 = named(new platform::grid::ChartView, "cxGrid1DBChartView1"));
    chart.beginUpdate();
    chart.createDataGroup(QStringLiteral("OUTTORGDELTA"))->setCaption(u("Торговая надбавка в %"));
    platform::grid::ChartSeries* turnover = chart.createSeries(QStringLiteral("OUTOBOROTDAY"));
    turnover->setCaption(u("Товарный оборот в днях"));
    // The chart groups rows by markup percent, so rows sharing a markup value show the smallest
    // turnover-days value among them.
    turnover->setSummaryKind(SummaryKind::Min);
    chart.setTitle(u("По выбранной группе товаров"));
    chart.endUpdate();

    cxGrid1->addLevel(u("Представление в виде таблицы"), 0, cxGrid1DBTableView1);
    cxGrid1->addLevel(u("Представление в виде графика"), 0, cxGrid1DBChartView1);

    cxButton19 = named(new QPushButton(u("Выбрать данные"), this), "cxButton19");
    cxCheckBoxWaresPeriod = named(new QCheckBox(u("читать из файла"), this), "cxCheckBoxWaresPeriod");
    cxBtnEditWaresPeriod = named(new QLineEdit(QStringLiteral("Data6"), this), "cxBtnEditWaresPeriod");
    // Enabled only while "читать из файла" is ticked, matching the box's initial unchecked state.
    cxBtnEditWaresPeriod->setEnabled(false);
    cxBtnEditWaresPeriodButton = named(new QToolButton(this), "cxBtnEditWaresPeriodButton");
    cxBtnEditWaresPeriodButton->setText(QStringLiteral("…"));
    cxCheckBoxWaresPeriodABC =
        named(new QCheckBox(u("с учетом данных ABC-XYZ анализа"), this), "cxCheckBoxWaresPeriodABC");
    auto* panel = new QHBoxLayout;
    panel->setContentsMargins(6, 4, 6, 4);
    panel->addWidget(cxButton19);
    panel->addWidget(cxCheckBoxWaresPeriod);
    panel->addWidget(cxBtnEditWaresPeriod);
    panel->addWidget(cxBtnEditWaresPeriodButton);
    panel->addWidget(cxCheckBoxWaresPeriodABC);
    panel->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(panel);

    using platform::ui::guardedSlot;
    connect(cxButton19, &QPushButton::clicked, this, guardedSlot([this] { cxButton19Click(); }));
    connect(cxCheckBoxWaresPeriod, &QCheckBox::toggled, this,
            guardedSlot([this] { cxCheckBoxWaresPeriodPropertiesChange(); }));
    connect(cxBtnEditWaresPeriodButton, &QToolButton::clicked, this,
            guardedSlot([this] { cxBtnEditWaresPeriodPropertiesButtonClick(); }));
}

// The views are deleted explicitly here; the chart view was created without a parent.
GoodsDetailTab::~GoodsDetailTab()
{
    delete cxGrid1DBTableView1;
    delete cxGrid1DBChartView1;
}

// Does nothing without a main module, leaving both views unbound.
void GoodsDetailTab::bindDataModules()
{
    if (KorvelDataModule == nullptr)
        return;
    cxGrid1DBTableView1->setDataSource(&KorvelDataModule->DSDetailForWares);
    cxGrid1DBChartView1->setDataSource(&KorvelDataModule->DSDetailForWares);
}

// Both views share DSDetailForWares, so repointing its dataset switches the table and the chart
// together.
void GoodsDetailTab::cxCheckBoxWaresPeriodPropertiesChange()
{
    TKorvelDataModule& module = mainModule();
    const bool fromFile = cxCheckBoxWaresPeriod->isChecked();
    if (fromFile)
        module.DSDetailForWares.setDataset(&module.CDS6);
    else
        module.DSDetailForWares.setDataset(&module.IBQueryDetailForWares);
    cxBtnEditWaresPeriod->setEnabled(fromFile);
}

void GoodsDetailTab::cxBtnEditWaresPeriodPropertiesButtonClick()
{
    platform::ui::FileDialogOptions options;
    options.filter = u("gdb|*.gdb|все файлы|*.*");
    // An empty name means the dialog was cancelled, and the previous path stays.
    const QString file = platform::ui::promptOpenFile(options);
    if (!file.isEmpty())
        cxBtnEditWaresPeriod->setText(file);
}

void GoodsDetailTab::cxButton19Click()
{
    TKorvelDataModule& module = mainModule();
    // The wait cursor lasts to the end of the handler, including the file branch's early return.
    const platform::ui::WaitCursor wait(platform::ui::CursorKind::Wait);
    // Binding on each click attaches the views even if the module appeared after the tab was
    // built.
    bindDataModules();
    if (cxCheckBoxWaresPeriod->isChecked()) {
        // Loads CDS6 from the edit's path without checking that it exists. The data source already
        // points at CDS6 because the box's toggle switched it.
        module.CDS6.loadFromFile(cxBtnEditWaresPeriod->text());
        return;
    }
    platform::dataset::Query& detail = module.IBQueryDetailForWares;
    // The query must be closed before its SQL is replaced. The text is rebuilt on each click, so
    // the ABC join is present only while its box is ticked.
    detail.close();
    detail.sql().clear();
    detail.sql().add(QStringLiteral(
        R"(select sk.outplace, sk.outwares, sk.outostmoney, sk.outostquantity,  sk.outoborotday, sk.outoborottime, sk.outtorgdelta, sk.outdochod, sk.outskipmoney, sk.outcountdaynull from choice_data_for_sell5(:indate1,:indate2, :INCHOICEWARESGROUP) sk)"));
    if (cxCheckBoxWaresPeriodABC->isChecked())
        detail.sql().add(DataBuffer::readerJoin(QStringLiteral("sk.outwares"), KorvelGlobalVar::UserId));
    detail.paramByName(QStringLiteral("INDATE1")).setDate(periodBegin_->value());
    detail.paramByName(QStringLiteral("INDATE2")).setDate(periodEnd_->value());
    // -1 asks the procedure for every goods group rather than one group.
    detail.paramByName(QStringLiteral("INCHOICEWARESGROUP")).setInt32(kAllGroups);
    detail.open();
}
