#pragma once
// Karaoke as the program posts and fetches it: the record string (a two-byte
// time code and a two-letter line key per timed line), the length of the
// song, its author and the address of the lyrics that were timed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// Longest record string taken: four bytes per line of a very long song.
inline constexpr std::size_t kMaxKaraokeRecords = 4 * 2000;

struct KaraokeRecord {
    int ticks = 0;
    std::string key;  // two bytes
};

// The records of a record string; nullopt unless it is whole records, each
// with a readable time code and a two-letter key.
std::optional<std::vector<KaraokeRecord>> parseKaraokeRecords(std::string_view records);

// The song's length from the posting's "mm:ss"; nullopt for anything else.
std::optional<int> parseSongTime(std::string_view time);

// The program's coverage rule for posts it checked itself: the first line is
// timed before 45% of the song and the last one after 40%.
bool coversSong(const std::vector<KaraokeRecord>& records, int seconds);

// The karaoke file text the program imports: records;seconds;author;source.
std::string karaokeFileText(std::string_view records, long long seconds, std::string_view author,
                            std::string_view source);

// Timed lyrics (LRC lines "[mm:ss.cc]text") of lyrics and their records: each
// record is matched to a line by its key, looking a few lines ahead of the
// last matched line and then a few back, as the program does while it plays.
// Lines left untimed take the time of the line before them. "" when no record
// matches any line.
std::string syncedLyrics(std::string_view lyrics, const std::vector<KaraokeRecord>& records);

// The lyrics split into lines at CR LF or LF.
std::vector<std::string> lyricsLines(std::string_view lyrics);

}  // namespace cb
