/*
 * Handles the USERS passwords as stored: recognising the hashed form by its prefix, matching a
 * value kept as entered, explaining why an account can never log in, and writing hashes. The
 * helper update writes PasswordHash::make of a password into a row and leaves committing to
 * whoever owns the transaction. storeHash does this for one row in its own transaction, and
 * hashPlainPasswords does it for every plain row in a single one.
 */
#include "data/StoredAccounts.h"

#include "data/PasswordHash.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <utility>
#include <vector>

namespace StoredAccounts {

namespace {

const QString kUpdate = QStringLiteral("update USERS set PASSWORD = :PASSWORD where IDUSER = :IDUSER");

// Does not commit, so several rows can be written in one transaction, as hashPlainPasswords does.
void update(platform::db::Connection& connection, platform::db::Transaction& transaction, int idUser,
            const QString& password)
{
    platform::db::Statement statement(connection, transaction);
    statement.setSql(kUpdate);
    statement.param(QStringLiteral("PASSWORD")).setValue(PasswordHash::make(password));
    statement.param(QStringLiteral("IDUSER")).setInt32(idUser);
    statement.execute();
}

} // namespace

bool isHashed(const QString& stored)
{
    return stored.startsWith(QStringLiteral("pbkdf2-sha256$"));
}

bool matchesPlain(const QString& password, const QString& stored)
{
    // A hashed value is never compared as text, and an empty stored value matches nothing, not
    // even an empty password.
    return !stored.isEmpty() && !isHashed(stored) && stored == password;
}

QString whyLoginCannotMatch(const QString& name, const QString& login, const QString& password, bool hasRole)
{
    const QString account = QStringLiteral("Пользователь «%1»: ").arg(name);
    // The checks run in order and the first failing one gives the sentence. For login "ivanov" the
    // second check fires; for "IVANOV" with an empty password the fourth does.
    if (login.trimmed().isEmpty())
        return account + QStringLiteral("не указан логин. Без логина войти в программу нельзя.");
    // Characters with no case equal their upper form, so "USER_1" passes.
    if (login != login.toUpper())
        return account + QStringLiteral("логин «%1» набран не заглавными буквами. При входе имя пользователя "
                                        "сравнивается с логином в верхнем регистре, поэтому с таким логином "
                                        "войти нельзя. Наберите логин заглавными буквами.")
                             .arg(login);
    // Safe to read front(): the trimmed check above rejects an empty login.
    if (login.front().isSpace())
        return account + QStringLiteral("логин «%1» начинается с пробела: с таким логином войти нельзя. "
                                        "Уберите пробел.")
                             .arg(login);
    if (password.isEmpty())
        return account + QStringLiteral("не задан пароль. Без пароля войти в программу нельзя.");
    if (!hasRole)
        return account + QStringLiteral("не выбран допуск к данным. Без допуска к данным войти в программу "
                                        "нельзя.");
    // An empty result means the account can pass login.
    return {};
}

void storeHash(platform::db::Connection& connection, int idUser, const QString& password)
{
    platform::db::Transaction transaction(connection);
    update(connection, transaction, idUser, password);
    transaction.commit();
}

int hashPlainPasswords(platform::db::Connection& connection)
{
    // Reading and every update share one transaction, so either all plain rows are converted or
    // none are.
    platform::db::Transaction transaction(connection);
    std::vector<std::pair<int, QString>> plain;
    {
        platform::db::Statement rows(connection, transaction);
        rows.setSql(QStringLiteral("select IDUSER, PASSWORD from USERS order by IDUSER"));
        rows.open();
        while (rows.fetch()) {
            // A NULL password is treated as empty and so is left as it is.
            const QString stored = rows.isNull(1) ? QString() : rows.string(1);
            if (!stored.isEmpty() && !isHashed(stored))
                plain.emplace_back(int(rows.integer(0)), stored);
        }
        rows.close();
    }
    for (const auto& [idUser, password] : plain)
        update(connection, transaction, idUser, password);
    transaction.commit();
    return int(plain.size());
}

} // namespace StoredAccounts
