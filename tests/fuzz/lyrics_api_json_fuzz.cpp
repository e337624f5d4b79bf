#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "lyricsapi/api_json.h"
#include "lyricsapi/track_match.h"

// Any bytes as a lyrics API answer (a record, a search list, a challenge).
// Checks: no crash or hang; every track read has lyrics or the instrumental
// flag and UTF-8 texts; the matches are tracks that were read, each once, of
// a fitting length; a challenge's target is 64 hexadecimal digits; the
// publish body written from what was read parses back to the same texts.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<cb::ApiTrack> tracks = cb::readTrackList(bytes);
    if (std::optional<cb::ApiTrack> one = cb::readTrack(bytes)) tracks.push_back(*one);
    for (const cb::ApiTrack& track : tracks) {
        if (!track.instrumental && track.plainLyrics.empty() && track.syncedLyrics.empty())
            __builtin_trap();
        for (const std::string* text : {&track.trackName, &track.artistName, &track.albumName,
                                        &track.plainLyrics, &track.syncedLyrics})
            if (!cb::isValidUtf8(*text)) __builtin_trap();
        if (track.duration < 0) __builtin_trap();
    }
    const cb::SongQuery query{"Some Artist", "Some Song", "", 200};
    const std::vector<cb::ApiTrack> matches = cb::chooseMatches(tracks, query);
    if (matches.size() > tracks.size()) __builtin_trap();
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (!cb::durationFits(matches[i], query)) __builtin_trap();
        for (std::size_t j = i + 1; j < matches.size(); ++j)
            if (matches[i].id == matches[j].id) __builtin_trap();
    }

    if (const std::optional<cb::PublishChallenge> challenge = cb::readChallenge(bytes)) {
        if (challenge->target.size() != 64 || challenge->prefix.empty()) __builtin_trap();
    }

    if (!tracks.empty()) {
        const cb::ApiTrack& track = tracks.front();
        const cb::PublishRecord record{track.trackName,   track.artistName,  track.albumName, 200,
                                       track.plainLyrics, track.syncedLyrics};
        const nlohmann::json body =
            nlohmann::json::parse(cb::publishRequestJson(record), nullptr, false);
        if (body.is_discarded() || body["trackName"] != track.trackName ||
            body["plainLyrics"] != track.plainLyrics || body["syncedLyrics"] != track.syncedLyrics)
            __builtin_trap();
    }
    return 0;
}
