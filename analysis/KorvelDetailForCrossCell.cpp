/*
 * Shows the records behind one cross-tab cell in a modal window, where the user exports them,
 * prints them or stores their object ids in the data buffer. cxShowDrillDownDataSource opens the
 * window and has CreateColumns build one column per cross-tab field. It then creates the
 * drill-down dataset and binds it through setDrillDownData, which maps columns onto fields by
 * position. On close it unbinds the view before the dataset is freed. The globals AFormFromView
 * and ObjectForABC, set by the opener, decide which column holds the ids and which lookup names
 * them.
 */
#include "analysis/KorvelDetailForCrossCell.h"

#include "data/DataBuffer.h"
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "platform/export/getfilename.h"
#include "platform/export/gridexport.h"
#include "platform/grid/grid.h"
#include "platform/grid/recordsource.h"
#include "platform/grid/tableview.h"
#include "platform/pivot/pivotdatasets.h"
#include "platform/pivot/pivotengine.h"
#include "platform/print/gridprint.h"
#include "platform/ui/activation.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "ui_KorvelDetailForCrossCell.h"

#include <QPushButton>
#include <algorithm>

namespace {

// These captions are compared with the captions CreateColumns copied from the cross-tab fields, so
// a field captioned differently is never picked out by them.
const QString objectCaption = QStringLiteral("Объект");
const QString goodsIdCaption = QStringLiteral("OUTWARES");

// The origins of a drill-down that say which column holds the object ids.
constexpr int fromAbcAnalysis = 3;
// Compared with KorvelGlobalVar::AFormFromView; with any other origin bufferIdColumn falls back to
// the first column.
constexpr int fromSalesDoubleClick = 44;

// The lookup item that names the objects of a data-buffer kind; nullptr for a kind
// without names.
const char* lookupItemOfKind(int kind)
{
    // Buyers and suppliers share the client lookup; for example, kind DataBuffer::Goods yields the
    // wares item, which FormActivate fetches from FBDataModul by this name.
    switch (kind) {
    case DataBuffer::Buyers:
    case DataBuffer::Suppliers:
        return "cxEditRepLookupFIBPlusLookupComboBoxClient";
    case DataBuffer::Firms:
        return "cxEditRepLookupFIBPlusLookupComboBoxFirm";
    case DataBuffer::Goods:
        return "cxEditRepLookupFIBPlusLookupComboBoxWares";
    case DataBuffer::Outlets:
        return "cxEditRepLookupFIBPlusLookupComboBoxPlace";
    default:
        return nullptr;
    }
}

} // namespace

TFrmDetailCrossCell::TFrmDetailCrossCell(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TFrmDetailCrossCell>())
{
    ui->setupUi(this);
    cxGrid1 = ui->cxGrid1;
    // The view is made in code and put on the grid's only level; the level tabs are hidden since
    // there is nothing to switch to.
    cxGrid1TableView1 = new platform::grid::TableView;
    cxGrid1TableView1->setObjectName(QStringLiteral("cxGrid1TableView1"));
    // One column per cross-tab field: they share the window's width.
    cxGrid1TableView1->setColumnAutoWidth(true);
    cxGrid1->addLevel(QString(), 0, cxGrid1TableView1);
    cxGrid1->setLevelTabsVisible(false);
    // Links the printer to this grid, so cxButton3Click previews whatever the view currently
    // shows.
    platform::print::addViewLink(dxCPDetailCROSSPRINT, cxGrid1);

    using platform::ui::guardedSlot;
    connect(ui->cxButton1, &QPushButton::clicked, this, guardedSlot([this] { cxButton1Click(); }));
    connect(ui->cxButton2, &QPushButton::clicked, this, guardedSlot([this] { cxButton2Click(); }));
    connect(ui->cxButton3, &QPushButton::clicked, this, guardedSlot([this] { cxButton3Click(); }));
    connect(ui->cxButton4, &QPushButton::clicked, this, guardedSlot([this] { cxButton4Click(); }));
    // FormActivate runs on each activation, so the lookup is applied again whenever the window
    // regains focus.
    platform::ui::onActivated(this, [this] { FormActivate(); });
}

TFrmDetailCrossCell::~TFrmDetailCrossCell() = default;

