// The sales lines and the monthly records compared, row for row, with the same
// figures recomputed here from the base tables (LISTDOCS, WARESOST and the
// reference tables): the procedures take shortcuts for speed (texts looked up
// only when a line's neighbour differs, stock runs added whole or cut at month
// ends), and these tests show that no shortcut changes a single value.
#include "procedurequery.h"

#include <QMap>
#include <QSet>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace procedures {
namespace {

const char* const monthNames[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                  "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

// Writes a number with six decimals so that the recomputed value and the procedure's value compare
// as equal texts whatever their column types; a NULL becomes the word NULL, so a missing value
// never matches a zero.
QString number(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("NULL") : QString::number(value.toDouble(), 'f', 6);
}

QString text(const QVariant& value)
{
    // A NULL is written as the word NULL, so an absent buyer or type (from the left join below)
    // differs from an empty name.
    return value.isNull() ? QStringLiteral("NULL") : value.toString();
}

// --- sales lines ------------------------------------------------------------

struct SalesCase
{
    // Used only as the test's name, through PrintTo and the naming lambda of the instantiation.
    const char* name;
    QDate from;
    QDate to;
    // 0 takes every goods item; any other value keeps only the goods that
    // CHOICE_WARES_IN_CHOICE_GROUP gives for it.
    int group;
    // 1 also adds the lines of the same dates one year back; 0 leaves them out.
    int lastYear;
};

// gtest calls this to print a parameter in failure messages, so a failing case shows its name
// instead of the struct's bytes.
void PrintTo(const SalesCase& c, std::ostream* os)
{
    *os << c.name;
}

// Builds the expected rows of CHOICE_DATA_FOR_SELL_2 from the base tables and compares them, as
// sorted texts, with the rows the procedure returns.
class RecomputedSalesLines : public FixtureTest, public ::testing::WithParamInterface<SalesCase>
{
protected:
    // Every sales line of [from, to], one text per line with all its columns in
    // the procedure's order; the share is filled in by the caller.
    struct Line
    {
        // Holds one text per output column, in the procedure's column order; index 6 stays empty
        // until the share can be computed over all lines.
        QStringList columns;
        // SUM minus SELFPRICE times QUANTITY, kept as a number so the shares can be computed once
        // the total income of every line is known.
        double income;
    };

    // An empty goods set keeps every goods item. The top group and the group names are read first,
    // so each line can be given both names without a join.
    std::vector<Line> linesOf(QDate from, QDate to, const QSet<int>& goods)
    {
        auto top = open("select OUTWARES, OUTFIRSTGROUP from choice_waresgroup_top_first(0)");
        // A goods item missing from this map gets group id 0 from QMap::value, and so the name of
        // group 0, or an empty text when there is no such group.
        QMap<int, int> topGroup;
        for (int row = 0; row < top->recordCount(); ++row)
            topGroup[at(*top, row, "OUTWARES").toInt()] = at(*top, row, "OUTFIRSTGROUP").toInt();
        auto groups = open("select ID, NAME from LISTWARESGROUPS");
        QMap<int, QString> groupName;
        for (int row = 0; row < groups->recordCount(); ++row)
            groupName[at(*groups, row, "ID").toInt()] = at(*groups, row, "NAME").toString();

        // Only TYPE 2 lines are read. Place, firm and goods are inner joins, so a line without a
        // match there gives no row; the buyer is a left join, so a line without a buyer keeps NULL
        // name and type.
        auto q = open(R"(select d."DATE", p.NAME as PLACENAME, d.QUANTITY, w.NAME as WARESNAME, d."SUM",
                                d."SUM" - d.SELFPRICE * d.QUANTITY as INCOME, c.NAME as CLIENTNAME,
                                f.NAME as FIRMNAME, w.WARESGROUP, w.EDIZ, c."TYPE" as CLIENTTYPE, d.PROJECT,
                                d.IDWARES
                         from LISTDOCS d
                         join LISTPLACE p on p.ID = d.IDPLACE
                         join LISTFIRM f on f.ID = d.FIRM
                         join LISTWARES w on w.ID = d.IDWARES
                         left join LISTCLIENT c on c.ID = d.CLIENT
                         where d."TYPE" = 2 and d."DATE" between :d1 and :d2)",
                      {{"d1", from}, {"d2", to}});
        std::vector<Line> lines;
        for (int row = 0; row < q->recordCount(); ++row) {
            const int wares = at(*q, row, "IDWARES").toInt();
            // The group filter is applied here rather than in the SQL, so the same select serves
            // every case.
            if (!goods.isEmpty() && !goods.contains(wares))
                continue;
            const QDate date = at(*q, row, "DATE").toDate();
            // A NULL project reads as 0, which gets the no-project label.
            const int project = at(*q, row, "PROJECT").toInt();
            Line line;
            line.income = at(*q, row, "INCOME").toDouble();
            // The column order matches CHOICE_DATA_FOR_SELL_2. Week of the month is (day - 1) / 7
            // + 1: the 20th gives 3 and the 29th gives 5. The quarter's first day uses (month - 1)
            // / 3 * 3 + 1: February gives 1, so 2024-01-01.
            line.columns = {text(at(*q, row, "PLACENAME")),
                            date.toString(Qt::ISODate),
                            number(at(*q, row, "QUANTITY")),
                            text(at(*q, row, "WARESNAME")),
                            number(at(*q, row, "SUM")),
                            number(line.income),
                            QString(), // the share
                            QString::number(date.month()),
                            QString::fromUtf8(monthNames[date.month() - 1]),
                            QString::number(date.weekNumber()),
                            QString::number((date.day() - 1) / 7 + 1),
                            QString::number(date.dayOfWeek()),
                            QDate(date.year(), (date.month() - 1) / 3 * 3 + 1, 1).toString(Qt::ISODate),
                            QString::number(date.year()),
                            text(at(*q, row, "CLIENTNAME")),
                            text(at(*q, row, "FIRMNAME")),
                            groupName.value(topGroup.value(wares)),
                            groupName.value(at(*q, row, "WARESGROUP").toInt()),
                            text(at(*q, row, "EDIZ")),
                            text(at(*q, row, "CLIENTTYPE")),
                            project == 0 ? QString::fromUtf8("Без проекта")
                                         : QString::fromUtf8("Проект %1").arg(project),
                            QString::number(wares)};
            lines.push_back(line);
        }
        return lines;
    }

    // Sorts a copy, so the comparison ignores the order in which the procedure returns its rows.
    static QStringList sorted(QStringList rows)
    {
        rows.sort();
        return rows;
    }
};

TEST_P(RecomputedSalesLines, EveryLineWithEveryColumn)
{
    // Each extra line sells one unit of goods 9 for 170 at a cost of 120, so it adds an income of
    // 50 to the total behind the shares.
    const SalesCase& c = GetParam();
    // Lines the fixture lacks, stored one after the other, each differing from the
    // one before in one of date, place, firm, buyer (none at first) and sales channel.
    const char* const extraLines[] = {"1001, '2024-02-21', 3, 1, NULL, 3", "1002, '2024-02-21', 3, 1, 2, 3",
                                      "1003, '2024-02-21', 3, 1, 2, 0",    "1004, '2024-02-22', 3, 1, 2, 0",
                                      "1005, '2024-02-22', 3, 2, 2, 0",    "1006, '2024-02-22', 4, 2, 2, 0"};
    // The six values of a line fill ID, date, place, firm, buyer and project; the remaining
    // columns are the fixed ones after '%1'.
    for (const char* line : extraLines)
        exec(QStringLiteral(
                 R"(insert into LISTDOCS (ID, "DATE", IDPLACE, FIRM, CLIENT, PROJECT, "TIME", NUMBER,
                                   "TYPE", IDWARES, QUANTITY, PRICE, DISCONT, "SUM", SELFPRICE)
                               values (%1, '18:00:00', 'Ч-9000', 2, 9, 1, 170, 0, 170, 120))")
                 .arg(QLatin1String(line)));

