/*
 * Tests the script runner: how text splits into SQL, commit and rollback items with their starting
 * lines, and how scripts behave when run on a fresh database that each test gets from
 * FreshDatabase. Failing scripts are checked for the line and statement the error names, and
 * executedCount for how far they got. The file also covers auto-DDL, valuesRow turning a list of
 * integer literals into a statement with parameters, and long runs of same-shaped rows that must
 * store and fail exactly as the rows would one by one. Progress callbacks are checked for their
 * counts, and for a stop thrown from inside them.
 */
#include "freshdatabase.h"

#include "platform/db/valuesrow.h"

#include <algorithm>
#include <map>
#include <stdexcept>

using namespace platform::db;

using Kind = Script::Item::Kind;

// Pure parsing, with no database: split needs only the text.
TEST(ScriptSplit, TerminatorsLiteralsCommentsAndCommits)
{
    // The text puts terminators inside a line comment, string literals, a block comment, a quoted
    // identifier and a procedure body, and writes commit in several cases and forms.
    const QString text = QStringLiteral("-- leading comment; with a terminator\n"
                                        "insert into T values (1, 'a;b');\n"
                                        "/* block; comment */ insert into T values (2, 'it''s; \"q\"')  ;\n"
                                        "commit;\n"
                                        "Commit ;\n"
                                        "COMMIT WORK;\n"
                                        "rollback;\n"
                                        "SET TERM ^ ;\n"
                                        "create procedure P as\n"
                                        "begin\n"
                                        "  insert into T values (3, ';');\n"
                                        "end^\n"
                                        "set term ; ^\n"
                                        "update T set \"NAME;X\" = 'x';;\n"
                                        "select 1 from rdb$database");
    const std::vector<Script::Item> items = Script::split(text);
    // Nine items: two inserts, three commits, a rollback, the procedure, the update and the
    // select. The comments and SET TERM lines give no item, and the empty statement between ';;'
    // gives none either.
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(items[0].sql, "insert into T values (1, 'a;b')");
    EXPECT_EQ(items[0].line, 2);
    // The block comment before it is dropped, and so are the spaces before its ';'. The doubled
    // quote and the ';' inside the literal stay as written.
    EXPECT_EQ(items[1].sql, "insert into T values (2, 'it''s; \"q\"')");
    EXPECT_EQ(items[1].line, 3);
    for (int i : {2, 3, 4})
        EXPECT_EQ(items[size_t(i)].kind, Kind::Commit);
    EXPECT_EQ(items[5].kind, Kind::Rollback);
    // Between SET TERM lines '^' ends the statement, so the body keeps its inner ';' and newlines
    // and loses only the '^'.
    EXPECT_EQ(items[6].sql, "create procedure P as\nbegin\n  insert into T values (3, ';');\nend");
    EXPECT_EQ(items[6].line, 9);
    // The first ';' ends the update; the second closes an empty statement.
    EXPECT_EQ(items[7].sql, "update T set \"NAME;X\" = 'x'");
    EXPECT_EQ(items[7].line, 14);
    // The last statement has no terminator and is still an ordinary Sql item.
    EXPECT_EQ(items[8].sql, "select 1 from rdb$database");
    EXPECT_EQ(items[8].kind, Kind::Sql);
}

namespace {

class Scripts : public FreshDatabase
{
protected:
    // An empty where counts the whole table; committedValue reads it in its own transaction, so
    // only committed rows count.
    int count(const QString& where = QString())
    {
        return committedValue(QStringLiteral("select count(*) from BUFFERDATA ") + where).toInt();
    }
};

} // namespace

