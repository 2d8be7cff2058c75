#include "workspace/SalesTab.h"

#include "data/DataBuffer.h"
#include "data/FIBDataModul.h"
#include "data/PeriodLoads.h"
#include "data/KorvelGlobalVar.h"
#include "platform/pivot/datasetpivotsource.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/ui/apperror.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"
#include "platform/ui/loadwait.h"
#include "platform/ui/messages.h"
#include "platform/ui/waitcursor.h"
#include "workspace/DataFile.h"
#include "workspace/GroupTexts.h"
#include "workspace/KorvelAnalize.h"
#include "kit/PageWidgets.h"
#include "workspace/SalesLinkedViews.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

using namespace platform::pivot;

namespace {

using PageWidgets::named;
using PageWidgets::u;

// The sort-field box's items and the captions of the fields they choose; the
// last item is empty and chooses none. "Месяц" finds the month-number field,
// the first of the two fields of that caption.
constexpr std::array<std::pair<const char*, const char*>, 7> kSortFields{{
    {"Склад/Магазин", "Склад"},
    {"Покупатель", "Покупатель"},
    {"Товар", "Товар"},
    {"Группа 1-го уровня", "Группа 1-го уровня"},
    {"Товарная группа", "Товарная группа"},
    {"День недели", "День недели"},
    {"Месяц", "Месяц"},
}};
constexpr int kInitialSortField = 2; // "Товар"

// The sort-by box's items and the captions of the data fields they sort by; item
// 0 "Пусто" takes the sorting by a summary away, the last item is empty.
constexpr std::array<std::pair<const char*, const char*>, 6> kSortByFields{{
    {"Пусто", nullptr},
    {"Доход", "Доход"},
    {"Количество", "Количество"},
    {"Сумма по документу", "Сумма по документу"},
    {"Торговая надбавка", "Торговая надбавка"},
    {"Доход - %", "Удельный вес к всему доходу"},
}};

// Money with two decimals and grouped thousands; percentages with two decimals
// and the sign. The sign is text: the values are already in percent.
const QString kMoneyFormat = QStringLiteral("###,###,###,##0.00");
const QString kPercentFormat = QStringLiteral("0.00%");

QLabel* label(const char* text, QWidget* parent)
{
    return new QLabel(u(text), parent);
}

} // namespace

SalesTab::SalesTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent)
    : QWidget(parent), periodBegin_(periodBegin), periodEnd_(periodEnd)
{
    setObjectName(QStringLiteral("SalesTab"));
    VirtualTableData.setObjectName(QStringLiteral("VirtualTableData"));
    createFields();
    createPivotGrid();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createSortPanel());
    layout->addWidget(cxDBPivotGrid1, 1);
    QWidget* bottomPanel = createBottomPanel();
    linkedViews = new SalesLinkedViews(*cxDBPivotGrid1, cxCheckVisiableGrid10, {}, this);
    layout->addWidget(linkedViews);
    layout->addWidget(bottomPanel);
    createCellMenu();
    connectControls();
}

SalesTab::~SalesTab()
{
    // The engine goes first with this tab; the source stays with its query.
    if (source_)
        delete source_.data();
}

