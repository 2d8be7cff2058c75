#include "tools/UniCategoryStrim.h"

#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "platform/export/getfilename.h"
#include "platform/export/pivotexport.h"
#include "platform/pivot/datasetpivotsource.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/print/gridprint.h"
#include "platform/ui/apperror.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform::pivot;
using MetricCrossTab::FieldSpec;

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

using Names = FieldSpec::Names;
constexpr auto Column = PivotArea::Column;
constexpr auto Row = PivotArea::Row;
constexpr auto Filter = PivotArea::Filter;
constexpr auto Data = PivotArea::Data;
constexpr std::uint8_t RowFilter = AllowRow | AllowFilter;
constexpr auto M = ValueType::Money;
constexpr auto R = ValueType::Real;
constexpr auto I = ValueType::Integer;
constexpr auto T = ValueType::Text;
constexpr auto A = ValueType::Auto;
constexpr auto kMoneyFormat = "###,###,###,##0.00";

// The category cross-tab's fields in field-list order. The places, firms and groups
// come from the procedure as names.
const FieldSpec kFields[] = {
    {"cxDBPivotGrid1OUTWARES", "Товар", "OUTWARES", A, Filter, 0, RowFilter, false, nullptr, {}, false, false,
     "cxEditRepLookupFIBPlusLookupComboBoxWares"},
    {"cxDBPivotGrid1FieldOUTPLACE", "Торговая точка", "OUTPLACE", T, Filter, 22, AllowAxes, true},
    {"cxDBPivotGrid1OUTMONTH", "Месяц", "OUTMONTH", A, Column, 0, AllowAxes, true, nullptr, {}, false, false,
     nullptr, Names::Month},
    {"cxDBPivotGrid1FieldOUTFIRM", "Фирма", "OUTFIRM", T, Filter, 23, AllowAxes, true},
    {"cxDBPivotGrid1OUTBYSUMOFMONTHMONEY", "Реализация (закуп) руб.", "OUTBYSUMOFMONTHMONEY", R, Filter, 1,
     AllowValues, true, kMoneyFormat},
    {"cxDBPivotGrid1OUTBYSUMOFMONTHQUANTITY", "Реализация (закуп) шт.", "OUTBYSUMOFMONTHQUANTITY", A, Filter, 3,
     AllowAll, true, "###,###,###,##0"},
    {"cxDBPivotGrid1OUTOSTSUMOFMONTHMONEY", nullptr, "OUTOSTSUMOFMONTHMONEY", R, Filter, 4, AllowAll, false},
    {"cxDBPivotGrid1OUTOSTSUMOFMONTHQUANTITY", nullptr, "OUTOSTSUMOFMONTHQUANTITY", A, Filter, 5, AllowAll,
     false},
    {"cxDBPivotGrid1OUTOSTFIRSTOFMONTHMONEY", nullptr, "OUTOSTFIRSTOFMONTHMONEY", A, Filter, 6, AllowAll, false},
    {"cxDBPivotGrid1OUTOSTFIRSTOFMONTHQUANTITY", nullptr, "OUTOSTFIRSTOFMONTHQUANTITY", A, Filter, 7, AllowAll,
     false},
    {"cxDBPivotGrid1OUTOSTLASTOFMONTHMONEY", nullptr, "OUTOSTLASTOFMONTHMONEY", A, Filter, 8, AllowAll, false},
    {"cxDBPivotGrid1FieldOUTFIRSTGROUP", "Первая группа", "OUTFIRSTGROUP", T, Row, 0, AllowAll, true},
    {"cxDBPivotGrid1FieldOUTGROUP", "Категория", "OUTGROUP", T, Filter, 24, RowFilter, true},
    {"cxDBPivotGrid1OUTOSTLASTOFMONTHQUANTITY", nullptr, "OUTOSTLASTOFMONTHQUANTITY", A, Filter, 9, AllowAll,
     false},
    {"cxDBPivotGrid1OUTFIRSTDAYOFMONTH", nullptr, "OUTFIRSTDAYOFMONTH", A, Filter, 10, AllowAll, false},
    {"cxDBPivotGrid1OUTLASTDAYOFMONTH", nullptr, "OUTLASTDAYOFMONTH", A, Filter, 11, AllowAll, false},
    {"OUTYEAR", "Год", "OUTYEAR", A, Filter, 2, AllowAxes, true},
    {"OUTNAMEMONTH", "Месяц", "OUTNAMEMONTH", A, Filter, 12, AllowAll, false},
    {"OUTQRT", "Квартал", "OUTQRT", A, Filter, 13, AllowAxes, true, nullptr, {}, false, false, nullptr,
     Names::Quarter},
    {"cxDBPivotGrid1OUTCOUNTOST", nullptr, "OUTCOUNTOST", A, Filter, 14, AllowAll, false},
    {"OUTNAMEWARES", "Товар", "OUTNAMEWARES", A, Filter, 15, AllowAll, true},
    {"cxDBPivotGrid1OUTSUMR", "Реализация", "OUTSUMR", R, Data, 0, AllowValues, true, kMoneyFormat},
    {"cxDBPivotGrid1AverageOst", "Средний остаток в руб.", nullptr, M, Data, 1, AllowValues, true, kMoneyFormat,
     MetricCellSummary::AverageOst},
    {"cxDBPivotGrid1OborotDay", "Оборот в днях", nullptr, A, Filter, 16, AllowValues, false, nullptr, {}, true},
    {"cxDBPivotGrid1Marja", "Наценка", nullptr, R, Data, 2, AllowValues, true, "0", MetricCellSummary::Marja},
    // Computed only in the data area, which it may not enter here.
    {"cxDBPivotGrid1MarjaPerMonth", "Маржа на месяц", nullptr, R, Filter, 25, AllowFilter, false, "0",
     MetricCellSummary::MarjaPerMonth},
    {"cxDBPivotGrid1DeltaOfOst", "Доля в остатке", "OUTOSTSUMOFMONTHMONEY", R, Filter, 17, AllowValues, true,
     "0.00", {}, false, true},
    {"cxDBPivotGrid1deltaofSumofby", "Доля в реализации", "OUTSUMR", R, Filter, 18, AllowValues, true, "0.00", {},
     false, true},
    {"cxDBPivotGrid1Dochod", "Доход", nullptr, M, Filter, 19, AllowValues, true, kMoneyFormat,
     MetricCellSummary::Dochod},
    {"cxDBPivotGrid1DevideofDochod", "Приведенный доход", nullptr, A, Filter, 20, AllowValues, false},
    {"cxDBPivotGrid1DevideOfBy", "Приведенная реализация", nullptr, A, Filter, 21, AllowAll, false},
    {"cxDBPivotGrid1OborotTime", "Оборот дни", nullptr, R, Data, 3, AllowAll, true, "0.00",
     MetricCellSummary::OborotTimeDays},
    {"cxDBPivotGrid1DochodDivOststok", "ROI", nullptr, R, Data, 4, AllowValues, true, "0.00",
     MetricCellSummary::DochodDivOststok},
    {"cxDBPivotGrid1Field1CountItems", "Кол. SKU", nullptr, I, Filter, 26, AllowValues, true, nullptr,
     MetricCellSummary::Field1CountItems},
    {"cxDBPivotGridDeltaRoi", nullptr, nullptr, A, Filter, 27, AllowAll, false},
    {"cxDBPivotGrid1outlevel3", "Подкатегория", "OUTLEVEL3", A, Filter, 28, RowFilter, true},
    {"cxDBPivotGrid1outlevel4", "Доп. информация", "OUTLEVEL4", A, Filter, 29, RowFilter, true},
    {"cxDBPivotGrid1outLevel1", "Нулевая группа", "OUTLEVEL1", A, Filter, 30, AllowAll, true},
    {"cxDBPivotGrid1OutLevel2", "Детализация нулевого уровня", "OUTLEVEL2", A, Filter, 31, AllowAll, true},
    {"cxDBPivotGrid1Client", "Клиент", "OUTCLIENT", A, Filter, 32, AllowAll, true},
};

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

