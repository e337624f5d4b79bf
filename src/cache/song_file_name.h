#pragma once
// How a song key becomes a cache file name. Names must match the ones earlier
// versions wrote (so old caches keep working) and must never leave the cache
// folder, whatever the player reports as a title.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/files.h"
#include "base/song_key.h"

namespace cb {

// Characters kept as they are in cache names (tested in lower case); every
// other character below U+0081 becomes "_", so "/" can never reach a path.
inline constexpr std::string_view kCacheNameCharacters = "abcdefghijklmnopqrstuvwxyz1234567890. ";
inline constexpr std::size_t kCacheStemCodePoints = 200;
inline constexpr std::size_t kMaxFileNameBytes = 255;

// The cache's character filter: "_" for characters outside the allowed set,
// the digit rule of the FilterDigits setting (0 keeps digits, 1 replaces
// stand-alone digits, 2 replaces all digits), then blanks trimmed at both ends.
// A text that is only a number comes back trimmed and unchanged.
std::string cacheNameFilter(std::string_view text, int filterDigits);

// The file name without extension: cleaned artist + " - " + cleaned song (the
// song alone without an artist), cut at 200 code points and further, at a code
// point boundary, until stem + "." + extension + the temporary suffix fits
// kMaxFileNameBytes.
std::string cacheStem(const SongKey& key, int filterDigits, std::string_view extension);

// The letter folder name for a cleaned artist or a cache file name: its first
// character in upper case; "_" when it is empty or a "." (which would name the
// cache folder itself).
std::string cacheLetter(std::string_view name);

// `root` (ending in "/") + the name of an existing sub-folder that matches
// `name` ignoring case, or root + name when there is none. Folders made by
// other versions may differ in case only.
std::string subfolderNoCase(const std::string& root, const std::string& name);

}  // namespace cb
