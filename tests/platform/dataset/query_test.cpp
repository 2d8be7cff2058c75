/*
 * Tests Query against a database fixture. It covers reading each column type, many rows with
 * NULLs, declared and calculated fields, parameters and duplicate column names, and statements
 * that change rows. It also covers editing through insert, update, delete, refresh and lock
 * statements, with key generators and cached updates. Master-detail tests link a detail query to
 * places through a DataSource, and a read-only query is filled by BatchMove. A two-connection
 * fixture, run with a plain update and with a procedure, checks that a post of a stale record
 * writes only its changed columns and refuses a column another user changed.
 */
#include "databasefixture.h"
#include "platform/dataset/batchmove.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"
#include "platform/dataset/virtualtable.h"
#include "platform/db/dberror.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

using namespace platform::dataset;
using platform::db::DbError;
using platform::format::Money;

namespace {

using Rows = std::vector<QStringList>;

// Every test gets a places table of three rows with ids 1 to 3.
class QueryTest : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        run(R"(
            create table places (id integer not null primary key, name varchar(40));
            insert into places values (1, 'Склад');
            insert into places values (2, 'Магазин 1');
            insert into places values (3, 'Магазин 2');
        )");
        // The object name appears in DatasetError messages, as the missing-parameter check shows.
        places.setObjectName("places");
    }

    // Built on the fixture's connection; the subclasses add its statements in their own SetUp.
    Query places{db};
};

// Both numeric scales come back as Money, smallint and integer as Int32, float and double as
// Double, and text blobs as String. The second row, all NULLs, checks that each type keeps NULL
// apart from its values.
TEST_F(QueryTest, FetchesEveryFirebirdTypeIntoItsColumnType)
{
    run(R"(
        create table kinds (
            s smallint, i integer, b bigint, m numeric(18,4), n numeric(15,2), d double precision,
            f float, dt date, tm time, ts timestamp, c char(6), v varchar(20),
            memo blob sub_type text, bin blob sub_type binary, flag boolean);
        insert into kinds values (-7, 2147483647, 9000000000000000000, 12345.6789, -0.05, 2.5,
            0.25, '2024-02-29', '13:45:30.1234', '2024-03-01 23:59:59', 'АБ', 'Ёлка зелёная',
            'Длинный текст', x'00FF10', true);
        insert into kinds values (null, null, null, null, null, null, null, null, null, null, null,
            null, null, null, null);
    )");
    Query q(db);
    q.sql().add("select * from kinds");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    struct Expect
    {
        const char* field;
        DataType type;
        QVariant value;
    };
    const Expect cases[] = {
        {"S", DataType::Int32, -7},
        {"I", DataType::Int32, 2147483647},
        {"B", DataType::Int64, qlonglong(9000000000000000000)},
        {"M", DataType::Money, 12345.6789},
        {"N", DataType::Money, -0.05},
        {"D", DataType::Double, 2.5},
        {"F", DataType::Double, 0.25},
        {"DT", DataType::Date, QDate(2024, 2, 29)},
        {"TM", DataType::Time, QTime(13, 45, 30, 123)},
        {"TS", DataType::Timestamp, QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59))},
        {"C", DataType::String, "АБ"},
        {"V", DataType::String, "Ёлка зелёная"},
        {"MEMO", DataType::String, "Длинный текст"},
        {"BIN", DataType::Blob, QByteArray("\x00\xFF\x10", 3)},
        {"FLAG", DataType::Bool, true},
    };
    for (const Expect& e : cases) {
        const Field& f = q.fieldByName(e.field);
        EXPECT_EQ(f.dataType(), e.type) << e.field;
        EXPECT_EQ(f.valueAt(0), e.value) << e.field << " " << f.valueAt(0).toString().toStdString();
        EXPECT_TRUE(f.isNullAt(1)) << e.field;
    }
    // Money holds ten-thousandths: 12345.6789 is raw 123456789, and -0.05 is raw -500.
    EXPECT_EQ(q.fieldByName("M").column().moneyAt(0), Money::fromRaw(123456789));
    EXPECT_EQ(q.fieldByName("N").column().moneyAt(0), Money::fromRaw(-500));
    // The raw time counts ten-thousandths of a second from midnight. 13:45:30 is 49530 s, times
    // 10000, plus 1234, giving 495301234. The QTime value keeps only the milliseconds, 123.
    EXPECT_EQ(q.fieldByName("TM").column().rawAt(0), (13 * 3600 + 45 * 60 + 30) * 10000 + 1234);
    // CHAR(6) is marked fixed length, and size gives the declared lengths, 6 and 20.
    EXPECT_TRUE(q.fieldByName("C").isFixedLength());
    EXPECT_EQ(q.fieldByName("C").size(), 6);
    EXPECT_EQ(q.fieldByName("V").size(), 20);
}

