#pragma once

#include <QString>

#include <stdexcept>

namespace platform::exporting {

// A failed export, with the Russian text the user reads. what() holds the same
// text in UTF-8, so the application's default error display shows it unchanged.
class ExportError : public std::runtime_error
{
public:
    explicit ExportError(const QString& message);

    QString message() const;
};

// Why a system call on a file failed, in Russian, from its errno: "нет прав на
// запись", "нет места на диске", ...
QString fileErrorReason(int errnum);

} // namespace platform::exporting
