#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <initializer_list>

#include "platform/file/fileerror.h"

// Files the program keeps for the user, read and written so that no fault loses or
// half-writes one:
// - a file is read only when the path names a plain file (after following links): a
//   FIFO would block the open, a device would be read without end, a folder or a
//   link to nothing holds no content; each is refused with the reason in Russian;
// - a file is replaced whole: the new content goes to a temporary file in the same
//   folder, every write, the flush to disk and the close are checked, and only then
//   is it renamed over the old file; on any failure the old file stays as it was and
//   the temporary file is removed.
namespace platform::file {

// The path names something that is not a plain file (a folder, a FIFO, a device, a
// socket, a link to nothing).
class NotPlainFileError : public FileError
{
public:
    using FileError::FileError;
};

struct PlainFile
{
    // False when nothing is under the path (a link to nothing is refused instead).
    bool exists = false;
    QByteArray bytes;
    // The file holds more than the limit; `bytes` holds only the limit's worth.
    bool overLimit = false;
    // The size the file system gives.
    qint64 size = 0;
};

// Reads at most `limit` bytes of the plain file (all of it when `limit` is
// negative), however large its size claims to be. Throws NotPlainFileError for
// anything other than a plain file, FileError when the file cannot be read.
PlainFile readPlainFile(const QString& path, qint64 limit = -1);

// Makes `parts`, one after another, the file's whole content. A file that is a link
// is written where the link points; a rewritten file keeps its permissions; a file
// marked read-only is never replaced. Throws FileError on any failure, leaving the
// old file whole and no temporary file behind.
void replaceFile(const QString& path, std::initializer_list<QByteArrayView> parts);

// Removes the temporary files of replaceFile for `path` that a process killed half
// way left behind: only names of our own form ("<name>.tmp<pid>.<n>") whose process
// no longer runs, and only plain files.
void removeStaleTemporaries(const QString& path);

} // namespace platform::file
