#pragma once
// The main window's state and the program's spine: start-up, the close
// request, shutdown, and the shared services every subsystem reaches through it.
//
// Where the core waits: nowhere inside a call. Engine queries and other
// fetches (HttpClient), page downloads (Socket) and player signals end in
// callbacks from the event loop; each fetch and download remembers the song
// it was started for (SongState::serial), and an answer for a song that is no
// longer current is dropped. While a search step waits for the engine, the
// busy flag keeps the poll loop from taking a new song up; a song change, the
// stop command and shutdown cancel what is in flight. The one nested event
// loop is a modal question (message box, input box, file, font or colour
// dialog): while one is open no poll tick runs (Freeze, and the modal flag
// for the questions asked outside it), so no song is taken up meanwhile;
// answers for the current song may still arrive and are handled as usual.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/automation_feature.h"
#include "app/cache_tools.h"
#include "app/command_table.h"
#include "app/community_feature.h"
#include "app/dialogs.h"
#include "app/filter_submission.h"
#include "app/karaoke_feature.h"
#include "app/lyrics_api_feature.h"
#include "app/lyrics_view_host.h"
#include "app/notices.h"
#include "app/options_feature.h"
#include "app/player_presence.h"
#include "app/poll_loop.h"
#include "app/radio_follower.h"
#include "app/site_list.h"
#include "app/song_road.h"
#include "app/tag_tools.h"
#include "app/web_extras.h"
#include "base/charsets.h"
#include "cache/autosave_tracker.h"
#include "cache/lyrics_cache.h"
#include "platform/clock.h"
#include "platform/hot_keys.h"
#include "platform/http_client.h"
#include "platform/instance_guard.h"
#include "platform/player_source.h"
#include "platform/registry.h"
#include "platform/secret_store.h"
#include "platform/shell.h"
#include "platform/socket.h"
#include "platform/timers.h"
#include "platform/view.h"
#include "retrieve/site_filters.h"
#include "service/service_status.h"
#include "settings/language.h"
#include "settings/options.h"

namespace cb {

struct Platform {
    Views views;
    Timers& timers;
    Clock& clock;
    HotKeys& hotKeys;
    Registry& registry;
    InstanceGuard& instance;
    Shell& shell;
    PlayerSource& player;
    Socket& socket;
    HttpClient& http;
};

// The names the account passwords go by in the keyring.
inline constexpr const char* kPasswordSecret = "Password";
inline constexpr const char* kProxyPasswordSecret = "ProxyPassword";

struct Folders {
    std::string program;                        // writable program folder, "/" separated
    std::vector<std::string> languageFallback;  // searched for language files after it
};

class App : public LyricsViewHost {
public:
    enum class LoadOutcome { Running, SecondCopy, Ended };
    // The tray icon's clicks, and the player coming forward (the value 1234
    // of the tray message) with "Show with player".
    enum class TrayClick { Left, Right, Double, PlayerForward };

    App(Platform platform, Folders folders, std::vector<std::string> arguments);

    // The load steps of the main window, in their order.
    LoadOutcome load();
    // The close request; true when the close goes ahead.
    bool queryUnload(bool fromUserClose);
    // The unload steps; ends the program.
    void unload();

    void onTimer(TimerId id);
    void onHotKey(int id);
    void onTrayClicked(TrayClick click);
    void onWindowStateChanged();
    // The pop-up's link opens its address; either click hides the pop-up.
    void onPopupLinkClicked();
    // The pointer moved over the lyrics view (all in twips from the view's top).
    void onLyricsPointerMoved(double y, double toolbarHeight, double statusBarTop);
    // Each poll tick restarts the compact mode's hiding of the bars.
    void restartBarHiding();
    void onConnectionPanelClicked();
    // A click on a status bar panel by its key, with the picture and text it shows.
    void onStatusPanelClicked(const std::string& key, const std::string& picture,
                              const std::string& text);
    void onStatusPanelDoubleClicked(const std::string& key);
    // The report menu's rules for what the status panel says, and their reset.
    void prepareReportMenu(const std::string& statusText);
    void resetReportMenu();
    // A right click on the toolbar: the hint, then the customise dialog.
    void onToolbarRightClicked();
    // A change of the toolbar's buttons made by the user.
    void onToolbarChanged();
    // The toolbar's arrangement in the user's settings store.
    void restoreToolbarLayout();
    void saveToolbarLayout();
    // "Translate lyrics": the lyrics' source page through the service.
    void translateLyrics();
    // Enter in the song title box, or the Go button.
    void onSongTitleEntered(const std::string& title);
    // The "lock" toolbar button was pressed or released.
    void onLockClicked(bool pressed);
    // "Clear these lyrics".
    void clearLyrics();
    // The navigation commands: the next search result, the song again from its
    // first result, stop the download, the lyrics' source page, a web search.
    void PressNextButton();
    // The lock state and the navigation commands' enabled states.
    void RefreshToolbar();
    // Every command of the toolbar, menus and keys.
    const CommandTable& commands() const { return m_commands; }
    void PressReloadButton();
    void stopCommand();
    void openSourcePage();
    void googleQuery();
    // Prints the shown lyrics through the user's text editor.
    void printLyrics();
    // The options dialog, modally: the main window steps off always-on-top
    // and counts as modal while it is open. The windows give the opener.
    void OpenProperties();
    void setOptionsDialogOpener(std::function<void()> open) { m_optionsOpener = std::move(open); }
    OptionsFeature& optionsFeature() { return m_optionsFeature; }
    // Opens a page of the community service (ServiceRoot + path) in the browser.
    void openServicePage(const std::string& path);

