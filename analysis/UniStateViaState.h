#pragma once

#include <QDialog>

class QAction;
class QMenuBar;

namespace platform::grid {
class Grid;
class TableView;
} // namespace platform::grid

// "Бюджетная статья": which import item is booked to which budget item (the lookup
// module's pFIBDSStateAndState over ZATRATYKEYLIST), edited and appended row by row;
// the import item shows its raw id. "Выход" closes the list and the window.
class TFrmUniStateViaState : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmUniStateViaState(QWidget* owner = nullptr);
    ~TFrmUniStateViaState() override;

    void FormCreate();
    void N1Click();

    QMenuBar* MainMenu1 = nullptr;
    QAction* N1 = nullptr;
    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
};
