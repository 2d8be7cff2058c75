/*
 * Mounts a tmpfs of the given size over folder_'s directory, so tests can fill a small disk or
 * make it read-only. A failed mount, for example without the privilege to mount, leaves mounted_
 * false and stores the reason in why_. The destructor detaches the mount.
 */
#include "support/smalldisk.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace support {

SmallDisk::SmallDisk(std::size_t bytes)
{
    const QByteArray target = QFile::encodeName(folder_.path());
    // For 65536 bytes the options read "size=65536,mode=0777"; the mode lets any user write to the
    // mount.
    const QByteArray options = "size=" + QByteArray::number(qulonglong(bytes)) + ",mode=0777";
    if (::mount("tmpfs", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0)
        mounted_ = true;
    else
        why_ = QStringLiteral("a tmpfs cannot be mounted here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH unmounts lazily, so files still held open do not block it.
    if (mounted_)
        ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
}

void SmallDisk::fill()
{
    const int fd = ::open(QFile::encodeName(filePath(QStringLiteral(".filler"))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // If the filler file cannot be created, the disk is left unfilled without any report.
    if (fd < 0)
        return;
    // Each loop writes until write returns 0 or fails, as it does on a full disk. Single bytes
    // then fill a remainder smaller than one block.
    static const char block[4096] = {};
    // Whole blocks first, then single bytes for what a block does not fit in.
    for (std::size_t size : {sizeof block, std::size_t(1)})
        while (::write(fd, block, size) > 0) {
        }
    ::close(fd);
}

void SmallDisk::makeReadOnly()
{
    // Does nothing when the mount failed; the result of the remount is not checked.
    if (mounted_)
        ::mount(nullptr, QFile::encodeName(folder_.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
}

} // namespace support
