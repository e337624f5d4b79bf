/*
 * Parses the API's answers with nlohmann::json in non-throwing mode, after a size and nesting
 * check, and turns them into ApiTrack or PublishChallenge values. Any failure becomes a discarded
 * value, so it yields an empty result rather than an error. It also serialises a PublishRecord
 * into the publish body.
 */
#include "lyricsapi/api_json.h"

#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

namespace cb {
namespace {

using Json = nlohmann::json;

// The deepest nesting of arrays and objects, stopping once it passes the cap:
// the parser would follow any depth, and answers are outside input.
bool nestingWithinCap(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash skips the escaped character, so an escaped quote does not end the string
            // and brackets inside strings are never counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kApiNestingCap) return false;
        } else if (c == ']' || c == '}') {
            // Depth can drop below zero on unbalanced text; the scan only guards the upper bound,
            // and parsing then fails on such text.
            --depth;
        }
    }
    return true;
}

Json parse(std::string_view text) {
    if (text.size() > kApiAnswerCap || !nestingWithinCap(text))
        return Json(Json::value_t::discarded);
    // With exceptions off, malformed text gives a discarded value, which fails both is_object and
    // is_array.
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

std::string textField(const Json& object, const char* key) {
    const auto found = object.find(key);
    // A missing key and a non-string value both read as empty.
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::optional<ApiTrack> trackFrom(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    const auto id = object.find("id");
    // Only an integer id counts; a string or fractional id drops the record.
    if (id == object.end() || !id->is_number_integer()) return std::nullopt;
    ApiTrack track;
    track.id = id->get<std::int64_t>();
    track.trackName = textField(object, "trackName");
    // Falls back to "name" when "trackName" is missing or empty.
    if (track.trackName.empty()) track.trackName = textField(object, "name");
    track.artistName = textField(object, "artistName");
    track.albumName = textField(object, "albumName");
    if (const auto duration = object.find("duration");
        duration != object.end() && duration->is_number()) {
        const double seconds = duration->get<double>();
        // Non-finite or non-positive lengths leave duration at 0, meaning none.
        if (std::isfinite(seconds) && seconds > 0) track.duration = seconds;
    }
    if (const auto flag = object.find("instrumental"); flag != object.end() && flag->is_boolean())
        track.instrumental = flag->get<bool>();
    track.plainLyrics = textField(object, "plainLyrics");
    track.syncedLyrics = textField(object, "syncedLyrics");
    // A record with no lyrics is kept only when it is flagged instrumental.
    if (!track.instrumental && track.plainLyrics.empty() && track.syncedLyrics.empty())
        return std::nullopt;
    return track;
}

}  // namespace

std::optional<ApiTrack> readTrack(std::string_view json) { return trackFrom(parse(json)); }

std::vector<ApiTrack> readTrackList(std::string_view json) {
    const Json list = parse(json);
    std::vector<ApiTrack> tracks;
    // Any non-array answer, such as an error object, gives an empty list; items that fail
    // trackFrom are skipped.
    if (!list.is_array()) return tracks;
    for (const Json& item : list)
        if (auto track = trackFrom(item)) tracks.push_back(std::move(*track));
    return tracks;
}

std::optional<PublishChallenge> readChallenge(std::string_view json) {
    const Json object = parse(json);
    if (!object.is_object()) return std::nullopt;
    PublishChallenge challenge{textField(object, "prefix"), textField(object, "target")};
    // The target must be exactly 64 hex digits, the 256-bit number meetsTarget compares against.
    if (challenge.prefix.empty() || challenge.target.size() != 64) return std::nullopt;
    for (char c : challenge.target)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return challenge;
}

std::string publishRequestJson(const PublishRecord& record) {
    Json object;
    object["trackName"] = record.trackName;
    object["artistName"] = record.artistName;
    object["albumName"] = record.albumName;
    object["duration"] = record.duration;
    object["plainLyrics"] = record.plainLyrics;
    object["syncedLyrics"] = record.syncedLyrics;
    // Text that is not UTF-8 is replaced rather than thrown about.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace cb
