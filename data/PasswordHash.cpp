/*
 * make stores a password as "pbkdf2-sha256$iterations$salt$key", with a 16-byte random salt and a
 * 32-byte key, both Base64. verify splits such a string, checks each part and derives again with
 * the stored salt and count. Both go through derive, so hashing and checking use the same
 * parameters.
 */
#include "data/PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace PasswordHash {

namespace {

constexpr auto kScheme = "pbkdf2-sha256";
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// A stored count beyond this is refused rather than worked through.
constexpr int kMaxIterations = 10'000'000;

// The password is hashed as UTF-8 bytes; the key length is fixed at kKeyBytes.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kKeyBytes);
}

// Compares every byte, so the time taken does not tell how much of a key matched.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // In verify both sides are 32 bytes, so this early return only applies to other callers.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    // OR-ing the XOR of each byte pair leaves a non-zero value if any byte differs.
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

QString make(const QString& password, int iterations)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // The salt is drawn from the system random generator, so each call gives a fresh salt and a
    // different string for the same password.
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kScheme))
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool verify(const QString& password, const QString& stored)
{
    // Trimmed so stray whitespace around the stored value does not fail the check; exactly four
    // '$' parts are required.
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String(kScheme))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // A non-number, 0, a negative count or, say, 20000000 fails before any deriving.
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    // The abort option makes invalid Base64 fail the result instead of being skipped.
    const auto salt =
        QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key =
        QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // An empty salt or a key other than 32 bytes is refused.
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != kKeyBytes)
        return false;
    return sameBytes(derive(password, salt.decoded, iterations), key.decoded);
}

} // namespace PasswordHash
