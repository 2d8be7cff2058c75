#pragma once

#include "workspace/ClaimHandOff.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

namespace platform::grid {
class Grid;
class TableView;
} // namespace platform::grid

class DateField;
class QAction;
class QCheckBox;
class QMenu;
class QPushButton;

// The tab "Заказ товара от поставщика": ORDEROFWARESINCLUDEPROMOPROC01 computes
// the user's order from the central warehouse's stock, the average sales of a
// calm period and of a past promotion, and a planned selling period with an
// optional promotion of its own; the result, the user's rows of TEMPORDEROFWARES,
// shows in the grid, where the user raises quantities (written at once).
//
// The page also owns the claims hand-off: the grids that offer it register as
// claim sources, and the one that has the input focus hands its goods and
// quantities to the claims buffer.
//
// The working period comes from the main window's two date fields; the export
// drop-down's items are the main window's commands.
class SupplierOrderTab : public QWidget
{
    Q_OBJECT
public:
    SupplierOrderTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent = nullptr);
    ~SupplierOrderTab() override;

    // Binds the order view to the sales data module's order query; again for the
    // same module changes nothing.
    void bindDataModules();

    // "Расчет нового заказа": checks the dates, computes the order and shows it.
    void cxButton6Click();
    // "Открыть заказ": the user's last computed order, without computing.
    void cxButton7Click();
    // "Defaultdata": sample dates.
    void Button2Click();
    // "+30%": doubles the selected quantities.
    void N301Click();

    // A grid whose rows can go to the claims buffer: the view, its goods-id and
    // quantity fields.
    void addClaimSource(platform::grid::TableView* view, const QString& goodsField,
                        const QString& quantityField);
    // Puts "Формирование поставки и заявки" (N48) and "Формирование заявки" (N54)
    // into the popup of the supply page's firm view, whose rows are a claim source.
    void addFirmClaimItems(QMenu* firmPopup);
    // The hand-off items: a supply and its claim (N48 of the firm and stock views,
    // N69 "Поставка и заявка" of the order view) or a claim alone (N54; N68 "Сброс заявки").
    void N48Click() { formClaims(ClaimHandOff::SupplyAndClaim); }
    void N54Click() { formClaims(ClaimHandOff::ClaimOnly); }
    void N68Click() { formClaims(ClaimHandOff::ClaimOnly); }
    void N69Click() { formClaims(ClaimHandOff::SupplyAndClaim); }
    // "Формирование поставок и заявок": the focused claim source's rows into the
    // claims buffer and VC_CLAIM_INSERTNEWCLAIM with ClaimMode; nothing when no
    // source has the focus.
    void ActFormClaimsExecute();

    platform::grid::Grid* cxGrid9 = nullptr;
    platform::grid::TableView* cxGrid9DBTableView1 = nullptr;
    QMenu* PopupMenuOrder = nullptr;
    QAction* N68 = nullptr;
    QAction* N69 = nullptr;
    QAction* N48 = nullptr;
    QAction* N54 = nullptr;
    QMenu* N300 = nullptr;
    QAction* N301 = nullptr;
    QAction* ActFormClaims = nullptr;

    // Bottom panel: "Расчетные параметры".
    DateField* cxDateCalcPromoBegin = nullptr;
    DateField* cxDateCalcPromoEnd = nullptr;
    QCheckBox* cxChBoxCalcPromoEnable = nullptr;
    DateField* cxDateOfStocks = nullptr;
    DateField* cxDateNoPromoBegin = nullptr;
    DateField* cxDateNoPromoEnd = nullptr;
    QCheckBox* cxChBoxAccountablePromoanable = nullptr;
    // "Параметры реализации".
    DateField* cxDatePlanBegin = nullptr;
    DateField* cxDatePlanEnd = nullptr;
    DateField* cxDatePlanPromoBegin = nullptr;
    DateField* cxDatePlanPromoEnd = nullptr;
    QCheckBox* cxChBoxPlanPromoEnable = nullptr;
    QCheckBox* cxChBoxCalcNewPeriod = nullptr;
    QCheckBox* cxCheckBox4 = nullptr;
    // Buttons; cxButton11 drops down PopupMenuExport.
    QPushButton* cxButton6 = nullptr;
    QPushButton* cxButton7 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* cxButton11 = nullptr;
    QMenu* PopupMenuExport = nullptr;
    QAction* MenuItem12 = nullptr;
    QAction* MenuItem13 = nullptr;
    QAction* MenuItem14 = nullptr;
    QAction* cxBtnZPrint = nullptr;

private:
    struct ClaimSource
    {
        QPointer<platform::grid::TableView> view;
        QString goodsField;
        QString quantityField;
    };

    QWidget* createBottomPanel();
    void createGrid();
    void createPopups();
    // The first failing date check's message, none when the dates fit.
    QString dateCheckFailure();
    // Why the order cannot be computed for the stock date (none given, no stock known
    // on it); none when it can.
    QString stockDateRefusal();
    void computeOrder();
    void openOrder();
    // The hand-off items: the mode, then the hand-off of the focused claim source.
    void formClaims(ClaimHandOff::Mode mode);

    DateField* periodBegin_;
    DateField* periodEnd_;
    QPointer<QObject> boundModule_;
    std::vector<ClaimSource> claimSources_;
};
