/*
 * Drives the program's main window. App stores the platform's views, timers, registry, player and
 * network handles, builds its helpers around them (poll loop, retrieval, lyrics API, karaoke,
 * community, cache), and routes window, tray, timer, hot-key and status-bar events to them. load
 * runs start-up in a fixed order: single-copy check, folders, options and keyring passwords,
 * language, layout, toolbar, filters, then timers. unload tears this down once, cancelling network
 * work before it saves options and stops every timer. Dialogs run inside ModalScope, whose m_modal
 * flag keeps the poll loop and the options dialog from re-entering while a nested event loop runs,
 * and RefreshToolbar re-evaluates the command table's predicates after lock or lyrics changes.
 */
#include "app/app.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <utility>

#include "app/dialogs.h"
#include "app/interface_texts.h"
#include "app/lyrics_view_logic.h"
#include "base/charsets.h"
#include "base/files.h"
#include "base/lyrics_file.h"
#include "base/strings.h"
#include "base/url_codec.h"
#include "base/utf8.h"
#include "cache/lyrics_display.h"
#include "detect/visualiser_file.h"
#include "retrieve/http_parsing.h"
#include "settings/settings_file.h"

namespace cb {

namespace {

// Where the toolbar's arrangement is kept: the buttons shown, by key, in order.
constexpr const char* kToolbarLayoutKey =
    "HKEY_CURRENT_USER\\Software\\Tarnwick\\Cantabox\\DefaultUser\\Toolbar1";
// Period of Timer3, the karaoke clock: 50 ms gives 20 ticks a second, each passed to
// m_karaoke.onClockTick.
constexpr int kKaraokeClockMs = 50;

// Byte cap handed to readFile for each language file: 1024 * 1024 = 1,048,576.
constexpr std::size_t kLanguageFileCap = 1024 * 1024;
}  // namespace

// Each helper built after the platform handles is given *this so it can call back into App; the
// constructor itself only fills the command table and sets two callbacks.
App::App(Platform platform, Folders folders, std::vector<std::string> arguments)
    : m_window(platform.views.window),
      m_lyricsView(platform.views.lyrics),
      m_karaokeLine(platform.views.karaokeLine),
      m_dialogs(platform.views.dialogs),
      m_tray(platform.views.tray),
      m_timers(platform.timers),
      m_clock(platform.clock),
      m_hotKeys(platform.hotKeys),
      m_registry(platform.registry),
      m_instance(platform.instance),
      m_shell(platform.shell),
      m_player(platform.player),
      m_http(platform.http),
      m_folders(std::move(folders)),
      m_arguments(std::move(arguments)),
      m_notices(m_window, m_timers, m_options),
      m_cache(m_options, m_folders.program),
      m_poll(*this, m_player),
      m_road(*this, platform.socket, m_clock, m_http, m_options),
      m_lyricsApi(*this, platform.http),
      m_karaoke(*this, platform.views, m_clock),
      m_community(*this, platform.http, platform.clock, platform.shell),
      m_filterSubmission(*this),
      m_automation(*this) {
    // The table must exist before any RefreshToolbar, which walks it to grey buttons and menu
    // entries.
    buildCommands();
    // The stop check ends the program through exitProgram, so the close goes through queryUnload
    // with m_exitFlag set and is not turned into a minimise.
    m_notices.setStopCheck([this] {
        if (m_serviceStatus.desist()) exitProgram();
    });
    // A player's title change runs a tick at once instead of at the next one;
    // a frozen or stopped poll timer is left alone.
    m_player.setChangeHandler([this] {
        if (m_timers.isRunning(TimerId::Timer1) && !m_modal) m_poll.onPollTick();
    });
}

// Returns SecondCopy when another copy runs, Ended when no language file loads, when the player's
// plug-in started it against the user's setting, or when m_ended was set along the way, and
// Running otherwise.
App::LoadOutcome App::load() {
    connectITunes();

    // 1. Lookups made before the language file is read give empty texts.
    m_language.resize(300);
    // 2. A second copy only wakes the first and ends, touching no file.
    if (m_instance.anotherCopyRunning()) {
        m_ended = true;
        return LoadOutcome::SecondCopy;
    }
    std::error_code ec;
    // The error-code form keeps a failure from throwing; start-up goes on either way.
    std::filesystem::create_directories(m_folders.program, ec);
    // Writes cut short by a crash leave their temporary files behind.
    sweepTemporaryFiles(m_folders.program, std::chrono::minutes(10));
    // 3.
    createAutomationObject();
    // 4.-7.
    SetDefaults(m_options, m_folders.program);
    // Names from the program folder come first; the fallback folders add only names not yet
    // listed, so a language present in both appears once, at the program folder's place.
    m_languages = collectLanguages(m_folders.program);
    for (const std::string& folder : m_folders.languageFallback)
        for (const std::string& name : collectLanguages(folder))
            if (std::find(m_languages.begin(), m_languages.end(), name) == m_languages.end())
                m_languages.push_back(name);
    // With a keyring the passwords come from it when the file has none.
    const bool keyring = m_secrets && m_secrets->available();
    // The built-in default password is moved out before LoadOptions, so an empty Password
    // afterwards means the file held none; takeAccountSecrets then uses this default only when the
    // keyring has none either.
    const std::string defaultPassword = keyring ? std::exchange(m_options.Password, "") : "";
    LoadOptions(m_options, m_folders.program);
    if (keyring) takeAccountSecrets(defaultPassword);
    // A file that was not read whole would lose its tail on the next save.
    if (settingsFileTooLarge(m_folders.program)) {
        // While this is set, SaveOptions returns at once, so no save in this run can drop the
        // unread part of the file.
        m_settingsReadOnly = true;
        verbose("settings.txt is larger than " + std::to_string(kSettingsReadCap) +
                " bytes: it is not rewritten");
    }
    applyLoadedAppearance();
    // On failure SetLang has already shown its own message box; here the window is ended and
    // start-up stops.
    if (!SetLang(m_options.Language)) {
        m_ended = true;
        m_window.endProgram();
        return LoadOutcome::Ended;
    }
    // 8.
    m_window.setPopupLinkCaption(LangText(243) + " \u00BB\u00BB");
    // 9. Started by the player's plug-in while the user does not want that.
    if (fromWinamp() && !m_options.StartWithWinamp) {
        // unload runs the whole teardown, including endProgram, so none of the steps below runs.
        unload();
        return LoadOutcome::Ended;
    }
    // 10. The margins are the view's layout business.
    // 11.
    m_resetFlag = false;
    // Both timers stay stopped until near the end of load, after the song state has been reset.
    m_timers.stop(TimerId::Timer1);
    m_timers.stop(TimerId::Timer3);
    // 12.
    findVisualiser();
    // 13.
    if (fileExists(m_folders.program + "/vexo.exe") || fileExists(m_folders.program + "/vexo"))
        m_window.addToolbarButton("vexo", "vexo", "VEXO - Lyrics Organizer");
    // 14.
    m_lyricsView.setLyricsDropEnabled(true);
    // 15. The first start creates the settings file here.
    m_window.setWrapToolbar(m_options.WrapToolbar);
    m_window.setKeywordListOnMain(m_options.KeywordOnMain);
    m_window.setMiniToolbarEnabled(m_options.ShowmyLyrics);
    m_karaokeLine.placeKaraokeLine(m_options.KarLeft, m_options.KarTop, m_options.KarWidth,
                                   m_options.KarHeight, LangText(237));
    m_window.layoutWindow();
    // On a first start this call creates the settings file; with m_settingsReadOnly it writes
    // nothing.
    SaveOptions();
    Say("");
    m_window.hidePopup();
    // 16.
    if (m_options.Compact) {
        m_window.setCompact(true);
        m_window.setMenuChecked("compact", true);
    }
    // KeyWord holds keywords separated by ';', so "lyrics;songtext" gives two list entries.
    m_window.setKeywordList(split(m_options.KeyWord, ";"));
    // 17.
    m_window.setMessageHooks(true);
    // 18. Ctrl+Shift+E.
    HotKeyActivate(kModControl | kModShift, 'E');
    // 19.
    MakeTray(m_options.MinimizeToTray);
    m_window.setAlwaysOnTop(m_options.AlwaysOnTop);
    m_window.setMenuChecked("ontopm", m_options.AlwaysOnTop);
    m_window.setMenuChecked("scrolling", m_options.ScrollingOn);
    ShowConnectionState();
    m_window.layoutWindow();
    // 20.
    restoreToolbarLayout();
    saveToolbarLayout();
    // 21.
    int encodingIndex = 0;
    // applyCharset also stores the resulting font charset in m_options.FontCharset, so the next
    // save keeps it.
    applyCharset(m_charset.SetCharset(encodingIndex, m_options.FontCharset));
    // The "postit" entry is shown only when SaveCurrent is 2.
    m_window.setMenuVisible("postit", m_options.SaveCurrent == 2);
    // 22.
    m_window.focusSongTitleIfVisible();
    // 23.-24. Start-up goes on at once; the answer closes the pop-up.
    PopUp(LangText(171), "", "d");
    // With or without a status check, the start message and the old-index report come from
    // CheckServiceStatus's callback.
    CheckServiceStatus();
    // 25.
    LoadFilters();
    // 26.
    if (m_options.KarLineOn) m_karaokeLine.showKaraokeLine(true);
    // 27.
    resetSongState();
    // 28. The radio feed, when one is set, follows the station beside the poll loop.
    m_timers.start(TimerId::Timer1, kPollIntervalMs);
    m_radio.start();
    // 29.
    Say(LangText(174));
    m_startTime = m_clock.secondsOfDay();
    // The start message waits for the service's status (CheckServiceStatus).
    // 30.
    m_startTime = m_clock.secondsOfDay();
    m_timers.start(TimerId::Timer3, kKaraokeClockMs);
    // 31. The digest tables are compile-time constants.
    // 32.
    m_karaoke.loadIndex();
    // 33.
    m_window.applyDisplayFonts();
    // 34. Tray mode starts hidden, unless there is no tray to come back from.
    if (!(m_options.MinimizeToTray && m_tray.trayAvailable())) m_window.showWindow();
    // 35.
    // The tag writer is built in where the platform gives one.
    m_window.setMenuVisible("mnuSaveTag",
                            m_tagTools.available() ||
                                fileExists(m_folders.program + "/tarnwicktagger.exe") ||
                                fileExists(m_folders.program + "/tarnwicktagger"));
    // m_ended is read again because the steps after the early returns can also end the program.
    return m_ended ? LoadOutcome::Ended : LoadOutcome::Running;
}

void App::applyLoadedAppearance() {
    m_lyricsView.applyAppearance(Appearance{m_options.FontName, m_options.FontSize,
                                            m_options.FontColor, m_options.Background});
    // The window moves only when at least one of the four optional values is set; each unset one
    // keeps the current rectangle's value, so a file with only Width=800 changes just the width.
    if (m_options.Top || m_options.Left || m_options.Height || m_options.Width) {
        WindowRect rect = m_window.windowRect();
        rect.top = m_options.Top.value_or(rect.top);
        rect.left = m_options.Left.value_or(rect.left);
        rect.height = m_options.Height.value_or(rect.height);
        rect.width = m_options.Width.value_or(rect.width);
        m_window.setWindowRect(rect);
    }
    // Optional too: without a stored alignment the karaoke line keeps its own.
    if (m_options.KBarAlign) m_karaokeLine.setKaraokeLineAlignment(*m_options.KBarAlign);
}

void App::findVisualiser() {
    // An empty result is treated as no player folder and takes the branch below.
    std::string folder = m_registry.readKey("HKEY_CURRENT_USER\\Software\\Winamp\\");
    if (!folder.empty()) {
        // Backslashes become slashes and one trailing slash is dropped (the emptiness check above
        // keeps back() valid), so "C:\Player\" gives "C:/Player/Plugins/milk_msg.ini".
        folder = replaceAll(folder, "\\", "/");
        if (folder.back() == '/') folder.pop_back();
        m_visualiserFile = folder + "/Plugins/milk_msg.ini";
        ensureVisualiserMessageFile(m_visualiserFile);
        return;
    }
    // Without the folder the visualiser's menu entry is hidden, its button disabled, and
    // m_visualiserFile stays empty.
    m_visualiserFile.clear();
    m_window.setMenuVisible("mnuMilkDrop", false);
    m_window.setButtonEnabled("milk", false);
}

void App::CheckServiceStatus() {
    auto afterStatus = [this] {
        showStartMessage();
        // Shown after the start message, so that it is not hidden by it.
        m_karaoke.reportOldIndex();
    };
    // Without a status check the splash is closed and afterStatus runs at once; otherwise the
    // community call decides when afterStatus runs.
    if (!m_serviceStatusCheck) {
        KillSplash();
        afterStatus();
        return;
    }
    m_community.CheckServiceStatus(afterStatus);
}

void App::showStartMessage() {
    StartMessage message = m_serviceStatus.chooseStartMessage(m_options, m_clock.random());
    // Nothing is shown when chooseStartMessage leaves show false.
    if (message.show) PopUp(message.text, message.link, "i");
}

bool App::fromWinamp() const {
    // Any argument holding the marker counts, whatever its case and position within the argument.
    for (const std::string& argument : m_arguments)
        if (containsNoCase(argument, "FROMWINAMP")) return true;
    return false;
}

// Returns whether the close goes ahead. A user close with MinimizeOnClose only minimises, and
// hides into the tray when one is available, unless exitProgram set m_exitFlag; the flag is
// cleared on every call, so one exit request is used once.
bool App::queryUnload(bool fromUserClose) {
    bool proceed = true;
    if (fromUserClose && !m_exitFlag && m_options.MinimizeOnClose) {
        proceed = false;
        m_window.minimizeWindow();
        if (m_options.MinimizeToTray && m_tray.trayAvailable()) m_window.hideWindow();
    }
    m_exitFlag = false;
    return proceed;
}

void App::unload() {
    // Runs at most once; both load's early exit and a normal close end up here.
    if (m_unloaded) return;
    m_unloaded = true;
    // Other programs' calls end before anything they could reach is torn down.
    m_automation.withdraw();
    closeDownload();
    m_radio.stop();
    m_road.cancelAllFetches();
    m_lyricsApi.cancelPublish();
    m_community.cancelAll();
    m_filterSubmission.close();
    // The iTunes connection is always empty here.
    m_tray.setTrayIcon(false);
    // Options are saved at shutdown only from the normal window state; a minimised or maximised
    // close keeps the file as last saved.
    if (m_window.windowState() == WindowState::Normal) SaveOptions();
    HotKeyDeactivate();
    m_window.setMessageHooks(false);
    m_window.closeOtherWindows();
    // This comes after the save above, so a reset requested through resetToDefaults deletes the
    // file just written and the next start uses defaults.
    if (m_resetFlag) removeFile(settingsPath(m_folders.program));
    // Files that printLyrics wrote for the shell are deleted on exit.
    for (const std::string& file : m_printFiles) removeFile(file);
    // Every id from 0 to kTimerCount - 1 is stopped, including timers that never started.
    for (int id = 0; id < kTimerCount; ++id) m_timers.stop(static_cast<TimerId>(id));
    m_ended = true;
    m_window.endProgram();
}

// Dispatches each timer tick; an id without a case is stopped so it does not fire again.
void App::onTimer(TimerId id) {
    switch (id) {
        case TimerId::Timer1:
            m_road.downloader().tick();
            m_lyricsApi.onPollTick();
            // A modal question runs a nested event loop: no song change inside it.
            if (!m_modal) m_poll.onPollTick();
            // The player coming forward is handed on as PlayerForward, which only restores the
            // window.
            if (m_playerPresence.cameForward(m_poll.playerStatus()) && m_options.ShowWithPlayer)
                onTrayClicked(TrayClick::PlayerForward);
            break;
        case TimerId::timSave:
            onSaveTimer();
            break;
        case TimerId::timHide:
            // About three seconds without the pointer moving hide compact mode's bars.
            if (++m_hideCounter >= 3) {
                m_timers.stop(TimerId::timHide);
                if (m_options.Compact) m_window.setBarsVisible(false);
            }
            break;
        case TimerId::Timer2:
            m_notices.onPopupTimer();
            break;
        case TimerId::Timer3:
            m_karaoke.onClockTick();
            break;
        case TimerId::timStatusbar:
            m_notices.onStatusTimer();
            break;
        case TimerId::timStatusBarDbl:
            // Stopped first, so each single click on the panel runs fetchBestKaraoke once.
            m_timers.stop(id);
            fetchBestKaraoke();
            break;
        case TimerId::timCacheScan:
            m_cacheTools.onScanTimer();
            break;
        case TimerId::timRadio:
            m_radio.onRadioTimer();
            break;
        default:
            m_timers.stop(id);
            break;
    }
}

void App::onHotKey(int /*id*/) {
    // The hot key toggles: a foreground window is minimised, any other is restored; the id is not
    // used.
    if (m_window.isForeground())
        m_window.minimizeWindow();
    else
        m_window.restoreWindow();
}

void App::onTrayClicked(TrayClick click) {
    // PlayerForward comes from the poll tick, not from the tray, and only restores; real clicks
    // bring the window forward first, then a right click shows the menu and a double click
    // restores.
    if (click == TrayClick::PlayerForward) {
        m_window.restoreWindow();
        return;
    }
    m_window.bringToFront();
    if (click == TrayClick::Right) m_tray.showTrayMenu();
    if (click == TrayClick::Double) m_window.restoreWindow();
}

void App::onWindowStateChanged() {
    WindowState state = m_window.windowState();
    // Minimising with the tray option hides the window so that only the tray icon remains;
    // otherwise the compact entry is greyed while the window is maximised.
    if (state == WindowState::Minimized && m_options.MinimizeToTray && m_tray.trayAvailable()) {
        m_window.hideWindow();
        return;
    }
    m_window.setMenuEnabled("compact", state != WindowState::Maximized);
}

// Bars show when the pointer is above the toolbar's height or below the status bar's top: with 30
// and 400, y 10 or 410 shows them and y 200 hides them. Each move stops the hide countdown and
// zeroes its counter.
void App::onLyricsPointerMoved(double y, double toolbarHeight, double statusBarTop) {
    if (!m_options.Compact) return;
    m_timers.stop(TimerId::timHide);
    m_hideCounter = 0;
    m_window.setBarsVisible(y < toolbarHeight || y > statusBarTop);
}

void App::restartBarHiding() {
    // Starts the countdown only when it is not running, so repeated calls do not restart the three
    // seconds.
    if (m_options.Compact && !m_timers.isRunning(TimerId::timHide))
        m_timers.start(TimerId::timHide, 1000);
}

void App::onPopupLinkClicked() {
    const std::string link = m_notices.popupLink();
    KillSplash();
    // An empty link only closes the pop-up.
    if (!link.empty()) m_shell.openUrl(link);
}

void App::onConnectionPanelClicked() {
    // Only going offline asks, and Cancel keeps the program online; going online needs no answer.
    // The new state is saved at once.
    if (m_options.IsNetwork && messageBox(LangText(163), MessageButtons::OkCancel,
                                          MessageIcon::Question) == MessageAnswer::Cancel)
        return;
    m_options.IsNetwork = !m_options.IsNetwork;
    ShowConnectionState();
    SaveOptions();
}

void App::onStatusPanelClicked(const std::string& key, const std::string& picture,
                               const std::string& text) {
    // key names the clicked status-bar panel; picture and text are its current image and text,
    // used by the "cleaned" and "status" panels.
    if (key == "status") {
        prepareReportMenu(text);
        m_window.showReportMenu();
        resetReportMenu();
    } else if (key == "karavailable") {
        // A second click within 700 ms makes it a double click.
        if (fileExists(m_cache.SongFileName(m_poll.state().key, "kas")))
            m_timers.start(TimerId::timStatusBarDbl, 700);
    } else if (key == "connection") {
        onConnectionPanelClicked();
    } else if (key == "cleaned") {
        // "correct" marks lyrics a filter cut (see showCachedLyrics): those get the cache info,
        // raw ones the cleanup form.
        if (picture == "correct")
            showCacheInfo();
        else
            showCleanupForm();
    } else if (key == "player" || key == "fromcache") {
        showCacheInfo();
    }
}

// Stops the single-click timer that onStatusPanelClicked started for a .kas file, so
// fetchBestKaraoke does not run, and opens the karaoke list instead.
void App::onStatusPanelDoubleClicked(const std::string& key) {
    if (key != "karavailable") return;
    m_timers.stop(TimerId::timStatusBarDbl);
    showKaraokeList();
}

// Shapes the report menu for one showing; resetReportMenu puts the entries back afterwards.
void App::prepareReportMenu(const std::string& statusText) {
    const std::string source = lyricsSource();
    // Searched ignoring case, so a status such as "Not found" shows the entry.
    m_window.setMenuVisible("mCantfind", findNoCase(statusText, "found") != npos);
    m_window.setMenuVisible("mWrongLyrics", m_lyricsApi.offersWrongLyrics());
    // Cleanup needs a known source: an empty or "unknown" source greys it.
    m_window.setMenuEnabled("mnucleanup", !source.empty() && source != "unknown");
}

void App::resetReportMenu() {
    m_window.setMenuVisible("mCantfind", false);
    m_window.setMenuVisible("mWrongLyrics", false);
    m_window.setMenuEnabled("mnucleanup", true);
}

void App::onToolbarRightClicked() {
    // The help text comes before the customise dialog; onToolbarChanged then saves the new order.
    MsgBoxX(LangText(165), messageStyle(MessageButtons::Ok, MessageIcon::Information));
    m_window.customizeToolbar();
}

void App::onToolbarChanged() { saveToolbarLayout(); }

void App::restoreToolbarLayout() {
    const std::string stored = m_registry.readKey(kToolbarLayoutKey);
    // The value holds button keys separated by commas; an empty or missing value leaves the
    // toolbar as built.
    if (!stored.empty()) m_window.setToolbarLayout(split(stored, ","));
}

void App::saveToolbarLayout() {
    std::string keys;
    // Joined with commas and no trailing comma: next, reload, stop gives "next,reload,stop".
    for (const std::string& key : m_window.toolbarLayout()) keys += (keys.empty() ? "" : ",") + key;
    m_registry.writeKey(kToolbarLayoutKey, keys);
}

void App::translateLyrics() {
    // Needs both a song in the key and lyrics shown; otherwise pop-up text 227 is shown and no
    // page opens.
    if (m_poll.state().key.song.empty() || m_lyricsText.empty()) {
        PopUp(LangText(227), "", "e");
        return;
    }
    m_shell.openUrl(m_options.ServiceRoot +
                    "cantabox/show.php?u=" + URLEncode(GetLyricsSource(m_lyricsText), true));
}

void App::exitProgram() {
    // m_exitFlag lets queryUnload pass this close even with MinimizeOnClose; the close is posted,
    // not run here.
    m_exitFlag = true;
    m_window.postCloseRequest();
}

void App::resetToDefaults() {
    // unload deletes the settings file once this close completes.
    m_resetFlag = true;
    m_window.postCloseRequest();
}

void App::MakeTray(bool on) { m_tray.setTrayIcon(on); }

bool App::HotKeyActivate(int modifiers, int keyCode) {
    // Ids come from 1 by pre-increment, and the count grows even when registration fails, so
    // HotKeyDeactivate unregisters every id handed out, 1 to m_hotKeyCount, and then restarts at
    // 0.
    ++m_hotKeyCount;
    return m_hotKeys.registerHotKey(m_hotKeyCount, modifiers, keyCode);
}

void App::HotKeyDeactivate() {
    for (int id = 1; id <= m_hotKeyCount; ++id) m_hotKeys.unregisterHotKey(id);
    m_hotKeyCount = 0;
}

std::string App::findLanguageFile(const std::string& name) const {
    // The program folder is searched first, then each fallback in order; names match ignoring
    // case, and the first match that reads non-empty wins. An unreadable or empty match is passed
    // over; no match at all gives an empty string.
    const std::string wanted = languageFileName(name);
    std::vector<std::string> folders{m_folders.program};
    folders.insert(folders.end(), m_folders.languageFallback.begin(),
                   m_folders.languageFallback.end());
    for (const std::string& folder : folders) {
        // A folder that cannot be opened yields no entries through ec instead of throwing.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            // Language names come capitalised from the list; files may not be.
            if (equalsNoCase(entry.path().filename().string(), wanted)) {
                std::string text;
                if (readFile(entry.path().string(), text, kLanguageFileCap) && !text.empty())
                    return text;
            }
        }
    }
    return {};
}

