#pragma once

#include <QDialog>

class QAction;
class QMenuBar;

namespace platform::grid {
class Grid;
class TableView;
} // namespace platform::grid

// "Список статей по импорту": the cost items as the accounting system's import names
// them (the lookup module's pFIBDSListZatraty over LISTZATRATY behind DSListZatraty),
// edited and appended row by row; "Выход" closes.
class TFrmUniBudjetStateImport : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmUniBudjetStateImport(QWidget* owner = nullptr);
    ~TFrmUniBudjetStateImport() override;

    // Opens the import items.
    void FormCreate();
    void N1Click();

    QMenuBar* MainMenu1 = nullptr;
    QAction* N1 = nullptr;
    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
};
