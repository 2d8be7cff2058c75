/*
 * Builds the document chooser: a read-only grouped query on the lookup module's connection, and a
 * grid view over it whose columns are named through lookup items. The query runs when Button1 is
 * clicked or when the focus reaches Button1 through the event filter. Button1Click reloads the
 * query for the two dates. A double click stores the row's NUMBER in the global NumberOfDocument
 * and accepts the dialog.
 */
#include "analysis/UniChoiceNumberDoc.h"

#include "data/KorvelFBData.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/grid/tablewidgets.h"
#include "platform/ui/apperror.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"
#include "platform/ui/waitcursor.h"
#include "ui_UniChoiceNumberDoc.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPushButton>

namespace {

const QString kNumberField = QStringLiteral("NUMBER");

} // namespace

TfrmChoceDocument::TfrmChoceDocument(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmChoceDocument>())
{
    // Checked before setupUi, because both the query's connection and the column lookups come from
    // this module.
    if (FBDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль справочников не создан"));
    ui->setupUi(this);
    cxDateEdit1 = ui->cxDateEdit1;
    cxDateEdit2 = ui->cxDateEdit2;
    Button1 = ui->Button1;
    cxGrid1 = ui->cxGrid1;

    UniQuery1.setObjectName(QStringLiteral("UniQuery1"));
    UniQuery1.setConnection(FBDataModul->UniConnectionFB);
    UniQuery1.setReadOnly(true);
    // Each string is one SQL line. The dates bind to :indate1 and :indate2, and between includes
    // both ends, so two equal dates list that single day.
    for (const char* line : {"SELECT", "s.client,", "s.NUMBER,", R"(s."TYPE",)", "s.FIRM,", R"(sum(s."SUM"))",
                             "FROM", "LISTDOCS s", R"(where s."DATE" between :indate1 and :indate2)",
                             R"(group by s.client, s.number, s."TYPE",  s.firm)"})
        UniQuery1.sql().add(QString::fromLatin1(line));

    // The view is made in code and bound to DataSource1, which wraps UniQuery1, before it becomes
    // the grid's only level.
    cxGrid1DBTableView1 = new platform::grid::TableView;
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setDataSource(&DataSource1);
    createColumns();
    cxGrid1->addLevel(QString(), 0, cxGrid1DBTableView1);
    cxGrid1->setLevelTabsVisible(false);
    // The window opens on the list, so the button loads nothing until it is used.
    cxGrid1DBTableView1->tableWidget()->setFocus();

    using platform::ui::guardedSlot;
    connect(Button1, &QPushButton::clicked, this, guardedSlot([this] { Button1Click(); }));
    // The filter turns focus arriving on Button1 into a reload of the list.
    Button1->installEventFilter(this);
    connect(cxGrid1DBTableView1, &platform::grid::TableView::cellDoubleClicked, this,
            guardedSlot([this](int rowIndex, platform::grid::GridColumn*) {
                cxGrid1DBTableView1CellDblClick(rowIndex);
            }));
}

TfrmChoceDocument::~TfrmChoceDocument() = default;

void TfrmChoceDocument::createColumns()
{
    platform::grid::TableView& view = *cxGrid1DBTableView1;
    // The list is only for choosing: no editing, adding, deleting or column moving.
    view.setEditing(false);
    view.setInserting(false);
    view.setAppending(false);
    view.setDeleting(false);
    view.setColumnMoving(false);
    view.setGroupByBoxVisible(false);
    // When lookup is null, the column shows the raw field value.
    const auto add = [&](const char* field, const char* caption, const char* lookup) {
        platform::grid::GridColumn* column =
            view.createColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
        if (lookup)
            column->setProperties(FBDataModul->lookupItem(QString::fromLatin1(lookup)));
        return column;
    };
    add("FIRM", "Фирма", "cxEditRepLookupFIBPlusLookupComboBoxFirm");
    add("CLIENT", "Контрагент", "cxEditRepLookupFIBPlusLookupComboBoxClient");
    add("NUMBER", "Номер документа", nullptr);
    add("TYPE", "Тип документа", "cxEditRepLookupFIBPlusLookupComboBoxTypeDocs");
    add("SUM", "Сумма", nullptr)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// The user moving the focus onto the button (Tab, a click, a shortcut) reloads the
// list; the focus coming back with the window (after a message box, another
// window, the chooser's own error) does not, or a failing load would show its box
// again each time the box closes.
bool TfrmChoceDocument::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Button1 && event->type() == QEvent::FocusIn) {
        // FocusIn events are delivered as QFocusEvent, so the cast holds.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            platform::ui::guarded([this] { Button1Click(); });
    }
    // The event always continues to the base filter and is never consumed, so the button still
    // takes the focus.
    return QDialog::eventFilter(watched, event);
}

void TfrmChoceDocument::Button1Click()
{
    // A week of every document, cheques included, takes a moment.
    const platform::ui::WaitCursor wait;
    // The query is closed first so the new dates are bound before it runs again.
    UniQuery1.close();
    UniQuery1.paramByName(QStringLiteral("INDATE1")).setDate(cxDateEdit1->value());
    UniQuery1.paramByName(QStringLiteral("INDATE2")).setDate(cxDateEdit2->value());
    UniQuery1.open();
}

void TfrmChoceDocument::cxGrid1DBTableView1CellDblClick(int rowIndex)
{
    // NUMBER is read from the double-clicked view row; accept() then ends the modal run with
    // Accepted.
    NumberOfDocument = cxGrid1DBTableView1->rowValue(rowIndex, kNumberField).toString();
    accept();
}
