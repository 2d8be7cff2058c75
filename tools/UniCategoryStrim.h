#pragma once

#include "platform/pivot/pivotengine.h"
#include "platform/print/componentprinter.h"
#include "tools/MetricCrossTab.h"

#include <QDialog>
#include <QPointer>
#include <vector>

class DateField;
class QAction;
class QCheckBox;
class QMenu;
class QPushButton;

namespace platform::pivot {
class DatasetPivotSource;
class PivotGrid;
} // namespace platform::pivot

// "Категорийный анализ": the category variant of the combined-data analysis. The
// monthly records of CHOICE_DATA_FS4MCTG (the lookup module's UniQryComplexDataCtg),
// optionally with the same days a year back, in a cross-tab that opens with the
// first-level groups in the rows and the months in the columns; the category levels,
// the supplier and the number of goods items at hand, turnover in days, income over
// stock as "ROI"; an XLSX export and a print preview from the cross-tab's popup menu.
class TUniformCategory : public QDialog
{
    Q_OBJECT
public:
    using PivotField = platform::pivot::PivotField;

    // Runs FormCreate.
    explicit TUniformCategory(QWidget* owner = nullptr);
    ~TUniformCategory() override;

    // The working period into the date editors; the records of an earlier window are
    // dropped, so the cross-tab never shows another period under these dates.
    void FormCreate();
    // "Открыть": the period's records, the buffered goods alone when "Учитывать данные
    // в буфере" is ticked, the same days a year back as well when "Сопоставимый период
    // год назад" is.
    void cxBtnOpenClick();
    PivotField* CurrentField() const { return sortPanel->CurrentField(); }
    // The save prompt of the export: the confirmed full path, or empty when cancelled.
    // "Экспорт Excel": the whole cross-tab, groups expanded, into an XLSX file.
    void Excel1Click();
    // "Печать": the preview of the cross-tab's link.
    void N1Click();

    platform::pivot::PivotEngine& engine() { return engine_; }
    const std::vector<PivotField*>& fields() const { return fields_; }
    PivotField* field(const char* name) const;

    DateField* cxDateBegin = nullptr;
    DateField* cxDateEnd = nullptr;
    QCheckBox* cxCheckBoxChoiceBuffer = nullptr;
    QCheckBox* cxCheckLastPeriod = nullptr;
    QPushButton* cxBtnOpen = nullptr;
    QPushButton* cxButton1 = nullptr;
    MetricCrossTab::SortPanel* sortPanel = nullptr;
    platform::pivot::PivotGrid* cxDBPivotGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Excel1 = nullptr;
    QAction* N1 = nullptr;
    // Link 1 prints the cross-tab; the fourteen further links print nothing.
    platform::print::ComponentPrinter dxComponentPrinterCrossAnal{QStringLiteral("dxComponentPrinterCrossAnal")};

private:
    QWidget* createBottomPanel();
    platform::dataset::Query& complexDataCtg();

    platform::pivot::PivotEngine engine_;
    std::vector<PivotField*> fields_;
    QPointer<platform::pivot::DatasetPivotSource> source_;
};
