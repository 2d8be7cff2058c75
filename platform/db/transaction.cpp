/*
 * Manages one Firebird transaction on a Connection. The constructor registers it with the
 * connection and the destructor rolls it back quietly before unregistering it. The transaction
 * counts as active exactly while handle_ is non-null: start sets it from a parameter block built
 * from options_, and hard commit and rollback clear it. Those two also first close every statement
 * cursor registered through addCursor, while the retaining forms leave cursors and handle alone.
 */
#include "platform/db/transaction.h"

#include "platform/db/connection.h"
#include "platform/db/fbcall.h"
#include "platform/db/statement.h"

#include <algorithm>

namespace platform::db {

using detail::fbCall;
using detail::Ref;
using Firebird::ThrowStatusWrapper;

Transaction::Transaction(Connection& connection, TransactionOptions options)
    : connection_(connection), options_(options)
{
    // The connection keeps this pointer until the destructor's remove, so it can reach the
    // transaction (as a friend) while it lives.
    connection_.add(this);
}

Transaction::~Transaction()
{
    // A failing rollback is caught inside abandon, so it does not leave the destructor as an
    // exception.
    abandon();
    connection_.remove(this);
}

void Transaction::start()
{
    // Starting twice is a no-op, so options set since the start wait until this transaction ends.
    if (isActive())
        return;
    connection_.ensureConnected();
    const ClientLibrary& lib = connection_.client();
    // If building the block or startTransaction throws, the assignment never happens and handle_
    // stays null.
    handle_ = detail::connectionCall(connection_, [&](ThrowStatusWrapper* st) {
        Ref<Firebird::IXpbBuilder> tpb(lib.util()->getXpbBuilder(st, Firebird::IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(st, options_.readOnly ? isc_tpb_read : isc_tpb_write);
        switch (options_.isolation) {
        case TransactionOptions::Isolation::ReadCommitted:
            tpb->insertTag(st, isc_tpb_read_committed);
            // The record-version choice applies only to read committed; snapshot and consistency
            // take a single tag.
            tpb->insertTag(st, options_.recordVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
            break;
        case TransactionOptions::Isolation::Snapshot:
            tpb->insertTag(st, isc_tpb_concurrency);
            break;
        case TransactionOptions::Isolation::Consistency:
            tpb->insertTag(st, isc_tpb_consistency);
            break;
        }
        tpb->insertTag(st, options_.wait ? isc_tpb_wait : isc_tpb_nowait);
        // A timeout of 0 adds no tag, so a waiting transaction then waits with no limit; wait=true
        // with lockTimeout=5 adds isc_tpb_lock_timeout 5.
        if (options_.wait && options_.lockTimeout > 0)
            tpb->insertInt(st, isc_tpb_lock_timeout, options_.lockTimeout);
        return connection_.attachment()->startTransaction(st, tpb->getBufferLength(st), tpb->getBuffer(st));
    });
}

void Transaction::commit()
{
    if (!isActive())
        return;
    // Cursors are closed while the transaction still exists, since the server ends them with it.
    closeCursors();
    detail::connectionCall(connection_, [&](ThrowStatusWrapper* st) { handle_->commit(st); });
    // Cleared only after a successful commit: if commit throws, the transaction stays active and
    // can still be rolled back.
    handle_ = nullptr;
}

void Transaction::commitRetaining()
{
    if (!isActive())
        return;
    // No closeCursors here: a retaining commit keeps the context, so open cursors go on fetching.
    detail::connectionCall(connection_,
           [&](ThrowStatusWrapper* st) { handle_->commitRetaining(st); });
}

void Transaction::rollback()
{
    if (!isActive())
        return;
    closeCursors();
    // The status is set up by hand instead of through connectionCall, so that the catch below can
    // drop the handle before the error is reported.
    connection_.status()->init();
    ThrowStatusWrapper st(connection_.status());
    try {
        handle_->rollback(&st);
        handle_ = nullptr;
    } catch (const Firebird::FbException& e) {
        // A transaction that cannot be rolled back is dead anyway (the server
        // rolls it back when the attachment goes): forget it, report the error.
        handle_->release();
        handle_ = nullptr;
        // handle_ is already null here, so isActive reports false even though the rollback failed.
        throw detail::connectionError(connection_, e.getStatus());
    }
}

void Transaction::rollbackRetaining()
{
    if (!isActive())
        return;
    detail::connectionCall(connection_,
           [&](ThrowStatusWrapper* st) { handle_->rollbackRetaining(st); });
}

// Loops on back() instead of iterating, because each close removes its statement from cursors_ and
// would invalidate an iterator.
void Transaction::closeCursors()
{
    // Each statement takes itself off the list as it closes.
    while (!cursors_.empty())
        cursors_.back()->close();
}

void Transaction::abandon()
{
    if (!isActive())
        return;
    closeCursors();
    connection_.status()->init();
    ThrowStatusWrapper st(connection_.status());
    try {
        handle_->rollback(&st);
    } catch (const Firebird::FbException&) {
        // The error is dropped here, unlike rollback; the handle is released and cleared either
        // way.
        handle_->release();
    }
    handle_ = nullptr;
}

void Transaction::removeCursor(Statement* s)
{
    // Erase-remove drops every copy of s; a pointer not in the list leaves it unchanged.
    cursors_.erase(std::remove(cursors_.begin(), cursors_.end(), s), cursors_.end());
}

} // namespace platform::db
