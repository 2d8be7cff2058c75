#pragma once

#include "platform/export/filesink.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace platform::exporting {

// Writes a compound file (version 3, 512-byte sectors) holding one stream under
// the root storage, the way an XLS workbook is packaged. The stream's sectors come
// first and in order, then the allocation table, its extension (the DIFAT, needed
// once the table outgrows the 109 sectors the header lists: files above ~7 MB),
// and the directory. A stream shorter than 4096 bytes would belong in the mini
// stream, which this writer does not make: the caller pads such a stream.
// `writeStream` must write exactly `streamSize` bytes.
void writeCompoundFile(FileSink& out, const QString& streamName, std::uint64_t streamSize,
                       const std::function<void(FileSink&)>& writeStream);

} // namespace platform::exporting