// Falls back to English when the named file is missing; failing both, it records m_startError,
// shows a message and returns false, leaving the language unchanged.
bool App::SetLang(const std::string& name) {
    std::string text = findLanguageFile(name);
    if (text.empty()) text = findLanguageFile("English");
    if (text.empty()) {
        std::string searched = m_folders.program;
        for (const std::string& folder : m_folders.languageFallback) searched += ", " + folder;
        // For English itself the " or ..." part is left out, so the English file is not named
        // twice.
        m_startError = "no language file " + languageFileName(name) +
                       (equalsNoCase(name, "English") ? "" : " or " + languageFileName("English")) +
                       " in " + searched;
        messageBox("No Language file present. Quitting\n\n(" + m_startError + ")",
                   MessageButtons::Ok, MessageIcon::Exclamation);
        return false;
    }
    // A legacy language file names its character set on its first line.
    if (!isValidUtf8(text)) {
        // A throwaway Language reads only the first line, up to the first CRLF, to learn the
        // charset; the whole text is converted and loaded below.
        Language probe;
        probe.loadText(text.substr(0, text.find("\r\n")));
        if (auto codePage = codePageForFontCharset(probe.charset()))
            text = legacyTextToUtf8(text, *codePage);
        else
            text = legacyTextToUtf8(text);
    }
    // Loaded text feeds the window's interface texts and its character set in this order.
    m_language.loadText(text);
    applyInterfaceTexts(m_language, m_window);
    m_window.setInterfaceCharset(m_language.charset());
    return true;
}