TEST_F(Scripts, DdlProceduresUpsertsAndCommitLinesInAnyCase)
{
    Script schema(db);
    schema.setText(
        QStringLiteral(R"(create table BUFFERDATA (USERID integer not null, AOBJECT integer not null,
  AID integer not null, constraint PK_BUFFERDATA primary key (USERID, AOBJECT, AID));
create table NOTE (TXT varchar(20));
set term ^ ;
create procedure ADD_NOTE (T varchar(20)) as
begin
  insert into NOTE values (:T);  -- a PSQL variable, not a parameter
end^
create procedure COUNT_NOTES returns (N integer) as
begin
  select count(*) from NOTE into :N;
end^
set term ; ^)"));
    schema.execute();
    // Four items ran: two create table and two create procedure; the SET TERM lines are not
    // counted.
    EXPECT_EQ(schema.executedCount(), 4);

    Script script(db);
    // The ';' inside the procedure's string argument must not end the statement.
    script.setText(QStringLiteral(R"(delete from BUFFERDATA where USERID = 5 and AOBJECT = 4;
commit;
Update OR INSERT into BUFFERDATA values (5, 4, 100) MATCHING (USERID, AOBJECT, AID);
Update OR INSERT into BUFFERDATA values (5, 4, 101) MATCHING (USERID, AOBJECT, AID);
Update OR INSERT into BUFFERDATA values (5, 4, 100) MATCHING (USERID, AOBJECT, AID);
execute procedure ADD_NOTE('точка; с запятой');
execute procedure COUNT_NOTES;
Commit;)"));
    script.execute();
    // Eight items: the delete, the commit, three upserts, two procedure calls and the final
    // Commit.
    EXPECT_EQ(script.executedCount(), 8);
    // The closing Commit leaves no transaction open.
    EXPECT_FALSE(script.transaction().isActive());
    // Two rows: the third upsert matches the key of the first and replaces it instead of adding
    // one.
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(committedValue(QStringLiteral("select TXT from NOTE")).toString(),
              QStringLiteral("точка; с запятой"));

    // Running it again, the delete clears USERID 5 and AOBJECT 4 first, so the count is again 2
    // and not 4.
    script.execute(); // the upserts replace, the delete clears first
    EXPECT_EQ(count(), 2);
}

TEST_F(Scripts, FailureHalfWayKeepsWhatTheLastCommitCommitted)
{
    run(QStringLiteral("create table BUFFERDATA (USERID integer, AOBJECT integer, AID integer not null);"));
    Script script(db);
    script.setText(QStringLiteral("insert into BUFFERDATA values (1, 4, 1);\n"
                                  "COMMIT;\n"
                                  "insert into BUFFERDATA values (1, 4, 2);\n"
                                  "\n"
                                  "insert into BUFFERDATA values (1, 4,\n"
                                  "  null);\n"
                                  "insert into BUFFERDATA values (1, 4, 3);\n"
                                  "commit;"));
    try {
        script.execute();
        FAIL() << "the script did not fail";
    } catch (const DbError& e) {
        EXPECT_EQ(e.line(), 5);
        EXPECT_EQ(e.statement(), QStringLiteral("insert into BUFFERDATA values (1, 4,\n  null)"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("AID"))) << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("строке 5"))) << e.what();
    }
    // Three items ran before the failure: an insert, COMMIT and an insert; the failing one is not
    // counted.
    EXPECT_EQ(script.executedCount(), 3);
    // The rollback drops the second insert, which ran only in the open transaction, so only the
    // row committed before COMMIT remains.
    db.defaultTransaction().rollback();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(count(QStringLiteral("where AID = 1")), 1);
}

TEST_F(Scripts, TriggerCreatedOrAlteredBetweenSetTermLines)
{
    run(QStringLiteral("create table W (ID integer, Q integer);"));
    const QString trigger =
        QStringLiteral("SET TERM ^ ;\n"
                       "CREATE OR ALTER trigger W_BI0 for W %1 before insert position 0 as\n"
                       "begin new.Q = coalesce(new.Q, 0) + 1; end^\n"
                       "SET TERM ; ^\n"
                       "commit;");
    // While active, the trigger turns Q = 10 into 11.
    run(trigger.arg(QStringLiteral("active")));
    run(QStringLiteral("insert into W values (1, 10); commit;"));
    // CREATE OR ALTER replaces the same trigger, now inactive, so the next row keeps 10.
    run(trigger.arg(QStringLiteral("inactive")));
    run(QStringLiteral("insert into W values (2, 10); commit;"));
    EXPECT_EQ(
        committedValue(QStringLiteral("select list(Q, ',') from (select Q from W order by ID)")).toString(),
        QStringLiteral("11,10"));
}

