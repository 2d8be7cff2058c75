#pragma once

#include "platform/dataset/virtualtable.h"

#include <QString>

namespace support {

// A valid data file of some other table than a page's: one field "A", one record.
inline void writeOtherTablesDataFile(const QString& path)
{
    platform::dataset::VirtualTable other;
    other.addField({QStringLiteral("A"), platform::dataset::DataType::Int32});
    other.openEmpty();
    other.append();
    other.fieldByName(QStringLiteral("A")).setAsInteger(1);
    other.post();
    other.saveToFile(path);
}

} // namespace support
