#pragma once
// The two scans over the whole cache: the full-text search through the
// cached lyrics and the search for karaoke files never posted to the service
// (which mends karaoke files of older versions on its way). Each scan lists
// the cache tree once at its start and then reads each file once, a slice at
// a time, so the window stays responsive on a cache of tens of thousands of
// files: the caller runs step() from its event loop until it says done.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// More entries than this end a scan early (the list shows 51).
inline constexpr std::size_t kScanResultLimit = 50;
// Files read per slice, between two turns of the event loop: a few
// milliseconds of reading at most.
inline constexpr std::size_t kScanSliceFiles = 200;

// The files with `extension` (without ".") in the cache tree of `root`
// (ending in "/"): with letter folders every sub-folder's files, otherwise
// the root's own; sorted by folder, then by name.
std::vector<std::string> listCacheFiles(const std::string& root, bool singleDir,
                                        std::string_view extension);

// A result list entry: the file name without folder and extension, each "_"
// turned back into "'" (cache names turned apostrophes into "_").
std::string scanEntryName(std::string_view path);

// The search answer split at spaces; empty words are dropped.
std::vector<std::string> searchWords(std::string_view answer);

// A cached file matches when every word occurs (ignoring case) in its text
// before "downloaded from" (ignoring case), or in all of it without a footer.
bool cacheTextMatches(std::string_view text, const std::vector<std::string>& words);

// What the unposted-karaoke scan makes of one karaoke file's bytes.
struct KaraokeScanVerdict {
    bool listed = false;  // never posted, or without any source address
    // The file lacks the ";" before its address that older versions left
    // out: `repaired` is the content to write back.
    bool repair = false;
    std::string repaired;
};
KaraokeScanVerdict judgeKaraokeFile(std::string_view bytes);

// One scan in progress. step() reads the next files; the list of files is
// taken when the scan starts, so files written meanwhile are not read twice.
class CacheScan {
public:
    enum class Kind { Search, UnpostedKaraoke };

    CacheScan(Kind kind, const std::string& root, bool singleDir,
              std::vector<std::string> words = {});

    // Reads up to `maxFiles` more files; true when the scan is over (all files
    // read, or more than kScanResultLimit entries found).
    bool step(std::size_t maxFiles);
    bool done() const { return m_done; }
    std::size_t filesRead() const { return m_next; }
    std::size_t fileCount() const { return m_files.size(); }
    const std::vector<std::string>& results() const { return m_results; }
    // The result list as the site list window takes it: entries joined by "|".
    std::string resultList() const;
    // Karaoke files mended on the way.
    std::size_t repairedCount() const { return m_repaired; }

private:
    void visit(const std::string& path);

    Kind m_kind;
    std::vector<std::string> m_words;
    std::vector<std::string> m_files;
    std::size_t m_next = 0;
    std::vector<std::string> m_results;
    std::size_t m_repaired = 0;
    bool m_done = false;
};

}  // namespace cb
