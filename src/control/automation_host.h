#pragma once
// What the automation interface needs from the rest of the program: the
// client identifier, the main window, the song title box and its search, the
// commands it shares with the toolbar, the karaoke import and the account.

#include <string>
#include <string_view>

namespace cb {

class AutomationHost {
public:
    virtual ~AutomationHost() = default;

    // The AutomationClientId setting.
    virtual std::string clientId() const = 0;
    // A question to the user is open: calls that would start something wait.
    virtual bool waitingForAnswer() const = 0;

    // The main window.
    virtual void hideWindow() = 0;
    virtual void showWindow() = 0;
    virtual void minimizeWindow() = 0;
    virtual void restoreWindow() = 0;
    virtual void bringToFront() = 0;
    // The "invalid call" message box.
    virtual void showInvalidCall() = 0;
    // The close request, as the window's own close box makes it.
    virtual void requestClose() = 0;
    // The "next" toolbar command: whether it is enabled, and pressing it.
    virtual bool nextResultAvailable() const = 0;
    virtual void nextResult() = 0;
    // The MinimizeToTray setting, applied and saved.
    virtual void setTrayMode(bool toTray) = 0;

    // The song title box, and a search for a title as the Go button starts it.
    virtual std::string songTitleBox() const = 0;
    virtual void setSongTitleBox(const std::string& text) = 0;
    virtual void findTitle(const std::string& title) = 0;
    // A title handed over by a command: cleaned of the player's state
    // markers, kept from the player's next report, and searched for.
    virtual void takeHandedTitle(const std::string& title) = 0;

    // Whether a text would give the karaoke import something to import.
    virtual bool isKaraokeText(std::string_view text) const = 0;
    // The interactive karaoke import; with `forHandedTitle`, for the title the
    // same command handed over, once that song is shown.
    virtual void importKaraoke(const std::string& text, bool forHandedTitle) = 0;

    // The community service account: whether one is stored, the question
    // whether to replace it, storing it, and the posting button's tool tip.
    virtual bool accountStored() const = 0;
    virtual bool confirmAccountReplacement() = 0;
    virtual void storeAccount(const std::string& login, const std::string& password) = 0;
    virtual void showPostingAccount(const std::string& login) = 0;
};

}  // namespace cb
