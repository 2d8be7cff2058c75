#include "platform/dataset/cachedsave.h"

#include "platform/dataset/dataset.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace platform::dataset {

namespace {

void execute(db::Transaction& transaction, const char* sql)
{
    db::Statement statement(transaction.connection(), transaction);
    statement.setSql(QString::fromLatin1(sql));
    statement.execute();
}

// Takes back the writes of a save whose commit failed; a transaction that went
// with its connection has nothing left to take back.
void undoWrites(db::Transaction& transaction) noexcept
{
    if (!transaction.connection().isConnected() || !transaction.isActive())
        return;
    try {
        execute(transaction, "ROLLBACK TO SAVEPOINT TAVRANO_SAVE");
        execute(transaction, "RELEASE SAVEPOINT TAVRANO_SAVE ONLY");
    } catch (const std::exception&) {
        // The save's own error is the one to report.
    }
}

} // namespace

void saveCachedUpdates(const std::vector<Dataset*>& datasets, db::Transaction& transaction)
{
    for (Dataset* dataset : datasets)
        if (dataset->isActive() && dataset->isEditing())
            dataset->post();
    // The commit releases the savepoint; until it has succeeded the savepoint keeps
    // the writes apart from what the transaction held before.
    execute(transaction, "SAVEPOINT TAVRANO_SAVE");
    try {
        for (Dataset* dataset : datasets)
            if (dataset->isActive())
                dataset->writeUpdates();
        transaction.commitRetaining();
    } catch (...) {
        undoWrites(transaction);
        throw;
    }
    for (Dataset* dataset : datasets)
        if (dataset->isActive())
            dataset->settleWrittenUpdates();
}

} // namespace platform::dataset
