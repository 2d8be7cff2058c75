#pragma once

#include <QStringView>
#include <cstdint>
#include <vector>

namespace platform::exporting {

// The shared string table of an XLS workbook: every distinct text once, in the
// order first seen, found again through an open-addressing hash table. The texts
// live in one character arena, so a repeated text costs a lookup and no
// allocation, and a new one costs its characters only.
class SharedStrings
{
public:
    SharedStrings();

    // The index of the text, adding it when new.
    std::uint32_t add(QStringView text);

    // Counts `count` further uses of texts already added (records written again
    // without a lookup, such as repeated header rows).
    void countRepeats(std::uint32_t count) { total_ += count; }

    std::uint32_t uniqueCount() const { return static_cast<std::uint32_t>(entries_.size()); }
    // Every add() counts, repeats included (the table's total).
    std::uint32_t totalCount() const { return total_; }

    struct Entry
    {
        std::size_t offset; // into the arena
        std::uint32_t length;
        bool wide; // a character above U+00FF: stored as UTF-16, else one byte each
    };
    const Entry& entry(std::uint32_t index) const { return entries_[index]; }
    const char16_t* characters(const Entry& entry) const { return arena_.data() + entry.offset; }

private:
    static std::uint64_t hash(QStringView text);
    void grow();

    std::vector<char16_t> arena_;
    std::vector<Entry> entries_;
    std::vector<std::uint64_t> hashes_;
    std::vector<std::uint32_t> buckets_; // entry index + 1; 0 = free
    std::uint32_t total_ = 0;
};

} // namespace platform::exporting