// Auto-DDL is on here without any call; the second half switches it off.
TEST_F(Scripts, AutoDdlCommitsDefinitionsApartFromTheData)
{
    // A table exists once the system table rdb$relations has a row of that name in a committed
    // view.
    auto tableExists = [&](const char* name) {
        return committedValue(
                   QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = '%1'")
                       .arg(QLatin1String(name)))
                   .toInt() == 1;
    };
    Script script(db);
    script.setText(QStringLiteral("create table KEPT (A integer);\ninsert into KEPT values (1);"));
    script.execute();
    // The rollback undoes the insert but not the table, which auto-DDL committed apart, so KEPT
    // exists and is empty.
    db.defaultTransaction().rollback();
    EXPECT_TRUE(tableExists("KEPT"));
    EXPECT_EQ(committedValue(QStringLiteral("select count(*) from KEPT")).toInt(), 0);

    // Without auto-DDL the definition belongs to the script's transaction.
    script.setAutoDdl(false);
    script.setText(QStringLiteral("create table UNDONE (A integer);"));
    // With auto-DDL off, the create is part of the transaction the rollback then undoes.
    script.execute();
    db.defaultTransaction().rollback();
    EXPECT_FALSE(tableExists("UNDONE"));
}

// A statement yields a row only when its values list holds nothing but integer literals that fit
// in 64 bits. Each literal becomes :V1, :V2 and so on in order, and the keyword is written VALUES;
// text before and after the list stays as it is.
TEST(ValuesRowOfAStatement, IntegerValueListsOnly)
{
    struct Case
    {
        const char* sql;
        // std::nullopt means the statement must give no row.
        std::optional<ValuesRow> row;
    };
    // 9223372036854775807 is the largest 64-bit signed value and is accepted; one more is refused.
    // Strings, null, decimals, expressions, a trailing comment, an existing parameter, select,
    // update and delete are refused too.
    const Case cases[] = {
        {"Update OR INSERT into BUFFERDATA values (7,4,15) MATCHING (USERID, AOBJECT, AID)",
         ValuesRow{"Update OR INSERT into BUFFERDATA VALUES (:V1,:V2,:V3) MATCHING (USERID, AOBJECT, AID)",
                   {7, 4, 15}}},
        {"insert into BUFFERDATAD values ( 7 , -4,\n 9223372036854775807 )",
         ValuesRow{"insert into BUFFERDATAD VALUES (:V1,:V2,:V3)", {7, -4, 9223372036854775807}}},
        {"INSERT INTO T (A, VALUESX) values(1)", ValuesRow{"INSERT INTO T (A, VALUESX) VALUES (:V1)", {1}}},
        {"insert into T values (1, 'a')", std::nullopt},
        {"insert into T values (1, null)", std::nullopt},
        {"insert into T values (1.5)", std::nullopt},
        {"insert into T values (1 + 2)", std::nullopt},
        {"insert into T values (9223372036854775808)", std::nullopt},
        {"insert into T values (1) -- a comment", std::nullopt},
        {"insert into T values (:A)", std::nullopt},
        {"insert into T select 1 from rdb$database", std::nullopt},
        {"update T set A = 1", std::nullopt},
        {"delete from T where A = 1", std::nullopt},
        {"insert into T values (1) returning A", ValuesRow{"insert into T VALUES (:V1) returning A", {1}}},
    };
    for (const Case& c : cases) {
        const std::optional<ValuesRow> row = valuesRow(c.sql);
        ASSERT_EQ(row.has_value(), c.row.has_value()) << c.sql;
        // Text and values are compared only when both sides have a row; the ASSERT has already
        // required that they agree.
        if (row) {
            EXPECT_EQ(row->text, c.row->text) << c.sql;
            EXPECT_EQ(row->values, c.row->values) << c.sql;
        }
    }
}

TEST_F(Scripts, RowsOfOneShapeShareAStatementAndFailAtTheirOwnLine)
{
    run(QStringLiteral("create table R (A smallint not null, B integer);"));
    Script script(db);
    script.setText(QStringLiteral("insert into R values (1, 10);\n"
                                  "insert into R values (2, -20);\n"
                                  "commit;\n"
                                  "insert into R (B, A) values (30, 3);\n"
                                  "insert into R values (4, 40);\n"
                                  "insert into R values (40000, 50);\n"
                                  "insert into R values (6, 60);\n"
                                  "commit;"));
    try {
        script.execute();
        FAIL() << "the script did not fail";
    } catch (const DbError& e) {
        EXPECT_EQ(e.line(), 6);
        EXPECT_EQ(e.statement(), QStringLiteral("insert into R values (40000, 50)"));
    }
    EXPECT_EQ(script.executedCount(), 5);
    script.transaction().commit();
    EXPECT_EQ(committedValue(QStringLiteral("select list(A || ':' || B, ',') from (select A, B from R order by A)"))
                  .toString(),
              QStringLiteral("1:10,2:-20,3:30,4:40"));
}

