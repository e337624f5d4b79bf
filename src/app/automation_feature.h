#pragma once
// The automation interface in the program: the control subsystem's calls
// answered by the main window, the song title box and its search, the
// command table, the karaoke import and the settings. App publishes it at
// start-up and takes it back at shutdown; the song's road and karaoke
// playback tell it what other programs hear.

#include <optional>
#include <string>
#include <string_view>

#include "control/automation.h"
#include "control/automation_host.h"
#include "platform/automation_bus.h"

namespace cb {

class App;

class AutomationFeature final : private AutomationHost {
public:
    explicit AutomationFeature(App& app) : m_app(app), m_automation(*this) {}
    AutomationFeature(const AutomationFeature&) = delete;
    AutomationFeature& operator=(const AutomationFeature&) = delete;

    // The bus other programs reach this one on; without one (a lookup, no
    // session bus) the interface is simply not offered.
    void setBus(AutomationBus* bus) { m_bus = bus; }
    // Start-up step 3, and shutdown.
    void publish();
    void withdraw();
    // A text command from this program's own command line or from a later copy.
    CallAnswer execute(const std::string& command) { return m_automation.execute(command); }

    // The song's road: a page download started, the search ended (status 3),
    // the lyrics it ended with (without footer, "" when none were found).
    void downloadStarted();
    void roadStatus(int status);
    void roadEnded(const std::string& lyrics, bool filtered);
    // Karaoke playback reached a line (its row in the karaoke list).
    void lineSung(const std::string& text, int row);

    const Automation& automation() const { return m_automation; }

private:
    // AutomationHost
    std::string clientId() const override;
    bool waitingForAnswer() const override;
    void hideWindow() override;
    void showWindow() override;
    void minimizeWindow() override;
    void restoreWindow() override;
    void bringToFront() override;
    void showInvalidCall() override;
    void requestClose() override;
    bool nextResultAvailable() const override;
    void nextResult() override;
    void setTrayMode(bool toTray) override;
    std::string songTitleBox() const override;
    void setSongTitleBox(const std::string& text) override;
    void findTitle(const std::string& title) override;
    void takeHandedTitle(const std::string& title) override;
    bool isKaraokeText(std::string_view text) const override;
    void importKaraoke(const std::string& text, bool forHandedTitle) override;
    bool accountStored() const override;
    bool confirmAccountReplacement() override;
    void storeAccount(const std::string& login, const std::string& password) override;
    void showPostingAccount(const std::string& login) override;

    // The search for a title as the Go button starts it.
    void searchFor(const std::string& title);

    App& m_app;
    AutomationBus* m_bus = nullptr;
    Automation m_automation;
    // The title a command handed over last, and the karaoke that waits for
    // that song's lyrics before it is imported.
    std::string m_handedTitle;
    std::optional<std::string> m_waitingKaraoke;
};

}  // namespace cb