// 1000 rows span several decoding batches. QTY is NULL on the multiples of 7 from 0 to 994, which
// makes 143 NULLs; elsewhere i * 0.125 is raw i * 1250. CODE takes just three texts, so its
// dictionary holds 3 entries.
TEST_F(QueryTest, FetchesManyRowsWithNullsAcrossDecodingBatches)
{
    run(R"(
        create table lines (id integer, qty numeric(15,3), code char(4), name varchar(10), d date);
        set term ^ ;
        execute block as
          declare i integer = 0;
        begin
          while (i < 1000) do
          begin
            insert into lines values (:i,
              case when mod(:i, 7) = 0 then null else :i * 0.125 end,
              case when mod(:i, 5) = 0 then null else 'К' || mod(:i, 3) end,
              'Имя ' || mod(:i, 11),
              dateadd(:i day to date '2024-01-01'));
            i = i + 1;
          end
        end^
        set term ; ^
    )");
    Query q(db);
    q.sql().add("select * from lines order by id");
    q.open();
    ASSERT_EQ(q.recordCount(), 1000);
    const Column& qty = q.fieldByName("QTY").column();
    const Column& code = q.fieldByName("CODE").column();
    int nullQty = 0;
    for (int row = 0; row < 1000; ++row) {
        ASSERT_EQ(q.fieldByName("ID").column().int32At(row), row);
        ASSERT_EQ(qty.isNull(row), row % 7 == 0) << row;
        nullQty += qty.isNull(row);
        if (!qty.isNull(row)) {
            ASSERT_EQ(qty.moneyAt(row), Money::fromRaw(row * 10000LL / 8)) << row;
        }
        ASSERT_EQ(code.isNull(row), row % 5 == 0) << row;
        if (!code.isNull(row)) {
            ASSERT_EQ(code.stringAt(row), QString("К%1").arg(row % 3)) << row;
        }
        ASSERT_EQ(q.fieldByName("NAME").column().stringAt(row), QString("Имя %1").arg(row % 11));
        ASSERT_EQ(q.fieldByName("D").column().dateAt(row), QDate(2024, 1, 1).addDays(row));
    }
    EXPECT_EQ(nullQty, 143);
    EXPECT_EQ(code.dictionary().size(), 3);
}

// Rows shaped like the sales selection's: wide UTF-8 texts (so a decoding batch holds
// few rows) and numbers of every kind read as doubles, or a double read as money.
// Every value must be the one the statement reads in place.
TEST_F(QueryTest, WideRowsAndDoublesDecodeAsTheStatementReadsThem)
{
    run(R"(
        create table sales (id integer, place varchar(100), wares varchar(300), qty double precision,
            amount float, share numeric(18,6), price numeric(9,2), small numeric(4,1));
        set term ^ ;
        execute block as
          declare i integer = 0;
        begin
          while (i < 700) do
          begin
            insert into sales values (:i,
              'Магазин №' || mod(:i / 50, 4),
              case when mod(:i, 9) = 0 then null else 'Товар ' || mod(:i * 13, 97) || ' пастеризованный' end,
              case when mod(:i, 11) = 0 then null else :i / 7.0e0 end,
              :i * 0.37,
              :i / 3001.0,
              :i * 1.25,
              mod(:i, 900) / 10.0);
            i = i + 1;
          end
        end^
        set term ; ^
    )");
    Query q(db);
    q.addField({.name = "ID", .type = DataType::Int32});
    q.addField({.name = "PLACE", .type = DataType::String});
    q.addField({.name = "WARES", .type = DataType::String});
    q.addField({.name = "QTY", .type = DataType::Double});
    q.addField({.name = "AMOUNT", .type = DataType::Money});
    q.addField({.name = "SHARE", .type = DataType::Double});
    q.addField({.name = "PRICE", .type = DataType::Double});
    q.addField({.name = "SMALL", .type = DataType::Double});
    q.sql().add("select * from sales order by id");
    q.open();
    ASSERT_EQ(q.recordCount(), 700);

    platform::db::Transaction t(db);
    platform::db::Statement s(db, t);
    s.setSql("select * from sales order by id");
    s.open();
    for (int row = 0; s.fetch(); ++row) {
        ASSERT_EQ(q.fieldByName("ID").column().int32At(row), s.int32(0));
        ASSERT_EQ(q.fieldByName("PLACE").column().stringAt(row), QString::fromUtf8(s.text(1)));
        ASSERT_EQ(q.fieldByName("WARES").column().isNull(row), s.isNull(2)) << row;
        if (!s.isNull(2)) {
            ASSERT_EQ(q.fieldByName("WARES").column().stringAt(row), QString::fromUtf8(s.text(2))) << row;
        }
        ASSERT_EQ(q.fieldByName("QTY").column().isNull(row), s.isNull(3)) << row;
        if (!s.isNull(3)) {
            ASSERT_EQ(q.fieldByName("QTY").column().doubleAt(row), s.toDouble(3)) << row;
        }
        ASSERT_EQ(q.fieldByName("AMOUNT").column().moneyAt(row), Money::fromDouble(s.toDouble(4))) << row;
        ASSERT_EQ(q.fieldByName("SHARE").column().doubleAt(row), s.toDouble(5)) << row;
        ASSERT_EQ(q.fieldByName("PRICE").column().doubleAt(row), s.toDouble(6)) << row;
        ASSERT_EQ(q.fieldByName("SMALL").column().doubleAt(row), s.toDouble(7)) << row;
    }
    // mod(i * 13, 97) names 97 different wares, and the dictionary keeps one entry for each.
    EXPECT_EQ(q.fieldByName("WARES").column().dictionary().size(), 97);
}