    QSet<int> goods;
    // Group 0 leaves the set empty, which linesOf takes as every goods item.
    if (c.group != 0) {
        auto members = open("select OUTWARES from CHOICE_WARES_IN_CHOICE_GROUP(:g)", {{"g", c.group}});
        for (int row = 0; row < members->recordCount(); ++row)
            goods.insert(at(*members, row, "OUTWARES").toInt());
    }
    std::vector<Line> lines = linesOf(c.from, c.to, goods);
    // QDate::addYears maps 29.02.2024 to 28.02.2023, so the leap-day case compares against the
    // last day of February a year back.
    if (c.lastYear == 1) {
        const std::vector<Line> before = linesOf(c.from.addYears(-1), c.to.addYears(-1), goods);
        lines.insert(lines.end(), before.begin(), before.end());
    }
    // The total covers both periods, so each share is taken of their combined income.
    double total = 0;
    for (const Line& line : lines)
        total += line.income;
    QStringList expected;
    for (Line& line : lines) {
        // The share is written with nine decimals, as the actual value is below. For example, an
        // income of 100 out of 323 gives 30.959752322. A zero total gives 0 rather than a division
        // by zero.
        line.columns[6] = QString::number(total == 0 ? 0 : line.income / total * 100, 'f', 9);
        expected << line.columns.join(QLatin1Char('|'));
    }

