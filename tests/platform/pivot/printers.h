#pragma once

#include "platform/pivot/pivotvalue.h"

#include <QString>
#include <ostream>

// Readable failure messages for texts and cross-tab values.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace platform::pivot {
inline void PrintTo(const PivotValue& value, std::ostream* out)
{
    *out << "type " << static_cast<int>(value.type()) << " \"" << value.toDisplayText().toStdString() << '"';
}
} // namespace platform::pivot