template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TUniformCategory::TUniformCategory(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TUniformCategory"));
    setWindowTitle(u("Категорийный анализ"));
    resize(1100, 700);
    fields_ = MetricCrossTab::addFields(engine_, kFields);
    PivotOptions options = engine_.options();
    options.columnTotals = false;
    options.columnGrandTotals = false;
    engine_.setOptions(options);
    field("cxDBPivotGrid1OUTWARES")->setSortOrder(SortOrder::Ascending);

    cxDBPivotGrid1 = named(new PivotGrid(this), "cxDBPivotGrid1");
    cxDBPivotGrid1->setEngine(&engine_);
    cxDBPivotGrid1->setPrefilterBarMode(PrefilterBarMode::Always);
    PivotSelectionOptions selection = cxDBPivotGrid1->selectionOptions();
    selection.multiSelect = true;
    cxDBPivotGrid1->setSelectionOptions(selection);
    cxDBPivotGrid1->setRowGrandTotalWidth(1520);
    const PivotProgressBar bar{QColor(0x80, 0x00, 0x00), QColor(), 100.0};
    cxDBPivotGrid1->setProgressBar(*field("cxDBPivotGrid1DeltaOfOst"), bar);
    cxDBPivotGrid1->setProgressBar(*field("cxDBPivotGrid1deltaofSumofby"), bar);
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    Excel1 = named(PopupMenu1->addAction(u("Экспорт Excel")), "Excel1");
    N1 = named(PopupMenu1->addAction(u("Печать")), "N1");
    cxDBPivotGrid1->setPopupMenu(PopupMenu1);

    sortPanel = new MetricCrossTab::SortPanel(engine_, kSortFields, 0, kSortByFields, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sortPanel);
    layout->addWidget(cxDBPivotGrid1, 1);
    layout->addWidget(createBottomPanel());

    platform::print::PrintLink& table = dxComponentPrinterCrossAnal.addLink();
    table.setPageSetup(MetricCrossTab::letterPage(QPageLayout::Landscape));
    platform::print::bindPrintLink(table, cxDBPivotGrid1);
    for (int link = 2; link <= 15; ++link)
        dxComponentPrinterCrossAnal.addLink();
    dxComponentPrinterCrossAnal.setCurrentLink(1);

    using platform::ui::guardedSlot;
    connect(cxBtnOpen, &QPushButton::clicked, this, guardedSlot([this] { cxBtnOpenClick(); }));
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Excel1, &QAction::triggered, this, guardedSlot([this] { Excel1Click(); }));
    connect(N1, &QAction::triggered, this, guardedSlot([this] { N1Click(); }));
    platform::ui::guarded([this] { FormCreate(); });
}

