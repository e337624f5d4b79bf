/*
 * Joins the karaoke player to the app and its views. It names the song's karaoke and timed-lyrics
 * files from the cache, loads them into the player along with the lyrics on screen, fills the
 * karaoke list and line, and turns what the player reports at a song change into questions,
 * pop-ups, saves or posts. One timer, Timer3, drives the player's tick; scheduleClock picks each
 * next wait from the player's state and is called again after every tick, load, player sighting,
 * adjustment and recording toggle. Imports take either a text holding "karaoke:" or timed lyrics,
 * which are matched to the lyric lines and written as the song's karaoke file.
 */
#include "app/karaoke_feature.h"

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/dialogs.h"
#include "base/files.h"
#include "base/strings.h"
#include "karaoke/karaoke_files.h"
#include "karaoke/karaoke_index.h"
#include "karaoke/karaoke_line_output.h"
#include "karaoke/karaoke_load.h"
#include "karaoke/kas_file.h"
#include "karaoke/lrc_import.h"
#include "karaoke/lrc_reader.h"
#include "platform/clock.h"
#include "platform/view.h"

namespace cb {

namespace {

// Numbers of language texts, passed to LangText.
constexpr int kTextRecordingOn = 225;
constexpr int kTextRecordingHowTo = 226;
constexpr int kTextNothingToRecord = 227;
constexpr int kTextRecordingOff = 228;
constexpr int kTextNoKaraokeToDelete = 216;
constexpr int kTextTimedLyricsUnmatched = 281;
constexpr int kTextTimedLyricsImported = 282;
// Wait before Timer2 fires once recording is switched off.
constexpr int kHidePopupMs = 100;
// The clock wakes when the next line falls due rather than every 50 ms; while
// recording it ticks as designed (the status shows the time), and it looks in
// at least once a second.
constexpr int kRecordingTickMs = kKaraokeTickMs;
constexpr int kLongestWaitMs = 1000;
// Help pages, appended to the ServiceRoot option to make pop-up links.
constexpr const char* kRecordingHelpPage =
    "cantabox/faq/faq.php?display=faq&faqnr=4&catnr=1&prog=1&lang=en";
constexpr const char* kKaraokeHelpPage = "cantabox/faq/faq1.php?faqnr=7";

}  // namespace

KaraokeFeature::KaraokeFeature(App& app, const Views& views, Clock& clock)
    : m_app(app),
      m_window(views.window),
      m_line(views.karaokeLine),
      m_list(views.karaokeList),
      m_clock(clock),
      m_player(*this) {}

// All player times are given in these seconds.
double KaraokeFeature::now() const { return m_clock.steadySeconds(); }

std::string KaraokeFeature::text(const KaraokeText& t) const {
    return m_app.LangText(t.number, t.p1, t.p2, t.p3);
}

// True only when the user answers Yes.
bool KaraokeFeature::askYesNo(const KaraokeText& question) {
    return m_app.MsgBoxX(text(question),
                         messageStyle(MessageButtons::YesNo, MessageIcon::Question)) ==
           static_cast<int>(MessageAnswer::Yes);
}

// Both paths are empty when the song has neither artist nor title, and callers test an empty
// karaoke path to mean there is no song. Otherwise both names come from the same key, with
// extensions "kas" and "lrc".
KaraokeSongFiles KaraokeFeature::songFiles() {
    const SongKey& key = m_app.pollLoop().state().key;
    if (key.artist.empty() && key.song.empty()) return {};
    return KaraokeSongFiles{m_app.cache().SongFileName(key, "kas"),
                            m_app.cache().SongFileName(key, "lrc")};
}

void KaraokeFeature::loadIndex() {
    const std::string path = m_app.programFolder() + "/" + kIndexFileName;
    m_index = loadKaraokeIndex(path);
}

void KaraokeFeature::reportOldIndex() {
    const std::string path = m_app.programFolder() + "/" + kIndexFileName;
    const bool exists = fileExists(path);
    // A missing index counts as zero days old; indexAgeWarning decides from that flag whether to
    // warn.
    const int days = exists ? Oldness(path, m_clock.now()) : 0;
    if (auto warning = indexAgeWarning(exists, days, m_app.options().KarAlerts)) {
        m_app.PopUp(text(*warning), "", "i");
        m_app.startKaraokeIndexUpdate();
        m_window.setMenuVisible("updateindex", true);
    }
}

bool KaraokeFeature::visualiserOn() const {
    return m_app.options().MilkDrop && m_app.visualiserAvailable();
}

void KaraokeFeature::onClockTick() {
    m_player.setLead(m_app.options().MilkDropNudge);
    m_player.tick(now(), visualiserOn());
    scheduleClock();
}

void KaraokeFeature::scheduleClock() {
    // While Timer3 is stopped, nothing restarts it, so calls made during start-up have no effect.
    if (!m_app.timers().isRunning(TimerId::Timer3)) return;  // off until start-up ends
    // Example: a line due in 0.2304 s gives ceil(230.4) + 1 = 232 ms; one due in 5 s gives 5001,
    // cut to 1000. With nothing due the wait stays 1000 ms, and while recording it is
    // kRecordingTickMs.
    int wait = kLongestWaitMs;
    if (m_player.karaokeMode()) {
        wait = kRecordingTickMs;
    } else if (const std::optional<double> due = m_player.secondsUntilDue(now(), visualiserOn())) {
        // One millisecond late rather than a hair early, which would find nothing due.
        wait = std::min(kLongestWaitMs, static_cast<int>(std::ceil(*due * 1000)) + 1);
    }
    m_app.timers().start(TimerId::Timer3, wait);
}

void KaraokeFeature::playerSeen(const PlayerStatus& status, bool sameSong) {
    // Player reports without a position, or with playback stopped, do not move the player's
    // timing.
    if (!status.positionMs || status.state == PlaybackState::Stopped) return;
    m_player.anchorToPlayer(*status.positionMs, now(), sameSong);
    scheduleClock();
}

void KaraokeFeature::songChanged() {
    const SongState& song = m_app.pollLoop().state();
    // A recording ends with the list at its first line.
    if (m_player.karaokeMode() && m_player.lines().count() > 0) m_list.selectKaraokeRow(0, 0);
    const std::string title = song.artist.empty() ? song.song : song.artist + " - " + song.song;
    // Read before the player is told of the change, and later passed to the post of a played
    // karaoke.
    const std::string endingKaraokePath = songFiles().karaoke;
    const SongEnd end =
        m_player.songChanged(SongEndContext{title, m_app.options().ServiceRoot}, now());

    const PlayedKaraokeEnd& played = end.played;
    switch (played.action) {
        case PlayedKaraokeAction::OfferShiftedSave:
            // The after-saving message appears only when the answer is Yes, the save succeeds and
            // there is such a message.
            if (askYesNo(played.message) && saveShiftedKaraoke(played) && played.afterSaving)
                m_app.MsgBoxX(text(*played.afterSaving),
                              messageStyle(MessageButtons::Ok, MessageIcon::Information));
            break;
        case PlayedKaraokeAction::ReportNotPosted:
            m_app.PopUp(text(played.message), m_app.options().ServiceRoot + kKaraokeHelpPage, "e");
            break;
        case PlayedKaraokeAction::PostWithCheck:
            m_app.community().postPlayedKaraoke(played.karaokeFile, endingKaraokePath, song.artist,
                                                song.song);
            break;
        case PlayedKaraokeAction::None:
            break;
    }
    // The adjuster goes back to zero at every song change.
    m_list.setAdjusterValue(0);

    const RecordingEnd& recording = end.recording;
    if (recording.finished) {
        // A recording is kept only when a save was offered, the answer was Yes and the save
        // succeeded; in every other case the not-saved text is shown. Then recording mode ends and
        // the karaoke line follows the KarLineOn option again.
        bool saved = false;
        if (recording.offered && askYesNo(recording.question))
            saved = saveRecording(recording, m_app.options().SaveLRC);
        if (!saved) m_app.Say(text(recording.notSaved));
        m_list.setRecordingMode(false);
        m_line.showKaraokeLine(m_app.options().KarLineOn);
    }
}

void KaraokeFeature::lyricsShown() {
    // The load runs on every call; the steps below run once per song serial.
    load();
    const SongState& song = m_app.pollLoop().state();
    if (song.serial == m_checkedSong) return;
    m_checkedSong = song.serial;
    // A timed-lyrics file beside the playing file is tried only when no karaoke is loaded.
    if (!m_player.karaokeLoaded()) importTimedLyricsBesideTheSong();
    const bool local =
        !m_player.songFiles().karaoke.empty() && fileExists(m_player.songFiles().karaoke);
    const Options& options = m_app.options();
    const KaraokeAvailability availability = CheckKaraokeIndex(
        m_index, song.artist, song.song, options.FilterDigits, local, options.KarAlerts);
    m_available = availability.available;
    if (availability.status) m_app.Say(text(*availability.status));
    showAvailability(local);
}

void KaraokeFeature::load() {
    const Options& options = m_app.options();
    const std::string viewText = m_app.lyricsView().lyricsText();
    KaraokeLoadInput input;
    input.files = songFiles();
    input.scrollingOn = options.ScrollingOn;
    input.viewText = viewText;
    input.lyricsText = m_app.lyricsText();
    input.filterDigits = options.FilterDigits;
    const KaraokeLoadOutcome outcome = KaraokeLoad(m_player, input);

    // The list is rebuilt from the player's lines after each load. The panel shows while karaoke
    // is loaded or recording is on, the adjuster only while karaoke is loaded.
    const KaraokeLines& lines = m_player.lines();
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(lines.count()));
    for (int row = 0; row < lines.count(); ++row) rows.push_back(lines.line(row));
    m_list.setKaraokeLines(rows);
    m_list.showKaraokePanel(outcome.loaded || m_player.karaokeMode());
    m_list.showAdjuster(outcome.loaded);
    m_window.setMenuVisible("ivoting", outcome.fileExists);
    showAvailability(outcome.fileExists);
    scheduleClock();
}

