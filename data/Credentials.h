#pragma once

#include <QString>

// The database user name and password of this deployment, which are also the
// application account that login checks. They come from the environment
// (ISC_USER, ISC_PASSWORD, the Firebird client's own convention) or, for what the
// environment does not give, from the private file
//     <user configuration folder>/tavrano/credentials
// with the lines "user=<name>" and "password=<password>" ("#" starts a comment).
// The file is refused when its group or others may read it, like ~/.pgpass. The
// user name defaults to "SYSDBA"; there is no built-in password. Neither is ever
// written to the settings file, a log or the screen.
namespace Credentials {

struct Account
{
    QString user;
    QString password;
};

inline constexpr auto kDefaultUser = "SYSDBA";

// The credentials file's path.
QString filePath();

// Throws platform::AppError when the file exists but others may read it, or
// cannot be read.
Account configured();

} // namespace Credentials
