// The base model as the client's statements use it, on the fixture.
#include "fixturetest.h"
#include "platform/db/dberror.h"

namespace {

class SchemaTest : public FixtureTest
{
};

TEST_F(SchemaTest, KeyGeneratorsGiveIncreasingValues)
{
    for (const char* generator :
         {"GEN_COMMON", "gen_id_claim", "ZATRATY_ID", "LISTPLACE_ID", "LISTDOCS_ID"}) {
        const qlonglong first =
            text(QStringLiteral("select gen_id(%1, 1) from RDB$DATABASE").arg(QLatin1String(generator)))
                .toLongLong();
        const qlonglong second =
            text(QStringLiteral("select next value for %1 from RDB$DATABASE").arg(QLatin1String(generator)))
                .toLongLong();
        EXPECT_GT(first, 0) << generator;
        EXPECT_EQ(second, first + 1) << generator;
    }
    // Keys handed out at run time stay clear of the seeded ids.
    EXPECT_GE(text("select gen_id(GEN_COMMON, 0) from RDB$DATABASE").toLongLong(), 1000000);
    EXPECT_GT(text("select gen_id(LISTPLACE_ID, 0) from RDB$DATABASE").toLongLong(), 4);
}

TEST_F(SchemaTest, DocumentLinesTakeANewIdWhenInsertedWithout)
{
    // ID is left out of the column list, so the test shows that the table assigns one by itself
    // when none is given.
    run("insert into LISTDOCS (\"DATE\", \"TYPE\", IDWARES, IDPLACE, FIRM, QUANTITY) values ('2024-03-04', "
        "6, 5, 3, 1, 1)");
    // The new line's ID lands at or above 1000, clear of the ids the fixture seeds; the count of
    // 115 means the insert added exactly one row to the fixture's lines.
    EXPECT_GE(text("select max(ID) from LISTDOCS").toLongLong(), 1000);
    EXPECT_EQ(text("select count(*) from LISTDOCS"), QStringLiteral("115"));
}

TEST_F(SchemaTest, BufferTakesTheUpsertOfTheWritersAndKeepsOneRowPerId)
{
    // Clearing the rows of user 7 and object 4 first makes the counts below independent of the
    // fixture. The upserts match on all three columns, so the second (7, 4, 1) only updates the
    // row the first one made.
    run("delete from BUFFERDATA where USERID = 7 and AOBJECT = 4;\n"
        "commit;\n"
        "Update OR INSERT into BUFFERDATA values (7, 4, 1) MATCHING (USERID, AOBJECT, AID);\n"
        "Update OR INSERT into BUFFERDATA values (7, 4, 3) MATCHING (USERID, AOBJECT, AID);\n"
        "Update OR INSERT into BUFFERDATA values (7, 4, 1) MATCHING (USERID, AOBJECT, AID);\n"
        "Update OR INSERT into BUFFERDATA values (7, 5, 1) MATCHING (USERID, AOBJECT, AID);\n"
        "Commit;");
    // Object 4 keeps the AIDs 1 and 3, so 2 rows; with the (7, 5, 1) row, user 7 has 3. That holds
    // only while the fixture has no other rows of user 7.
    EXPECT_EQ(text("select count(*) from BUFFERDATA where USERID = 7 and AOBJECT = 4"), QStringLiteral("2"));
    EXPECT_EQ(text("select count(*) from BUFFERDATA where USERID = 7"), QStringLiteral("3"));
    // The columns in their order, as the inserts without a column list rely on.
    run("insert into BUFFERDATAD values (7, 30, 12)");
    EXPECT_EQ(row("select USERID, AOBJECT, AID from BUFFERDATAD"), (QStringList{"7", "30", "12"}));
    // Plain inserts are allowed to repeat an id: there is no unique key.
    run("insert into BUFFERDATA values (7, 4, 3)");
    // The plain insert of (7, 4, 3) beside the upserted one leaves two identical rows.
    EXPECT_EQ(text("select count(*) from BUFFERDATA where USERID = 7 and AOBJECT = 4 and AID = 3"),
              QStringLiteral("2"));
}

TEST_F(SchemaTest, LookupSourcesAnswerTheLookupQueries)
{
    EXPECT_EQ(row("select s.outid, s.outname, s.outcode  from LISTWARES_S s where s.outid = 3"),
              (QStringList{"3", "Сыр Российский", "С-001"}));
    EXPECT_EQ(text("select count(*) from TYPEDOCS"), QStringLiteral("6"));
    EXPECT_EQ(row("select ID, NAME from TYPEDOCS where ID = 2"), (QStringList{"2", "Реализация (чек)"}));
    EXPECT_EQ(row("select ID, \"GROUP\", GRLEVEL, NAME, GRTYPE from LISTWARESGROUPS where ID = 111"),
              (QStringList{"111", "110", "3", "Молоко", "0"}));
    EXPECT_EQ(text("select count(*) from LISTWARESGROUPS where \"GROUP\" = -1"), QStringLiteral("2"));
    // The order by fixes which matching row comes first, so the compared row does not depend on
    // the join order.
    EXPECT_EQ(
        row("select v2.id, v1.intcode, v2.name from listval v1 inner join listtypeprice v2 on v2.idval=v1.id "
            "where v2.calctype1='A' order by v2.id"),
        (QStringList{"1", "643", "Закупочная цена (руб.)"}));
    EXPECT_EQ(row("select ID, NAME, \"GROUP\", SQUARE, CALCWARES, STATUSPLACE from LISTPLACE where ID = 1"),
              (QStringList{"1", "Центральный склад", "0", "1200.00", "N", "R"}));
    EXPECT_EQ(text("select cs.id_1c from crossdata cs where cs.id_ib = 4 and cs.idobject = 6"),
              QStringLiteral("0000000004"));
}

// Sales ("SUM" of the cheque lines, type 2) per place and day of the fixture.
struct DaySales
{
    int place;
    const char* date;
    const char* sum;
};

TEST_F(SchemaTest, SalesPerShopAndDay)
{
    // A day without cheque lines sums over no rows and gives NULL, which the helper shows as
    // "<null>".
    const DaySales cases[] = {
        {2, "2024-02-20", "718.0000"}, {2, "2024-02-29", "964.0000"}, {2, "2024-03-03", "400.5000"},
        {3, "2024-02-27", "881.0000"}, {4, "2024-02-22", "459.0000"}, {1, "2024-02-28", "1625.0000"},
        {2, "2024-02-23", "<null>"},
    };
    // The streamed place and date name the failing case, since every case shares one assertion.
    for (const DaySales& c : cases)
        EXPECT_EQ(text(QStringLiteral("select sum(ld.\"SUM\") from LISTDOCS ld where ld.\"TYPE\" = 2 and "
                                      "ld.IDPLACE = %1 and ld.\"DATE\" = '%2'")
                           .arg(c.place)
                           .arg(QLatin1String(c.date))),
                  QLatin1String(c.sum))
            << "place " << c.place << " on " << c.date;
}

TEST_F(SchemaTest, SalesAndIncomeOfThePeriodPerPlace)
{
    // Income = "SUM" - SELFPRICE * QUANTITY over the sales of 19.02-03.03.2024.
    const char* const expected[][3] = {
        {"1", "1625.0000", "325.0000000"},
        {"2", "4074.5000", "1174.5000000"},
        {"3", "2439.0000", "739.0000000"},
        {"4", "1419.0000", "389.0000000"},
    };
    // An explicit transaction and statement are used because the query binds its two dates as
    // named parameters.
    platform::db::Transaction transaction(*db);
    platform::db::Statement s(*db, transaction);
    s.setSql(
        "select IDPLACE, sum(\"SUM\"), sum(\"SUM\" - SELFPRICE * QUANTITY) from LISTDOCS where \"TYPE\" = 2 "
        "and \"DATE\" between :indate1 and :indate2 group by IDPLACE order by IDPLACE");
    // The between is inclusive, so lines dated on 19.02 and on 03.03 both count.
    s.param("indate1").setDate(QDate(2024, 2, 19));
    s.param("indate2").setDate(QDate(2024, 3, 3));
    s.open();
    // The rows come out in IDPLACE order, matching the table above. ASSERT_TRUE stops the test if
    // fewer places come back, before row values would be read past the end.
    for (const auto& e : expected) {
        ASSERT_TRUE(s.fetch());
        // For place 1, 1625 of sales less 325 of income means 1300 of cost. The third column
        // carries seven decimals because it is a product of quantity and price.
        EXPECT_EQ((QStringList{s.string(0), s.string(1), s.string(2)}), (QStringList{e[0], e[1], e[2]}));
    }
    // A fifth row would mean a place the table above does not expect.
    EXPECT_FALSE(s.fetch());
}

TEST_F(SchemaTest, ChequesGroupTheirLines)
{
    // Part-style cheque totals: one row per cheque with its lines' sum and goods count.
    EXPECT_EQ(
        row("select count(*), sum(\"SUM\"), count(distinct IDWARES) from LISTDOCS where NUMBER = 'Ч2-0003'"),
        (QStringList{"3", "446.0000", "3"}));
    // The stored sum and the recomputed price times quantity less discount agree in value and
    // differ only in scale.
    EXPECT_EQ(row("select \"SUM\", PRICE * QUANTITY - DISCONT from LISTDOCS where NUMBER = 'Ч2-0009'"),
              (QStringList{"400.5000", "400.5000000"}));
}

TEST_F(SchemaTest, DocumentsKeepTheirReferencesValid)
{
    // Each line must reference an existing goods item, place, firm and document type. CLIENT may
    // be NULL, and only a non-null client is checked, so the count of such lines must be 0.
    EXPECT_EQ(
        text("select count(*) from LISTDOCS d where not exists (select 1 from LISTWARES w where w.ID = "
             "d.IDWARES) "
             "or not exists (select 1 from LISTPLACE p where p.ID = d.IDPLACE) "
             "or not exists (select 1 from LISTFIRM f where f.ID = d.FIRM) "
             "or not exists (select 1 from TYPEDOCS t where t.ID = d.\"TYPE\") "
             "or (d.CLIENT is not null and not exists (select 1 from LISTCLIENT c where c.ID = d.CLIENT))"),
        QStringLiteral("0"));
    // Every transfer is a pair of lines: out of one place, into another.
    EXPECT_EQ(text("select sum(case when \"TYPE\" = 3 then QUANTITY else -QUANTITY end) from LISTDOCS "
                   "where \"TYPE\" in (3, 4)"),
              QStringLiteral("0.000"));
}

TEST_F(SchemaTest, ReservedWordsAreQuotedColumns)
{
    // Unquoted, the reserved word is a syntax error; quoted, it is the column.
    EXPECT_THROW(row("select SUM from LISTDOCS"), platform::db::DbError);
    // Twelve type 1 lines of 19.02 carry a non-null TIME, which count over the quoted column
    // shows.
    EXPECT_EQ(text("select count(\"TIME\") from LISTDOCS where \"DATE\" = '2024-02-19' and \"TYPE\" = 1"),
              QStringLiteral("12"));
}

} // namespace
