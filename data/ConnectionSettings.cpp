/*
 * Copies the shared KorvelGlobalVar settings into a connection just before it connects, with the
 * role only on request, and always sets the character set to UTF8.
 */
#include "data/ConnectionSettings.h"

#include "data/KorvelGlobalVar.h"
#include "platform/db/connection.h"

namespace ConnectionSettings {

void apply(platform::db::Connection& connection, bool withRole)
{
    using namespace KorvelGlobalVar;
    connection.setDatabase(ADataBaseName);
    connection.setPort(APort);
    connection.setServer(AServerName);
    connection.setClientLibrary(AClientBase);
    connection.setUser(AUserName);
    connection.setPassword(APassword);
    // Without withRole, this function leaves whatever role the connection already holds.
    if (withRole)
        connection.setRole(ARole);
    connection.setCharacterSet(QStringLiteral("UTF8"));
}

} // namespace ConnectionSettings
