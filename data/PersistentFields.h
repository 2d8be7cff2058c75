#pragma once

// The persistent fields of the data modules' datasets, declared in code before a
// dataset first opens, and the few settings every module gives its components.

#include "platform/dataset/field.h"
#include "platform/dataset/query.h"

#include <initializer_list>

class QObject;

namespace PersistentFields {

// The data-access option that makes a read query fetch all its rows on open.
inline const QString fetchAll = QStringLiteral("InterBase.FetchAll=True");

// One persistent field: a data column of the query, or a calculated field that a
// handler fills per record.
struct FieldSpec
{
    const char* name;
    platform::dataset::DataType type;
    int size = 0;
    bool readOnly = false;
    bool fixedLength = false; // a CHAR column
    const char* label = nullptr;
    platform::dataset::FieldKind kind = platform::dataset::FieldKind::Data;
};

// A CHAR column: a text of fixed size, its padding blanks dropped on reading.
inline FieldSpec fixed(const char* name, int size, bool readOnly = false)
{
    return {name, platform::dataset::DataType::String, size, readOnly, true};
}

inline FieldSpec calculated(const char* name, platform::dataset::DataType type, const char* label, int size = 0)
{
    return {name, type, size, false, false, label, platform::dataset::FieldKind::Calculated};
}

platform::dataset::Field& addField(platform::dataset::Query& query, const FieldSpec& spec);
void addFields(platform::dataset::Query& query, std::initializer_list<FieldSpec> specs);

// The component name a test or a form finds the object by.
void name(QObject& object, const char* objectName);

} // namespace PersistentFields
