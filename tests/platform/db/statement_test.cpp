/*
 * Checks Statement and Param both on a bare Connection and on the fresh database that the
 * FreshDatabase fixture creates. The parsing cases check that named :parameters become positional
 * ? markers only outside string literals, quoted identifiers, comments and q-quoted strings. Names
 * are matched case-insensitively and each is kept once, in the order it first appears. The
 * TypedValues tests write values through one insert prepared with named parameters and read them
 * back through a second, keyed select, pairing each setter with its typed getter. The remaining
 * tests cover the output rows of execute procedure and returning, column metadata, and the state
 * that failed prepares, executes and fetches leave on the client and on the server.
 */
#include "freshdatabase.h"

#include <QFileInfo>

using namespace platform::db;

namespace {

// One parser expectation: the SQL given to setSql, the text preparedText must then return, and the
// parameter names in the order param(i) lists them.
struct ParseCase
{
    const char* sql;
    const char* prepared;
    // Each name appears once even when the SQL uses it several times in different case, and the
    // spelling kept is that of its first use (D1, not d1).
    QStringList names;
};

} // namespace

TEST(StatementParameters, FoundOutsideLiteralsQuotedNamesAndComments)
{
    // Each row isolates one place the scanner must skip or handle: single quotes with a doubled
    // quote, a double-quoted identifier, a line comment, a block comment spanning a newline, a
    // q'{...}' literal, one name in two cases, a trailing semicolon with whitespace that is
    // dropped from the prepared text, names holding _ and $, and a quoted name after the colon.
    const ParseCase cases[] = {
        {"select * from t where a = :A and b = :b_2", "select * from t where a = ? and b = ?", {"A", "b_2"}},
        {"select ':A', 'it''s :B' from t where c = :C", "select ':A', 'it''s :B' from t where c = ?", {"C"}},
        {"select \"X:A\" from t where d = :D", "select \"X:A\" from t where d = ?", {"D"}},
        {"select 1 -- :A is a comment\nfrom t where e = :E",
         "select 1 -- :A is a comment\nfrom t where e = ?",
         {"E"}},
        {"select /* :A\n :B */ f from t where f = :F", "select /* :A\n :B */ f from t where f = ?", {"F"}},
        {"select q'{:A '}' from t where g = :G", "select q'{:A '}' from t where g = ?", {"G"}},
        {"select * from t where x between :D1 and :d1 or y = :Y",
         "select * from t where x between ? and ? or y = ?",
         {"D1", "Y"}},
        {"select * from t where a = :A ;  \n", "select * from t where a = ?", {"A"}},
        {"select :OLD_ID, :IDWARES$1 from t", "select ?, ? from t", {"OLD_ID", "IDWARES$1"}},
        // A quoted PSQL variable after ":" belongs to the block body, not to the caller.
        {"execute block (\"A\" integer = :A) as begin insert into t values (:\"A\"); end",
         "execute block (\"A\" integer = ?) as begin insert into t values (:\"A\"); end",
         {"A"}},
    };
    Connection c; // parameters are known without connecting
    for (const ParseCase& pc : cases) {
        // A new Statement for each case keeps every check independent of the SQL set before it.
        Statement s(c);
        s.setSql(QString::fromUtf8(pc.sql));
        // Streaming pc.sql into the failure message names the case that failed.
        EXPECT_EQ(s.preparedText(), pc.prepared) << pc.sql;
        QStringList names;
        for (int i = 0; i < s.paramCount(); ++i)
            names << s.param(i).name();
        EXPECT_EQ(names, pc.names) << pc.sql;
    }
}

