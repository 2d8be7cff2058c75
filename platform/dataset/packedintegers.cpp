/*
 * Stores 64-bit integers as signed offsets from one shared base, packed in the narrowest width of
 * 1, 2, 4 or 8 bytes that holds them all, inside a ByteBuffer that grows through realloc. Each
 * write first asks offsetFor for the offset, and that call may widen the whole array before the
 * store happens. The base stays movable while only placeholders exist. The first real value fixes
 * it, and clear frees it again.
 */
#include "platform/dataset/packedintegers.h"

#include <algorithm>
#include <limits>
#include <new>
#include <sys/mman.h>

namespace platform::dataset {

namespace {

// Picks the byte width whose signed range holds the offset. For example, 100 gives 1, -129 gives 2
// and 40000 gives 4.
int widthFor(std::int64_t offset)
{
    if (offset >= std::numeric_limits<std::int8_t>::min() &&
        offset <= std::numeric_limits<std::int8_t>::max())
        return 1;
    if (offset >= std::numeric_limits<std::int16_t>::min() &&
        offset <= std::numeric_limits<std::int16_t>::max())
        return 2;
    if (offset >= std::numeric_limits<std::int32_t>::min() &&
        offset <= std::numeric_limits<std::int32_t>::max())
        return 4;
    return 8;
}

} // namespace

std::int64_t PackedIntegers::offsetForSlow(std::int64_t value)
{
    if (!baseFixed_) {
        // Every slot so far is a placeholder (offset 0), so the base can be the value itself.
        base_ = value;
        baseFixed_ = true;
        return 0;
    }
    if (width_ == 8)
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(value) -
                                         static_cast<std::uint64_t>(base_));
    // Computed in unsigned arithmetic: a far-away value must not overflow the subtraction.
    const auto difference = static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(base_);
    const auto offset = static_cast<std::int64_t>(difference);
    // If value and base sit on the same side of each other but the wrapped offset has the opposite
    // sign, the true difference exceeded the int64 range. Example: base -2 and the int64 maximum
    // as value give a negative offset, so 8 bytes are needed. At width 8, at() adds in unsigned
    // arithmetic, so the wrapped offset still reads back exact.
    const bool overflowed = (value >= base_) != (offset >= 0);
    const int needed = overflowed ? 8 : widthFor(offset);
    if (needed > width_)
        widenTo(needed);
    return offset;
}

void ByteBuffer::resize(std::size_t size)
{
    if (size == size_)
        return;
    if (size == 0) {
        std::free(data_);
        data_ = nullptr;
        size_ = 0;
        return;
    }
    auto* grown = static_cast<std::uint8_t*>(std::realloc(data_, size));
    if (grown == nullptr)
        throw std::bad_alloc();
    data_ = grown;
    size_ = size;
    // A column of a million rows is touched page by page as a fetch fills it; with huge
    // pages that is one fault per 2 MB instead of one per 4 KB. Only a hint: where the
    // system does not offer them nothing changes.
    constexpr std::size_t hugeThreshold = std::size_t(4) << 20;
    if (size >= hugeThreshold) {
        constexpr std::uintptr_t page = 4096;
        // The range is rounded inward to whole 4096-byte pages. A block starting at 0x1010 gets
        // its hint from 0x2000.
        const auto begin = (reinterpret_cast<std::uintptr_t>(data_) + page - 1) & ~(page - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(data_) + size) & ~(page - 1);
        if (end > begin)
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
}

void PackedIntegers::widenTo(int width)
{
    // Keeps at least the current capacity in slots and adds room for the slot about to be written.
    // Every existing value is then re-encoded at the new width against the unchanged base.
    const std::size_t slotCount = bytes_.size() / static_cast<std::size_t>(width_);
    ByteBuffer wider;
    wider.resize(std::max(slotCount, size_ + 1) * static_cast<std::size_t>(width));
    for (std::size_t i = 0; i < size_; ++i)
        storeAt(
            wider.data() + i * width, width,
            static_cast<std::int64_t>(static_cast<std::uint64_t>(at(i)) - static_cast<std::uint64_t>(base_)));
    bytes_ = std::move(wider);
    width_ = width;
}

void PackedIntegers::grow(std::size_t slotCount)
{
    const std::size_t current = bytes_.size() / static_cast<std::size_t>(width_);
    // Capacity at least doubles and never drops below 64 slots. At width 2, 64 slots are 128
    // bytes, and the next growth gives 128 slots.
    bytes_.resize(std::max({slotCount, current * 2, std::size_t(64)}) * static_cast<std::size_t>(width_));
}

void PackedIntegers::appendPlaceholder()
{
    if ((size_ + 1) * width_ > bytes_.size())
        grow(size_ + 1);
    // An offset of 0 reads back as the base, so a placeholder never forces a wider array.
    store(size_, 0);
    ++size_;
}

void PackedIntegers::set(std::size_t index, std::int64_t value)
{
    const std::int64_t offset = offsetFor(value);
    store(index, offset);
}

void PackedIntegers::insert(std::size_t index, std::int64_t value)
{
    const std::int64_t offset = offsetFor(value);
    insertPlaceholder(index);
    // The offset is taken before the shift, because computing it may widen the array and rewrite
    // every slot.
    store(index, offset);
}

void PackedIntegers::insertPlaceholder(std::size_t index)
{
    if ((size_ + 1) * width_ > bytes_.size())
        grow(size_ + 1);
    std::uint8_t* p = bytes_.data() + index * width_;
    // Moves the tail one slot right, then zeroes the freed slot so it reads as the base.
    std::memmove(p + width_, p, (size_ - index) * width_);
    std::memset(p, 0, width_);
    ++size_;
}

void PackedIntegers::erase(std::size_t index)
{
    std::uint8_t* p = bytes_.data() + index * width_;
    std::memmove(p, p + width_, (size_ - index - 1) * width_);
    --size_;
}

void PackedIntegers::clear()
{
    bytes_.resize(0);
    size_ = 0;
    // Back to width 1 with no fixed base, so the next first value becomes the new base.
    width_ = 1;
    base_ = 0;
    baseFixed_ = false;
}

} // namespace platform::dataset
