#pragma once

#include <QString>

namespace platform::file {

// Where the program keeps the files it writes for its user: its settings file, the
// transfer files for the accounting system, and the folder its file dialogs open on.
//
// A program whose folder its user may write (the build folder, a copy unpacked
// anywhere) keeps them beside the executable, as it always has. An installed one,
// whose folder belongs to the system, keeps them in the user's own folders: the
// settings in $XDG_CONFIG_HOME/tavrano (~/.config when unset), the transfer
// folders and the dialogs in the user's documents folder, where the user who takes
// the files to the accounting system finds them.
class AppFolders
{
public:
    // The folder of the executable, with or without a trailing "/".
    explicit AppFolders(const QString& programFolder);
    // The folder of the running executable (the application object must exist).
    static AppFolders ofRunningProgram();

    // Whether the user may create and replace files in the program's folder
    // (false on a read-only file system too, whoever the user is).
    bool programFolderWritable() const;

    // "tavrano.ini" beside the executable, or $XDG_CONFIG_HOME/tavrano/tavrano.ini;
    // the folder of the latter is made when missing, so that the first write of a
    // default finds it.
    QString settingsFile() const;
    // The folder under which the transfer folders are made, with a trailing "/":
    // the program's folder, or the user's documents folder (the home folder when
    // there is none).
    QString transferBase() const;
    // The folder a file dialog starts in when its caller names none: empty (the
    // dialog's own choice) beside a writable program, else the user's documents folder.
    QString dialogStartFolder() const;

private:
    QString userDocuments() const;

    QString programFolder_; // with a trailing "/"
};

} // namespace platform::file
