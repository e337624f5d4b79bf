#pragma once
// The content of a cached lyrics file: the lyrics, then a footer naming the
// page they came from and the site filter that cut them:
//
//   lyrics CR LF "----------------" CR LF "* Downloaded from: " URL CR LF
//   "* [name] filter used"  or  "* No filter used"      (no final line end)
//
// A text ending in U+00A0 is a cleared entry: the song has no lyrics. Texts
// are UTF-8; files written by older versions in the single-byte code page are
// decoded when read.

#include <string>
#include <string_view>

namespace cb {

// Said when a cache entry is locked (a language text) and when a write failed
// (no language text of its own; the path follows it).
inline constexpr int kTextLocked = 264;
inline constexpr std::string_view kCacheWriteFailed = "Could not save the lyrics: ";

inline constexpr std::string_view kFooterSeparator = "\r\n----------------\r\n";
inline constexpr std::string_view kSourcePrefix = "* Downloaded from: ";
inline constexpr std::string_view kNoFilterLine = "* No filter used";
// U+00A0 in UTF-8; its last byte is the old single-byte marker 0xA0 too.
inline constexpr std::string_view kClearedMarker = "\xC2\xA0";
// Unfiltered entries older than this are fetched again when ReCheck is on.
inline constexpr int kStaleAfterDays = 7;

// The file content for downloaded lyrics: leading CR and LF characters of the
// lyrics removed, then the footer. An empty filter name means no site filter
// cut the text.
std::string buildCachedLyrics(std::string_view lyrics, std::string_view sourceUrl,
                              std::string_view filterName);

// The text between "Downloaded from: " and the next CR LF (exact case); "" when absent.
std::string GetLyricsSource(std::string_view text);

// The lyrics without the footer: the text before the first CR LF
// "----------------" CR LF "* Downloaded" (any case), or the whole text.
std::string lyricsBody(std::string_view text);

// The footer kept when edited lyrics are saved: the exact part of `text` from
// CR LF "----------------" CR LF "* Downloaded from" through the first
// following "filter used" (exact case); "" when there is none.
std::string savedFooter(std::string_view text);

// "no filter used" anywhere, any case.
bool isUnfiltered(std::string_view text);
// Ends with U+00A0: the user declared the song has no lyrics.
bool isCleared(std::string_view text);

// A cached entry is fetched again when all hold: ReCheck is on, the file is at
// least 7 days old, it was saved without a site filter ("no filter u", any
// case) and it holds no U+00A0 (cleared entries never go stale).
bool isStaleEntry(std::string_view text, int oldnessDays, bool reCheck);

// Bytes of a cache file as UTF-8: valid UTF-8 stays, anything else is a file
// of an older version in the single-byte code page.
std::string decodeCacheText(std::string_view bytes);

// The title header the lyrics view starts with in compact mode:
// artist + " - " + song (the song alone without artist), then CR LF CR LF.
std::string compactHeader(std::string_view displayArtist, std::string_view displaySong);

// The view's text without the compact-mode header when it begins with it (exact case).
std::string withoutCompactHeader(std::string_view viewText, std::string_view header);

}  // namespace cb
