/*
 * Decides where the program's written files go with one test: whether the current user may write
 * the executable's folder. When the user may, the settings file and the transfer base are that
 * folder. Otherwise the settings go under the generic config location, and transfers and dialogs
 * go to the documents folder.
 */
#include "platform/file/appfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace platform::file {

namespace {

const QString kSettingsName = QStringLiteral("tavrano.ini");
const QString kProgramName = QStringLiteral("tavrano");

// Makes every stored folder end in one "/", so file names can be appended directly.
QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

AppFolders::AppFolders(const QString& programFolder) : programFolder_(withSlash(QDir::fromNativeSeparators(programFolder)))
{
}

AppFolders AppFolders::ofRunningProgram()
{
    return AppFolders(QCoreApplication::applicationDirPath());
}

bool AppFolders::programFolderWritable() const
{
    // access() and not the permission bits: it also says no on a read-only mount,
    // where root may not write either, and it knows the user's groups and ACLs.
    return ::access(QFile::encodeName(programFolder_).constData(), W_OK | X_OK) == 0;
}

QString AppFolders::settingsFile() const
{
    if (programFolderWritable())
        return programFolder_ + kSettingsName;
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + kProgramName;
    // mkpath leaves an existing folder as it is, so this runs on every call without harm.
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + kSettingsName;
}

QString AppFolders::transferBase() const
{
    return programFolderWritable() ? programFolder_ : withSlash(userDocuments());
}

QString AppFolders::dialogStartFolder() const
{
    return programFolderWritable() ? QString() : userDocuments();
}

QString AppFolders::userDocuments() const
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents location is empty or is not a folder.
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace platform::file
