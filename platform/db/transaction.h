#pragma once

#include <vector>

namespace Firebird {
class ITransaction;
}

namespace platform::db {

class Connection;
class Statement;

struct TransactionOptions
{
    enum class Isolation
    {
        ReadCommitted, // sees what others committed, statement by statement
        Snapshot,      // one stable view from start to end
        Consistency    // snapshot with table locks
    };

    Isolation isolation = Isolation::ReadCommitted;
    bool recordVersion = true; // read committed: read the last committed version, do not wait for writers
    bool wait = false;         // on a lock conflict: wait (lockTimeout seconds, 0 = forever) or fail at once
    int lockTimeout = 0;
    bool readOnly = false;
};

// A transaction on one connection. A connection may have several, each with its
// own options; each starts on demand when a statement first needs it.
//
// Retaining commit and rollback keep the transaction's context, so the cursors
// open in it keep fetching. A hard commit or rollback ends it: the cursors open
// in it are closed (Firebird closes them; their handles are released here).
class Transaction
{
public:
    explicit Transaction(Connection& connection, TransactionOptions options = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Connection& connection() const { return connection_; }

    // Takes effect at the next start.
    void setOptions(const TransactionOptions& options) { options_ = options; }
    const TransactionOptions& options() const { return options_; }

    bool isActive() const { return handle_ != nullptr; }
    // Connects the connection when needed and starts the transaction.
    void start();
    void ensureStarted()
    {
        if (!isActive())
            start();
    }
    // Each does nothing when the transaction is not active.
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    // The started transaction (starts it when needed).
    Firebird::ITransaction* handle()
    {
        ensureStarted();
        return handle_;
    }

private:
    friend class Connection;
    friend class Statement;

    void closeCursors();
    // The connection is going away: roll back without reporting.
    void abandon();

    void addCursor(Statement* s) { cursors_.push_back(s); }
    void removeCursor(Statement* s);

    Connection& connection_;
    TransactionOptions options_;
    Firebird::ITransaction* handle_ = nullptr;
    std::vector<Statement*> cursors_;
};

} // namespace platform::db
