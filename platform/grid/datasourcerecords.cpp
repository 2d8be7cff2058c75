/*
 * Adapts a data source's dataset to the grid's record interface, treating dataset row i as record
 * i. Every query goes through activeDataset(), so a missing source, a missing dataset or a closed
 * one reads as zero records and fields; the methods that dereference it directly expect an active
 * dataset. Signals that change the record or field set all trigger a full reset, a single changed
 * row becomes a one-row valuesChanged, and cursor moves are forwarded. Edits run through the
 * dataset's cursor: setValue and deleteRecord first move to the record, then act there.
 */
#include "platform/grid/datasourcerecords.h"

#include "platform/dataset/column.h"
#include "platform/dataset/datasource.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <limits>
#include <numeric>

namespace platform::grid {

namespace {

// Maps a column data type to the QMetaType the grid sees; a value outside the listed cases yields
// an invalid QMetaType.
QMetaType metaTypeOf(dataset::DataType type)
{
    using dataset::DataType;
    switch (type) {
    case DataType::Int32:
        return QMetaType::fromType<int>();
    case DataType::Int64:
        return QMetaType::fromType<qlonglong>();
    case DataType::Double:
        return QMetaType::fromType<double>();
    case DataType::Money:
        return QMetaType::fromType<format::Money>();
    case DataType::Bool:
        return QMetaType::fromType<bool>();
    case DataType::Date:
        return QMetaType::fromType<QDate>();
    case DataType::Time:
        return QMetaType::fromType<QTime>();
    case DataType::Timestamp:
        return QMetaType::fromType<QDateTime>();
    case DataType::String:
        return QMetaType::fromType<QString>();
    case DataType::Blob:
        return QMetaType::fromType<QByteArray>();
    }
    return {};
}

// Sort key of null values: negative infinity orders them before every real key in ascending order.
constexpr double nullKey = -std::numeric_limits<double>::infinity();

} // namespace

DataSourceRecords::DataSourceRecords(dataset::DataSource* source, QObject* parent)
    : RecordSource(parent), source_(source)
{
    using dataset::DataSource;
    // Inserted and removed rows are handled like any other structural change, by a full reset
    // rather than incremental updates.
    connect(source, &DataSource::datasetChanged, this, &RecordSource::reset);
    connect(source, &DataSource::activeChanged, this, &RecordSource::reset);
    connect(source, &DataSource::fieldsChanged, this, &RecordSource::reset);
    connect(source, &DataSource::dataReset, this, &RecordSource::reset);
    connect(source, &DataSource::rowsInserted, this, &RecordSource::reset);
    connect(source, &DataSource::rowsRemoved, this, &RecordSource::reset);
    // A single changed row repaints only that record, as a one-row range.
    connect(source, &DataSource::rowChanged, this, [this](int row) { emit valuesChanged(row, row); });
    connect(source, &DataSource::currentRowChanged, this, &RecordSource::currentRecordChanged);
}

dataset::Dataset* DataSourceRecords::activeDataset() const
{
    dataset::Dataset* data = source_ ? source_->dataset() : nullptr;
    // A dataset that exists but is not active counts as none, so callers see an empty source.
    return data && data->isActive() ? data : nullptr;
}

int DataSourceRecords::recordCount() const
{
    const dataset::Dataset* data = activeDataset();
    return data ? data->recordCount() : 0;
}

int DataSourceRecords::fieldCount() const
{
    const dataset::Dataset* data = activeDataset();
    return data ? data->fieldCount() : 0;
}

FieldInfo DataSourceRecords::field(int index) const
{
    const dataset::Field& f = activeDataset()->field(index);
    FieldInfo info;
    info.name = f.name();
    info.caption = f.displayLabel();
    info.type = metaTypeOf(f.dataType());
    info.visible = f.isVisible();
    // Any field kind other than Data is read-only to the grid, whatever the field's own read-only
    // flag says.
    info.readOnly = f.isReadOnly() || f.kind() != dataset::FieldKind::Data;
    info.displayFormat = f.effectiveDisplayFormat();
    if (f.dataset().isActive())
        info.decimalScale = f.column().decimalScale();
    return info;
}

int DataSourceRecords::fieldIndex(const QString& name) const
{
    const dataset::Dataset* data = activeDataset();
    const dataset::Field* f = data ? data->findField(name) : nullptr;
    return f ? f->index() : -1;
}

QVariant DataSourceRecords::value(int record, int field) const
{
    // Reads the field at the given row directly, without moving the cursor.
    return activeDataset()->field(field).valueAt(record);
}

QString DataSourceRecords::displayText(int record, int field) const
{
    return activeDataset()->field(field).displayTextAt(record);
}

std::optional<format::Money> DataSourceRecords::moneyValue(int record, int field) const
{
    const dataset::Field& f = activeDataset()->field(field);
    // Only Money fields with a non-null value give a Money; everything else yields nullopt.
    if (f.dataType() != dataset::DataType::Money || f.isNullAt(record))
        return std::nullopt;
    return f.column().moneyAt(record);
}

// Fills one double per row so records can be ordered by comparing keys; blobs have no order and
// return false.
bool DataSourceRecords::orderKeys(int field, std::vector<double>& keys) const
{
    using dataset::DataType;
    const dataset::Column& column = activeDataset()->field(field).column();
    const int rows = column.rowCount();
    // Resized before the switch, so keys holds rowCount entries even when false is returned.
    keys.resize(std::size_t(rows));
    switch (column.type()) {
    case DataType::Blob:
        return false;
    case DataType::Double:
        for (int r = 0; r < rows; ++r)
            keys[std::size_t(r)] = column.isNull(r) ? nullKey : column.doubleAt(r);
        return true;
    case DataType::String: {
        // Rank the dictionary once; every row then takes its code's rank.
        const std::vector<QString>& values = column.dictionary().values();
        // Text columns store dictionary codes. For example, dictionary ["pear","apple"] sorts to
        // byText [1,0], giving rank[1]=0 and rank[0]=1, so a row with code 0 gets key 1.
        std::vector<int> byText(values.size());
        std::iota(byText.begin(), byText.end(), 0);
        QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
        std::sort(byText.begin(), byText.end(), [&](int a, int b) {
            return collator.compare(values[std::size_t(a)], values[std::size_t(b)]) < 0;
        });
        std::vector<double> rank(values.size());
        for (std::size_t i = 0; i < byText.size(); ++i)
            rank[std::size_t(byText[i])] = values[std::size_t(byText[i])].isEmpty() ? nullKey : double(i);
        for (int r = 0; r < rows; ++r)
            keys[std::size_t(r)] = column.isNull(r) ? nullKey : rank[std::size_t(column.codeAt(r))];
        return true;
    }
    default:
        for (int r = 0; r < rows; ++r)
            keys[std::size_t(r)] = column.isNull(r) ? nullKey : double(column.rawAt(r));
        return true;
    }
}

bool DataSourceRecords::canModify() const
{
    const dataset::Dataset* data = activeDataset();
    return data && !data->isReadOnly();
}

int DataSourceRecords::currentRecord() const
{
    const dataset::Dataset* data = activeDataset();
    return data ? data->currentRow() : -1;
}

void DataSourceRecords::setCurrentRecord(int record)
{
    dataset::Dataset* data = activeDataset();
    // A negative record or the current row is a no-op, so the dataset's move runs only on a real
    // change of row.
    if (data && record >= 0 && record != data->currentRow())
        data->moveTo(record);
}

void DataSourceRecords::setValue(int record, int field, const QVariant& value)
{
    dataset::Dataset* data = activeDataset();
    // Moving first makes the edit land on the target record; edit() is called only when not
    // already editing, so further values on the same row join the open edit.
    setCurrentRecord(record);
    if (!data->isEditing())
        data->edit();
    data->field(field).setValue(value);
}

bool DataSourceRecords::isModified() const
{
    const dataset::Dataset* data = activeDataset();
    return data && data->isEditing();
}

void DataSourceRecords::post()
{
    if (dataset::Dataset* data = activeDataset(); data && data->isEditing())
        data->post();
}

void DataSourceRecords::cancel()
{
    if (dataset::Dataset* data = activeDataset(); data && data->isEditing())
        data->cancel();
}

int DataSourceRecords::insertRecord(int before)
{
    dataset::Dataset* data = activeDataset();
    // A position out of range, including -1, appends at the end; otherwise the new record is
    // inserted at before, and the returned current row is where the dataset placed it.
    if (before < 0 || before >= data->recordCount()) {
        data->append();
    } else {
        data->moveTo(before);
        data->insert();
    }
    return data->currentRow();
}

void DataSourceRecords::deleteRecord(int record)
{
    dataset::Dataset* data = activeDataset();
    setCurrentRecord(record);
    // Deletes the record under the cursor, which setCurrentRecord has just moved to record unless
    // record is negative.
    data->deleteRecord();
}

} // namespace platform::grid
