#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::dataset {

// Raw bytes from malloc: growing and shrinking go through realloc, which moves a
// large block by remapping its pages instead of copying (and faulting in) them all.
// New bytes are left uninitialised; every slot is written before it is read.
class ByteBuffer
{
public:
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ByteBuffer(ByteBuffer&& other) noexcept : data_(other.data_), size_(other.size_)
    {
        other.data_ = nullptr;
        other.size_ = 0;
    }
    ByteBuffer& operator=(ByteBuffer&& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        return *this;
    }
    ~ByteBuffer() { std::free(data_); }

    std::uint8_t* data() noexcept { return data_; }
    const std::uint8_t* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    // Throws std::bad_alloc when the memory is not there.
    void resize(std::size_t size);

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// A growable array of 64-bit integers stored as offsets from a base value in the
// narrowest width that holds them all (1, 2, 4 or 8 bytes). Ids of one table,
// dates of one year, codes of a small dictionary and most amounts fit in one or
// two bytes, which keeps a million fetched rows small. A value that does not fit
// widens the whole array once; reads are a load plus an add.
class PackedIntegers
{
public:
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    // Bytes per stored value: 1, 2, 4 or 8.
    int width() const noexcept { return width_; }
    // Bytes held, including unused capacity.
    std::size_t memoryBytes() const noexcept { return bytes_.size(); }
    // The stored offsets, width() bytes each, for loops that read a whole array in
    // place: value i is base() + the signed offset at data() + i * width(). Valid
    // until the next change of the array.
    const std::uint8_t* data() const noexcept { return bytes_.data(); }
    std::int64_t base() const noexcept { return base_; }

    std::int64_t at(std::size_t index) const noexcept
    {
        const std::uint8_t* p = bytes_.data() + index * width_;
        switch (width_) {
        case 1:
            return base_ + static_cast<std::int8_t>(*p);
        case 2: {
            std::int16_t v;
            std::memcpy(&v, p, 2);
            return base_ + v;
        }
        case 4: {
            std::int32_t v;
            std::memcpy(&v, p, 4);
            return base_ + v;
        }
        default: {
            std::int64_t v;
            std::memcpy(&v, p, 8);
            return static_cast<std::int64_t>(static_cast<std::uint64_t>(base_) +
                                             static_cast<std::uint64_t>(v));
        }
        }
    }

    void append(std::int64_t value)
    {
        const std::int64_t offset = offsetFor(value);
        if ((size_ + 1) * width_ > bytes_.size())
            grow(size_ + 1);
        store(size_, offset);
        ++size_;
    }
    // Appends a slot whose value does not matter (a null): it never widens the array.
    void appendPlaceholder();
    void set(std::size_t index, std::int64_t value);
    void insert(std::size_t index, std::int64_t value);
    // Inserts a slot whose value does not matter (a null).
    void insertPlaceholder(std::size_t index);
    void erase(std::size_t index);
    void reserve(std::size_t count)
    {
        if (count * width_ > bytes_.size())
            bytes_.resize(count * width_);
    }
    void shrinkToFit() { bytes_.resize(size_ * width_); }
    void clear();

private:
    // Returns the offset of `value` from the base, widening first when it does not fit.
    std::int64_t offsetFor(std::int64_t value)
    {
        if (baseFixed_ && width_ < 8) {
            // The common case inline: the value fits the current width. Unsigned
            // arithmetic, so that a far-away value cannot overflow the subtraction.
            const auto offset = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) -
                                                          static_cast<std::uint64_t>(base_));
            const std::int64_t limit = std::int64_t(1) << (8 * width_ - 1);
            if ((value >= base_) == (offset >= 0) && offset >= -limit && offset < limit)
                return offset;
        }
        return offsetForSlow(value);
    }
    std::int64_t offsetForSlow(std::int64_t value);
    void store(std::size_t index, std::int64_t offset) noexcept
    {
        storeAt(bytes_.data() + index * width_, width_, offset);
    }
    // Writes an offset in `width` bytes (1, 2, 4 or 8) at p.
    static void storeAt(std::uint8_t* p, int width, std::int64_t offset) noexcept
    {
        switch (width) {
        case 1:
            *p = static_cast<std::uint8_t>(static_cast<std::int8_t>(offset));
            break;
        case 2: {
            const auto v = static_cast<std::int16_t>(offset);
            std::memcpy(p, &v, 2);
            break;
        }
        case 4: {
            const auto v = static_cast<std::int32_t>(offset);
            std::memcpy(p, &v, 4);
            break;
        }
        default:
            std::memcpy(p, &offset, 8);
            break;
        }
    }
    // Room for at least `slots` values (the byte vector is always sized to its slots).
    void grow(std::size_t slotCount);
    void widenTo(int width);

    // Sized to the allocated slots, of which the first size_ hold values.
    ByteBuffer bytes_;
    std::size_t size_ = 0;
    int width_ = 1;
    std::int64_t base_ = 0;
    // Until the first real value arrives every slot is a placeholder and the base may move.
    bool baseFixed_ = false;
};

} // namespace platform::dataset
