/*
 * Keeps the message as UTF-8 in what(); message() decodes it back.
 */
#include "platform/ui/apperror.h"

namespace platform {

AppError::AppError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString AppError::message() const
{
    return QString::fromUtf8(what());
}

} // namespace platform
