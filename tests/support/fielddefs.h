#pragma once

#include "platform/dataset/field.h"

#include <QString>

namespace support {

// A field of an in-memory dataset, as the tests declare their small tables.
inline platform::dataset::FieldDef fieldDef(const char* name, platform::dataset::DataType type, int size = 0)
{
    platform::dataset::FieldDef field;
    field.name = QString::fromLatin1(name);
    field.type = type;
    field.size = size;
    return field;
}

} // namespace support
