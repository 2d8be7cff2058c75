#pragma once

// What the benchmarks over the demo chain share: the demo database at scale 1, made
// when it is missing, wall-clock seconds between two moments, and the offscreen
// platform when no display is there.

#include "database/databasebuilder.h"
#include "database/databasefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <cstdio>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Before the application object: windows are drawn offscreen unless a display or a
// platform is named.
inline void offscreenUnlessDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The demo chain at `path`, generated there first (under a temporary name, renamed
// when complete) when no file is there.
inline QString preparedDatabase(const QString& path)
{
    if (QFile::exists(path))
        return path;
    std::printf("generating the demo chain at scale 1 into %s ...\n", qPrintable(path));
    std::fflush(stdout);
    QDir().mkpath(QFileInfo(path).absolutePath());
    database::DatabaseBuilder builder(database::DatabaseFolder::locate());
    builder.setForcedWrites(false);
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    builder.create(partial);
    builder.seedDemo(partial, 1.0);
    QFile::rename(partial, path);
    return path;
}

} // namespace bench
