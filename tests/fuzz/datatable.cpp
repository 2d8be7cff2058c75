// The data-table loader: any bytes as a data file. With the first byte even the
// rest is the body of a file whose header (magic, version, length, CRC-32) is made
// right, so that the body's reading is reached; odd, the bytes are the whole file.
// A refusal is a DatasetError.
#include "fuzzinput.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/virtualtable.h"

namespace {

std::uint32_t crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void appendFixed(QByteArray& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QByteArray file;
    if ((data[0] & 1) == 0) {
        file.append("TVRTABL\x1A", 8);
        appendFixed(file, 1, 2);
        appendFixed(file, 0, 2);
        appendFixed(file, std::uint64_t(rest.size()), 8);
        appendFixed(file, crc32(rest), 4);
    }
    file.append(rest);
    platform::dataset::VirtualTable table;
    try {
        table.loadFromFile(fuzz::inputFile(
            "datatable", ".dat", reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size())));
        for (int row = 0; row < table.recordCount(); ++row)
            for (int f = 0; f < table.fieldCount(); ++f)
                (void)table.field(f).valueAt(row);
    } catch (const platform::dataset::DatasetError&) {
    }
    return 0;
}