    // The parameter names are bound by name, so their order in the list does not matter.
    auto q = open(
        "select * from CHOICE_DATA_FOR_SELL_2(:indate1, :indate2, :INCHOICEWARESGROUP, :enablelastperiod)",
        {{"indate1", c.from},
         {"indate2", c.to},
         {"INCHOICEWARESGROUP", c.group},
         {"enablelastperiod", c.lastYear}});
    QStringList actual;
    for (int row = 0; row < q->recordCount(); ++row) {
        QStringList columns;
        for (int i = 0; i < q->fieldCount(); ++i) {
            const QVariant value = q->field(i).valueAt(row);
            // Indices 1 and 12 are OUTDATE and OUTDATEQRT; 2, 4 and 5 are quantity, sum and
            // income; 6 is the share. Every other column is compared as text.
            switch (i) {
            case 1:
            case 12:
                columns << value.toDate().toString(Qt::ISODate);
                break;
            case 2:
            case 4:
            case 5:
                columns << number(value);
                break;
            case 6:
                columns << QString::number(value.toDouble(), 'f', 9);
                break;
            default:
                columns << text(value);
            }
        }
        actual << columns.join(QLatin1Char('|'));
    }
    // Without this check, an empty procedure result would equal an empty expectation and the test
    // would pass on nothing.
    ASSERT_FALSE(expected.isEmpty());
    // gtest prints both lists on a mismatch, so a single differing column shows up in its line.
    EXPECT_EQ(sorted(actual), sorted(expected));
}

// The lambda names each test after its case, so the names must stay unique and contain only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Periods, RecomputedSalesLines,
    ::testing::Values(SalesCase{"TwoWeeksWithTheYearBefore", QDate(2024, 2, 19), QDate(2024, 3, 3), 0, 1},
                      SalesCase{"LeapDayWithTheYearBefore", QDate(2024, 2, 28), QDate(2024, 2, 29), 0, 1},
                      SalesCase{"GroupWithTheYearBefore", QDate(2024, 2, 1), QDate(2024, 3, 31), 110, 1},
                      SalesCase{"WholeYear", QDate(2024, 1, 1), QDate(2024, 12, 31), 0, 0},
                      SalesCase{"GroceriesOnly", QDate(2024, 2, 19), QDate(2024, 3, 3), 200, 0}),
    [](const ::testing::TestParamInfo<SalesCase>& info) { return std::string(info.param.name); });

// --- monthly records --------------------------------------------------------

struct MonthsCase
{
    const char* name;
    QDate from;
    QDate to;
    // 0 keeps every goods item; any other value keeps the records whose goods are in the group.
    int group;
};

