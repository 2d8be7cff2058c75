#include "platform/export/compoundfile.h"

#include "platform/export/exporterror.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace platform::exporting {

namespace {

constexpr std::uint32_t sectorSize = 512;
constexpr std::uint32_t entriesPerSector = sectorSize / 4;
constexpr std::uint32_t headerDifatEntries = 109;
constexpr std::uint32_t freeSector = 0xFFFFFFFF;
constexpr std::uint32_t endOfChain = 0xFFFFFFFE;
constexpr std::uint32_t fatSector = 0xFFFFFFFD;
constexpr std::uint32_t difatSector = 0xFFFFFFFC;
constexpr std::uint32_t noStream = 0xFFFFFFFF;
constexpr std::uint32_t miniStreamCutoff = 4096;

class SectorWriter
{
public:
    explicit SectorWriter(FileSink& out) : out_(out) {}
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v)
    {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v)
    {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    // Pads to the sector boundary and writes out.
    void finishSectors()
    {
        bytes_.resize((bytes_.size() + sectorSize - 1) / sectorSize * sectorSize, 0);
        out_.write(bytes_.data(), bytes_.size());
        bytes_.clear();
    }

private:
    FileSink& out_;
    std::vector<std::uint8_t> bytes_;
};

void directoryEntry(SectorWriter& w, const QString& name, std::uint8_t type, std::uint32_t child,
                    std::uint32_t start, std::uint64_t size)
{
    // Name: UTF-16 with its terminator, in a 64-byte field.
    const qsizetype chars = std::min<qsizetype>(name.size(), 31);
    for (qsizetype i = 0; i < chars; ++i)
        w.u16(name[i].unicode());
    w.zeros(64 - 2 * chars);
    w.u16(type == 0 ? 0 : static_cast<std::uint16_t>(2 * (chars + 1)));
    w.u8(type);
    w.u8(type == 0 ? 0 : 1); // black: a tree of one node
    w.u32(noStream);         // left sibling
    w.u32(noStream);         // right sibling
    w.u32(child);
    w.zeros(16 + 4 + 8 + 8); // class id, state bits, creation and modification times
    w.u32(start);
    w.u32(static_cast<std::uint32_t>(size));
    w.u32(static_cast<std::uint32_t>(size >> 32));
}

} // namespace

void writeCompoundFile(FileSink& out, const QString& streamName, std::uint64_t streamSize,
                       const std::function<void(FileSink&)>& writeStream)
{
    if (streamSize < miniStreamCutoff)
        throw std::logic_error("writeCompoundFile: a stream this short belongs in the mini stream");
    if (streamSize > 0xFFFFFFFFull - sectorSize * 4)
        throw ExportError(QStringLiteral("файл слишком велик"));

    const auto streamSectors = static_cast<std::uint32_t>((streamSize + sectorSize - 1) / sectorSize);
    // The table must cover every sector, its own and the DIFAT's included.
    std::uint32_t fatSectors = 1;
    std::uint32_t difatSectors = 0;
    for (;;) {
        const std::uint32_t total = streamSectors + fatSectors + difatSectors + 1;
        const std::uint32_t neededFat = (total + entriesPerSector - 1) / entriesPerSector;
        const std::uint32_t neededDifat =
            neededFat > headerDifatEntries
                ? (neededFat - headerDifatEntries + entriesPerSector - 2) / (entriesPerSector - 1)
                : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors)
            break;
        fatSectors = std::max(fatSectors, neededFat);
        difatSectors = std::max(difatSectors, neededDifat);
    }
    const std::uint32_t firstFat = streamSectors;
    const std::uint32_t firstDifat = firstFat + fatSectors;
    const std::uint32_t directory = firstDifat + difatSectors;

    SectorWriter w(out);
    // Header.
    static constexpr std::array<std::uint8_t, 8> signature{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (std::uint8_t b : signature)
        w.u8(b);
    w.zeros(16);   // class id
    w.u16(0x003E); // minor version
    w.u16(0x0003); // major version 3: 512-byte sectors
    w.u16(0xFFFE); // little-endian
    w.u16(9);      // sector shift: 512
    w.u16(6);      // mini sector shift: 64
    w.zeros(6);    // reserved
    w.u32(0);      // directory sectors (0 in version 3)
    w.u32(fatSectors);
    w.u32(directory);
    w.u32(0); // transaction signature
    w.u32(miniStreamCutoff);
    w.u32(endOfChain); // no mini FAT
    w.u32(0);
    w.u32(difatSectors > 0 ? firstDifat : endOfChain);
    w.u32(difatSectors);
    for (std::uint32_t i = 0; i < headerDifatEntries; ++i)
        w.u32(i < fatSectors ? firstFat + i : freeSector);
    w.finishSectors();

    // The stream, padded to whole sectors.
    const std::uint64_t before = out.position();
    writeStream(out);
    if (out.position() - before != streamSize)
        throw std::logic_error("writeCompoundFile: the stream's size differs from the one announced");
    std::vector<std::uint8_t> padding(static_cast<std::size_t>(streamSectors) * sectorSize - streamSize, 0);
    out.write(padding.data(), padding.size());

    // The allocation table: the stream's chain, then the table's and the DIFAT's
    // own sectors, the directory's chain of one, free entries to the end.
    for (std::uint32_t i = 0; i < streamSectors; ++i)
        w.u32(i + 1 < streamSectors ? i + 1 : endOfChain);
    for (std::uint32_t i = 0; i < fatSectors; ++i)
        w.u32(fatSector);
    for (std::uint32_t i = 0; i < difatSectors; ++i)
        w.u32(difatSector);
    w.u32(endOfChain);
    const std::uint32_t used = directory + 1;
    for (std::uint32_t i = used; i < fatSectors * entriesPerSector; ++i)
        w.u32(freeSector);
    w.finishSectors();

    // The DIFAT: the FAT sectors beyond the header's 109, 127 per sector, each
    // sector ending with the next one's number.
    std::uint32_t listed = std::min(fatSectors, headerDifatEntries);
    for (std::uint32_t d = 0; d < difatSectors; ++d) {
        for (std::uint32_t i = 0; i < entriesPerSector - 1; ++i, ++listed)
            w.u32(listed < fatSectors ? firstFat + listed : freeSector);
        w.u32(d + 1 < difatSectors ? firstDifat + d + 1 : endOfChain);
    }
    w.finishSectors();

    // The directory: the root storage, the stream, two unused entries.
    directoryEntry(w, QStringLiteral("Root Entry"), 5, 1, endOfChain, 0);
    directoryEntry(w, streamName, 2, noStream, 0, streamSize);
    directoryEntry(w, QString(), 0, noStream, 0, 0);
    directoryEntry(w, QString(), 0, noStream, 0, 0);
    w.finishSectors();
}

} // namespace platform::exporting
