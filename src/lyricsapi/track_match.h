#pragma once
// Choosing the API's records that are the playing song: the artist and the
// title alike once normalised, and the length within kDurationTolerance of
// the player's when both are known.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lyricsapi/api_json.h"

namespace cb {

// Seconds a record's length may differ from the player's.
inline constexpr double kDurationTolerance = 2.0;
// Below this similarity (0..1) of the artist or of the title a record is another song.
inline constexpr double kMinSimilarity = 0.8;

struct SongQuery {
    std::string artist;
    std::string title;
    std::string album;                            // "" when unknown
    std::optional<std::int64_t> durationSeconds;  // the player's length, when it reports one
};

// Lower case (ASCII), brackets' contents and a leading "the " dropped, every
// run of punctuation and blanks one space, trimmed; other letters and digits
// (any script) kept as they are.
std::string normaliseForMatch(std::string_view text);
// 1 for equal texts, 0 for nothing in common: 1 - edit distance / longer length,
// over code points of the normalised texts.
double similarity(std::string_view a, std::string_view b);
bool durationFits(const ApiTrack& track, const SongQuery& query);

// The records that are the song, best first: the closer the names, then
// timed lyrics before plain ones, then the closer the length. Each id once.
std::vector<ApiTrack> chooseMatches(std::vector<ApiTrack> tracks, const SongQuery& query);

}  // namespace cb
