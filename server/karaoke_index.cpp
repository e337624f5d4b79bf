/*
 * Keeps the karaoke index as one sorted string of five-byte records, and replaces it with a
 * rebuilt string for each batch of changes. apply() merges a batch into the current bytes under
 * the mutex and publishes the result as a new shared string. bytes() hands out the current
 * shared_ptr, so a reader keeps an unchanging snapshot. The hex helpers convert a record to and
 * from ten hex digits.
 */
#include "server/karaoke_index.h"

#include <algorithm>
#include <cstring>

namespace cb {
namespace {

constexpr std::size_t kRecord = 5;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// memcmp compares unsigned bytes, the same order that std::array<uint8_t> operator< gives. This is
// why the sort in apply() and this merge agree.
int compareRecord(const char* a, const IndexRecord& b) { return std::memcmp(a, b.data(), kRecord); }

}  // namespace

// Either case is accepted, so "0A1b2C3d4E" parses. On a bad digit, the bytes before it are already
// written to record.
bool indexRecordFromHex(std::string_view hex, IndexRecord& record) {
    if (hex.size() != 2 * kRecord) return false;
    for (std::size_t i = 0; i < kRecord; ++i) {
        const int high = hexValue(hex[2 * i]);
        const int low = hexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        record[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

std::string indexRecordHex(const IndexRecord& record) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : record) {
        // High nibble first, in lowercase: byte 0x3F becomes "3f".
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

KaraokeIndex::KaraokeIndex() : m_bytes(std::make_shared<const std::string>()) {}

void KaraokeIndex::apply(std::vector<Change> changes) {
    if (changes.empty()) return;
    // The last change of a record wins.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change& a, const Change& b) { return a.record < b.record; });
    // Sorted duplicates collapse to their last change: adding and then removing the same record
    // leaves only the removal.
    std::vector<Change> latest;
    latest.reserve(changes.size());
    for (const Change& change : changes) {
        if (!latest.empty() && latest.back().record == change.record)
            latest.back() = change;
        else
            latest.push_back(change);
    }

    // The merge reads and replaces m_bytes under one lock, so two batches cannot both start from
    // the same old string and lose one of them.
    std::lock_guard lock(m_mutex);
    const std::string& old = *m_bytes;
    auto merged = std::make_shared<std::string>();
    merged->reserve(old.size() + latest.size() * kRecord);
    std::size_t at = 0;
    for (const Change& change : latest) {
        while (at + kRecord <= old.size() && compareRecord(old.data() + at, change.record) < 0) {
            merged->append(old, at, kRecord);
            at += kRecord;
        }
        // A matching old record is always dropped and written again only if the change keeps it
        // present. Removing an absent record changes nothing, and adding an existing one keeps a
        // single copy.
        const bool there =
            at + kRecord <= old.size() && compareRecord(old.data() + at, change.record) == 0;
        if (there) at += kRecord;
        if (change.present)
            merged->append(reinterpret_cast<const char*>(change.record.data()), kRecord);
    }
    // The old records greater than every change are copied unchanged.
    merged->append(old, at, std::string::npos);
    // Readers that hold the previous pointer keep the old bytes.
    m_bytes = std::move(merged);
}

std::shared_ptr<const std::string> KaraokeIndex::bytes() const {
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

std::size_t KaraokeIndex::size() const {
    std::lock_guard lock(m_mutex);
    return m_bytes->size() / kRecord;
}

}  // namespace cb
