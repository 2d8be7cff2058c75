#include "data/SessionUser.h"

#include "data/KorvelGlobalVar.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <vector>

namespace SessionUser {

namespace {

// The connections of the living data modules, in the order they were made.
std::vector<platform::db::Connection*>& registered()
{
    static std::vector<platform::db::Connection*> connections;
    return connections;
}

bool isLoggedIn()
{
    return KorvelGlobalVar::UserId != 0;
}

// The id travels as a parameter; the context keeps it as text, which the procedures cast.
void setUserId(platform::db::Connection& connection, int userId)
{
    // A session variable outlives the transaction it was set in, so its own one will do.
    platform::db::Transaction transaction(connection);
    platform::db::Statement statement(connection, transaction);
    statement.setSql(
        QStringLiteral("select rdb$set_context('USER_SESSION', 'USERID', :USERID) from rdb$database"));
    statement.param(QStringLiteral("USERID")).setInt32(userId);
    statement.execute();
    transaction.commit();
}

} // namespace

Registration::Registration(platform::db::Connection& connection) : connection_(connection)
{
    registered().push_back(&connection);
}

Registration::~Registration()
{
    auto& connections = registered();
    connections.erase(std::remove(connections.begin(), connections.end(), &connection_), connections.end());
}

void afterConnect(platform::db::Connection& connection)
{
    if (!isLoggedIn())
        return;
    try {
        setUserId(connection, KorvelGlobalVar::UserId);
    } catch (...) {
        connection.close();
        throw;
    }
}

void userLoggedIn()
{
    if (!isLoggedIn())
        return;
    for (platform::db::Connection* connection : registered()) {
        if (connection->isConnected())
            setUserId(*connection, KorvelGlobalVar::UserId);
    }
}

} // namespace SessionUser
