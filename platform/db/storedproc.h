#pragma once

#include "platform/db/statement.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform::db {

// An executable stored procedure whose name is set at run time. Its input and
// output parameters come from the database's metadata (RDB$PROCEDURE_PARAMETERS),
// so the caller only sets inputs by name, executes, and reads outputs by name.
// Selectable procedures are read as tables by a select statement instead.
class StoredProc
{
public:
    explicit StoredProc(Connection& connection);
    StoredProc(Connection& connection, Transaction& transaction);

    Connection& connection() const { return statement_.connection(); }
    Transaction& transaction() const { return statement_.transaction(); }
    void setTransaction(Transaction& transaction) { statement_.setTransaction(transaction); }

    // A new name unprepares and forgets the parameters.
    void setProcedureName(const QString& name);
    const QString& procedureName() const { return name_; }

    // Reads the procedure's parameters and prepares EXECUTE PROCEDURE for them.
    // Throws DbError when the database has no such procedure.
    void prepare();
    bool isPrepared() const { return statement_.isPrepared(); }
    void unprepare() { statement_.unprepare(); }

    // Names as the metadata gives them (upper case unless created quoted).
    const QStringList& inputNames() const { return inputs_; }
    const QStringList& outputNames() const { return outputs_; }

    // An input parameter by name, case-insensitive (prepares when needed).
    // Throws DbError when the procedure has no such input.
    Param& param(const QString& name);
    void clearParams() { statement_.clearParams(); }

    void execute();

    // Outputs of the last execute, by name (case-insensitive); throws DbError
    // when the procedure has no such output.
    int outputIndex(const QString& name) const;
    bool isNull(const QString& name) const { return statement_.isNull(outputIndex(name)); }
    QVariant output(const QString& name) const { return statement_.value(outputIndex(name)); }
    // The outputs through the typed accessors, in the order of outputNames().
    const Statement& outputs() const { return statement_; }

private:
    QString name_;
    QStringList inputs_;
    QStringList outputs_;
    Statement statement_;
};

} // namespace platform::db