// Lookup by name ignores case. findParam reports a miss with nullptr while param throws DbError,
// so a caller picks the form by whether a missing name is expected.
TEST(StatementParameters, UnknownNameIsAnError)
{
    Connection c;
    Statement s(c);
    s.setSql(QStringLiteral("select :A from rdb$database"));
    // Comparing addresses shows that both spellings reach one stored Param, not two equal ones.
    EXPECT_EQ(&s.param(QStringLiteral("a")), &s.param(QStringLiteral("A")));
    EXPECT_EQ(s.findParam(QStringLiteral("B")), nullptr);
    EXPECT_THROW(s.param(QStringLiteral("B")), DbError);
}

// One setInt32 on :v feeds both :v and :V, giving 20 + 1 = 21 and 20 * 2 = 40. The :unset
// parameter is never set and reads back as NULL, and the quoted ':v' stays literal text.
TEST_F(FreshDatabase, NameUsedTwiceBindsBothPlacesAndUnsetIsNull)
{
    Statement s(db);
    s.setSql(
        QStringLiteral("select cast(:v as integer) + 1, cast(:V as integer) * 2, cast(:unset as varchar(5)), "
                       "':v' from rdb$database"));
    // Two parameters, not four: v and V merge, and the ':v' inside quotes is not a parameter.
    EXPECT_EQ(s.paramCount(), 2);
    s.param(QStringLiteral("v")).setInt32(20);
    s.open();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.integer(0), 21);
    EXPECT_EQ(s.integer(1), 40);
    EXPECT_TRUE(s.isNull(2));
    EXPECT_EQ(s.value(3).toString(), QStringLiteral(":v"));

    // clearParams sets the values back to NULL but keeps the parameter list, so reopening without
    // setting v makes both arithmetic columns NULL.
    s.clearParams();
    s.open();
    ASSERT_TRUE(s.fetch());
    EXPECT_TRUE(s.isNull(0));
    EXPECT_TRUE(s.isNull(1));
}

namespace {

// Fixture with one table that has a column of each type under test. An insert binds every column
// by name and a select fetches one row by ID; both statements use the fixture's connection.
class TypedValues : public FreshDatabase
{
protected:
    void SetUp() override
    {
        FreshDatabase::SetUp();
        run(QStringLiteral("create table V (ID integer not null primary key, I integer, B bigint, S smallint,"
                           " D double precision, N2 numeric(15,2), N4 numeric(18,4), VC varchar(50),"
                           " C char(10), DT date, TM time, TS timestamp, BL boolean,"
                           " TB blob sub_type text, BB blob sub_type binary);"));
        insert.setSql(
            QStringLiteral("insert into V values (:ID, :I, :B, :S, :D, :N2, :N4, :VC, :C, :DT, :TM, "
                           ":TS, :BL, :TB, :BB)"));
        select.setSql(QStringLiteral("select * from V where ID = :ID"));
    }

    // Reads back row `id`.
    void fetchRow(int id)
    {
        // The same select is reused for any row by rebinding ID and reopening it.
        select.param(QStringLiteral("ID")).setInt32(id);
        select.open();
        ASSERT_TRUE(select.fetch());
    }
    // Resolves a column by name through columnIndex, which gives -1 for an unknown name.
    int col(const char* name) const { return select.columnIndex(QString::fromLatin1(name)); }

    // These members can use db because the FreshDatabase base, which holds it, is constructed
    // before them.
    Statement insert{db};
    Statement select{db};
};

} // namespace

