/*
 * Maps song keys to files under a cache root and reads and writes those files. cacheRoot()
 * resolves CachePath on every call and remembers one folder that could not be created, falling
 * back to the program folder's "lyrics" folder. SongFileName() builds every entry path from
 * cacheStem plus, in the letter-folder layout, a letter folder matched ignoring case. The read,
 * save, clear, autosave and store methods all go through SongFileName() and test the read-only
 * attribute before writing.
 */
#include "cache/lyrics_cache.h"

#include "base/utf8.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "base/files.h"
#include "base/lyrics_file.h"
#include "base/strings.h"

namespace cb {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLyricsExtension = "txt";

// Any error counts as not a folder.
bool isFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// When stat fails, the default time point (the clock's epoch) comes back. The nanoseconds of
// st_mtim keep sub-second precision.
std::chrono::system_clock::time_point modificationTime(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec) +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(
               std::chrono::nanoseconds(st.st_mtim.tv_nsec));
}

bool locked(const std::string& path) { return (GetAttrX(path) & kAttrReadOnly) != 0; }

}  // namespace

// For example, an empty cachePath with programFolder "/opt/cb" gives "/opt/cb/lyrics/", and
// "sub\dir" gives "/opt/cb/sub/dir/". An empty programFolder leaves a relative path relative.
std::string resolveCacheRoot(std::string_view cachePath, std::string_view programFolder) {
    std::string root = replaceAll(cachePath, "\\", "/");
    if (root.empty()) root = "lyrics";
    if (!root.starts_with('/') && !programFolder.empty())
        root = std::string(programFolder) + "/" + root;
    if (!root.ends_with('/')) root += '/';
    return root;
}

LyricsCache::LyricsCache(const Options& options, std::string programFolder)
    : m_options(options), m_programFolder(std::move(programFolder)) {}

std::string LyricsCache::fallbackRoot() const {
    std::string root = resolveCacheRoot("lyrics", m_programFolder);
    std::error_code ec;
    // The fallback path is returned even when it could not be created.
    fs::create_directories(root, ec);  // errors of this second attempt are ignored
    return root;
}

std::string LyricsCache::cacheRoot() {
    std::string wanted = resolveCacheRoot(m_options.CachePath, m_programFolder);
    // A folder that failed before is neither checked nor created again. Only the latest failure is
    // remembered, so a changed CachePath is tried afresh.
    if (wanted == m_failedRoot) return fallbackRoot();
    if (isFolder(wanted)) return wanted;
    std::error_code ec;
    fs::create_directories(wanted, ec);
    // Success is judged by checking the folder again, not by the error code.
    if (isFolder(wanted)) return wanted;
    m_failedRoot = wanted;
    return fallbackRoot();
}

std::string LyricsCache::SongFileName(const SongKey& key, std::string_view extension) {
    std::string root = cacheRoot();
    // The extension goes into cacheStem so the stem leaves room for it within the name length
    // limit.
    std::string name = cacheStem(key, m_options.FilterDigits, extension);
    name += '.';
    name += extension;
    if (m_options.SingleDir) return root + name;

    std::string artist = cacheNameFilter(key.artist, m_options.FilterDigits);
    std::string folder = subfolderNoCase(root, cacheLetter(artist));
    // With both artist and song empty, no folder is made, but the returned path still points into
    // it. An empty artist leads to the "_" folder.
    if (!isFolder(folder) && !(key.artist.empty() && key.song.empty())) {
        std::error_code ec;
        fs::create_directory(folder, ec);
    }
    return folder + "/" + name;
}

CachedLyrics LyricsCache::readEntry(const SongKey& key, std::chrono::system_clock::time_point now) {
    CachedLyrics entry;
    entry.path = SongFileName(key, kLyricsExtension);
    std::string bytes = getPhile(entry.path);
    // A missing or empty file gives a Miss with only the path filled in.
    if (bytes.empty()) return entry;
    entry.text = decodeCacheText(bytes);
    if (!isValidUtf8(bytes)) entry.legacyBytes = bytes;
    // A Stale entry returns with its text but no date; the date is read only on a Hit.
    if (isStaleEntry(entry.text, Oldness(entry.path, now), m_options.ReCheck)) {
        entry.lookup = CacheLookup::Stale;
        return entry;
    }
    entry.lookup = CacheLookup::Hit;
    entry.date = modificationTime(entry.path);
    return entry;
}

CacheWrite LyricsCache::saveDownloaded(const SongKey& key, const std::string& content) {
    CacheWrite write;
    write.path = SongFileName(key, kLyricsExtension);
    if (locked(write.path)) {
        write.locked = true;
        write.text = decodeCacheText(getPhile(write.path));
        // A locked but empty file has nothing to show instead.
        if (write.text.empty()) write.text = content;
        return write;
    }
    write.failed = !putPhile(write.path, content, true);
    // The new content is returned even when the write failed, so it is still shown.
    write.text = content;
    return write;
}

bool LyricsCache::isLocked(const SongKey& key) {
    return locked(SongFileName(key, kLyricsExtension));
}

bool LyricsCache::setLocked(const SongKey& key, bool lock) {
    std::string path = SongFileName(key, kLyricsExtension);
    if (fileExists(path)) setReadOnly(path, lock);
    // The state is read back from disk, so it reports what actually happened rather than what was
    // asked.
    return locked(path);
}

CacheWrite LyricsCache::clear(const SongKey& key) {
    CacheWrite write;
    write.path = SongFileName(key, kLyricsExtension);
    if (locked(write.path)) {
        write.locked = true;
        return write;
    }
    // kClearedMarker is written and returned as the text to show.
    write.text = std::string(kClearedMarker);
    write.failed = !putPhile(write.path, write.text, true);
    return write;
}

CacheWrite LyricsCache::autosave(const SongKey& key, std::string_view viewText,
                                 std::string_view header) {
    CacheWrite write;
    write.path = SongFileName(key, kLyricsExtension);
    // The footer is read from disk before writing, so the stored footer survives an edit. The text
    // is built even for a locked entry and returned for display.
    std::string footer = savedFooter(decodeCacheText(getPhile(write.path)));
    write.text = withoutCompactHeader(viewText, header) + footer;
    if (locked(write.path)) {
        write.locked = true;
        return write;
    }
    write.failed = !putPhile(write.path, write.text, true);
    return write;
}

bool LyricsCache::storeLyrics(const SongKey& key, const std::string& text) {
    if (text.empty()) return false;
    std::string path = SongFileName(key, kLyricsExtension);
    if (locked(path)) return false;
    return putPhile(path, text, true);
}

}  // namespace cb
