#pragma once

// What the benchmarks over the demo chain share: the demo database (scale 1 unless
// told), made when it is missing, wall-clock seconds between two moments, and the
// offscreen platform when no display is there.

#include "data/KorvelGlobalVar.h"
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

// The shared state pointed at a database file for the embedded engine, as the
// benches' windows and modules find it after a login as SYSDBA.
inline void useEmbeddedDatabase(const QString& path)
{
    KorvelGlobalVar::ADataBaseName = path;
    KorvelGlobalVar::APort = QStringLiteral("3050");
    KorvelGlobalVar::AUserName = QStringLiteral("SYSDBA");
}

// Before the application object: windows are drawn offscreen unless a display or a
// platform is named.
inline void offscreenUnlessDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
