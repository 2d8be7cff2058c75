#pragma once

#include "platform/dataset/virtualtable.h"

#include <QWidget>

class DateField;
class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace platform::grid {
class Grid;
class RecordNavigator;
class TableView;
} // namespace platform::grid

// The tab "Бюджет" (kept hidden by the main window): the cost entries of the period
// (the sales module's pFIBDSValueOfCost), read only until "Редактировать данные";
// a file mode that shows a copy of the entries read from a file; a popup that opens
// the budget lists, the outlets, the plan/fact analysis, the import items and runs
// the import of the accounting system's costs.
class BudgetTab : public QWidget
{
    Q_OBJECT
public:
    BudgetTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent = nullptr);
    ~BudgetTab() override;

    // Binds the grid to the sales module's cost dataset and its names to the lookups.
    void bindDataModules();

    // "Выбрать данные": the entries of the period, or those of the file in file mode.
    void cxBtnCostSelectClick();
    // "Редактировать данные": editing, appending, inserting and deleting on or off together.
    void cxBtnCostEditClick();
    // "читать из файла".
    void cxCBoxCostFromFileClick();
    // The file-name edit's button.
    void cxBtnEditCostFileButtonClick();
    // Popup items.
    void N83Click(); // "Список отделов": list kind 9
    void N84Click(); // "Бюджетная статья": list kind 7
    void N85Click(); // "Тип статьи": list kind 8
    void N86Click(); // "Алгоритм": the outlets and warehouses
    void N87Click(); // "КроссАнализ": the plan/fact window over the period
    void N88Click(); // "Список статей по импорту"
    void N89Click(); // "Бюджетная статья->импорт статья"
    void N90Click(); // "Обработка импорта данных": ZATRATYIMPORTSTATE over the period

    platform::grid::Grid* cxGridCost = nullptr;
    platform::grid::TableView* cxGridCostDBTableView1 = nullptr;
    platform::grid::RecordNavigator* cxDBNavigatorCost = nullptr;
    QPushButton* cxBtnCostSelect = nullptr;
    QPushButton* cxBtnCostEdit = nullptr;
    QPushButton* cxBtnCostPrint = nullptr;
    QPushButton* cxBtnCostExport = nullptr;
    QCheckBox* cxCBoxCostFromFile = nullptr;
    QLineEdit* cxBtnEditCostFile = nullptr;
    QToolButton* cxBtnEditCostFileButton = nullptr;
    QGroupBox* cxRGCostFile = nullptr;
    // The copy the file mode shows.
    platform::dataset::VirtualTable CDSValueOfCost;

    QMenu* PopupMenuCost = nullptr;
    QAction* N83 = nullptr;
    QAction* N84 = nullptr;
    QAction* N85 = nullptr;
    QAction* N86 = nullptr;
    QAction* N87 = nullptr;
    QAction* N88 = nullptr;
    QAction* N89 = nullptr;
    QAction* N90 = nullptr;

private:
    void createGrid();
    void openListEditor(int kind);

    DateField* periodBegin_;
    DateField* periodEnd_;
};
