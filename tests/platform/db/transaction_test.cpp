/*
 * Tests the Transaction lifecycle with statements bound to explicit transactions. It covers the
 * on-demand start, two transactions that do not see each other's uncommitted work, retaining
 * versus hard commit and rollback, lock conflicts, snapshot isolation, connection close and
 * read-only mode. The fixture seeds T with IDs 1..10, and count() reads its row count through
 * committedValue.
 */
#include "freshdatabase.h"

using namespace platform::db;

namespace {

constexpr intptr_t isc_lock_conflict_code = 335544345; // lock conflict on no wait transaction
constexpr intptr_t isc_deadlock_code = 335544336;      // deadlock / update conflict

class Transactions : public FreshDatabase
{
protected:
    void SetUp() override
    {
        FreshDatabase::SetUp();
        // row_number over the first ten rdb$types rows yields IDs 1..10.
        run(QStringLiteral("create table T (ID integer not null primary key, NAME varchar(20));\n"
                           "insert into T select r, 'row ' || r from (select row_number() over () r "
                           "from rdb$types rows 10);\n"
                           "commit;"));
    }

    int count() { return committedValue(QStringLiteral("select count(*) from T")).toInt(); }
};

} // namespace

TEST_F(Transactions, StartOnDemandAndEachHasItsOwnWork)
{
    // A Transaction is inactive until a statement first runs in it.
    Transaction a(db);
    Transaction b(db);
    EXPECT_FALSE(a.isActive());
    Statement insert(db, a);
    insert.setSql(QStringLiteral("insert into T values (100, 'a')"));
    insert.execute();
    EXPECT_TRUE(a.isActive());
    EXPECT_FALSE(b.isActive());

    // b is read committed: it sees a's row only once a commits.
    Statement read(db, b);
    read.setSql(QStringLiteral("select count(*) from T where ID = 100"));
    read.open();
    ASSERT_TRUE(read.fetch());
    EXPECT_EQ(read.integer(0), 0);
    a.commit();
    EXPECT_FALSE(a.isActive());
    read.open();
    ASSERT_TRUE(read.fetch());
    EXPECT_EQ(read.integer(0), 1);
}

