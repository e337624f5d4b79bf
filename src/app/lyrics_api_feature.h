#pragma once
// The lyrics API in the program: asked before the search engine for a song
// the cache does not have, its match saved through the normal saving path
// (footer naming the record, "[lrclib] filter used") and its timed lyrics
// made the song's karaoke. A miss hands the song to the search engine. "next"
// and "Wrong lyrics" walk further matches before the engine's queue. The
// publish of recorded timings (a proof of work first, after the user
// confirms) runs here too.
//
// Every lookup carries the song (SongState::serial) it was started for; a
// song change cancels it, and an answer for another song is dropped.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lyricsapi/lyrics_api_lookup.h"
#include "lyricsapi/proof_of_work.h"
#include "platform/http_client.h"

namespace cb {

class App;

// Fixed English texts of the feature.
inline constexpr const char* kTextPublishQuestion =
    "Publish the timings of \"%1\" to the lyrics API at %2?";
inline constexpr const char* kTextPublishWorking = "Preparing the publish (proof of work)...";
inline constexpr const char* kTextPublishDone = "Timings sent to the lyrics API.";
inline constexpr const char* kTextPublishFailed = "The lyrics API did not take the timings.";
inline constexpr const char* kTextPublishCancelled = "Publish cancelled.";
inline constexpr const char* kTextNothingToPublish = "No timings recorded for this song.";

class LyricsApiFeature {
public:
    LyricsApiFeature(App& app, HttpClient& http);
    LyricsApiFeature(const LyricsApiFeature&) = delete;
    LyricsApiFeature& operator=(const LyricsApiFeature&) = delete;

    // UseLyricsApi is on, LyricsApi is set and the network is on.
    bool enabled() const;
    // The poll loop took a song up without a cache hit. True when the API is
    // asked (the engine is started only if it finds nothing); a retry of the
    // same song ("next" through the engine's queue) leaves it to the engine
    // unless reload asked for the API again.
    bool lookUp(bool retry);
    // Reload: the next take-up of the song asks the API again.
    void askAgain() { m_askAgain = true; }
    // A song change, the stop command, shutdown: the lookup in flight ends unheard.
    void cancel() { m_lookup.cancel(); }
    // The shown lyrics are an API record of the current song.
    bool showsMatch() const;
    // The report menu offers "Wrong lyrics": the shown lyrics are an API record.
    bool offersWrongLyrics() const { return showsMatch() || shownRecord().has_value(); }
    // "next" while an API match is shown: the next match, asking the API's
    // search when the ones known are used up, then the search engine.
    void nextMatch();
    // "Wrong lyrics": the entry (and the karaoke made from it) is cleared and
    // the next match tried.
    void wrongLyrics();
    int requestsSent() const { return m_lookup.requestsSent(); }

    // Publishing the song's recorded timings: asks the user, then fetches a
    // challenge, solves it on a worker thread (progress on the progress bar)
    // and posts the lyrics with the token.
    void publishTimings();
    void cancelPublish();
    bool publishing() const { return m_publish != PublishStep::Idle; }
    // Each poll tick: the proof of work's progress, and its answer once there.
    void onPollTick();

private:
    enum class PublishStep { Idle, Challenge, Working, Posting };

    std::string base() const;
    SongQuery query() const;
    HttpOptions httpOptions() const;
    // Starts over for the current song; a record shown from the cache is not offered again.
    void resetForSong();
    void advance();
    void ask(bool searchOnly);
    void onAnswer(std::uint64_t song, std::vector<ApiTrack> matches, bool searched);
    void show(const ApiTrack& track);
    void fallBackToEngine();
    // The record id of the current lyrics' source when it is this API's; nullopt otherwise.
    std::optional<std::int64_t> shownRecord() const;

    void onChallenge(const std::string& body);
    void onPublished(const std::string& body);
    void endPublish(const std::string& status);

    App& m_app;
    HttpClient& m_http;
    LyricsApiLookup m_lookup;
    // The song the matches below are for (SongState::serial).
    std::uint64_t m_song = 0;
    std::vector<ApiTrack> m_matches;
    std::size_t m_next = 0;  // the match "next" shows
    std::set<std::int64_t> m_seen;
    bool m_getAsked = false;
    bool m_searched = false;
    bool m_showing = false;
    bool m_askAgain = false;

    PublishStep m_publish = PublishStep::Idle;
    FetchId m_publishFetch = 0;
    std::uint64_t m_publishSong = 0;
    PublishRecord m_publishRecord;
    std::string m_challengePrefix;
    ProofOfWork m_work;
};

}  // namespace cb