// Values sit at range edges and in non-ASCII text: a 76800-byte binary, a text blob of 20000
// Cyrillic segments, a bigint above 2^62, the int range edge for I, and times with milliseconds.
TEST_F(TypedValues, EverySetterRoundTrips)
{
    std::string binary;
    // Repeats 0..255 three hundred times (256 * 300 = 76800 bytes), so every byte value, zero
    // included, must survive the binary blob.
    for (int i = 0; i < 256 * 300; ++i)
        binary.push_back(char(i % 256));
    QString longText;
    for (int i = 0; i < 20000; ++i)
        longText += QStringLiteral("Строка %1; ").arg(i);
    const QDateTime ts(QDate(2023, 12, 31), QTime(23, 59, 58, 125));

    // The lower-case "id" shows that the setters also find parameters by case-insensitive name.
    insert.param(QStringLiteral("id")).setInt32(1);
    insert.param(QStringLiteral("I")).setInt32(-2147483647);
    insert.param(QStringLiteral("B")).setInt64(9000000000000000001LL);
    insert.param(QStringLiteral("S")).setInt32(-300);
    insert.param(QStringLiteral("D")).setDouble(3.25e-7);
    // setDecimal(int, scale) takes the unscaled integer: -1234567 at scale 2 is -12345.67, which
    // reads back as int64 -1234567, column scale -2 and string "-12345.67".
    insert.param(QStringLiteral("N2")).setDecimal(-1234567, 2);
    // The text form accepts a comma as the decimal point; -0,0505 in numeric(18,4) reads back as
    // the unscaled value -505.
    insert.param(QStringLiteral("N4")).setDecimal(QStringLiteral("-0,0505"));
    insert.param(QStringLiteral("VC")).setText(QStringLiteral("Привет, мир"));
    insert.param(QStringLiteral("C")).setText(QStringLiteral("Ёж"));
    // iscDate gives the raw day number, -1 for this date, so day 0 is the following day; this pins
    // the date conversion at the edge of its base.
    insert.param(QStringLiteral("DT")).setDate(QDate(1858, 11, 16));
    insert.param(QStringLiteral("TM")).setTime(QTime(7, 8, 9, 500));
    insert.param(QStringLiteral("TS")).setTimestamp(ts);
    insert.param(QStringLiteral("BL")).setBool(true);
    insert.param(QStringLiteral("TB")).setText(longText);
    insert.param(QStringLiteral("BB")).setBinary(binary);
    insert.execute();
    // rowsAffected is unsigned, hence 1u.
    EXPECT_EQ(insert.rowsAffected(), 1u);

    fetchRow(1);
    EXPECT_EQ(select.int32(col("I")), -2147483647);
    EXPECT_EQ(select.int64(col("B")), 9000000000000000001LL);
    EXPECT_EQ(select.int16(col("S")), -300);
    EXPECT_DOUBLE_EQ(select.float64(col("D")), 3.25e-7);
    EXPECT_EQ(select.int64(col("N2")), -1234567);
    // Column scale is negative, -2 for two decimal places, unlike Param::scale below.
    EXPECT_EQ(select.column(col("N2")).scale, -2);
    EXPECT_EQ(select.string(col("N2")), QStringLiteral("-12345.67"));
    EXPECT_EQ(select.int64(col("N4")), -505);
    EXPECT_EQ(select.string(col("N4")), QStringLiteral("-0.0505"));
    EXPECT_DOUBLE_EQ(select.toDouble(col("N4")), -0.0505);
    EXPECT_EQ(QString::fromUtf8(select.text(col("VC")).data(), qsizetype(select.text(col("VC")).size())),
              QStringLiteral("Привет, мир"));
    EXPECT_EQ(select.value(col("C")).toString(), QStringLiteral("Ёж"));
    // The default text() trims the blanks that pad "Ёж" out to CHAR(10); passing false keeps them.
    EXPECT_GT(select.text(col("C"), false).size(), select.text(col("C")).size()); // CHAR padding
    EXPECT_EQ(select.date(col("DT")), QDate(1858, 11, 16));
    EXPECT_EQ(select.iscDate(col("DT")), -1);
    EXPECT_EQ(select.time(col("TM")), QTime(7, 8, 9, 500));
    EXPECT_EQ(select.timestamp(col("TS")), ts);
    // date() also reads a timestamp column and returns its date part.
    EXPECT_EQ(select.date(col("TS")), ts.date());
    EXPECT_TRUE(select.boolean(col("BL")));
    EXPECT_EQ(select.blobText(col("TB")), longText);
    EXPECT_EQ(select.value(col("TB")).toString(), longText);
    std::string readBack;
    select.readBlob(col("BB"), readBack);
    EXPECT_EQ(readBack, binary);
    // Every column, ID included, must be non-null, which shows that each setter sent a value
    // rather than NULL.
    for (int i = 0; i < select.columnCount(); ++i)
        EXPECT_FALSE(select.isNull(i)) << select.column(i).name.toStdString();
}

