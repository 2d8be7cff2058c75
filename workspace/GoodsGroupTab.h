#pragma once

#include <QPointer>
#include <QWidget>

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class TuniFDataModul;

namespace platform::grid {
class CardView;
class Grid;
class TableView;
class TreeList;
} // namespace platform::grid

// The key (ID) of the goods group whose node was focused last on the page
// "Товарные группы", -1 before any; the page focuses that node again whenever it
// is shown. A key rather than a node position: it names the same group even if
// the tree is rebuilt.
inline int AFocusedLastNode = -1;

// The page "Товарные группы": the goods-group tree on the left, the extended goods
// list of a group on the right. Focusing a group makes it the workspace's current
// goods group (ChoiceWaresGroupId, read by the loaders of the other pages) and,
// when "Групповой просмотр" is ticked, lists the goods of the group and of its
// subgroups. The list's attributes are edited in place; a row is written to the
// database when the focus leaves it. Ctrl+D copies a cell one row down; the
// popup puts the listed goods into the user's data buffer.
//
// The page stops reacting to its datasets once the main window starts closing
// (pageClosing), so the data modules can be freed under it.
class GoodsGroupTab : public QWidget
{
    Q_OBJECT
public:
    explicit GoodsGroupTab(QWidget* parent = nullptr);
    ~GoodsGroupTab() override;

    // Binds the tree to the group list of the lookup module, the goods list to the
    // sales module's goods editor and its name columns to the lookup items; again
    // for the same modules changes nothing.
    void bindDataModules();

    // The focused tree node changed: the current group, and the list reloaded when
    // "Групповой просмотр" is ticked. Ignored after "Закрыть" and while closing.
    void cxDBTreeListGroupWaresFocusedNodeChanged(int record);
    // The page was shown: the group last worked with is focused again.
    void cxTabSheet9Show();
    // "Групповой просмотр": read by the tree handler, nothing of its own.
    void CheckBoxAutomaticRefrechClick();
    // A key typed in the goods list; Ctrl+D (code 4) copies the focused cell into
    // the row below and moves there.
    void cxGrid6DBTableView2KeyPress(QChar key);
    // "Сброс в буфер": the listed goods become the user's goods set.
    void N44Click();

    // The hidden commands of the page.
    // "Обновить товары": the goods list read again.
    void cxButtonRefreshWaresClick();
    // "Редактировать товарный список": "Отменить" and "Синхронизация" appear and
    // the grid's level tabs go on top.
    void cxButtonEditWaresClick();
    // "Запомнить": the cached edits of the main module's goods editor applied and
    // committed, the transaction kept open.
    void cxButtonSaveWaresClick();
    // "Отменить": the cached edits dropped and the transaction rolled back, kept open.
    void cxButtonCancelWaresClick();
    // "Синхронизация": WARES_SYSCHRONYZE in the goods editor's transaction.
    void cxButtonSynchronizeWaresClick();

    // The goods photo: a double click on a card of the photo view, or "Просмотр" of
    // its popup. The picture of the main module's goods editor row is written to a
    // temporary file of the user's temporary folder and shown in TFrmViewPicture;
    // "Данные отсутствуют" when the goods item has none.
    void cxGrid6DBCardView1DblClick();
    void ViewPictureItemClick();

    // Called by the main window when its close handler starts, before any data
    // module is freed: the tree and the list let go of their datasets and
    // "Групповой просмотр" is unticked.
    void pageClosing();

    platform::grid::TreeList* cxDBTreeListGroupWares = nullptr;
    QCheckBox* CheckBoxAutomaticRefrech = nullptr;
    platform::grid::Grid* cxGrid6 = nullptr;
    platform::grid::TableView* cxGrid6DBTableView2 = nullptr;
    // The level "Товарный список" (goods names of the main data module's
    // DSWaresWithOnwerGroup), hidden and never shown.
    platform::grid::TableView* cxGrid6DBTableView1 = nullptr;
    QMenu* PopupMenuGoodsList = nullptr;
    QAction* N44 = nullptr;
    // "Сброс в Ecxel": the main window's grid export.
    QAction* ExportToExcel = nullptr;

    // The photo view of the goods editor's rows, which the grid shows on no level,
    // and its popup.
    platform::grid::CardView* cxGrid6DBCardView1 = nullptr;
    QMenu* PopupMenuPicture = nullptr;
    QAction* ViewPictureItem = nullptr;

    QPushButton* cxButtonRefreshWares = nullptr;
    QPushButton* cxButtonEditWares = nullptr;
    QPushButton* cxButtonSaveWares = nullptr;
    QPushButton* cxButtonCancelWares = nullptr;
    QPushButton* cxButtonSynchronizeWares = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createCommandPanel();
    void createTree();
    void createGoodsList();
    void createPopup();
    void connectControls();
    void reloadGoodsList();
    void createPhotoView();
    void showGoodsPhoto();

    QPointer<TuniFDataModul> boundModule_;
    QPointer<QObject> boundLookups_;
    QPointer<QObject> boundMain_;
    bool closing_ = false;
};
