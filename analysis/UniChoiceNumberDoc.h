#pragma once

#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class TfrmChoceDocument;
}

namespace platform::grid {
class Grid;
class GridColumn;
class TableView;
} // namespace platform::grid

class DateField;
class QPushButton;

// "Выбот документа": the documents of a date range, one row per client, number,
// type and firm with the total of its lines. A double click hands the row's
// document number to the caller through NumberOfDocument and closes the window.
//
// The caller sets the two date edits before showing the window modally and reads
// NumberOfDocument after it is freed. The list stays empty until "Выбрать" is
// pressed or takes the focus.
class TfrmChoceDocument : public QDialog
{
    Q_OBJECT
public:
    // Needs the lookup data module: the list runs on its connection and names the
    // firms, clients and document types with its lookup items.
    explicit TfrmChoceDocument(QWidget* owner = nullptr);
    ~TfrmChoceDocument() override;

    // "Выбрать": the documents between the two dates.
    void Button1Click();
    // The double-clicked row's document number becomes NumberOfDocument.
    void cxGrid1DBTableView1CellDblClick(int rowIndex);

    DateField* cxDateEdit1 = nullptr;
    DateField* cxDateEdit2 = nullptr;
    QPushButton* Button1 = nullptr;
    platform::grid::Grid* cxGrid1 = nullptr;
    platform::grid::TableView* cxGrid1DBTableView1 = nullptr;

    platform::dataset::Query UniQuery1;
    platform::dataset::DataSource DataSource1{&UniQuery1};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createColumns();

    std::unique_ptr<Ui::TfrmChoceDocument> ui;
};

// The number of the document last chosen in the window during this run; kept
// when the window is opened again or closed without a choice.
inline QString NumberOfDocument;