// The second ID column is named ID_1. The parameter written :FromId is found by the name fromid.
// An unknown name throws DatasetError with a message naming the parameter and the dataset's object
// name.
TEST_F(QueryTest, NamesDuplicateColumnsAndBindsParametersByName)
{
    places.sql().add("select p.id, q.id, p.name from places p");
    places.sql().add("join places q on q.id = p.id + 1");
    places.sql().add("where p.id >= :FromId order by p.id");
    places.paramByName("fromid").setInt32(2);
    places.open();
    ASSERT_EQ(places.recordCount(), 1);
    EXPECT_EQ(places.field(0).name(), "ID");
    EXPECT_EQ(places.field(1).name(), "ID_1");
    EXPECT_EQ(places.fieldByName("ID_1").asInteger(), 3);
    EXPECT_EQ(places.fieldByName("NAME").asString(), "Магазин 1");
    try {
        places.paramByName("NOSUCH");
        FAIL();
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.message(), "Параметр «NOSUCH» не найден в запросе набора данных «places»");
    }
    // A loader's cycle: close, new lines, parameters, open.
    places.close();
    places.sql().clear();
    places.sql().add("select name from places where id = :ID");
    places.paramByName("ID").setInt32(3);
    places.open();
    EXPECT_EQ(places.fieldCount(), 1);
    EXPECT_EQ(places.fieldByName("NAME").asString(), "Магазин 2");
}

// Only the declared fields are made, and they stay after close. ID is read into a Money field.
// Twice is calculated per record, 3 * 2 on the last one. A declared field the result lacks makes
// open throw and leaves the query closed.
TEST_F(QueryTest, PersistentFieldsTakeTheirColumnsAndCalculate)
{
    places.addField({.name = "NAME", .type = DataType::String, .displayLabel = "Наименование"});
    places.addField({.name = "ID", .type = DataType::Money});
    places.addField({.name = "Twice", .type = DataType::Int32, .kind = FieldKind::Calculated});
    places.events.onCalcFields = [](Dataset& ds) {
        ds.fieldByName("Twice").setAsInteger(ds.fieldByName("ID").asInteger() * 2);
    };
    places.sql().add("select * from places order by id");
    places.open();
    EXPECT_EQ(places.fieldCount(), 3); // the declared fields only
    EXPECT_EQ(places.fieldByName("ID").asMoney(), Money::fromInteger(1));
    places.last();
    EXPECT_EQ(places.fieldByName("Twice").asInteger(), 6);
    places.close();
    EXPECT_EQ(places.fieldCount(), 3);

    Query wrong(db);
    wrong.addField({.name = "MISSING", .type = DataType::Int32});
    wrong.sql().add("select * from places");
    EXPECT_THROW(wrong.open(), DatasetError);
    EXPECT_FALSE(wrong.isActive());
}

// Ids 2 and 3 are above 1, so two rows change.
TEST_F(QueryTest, ExecRunsStatementsAndCountsRows)
{
    Query q(db);
    q.sql().add("update places set name = name || '!' where id > :ID");
    q.paramByName("ID").setInt32(1);
    q.execSql();
    EXPECT_EQ(q.rowsAffected(), 2u);
}

class EditableQueryTest : public QueryTest
{
protected:
    // OLD_ID binds the key as it was read, so update and delete find the row even when the edit
    // changed the key.
    void SetUp() override
    {
        QueryTest::SetUp();
        places.sql().add("select id, name from places order by id");
        places.setInsertSql("insert into places (id, name) values (:ID, :NAME)");
        places.setUpdateSql("update places set id = :ID, name = :NAME where id = :OLD_ID");
        places.setDeleteSql("delete from places where id = :OLD_ID");
    }
};

// The row read with ID 2 becomes ID 20 and is found through OLD_ID = 2.
TEST_F(EditableQueryTest, UpdateFindsTheRowByItsOldKey)
{
    places.open();
    places.locate("ID", {2});
    places.edit();
    places.fieldByName("ID").setAsInteger(20);
    places.fieldByName("NAME").setAsString("Магазин на Мира");
    places.post();
    db.defaultTransaction().commit();
    EXPECT_EQ(committedRows("select id, name from places order by id"),
              (Rows{{"1", "Склад"}, {"3", "Магазин 2"}, {"20", "Магазин на Мира"}}));
}

