#pragma once

#include <QString>

// The form in which USERS.PASSWORD keeps an account's password: never the password
// itself, but
//     pbkdf2-sha256$<iterations>$<salt, base64>$<derived key, base64>
// PBKDF2 with HMAC-SHA-256 over the password's UTF-8 bytes, a random 16-byte salt of
// its own per account and a 32-byte key. Login derives the key again from the
// configured password with the stored salt and iterations and compares the keys.
namespace PasswordHash {

inline constexpr int kIterations = 20000;

// A new stored form with a fresh random salt.
QString make(const QString& password, int iterations = kIterations);

// Whether the password gives the stored form; false for anything not in that form.
bool verify(const QString& password, const QString& stored);

} // namespace PasswordHash
