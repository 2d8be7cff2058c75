#pragma once

#include "platform/pivot/pivotengine.h"
#include "platform/pivot/widget/pivotchartconnection.h"
#include "platform/pivot/widget/pivotgrid.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <initializer_list>
#include <memory>

namespace Ui {
class TUniFrmCalcWarezZone;
}

namespace platform::dataset {
class Dataset;
}

namespace platform::pivot {
class DatasetPivotSource;
}

class DateField;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

// "Расчет параметров товарных ценовых зон  и анализ": divides the goods into bands
// of retail price between a lower and an upper limit, each band the previous one
// raised by a relative increase. The database forms the bands (AN_CALC_ZONE_02)
// and evaluates them ("AN_CALC_ZONE_wares"); the window passes the limits, the
// increase and the dates, stores every goods item's band in ANLISTWARESZONE_TEMP,
// and shows three cross-tabs per band (limits, sales, stock), each with a chart of
// its selected cells. It owns no datasets: it works on those of the selection data
// module, so the cross-tabs show at opening what those queries last held.
class TUniFrmCalcWarezZone : public QDialog
{
    Q_OBJECT
public:
    // Needs the selection data module.
    explicit TUniFrmCalcWarezZone(QWidget* owner = nullptr);
    ~TUniFrmCalcWarezZone() override;

    // "Предварительный расчет": proposes the limits and counts the goods.
    void cxBtnPrioCalcClick();
    // "Расчет": stores the bands of the goods and shows their limits.
    void cxBtnAllCalcClick();
    // "Реализация по цен. зонам": sales per band between the two dates.
    void cxButton1Click();
    // "Остатки по цен. зонам": stock per band at the two dates.
    void cxButton2Click();
    // "Выход".
    void cxBtnCloseClick();

    // The script of "Расчет" for the limits, the increase and the price date.
    static QStringList zoneScript(double lower, double upper, double increase, const QDate& priceDate);

    QDoubleSpinBox* cxCalcEditMin = nullptr;
    QDoubleSpinBox* cxCalcEditMax = nullptr;
    QDoubleSpinBox* cxCalcEditIncrease = nullptr;
    QDoubleSpinBox* cxCalcEditCountWares = nullptr;
    DateField* cxDateEditPrice = nullptr;
    DateField* cxDateEditLastDate = nullptr;
    QPushButton* cxBtnPrioCalc = nullptr;
    QPushButton* cxBtnAllCalc = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxBtnClose = nullptr;
    QLabel* cxLblComment = nullptr;
    // The zone limits, sales and stock cross-tabs with their charts.
    platform::pivot::PivotGrid* cxDBPivotGrid1 = nullptr;
    platform::pivot::PivotGrid* cxDBPivotGrid2 = nullptr;
    platform::pivot::PivotGrid* cxDBPivotGrid3 = nullptr;
    platform::pivot::PivotChartView* cxChartView1 = nullptr;
    platform::pivot::PivotChartView* cxChartView2 = nullptr;
    platform::pivot::PivotChartView* cxChartView3 = nullptr;

    platform::pivot::PivotEngine& limitsEngine() { return crossTabs_[0].engine; }
    platform::pivot::PivotEngine& salesEngine() { return crossTabs_[1].engine; }
    platform::pivot::PivotEngine& stockEngine() { return crossTabs_[2].engine; }

private:
    struct CrossTab
    {
        platform::pivot::PivotEngine engine;
        QPointer<platform::pivot::DatasetPivotSource> source;
        platform::pivot::PivotChartConnection chart;
    };
    struct Value
    {
        const char* caption;
        const char* column;
        bool formatted;
        bool visible;
    };
    void setUpCrossTab(CrossTab& crossTab, platform::pivot::PivotGrid* grid,
                       platform::pivot::PivotChartView* view, platform::dataset::Dataset& records,
                       const QString& grandTotalText, std::initializer_list<Value> values);
    // The first date of the range, refused when the field is empty.
    QDate priceDate() const;
    QDate lastDate() const;

    std::unique_ptr<Ui::TUniFrmCalcWarezZone> ui;
    CrossTab crossTabs_[3];
};