void TFrmDetailCrossCell::setDrillDownData(platform::dataset::Dataset* records)
{
    // With nullptr the view is also detached from the source, which the close handler relies on
    // before it frees the dataset.
    drillDownSource_.setDataset(records);
    cxGrid1TableView1->setDataSource(records ? &drillDownSource_ : nullptr);
    const platform::grid::RecordSource* source = cxGrid1TableView1->recordSource();
    if (!source)
        return;
    // Surplus columns or fields stay unbound; for example, 5 columns over 4 fields bind columns
    // 0–3 to fields 0–3 by the fields' names.
    const int bound = std::min(cxGrid1TableView1->columnCount(), source->fieldCount());
    for (int i = 0; i < bound; ++i) {
        // A number column reads from the right by itself once it is bound.
        cxGrid1TableView1->column(i)->setFieldName(source->field(i).name);
    }
}

void TFrmDetailCrossCell::FormActivate()
{
    // Only the ABC/XYZ origin puts object ids into the "Объект" column; other origins keep the
    // columns as CreateColumns set them.
    if (KorvelGlobalVar::AFormFromView != fromAbcAnalysis)
        return;
    platform::grid::GridColumn* column = cxGrid1TableView1->columnByCaption(objectCaption);
    const char* item = lookupItemOfKind(KorvelGlobalVar::ObjectForABC);
    // A missing column, or a kind for which lookupItemOfKind gives nullptr, leaves the column
    // showing its raw values.
    if (column && item)
        column->setProperties(FBDataModul->lookupItem(QString::fromLatin1(item)));
}

void TFrmDetailCrossCell::cxButton1Click()
{
    close();
}

void TFrmDetailCrossCell::cxButton2Click()
{
    // The dialog has no filter: a typed export extension decides, XLS otherwise.
    namespace ex = platform::exporting;
    ex::ExportPrompt prompt;
    prompt.defaultName = QStringLiteral("GridToXML");
    prompt.ownType = ex::ExportType::Xls;
    const ex::ExportTarget file = ex::askExportTarget(prompt);
    // A cancelled prompt writes no file.
    if (!file.cancelled())
        ex::exportGridAs(file, *cxGrid1TableView1, {true, true, true});
}

void TFrmDetailCrossCell::cxButton3Click()
{
    dxCPDetailCROSSPRINT.preview(1, this);
}

void TFrmDetailCrossCell::cxButton4Click()
{
    // The values come from the record source, not from the displayed texts, so a column whose
    // display handler shows names still yields the raw ids.
    const platform::grid::GridColumn* idColumn = bufferIdColumn();
    const QVariantList values = idColumn ? columnValues(*idColumn) : QVariantList();
    const std::optional<QList<int>> ids = DataBuffer::idsFromValues(values);
    if (!ids) {
        // Names or amounts are no object ids: writing them would fail after the old
        // set had already been deleted and committed.
        platform::ui::messageDlg(
            QStringLiteral("Столбец «%1» содержит не коды объектов: в буфер базы ничего не "
                           "записано, сохранённый набор не изменился.")
                .arg(idColumn->caption()),
            platform::ui::DialogType::Warning, {platform::ui::Button::Ok});
        return;
    }
    // The script replaces the user's stored set for the current object kind with these ids; it
    // runs only after every value has been read as an id.
    DataBuffer::write(DataBuffer::replaceSetScript(KorvelGlobalVar::UserId, KorvelGlobalVar::ObjectForABC,
                                                     *ids, DataBuffer::FirstCommit::Capitalized));
}

platform::grid::GridColumn* TFrmDetailCrossCell::bufferIdColumn() const
{
    // Example: from origin 44 with columns "Дата", "OUTWARES", "Сумма", column 1 is taken; from
    // origin 3 with no "Объект" column, column 0.
    platform::grid::GridColumn* taken = nullptr;
    for (int i = 0; i < cxGrid1TableView1->columnCount(); ++i) {
        platform::grid::GridColumn* column = cxGrid1TableView1->column(i);
        if ((KorvelGlobalVar::AFormFromView == fromAbcAnalysis && column->caption() == objectCaption) ||
            (KorvelGlobalVar::AFormFromView == fromSalesDoubleClick && column->caption() == goodsIdCaption))
            taken = column;
    }
    // An empty view gives nullptr, which cxButton4Click turns into an empty value list.
    if (!taken && cxGrid1TableView1->columnCount() > 0)
        taken = cxGrid1TableView1->column(0);
    return taken;
}

