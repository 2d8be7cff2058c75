#pragma once

#include "kit/DataFileBox.h"
#include "kit/ExportDropDown.h"
#include "kit/CrossTabPage.h"
#include "platform/pivot/pivotengine.h"
#include "workspace/TurnoverMeasures.h"

#include <QHash>
#include <memory>

class DateField;
class QCheckBox;
class QPushButton;
class TuniFDataModul;
class TurnoverCellActions;

namespace platform::pivot {
class PivotGrid;
} // namespace platform::pivot

// The tab "Оборачиваемость товаров за период": the monthly records of the working
// period (CHOICE_DATA_FS4M, one per goods item, outlet, firm and month) in the
// cross-tab cxDBPivotGrid5, with the turnover measures computed per cell; below it
// the load button with its options, the data-file controls, "Экспорт" and "Печать".
// The cell menu and the double click belong to the turnover cell actions, which
// the day tab's cross-tab shares.
//
// Outlets, firms and goods groups are grouped and shown by their names from the
// lookup module's lists (an id without a name stays an id).
class TurnoverTab : public CrossTabPage
{
    Q_OBJECT
public:
    TurnoverTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent = nullptr);

    // Makes the monthly query of the sales module the cross-tab's records; again for
    // the same module changes nothing.
    void bindDataModules();

    // "Сформировать данные по оборачиваемости": the monthly records of the period.
    void cxBtnTab13SelectDataClick();
    // "Работа с файлами": the file controls instead of the load button.
    void cxCBoxTab13FileEnableClick();
    // The file edit's button: reads the records from a data file or writes them into
    // one, as the radio group says.
    void cxBtnEditFileReadTab13PropertiesButtonClick();

    void cxDBPivotGrid5OUTMONTHGetGroupValueDisplayText(PivotField& field, const PivotValue& value,
                                                        QString& text);
    void cxDBPivotGrid5OUTQRTGetGroupValueDisplayText(PivotField& field, const PivotValue& value,
                                                      QString& text);

    platform::pivot::PivotGrid* cxDBPivotGrid5 = nullptr;
    // The cross-tab's fields in field-list order.
    PivotField* cxDBPivotGrid5OUTWARES = nullptr;
    PivotField* cxDBPivotGrid5OUTMONTH = nullptr;
    PivotField* cxDBPivotGrid5OUTBYSUMOFMONTHMONEY = nullptr;
    PivotField* cxDBPivotGrid5OUTBYSUMOFMONTHQUANTITY = nullptr;
    PivotField* cxDBPivotGrid5OUTOSTSUMOFMONTHMONEY = nullptr;
    PivotField* cxDBPivotGrid5OUTOSTSUMOFMONTHQUANTITY = nullptr;
    PivotField* cxDBPivotGrid5OUTOSTFIRSTOFMONTHMONEY = nullptr;
    PivotField* cxDBPivotGrid5OUTOSTFIRSTOFMONTHQUANTITY = nullptr;
    PivotField* cxDBPivotGrid5OUTOSTLASTOFMONTHQUANTITY = nullptr;
    PivotField* cxDBPivotGrid5OUTFIRSTDAYOFMONTH = nullptr;
    PivotField* cxDBPivotGrid5OUTYEAR = nullptr;
    PivotField* cxDBPivotGrid5OUTNAMEMONTH = nullptr;
    PivotField* cxDBPivotGrid5OUTQRT = nullptr;
    PivotField* cxDBPivotGrid5AvarageBy = nullptr;
    PivotField* cxDBPivotGrid5AverageOstMoney = nullptr;
    PivotField* cxDBPivotGrid5AverageOstQuantity = nullptr;
    PivotField* cxDBPivotGrid5AverageByQuantity = nullptr;
    PivotField* cxDBPivotGrid5OborotTime = nullptr;
    PivotField* cxDBPivotGrid5OUTLASTDAYOFMONTH = nullptr;
    PivotField* cxDBPivotGrid5OutCountOst = nullptr;
    PivotField* cxDBPivotGrid5NAMEOFWARES = nullptr;
    PivotField* cxDBPivotGrid5OUTFIRM = nullptr;
    PivotField* cxDBPivotGrid5OUTGROUP = nullptr;
    PivotField* cxDBPivotGrid5OUTFIRSTGROUP = nullptr;
    PivotField* cxDBPivotGrid5OborotDayItem = nullptr;
    PivotField* cxDBPivotGrid5OUTPLACE = nullptr;
    PivotField* cxDBPivotGrid5OborotDays = nullptr;
    PivotField* cxDBPivotGrid5OUTOSTLASTOFMONTHMONEY = nullptr;

    // The cell menu PopupMenu3 and the double click of both turnover cross-tabs.
    TurnoverCellActions* cellActions = nullptr;

    // Bottom panel.
    QPushButton* cxBtnTab13SelectData = nullptr;
    QCheckBox* cxCBoxSelectWaresGroup13 = nullptr;
    QCheckBox* cxCBoxSelectBuffersWares13 = nullptr;
    // "Печать"; the main window runs its command.
    QPushButton* cxButton48 = nullptr;
    // The data-file controls with their reading and writing, through the file's table
    // VirtualTableData; the controls the page lays out by their names in the form.
    DataFileBox fileBox;
    QCheckBox*& cxCBoxTab13FileEnable = fileBox.toggle;
    QGroupBox*& cxRGroupTab13FileWork = fileBox.choice;
    QLineEdit*& cxBtnEditFileReadTab13 = fileBox.fileName;
    QToolButton*& cxBtnEditFileReadTab13Button = fileBox.fileButton;
    // "Экспорт" with its drop-down (PopupMenuTab13Export); the main window runs the
    // commands of its items.
    ExportDropDown exportDropDown;
    QPushButton*& cxButton47 = exportDropDown.button;
    QAction*& MenuItem7 = exportDropDown.excel;
    QAction*& MenuItem8 = exportDropDown.text;
    QAction*& MenuItem9 = exportDropDown.xml;

private:
    QWidget* createBottomPanel();
    void createFields();
    void createPivotGrid();
    void connectControls();
    TuniFDataModul& salesModule();
    // The names of outlets, firms and goods groups from the lookup module's lists.
    void readNames();
    void recordsLoaded();

    std::unique_ptr<TurnoverMonthMeasures> measures_;
    // Names by id; filled before the cross-tab groups, read by its group-value events.
    QHash<std::int64_t, QString> placeNames_;
    QHash<std::int64_t, QString> firmNames_;
    QHash<std::int64_t, QString> groupNames_;
};
