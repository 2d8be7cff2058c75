#pragma once

#include <QString>
#include <functional>

namespace platform::db {

// Lets a test watch the moment each statement starts, on the thread that runs it:
// what the user sees while the database works (the wait cursor, say) can only be
// looked at then. The program installs none; without a probe a statement pays one
// relaxed atomic load.
using StatementProbe = std::function<void(const QString& sql)>;

// Installs `probe` (an empty one removes it) and returns the one it replaced.
StatementProbe setStatementProbe(StatementProbe probe);

namespace detail {
void probeStatement(const QString& sql);
} // namespace detail

} // namespace platform::db