// Long runs of inserts go to the engine in blocks of rows; what they store, and
// where they fail, is what the rows one by one store and where they fail.
TEST_F(Scripts, ALongRunOfRowsStoresEveryRowInItsOrderAndFailsAtTheFailingRow)
{
    // The trigger numbers each row from a sequence, so N records the order the rows were stored
    // in.
    run(QStringLiteral("create table R (N integer not null, A smallint, B bigint, "
                       "constraint R_UNIQUE_A unique (A));\n"
                       "create sequence R_ORDER;\n"
                       "set term ^ ;\n"
                       "create trigger R_BI for R before insert as begin new.N = next value for R_ORDER; end^\n"
                       "set term ; ^"));
    // A thousand rows and some: blocks, the rows left over, and values at the edges of
    // their types; then the same shape again after another statement.
    QStringList lines;
    QStringList expected;
    for (int i = 1; i <= 1100; ++i) {
        // Rows 1 and 2 take the smallint edges -32768 and 32767; the rest take their own number,
        // so A stays unique.
        const int a = i == 1 ? -32768 : i == 2 ? 32767 : i;
        // Odd rows sit just under the bigint maximum, even rows go negative: row 1 gives
        // 9223372036854775806, row 2 gives -2000000014.
        const qint64 b = i % 2 ? 9223372036854775807LL - i : -qint64(i) * 1000000007LL;
        lines << QStringLiteral("insert into R (A, B) values (%1, %2);").arg(a).arg(b);
        expected << QStringLiteral("%1:%2:%3").arg(i).arg(a).arg(b);
    }
    // With the commit the script has 1101 items, the total every progress call must report.
    lines << QStringLiteral("commit;");
    Script script(db);
    script.setText(lines.join(QLatin1Char('\n')));
    std::vector<int> progress;
    script.setProgress([&](int done, int total) {
        EXPECT_EQ(total, 1101);
        progress.push_back(done);
    });
    script.execute();
    EXPECT_EQ(script.executedCount(), 1101);
    ASSERT_FALSE(progress.empty());
    // Counts never go back and end at every item done.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1101);
    // Ordered by N, the stored rows must match the script's order as well as its values.
    EXPECT_EQ(committedValue(QStringLiteral("select list(N || ':' || A || ':' || B, ',') from "
                                            "(select N, A, B from R order by N)"))
                  .toString(),
              expected.join(QLatin1Char(',')));

    // Row 700 breaks the unique key inside a block: the rows before it are done, the
    // error is its own at its line, nothing after it runs.
    run(QStringLiteral("delete from R; commit;"));
    // Row 700 takes A = 5, which row 5 already holds.
    lines.clear();
    for (int i = 1; i <= 1000; ++i)
        lines << QStringLiteral("insert into R (A, B) values (%1, 0);").arg(i == 700 ? 5 : i);
    // An empty callback removes the progress check of the first run.
    script.setProgress({});
    script.setText(lines.join(QLatin1Char('\n')));
    try {
        script.execute();
        FAIL() << "the script did not fail";
    } catch (const DbError& e) {
        EXPECT_EQ(e.line(), 700);
        EXPECT_EQ(e.statement(), QStringLiteral("insert into R (A, B) values (5, 0)"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("R_UNIQUE_A"))) << e.what();
    }
    // Only the 699 rows before the duplicate ran; nothing after it did.
    EXPECT_EQ(script.executedCount(), 699);
    script.transaction().commit();
    // Committed, the rows are A = 1 to 699 and no more.
    EXPECT_EQ(committedValue(QStringLiteral("select count(*) || ':' || min(A) || ':' || max(A) from R")).toString(),
              QStringLiteral("699:1:699"));

    // A value its column cannot hold fails at its own row too.
    run(QStringLiteral("delete from R; commit;"));
    lines.clear();
    // Row 400 takes 40000, above the smallint maximum of 32767.
    for (int i = 1; i <= 600; ++i)
        lines << QStringLiteral("insert into R (A, B) values (%1, 0);").arg(i == 400 ? 40000 : i);
    script.setText(lines.join(QLatin1Char('\n')));
    try {
        script.execute();
        FAIL() << "the script did not fail";
    } catch (const DbError& e) {
        EXPECT_EQ(e.line(), 400);
        EXPECT_EQ(e.statement(), QStringLiteral("insert into R (A, B) values (40000, 0)"));
    }
    EXPECT_EQ(script.executedCount(), 399);
    // Rolled back, so the partial run stores nothing.
    script.transaction().rollback();
}

