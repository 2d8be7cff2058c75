#pragma once

// What the tests of the combined-data and category analysis windows share: the
// program started and logged in on a copy of the fixture, extra goods items with
// stock runs of their own, the user's goods set, and reading cells of a cross-tab.

#include "platform/db/param.h"
#include "platform/pivot/pivotengine.h"
#include "tests/workspace/programfixture.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace metricwindow {

namespace pv = platform::pivot;

inline QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// One stock run of WARESOST: money per day, sales on its first day.
struct Run
{
    int wares;
    int place;
    const char* begin;
    const char* end;
    double money;
    double saleCost = 0;
    double saleRevenue = 0;
};

// The runs of two goods items added to the fixture at shops 1 and 2 (places 2, 3),
// firm 1, in January and February 2024 (before anything of the fixture happens):
// - 99 "Тестовый товар 99": January 1-31, cost 100, revenue 150, stock summed over the
//   days 3100, 100 on the first day and 120 on the last; February 1-29, cost 80,
//   revenue 130, stock 2900, 110 on the first day, 90 on the last;
// - 98 "Тестовый товар 98": stock of 500 every day, nothing sold.
inline const Run kExampleRuns[] = {
    {99, 2, "2024-01-01", "2024-01-01", 100, 100, 150},
    {99, 2, "2024-01-02", "2024-01-29", 100},
    {99, 2, "2024-01-30", "2024-01-30", 80},
    {99, 2, "2024-01-31", "2024-01-31", 120},
    {99, 2, "2024-02-01", "2024-02-01", 110, 80, 130},
    {99, 2, "2024-02-02", "2024-02-28", 100},
    {99, 2, "2024-02-29", "2024-02-29", 90},
    {98, 3, "2024-01-01", "2024-02-29", 500},
};

inline QString exampleGoodsScript()
{
    QString sql = QStringLiteral(
        "insert into LISTWARES (ID, NAME, CODEWARES, EANCODE, WARESGROUP, EDIZ) values "
        "(99, 'Тестовый товар 99', 'Т-099', '', 111, 'шт');\n"
        "insert into LISTWARES (ID, NAME, CODEWARES, EANCODE, WARESGROUP, EDIZ) values "
        "(98, 'Тестовый товар 98', 'Т-098', '', 221, 'шт');\n");
    for (const Run& r : kExampleRuns)
        sql += QStringLiteral("insert into WARESOST (IDWARES, IDPLACE, FIRM, DATEBEGIN, DATEEND, QUANTITY, MONEY, "
                              "SALEQUANTITY, SALECOST, SALEREVENUE) values (%1, %2, 1, '%3', '%4', %5, %6, %7, "
                              "%8, %9);\n")
                   .arg(r.wares)
                   .arg(r.place)
                   .arg(QLatin1String(r.begin), QLatin1String(r.end))
                   .arg(r.money / 10)
                   .arg(r.money)
                   .arg(r.saleCost > 0 ? 1 : 0)
                   .arg(r.saleCost)
                   .arg(r.saleRevenue);
    sql += QStringLiteral("commit;\n");
    return sql;
}

// The program on the fixture, logged in, with the two goods items above.
class MetricWindowTest : public support::ProgramTest
{
protected:
    void startLoggedIn()
    {
        run(exampleGoodsScript());
        start();
        login();
        ASSERT_GT(KorvelGlobalVar::UserId, 0);
    }

    // The user's goods set of the data buffer.
    void buffer(const QList<int>& goods)
    {
        QString sql = QStringLiteral("delete from BUFFERDATA where USERID = %1 and AOBJECT = 4;\n")
                          .arg(KorvelGlobalVar::UserId);
        for (int id : goods)
            sql += QStringLiteral("insert into BUFFERDATA (USERID, AOBJECT, AID) values (%1, 4, %2);\n")
                       .arg(KorvelGlobalVar::UserId)
                       .arg(id);
        run(sql + QStringLiteral("commit;\n"));
    }
};

inline QDate dateOf(const platform::db::Param& param)
{
    platform::db::Param known(QStringLiteral("known"));
    known.setDate(QDate(2024, 2, 19));
    return QDate(2024, 2, 19).addDays(static_cast<qint64>(param.iscDate()) - known.iscDate());
}

// The child group of `parent` with the value, or none.
inline const pv::PivotGroupItem* group(const pv::PivotGroupItem& parent, const pv::PivotValue& value)
{
    for (int i = 0; i < parent.childCount(); ++i) {
        if (!parent.child(i)->isOthers() && parent.child(i)->value() == value)
            return parent.child(i);
    }
    return nullptr;
}

inline const pv::PivotGroupItem* others(const pv::PivotGroupItem& parent)
{
    for (int i = 0; i < parent.childCount(); ++i) {
        if (parent.child(i)->isOthers())
            return parent.child(i);
    }
    return nullptr;
}

// The summary of a shown data field in the cell of a row and a column group (the roots
// for none).
inline pv::PivotValue cell(const pv::PivotEngine& engine, const pv::PivotField* data,
                           const pv::PivotGroupItem* row = nullptr, const pv::PivotGroupItem* column = nullptr)
{
    const pv::PivotCrossCell at(&engine, row ? row : &engine.rowRoot(), column ? column : &engine.columnRoot());
    const std::vector<pv::PivotField*>& fields = engine.dataFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i] == data)
            return engine.cellSummary(at, static_cast<int>(i));
    }
    ADD_FAILURE() << "not a shown data field: " << data->caption().toStdString();
    return {};
}

// Texts of the groups under a parent, in display order.
inline QStringList groupTexts(const pv::PivotGroupItem& parent)
{
    QStringList texts;
    for (int i = 0; i < parent.childCount(); ++i)
        texts << parent.child(i)->displayText();
    return texts;
}

inline QStringList captions(const std::vector<pv::PivotField*>& fields)
{
    QStringList list;
    for (const pv::PivotField* f : fields)
        list << f->caption();
    return list;
}

// A python snippet's printed JSON, given the file as its argument.
inline QJsonArray python(const QString& code, const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), code, path});
    process.waitForFinished(30000);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).array();
}

// The texts of every cell of a workbook's first sheet, row by row.
inline QJsonArray readXls(const QString& path)
{
    return python(QStringLiteral("import sys, json, xlrd\n"
                                 "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                 "print(json.dumps([[str(c.value) for c in s.row(r)] for r in range(s.nrows)]))"),
                  path);
}
inline QJsonArray readXlsx(const QString& path)
{
    return python(QStringLiteral("import sys, json, openpyxl\n"
                                 "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                 "print(json.dumps([[('' if v is None else str(v)) for v in r] "
                                 "for r in ws.iter_rows(values_only=True)]))"),
                  path);
}

inline bool holds(const QJsonArray& rows, const QString& text)
{
    for (const QJsonValue& row : rows) {
        for (const QJsonValue& value : row.toArray()) {
            if (value.toString() == text)
                return true;
        }
    }
    return false;
}

} // namespace metricwindow
