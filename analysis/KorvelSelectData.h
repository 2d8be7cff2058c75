#pragma once

#include "analysis/GoodsSelectionScript.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"
#include "platform/dataset/virtualtable.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmKorvelSelectData;
}

namespace platform::grid {
class Grid;
class TableView;
class TreeList;
} // namespace platform::grid

class QAction;
class QCheckBox;
class QDoubleSpinBox;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

// "Выберете даные": the user puts together a list of goods groups, goods items
// and suppliers, and hands it with an optional retail price range to the
// database, which builds the user's goods set of the data buffer from it.
//
// The three reference lists are read once at creation into memory tables, and
// the window works on those copies; its queries are closed again at once. The
// only write is the script of "Новый набор" / "Добавить к набору", run on the
// selection module's script component. The window stays open after it.
class TfrmKorvelSelectData : public QDialog
{
    Q_OBJECT
public:
    // Needs the selection data module: its queries run on that module's connection.
    explicit TfrmKorvelSelectData(QWidget* owner = nullptr);
    ~TfrmKorvelSelectData() override;

    // Fills the memory tables from the window's queries and closes the queries.
    void FormCreate();

    // "Включение дерева товаров " / "Включение таблицы товаров": the page of the groups
    // or of the goods list.
    void ActTreeWaresExecute();
    void ActListWaresExecute();
    // "Выбрать": one row of the selection list per checked group, or per ticked row
    // of the goods or suppliers grid, of the active page, in display order.
    void ChoiceWaresGroupExecute();
    // "Отметить все": the visible groups, or every row the active grid shows.
    void N2Click();
    // "Очистить все": every group, or every row of the active grid.
    void N4Click();

    // "Новый набор" and "Добавить к набору": the list to the database.
    void cxButton1Click();
    void N3Click();
    // "Отменить": closes without a result.
    void cxButton2Click();
    // "Удалить": the current row of the selection list.
    void cxButton3Click();
    // "Удалить весь список".
    void cxButton4Click();
    // "Закрыть": closes with OK.
    void cxButton5Click();

    // The pages of cxPageControl1, in their order.
    enum Page
    {
        GroupsPage = 0,
        GoodsPage = 1,
        SellersPage = 2,
        ConditionsPage = 3,
    };

    QTabWidget* cxPageControl1 = nullptr;
    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    platform::grid::TreeList* cxDBTreeList1 = nullptr;
    platform::grid::Grid* cxGrid2 = nullptr;
    platform::grid::TableView* cxGrid2DBTableView1 = nullptr;
    platform::grid::Grid* cxGrid3 = nullptr;
    platform::grid::TableView* cxGrid3DBTableView1 = nullptr;
    QCheckBox* cxCheckBox1 = nullptr;
    QDoubleSpinBox* cxCurrencyEdit1 = nullptr;
    QDoubleSpinBox* cxCurrencyEdit2 = nullptr;
    QCheckBox* cxCheckBox2 = nullptr;
    QDoubleSpinBox* cxCurrencyEdit3 = nullptr;
    QDoubleSpinBox* cxCurrencyEdit4 = nullptr;

    QAction* ActTreeWares = nullptr;
    QAction* ActListWares = nullptr;
    QAction* ChoiceWaresGroup = nullptr;
    // The popup of the tree and of both grids.
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N4 = nullptr;
    // The drop-down of "Запомнить в буфер".
    QToolButton* cxButton1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* N5 = nullptr;
    QAction* N3 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* cxButton4 = nullptr;
    QPushButton* cxButton5 = nullptr;

    platform::dataset::Query pFIBDSWaresGroup;
    platform::dataset::Query pFIBDSWaresList;
    platform::dataset::Query pFIBDSSellerList;

    platform::dataset::VirtualTable dxMemDataWaresGroup;
    platform::dataset::DataSource dsWaresGroup{&dxMemDataWaresGroup};
    platform::dataset::VirtualTable dxMemDataWaresList;
    platform::dataset::DataSource dsWaresList{&dxMemDataWaresList};
    platform::dataset::VirtualTable dxMemDataSellerList;
    platform::dataset::DataSource dsSellerList{&dxMemDataSellerList};
    platform::dataset::VirtualTable dxMemDataWaresSelect;
    platform::dataset::DataSource dsWaresSelect{&dxMemDataWaresSelect};

private:
    void declareTables();
    void createViews();
    void createMenus();
    void connectHandlers();
    // The grid of the goods or suppliers page, nullptr on the other pages.
    platform::grid::TableView* activeChoiceView() const;
    // Ticks or unticks "Выбор" in the given records of a reference copy.
    void setChoice(platform::dataset::Dataset& table, const std::vector<int>& records, int value);
    void appendSelection(const QString& name, int type, int id);
    // The common body of the two buffer commands.
    void storeInBuffer(GoodsSelectionScript::Command command);

    std::unique_ptr<Ui::TfrmKorvelSelectData> ui;
};