void KaraokeFeature::showAvailability(bool localFileExists) {
    const Options& options = m_app.options();
    const AvailabilityIndicator indicator = KaraokeAvailable(m_available, localFileExists);
    // No picture when the KBarAvailable option is off; the tool tip is blank when the indicator
    // names no text.
    m_window.setStatusPicture(StatusPanel::KaraokeAvailable,
                              options.KBarAvailable ? indicator.picture : std::string());
    m_window.setStatusToolTip(StatusPanel::KaraokeAvailable,
                              indicator.toolTipText ? m_app.LangText(*indicator.toolTipText) +
                                                          std::string(kAvailabilityShortcut)
                                                    : std::string());
    m_line.setKaraokeAlert(options.KarLineOn && indicator.alertVisible);
}

void KaraokeFeature::toggleRecording(bool pressed) {
    // Recording needs lyric rows to stamp; without them the list is put back out of recording mode
    // and nothing else changes.
    if (pressed && m_player.lines().lyricsRows() == 0) {
        m_list.setRecordingMode(false);
        m_app.Say(m_app.LangText(kTextNothingToRecord));
        return;
    }
    m_player.setKaraokeMode(pressed);
    m_list.setRecordingMode(pressed);
    m_list.showKaraokePanel(pressed || m_player.karaokeLoaded());
    if (pressed) {
        m_app.Say(m_app.LangText(kTextRecordingOn));
        m_app.PopUp(m_app.LangText(kTextRecordingHowTo),
                    m_app.options().ServiceRoot + kRecordingHelpPage, "u");
        // Nothing selected: the first Down selects, and stamps, the first line. (A list
        // taking the focus selects its first row, so the focus comes first.)
        m_list.focusKaraokeList();
        m_list.selectKaraokeRow(-1, 0);
    } else {
        m_app.Say(m_app.LangText(kTextRecordingOff));
        m_app.timers().start(TimerId::Timer2, kHidePopupMs);
    }
    // Shown while recording and hidden when it stops, whatever KarLineOn says; songChanged sets it
    // back from the option.
    m_line.showKaraokeLine(pressed);
    scheduleClock();
}

