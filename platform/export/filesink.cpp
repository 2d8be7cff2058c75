/*
 * Buffers appended bytes in a 64 KiB vector and writes them out through POSIX write on a
 * descriptor opened at construction. The first errno is kept in errno_, so later writes are
 * skipped, and throwIfFailed or close turn it into an ExportError.
 */
#include "platform/export/filesink.h"

#include "platform/export/exporterror.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform::exporting {

FileSink::FileSink(const QString& path)
{
    fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0)
        throw ExportError(fileErrorReason(errno));
    buffer_.reserve(capacity);
}

FileSink::~FileSink()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Called when the new bytes would overflow the buffer. The buffer goes out first so byte order is
// kept. A block of at least capacity bytes is then written straight through instead of copied.
void FileSink::spill(const void* data, std::size_t size)
{
    writeOut(buffer_.data(), buffer_.size());
    buffer_.clear();
    if (size >= capacity)
        writeOut(static_cast<const char*>(data), size);
    else
        buffer_.insert(buffer_.end(), static_cast<const char*>(data), static_cast<const char*>(data) + size);
}

void FileSink::writeOut(const char* data, std::size_t size)
{
    while (size > 0 && errno_ == 0) {
        const ssize_t done = ::write(fd_, data, size);
        if (done < 0) {
            // EINTR only retries the same write. Any other error is kept, and that ends the loop.
            if (errno != EINTR)
                errno_ = errno;
            continue;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
        written_ += static_cast<std::uint64_t>(done);
    }
}

void FileSink::throwIfFailed() const
{
    if (errno_ != 0)
        throw ExportError(fileErrorReason(errno_));
}

void FileSink::close()
{
    writeOut(buffer_.data(), buffer_.size());
    buffer_.clear();
    if (fd_ >= 0 && ::close(fd_) != 0 && errno_ == 0)
        errno_ = errno;
    fd_ = -1;
    throwIfFailed();
}

} // namespace platform::exporting
