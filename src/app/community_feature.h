#pragma once
// The community service in the program: the status check at start (filters,
// the newer-version question, the start message), the filter update, and the
// karaoke exchange (fetch, post, vote, the index and the karaoke page). Every
// request is asynchronous: start-up never waits for the service, each
// completion carries the song or file it was for, and a late answer for a song
// that is no longer current is dropped.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/http_client.h"
#include "service/posting_channel.h"

namespace cb {

class App;
class Clock;
class Shell;

// The program's own version and build, asked about by the status check.
struct ProgramVersion {
    std::string text = CANTABOX_VERSION_TEXT;
    long long build = CANTABOX_BUILD_NUMBER;
};

class CommunityFeature {
public:
    CommunityFeature(App& app, HttpClient& http, Clock& clock, Shell& shell);
    // No completion may reach a feature that is gone.
    ~CommunityFeature() { cancelAll(); }
    CommunityFeature(const CommunityFeature&) = delete;
    CommunityFeature& operator=(const CommunityFeature&) = delete;

    void setProgramVersion(ProgramVersion version) { m_version = std::move(version); }

    // Start-up: asks for the status file; `afterStatus` runs once when it
    // came, failed or timed out (the start message follows the status).
    void CheckServiceStatus(std::function<void()> afterStatus);
    // Downloads the site filters; a good reply replaces filters.txt and is
    // loaded. `then` runs once the download ended, whatever came.
    void UpdateFilters(std::function<void()> then = {});

    // The karaoke exchange, for the song shown.
    void fetchKaraoke();
    // "subkar": a local timing not from the service is posted without the check.
    void submitKaraoke();
    // A local timing played through: posted with the coverage check.
    void postPlayedKaraoke(const std::string& karaokeFile, const std::string& path,
                           const std::string& artist, const std::string& song);
    void vote(bool good);
    // `then` runs once the update ended, whatever came.
    void updateKaraokeIndex(std::function<void()> then = {});
    // The options dialog's login test: `done` gets the service's reply ("" when
    // none came). The login and password go in the request's body, never in
    // its address, so no log or proxy on the way keeps them.
    void testLogin(const std::string& login, const std::string& password,
                   std::function<void(const std::string&)> done);
    void openKaraokePage();
    // "mFailed": the filter of the lyrics on screen failed, for a reason the user gives.
    void reportFailedFilter();

    // "postone": the lyrics on screen sent to the service under the user's account.
    void PostSong();
    // "blogger", "postit" and the automatic export after each song's lyrics:
    // the current lyrics to the publishing address and the publishing file.
    void publishCurrentLyrics();
    // "mylyrics": the user's page of submitted lyrics.
    void openMyLyrics();
    // A filter proposal (the whole request address); `done` runs once with the reply.
    void proposeFilter(const std::string& address, FetchDone done);

    // Shutdown: no completion runs after it.
    void cancelAll();
    // The status check found no service (said once per run).
    bool offline() const { return m_offline; }
    // The status check of start-up has ended and the start message followed.
    bool statusChecked() const { return m_statusChecked; }

private:
    struct PostTarget {
        std::string path;
        std::string artist;
        std::string song;
        std::uint64_t songSerial = 0;
    };

    FetchId send(const std::string& address, const std::string* body, int timeoutSeconds,
                 std::size_t maxLength, FetchDone done);
    void statusArrived(const std::string& reply);
    // The version question and the update notice, then the start message.
    void finishStatus();
    void filtersArrived(const std::string& reply);
    void karaokeArrived(std::uint64_t songSerial, const std::string& reply);
    void postKaraoke(bool checked, const std::string& karaokeFile, const PostTarget& target);
    void postArrived(const std::string& karaokeFile, const PostTarget& target,
                     const std::string& reply);
    void indexArrived(const std::string& reply);
    std::optional<long long> lengthParameter() const;
    void submissionArrived(const std::string& reply);
    void reportError(const std::string& text, const std::string& link = "");
    void sayOffline();

    App& m_app;
    HttpClient& m_http;
    Clock& m_clock;
    Shell& m_shell;
    ProgramVersion m_version;
    std::set<FetchId> m_inFlight;
    // Lyrics submissions to the service, and publishing to the user's address.
    PostingChannel m_submission;
    PostingChannel m_publishing;
    std::function<void()> m_afterStatus;
    std::function<void()> m_afterFilters;
    bool m_offline = false;
    bool m_statusChecked = false;
    bool m_offlineSaid = false;
};

}  // namespace cb
