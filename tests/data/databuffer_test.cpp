// The data buffer's scripts: their exact texts, the id check in front of them,
// and what each recipe leaves in BUFFERDATA on a copy of the fixture.
#include "data/DataBuffer.h"
#include "data/KorvelFBData.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/ui/apperror.h"
#include "support/testdatabase.h"
#include "tests/data/bufferdata.h"
#include "tests/data/sharedstate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(DataBufferScript, ReplaceSetForUserSevenGoodsFifteenAndTwentyTwo)
{
    // Goods turns into AOBJECT 4. The user's goods rows are deleted and committed first. Each id
    // is then upserted on the whole key (USERID, AOBJECT, AID), so an id listed twice still leaves
    // one row.
    const QStringList expected = {
        "delete from BUFFERDATA f where f.AOBJECT = 4 and f.userid =7;",
        "commit;",
        "Update OR INSERT into BUFFERDATA values (7,4,15) MATCHING (USERID, AOBJECT, AID);",
        "Update OR INSERT into BUFFERDATA values (7,4,22) MATCHING (USERID, AOBJECT, AID);",
        "Commit;",
    };
    EXPECT_EQ(DataBuffer::replaceSetScript(7, DataBuffer::Goods, {15, 22}), expected);

    // FirstCommit::Capitalized changes only the spelling of the commit after the delete. Every
    // other line stays the same.
    QStringList drillDown = expected;
    drillDown[1] = QStringLiteral("Commit;");
    EXPECT_EQ(DataBuffer::replaceSetScript(7, DataBuffer::Goods, {15, 22}, DataBuffer::FirstCommit::Capitalized),
              drillDown);
}

// plainInsertScript takes no kind argument, and its lines here carry AOBJECT 4. Ids 0 and -2 are
// dropped because they are not above zero, the repeated 15 is inserted twice, and nothing is
// committed between the delete and the inserts.
TEST(DataBufferScript, PlainInsertSkipsIdsNotAboveZero)
{
    const QStringList expected = {
        "delete from BUFFERDATA f where f.AOBJECT = 4 and f.userid =3;",
        "insert into BUFFERDATA values (3,4,15);",
        "insert into BUFFERDATA values (3,4,15);",
        "Commit;",
    };
    EXPECT_EQ(DataBuffer::plainInsertScript(3, {15, 0, -2, 15}), expected);
}

TEST(DataBufferScript, StagedGoesThroughTheStagingTable)
{
    // DocumentRecords turns into AOBJECT 30. Both tables are cleared, the ids go into BUFFERDATAD,
    // a select distinct copies them into BUFFERDATA, and the staging rows of that user and kind
    // are deleted again.
    const QStringList expected = {
        "delete from BUFFERDATA f where f.AOBJECT = 30 and f.userid =2;",
        "delete from BUFFERDATAD f where f.AOBJECT = 30 and f.userid =2;",
        "commit;",
        "insert into BUFFERDATAD values (2,30,501);",
        "Commit;",
        "insert into bufferdata select distinct * from bufferdatad b where b.userid=2 and b.aobject=30;",
        "Commit;",
        "delete from BUFFERDATAD f where f.AOBJECT = 30 and f.userid =2;",
        "commit;",
    };
    EXPECT_EQ(DataBuffer::stagedScript(2, DataBuffer::DocumentRecords, {501}), expected);
}

TEST(DataBufferScript, ReaderJoinNamesTheLoadersGoodsColumn)
{
    // The column text is pasted into the join as given, and the user id goes into the where
    // clause. The kind is always 4 here.
    EXPECT_EQ(DataBuffer::readerJoin(QStringLiteral("sk.outwares"), 12),
              QStringLiteral(" inner join BUFFERDATA bf on bf.AID=sk.outwares where bf.AOBJECT=4 and bf.userid=12"));
}

// An ids value of nullopt means the whole list is refused. An empty list is a valid result with no
// ids.
struct IdCase
{
    const char* name;
    QVariantList values;
    std::optional<QList<int>> ids;
};

