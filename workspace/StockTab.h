#pragma once

#include "kit/LookupColumns.h"

#include <QPointer>
#include <QWidget>

class DateField;
class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QPushButton;
class QSpinBox;

namespace platform::grid {
class Grid;
class GridColumn;
class TableView;
} // namespace platform::grid

// The tab "Остатки в разрезе дат": the stock of the period end (or, with "непродаваемые
// товары", the stock nobody bought in the period) per outlet, and on request the same
// stock per goods item with its last purchase and retail prices and the goods listing
// with prices. Three queries of the selection data module feed the three levels of
// cxGrid4; the bottom panel's options rebuild their SQL before each load.
//
// The purchase price type of "С учетом валюты закупа" (cxImageCMBoxListVal) is read by
// the documents tab as well; login fills its list.
class StockTab : public QWidget
{
    Q_OBJECT
public:
    StockTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent = nullptr);
    ~StockTab() override;

    // Binds the views to the stock queries and the id columns to the lookup module's
    // names; again for the same modules changes nothing.
    void bindDataModules();

    // "Выбрать данные": level 1 always, levels 2 and 3 with "Товарная детализация".
    void cxButton16Click();
    // The popup shows the items that fit the focused level; without a focused level
    // they stay as they were.
    void PMcxGrid4View2Popup();
    // "Экспорт в буфер данных": the goods of the focused level become the user's goods set.
    void N44Click();
    // "Экспорт в EXCEL" (XLSX) and "Экспорт в EXCEL с кодом уни." (XLS): the active
    // level with the accounting-system code column shown while the command runs.
    void cxButton13Click();
    void N37Click();
    // The "№" cells of levels 2 and 3: the row's place in the view's order, from 0.
    void cxGrid4DBTableView2NumberRowGetDisplayText(int rowIndex, QString& text) const;
    void cxGrid4DBTableView3NumberRowGetDisplayText(int rowIndex, QString& text) const;

    // The purchase price type the options choose: the list's price type id when
    // "С учетом валюты закупа" is ticked, else 0.
    int purchasePriceType() const;

    platform::grid::Grid* cxGrid4 = nullptr;
    platform::grid::TableView* cxGrid4DBTableView1 = nullptr;
    platform::grid::TableView* cxGrid4DBTableView2 = nullptr;
    platform::grid::TableView* cxGrid4DBTableView3 = nullptr;

    // The grid's popup. The two ordering items are wired by the supplier-order
    // page, which forms claims from the level "Остатки в разрезе магазинов".
    QMenu* PMcxGrid4View2 = nullptr;
    QAction* N37 = nullptr;
    QAction* N44 = nullptr;
    QAction* N54 = nullptr;
    QAction* N48 = nullptr;

    // Bottom panel.
    QPushButton* cxButton16 = nullptr;
    QPushButton* cxButton13 = nullptr;
    QPushButton* cxButton25 = nullptr;
    QCheckBox* cxCBoxStockWithBuffer = nullptr;
    QCheckBox* cxCBoxStockUnsold = nullptr;
    QCheckBox* cxCBoxStockWithGroup = nullptr;
    QCheckBox* cxCBoxStockCutNew = nullptr;
    QSpinBox* cxSpinEditStockCutNewDays = nullptr;
    QCheckBox* cxCBoxStockWaresDetail = nullptr;
    QCheckBox* cxCBoxStockWithCurrency = nullptr;
    QComboBox* cxImageCMBoxListVal = nullptr;

private:
    QWidget* createBottomPanel();
    void createGrid();
    void createShopsView();
    void createWaresView();
    void createListingView();
    void createPopup();
    void connectControls();
    void exportWithCode(const QString& defaultName);

    DateField* periodBegin_;
    DateField* periodEnd_;
    platform::grid::GridColumn* uniImportCodeColumn_ = nullptr;
    QPointer<QObject> boundModule_;
    LookupColumns::Binding lookups_;
};
