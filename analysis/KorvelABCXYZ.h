#pragma once

#include "platform/pivot/pivotengine.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <memory>

namespace Ui {
class TfrmABCXYZ;
}

namespace platform::dataset {
class Dataset;
}

namespace platform::pivot {
class DatasetPivotSource;
class PivotField;
class PivotGrid;
} // namespace platform::pivot

namespace platform::ui {
class EditValueComboBox;
}

class DateField;
class QAction;
class QButtonGroup;
class QCheckBox;
class QMenu;
class QPushButton;
class QTabWidget;

// The choices of the window; they outlive it, and every opening sets them afresh.
// Shares of the classes A, B, C and X, Y, Z in percent.
inline int ABC1 = 0;
inline int ABC2 = 0;
inline int ABC3 = 0;
inline int XYZ1 = 0;
inline int XYZ2 = 0;
inline int XYZ3 = 0;
// The criteria (1..7) and the object kind (1..5) as chosen, and again at "Расчет".
inline int choiceABC = 0;
inline int choiceXYZ = 0;
inline int choiceOBJECT = 0;
// 1 when "с учетом буфера данных" is ticked.
inline int choiceBUFFER = 0;
// The object kind the result of the selection module was calculated for; 0 while
// nothing was calculated. The result outlives the window, and so does its kind.
inline int ABCXYZResultObject = 0;

// The ABC class update of the goods: the result rows as scripts of at most 500
// "update or insert" statements each, every full one closed by "commit;", the last
// (possibly with no statement) by "Commit;". The class text goes in quotes with a
// quote inside doubled; the object id as the integer it is.
QStringList ABCANDWARESUpdateScripts(platform::dataset::Dataset& result);

// "frmABCXYZ": classifies the objects of one kind over a period by two criteria at
// once, an ABC class by one and an XYZ class by the other, each split by the shares
// the user sets, through the procedure CALC_ABC_XYZ of the selection data module.
// The result is a cross-tab of the ABC classes against the XYZ classes counting the
// objects; a double click opens the objects of a cell, and the cross-tab's popup
// writes the ABC classes of goods into ABCANDWARES.
class TfrmABCXYZ : public QDialog
{
    Q_OBJECT
public:
    // Needs the selection data module, whose dataset holds the result.
    explicit TfrmABCXYZ(QWidget* owner = nullptr);
    ~TfrmABCXYZ() override;

    // The shares 20/30/50 twice, criteria 2 and 4, goods, today twice, no buffer.
    void FormCreate();
    // Each activation: the kind of "Объект анализа" becomes the shared object kind.
    void FormActivate();

    void cxRadioGroup1PropertiesChange();
    void cxRadioGroup2PropertiesChange();
    void cxRadioGroup3PropertiesChange();
    // The share boxes: A sets B and C to "0", B checks A + B and sets C to "0", C
    // checks the sum of the three; a sum above 100 is refused.
    void cxComboBox1PropertiesEditValueChanged();
    void cxComboBox2PropertiesEditValueChanged();
    void cxComboBox3PropertiesEditValueChanged();
    void cxComboBox4PropertiesEditValueChanged();
    void cxComboBox5PropertiesEditValueChanged();
    void cxComboBox6PropertiesEditValueChanged();
    void cxCheckBox1PropertiesChange();
    // "Расчет".
    void cxButton4Click();
    // A double click on a data cell: its objects in the drill-down window.
    void cxDBPivotGrid1DblClick();
    // "Обновление списка товаров с ABC".
    void J1Click();
    // "Экспорт EXCEL": the cross-tab into an XLSX file.
    void cxButton2Click();
    // "Печать": the preview of the cross-tab.
    void cxButton3Click();

    // The selected item of a radio group, 1-based.
    static int itemValue(const QButtonGroup& group);
    static void setItemValue(QButtonGroup& group, int value);

    QTabWidget* cxPageControl1 = nullptr;
    QButtonGroup* cxRadioGroup1 = nullptr;
    QButtonGroup* cxRadioGroup2 = nullptr;
    QButtonGroup* cxRadioGroup3 = nullptr;
    platform::ui::EditValueComboBox* cxComboBox1 = nullptr;
    platform::ui::EditValueComboBox* cxComboBox2 = nullptr;
    platform::ui::EditValueComboBox* cxComboBox3 = nullptr;
    platform::ui::EditValueComboBox* cxComboBox4 = nullptr;
    platform::ui::EditValueComboBox* cxComboBox5 = nullptr;
    platform::ui::EditValueComboBox* cxComboBox6 = nullptr;
    DateField* cxDateBegin = nullptr;
    DateField* cxDateEnd = nullptr;
    QCheckBox* cxCBoxABC = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* cxButton4 = nullptr;
    platform::pivot::PivotGrid* cxDBPivotGrid1 = nullptr;
    platform::pivot::PivotField* cxDBPivotGrid1OUTABC = nullptr;
    platform::pivot::PivotField* cxDBPivotGrid1OUTXYZ = nullptr;
    platform::pivot::PivotField* cxDBPivotGrid1OUTOBJECT = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* J1 = nullptr;

    platform::pivot::PivotEngine& engine() { return engine_; }

private:
    struct Shares
    {
        int* first;
        int* second;
        int* third;
        platform::ui::EditValueComboBox* firstBox;
        platform::ui::EditValueComboBox* secondBox;
        platform::ui::EditValueComboBox* thirdBox;
    };
    void firstShareChanged(const Shares& shares);
    void secondShareChanged(const Shares& shares);
    void thirdShareChanged(const Shares& shares);
    void createPivot();
    void connectControls();

    std::unique_ptr<Ui::TfrmABCXYZ> ui;
    platform::pivot::PivotEngine engine_;
    QPointer<platform::pivot::DatasetPivotSource> source_;
    Shares abc_{};
    Shares xyz_{};
};