// NULL arrives three ways: setNull after a value replaces it, an invalid QDate, and a null
// QVariant. The columns never set are also NULL.
TEST_F(TypedValues, NullThroughEverySetterKindAndUnsetParameters)
{
    insert.param(QStringLiteral("ID")).setInt32(2);
    insert.param(QStringLiteral("VC")).setText(QStringLiteral("x"));
    insert.param(QStringLiteral("VC")).setNull();
    insert.param(QStringLiteral("DT")).setDate(QDate());     // invalid date: NULL
    insert.param(QStringLiteral("TS")).setValue(QVariant()); // null variant
    insert.execute();
    fetchRow(2);
    // Starts at 1 to skip ID, the only column with a value.
    for (int i = 1; i < select.columnCount(); ++i) {
        EXPECT_TRUE(select.isNull(i)) << select.column(i).name.toStdString();
        // value() on a NULL column may give either an invalid or a null QVariant, and either form
        // passes.
        EXPECT_FALSE(select.value(i).isValid() && !select.value(i).isNull());
    }
    // Typed getters on NULL columns return empty results rather than throwing.
    EXPECT_TRUE(select.string(col("N2")).isEmpty());
    EXPECT_TRUE(select.blob(col("BB")).isEmpty());
}

TEST_F(TypedValues, VariantsTextAndConversionsByFirebird)
{
    insert.param(QStringLiteral("ID")).setValue(QVariant(3));
    insert.param(QStringLiteral("I")).setText(QStringLiteral("42")); // text into an integer
    insert.param(QStringLiteral("N2")).setDouble(10.125);            // double into numeric(15,2)
    insert.param(QStringLiteral("VC")).setInt64(77);                 // number into text
    insert.param(QStringLiteral("DT")).setValue(QVariant(QDate(2024, 2, 29)));
    insert.param(QStringLiteral("TB")).setValue(QVariant(QStringLiteral("короткий")));
    insert.param(QStringLiteral("BL")).setValue(QVariant(false));
    insert.execute();
    fetchRow(3);
    EXPECT_EQ(select.int32(col("I")), 42);
    EXPECT_EQ(select.string(col("N2")), QStringLiteral("10.13"));
    EXPECT_EQ(select.value(col("VC")).toString(), QStringLiteral("77"));
    EXPECT_EQ(select.value(col("DT")).toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(select.value(col("TB")).toString(), QStringLiteral("короткий"));
    EXPECT_EQ(select.value(col("BL")), QVariant(false));
}

// A Param can be built on its own by name. The rejects are: empty, trailing letters, two points, a
// double sign, a lone point and exponent notation. Surrounding spaces and a leading plus are
// accepted.
TEST(StatementParameters, DecimalTextMustBeANumber)
{
    Param p(QStringLiteral("X"));
    for (const char* bad : {"", "12a", "1.2.3", "--1", ".", "1e5"})
        EXPECT_THROW(p.setDecimal(QString::fromLatin1(bad)), DbError) << bad;
    p.setDecimal(QStringLiteral(" +7.50 "));
    // Trailing zeros stay in the scale, so " +7.50 " is 750 at scale 2, a positive digit count
    // unlike Column::scale.
    EXPECT_EQ(p.intValue(), 750);
    EXPECT_EQ(p.scale(), 2);
}

TEST_F(TypedValues, RepeatedExecuteOfOnePreparedInsertTakesNewValues)
{
    // Texts grow past the room of the first message layout on the way.
    for (int id = 10; id < 1010; ++id) {
        insert.param(QStringLiteral("ID")).setInt32(id);
        insert.param(QStringLiteral("I")).setInt32(id * 2);
        // QString(n, ch) repeats ch n times: id 10 gives 10 characters and id 50 gives an empty
        // string.
        insert.param(QStringLiteral("VC")).setText(QString(id % 50, QChar(u'я')));
        if (id % 3)
            insert.param(QStringLiteral("N2")).setDecimal(id, 2);
        else
            insert.param(QStringLiteral("N2")).setNull();
        insert.execute();
    }
    Statement check(db);
    check.setSql(QStringLiteral("select count(*), sum(I), sum(char_length(VC)), sum(N2), count(N2) from V"));
    check.open();
    ASSERT_TRUE(check.fetch());
    // Rebuilds the expected sums with the same rules as the insert loop.
    int64_t sumLen = 0, sumN2 = 0, countN2 = 0;
    for (int id = 10; id < 1010; ++id) {
        sumLen += id % 50;
        if (id % 3) {
            sumN2 += id;
            ++countN2;
        }
    }
    EXPECT_EQ(check.integer(0), 1000);
    // I = 2 * id over ids 10..1009 is an arithmetic series: 2 * (10 + 1009) * 1000 / 2 = 1019000.
    EXPECT_EQ(check.integer(1), int64_t(2 * (10 + 1009) * 1000 / 2));
    EXPECT_EQ(check.integer(2), sumLen);
    // sum(N2) keeps two decimals as text; sumN2 counts hundredths, so 1234 would read "12.34", and
    // rightJustified turns a remainder of 5 into "05".
    EXPECT_EQ(check.string(3), QString::number(sumN2 / 100) + QStringLiteral(".") +
                                   QString::number(sumN2 % 100).rightJustified(2, QLatin1Char('0')));
    EXPECT_EQ(check.integer(4), countN2);
}

// Columns sharing a name get _1, _2 suffixes in order of appearance; columnIndex ignores case and
// returns -1 for an unknown name. The describe step also fills in the type, source relation,
// field, nullability, character set, byte length and scale.
TEST_F(FreshDatabase, DuplicateColumnNamesGetSuffixesAndMetadataIsDescribed)
{
    run(QStringLiteral("create table A (ID integer not null, NAME varchar(30), PRICE numeric(15,2));\n"
                       "create table B (ID integer, NAME char(5));\n"
                       "insert into A values (1, 'a', 2.50); insert into B values (1, 'b'); commit;"));
    Statement s(db);
    s.setSql(QStringLiteral("select a.ID, b.ID, a.NAME, b.NAME, a.ID, a.PRICE, a.PRICE * 2 as DOUBLED "
                            "from A a join B b on b.ID = a.ID"));
    s.prepare();
    QStringList names;
    for (const Column& c : s.columns())
        names << c.name;
    EXPECT_EQ(names, (QStringList{"ID", "ID_1", "NAME", "NAME_1", "ID_2", "PRICE", "DOUBLED"}));
    EXPECT_EQ(s.columnIndex(QStringLiteral("name_1")), 3);
    EXPECT_EQ(s.columnIndex(QStringLiteral("nothing")), -1);

    const Column& id = s.column(0);
    EXPECT_EQ(id.type, ColumnType::Integer);
    EXPECT_EQ(id.relation, QStringLiteral("A"));
    EXPECT_EQ(id.field, QStringLiteral("ID"));
    EXPECT_FALSE(id.nullable);
    EXPECT_TRUE(s.column(1).nullable);
    EXPECT_EQ(s.column(2).type, ColumnType::VarChar);
    EXPECT_EQ(s.column(2).charSet, 4u);
    EXPECT_EQ(s.column(2).length, 120u); // 30 characters of up to 4 bytes
    EXPECT_EQ(s.column(3).type, ColumnType::Char);
    // numeric(15,2) is described as BigInt with scale -2. The computed DOUBLED column has no
    // source relation.
    EXPECT_EQ(s.column(5).type, ColumnType::BigInt);
    EXPECT_EQ(s.column(5).scale, -2);
    EXPECT_TRUE(s.column(6).relation.isEmpty());

    s.open();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.value(3).toString(), QStringLiteral("b"));
    // 2.50 * 2 keeps two decimals, so the string reads "5.00".
    EXPECT_EQ(s.string(6), QStringLiteral("5.00"));
}

