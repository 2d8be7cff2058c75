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

void replaceGoodsFromView(const platform::grid::TableView& view, const QString& fieldName, int userId,
                          platform::db::Script* script)
{
    const std::optional<QList<int>> ids = idsFromValues(viewColumnValues(view, fieldName));
    if (!ids)
        throw platform::AppError(QStringLiteral("Коды товаров не являются целыми числами: буфер не изменён"));
    const QStringList lines = replaceSetScript(userId, Goods, *ids);
    if (script != nullptr)
        write(*script, lines);
    else
        write(lines);
}

} // namespace DataBuffer
