#pragma once
// The search for the current song's lyrics: one engine query per song, its
// result links as a queue of candidate pages, and one download at a time.
// A rejected page moves the candidate index on and marks the handled title,
// so the next poll tick calls StartSearch again for the next candidate.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "retrieve/html_to_text.h"
#include "retrieve/retrieval_host.h"

namespace cb {

// Language texts of the search.
inline constexpr int kTextQueueUsedUp = 195;
inline constexpr int kTextQueueUsedUpOffline = 196;
inline constexpr int kTextNoLyricsFound = 197;  // "cleaned" panel tool tip
inline constexpr int kTextKeywordHint = 198;

// The leech limit: more than this many pages, faster than kLeechPagesPerMinute.
inline constexpr int kLeechPageCount = 50;
inline constexpr double kLeechPagesPerMinute = 4.0;
// Result pages are read up to this many characters.
inline constexpr std::size_t kResultPageLength = 100000;

class LyricsSearch {
public:
    // `processOffline` runs page processing on the kept page when "isnetwork"
    // is off and a candidate would be downloaded.
    explicit LyricsSearch(RetrievalHost& host, std::function<void()> processOffline = {});

    // One step of the search for the current song. When the engine has to
    // be asked, the step goes on in the reply's completion; the song's busy
    // flag is set meanwhile, so the poll loop takes no new song up.
    void StartSearch();
    // Fills the result page and the candidate queue for query q, then runs
    // `then`; asks the search engine only when q or the keyword changed, and
    // otherwise runs `then` at once.
    void SearchResults(const std::string& q, std::function<void()> then);
    // A new song, not another try of the same one: the candidate index goes
    // back to 1, the retry flag is cleared, and the previous song's queue is
    // dropped unless `query` and the keyword are those it was made for.
    void newSong(const std::string& query);
    // Drops an engine query in flight (a song change, the stop command,
    // shutdown); its reply is never read and the busy flag clears.
    void cancel();
    bool querying() const { return m_pending.id != 0; }
    // The "next" button: try the next candidate.
    void NextResult();
    // Search the song again from the first candidate.
    void Research();
    // A page was rejected: the next poll tick takes the next candidate.
    void moveToNextCandidate();
    // The album song list of one lyrics site (its artist pages are "lyric.nsf"
    // documents): the entries go to the site list, or a pop-up says none. A
    // new list drops the one still being fetched.
    void AlbumSongList(const std::string& artist, const std::string& siteDomain);

    // The address an album song list asks the search engine.
    std::string albumQueryAddress(const std::string& artist, const std::string& siteDomain) const;

    // State shared with page processing.
    int candidateIndex() const { return m_candidateIndex; }
    void setCandidateIndex(int index) { m_candidateIndex = index; }
    bool retry() const { return m_retry; }
    void setRetry(bool retry) { m_retry = retry; }
    const std::string& resultPage() const { return m_resultPage; }
    const std::vector<std::string>& queue() const { return m_queue; }
    std::int16_t resultWeight() const { return m_resultWeight; }
    const std::string& requestAddress() const { return m_requestAddress; }
    FollowState& follow() { return m_follow; }
    int notFoundSongs() const { return m_notFoundSongs; }

private:
    // The engine query of one song, in flight.
    struct PendingQuery {
        FetchId id = 0;
        std::uint64_t song = 0;  // SongState::serial of the song it is for
        std::string query, keyword;
        std::function<void()> then;
    };

    // Steps after the queue is known: take the next acceptable candidate.
    void continueSearch();
    void onFirstReply(const std::string& page);
    void onFallbackReply(std::string page);
    // True when the reply belongs to the query in flight for the current song.
    bool replyIsCurrent() const;
    void keepResults(const std::string& page);
    void giveUp(const std::string& status);
    std::string firstKeyword() const;
    std::string engineAddress(const std::string& q, bool fallback) const;

    RetrievalHost& m_host;
    std::function<void()> m_processOffline;
    int m_candidateIndex = 1;
    bool m_retry = false;
    std::string m_resultPage;
    std::vector<std::string> m_queue;
    std::string m_lastQuery;
    std::string m_lastKeyword;
    bool m_asked = false;  // a query has been sent since start-up
    std::int16_t m_resultWeight = 0;
    std::string m_requestAddress;
    FollowState m_follow;
    int m_notFoundSongs = 0;
    PendingQuery m_pending;
    FetchId m_albumFetch = 0;
};

}  // namespace cb