// After a restart with 100, the next value is 101. AtInsert draws on append, so the cancelled
// record spends 101 and the next one gets 102. AtPost leaves ID NULL until post, then draws 103.
// The record keyed 50 never had NAME set, so it is committed as NULL.
TEST_F(EditableQueryTest, GeneratorFillsTheKeyAtInsertOrAtPost)
{
    run("alter sequence gen_common restart with 100;");
    places.setKeyGenerator("gen_common", "ID", GeneratorMode::AtInsert);
    places.open();
    places.append();
    EXPECT_EQ(places.fieldByName("ID").asInteger(), 101); // drawn before anything is typed
    places.cancel(); // a drawn value is spent even when the record is not kept
    places.append();
    EXPECT_EQ(places.fieldByName("ID").asInteger(), 102);
    places.fieldByName("NAME").setAsString("Новый");
    places.post();

    places.setKeyGenerator("gen_common", "ID", GeneratorMode::AtPost);
    places.append();
    EXPECT_TRUE(places.fieldByName("ID").isNull());
    places.fieldByName("NAME").setAsString("Ещё новый");
    places.post();
    EXPECT_EQ(places.fieldByName("ID").asInteger(), 103);
    places.append();
    places.fieldByName("ID").setAsInteger(50); // a key typed by the user is kept
    places.post();
    db.defaultTransaction().commit();
    EXPECT_EQ(committedRows("select id, name from places where id > 3 order by id"),
              (Rows{{"50", "<null>"}, {"102", "Новый"}, {"103", "Ещё новый"}}));
}

// The delete of id 1 is queued before the insert of a new id 1, and applying in that order keeps
// the primary key from clashing. Three changes wait in the cache while the table stays untouched.
TEST_F(EditableQueryTest, CachedUpdatesApplyInOrderAndCancelRestores)
{
    places.setCachedUpdates(true);
    places.open();
    places.locate("ID", {1});
    places.deleteRecord();
    places.append();
    places.fieldByName("ID").setAsInteger(1); // the key freed by the delete before it
    places.fieldByName("NAME").setAsString("Склад новый");
    places.post();
    places.locate("ID", {3});
    places.edit();
    places.fieldByName("NAME").setAsString("Магазин 3");
    places.post();
    EXPECT_EQ(places.pendingUpdateCount(), 3);
    EXPECT_TRUE(places.updatesPending());
    EXPECT_EQ(committedRows("select count(*) from places"), (Rows{{"3"}})); // nothing written yet

    places.applyUpdates();
    places.updateTransaction().commitRetaining();
    EXPECT_EQ(places.pendingUpdateCount(), 0);
    EXPECT_EQ(committedRows("select id, name from places order by id"),
              (Rows{{"1", "Склад новый"}, {"2", "Магазин 1"}, {"3", "Магазин 3"}}));

    // After the retaining commit the dataset goes on as before.
    places.first();
    places.edit();
    places.fieldByName("NAME").setAsString("Отменённое");
    places.post();
    places.cancelUpdates();
    places.updateTransaction().rollbackRetaining();
    EXPECT_EQ(places.fieldByName("NAME").valueAt(0).toString(), "Магазин 1");
    places.close();
    places.open();
    EXPECT_EQ(places.recordCount(), 3);
}

// The update of id 3 is followed by an insert of the existing id 2. Apply throws, both changes
// stay pending, and the update is undone with the insert. Once the appended record's key becomes
// 4, the next apply writes both changes.
TEST_F(EditableQueryTest, FailedApplyKeepsEveryPendingChangeAndWritesNothing)
{
    places.setCachedUpdates(true);
    places.open();
    places.locate("ID", {3});
    places.edit();
    places.fieldByName("NAME").setAsString("Изменён");
    places.post();
    places.append();
    places.fieldByName("ID").setAsInteger(2); // a key that exists: the insert fails
    places.fieldByName("NAME").setAsString("Дубль");
    places.post();
    EXPECT_THROW(places.applyUpdates(), DbError);
    EXPECT_EQ(places.pendingUpdateCount(), 2);
    places.updateTransaction().commit();
    // The update that ran before the failing insert was undone with it.
    EXPECT_EQ(committedRows("select name from places where id = 3"), (Rows{{"Магазин 2"}}));

    places.last();
    places.edit();
    places.fieldByName("ID").setAsInteger(4);
    places.post();
    places.applyUpdates();
    places.updateTransaction().commit();
    EXPECT_EQ(committedRows("select id, name from places order by id"),
              (Rows{{"1", "Склад"}, {"2", "Магазин 1"}, {"3", "Изменён"}, {"4", "Дубль"}}));
}