void KaraokeFeature::deleteKaraoke() {
    const std::string path = songFiles().karaoke;
    // Covers both an unknown song and a file already gone.
    if (path.empty() || !fileExists(path)) {
        m_app.MsgBoxX(m_app.LangText(kTextNoKaraokeToDelete),
                      messageStyle(MessageButtons::Ok, MessageIcon::Information));
        return;
    }
    removeFile(path);
    m_available = false;
    load();
}

void KaraokeFeature::toggleScrolling() {
    Options& options = m_app.options();
    options.ScrollingOn = !options.ScrollingOn;
    m_window.setMenuChecked("scrolling", options.ScrollingOn);
    load();
}

void KaraokeFeature::setLineAlignment(int alignment) { m_line.setKaraokeLineAlignment(alignment); }

void KaraokeFeature::onListKey(bool down, int row) {
    // Keys count only while recording; Down passes the current time to the player, Up does not.
    if (!m_player.karaokeMode()) return;
    if (down)
        m_player.onDownKey(row, now());
    else
        m_player.onUpKey(row);
}

void KaraokeFeature::onRowClicked(int row) { m_player.setCurrentLine(row); }

void KaraokeFeature::onAdjusterChanged(int value) {
    // The player may settle on a value other than the one asked for; the list is only updated when
    // they differ.
    const AdjusterChange change = m_player.adjust(value);
    if (change.value != value) m_list.setAdjusterValue(change.value);
    m_app.Say(text(change.status));
    if (change.focusList) m_list.focusKaraokeList();
    scheduleClock();
}

