/*
 * Copies all rows of one dataset into another by column. execute checks both ends and posts
 * pending edits. A closed destination is opened with fields copied from the source when it has
 * none. Each data field of the destination is then mapped to the same-named source column, and the
 * rows are appended column by column through a RowAppender with the destination's controls
 * disabled.
 */
#include "platform/dataset/batchmove.h"

#include "platform/dataset/dataseterror.h"

namespace platform::dataset {

int BatchMove::execute()
{
    // Reset first, so a move that throws reports 0.
    moved_ = 0;
    if (source_ == nullptr || destination_ == nullptr)
        throw DatasetError(QStringLiteral("Для переноса записей не задан источник или приёмник"));
    Dataset& source = *source_;
    Dataset& destination = *destination_;
    if (!source.isActive())
        throw DatasetError(QStringLiteral("Набор данных-источник «%1» закрыт").arg(source.objectName()));
    if (source.isEditing())
        source.post();
    if (!destination.isActive()) {
        std::vector<FieldDef> fields;
        // Only a destination without fields copies the source's; otherwise the list stays empty.
        if (destination.fieldCount() == 0) {
            for (int i = 0; i < source.fieldCount(); ++i) {
                FieldDef def = source.field(i).definition();
                // What the source computed becomes plain data of the destination.
                def.kind = FieldKind::Data;
                def.readOnly = false;
                def.lookupDataset = nullptr;
                fields.push_back(std::move(def));
            }
        }
        destination.openEmpty(fields);
    }
    if (destination.isEditing())
        destination.post();

    std::vector<std::pair<const Column*, int>> mapping; // source column, destination field
    for (int i = 0; i < destination.fieldCount(); ++i) {
        const Field& target = destination.field(i);
        // Only data fields are filled; fields of other kinds stay out of the mapping.
        if (target.kind() != FieldKind::Data)
            continue;
        const Field* from = source.findField(target.name());
        // A missing source field maps to null, so that column gets one null per row.
        mapping.emplace_back(from ? &from->column() : nullptr, i);
    }
    const int rows = source.recordCount();
    destination.disableControls();
    try {
        RowAppender appender(destination);
        appender.reserve(static_cast<std::size_t>(rows));
        for (const auto& [from, target] : mapping) {
            Column& to = appender.column(target);
            if (from == nullptr) {
                for (int row = 0; row < rows; ++row)
                    to.appendNull();
            } else {
                for (int row = 0; row < rows; ++row)
                    to.appendFrom(*from, row);
            }
        }
        appender.finish();
    } catch (...) {
        // Controls are turned back on before the error goes on, just as they are after a success.
        destination.enableControls();
        throw;
    }
    destination.enableControls();
    moved_ = rows;
    return rows;
}

} // namespace platform::dataset
