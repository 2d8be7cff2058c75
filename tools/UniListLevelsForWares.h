#pragma once

#include "kit/CloseGuard.h"

#include <QDialog>

namespace platform::grid {
class Grid;
class RecordNavigator;
class TableView;
} // namespace platform::grid

class QLabel;
class QPushButton;
class QSpinBox;

// The dictionary of goods level values: the values of all four levels in one
// grid; a row appended gets the level chosen in the spin edit. Written through the
// lookup data module's level list, each row as it is posted.
class TUniListLevelForWares : public QDialog
{
    Q_OBJECT
public:
    // Needs the lookup data module. Runs FormCreate.
    explicit TUniListLevelForWares(QWidget* owner = nullptr);
    ~TUniListLevelForWares() override;

    // Opens the level list; the spin edit's level becomes the level of new rows.
    void FormCreate();
    // Writes a row still in edit and closes the list; the level lookups are read
    // again, so the new values are offered at once. Runs once.
    void FormClose();
    // The spin edit's text as the level of new rows; a text that is no level
    // changes nothing.
    void cxSpinEdit1PropertiesChange();
    // The spin edit left with a text that is no level: a message, and the edit
    // shows the level in force again.
    void cxSpinEdit1Exit();
    // "Выйти".
    void cxButton1Click();

    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    platform::grid::RecordNavigator* cxGrid1Navigator = nullptr;
    QLabel* cxLabel1 = nullptr;
    QSpinBox* cxSpinEdit1 = nullptr;
    QPushButton* cxButton1 = nullptr;

protected:
    void done(int result) override;

private:
    CloseGuard closing_{[this] { FormClose(); }, CloseGuard::OnFault::Close};
};
