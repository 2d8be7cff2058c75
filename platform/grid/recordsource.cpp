#include "platform/grid/recordsource.h"

#include "platform/format/money.h"

#include <stdexcept>

namespace platform::grid {

bool FieldInfo::isNumeric() const
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return type == QMetaType::fromType<format::Money>();
    }
}

bool FieldInfo::isMoney() const
{
    return type == QMetaType::fromType<format::Money>();
}

int RecordSource::fieldIndex(const QString& name) const
{
    const int count = fieldCount();
    for (int f = 0; f < count; ++f) {
        if (field(f).name.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    }
    return -1;
}

std::optional<format::Money> RecordSource::moneyValue(int record, int field) const
{
    if (!this->field(field).isMoney())
        return std::nullopt;
    const QVariant v = value(record, field);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.metaType() == QMetaType::fromType<format::Money>())
        return v.value<format::Money>();
    // A double that stands for an amount reads back as the decimal it was written from.
    return format::Money::fromDouble(v.toDouble());
}

bool RecordSource::orderKeys(int, std::vector<double>&) const
{
    return false;
}

// Views ask canModify() before editing; reaching these means a view skipped that test.
void RecordSource::setValue(int, int, const QVariant&)
{
    throw std::logic_error("the records cannot be edited");
}

int RecordSource::insertRecord(int)
{
    throw std::logic_error("the records cannot be edited");
}

void RecordSource::deleteRecord(int)
{
    throw std::logic_error("the records cannot be edited");
}

} // namespace platform::grid