void App::SaveOptions() {
    if (m_settingsReadOnly) return;
    // The windows' current state is written without changing the record.
    Options snapshot = m_options;
    Appearance look = m_lyricsView.appearance();
    if (look.fontName) snapshot.FontName = look.fontName;
    if (look.fontSize) snapshot.FontSize = look.fontSize;
    if (look.fontColor) snapshot.FontColor = look.fontColor;
    if (look.background) snapshot.Background = look.background;
    const bool normal = m_window.windowState() == WindowState::Normal;
    // Position and size are recorded only in the normal state, and normal is passed on to the
    // writer too.
    if (normal) {
        WindowRect rect = m_window.windowRect();
        snapshot.Top = rect.top;
        snapshot.Left = rect.left;
        snapshot.Height = rect.height;
        snapshot.Width = rect.width;
    }
    KaraokeLineState line = m_karaokeLine.karaokeLineState();
    snapshot.KarLeft = line.left;
    snapshot.KarTop = line.top;
    snapshot.KarHeight = line.innerHeight;
    snapshot.KarWidth = line.innerWidth;
    snapshot.KarLineOn = line.visible;
    snapshot.KBarAlign = line.alignment;
    // With a keyring the passwords live there and stay out of the file; a
    // keyring that refuses one leaves them in the file.
    bool inKeyring = m_secrets && m_secrets->available();
    if (inKeyring) {
        inKeyring = m_secrets->write(kPasswordSecret, m_options.Password);
        // write runs before && inKeyring, so the proxy password is written even when the first
        // write failed; inKeyring ends true only when both succeed, and the last argument then
        // keeps the passwords out of the file.
        inKeyring = m_secrets->write(kProxyPasswordSecret, m_options.ProxyPassword) && inKeyring;
    }
    cb::SaveOptions(snapshot, m_folders.program, normal, !inKeyring);
}

