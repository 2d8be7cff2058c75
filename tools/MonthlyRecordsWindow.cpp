/*
 * Builds the frame shared by the record windows. A derived window first adds its fields, then
 * creates the cross-tab, which looks two of those fields up by name. It then creates the bottom
 * panel, whose date editors FormCreate fills. The module's dataset is reached through the member
 * pointer given at construction and is bound to the engine only on the first load, through a
 * source parented to that dataset. openRecords hands the dataset, the panel's period and the
 * buffer choice to MetricCrossTab::load, and refits the grid and the sort panel only when the load
 * goes ahead.
 */
#include "tools/MonthlyRecordsWindow.h"

#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "kit/PageWidgets.h"
#include "platform/pivot/datasetpivotsource.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/ui/apperror.h"
#include "platform/ui/datefield.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace platform::pivot;
using PageWidgets::named;
using PageWidgets::u;

MonthlyRecordsWindow::MonthlyRecordsWindow(QWidget* owner, Records records)
    : QDialog(owner), records_(records)
{}

MonthlyRecordsWindow::~MonthlyRecordsWindow()
{
    // A derived destructor may already have called releaseRecords. This second call then finds the
    // pointer empty and deletes nothing.
    releaseRecords();
}

void MonthlyRecordsWindow::releaseRecords()
{
    // The QPointer reads null once the source is gone, whether it was deleted here earlier or with
    // the module's dataset. So the source is deleted at most once.
    delete source_.data();
}

void MonthlyRecordsWindow::addFields(std::span<const MetricCrossTab::FieldSpec> specs)
{
    // Replaces the whole list, so a window calls this once, and before createPivotGrid, which
    // looks fields up in it.
    fields_ = MetricCrossTab::addFields(engine_, specs);
}

PivotField* MonthlyRecordsWindow::field(const char* name) const
{
    // Linear search in field-list order: the first field with that name wins, and nullptr means
    // none has it.
    for (PivotField* f : fields_) {
        if (f->name() == QLatin1String(name))
            return f;
    }
    return nullptr;
}

void MonthlyRecordsWindow::createPivotGrid(int rowGrandTotalWidth)
{
    cxDBPivotGrid1 = named(new PivotGrid(this), "cxDBPivotGrid1");
    cxDBPivotGrid1->setEngine(&engine_);
    cxDBPivotGrid1->setPrefilterBarMode(PrefilterBarMode::Always);
    PivotSelectionOptions selection = cxDBPivotGrid1->selectionOptions();
    selection.multiSelect = true;
    cxDBPivotGrid1->setSelectionOptions(selection);
    cxDBPivotGrid1->setRowGrandTotalWidth(rowGrandTotalWidth);
    // One bar style is built here and shared by both share fields.
    const PivotProgressBar bar{QColor(0x80, 0x00, 0x00), QColor(), 100.0};
    // Both names are looked up in fields_, so addFields must have run before this.
    cxDBPivotGrid1->setProgressBar(*field("cxDBPivotGrid1DeltaOfOst"), bar);
    cxDBPivotGrid1->setProgressBar(*field("cxDBPivotGrid1deltaofSumofby"), bar);
}

QWidget* MonthlyRecordsWindow::createBottomPanel(const char* checkCaption, const char* checkName,
                                                 QCheckBox*& check)
{
    auto* panel = named(new QWidget(this), "PanelBottom");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 4, 6, 6);
    cxDateBegin = named(new DateField(panel), "cxDateBegin");
    cxDateEnd = named(new DateField(panel), "cxDateEnd");
    cxCheckBoxChoiceBuffer =
        named(new QCheckBox(u("Учитывать данные в буфере"), panel), "cxCheckBoxChoiceBuffer");
    // The caller's own check-box member is set through the reference here, before the caller
    // connects any signal to it.
    check = named(new QCheckBox(u(checkCaption), panel), checkName);
    cxBtnOpen = named(new QPushButton(u("Открыть"), panel), "cxBtnOpen");
    cxButton1 = named(new QPushButton(u("Выйти"), panel), "cxButton1");
    row->addWidget(new QLabel(u("Начальная дата"), panel));
    row->addWidget(cxDateBegin);
    row->addSpacing(8);
    row->addWidget(new QLabel(u("Конечная дата"), panel));
    row->addWidget(cxDateEnd);
    row->addSpacing(12);
    row->addWidget(cxCheckBoxChoiceBuffer);
    row->addWidget(check);
    row->addStretch(1);
    row->addWidget(cxBtnOpen);
    row->addWidget(cxButton1);
    return panel;
}

void MonthlyRecordsWindow::FormCreate()
{
    cxDateBegin->setValue(KorvelGlobalVar::BeginDate);
    cxDateEnd->setValue(KorvelGlobalVar::EndDate);
    // The module's dataset may still hold an earlier window's period.
    if (FBDataModul != nullptr)
        (FBDataModul->*records_).close();
}

platform::dataset::Query& MonthlyRecordsWindow::records()
{
    if (FBDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль справочников не создан"));
    platform::dataset::Query& query = FBDataModul->*records_;
    // The source is built on the first load only; later loads reuse it over the same query.
    if (!source_)
        source_ = new DatasetPivotSource(query, engine_, &query);
    return query;
}

void MonthlyRecordsWindow::openRecords(const QString& selectLine, int third,
                                       MetricCrossTab::PeriodSplit split)
{
    // A false result, such as a cancel, returns before the refit, so the grid and the sort panel
    // stay as they were.
    if (!MetricCrossTab::load(this, records(), selectLine, cxCheckBoxChoiceBuffer->isChecked(),
                              cxDateBegin->value(), cxDateEnd->value(), third, split))
        return;
    // Widths fitted to the loaded texts, so that no header is cut.
    cxDBPivotGrid1->ApplyBestFit();
    // The sort panel is refilled only after a load that went ahead, and after the refit.
    sortPanel->cbxSortFieldPropertiesChange();
}
