/*
 * Resolves the database account. Each of user and password comes from its environment variable
 * when set, and otherwise from the key=value credentials file. That file is read only when a
 * variable is missing. It is refused when it is a folder, when group or others may read or write
 * it, when it cannot be read, or when it is over 64 KB. A user that is blank after trimming
 * becomes kDefaultUser, while the password has no fallback and may stay empty.
 */
#include "data/Credentials.h"

#include "platform/file/wholefile.h"
#include "platform/ui/apperror.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>

namespace Credentials {

namespace {

// Two short lines and comments: far more than that is not a credentials file.
constexpr qint64 kLargestFile = 64 * 1024;

struct FileValues
{
    std::optional<QString> user;
    std::optional<QString> password;
};

// Returns two empty optionals when the file is absent, so a missing file is not an error and the
// caller falls back to its defaults.
FileValues readFile(const QString& path)
{
    FileValues values;
    QFile file(path);
    if (!file.exists())
        return values;
    if (QFileInfo(path).isDir())
        throw platform::AppError(
            QStringLiteral("Вместо файла учетных данных %1 находится папка; удалите или переименуйте её и "
                           "создайте на её месте файл с учетными данными")
                .arg(path));
    // Any of these four bits refuses the file: a typical mode 644 fails on ReadGroup, while 600
    // passes.
    const QFileDevice::Permissions shared =
        QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (file.permissions() & shared)
        throw platform::AppError(
            QStringLiteral("Файл учетных данных %1 доступен другим пользователям; разрешите доступ к нему "
                           "только владельцу (chmod 600)")
                .arg(path));
    // A FIFO in the file's place would block the read, a device would never end it.
    platform::file::PlainFile content;
    try {
        // The read is bounded by kLargestFile; a file past it is reported through overLimit below.
        // A read failure becomes an AppError that names the path and the reader's reason.
        content = platform::file::readPlainFile(path, kLargestFile);
    } catch (const platform::file::FileError& e) {
        throw platform::AppError(
            QStringLiteral("Невозможно прочитать файл учетных данных %1: %2").arg(path, e.reason()));
    }
    if (content.overLimit)
        throw platform::AppError(
            QStringLiteral("Файл учетных данных %1 слишком велик: в нём больше 64 КБ").arg(path));
    // Lines split on '\n' are trimmed, so a '\r' from CRLF endings is dropped as well. Keys
    // compare without case, and a repeated key keeps its last value: "  User = admin " gives user
    // "admin".
    for (const QByteArray& raw : content.bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines with no '=' (index -1) and lines whose key is empty (index 0), such as
        // "=secret".
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("user"))
            values.user = value;
        else if (key == QLatin1String("password"))
            values.password = value;
    }
    return values;
}

} // namespace

QString filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tavrano/credentials");
}

Account configured()
{
    const bool envUser = qEnvironmentVariableIsSet("ISC_USER");
    const bool envPassword = qEnvironmentVariableIsSet("ISC_PASSWORD");
    FileValues file;
    // With both variables set, the file is never opened, so a shared or oversized file raises no
    // error in that case.
    if (!envUser || !envPassword)
        file = readFile(filePath());
    Account account;
    account.user = envUser ? qEnvironmentVariable("ISC_USER") : file.user.value_or(QString());
    // Applies to either source, so ISC_USER set to spaces still yields kDefaultUser; otherwise the
    // environment value is kept untrimmed.
    if (account.user.trimmed().isEmpty())
        account.user = QString::fromLatin1(kDefaultUser);
    account.password = envPassword ? qEnvironmentVariable("ISC_PASSWORD") : file.password.value_or(QString());
    return account;
}

} // namespace Credentials