// A trigger upper-cases names. With the refresh statement, post re-reads the stored КИОСК. With
// refresh after post off, the record keeps the lower-case text it was given, although the trigger
// changed the stored name.
TEST_F(EditableQueryTest, RefreshAfterPostReadsWhatTheDatabaseMadeOfTheRecord)
{
    run(R"(
        set term ^ ;
        create trigger places_bi for places before insert or update as
        begin
          new.name = upper(new.name);
        end^
        set term ; ^
    )");
    places.setRefreshSql("select name from places where id = :ID");
    places.open();
    places.append();
    places.fieldByName("ID").setAsInteger(7);
    places.fieldByName("NAME").setAsString("киоск");
    places.post();
    EXPECT_EQ(places.fieldByName("NAME").asString(), "КИОСК");

    places.setRefreshAfterPost(false);
    places.edit();
    places.fieldByName("NAME").setAsString("павильон");
    places.post();
    EXPECT_EQ(places.fieldByName("NAME").asString(), "павильон");
}

// Another connection changes row 2 and does not commit, so the lock statement fails. edit throws
// DbError and the dataset stays in Browse. After both transactions roll back, edit takes the lock.
TEST_F(EditableQueryTest, LockStatementRefusesARecordAnotherTransactionChanges)
{
    places.setLockSql("select id from places where id = :ID for update with lock");
    places.open();
    places.locate("ID", {2});

    platform::db::Connection other;
    database.configure(other);
    platform::db::Transaction otherTransaction(other);
    platform::db::Statement change(other, otherTransaction);
    change.setSql("update places set name = 'занято' where id = 2");
    change.execute(); // not committed: the row stays locked

    EXPECT_THROW(places.edit(), DbError);
    EXPECT_EQ(places.state(), DatasetState::Browse);
    otherTransaction.rollback();
    places.updateTransaction().rollback();
    places.edit();
    EXPECT_EQ(places.state(), DatasetState::Edit);
    places.cancel();
}

class MasterDetailTest : public QueryTest
{
protected:
    void SetUp() override
    {
        QueryTest::SetUp();
        run(R"(
            create table stock (idplace integer, goods varchar(20));
            insert into stock values (1, 'Сахар');
            insert into stock values (1, 'Соль');
            insert into stock values (2, 'Мука');
        )");
        places.sql().add("select id, name from places order by id");
        master.setDataset(&places);
    }

    // GOODS of every detail row, in the detail's order.
    QStringList goods()
    {
        QStringList result;
        for (int row = 0; row < detail.recordCount(); ++row)
            result << detail.fieldByName("GOODS").asStringAt(row);
        return result;
    }

    DataSource master;
    Query detail{db};
};

// afterOpen is hooked after the first open, so it counts only the reopens caused by moving the
// master: one next, one reopen. Place 3 has no stock, so the detail is empty there. Going back to
// place 1 brings its rows back.
TEST_F(MasterDetailTest, DetailTakesItsParameterFromTheMasterAndFollowsIt)
{
    detail.sql().add("select goods from stock where idplace = :ID order by goods");
    detail.setMasterSource(&master);
    detail.setMasterFields("ID");
    places.open();
    detail.open();
    int opens = 0;
    detail.events.afterOpen = [&opens](Dataset&) { ++opens; };
    EXPECT_EQ(goods(), (QStringList{"Сахар", "Соль"}));
    places.next();
    EXPECT_EQ(opens, 1); // one move, one reopen
    EXPECT_EQ(goods(), (QStringList{"Мука"}));
    places.next();
    EXPECT_TRUE(detail.isEmpty());
    places.first();
    EXPECT_EQ(goods(), (QStringList{"Сахар", "Соль"}));
}

TEST_F(MasterDetailTest, DetailAddsTheLinkConditionItself)
{
    // With the link from ID to IDPLACE, effectiveSql puts IDPLACE = :ID first in the where clause
    // and wraps the existing condition in parentheses, so its or cannot widen the link. For place
    // 1, Соль is filtered out and Сахар is left.
    detail.sql().add("select goods, idplace from stock s");
    detail.sql().add("where s.goods <> 'Соль' or s.goods is null");
    detail.sql().add("order by goods");
    detail.setMasterSource(&master);
    detail.setMasterFields("ID", "IDPLACE");
    EXPECT_EQ(
        detail.effectiveSql(),
        "select goods, idplace from stock s\nwhere IDPLACE = :ID and (s.goods <> 'Соль' or s.goods is null)\n"
        "order by goods");
    places.open();
    detail.open();
    EXPECT_EQ(goods(), (QStringList{"Сахар"}));
    places.next();
    EXPECT_EQ(goods(), (QStringList{"Мука"}));
}

