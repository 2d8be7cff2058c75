#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::dataset {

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
    std::size_t memoryBytes() const noexcept { return bytes_.capacity(); }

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
            return static_cast<std::int64_t>(static_cast<std::uint64_t>(base_) + static_cast<std::uint64_t>(v));
        }
        }
    }

    void append(std::int64_t value);
    // Appends a slot whose value does not matter (a null): it never widens the array.
    void appendPlaceholder();
    void set(std::size_t index, std::int64_t value);
    void insert(std::size_t index, std::int64_t value);
    // Inserts a slot whose value does not matter (a null).
    void insertPlaceholder(std::size_t index);
    void erase(std::size_t index);
    void reserve(std::size_t count) { bytes_.reserve(count * width_); }
    void shrinkToFit() { bytes_.shrink_to_fit(); }
    void clear();

private:
    // Returns the offset of `value` from the base, widening first when it does not fit.
    std::int64_t offsetFor(std::int64_t value);
    void store(std::size_t index, std::int64_t offset) noexcept;
    void widenTo(int width);

    std::vector<std::uint8_t> bytes_;
    std::size_t size_ = 0;
    int width_ = 1;
    std::int64_t base_ = 0;
    // Until the first real value arrives every slot is a placeholder and the base may move.
    bool baseFixed_ = false;
};

} // namespace platform::dataset
