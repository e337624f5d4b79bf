#pragma once
// Whole-file helpers. Failures are swallowed: callers get "" or false.

#include <chrono>
#include <string>
#include <string_view>

namespace cb {

// Room kept in a cache file name for the temporary names of older versions,
// so the names of existing cache files stay what they were.
inline constexpr std::string_view kWriteTemporarySuffix = ".tmp~";
// Writes go to a new file of this prefix, a random part and kTemporaryEnding
// in the same folder, created exclusively, then renamed over the target.
inline constexpr std::string_view kTemporaryPrefix = ".cantabox-";
inline constexpr std::string_view kTemporaryEnding = ".tmp";

inline constexpr int kAttrReadOnly = 1;  // bit 0: a locked lyrics file
inline constexpr int kAttrHidden = 2;
inline constexpr int kAttrDirectory = 16;

// Largest part of a file getPhile reads: lyrics, lists and pages are far
// smaller, and a huge file must not take the memory.
inline constexpr std::size_t kWholeFileCap = 4 * 1024 * 1024;

// Whole content (at most maxBytes), or "" when the path is exactly ".txt",
// missing or unreadable. An existing empty file is deleted: empty files are
// never kept.
std::string getPhile(const std::string& path, std::size_t maxBytes = kWholeFileCap);

// Writes content as the whole file through a temporary file and a rename, so a
// crash never leaves half a file. A read-only file is left alone (as the
// platform that introduced the lock bit refused to overwrite it). Does nothing
// for the path ".txt". `replace` is kept for callers; every write replaces.
// Returns false when nothing was written (a locked file or a failed write).
bool putPhile(const std::string& path, const std::string& content, bool replace = true);

// A new temporary file of its own (created exclusively, never through a
// link), synced, renamed over `path`, and the folder synced, with the given
// permission bits (0600 for files with account data). Concurrent writers
// never share a temporary file: the last rename wins, whole. Returns false on
// any error, leaving the old file in place.
bool writeFileAtomically(const std::string& path, const std::string& content,
                         unsigned permissions = 0644);

// Removes the temporary files of writes that never finished (a crash) from
// `folder` when they are older than `minimumAge`; not recursive.
void sweepTemporaryFiles(const std::string& folder, std::chrono::seconds minimumAge);

// Holds an exclusive lock on `path` (created when missing) for its lifetime,
// shared with other processes. locked() is false when the file could not be
// opened; the work then goes on unlocked.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool locked() const { return m_locked; }

private:
    int m_fd = -1;
    bool m_locked = false;
};

// Attribute bits masked with 63, 0 when the path does not exist. Read-only is
// "the owner may not write", judged on the mode bits so it holds for root too.
int GetAttrX(const std::string& path);
bool setReadOnly(const std::string& path, bool readOnly);

// Whole days between the file's modification time and `now`; 0 when missing.
int Oldness(const std::string& path,
            std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

bool fileExists(const std::string& path);
bool removeFile(const std::string& path);
// Reads at most maxBytes; false when the file cannot be opened.
bool readFile(const std::string& path, std::string& out, std::size_t maxBytes = SIZE_MAX);

}  // namespace cb
