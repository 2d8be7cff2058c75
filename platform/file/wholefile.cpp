#include "platform/file/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::file {

namespace {

QString notPlainReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("под этим именем находится папка, а не файл");
    if (S_ISFIFO(mode))
        return QStringLiteral("это канал (FIFO), а не файл");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("это устройство, а не файл");
    if (S_ISSOCK(mode))
        return QStringLiteral("это сокет, а не файл");
    return QStringLiteral("это не обычный файл");
}

// The file a write goes to: the one a link points to, so that a link to a shared
// file is not cut by the rename.
QByteArray writeTarget(const QString& path)
{
    const QFileInfo info(path);
    return QFile::encodeName(info.isSymLink() ? info.symLinkTarget() : path);
}

QByteArray temporaryName(const QByteArray& target, int attempt)
{
    return target + ".tmp" + QByteArray::number(::getpid()) + '.' + QByteArray::number(attempt);
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, for the close's own error (NFS and full disks report there).
    int close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

} // namespace

PlainFile readPlainFile(const QString& path, qint64 limit)
{
    const QByteArray name = QFile::encodeName(path);
    PlainFile file;
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0) {
        const int error = errno;
        struct stat link = {};
        if (error == ENOENT && ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            throw NotPlainFileError(QStringLiteral("ссылка указывает на несуществующий файл"));
        if (error == ENOENT)
            return file;
        throw FileError(readErrorReason(error));
    }
    // Refused before the open: opening a FIFO waits for a writer, and opening some
    // devices does something.
    if (!S_ISREG(status.st_mode))
        throw NotPlainFileError(notPlainReason(status.st_mode));
    // Without blocking, and checked again on what was opened, in case the name was
    // replaced in between.
    Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        throw FileError(readErrorReason(errno));
    if (::fstat(fd.get(), &status) != 0)
        throw FileError(readErrorReason(errno));
    if (!S_ISREG(status.st_mode))
        throw NotPlainFileError(notPlainReason(status.st_mode));
    file.exists = true;
    file.size = status.st_size;
    const qint64 wanted = limit < 0 ? status.st_size : std::min<qint64>(limit, status.st_size);
    file.bytes.reserve(wanted);
    char chunk[1 << 16];
    for (;;) {
        // One byte past the limit tells a file that grew past it from one that ends there.
        const qint64 room = limit < 0 ? qint64(sizeof chunk) : std::min<qint64>(sizeof chunk, limit + 1 - file.bytes.size());
        const ssize_t got = ::read(fd.get(), chunk, size_t(room));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(readErrorReason(errno));
        }
        if (got == 0)
            break;
        file.bytes.append(chunk, got);
        if (limit >= 0 && file.bytes.size() > limit) {
            file.bytes.truncate(limit);
            file.overLimit = true;
            break;
        }
    }
    return file;
}

void replaceFile(const QString& path, std::initializer_list<QByteArrayView> parts)
{
    const QByteArray target = writeTarget(path);
    struct stat old = {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        throw FileError(fileErrorReason(EISDIR));
    // A file marked read-only stays untouched, whoever runs the program (the rename
    // would otherwise replace it whenever the folder is writable).
    const QString readOnly = QStringLiteral("файл доступен только для чтения");
    if (exists && (old.st_mode & 0222) == 0)
        throw FileError(readOnly);
    if (exists && ::access(target.constData(), W_OK) != 0)
        throw FileError(errno == EACCES || errno == EPERM ? readOnly : fileErrorReason(errno));

    // A new file gets the usual mode through the umask; a rewritten one keeps its own.
    QByteArray temporary;
    int created = -1;
    for (int attempt = 0; created < 0 && attempt < 100; ++attempt) {
        temporary = temporaryName(target, attempt);
        created = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (created < 0 && errno != EEXIST)
            break;
    }
    if (created < 0)
        throw FileError(fileErrorReason(errno));
    Descriptor fd(created);
    const auto fail = [&](int error) {
        if (fd.get() >= 0)
            fd.close();
        ::unlink(temporary.constData());
        throw FileError(fileErrorReason(error));
    };
    if (exists && ::fchmod(fd.get(), old.st_mode & 07777) != 0)
        fail(errno);
    // Every byte is written by a checked call: a short write on a full disk must not
    // pass for success.
    for (const QByteArrayView part : parts)
        for (qsizetype done = 0; done < part.size();) {
            const ssize_t written = ::write(fd.get(), part.data() + done, size_t(part.size() - done));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                fail(errno);
            }
            done += written;
        }
    // The data reaches the disk before the name does, so that a crash leaves the old
    // file or the whole new one.
    if (::fsync(fd.get()) != 0)
        fail(errno);
    if (fd.close() != 0)
        fail(errno);
    if (::rename(temporary.constData(), target.constData()) != 0)
        fail(errno);
}

void removeStaleTemporaries(const QString& path)
{
    const QFileInfo target(QFile::decodeName(writeTarget(path)));
    const QDir folder = target.absoluteDir();
    const QRegularExpression ours(QStringLiteral("^%1\\.tmp(\\d{1,9})\\.\\d{1,3}$")
                                      .arg(QRegularExpression::escape(target.fileName())));
    const QStringList candidates =
        folder.entryList({target.fileName() + QStringLiteral(".tmp*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : candidates) {
        const QRegularExpressionMatch match = ours.match(entry);
        if (!match.hasMatch())
            continue;
        const pid_t pid = match.captured(1).toInt();
        // A process that runs (or one we may not signal) may still be writing it.
        if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        const QByteArray name = QFile::encodeName(folder.filePath(entry));
        struct stat status = {};
        if (::lstat(name.constData(), &status) == 0 && S_ISREG(status.st_mode))
            ::unlink(name.constData());
    }
}

} // namespace platform::file
