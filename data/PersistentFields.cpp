/*
 * Turns FieldSpec values into a query's persistent fields and names components: addFields passes
 * each spec, in list order, to addField, which copies it into a FieldDef and adds that to the
 * query.
 */
#include "data/PersistentFields.h"

#include <QObject>

namespace PersistentFields {

platform::dataset::Field& addField(platform::dataset::Query& query, const FieldSpec& spec)
{
    platform::dataset::FieldDef def;
    def.name = QString::fromLatin1(spec.name);
    def.type = spec.type;
    def.size = spec.size;
    def.kind = spec.kind;
    def.fixedLength = spec.fixedLength;
    def.readOnly = spec.readOnly;
    // A null label leaves the definition's own display label; a given one is read as UTF-8, while
    // field and object names are read as Latin-1.
    if (spec.label)
        def.displayLabel = QString::fromUtf8(spec.label);
    return query.addField(def);
}

void addFields(platform::dataset::Query& query, std::initializer_list<FieldSpec> specs)
{
    for (const FieldSpec& spec : specs)
        addField(query, spec);
}

void name(QObject& object, const char* objectName)
{
    object.setObjectName(QString::fromLatin1(objectName));
}

} // namespace PersistentFields
