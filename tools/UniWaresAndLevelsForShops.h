#pragma once

#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"
#include "platform/db/script.h"
#include "platform/db/storedproc.h"
#include "platform/db/transaction.h"
#include "platform/grid/gridfwd.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;

// The calculation categories of the goods: all categorised goods that may be
// ordered, or those of the user's goods set in the data buffer, and a command that
// gives the buffer's goods one category at once.
class TUniFrmWaresAndLevelsForShops : public QDialog
{
    Q_OBJECT
public:
    // Needs the lookup data module, on whose connection the window's queries run.
    explicit TUniFrmWaresAndLevelsForShops(QWidget* owner = nullptr);
    ~TUniFrmWaresAndLevelsForShops() override;

    // "с учетом буфера": the category drop-down is offered only with the buffer.
    void cxCheckBox1Click();
    // "Открыть": the buffer's categorised goods or all of them, read once.
    void cxButton3Click();
    // "Обновить товарный список": the category list follows the goods list.
    void cxButton1Click();
    // "Вставить категорию": the chosen category for every goods item the grid shows,
    // which must be the buffer's goods.
    void N1Click();
    // "Закрыть": closes the queries and the window.
    void cxButton2Click();

    platform::db::Transaction UniTransaction1;
    platform::dataset::Query UniQryAllWares;
    platform::dataset::DataSource UniDSAllWares;
    platform::dataset::Query UniQryBufferWares;
    platform::dataset::DataSource UniDSBufferWares;
    platform::db::StoredProc UniSPUpdateListWares;
    platform::db::Script UniScriptUpdate;

    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QLabel* cxLabel1 = nullptr;
    platform::grid::LookupComboBox* cxLKPCBoxCategory = nullptr;
    QCheckBox* cxCheckBox1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;

protected:
    void done(int result) override;

    // The list the grid shows: the one "Открыть" bound last.
    const platform::dataset::DataSource* shownSource() const { return shown_; }

private:
    void closeQueries();

    const platform::dataset::DataSource* shown_ = nullptr;
};
