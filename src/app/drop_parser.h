#pragma once
// What a drop on the lyrics view means: a skin link, a filter link from the
// service's pages, a CD database entry address, karaoke text, or a playlist
// or list of song titles for the batch download. examineDrop decides;
// applyDrop carries it out. A CD database entry address is fetched first:
// examineDrop then answers FetchFirst, and the caller examines the drop again
// with the reply once it has arrived (handleDrop does both).
// Texts are UTF-8 with CR LF line ends.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

class LyricsViewHost;

struct DropInput {
    bool hasText = false;
    std::string text;      // the drop's text
    std::string filePath;  // the first dropped file; "" when no file was dropped
};

enum class DropKind { Skin, FilterLink, KaraokeImport, Batch, Error, FetchFirst };

struct DropAction {
    DropKind kind = DropKind::Error;
    std::string text;         // KaraokeImport: the karaoke text; Error: the message
    std::string pageAddress;  // FilterLink; FetchFirst: the CD database entry
    std::string startString;
    std::string endString;
    std::string titleList;  // Batch: each title followed by "|"
    std::size_t titleCount = 0;
};

// A dropped text of this many characters or more is never a song list.
inline constexpr std::size_t kDropTextLimit = 2000;
inline constexpr std::size_t kBatchTitleLimit = 20;
inline constexpr std::size_t kCdDatabaseReplyLimit = 100000;
// Input cap of a dropped playlist file.
inline constexpr std::size_t kPlaylistFileLimit = 4 * 1024 * 1024;

// Names ending in ".m3u", ".m3u8" or ".pls", ignoring case.
bool isPlaylistFileName(std::string_view path);

// The song titles of a playlist or plain list, in order: "#EXTINF:" entries
// give the text after the first comma (their file line is skipped), "Title"
// lines the text after "=", other lines themselves. Playlist markup (comment
// lines, "[playlist]", "FileN=", "LengthN=", "NumberOfEntries=", "Version=")
// gives none. Titles of 3 characters or fewer are dropped; "|" inside a title
// becomes a space, since "|" separates the batch list.
std::vector<std::string> playlistTitles(std::string_view text);

// A CD database entry: "artist - title" CR LF for each "TTITLE" line, the
// artist taken from "DTITLE=artist /". found is false without "DTITLE".
struct CdDatabaseEntry {
    bool found = false;
    std::string lines;
};
CdDatabaseEntry parseCdDatabaseReply(std::string_view reply);

// A URL-decoded filter link: "address@$start@$end", whose first space in the
// address stands for "/". Missing parts are empty.
struct FilterLink {
    std::string pageAddress;
    std::string startString;
    std::string endString;
};
FilterLink parseFilterLink(std::string_view decoded);

// Makes sure the program folder has a "skins" folder; true when it exists.
bool GetSkin(const std::string& programFolder);

// `fetchedReply` is the reply to the address a FetchFirst answer named.
DropAction examineDrop(const DropInput& drop, LyricsViewHost& host,
                       const std::optional<std::string>& fetchedReply = std::nullopt);
void applyDrop(const DropAction& action, LyricsViewHost& host);
// The whole drop: examined, fetched when it names a CD database entry, and
// carried out (after the fetch, from its completion).
void handleDrop(const DropInput& drop, LyricsViewHost& host);

}  // namespace cb
