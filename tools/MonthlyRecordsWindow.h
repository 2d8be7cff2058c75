#pragma once

// The frame the combined-data and the category analysis windows share over the lookup
// module's monthly records: the cross-tab's engine with its fields built from the
// window's table, the cross-tab itself, the period and buffer panel at the bottom with
// "Открыть" and "Выйти", the sort panel's field, the working period shown at creation
// and the load of the window's procedure. Each window adds its fields, menus, panels
// and prints.

#include "platform/pivot/pivotengine.h"
#include "tools/MetricCrossTab.h"

#include <QDialog>
#include <QPointer>
#include <span>
#include <vector>

class DateField;
class QCheckBox;
class QPushButton;
class TFBDataModul;

namespace platform::pivot {
class DatasetPivotSource;
class PivotGrid;
} // namespace platform::pivot

class MonthlyRecordsWindow : public QDialog
{
    Q_OBJECT
public:
    using PivotField = platform::pivot::PivotField;
    using Records = platform::dataset::Query TFBDataModul::*;

    ~MonthlyRecordsWindow() override;

    // The working period into the date editors. The records of an earlier window are
    // dropped, so the cross-tab never shows another period under these dates.
    void FormCreate();
    PivotField* CurrentField() const { return sortPanel->CurrentField(); }

    platform::pivot::PivotEngine& engine() { return engine_; }
    // The fields in field-list order.
    const std::vector<PivotField*>& fields() const { return fields_; }
    PivotField* field(const char* name) const;

    // Bottom panel.
    DateField* cxDateBegin = nullptr;
    DateField* cxDateEnd = nullptr;
    QCheckBox* cxCheckBoxChoiceBuffer = nullptr;
    QPushButton* cxBtnOpen = nullptr;
    QPushButton* cxButton1 = nullptr;
    // Top panel.
    MetricCrossTab::SortPanel* sortPanel = nullptr;
    platform::pivot::PivotGrid* cxDBPivotGrid1 = nullptr;

protected:
    // `records` names the lookup module's dataset the window reads.
    MonthlyRecordsWindow(QWidget* owner, Records records);

    void addFields(std::span<const MetricCrossTab::FieldSpec> specs);
    // The cross-tab over the engine: the prefilter bar always shown, several cells
    // selectable, the two shares drawn as bars.
    void createPivotGrid(int rowGrandTotalWidth);
    // The bottom panel: the period, "Учитывать данные в буфере", the window's own
    // check box (returned), "Открыть" and "Выйти".
    QWidget* createBottomPanel(const char* checkCaption, const char* checkName, QCheckBox*& check);
    // The records of the editors' period from the procedure `selectLine` calls, the
    // buffered goods alone when "Учитывать данные в буфере" is ticked; the cross-tab
    // fitted to them and the sort panel filled again. Nothing changes when the user
    // cancels.
    void openRecords(const QString& selectLine, int third, MetricCrossTab::PeriodSplit split);
    // The cross-tab lets go of the module's dataset, which stays with the module.
    void releaseRecords();

private:
    // Binds the cross-tab to the module's dataset once.
    platform::dataset::Query& records();

    Records records_;
    platform::pivot::PivotEngine engine_;
    std::vector<PivotField*> fields_;
    // Child of the dataset, so it goes with the module; freed with the window.
    QPointer<platform::pivot::DatasetPivotSource> source_;
};