QVariantList TFrmDetailCrossCell::columnValues(const platform::grid::GridColumn& column) const
{
    // Every record of the list in record order, whatever the view filters or sorts.
    QVariantList values;
    const platform::grid::RecordSource* records = cxGrid1TableView1->recordSource();
    const int field = column.fieldIndex();
    // A view without a source, or a column bound to no field (index below 0), yields an empty
    // list.
    if (!records || field < 0)
        return values;
    values.reserve(records->recordCount());
    for (int record = 0; record < records->recordCount(); ++record)
        values.append(records->value(record, field));
    return values;
}

namespace {

// A drill-down cell's value as the cross-tab's field holds it.
platform::pivot::PivotValue pivotValueOf(const QVariant& value)
{
    using platform::pivot::PivotValue;
    // Short, Int and LongLong all become integer values; any type not listed becomes money when it
    // holds the platform's money type, else text.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return PivotValue::integer(value.toLongLong());
    case QMetaType::Double:
        return PivotValue::real(value.toDouble());
    case QMetaType::Bool:
        return PivotValue::boolean(value.toBool());
    case QMetaType::QDate:
        return PivotValue::date(value.toDate());
    case QMetaType::QDateTime:
        return PivotValue::dateTime(value.toDateTime());
    default:
        if (value.metaType() == QMetaType::fromType<platform::format::Money>())
            return PivotValue::money(value.value<platform::format::Money>());
        return PivotValue::text(value.toString());
    }
}

} // namespace

void CreateColumns(const platform::pivot::PivotEngine& pivot, platform::grid::TableView& view)
{
    // The update bracket makes the view redraw once after all columns exist.
    view.beginUpdate();
    for (int i = 0; i < pivot.fieldCount(); ++i) {
        const platform::pivot::PivotField& field = pivot.field(i);
        // The column is keyed by the field's data column name, or by the field's own name when
        // that is empty; the caption likewise falls back to the column name.
        const QString& fieldName = field.columnName().isEmpty() ? field.name() : field.columnName();
        platform::grid::GridColumn* column =
            view.createColumn(fieldName, field.caption().isEmpty() ? field.columnName() : field.caption());
        column->setVisible(field.visible());
        column->setVisibleForCustomization(!field.hidden());
        // Outlets, firms, groups and months by the names the cross-tab gives them,
        // not by their ids; the data buffer still reads the ids themselves.
        if (field.namesItsValues())
            column->setDisplayTextHandler(
                [&field, &view, column](const platform::grid::CellContext& cell, QString& text) {
                    // The handler holds references to the engine's field and to the view, so both
                    // must outlive the column. It reads the raw record value; a row below 0, an
                    // unbound column or a null value keeps the text the view produced.
                    const platform::grid::RecordSource* records = view.recordSource();
                    if (!records || cell.record < 0 || column->fieldIndex() < 0)
                        return;
                    const QVariant value = records->value(cell.record, column->fieldIndex());
                    if (value.isValid() && !value.isNull())
                        text = field.recordValueText(pivotValueOf(value));
                });
    }
    view.endUpdate();
}

void cxShowDrillDownDataSource(const platform::pivot::PivotCrossCell& cell)
{
    // An invalid cell returns before any window is created.
    if (!cell.isValid())
        return;
    // Declared outside both callbacks so the close callback can free the dataset after the view
    // lets go of it.
    std::unique_ptr<platform::pivot::PivotDrillDownDataset> records;
    platform::ui::openModal<TFrmDetailCrossCell>(
        nullptr,
        [&](TFrmDetailCrossCell& window) {
            // The columns come first, so setDrillDownData finds them and binds each one to the
            // dataset field at the same position.
            CreateColumns(*cell.engine(), *window.cxGrid1TableView1);
            records = platform::pivot::CreateDrillDownDataSource(cell);
            window.setDrillDownData(records.get());
        },
        [&](TFrmDetailCrossCell& window, int) {
            // Unbinding first keeps the view from reading a dataset that the next line deletes.
            window.setDrillDownData(nullptr);
            records.reset();
        });
}
