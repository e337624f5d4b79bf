/*
 * Turns ApiTrack values into the JSON objects of the LRCLIB API, as one track, a list, or an
 * error. All three build nlohmann::json values and serialise them through dump().
 */
#include "server/lyrics_api.h"

#include <nlohmann/json.hpp>

#include "base/strings.h"

namespace cb {
namespace {

nlohmann::json trackObject(const ApiTrack& track) {
    nlohmann::json object;
    object["id"] = track.lyrics.id;
    object["name"] = track.lyrics.song;
    object["trackName"] = track.lyrics.song;
    object["artistName"] = track.lyrics.artist;
    // There are no album or instrumental data here, so these fields are constant.
    object["albumName"] = "";
    object["duration"] = track.duration;
    object["instrumental"] = false;
    // CR LF becomes LF in the plain lyrics.
    object["plainLyrics"] = replaceAll(track.lyrics.lyrics, "\r\n", "\n");
    // Tracks without timed lyrics get JSON null rather than an empty string.
    if (track.syncedLyrics.empty())
        object["syncedLyrics"] = nullptr;
    else
        object["syncedLyrics"] = track.syncedLyrics;
    return object;
}

// Text that is not UTF-8 is replaced rather than thrown about.
std::string dump(const nlohmann::json& value) {
    // Serialised compactly (indent -1), with invalid UTF-8 replaced by U+FFFD instead of raising
    // an exception.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string apiTrackJson(const ApiTrack& track) { return dump(trackObject(track)); }

std::string apiTrackListJson(const std::vector<ApiTrack>& tracks) {
    nlohmann::json list = nlohmann::json::array();
    for (const ApiTrack& track : tracks) list.push_back(trackObject(track));
    return dump(list);
}

std::string apiErrorJson(int code, std::string_view name, std::string_view message) {
    nlohmann::json object;
    object["code"] = code;
    object["name"] = std::string(name);
    object["message"] = std::string(message);
    return dump(object);
}

}  // namespace cb
