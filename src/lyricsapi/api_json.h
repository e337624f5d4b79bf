#pragma once
// Reading the lyrics API's answers: a track record (api/get, api/get/{id}),
// a list of them (api/search) and the publish challenge
// (api/request-challenge); and writing the publish request's body.
//
// Answers are outside input: anything that is not the expected shape reads as
// "nothing" (an error object such as a 404's included), never as an error
// raised to the caller. Input above kApiAnswerCap or nested deeper than
// kApiNestingCap is refused before it is parsed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// An answer is read up to this many bytes; a longer one is cut and so fails to parse.
inline constexpr std::size_t kApiAnswerCap = 2 * 1024 * 1024;
inline constexpr int kApiNestingCap = 32;

struct ApiTrack {
    std::int64_t id = 0;
    std::string trackName;
    std::string artistName;
    std::string albumName;
    double duration = 0;  // seconds; 0 when the record has none
    bool instrumental = false;
    std::string plainLyrics;   // "\n" line ends as served; "" when none
    std::string syncedLyrics;  // LRC lines; "" when none
};

// A track record; nullopt for an error object, a record without an id or
// without any lyrics (plain, synced or the instrumental flag), or malformed JSON.
std::optional<ApiTrack> readTrack(std::string_view json);
// The records of a search answer that read as tracks, in the answer's order.
std::vector<ApiTrack> readTrackList(std::string_view json);

struct PublishChallenge {
    std::string prefix;
    std::string target;  // 64 hexadecimal digits
};
std::optional<PublishChallenge> readChallenge(std::string_view json);

// What a publish sends: the song and its lyrics.
struct PublishRecord {
    std::string trackName;
    std::string artistName;
    std::string albumName;
    std::int64_t duration = 0;  // seconds
    std::string plainLyrics;
    std::string syncedLyrics;
};
std::string publishRequestJson(const PublishRecord& record);

}  // namespace cb
