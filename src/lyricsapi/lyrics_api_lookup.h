#pragma once
// The lyrics API's lookup of one song: "api/get" with the song's artist,
// title, album and length, then "api/search" when that finds nothing that is
// the song. Asynchronous through HttpClient; it ends in one completion that
// carries the song (SongState::serial) it was started for, unless cancelled.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lyricsapi/track_match.h"
#include "platform/http_client.h"

namespace cb {

// The footer's filter name of lyrics from the API: they count as filtered.
inline constexpr const char* kApiFilterName = "lrclib";

// Percent-encoding of a query value: everything but ASCII letters, digits and
// "-._~" becomes "%XX", so "&", "+", "#" and "%" in a name stay in it.
std::string apiQueryValue(std::string_view text);
// base + "api/get?artist_name=..&track_name=..&album_name=..[&duration=..]"
std::string apiGetAddress(std::string_view base, const SongQuery& query);
// base + "api/search?track_name=..&artist_name=.."
std::string apiSearchAddress(std::string_view base, const SongQuery& query);
// The address naming one record: base + "api/get/" + id.
std::string apiRecordAddress(std::string_view base, std::int64_t id);
// The User-Agent the API asks clients to send: name, version and home page.
std::string apiUserAgent(std::string_view version, std::string_view homePage);

class LyricsApiLookup {
public:
    // The matches, best first; empty when nothing is the song (a 404, a
    // malformed or cut answer, no answer at all). `searched`: "api/search"
    // was asked (there is nothing further to ask for this song).
    using Done =
        std::function<void(std::uint64_t song, std::vector<ApiTrack> matches, bool searched)>;

    explicit LyricsApiLookup(HttpClient& http) : m_http(http) {}
    LyricsApiLookup(const LyricsApiLookup&) = delete;
    LyricsApiLookup& operator=(const LyricsApiLookup&) = delete;
    ~LyricsApiLookup() { cancel(); }

    // Starts a lookup, dropping one in flight. With searchOnly the "api/get"
    // step is skipped (further matches of a song "api/get" already answered).
    void start(const std::string& base, const SongQuery& query, HttpOptions options,
               std::uint64_t song, bool searchOnly, Done done);
    // Drops the lookup in flight: its completion never runs.
    void cancel();
    bool running() const { return m_fetch != 0; }
    // The requests sent since construction (a measure of the cost of a song).
    int requestsSent() const { return m_requests; }

private:
    void get(const std::string& address, std::function<void(std::string)> then);
    void onGetAnswer(const std::string& body);
    void onSearchAnswer(const std::string& body);
    void end(std::vector<ApiTrack> matches, bool searched);

    HttpClient& m_http;
    FetchId m_fetch = 0;
    std::string m_base;
    SongQuery m_query;
    HttpOptions m_options;
    std::uint64_t m_song = 0;
    Done m_done;
    int m_requests = 0;
};

}  // namespace cb
