#pragma once

#include <QString>

namespace platform::db {
class Connection;
}

// The passwords of USERS as they are stored. A database of this system may hold
// them as they were entered; login accepts such a row once and replaces its
// password by the hashed form (PasswordHash), and hashPlainPasswords converts a
// whole database at once.
namespace StoredAccounts {

// Whether the stored value is in the hashed form.
bool isHashed(const QString& stored);

// Whether the stored value is a password kept as entered that equals `password`
// (compared unchanged; an empty one accepts nothing).
bool matchesPlain(const QString& password, const QString& stored);

// Why an account of USERS could never pass login, in a sentence for its editor;
// empty when it could. Login looks the account up by the configured user name in
// upper case, takes its role from USERROLE and accepts only a stored password, so
// an account needs a login in capitals, a password and a role. `name` names the
// account in the sentence (its display name, else its login).
QString whyLoginCannotMatch(const QString& name, const QString& login, const QString& password, bool hasRole);

// Stores the hashed form of `password` for the account, in a transaction of its
// own that it commits.
void storeHash(platform::db::Connection& connection, int idUser, const QString& password);

// Replaces every plain, non-empty password of USERS by its hashed form, in one
// transaction; returns how many rows were changed.
int hashPlainPasswords(platform::db::Connection& connection);

} // namespace StoredAccounts
