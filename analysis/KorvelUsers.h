#pragma once

#include "platform/dataset/datasource.h"

#include <QDialog>
#include <initializer_list>
#include <memory>

class QPushButton;
class QTabWidget;

namespace platform::dataset {
class Dataset;
class Query;
} // namespace platform::dataset
namespace platform::grid {
class Grid;
class ImageComboBoxProperties;
class LookupComboBoxProperties;
class RecordNavigator;
class TableView;
} // namespace platform::grid

namespace Ui {
class TFrmUsersDeals;
}

class StoredPasswordProperties;

// The users editor: the accounts that login checks, the data-access roles and the
// interface-rights profiles, each edited in its grid over a cached-update dataset
// of the main data module. Nothing reaches the database until "Запомнить" or a
// leave applies the cache and commits IBTransaction1.
//
// The window opens the four datasets when it is created (re-reading them, so it
// shows what is stored) and closes them when it goes: changes neither saved nor
// discarded by a leave go with the window.
class TFrmUsersDeals : public QDialog
{
    Q_OBJECT
public:
    // Throws AppError when the main data module does not exist.
    explicit TFrmUsersDeals(QWidget* owner = nullptr);
    ~TFrmUsersDeals() override;

    // "Запомнить" of the users: applies their cached updates and commits keeping the
    // transaction. An account that login could never accept is refused with the
    // reason; a failed save shows why and keeps every change pending.
    void cxButton2Click();
    // "Выход" of the users (and of the interface-rights tab): saves or discards the
    // users' changes, then closes the window; a failed save leaves it open. Unsaved profile changes are offered
    // for saving first ("Сохранить изменения допусков к интерфейсу?").
    void cxButton1Click();
    // "Запомнить" of the roles, as cxButton2Click.
    void cxButton4Click();
    // "Выход" of the roles, as cxButton1Click (the profiles as there).
    void cxButton3Click();
    // "Запомнить" of the interface-rights tab: the profiles and their entries, as
    // cxButton2Click does for the users.
    void cxButton6Click();

    QTabWidget* cxPageControl1 = nullptr;
    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    platform::grid::RecordNavigator* cxDBNavigator1 = nullptr;
    platform::grid::Grid* cxGrid2 = nullptr;
    platform::grid::TableView* cxGrid2DBTableView1 = nullptr;
    platform::grid::RecordNavigator* cxDBNavigator2 = nullptr;
    platform::grid::Grid* cxGrid3 = nullptr;
    platform::grid::TableView* cxGrid3DBTableView1 = nullptr;
    platform::grid::RecordNavigator* cxDBNavigator3 = nullptr;
    platform::grid::Grid* cxGrid4 = nullptr;
    platform::grid::TableView* cxGrid4DBTableView1 = nullptr;
    platform::grid::RecordNavigator* cxDBNavigator4 = nullptr;

    platform::dataset::DataSource DSUsers;
    platform::dataset::DataSource DSRole;
    platform::dataset::DataSource DSMenu;
    platform::dataset::DataSource DSMenuDetails;

private:
    void openDatasets();
    void createUsersView();
    void createRolesView();
    void createMenuViews();
    platform::grid::TableView* addView(platform::grid::Grid* grid, const char* name,
                                       platform::dataset::DataSource& source);
    void setUpNavigator(platform::grid::RecordNavigator* navigator, platform::dataset::DataSource& source);
    // A new account or role gets the next free key of its table, as the grid hides it.
    void assignNextKey(platform::dataset::Dataset& dataset, const QString& keyField);
    // Saves the cached updates of `queries` and commits, as one unit: a failure keeps
    // every change pending and propagates. The users are checked first.
    void save(std::initializer_list<platform::dataset::Query*> queries);
    // Refuses the save of a new or changed account that login could never accept,
    // with the reason; the refused account becomes the current record.
    void refuseAccountsThatCannotLogIn();
    void leave(platform::dataset::Query& query);
    // Before a leave: profile changes not yet saved are offered for saving first,
    // so that they are never dropped without a word.
    void resolveProfiles();

    std::unique_ptr<Ui::TFrmUsersDeals> ui;
    // The choice lists of the users' AMENU and AROLE, and the masked password.
    std::unique_ptr<platform::grid::LookupComboBoxProperties> menuList_;
    std::unique_ptr<platform::grid::LookupComboBoxProperties> roleList_;
    std::unique_ptr<StoredPasswordProperties> password_;
    std::unique_ptr<platform::grid::ImageComboBoxProperties> activeChoice_;
};
