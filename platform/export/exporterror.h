#pragma once

#include "platform/ui/apperror.h"

#include <QString>

namespace platform::exporting {

// A failed export, with the Russian text the user reads; the application's
// default error display shows it like any other AppError.
class ExportError : public AppError
{
public:
    using AppError::AppError;
};

// Why a system call on a file failed, in Russian, from its errno: "нет прав на
// запись", "нет места на диске", ...
QString fileErrorReason(int errnum);

} // namespace platform::exporting
