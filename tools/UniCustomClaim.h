#pragma once

#include "platform/print/componentprinter.h"

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class TFrmCustomClaim;
}

namespace platform::grid {
class CalcEdit;
class GridColumn;
class TableView;
} // namespace platform::grid

namespace platform::exporting {
class SpreadsheetView;
}

class QAction;
class QMenu;
class TFBDMClaim;

// The supplier claims workbench "Заявки на товар": claim headers, the supplier
// invoices received for them, the goods lines of each invoice, deliveries by
// transport companies, the customs documents formed from a claim with the invoices
// printed per customs declaration, and a spreadsheet viewer.
//
// The window makes the claims data module FBDMClaim when it is created and frees it
// when it is destroyed; every grid and script works on that module. The claim
// list, invoice list and lines follow one another through the module's master
// links; each post in a grid is written at once.
class TFrmCustomClaim : public QDialog
{
    Q_OBJECT
public:
    // Needs the lookup data module (the names of goods, sellers, firms and
    // currencies). Runs FormCreate.
    explicit TFrmCustomClaim(QWidget* owner = nullptr);
    // Frees FBDMClaim.
    ~TFrmCustomClaim() override;

    // The claims module, the period today minus 90 days .. today; nothing is loaded.
    void FormCreate();

    // "Выбрать список заявок": the claims whose DATA2 lies in the period, and their links.
    void ActChoiceListOfClaimExecute();
    // "Выбор списка заявок(инвойсов)": the invoices of the period (of the current
    // claim while "Связать с поставками" is ticked).
    void ChoiceListOfInvoiceClick();
    // "Связать с поставками": the invoice list's text and master; not reopened.
    void LinkInvoicesToClaimsClick();
    // "Пересчет цен и сумм" (mode 1) and "Пересчет только сумм" (mode 2) of the focused invoice.
    void ActCalcPriceOfTypeValExecute();
    void ActCalcPriceOfTypeValSumExecute();
    // Invoices popup: "Удалить поставку", "Добавить в поставку", "Объединить инвойсы".
    void DeleteFromSupplyClick();
    void AddToSupplyClick();
    void MergeInvoicesClick();
    // "Запись заявки": the lines shown become a new invoice of a new claim.
    void WriteClaimClick();

    // "Выбор детализированной заявки": the lines, reopened.
    void AMChoiceDetailofClaimExecute();
    // "Связать с заявками": the lines of the current invoice or of every invoice, reopened.
    void LinkLinesToInvoiceClick();
    // Lines popup: "Добавить новые позиции", "Спецификация для транспортной компании", "Эксел".
    void AddNewWaresClick();
    void SmallSpecificationClick();
    void ExportLinesToExcelClick();

    // Claims popup "Первая заявка" (only while the claims grid has the focus) and a
    // double click on a claim.
    void FirstClaimClick();
    void ClaimDoubleClick();

    // "Выбор списка экспедиций": the deliveries closed and reopened.
    void ActChoiceOderOfTransportForClaimExecute();
    // "Добавление доставки к заявке": a new delivery row for the user to fill.
    void AddTransportOrderForClaimExecute();

    // The list editor of a kind, owned by this window.
    void openListEditor(int kind);

    // "Формирование док. для таможни": the customs lines of the focused claim.
    void FormDocForCustomClick();
    // "Выбор документов": the customs lines closed and reopened.
    void ChoiceCustomDocClick();
    // "Включить связь" and "Связать с ": the customs lines' text and master.
    void LinkCustomDocClick();
    void LinkKindChanged();
    // "Перерасчет весов и цен" of the current claim's customs lines.
    void RecalcWeightsAndPricesClick();
    // "Excel" and "Печать" of "Экспорт данных".
    void ExportCustomDocToExcelClick();
    void PrintCustomDocClick();
    // Either "Синхронизация изм. с ГТД" box: the flag, then the trigger switched.
    void SynchronizeBoxClick(bool ticked);
    void ActSynchonizeUpdateDetailAndGTDExecute();
    // "Печать счет-фактуры" / "Печать счет-фактуры2": one invoice per declaration
    // number of the current claim's customs lines, shown in the print preview.
    void PrintInvoiceGTD(const QString& reportName);

    // "Открыть" of the spreadsheet tab.
    void OpenSpreadsheetClick();

    // The declarations the invoices are printed for: the distinct numbers of the
    // customs documents' grid, in order, empty ones left out.
    QStringList declarationNumbersShown() const;

    platform::grid::TableView* cxGridDBTableViewListClaims = nullptr;
    platform::grid::TableView* cxGridDBTBLListOfInvoice = nullptr;
    platform::grid::TableView* cxGrid1DBTableViewDetailClaim = nullptr;
    platform::grid::TableView* cxGrid3DBTableViewEditClaim = nullptr;
    platform::grid::TableView* cxGridDBTableViewCustomDoc = nullptr;
    platform::exporting::SpreadsheetView* cxSpreadSheet1 = nullptr;

    QAction* ActChoiceListOfClaim = nullptr;
    QAction* ActCalcPriceOfTypeVal = nullptr;
    QAction* ActCalcPriceOfTypeValSum = nullptr;
    QAction* AMChoiceDetailofClaim = nullptr;
    QAction* ActChoiceOderOfTransportForClaim = nullptr;
    QAction* AddTransportOrderForClaim = nullptr;
    QAction* ActSynchonizeUpdateDetailAndGTD = nullptr;

    // The customs grid's print link (landscape Letter).
    platform::print::ComponentPrinter dxComponentPrinter1{QStringLiteral("dxComponentPrinter1")};

protected:
    void done(int result) override;

private:
    // Each tab's grid with its popup, built in that tab's own file
    // (UniCustomClaimList.cpp, ...Invoices, ...Lines, ...Deliveries, ...Customs).
    void setUpClaimsView();
    void setUpInvoicesView();
    void setUpLinesView();
    void setUpDeliveriesView();
    void setUpCustomsView();
    void setUpMenus();
    void setUpCustomEdits();
    void connectControls();
    // The price recalculation of the focused invoice in a mode (1 prices and sums, 2 sums).
    void recalculatePrices(int mode);
    // The links and the invoice list read again where they are open.
    void rereadLinks();
    // The lines reopened with their calculated fields worked out once.
    void reopenLines();
    // The script's statements, run in order on the module's script.
    void runScript(const QStringList& statements);
    TFBDMClaim& module() const;
    // Posts or drops an edit left open in one of the module's datasets, asking first.
    void settleOpenEdits();

    std::unique_ptr<Ui::TFrmCustomClaim> ui;
    std::unique_ptr<TFBDMClaim> claims_;
    std::unique_ptr<platform::grid::TableView> views_[5];
    platform::grid::CalcEdit* customEdits_[4] = {};
    bool settled_ = false;
};

// Claim picks of the claims grid: "Первая заявка" and the last double-clicked claim,
// with the grid's focused row at the pick; the hidden second pick.
inline int IdClaim1 = 0;
inline QString ClaimNumber1;
inline int IdClaimE = 0;
inline QString ClaimNumberE;
inline int RIndex = 0;
inline int IdClaim2 = 0;
inline QString ClaimNumber2;
inline int IDSeller = 0;
// 1 while the quantity synchronisation with the customs lines was last switched on.
inline int SynchronizeFlag = 0;
// The last file opened in the spreadsheet viewer.
inline QString SpreadsheetFileName;
