#pragma once

#include <QString>
#include <stdexcept>

namespace platform::dataset {

// Misuse of a dataset (a field that does not exist, a write outside edit state, a
// damaged table file ...). what() is the Russian message in UTF-8, ready to show.
class DatasetError : public std::runtime_error
{
public:
    explicit DatasetError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// A post found its record changed (or deleted) by another user since it was
// read: nothing was written, and the record shows what the database holds now.
class RecordChangedError : public DatasetError
{
public:
    explicit RecordChangedError(const QString& message) : DatasetError(message) {}
};

} // namespace platform::dataset
