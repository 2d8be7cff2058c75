#pragma once

#include "platform/print/componentprinter.h"
#include "tools/MonthlyRecordsWindow.h"

class QAction;
class QMenu;

// "Категорийный анализ": the category variant of the combined-data analysis. The
// monthly records of CHOICE_DATA_FS4MCTG (the lookup module's UniQryComplexDataCtg),
// optionally with the same days a year back, in a cross-tab that opens with the
// first-level groups in the rows and the months in the columns; the category levels,
// the supplier and the number of goods items at hand, turnover in days, income over
// stock as "ROI"; an XLSX export and a print preview from the cross-tab's popup menu.
class TUniformCategory : public MonthlyRecordsWindow
{
    Q_OBJECT
public:
    // Runs FormCreate.
    explicit TUniformCategory(QWidget* owner = nullptr);

    // "Открыть": the period's records, the buffered goods alone when "Учитывать данные
    // в буфере" is ticked, the same days a year back as well when "Сопоставимый период
    // год назад" is.
    void cxBtnOpenClick();
    // "Экспорт Excel": the whole cross-tab, groups expanded, into an XLSX file.
    void Excel1Click();
    // "Печать": the preview of the cross-tab's link.
    void N1Click();

    // Bottom panel: "Сопоставимый период год назад".
    QCheckBox* cxCheckLastPeriod = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Excel1 = nullptr;
    QAction* N1 = nullptr;
    // Link 1 prints the cross-tab; the fourteen further links print nothing.
    platform::print::ComponentPrinter dxComponentPrinterCrossAnal{QStringLiteral("dxComponentPrinterCrossAnal")};
};