// Both execute procedure and insert ... returning leave a single output row straight after
// execute, readable without open or fetch; hasRow reports it.
TEST_F(FreshDatabase, OutputsOfExecuteProcedureAndReturning)
{
    run(QStringLiteral("create table G (ID integer generated by default as identity, NAME varchar(10));\n"
                       "set term ^ ;\n"
                       "create procedure TWICE (X integer) returns (Y integer) as begin Y = X * 2; end^\n"
                       "set term ; ^"));
    Statement proc(db);
    proc.setSql(QStringLiteral("execute procedure TWICE(:x)"));
    proc.param(QStringLiteral("X")).setInt32(21);
    proc.execute();
    ASSERT_TRUE(proc.hasRow());
    EXPECT_EQ(proc.type(), StatementType::ExecProcedure);
    EXPECT_EQ(proc.int32(0), 42);

    Statement ins(db);
    ins.setSql(QStringLiteral("insert into G (NAME) values (:n) returning ID"));
    ins.param(QStringLiteral("n")).setText(QStringLiteral("first"));
    ins.execute();
    // The second execute replaces the output row: identity values 1 and then 2, and only the
    // latest one is readable.
    ins.execute();
    EXPECT_EQ(ins.int32(0), 2);
}

// After a failed prepare the statement is not marked prepared, and open throws too. The same
// object then takes valid SQL and works.
TEST_F(FreshDatabase, FailingPrepareLeavesNothingOpenAndTheNextStatementWorks)
{
    Statement s(db);
    s.setSql(QStringLiteral("select nothing from nowhere"));
    EXPECT_THROW(s.prepare(), DbError);
    EXPECT_FALSE(s.isPrepared());
    EXPECT_THROW(s.open(), DbError);

    s.setSql(QStringLiteral("select 7 from rdb$database"));
    s.open();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.int32(0), 7);
    // The default transaction is committed before close, and the connection reports itself
    // disconnected afterwards.
    db.defaultTransaction().commit();
    db.close();
    EXPECT_FALSE(db.isConnected());
}

