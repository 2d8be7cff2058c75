#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
class IStatus;
} // namespace Firebird

namespace platform::db {

class ClientLibrary;
class Statement;
class Transaction;

// One attachment to one Firebird database.
//
// An empty server means the embedded engine opens the database file directly;
// otherwise the client attaches to inet://server:port/database. The port is kept
// as text, the way the settings give it, and converted at every connect: an empty
// or non-numeric port fails the connect before anything else happens.
//
// Provider options are set by name (case-insensitive; an "InterBase." prefix is
// accepted and dropped): "ClientLibrary" (path of the client library), "Role"
// (SQL role), "CharSet" (connection character set, "UTF8" when unset; texts are
// read and written as UTF-8, so every connection of the program uses UTF8).
// Other names ("UseUnicode", ...) are kept and readable but change nothing.
//
// The embedded engine runs its database with cooperative garbage collection: a
// statement that meets the versions of rows deleted by committed transactions
// removes them itself, and no background thread works on the same pages meanwhile.
// The engine takes the setting from the attachment that opens the database, and
// every embedded attachment of the program asks for it. A server ignores it: its
// own configuration decides ("GCPolicy" in firebird.conf or databases.conf).
//
// The connection connects on demand: every statement calls ensureConnected()
// before it is prepared. The before-connect callback runs at each connect and
// may change every property; the after-connect callback runs once attached.
//
// Transactions and statements register with their connection, so that close()
// can release them; they must not outlive it (declare the connection first).
class Connection
{
public:
    using Callback = std::function<void(Connection&)>;

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setServer(const QString& server) { server_ = server; }
    const QString& server() const { return server_; }
    void setPort(const QString& port) { port_ = port; }
    // The number of a port text (1 to 65535); throws DbError with the Russian
    // message of a text that is no such number.
    static int portNumber(const QString& port);
    const QString& port() const { return port_; }
    void setDatabase(const QString& database) { database_ = database; }
    const QString& database() const { return database_; }
    void setUser(const QString& user) { user_ = user; }
    const QString& user() const { return user_; }
    void setPassword(const QString& password) { password_ = password; }
    const QString& password() const { return password_; }

    // Shorthands for the provider options of the same meaning.
    void setRole(const QString& role) { setOption(QStringLiteral("Role"), role); }
    QString role() const { return option(QStringLiteral("Role")); }
    void setCharacterSet(const QString& charSet) { setOption(QStringLiteral("CharSet"), charSet); }
    QString characterSet() const;
    void setClientLibrary(const QString& path) { setOption(QStringLiteral("ClientLibrary"), path); }
    QString clientLibrary() const;

    void setOption(const QString& name, const QString& value);
    QString option(const QString& name) const;
    bool hasOption(const QString& name) const;
    void clearOptions() { options_.clear(); }

    void setBeforeConnect(Callback callback) { beforeConnect_ = std::move(callback); }
    void setAfterConnect(Callback callback) { afterConnect_ = std::move(callback); }

    bool isConnected() const { return attachment_ != nullptr; }
    // Runs the before-connect callback, loads the client library and attaches.
    // Throws DbError; on failure the connection stays closed.
    void connect();
    // Before every statement: attaches when closed, and first makes sure that an
    // attachment another connection's loss has put in doubt is still alive.
    void ensureConnected()
    {
        if (suspect_.exchange(false))
            dropIfDead();
        if (!isConnected())
            connect();
    }
    // connect(), storing `pages` as the database's page cache size in its header (as
    // gfix -buffers does; the owner or SYSDBA only). Every engine that opens the
    // database from then on, the embedded one or a server, keeps that many pages in
    // memory instead of its configured default (2048); an engine that has it open
    // already keeps its cache until it closes it. Throws DbError; a connected
    // connection refuses.
    void connectStoringPageBuffers(int pages);
    // Rolls back the active transactions, releases every statement and detaches.
    // Never throws; a closed connection stays closed.
    void close();
    // The attachment is gone (the server went away): every handle on it is let
    // go without asking the server, and the connection counts as closed, so the
    // next statement attaches again. A server that went away took every other
    // attachment of the program with it, so every other connection checks its
    // own at its next statement (a ping) and lets go of it when it is dead too:
    // each attaches again at once instead of failing its first action. Never throws.
    void connectionLost();

    // Asks the engine to stop the operation running on this attachment (the
    // statement in progress fails with "operation was cancelled"). Made for another
    // thread than the one using the connection: it touches only the attachment,
    // through a status of its own; the caller keeps the attachment from being
    // closed meanwhile. Does nothing when closed; never throws.
    void cancelOperation() const;

    // What only the creation of a database decides.
    struct Creation
    {
        int pageSize = 8192;
        // Whether every page write waits for the disk (off for scratch databases).
        bool forcedWrites = false;
    };
    // Creates the database file (dialect 3, default character set UTF8) and leaves
    // the connection attached to it. The before-connect callback runs first.
    void createDatabase(const Creation& creation);
    void createDatabase() { createDatabase(Creation()); }
    // Drops the attached database (the file is removed) and closes the connection.
    void dropDatabase();

    // The attachment string for the current properties: the file itself for the
    // embedded engine, inet://server:port/database for a server.
    QString attachmentString() const;

    // The transaction of statements that are given none.
    Transaction& defaultTransaction();

    // Low-level access for the statement layer and the benchmarks.
    const ClientLibrary& client() const;
    Firebird::IAttachment* attachment() const { return attachment_; }
    Firebird::IStatus* status() const { return status_; }

private:
    friend class Transaction;
    friend class Statement;

    struct OptionLess
    {
        bool operator()(const QString& a, const QString& b) const
        {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        }
    };

    int convertedPort() const;
    // Lets go of the attachment when a ping says it is gone; never throws.
    void dropIfDead();
    void releaseDeadAttachment();
    // Attaches to the database, or creates it when `create` says how.
    void attach(const Creation* create);
    void releaseAll();

    void add(Transaction* t) { transactions_.push_back(t); }
    void remove(Transaction* t);
    void add(Statement* s) { statements_.push_back(s); }
    void remove(Statement* s);

    QString server_;
    QString port_;
    QString database_;
    QString user_;
    QString password_;
    std::map<QString, QString, OptionLess> options_;
    Callback beforeConnect_;
    Callback afterConnect_;

    ClientLibrary* client_ = nullptr;
    Firebird::IStatus* status_ = nullptr;
    Firebird::IAttachment* attachment_ = nullptr;
    // The page cache size the next attach stores in the header (0: none).
    int storedPageBuffers_ = 0;
    std::vector<Transaction*> transactions_;
    std::vector<Statement*> statements_;
    std::unique_ptr<Transaction> defaultTransaction_;
    // Set from any thread by another connection that lost its attachment.
    std::atomic<bool> suspect_{false};
};

} // namespace platform::db
