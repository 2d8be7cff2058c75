#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <vector>

namespace platform::exporting {

// A buffered, append-only output file on a plain descriptor, so that a failure
// keeps its errno for the Russian reason. The first failure is remembered and
// later writes are dropped; throwIfFailed() (and close()) report it as an
// ExportError, so a writer checks once per row instead of once per byte.
class FileSink
{
public:
    // Opens (creates or truncates) the file; throws ExportError on failure.
    explicit FileSink(const QString& path);
    ~FileSink();
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    void write(const void* data, std::size_t size)
    {
        if (buffer_.size() + size > capacity)
            spill(data, size);
        else
            buffer_.insert(buffer_.end(), static_cast<const char*>(data),
                           static_cast<const char*>(data) + size);
    }
    void write(QByteArrayView bytes) { write(bytes.data(), static_cast<std::size_t>(bytes.size())); }

    // Bytes written so far, buffered ones included.
    std::uint64_t position() const { return written_ + buffer_.size(); }

    void throwIfFailed() const;
    // Writes out the buffer and closes; throws ExportError when anything failed.
    void close();

private:
    static constexpr std::size_t capacity = 1 << 16;

    void spill(const void* data, std::size_t size);
    void writeOut(const char* data, std::size_t size);

    int fd_ = -1;
    int errno_ = 0;
    std::uint64_t written_ = 0;
    std::vector<char> buffer_;
};

} // namespace platform::exporting