void KaraokeFeature::importText(const std::string& content, bool interactive) {
    // Text without "karaoke:" is tried as timed lyrics first; importTimedLyrics returns true
    // whenever it found time stamps, even if the import then failed, so such text never reaches
    // KarImport.
    if (!containsNoCase(content, "karaoke:") && importTimedLyrics(content)) return;
    const SongState& song = m_app.pollLoop().state();
    Options& options = m_app.options();
    KarImportInput input;
    input.text = content;
    input.interactive = interactive;
    input.karaokePath = songFiles().karaoke;
    input.currentLyricsSource = m_app.lyricsSource();
    input.artist = song.artist;
    input.song = song.song;
    input.songLengthNag = options.SongLengthNag;
    input.originalLyricsNag = options.OriginalLyricsNag;
    // With no song there is nowhere to write, so nothing is imported.
    if (input.karaokePath.empty()) return;
    const KarImportOutcome outcome = KarImport(input, *this);
    // Options are saved only when the import changed a nag setting.
    if (outcome.songLengthNag || outcome.originalLyricsNag) {
        if (outcome.songLengthNag) options.SongLengthNag = *outcome.songLengthNag;
        if (outcome.originalLyricsNag) options.OriginalLyricsNag = *outcome.originalLyricsNag;
        m_app.SaveOptions();
    }
    if (outcome.writeFailed) m_app.Say(std::string(kCacheWriteFailed) + input.karaokePath);
    if (outcome.fetchLyricsFrom) m_app.road().StartDownload(*outcome.fetchLyricsFrom);
    if (!outcome.imported) return;
    load();
    m_app.Say(text(outcome.report));
}

