#pragma once
// The lyrics cache on disk: where a song's files live, reading an entry with
// the staleness rule, saving downloads, locking, clearing and saving edits.
// Locked entries (read-only files) are never overwritten. File-system errors
// are swallowed: a failed write leaves the previous file, and the caller still
// shows the new text.

#include <chrono>
#include <string>
#include <string_view>

#include "base/lyrics_file.h"
#include "cache/song_file_name.h"
#include "settings/options.h"

namespace cb {

// Language texts of the cache's messages.
inline constexpr int kTextStaleSearch = 194;  // a stale entry is fetched again
inline constexpr int kTextSaved = 273;        // edited lyrics saved

enum class CacheLookup { Miss, Hit, Stale };

struct CachedLyrics {
    CacheLookup lookup = CacheLookup::Miss;
    std::string path;  // the entry's file
    // The entry as UTF-8 on Hit (and on Stale, for information).
    std::string text;
    // The file's bytes when they are not UTF-8 (a file of the older program,
    // read in the code page DetectCharset picks): the Encoding menu reads
    // them again in the code page the user picks.
    std::string legacyBytes;
    // The file's modification time on Hit: the lyrics date.
    std::chrono::system_clock::time_point date{};
};

struct CacheWrite {
    std::string path;
    // The entry is locked: nothing was written; show kTextLocked.
    bool locked = false;
    // The write failed (a full disk, a folder without write access): the
    // old file stays, the text is still shown; say kCacheWriteFailed.
    bool failed = false;
    // The current lyrics text afterwards: what to keep and show.
    std::string text;
};

class LyricsCache {
public:
    // Reads CachePath, SingleDir, FilterDigits and ReCheck from `options` at
    // every call, so changes made in the options dialog apply at once. The
    // program folder holds the fallback "lyrics" folder.
    LyricsCache(const Options& options, std::string programFolder);

    // The cache folder in use, ending in "/", created when missing. A folder
    // that cannot be created gives way to the program folder's "lyrics" folder
    // for the rest of the run (until CachePath names another folder).
    std::string cacheRoot();

    // The path of the song's cache file for "txt", "kas" or "lrc"; creates the
    // letter folder when missing (not for an empty song key). Always inside
    // cacheRoot(), whatever the title holds.
    std::string SongFileName(const SongKey& key, std::string_view extension);

    // The poll loop's cache look-up for a new song. An empty file is deleted
    // and counts as a miss; a stale entry means "search the web" (status
    // kTextStaleSearch). Callers skip this when a reload of the song is pending.
    CachedLyrics readEntry(const SongKey& key, std::chrono::system_clock::time_point now);

    // Stores downloaded lyrics (content built with buildCachedLyrics). A locked
    // entry is left alone and its own text comes back to be shown instead.
    CacheWrite saveDownloaded(const SongKey& key, const std::string& content);

    // Bit 0 of the lyrics file's attributes.
    bool isLocked(const SongKey& key);
    // The lock button: sets or clears the read-only bit when the lyrics file
    // exists. Returns the lock state afterwards.
    bool setLocked(const SongKey& key, bool locked);

    // The "clean" command: the entry becomes a cleared one (a lone U+00A0)
    // unless it is locked. text is the current lyrics text afterwards.
    CacheWrite clear(const SongKey& key);

    // The autosave step for edited lyrics: the view's text without the
    // compact-mode header, followed by the footer of the file on disk.
    CacheWrite autosave(const SongKey& key, std::string_view viewText, std::string_view header);

    // Rename-on-change: stores `text` as the lyrics of another song key (the
    // player's own title, after lyrics were found for a typed one). Nothing is
    // written for an empty text or a locked entry; true when written.
    bool storeLyrics(const SongKey& key, const std::string& text);

private:
    std::string fallbackRoot() const;

    const Options& m_options;
    std::string m_programFolder;
    // A cache folder that could not be created; not tried again.
    std::string m_failedRoot;
};

// The cache folder named by a CachePath setting: "\" read as "/", empty or
// relative paths taken under the program folder, ending in "/".
std::string resolveCacheRoot(std::string_view cachePath, std::string_view programFolder);

}  // namespace cb
