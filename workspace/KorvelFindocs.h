#pragma once

#include <QDate>
#include <QDialog>

class QPushButton;

namespace platform::grid {
class Grid;
class RecordNavigator;
class TableView;
} // namespace platform::grid

// The period the window lists, set by its opener before it is created.
inline QDate Adate1;
inline QDate Adate2;

// "Финансовые документы": the financial documents of a period (the main data module's
// IBQrFinDocs, which stays open when the window closes) with their types, firms and
// clients by name, a record navigator and "Выйти".
class TFrmFinDocs : public QDialog
{
    Q_OBJECT
public:
    // Runs FormCreate.
    explicit TFrmFinDocs(QWidget* owner = nullptr);
    ~TFrmFinDocs() override;

    // Reopens IBQrFinDocs over Adate1 .. Adate2.
    void FormCreate();

    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    platform::grid::RecordNavigator* cxDBNavigator1 = nullptr;
    QPushButton* cxButtonExit = nullptr;
    // Kept hidden; it has no action.
    QPushButton* cxButtonRemember = nullptr;
};
