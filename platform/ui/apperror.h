#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// An error the program raises itself, with the Russian text the user reads.
// what() holds the same text in UTF-8, so a handler that only knows
// std::exception shows it unchanged.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString& message);

    QString message() const;
};

} // namespace platform
