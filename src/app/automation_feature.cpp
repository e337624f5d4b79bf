/*
 * AutomationFeature joins the App to the interface other programs drive. It publishes that
 * interface on the session bus and reports the song road's progress and results outward. It also
 * carries incoming commands (window moves, titles, karaoke, account) into the App. A title handed
 * in by a command is remembered, stripped of play-state markers, so that karaoke sent with it
 * waits until that song's road ends and is imported then. Each newly handed title drops any
 * karaoke still waiting for the previous one.
 */
#include "app/automation_feature.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "base/lyrics_file.h"
#include "base/strings.h"
#include "detect/player_captions.h"
#include "karaoke/karaoke_import.h"
#include "karaoke/lrc_reader.h"

namespace cb {

namespace {

// Numbers of the language file's texts, passed to LangText.
constexpr int kTextPostingButton = 271;
constexpr int kTextAccountStored = 273;
constexpr int kTextReplaceAccount = 274;

}  // namespace

void AutomationFeature::publish() {
    // Without a bus, or once published, nothing is done; a failed publish is only logged, never
    // shown to the user.
    if (!m_bus || m_automation.published()) return;
    if (!m_automation.publish(*m_bus))
        m_app.verbose(
            "automation: not offered on the session bus (no bus, or another copy has the name)");
}

void AutomationFeature::withdraw() { m_automation.withdraw(); }

void AutomationFeature::downloadStarted() {
    m_automation.lyricsStatus(LyricsStatus::DownloadingLyrics);
}

void AutomationFeature::roadStatus(int status) {
    // Only values within Searching..Done are passed on; anything outside that range is dropped
    // without a word.
    if (status >= static_cast<int>(LyricsStatus::Searching) &&
        status <= static_cast<int>(LyricsStatus::Done))
        m_automation.lyricsStatus(static_cast<LyricsStatus>(status));
}

void AutomationFeature::roadEnded(const std::string& lyrics, bool filtered) {
    m_automation.lyricsReceived(lyrics, filtered);
    const SongState& song = m_app.pollLoop().state();
    // A cache hit's source is its footer's; a download's, the page's address.
    std::string source;
    // Empty lyrics leave the source empty; an empty page address (a cache hit) falls back to the
    // footer of the shown text.
    if (!lyrics.empty()) {
        source = m_app.road().currentAddress();
        if (source.empty()) source = GetLyricsSource(m_app.lyricsText());
    }
    m_automation.songShown(song.artist, song.song, lyrics, source);
    if (!m_waitingKaraoke) return;
    // The karaoke a command brought with a new title belongs to that song
    // only; another song's road ending first leaves it waiting.
    if (equalsNoCase(song.handledTitle, m_handedTitle)) {
        // The karaoke is moved out and the slot cleared before importing, so it is imported once
        // only.
        const std::string karaoke = std::move(*m_waitingKaraoke);
        m_waitingKaraoke.reset();
        m_app.karaoke().importText(karaoke, true);
    }
}

void AutomationFeature::lineSung(const std::string& text, int row) {
    m_automation.lineSung(text, row);
}

std::string AutomationFeature::clientId() const { return m_app.options().AutomationClientId; }

bool AutomationFeature::waitingForAnswer() const { return m_app.modal(); }

void AutomationFeature::hideWindow() { m_app.window().hideWindow(); }
void AutomationFeature::showWindow() { m_app.window().showWindow(); }
void AutomationFeature::minimizeWindow() { m_app.window().minimizeWindow(); }
void AutomationFeature::restoreWindow() { m_app.window().restoreWindow(); }
void AutomationFeature::bringToFront() { m_app.window().bringToFront(); }

void AutomationFeature::showInvalidCall() {
    m_app.MsgBoxX("invalid call", messageStyle(MessageButtons::Ok, MessageIcon::None));
}

void AutomationFeature::requestClose() {
    // Judged as the user's own close: minimise-on-close may keep the program.
    if (m_app.queryUnload(true)) m_app.window().postCloseRequest();
}

bool AutomationFeature::nextResultAvailable() const {
    // A missing command counts as unavailable; one with no enabled test counts as always
    // available.
    const Command* next = m_app.commands().find(CommandPlace::Button, "next");
    return next && (!next->enabled || next->enabled());
}

void AutomationFeature::nextResult() { m_app.commands().run(CommandPlace::Button, "next"); }

void AutomationFeature::setTrayMode(bool toTray) {
    m_app.options().MinimizeToTray = toTray;
    m_app.MakeTray(toTray);
    // Written to settings.txt at once, unless the settings are read-only.
    m_app.SaveOptions();
}

std::string AutomationFeature::songTitleBox() const { return m_app.window().songTitle(); }

void AutomationFeature::setSongTitleBox(const std::string& text) {
    m_app.window().setSongTitle(text);
}

void AutomationFeature::findTitle(const std::string& title) {
    // A plain title lookup clears forceSearch first; a handed title (takeHandedTitle) leaves it as
    // it is.
    m_app.pollLoop().state().forceSearch = false;
    searchFor(title);
}

void AutomationFeature::takeHandedTitle(const std::string& title) {
    // Markers are stripped so the later comparison with handledTitle in roadEnded matches the
    // title the poll loop records.
    m_handedTitle = stripPlayStateMarkers(title);
    m_waitingKaraoke.reset();
    m_app.verbose("command: title \"" + m_handedTitle + "\"");
    searchFor(m_handedTitle);
}

void AutomationFeature::searchFor(const std::string& title) {
    m_app.window().setSongTitle(title);
    m_app.onSongTitleEntered(title);
    // The song already shown is taken up again, so whoever asked hears how
    // it ends (from the cache, when it is there).
    SongState& song = m_app.pollLoop().state();
    // The comparison ignores case; when the titles differ, onSongTitleEntered alone decides what
    // happens.
    if (equalsNoCase(song.currentTitle, song.handledTitle)) song.handledTitle = kSearchMarker;
}

bool AutomationFeature::isKaraokeText(std::string_view text) const {
    // Karaoke is a text the KAR import plan accepts, or LRC with at least one time stamp and no
    // "karaoke:" tag.
    if (planKarImport(text, "").accepted) return true;
    return !containsNoCase(text, "karaoke:") && !parseLrc(text).stamps.empty();
}

void AutomationFeature::importKaraoke(const std::string& text, bool forHandedTitle) {
    // Karaoke for a handed title waits for that song's road to end; any other karaoke is imported
    // at once, interactively.
    if (forHandedTitle) {
        m_waitingKaraoke = text;
        return;
    }
    m_app.karaoke().importText(text, true);
}

bool AutomationFeature::accountStored() const {
    // The anonymous account every copy starts with is no account of the user's.
    const Options& options = m_app.options();
    // Both a login and a password are needed, and a login of "anonymous" in any letter case never
    // counts.
    return !options.Login.empty() && !options.Password.empty() &&
           !equalsNoCase(options.Login, "anonymous");
}

bool AutomationFeature::confirmAccountReplacement() {
    // Only Yes confirms; any other answer, a closed box included, counts as a refusal.
    return m_app.MsgBoxX(m_app.LangText(kTextReplaceAccount),
                         messageStyle(MessageButtons::YesNo, MessageIcon::Question)) ==
           static_cast<int>(MessageAnswer::Yes);
}

void AutomationFeature::storeAccount(const std::string& login, const std::string& password) {
    Options& options = m_app.options();
    options.Login = login;
    options.Password = password;
    m_app.SaveOptions();
    m_app.verbose("command: account \"" + login + "\" stored");
    m_app.PopUp(replaceAll(m_app.LangText(kTextAccountStored), "/", "/ "), "", "i");
}

void AutomationFeature::showPostingAccount(const std::string& login) {
    // With login "ann", the "postone" button's tip reads text 271 followed by " [ann]".
    m_app.window().setButtonToolTip("postone",
                                    m_app.LangText(kTextPostingButton) + " [" + login + "]");
}

}  // namespace cb