QWidget* SalesTab::createSortPanel()
{
    auto* panel = named(new QWidget(this), "PanelSortTab2");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 4, 6, 4);
    cbxSortField = named(new QComboBox(panel), "cbxSortField");
    cbxSortField->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbxSortField->setMinimumContentsLength(8);
    cbxSortField->setMaximumWidth(220);
    for (const auto& [item, caption] : kSortFields)
        cbxSortField->addItem(u(item));
    cbxSortField->addItem(QString());
    cbxSortField->setCurrentIndex(kInitialSortField);
    // The sort-by box shows the caption of the field sorted by, which need not be
    // one of its items; the user only picks from the list.
    cbxSortByField = named(new QComboBox(panel), "cbxSortByField");
    cbxSortByField->setEditable(true);
    cbxSortByField->lineEdit()->setReadOnly(true);
    // Narrow enough for the smallest window; wider ones give them room.
    cbxSortByField->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbxSortByField->setMinimumContentsLength(8);
    cbxSortByField->setMaximumWidth(260);
    for (const auto& [item, caption] : kSortByFields)
        cbxSortByField->addItem(u(item));
    cbxSortByField->addItem(QString());
    cbxSortByField->setCurrentIndex(-1);
    speTopCount = named(new QSpinBox(panel), "speTopCount");
    speTopCount->setMinimum(0);
    speTopCount->setMaximum(0);
    cbxTopValuesShowOthers =
        named(new QCheckBox(u("Показывать оставшиеся"), panel), "cbxTopValuesShowOthers");
    row->addWidget(label("Сортировать по ", panel));
    row->addWidget(cbxSortField, 1);
    row->addSpacing(8);
    row->addWidget(label("Относительно", panel));
    row->addWidget(cbxSortByField, 1);
    row->addSpacing(8);
    row->addWidget(label("Первые ", panel));
    row->addWidget(speTopCount);
    row->addWidget(label("Значений", panel));
    row->addSpacing(8);
    row->addWidget(cbxTopValuesShowOthers);
    row->addStretch(1);
    return panel;
}

QWidget* SalesTab::createBottomPanel()
{
    auto* panel = named(new QWidget(this), "PanelTab2Bottom");
    // Columns of a few lines each, so that the page fits the main window at its smallest.
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(12);

    ActFormDataForWork = named(new QAction(u("Сформировать данные по продажам"), this), "ActFormDataForWork");
    cxBtnFormDataForWork = named(new QPushButton(ActFormDataForWork->text(), panel), "cxBtnFormDataForWork");
    cxCBoxTab2WorWithkFile = named(new QCheckBox(u("работать с файлом"), panel), "cxCBoxTab2WorWithkFile");
    cxBTnEditTab2FileEnable = named(new QLineEdit(panel), "cxBTnEditTab2FileEnable");
    cxBTnEditTab2FileEnable->setReadOnly(true);
    cxBTnEditTab2FileEnableButton = named(new QToolButton(panel), "cxBTnEditTab2FileEnableButton");
    cxBTnEditTab2FileEnableButton->setText(QStringLiteral("…"));
    auto* edit = new QHBoxLayout;
    edit->setSpacing(0);
    edit->addWidget(cxBTnEditTab2FileEnable, 1);
    edit->addWidget(cxBTnEditTab2FileEnableButton);
    grid->addWidget(cxBtnFormDataForWork, 0, 0);
    grid->addWidget(cxCBoxTab2WorWithkFile, 1, 0);
    grid->addLayout(edit, 2, 0);

    cxCheckWaresGroupTab2 =
        named(new QCheckBox(u("учитывать товарную группу"), panel), "cxCheckWaresGroupTab2");
    cxCheckBufferTab2 = named(new QCheckBox(u("учитывать данные в буфере"), panel), "cxCheckBufferTab2");
    cxCheckLastPeriodTab2 =
        named(new QCheckBox(u("Сопоставимый период год назад"), panel), "cxCheckLastPeriodTab2");
    cxCheckVisiableGrid10 = named(new QCheckBox(u("Видимость таблицы"), panel), "cxCheckVisiableGrid10");
    cxCBoxCustomFiltrtTab2 =
        named(new QCheckBox(u("Включить настраиваемый фильт"), panel), "cxCBoxCustomFiltrtTab2");
    grid->addWidget(cxCheckWaresGroupTab2, 0, 1);
    grid->addWidget(cxCheckBufferTab2, 1, 1);
    grid->addWidget(cxCheckLastPeriodTab2, 2, 1);
    grid->addWidget(cxCheckVisiableGrid10, 0, 2);
    grid->addWidget(cxCBoxCustomFiltrtTab2, 1, 2);

    cxRGroupTab2File = named(new QGroupBox(u("Работа с файами"), panel), "cxRGroupTab2File");
    auto* items = new QHBoxLayout(cxRGroupTab2File);
    items->setContentsMargins(6, 0, 6, 2);
    cxRGroupTab2FileRead =
        named(new QRadioButton(u("Читать из файла"), cxRGroupTab2File), "cxRGroupTab2FileRead");
    cxRGroupTab2FileWrite =
        named(new QRadioButton(u("Записать в файл"), cxRGroupTab2File), "cxRGroupTab2FileWrite");
    items->addWidget(cxRGroupTab2FileRead);
    items->addWidget(cxRGroupTab2FileWrite);
    cxRGroupTab2FileRead->setChecked(true);
    grid->addWidget(cxRGroupTab2File, 3, 0);
    grid->setColumnStretch(3, 1);

    // The file controls wait for "работать с файлом".
    cxRGroupTab2File->setEnabled(false);
    cxBTnEditTab2FileEnable->setEnabled(false);
    cxBTnEditTab2FileEnableButton->setEnabled(false);
    return panel;
}

