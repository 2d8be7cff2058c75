#pragma once

#include <QDate>
#include <QDialog>

class QPushButton;
class TKorvelDataModule;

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

    // A view of the financial documents on the main data module's DSFinDocs, with the
    // names of their types, firms and clients (the documents page shows one too).
    static void bindFinDocs(platform::grid::TableView& view, TKorvelDataModule& module);

    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    platform::grid::RecordNavigator* cxDBNavigator1 = nullptr;
    QPushButton* cxButtonExit = nullptr;
    // Kept hidden; it has no action.
    QPushButton* cxButtonRemember = nullptr;
};
