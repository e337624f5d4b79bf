#pragma once
// The community's lyrics and karaoke in the JSON of the LRCLIB lyrics API
// (/api/get, /api/search, /api/get/{id}), so any program that speaks it can
// use a community service. Timed lyrics come from the best karaoke of the
// song, as LRC lines.

#include <string>
#include <vector>

#include "server/storage.h"

namespace cb {

struct ApiTrack {
    LyricsEntry lyrics;
    std::string syncedLyrics;  // "" when no karaoke fits the lyrics
    long long duration = 0;    // seconds, from the karaoke; 0 when unknown
};

std::string apiTrackJson(const ApiTrack& track);
std::string apiTrackListJson(const std::vector<ApiTrack>& tracks);
// The API's answer for a missing track or a bad request.
std::string apiErrorJson(int code, std::string_view name, std::string_view message);

}  // namespace cb
