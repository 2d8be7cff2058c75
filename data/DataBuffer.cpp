/*
 * Builds the SQL scripts that replace a user's id set of one object kind in BUFFERDATA, and runs
 * them through ScriptRun. Grid values first pass through idsFromValues, which turns them into ints
 * and rejects the whole column when one value is not an integer, so the scripts only ever format
 * numeric literals. Each of the three script builders starts by deleting the user's rows of the
 * kind and ends with a commit. write then hands the lines to ScriptRun::run on a given or shared
 * script component.
 */
#include "data/DataBuffer.h"

#include "data/KorvelFBData.h"
#include "data/ScriptRun.h"
#include "platform/db/script.h"
#include "platform/db/transaction.h"
#include "platform/ui/apperror.h"
#include "platform/ui/loadwait.h"
#include "platform/ui/waitcursor.h"

#include <QApplication>

#include <QMetaType>
#include <limits>

namespace DataBuffer {

namespace {

// An integer value of a grid cell, or none when the value is not one.
std::optional<int> integerId(const QVariant& value)
{
    // Only integral types and texts of decimal digits can set ok; doubles, bools, dates and other
    // types fall to default, leaving ok false and giving no id.
    bool ok = false;
    qlonglong id = 0;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        id = value.toLongLong(&ok);
        break;
    case QMetaType::ULong:
    // Huge unsigned values are refused here, because casting them to qlonglong could wrap: 2^64-1
    // would become -1 and pass the range check below.
    case QMetaType::ULongLong: {
        const qulonglong unsignedId = value.toULongLong(&ok);
        ok = ok && unsignedId <= qulonglong(std::numeric_limits<int>::max());
        id = qlonglong(unsignedId);
        break;
    }
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        // Accepts an optional leading minus followed by at least one ASCII digit. "-" alone, "+5",
        // "1e3" and "12.0" all fail, so toLongLong never parses them.
        static const auto digitsOnly = [](const QString& s) {
            qsizetype i = s.startsWith(QLatin1Char('-')) ? 1 : 0;
            if (i == s.size())
                return false;
            for (; i < s.size(); ++i)
                if (s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9'))
                    return false;
            return true;
        };
        if (digitsOnly(text))
            id = text.toLongLong(&ok);
        break;
    }
    default:
        break;
    }
    // toLongLong leaves ok false on overflow, and the range check drops what does not fit an int:
    // "3000000000" gives none.
    if (!ok || id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(id);
}

bool isEmptyValue(const QVariant& value)
{
    // Invalid values, nulls and whitespace-only texts count as empty; the caller skips them
    // instead of rejecting the column.
    if (!value.isValid() || value.isNull())
        return true;
    return value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty();
}

QString deleteSet(const char* table, int userId, int kind)
{
    // The table name is one of this file's fixed literals, and userId and kind are ints, so the
    // delete carries only numeric literals.
    return QStringLiteral("delete from %1 f where f.AOBJECT = %2 and f.userid =%3;")
        .arg(QLatin1String(table))
        .arg(kind)
        .arg(userId);
}

} // namespace

std::optional<QList<int>> idsFromValues(const QVariantList& values)
{
    QList<int> ids;
    ids.reserve(values.size());
    for (const QVariant& value : values) {
        if (isEmptyValue(value))
            continue;
        const std::optional<int> id = integerId(value);
        // One bad value discards every id collected so far: {5, "x", 7} gives nullopt, while {5,
        // "", 7} gives {5, 7}.
        if (!id)
            return std::nullopt;
        ids.append(*id);
    }
    return ids;
}

QStringList replaceSetScript(int userId, int kind, const QList<int>& ids, FirstCommit firstCommit)
{
    QStringList lines;
    lines.reserve(ids.size() + 3);
    // This commit ends the delete before the writes begin; FirstCommit only chooses how it is
    // spelt.
    lines << deleteSet("BUFFERDATA", userId, kind)
          << (firstCommit == FirstCommit::Lower ? QStringLiteral("commit;") : QStringLiteral("Commit;"));
    for (int id : ids)
        lines << QStringLiteral("Update OR INSERT into BUFFERDATA values (%1,%2,%3) MATCHING (USERID, AOBJECT, AID);")
                     .arg(userId)
                     .arg(kind)
                     .arg(id);
    lines << QStringLiteral("Commit;");
    return lines;
}

QStringList plainInsertScript(int userId, const QList<int>& ids)
{
    QStringList lines;
    lines.reserve(ids.size() + 2);
    lines << deleteSet("BUFFERDATA", userId, Goods);
    // Non-positive ids are dropped, and the kind is always Goods (4), both in the delete and in
    // each insert. Without MATCHING, a repeated id inserts a repeated row.
    for (int id : ids)
        if (id > 0)
            lines << QStringLiteral("insert into BUFFERDATA values (%1,4,%2);").arg(userId).arg(id);
    lines << QStringLiteral("Commit;");
    return lines;
}

QStringList stagedScript(int userId, int kind, const QList<int>& ids)
{
    QStringList lines;
    lines.reserve(ids.size() + 8);
    // The staging rows are cleared before the inserts, so the select distinct below only sees this
    // run's ids.
    lines << deleteSet("BUFFERDATA", userId, kind) << deleteSet("BUFFERDATAD", userId, kind)
          << QStringLiteral("commit;");
    for (int id : ids)
        lines << QStringLiteral("insert into BUFFERDATAD values (%1,%2,%3);").arg(userId).arg(kind).arg(id);
    // select distinct collapses repeats during the copy into bufferdata: ids {3, 3, 8} leave rows
    // 3 and 8. The staging rows are then deleted and committed again.
    lines << QStringLiteral("Commit;")
          << QStringLiteral("insert into bufferdata select distinct * from bufferdatad b where b.userid=%1 "
                            "and b.aobject=%2;")
                 .arg(userId)
                 .arg(kind)
          << QStringLiteral("Commit;") << deleteSet("BUFFERDATAD", userId, kind) << QStringLiteral("commit;");
    return lines;
}

QString readerJoin(const QString& goodsColumn, int userId)
{
    // The appended text brings its own where clause, so the loader's select must not already end
    // in one; goodsColumn is inserted into the SQL as given.
    return QStringLiteral(" inner join BUFFERDATA bf on bf.AID=%1 where bf.AOBJECT=4 and bf.userid=%2")
        .arg(goodsColumn)
        .arg(userId);
}

void write(platform::db::Script& script, const QStringList& lines)
{
    ScriptRun::run(script, lines, QStringLiteral("Запись в буфер данных прервана"));
}

void write(const QStringList& lines)
{
    // Dereferences FBDataModul, so the lookup data module must exist before this is called.
    write(FBDataModul->pFIBScriptForData, lines);
}

} // namespace DataBuffer
