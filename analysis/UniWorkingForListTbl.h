#pragma once

#include "kit/CloseGuard.h"
#include "platform/dataset/datasource.h"

#include <QDialog>
#include <array>
#include <memory>

namespace Ui {
class TUniFrmForListTbl;
}

namespace platform::dataset {
class Dataset;
}

namespace platform::grid {
class Grid;
class GridLevel;
class RecordNavigator;
class TableView;
} // namespace platform::grid

class QAction;
class QMenu;
class QPushButton;

// The small reference lists the editor shows, by the value the caller puts into
// ChoiceDatase.
enum ListKind : int
{
    ListKindFactories = 1,
    ListKindBrends = 2,
    ListKindCountries = 3,
    ListKindWaresExt = 4,
    ListKindTransport = 5,
    ListKindSellers = 6,
    ListKindBujetState = 7,
    ListKindTypeOfState = 8,
    ListKindDepartment = 9,
    ListKindObjectofIntellic = 10,
    ListKindCodeTNVD = 11,
    ListKindWaresForCustom = 12,
    ListKindTypePrice = 13,
    ListKindDetailForDriver = 14,
    ListKindShopsAndCategoryofWares = 15,
};

// One window for fifteen small reference lists. The caller sets ChoiceDatase,
// creates the window, shows it modally and frees it; the window shows the list of
// that kind in its own view and lets the user edit it in the grid. Edits go
// straight to the list's dataset, which writes them with the statements and key
// generator of its data module; the window has no save or cancel of its own.
//
// The lists live in three data modules: the lookup module FBDataModul (countries,
// extended goods attributes, price types), the sales module uniFDataModul (budget
// items and their types, departments, category areas per shop) and the claims
// module FBDMClaim, which exists only while its owner holds it (manufacturers,
// brands, transport companies, suppliers, intellectual property, customs codes and
// goods, the packing list of an invoice).
class TUniFrmForListTbl : public QDialog
{
    Q_OBJECT
public:
    // Needs the lookup data module: the views name goods, countries, manufacturers,
    // outlets and goods levels with its lookup items. Runs FormCreate; an error
    // there is shown by the default error display and the window stays as far as
    // it got.
    explicit TUniFrmForListTbl(QWidget* owner = nullptr);
    ~TUniFrmForListTbl() override;

    // The kind's caption, view and dataset; opens the dataset.
    void FormCreate();
    // By ChoiceDatase: drops the lookups that show the edited list, so that they
    // read it again when next opened; then detaches DSEditTbl. Runs once, however
    // the window closes.
    void FormClose();
    // "Выход".
    void cxButton1Click();
    // "Сбросить в ECXEL" of the packing list's popup.
    void ECXEL1Click();

    // The view of a kind (1 to 15).
    platform::grid::TableView* viewOfKind(int kind) const;
    // The caption of a kind (1 to 15).
    static QString captionOfKind(int kind);

    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::GridLevel* cxGrid1Level1 = nullptr;
    platform::grid::RecordNavigator* cxGrid1Navigator = nullptr;
    QPushButton* cxButton1 = nullptr;
    platform::dataset::DataSource DSEditTbl;

    // The popup of the packing list's view.
    QMenu* PopupMenu1 = nullptr;
    QAction* ECXEL1 = nullptr;
    QAction* ECXEL2 = nullptr;
    QAction* N1 = nullptr;

protected:
    void done(int result) override;

private:
    // The dataset of a kind in its data module; throws when the module is not there.
    static platform::dataset::Dataset& datasetOfKind(int kind);
    void createViews();
    void createPopup();
    // The navigator offers what the kind's view allows.
    void fitNavigator(int kind);

    std::unique_ptr<Ui::TUniFrmForListTbl> ui;
    // By kind; the one on the level is shown inside the grid, the others wait hidden.
    std::array<std::unique_ptr<platform::grid::TableView>, 16> views_;
    CloseGuard closing_{[this] { FormClose(); }, CloseGuard::OnFault::Close};
};

// The list kind of the next editor window, set by its opener.
inline int ChoiceDatase = 0;
