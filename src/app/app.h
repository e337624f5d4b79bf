#pragma once
// The main window's state and the program's spine: start-up, the close
// request, shutdown, and the shared services every subsystem reaches through it.

#include <string>
#include <vector>

#include "app/language.h"
#include "app/notices.h"
#include "app/options.h"
#include "platform/clock.h"
#include "platform/hot_keys.h"
#include "platform/instance_guard.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/timers.h"
#include "platform/view.h"
#include "service/service_status.h"

namespace cb {

struct Platform {
    View& view;
    Timers& timers;
    Clock& clock;
    HotKeys& hotKeys;
    Registry& registry;
    InstanceGuard& instance;
    Shell& shell;
};

struct Folders {
    std::string program;                       // writable program folder, "/" separated
    std::vector<std::string> languageFallback;  // searched for language files after it
};

class App {
public:
    enum class LoadOutcome { Running, SecondCopy, Ended };
    enum class TrayClick { Left, Right, Double };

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
    void onPopupLinkClicked();
    void onConnectionPanelClicked();

    // The Exit command: the next close request is not turned into a minimise.
    void mnuexit_Click();
    // "Set to default settings": shut down and delete the settings file.
    void resetToDefaults();

    void MakeTray(bool on);
    bool HotKeyActivate(int modifiers, int keyCode);
    void HotKeyDeactivate();
    bool SetLang(const std::string& name);
    // Writes settings.txt from the record and the windows' current state.
    void SaveOptions();
    void ShowConnectionState();

    std::string LangText(int number, std::string_view p1 = kNoParam,
                         std::string_view p2 = kNoParam, std::string_view p3 = kNoParam) const {
        return m_language.LangText(number, p1, p2, p3);
    }
    void Say(const std::string& text) { m_notices.Say(text); }
    void SayTemp(const std::string& text) { m_notices.SayTemp(text); }
    void PopUp(const std::string& text, const std::string& link, const std::string& kind) {
        m_notices.PopUp(text, link, kind);
    }
    void KillSplash() { m_notices.KillSplash(); }

    Options& options() { return m_options; }
    const Language& language() const { return m_language; }
    const Notices& notices() const { return m_notices; }
    ServiceStatus& serviceStatus() { return m_serviceStatus; }
    const std::vector<std::string>& languages() const { return m_languages; }
    const std::string& programFolder() const { return m_folders.program; }
    bool visualiserAvailable() const { return !m_visualiserFile.empty(); }
    const std::string& karaokeIndex() const { return m_karaokeIndex; }
    bool resetFlag() const { return m_resetFlag; }
    bool exitFlag() const { return m_exitFlag; }
    bool ended() const { return m_ended; }
    double startTime() const { return m_startTime; }
    int hotKeyCount() const { return m_hotKeyCount; }

private:
    // Call sites of features that later work fills in.
    void connectITunes() {}            // no iTunes on this platform: the connection stays empty
    void createAutomationObject() {}   // the automation interface
    void CheckServiceStatus() {}       // status file request, filter update, update question
    void LoadFilters() {}              // the site filters
    void resetSongState() {}           // lyrics source, title, search state and result list
    void startKaraokeIndexUpdate() {}  // download of a fresh karaoke index
    void closeDownloadSocket() {}      // the page downloader's connection
    void Timer1_Timer() {}             // the poll loop
    void Timer3_Timer() {}             // the karaoke clock

    void applyLoadedAppearance();
    void findVisualiser();
    void showStartMessage();
    void loadKaraokeIndexFile();
    std::string findLanguageFile(const std::string& name) const;
    bool fromWinamp() const;

    View& m_view;
    Timers& m_timers;
    Clock& m_clock;
    HotKeys& m_hotKeys;
    Registry& m_registry;
    InstanceGuard& m_instance;
    Shell& m_shell;
    Folders m_folders;
    std::vector<std::string> m_arguments;

    Options m_options;
    Language m_language;
    Notices m_notices;
    ServiceStatus m_serviceStatus;
    std::vector<std::string> m_languages;
    std::string m_visualiserFile;
    std::string m_karaokeIndex;

    bool m_exitFlag = false;
    bool m_resetFlag = false;
    bool m_unloaded = false;
    bool m_ended = false;
    int m_hotKeyCount = 0;
    double m_startTime = 0;
};

}  // namespace cb
