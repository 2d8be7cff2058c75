#pragma once

#include <optional>

#include "platform/print/componentprinter.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <memory>

namespace Ui {
class TfrmCrossAnalizedata;
}

namespace platform::exporting {
struct GridExportOptions;
}
namespace platform::grid {
class TableView;
}
namespace platform::pivot {
class PivotGrid;
}

class BudgetTab;
class DocumentsTab;
class GoodsDetailTab;
class GoodsGroupTab;
class PageTabRows;
class ReplenishmentTab;
class ReplenishmentVariant2Tab;
class SalesTab;
class SupplierOrderTab;
class SelectionParametersTab;
class StockTab;
class TurnoverTab;
class DayTurnoverTab;

// The main window: the menu, the page control with the workspace's tabs, the
// bottom panel with the working period and "Закрыть", and the status bar. It logs
// the user in and out, opens the settings window, the help and the about box, and
// frees the data modules when it closes.
class TfrmCrossAnalizedata : public QMainWindow
{
    Q_OBJECT
public:
    // Runs FormCreate: no data module exists yet and none is touched.
    explicit TfrmCrossAnalizedata(QWidget* parent = nullptr);
    ~TfrmCrossAnalizedata() override;

    // The localized texts, the connection settings, the two tabs hidden at creation.
    void FormCreate();
    // Each time the window becomes the program's active window: maximized.
    void FormActivate();
    // Frees the data modules in their order, once, whichever way the window closes.
    void FormClose();

    // "Зарегистрироваться": checks the configured account and opens the workspace.
    void LoginMenuClick();
    // The workspace after the account was accepted.
    void formainprogram();
    // "Разрегистрироваться".
    void N24Click();
    // "Выход" (both items).
    void ActExitExecute();
    // "Закрыть".
    void cxButton36Click();
    // "Параметры": the settings window; afterwards the connection settings are read again.
    void N3Click();
    // "Пользователи" (an item hidden in the menu): the users editor.
    void N19Click();
    // Reads the connection settings of the settings file into the shared state.
    void ReadIniFile();
    // "Справка": the help file beside the executable, when there is one.
    void ActWinHelpExecute();
    // "О программе".
    void N16Click();
    // F1: the help file opened by the desktop's viewer at the help-context number
    // of the focused control (the nearest one up its parents that carries one; the
    // window's own is 930); a message when there is no help file.
    void showContextHelp();
    // The help file at the topic, or its start without one; says so when there is none.
    void openHelp(std::optional<int> context);
    void centreRestoredGeometry();
    // "Выбрать товарные позиции": the data selection window, which builds the user's
    // goods set of the data buffer.
    void ActChoiceDataExecute();
    // "ABC<->XYZ анализ": the ABC/XYZ analysis window.
    void ABCXYZ1Click();
    // "Расчет и анализ ценовых товарных зон": the price zones window.
    void N64Click();
    // The list editor on one kind: "Страны", "Категории и магазины", "Типы цен",
    // "Товарный список доп. свойства".
    void N51Click();
    void N76Click();
    void N57Click();
    void N30Click();
    // "Контагенты": the suppliers list, on a claims data module made for it alone.
    void N52Click();
    // "Итоговые коэффициенты": the combined-data analysis window.
    void N38Click();
    // "Категорийный анализ 01": the category analysis window.
    void N011Click();
    // The reference windows: "Список торговых точек и складов", "Поставщики ",
    // "Поставщики и товараы", "Привязка документов", and the hidden items
    // "Торговые точки - эффективность" and "Курсы валют".
    void cxBtnCrossRaschodClick();
    void N25Click();
    void N26Click();
    void N23Click();
    void N17Click();
    // "Заявки" (hidden): the supplier claims window, which makes its own claims module.
    void ActWorkingClaimExecute();
    // "Курсы валют" (hidden): the currency rates window.
    void N33Click();
    // "Товарные допуски" (and the hidden "Товары на выставку"): the display
    // minimums and the stop list.
    void N42Click();
    // "Список" (and the hidden "Список товарных уровней"): the goods level values.
    void N62Click();
    // "Товары и товарные уровни": the goods levels of each goods item.
    void N63Click();
    // "Категории и товары": the calculation categories of the goods.
    void N75Click();
    // "Группы торговых точек": the place groups and the user's places.
    void N66Click();
    // "Список менеджеров" and "Привязка товара к менеджеру".
    void N81Click();
    void N82Click();
    // "Запомнить Lokup" (a hidden button): the places list saved as the dataset
    // file "DatSh" beside the executable.
    void cxBtnSaveLokupClick();

    // True from the start of the close handler on: pages must not react to their
    // data going away.
    bool isClosing() const { return closing_; }