// Called only with a keyring available, and fills only empty passwords: file value first, then the
// keyring's, then defaultPassword (an empty string for the proxy).
void App::takeAccountSecrets(const std::string& defaultPassword) {
    // A password in the file is newer than the keyring's: it was written
    // while the keyring was away, or before it was used.
    if (m_options.Password.empty())
        m_options.Password = m_secrets->read(kPasswordSecret).value_or(defaultPassword);
    if (m_options.ProxyPassword.empty())
        m_options.ProxyPassword = m_secrets->read(kProxyPasswordSecret).value_or("");
}

void App::ShowConnectionState() {
    const bool online = m_options.IsNetwork;
    m_window.setStatusPicture(StatusPanel::Connection, online ? "online" : "offline");
    // Tooltip text 106 plus 161 when online or 162 when offline.
    m_window.setStatusToolTip(StatusPanel::Connection,
                              LangText(106) + " - " + LangText(online ? 161 : 162));
}

}  // namespace cb

namespace cb {

// Clears the lyrics record and the retrieval's song; kSearchMarker in handledTitle makes the next
// poll tick take up the current title as new.
void App::resetSongState() {
    m_lyricsText.clear();
    m_road.resetSong();
    SongState& song = m_poll.state();
    song.currentTitle.clear();
    song.handledTitle = kSearchMarker;
}

void App::restartKaraokeClock() {
    // Stopping before starting restarts the 50 ms period from now.
    m_timers.stop(TimerId::Timer3);
    m_timers.start(TimerId::Timer3, kKaraokeClockMs);
}

// Collects song, lock and mode facts into DisplayInputs; describeLyrics decides the view text,
// status, tooltip and save-tag permission, and this method applies them.
void App::showLyrics(const std::string& text) {
    const SongState& song = m_poll.state();
    DisplayInputs inputs;
    inputs.locked = m_cache.isLocked(song.key);
    m_lockPressed = inputs.locked;  // the button follows the file whenever lyrics are shown
    inputs.compact = m_options.Compact;
    inputs.displayArtist = song.artist;
    inputs.displaySong = song.song;
    inputs.random = m_clock.random();
    inputs.mediaFileKnown = !m_poll.playerStatus().playingFile.empty();
    LyricsDisplay display = describeLyrics(text, inputs);
    // AutoCharset: the display character set follows the lyrics shown, by the
    // code page they were read in, else by their letters; a choice in the
    // Encoding menu holds while it mends them.
    if (m_options.AutoCharset && !m_keepCharset && !text.empty()) {
        // The code page the retrieval decoded with wins; only without one are the letters
        // themselves examined.
        int index = m_road.takeDecodedFrom().value_or(DetectCharset(text));
        applyCharset(m_charset.SetCharset(index, -1));
    }
    m_road.takeDecodedFrom();

    m_window.setButtonEnabled("lock", true);
    m_lyricsView.setLyricsText(display.viewText);
    RefreshToolbar();
    Say(LangText(display.statusText, display.statusParameter));
    if (display.openToolTip) m_window.setButtonToolTip("open", *display.openToolTip);
    m_karaoke.lyricsShown();
    // Save-tag needs both describeLyrics's permission and the tag tools' own check.
    m_window.setMenuEnabled("mnuSaveTag", display.saveTagEnabled && m_tagTools.canSaveTag());
    m_window.setMenuEnabled("mnuExport", m_tagTools.canExport());
}

// Marks the lyrics as from the cache, fills the cleaned and cache panels, counts the hit, then
// shows them through showLyrics.
void App::showCachedLyrics(const std::string& text) {
    m_lyricsText = text;
    m_fromCache = true;
    // The "cleaned" panel tells whether a site filter cut these lyrics.
    const std::string filter = Between(text, "* [", "] filter used", false, true);
    if (text.find("] filter used") == npos) {
        m_window.setStatusPicture(StatusPanel::Cleaned, "raw");
        m_window.setStatusToolTip(StatusPanel::Cleaned, LangText(197));
    } else {
        m_window.setStatusPicture(StatusPanel::Cleaned, "correct");
        m_window.setStatusToolTip(StatusPanel::Cleaned, LangText(242, filter));
    }
    Say(LangText(213));
    const std::time_t stamp = std::chrono::system_clock::to_time_t(m_poll.state().cacheDate);
    char date[32] = "";
    // If localtime_r fails, date stays empty and the tooltip shows no date.
    if (std::tm local{}; localtime_r(&stamp, &local))
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &local);
    m_window.setStatusPicture(StatusPanel::FromCache, "save");
    m_window.setStatusToolTip(StatusPanel::FromCache, LangText(211, date));
    m_road.forgetAddress();
    ++m_cacheHits;
    showLyrics(text);
    // A page holding a whole album opens at the song.
    const std::string& songName = m_poll.state().song;
    const std::string body = lyricsBody(text);
    // Only pages of 4,001 code points or more with a known song are searched, and a match in the
    // first 20 bytes is not selected. findNoCase gives a byte offset, so the start is counted in
    // code points: a match at byte 30 after two two-byte letters starts at 28.
    if (codePointCount(body) >= 4001 && !songName.empty()) {
        std::size_t at = findNoCase(body, songName);
        if (at != npos && at >= 20)
            m_lyricsView.selectLyrics(codePointCount(std::string_view(body).substr(0, at)),
                                      codePointCount(songName));
    }
}

