#pragma once

#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"
#include "platform/db/storedproc.h"

#include <QDialog>

namespace platform::grid {
class Grid;
class TableView;
} // namespace platform::grid

class QPushButton;

// The goods each manager buys: the managers on the left, the focused manager's
// goods on the right. "Привязать к менеджеру" binds the goods of the user's data
// buffer to the user as manager, in the database.
class TuniFrmDetailWaresForManager : public QDialog
{
    Q_OBJECT
public:
    // Needs the lookup and selection data modules. Opens both lists.
    explicit TuniFrmDetailWaresForManager(QWidget* owner = nullptr);
    ~TuniFrmDetailWaresForManager() override;

    void FormCreate();
    // "Привязать к менеджеру": runs the binding, then reads the managers and the
    // focused manager's goods again.
    void cxButton1Click();
    // "Выйти".
    void cxButton2Click();

    platform::dataset::Query UniQueryListManager;
    platform::dataset::DataSource UniDSListManager;
    platform::dataset::Query UniQueryListWaresForManager;
    platform::dataset::DataSource UniDSListWaresForManager;
    platform::db::StoredProc UniStoredProcWaresAndManager;

    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    platform::grid::Grid* cxGrid2 = nullptr;
    platform::grid::TableView* cxGrid2DBTableView1 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;

protected:
    void done(int result) override;
};
