#pragma once

namespace platform::db {
class Connection;
}

// The logged-in user as the database's procedures know him: the context variable USERID of
// the USER_SESSION namespace, by which the ABC/XYZ and the price-zone procedures find the
// user's data buffer. A context variable belongs to one attachment, so every connection of the
// program carries its own: those open when login accepts the account get it at once, every
// other one each time it connects.
//
// A user is logged in once login has set KorvelGlobalVar::UserId (zero until then; account
// ids start at 1). Before that no connection sets anything, and the procedures read the
// buffer of every user.
namespace SessionUser {

// Makes a data module's connection one of the program's connections for as long as the
// module lives (declare it after the connection).
class Registration
{
public:
    explicit Registration(platform::db::Connection& connection);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    platform::db::Connection& connection_;
};

// The step of every connect handler once attached: sets USERID when a user is logged in. A
// connection that cannot take it is closed again, so the next open retries; the error
// propagates to whoever opened it.
void afterConnect(platform::db::Connection& connection);

// Login has set UserId: every registered connection that is open gets USERID now.
void userLoggedIn();

} // namespace SessionUser
