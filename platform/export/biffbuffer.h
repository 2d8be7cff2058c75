#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::exporting {

// BIFF8 records appended to a growing byte buffer, little-endian. A record is
// opened with its type, filled, and closed, which writes its length; nothing is
// allocated per record once the buffer has grown.
class BiffBuffer
{
public:
    // The most data one record may carry; longer content continues in CONTINUE records.
    static constexpr std::size_t maxRecordData = 8224;

    void open(std::uint16_t type)
    {
        recordStart_ = bytes_.size();
        u16(type);
        u16(0);
    }
    void close()
    {
        const std::size_t length = bytes_.size() - recordStart_ - 4;
        bytes_[recordStart_ + 2] = static_cast<std::uint8_t>(length);
        bytes_[recordStart_ + 3] = static_cast<std::uint8_t>(length >> 8);
    }
    // Data bytes of the open record so far.
    std::size_t openLength() const { return bytes_.size() - recordStart_ - 4; }
    std::size_t openStart() const { return recordStart_; }

    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v)
    {
        std::uint8_t* p = grow(2);
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
    }
    void u32(std::uint32_t v)
    {
        std::uint8_t* p = grow(4);
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void f64(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        std::uint8_t* p = grow(8);
        for (int i = 0; i < 8; ++i)
            p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    void utf16(const char16_t* chars, std::size_t count)
    {
        std::uint8_t* p = grow(2 * count);
        for (std::size_t i = 0; i < count; ++i) {
            p[2 * i] = static_cast<std::uint8_t>(chars[i]);
            p[2 * i + 1] = static_cast<std::uint8_t>(chars[i] >> 8);
        }
    }
    // Characters below 256 as one byte each (a "compressed" string).
    void latin1(const char16_t* chars, std::size_t count)
    {
        std::uint8_t* p = grow(count);
        for (std::size_t i = 0; i < count; ++i)
            p[i] = static_cast<std::uint8_t>(chars[i]);
    }
    void zeros(std::size_t count) { bytes_.resize(bytes_.size() + count, 0); }
    void append(const std::uint8_t* data, std::size_t size)
    {
        bytes_.insert(bytes_.end(), data, data + size);
    }

    void patchU32(std::size_t offset, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes_[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

    std::uint8_t* grow(std::size_t count)
    {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + count);
        return bytes_.data() + at;
    }

    const std::uint8_t* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    void clear() { bytes_.clear(); }
    void reserve(std::size_t size) { bytes_.reserve(size); }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t recordStart_ = 0;
};

} // namespace platform::exporting
