/*
 * Writes an export into a hidden temporary file beside the destination and renames it into place
 * only after the writer has finished. withExtension settles the final name. ExportFile refuses a
 * directory, asks before overwriting and creates the temporary file, which its destructor deletes
 * unless commit succeeded. exportSheet runs the sequence in order: ExportFile, the writer factory
 * on the working path, the feed, the finished check, releasing the writer, then commit. Errors in
 * that sequence are rewrapped with the file's name.
 */
#include "platform/export/exportfile.h"

#include "platform/export/exporterror.h"
#include "platform/export/getfilename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::exporting {

QString withExtension(const QString& chosenPath, QStringView extension)
{
    // With no slash, lastIndexOf gives -1, so the name starts at 0.
    const qsizetype nameStart = chosenPath.lastIndexOf(u'/') + 1;
    const qsizetype dot = chosenPath.lastIndexOf(u'.');
    // Only an export type's extension is replaced: a name such as "ClaimDoc16.12.2026"
    // keeps its last part, which is the year and not an extension.
    const QStringView suffix = QStringView(chosenPath).mid(dot + 1);
    // The dot must lie in the last path component: "/a.b/report" keeps its whole name and gains
    // the extension. A trailing dot, as in "report.", has an empty suffix and is replaced.
    const bool replaced = dot >= nameStart && (suffix.isEmpty() || exportTypeOfExtension(suffix));
    const QStringView stem = replaced ? QStringView(chosenPath).left(dot) : QStringView(chosenPath);
    return stem.toString() + u'.' + extension.toString();
}

namespace {

bool isDirectory(const QString& path)
{
    struct stat info
    {
    };
    // stat follows symbolic links, so a link to a folder counts as a directory.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool exists(const QString& path)
{
    struct stat info
    {
    };
    // lstat does not follow links, so a dangling symbolic link still counts as an existing name.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// A new, empty file beside `finalPath` under a hidden name no one else uses.
// Created with mode 0666 so the process's umask gives the usual permissions.
QString createTemporaryBeside(const QString& finalPath)
{
    static std::atomic<unsigned> counter{0};
    const QFileInfo info(finalPath);
    const QString folder = info.path();
    for (;;) {
        const QString candidate =
            folder +
            QStringLiteral("/.%1.%2-%3.part").arg(info.fileName()).arg(::getpid()).arg(counter.fetch_add(1));
        const int fd =
            ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST) {
            const int reason = errno;
            if (reason == ENOENT || reason == ENOTDIR)
                throw ExportError(
                    QStringLiteral("папка «%1» не существует").arg(QDir::toNativeSeparators(folder)));
            if (reason == EACCES || reason == EPERM)
                throw ExportError(
                    QStringLiteral("нет прав на запись в папку «%1»").arg(QDir::toNativeSeparators(folder)));
            throw ExportError(fileErrorReason(reason));
        }
    }
}

} // namespace

ExportFile::ExportFile(const QString& chosenPath, QStringView extension,
                       const OverwriteQuestion& askOverwrite)
    : finalPath_(withExtension(chosenPath, extension))
{
    if (isDirectory(finalPath_))
        throw ExportError(failureMessage(fileErrorReason(EISDIR)));
    // Without a callback, an existing file counts as declined. workingPath_ then stays empty and
    // the destructor deletes nothing.
    if (exists(finalPath_) && !(askOverwrite && askOverwrite(finalPath_))) {
        declined_ = true;
        return;
    }
    try {
        workingPath_ = createTemporaryBeside(finalPath_);
    } catch (const ExportError& error) {
        // The folder error gets the final file's name wrapped around it.
        throw ExportError(failureMessage(error.message()));
    }
}

ExportFile::~ExportFile()
{
    if (!workingPath_.isEmpty() && !committed_)
        ::unlink(QFile::encodeName(workingPath_).constData());
}

void ExportFile::commit()
{
    // The temporary file sits in the same folder, so rename replaces any existing file in one
    // step. On failure committed_ stays false and the destructor removes the temporary file.
    if (::rename(QFile::encodeName(workingPath_).constData(), QFile::encodeName(finalPath_).constData()) != 0)
        throw ExportError(failureMessage(fileErrorReason(errno)));
    committed_ = true;
}

QString ExportFile::failureMessage(const QString& reason) const
{
    return QStringLiteral("Не удалось записать файл «%1»: %2")
        .arg(QDir::toNativeSeparators(finalPath_), reason);
}

QString exportSheet(const QString& chosenPath, QStringView extension, const OverwriteQuestion& askOverwrite,
                    const WriterFactory& makeWriter, const SheetFeed& feed)
{
    ExportFile file(chosenPath, extension, askOverwrite);
    // An empty path tells the caller that the user declined to overwrite.
    if (file.declined())
        return {};
    try {
        std::unique_ptr<SheetWriter> writer = makeWriter(file.workingPath());
        feed(*writer);
        // A feed that returns without finishing the writer counts as an error, so the half-written
        // file is never renamed into place.
        if (!writer->finished())
            throw ExportError(QStringLiteral("запись прервана"));
        // The writer is released inside the try, before the rename.
        writer.reset();
    } catch (const ExportError& error) {
        throw ExportError(file.failureMessage(error.message()));
    } catch (const std::exception& error) {
        throw ExportError(file.failureMessage(QString::fromUtf8(error.what())));
    }
    // commit already words its own error with the file's name, so it stays outside the try and is
    // not wrapped twice.
    file.commit();
    return file.finalPath();
}

} // namespace platform::exporting
