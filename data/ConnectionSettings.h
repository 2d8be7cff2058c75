#pragma once

namespace platform::db {
class Connection;
}

// The connect handlers' common step: copy the shared connection settings of
// KorvelGlobalVar into a connection just before it connects.
namespace ConnectionSettings {

// In this order: database, port (text; the connection converts it and fails the
// connect when it is not a number), server, "ClientLibrary", user name, password,
// "Role" (when withRole), "CharSet" = "UTF8".
void apply(platform::db::Connection& connection, bool withRole);

} // namespace ConnectionSettings
