/*
 * Opens a second query on the given query's connection and transaction and turns its rows into a
 * hash: the first column's integer id maps to the remaining columns as optional strings.
 */
#include "data/IdTexts.h"

#include "platform/dataset/query.h"

namespace IdTexts {

TextsById read(platform::dataset::Query& query, const QString& sql,
               const std::vector<std::pair<QString, QVariant>>& params)
{
    platform::dataset::Query texts(*query.connection());
    texts.setTransaction(query.transaction());
    texts.sql().setText(sql);
    for (const auto& [name, value] : params)
        texts.paramByName(name).setValue(value);
    texts.open();
    TextsById byId;
    byId.reserve(texts.recordCount());
    for (int row = 0; row < texts.recordCount(); ++row) {
        // One slot per column after the id.
        std::vector<std::optional<QString>> values(static_cast<std::size_t>(texts.fieldCount() - 1));
        for (std::size_t k = 0; k < values.size(); ++k)
            if (const QVariant value = texts.field(static_cast<int>(k) + 1).valueAt(row); !value.isNull())
                values[k] = value.toString();
        // A repeated id keeps the texts of its last row, because insert replaces the earlier
        // entry.
        byId.insert(texts.field(0).valueAt(row).toInt(), std::move(values));
    }
    texts.close();
    return byId;
}

} // namespace IdTexts