bool KaraokeFeature::timedLyricsArrived(const std::string& lrc) {
    const KaraokeSongFiles files = songFiles();
    if (files.karaoke.empty()) return false;
    // The timed lyrics are written even when karaoke is already loaded; the return value is true
    // only when this import is what loaded it.
    if (!writeFileAtomically(files.timedLyrics, lrc))
        m_app.Say(std::string(kCacheWriteFailed) + files.timedLyrics);
    if (m_player.karaokeLoaded()) return false;
    return importTimedLyrics(lrc) && m_player.karaokeLoaded();
}

void KaraokeFeature::forgetTimedLyrics() {
    const KaraokeSongFiles files = songFiles();
    if (files.karaoke.empty()) return;
    removeFile(files.karaoke);
    removeFile(files.timedLyrics);
    load();
}

void KaraokeFeature::importTimedLyricsBesideTheSong() {
    const std::string& playing = m_app.pollLoop().playerStatus().playingFile;
    // The dot must lie after the last '/'. Example: "/music/song.mp3" gives "/music/song.lrc",
    // while "/music/a.b/song" is skipped because its only dot is in a folder name.
    const std::size_t dot = playing.rfind('.');
    if (playing.empty() || dot == std::string::npos || playing.find('/', dot) != std::string::npos)
        return;
    std::string content;
    const std::string beside = playing.substr(0, dot) + ".lrc";
    if (fileExists(beside) && readFile(beside, content, kLrcInputCap)) importTimedLyrics(content);
}

bool KaraokeFeature::importTimedLyrics(const std::string& content) {
    // False only when no time stamps are found; every later outcome, failures included, is
    // reported through Say and returns true.
    if (parseLrc(content).stamps.empty()) return false;
    const std::string path = songFiles().karaoke;
    if (path.empty() || m_player.lines().lyricsRows() == 0) {
        m_app.Say(m_app.LangText(kTextNothingToRecord));
        return true;
    }
    const Options& options = m_app.options();
    const LrcImport imported = importLrc(content, m_player.lines(),
                                         m_app.pollLoop().playerStatus().lengthSeconds.value_or(0),
                                         m_app.lyricsSource(), options.FilterDigits);
    if (imported.karaokeFile.empty()) {
        m_app.Say(m_app.LangText(kTextTimedLyricsUnmatched));
        return true;
    }
    if (!writeKaraokeFile(path, imported.karaokeFile)) {
        m_app.Say(std::string(kCacheWriteFailed) + path);
        return true;
    }
    load();
    m_app.Say(m_app.LangText(kTextTimedLyricsImported, std::to_string(imported.matched),
                             std::to_string(imported.stamps)));
    return true;
}

void KaraokeFeature::selectKaraokeRow(int row, std::optional<int> topRow) {
    // No top row is passed to the list as -1.
    m_list.selectKaraokeRow(row, topRow.value_or(-1));
}

void KaraokeFeature::ShowKarLine(const std::string& line) {
    const Options& options = m_app.options();
    const KaraokeLineOutputs outputs = karaokeLineOutputs(line, options.SaveCurrent, false);
    m_line.setKaraokeLineText(outputs.windowText);
    if (outputs.writeCurrentLine) writeCurrentLine(m_app.programFolder(), line);
    const int row = m_player.currentLine();
    // The automation hears of a line only when the current row is a valid line.
    if (m_player.lines().contains(row))
        m_app.automation().lineSung(m_player.lines().line(row), row);
}

void KaraokeFeature::showKaraokeStatus(const KaraokeText& status) { m_app.Say(text(status)); }

RememberedAnswer KaraokeFeature::askRemembered(const KaraokeText& question,
                                               const KaraokeText& checkBox) {
    const MessageBoxResult result = m_app.CustomMsgBox(
        text(question), messageStyle(MessageButtons::YesNo, MessageIcon::Question), "Cantabox", "",
        "", "", text(checkBox));
    // Carries both the Yes answer and whether the check box was ticked.
    return RememberedAnswer{result.answer == MessageAnswer::Yes, result.ticked};
}

}  // namespace cb
