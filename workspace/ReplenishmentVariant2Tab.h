#pragma once

#include "kit/LookupColumns.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class DateField;
class QCheckBox;
class QPushButton;

namespace platform::grid {
class CalcEdit;
class Grid;
class TableView;
} // namespace platform::grid

// The tab "Расчет подкрепления магазинов - вариант2": the replenishment of the
// shops from the selectable procedure db_calc4 of the selection data module,
// for a number of selling days, optionally kept to the goods of the user's data
// buffer and to the goods the stop list lets be ordered. "Перерасчет периода"
// instead has db_calc3 store the long, short and base periods that db_calc4
// falls back on. The user corrects "Требуемое количество" in the grid (in the
// dataset's cache only) and writes the rows as the order transfer file for 1C.
//
// The period comes from the main window's two date fields; the export and print
// buttons are the main window's commands.
class ReplenishmentVariant2Tab : public QWidget
{
    Q_OBJECT
public:
    ReplenishmentVariant2Tab(DateField* periodBegin, DateField* periodEnd, QWidget* parent = nullptr);
    ~ReplenishmentVariant2Tab() override;

    // Binds the view to the selection data module's replenishment dataset and the
    // names of goods, outlets and groups to the lookup data module's items; again
    // for the same modules changes nothing.
    void bindDataModules();

    // "Выбрать данные": the period's recalculation, or the load of the replenishment.
    void cxBtnOrderProductChoiceClick();
    // "Форм. перемещений в учетную систему": the order transfer file of the grid's rows.
    void Button1Click();

    // The select the load starts from, before the boxes add their joins. The price of
    // each line comes with it, so that the line's sum follows a corrected quantity.
    static const QString kBaseCommandText;
    // The select of a load for the given boxes.
    static QString commandText(bool goodsInBuffer, bool stopList);
    // The script of "Перерасчет периода" over the period.
    static QStringList recalculationScript(const QDate& begin, const QDate& end);

    platform::grid::Grid* cxGrid3 = nullptr;
    platform::grid::TableView* cxGrid3DBOrderProduct = nullptr;

    // Bottom panel.
    QPushButton* cxBtnOrderProductChoice = nullptr;
    QCheckBox* cxCheckBoxOrderProduct01 = nullptr;
    QCheckBox* cxCheckBoxOrderProduct02 = nullptr;
    QCheckBox* cxCheckBoxSTOPLIST = nullptr;
    platform::grid::CalcEdit* cxCEditOrderPtoduct = nullptr;
    QPushButton* cxBtnOrderPtoductExport = nullptr;
    QPushButton* cxBtnOrderPtoductPrn = nullptr;
    QPushButton* Button1 = nullptr;

private:
    QWidget* createBottomPanel();
    void createGrid();
    void recalculate();
    void load();

    DateField* periodBegin_;
    DateField* periodEnd_;
    QPointer<QObject> boundModule_;
    LookupColumns::Binding lookups_;
};