TEST(DataBufferIds, OnlyIntegersReachTheScript)
{
    // Integers of any width that fits an int are accepted, and so are trimmed signed digit texts.
    // Null, empty and blank values are skipped. A single non-numeric text, a double (even a whole
    // one), a value above 2147483647 such as 1<<33 = 8589934592, or a date refuses the whole list.
    const std::vector<IdCase> cases = {
        {"integers in order", {15, qlonglong(22), short(3)}, QList<int>{15, 22, 3}},
        {"empty values skipped", {QVariant(), 7, QString(), QStringLiteral("  "), QVariant(QMetaType(QMetaType::Int))},
         QList<int>{7}},
        {"digit texts", {QStringLiteral("41"), QStringLiteral(" 42 "), QStringLiteral("-5")}, QList<int>{41, 42, -5}},
        {"no values", {}, QList<int>{}},
        {"a shop name", {15, QStringLiteral("Магазин №1")}, std::nullopt},
        {"sql in a text", {QStringLiteral("1); delete from BUFFERDATA; --")}, std::nullopt},
        {"a fraction", {15, 2.5}, std::nullopt},
        {"a whole double", {15.0}, std::nullopt},
        {"beyond the column type", {qlonglong(1) << 33}, std::nullopt},
        {"a date", {QDate(2026, 1, 1)}, std::nullopt},
    };
    for (const IdCase& c : cases)
        EXPECT_EQ(DataBuffer::idsFromValues(c.values), c.ids) << c.name;
}

// The recipes on the lookup module's script component, as the windows run them.
class DataBufferWrite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shared state is pointed at this test's database before the module is constructed. module
        // is a unique_ptr for exactly this reason: it can be created afterwards.
        support::pointSharedStateAt(db);
        module = std::make_unique<TFBDataModul>();
    }

    // Scripts run through the module's own script component, the same path the windows use, and
    // not through a separate connection.
    void run(const QStringList& lines) { DataBuffer::write(module->pFIBScriptForData, lines); }

    // The ids of a user's set of a kind, smallest first, duplicates kept.
    QList<int> set(int user, int kind) { return support::bufferSet(db, user, kind); }

    // The ids 1 .. count: a write long enough to show the long-load box.
    static QList<int> idsUpTo(int count)
    {
        QList<int> ids;
        // With count 20000 the write runs long enough for the long-load box to appear.
        for (int id = 1; id <= count; ++id)
            ids << id;
        return ids;
    }

    // Writes `lines` while the user presses Esc: the write stops with its message,
    // the cursor back before it.
    void writeStoppedByEscape(const QStringList& lines)
    {
        QWidget window;
        window.show();
        // The key is posted, not sent, so it waits in the queue. It reaches the shown window only
        // when events are processed during the write.
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        try {
            run(lines);
            // FAIL() returns only from this helper, so the calling test still runs its own checks
            // afterwards.
            FAIL() << "the write was not stopped";
        } catch (const platform::AppError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Запись в буфер данных прервана"));
            // The override cursor must be gone by the time the message is raised, so the message
            // is not shown under a busy cursor.
            EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is back before the message";
        }
    }

    support::ProgramFolder folder;
    support::TestDatabase db;
    // Members are destroyed in reverse order, so the module goes before the database it is
    // connected to.
    std::unique_ptr<TFBDataModul> module;
};

TEST_F(DataBufferWrite, ReplaceSetLeavesEachIdOnceAndPlainInsertKeepsDuplicates)
{
    // Replace-set collapses the repeated 15. Plain insert then adds 15 twice beside 22. Staged
    // collapses the set again and leaves BUFFERDATAD empty.
    run(DataBuffer::replaceSetScript(7, DataBuffer::Goods, {15, 22, 15}));
    EXPECT_EQ(set(7, 4), (QList<int>{15, 22}));

    run(DataBuffer::plainInsertScript(7, {15, 22, 15}));
    EXPECT_EQ(set(7, 4), (QList<int>{15, 15, 22}));

    run(DataBuffer::stagedScript(7, DataBuffer::Goods, {22, 15, 22}));
    EXPECT_EQ(set(7, 4), (QList<int>{15, 22}));
    auto connection = db.connection();
    EXPECT_EQ(support::queryValue(*connection, QStringLiteral("select count(*) from BUFFERDATAD")).toInt(), 0);
}

// Sets of a month's document lines are tens of thousands of ids, written in blocks of
// rows: every id arrives, duplicates as each recipe keeps them.
TEST_F(DataBufferWrite, LongSetsStoreEveryIdOfEachRecipe)
{
    QList<int> ids;
    // 7919 shares no factor with 1800, so the first 1800 values of i give each id from 1 to 1800
    // once (i=0 gives 1, i=1 gives 720). The remaining 700 values repeat ids, which makes 2500 ids
    // with 1800 distinct.
    for (int i = 0; i < 2500; ++i)
        ids << 1 + (i * 7919) % 1800;
    QList<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    QList<int> distinct = sorted;
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());

    run(DataBuffer::plainInsertScript(7, ids));
    EXPECT_EQ(set(7, 4), sorted);
    run(DataBuffer::stagedScript(7, DataBuffer::Goods, ids));
    EXPECT_EQ(set(7, 4), distinct);
    run(DataBuffer::replaceSetScript(7, DataBuffer::Goods, ids));
    EXPECT_EQ(set(7, 4), distinct);
    // A staged write for user 8 and kind 30 replaces only that set. User 7's goods are still the
    // 1800 distinct ids.
    run(DataBuffer::stagedScript(8, DataBuffer::DocumentRecords, ids));
    EXPECT_EQ(set(8, 30), distinct);
    EXPECT_EQ(set(7, 4), distinct);
    auto connection = db.connection();
    EXPECT_EQ(support::queryValue(*connection, QStringLiteral("select count(*) from BUFFERDATAD")).toInt(), 0);
}

