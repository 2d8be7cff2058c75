/*
 * Presents a dataset to the pivot engine as its source. The constructor registers it with the
 * engine and turns six dataset signals into the engine's sourceDataChanged, after which the engine
 * reads counts, names, kinds and column memory through the methods here. requiredFields works
 * apart from the source: it derives from the engine's fields which dataset columns a pivot needs,
 * and of what kind.
 */
#include "platform/pivot/datasetpivotsource.h"

#include "platform/dataset/dataset.h"
#include "platform/dataset/field.h"
#include "platform/pivot/pivotengine.h"

#include <algorithm>

namespace platform::pivot {

namespace {

using dataset::Column;

// The void pointer is the context set in columnStorage; each accessor casts it back to a Column,
// so the context must stay a Column.
std::int64_t integerOf(const void* column, int row)
{
    return static_cast<const Column*>(column)->rawAt(row);
}

double realOf(const void* column, int row)
{
    return static_cast<const Column*>(column)->doubleAt(row);
}

bool nullOf(const void* column, int row)
{
    return static_cast<const Column*>(column)->isNull(row);
}

} // namespace

DatasetPivotSource::DatasetPivotSource(dataset::Dataset& dataset, PivotEngine& engine, QObject* parent)
    : QObject(parent), dataset_(dataset), engine_(&engine)
{
    connect(&dataset_, &dataset::Dataset::activeChanged, this, &DatasetPivotSource::dataChanged);
    connect(&dataset_, &dataset::Dataset::fieldsChanged, this, &DatasetPivotSource::dataChanged);
    connect(&dataset_, &dataset::Dataset::dataReset, this, &DatasetPivotSource::dataChanged);
    connect(&dataset_, &dataset::Dataset::rowChanged, this, &DatasetPivotSource::dataChanged);
    connect(&dataset_, &dataset::Dataset::rowsInserted, this, &DatasetPivotSource::dataChanged);
    connect(&dataset_, &dataset::Dataset::rowsRemoved, this, &DatasetPivotSource::dataChanged);
    engine.setSource(this);
}

// The engine is cleared only when it still points here, so a source set on it after this one stays
// attached.
DatasetPivotSource::~DatasetPivotSource()
{
    if (engine_ && engine_->source() == this)
        engine_->setSource(nullptr);
}

void DatasetPivotSource::dataChanged()
{
    // Column memory may have moved: the engine binds its fields again.
    if (engine_)
        engine_->sourceDataChanged();
}

// An inactive dataset shows as an empty source; the per-column methods do not test this, so
// callers stay below columnCount.
int DatasetPivotSource::recordCount() const
{
    return dataset_.isActive() ? dataset_.recordCount() : 0;
}

int DatasetPivotSource::columnCount() const
{
    return dataset_.isActive() ? dataset_.fieldCount() : 0;
}

QString DatasetPivotSource::columnName(int column) const
{
    return dataset_.field(column).name();
}

// Time, Blob and any type outside the switch give Other.
ColumnKind DatasetPivotSource::columnKind(int column) const
{
    switch (dataset_.field(column).dataType()) {
    case dataset::DataType::Int32:
    case dataset::DataType::Int64:
        return ColumnKind::Integer;
    case dataset::DataType::Double:
        return ColumnKind::Real;
    case dataset::DataType::Money:
        return ColumnKind::Money;
    case dataset::DataType::Bool:
        return ColumnKind::Boolean;
    case dataset::DataType::Date:
        return ColumnKind::Date;
    case dataset::DataType::Timestamp:
        return ColumnKind::DateTime;
    case dataset::DataType::String:
        return ColumnKind::Text;
    case dataset::DataType::Time:
    case dataset::DataType::Blob:
        break;
    }
    return ColumnKind::Other;
}

format::NumberKind DatasetPivotSource::columnNumberKind(int column) const
{
    return dataset_.field(column).numberKind();
}

ColumnStorage DatasetPivotSource::columnStorage(int column) const
{
    // The dataset's columns lie in memory the way the engine reads them (packed
    // integers as offsets from a base, doubles, a null bit mask), so the engine gets
    // them in place and runs its whole-column loops. The accessors stay as the way
    // in for a column without memory yet (no rows).
    const Column& values = dataset_.field(column).column();
    ColumnStorage storage;
    storage.access.context = &values;
    storage.access.integer = &integerOf;
    storage.access.real = &realOf;
    storage.access.isNull = &nullOf;
    // Without rows only the accessors are set; the memory pointers are left as a default
    // ColumnStorage has them.
    if (values.rowCount() == 0)
        return storage;
    switch (values.type()) {
    case dataset::DataType::Double:
        storage.reals = values.doubles().data();
        storage.realDecimals = values.decimalScale();
        break;
    // These return before the null mask is set.
    case dataset::DataType::Time:
    case dataset::DataType::Blob:
        // Not read by the cross-tab (ColumnKind::Other).
        return storage;
    // Every other type, Money, Date, Bool and String included, lies as packed integers read with
    // their width and base.
    default:
        storage.integers = values.integers().data();
        storage.integerWidth = values.integers().width();
        storage.integerBase = values.integers().base();
        break;
    }
    storage.nullWords = values.nulls().words();
    storage.nullWordCount = values.nulls().wordCount();
    return storage;
}

int DatasetPivotSource::dictionarySize(int column) const
{
    return dataset_.field(column).column().dictionary().size();
}

const QString& DatasetPivotSource::dictionaryText(int column, std::int32_t code) const
{
    return dataset_.field(column).column().dictionary().value(code);
}

// Fields without a column, or whose column is listed in optional (case aside), add nothing.
std::vector<dataset::RequiredField> requiredFields(const PivotEngine& engine, const QStringList& optional)
{
    using Kind = dataset::RequiredField::Kind;
    const auto kindOf = [](const PivotField& f) {
        switch (f.valueType()) {
        case ValueType::Money:
        case ValueType::Real:
        case ValueType::Integer:
            return Kind::Number;
        case ValueType::DateTime:
            return Kind::Date;
        case ValueType::Text:
            return Kind::Any;
        case ValueType::Auto:
            break;
        }
        // An Auto field that may not go to columns or rows is one the data area reads, so it needs
        // a number.
        return (f.allowedAreas() & (AllowColumn | AllowRow)) == 0 ? Kind::Number : Kind::Any;
    };
    std::vector<dataset::RequiredField> required;
    for (int i = 0; i < engine.fieldCount(); ++i) {
        const PivotField& f = engine.field(i);
        const QString& column = f.columnName();
        if (column.isEmpty() || optional.contains(column, Qt::CaseInsensitive))
            continue;
        const Kind kind = kindOf(f);
        // A column read by two fields (a measure and its share, say) needs what the
        // stricter one needs.
        const auto same = std::find_if(required.begin(), required.end(), [&column](const auto& r) {
            return r.name.compare(column, Qt::CaseInsensitive) == 0;
        });
        // Only Any is replaced: a column first needed as Number stays Number when a later field
        // asks Date. Example: "Sum" as a row field (Any), then a measure (Number), gives Number.
        if (same == required.end())
            required.push_back({column, kind});
        else if (same->kind == Kind::Any)
            same->kind = kind;
    }
    return required;
}

} // namespace platform::pivot
