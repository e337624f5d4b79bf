#pragma once
// The main window as the core sees it: status bar, pop-up strip, toolbar and
// menus (by the control's key, as the window and the settings name it),
// window state and modes, the song title box.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

enum class WindowState { Normal, Minimized, Maximized };

// The status bar's panels.
enum class StatusPanel { Status, KaraokeAvailable, Connection, Player, FromCache, Cleaned };
// The panel's key as the window names it.
constexpr std::string_view statusPanelKey(StatusPanel panel) {
    switch (panel) {
        case StatusPanel::Status:
            return "status";
        case StatusPanel::KaraokeAvailable:
            return "karavailable";
        case StatusPanel::Connection:
            return "connection";
        case StatusPanel::Player:
            return "player";
        case StatusPanel::FromCache:
            return "fromcache";
        case StatusPanel::Cleaned:
            return "cleaned";
    }
    return "";
}

// Colours are 0x00BBGGRR, as stored in the settings.
struct PopupStyle {
    std::uint32_t colour = 0xFFFFC0;
    int timeMs = 5000;
    bool linkOpaque = false;
    std::uint32_t linkColour = 0;
    double pointSize = 8.0;
};

// The main window's outer rectangle in twips.
struct WindowRect {
    float top = 0, left = 0, height = 0, width = 0;
};

class MainWindowView {
public:
    virtual ~MainWindowView() = default;

    // An empty picture clears the panel's picture.
    virtual void setStatusText(StatusPanel panel, const std::string& text) = 0;
    virtual void setStatusToolTip(StatusPanel panel, const std::string& text) = 0;
    virtual void setStatusPicture(StatusPanel panel, const std::string& picture) = 0;

    // The pop-up strip: an empty link hides the link label.
    virtual void showPopup(const std::string& text, const std::string& link,
                           const PopupStyle& style) = 0;
    virtual void hidePopup() = 0;
    virtual void setPopupLinkCaption(const std::string& caption) = 0;

    // Captions by toolbar button key, drop-down item key, or menu entry name.
    virtual void setButtonToolTip(const std::string& key, const std::string& text) = 0;
    virtual void setDropdownItemText(const std::string& key, const std::string& text) = 0;
    virtual void setMenuCaption(const std::string& entry, const std::string& text) = 0;
    virtual void setMenuVisible(const std::string& entry, bool visible) = 0;
    virtual void setMenuEnabled(const std::string& entry, bool enabled) = 0;
    virtual void setMenuChecked(const std::string& entry, bool checked) = 0;
    virtual void setButtonEnabled(const std::string& key, bool enabled) = 0;
    virtual void setButtonChecked(const std::string& key, bool checked) = 0;
    virtual void setButtonImage(const std::string& key, const std::string& image) = 0;
    virtual void addToolbarButton(const std::string& key, const std::string& image,
                                  const std::string& toolTipAndTag) = 0;
    // The buttons shown on the toolbar, in order, by key; an arrangement that
    // names no button of the window is ignored.
    virtual void setToolbarLayout(const std::vector<std::string>& keys) = 0;
    virtual std::vector<std::string> toolbarLayout() const = 0;
    // The dialog that picks and orders the toolbar's buttons.
    virtual void customizeToolbar() = 0;
    // The status panel's report menu at the pointer; returns when it closes.
    virtual void showReportMenu() = 0;
    // Character set of the interface fonts (not the lyrics, karaoke list or line).
    virtual void setInterfaceCharset(int charset) = 0;
    // The checked entry of the Encoding menu.
    virtual void setEncodingMenuIndex(int index) = 0;

    virtual WindowState windowState() const = 0;
    virtual bool isForeground() const = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual void minimizeWindow() = 0;
    // Normal state, shown and activated.
    virtual void restoreWindow() = 0;
    virtual void bringToFront() = 0;
    // Asks the window to close as program code does (not the user's close box).
    virtual void postCloseRequest() = 0;
    virtual void setAlwaysOnTop(bool on) = 0;
    virtual void setCompact(bool on) = 0;
    // The window's resize handler.
    virtual void layoutWindow() = 0;
    virtual void focusSongTitleIfVisible() = 0;
    // Installs or removes the main window's and the lyrics view's message handling.
    virtual void setMessageHooks(bool installed) = 0;
    virtual void setKeywordList(const std::vector<std::string>& keywords) = 0;
    virtual void setWrapToolbar(bool wrap) = 0;
    // The keyword pick list in the title row; the mini toolbar on hover.
    virtual void setKeywordListOnMain(bool shown) = 0;
    virtual void setMiniToolbarEnabled(bool enabled) = 0;
    virtual void setWindowRect(const WindowRect& rect) = 0;
    virtual WindowRect windowRect() const = 0;
    // The display-font set-up of the options dialog for the title box, karaoke
    // list and line window.
    virtual void applyDisplayFonts() = 0;
    virtual void setSongTitle(const std::string& title) = 0;
    virtual std::string songTitle() const = 0;
    virtual void setProgress(int value) = 0;
    // Compact mode's bars: the toolbar and status bar (and, when hiding, the mini toolbar).
    virtual void setBarsVisible(bool visible) = 0;
    // Disables (false) or re-enables the whole main window.
    virtual void setWindowEnabled(bool enabled) = 0;
    virtual void closeOtherWindows() = 0;
    // Ends the program once control returns to the event loop.
    virtual void endProgram() = 0;
};

}  // namespace cb