    // The Exit command: the next close request is not turned into a minimise.
    void exitProgram();
    // "Set to default settings": shut down and delete the settings file.
    void resetToDefaults();

    void MakeTray(bool on);
    bool HotKeyActivate(int modifiers, int keyCode);
    void HotKeyDeactivate();
    bool SetLang(const std::string& name);
    // Writes settings.txt from the record and the windows' current state,
    // unless the settings are read-only.
    void SaveOptions();
    // The desktop's keyring for the account passwords; set before load().
    void setSecretStore(SecretStore* secrets) { m_secrets = secrets; }
    // A lookup reads the user's settings and never rewrites them.
    void setSettingsReadOnly(bool readOnly) { m_settingsReadOnly = readOnly; }
    // Off: start-up asks the service nothing (a lookup from the command line).
    void setServiceStatusCheck(bool on) { m_serviceStatusCheck = on; }
    // Why the program could not start ("" when it did, or has not tried).
    const std::string& startError() const { return m_startError; }
    void ShowConnectionState();

    std::string LangText(int number, std::string_view p1 = kNoParam, std::string_view p2 = kNoParam,
                         std::string_view p3 = kNoParam) const override {
        return m_language.LangText(number, p1, p2, p3);
    }
    void Say(const std::string& text) override {
        m_notices.Say(text);
        if (!text.empty()) verbose("status: " + text);
    }
    void SayTemp(const std::string& text) { m_notices.SayTemp(text); }
    void PopUp(const std::string& text, const std::string& link, const std::string& kind) {
        m_notices.PopUp(text, link, kind);
    }
    void KillSplash() { m_notices.KillSplash(); }

    // The lyrics of the current song: the display path and a cache hit.
    void showLyrics(const std::string& text);
    void showCachedLyrics(const std::string& text);
    // The page downloader's connection and the search.
    // A song change: the page download and an engine query in flight end
    // unheard.
    void closeDownload() {
        m_road.closeDownload();
        m_lyricsApi.cancel();
    }
    void StartSearch() { m_road.retrieval().search.StartSearch(); }
    void setCandidateIndex(int index) { m_road.retrieval().search.setCandidateIndex(index); }
    // A cache hit goes through page processing's finishing steps.
    void processCachedPage(const CachedLyrics& entry) {
        m_road.retrieval().pages.ProcessCachedPage(entry.text, entry.legacyBytes);
    }
    Retrieval& retrieval() { return m_road.retrieval(); }
    PageDownloader& downloader() { return m_road.downloader(); }
    SongRoad& road() { return m_road; }
    // Undoes gzip and deflate for the page downloader; without one such pages
    // are passed over.
    void setContentDecoder(ContentDecoder* decoder) { m_road.downloader().setDecoder(decoder); }
    // Timer3 off and on again at a song change.
    void restartKaraokeClock();
    KaraokeFeature& karaoke() { return m_karaoke; }
    // The lyrics API, asked before the search engine.
    LyricsApiFeature& lyricsApi() { return m_lyricsApi; }
    // The interface other programs drive this one through.
    AutomationFeature& automation() { return m_automation; }
    void setFromCache(bool fromCache) { m_fromCache = fromCache; }
    bool fromCache() const { return m_fromCache; }
    const std::string& lyricsText() const { return m_lyricsText; }
    void setLyricsTextOnly(const std::string& text) { m_lyricsText = text; }
    // One line per event of a song's road on standard error, with --verbose.
    void setVerboseSink(std::function<void(const std::string&)> sink) {
        m_verbose = std::move(sink);
    }
    void verbose(const std::string& line) const {
        if (m_verbose) m_verbose(line);
    }