void SalesTab::createFields()
{
    PivotEngine& e = engine_;
    const auto add = [&e](const char* caption, const char* column, PivotArea area, int index, int tag) {
        PivotField& f = e.addField(u(caption), QString::fromLatin1(column), area, index);
        f.setTag(tag);
        f.setAllowedAreas(area == PivotArea::Data ? AllowValues : AllowAxes);
        return &f;
    };
    using enum PivotArea;
    e.beginUpdate();
    cxDBPivotGrid1FieldIDSH = add("Склад", "OUTPLACE", Filter, 6, 27);
    cxDBPivotGrid1FieldIDSH->setSortOrder(SortOrder::Descending);
    cxDBPivotGrid1FieldIDSH->setGroupsExpanded(false);
    cxDBPivotGrid1FieldDOCDATE = add("Дата", "OUTDATE", Filter, 2, 25);
    cxDBPivotGrid1FieldDOCDATE->setValueType(ValueType::DateTime);
    cxDBPivotGrid1FieldQUANTITY = add("Количество", "OUTQUANTITY", Data, 1, 30);
    cxDBPivotGrid1FieldWAREname = add("Товар", "OUTNAMEWARES", Filter, 5, 28);
    cxDBPivotGrid1FieldWAREname->setSortOrder(SortOrder::Descending);
    // Sums of money add up exactly, in ten-thousandths.
    cxDBPivotGrid1FieldDocSum = add("Сумма по документу", "OUTSUM", Data, 0, 26);
    cxDBPivotGrid1FieldDocSum->setValueType(ValueType::Money);
    cxDBPivotGrid1FieldDocSum->setDisplayFormat(kMoneyFormat);
    cxDBPivotGrid1FieldMonth = add("Месяц", "OUTMANTHOFYEAR", Column, 1, 29);
    cxDBPivotGrid1FieldMonth->setOnGetGroupValueDisplayText(
        [this](PivotField& f, const PivotValue& v, QString& t) {
            cxDBPivotGrid1FieldMonthGetGroupValueDisplayText(f, v, t);
        });
    cxDBPivotGrid1OUTWEEK = add("Неделя", "OUTWEEKOFMANTH", Filter, 3, 35);
    cxDBPivotGrid1Taxe = add("Доход", "OUTDELTASUM", Data, 2, 39);
    cxDBPivotGrid1Taxe->setValueType(ValueType::Money);
    cxDBPivotGrid1Taxe->setDisplayFormat(kMoneyFormat);
    cxDBPivotGrid1Client = add("Покупатель", "OUTCLIENT", Filter, 4, 20);
    cxDBPivotGrid1Client->setCustomTotals({SummaryType::Custom});
    cxDBPivotGrid1Client->setGroupsExpanded(false);
    cxDBPivotGrid1Firm = add("Фирма", "OUTFIRM", Filter, 0, 31);
    cxDBPivotGrid1Firm->setGroupsExpanded(false);
    cxDBPivotGrid1Group1 = add("Группа 1-го уровня", "OUTFIRSTGROUP", Row, 0, 32);
    cxDBPivotGrid1Group1->setGroupsExpanded(false);
    cxDBPivotGrid1EdIZ = add("Ед.изм", "OUTEDIZ", Filter, 1, 22);
    cxDBPivotGrid1EdIZ->setVisible(false);
    cxDBPivotGrid1EdIZ->setHidden(true);
    cxDBPivotGrid1GroupW = add("Товарная группа", "OUTGROUP", Filter, 7, 33);
    cxDBPivotGrid1GroupW->setGroupsExpanded(false);
    cxDBPivotGrid1Field1 = add("Удельный вес к всему доходу", "OUTPIESOFDELTASUM", Data, 3, 23);
    cxDBPivotGrid1Field1->setDisplayFormat(kPercentFormat);
    cxDBPivotGrid1Field1->setVisible(false);
    cxDBPivotGrid1Field1->setHidden(true);
    cxDBPivotGrid1Year = add("Год", "OUTYEAR", Filter, 8, 41);
    cxDBPivotGrid1NameManth = add("Месяц", "OUTNAMEMONTH", Column, 0, 34);
    cxDBPivotGrid1NameManth->setVisible(false);
    cxDBPivotGrid1NameManth->setSortOrder(SortOrder::Ascending);
    cxDBPivotGrid1SellerDiscont = add("Торговая надбавка", "", Data, 4, 38);
    cxDBPivotGrid1SellerDiscont->setSummaryType(SummaryType::Custom);
    cxDBPivotGrid1SellerDiscont->setDisplayFormat(QStringLiteral("0.0%"));
    cxDBPivotGrid1SellerDiscont->setOnCalculateCustomSummary([this](PivotField& f, PivotCustomSummary& s) {
        cxDBPivotGrid1SellerDiscontCalculateCustomSummary(f, s);
    });
    // The markup only reads its cell's records, so cells may be computed side by side.
    cxDBPivotGrid1SellerDiscont->setCustomSummaryConcurrent(true);
    cxDBPivotGrid1DayOfWeek = add("День недели", "OUTDAYOFWEEK", Filter, 9, 21);
    cxDBPivotGrid1DayOfWeek->setSortOrder(SortOrder::Descending);
    cxDBPivotGrid1DayOfWeek->setOnGetGroupValueDisplayText(
        [this](PivotField& f, const PivotValue& v, QString& t) {
            cxDBPivotGrid1DayOfWeekGetGroupValueDisplayText(f, v, t);
        });
    cxDBPivotGrid1WeekOfMonth = add("Неделя в месяце", "OUTDATEWEEK", Filter, 10, 40);
    cxDBPivotGrid1WeekOfMonth->setVisible(false);
    cxDBPivotGrid1WeekOfMonth->setSortOrder(SortOrder::Descending);
    cxDBPivotGrid1QRT = add("Квартал", "OUTDATEQRT", Filter, 11, 37);
    cxDBPivotGrid1QRT->setOnGetGroupValue(
        [this](PivotField& f, PivotValue& v) { cxDBPivotGrid1QRTGetGroupValue(f, v); });
    cxDBPivotGrid1QRT->setOnGetGroupValueDisplayText([this](PivotField& f, const PivotValue& v, QString& t) {
        cxDBPivotGrid1QRTGetGroupValueDisplayText(f, v, t);
    });
    cxDBPivotGrid1Field2 = add("Тип клиента", "TYPE", Filter, 12, 24);
    cxDBPivotGrid1Project = add("Проект", "outprojectname", Filter, 13, 36);
    // The income a second time, as its share of the column's income, drawn as a bar.
    cxDBPivotGrid1Field3 = add("Доход - %", "OUTDELTASUM", Filter, 16, 0);
    cxDBPivotGrid1Field3->setAllowedAreas(AllowValues);
    cxDBPivotGrid1Field3->setValueType(ValueType::Money);
    cxDBPivotGrid1Field3->setSummaryVariation(SummaryVariation::PercentOfColumn);
    cxDBPivotGrid1Field3->setDisplayFormat(kPercentFormat);
    cxDBPivotGrid1Field4 = add("", "OUTWARES", Filter, 14, 0);
    cxDBPivotGrid1Field4->setVisible(false);
    cxDBPivotGrid1TypeABC = add("ABC", "typeabc", Filter, 15, 0);

    PivotOptions options = e.options();
    options.totalsForSingleValues = true;
    options.grandTotalsForSingleValues = true;
    e.setOptions(options);
    e.endUpdate();
}

