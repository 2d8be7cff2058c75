/*
 * Field reads and writes one column of its dataset. Current-record accessors take their row from
 * the dataset's active row: the calculated row inside the calculated-fields handler, the cursor
 * otherwise. A missing row, a missing column or a null reads as the type's default. Row-indexed
 * accessors go straight to the column. Every write passes through the dataset. Display setters
 * recompile the cached number format and, while the dataset is open, tell views through its
 * signals.
 */
#include "platform/dataset/field.h"

#include "platform/dataset/dataset.h"

namespace platform::dataset {

Field::Field(Dataset& dataset, FieldDef def, bool persistent)
    : dataset_(&dataset), def_(std::move(def)), persistent_(persistent)
{
    // Lookup fields are forced read-only whatever the definition says, since the dataset fills
    // them.
    if (def_.kind == FieldKind::Lookup)
        def_.readOnly = true;
    // Compiled at construction, so displayTextAt has a pattern before any setter runs.
    compileFormat();
}

void Field::setDisplayLabel(const QString& label)
{
    def_.displayLabel = label;
    // A label changes view columns, so this sends fieldsChanged; format setters only redraw values
    // and send dataReset.
    if (dataset_->isActive())
        emit dataset_->fieldsChanged();
}

void Field::setDisplayFormat(const QString& pattern)
{
    def_.displayFormat = pattern;
    compileFormat();
    if (dataset_->isActive())
        emit dataset_->dataReset();
}

void Field::setCurrency(bool currency)
{
    def_.currency = currency;
    compileFormat();
    if (dataset_->isActive())
        emit dataset_->dataReset();
}

void Field::setScale(int digits)
{
    // An unchanged scale skips recompiling. No signal is sent in either case.
    if (def_.scale == digits)
        return;
    def_.scale = digits;
    compileFormat();
}

format::NumberKind Field::numberKind() const
{
    using Storage = format::NumberFacts::Storage;
    format::NumberFacts facts;
    facts.currency = def_.currency;
    facts.name = def_.name;
    facts.scale = def_.scale;
    // A positive scale wins over the type: an Int64 with scale 2 counts as decimal storage.
    if (def_.scale > 0) {
        facts.storage = Storage::Decimal;
    } else if (def_.type == DataType::Int32 || def_.type == DataType::Int64) {
        facts.storage = Storage::Integer;
    } else if (def_.type == DataType::Money) {
        // Money whose source scale is unknown (declared in code, read from a data file):
        // the name tells a quantity or a share from the amounts Money is mostly for.
        const format::NumberKind byName = format::numberKindOf(facts);
        // A name the classifier calls Real becomes Money, and any other kind it returns is kept.
        return byName == format::NumberKind::Real ? format::NumberKind::Money : byName;
    }
    return format::numberKindOf(facts);
}

QString Field::effectiveDisplayFormat() const
{
    switch (def_.type) {
    case DataType::Int32:
    case DataType::Int64:
    case DataType::Double:
    case DataType::Money:
        // An Int32 without its own pattern gets the default for its kind and scale. Non-numeric
        // types get an empty pattern.
        return def_.displayFormat.isEmpty() ? format::defaultDisplayFormat(numberKind(), def_.scale)
                                            : def_.displayFormat;
    default:
        return {};
    }
}

void Field::compileFormat()
{
    format_ = format::FloatFormat(effectiveDisplayFormat());
}

void Field::setVisible(bool visible)
{
    def_.visible = visible;
    if (dataset_->isActive())
        emit dataset_->fieldsChanged();
}

int Field::row() const
{
    return dataset_->activeRow();
}

bool Field::isNull() const
{
    const int r = row();
    // The row is -1 when the dataset is empty or closed, and column_ is null before columns exist;
    // both read as null, so the typed getters return defaults without touching the column.
    return r < 0 || column_ == nullptr || column_->isNull(r);
}

QVariant Field::value() const
{
    return isNull() ? QVariant() : column_->valueAt(row());
}

int Field::asInteger() const
{
    return isNull() ? 0 : column_->int32At(row());
}

qint64 Field::asLargeInt() const
{
    return isNull() ? 0 : column_->int64At(row());
}

double Field::asDouble() const
{
    return isNull() ? 0.0 : column_->doubleAt(row());
}

format::Money Field::asMoney() const
{
    return isNull() ? format::Money() : column_->moneyAt(row());
}

bool Field::asBoolean() const
{
    return isNull() ? false : column_->boolAt(row());
}

QString Field::asString() const
{
    return isNull() ? QString() : column_->stringAt(row());
}

QDate Field::asDate() const
{
    return isNull() ? QDate() : column_->dateAt(row());
}

QTime Field::asTime() const
{
    return isNull() ? QTime() : column_->timeAt(row());
}

QDateTime Field::asDateTime() const
{
    return isNull() ? QDateTime() : column_->timestampAt(row());
}

QByteArray Field::asBytes() const
{
    return isNull() ? QByteArray() : column_->blobAt(row());
}

QString Field::displayText() const
{
    const int r = row();
    // Only the row is checked here, because displayTextAt reads column_ directly.
    return r < 0 ? QString() : displayTextAt(r);
}

QString Field::asStringAt(int row) const
{
    // No row or column check: the caller passes a row in range while the dataset is open.
    return column_->stringAt(row);
}

QString Field::displayTextAt(int row) const
{
    if (column_->isNull(row))
        return {};
    switch (def_.type) {
    case DataType::Int32:
    case DataType::Int64:
        if (format_.isGeneral())
            return QString::number(column_->rawAt(row));
        return format_.format(static_cast<double>(column_->rawAt(row)));
    case DataType::Double:
        return format_.format(column_->doubleAt(row));
    case DataType::Money:
        return format_.format(column_->moneyAt(row));
    case DataType::Blob:
        return QStringLiteral("(двоичные данные)");
    default:
        // Bool, dates, times, timestamps and strings show the column's own text.
        return column_->stringAt(row);
    }
}

void Field::setValue(const QVariant& value)
{
    // Every typed setter lands here; the dataset does the state checks, the conversion and the
    // write.
    dataset_->setFieldValue(*this, value);
}

void Field::setAsMoney(format::Money value)
{
    setValue(QVariant::fromValue(value));
}

} // namespace platform::dataset