// commitRetaining makes the update visible through committedValue, yet keeps the transaction and
// its cursor alive, so fetching resumes at 4 and the list is 1..10 with no gap or repeat.
TEST_F(Transactions, CommitRetainingKeepsAnOpenCursorFetching)
{
    Transaction t(db);
    Statement cursor(db, t);
    cursor.setSql(QStringLiteral("select ID from T order by ID"));
    cursor.open();
    std::vector<int> seen;
    for (int i = 0; i < 3 && cursor.fetch(); ++i)
        seen.push_back(cursor.int32(0));

    Statement update(db, t);
    update.setSql(QStringLiteral("update T set NAME = 'changed' where ID = 1"));
    update.execute();
    t.commitRetaining();
    EXPECT_TRUE(t.isActive());
    EXPECT_TRUE(cursor.isOpen());
    EXPECT_EQ(committedValue(QStringLiteral("select NAME from T where ID = 1")).toString(),
              QStringLiteral("changed"));

    while (cursor.fetch())
        seen.push_back(cursor.int32(0));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// rollbackRetaining undoes the delete of IDs 6..10. The cursor, already fetching before the
// delete, still yields all ten rows.
TEST_F(Transactions, RollbackRetainingUndoesWorkAndKeepsTheCursor)
{
    Transaction t(db);
    Statement cursor(db, t);
    cursor.setSql(QStringLiteral("select ID from T order by ID"));
    cursor.open();
    ASSERT_TRUE(cursor.fetch());

    Statement del(db, t);
    del.setSql(QStringLiteral("delete from T where ID > 5"));
    del.execute();
    EXPECT_EQ(del.rowsAffected(), 5u);
    t.rollbackRetaining();
    EXPECT_TRUE(t.isActive());
    EXPECT_EQ(count(), 10);

    int fetched = 1;
    while (cursor.fetch())
        ++fetched;
    EXPECT_EQ(fetched, 10);
}

// A hard commit or rollback closes the cursor and fetch then throws. The statement stays prepared,
// and open starts the transaction again.
TEST_F(Transactions, HardCommitAndRollbackCloseTheirCursors)
{
    Transaction t(db);
    Statement cursor(db, t);
    cursor.setSql(QStringLiteral("select ID from T"));
    cursor.open();
    ASSERT_TRUE(cursor.fetch());
    t.commit();
    EXPECT_FALSE(cursor.isOpen());
    EXPECT_THROW(cursor.fetch(), DbError);

    cursor.open(); // starts the transaction again
    EXPECT_TRUE(t.isActive());
    ASSERT_TRUE(cursor.fetch());
    t.rollback();
    EXPECT_FALSE(cursor.isOpen());
    EXPECT_TRUE(cursor.isPrepared());
}

// b's update of the row a holds fails at once rather than waiting; the test accepts either error
// code.
TEST_F(Transactions, NoWaitByDefaultFailsAtOnceOnALockConflict)
{
    Transaction a(db);
    Transaction b(db);
    Statement ua(db, a);
    ua.setSql(QStringLiteral("update T set NAME = 'a' where ID = 1"));
    ua.execute();
    Statement ub(db, b);
    ub.setSql(QStringLiteral("update T set NAME = 'b' where ID = 1"));
    try {
        ub.execute();
        FAIL() << "the second update did not conflict";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.hasCode(isc_lock_conflict_code) || e.hasCode(isc_deadlock_code)) << e.what();
    }
    // The failed statement leaves b usable.
    b.rollback();
    a.commit();
    EXPECT_EQ(committedValue(QStringLiteral("select NAME from T where ID = 1")).toString(),
              QStringLiteral("a"));
}

// The snapshot reader still counts 10 after another transaction commits row 11. Only after
// reader.commit does the next open see 11.
TEST_F(Transactions, SnapshotSeesOneStableView)
{
    TransactionOptions snapshot;
    snapshot.isolation = TransactionOptions::Isolation::Snapshot;
    Transaction reader(db, snapshot);
    Statement read(db, reader);
    read.setSql(QStringLiteral("select count(*) from T"));
    read.open();
    ASSERT_TRUE(read.fetch());
    EXPECT_EQ(read.integer(0), 10);

    run(QStringLiteral("insert into T values (11, 'new'); commit;"));
    read.open();
    ASSERT_TRUE(read.fetch());
    EXPECT_EQ(read.integer(0), 10);
    reader.commit();
    read.open();
    ASSERT_TRUE(read.fetch());
    EXPECT_EQ(read.integer(0), 11);
}

// Closing the connection rolls back t's insert, closes the cursor and unprepares the statements.
// The same objects then work again after reconnecting.
TEST_F(Transactions, ClosingTheConnectionRollsBackItsTransactions)
{
    Transaction t(db);
    Statement insert(db, t);
    insert.setSql(QStringLiteral("insert into T values (50, 'gone')"));
    insert.execute();
    Statement cursor(db, t);
    cursor.setSql(QStringLiteral("select ID from T"));
    cursor.open();

    db.close();
    EXPECT_FALSE(t.isActive());
    EXPECT_FALSE(cursor.isOpen());
    EXPECT_FALSE(insert.isPrepared());

    // Everything starts again on demand after the next connect.
    EXPECT_EQ(count(), 10);
    insert.execute();
    t.commit();
    EXPECT_EQ(count(), 11);
}

// With the read-only option the delete throws and T keeps its ten rows.
TEST_F(Transactions, ReadOnlyTransactionRefusesWrites)
{
    TransactionOptions options;
    options.readOnly = true;
    Transaction t(db, options);
    Statement s(db, t);
    s.setSql(QStringLiteral("delete from T"));
    EXPECT_THROW(s.execute(), DbError);
    EXPECT_EQ(count(), 10);
}
