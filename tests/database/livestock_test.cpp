// The stock table on a database that is written every day: a generated chain gets
// a day of documents and a few corrections, and every procedure over WARESOST then
// gives what the documents alone give (recomputed here by plain SQL over LISTDOCS)
// and what a full rebuild of the stock table gives.
#include "database/databasebuilder.h"
#include "platform/db/connection.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace {

namespace db = platform::db;

// A decimal text of the engine ("-12.3400") as a count of its last digit.
int64_t scaled(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char('.'));
    return digits.toLongLong();
}

// A count of 10^-scale as the engine writes a NUMERIC of that scale.
QString decimal(int64_t value, int scale)
{
    const bool negative = value < 0;
    const uint64_t magnitude = negative ? uint64_t(-value) : uint64_t(value);
    QString digits = QString::number(magnitude).rightJustified(scale + 1, QLatin1Char('0'));
    digits.insert(digits.size() - scale, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

// A sum at scale 7 rounded to scale 4, halves away from zero as the engine casts.
int64_t toScale4(int64_t scale7)
{
    return scale7 >= 0 ? (scale7 + 500) / 1000 : -((-scale7 + 500) / 1000);
}

// One day of one goods item, place and firm, from the documents up to that day.
struct Day
{
    int64_t quantity = 0;   // end-of-day stock, scale 3
    int64_t money = 0;      // its value at cost, scale 4
    int64_t saleQuantity = 0, saleCost7 = 0, revenue = 0;
    int64_t supplyQuantity = 0, supplyCost7 = 0;
    int movements = 0;      // lines of the day
};

using Key = std::tuple<int, int, int>; // goods item, place, firm
using Days = std::map<Key, std::map<QDate, Day>>;

class LiveStockTest : public ::testing::Test
{
protected:
    // The chain is generated once; each test writes into a copy of its own.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        chain = dir->filePath(QStringLiteral("chain.fdb"));
        database::DatabaseBuilder builder(database::DatabaseFolder::locate());
        builder.setForcedWrites(false);
        builder.create(chain);
        builder.seedDemo(chain, 0.01, database::DatabaseBuilder::defaultSeed, QDate(2025, 12, 31));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    void SetUp() override
    {
        const QString path = dir->filePath(
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".fdb");
        ASSERT_TRUE(QFile::copy(chain, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        database::configureEmbedded(connection, path);
    }
    void TearDown() override { connection.close(); }

    // Every row of a select, its columns joined by "|", in the order they come.
    QStringList rows(const QString& sql)
    {
        db::Transaction transaction(connection);
        db::Statement statement(connection, transaction);
        statement.setSql(sql);
        statement.open();
        QStringList out;
        while (statement.fetch()) {
            QStringList columns;
            for (int i = 0; i < statement.columnCount(); ++i)
                columns << (statement.isNull(i) ? QStringLiteral("<null>") : statement.string(i));
            out << columns.join(QLatin1Char('|'));
        }
        statement.close();
        transaction.commit();
        return out;
    }
    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }
    int integer(const QString& sql)
    {
        const QStringList r = rows(sql);
        return r.isEmpty() ? 0 : r.first().toInt();
    }

    void runInOneTransaction(const QString& script)
    {
        db::Transaction transaction(connection);
        db::Script s(connection, transaction);
        s.setText(script);
        s.execute();
        transaction.commit();
    }

    // The end-of-day stock, sales and supplies of every goods item, place and firm on
    // every day from `from` to `to` that follows its first movement: plain sums over
    // the lines up to each day.
    Days daysFromDocuments(QDate from, QDate to)
    {
        const QStringList lines = rows(QStringLiteral(R"(
            with recursive days (d) as (
                select cast('%1' as date) from rdb$database
                union all select d + 1 from days where d < '%2')
            select l.IDWARES, l.IDPLACE, l.FIRM, days.d,
                   cast(sum(t.STOCKSIGN * l.QUANTITY) as numeric(18,3)),
                   cast(sum(t.STOCKSIGN * l.QUANTITY * l.SELFPRICE) as numeric(18,4)),
                   cast(sum(iif(l."DATE" = days.d and l."TYPE" = 2, l.QUANTITY, 0)) as numeric(18,3)),
                   cast(sum(iif(l."DATE" = days.d and l."TYPE" = 2, l.QUANTITY * l.SELFPRICE, 0)) as numeric(18,7)),
                   cast(sum(iif(l."DATE" = days.d and l."TYPE" = 2, l."SUM", 0)) as numeric(18,4)),
                   cast(sum(iif(l."DATE" = days.d and l."TYPE" in (1, 4), l.QUANTITY, 0)) as numeric(18,3)),
                   cast(sum(iif(l."DATE" = days.d and l."TYPE" in (1, 4), l.QUANTITY * l.SELFPRICE, 0))
                        as numeric(18,7)),
                   count(iif(l."DATE" = days.d, 1, null))
            from days
            join LISTDOCS l on l."DATE" <= days.d
            join TYPEDOCS t on t.ID = l."TYPE"
            group by 1, 2, 3, 4)")
                                           .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)));
        Days days;
        for (const QString& line : lines) {
            const QStringList c = line.split(QLatin1Char('|'));
            Day d;
            d.quantity = scaled(c[4]);
            d.money = scaled(c[5]);
            d.saleQuantity = scaled(c[6]);
            d.saleCost7 = scaled(c[7]);
            d.revenue = scaled(c[8]);
            d.supplyQuantity = scaled(c[9]);
            d.supplyCost7 = scaled(c[10]);
            d.movements = c[11].toInt();
            days[{c[0].toInt(), c[1].toInt(), c[2].toInt()}][QDate::fromString(c[3], Qt::ISODate)] = d;
        }
        return days;
    }

    static QTemporaryDir* dir;
    static QString chain;
    db::Connection connection;
};

QTemporaryDir* LiveStockTest::dir = nullptr;
QString LiveStockTest::chain;

// The monthly records of CHOICE_DATA_FS4M as the days give them, each with the
// place's and the firm's id in front (the category records name them instead).
QStringList monthlyRecords(const Days& days, QDate from, QDate to, const std::map<int, QString>& placeName,
                           const std::map<int, QString>& firmName, bool names)
{
    struct Month
    {
        QDate first, last;
        int64_t stockMoney = 0, stockQuantity = 0, firstMoney = 0, firstQuantity = 0, lastMoney = 0,
                lastQuantity = 0, saleCost7 = 0, saleQuantity = 0, revenue = 0;
        int daysWithStock = 0;
    };
    std::map<std::tuple<int, int, int, int, int>, Month> months;
    for (const auto& [key, byDay] : days)
        for (const auto& [day, d] : byDay) {
            if (day < from || day > to)
                continue;
            const auto& [wares, place, firm] = key;
            Month& m = months[{wares, place, firm, day.year(), day.month()}];
            if (!m.first.isValid()) {
                m.first = std::max(QDate(day.year(), day.month(), 1), from);
                m.last = std::min(QDate(day.year(), day.month(), day.daysInMonth()), to);
            }
            m.stockMoney += d.money;
            m.stockQuantity += d.quantity;
            m.daysWithStock += d.quantity > 0;
            m.saleCost7 += d.saleCost7;
            m.saleQuantity += d.saleQuantity;
            m.revenue += d.revenue;
            if (day == m.first)
                m.firstMoney = d.money, m.firstQuantity = d.quantity;
            if (day == m.last)
                m.lastMoney = d.money, m.lastQuantity = d.quantity;
        }
    QStringList out;
    for (const auto& [key, m] : months) {
        const auto& [wares, place, firm, year, month] = key;
        if (m.daysWithStock == 0 && m.stockMoney == 0 && m.saleQuantity == 0 && m.revenue == 0)
            continue;
        out << QStringList{QString::number(wares),
                           names ? placeName.at(place) : QString::number(place),
                           names ? firmName.at(firm) : QString::number(firm),
                           QString::number(year),
                           QString::number(month),
                           m.first.toString(Qt::ISODate),
                           m.last.toString(Qt::ISODate),
                           decimal(toScale4(m.saleCost7), 4),
                           decimal(m.saleQuantity, 3),
                           decimal(m.stockMoney, 4),
                           decimal(m.stockQuantity, 3),
                           decimal(m.firstMoney, 4),
                           decimal(m.firstQuantity, 3),
                           decimal(m.lastMoney, 4),
                           decimal(m.lastQuantity, 3),
                           QString::number(m.daysWithStock),
                           decimal(m.revenue, 4)}
                   .join(QLatin1Char('|'));
    }
    return out;
}

const char* const monthColumns =
    "OUTFIRSTDAYOFMONTH, OUTLASTDAYOFMONTH, OUTBYSUMOFMONTHMONEY, OUTBYSUMOFMONTHQUANTITY, "
    "OUTOSTSUMOFMONTHMONEY, OUTOSTSUMOFMONTHQUANTITY, OUTOSTFIRSTOFMONTHMONEY, OUTOSTFIRSTOFMONTHQUANTITY, "
    "OUTOSTLASTOFMONTHMONEY, OUTOSTLASTOFMONTHQUANTITY, OUTCOUNTOST, OUTSUMR";

// The day's documents of a chain and the corrections of earlier days, written in
// one transaction as a loader would write them: every kind of line on a new day,
// lines on days and at places where the goods item had no movement, a corrected
// quantity, deleted lines and lines moved to another day, place and goods item.
QString dayOfDocuments(const std::function<int(const QString&)>& integer)
{
    const int warehouse = 1;
    const int shop = integer("select min(ID) from LISTPLACE where STATUSPLACE = 'S'");
    const int otherShop = integer(QStringLiteral("select max(ID) from LISTPLACE where STATUSPLACE = 'S' and ID <> %1")
                                      .arg(shop));
    const int firm = integer(QStringLiteral("select first 1 FIRM from LISTDOCS where IDPLACE = %1").arg(shop));
    const int supplier = integer("select min(ID) from LISTCLIENT where \"TYPE\" = 2");
    // Goods the shop sold in December, and one it never had.
    const int sold = integer(QStringLiteral("select first 1 IDWARES from LISTDOCS where IDPLACE = %1 and FIRM = %2 "
                                            "and \"TYPE\" = 2 and \"DATE\" >= '2025-12-01' group by IDWARES "
                                            "order by count(*) desc")
                                 .arg(shop)
                                 .arg(firm));
    // A goods item new to the chain, received on the new day.
    const int newAtShop = integer("select max(ID) + 1 from LISTWARES");
    const int newGroup = integer("select min(WARESGROUP) from LISTWARES");
    // Lines in December, each another one: alone on their day, among others, and one
    // whose next day has no movement of its goods item at its place.
    QStringList taken{QStringLiteral("0")};
    const auto pick = [&](const char* aggregate, int type, const QString& condition) {
        const int id = integer(QStringLiteral("select %1(d.ID) from LISTDOCS d where d.\"DATE\" between '2025-12-02' "
                                              "and '2025-12-20' and d.\"TYPE\" = %2 and d.ID not in (%3) and %4")
                                   .arg(QLatin1String(aggregate))
                                   .arg(type)
                                   .arg(taken.join(QStringLiteral(", ")), condition));
        taken << QString::number(id);
        return id;
    };
    const QString sameKey = QStringLiteral("e.IDWARES = d.IDWARES and e.IDPLACE = d.IDPLACE and e.FIRM = d.FIRM");
    const QString linesOfItsDay =
        QStringLiteral("(select count(*) from LISTDOCS e where %1 and e.\"DATE\" = d.\"DATE\")").arg(sameKey);
    const int alone = pick("min", 2, linesOfItsDay + QStringLiteral(" = 1"));
    const int amongOthers = pick("min", 2, linesOfItsDay + QStringLiteral(" > 2"));
    const int corrected = pick("max", 2, linesOfItsDay + QStringLiteral(" > 1"));
    const int movedDay = pick(
        "max", 2,
        QStringLiteral("not exists (select 1 from LISTDOCS e where %1 and e.\"DATE\" = d.\"DATE\" + 1)").arg(sameKey));
    const int movedPlace = pick("min", 2, QStringLiteral("d.\"DATE\" = '2025-12-15' and d.IDPLACE = %1").arg(shop));
    const int movedGoods = pick("max", 1, QStringLiteral("d.\"DATE\" = '2025-12-16'"));
    int what = 0;
    for (int id : {shop, otherShop, firm, supplier, sold, newAtShop, newGroup, alone, amongOthers,
                   corrected, movedDay, movedPlace, movedGoods}) {
        EXPECT_GT(id, 0) << "the generated chain lacks what the day needs: " << what;
        ++what;
    }

    const QString line = QStringLiteral(
        "insert into LISTDOCS (\"DATE\", \"TIME\", NUMBER, \"TYPE\", IDWARES, IDPLACE, FIRM, CLIENT, QUANTITY, "
        "PRICE, DISCONT, \"SUM\", SELFPRICE) values ('%1', '10:00:00', '%2', %3, %4, %5, %6, %7, %8, %9, 0, %10, "
        "%11);\n");
    const auto add = [&](const char* day, const char* number, int type, int wares, int place, const QString& client,
                         const char* quantity, const char* price, const char* sum, const char* cost) {
        return line.arg(QLatin1String(day), QLatin1String(number))
            .arg(type)
            .arg(wares)
            .arg(place)
            .arg(firm)
            .arg(client, QLatin1String(quantity), QLatin1String(price), QLatin1String(sum), QLatin1String(cost));
    };
    const QString none = QStringLiteral("NULL");
    const QString buyer = QStringLiteral("1");
    const QString seller = QString::number(supplier);
    QString script = QStringLiteral("insert into LISTWARES (ID, NAME, WARESGROUP) values (%1, 'Новинка', %2);\n")
                         .arg(newAtShop)
                         .arg(newGroup);
    // The new day: a receipt, its transfer to the shop, cheques, a return and a write-off.
    script += add("2026-01-02", "П-1", 1, sold, warehouse, seller, "48", "41.1234", "1973.9232", "41.1234");
    script += add("2026-01-02", "П-1", 1, newAtShop, warehouse, seller, "12.5", "99.99", "1249.875", "99.99");
    script += add("2026-01-02", "Т-1", 3, sold, warehouse, none, "24", "41.1234", "986.9616", "41.1234");
    script += add("2026-01-02", "Т-1", 4, sold, shop, none, "24", "41.1234", "986.9616", "41.1234");
    script += add("2026-01-02", "Т-2", 3, newAtShop, warehouse, none, "2.25", "99.99", "224.9775", "99.99");
    script += add("2026-01-02", "Т-2", 4, newAtShop, shop, none, "2.25", "99.99", "224.9775", "99.99");
    script += add("2026-01-02", "Ч-1", 2, sold, shop, buyer, "2", "59.99", "119.98", "43.3333");
    script += add("2026-01-02", "Ч-2", 2, sold, shop, buyer, "1", "59.99", "59.99", "43.3333");
    script += add("2026-01-02", "Ч-2", 2, newAtShop, shop, buyer, "0.75", "149.99", "112.4925", "99.99");
    script += add("2026-01-02", "В-1", 5, sold, warehouse, seller, "6", "41.1234", "246.7404", "41.1234");
    script += add("2026-01-02", "С-1", 6, sold, shop, none, "1", "43.3333", "43.3333", "43.3333");
    // Late documents of earlier days: a transfer in before the new goods item's first
    // movement at the shop, and a late cheque of 28.12.
    script += add("2025-12-01", "Т-3", 4, newAtShop, shop, none, "3", "77.7777", "233.3331", "77.7777");
    script += add("2025-12-28", "Ч-3", 2, sold, shop, buyer, "1", "59.99", "59.99", "43.3333");
    // Corrections of earlier days.
    script += QStringLiteral("update LISTDOCS set QUANTITY = QUANTITY + 1.5, \"SUM\" = \"SUM\" + 12.34 "
                             "where ID = %1;\n")
                  .arg(corrected);
    script += QStringLiteral("delete from LISTDOCS where ID in (%1, %2);\n").arg(alone).arg(amongOthers);
    script += QStringLiteral("update LISTDOCS set \"DATE\" = \"DATE\" + 1 where ID = %1;\n").arg(movedDay);
    script += QStringLiteral("update LISTDOCS set IDPLACE = %2 where ID = %1;\n").arg(movedPlace).arg(otherShop);
    script += QStringLiteral("update LISTDOCS set IDWARES = %2 where ID = %1;\n").arg(movedGoods).arg(newAtShop);
    // A change that moves no stock.
    script += QStringLiteral("update LISTDOCS set NUMBER = 'Ч-исправлен', DISCONT = 1 where ID = %1;\n").arg(corrected);
    return script;
}

TEST_F(LiveStockTest, EveryStockProcedureFollowsTheDaysDocumentsAsTheDocumentsAloneGiveIt)
{
    const QDate from(2025, 11, 24);
    const QDate to(2026, 1, 5);
    const QString period = QStringLiteral("'%1', '%2'").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
    runInOneTransaction(dayOfDocuments([this](const QString& sql) { return integer(sql); }));

    std::map<int, QString> placeName, firmName;
    for (const QString& r : rows("select ID, NAME from LISTPLACE"))
        placeName[r.section(QLatin1Char('|'), 0, 0).toInt()] = r.section(QLatin1Char('|'), 1);
    for (const QString& r : rows("select ID, NAME from LISTFIRM"))
        firmName[r.section(QLatin1Char('|'), 0, 0).toInt()] = r.section(QLatin1Char('|'), 1);
    const Days days = daysFromDocuments(from.addDays(-1), to);
    ASSERT_FALSE(days.empty());

    // The monthly records and the category records that wrap them.
    const QStringList months = monthlyRecords(days, from, to, placeName, firmName, false);
    EXPECT_EQ(sorted(rows(QStringLiteral("select OUTWARES, OUTPLACE, OUTFIRM, OUTYEAR, OUTMONTH, %1 "
                                         "from CHOICE_DATA_FS4M(%2, 0)")
                              .arg(QLatin1String(monthColumns), period))),
              sorted(months));
    EXPECT_EQ(sorted(rows(QStringLiteral("select OUTWARES, OUTPLACE, OUTFIRM, OUTYEAR, OUTMONTH, %1 "
                                         "from CHOICE_DATA_FS4MCTG(%2, 0)")
                              .arg(QLatin1String(monthColumns), period))),
              sorted(monthlyRecords(days, from, to, placeName, firmName, true)));

    // The day records: every day with stock, and every movement day.
    QStringList dayRecords;
    for (const auto& [key, byDay] : days)
        for (const auto& [day, d] : byDay) {
            if (day < from || (d.quantity <= 0 && d.movements == 0))
                continue;
            const bool moved = d.movements > 0;
            dayRecords << QStringList{QString::number(std::get<0>(key)),
                                      day.toString(Qt::ISODate),
                                      QString::number(std::get<1>(key)),
                                      QString::number(std::get<2>(key)),
                                      decimal(d.money, 4),
                                      decimal(d.quantity, 3),
                                      decimal(moved ? toScale4(d.supplyCost7) : 0, 4),
                                      decimal(moved ? d.supplyQuantity : 0, 3),
                                      decimal(moved ? toScale4(d.saleCost7) : 0, 4),
                                      decimal(moved ? d.saleQuantity : 0, 3)}
                              .join(QLatin1Char('|'));
        }
    EXPECT_EQ(sorted(rows(QStringLiteral("select OUTWARES, OUTDATE, OUTPLACE, OUTFIRM, OUTOSTMONEY, OUTOSTQUANTITY, "
                                         "OUTSELLMONEY, OUTSELLQUANTITY, OUTBYMONEY, OUTBYQUANTITY "
                                         "from CHOICE_DATA_FS4(%1, 0)")
                              .arg(period))),
              sorted(dayRecords));

    // The stock at both ends of the period.
    QStringList ends;
    for (const auto& [key, byDay] : days) {
        const auto at = [&](QDate day) {
            const auto found = byDay.find(day);
            return found == byDay.end() ? Day{} : found->second;
        };
        const Day begin = at(from.addDays(-1));
        const Day end = at(to);
        if (begin.quantity == 0 && end.quantity == 0)
            continue;
        ends << QStringList{QString::number(std::get<2>(key)), QString::number(std::get<1>(key)),
                            QString::number(std::get<0>(key)), decimal(begin.money, 4), decimal(begin.quantity, 3),
                            decimal(end.money, 4), decimal(end.quantity, 3)}
                    .join(QLatin1Char('|'));
    }
    EXPECT_EQ(sorted(rows(QStringLiteral("select OUTIDFIRM, OUTIDPLACE, OUTIDWARES, "
                                         "cast(OUTOSTMONEYBEGIN as numeric(18,4)), "
                                         "cast(OUTOSTQUANTITYBEGIN as numeric(18,3)), "
                                         "cast(OUTOSTMONEYEND as numeric(18,4)), cast(OUTOSTQUANTITYEND as numeric(18,3)) "
                                         "from waresost_s(%1, 0)")
                              .arg(period))),
              sorted(ends));
}

TEST_F(LiveStockTest, TheStockTableKeptLineByLineIsTheOneARebuildWrites)
{
    runInOneTransaction(dayOfDocuments([this](const QString& sql) { return integer(sql); }));
    // Price zones of every goods item, for the zones' stock.
    runInOneTransaction(QStringLiteral("insert into ANLISTWARESZONE_TEMP (IDZONE, idwares, AMIN, AMAX) "
                                       "select mod(ID, 3) + 1, ID, 0, 0 from LISTWARES;"));
    const QString period = QStringLiteral("'2025-11-24', '2026-01-05'");
    // Every reader of the stock table, over the period around the writes.
    const QStringList readers = {
        QStringLiteral("select * from WARESOST order by IDWARES, IDPLACE, FIRM, DATEBEGIN"),
        QStringLiteral("select * from CHOICE_DATA_FS4M(%1, 0)").arg(period),
        QStringLiteral("select * from CHOICE_DATA_FS4(%1, 0)").arg(period),
        QStringLiteral("select * from CHOICE_DATA_FS4MCTG(%1, 1)").arg(period),
        QStringLiteral("select * from waresost_s(%1, 0)").arg(period),
        QStringLiteral("select * from waresost_s(%1, 2)").arg(period),
        QStringLiteral("select * from EXCEPTWARESINBY_FIRST(%1, 7)").arg(period),
        QStringLiteral("select * from choice_data_for_sell5(%1, 0)").arg(period),
        QStringLiteral("select * from choice_data_fs6(%1, 0, 14, -1)").arg(period),
        QStringLiteral("select * from \"AN_CALC_ZONE_wares\"(4, '2025-12-10', '2026-01-03')"),
    };
    std::vector<QStringList> kept;
    for (const QString& sql : readers)
        kept.push_back(sorted(rows(sql)));
    EXPECT_GT(kept[0].size(), 100u);
    runInOneTransaction(QStringLiteral("execute procedure REBUILD_WARESOST;"));
    for (size_t i = 0; i < readers.size(); ++i)
        EXPECT_EQ(kept[i], sorted(rows(readers[i]))) << readers[i].toStdString();
}

} // namespace