void SalesTab::createPivotGrid()
{
    cxDBPivotGrid1 = named(new PivotGrid(this), "cxDBPivotGrid1");
    cxDBPivotGrid1->setFont(QFont(QStringLiteral("Tahoma"), 8));
    cxDBPivotGrid1->setEngine(&engine_);
    PivotViewOptions view = cxDBPivotGrid1->viewOptions();
    view.markNarrowCells = true;
    cxDBPivotGrid1->setViewOptions(view);
    PivotSelectionOptions selection = cxDBPivotGrid1->selectionOptions();
    selection.multiSelect = true;
    cxDBPivotGrid1->setSelectionOptions(selection);
    cxDBPivotGrid1->setColumnGrandTotalWidth(695);
    cxDBPivotGrid1->setRowGrandTotalWidth(695);
    cxDBPivotGrid1->setProgressBar(*cxDBPivotGrid1Field3,
                                   PivotProgressBar{QColor(0x80, 0x00, 0x00), QColor(), 100.0});
}

void SalesTab::createCellMenu()
{
    PopupMenu4 = named(new QMenu(this), "PopupMenu4");
    ActChartForCell = named(PopupMenu4->addAction(u("КроссГрафикКолонки")), "ActChartForCell");
    ActChartForCell3 = named(PopupMenu4->addAction(u("КроссГрафикСтроки")), "ActChartForCell3");
    ActDriilDawnDataForCell =
        named(PopupMenu4->addAction(u("Детализация данных в ячейке")), "ActDriilDawnDataForCell");
    QMenu* exportMenu = named(PopupMenu4->addMenu(QStringLiteral("Export")), "Export2");
    Excel2 = named(exportMenu->addAction(QStringLiteral("Excel")), "Excel2");
    N78 = named(PopupMenu4->addAction(u("Печать")), "N78");
    // Kept from the menu's first charts: hidden, and wired to nothing.
    for (const char* caption : {"График", "График_c_группами", "Test"})
        PopupMenu4->addAction(u(caption))->setVisible(false);
    cxDBPivotGrid1->setPopupMenu(PopupMenu4);
}

