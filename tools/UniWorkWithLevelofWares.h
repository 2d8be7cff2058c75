#pragma once

#include "kit/CloseGuard.h"
#include "platform/grid/gridfwd.h"

#include <QDialog>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;

// The goods levels of each goods item: the four level columns are chosen from the
// level values of their type. The list is read by "Выбрать": all goods or those
// that may be ordered, either of them limited to the user's goods set of the data
// buffer. Ctrl+D copies a cell one row down; the listed goods go into the buffer.
class TUniFrmWorkWithLevelofWares : public QDialog
{
    Q_OBJECT
public:
    // Needs the lookup and selection data modules.
    explicit TUniFrmWorkWithLevelofWares(QWidget* owner = nullptr);
    ~TUniFrmWorkWithLevelofWares() override;

    // "Выбрать": brings the assignment up to date with the goods list, then reads it.
    void cxButton1Click();
    // "Выйти".
    void cxButton2Click();
    // A key typed in the grid: Ctrl+D fills down.
    void cxGrid1DBTableView1KeyPress(QChar key);
    // "Сброс в буфер".
    void N1Click();
    // Writes a row still in edit and closes the list. Runs once.
    void FormClose();

    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    platform::grid::RecordNavigator* cxGrid1Navigator = nullptr;
    QCheckBox* cxCheckBox1 = nullptr; // "Учет буфера"
    QCheckBox* cxCheckBox2 = nullptr; // "Все товары"
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    // Defined hidden and used by nothing.
    QPushButton* cxButton3 = nullptr;
    QSpinBox* cxSpinEdit1 = nullptr;
    platform::grid::LookupComboBox* cxLookupComboBox1 = nullptr;
    QCheckBox* cxCheckBox3 = nullptr;
    QLabel* cxLabel1 = nullptr;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<platform::grid::LookupComboBoxProperties> levelItems_[4];
    std::unique_ptr<platform::grid::LookupComboBoxProperties> dictionaryItem_;
    CloseGuard closing_{[this] { FormClose(); }, CloseGuard::OnFault::Close};
};