    // The program's dialogs: the main window steps off always-on-top and
    // counts as modal while one is open. Answers are the standard codes.
    int MsgBoxX(const std::string& text, int style, const std::string& title = "Cantabox");
    // The typed text, or empty when cancelled.
    std::string InputBoxX(const std::string& prompt, const std::string& title,
                          const std::string& defaultText);
    MessageBoxResult CustomMsgBox(const std::string& text, int style, const std::string& title,
                                  const std::string& caption1, const std::string& caption2,
                                  const std::string& caption3, const std::string& checkBoxText);
    // The save-file dialog; the chosen path, or empty when cancelled.
    std::string chooseSaveFile(const SaveFileRequest& request);
    // The always-on-top state of the main window (the karaoke line window stays on top).
    void OnTop(bool on) { m_window.setAlwaysOnTop(on); }
    bool modal() const { return m_modal; }
    // "Always on top" and the Encoding menu.
    void toggleAlwaysOnTop();
    void chooseEncoding(int index);

    // LyricsViewHost
    MessageAnswer messageBox(const std::string& text, MessageButtons buttons,
                             MessageIcon icon) override {
        return static_cast<MessageAnswer>(MsgBoxX(text, messageStyle(buttons, icon)));
    }
    const std::string& programFolder() const override { return m_folders.program; }
    std::string currentSongTitle() const override { return m_poll.state().currentTitle; }
    std::string lyricsSource() const override;
    void setLyricsText(const std::string& text) override { m_lyricsText = text; }
    void startSaveTimer() override;
    void setEditedSong(const std::string& title) override;
    void setTypingFlag() override { m_autosave.keyReleased(); }
    void KarImport(const std::string& text, bool interactive) override {
        m_karaoke.importText(text, interactive);
    }
    void showFilterSubmission(const std::string& startString,
                              const std::string& endString) override {
        m_filterSubmission.open(startString, endString);
    }
    // The filter submission window; without one the form is not offered.
    void setFilterSubmissionView(FilterSubmissionView* view) { m_filterSubmission.setView(view); }
    FilterSubmission& filterSubmission() { return m_filterSubmission; }
    void startBatchDownload(const std::string& titleList) override;

    void fetchPage(const std::string& address, std::size_t maxLength,
                   std::function<void(std::string)> done) override {
        m_road.fetch(address, maxLength, false, std::move(done));
    }
    // A toolbar button's enabled state, kept so that the core can read it back.
    void setButtonEnabled(const std::string& key, bool enabled);
    bool buttonEnabled(const std::string& key) const;
    // Opens a text file in the user's text editor.
    void openInEditor(const std::string& path) { m_shell.openUrl(path); }
    // A song's road ended with these lyrics (without footer, "" when none were found).
    void lyricsRoadEnded(const std::string& lyrics) {
        if (m_lyricsListener) m_lyricsListener(lyrics);
    }
    // Told the lyrics (without footer, "" when none were found) each time a song's road ends.
    void setLyricsListener(std::function<void(const std::string&)> listener) {
        m_lyricsListener = std::move(listener);
    }
    // The dictionary lookup of a word of the lyrics.
    void explain(const std::string& word) override { m_webExtras.explain(word); }
    void toggleCompactMode() override;