    // The export prompt of the window's export commands: the confirmed full path, or
    // an empty string when the user cancelled.
    // The sales cross-tab's cell menu: "Export" -> "Excel", the records behind the
    // cells into a spreadsheet.
    void Excel2Click();
    // The sales cross-tab's cell menu: "Печать", the preview of the cross-tab's link.
    void N78Click();
    // "Экспорт в EXCEL" of the supply tab (and "Сброс в Ecxel" of the goods-group
    // tab): the grid of the active tab into an XLSX file, groups as they are.
    void cxButton11Click();
    // "Печать" of the supply tab: the preview of its grid's link.
    void cxButton23Click();
    // "Печать" of the tabs "Остатки в разрезе дат" and "Документы в разрезе дат": the
    // preview of the link of each tab's grid.
    void cxButton25Click();
    void cxButton26Click();
    // "Экспорт в EXCEL" of the tab "Расчет подкрепления магазинов - вариант2": its
    // grid into an XLS file, groups as they are.
    void cxBtnOrderPtoductExportClick();
    // "Печать" of that tab: the preview of its grid's link.
    void cxBtnOrderPtoductPrnClick();
    // The export drop-down of "Заказ товара от поставщика": the grid of the active
    // tab into an XLSX file, a text file with "|" between the values, an XML file.
    void MenuItem12Click();
    void MenuItem13Click();
    void MenuItem14Click();
    // "Печать" of that drop-down: on the supplier-order tab, the preview of its grid's link.
    void cxBtnZPrintClick();
    // The export drop-down of "Оборачиваемость товаров за период": the month cross-tab
    // into an XLS file, a text file, an XML file; "Печать": the preview of its link.
    void MenuItem7Click();
    void MenuItem8Click();
    void MenuItem9Click();
    void cxButton48Click();

    // The page "Объемы продаж".
    SalesTab* salesTab() const { return salesTab_; }
    // The page "Расчет подкрепления магазинов - вариант2".
    ReplenishmentVariant2Tab* replenishmentVariant2Tab() const { return replenishmentVariant2Tab_; }
    // The page "Заказ товара от поставщика", which also owns the claims hand-off.
    SupplierOrderTab* supplierOrderTab() const { return supplierOrderTab_; }
    // The page "Детализация и прогноз по поставкам  товаров".
    ReplenishmentTab* replenishmentTab() const { return replenishmentTab_; }
    // The page "Товарные группы".
    GoodsGroupTab* goodsGroupTab() const { return goodsGroupTab_; }
    // The pages "Остатки в разрезе дат" and "Документы в разрезе дат", and the two
    // hidden pages "Определение параметров выборки" and "Детализация по товарным
    // позициям в целом за период".
    StockTab* stockTab() const { return stockTab_; }
    DocumentsTab* documentsTab() const { return documentsTab_; }
    SelectionParametersTab* selectionParametersTab() const { return selectionParametersTab_; }
    GoodsDetailTab* goodsDetailTab() const { return goodsDetailTab_; }
    // The page "Оборачиваемость товаров за период" and the hidden page "Инструменты".
    TurnoverTab* turnoverTab() const { return turnoverTab_; }
    DayTurnoverTab* dayTurnoverTab() const { return dayTurnoverTab_; }
    // The page "Бюджет", which the window keeps hidden.
    BudgetTab* budgetTab() const { return budgetTab_; }

    // The window's printer: links 1 to 15, one per printable control of the tabs;
    // a link prints its control as it is at the time of printing.
    platform::print::ComponentPrinter dxComponentPrinterCrossAnal{
        QStringLiteral("dxComponentPrinterCrossAnal")};

    // The currency images by index: 0 euro, 1 rouble, 2 dollar.
    const QList<QIcon>& currencyImages() const { return currencyImages_; }

signals:
    // Sent when the close handler starts, before any data module is freed.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    // F1 in a modal window that a menu item opened: the help at the item's topic.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectMenu();
    // The menus and items that login shows and logout hides.
    void showLoggedInItems(bool visible);
    void fillCurrencyList();
    // The page control with its rows of tabs.
    void showPages(bool visible);
    void createPrintLinks();
    // A turnover cross-tab into a file: 1 XLS, 2 text, 3 XML.
    void exportTurnoverCrossTab(platform::pivot::PivotGrid& grid, int format);
    // The main window's export prompt, then the grid in the type chosen there.
    void exportGridInChosenType(platform::grid::TableView& view, const QString& defaultName, int filterIndex,
                                const platform::exporting::GridExportOptions& options);

    std::unique_ptr<Ui::TfrmCrossAnalizedata> ui;
    // The help-context number of the menu item whose handler runs now (the opener
    // of the modal window shown meanwhile); none outside the menu's handlers.
    std::optional<int> openerHelpContext_;
    PageTabRows* tabRows_ = nullptr;
    SalesTab* salesTab_ = nullptr;
    ReplenishmentVariant2Tab* replenishmentVariant2Tab_ = nullptr;
    SupplierOrderTab* supplierOrderTab_ = nullptr;
    ReplenishmentTab* replenishmentTab_ = nullptr;
    GoodsGroupTab* goodsGroupTab_ = nullptr;
    StockTab* stockTab_ = nullptr;
    DocumentsTab* documentsTab_ = nullptr;
    SelectionParametersTab* selectionParametersTab_ = nullptr;
    GoodsDetailTab* goodsDetailTab_ = nullptr;
    TurnoverTab* turnoverTab_ = nullptr;
    DayTurnoverTab* dayTurnoverTab_ = nullptr;
    BudgetTab* budgetTab_ = nullptr;
    QList<QIcon> currencyImages_;
    bool closing_ = false;
};

// The main window's one instance, set when it is created (never reset).
inline TfrmCrossAnalizedata* frmCrossAnalizedata = nullptr;

// The goods group last focused on the page "Товарные группы" (0 until one is);
// loaders pass it on when their goods-group option is ticked.
inline int ChoiceWaresGroupId = 0;
