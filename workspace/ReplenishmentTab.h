#pragma once

#include "kit/LookupColumns.h"

#include <QPointer>
#include <QWidget>
#include <initializer_list>

class DateField;
class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TuniFDataModul;

namespace platform::grid {
class CalcEdit;
class Grid;
class TableView;
} // namespace platform::grid

// The tab "Детализация и прогноз по поставкам  товаров": how much of each goods
// item the shops (or the firm as a whole, from the central warehouse's point of
// view) need, and what surplus to take back from the shops. The figures come
// from the database procedures behind the sales data module's three ordering
// datasets; the grid cxGrid2 shows them on three levels, the user corrects the
// quantities in the grid (the corrections live in the datasets' cache only), and
// the shop and take-back rows are written as transfer files for 1C.
//
// The period comes from the main window's two date fields. The export and print
// buttons are the main window's commands.
class ReplenishmentTab : public QWidget
{
    Q_OBJECT
public:
    ReplenishmentTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent = nullptr);
    ~ReplenishmentTab() override;

    // Binds the views to the ordering datasets of the sales data module and the
    // names of goods, outlets and groups to the lookup data module's items; again
    // for the same modules changes nothing.
    void bindDataModules();

    // "Выбрать данные": the shop or firm calculation, and the take-back one when
    // "Перемещение с магазинов" is ticked.
    void cxButton18Click();
    // "Выбор документов прихода": the document chooser over the last week; its
    // number goes into the receipt-document edit however the chooser closed.
    void ActChoiceDocument1Execute();
    void cxBtnEditEnableDocOfWaresPropertiesButtonClick();
    // "Формирование перемещений  в 1С" (tag 0, the shop rows and their need) and
    // "Формирование перемещений в 1С с магазина" (tag 1, the take-back rows and
    // their correction): a shop transfer file.
    void N110Click(int tag);
    // "Сброс данных в буфер": the goods of the firm view become the user's goods set.
    void N49Click();
    // The firm view's row number: the row's place in the view's order, from 0.
    void cxGrid2DBTVCustomWaresForFirmNewColumn1GetDisplayText(int rowIndex, QString& text) const;

    // The grid and its level views.
    platform::grid::Grid* cxGrid2 = nullptr;
    platform::grid::TableView* cxGrid2DBTVCustomWaresForShopNew = nullptr;
    platform::grid::TableView* cxGrid2DBTVCustomWaresForFirmNew = nullptr;
    platform::grid::TableView* cxGrid2DBTVCustomWaresFromShop = nullptr;
    // The popup of the shop and take-back views, and that of the firm view (where
    // the supplier-claim items are added by the supplier-order page).
    QMenu* PopupMenuTransfers = nullptr;
    QAction* N110 = nullptr;
    QAction* N110FromShop = nullptr;
    QMenu* PopupMenuFirm = nullptr;
    QAction* N49 = nullptr;
    // The popup of a view the grid shows on no level, so it never opens; its items
    // are hidden as well. "Детализация по торг. точкам" opens the shop stock of the
    // goods item the firm view stands on; "Выбор данных для формирования документа"
    // has no action.
    QMenu* PopupMenuShopDetail = nullptr;
    QAction* ItemShopDetail = nullptr;
    QAction* ItemChoiceDataForDocument = nullptr;
    void ItemShopDetailClick();
    // "Настройка полей" of the firm view's popup: no action.
    QAction* N50 = nullptr;

    // Bottom panel.
    QPushButton* cxButton33 = nullptr;
    QPushButton* cxButton32 = nullptr;
    QPushButton* cxButton45 = nullptr;
    QCheckBox* cxCheckBoxAXTab5 = nullptr;
    QCheckBox* cxCBWithGroupTab5 = nullptr;
    QCheckBox* cxCBoxtab5EnableCalcWaresOfShops = nullptr;
    QCheckBox* cxChkBClaimToMainPlace = nullptr;
    QCheckBox* cxCBoxWorkWithFile = nullptr;
    QCheckBox* cxCBoxEnableDocOfWares = nullptr;
    QLineEdit* cxBtnEditEnableDocOfWares = nullptr;
    QToolButton* cxBtnEditEnableDocOfWaresButton = nullptr;
    QAction* ActChoiceDocument1 = nullptr;
    platform::grid::CalcEdit* cxCalcEditTab5DayOfShops = nullptr;
    platform::grid::CalcEdit* cxCalcEditTab5DayOfsellers = nullptr;
    DateField* cxDateOfOrder = nullptr;
    DateField* cxDateEditCalcWaresRest = nullptr;

private:
    QWidget* createBottomPanel();
    void createGrid();
    void createShopView();
    void createFirmView();
    static void linkGroupSummaries(platform::grid::TableView& view, std::initializer_list<const char*> fields);
    void createTakeBackView();
    void createPopups();
    void connectControls();
    // The sales data module, its datasets bound to the views.
    TuniFDataModul& salesModule();

    DateField* periodBegin_;
    DateField* periodEnd_;
    // The modules the views are bound to (a freed module is no longer bound).
    QPointer<TuniFDataModul> boundModule_;
    LookupColumns::Binding lookups_;
};
