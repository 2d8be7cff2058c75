#pragma once

#include "platform/export/filesink.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform::exporting {

// A nameless temporary file (created in a given folder and unlinked at once) for
// output that must be placed behind something written later: the XLS writer keeps
// its sheets here until the workbook's global part, which lists them, is known.
// Appends are buffered; a few earlier bytes can be patched in place.
class ScratchFile
{
public:
    // Throws ExportError when the folder does not take a file.
    explicit ScratchFile(const QString& folder);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    void append(const void* data, std::size_t size);
    std::uint64_t size() const { return flushed_ + buffer_.size(); }
    void patch(std::uint64_t offset, const void* data, std::size_t size);
    // Copies the whole content to `out`.
    void copyTo(FileSink& out);
    // Copies the whole content to `out` in one pass, calling `insert(i)` when the
    // copy reaches marks[i] (ascending offsets), so that it can write bytes of its
    // own there.
    void copyTo(FileSink& out, const std::vector<std::uint64_t>& marks,
                const std::function<void(std::size_t)>& insert);

private:
    static constexpr std::size_t capacity = 1 << 20;

    void flush();

    int fd_ = -1;
    std::uint64_t flushed_ = 0;
    std::vector<char> buffer_;
};

} // namespace platform::exporting
