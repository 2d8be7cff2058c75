/*
 * Runs an executable stored procedure whose name is given at run time. prepare finds the stored
 * spelling of the name in the system tables, reads its input and output parameter names, and
 * prepares EXECUTE PROCEDURE with one named parameter per input. The input list lines up with the
 * statement's parameter indices and the output list with its output columns, so param and
 * outputIndex can use list positions directly.
 */
#include "platform/db/storedproc.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"

namespace platform::db {

namespace {

// Doubles embedded quotes and wraps the name, so the stored spelling is passed exactly: My"Proc
// becomes "My""Proc".
QString quotedIdentifier(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

int indexOfName(const QStringList& names, const QString& name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

StoredProc::StoredProc(Connection& connection) : statement_(connection) {}

StoredProc::StoredProc(Connection& connection, Transaction& transaction) : statement_(connection, transaction)
{}

void StoredProc::setProcedureName(const QString& name)
{
    // The same name keeps the prepared statement and its parameter values.
    if (name == name_)
        return;
    name_ = name;
    inputs_.clear();
    outputs_.clear();
    // Empty text unprepares the statement and drops its parameters, so the next prepare reads the
    // metadata again.
    statement_.setSql(QString());
}

void StoredProc::prepare()
{
    if (statement_.isPrepared())
        return;
    inputs_.clear();
    outputs_.clear();

    // A name created without quotes is stored in upper case; a quoted one as
    // written. The exact spelling wins when both exist.
    Statement lookup(connection(), transaction());
    // Sorting the exact spelling first lets a single fetch prefer it: for "Calc", with both "Calc"
    // and "CALC" stored, "Calc" wins.
    lookup.setSql(QStringLiteral("select rdb$procedure_name from rdb$procedures "
                                 "where rdb$procedure_name in (:exact, :upper) and rdb$package_name is null "
                                 "order by iif(rdb$procedure_name = :exact, 0, 1)"));
    lookup.param(QStringLiteral("exact")).setText(name_.trimmed());
    lookup.param(QStringLiteral("upper")).setText(name_.trimmed().toUpper());
    lookup.open();
    if (!lookup.fetch())
        throw DbError(QStringLiteral("В базе данных нет процедуры «%1»").arg(name_));
    const QString stored = lookup.value(0).toString();
    lookup.close();

    lookup.setSql(
        QStringLiteral("select rdb$parameter_name, rdb$parameter_type from rdb$procedure_parameters "
                       "where rdb$procedure_name = :name and rdb$package_name is null "
                       "order by rdb$parameter_type, rdb$parameter_number"));
    lookup.param(QStringLiteral("name")).setText(stored);
    lookup.open();
    // Parameter type 0 (inputs) sorts before outputs, and each group keeps its declared order,
    // which is the order of the statement's inputs and output columns.
    while (lookup.fetch())
        (lookup.int16(1) == 0 ? inputs_ : outputs_).append(lookup.value(0).toString());
    lookup.close();

    QString sql = QStringLiteral("execute procedure ") + quotedIdentifier(stored);
    if (!inputs_.isEmpty()) {
        QStringList marks;
        // Inputs get generated names P0, P1, ...: the statement numbers parameters by first
        // appearance, so parameter i is inputs_[i].
        for (int i = 0; i < inputs_.size(); ++i)
            marks.append(QStringLiteral(":P%1").arg(i));
        sql += QStringLiteral(" (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    statement_.setSql(sql);
    statement_.prepare();
}

Param& StoredProc::param(const QString& name)
{
    prepare();
    const int i = indexOfName(inputs_, name);
    if (i < 0)
        throw DbError(QStringLiteral("У процедуры «%1» нет входного параметра «%2»").arg(name_, name));
    return statement_.param(i);
}

void StoredProc::execute()
{
    prepare();
    statement_.execute();
}

int StoredProc::outputIndex(const QString& name) const
{
    const int i = indexOfName(outputs_, name);
    // Before any execute, or when the procedure returned no output row, there is no row to read.
    if (i < 0 || !statement_.hasRow())
        throw DbError(i < 0 ? QStringLiteral("У процедуры «%1» нет выходного параметра «%2»").arg(name_, name)
                            : QStringLiteral("Процедура «%1» ещё не выполнена").arg(name_));
    return i;
}

} // namespace platform::db