// Long runs of UPDATE OR INSERT go in blocks too: a later row of a key changes what an
// earlier one stored, inside a block and across blocks, as one by one; a row that
// fails inside a block fails at its own line with the rows before it done.
TEST_F(Scripts, ALongRunOfUpsertsStoresWhatTheRowsOneByOneStoreAndFailsAtTheFailingRow)
{
    run(QStringLiteral("create table U (K integer not null, V integer not null, "
                       "constraint U_V_NOT_NEGATIVE check (V >= 0));"));
    // 500 rows over 70 keys: each key comes back within a block and in later ones.
    QStringList lines;
    // Holds each key's last value: a later upsert of a key replaces the earlier one.
    std::map<int, int> last;
    for (int i = 1; i <= 500; ++i) {
        // 37 and 70 share no factor, so keys run through 0 to 69 every 70 rows. Row 1 takes key
        // 37, and so does row 71.
        const int key = i * 37 % 70;
        lines << QStringLiteral("Update OR INSERT into U values (%1,%2) MATCHING (K);").arg(key).arg(i);
        last[key] = i;
    }
    lines << QStringLiteral("Commit;");
    Script script(db);
    script.setText(lines.join(QLatin1Char('\n')));
    script.execute();
    // 500 upserts and the Commit.
    EXPECT_EQ(script.executedCount(), 501);
    QStringList expected;
    // std::map walks keys in ascending order, as the query's order by K does.
    for (const auto& [key, value] : last)
        expected << QStringLiteral("%1:%2").arg(key).arg(value);
    EXPECT_EQ(committedValue(QStringLiteral("select list(K || ':' || V, ',') from (select K, V from U order by K)"))
                  .toString(),
              expected.join(QLatin1Char(',')));

    // Row 150 breaks the check inside a block.
    run(QStringLiteral("delete from U; commit;"));
    lines.clear();
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("Update OR INSERT into U values (%1,%2) MATCHING (K);").arg(i).arg(i == 150 ? -1 : i);
    script.setText(lines.join(QLatin1Char('\n')));
    try {
        script.execute();
        FAIL() << "the script did not fail";
    } catch (const DbError& e) {
        EXPECT_EQ(e.line(), 150);
        EXPECT_EQ(e.statement(), QStringLiteral("Update OR INSERT into U values (150,-1) MATCHING (K)"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("U_V_NOT_NEGATIVE"))) << e.what();
    }
    // Rows 1 to 149 ran; the failing row is not counted.
    EXPECT_EQ(script.executedCount(), 149);
    script.transaction().commit();
    EXPECT_EQ(committedValue(QStringLiteral("select count(*) || ':' || min(K) || ':' || max(K) from U")).toString(),
              QStringLiteral("149:1:149"));
}

TEST_F(Scripts, AStopFromTheProgressComesBetweenBlocksWithEveryCountedRowDone)
{
    run(QStringLiteral("create table R (A integer);"));
    QStringList lines;
    for (int i = 1; i <= 3000; ++i)
        lines << QStringLiteral("insert into R values (%1);").arg(i);
    Script script(db);
    script.setText(lines.join(QLatin1Char('\n')));
    // The exception thrown from the callback leaves execute as it is, not as a DbError.
    script.setProgress([](int done, int) {
        if (done >= 1000)
            throw std::runtime_error("stopped");
    });
    EXPECT_THROW(script.execute(), std::runtime_error);
    const int done = script.executedCount();
    // The callback throws only once done has reached 1000, and 3000 means no stop at all.
    EXPECT_GE(done, 1000);
    EXPECT_LT(done, 3000);
    script.transaction().commit();
    // Since A runs 1, 2, 3 in order, a count and a maximum both equal to done show that exactly
    // the counted rows were stored.
    EXPECT_EQ(committedValue(QStringLiteral("select count(*) || ':' || max(A) from R")).toString(),
              QStringLiteral("%1:%1").arg(done));
}
