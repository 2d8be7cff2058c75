#pragma once

#include "analysis/BudgetItemListWindow.h"

// "Список статей по импорту": the cost items as the accounting system's import names
// them (the lookup module's pFIBDSListZatraty over LISTZATRATY behind DSListZatraty),
// edited and appended row by row; "Выход" closes.
class TFrmUniBudjetStateImport : public BudgetItemListWindow
{
    Q_OBJECT
public:
    explicit TFrmUniBudjetStateImport(QWidget* owner = nullptr);

    // Opens the import items.
    void FormCreate();
};
