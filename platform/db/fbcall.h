#pragma once

// Internal helpers of platform/db: calling the OO API with a status that throws,
// turning Firebird's exceptions into DbError, and owning interface references.

#include "platform/db/clientlibrary.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"

#include <firebird/Interface.h>
#include <memory>
#include <utility>

namespace platform::db::detail {

// Builds the DbError of a failed call from the status Firebird filled.
DbError errorFromStatus(const ClientLibrary& client, Firebird::IStatus* status,
                        const QString& statement = {});

// Runs `call(ThrowStatusWrapper*)` on `status`; a Firebird error becomes DbError.
template <typename Call>
decltype(auto) fbCall(const ClientLibrary& client, Firebird::IStatus* status, Call&& call,
                      const QString& statement = {})
{
    // A status keeps what the last failed call left in it; start clean.
    status->init();
    Firebird::ThrowStatusWrapper wrapper(status);
    try {
        return std::forward<Call>(call)(&wrapper);
    } catch (const Firebird::FbException& e) {
        throw errorFromStatus(client, e.getStatus(), statement);
    }
}

// fbCall on a connection's status: when the error says the attachment is gone,
// the connection lets go of it first, so that the next statement attaches again.
template <typename Call>
decltype(auto) connectionCall(Connection& connection, Call&& call, const QString& statement = {})
{
    try {
        return fbCall(connection.client(), connection.status(), std::forward<Call>(call), statement);
    } catch (const DbError& e) {
        if (e.isConnectionLost())
            connection.connectionLost();
        throw;
    }
}

// The error of a failed call made outside fbCall, with the same care.
inline DbError connectionError(Connection& connection, Firebird::IStatus* status, const QString& statement = {})
{
    DbError error = errorFromStatus(connection.client(), status, statement);
    if (error.isConnectionLost())
        connection.connectionLost();
    return error;
}

// Owns one reference to an OO-API interface: release() on destruction, or
// dispose() for the interfaces that are not reference counted (IXpbBuilder).
template <typename T> struct Releaser
{
    void operator()(T* p) const
    {
        if (!p)
            return;
        if constexpr (requires { p->release(); })
            p->release();
        else
            p->dispose();
    }
};
template <typename T> using Ref = std::unique_ptr<T, Releaser<T>>;

} // namespace platform::db::detail
