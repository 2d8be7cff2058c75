#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace platform::db {

// An error reported by Firebird (or by this layer before Firebird was asked).
// what() is UTF-8: Firebird's own text, followed by the statement that failed
// when one is known, so that a single message box tells the whole story.
class DbError : public std::runtime_error
{
public:
    struct Details
    {
        QString message;             // Firebird's text, as IUtil::formatStatus gives it
        std::vector<intptr_t> codes; // the gds codes of the status vector, in order
        int sqlCode = 0;             // legacy SQLCODE, 0 when unknown
        QString sqlState;            // SQLSTATE, empty when unknown
        QString statement;           // the statement that failed, empty when none
        int line = 0;                // the statement's first line inside a script, 0 when none
        bool unsavedChangesKept = false; // see keepingUnsavedChanges()
    };

    explicit DbError(Details details);
    // An error raised by this layer itself (bad port, missing parameter, ...).
    explicit DbError(const QString& message);

    const QString& message() const { return d_.message; }
    const std::vector<intptr_t>& codes() const { return d_.codes; }
    // The first gds code (the one that names the error), 0 when there is none.
    intptr_t code() const { return d_.codes.empty() ? 0 : d_.codes.front(); }
    bool hasCode(intptr_t gdsCode) const;
    int sqlCode() const { return d_.sqlCode; }
    const QString& sqlState() const { return d_.sqlState; }
    const QString& statement() const { return d_.statement; }
    int line() const { return d_.line; }

    // The same error, attributed to a statement (and its line in a script).
    DbError withStatement(const QString& statement, int line = 0) const;
    // The same error, raised where the user's changes stay in the window unsaved
    // (a record whose write failed keeps its edit): the lost-connection sentence
    // then says so, and only then.
    DbError keepingUnsavedChanges() const;
    bool unsavedChangesKept() const { return d_.unsavedChangesKept; }

    // Whether the attachment is gone (network failure, server stopped, database
    // shut down): nothing more can run on it, and a new attach is needed.
    bool isConnectionLost() const;
    // The Russian sentence a user reads for this error: one per kind of engine
    // error a user can meet (lost connection, update conflict, unique key,
    // overflow, conversion, a table or procedure the database lacks, ...), by its
    // gds codes and then its SQLSTATE class; for any other engine error "Ошибка
    // базы данных" and what the program was doing. The text itself for errors of
    // this layer, which are Russian already.
    QString userMessage() const;
    // What a developer needs besides: the engine's text and the statement; empty
    // for the errors of this layer (userMessage() is their text).
    QString detail() const;

private:
    static std::string compose(const Details& d);

    Details d_;
};

} // namespace platform::db