// Row X=1 gives 10 / (1 - 2) = -10 and row X=2 divides by zero. The failing fetch must close the
// cursor so that the same Statement can run new SQL.
TEST_F(FreshDatabase, ErrorWhileFetchingClosesTheCursor)
{
    run(QStringLiteral("create table F (X integer); insert into F values (1); insert into F values (2); "
                       "insert into F values (3); commit;"));
    Statement s(db);
    s.setSql(QStringLiteral("select 10 / (X - 2) from F order by X"));
    s.open();
    ASSERT_TRUE(s.fetch());
    EXPECT_THROW(s.fetch(), DbError);
    EXPECT_FALSE(s.isOpen());
    s.setSql(QStringLiteral("select count(*) from F"));
    s.open();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.integer(0), 3);
}

TEST_F(FreshDatabase, TransactionControlStatementsAreRefused)
{
    Statement s(db);
    s.setSql(QStringLiteral("commit"));
    // A plain commit through Statement is refused; transactions end through Transaction.
    EXPECT_THROW(s.execute(), DbError);
}

// With parsing off, :X and :R reach the server as variables of the block, and it returns 5 + 1 =
// 6. With parsing on they would be taken as caller parameters.
TEST_F(FreshDatabase, StatementPreparedWithoutParameterParsingKeepsColons)
{
    Statement s(db);
    s.setParseParameters(false);
    s.setSql(QStringLiteral("execute block returns (R integer) as declare X integer = 5; "
                            "begin select :X + 1 from rdb$database into :R; suspend; end"));
    EXPECT_EQ(s.paramCount(), 0);
    s.open();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.int32(0), 6);
}

