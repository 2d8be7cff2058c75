// Writes that count only once their commit has succeeded: a query that commits each
// post and delete, and a cached save that commits its applied changes, on a
// database whose commit-time trigger refuses the commit while told to.
#include "databasefixture.h"
#include "platform/dataset/cachedsave.h"
#include "platform/dataset/query.h"
#include "platform/db/dberror.h"
#include "qtprinters.h"

#include <functional>
#include <gtest/gtest.h>

using namespace platform::dataset;
using platform::db::DbError;

namespace {

using Rows = std::vector<QStringList>;

class RefusedCommit : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        run(R"(
            create table places (id integer not null primary key, name varchar(40));
            create table refuse_commits (n integer);
            create table notes (text varchar(40));
            create exception commit_refused 'Сохранение запрещено';
            insert into places values (1, 'Склад');
            insert into places values (2, 'Магазин 1');
            insert into places values (3, 'Магазин 2');
            set term ^ ;
            create trigger places_changed for places after insert or update or delete as
            begin
              rdb$set_context('USER_TRANSACTION', 'PLACES_CHANGED', '1');
            end^
            create trigger refuse_commit on transaction commit as
            begin
              if (rdb$get_context('USER_TRANSACTION', 'PLACES_CHANGED') = '1'
                  and exists (select 1 from refuse_commits)) then
                exception commit_refused;
            end^
            set term ; ^
        )");
        places.setObjectName("places");
        places.sql().add("select id, name from places order by id");
        places.setInsertSql("insert into places (id, name) values (:ID, :NAME)");
        places.setUpdateSql("update places set name = :NAME where id = :OLD_ID");
        places.setDeleteSql("delete from places where id = :OLD_ID");
        places.setRefreshSql("select id, name from places where id = :ID");
    }

    // The commit of a transaction that changed places fails until allowCommits().
    void refuseCommits() { run("insert into refuse_commits values (1);"); }
    void allowCommits() { run("delete from refuse_commits;"); }

    Rows stored() { return committedRows("select id, name from places order by id"); }

    Query places{db};
};

const Rows kAsRead = {{"1", "Склад"}, {"2", "Магазин 1"}, {"3", "Магазин 2"}};

// Each post and delete of a query that commits them: one whose commit fails throws,
// leaves the record as before it (in edit with the typed values, or still there),
// leaves nothing of it in the transaction, and the same post or delete repeated
// once commits are allowed again writes it exactly once.
TEST_F(RefusedCommit, AWriteWhoseCommitFailsStaysToDoAndIsWrittenOnceWhenRepeated)
{
    struct Case
    {
        const char* what;
        std::function<void(Query&)> change;  // up to the post or delete
        std::function<void(Query&)> finish;  // the post or delete itself
        DatasetState stateAfterFailure;
        int recordsAfterFailure;
        Rows written;
    };
    const auto post = [](Query& q) { q.post(); };
    const Case cases[] = {
        {"insert",
         [](Query& q) {
             q.append();
             q.fieldByName("ID").setAsInteger(4);
             q.fieldByName("NAME").setAsString("Магазин 3");
         },
         post, DatasetState::Insert, 4,
         {{"1", "Склад"}, {"2", "Магазин 1"}, {"3", "Магазин 2"}, {"4", "Магазин 3"}}},
        {"update",
         [](Query& q) {
             q.locate("ID", {2});
             q.edit();
             q.fieldByName("NAME").setAsString("Магазин на Мира");
         },
         post, DatasetState::Edit, 3, {{"1", "Склад"}, {"2", "Магазин на Мира"}, {"3", "Магазин 2"}}},
        {"delete", [](Query& q) { q.locate("ID", {1}); }, [](Query& q) { q.deleteRecord(); },
         DatasetState::Browse, 3, {{"2", "Магазин 1"}, {"3", "Магазин 2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run("delete from places; insert into places values (1, 'Склад'); "
            "insert into places values (2, 'Магазин 1'); insert into places values (3, 'Магазин 2');");
        places.close();
        places.setCommitEachWrite(true);
        places.open();
        refuseCommits();
        c.change(places);
        const int row = places.currentRow();
        EXPECT_THROW(c.finish(places), DbError);
        EXPECT_EQ(places.state(), c.stateAfterFailure);
        EXPECT_EQ(places.recordCount(), c.recordsAfterFailure);
        EXPECT_EQ(places.currentRow(), row);
        // Nothing of the write is left in the transaction: a commit of it (here the
        // one that allows commits again) stores nothing.
        allowCommits();
        EXPECT_EQ(stored(), kAsRead);

        c.finish(places);
        EXPECT_EQ(places.state(), DatasetState::Browse);
        EXPECT_EQ(stored(), c.written);
    }
}

// A cached save whose commit fails: every change stays pending with the records as
// the user left them, the table keeps its rows, and work the transaction held before
// the save stays in it; the next save writes every change once.
TEST_F(RefusedCommit, ACachedSaveWhoseCommitFailsKeepsEveryChangePending)
{
    places.setCachedUpdates(true);
    places.open();
    places.locate("ID", {1});
    places.deleteRecord();
    places.locate("ID", {3});
    places.edit();
    places.fieldByName("NAME").setAsString("Магазин на Мира");
    places.post();
    places.append();
    places.fieldByName("ID").setAsInteger(4);
    places.fieldByName("NAME").setAsString("Магазин 3");
    // Left in edit: the save posts it.
    refuseCommits();
    // Done in the save's transaction before the save.
    platform::db::Statement note(db, places.updateTransaction());
    note.setSql("insert into notes values ('до сохранения')");
    note.execute();

    EXPECT_THROW(saveCachedUpdates({&places}, places.updateTransaction()), DbError);
    EXPECT_EQ(places.pendingUpdateCount(), 3);
    EXPECT_EQ(places.state(), DatasetState::Browse);
    EXPECT_EQ(places.recordCount(), 3);
    EXPECT_EQ(places.fieldByName("NAME").valueAt(places.findRow("ID", {3})).toString(), "Магазин на Мира");
    EXPECT_EQ(stored(), kAsRead);
    EXPECT_EQ(committedRows("select count(*) from notes"), (Rows{{"0"}}));

    allowCommits();
    // The commit above ended what the failed save wrote, not what came before it.
    EXPECT_EQ(stored(), kAsRead);
    EXPECT_EQ(committedRows("select text from notes"), (Rows{{"до сохранения"}}));
    saveCachedUpdates({&places}, places.updateTransaction());
    EXPECT_FALSE(places.updatesPending());
    EXPECT_EQ(stored(), (Rows{{"2", "Магазин 1"}, {"3", "Магазин на Мира"}, {"4", "Магазин 3"}}));
}

} // namespace
