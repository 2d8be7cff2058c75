/*
 * Builds and runs the SQL script that moves an order grid into the claims buffer. script reads the
 * goods and quantity fields of each filtered record of the view and skips empty or non-positive
 * quantities. It puts one insert per remaining record between a delete of the user's buffer lines
 * and a commit, procedure call and commit, with quantityLiteral writing the quantities. The whole
 * list is built before execute hands it to ScriptRun, so a bad goods code throws before any line
 * runs.
 */
#include "workspace/ClaimHandOff.h"

#include "data/DataBuffer.h"
#include "data/KorvelFBData.h"
#include "data/ScriptRun.h"
#include "platform/grid/recordsource.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"

#include <QLocale>

namespace ClaimHandOff {

// QString::number ignores the locale, so 2.5 gives "2.5", 3.0 gives "3" and 1e6 gives "1000000".
QString quantityLiteral(double quantity)
{
    // Fixed notation with as few digits as give the value back: no exponent, no grouping.
    return QString::number(quantity, 'f', QLocale::FloatingPointShortest);
}

QStringList script(int userId, int target, const platform::grid::TableView& view, const QString& goodsField,
                   const QString& quantityField)
{
    const QString user = QString::number(userId);
    QStringList lines{QStringLiteral("delete from VC_CLAIM_BUFFER f where f.iduser =") + user +
                      QLatin1Char(';')};
    if (const platform::grid::RecordSource* records = view.recordSource()) {
        const int goods = records->fieldIndex(goodsField);
        const int quantity = records->fieldIndex(quantityField);
        if (goods < 0 || quantity < 0)
            throw platform::AppError(
                QStringLiteral("В таблице нет полей «%1» и «%2»").arg(goodsField, quantityField));
        for (const int record : view.filteredRecords()) {
            const QVariant amount = records->value(record, quantity);
            if (amount.isNull() || !(amount.toDouble() > 0))
                continue;
            const std::optional<QList<int>> id = DataBuffer::idsFromValues({records->value(record, goods)});
            if (!id || id->size() != 1)
                throw platform::AppError(
                    QStringLiteral("Код товара не является целым числом: заявка не сформирована"));
            lines << QStringLiteral("insert into VC_CLAIM_BUFFER values (") + user + QLatin1Char(',') +
                         QString::number(id->front()) + QLatin1Char(',') +
                         quantityLiteral(amount.toDouble()) + QStringLiteral(");");
        }
    }
    // These lines are added even when the view has no record source; the script then only empties
    // the user's buffer and calls the procedure.
    lines << QStringLiteral("Commit;")
          << QStringLiteral("Execute procedure VC_CLAIM_INSERTNEWCLAIM(") + user + QLatin1Char(',') +
                 QString::number(target) + QStringLiteral(");")
          << QStringLiteral("Commit;");
    return lines;
}

void execute(const QStringList& script)
{
    ScriptRun::run(FBDataModul->pFIBScriptForData, script);
}

} // namespace ClaimHandOff
