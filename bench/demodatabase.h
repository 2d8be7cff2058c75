#pragma once

// What the benchmarks over the demo chain share: the demo database (scale 1 unless
// told), made when it is missing, and wall-clock seconds between two moments.

#include "database/databasebuilder.h"
#include "database/databasefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <chrono>
#include <cstdio>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The demo chain at `path`, generated there first at `scale` (under a temporary name,
// renamed when complete) when no file is there.
inline QString preparedDatabase(const QString& path, double scale = 1.0)
{
    if (QFile::exists(path))
        return path;
    std::printf("generating the demo chain at scale %g into %s ...\n", scale, qPrintable(path));
    std::fflush(stdout);
    QDir().mkpath(QFileInfo(path).absolutePath());
    database::DatabaseBuilder builder(database::DatabaseFolder::locate());
    builder.setForcedWrites(false);
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    builder.create(partial);
    builder.seedDemo(partial, scale);
    QFile::rename(partial, path);
    return path;
}

} // namespace bench
