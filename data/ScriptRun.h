#pragma once

#include <QString>
#include <QStringList>

namespace platform::db {
class Script;
}

// Runs the multi-statement scripts of the commands that work over many rows (the
// buffer writers, the zones calculation, the selections' recalculations, the claims
// hand-off) as users expect of long work.
namespace ScriptRun {

// Runs a script's lines on a script component, under the wait cursor; the
// statements of one row shape share one prepared statement (platform::db::Script).
// A long script shows the long-load box with its progress, and its cancel (Esc or
// "Отмена") stops the script between statements with an AppError saying
// `cancelledMessage`, rolled back like a failure. A failing statement rolls back
// what it left uncommitted in the component's transaction (work before the last
// commit line stays) and the error goes on to the caller.
void run(platform::db::Script& script, const QStringList& lines,
         const QString& cancelledMessage = QStringLiteral("Выполнение прервано"));

} // namespace ScriptRun
