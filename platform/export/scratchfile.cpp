/*
 * Keeps export output in a temporary file that is nameless on disk, with buffered appends,
 * in-place patches and a final copy to a FileSink. The constructor creates a file that did not
 * exist before in the given folder and unlinks it at once, so only fd_ keeps it alive. append
 * gathers bytes in buffer_ and writes them at offset flushed_ once the buffer would pass capacity.
 * patch edits bytes either in the buffer or on disk. copyTo flushes and streams the file out,
 * optionally handing control to a callback at given offsets. Every failing system call becomes an
 * ExportError built from errno.
 */
#include "platform/export/scratchfile.h"

#include "platform/export/exporterror.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform::exporting {

namespace {

// Reads errno itself, so it must be called right after the failing system call, before anything
// else can overwrite errno.
[[noreturn]] void fail()
{
    throw ExportError(fileErrorReason(errno));
}

} // namespace

ScratchFile::ScratchFile(const QString& folder)
{
    // Shared by every instance and every thread; together with the process id it makes names
    // distinct, and on EEXIST the loop simply moves on to the next number.
    static std::atomic<unsigned> counter{0};
    for (;;) {
        const QByteArray name = QFile::encodeName(
            QStringLiteral("%1/.export-%2-%3.tmp").arg(folder).arg(::getpid()).arg(counter.fetch_add(1)));
        // O_EXCL makes the call fail on an existing name, so a file that is already there is never
        // opened or truncated; 0600 limits access to the owner.
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            ::unlink(name.constData());
            break;
        }
        // Any error other than a taken name ends the loop by throwing.
        if (errno != EEXIST)
            fail();
    }
    buffer_.reserve(capacity);
}

ScratchFile::~ScratchFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void ScratchFile::flush()
{
    const char* data = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        // Positional writes at flushed_ do not depend on the descriptor's file offset; a short
        // write loops for the rest and EINTR retries the same call.
        const ssize_t done = ::pwrite(fd_, data, left, static_cast<off_t>(flushed_));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            fail();
        }
        data += done;
        left -= static_cast<std::size_t>(done);
        flushed_ += static_cast<std::uint64_t>(done);
    }
    // clear keeps the reserved capacity, so later appends do not reallocate.
    buffer_.clear();
}

void ScratchFile::append(const void* data, std::size_t size)
{
    // Example: 900 KiB buffered plus a 200 KiB append exceeds 1 MiB, so the 900 KiB go to disk
    // first and the 200 KiB start a fresh buffer.
    if (buffer_.size() + size > capacity)
        flush();
    // The buffer is empty here after the flush above; the oversized block passes through it once
    // and goes straight to disk.
    if (size > capacity) {
        buffer_.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
        flush();
        return;
    }
    buffer_.insert(buffer_.end(), static_cast<const char*>(data), static_cast<const char*>(data) + size);
}

void ScratchFile::patch(std::uint64_t offset, const void* data, std::size_t size)
{
    // Offsets from flushed_ on are still in memory at index offset - flushed_; e.g. flushed_
    // 1048576 and offset 1048580 hit buffer_[4].
    if (offset >= flushed_) {
        std::memcpy(buffer_.data() + (offset - flushed_), data, size);
        return;
    }
    // Flushing first puts every byte on disk, so a patch that runs into the part that was buffered
    // is not overwritten by a later flush.
    flush();
    if (::pwrite(fd_, data, size, static_cast<off_t>(offset)) != static_cast<ssize_t>(size))
        fail();
}

void ScratchFile::copyTo(FileSink& out)
{
    // With no marks the callback is never invoked, so an empty function is passed.
    copyTo(out, {}, {});
}

void ScratchFile::copyTo(FileSink& out, const std::vector<std::uint64_t>& marks,
                         const std::function<void(std::size_t)>& insert)
{
    // Reading uses pread on the descriptor only, so buffered bytes must reach the file first.
    flush();
    std::vector<char> chunk(capacity);
    std::size_t mark = 0;
    std::uint64_t offset = 0;
    while (offset < flushed_) {
        const ssize_t got = ::pread(fd_, chunk.data(), chunk.size(), static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail();
        }
        // A zero-byte read means the file ends before flushed_; the copy stops there.
        if (got == 0)
            break;
        const std::uint64_t chunkEnd = offset + static_cast<std::uint64_t>(got);
        std::uint64_t done = offset;
        // A mark equal to chunkEnd is served in this chunk. Example: a 1048576-byte chunk at 0
        // with mark 100 writes 100 bytes, calls insert(0), then writes the other 1048476.
        while (mark < marks.size() && marks[mark] <= chunkEnd) {
            out.write(chunk.data() + (done - offset), static_cast<std::size_t>(marks[mark] - done));
            done = marks[mark];
            insert(mark++);
        }
        out.write(chunk.data() + (done - offset), static_cast<std::size_t>(chunkEnd - done));
        offset = chunkEnd;
    }
    // Marks past the copied content, or all marks when the file is empty, are served after the
    // last byte.
    while (mark < marks.size())
        insert(mark++);
}

} // namespace platform::exporting
