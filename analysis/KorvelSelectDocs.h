#pragma once

#include "kit/CloseGuard.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;

namespace platform::grid {
class Grid;
class RecordNavigator;
class TableView;
} // namespace platform::grid

// "Соотношение выборки и документов": the selection types of documents on the left
// (the main data module's IBQTSDocs; a new type is written when posted) and the
// document types of the current selection type on the right (IBQSTDocs, cached
// updates that "Запомнить" applies and commits). Unapplied changes are asked about
// before another selection type is shown and before the window closes.
class TfrmKorvelSelectDocs : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmKorvelSelectDocs(QWidget* owner = nullptr);
    ~TfrmKorvelSelectDocs() override;

    // "По типу документа" chosen; the three lists opened.
    void FormActivate();
    // Asks about unapplied changes, then closes the three lists.
    void FormClose();
    // "Запомнить": applies the document types' cached updates and commits IBTransaction1.
    void cxButton2Click();
    // "Редактировать": the current document-type row in edit.
    void cxButton3Click();
    // Choosing another selection kind has no effect.
    void cxRGChoiceSelectPropertiesEditValueChanged();

    void done(int result) override;

    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;
    platform::grid::Grid* cxGrid2 = nullptr;
    platform::grid::TableView* cxGrid2DBTableView1 = nullptr;
    platform::grid::RecordNavigator* cxDBNavigator1 = nullptr;
    QGroupBox* cxRGChoiceSelect = nullptr;
    QButtonGroup* cxRGChoiceSelectItems = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton1 = nullptr;

private:
    // Applied changes are committed, discarded ones rolled back.
    void settlePendingChanges();

    CloseGuard closing_{[this] { FormClose(); }, CloseGuard::OnFault::StayOpen};
};
