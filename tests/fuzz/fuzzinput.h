#pragma once

// What the fuzz targets share: the input as a file, for the readers that take a
// path (the workbook, the settings file, the data table).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace fuzz {

// Writes the input to a file of this process (one name per target, reused) and
// returns its path.
inline QString inputFile(const char* target, const char* suffix, const uint8_t* data, size_t size)
{
    static const QString folder = QDir::tempPath();
    const QString path = QStringLiteral("%1/korvel-fuzz-%2-%3%4")
                             .arg(folder, QString::fromLatin1(target))
                             .arg(::getpid())
                             .arg(QString::fromLatin1(suffix));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        __builtin_trap();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

} // namespace fuzz
