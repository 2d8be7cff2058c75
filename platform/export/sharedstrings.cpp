/*
 * Interns texts for the XLS shared string table. add hashes the UTF-16 code units with FNV-1a and
 * probes buckets_ linearly from hash & mask. A hit needs equal hash, length and code units, and
 * returns the existing index. A new text appends its characters to arena_ and its entry and hash
 * to the parallel vectors. The table doubles once it is more than half full, so probing always
 * reaches a free slot.
 */
#include "platform/export/sharedstrings.h"

#include <algorithm>
#include <cstring>

namespace platform::exporting {

// The bucket count starts at a power of two and only doubles, which keeps hash & (size - 1) a
// valid slot index.
SharedStrings::SharedStrings() : buckets_(1024, 0) {}

std::uint64_t SharedStrings::hash(QStringView text)
{
    // FNV-1a over the UTF-16 code units.
    std::uint64_t h = 1469598103934665603ull;
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    return h;
}

void SharedStrings::grow()
{
    std::vector<std::uint32_t> table(buckets_.size() * 2, 0);
    const std::size_t mask = table.size() - 1;
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        // Re-inserts from the stored hashes without rehashing any text, and needs no equality test
        // because the entries are already distinct.
        std::size_t slot = hashes_[i] & mask;
        while (table[slot] != 0)
            slot = (slot + 1) & mask;
        table[slot] = i + 1;
    }
    buckets_.swap(table);
}

std::uint32_t SharedStrings::add(QStringView text)
{
    // Counts every call, found or new, for totalCount().
    ++total_;
    const std::uint64_t h = hash(text);
    const std::size_t mask = buckets_.size() - 1;
    std::size_t slot = h & mask;
    while (const std::uint32_t occupant = buckets_[slot]) {
        const Entry& e = entries_[occupant - 1];
        if (hashes_[occupant - 1] == h && e.length == static_cast<std::uint32_t>(text.size()) &&
            std::memcmp(arena_.data() + e.offset, text.utf16(), 2 * e.length) == 0)
            return occupant - 1;
        slot = (slot + 1) & mask;
    }
    const auto index = static_cast<std::uint32_t>(entries_.size());
    // Decided once per distinct text; a repeat never changes the flag.
    const bool wide = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
    entries_.push_back({arena_.size(), static_cast<std::uint32_t>(text.size()), wide});
    hashes_.push_back(h);
    const auto* chars = reinterpret_cast<const char16_t*>(text.utf16());
    arena_.insert(arena_.end(), chars, chars + text.size());
    buckets_[slot] = index + 1;
    // Example: the 513th entry in 1024 buckets triggers growth to 2048.
    if (entries_.size() * 2 > buckets_.size())
        grow();
    return index;
}

} // namespace platform::exporting
