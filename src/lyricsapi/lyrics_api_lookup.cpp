/*
 * Builds the API's request addresses and runs one song's lookup as a chain of HttpClient fetches.
 * start() sends api/get, or api/search directly; onGetAnswer falls back to api/search when the
 * returned record is not a match; end() hands the matches to the stored completion. m_fetch names
 * the fetch in flight, and any completion for another id is ignored.
 */
#include "lyricsapi/lyrics_api_lookup.h"

#include <cctype>
#include <memory>

namespace cb {

std::string apiQueryValue(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above are always encoded, one %XX per UTF-8 byte: "é" (C3 A9) becomes
        // "%C3%A9".
        const bool unreserved = (byte < 0x80 && std::isalnum(byte) != 0) || c == '-' || c == '.' ||
                                c == '_' || c == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kDigits[byte >> 4];
            encoded += kDigits[byte & 0xF];
        }
    }
    return encoded;
}

std::string apiGetAddress(std::string_view base, const SongQuery& query) {
    std::string address = std::string(base) + "api/get?artist_name=" + apiQueryValue(query.artist) +
                          "&track_name=" + apiQueryValue(query.title) +
                          "&album_name=" + apiQueryValue(query.album);
    // A zero or negative length is left out rather than sent.
    if (query.durationSeconds && *query.durationSeconds > 0)
        address += "&duration=" + std::to_string(*query.durationSeconds);
    return address;
}

std::string apiSearchAddress(std::string_view base, const SongQuery& query) {
    std::string address = std::string(base) + "api/search?track_name=" + apiQueryValue(query.title);
    // With no artist the search matches on title alone.
    if (!query.artist.empty()) address += "&artist_name=" + apiQueryValue(query.artist);
    return address;
}

std::string apiRecordAddress(std::string_view base, std::int64_t id) {
    return std::string(base) + "api/get/" + std::to_string(id);
}

std::string apiUserAgent(std::string_view version, std::string_view homePage) {
    return "Cantabox " + std::string(version) + " (" + std::string(homePage) + ")";
}

void LyricsApiLookup::start(const std::string& base, const SongQuery& query, HttpOptions options,
                            std::uint64_t song, bool searchOnly, Done done) {
    // Clearing m_fetch and m_done first stops an earlier lookup's answer from reaching the new
    // completion.
    cancel();
    m_base = base;
    m_query = query;
    m_options = std::move(options);
    // One byte past the cap lets an over-long answer arrive longer than kApiAnswerCap, so parse()
    // refuses it instead of reading a truncation.
    m_options.maxLength = kApiAnswerCap + 1;
    m_song = song;
    m_done = std::move(done);
    if (searchOnly)
        get(apiSearchAddress(m_base, m_query),
            [this](const std::string& body) { onSearchAnswer(body); });
    else
        get(apiGetAddress(m_base, m_query), [this](const std::string& body) { onGetAnswer(body); });
}

void LyricsApiLookup::cancel() {
    if (m_fetch != 0) m_http.cancel(m_fetch);
    m_fetch = 0;
    m_done = nullptr;
}

void LyricsApiLookup::get(const std::string& address, std::function<void(std::string)> then) {
    ++m_requests;
    // The id is known only once get() returns; the completion never runs before.
    auto id = std::make_shared<FetchId>(0);
    *id = m_http.get(address, m_options, [this, id, then = std::move(then)](std::string body) {
        // A stale completion, from a cancelled or replaced fetch, stops here.
        if (*id != m_fetch) return;
        // Cleared before then() runs, so a follow-up get() inside it records its own id.
        m_fetch = 0;
        then(std::move(body));
    });
    m_fetch = *id;
}

void LyricsApiLookup::onGetAnswer(const std::string& body) {
    if (std::optional<ApiTrack> track = readTrack(body)) {
        std::vector<ApiTrack> one;
        one.push_back(std::move(*track));
        // chooseMatches may still reject the single record on names or length, which falls through
        // to the search.
        std::vector<ApiTrack> matches = chooseMatches(std::move(one), m_query);
        if (!matches.empty()) {
            end(std::move(matches), false);
            return;
        }
    }
    get(apiSearchAddress(m_base, m_query),
        [this](const std::string& answer) { onSearchAnswer(answer); });
}

void LyricsApiLookup::onSearchAnswer(const std::string& body) {
    end(chooseMatches(readTrackList(body), m_query), true);
}

void LyricsApiLookup::end(std::vector<ApiTrack> matches, bool searched) {
    // Moved out before the call, so the completion runs at most once, and a new lookup started
    // from inside it keeps its own m_done.
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done) done(m_song, std::move(matches), searched);
}

}  // namespace cb
