/*
 * Turns errno values from failed file calls into short Russian reasons for messages.
 * readErrorReason handles the cases whose wording differs for reading and falls back to the write
 * table for the rest.
 */
#include "platform/file/fileerror.h"

#include <cerrno>

namespace platform::file {

QString fileErrorReason(int errnum)
{
    switch (errnum) {
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("папка не существует");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("нет места на диске");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case EISDIR:
        return QStringLiteral("под этим именем находится папка");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("файл занят");
    case EFBIG:
        return QStringLiteral("файл слишком велик");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    default:
        // An unlisted code still gives a reason, with the code's number in the text.
        return QStringLiteral("системная ошибка %1").arg(errnum);
    }
}

// On reading, ENOENT means the file itself is missing, while the write table reads it as a missing
// folder, so reading gets its own wording for it.
QString readErrorReason(int errnum)
{
    switch (errnum) {
    case ENOENT:
        return QStringLiteral("файл не найден");
    case ENOTDIR:
        return QStringLiteral("папка не существует");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на чтение");
    case ELOOP:
        return QStringLiteral("ссылки на файл замкнуты в круг");
    default:
        return fileErrorReason(errnum);
    }
}

} // namespace platform::file
