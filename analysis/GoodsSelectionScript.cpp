/*
 * Turns the selection window's list into its database script. modeFor picks the procedure's mode
 * or rules out sending anything, entriesFromValues checks every row's id and kind as integers, and
 * script writes the statements with priceLiteral rendering both bounds. A failure in any single
 * row yields no entries at all, so a script is only ever built from a whole list.
 */
#include "analysis/GoodsSelectionScript.h"

#include "data/DataBuffer.h"
#include "platform/ui/apperror.h"

#include <QLocale>
#include <cmath>

namespace GoodsSelectionScript {

std::optional<Mode> modeFor(bool listEmpty, bool byPrice, Command command)
{
    // An empty list is sent only with the price range of all; otherwise there is nothing to send.
    if (listEmpty)
        return byPrice ? std::optional(PriceRangeOfAll) : std::nullopt;
    if (byPrice)
        return PriceRangeOfList;
    return command == Command::NewSet ? NewSet : AddToSet;
}

std::optional<QList<Entry>> entriesFromValues(const QVariantList& ids, const QVariantList& types)
{
    // Columns of different lengths cannot be paired row by row, so the whole list is refused.
    if (ids.size() != types.size())
        return std::nullopt;
    QList<Entry> entries;
    entries.reserve(ids.size());
    for (qsizetype row = 0; row < ids.size(); ++row) {
        // The buffer's check skips empty values, so a row is whole only when both come back.
        const std::optional<QList<int>> pair = DataBuffer::idsFromValues({ids[row], types[row]});
        if (!pair || pair->size() != 2)
            return std::nullopt;
        entries.append({pair->at(0), pair->at(1)});
    }
    return entries;
}

QString priceLiteral(double price)
{
    if (!std::isfinite(price))
        throw platform::AppError(QStringLiteral("Граница цены не является числом"));
    // Shortest digits that read back as the value, never in exponent form.
    const QString text = QString::number(price, 'f', QLocale::FloatingPointShortest);
    // Negative zero prints as "-0" and is sent as "0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QStringList script(const QList<Entry>& entries, double priceFrom, double priceTo, int userId, Mode mode)
{
    const QString from = priceLiteral(priceFrom);
    const QString to = priceLiteral(priceTo);
    QStringList lines;
    // Eight fixed statements surround one insert per entry.
    lines.reserve(entries.size() + 8);
    lines << QStringLiteral("delete from WARK_TMP_GWARES;");
    for (const Entry& entry : entries)
        lines << QStringLiteral("Insert into WARK_TMP_GWARES values (%1,%2);").arg(entry.id).arg(entry.type);
    lines << QStringLiteral("commit;") << QStringLiteral("execute procedure WORK_TMP_GWARES(%1);").arg(userId)
          << QStringLiteral("commit;")
          << QStringLiteral("execute procedure HELP_CALC_PROC_2(%1,%2,%3,%4);")
                 .arg(from, to, QString::number(userId), QString::number(int(mode)))
          << QStringLiteral("delete from WARK_TMP_GWARES;") << QStringLiteral("delete from bufferdatad;")
          << QStringLiteral("commit;");
    return lines;
}

} // namespace GoodsSelectionScript