// A record appended or inserted into the detail belongs to the master's current
// record; a link value the new-record handler gave stays.
TEST_F(MasterDetailTest, ANewDetailRecordTakesTheMastersKey)
{
    // After next, the master is on place 2, so the appended record gets IDPLACE 2. insert starts
    // another record, also with 2, and the committed row shows the appended Крупа was posted
    // before it. A new-record handler that sets 3 wins over the master's key. The row is seen by
    // other transactions only after the commit.
    detail.sql().add("select goods, idplace from stock order by goods");
    detail.setMasterSource(&master);
    detail.setMasterFields("ID", "IDPLACE");
    detail.setInsertSql("insert into stock (idplace, goods) values (:IDPLACE, :GOODS)");
    places.open();
    places.next();
    detail.open();
    detail.append();
    EXPECT_EQ(detail.fieldByName("IDPLACE").value(), 2);
    detail.fieldByName("GOODS").setAsString("Крупа");
    detail.insert();
    EXPECT_EQ(detail.fieldByName("IDPLACE").value(), 2);
    detail.cancel();
    detail.events.onNewRecord = [](Dataset& d) { d.fieldByName("IDPLACE").setAsInteger(3); };
    detail.append();
    EXPECT_EQ(detail.fieldByName("IDPLACE").value(), 3);
    detail.cancel();
    EXPECT_EQ(committedRows("select idplace, goods from stock where goods = 'Крупа'"), (Rows{}));
    db.defaultTransaction().commit();
    EXPECT_EQ(committedRows("select idplace, goods from stock where goods = 'Крупа'"), (Rows{{"2", "Крупа"}}));
}

} // namespace

namespace {

// BatchMove fills the read-only query from the file table. open on the already open query keeps
// those rows, and the DataSource sees the same dataset. Moving them back out copies 2 rows. A
// close and open then run the SQL and give the 3 places.
TEST_F(QueryTest, ReadOnlyQueryFilledByBatchMoveShowsTheMovedRows)
{
    // The sales tab's file mode: a file's rows are moved into the query, which then
    // "opens" without running its SQL.
    VirtualTable file;
    file.addField({.name = "NAME", .type = DataType::String});
    file.addField({.name = "ID", .type = DataType::Int32});
    file.open();
    for (int i = 0; i < 2; ++i) {
        file.append();
        file.fieldByName("ID").setAsInteger(10 + i);
        file.fieldByName("NAME").setAsString(QString("Из файла %1").arg(i));
        file.post();
    }
    places.sql().add("select id, name from places");
    places.setReadOnly(true);
    DataSource view(&places);
    BatchMove(file, places).execute();
    places.open(); // already open: keeps the moved rows
    ASSERT_EQ(places.recordCount(), 2);
    EXPECT_EQ(places.fieldByName("NAME").asString(), "Из файла 0");
    EXPECT_EQ(view.dataset()->fieldByName("ID").valueAt(1).toInt(), 11);

    // Moving the rows back out to a file and a database load afterwards.
    VirtualTable copy;
    BatchMove(places, copy).execute();
    EXPECT_EQ(copy.recordCount(), 2);
    places.close();
    places.open();
    EXPECT_EQ(places.recordCount(), 3);
    EXPECT_EQ(places.fieldByName("NAME").asString(), "Склад");
}

} // namespace

namespace {

// How the posts reach the database: a plain update, or a procedure that saves
// every column of the record (as the goods list's does).
enum class WriteForm
{
    PlainUpdate,
    // The update statement calls save_goods with all five columns, keyed by OLD_ID.
    Procedure,
};

// Two users on one database, each with a list of goods read before either of
// them writes; each commits at once, as the reference windows do.
class TwoClientsTest : public DatabaseFixture, public ::testing::WithParamInterface<WriteForm>
{
protected:
    // otherDb is a second connection configured like the fixture's. Both queries read all goods
    // and commit right after each post through afterPost, so each write is seen by the other user
    // at once.
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        run(R"(
            create table goods (id integer not null primary key, name varchar(40), price numeric(15,2),
                note varchar(40), weight double precision);
            insert into goods values (1, 'Чай', 170, 'чёрный', 0.1);
            insert into goods values (2, 'Кофе', 450, null, 0.25);
            set term ^ ;
            create procedure save_goods (id integer, name varchar(40), price numeric(15,2),
                note varchar(40), weight double precision)
            as
            begin
              update goods g set g.name = :name, g.price = :price, g.note = :note, g.weight = :weight
                where g.id = :id;
            end^
            set term ; ^
        )");
        database.configure(otherDb);
        for (Query* q : {&mine, &theirs}) {
            q->sql().add("select id, name, price, note, weight from goods order by id");
            q->setUpdateSql(GetParam() == WriteForm::Procedure
                                ? "execute procedure save_goods(:OLD_ID, :NAME, :PRICE, :NOTE, :WEIGHT)"
                                : "update goods set id = :ID, name = :NAME, price = :PRICE, note = :NOTE, "
                                  "weight = :WEIGHT where id = :OLD_ID");
            q->setRefreshSql("select id, name, price, note, weight from goods where id = :ID");
            q->events.afterPost = [q](Dataset&) { q->updateTransaction().commitRetaining(); };
            q->open();
        }
    }
    // theirs runs on otherDb, so it is closed before that connection.
    void TearDown() override
    {
        theirs.close();
        otherDb.close();
        DatabaseFixture::TearDown();
    }

    // An ASSERT in a void helper returns only from the helper, and the calling test goes on.
    static void change(Query& q, int id, const char* field, const QVariant& value)
    {
        ASSERT_TRUE(q.locate("ID", {id}));
        q.edit();
        q.fieldByName(QString::fromLatin1(field)).setValue(value);
        q.post();
    }