void SalesTab::connectControls()
{
    using platform::ui::guardedSlot;
    const auto on = [this](auto* sender, auto signal, void (SalesTab::*handler)()) {
        connect(sender, signal, this, guardedSlot([this, handler] { (this->*handler)(); }));
    };
    on(ActFormDataForWork, &QAction::triggered, &SalesTab::ActFormDataForWorkExecute);
    connect(cxBtnFormDataForWork, &QPushButton::clicked, ActFormDataForWork, &QAction::trigger);
    // The button follows its action's availability, as a bound button does.
    connect(ActFormDataForWork, &QAction::enabledChanged, cxBtnFormDataForWork, &QPushButton::setEnabled);
    on(cbxSortField, &QComboBox::currentIndexChanged, &SalesTab::SortFieldChanged);
    on(cbxSortByField, &QComboBox::currentIndexChanged, &SalesTab::SortByChanged);
    on(speTopCount, &QSpinBox::valueChanged, &SalesTab::speTopCountPropertiesChange);
    on(cbxTopValuesShowOthers, &QCheckBox::toggled, &SalesTab::cbxTopValuesShowOthersPropertiesChange);
    on(cxCBoxCustomFiltrtTab2, &QCheckBox::toggled, &SalesTab::cxCBoxCustomFiltrtTab2PropertiesChange);
    on(cxCBoxTab2WorWithkFile, &QCheckBox::clicked, &SalesTab::cxCBoxTab2WorWithkFileClick);
    on(cxBTnEditTab2FileEnableButton, &QToolButton::clicked,
       &SalesTab::cxBTnEditTab2FileEnablePropertiesButtonClick);
    on(cxDBPivotGrid1, &PivotGrid::doubleClicked, &SalesTab::cxDBPivotGrid1DblClick);
    on(cxDBPivotGrid1, &PivotGrid::aboutToPopupMenu, &SalesTab::PopupMenu4Popup);
    on(ActChartForCell, &QAction::triggered, &SalesTab::ActChartForCellExecute);
    on(ActChartForCell3, &QAction::triggered, &SalesTab::ActChartForCell3Execute);
    on(ActDriilDawnDataForCell, &QAction::triggered, &SalesTab::ActDriilDawnDataForCellExecute);
}

