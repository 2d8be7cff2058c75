#pragma once

#include "platform/file/fileerror.h"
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
// запись", "нет места на диске", ... (one list for every file the program writes).
using platform::file::fileErrorReason;

} // namespace platform::exporting
