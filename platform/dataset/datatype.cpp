/*
 * Gives each DataType its Russian name for messages.
 */
#include "platform/dataset/datatype.h"

namespace platform::dataset {

QString dataTypeName(DataType type)
{
    switch (type) {
    case DataType::Int32:
        return QStringLiteral("целое");
    case DataType::Int64:
        return QStringLiteral("целое 64-битное");
    case DataType::Double:
        return QStringLiteral("вещественное");
    case DataType::Money:
        return QStringLiteral("денежное");
    case DataType::Bool:
        return QStringLiteral("логическое");
    case DataType::Date:
        return QStringLiteral("дата");
    case DataType::Time:
        return QStringLiteral("время");
    case DataType::Timestamp:
        return QStringLiteral("дата и время");
    case DataType::String:
        return QStringLiteral("строка");
    case DataType::Blob:
        return QStringLiteral("двоичные данные");
    }
    // Only a value cast into DataType outside its enumerators gets here, and it yields an empty
    // name.
    return {};
}

} // namespace platform::dataset