void SalesTab::bindSalesQuery(TuniFDataModul& module)
{
    platform::dataset::Query& query = module.UniQrySelectWaresSellsOfDays;
    if (source_ && &source_->dataset() == &query)
        return;
    delete source_.data();
    source_ = new DatasetPivotSource(query, engine_, &query);
}

TuniFDataModul& SalesTab::salesModule()
{
    if (uniFDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль данных продаж не создан"));
    bindSalesQuery(*uniFDataModul);
    return *uniFDataModul;
}

void SalesTab::ActFormDataForWorkExecute()
{
    try {
        const platform::ui::WaitCursor wait(platform::ui::CursorKind::SqlWait);
        const bool lastPeriod = cxCheckLastPeriodTab2->isChecked();
        // The query keeps showing its rows until the new ones are all there: a
        // cancelled load leaves the page as it was.
        platform::dataset::Query& query = salesModule().UniQrySelectWaresSellsOfDays;
        query.sql().clear();
        query.sql().add(
            QStringLiteral("select sk.*, aw.typeabc from CHOICE_DATA_FOR_SELL_2(:indate1, :indate2, "
                           ":INCHOICEWARESGROUP, :enablelastperiod) sk"));
        query.sql().add(QStringLiteral(" left join abcandwares aw on sk.outwares=aw.idwares"));
        if (cxCheckBufferTab2->isChecked())
            query.sql().add(DataBuffer::readerJoin(QStringLiteral("sk.outwares"), KorvelGlobalVar::UserId));
        query.paramByName(QStringLiteral("INDATE1")).setDate(periodBegin_->value());
        query.paramByName(QStringLiteral("INDATE2")).setDate(periodEnd_->value());
        query.paramByName(QStringLiteral("enablelastperiod")).setInt32(lastPeriod ? 1 : 0);
        query.paramByName(QStringLiteral("INCHOICEWARESGROUP"))
            .setInt32(cxCheckWaresGroupTab2->isChecked() ? ChoiceWaresGroupId : 0);
        platform::dataset::PeriodLoader loader(query, QString::fromLatin1(PeriodLoads::firstDateParam),
                                               QString::fromLatin1(PeriodLoads::lastDateParam));
        const platform::ui::LoadWait waiting(this, [&loader] { loader.cancel(); });
        const auto rows = cxCheckBufferTab2->isChecked() ? PeriodLoads::SalesRows::SomeLines
                                                         : PeriodLoads::SalesRows::EveryLine;
        if (PeriodLoads::loadSales(loader, rows))
            recordsLoaded();
    } catch (...) {
        // The page's message, then the cause; the wait cursor is gone already.
        platform::ui::failAction(QStringLiteral("Ошибка выбора!"));
    }
}

void SalesTab::recordsLoaded()
{
    cxDBPivotGrid1->ApplyBestFit();
    SortFieldChanged();
}

PivotField* SalesTab::CurrentField() const
{
    const int item = cbxSortField->currentIndex();
    if (item < 0 || item >= static_cast<int>(kSortFields.size()))
        return nullptr;
    return engine_.GetFieldByName(u(kSortFields[static_cast<std::size_t>(item)].second));
}

void SalesTab::SortFieldChanged()
{
    const QScopedValueRollback<bool> filling(sortPanelFilling_, true);
    const PivotField* field = CurrentField();
    if (field == nullptr)
        return;
    if (const PivotField* by = field->SortBySummaryInfo().Field) {
        const int item = cbxSortByField->findText(by->caption(), Qt::MatchFixedString);
        cbxSortByField->setCurrentIndex(item);
        if (item < 0)
            cbxSortByField->setEditText(by->caption());
    } else {
        cbxSortByField->setCurrentIndex(0);
    }
    // The maximum first, so the count is not cut by the previous field's maximum.
    speTopCount->setMaximum(field->groupValueCount());
    speTopCount->setValue(field->TopValueCount());
    cbxTopValuesShowOthers->setChecked(field->TopValueShowOthers());
}

void SalesTab::SortByChanged()
{
    if (sortPanelFilling_)
        return;
    PivotField* field = CurrentField();
    if (field == nullptr)
        return;
    const int item = cbxSortByField->currentIndex();
    if (item < 0 || item >= static_cast<int>(kSortByFields.size()))
        return;
    const char* caption = kSortByFields[static_cast<std::size_t>(item)].second;
    field->setSortBySummaryField(caption ? engine_.GetFieldByName(u(caption)) : nullptr);
}

void SalesTab::speTopCountPropertiesChange()
{
    if (sortPanelFilling_)
        return;
    if (PivotField* field = CurrentField())
        field->setTopValueCount(speTopCount->value());
}

void SalesTab::cbxTopValuesShowOthersPropertiesChange()
{
    if (sortPanelFilling_)
        return;
    if (PivotField* field = CurrentField())
        field->setTopValueShowOthers(cbxTopValuesShowOthers->isChecked());
}

void SalesTab::cxCBoxCustomFiltrtTab2PropertiesChange()
{
    cxDBPivotGrid1->setPrefilterBarMode(cxCBoxCustomFiltrtTab2->isChecked() ? PrefilterBarMode::Always
                                                                            : PrefilterBarMode::Never);
}

void SalesTab::cxCBoxTab2WorWithkFileClick()
{
    const bool withFile = cxCBoxTab2WorWithkFile->isChecked();
    cxRGroupTab2File->setEnabled(withFile);
    cxBTnEditTab2FileEnable->setEnabled(withFile);
    cxBTnEditTab2FileEnableButton->setEnabled(withFile);
    ActFormDataForWork->setEnabled(!withFile);
}

void SalesTab::cxBTnEditTab2FileEnablePropertiesButtonClick()
{
    if (cxRGroupTab2FileRead->isChecked())
        readDataFile();
    else if (cxRGroupTab2FileWrite->isChecked())
        writeDataFile();
}

void SalesTab::readDataFile()
{
    // A file of other records than the cross-tab's is refused, the page unchanged.
    if (DataFile::read(*cxBTnEditTab2FileEnable, VirtualTableData, CRBatchMoveData,
                       salesModule().UniQrySelectWaresSellsOfDays, platform::pivot::requiredFields(engine_)))
        recordsLoaded();
}

void SalesTab::writeDataFile()
{
    DataFile::write(*cxBTnEditTab2FileEnable, VirtualTableData, CRBatchMoveData,
                    salesModule().UniQrySelectWaresSellsOfDays);
}

void SalesTab::cxDBPivotGrid1SellerDiscontCalculateCustomSummary(PivotField& /*field*/,
                                                                 PivotCustomSummary& summary)
{
    using platform::format::Money;
    Money cost;
    Money income;
    // A total's records come in parts, each read in place: no list of all of them.
    for (int part = 0; part < summary.partCount(); ++part) {
        const int count = summary.part(part).size();
        const Money* sums = summary.moneys(*cxDBPivotGrid1FieldDocSum, part);
        const Money* incomes = summary.moneys(*cxDBPivotGrid1Taxe, part);
        for (int i = 0; i < count; ++i) {
            cost += sums[i] - incomes[i];
            income += incomes[i];
        }
    }
    if (cost > Money())
        summary.SetSummaryByIndex(SummaryType::Custom, income.toDouble() / cost.toDouble() * 100.0);
}

void SalesTab::cxDBPivotGrid1FieldMonthGetGroupValueDisplayText(PivotField& /*field*/,
                                                                const PivotValue& value, QString& text)
{
    const QString name = value.isNumber() ? GroupTexts::monthName(value.toInteger()) : QString();
    if (!name.isEmpty())
        text = name;
}

void SalesTab::cxDBPivotGrid1DayOfWeekGetGroupValueDisplayText(PivotField& /*field*/, const PivotValue& value,
                                                               QString& text)
{
    const QString name = value.isNumber() ? GroupTexts::weekdayName(value.toInteger()) : QString();
    if (!name.isEmpty())
        text = name;
}

void SalesTab::cxDBPivotGrid1QRTGetGroupValue(PivotField& /*field*/, PivotValue& value)
{
    const QDate date = value.toDate();
    if (date.isValid())
        value = PivotValue::integer((date.month() - 1) / 3 + 1);
}

void SalesTab::cxDBPivotGrid1QRTGetGroupValueDisplayText(PivotField& /*field*/, const PivotValue& value,
                                                         QString& text)
{
    const QString quarter = value.isNumber() ? GroupTexts::quarterText(value.toInteger()) : QString();
    if (!quarter.isEmpty())
        text = quarter;
}

void SalesTab::cxDBPivotGrid1DblClick()
{
    KorvelGlobalVar::handOverGoodsDrillDown();
    ActDriilDawnDataForCellExecute();
}

void SalesTab::ActDriilDawnDataForCellExecute()
{
    // The drill-down window reads where it was opened from and what its buffer
    // holds; from this tab that is always the cross-tab's goods, whatever another
    // window left there.
    KorvelGlobalVar::handOverGoodsDrillDown();
    const PivotHitTest hit = cxDBPivotGrid1->hitTest();
    if (!hit.HitAtDataCell())
        return;
    if (cxShowDrillDownDataSource)
        cxShowDrillDownDataSource(hit.crossCell);
}

void SalesTab::PopupMenu4Popup()
{
    const PivotHitTest hit = cxDBPivotGrid1->hitTest();
    if (hit.HitAtDataCell())
        popupCell_ = ViewCell(hit.rowIndex, hit.columnIndex);
}

void SalesTab::ActChartForCellExecute()
{
    if (!cxDBPivotGrid1->hitTest().HitAtDataCell() || !popupCell_)
        return;
    const auto [row, column] = *popupCell_;
    if (row >= engine_.viewRowCount() || column >= engine_.viewColumnCount())
        return;
    const int dataIndex = engine_.cellDataIndex(row, column);
    if (dataIndex < 0)
        return;
    const int fieldIndex = engine_.dataFields()[static_cast<std::size_t>(dataIndex)]->index();
    platform::ui::showMessage(
        QStringLiteral("Col: %1 Row: %2 FieldIndex: %3").arg(column).arg(row).arg(fieldIndex));
    *ASelectForm = 2;
    if (ShowChartDataForCellInGrid)
        ShowChartDataForCellInGrid(engine_.crossCell(row, column), fieldIndex, 1, column, row);
}

void SalesTab::ActChartForCell3Execute()
{
    const PivotHitTest hit = cxDBPivotGrid1->hitTest();
    if (!hit.HitAtDataCell())
        return;
    *ASelectForm = 3;
    if (ShowChartDataForCellInGrid)
        ShowChartDataForCellInGrid(hit.crossCell, hit.dataFieldIndex, 2, hit.columnIndex, hit.rowIndex);
}
