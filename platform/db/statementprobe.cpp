/*
 * Holds one process-wide probe under a mutex; an atomic flag mirrors whether one is set, so
 * probeStatement skips the lock when none is installed.
 */
#include "platform/db/statementprobe.h"

#include <atomic>
#include <mutex>

namespace platform::db {

namespace {

std::atomic<bool> installed{false};
std::mutex guard;
StatementProbe current;

} // namespace

StatementProbe setStatementProbe(StatementProbe probe)
{
    const std::lock_guard lock(guard);
    std::swap(current, probe);
    installed.store(static_cast<bool>(current), std::memory_order_relaxed);
    return probe;
}

namespace detail {

void probeStatement(const QString& sql)
{
    if (!installed.load(std::memory_order_relaxed))
        return;
    StatementProbe probe;
    {
        const std::lock_guard lock(guard);
        // The probe is copied so that it runs unlocked, and a probe that calls setStatementProbe
        // cannot deadlock.
        probe = current;
    }
    if (probe)
        probe(sql);
}

} // namespace detail

} // namespace platform::db
