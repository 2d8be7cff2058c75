#pragma once

#include "kit/ExportDropDown.h"
#include "kit/CrossTabPage.h"
#include "platform/pivot/pivotengine.h"
#include "platform/print/componentprinter.h"
#include "workspace/TurnoverMeasures.h"

#include <memory>

class DateField;
class QCheckBox;

namespace platform::pivot {
class PivotGrid;
}

// The tab "Инструменты": the day records of the working period (CHOICE_DATA_FS4, one
// per goods item, outlet, firm and day) in the cross-tab cxDBPivotGrid2, with the
// day turnover measures computed per cell; below it the load button, its option,
// "Экспорт" and "Печать". The main window keeps the tab hidden.
//
// The records are the day query of the main data module, whose lookup fields name
// the goods, outlets, firms and groups.
class DayTurnoverTab : public CrossTabPage
{
    Q_OBJECT
public:
    DayTurnoverTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent = nullptr);

    // Makes the day query of the main module the cross-tab's records; again for the
    // same module changes nothing.
    void bindDataModules();

    // "Сформировать данные по оборачиваемости": the day records of the period.
    void ActFormOborotExecute();
    // "Печать": the preview of the cross-tab.
    void cxButton21Click();

    // A day groups by its quarter, 1 to 4.
    void cxDBPivotGrid2QRTGetGroupValue(PivotField& field, PivotValue& value);
    void cxDBPivotGrid2QRTGetGroupValueDisplayText(PivotField& field, const PivotValue& value, QString& text);
    void cxDBPivotGrid2DayOfWeekGetGroupValueDisplayText(PivotField& field, const PivotValue& value,
                                                         QString& text);
    // A month's name groups by its number, so the months come in calendar order,
    // and is shown by its name.
    void cxDBPivotGrid2MonthGetGroupValue(PivotField& field, PivotValue& value);
    void cxDBPivotGrid2MonthGetGroupValueDisplayText(PivotField& field, const PivotValue& value, QString& text);

    platform::pivot::PivotGrid* cxDBPivotGrid2 = nullptr;
    // The cross-tab's fields in field-list order.
    PivotField* cxDBPivotGrid2OUTFIRM = nullptr;
    PivotField* cxDBPivotGrid2OUTOSTQUANTITY = nullptr;
    PivotField* cxDBPivotGrid2OUTSELLMONEY = nullptr;
    PivotField* cxDBPivotGrid2OUTSELLQUANTITY = nullptr;
    PivotField* cxDBPivotGrid2OUTBYMONEY = nullptr;
    PivotField* cxDBPivotGrid2OUTPLACE = nullptr;
    PivotField* cxDBPivotGrid2OUTBYQUANTITY = nullptr;
    PivotField* cxDBPivotGrid2OUTGROUP = nullptr;
    PivotField* cxDBPivotGrid2OUTEDIZ = nullptr;
    PivotField* cxDBPivotGrid2Year = nullptr;
    PivotField* cxDBPivotGrid2OstMin = nullptr;
    PivotField* cxDBPivotGrid2OstMax = nullptr;
    PivotField* cxDBPivotGrid2MaxByer = nullptr;
    PivotField* cxDBPivotGrid2AverageByer = nullptr;
    PivotField* cxDBPivotGrid2Month = nullptr;
    PivotField* cxDBPivotGrid2MaxSeller = nullptr;
    PivotField* cxDBPivotGrid2AverageSeller = nullptr;
    PivotField* cxDBPivotGrid2OUTDATE = nullptr;
    PivotField* cxDBPivotGrid2OUTWARES = nullptr;
    PivotField* cxDBPivotGrid2LevelOst = nullptr;
    PivotField* cxDBPivotGrid2BeginOst = nullptr;
    PivotField* cxDBPivotGrid2LastOst = nullptr;
    PivotField* cxDBPivotGrid2QTR = nullptr;
    PivotField* cxDBPivotGrid2DayOfWeek = nullptr;
    PivotField* cxDBPivotGrid2OUTFIRSTGROUP = nullptr;
    PivotField* cxDBPivotGrid2AverageOst = nullptr;
    PivotField* cxDBPivotGrid2OborotDays = nullptr;
    PivotField* cxDBPivotGrid2OborotTime = nullptr;

    // Bottom panel.
    QAction* ActFormOborot = nullptr;
    QPushButton* cxButton5 = nullptr;
    QCheckBox* cxCheckBox6 = nullptr;
    // Read by nothing: the day load does not join the data buffer.
    QCheckBox* cxCheckBoxAXTab1 = nullptr;
    // "Экспорт" with its drop-down (PopupMenuTab3Export); the main window runs the
    // commands of its items.
    ExportDropDown exportDropDown;
    QPushButton*& cxButton8 = exportDropDown.button;
    QAction*& cxButton8Excel = exportDropDown.excel;
    QAction*& cxButton8Text = exportDropDown.text;
    QAction*& cxButton8XML = exportDropDown.xml;
    QPushButton* cxButton21 = nullptr;

    // The tab's printer: one link, the cross-tab as it is when printed.
    platform::print::ComponentPrinter dxComponentPrinterDayTurnover{
        QStringLiteral("dxComponentPrinterDayTurnover")};

private:
    QWidget* createBottomPanel();
    void createFields();

    std::unique_ptr<TurnoverDayMeasures> measures_;
};