// Each delete is limited to its own user and kind, so a write never removes another user's rows or
// another kind's rows.
TEST_F(DataBufferWrite, EachWriteReplacesOnlyItsOwnUserAndKind)
{
    run(DataBuffer::replaceSetScript(7, DataBuffer::Goods, {15, 22}));
    run(DataBuffer::replaceSetScript(8, DataBuffer::Goods, {31}));
    run(DataBuffer::stagedScript(7, DataBuffer::DocumentRecords, {900, 901}));
    EXPECT_EQ(set(7, 4), (QList<int>{15, 22}));
    EXPECT_EQ(set(8, 4), (QList<int>{31}));
    EXPECT_EQ(set(7, 30), (QList<int>{900, 901}));

    // An empty id list still runs the delete and commit, which clears the set.
    run(DataBuffer::replaceSetScript(7, DataBuffer::Goods, {}));
    EXPECT_TRUE(set(7, 4).isEmpty());
    EXPECT_EQ(set(8, 4), (QList<int>{31}));
    EXPECT_EQ(set(7, 30), (QList<int>{900, 901}));
}

TEST_F(DataBufferWrite, AFailedStatementRollsBackWhatFollowedTheLastCommit)
{
    run(DataBuffer::replaceSetScript(7, DataBuffer::Goods, {15}));
    QStringList lines = DataBuffer::replaceSetScript(7, DataBuffer::Goods, {22});
    // The bad statement goes just before the final Commit. It fails after the delete has been
    // committed and after the upsert of 22 has run but not been committed.
    lines.insert(lines.size() - 1, QStringLiteral("insert into NO_SUCH_TABLE values (1);"));
    EXPECT_THROW(run(lines), platform::db::DbError);
    // The committed delete stays; the insert after it is rolled back, and the
    // module's transaction is free for the next command.
    EXPECT_TRUE(set(7, 4).isEmpty());
    // The failed write must end its transaction. If it stayed open, the next command on the
    // module's script would start inside it.
    EXPECT_FALSE(module->pFIBScriptForData.transaction().isActive());
    run(DataBuffer::replaceSetScript(7, DataBuffer::Goods, {22}));
    EXPECT_EQ(set(7, 4), (QList<int>{22}));
}

TEST_F(DataBufferWrite, EscapeStopsALongWriteBetweenStatementsAndLeavesTheCommittedDeleteOnly)
{
    // A set of one id is written first, so the emptiness checked below can only come from the
    // committed delete of the stopped write.
    run(DataBuffer::replaceSetScript(7, DataBuffer::Goods, {15}));
    const QList<int> many = idsUpTo(20000);
    writeStoppedByEscape(DataBuffer::replaceSetScript(7, DataBuffer::Goods, many));
    EXPECT_TRUE(set(7, 4).isEmpty());
    EXPECT_FALSE(module->pFIBScriptForData.transaction().isActive());

    // Left alone, the same write stores every id.
    run(DataBuffer::replaceSetScript(7, DataBuffer::Goods, many));
    EXPECT_EQ(set(7, 4), many);
}

TEST_F(DataBufferWrite, EscapeStopsAWriteOfRowBlocksAndRollsItBack)
{
    run(DataBuffer::plainInsertScript(7, {15}));
    // In the staged recipe the user's goods rows are deleted from both tables and committed before
    // staging begins. Esc then rolls back the uncommitted staging inserts.
    writeStoppedByEscape(DataBuffer::stagedScript(7, DataBuffer::Goods, idsUpTo(20000)));
    // The committed deletes stay; not one staged row does.
    EXPECT_TRUE(set(7, 4).isEmpty());
    auto connection = db.connection();
    EXPECT_EQ(support::queryValue(*connection, QStringLiteral("select count(*) from BUFFERDATAD")).toInt(), 0);
    EXPECT_FALSE(module->pFIBScriptForData.transaction().isActive());
}

} // namespace