    MainWindowView& window() { return m_window; }
    LyricsTextView& lyricsView() { return m_lyricsView; }
    Timers& timers() { return m_timers; }
    Clock& clock() { return m_clock; }
    LyricsCache& cache() { return m_cache; }
    PollLoop& pollLoop() { return m_poll; }
    const SiteFilters& siteFilters() const { return m_filters; }
    DisplayCharset& displayCharset() { return m_charset; }
    Options& options() { return m_options; }
    const Options& options() const { return m_options; }
    const Language& language() const { return m_language; }
    const Notices& notices() const { return m_notices; }
    ServiceStatus& serviceStatus() { return m_serviceStatus; }
    const std::vector<std::string>& languages() const { return m_languages; }
    // The download of a fresh karaoke index.
    void startKaraokeIndexUpdate() { m_community.updateKaraokeIndex(); }
    CommunityFeature& community() { return m_community; }
    CacheTools& cacheTools() { return m_cacheTools; }
    SiteList& siteList() { return m_siteList; }
    TagTools& tagTools() { return m_tagTools; }
    RadioFollower& radio() { return m_radio; }
    WebExtras& webExtras() { return m_webExtras; }
    Shell& shell() { return m_shell; }
    PlayerSource& player() { return m_player; }
    // The site filters read again from filters.txt.
    void reloadFilters() { LoadFilters(); }
    bool visualiserAvailable() const { return !m_visualiserFile.empty(); }
    bool resetFlag() const { return m_resetFlag; }
    bool exitFlag() const { return m_exitFlag; }
    bool ended() const { return m_ended; }
    double startTime() const { return m_startTime; }
    int hotKeyCount() const { return m_hotKeyCount; }

private:
    // Call sites of features that later work fills in.
    void connectITunes() {}  // no iTunes on this platform: the connection stays empty
    void createAutomationObject() { m_automation.publish(); }
    // The status file, the filter update and the update question; the start
    // message follows when the status is known.
    void CheckServiceStatus();
    void LoadFilters() { m_filters = cb::LoadFilters(m_folders.program); }
    void resetSongState();
    void fetchBestKaraoke() { m_community.fetchKaraoke(); }
    void showKaraokeList() { m_community.openKaraokePage(); }
    void showCacheInfo() { m_cacheTools.showCacheInfo(); }
    // The clean-up suggestion: the form without proposed strings.
    void showCleanupForm() { m_filterSubmission.open("", ""); }

    void buildCommands();
    // "next" through the engine's queue: the next tick takes the song up again.
    void pressNextThroughEngine();
    void applyLoadedAppearance();
    // The display character set to the view, the Encoding menu and the settings record.
    void applyCharset(const CharsetChoice& charset);
    void findVisualiser();
    // The account passwords from the keyring when the file has none.
    void takeAccountSecrets(const std::string& defaultPassword);
    void showStartMessage();
    std::string findLanguageFile(const std::string& name) const;
    bool fromWinamp() const;
    void onSaveTimer();

    MainWindowView& m_window;
    LyricsTextView& m_lyricsView;
    KaraokeLineView& m_karaokeLine;
    DialogView& m_dialogs;
    TrayView& m_tray;
    Timers& m_timers;
    Clock& m_clock;
    HotKeys& m_hotKeys;
    Registry& m_registry;
    InstanceGuard& m_instance;
    Shell& m_shell;
    PlayerSource& m_player;
    HttpClient& m_http;
    SecretStore* m_secrets = nullptr;
    Folders m_folders;
    std::vector<std::string> m_arguments;

    Options m_options;
    Language m_language;
    Notices m_notices;
    ServiceStatus m_serviceStatus;
    std::vector<std::string> m_languages;
    std::string m_visualiserFile;
    SiteFilters m_filters;
    DisplayCharset m_charset;
    LyricsCache m_cache;
    AutosaveTracker m_autosave;
    PollLoop m_poll;
    SongRoad m_road;
    LyricsApiFeature m_lyricsApi;
    KaraokeFeature m_karaoke;
    CommunityFeature m_community;
    FilterSubmission m_filterSubmission;
    AutomationFeature m_automation;
    OptionsFeature m_optionsFeature{*this};
    std::function<void()> m_optionsOpener;
    SiteList m_siteList{*this};
    CacheTools m_cacheTools{*this, m_siteList};
    TagTools m_tagTools{*this};
    RadioFollower m_radio{*this};
    PlayerPresence m_playerPresence;
    WebExtras m_webExtras{*this};
    std::map<std::string, bool> m_buttonEnabled;
    CommandTable m_commands;
    // Set while the Encoding menu mends the lyrics: the user's choice holds.
    bool m_keepCharset = false;
    std::string m_lyricsText;
    std::function<void(const std::string&)> m_verbose;
    std::function<void(const std::string&)> m_lyricsListener;
    int m_cacheHits = 0;
    int m_hideCounter = 0;
    std::vector<std::string>
        m_printFiles;  // removed at unload: the editor may still be reading them
    bool m_fromCache = false;
    bool m_lockPressed = false;  // the "lock" button's state

    bool m_settingsReadOnly = false;
    bool m_serviceStatusCheck = true;
    std::string m_startError;
    bool m_exitFlag = false;
    bool m_modal = false;
    bool m_resetFlag = false;
    bool m_unloaded = false;
    bool m_ended = false;
    int m_hotKeyCount = 0;
    double m_startTime = 0;
};

}  // namespace cb