    // mine runs on the fixture's db and theirs on otherDb: two users with separate transactions.
    Query mine{db};
    platform::db::Connection otherDb;
    Query theirs{otherDb};
};

} // namespace

// A post writes only what this user changed: what another user committed in the
// other columns of the row stays, and the refreshed row shows both.
TEST_P(TwoClientsTest, APostOfAStaleRecordKeepsWhatAnotherUserCommittedInOtherColumns)
{
    // Each case resets row 1 and reopens both queries, so both read the same values before either
    // writes. theirs commits one column, then mine posts another from its stale record. For
    // example, "name, then price" leaves the row with Чай зелёный and 180. The price is cast to
    // integer for the check.
    const struct
    {
        const char* name;
        const char* theirField;
        QVariant theirValue;
        const char* myField;
        QVariant myValue;
        Rows committed;
    } cases[] = {
        {"name, then price", "NAME", QStringLiteral("Чай зелёный"), "PRICE", 180.0,
         {{"1", "Чай зелёный", "180", "чёрный"}}},
        {"price, then note", "PRICE", 175.0, "NOTE", QStringLiteral("листовой"),
         {{"1", "Чай", "175", "листовой"}}},
        {"weight, then name", "WEIGHT", 0.2, "NAME", QStringLiteral("Чай черный"),
         {{"1", "Чай черный", "170", "чёрный"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run("update goods set name = 'Чай', price = 170, note = 'чёрный', weight = 0.1 where id = 1");
        for (Query* q : {&mine, &theirs}) {
            q->close();
            q->open();
        }
        change(theirs, 1, c.theirField, c.theirValue);
        change(mine, 1, c.myField, c.myValue);
        EXPECT_EQ(committedRows("select id, name, cast(price as integer), note from goods where id = 1"),
                  c.committed);
        // The stale record now shows the other user's change too.
        EXPECT_EQ(mine.fieldByName(QString::fromLatin1(c.theirField)).value(), c.theirValue);
        EXPECT_EQ(mine.fieldByName(QString::fromLatin1(c.myField)).value(), c.myValue);
    }
}

// Both users change the same column: the second post writes nothing, says so, and
// the record shows what the first user committed.
TEST_P(TwoClientsTest, AColumnAnotherUserChangedIsNotOverwrittenByAStaleRecord)
{
    // mine changes NAME, which theirs has already committed, and also NOTE. post throws
    // RecordChangedError, nothing is written, and the dataset returns to Browse. The record then
    // shows the committed row: their NAME and the old NOTE, so the NOTE change is dropped as well.
    change(theirs, 1, "NAME", QStringLiteral("Чай зелёный"));
    ASSERT_TRUE(mine.locate("ID", {1}));
    mine.edit();
    mine.fieldByName("NAME").setAsString("Чай чёрный");
    mine.fieldByName("NOTE").setAsString("листовой");
    try {
        mine.post();
        ADD_FAILURE() << "the stale record was written";
    } catch (const RecordChangedError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Запись изменена или удалена другим пользователем")));
    }
    EXPECT_EQ(mine.state(), DatasetState::Browse);
    EXPECT_EQ(mine.fieldByName("NAME").asString(), QStringLiteral("Чай зелёный"));
    EXPECT_EQ(mine.fieldByName("NOTE").asString(), QStringLiteral("чёрный"));
    EXPECT_EQ(committedRows("select name, note from goods where id = 1"), (Rows{{"Чай зелёный", "чёрный"}}));

    // A row another user deleted is not written either.
    run("delete from goods where id = 2");
    // A row deleted by another transaction makes post throw too, and the row is not created again.
    ASSERT_TRUE(mine.locate("ID", {2}));
    mine.edit();
    mine.fieldByName("NAME").setAsString("Кофе молотый");
    EXPECT_THROW(mine.post(), RecordChangedError);
    EXPECT_TRUE(committedRows("select name from goods where id = 2").empty());
}

// A post that changes nothing sends nothing; the same user's next change goes
// through as before.
TEST_P(TwoClientsTest, APostWithoutChangesWritesNothing)
{
    // mine sets NAME to Чай, the value it read, so nothing changed. No statement runs,
    // rowsAffected is 0, and their committed name stays. The following PRICE change writes only
    // PRICE.
    change(theirs, 1, "NAME", QStringLiteral("Чай зелёный"));
    ASSERT_TRUE(mine.locate("ID", {1}));
    mine.edit();
    mine.fieldByName("NAME").setAsString("Чай");
    mine.post();
    EXPECT_EQ(mine.rowsAffected(), 0u);
    EXPECT_EQ(committedRows("select name from goods where id = 1"), (Rows{{"Чай зелёный"}}));
    change(mine, 1, "PRICE", 200.0);
    EXPECT_EQ(committedRows("select name, cast(price as integer) from goods where id = 1"),
              (Rows{{"Чай зелёный", "200"}}));
}

// A list that commits each write locks the row when an edit starts; a cancelled
// edit lets the lock go at once, so the other user can change the row.
TEST_P(TwoClientsTest, ACancelledEditLetsTheOtherUserChangeTheRow)
{
    // With each write committed, edit takes the row lock through OLD_ID. cancel lets it go, so
    // theirs can post PRICE, and NAME keeps its value because the edit was cancelled.
    mine.setCommitEachWrite(true);
    mine.setLockSql("select id from goods where id = :OLD_ID for update with lock");
    ASSERT_TRUE(mine.locate("ID", {1}));
    mine.edit();
    mine.fieldByName("NAME").setValue(QStringLiteral("Чай зелёный"));
    mine.cancel();
    EXPECT_NO_THROW(change(theirs, 1, "PRICE", 175.0));
    EXPECT_EQ(committedRows("select id, name, cast(price as integer), note from goods where id = 1"),
              (Rows{{"1", "Чай", "175", "чёрный"}}));
}

// Names the two instances Procedure and PlainUpdate instead of numbers.
INSTANTIATE_TEST_SUITE_P(WriteForms, TwoClientsTest,
                         ::testing::Values(WriteForm::PlainUpdate, WriteForm::Procedure),
                         [](const ::testing::TestParamInfo<WriteForm>& info) {
                             return info.param == WriteForm::Procedure ? "Procedure" : "PlainUpdate";
                         });

// Plain updates of every column type refuse a column another user changed: floating
// values, times, timestamps and blobs too, which the database cannot compare with
// the values as read.
TEST_F(DatabaseFixture, APlainUpdateChecksColumnsOfEveryType)
{
    // Two queries read one cards row. For each column, theirs commits a value, then mine posts a
    // different value for it from the record it read earlier. That post throws and the table keeps
    // their value. A second edit on the refreshed record then goes through. A reset restores the
    // row before the next case reopens both queries.
    run(R"(
        create table cards (id integer not null primary key, weight double precision, share numeric(18,6),
            opens time, checked timestamp, photo blob sub_type binary, memo blob sub_type text);
        insert into cards values (1, 0.1, 0.123456, '09:30:00.1234', '2024-03-01 10:15:30.5678',
            x'0102', 'первая');
    )");
    platform::db::Connection otherDb;
    database.configure(otherDb);
    Query mine(db), theirs(otherDb);
    for (Query* q : {&mine, &theirs}) {
        q->sql().add("select * from cards");
        q->setUpdateSql("update cards set weight = :WEIGHT, share = :SHARE, opens = :OPENS, "
                        "checked = :CHECKED, photo = :PHOTO, memo = :MEMO where id = :OLD_ID");
        q->setRefreshSql("select * from cards where id = :ID");
        q->events.afterPost = [q](Dataset&) { q->updateTransaction().commitRetaining(); };
    }
    const struct
    {
        const char* field;
        QVariant theirs;
        QVariant mine;
        const char* committed; // the column as text once both have posted
    } cases[] = {
        {"WEIGHT", 0.25, 0.3, "0.25"},
        {"SHARE", 0.654321, 0.5, "0.654321"},
        {"OPENS", QTime(10, 0), QTime(11, 0), "10:00:00.000"},
        {"CHECKED", QDateTime(QDate(2024, 3, 2), QTime(8, 0)), QDateTime(QDate(2024, 3, 3), QTime(8, 0)),
         "2024-03-02 08:00:00.000"},
        {"PHOTO", QByteArray("\x03\x04", 2), QByteArray("\x05", 1), "\x03\x04"},
        {"MEMO", QStringLiteral("вторая"), QStringLiteral("третья"), "вторая"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        for (Query* q : {&mine, &theirs}) {
            q->close();
            q->open();
        }
        const QString name = QString::fromLatin1(c.field);
        theirs.edit();
        theirs.fieldByName(name).setValue(c.theirs);
        theirs.post();
        mine.edit();
        mine.fieldByName(name).setValue(c.mine);
        EXPECT_THROW(mine.post(), RecordChangedError);
        // After the refused post, mine shows the value theirs committed.
        EXPECT_EQ(mine.fieldByName(name).value(), theirs.fieldByName(name).value());
        EXPECT_EQ(committedRows(QStringLiteral("select %1 from cards").arg(name)),
                  (Rows{{QString::fromUtf8(c.committed)}}));
        // The same user's next change of the column, on the record as it is now, goes through.
        mine.edit();
        // Now mine works on the refreshed record, so the same change goes through.
        mine.fieldByName(name).setValue(c.mine);
        mine.post();
        EXPECT_EQ(mine.fieldByName(name).value(), c.mine);
        run("update cards set weight = 0.1, share = 0.123456, opens = '09:30:00.1234', "
            "checked = '2024-03-01 10:15:30.5678', photo = x'0102', memo = 'первая'");
    }
    theirs.close();
    otherDb.close();
}
