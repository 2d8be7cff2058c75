/*
 * Writes the user's data buffer set from a grid view. viewColumnValues reads the shown rows, and
 * viewIds turns them into integer ids or throws the refusal. writeFromView then picks one of three
 * scripts and runs it on the given script component or, without one, through the other write
 * overload.
 */
#include "kit/ViewGoodsBuffer.h"

#include "data/DataBuffer.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"

namespace DataBuffer {

QVariantList viewColumnValues(const platform::grid::TableView& view, const QString& fieldName)
{
    QVariantList values;
    for (int row = 0; row < view.rowCount(); ++row)
        if (view.isDataRow(row))
            values.append(view.rowValue(row, fieldName));
    return values;
}

QList<int> viewIds(const platform::grid::TableView& view, const QString& fieldName, const QString& refusal)
{
    // idsFromValues gives no list when a value is not an integer id, so nothing is written in that
    // case.
    std::optional<QList<int>> ids = idsFromValues(viewColumnValues(view, fieldName));
    if (!ids)
        throw platform::AppError(refusal);
    return *std::move(ids);
}

QString goodsIdsRefusal()
{
    return QStringLiteral("Коды товаров не являются целыми числами: буфер не изменён");
}

void writeFromView(const platform::grid::TableView& view, const QString& fieldName, const ViewWrite& how)
{
    const QList<int> ids = viewIds(view, fieldName, how.refusal);
    QStringList lines;
    switch (how.script) {
    case SetScript::ReplaceSet:
        lines = replaceSetScript(how.userId, how.kind, ids);
        break;
    case SetScript::PlainInsert:
        lines = plainInsertScript(how.userId, ids);
        break;
    case SetScript::Staged:
        lines = stagedScript(how.userId, how.kind, ids);
        break;
    }
    // A null component sends the lines through the write overload that takes none.
    if (how.component != nullptr)
        write(*how.component, lines);
    else
        write(lines);
}

void replaceGoodsFromView(const platform::grid::TableView& view, const QString& fieldName, int userId,
                          platform::db::Script* script)
{
    // Fills in Goods as the kind and the replace-set script, and keeps ViewWrite's default
    // refusal.
    writeFromView(view, fieldName, {userId, Goods, SetScript::ReplaceSet, script});
}

} // namespace DataBuffer