// The server's own view of this attachment: failed prepares, failed executes
// and failed fetches leave no statement or transaction behind.
TEST_F(FreshDatabase, ErrorsLeaveNoStatementsOrTransactionsOpenOnTheServer)
{
    // Each round repeats a failing prepare, a NOT NULL violation on execute, a division by zero on
    // fetch (X is 0), and a failing script. Twenty rounds make any leak show as a count above one.
    run(QStringLiteral("create table H (X integer not null); insert into H values (0); commit;"));
    for (int i = 0; i < 20; ++i) {
        Statement bad(db);
        bad.setSql(QStringLiteral("select nothing from nowhere"));
        EXPECT_THROW(bad.prepare(), DbError);
        Statement failing(db);
        failing.setSql(QStringLiteral("insert into H values (null)"));
        EXPECT_THROW(failing.execute(), DbError);
        Statement fetchFails(db);
        fetchFails.setSql(QStringLiteral("select 1 / X from H"));
        fetchFails.open();
        EXPECT_THROW(fetchFails.fetch(), DbError);
        Script script(db);
        script.setText(QStringLiteral("insert into H values (1);\ninsert into H values (null);"));
        EXPECT_THROW(script.execute(), DbError);
        // Rolling back the default transaction ends what the failing statements and the script
        // began in it.
        db.defaultTransaction().rollback();
    }
    Statement count(db);
    count.setSql(QStringLiteral("select (select count(*) from mon$statements s where s.mon$attachment_id = "
                                "current_connection), (select count(*) from mon$transactions t where "
                                "t.mon$attachment_id = current_connection) from rdb$database"));
    count.open();
    ASSERT_TRUE(count.fetch());
    EXPECT_EQ(count.integer(0), 1); // this statement only
    EXPECT_EQ(count.integer(1), 1); // the default transaction it runs in
}

// execute on a select opens it, reads the first row and closes the cursor, so each call evaluates
// gen_id again: 1, then 2.
TEST_F(FreshDatabase, ExecuteOfASelectReadsItsFirstRow)
{
    run(QStringLiteral("create sequence GEN_COMMON;"));
    Statement next(db);
    next.setSql(QStringLiteral("select gen_id(GEN_COMMON, 1) from rdb$database"));
    next.execute();
    ASSERT_TRUE(next.hasRow());
    EXPECT_EQ(next.int64(0), 1);
    next.execute();
    EXPECT_EQ(next.int64(0), 2);
    EXPECT_FALSE(next.isOpen());

    Statement none(db);
    none.setSql(QStringLiteral("select 1 from rdb$database where 1 = 0"));
    none.execute();
    EXPECT_FALSE(none.hasRow());
}

// Half of a surrogate pair has no UTF-8 form: the parameter refuses the text in
// Russian rather than send U+FFFD in its place.
TEST_F(FreshDatabase, ATextParameterWithALoneSurrogateIsRefused)
{
    Statement s(db);
    s.setSql(QStringLiteral("select cast(:NAME as varchar(20)) from rdb$database"));
    try {
        s.param(QStringLiteral("NAME")).setText(QStringLiteral("Чай ") + QChar(0xD83D));
        ADD_FAILURE() << "took a lone surrogate";
    } catch (const DbError& e) {
        // userMessage carries the localized text; e.what() is printed if the check fails.
        EXPECT_TRUE(e.userMessage().contains(QStringLiteral("недопустимый символ"))) << e.what();
    }
    // A complete four-byte UTF-8 sequence is accepted and comes back unchanged.
    s.param(QStringLiteral("NAME")).setText(QString::fromUtf8("Чай \xF0\x9F\x98\x80"));
    s.open();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.value(0).toString(), QString::fromUtf8("Чай \xF0\x9F\x98\x80"));
}
