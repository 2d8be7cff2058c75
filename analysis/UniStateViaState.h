#pragma once

#include "analysis/BudgetItemListWindow.h"

// "Бюджетная статья": which import item is booked to which budget item (the lookup
// module's pFIBDSStateAndState over ZATRATYKEYLIST), edited and appended row by row;
// the import item shows its raw id. "Выход" closes the list and the window.
class TFrmUniStateViaState : public BudgetItemListWindow
{
    Q_OBJECT
public:
    explicit TFrmUniStateViaState(QWidget* owner = nullptr);

    void FormCreate();
    void N1Click() override;
};
