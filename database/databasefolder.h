#pragma once

#include <QString>
#include <QStringList>

namespace database {

// The folder that holds schema/*.sql and seeds/*.sql.
//
// It is found, in this order: the folder named by the environment variable
// KORVEL_DATABASE_DIR; where an installation puts it relative to the running
// executable (share/tavrano/database beside bin/); the source tree the executable
// was built from. So the
// tool works from the build tree, from a clean clone's build and when installed.
class DatabaseFolder
{
public:
    explicit DatabaseFolder(QString path);

    // Throws std::runtime_error naming the places it looked in when none holds a
    // schema, or when KORVEL_DATABASE_DIR names a folder without one.
    static DatabaseFolder locate();

    const QString& path() const { return path_; }
    // The schema files in the order they are applied (by file name).
    QStringList schemaFiles() const;
    // seeds/fixture.sql, then every seeds/fixture-*.sql by file name: the areas
    // of the schema add their own fixture rows in files of their own.
    QStringList fixtureFiles() const;
    // Every seeds/demo-*.sql by file name: what a demo chain gets besides its
    // generated rows (its accounts).
    QStringList demoFiles() const;

    // The whole file as UTF-8 text; throws std::runtime_error naming the file.
    static QString readText(const QString& file);

private:
    QString path_;
};

} // namespace database
