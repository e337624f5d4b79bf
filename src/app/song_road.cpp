/*
 * Hosts the search and page downloader for the App, passing their status, lyrics and dialogs on to
 * App's windows, song state, cache and automation. Generic fetches go through the HTTP client with
 * a fresh random user agent and stay in m_fetches until they complete. Page downloads are stamped
 * with the song serial when they start, so downloadFinished drops pages that arrive after a song
 * change. Pages that arrive in time go on to the retrieval's page processor.
 */
#include "app/song_road.h"

#include <cmath>
#include <memory>

#include "app/app.h"
#include "app/dialogs.h"
#include "base/files.h"
#include "base/lyrics_file.h"
#include "retrieve/http_parsing.h"

namespace cb {

// Copies only the network and proxy fields; the caller sets the length limit and cookies.
HttpOptions httpOptionsFrom(const Options& options, std::string userAgent) {
    HttpOptions http;
    http.isNetwork = options.IsNetwork;
    http.userAgent = std::move(userAgent);
    http.useProxy = options.UseProxy;
    http.proxyServer = options.ProxyServer;
    http.proxyPort = options.ProxyPort;
    http.proxyUserName = options.ProxyUserName;
    http.proxyPassword = options.ProxyPassword;
    return http;
}

// The downloader and retrieval get *this as host while the later members (m_fetches through
// m_batchList) are not yet constructed, since members initialise in declaration order.
SongRoad::SongRoad(App& app, Socket& socket, Clock& clock, HttpClient& http, const Options& options)
    : m_app(app),
      m_clock(clock),
      m_http(http),
      m_options(options),
      m_downloader(socket, clock, *this, options),
      m_retrieval(*this) {}

// Because the set is cleared after cancelling, a later cancelFetch for any of these ids does
// nothing.
void SongRoad::cancelAllFetches() {
    for (FetchId id : m_fetches) m_http.cancel(id);
    m_fetches.clear();
}

void SongRoad::resetSong() {
    forgetAddress();
    m_retrieval.search.setCandidateIndex(0);
}

void SongRoad::startBatch(const std::string& titleList) {
    m_batchList = titleList;
    // The file is emptied up front because appendBatchFile only ever adds to what is already
    // there.
    writeFileAtomically(programFolder() + "/lyrics.txt", "");
}

FetchId SongRoad::fetch(const std::string& address, std::size_t maxLength, bool allowCookies,
                        FetchDone done) {
    // Each fetch draws a new user agent from the clock's random value.
    HttpOptions http = httpOptionsFrom(m_options, RndUserAgent(m_clock.random()));
    http.maxLength = maxLength;
    http.withCookies = allowCookies;
    m_app.verbose("fetch: " + address);
    // The id is known only once get() returns; the completion never runs before.
    auto id = std::make_shared<FetchId>(0);
    *id = m_http.get(address, http, [this, id, done = std::move(done)](std::string body) {
        // A completed fetch leaves the set first, so cancelFetch or cancelAllFetches no longer
        // reaches the client for it.
        m_fetches.erase(*id);
        if (done) done(std::move(body));
    });
    m_fetches.insert(*id);
    return *id;
}

void SongRoad::cancelFetch(FetchId id) {
    // Only ids still in flight are cancelled; an unknown or finished id is ignored, and erasing
    // first means one id is never cancelled twice.
    if (m_fetches.erase(id) != 0) m_http.cancel(id);
}

void SongRoad::StartDownload(const std::string& address) {
    // The serial is stamped before the download starts, so downloadFinished can tell whether the
    // song changed meanwhile.
    m_downloadSong = songState().serial;
    m_currentAddress = address;
    m_app.verbose("download: " + address);
    m_downloader.StartDownload(address);
}

std::string SongRoad::LangText(int number, std::string_view p1, std::string_view p2,
                               std::string_view p3) const {
    return m_app.LangText(number, p1, p2, p3);
}

void SongRoad::Say(const std::string& text) { m_app.Say(text); }
void SongRoad::SayTemp(const std::string& text) { m_app.SayTemp(text); }
void SongRoad::PopUp(const std::string& text, const std::string& link, const std::string& kind) {
    m_app.PopUp(text, link, kind);
}

// The search's outcome as the main window shows it.
void SongRoad::searchStarted() { m_app.setButtonEnabled("lock", false); }
void SongRoad::candidateChosen() { m_app.window().setStatusPicture(StatusPanel::Cleaned, ""); }
void SongRoad::candidatesLeft(bool left) { m_app.setButtonEnabled("next", left); }
// Reads the enabled state of the "next" button, which candidatesLeft sets.
bool SongRoad::nextAllowed() const { return m_app.buttonEnabled("next"); }
void SongRoad::noLyricsFound() {
    m_app.window().setStatusToolTip(StatusPanel::Cleaned, LangText(kTextNoLyricsFound));
}
void SongRoad::lyricsCleaned(const std::string& filterName) {
    MainWindowView& window = m_app.window();
    // An empty filter name shows the raw picture with the no-lyrics tooltip; a name shows the
    // correct picture and a tooltip naming the filter.
    window.setStatusPicture(StatusPanel::Cleaned, filterName.empty() ? "raw" : "correct");
    window.setStatusToolTip(StatusPanel::Cleaned, filterName.empty()
                                                      ? LangText(kTextNoLyricsFound)
                                                      : LangText(kTextFilterUsed, filterName));
}
void SongRoad::filterCutAvailable() { m_app.window().setMenuEnabled("Filter", true); }

void SongRoad::setSongTitleField(const std::string& text) { m_app.window().setSongTitle(text); }
MessageAnswer SongRoad::messageBox(const std::string& text, MessageButtons buttons,
                                   MessageIcon icon) {
    // The App's numeric answer is cast straight to MessageAnswer, so both must use the same
    // values.
    return static_cast<MessageAnswer>(m_app.MsgBoxX(text, messageStyle(buttons, icon)));
}
void SongRoad::openInEditor(const std::string& path) { m_app.openInEditor(path); }

void SongRoad::setLyricsViewText(const std::string& text) {
    m_app.lyricsView().setLyricsText(text);
}
void SongRoad::selectLyrics(std::size_t start, std::size_t length) {
    m_app.lyricsView().selectLyrics(start, length);
}
void SongRoad::setLyricsText(const std::string& text) { m_app.setLyricsTextOnly(text); }
void SongRoad::showLyrics(const std::string& text) { m_app.showLyrics(text); }
void SongRoad::showCachedLyrics(const std::string& text) { m_app.showCachedLyrics(text); }
void SongRoad::exportCurrentLyrics() { m_app.community().publishCurrentLyrics(); }
void SongRoad::automationStatus(int status) { m_app.automation().roadStatus(status); }
void SongRoad::automationLyrics(const std::string& lyrics, bool filtered) {
    // Automation is told first, then App's own end-of-road handling runs.
    m_app.automation().roadEnded(lyrics, filtered);
    m_app.lyricsRoadEnded(lyrics);
}

SongState& SongRoad::songState() { return m_app.pollLoop().state(); }
const SiteFilters& SongRoad::siteFilters() const { return m_app.siteFilters(); }
const std::string& SongRoad::programFolder() const { return m_app.programFolder(); }

SavedLyrics SongRoad::saveLyrics(const std::string& text) {
    const CacheWrite write = m_app.cache().saveDownloaded(songState().key, text);
    return SavedLyrics{write.path, write.locked, write.failed, write.text};
}

bool SongRoad::lyricsLocked() { return m_app.cache().isLocked(songState().key); }

std::string SongRoad::lockedLyricsText() {
    // An unlocked song gives an empty string rather than its cache file's text.
    if (!lyricsLocked()) return {};
    return decodeCacheText(getPhile(m_app.cache().SongFileName(songState().key, "txt")));
}

void SongRoad::appendBatchFile(const std::string& text) {
    const std::string path = programFolder() + "/lyrics.txt";
    // The whole file is read and rewritten with the text appended, so each call costs the file's
    // full size.
    writeFileAtomically(path, getPhile(path) + text);
}

void SongRoad::setDownloadProgress(double value) {
    // The first hundredth shows that a connection is being made.
    m_app.window().setProgress(value > 0 && value < 1 ? 1 : static_cast<int>(std::lround(value)));
}

void SongRoad::downloadConnected() {
    m_app.window().setButtonEnabled("lock", false);
    m_app.automation().downloadStarted();
}

void SongRoad::progressDot() {
    LyricsTextView& view = m_app.lyricsView();
    view.setLyricsText(view.lyricsText() + ".");
}

void SongRoad::downloadFinished(const DownloadResult& result) {
    // A page that was asked for another song than the current one is never
    // processed or saved.
    if (m_downloadSong != songState().serial) {
        m_app.verbose("dropped: " + result.address + " (asked for another song)");
        return;
    }
    switch (result.outcome) {
        case DownloadOutcome::Page:
            m_currentAddress = result.address;
            m_app.verbose("page: " + result.address + " (" + std::to_string(result.body.size()) +
                          " bytes)");
            m_retrieval.pages.ProcessPage(
                DownloadedPage{result.address, result.body, result.contentType});
            break;
        case DownloadOutcome::Stopped:
        // A stopped or replaced download ends silently, with no logging and no move to another
        // candidate.
        case DownloadOutcome::Replaced:
            break;
        default:
            m_app.verbose("download failed: " + result.address + " (" + result.reason + ")");
            // The socket-error rule: with results to fall back on, the next tick takes the next
            // one.
            if (m_retrieval.search.resultPage().size() > 10)
                m_retrieval.search.moveToNextCandidate();
            break;
    }
}

}  // namespace cb
