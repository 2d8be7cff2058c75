// The monthly records of the category analysis on the fixture: the records of the
// period as the combined-data records give them, with names and category columns,
// and the same days a year back when the flag asks for them.
#include "procedurequery.h"
#include "support/splitloads.h"

namespace procedures {
namespace {

class CategoryRecords : public FixtureTest
{
protected:
    std::unique_ptr<platform::dataset::Query> categories(QDate from, QDate to, int flag)
    {
        return open("select * from CHOICE_DATA_FS4MCTG(:indate1, :indate2, :INCHOICEWARESGROUP)",
                    {{"indate1", from}, {"indate2", to}, {"INCHOICEWARESGROUP", flag}});
    }
    std::unique_ptr<platform::dataset::Query> months(QDate from, QDate to)
    {
        return open("select * from CHOICE_DATA_FS4M(:indate1, :indate2, 0)", {{"indate1", from}, {"indate2", to}});
    }
    static int rowsOfYear(platform::dataset::Query& q, int year)
    {
        int count = 0;
        for (int row = 0; row < q.recordCount(); ++row)
            count += at(q, row, "OUTYEAR").toInt() == year ? 1 : 0;
        return count;
    }
    static QString u(const char* text) { return QString::fromUtf8(text); }
};

// What the category records are: the monthly records of CHOICE_DATA_FS4M in their
// order, with the names its ids stand for joined to them, and the year back's records
// after the period's. Every column, every value and the order of the records.
TEST_F(CategoryRecords, TheRecordsAreTheMonthlyRecordsInTheirOrderWithTheNamesOfTheirIds)
{
    exec("update or insert into ANLISTWARESLEVEL (IDWARES, IDLEVEL1, IDLEVEL2, IDLEVEL3, IDLEVEL4) "
         "values (1, 2, 4, null, 7) matching (IDWARES)");
    // The monthly records of both passes numbered in their order, the names joined.
    const QString named = QStringLiteral(
        "select m.OUTWARES, m.OUTMONTH, m.OUTYEAR, m.OUTNAMEMONTH, m.OUTQRT, m.OUTNAMEWARES, "
        "f.NAME as OUTFIRM, p.NAME as OUTPLACE, g.NAME as OUTGROUP, t.NAME as OUTFIRSTGROUP, "
        "m.OUTFIRSTDAYOFMONTH, m.OUTLASTDAYOFMONTH, m.OUTBYSUMOFMONTHMONEY, m.OUTBYSUMOFMONTHQUANTITY, "
        "m.OUTOSTSUMOFMONTHMONEY, m.OUTOSTSUMOFMONTHQUANTITY, m.OUTOSTFIRSTOFMONTHMONEY, "
        "m.OUTOSTFIRSTOFMONTHQUANTITY, m.OUTOSTLASTOFMONTHMONEY, m.OUTOSTLASTOFMONTHQUANTITY, "
        "m.OUTCOUNTOST, m.OUTSUMR, l1.NAME as OUTLEVEL1, l2.NAME as OUTLEVEL2, l3.NAME as OUTLEVEL3, "
        "l4.NAME as OUTLEVEL4, CTG_SUPPLIER_OF(m.OUTWARES) as OUTCLIENT "
        "from (select 0 as PASS, row_number() over () as N, r.* "
        "      from CHOICE_DATA_FS4M(:indate1, :indate2, 0) r "
        "      union all "
        "      select 1, row_number() over (), b.* from CHOICE_DATA_FS4M(dateadd(-1 year to :indate1), "
        "        minvalue(dateadd(-1 year to :indate2), dateadd(-1 day to :indate1)), 0) b "
        "      where :flag = 1) m "
        "left join LISTFIRM f on f.ID = m.OUTFIRM "
        "left join LISTPLACE p on p.ID = m.OUTPLACE "
        "left join LISTWARESGROUPS g on g.ID = m.OUTGROUP "
        "left join LISTWARESGROUPS t on t.ID = m.OUTFIRSTGROUP "
        "left join ANLISTWARESLEVEL v on v.IDWARES = m.OUTWARES "
        "left join ANLISTLEVELSFORWARES l1 on l1.IDLEVEL = v.IDLEVEL1 and l1.TYPELEVEL = 1 "
        "left join ANLISTLEVELSFORWARES l2 on l2.IDLEVEL = v.IDLEVEL2 and l2.TYPELEVEL = 2 "
        "left join ANLISTLEVELSFORWARES l3 on l3.IDLEVEL = v.IDLEVEL3 and l3.TYPELEVEL = 3 "
        "left join ANLISTLEVELSFORWARES l4 on l4.IDLEVEL = v.IDLEVEL4 and l4.TYPELEVEL = 4 "
        "order by m.PASS, m.N");
    struct Period
    {
        const char* name;
        QDate first;
        QDate last;
        int flag;
    };
    const Period periods[] = {
        {"from and to the middle of a month", day(2024, 2, 19), day(2024, 3, 3), 0},
        {"with the year back", day(2024, 2, 19), day(2024, 3, 3), 1},
        {"longer than a year with the year back", day(2023, 1, 10), day(2024, 6, 30), 1},
    };
    for (const Period& p : periods) {
        SCOPED_TRACE(p.name);
        auto q = categories(p.first, p.last, p.flag);
        ASSERT_GT(q->recordCount(), 0);
        // The suppliers of the last receipts up to the period's end, for the names.
        exec(QStringLiteral("execute procedure CTG_FILL_LAST_SUPPLIER('%1')")
                 .arg(p.last.toString(Qt::ISODate)));
        auto expected = open(named, {{"indate1", p.first}, {"indate2", p.last}, {"flag", p.flag}});
        EXPECT_EQ(support::fieldsOf(*q), support::fieldsOf(*expected));
        EXPECT_EQ(support::recordTexts(*q), support::recordTexts(*expected));
    }
}

// A stock run of a goods item the goods list does not hold has no texts: not those of
// the goods item before it.
TEST_F(CategoryRecords, AGoodsItemMissingFromTheGoodsListHasNoTexts)
{
    exec("insert into WARESOST (IDWARES, IDPLACE, FIRM, DATEBEGIN, DATEEND, QUANTITY, MONEY) "
         "values (99999, 1, 1, '2024-02-01', '9999-12-31', 5, 50)");
    auto q = categories(day(2024, 2, 19), day(2024, 3, 3), 0);
    const int missing = rowWhere(*q, "OUTWARES", {99999});
    ASSERT_GE(missing, 0);
    for (const char* text : {"OUTNAMEWARES", "OUTGROUP", "OUTFIRSTGROUP", "OUTLEVEL1", "OUTLEVEL2",
                             "OUTLEVEL3", "OUTLEVEL4", "OUTCLIENT"})
        EXPECT_TRUE(at(*q, missing, text).isNull()) << text;
    EXPECT_EQ(at(*q, missing, "OUTPLACE").toString(), u("Центральный склад"));
    EXPECT_DOUBLE_EQ(at(*q, missing, "OUTOSTSUMOFMONTHMONEY").toDouble(), 50 * 11);
}

TEST_F(CategoryRecords, ColumnsAreThoseOfTheMonthlyRecordsAndTheCategoryColumns)
{
    const QStringList expected = {
        "OUTWARES", "OUTMONTH", "OUTYEAR", "OUTNAMEMONTH", "OUTQRT", "OUTNAMEWARES", "OUTFIRM", "OUTPLACE",
        "OUTGROUP", "OUTFIRSTGROUP", "OUTFIRSTDAYOFMONTH", "OUTLASTDAYOFMONTH", "OUTBYSUMOFMONTHMONEY",
        "OUTBYSUMOFMONTHQUANTITY", "OUTOSTSUMOFMONTHMONEY", "OUTOSTSUMOFMONTHQUANTITY", "OUTOSTFIRSTOFMONTHMONEY",
        "OUTOSTFIRSTOFMONTHQUANTITY", "OUTOSTLASTOFMONTHMONEY", "OUTOSTLASTOFMONTHQUANTITY", "OUTCOUNTOST",
        "OUTSUMR", "OUTLEVEL1", "OUTLEVEL2", "OUTLEVEL3", "OUTLEVEL4", "OUTCLIENT"};
    EXPECT_EQ(columnNames(*categories(day(2024, 2, 1), day(2024, 2, 29), 0)), expected);
}

TEST_F(CategoryRecords, ThePeriodsRecordsWithNamesForIds)
{
    // Milk is in the levels 2 (type 1) and 4 (type 2) here, nothing of types 3 and 4.
    exec("update or insert into ANLISTWARESLEVEL (IDWARES, IDLEVEL1, IDLEVEL2, IDLEVEL3, IDLEVEL4) "
         "values (1, 2, 4, null, 7) matching (IDWARES)");
    auto q = categories(day(2024, 2, 19), day(2024, 3, 3), 0);
    auto plain = months(day(2024, 2, 19), day(2024, 3, 3));
    // The same records, the same figures, no year back.
    ASSERT_EQ(q->recordCount(), plain->recordCount());
    EXPECT_EQ(rowsOfYear(*q, 2023), 0);
    for (const char* column : {"OUTSUMR", "OUTBYSUMOFMONTHMONEY", "OUTOSTSUMOFMONTHMONEY",
                               "OUTOSTFIRSTOFMONTHMONEY", "OUTOSTLASTOFMONTHMONEY"})
        EXPECT_NEAR(sum(*q, column), sum(*plain, column), 1e-6) << column;

    // Milk at shop 1 in February: the records of the turnover screens (80 arrive on
    // 19.02; 2, 3, 2 and 1 sold on 20, 21, 26 and 29.02) with its place, firm, group,
    // first-level group and supplier by name.
    const int feb = rowWhere(*q, "OUTWARES;OUTMONTH;OUTPLACE", {1, 2, u("Магазин №1 (ул. Ленина)")});
    ASSERT_GE(feb, 0);
    EXPECT_EQ(at(*q, feb, "OUTFIRM").toString(), u("ООО \"Коровель\""));
    EXPECT_EQ(at(*q, feb, "OUTGROUP").toString(), u("Молоко"));
    EXPECT_EQ(at(*q, feb, "OUTFIRSTGROUP").toString(), u("Продукты питания"));
    EXPECT_EQ(at(*q, feb, "OUTCLIENT").toString(), u("ООО \"Молочный завод\""));
    EXPECT_EQ(at(*q, feb, "OUTLEVEL1").toString(), u("Расширенный ассортимент"));
    EXPECT_EQ(at(*q, feb, "OUTLEVEL2").toString(), u("Премиум"));
    EXPECT_TRUE(at(*q, feb, "OUTLEVEL3").isNull());
    EXPECT_TRUE(at(*q, feb, "OUTLEVEL4").isNull());
    EXPECT_EQ(at(*q, feb, "OUTFIRSTDAYOFMONTH").toDate(), day(2024, 2, 19));
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTBYSUMOFMONTHMONEY").toDouble(), 8 * 60);
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTSUMR").toDouble(), 170 + 255 + 178 + 89);
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTOSTSUMOFMONTHMONEY").toDouble(), (80 + 78 + 75 * 5 + 73 * 3 + 72) * 60);

    // Without a supplier of its own, the supplier of the goods item's last receipt.
    const int bread = rowWhere(*q, "OUTWARES", {5});
    ASSERT_GE(bread, 0);
    EXPECT_EQ(at(*q, bread, "OUTCLIENT").toString(), u("ООО \"Хлебокомбинат\""));
    EXPECT_TRUE(at(*q, bread, "OUTLEVEL1").isNull());
}

// The last receipt is the latest by date, then by line; a receipt from no known
// client and one after the period's end do not count.
TEST_F(CategoryRecords, TheLastReceiptsSupplierIsTakenByDateThenLine)
{
    struct Receipt
    {
        int id;
        const char* date;
        int client;
    };
    const Receipt receipts[] = {
        {9003, "2024-03-01", 12}, // the highest id, but an earlier day
        {9001, "2024-03-02", 12},
        {9002, "2024-03-02", 10}, // the same day, a later line: this one
        {9000, "2024-03-03", 999}, // a client the lists do not know
        {9004, "2024-03-05", 12}, // after the period
    };
    for (const Receipt& r : receipts)
        exec(QStringLiteral("INSERT INTO LISTDOCS (ID, \"DATE\", \"TIME\", NUMBER, \"TYPE\", IDWARES, IDPLACE, "
                            "FIRM, CLIENT, QUANTITY, PRICE, DISCONT, \"SUM\", SELFPRICE) VALUES (%1, '%2', "
                            "'10:00:00', 'П-9', 1, 5, 1, 1, %3, 1, 20, 0, 20, 20)")
                 .arg(r.id)
                 .arg(QLatin1String(r.date))
                 .arg(r.client));
    auto q = categories(day(2024, 2, 19), day(2024, 3, 3), 0);
    const int bread = rowWhere(*q, "OUTWARES", {5});
    ASSERT_GE(bread, 0);
    EXPECT_EQ(at(*q, bread, "OUTCLIENT").toString(), u("ООО \"Молочный завод\""));
    // Up to 01.03 the last receipt is that day's.
    auto earlier = categories(day(2024, 2, 19), day(2024, 3, 1), 0);
    const int earlierBread = rowWhere(*earlier, "OUTWARES", {5});
    ASSERT_GE(earlierBread, 0);
    EXPECT_EQ(at(*earlier, earlierBread, "OUTCLIENT").toString(), u("ООО \"Бакалея-Импорт\""));
}

TEST_F(CategoryRecords, TheFlagAddsTheSameDaysAYearBack)
{
    auto q = categories(day(2024, 2, 19), day(2024, 3, 3), 1);
    auto plain = months(day(2024, 2, 19), day(2024, 3, 3));
    ASSERT_EQ(rowsOfYear(*q, 2024), plain->recordCount());
    // 19.02-03.03.2023: only milk at shop 1 (30 bottles at 55 since 01.02.2023; 12 sold
    // on 20.02 for 936, 8 on 21.02 for 624, the last 10 on 01.03 for 780).
    ASSERT_EQ(rowsOfYear(*q, 2023), 2);
    const int feb = rowWhere(*q, "OUTYEAR;OUTMONTH", {2023, 2});
    ASSERT_GE(feb, 0);
    EXPECT_EQ(at(*q, feb, "OUTWARES").toInt(), 1);
    EXPECT_EQ(at(*q, feb, "OUTPLACE").toString(), u("Магазин №1 (ул. Ленина)"));
    EXPECT_EQ(at(*q, feb, "OUTFIRSTDAYOFMONTH").toDate(), day(2023, 2, 19));
    EXPECT_EQ(at(*q, feb, "OUTLASTDAYOFMONTH").toDate(), day(2023, 2, 28));
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTBYSUMOFMONTHQUANTITY").toDouble(), 20);
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTBYSUMOFMONTHMONEY").toDouble(), 20 * 55);
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTSUMR").toDouble(), 936 + 624);
    // End-of-day stock: 30 on 19.02, 18 on 20.02, 10 from 21.02 to 28.02.
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTOSTSUMOFMONTHQUANTITY").toDouble(), 30 + 18 + 10 * 8);
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTOSTSUMOFMONTHMONEY").toDouble(), (30 + 18 + 10 * 8) * 55);
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTOSTFIRSTOFMONTHMONEY").toDouble(), 30 * 55);
    EXPECT_DOUBLE_EQ(at(*q, feb, "OUTOSTLASTOFMONTHMONEY").toDouble(), 10 * 55);
    EXPECT_EQ(at(*q, feb, "OUTCOUNTOST").toInt(), 10);
    const int mar = rowWhere(*q, "OUTYEAR;OUTMONTH", {2023, 3});
    ASSERT_GE(mar, 0);
    EXPECT_EQ(at(*q, mar, "OUTLASTDAYOFMONTH").toDate(), day(2023, 3, 3));
    EXPECT_DOUBLE_EQ(at(*q, mar, "OUTBYSUMOFMONTHMONEY").toDouble(), 10 * 55);
    EXPECT_DOUBLE_EQ(at(*q, mar, "OUTSUMR").toDouble(), 780);
    EXPECT_DOUBLE_EQ(at(*q, mar, "OUTOSTSUMOFMONTHMONEY").toDouble(), 0);
    EXPECT_EQ(at(*q, mar, "OUTCOUNTOST").toInt(), 0);
}

TEST_F(CategoryRecords, APeriodLongerThanAYearBringsNoDayTwice)
{
    // 01.02.2023-03.03.2024 a year back would be 01.02.2022-03.03.2023; it ends on
    // 31.01.2023, before which nothing happened.
    auto q = categories(day(2023, 2, 1), day(2024, 3, 3), 1);
    auto plain = months(day(2023, 2, 1), day(2024, 3, 3));
    EXPECT_EQ(q->recordCount(), plain->recordCount());
}

} // namespace
} // namespace procedures
