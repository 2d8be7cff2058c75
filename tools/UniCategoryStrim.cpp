/*
 * Builds the category analysis on top of the monthly-records window. It adds the category fields,
 * turns off column totals, sorts the goods ascending, then lays out the sort panel above the
 * cross-tab and a bottom panel with the year-back check box. The open button and the popup menu's
 * export and print actions are wired through guarded slots, and FormCreate runs last, once every
 * control exists. Opening passes CHOICE_DATA_FS4MCTG's text, the comparison flag and the category
 * split to the base window's openRecords.
 */
#include "tools/UniCategoryStrim.h"

#include "data/KorvelFBData.h"
#include "platform/export/getfilename.h"
#include "platform/export/pivotexport.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/print/gridprint.h"
#include "platform/ui/guard.h"
#include "kit/PageWidgets.h"
#include "tools/MonthlyRecordFields.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform::pivot;

using PageWidgets::named;
using PageWidgets::u;

namespace {

// "Товар" finds the hidden goods-id field, the first of that caption; the two empty
// items name no field.
const MetricCrossTab::SortPanel::Items kSortFields = {
    {"Товар", "Товар"}, {"Первая группа", "Первая группа"}, {"Категория", "Категория"}, {"", nullptr}, {"", nullptr},
};
const MetricCrossTab::SortPanel::Items kSortByFields = {
    {"Пусто", nullptr},
    {"Реализация", "Реализация"},
    {"Оборот дни", "Оборот дни"},
    {"Доля в реализации", "Доля в реализации"},
    {"ROI", "ROI"},
};

} // namespace

TUniformCategory::TUniformCategory(QWidget* owner)
    : MonthlyRecordsWindow(owner, &TFBDataModul::UniQryComplexDataCtg)
{
    setObjectName(QStringLiteral("TUniformCategory"));
    setWindowTitle(u("Категорийный анализ"));
    resize(1100, 700);
    addFields(MonthlyRecordFields::categoryFields());
    // The engine takes a whole options value, so a copy is changed and set back, switching off
    // column totals and column grand totals in one call.
    PivotOptions options = engine().options();
    options.columnTotals = false;
    options.columnGrandTotals = false;
    engine().setOptions(options);
    // Rows of the field named cxDBPivotGrid1OUTWARES are ordered ascending.
    field("cxDBPivotGrid1OUTWARES")->setSortOrder(SortOrder::Ascending);

    // The popup menu, the layout and the print link below all use cxDBPivotGrid1, so they must
    // come after this call.
    createPivotGrid(1520);
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    Excel1 = named(PopupMenu1->addAction(u("Экспорт Excel")), "Excel1");
    N1 = named(PopupMenu1->addAction(u("Печать")), "N1");
    cxDBPivotGrid1->setPopupMenu(PopupMenu1);

    // The panel works on the same engine as the grid, so its choices reorder this cross-tab.
    sortPanel = new MetricCrossTab::SortPanel(engine(), kSortFields, 0, kSortByFields, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sortPanel);
    layout->addWidget(cxDBPivotGrid1, 1);
    // createBottomPanel fills cxCheckLastPeriod, which cxBtnOpenClick reads to choose the
    // comparison flag.
    layout->addWidget(createBottomPanel("Сопоставимый период год назад", "cxCheckLastPeriod", cxCheckLastPeriod));

    // Only the first link is bound to the grid, and only link 1 is made current, the same number
    // N1Click previews.
    platform::print::PrintLink& table = dxComponentPrinterCrossAnal.addLink();
    table.setPageSetup(MetricCrossTab::letterPage(QPageLayout::Landscape));
    platform::print::bindPrintLink(table, cxDBPivotGrid1);
    for (int link = 2; link <= 15; ++link)
        dxComponentPrinterCrossAnal.addLink();
    dxComponentPrinterCrossAnal.setCurrentLink(1);

    using platform::ui::guardedSlot;
    connect(cxBtnOpen, &QPushButton::clicked, this, guardedSlot([this] { cxBtnOpenClick(); }));
    // "cxButton1" closes the window with the accepted result and runs nothing else.
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Excel1, &QAction::triggered, this, guardedSlot([this] { Excel1Click(); }));
    connect(N1, &QAction::triggered, this, guardedSlot([this] { N1Click(); }));
    // Run under the guard, so a failure in FormCreate is caught here and does not escape the
    // constructor.
    platform::ui::guarded([this] { FormCreate(); });
}

void TUniformCategory::cxBtnOpenClick()
{
    // The third parameter carries the comparison flag.
    openRecords(QStringLiteral("select sk.* from CHOICE_DATA_FS4MCTG(:indate1, :indate2, :INCHOICEWARESGROUP) sk "),
                cxCheckLastPeriod->isChecked() ? 1 : 0, MetricCrossTab::PeriodSplit::Categories);
}

void TUniformCategory::Excel1Click()
{
    // The window's save dialog has no filter list: a typed export extension decides.
    namespace ex = platform::exporting;
    ex::ExportPrompt prompt;
    prompt.defaultName = QStringLiteral("FilesaveExcel");
    const ex::ExportTarget file = ex::askExportTarget(prompt);
    // A cancelled prompt writes no file.
    if (!file.cancelled())
        ex::exportPivotAs(file, *cxDBPivotGrid1, true, true);
}

void TUniformCategory::N1Click()
{
    dxComponentPrinterCrossAnal.preview(1, this);
}