// One expected row of CHOICE_DATA_FS4M: one goods item at one place and firm in one calendar
// month, clipped to the period.
struct MonthRecord
{
    // The month's first day, or the period's start when that is later.
    QDate first;
    // The month's last day, or the period's end when that is earlier.
    QDate last;
    // Sums of the day's stock over every day of the month inside the period.
    double stockMoney = 0, stockQuantity = 0;
    // The stock of the first day; it stays 0 when no stock run covers that day.
    double firstMoney = 0, firstQuantity = 0;
    double lastMoney = 0, lastQuantity = 0;
    // Counts only days whose quantity is positive; a run with quantity 0 adds nothing here.
    int daysWithStock = 0;
    // Cost at SELFPRICE, quantity and SUM of the month's TYPE 2 lines.
    double salesCost = 0, salesQuantity = 0, revenue = 0;
};

void PrintTo(const MonthsCase& c, std::ostream* os)
{
    *os << c.name;
}

// goods item, place, firm, year, month
using MonthKey = std::tuple<int, int, int, int, int>;

// Recomputes the monthly records day by day from WARESOST and LISTDOCS and checks every figure of
// each row that CHOICE_DATA_FS4M returns.
class RecomputedMonthlyRecords : public FixtureTest, public ::testing::WithParamInterface<MonthsCase>
{
protected:
    // The records recomputed day by day: each day of the period takes the stock run
    // that covers it.
    std::map<MonthKey, MonthRecord> recompute(QDate from, QDate to)
    {
        std::map<MonthKey, MonthRecord> records;
        // Creates a record on its first use and clips its bounds. For the period 25.02.2024 to
        // 02.03.2024, a February day gives 25.02 to 29.02 and a March day gives 01.03 to 02.03.
        const auto recordOf = [&](int wares, int place, int firm, QDate day) -> MonthRecord& {
            MonthRecord& r = records[{wares, place, firm, day.year(), day.month()}];
            // A default QDate is invalid, so this runs only when the record is new.
            if (!r.first.isValid()) {
                r.first = std::max(QDate(day.year(), day.month(), 1), from);
                r.last = std::min(QDate(day.year(), day.month(), day.daysInMonth()), to);
            }
            return r;
        };
        // Each WARESOST row holds one quantity and one money amount for every day from DATEBEGIN
        // to DATEEND. The loop below spreads it over the days that fall inside the period.
        auto runs = open("select IDWARES, IDPLACE, FIRM, DATEBEGIN, DATEEND, QUANTITY, MONEY from WARESOST");
        for (int row = 0; row < runs->recordCount(); ++row) {
            const int wares = at(*runs, row, "IDWARES").toInt();
            const int place = at(*runs, row, "IDPLACE").toInt();
            const int firm = at(*runs, row, "FIRM").toInt();
            const double quantity = at(*runs, row, "QUANTITY").toDouble();
            const double money = at(*runs, row, "MONEY").toDouble();
            // Clipping to the period means a run that starts before the period, or ends after it,
            // counts only its days inside.
            const QDate end = std::min(at(*runs, row, "DATEEND").toDate(), to);
            for (QDate day = std::max(at(*runs, row, "DATEBEGIN").toDate(), from); day <= end;
                 day = day.addDays(1)) {
                MonthRecord& r = recordOf(wares, place, firm, day);
                r.stockMoney += money;
                r.stockQuantity += quantity;
                r.daysWithStock += quantity > 0 ? 1 : 0;
                // Only a run that covers the record's first day sets the first-day figures. Milk
                // that arrives on 19.02 therefore leaves February's first-day stock at 0.
                if (day == r.first)
                    r.firstMoney = money, r.firstQuantity = quantity;
                if (day == r.last)
                    r.lastMoney = money, r.lastQuantity = quantity;
            }
        }
        auto sales =
            open(R"(select IDWARES, IDPLACE, FIRM, "DATE", QUANTITY, SELFPRICE * QUANTITY as COST, "SUM"
                             from LISTDOCS where "TYPE" = 2 and "DATE" between :d1 and :d2)",
                 {{"d1", from}, {"d2", to}});
        for (int row = 0; row < sales->recordCount(); ++row) {
            // A sale in a month without stock still creates a record, with zero stock figures.
            MonthRecord& r = recordOf(at(*sales, row, "IDWARES").toInt(), at(*sales, row, "IDPLACE").toInt(),
                                      at(*sales, row, "FIRM").toInt(), at(*sales, row, "DATE").toDate());
            r.salesCost += at(*sales, row, "COST").toDouble();
            r.salesQuantity += at(*sales, row, "QUANTITY").toDouble();
            r.revenue += at(*sales, row, "SUM").toDouble();
        }
        // A record says something: stock on some day, or sales.
        for (auto it = records.begin(); it != records.end();)
            if (it->second.daysWithStock == 0 && it->second.stockMoney == 0 &&
                it->second.salesQuantity == 0 && it->second.revenue == 0)
                it = records.erase(it);
            else
                ++it;
        // The result is keyed by goods, place, firm, year and month, the same key the test builds
        // from each procedure row.
        return records;
    }
};

