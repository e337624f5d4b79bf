/*
 * Drives the lyrics search for the current song through a chain of asynchronous host fetches.
 * StartSearch checks the leech limit, then SearchResults either reuses the kept queue or asks the
 * engine (a title-restricted query first, a looser fallback when that finds too little) and
 * keepResults turns the reply into the candidate queue. continueSearch then picks the first
 * acceptable candidate from m_candidateIndex on and starts its download or offline processing.
 * m_pending ties each reply to the song serial it was sent for, so a reply arriving after cancel
 * or a song change is dropped. NextResult, Research and moveToNextCandidate only move the index
 * and mark the handled title; they start nothing themselves.
 */
#include "retrieve/lyrics_search.h"

#include "base/strings.h"
#include "base/url_codec.h"
#include "retrieve/search_results.h"

namespace cb {

LyricsSearch::LyricsSearch(RetrievalHost& host, std::function<void()> processOffline)
    : m_host(host), m_processOffline(std::move(processOffline)) {}

// The first ";"-separated entry of the KeyWord option, or an empty string when splitting yields no
// entries.
std::string LyricsSearch::firstKeyword() const {
    const std::vector<std::string> keywords = split(m_host.options().KeyWord, ";");
    return keywords.empty() ? std::string() : keywords.front();
}

// Ends the search for this song: stops the download with `status`, reports no lyrics and no
// candidates left, and sends automation status 3 with empty lyrics.
void LyricsSearch::giveUp(const std::string& status) {
    m_host.StopDownload(status);
    m_host.noLyricsFound();
    m_host.candidatesLeft(false);
    m_host.automationStatus(3);
    m_host.automationLyrics("", false);
}

void LyricsSearch::StartSearch() {
    SongState& song = m_host.songState();
    m_host.searchStarted();

    // A zero minutes counter divides to infinity: the limit holds then too.
    const int pages = m_host.pagesDownloaded();
    // Both conditions must hold: 60 pages in 10 minutes gives 6 per minute, above 4, and stops; 60
    // pages in 20 minutes gives 3 and goes on; 40 pages never trip it, whatever the rate.
    if (pages > kLeechPageCount && pages / song.elapsedMinutes > kLeechPagesPerMinute) {
        giveUp("Slow down .. leech limit reached");
        return;
    }
    // The continuation runs at once when the queue is reused, otherwise from the reply's
    // completion.
    SearchResults(song.query, [this] { continueSearch(); });
}

void LyricsSearch::continueSearch() {
    const Options& options = m_host.options();
    const SongState& song = m_host.songState();
    // The index of the queue's last element; -1 for an empty queue, so every candidate index is
    // past it.
    const int last = static_cast<int>(m_queue.size()) - 1;
    // Past the end of the queue, or the host refuses another try: this song counts as not found.
    if (m_candidateIndex > last || !m_host.nextAllowed()) {
        ++m_notFoundSongs;
        giveUp(m_host.LangText(options.IsNetwork ? kTextQueueUsedUp : kTextQueueUsedUpOffline));
        return;
    }

    // Cleared first, so an empty address after the scan means no candidate was acceptable.
    m_requestAddress.clear();
    // The result page's document type declaration names the standards body;
    // element 0 is no result then.
    if (m_candidateIndex == 0 && !options.StandardsDomain.empty() &&
        containsNoCase(m_queue[0], options.StandardsDomain))
        m_candidateIndex = 1;

    // The last element is never taken: it holds the page's tail, not a result.
    const std::vector<std::string>& filters = m_host.siteFilters().list();
    // With AllowUnknown the first element in range is taken outright; otherwise an element must
    // contain, without regard to case, one non-empty site filter. m_candidateIndex itself is not
    // moved to the element taken.
    for (int i = m_candidateIndex; i < last; ++i) {
        const std::string& element = m_queue[static_cast<std::size_t>(i)];
        bool acceptable = options.AllowUnknown;
        for (std::size_t f = 0; !acceptable && f < filters.size(); ++f)
            acceptable = !filters[f].empty() && containsNoCase(element, filters[f]);
        if (acceptable) {
            m_requestAddress = element;
            break;
        }
    }

    m_host.candidateChosen();
    m_host.candidatesLeft(true);

    if (m_requestAddress.empty()) {
        if (options.AllowUnknown) {
            m_host.candidatesLeft(false);
            m_host.noLyricsFound();
            m_requestAddress = options.SearchEngine +
                               "search?q=" + replaceAll(song.query, " ", "+") +
                               "&hl=en&btnI=I'm+Feeling+Lucky&lr=";
        } else {
            const std::string keyword = firstKeyword();
            std::string status = m_host.LangText(kTextQueueUsedUp);
            // The keyword hint is added only for a keyword other than "lyrics".
            if (!equalsNoCase(keyword, "lyrics"))
                status +=
                    " (" + m_host.LangText(kTextKeywordHint, keyword) + " \"" + keyword + "\")";
            m_host.StopDownload(status);
            m_host.automationStatus(3);
            m_host.automationLyrics("", false);
            return;
        }
    }

    // Example: a queue of 4 has last = 3 and its tail at index 3, so from index 2 on, no result
    // element follows this one.
    if (m_candidateIndex >= last - 1) m_host.candidatesLeft(false);
    m_requestAddress = replaceAll(m_requestAddress, "++", "+");
    // Each new request address starts the follow counter again from 0.
    m_follow.counter = 0;
    // Offline, the address is not downloaded; without a processOffline callback nothing more
    // happens.
    if (!options.IsNetwork) {
        if (m_processOffline) m_processOffline();
    } else {
        m_host.StartDownload(m_requestAddress);
    }
}

// The first query asks for the escaped query and the keyword in the title; the fallback drops that
// restriction and turns the keyword "lyrics" into "+intitle:lyrics".
std::string LyricsSearch::engineAddress(const std::string& q, bool fallback) const {
    const std::string keyword = firstKeyword();
    const std::string escaped = replaceAll(QueryEscape(q), " ", "+");
    const std::string& engine = m_host.options().SearchEngine;
    if (!fallback)
        return engine + "pda/search?mrestrict=xhtml&q=allintitle%3A" + escaped + "+" + keyword +
               "&hl=en&lr=&num=5";
    const std::string keywordPart = equalsNoCase(keyword, "lyrics") ? "+intitle:lyrics" : keyword;
    return engine + "pda/search?mrestrict=xhtml&q=" + escaped + "+" + keywordPart +
           "&hl=en&lr=&num=5";
}

void LyricsSearch::SearchResults(const std::string& q, std::function<void()> then) {
    const std::string keyword = firstKeyword();
    // Cache hit: the same query and keyword, compared without regard to case, as the last kept
    // results; `then` runs synchronously.
    if (m_asked && equalsNoCase(q, m_lastQuery) && equalsNoCase(keyword, m_lastKeyword)) {
        if (then) then();
        return;
    }
    // Any older query is dropped first, so only one engine query is ever in flight.
    cancel();
    SongState& song = m_host.songState();
    song.busy = true;
    m_pending.song = song.serial;
    m_pending.query = q;
    m_pending.keyword = keyword;
    m_pending.then = std::move(then);
    m_pending.id = m_host.fetch(engineAddress(q, false), kResultPageLength, false,
                                [this](const std::string& page) { onFirstReply(page); });
}

bool LyricsSearch::replyIsCurrent() const {
    // A zero id means cancel or keepResults already cleared the query, so a late reply fails here
    // too.
    return m_pending.id != 0 && m_pending.song == m_host.songState().serial;
}

void LyricsSearch::onFirstReply(const std::string& page) {
    if (!replyIsCurrent()) return cancel();
    m_resultWeight = resultCount(page, 10, m_resultWeight);
    // Fewer than 3 pieces means fewer than two separators in the page. The pending query, its
    // `then` included, is kept for the fallback and only its id is replaced.
    if (containsNoCase(page, "did not match any documents") ||
        split(page, kResultSeparator).size() < 3) {
        m_pending.id =
            m_host.fetch(engineAddress(m_pending.query, true), kResultPageLength, true,
                         [this](std::string reply) { onFallbackReply(std::move(reply)); });
        return;
    }
    keepResults(page);
}

void LyricsSearch::onFallbackReply(std::string page) {
    if (!replyIsCurrent()) return cancel();
    // The prefix goes on before counting and keeping, so the cleaned page and queue start with it.
    page = std::string(kLastChancePrefix) + page;
    m_resultWeight = resultCount(page, 1, m_resultWeight);
    keepResults(page);
}

void LyricsSearch::keepResults(const std::string& page) {
    m_resultPage = cleanResultPage(page);
    m_queue = splitCandidates(m_resultPage);
    preferFilteredSites(m_queue, m_host.siteFilters().filterString());
    m_lastQuery = m_pending.query;
    m_lastKeyword = m_pending.keyword;
    m_asked = true;
    // `then` is moved out before m_pending is reset so it survives the reset, and busy is cleared
    // first so the continuation may start a new query.
    std::function<void()> then = std::move(m_pending.then);
    m_pending = PendingQuery{};
    m_host.songState().busy = false;
    if (then) then();
}

void LyricsSearch::cancel() {
    if (m_pending.id != 0) m_host.cancelFetch(m_pending.id);
    m_pending = PendingQuery{};
    m_host.songState().busy = false;
}

void LyricsSearch::newSong(const std::string& query) {
    // Index 1 is where every new song's scan starts; element 0 is reached only when the index is
    // set to 0 through setCandidateIndex.
    m_candidateIndex = 1;
    m_retry = false;
    if (!m_asked || !equalsNoCase(query, m_lastQuery) ||
        !equalsNoCase(firstKeyword(), m_lastKeyword)) {
        m_asked = false;
        m_queue.clear();
        m_resultPage.clear();
        m_lastQuery.clear();
        m_lastKeyword.clear();
    }
}

void LyricsSearch::NextResult() {
    if (m_host.onHold()) return;
    // Without a current page address the candidates start over from 1 instead of advancing.
    if (m_host.currentAddress().empty())
        m_candidateIndex = 1;
    else
        ++m_candidateIndex;
    m_retry = true;
    m_host.songState().handledTitle = kSearchMarker;
}

void LyricsSearch::Research() {
    if (m_host.onHold()) return;
    m_host.songState().handledTitle = kSearchMarker;
    m_retry = true;
    m_candidateIndex = 1;
}

void LyricsSearch::moveToNextCandidate() {
    ++m_candidateIndex;
    m_retry = true;
    m_host.songState().handledTitle = kSearchMarker;
}

std::string LyricsSearch::albumQueryAddress(const std::string& artist,
                                            const std::string& siteDomain) const {
    // The site domain goes into the address unescaped; only the artist is escaped, spaces as "+".
    return m_host.options().SearchEngine + "palm?q=site%3A" + siteDomain + "+" +
           replaceAll(QueryEscape(artist), " ", "+") +
           "+inurl%3Alyrics&hl=en&lr=&safe=off&c2coff=1&num=10";
}

void LyricsSearch::AlbumSongList(const std::string& artist, const std::string& siteDomain) {
    // A newer list cancels the older fetch, whichever of its two stages is running.
    if (m_albumFetch != 0) m_host.cancelFetch(m_albumFetch);
    m_albumFetch = 0;
    auto show = [this](const std::string& entries) {
        m_albumFetch = 0;
        if (entries.empty())
            m_host.PopUp(m_host.LangText(kTextNoLyricsFound), "", "i");
        else
            m_host.showSongList(entries);
    };
    // An empty domain shows the "no lyrics found" pop-up at once, with no fetch.
    if (siteDomain.empty()) return show({});
    m_albumFetch = m_host.fetch(albumQueryAddress(artist, siteDomain), kResultPageLength, false,
                                [this, artist, siteDomain, show](const std::string& results) {
                                    const std::string link = firstSiteLink(results, siteDomain);
                                    // Only a first site link containing "lyric.nsf" is followed;
                                    // any other link ends in the pop-up.
                                    if (!containsNoCase(link, "lyric.nsf")) return show({});
                                    // The second stage's id replaces the first's, so a later call
                                    // cancels the artist page fetch.
                                    m_albumFetch = m_host.fetch(
                                        link, kResultPageLength, false,
                                        [artist, siteDomain, show](const std::string& page) {
                                            show(albumSongEntries(page, siteDomain, artist));
                                        });
                                });
}

}  // namespace cb
