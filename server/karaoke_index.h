#pragma once
// The karaoke index "kl.dbx" as the program downloads it: the five-byte
// record of every song that has karaoke, kept in memory and changed entry by
// entry as karaoke comes and goes. Serving it hands out the current bytes;
// nothing is computed per request.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

using IndexRecord = std::array<std::uint8_t, 5>;

// "0a1b2c3d4e" to its five bytes; false for anything else.
bool indexRecordFromHex(std::string_view hex, IndexRecord& record);
std::string indexRecordHex(const IndexRecord& record);

class KaraokeIndex {
public:
    struct Change {
        IndexRecord record{};
        bool present = false;
    };

    KaraokeIndex();

    // Applies a batch of changes at once: O(size + changes log changes), so
    // the first load of a million songs costs the same as a merge.
    void apply(std::vector<Change> changes);

    // The file's bytes: records in byte order, five bytes each. The snapshot
    // stays valid while later changes publish new ones.
    std::shared_ptr<const std::string> bytes() const;
    std::size_t size() const;

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const std::string> m_bytes;
};

}  // namespace cb