TEST_P(RecomputedMonthlyRecords, EveryRecordWithEveryFigure)
{
    const MonthsCase& c = GetParam();
    // The recomputation covers every goods item; the group filter is applied to it below.
    std::map<MonthKey, MonthRecord> expected = recompute(c.from, c.to);

    auto top = open("select OUTWARES, OUTFIRSTGROUP from choice_waresgroup_top_first(0)");
    QMap<int, int> topGroup;
    for (int row = 0; row < top->recordCount(); ++row)
        topGroup[at(*top, row, "OUTWARES").toInt()] = at(*top, row, "OUTFIRSTGROUP").toInt();
    // Keeps the name and direct group of each goods item; an unknown goods item gets an empty name
    // and group 0 from QMap::value.
    auto goods = open("select ID, NAME, WARESGROUP from LISTWARES");
    QMap<int, std::pair<QString, int>> goodsInfo;
    for (int row = 0; row < goods->recordCount(); ++row)
        goodsInfo[at(*goods, row, "ID").toInt()] = {at(*goods, row, "NAME").toString(),
                                                    at(*goods, row, "WARESGROUP").toInt()};
    if (c.group != 0) {
        QSet<int> members;
        auto m = open("select OUTWARES from CHOICE_WARES_IN_CHOICE_GROUP(:g)", {{"g", c.group}});
        for (int row = 0; row < m->recordCount(); ++row)
            members.insert(at(*m, row, "OUTWARES").toInt());
        // erase returns the following element, so the loop advances either by erasing or by
        // stepping over a member.
        for (auto it = expected.begin(); it != expected.end();)
            it = members.contains(std::get<0>(it->first)) ? std::next(it) : expected.erase(it);
    }

    auto q = open("select * from CHOICE_DATA_FS4M(:indate1, :indate2, :INCHOICEWARESGROUP)",
                  {{"indate1", c.from}, {"indate2", c.to}, {"INCHOICEWARESGROUP", c.group}});
    // The equal counts, together with the duplicate check and each row being found below, give a
    // one-to-one match: no expected record can be missing.
    ASSERT_EQ(static_cast<std::size_t>(q->recordCount()), expected.size());
    std::set<MonthKey> seen;
    for (int row = 0; row < q->recordCount(); ++row) {
        const int wares = at(*q, row, "OUTWARES").toInt();
        const int year = at(*q, row, "OUTYEAR").toInt();
        const int month = at(*q, row, "OUTMONTH").toInt();
        const MonthKey key{wares, at(*q, row, "OUTPLACE").toInt(), at(*q, row, "OUTFIRM").toInt(), year,
                           month};
        // Every failure inside this row's checks reports the row's key.
        SCOPED_TRACE(QStringLiteral("goods %1, place %2, firm %3, %4.%5")
                         .arg(wares)
                         .arg(std::get<1>(key))
                         .arg(std::get<2>(key))
                         .arg(month)
                         .arg(year)
                         .toStdString());
        EXPECT_TRUE(seen.insert(key).second) << "a record twice";
        const auto found = expected.find(key);
        // ASSERT stops the test here, so the next line never uses the end iterator.
        ASSERT_NE(found, expected.end()) << "a record that the tables do not give";
        const MonthRecord& r = found->second;
        // The quarter is (month - 1) / 3 + 1: February gives 1 and December gives 4.
        EXPECT_EQ(at(*q, row, "OUTQRT").toInt(), (month - 1) / 3 + 1);
        EXPECT_EQ(at(*q, row, "OUTNAMEMONTH").toString(), QString::fromUtf8(monthNames[month - 1]));
        EXPECT_EQ(at(*q, row, "OUTNAMEWARES").toString(), goodsInfo.value(wares).first);
        EXPECT_EQ(at(*q, row, "OUTGROUP").toInt(), goodsInfo.value(wares).second);
        EXPECT_EQ(at(*q, row, "OUTFIRSTGROUP").toInt(), topGroup.value(wares));
        EXPECT_EQ(at(*q, row, "OUTFIRSTDAYOFMONTH").toDate(), r.first);
        EXPECT_EQ(at(*q, row, "OUTLASTDAYOFMONTH").toDate(), r.last);
        // The money and quantity sums are added as doubles over many days, so they are compared
        // within 1e-6.
        EXPECT_NEAR(at(*q, row, "OUTOSTSUMOFMONTHMONEY").toDouble(), r.stockMoney, 1e-6);
        EXPECT_NEAR(at(*q, row, "OUTOSTSUMOFMONTHQUANTITY").toDouble(), r.stockQuantity, 1e-6);
        EXPECT_NEAR(at(*q, row, "OUTOSTFIRSTOFMONTHMONEY").toDouble(), r.firstMoney, 1e-6);
        EXPECT_NEAR(at(*q, row, "OUTOSTFIRSTOFMONTHQUANTITY").toDouble(), r.firstQuantity, 1e-6);
        EXPECT_NEAR(at(*q, row, "OUTOSTLASTOFMONTHMONEY").toDouble(), r.lastMoney, 1e-6);
        EXPECT_NEAR(at(*q, row, "OUTOSTLASTOFMONTHQUANTITY").toDouble(), r.lastQuantity, 1e-6);
        // The count of stock days is an integer and must match exactly.
        EXPECT_EQ(at(*q, row, "OUTCOUNTOST").toInt(), r.daysWithStock);
        EXPECT_NEAR(at(*q, row, "OUTBYSUMOFMONTHMONEY").toDouble(), r.salesCost, 1e-6);
        EXPECT_NEAR(at(*q, row, "OUTBYSUMOFMONTHQUANTITY").toDouble(), r.salesQuantity, 1e-6);
        EXPECT_NEAR(at(*q, row, "OUTSUMR").toDouble(), r.revenue, 1e-6);
    }
}

// The cases cover a leap February, months cut at both ends, a single day, a period that spans a
// year, months without movements, one goods group, and a period with no records at all.
INSTANTIATE_TEST_SUITE_P(
    Periods, RecomputedMonthlyRecords,
    ::testing::Values(MonthsCase{"LeapFebruaryAndMarch", QDate(2024, 2, 1), QDate(2024, 3, 31), 0},
                      MonthsCase{"PartialMonthsAroundTheLeapDay", QDate(2024, 2, 25), QDate(2024, 3, 2), 0},
                      MonthsCase{"OneDay", QDate(2024, 2, 20), QDate(2024, 2, 20), 0},
                      MonthsCase{"FromTheYearBeforeIntoARun", QDate(2023, 2, 10), QDate(2024, 2, 21), 0},
                      MonthsCase{"MonthsWithoutMovements", QDate(2024, 3, 1), QDate(2024, 12, 31), 0},
                      MonthsCase{"DairyGroup", QDate(2024, 2, 1), QDate(2024, 3, 31), 110},
                      MonthsCase{"PeriodBeforeAnyDocument", QDate(2022, 1, 1), QDate(2022, 12, 31), 0}),
    [](const ::testing::TestParamInfo<MonthsCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace procedures