TUniformCategory::~TUniformCategory()
{
    delete source_.data();
}

PivotField* TUniformCategory::field(const char* name) const
{
    for (PivotField* f : fields_) {
        if (f->name() == QLatin1String(name))
            return f;
    }
    return nullptr;
}

QWidget* TUniformCategory::createBottomPanel()
{
    auto* panel = named(new QWidget(this), "PanelBottom");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 4, 6, 6);
    cxDateBegin = named(new DateField(panel), "cxDateBegin");
    cxDateEnd = named(new DateField(panel), "cxDateEnd");
    cxCheckBoxChoiceBuffer =
        named(new QCheckBox(u("Учитывать данные в буфере"), panel), "cxCheckBoxChoiceBuffer");
    cxCheckLastPeriod = named(new QCheckBox(u("Сопоставимый период год назад"), panel), "cxCheckLastPeriod");
    cxBtnOpen = named(new QPushButton(u("Открыть"), panel), "cxBtnOpen");
    cxButton1 = named(new QPushButton(u("Выйти"), panel), "cxButton1");
    row->addWidget(new QLabel(u("Начальная дата"), panel));
    row->addWidget(cxDateBegin);
    row->addSpacing(8);
    row->addWidget(new QLabel(u("Конечная дата"), panel));
    row->addWidget(cxDateEnd);
    row->addSpacing(12);
    row->addWidget(cxCheckBoxChoiceBuffer);
    row->addWidget(cxCheckLastPeriod);
    row->addStretch(1);
    row->addWidget(cxBtnOpen);
    row->addWidget(cxButton1);
    return panel;
}

void TUniformCategory::FormCreate()
{
    cxDateBegin->setValue(KorvelGlobalVar::BeginDate);
    cxDateEnd->setValue(KorvelGlobalVar::EndDate);
    if (FBDataModul != nullptr)
        FBDataModul->UniQryComplexDataCtg.close();
}

platform::dataset::Query& TUniformCategory::complexDataCtg()
{
    if (FBDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль справочников не создан"));
    platform::dataset::Query& query = FBDataModul->UniQryComplexDataCtg;
    if (!source_)
        source_ = new DatasetPivotSource(query, engine_, &query);
    return query;
}

void TUniformCategory::cxBtnOpenClick()
{
    // The third parameter carries the comparison flag.
    if (!MetricCrossTab::load(
            this, complexDataCtg(),
            QStringLiteral("select sk.* from CHOICE_DATA_FS4MCTG(:indate1, :indate2, :INCHOICEWARESGROUP) sk "),
            cxCheckBoxChoiceBuffer->isChecked(), cxDateBegin->value(), cxDateEnd->value(),
            cxCheckLastPeriod->isChecked() ? 1 : 0, MetricCrossTab::PeriodSplit::Categories))
        return;
    // Widths fitted to the loaded texts, so that no header is cut.
    cxDBPivotGrid1->ApplyBestFit();
    sortPanel->cbxSortFieldPropertiesChange();
}

void TUniformCategory::Excel1Click()
{
    // The window's save dialog has no filter list: a typed export extension decides.
    namespace ex = platform::exporting;
    ex::ExportPrompt prompt;
    prompt.defaultName = QStringLiteral("FilesaveExcel");
    const ex::ExportTarget file = ex::askExportTarget(prompt);
    if (!file.cancelled())
        ex::exportPivotAs(file, *cxDBPivotGrid1, true, true);
}

void TUniformCategory::N1Click()
{
    dxComponentPrinterCrossAnal.preview(1, this);
}