std::string App::lyricsSource() const { return GetLyricsSource(m_lyricsText); }

void App::startSaveTimer() {
    // Restarting puts the autosave off by kAutosaveIntervalMs from each call.
    m_timers.stop(TimerId::timSave);
    m_timers.start(TimerId::timSave, kAutosaveIntervalMs);
}

void App::setEditedSong(const std::string& title) { m_autosave.viewChanged(false, title); }

void App::onSaveTimer() {
    // One-shot: stopped at once. m_autosave decides whether this title is saved; the cache then
    // reports locked, failed or saved, and its text becomes m_lyricsText in every case.
    m_timers.stop(TimerId::timSave);
    const SongState& song = m_poll.state();
    if (!m_autosave.timerFired(song.currentTitle)) return;
    CacheWrite write =
        m_cache.autosave(song.key, m_lyricsView.lyricsText(),
                         m_options.Compact ? compactHeader(song.artist, song.song) : "");
    if (write.locked) {
        Say(LangText(kTextLocked));
    } else if (write.failed) {
        Say(std::string(kCacheWriteFailed) + write.path);
    } else {
        Say(LangText(kTextSaved));
        m_window.setStatusPicture(StatusPanel::Status, "save");
    }
    m_lyricsText = write.text;
}

void App::startBatchDownload(const std::string& titleList) {
    m_road.startBatch(titleList);
    // The first title is taken up even when it is the song already shown.
    m_poll.state().handledTitle = kSearchMarker;
}

