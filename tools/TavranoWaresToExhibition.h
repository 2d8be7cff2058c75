#pragma once

#include "kit/CloseGuard.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"

#include <QDialog>

namespace platform::grid {
class Grid;
class GridLevel;
class RecordNavigator;
class TableView;
class TreeList;
} // namespace platform::grid

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;

// The display minimums of the shops and the stop list of the goods. Per shop and
// goods item the minimum display stock and whether the recomputation may change
// it; per goods item whether it may be ordered. Both lists can be narrowed to a
// goods group chosen in the tree. Edits are written as soon as a row is left.
//
// The window's queries run on the lookup data module's connection, the full
// exhibition list in its exhibition transaction.
class TFrmTavranoWaresToExhibition : public QDialog
{
    Q_OBJECT
public:
    // Needs the lookup data module. Runs FormCreate; an error there is shown by the
    // default error display.
    explicit TFrmTavranoWaresToExhibition(QWidget* owner = nullptr);
    ~TFrmTavranoWaresToExhibition() override;

    // Opens the full exhibition list, the full stop list and the group tree.
    void FormCreate();
    // Writes a row still in edit, then closes the lists. Runs once.
    void FormClose();
    // "Просмотр по группам": the views show the group lists, or the full lists.
    void ActViewOnGroupsExecute();
    // The focused group of the tree; in group mode the current view's group list
    // is read for it.
    void cxDBTreeListGroupWaresFocusedNodeChanged(int record);
    // "Обновление товарных позиций": recomputes the exhibition list in the
    // database and reads the full exhibition list again.
    void ActWaresRefreshExecute();
    // "Выделить все" of the two popups.
    void N2Click();
    void N5Click();
    // "Поставить запрет", "Разрешить поставку" on the selected exhibition rows.
    void N3Click();
    void N4Click();
    // "Включить в заказ", "Исключить из заказа", "Новинки", "Заказ новинок" on the
    // selected stop-list rows.
    void N6Click();
    void N7Click();
    void N8Click();
    void N9Click();
    // "Сброс в буфер ном. позиции": the goods of the current view into the user's
    // goods set of the data buffer.
    void N1Click();
    // "Выйти".
    void cxButton1Click();

    platform::dataset::Query pFIBDSLookupWaresgroupAll;
    platform::dataset::DataSource DSLookupWaresgroupAll;
    platform::dataset::Query pFIBDSSelectExhibitionWares;
    platform::dataset::DataSource DSSelectExhibitionWares;
    platform::dataset::Query pFIBDSSelectWaresForGroup;
    platform::dataset::DataSource DSSelectWaresForGroup;
    platform::dataset::Query pFIBDSStopListOfAllWares;
    platform::dataset::DataSource DSStopListOfAllWares;
    platform::dataset::Query pFIBDSStopListOfWares;
    platform::dataset::DataSource DSStopListOfWares;
    platform::dataset::Query pFIBQryUpdateExhibition;

    platform::grid::TreeList* cxDBTreeListGroupWares = nullptr;
    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::GridLevel* cxGrid1Level1 = nullptr;
    platform::grid::GridLevel* cxGrid1Level3 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView3 = nullptr;
    platform::grid::RecordNavigator* cxNavigator1 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QCheckBox* cxCheckBox1 = nullptr;
    QAction* ActWaresRefresh = nullptr;
    QAction* ActViewOnGroups = nullptr;

    QMenu* PopupMenu1 = nullptr; // the exhibition view
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QMenu* PopupMenu2 = nullptr; // the stop-list view
    QAction* N1 = nullptr;
    QAction* N5 = nullptr;
    QAction* N6 = nullptr;
    QAction* N7 = nullptr;
    QAction* N8 = nullptr;
    QAction* N9 = nullptr;

protected:
    void done(int result) override;

private:
    void createQueries();
    void createLayout();
    void createViews();
    void createPopups();
    // The list a view shows: the full one, or the group one in group mode.
    platform::dataset::Query& shownList(const platform::grid::TableView& view);
    // Gives a column the value on every selected row of a view, as the user's edit
    // does, and writes the rows in one transaction, the selection kept.
    void setOnSelectedRows(platform::grid::TableView& view, const char* field, const QVariant& value);

    CloseGuard closing_{[this] { FormClose(); }, CloseGuard::OnFault::Close};
};

// The goods group last focused in the window's tree; it outlives the window.
inline int ExhibitionChoiceGroupId = 0;
