#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace platform::db {

class Connection;
class Transaction;

// One text of SQL statements, run in order in one call.
//
// Each statement ends with ";" (the last one may lack it), or with the
// terminator chosen by "SET TERM x ;" until the next SET TERM. Comments ("--"
// and "/* */"), string literals and quoted identifiers may contain terminators.
// A "COMMIT" or "ROLLBACK" statement, in any letter case, commits or rolls back
// the script's transaction. With auto-DDL on (the default) each DDL statement
// runs in a transaction of its own that is committed at once, so that later
// statements can use what it created; DML stays in the script's transaction.
//
// Consecutive INSERT or UPDATE OR INSERT statements that differ only in the
// integers of their VALUES list (one per id of a set, say) share one prepared
// statement: a long script of rows costs one prepare, not one per line. Such rows
// go to the engine a few hundred at a time, in their order, as one EXECUTE BLOCK
// each (RowBlock); a block whose row fails is undone whole and its rows run again
// one by one, so that the failure is that row's and the rows before it are done,
// as when each row is its own statement.
//
// A failing statement stops the script with its DbError, which names the
// statement and its first line; the work before the last commit stays
// committed and the rest is left to the caller's rollback.
class Script
{
public:
    struct Item
    {
        enum class Kind
        {
            Sql,
            Commit,
            Rollback
        };
        Kind kind = Kind::Sql;
        std::string sql; // UTF-8, without its terminator
        int line = 0;    // line of the statement's first character, from 1
    };

    explicit Script(Connection& connection);
    Script(Connection& connection, Transaction& transaction);

    Connection& connection() const { return connection_; }
    Transaction& transaction() const { return *transaction_; }
    void setTransaction(Transaction& transaction) { transaction_ = &transaction; }

    void setText(const QString& text) { text_ = text; }
    const QString& text() const { return text_; }

    void setAutoDdl(bool on) { autoDdl_ = on; }
    bool autoDdl() const { return autoDdl_; }

    // Called after each statement, or block of rows, with the statements run so far
    // and their number in the text: a long script can show how far it has come, and
    // stop by throwing (between blocks, never inside one).
    void setProgress(std::function<void(int done, int total)> progress) { progress_ = std::move(progress); }

    // Runs every statement; throws DbError at the first failure.
    void execute();
    // Statements run by the last execute() (commits included), also after a failure.
    int executedCount() const { return executed_; }

    // The statements of a text, in one pass.
    static std::vector<Item> split(const QString& text);

private:
    Connection& connection_;
    Transaction* transaction_;
    QString text_;
    bool autoDdl_ = true;
    int executed_ = 0;
    std::function<void(int, int)> progress_;
};

} // namespace platform::db
