#pragma once

// A real Firebird server on 127.0.0.1 for the tests of the remote path, started
// once per test executable with its own configuration, security database and
// generated SYSDBA password (firebird-server-start.sh), stopped at the end. The
// set-up hands host, port and password to the tests in the environment variables
// KORVEL_FB_HOST, KORVEL_FB_PORT, KORVEL_FB_PASSWORD and KORVEL_FB_DATABASE_DIR,
// as a deployment's environment would.
//
// An executable that needs the server registers it once:
//   [[maybe_unused]] auto* const server =
//       ::testing::AddGlobalTestEnvironment(new support::FirebirdServer);

#include <QString>
#include <gtest/gtest.h>

namespace support {

class FirebirdServer : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

    // Why the server could not be started; empty when it runs.
    static const QString& error() { return error_; }

    // For the tests of a lost server: kills the running server process (by its
    // id, at once, as a crash or a power cut would) and returns once its port
    // refuses connections; starts it again on the same port and configuration and
    // returns once it accepts them. Each returns false (with a failure of the
    // test) when the server did not get there.
    static bool kill();
    static bool restart();

private:
    static inline QString error_;
    QString root_;
    QString stopScript_;
};

} // namespace support