namespace {

// Modal and off always-on-top while a dialog is open; nested dialogs restore
// what the outer one set.
class ModalScope {
public:
    // The outer value is kept, so when a nested dialog closes m_modal stays true for the outer
    // one; always-on-top is switched off while the dialog is open.
    ModalScope(App& app, bool& modal) : m_app(app), m_modal(modal), m_was(modal) {
        m_modal = true;
        m_app.OnTop(false);
    }
    ~ModalScope() {
        // A question asked from the options dialog leaves the window off top.
        if (!m_was) m_app.OnTop(m_app.options().AlwaysOnTop);
        m_modal = m_was;
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    App& m_app;
    bool& m_modal;
    bool m_was;
};

}  // namespace

void App::OpenProperties() {
    // Without an opener, or while another dialog is open, nothing happens, so the options dialog
    // never nests.
    if (!m_optionsOpener || m_modal) return;
    ModalScope scope(*this, m_modal);
    m_optionsOpener();
}

int App::MsgBoxX(const std::string& text, int style, const std::string& title) {
    // No extra button captions and no check box; the answer is returned as an int.
    return static_cast<int>(CustomMsgBox(text, style, title, "", "", "", "").answer);
}

std::string App::chooseSaveFile(const SaveFileRequest& request) {
    ModalScope scope(*this, m_modal);
    return m_dialogs.chooseSaveFile(request).value_or(std::string());
}

std::string App::InputBoxX(const std::string& prompt, const std::string& title,
                           const std::string& defaultText) {
    ModalScope scope(*this, m_modal);
    return m_dialogs.inputBox(prompt, title, defaultText).value_or(std::string());
}

MessageBoxResult App::CustomMsgBox(const std::string& text, int style, const std::string& title,
                                   const std::string& caption1, const std::string& caption2,
                                   const std::string& caption3, const std::string& checkBoxText) {
    ModalScope scope(*this, m_modal);
    MessageBoxResult result = m_dialogs.showMessageBox(
        buildMessageBox(text, style, title, {caption1, caption2, caption3}, checkBoxText));
    // With no check box shown, ticked is forced false whatever the dialog returned.
    if (checkBoxText.empty()) result.ticked = false;
    return result;
}

void App::toggleAlwaysOnTop() {
    m_options.AlwaysOnTop = !m_options.AlwaysOnTop;
    m_window.setMenuChecked("ontopm", m_options.AlwaysOnTop);
    m_window.setMenuChecked("scrolling", m_options.ScrollingOn);
    OnTop(m_options.AlwaysOnTop);
}

void App::applyCharset(const CharsetChoice& charset) {
    // Stored in the options, so the next SaveOptions keeps the choice.
    m_options.FontCharset = charset.fontCharset;
    m_lyricsView.setDisplayCharset(charset.fontCharset, charset.rightToLeft);
    m_window.setEncodingMenuIndex(charset.checkedIndex);
}

void App::chooseEncoding(int index) {
    applyCharset(m_charset.SetCharset(index, -1));
    // Only pages that can be mended are decoded again with the chosen index; m_keepCharset keeps
    // showLyrics' AutoCharset step from replacing that choice meanwhile, and is cleared after.
    if (!m_road.retrieval().pages.canMend()) return;
    m_keepCharset = true;
    m_road.retrieval().pages.mend(index);
    m_keepCharset = false;
}

void App::toggleCompactMode() {
    m_options.Compact = !m_options.Compact;
    m_window.setMenuChecked("compact", m_options.Compact);
    m_window.setCompact(m_options.Compact);
}

void App::onSongTitleEntered(const std::string& title) { m_poll.takeTypedTitle(title); }

void App::onLockClicked(bool pressed) {
    m_lockPressed = pressed;
    // The cached file's read-only bit follows when there is one.
    m_cache.setLocked(m_poll.state().key, pressed);
    RefreshToolbar();
}

void App::clearLyrics() {
    m_lyricsView.setLyricsText("");
    Say("Cleared");
    // The key's cached file is cleared through the cache, which reports a failed write or a locked
    // file.
    CacheWrite write = m_cache.clear(m_poll.state().key);
    if (write.failed) Say(std::string(kCacheWriteFailed) + write.path);
    if (write.locked) {
        // The file's own text comes back; the status says why, last.
        showLyrics(write.text);
        Say(LangText(kTextLocked));
    }
    m_lyricsText = write.text;
}

void App::setButtonEnabled(const std::string& key, bool enabled) {
    // Keys are stored lower-case, so "Lock" and "lock" share one entry; buttonEnabled treats a key
    // never set as enabled.
    m_buttonEnabled[toLower(key)] = enabled;
    m_window.setButtonEnabled(key, enabled);
}

bool App::buttonEnabled(const std::string& key) const {
    auto found = m_buttonEnabled.find(toLower(key));
    return found == m_buttonEnabled.end() || found->second;
}

// Each entry binds a place, a key, an optional enabled predicate and an action; one action can be
// reached from several places.
void App::buildCommands() {
    using enum CommandPlace;
    auto unlocked = [this] { return !m_lockPressed; };
    // "next" also needs a result left; F5 asks even while the button is greyed.
    auto moreResults = [this] {
        const auto& queue = m_road.retrieval().search.queue();
        // With a queue of 5, candidate index 3 enables next (3 < 4) and index 4 greys it; an empty
        // queue leaves it enabled.
        return !m_lockPressed && (queue.empty() || m_road.retrieval().search.candidateIndex() <
                                                       static_cast<int>(queue.size()) - 1);
    };
    auto next = [this] { PressNextButton(); };
    auto reload = [this] { PressReloadButton(); };
    // path points to a string literal, which outlives every command.
    auto page = [this](const char* path) { return [this, path] { openServicePage(path); }; };
    auto album = [this](const char* kind) { return [this, kind] { m_webExtras.AdvSearch(kind); }; };
    const Command table[] = {
        {Button, "next", moreResults, next},
        {MenuEntry, "mnunext", unlocked, next},
        {Key, "F5", nullptr, next},
        {Button, "reload", unlocked, reload},
        {MenuEntry, "mnureload", unlocked, reload},
        {Button, "stop", unlocked, [this] { stopCommand(); }},
        {MenuEntry, "mnuclean", unlocked, [this] { clearLyrics(); }},
        {MenuEntry, "mWrongLyrics", unlocked, [this] { m_lyricsApi.wrongLyrics(); }},
        {MenuEntry, "apipublish", nullptr, [this] { m_lyricsApi.publishTimings(); }},
        {Button, "open", nullptr, [this] { openSourcePage(); }},
        {Button, "print", nullptr, [this] { printLyrics(); }},
        {DropdownItem, "google", nullptr, [this] { googleQuery(); }},
        {DropdownItem, "filter", nullptr, [this] { translateLyrics(); }},
        {MenuEntry, "mnuexit", nullptr, [this] { exitProgram(); }},
        {MenuEntry, "ontopm", nullptr, [this] { toggleAlwaysOnTop(); }},
        {MenuEntry, "compact", nullptr, [this] { toggleCompactMode(); }},
        {Button, "help", nullptr, page("cantabox/faq/faq.php")},
        {DropdownItem, "tarnwick", nullptr, page("cantabox")},
        {DropdownItem, "bug", nullptr, page("forum/index.php?board=1.0")},
        {DropdownItem, "karinstructions", nullptr, page("cantabox/faq/faq1.php?faqnr=4")},
        {MenuEntry, "statusbarhelp", nullptr, page("cantabox/faq/faq1.php?faqnr=21")},
        {MenuEntry, "mcantfind", nullptr, page("cantabox/faq/faq1.php?faqnr=70")},
        {DropdownItem, "delkar", nullptr, [this] { m_karaoke.deleteKaraoke(); }},
        {DropdownItem, "fetchkar", nullptr, [this] { m_community.fetchKaraoke(); }},
        {MenuEntry, "karfetch", nullptr, [this] { m_community.fetchKaraoke(); }},
        {DropdownItem, "subkar", nullptr, [this] { m_community.submitKaraoke(); }},
        {Button, "getkaraoke", nullptr, [this] { m_community.openKaraokePage(); }},
        {MenuEntry, "getkaraoke", nullptr, [this] { m_community.openKaraokePage(); }},
        {MenuEntry, "karlist", nullptr, [this] { m_community.openKaraokePage(); }},
        {MenuEntry, "kGood", nullptr, [this] { m_community.vote(true); }},
        {MenuEntry, "kBad", nullptr, [this] { m_community.vote(false); }},
        {MenuEntry, "updateindex", nullptr, [this] { m_community.updateKaraokeIndex(); }},
        {MenuEntry, "mFailed", nullptr, [this] { m_community.reportFailedFilter(); }},
        {MenuEntry, "mnucleanup", nullptr, [this] { showCleanupForm(); }},
        {Button, "postone", nullptr, [this] { m_community.PostSong(); }},
        {Button, "mylyrics", nullptr, [this] { m_community.openMyLyrics(); }},
        {Button, "blogger", nullptr, [this] { m_community.publishCurrentLyrics(); }},
        {MenuEntry, "postit", nullptr, [this] { m_community.publishCurrentLyrics(); }},
        {MenuEntry, "scrolling", nullptr, [this] { m_karaoke.toggleScrolling(); }},
        {Button, "Properties", nullptr, [this] { OpenProperties(); }},
        {MenuEntry, "mnupreferences", nullptr, [this] { OpenProperties(); }},
        {DropdownItem, "cachesearch", nullptr, [this] { m_cacheTools.SearchCache(); }},
        {DropdownItem, "listkar", nullptr, [this] { m_cacheTools.UnsubmittedKaraoke(); }},
        {MenuEntry, "cacheinfo", nullptr, [this] { showCacheInfo(); }},
        {MenuEntry, "mnuSaveTag", [this] { return m_tagTools.canSaveTag(); },
         [this] { m_tagTools.saveTag(); }},
        {MenuEntry, "mnuExport", [this] { return m_tagTools.canExport(); },
         [this] { m_tagTools.exportKaraoke(); }},
        {DropdownItem, "amazon", nullptr, album("amazon")},
        {DropdownItem, "cover", nullptr, album("cover")},
        {MenuEntry, "cover", nullptr, album("cover")},
        {DropdownItem, "allmusic", nullptr, album("allmusic")},
        {MenuEntry, "AMG", nullptr, album("allmusic")},
        {Button, "album", nullptr, album("full")},
        {DropdownItem, "full", nullptr, album("full")},
        {MenuEntry, "full", nullptr, album("full")},
        {DropdownItem, "olga", nullptr, [this] { m_webExtras.ChordsSearch(); }},
        {MenuEntry, "mnuChords", nullptr, [this] { m_webExtras.ChordsSearch(); }},
        {DropdownItem, "posters", nullptr, [this] { m_webExtras.SearchPosters(); }},
        {MenuEntry, "mnuposter", nullptr, [this] { m_webExtras.SearchPosters(); }},
        {DropdownItem, "songfacts", nullptr, [this] { m_webExtras.songMeanings(); }},
        {DropdownItem, "submit", nullptr,
         [this] { m_siteList.show(kSiteListSubmitMode, LangText(215), submitSites(m_filters)); }},
    };
    for (const Command& command : table) m_commands.add(command);
}

// The lock button's state and image and the view's read-only mode follow m_lockPressed; then each
// Button or MenuEntry with a predicate is re-evaluated, while entries without one, keys and
// dropdown items are left as they are.
void App::RefreshToolbar() {
    const bool locked = m_lockPressed;
    m_window.setButtonChecked("lock", locked);
    m_window.setButtonImage("lock", lockButtonImage(locked));
    m_lyricsView.setLyricsReadOnly(locked);
    for (const Command& command : m_commands.all()) {
        if (!command.enabled) continue;
        if (command.place == CommandPlace::Button) setButtonEnabled(command.key, command.enabled());
        if (command.place == CommandPlace::MenuEntry)
            m_window.setMenuEnabled(command.key, command.enabled());
    }
    // The toolbar layout is written again after every refresh.
    saveToolbarLayout();
}

void App::PressNextButton() {
    // An API match shown: its further matches come before the engine's queue.
    if (m_lyricsApi.showsMatch()) {
        m_lyricsApi.nextMatch();
        return;
    }
    pressNextThroughEngine();
}

void App::pressNextThroughEngine() {
    SongState& song = m_poll.state();
    // A handled song moves on to the next candidate (index + 1); when handledTitle is empty or
    // kSearchMarker the search starts at candidate 1. Retry and forceSearch make the next tick
    // search even for an unchanged title.
    const bool songCurrent = !song.handledTitle.empty() && song.handledTitle != kSearchMarker;
    setCandidateIndex(songCurrent ? m_road.retrieval().search.candidateIndex() + 1 : 1);
    m_road.retrieval().search.setRetry(true);
    song.forceSearch = true;
    // The next tick takes the song up again as new.
    song.handledTitle = kSearchMarker;
}

void App::PressReloadButton() {
    m_lyricsApi.askAgain();
    pressNextThroughEngine();
    // Overrides the index set above, so a reload always starts from candidate 1.
    setCandidateIndex(1);
}

void App::stopCommand() {
    m_road.retrieval().search.cancel();
    m_lyricsApi.cancel();
    const std::string reason = LangText(253);
    m_road.downloader().StopDownload(reason);
    Say(reason);
    // A publish at work is cancelled too, and says so last.
    m_lyricsApi.cancelPublish();
    // A running batch moves on to its next title after the stop.
    if (m_road.batchRunning()) m_road.retrieval().pages.BatchNext(m_lyricsText);
}

void App::openSourcePage() {
    const std::string address = GetLyricsSource(m_lyricsText);
    // A cache footer is outside input: only a web page is handed to the desktop.
    if (!isWebAddress(address)) {
        messageBox(LangText(229), MessageButtons::Ok, MessageIcon::Exclamation);
        return;
    }
    m_shell.openUrl(address);
}

void App::printLyrics() {
    const std::string lyrics = m_lyricsView.lyricsText();
    // Empty lyrics print nothing.
    if (lyrics.empty()) return;
    const std::string title = m_window.songTitle();
    // The title names a file: no folder separators or control characters.
    std::string safe;
    // "Artist/Name - Song" becomes "Artist_Name - Song".
    for (char c : title)
        safe += (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) ? '_' : c;
    const std::string path = m_folders.program + "/Cantabox - " + safe + " .txt";
    // The file holds the title, a line of 21 asterisks, a blank line and the lyrics, with CRLF
    // line ends; a failed write ends here without opening anything.
    if (!writeFileAtomically(path, title + "\r\n" + std::string(21, '*') + "\r\n\r\n" + lyrics))
        return;
    // Only written files are remembered, so unload can delete them.
    m_printFiles.push_back(path);
    m_shell.openUrl(path);
}

void App::openServicePage(const std::string& path) {
    m_shell.openUrl(m_options.ServiceRoot + path);
}

void App::googleQuery() {
    const SongState& song = m_poll.state();
    std::vector<std::string> keywords = split(m_options.KeyWord, ";");
    const std::string keyword = keywords.empty() ? std::string() : keywords.front();
    // Spaces in the query become '+' and only the first keyword is appended: query "artist song"
    // with keywords "lyrics;text" gives "search?q=artist+song+lyrics&hl=en" after SearchEngine.
    m_shell.openUrl(m_options.SearchEngine + "search?q=" + replaceAll(song.query, " ", "+") + "+" +
                    keyword + "&hl=en");
}

}  // namespace cb
