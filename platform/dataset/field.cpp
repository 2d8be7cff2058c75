#include "platform/dataset/field.h"

#include "platform/dataset/dataset.h"

namespace platform::dataset {

Field::Field(Dataset& dataset, FieldDef def, bool persistent)
    : dataset_(&dataset), def_(std::move(def)), persistent_(persistent), format_(def_.displayFormat)
{
    if (def_.kind == FieldKind::Lookup)
        def_.readOnly = true;
}

void Field::setDisplayLabel(const QString& label)
{
    def_.displayLabel = label;
    if (dataset_->isActive())
        emit dataset_->fieldsChanged();
}

void Field::setDisplayFormat(const QString& pattern)
{
    def_.displayFormat = pattern;
    format_ = format::FloatFormat(pattern);
    if (dataset_->isActive())
        emit dataset_->dataReset();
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
    return r < 0 ? QString() : displayTextAt(r);
}

QString Field::asStringAt(int row) const
{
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
        return column_->stringAt(row);
    }
}

void Field::setValue(const QVariant& value)
{
    dataset_->setFieldValue(*this, value);
}

void Field::setAsMoney(format::Money value)
{
    setValue(QVariant::fromValue(value));
}

} // namespace platform::dataset
