#pragma once

#include "platform/dataset/column.h"
#include "platform/dataset/periodloader.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The texts a loader puts into the rows of a split load's parts by the ids the rows
// carry (a goods item's name and groups, a place's name), read once per load from
// a few thousand rows instead of being joined to every row in the engine.
namespace IdTexts {

// Texts by the id they belong to, in the order of the columns they go into; a text
// the database holds as NULL stays NULL.
using TextsById = QHash<qint32, std::vector<std::optional<QString>>>;

// The rows of `sql` in the query's transaction: the id first, then its texts.
TextsById read(platform::dataset::Query& query, const QString& sql,
               const std::vector<std::pair<QString, QVariant>>& params = {});

// The ids of an integer column, as put() reads them.
inline auto idsIn(const platform::dataset::Column& ids)
{
    return
        [&ids](int row) { return ids.isNull(row) ? std::nullopt : std::optional<qint32>(ids.int32At(row)); };
}

// Replaces the part's columns `fields` with the texts of each row's id (`idOf(row)`,
// none for a row without one): each id's texts enter the new columns' dictionaries
// once, and its rows get their codes. A row whose id has no texts gets NULLs.
template <class IdOf>
void put(platform::dataset::LoadedPart& part, const IdOf& idOf, const TextsById& texts,
         std::span<const QString> fields)
{
    using platform::dataset::Column;
    constexpr std::int32_t noText = -1;
    const int rows = part.rowCount();
    std::vector<Column> filled;
    for (const QString& field : fields) {
        filled.emplace_back(part.column(field).type());
        filled.back().reserve(static_cast<std::size_t>(rows));
    }
    const std::vector<std::int32_t> none(fields.size(), noText);
    QHash<qint32, std::vector<std::int32_t>> codesOf;
    codesOf.reserve(texts.size());
    for (int row = 0; row < rows; ++row) {
        const std::vector<std::int32_t>* codes = &none;
        if (const std::optional<qint32> id = idOf(row)) {
            auto known = codesOf.constFind(*id);
            if (known == codesOf.cend()) {
                std::vector<std::int32_t> made = none;
                if (const auto text = texts.constFind(*id); text != texts.cend())
                    for (std::size_t k = 0; k < made.size() && k < text->size(); ++k)
                        if ((*text)[k])
                            made[k] = filled[k].internText(*(*text)[k]);
                known = codesOf.insert(*id, std::move(made));
            }
            codes = &*known;
        }
        for (std::size_t k = 0; k < filled.size(); ++k) {
            if ((*codes)[k] == noText)
                filled[k].appendNull();
            else
                filled[k].appendRaw((*codes)[k]);
        }
    }
    for (std::size_t k = 0; k < filled.size(); ++k)
        part.column(fields[k]) = std::move(filled[k]);
}

} // namespace IdTexts
