#pragma once

#include "kit/LookupColumns.h"

#include <QPointer>
#include <QWidget>

class DateField;
class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QRadioButton;
class StockTab;

namespace platform::grid {
struct FooterCell;
class Grid;
class GridColumn;
class TableView;
} // namespace platform::grid

// The tab "Документы в разрезе дат": the document lines of the period (at their own
// prices, or with the real prices of their days), the financial documents, and the
// retail cheques added up per cheque. The options keep the lines to the current goods
// group and to the user's data buffer (its goods, or the documents of its records);
// cxGrid5 shows the three sets on three levels.
//
// The purchase price type of the real prices is the one chosen on the stock tab.
class DocumentsTab : public QWidget
{
    Q_OBJECT
public:
    DocumentsTab(DateField* periodBegin, DateField* periodEnd, const StockTab* stockTab,
                 QWidget* parent = nullptr);
    ~DocumentsTab() override;

    // Binds the views to their datasets and the id columns to the lookup names; again
    // for the same modules changes nothing.
    void bindDataModules();

    // "Выбрать данные": the documents of "Документы (строка)" and the cheques of
    // "Реализация чеки", whichever are ticked.
    void cxButton15Click();
    // The footer of "% Cкидки по чеку": the discount's share of the cheques' value at
    // retail prices, when there are sales and discounts.
    void cxGrid5DBTableViewCheckAggprdiscontCustomDrawFooterCell(platform::grid::FooterCell& cell) const;
    // "Экспорт в буфер данных(Товар)" (tag 0, goods) and "Экспорт в буфер данных (чеки)"
    // (tag 1, document lines): the rows of the documents view into the user's buffer.
    void N50Click(int tag);
    // "Экспорт в EXCEL": the active level into an XLS file.
    void cxButton14Click();
    // "Финасовые документы" (kept hidden): the financial documents window over the period.
    void cxBtnFinDocViewClick();

    // The buffer kind of "С учетом буфера данных": 4 goods, 30 document lines, 0 none.
    int bufferKind() const;
    // The documents view the options choose: the real-price one with "учет реальных цен".
    platform::grid::TableView* documentsView() const;

    platform::grid::Grid* cxGrid5 = nullptr;
    platform::grid::TableView* cxGrid5DBTableView1 = nullptr;
    platform::grid::TableView* cxGrid5DBTableViewReal = nullptr;
    platform::grid::TableView* cxGrid5DBTableViewFinDocs = nullptr;
    platform::grid::TableView* cxGrid5DBTableViewCheck = nullptr;
    platform::grid::GridColumn* cxGrid5DBTableViewCheckAggprdiscont = nullptr;

    QMenu* PMcxGrid5 = nullptr;
    QAction* N50Wares = nullptr;
    QAction* N50Cheques = nullptr;

    // Bottom panel.
    QPushButton* cxButton15 = nullptr;
    QPushButton* cxButton14 = nullptr;
    QPushButton* cxButton26 = nullptr;
    QCheckBox* cxCBoxDocsWithGroup = nullptr;
    QCheckBox* cxCBoxDocsRealPrice = nullptr;
    QCheckBox* cxCBoxDocsLinkedSales = nullptr;
    QGroupBox* cxCheckGroupDataSets = nullptr;
    QCheckBox* cxCheckGroupDataSetsDocs = nullptr;
    QCheckBox* cxCheckGroupDataSetsCheques = nullptr;
    QGroupBox* cxRadioGroupBuffer = nullptr;
    QButtonGroup* cxRadioGroupBufferItems = nullptr;
    QRadioButton* cxRadioGroupBufferWares = nullptr;
    QRadioButton* cxRadioGroupBufferRecord = nullptr;
    QRadioButton* cxRadioGroupBufferNone = nullptr;
    // Kept hidden: the box is read by nothing, the button opens the financial
    // documents window of the main window.
    QCheckBox* cxCBoxDocsFinDocs = nullptr;
    QPushButton* cxBtnFinDocView = nullptr;

private:
    QWidget* createBottomPanel();
    void createGrid();
    void createDocumentsView();
    void createRealPriceView();
    void createFinDocsView();
    void createChequeView();
    void createPopup();
    void connectControls();
    // Each loads its period in parts; false when the user cancelled.
    bool loadDocuments(int kind, const QString& userId);
    bool loadCheques(int kind, const QString& userId);

    DateField* periodBegin_;
    DateField* periodEnd_;
    const StockTab* stockTab_;
    QPointer<QObject> boundSales_;
    QPointer<QObject> boundSelection_;
    QPointer<QObject> boundMain_;
    LookupColumns::Binding lookups_;
};
