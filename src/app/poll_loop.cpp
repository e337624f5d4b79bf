/*
 * Runs each poll tick. It picks the title to consider from a pending title, the batch list or the
 * player. When that title is a new song, it closes the previous song and looks for lyrics in the
 * cache, then the lyrics API, then the search engine. m_state carries the titles between ticks,
 * and handledTitle makes each title taken up once until it changes.
 */
#include "app/poll_loop.h"

#include "app/app.h"
#include "base/strings.h"
#include "detect/title_normalisation.h"

namespace cb {

PollLoop::PollLoop(App& app, PlayerSource& player) : m_app(app), m_player(player) {}

void PollLoop::onPollTick() {
    // Each tick adds its interval in minutes; a 30000 ms interval, for example, adds 0.5.
    m_state.elapsedMinutes += kPollIntervalMs / 60000.0;
    m_app.setFromCache(false);
    m_app.restartBarHiding();

    const std::string& batch = m_app.road().batchList();
    if (!m_state.pendingTitle.empty()) {
        // Only the part before the first '|' is the title; with no '|' the whole string is taken.
        m_state.currentTitle = m_state.pendingTitle.substr(0, m_state.pendingTitle.find('|'));
    } else if (!batch.empty()) {
        // A batch download takes its titles up in turn; each song's end
        // (BatchNext) removes its title, so the next tick finds the next one.
        m_state.currentTitle = batch.substr(0, batch.find('|'));
    } else {
        m_state.previousPlayerTitle = m_state.playerTitle;
        m_status = m_player.query();
        Player(m_status.playerId, m_status.playerName);
        // The karaoke clock follows the player's position.
        m_app.karaoke().playerSeen(m_status, equalsNoCase(m_status.songText, m_state.handledTitle));
        m_state.playerTitle = m_status.songText;
        // renameOnChange runs before currentTitle takes the new player title, because it needs the
        // old currentTitle together with previousPlayerTitle.
        if (!equalsNoCase(m_state.playerTitle, m_state.previousPlayerTitle)) {
            renameOnChange();
            m_state.currentTitle = m_state.playerTitle;
        }
    }
    if (!isNewSong()) return;
    closePreviousSong();
    takeUpNewSong();
}

bool PollLoop::isNewSong() const {
    const std::string& title = m_state.currentTitle;
    // Blank titles, the song already handled (in any case), titles holding "http" or "Buffer:",
    // titles with the fixed prefix below and any title while busy do not count as new songs.
    return !trimSpaces(title).empty() && !equalsNoCase(title, m_state.handledTitle) &&
           !containsNoCase(title, "http") && !containsNoCase(title, "Buffer:") &&
           !startsWithNoCase(title, "Winamp") && !m_state.busy;
}

void PollLoop::closePreviousSong() {
    ++m_state.playerChanges;
    m_app.closeDownload();
    m_app.window().layoutWindow();
    m_app.restartKaraokeClock();
    m_app.karaoke().songChanged();
    m_app.setButtonEnabled("next", true);
    m_app.window().setProgress(0);
}

void PollLoop::takeUpNewSong() {
    const Options& options = m_app.options();
    LyricsSearch& search = m_app.retrieval().search;
    // A rejected page, "next" or "reload" marked this same song for another
    // try: it keeps its candidate index and skips the cache once.
    const bool retry = search.retry() && equalsNoCase(m_state.currentTitle, m_songTitle);
    // retry was worked out above, before m_songTitle is overwritten, because it compares against
    // the previous song's title.
    ++m_state.serial;
    m_state.handledTitle = m_state.currentTitle;
    m_songTitle = m_state.currentTitle;
    MainWindowView& view = m_app.window();
    view.setStatusPicture(StatusPanel::FromCache, "fresh");
    view.setStatusToolTip(StatusPanel::FromCache, m_app.LangText(193));
    view.setStatusPicture(StatusPanel::Cleaned, "");

    DividedTitle divided = DivideTitle(
        CleanWinampTitle(m_state.currentTitle, options.RemoveBrackets), options.FilterDigits);
    m_state.artist = divided.artist;
    m_state.song = divided.song;
    m_state.key = SongKey{divided.fileArtist, divided.fileSong};
    m_state.query = CreateQuery(m_state.artist, m_state.song, options.Ignored);
    if (retry)
        search.setRetry(false);
    else
        search.newSong(m_state.query);
    view.setSongTitle(m_state.artist.empty() ? m_state.song
                                             : m_state.artist + " - " + m_state.song);
    m_state.cachePath = m_app.cache().SongFileName(m_state.key, "txt");
    m_app.verbose("song: \"" + m_state.currentTitle + "\" -> artist \"" + m_state.artist +
                  "\", song \"" + m_state.song + "\"");

    // A forced search or a retry skips the cache. A hit shows the cached page and ends here; a
    // stale entry or a miss falls through to a fresh search.
    if (!m_state.forceSearch && !retry) {
        CachedLyrics entry = m_app.cache().readEntry(m_state.key, m_app.clock().now());
        if (entry.lookup == CacheLookup::Hit) {
            m_app.verbose("cache hit: " + entry.path);
            m_state.cacheDate = entry.date;
            m_app.processCachedPage(entry);
            m_state.forceSearch = false;
            return;
        }
        m_app.verbose(entry.lookup == CacheLookup::Stale ? "cache entry stale: " + entry.path
                                                         : "cache miss: " + m_state.cachePath);
    }
    // forceSearch is cleared on both paths, so it applies to this song only.
    m_state.forceSearch = false;
    m_app.Say(m_app.LangText(194));
    m_app.lyricsView().setLyricsText("");
    m_app.setLyricsTextOnly("");
    // The lyrics API first; the engine when it is off or finds nothing.
    if (m_app.lyricsApi().lookUp(retry)) return;
    m_app.StartSearch();
}

void PollLoop::renameOnChange() {
    const Options& options = m_app.options();
    const std::string previous =
        CleanWinampTitle(m_state.previousPlayerTitle, options.RemoveBrackets);
    const std::string current = CleanWinampTitle(m_state.currentTitle, options.RemoveBrackets);
    // Only a typed title that found lyrics differs here; nothing to keep otherwise.
    if (previous.empty() || equalsNoCase(previous, current) || m_app.lyricsText().empty()) return;
    // The poll timer stops and the window is disabled while the question may be showing, so no
    // tick takes up a song in the meantime.
    Freeze(true);
    bool store = options.AutoReSave;
    if (!store)
        store = m_app.messageBox(m_app.LangText(188), MessageButtons::YesNo,
                                 MessageIcon::Question) == MessageAnswer::Yes;
    if (store) {
        // The lyrics are stored under the key of the previous player title, so that title finds
        // them in the cache.
        DividedTitle divided = DivideTitle(previous, options.FilterDigits);
        m_app.cache().storeLyrics(SongKey{divided.fileArtist, divided.fileSong},
                                  m_app.lyricsText());
    }
    Freeze(false);
}

void PollLoop::takeTypedTitle(const std::string& title) {
    m_state.currentTitle = title;
    // Read the player again so that the next tick sees no player change.
    m_status = m_player.query();
    m_state.playerTitle = m_status.songText;
    m_app.setCandidateIndex(1);
}

void PollLoop::Freeze(bool on) {
    if (on)
        m_app.timers().stop(TimerId::Timer1);
    else
        m_app.timers().start(TimerId::Timer1, kPollIntervalMs);
    m_app.window().setWindowEnabled(!on);
}

void PollLoop::Player(const std::string& id, const std::string& displayName) {
    // Only a change of player, compared ignoring case, updates the view; the id "none" stands for
    // no player.
    if (equalsNoCase(id, m_recordedPlayer)) return;
    m_recordedPlayer = id;
    MainWindowView& view = m_app.window();
    if (id != "none") {
        view.setButtonEnabled("karaoke", true);
        view.setStatusPicture(StatusPanel::Player, id);
        view.setStatusToolTip(StatusPanel::Player,
                              m_app.LangText(176, displayName.empty() ? id : displayName));
        m_app.verbose("player found: " + id +
                      (displayName.empty() ? "" : " (" + displayName + ")"));
    } else {
        view.setStatusPicture(StatusPanel::Player, "");
        view.setStatusToolTip(StatusPanel::Player, m_app.LangText(106));
        m_app.verbose("player lost");
    }
}

}  // namespace cb
