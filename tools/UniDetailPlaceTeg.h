#pragma once

#include "platform/db/script.h"

#include <QDialog>
#include <memory>

namespace platform::grid {
class Grid;
class RecordNavigator;
class TableView;
} // namespace platform::grid

class QPushButton;

// The groups of trading places and their places; a group becomes the user's set of
// places. The lists are the selection data module's.
class TuniFrmDetailPlaceTeg : public QDialog
{
    Q_OBJECT
public:
    // Needs the lookup and selection data modules. Opens the groups and their places.
    explicit TuniFrmDetailPlaceTeg(QWidget* owner = nullptr);
    ~TuniFrmDetailPlaceTeg() override;

    void FormCreate();
    // "Привязать к пользователю": the places of the focused group, with their types,
    // become exactly the user's set of places.
    void cxButton1Click();
    // "Выйти".
    void cxButton2Click();

    std::unique_ptr<platform::db::Script> UniScriptDetailForPlaces;
    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    platform::grid::RecordNavigator* cxGrid1Navigator = nullptr;
    platform::grid::Grid* cxGrid2 = nullptr;
    platform::grid::TableView* cxGrid2DBTableView1 = nullptr;
    platform::grid::RecordNavigator* cxGrid2Navigator = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;

protected:
    void done(int result) override;
};
