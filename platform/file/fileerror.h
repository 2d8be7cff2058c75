#pragma once

#include <QString>
#include <stdexcept>

namespace platform::file {

// Why a system call that writes a file failed, in Russian, from its errno: "нет
// прав на запись", "нет места на диске", ...
QString fileErrorReason(int errnum);
// The same for a file being read: "файл не найден", "нет прав на чтение", ...
QString readErrorReason(int errnum);

// A file that could not be read or written; reason() is the Russian reason without
// the file's name, for the caller's own sentence about the file.
class FileError : public std::runtime_error
{
public:
    explicit FileError(const QString& reason) : std::runtime_error(reason.toStdString()) {}
    QString reason() const { return QString::fromUtf8(what()); }
};

} // namespace platform::file
