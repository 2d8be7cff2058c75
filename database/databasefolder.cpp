/*
 * Finds the folder that holds the database's schema and seed SQL files, then lists and reads them.
 * locate picks the folder: KORVEL_DATABASE_DIR if set, which must hold a schema subfolder or it
 * throws; otherwise the first of the installed and source folders that holds one. The file lists
 * are sorted by name, so schema and seed files run in a fixed order.
 */
#include "database/databasefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace database {

namespace {

bool holdsSchema(const QString& path)
{
    // An empty path is refused first, because it would otherwise test "/schema" at the filesystem
    // root.
    return !path.isEmpty() && QFileInfo(path + QStringLiteral("/schema")).isDir();
}

// The files of a folder that match a pattern, by file name.
QStringList filesIn(const QString& folder, const QString& pattern)
{
    const QDir dir(folder);
    QStringList files;
    // Sorting by name (QDir::Name) sets the order callers apply the files in. Subfolders are
    // skipped.
    for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

} // namespace

// cleanPath drops trailing slashes and "..", so the "/schema" and "/seeds" suffixes join cleanly.
DatabaseFolder::DatabaseFolder(QString path) : path_(QDir::cleanPath(std::move(path))) {}

DatabaseFolder DatabaseFolder::locate()
{
    // A folder named on purpose must be the one used.
    const QString fromEnvironment = qEnvironmentVariable("KORVEL_DATABASE_DIR");
    if (!fromEnvironment.isEmpty()) {
        if (!holdsSchema(fromEnvironment))
            throw std::runtime_error(QStringLiteral("KORVEL_DATABASE_DIR=%1 holds no schema folder")
                                         .arg(fromEnvironment)
                                         .toStdString());
        return DatabaseFolder(fromEnvironment);
    }
    QStringList candidates;
    // The installed folder is placed relative to the application's directory, so it is tried only
    // when an application object exists.
    if (QCoreApplication::instance())
        candidates << QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                                      QStringLiteral(KORVEL_DATABASE_INSTALLED_DIR));
    candidates << QStringLiteral(KORVEL_DATABASE_SOURCE_DIR);
    for (const QString& c : candidates)
        if (holdsSchema(c))
            return DatabaseFolder(c);
    throw std::runtime_error(QStringLiteral("no database folder with schema/*.sql found (looked in: %1)")
                                 .arg(candidates.join(QStringLiteral(", ")))
                                 .toStdString());
}

QStringList DatabaseFolder::schemaFiles() const
{
    return filesIn(path_ + QStringLiteral("/schema"), QStringLiteral("*.sql"));
}

QStringList DatabaseFolder::demoFiles() const
{
    return filesIn(path_ + QStringLiteral("/seeds"), QStringLiteral("demo-*.sql"));
}

QStringList DatabaseFolder::fixtureFiles() const
{
    const QString seeds = path_ + QStringLiteral("/seeds");
    // fixture.sql is listed even if it is absent, so readText throws on it rather than the fixture
    // silently loading partly.
    return QStringList{QDir(seeds).filePath(QStringLiteral("fixture.sql"))} +
           filesIn(seeds, QStringLiteral("fixture-*.sql"));
}

QString DatabaseFolder::readText(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("cannot read %1: %2").arg(file, f.errorString()).toStdString());
    return QString::fromUtf8(f.readAll());
}

} // namespace database
