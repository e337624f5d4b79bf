#pragma once
// Everything the core shows or asks through the main window. The Qt main
// window implements it; tests use a recording fake.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cb {

enum class WindowState { Normal, Minimized, Maximized };
// Message box styles and answers carry the numbers callers pass and read:
// buttons in the low bits of the style, the icon in 0x10-0x40.
enum class MessageButtons {
    Ok = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5
};
enum class MessageIcon {
    None = 0,
    Critical = 0x10,
    Question = 0x20,
    Exclamation = 0x30,
    Information = 0x40
};
enum class MessageAnswer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxButton {
    std::string caption;  // "&" marks the access key
    MessageAnswer answer = MessageAnswer::Ok;
};

// A message box as the user sees it: buttons already captioned, in order.
struct MessageBoxRequest {
    std::string text;
    std::string title;
    MessageIcon icon = MessageIcon::None;
    std::vector<MessageBoxButton> buttons;
    std::string checkBoxText;  // empty: no check box
};

struct MessageBoxResult {
    MessageAnswer answer = MessageAnswer::Cancel;
    bool ticked = false;
};

// The font dialog's starting point and limits.
struct FontRequest {
    std::string face = "Arial";
    int weight = 400;
    int charset = 1;
    int minPoints = 6;
    int maxPoints = 20;
    std::uint32_t colour = 0;  // 0x00BBGGRR
};

struct FontChoice {
    std::string face;
    int tenthsOfPoint = 0;
    std::uint32_t colour = 0;
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    int charset = 1;
};

struct SaveFileRequest {
    std::string defaultName;
    std::string initialDir;
    std::string title;
    // (description, patterns such as "*.txt;*.lrc"), in order.
    std::vector<std::pair<std::string, std::string>> filters;
    int filterIndex = 1;  // 1-based
};

// Colours are 0x00BBGGRR, as stored in the settings.
struct PopupStyle {
    std::uint32_t colour = 0xFFFFC0;
    int timeMs = 5000;
    bool linkOpaque = false;
    std::uint32_t linkColour = 0;
    double pointSize = 8.0;
};

// The lyrics view's font and colours; empty members leave the design value.
struct Appearance {
    std::optional<std::string> fontName;
    std::optional<float> fontSize;
    std::optional<std::int32_t> fontColor;
    std::optional<std::int32_t> background;
};

// The main window's outer rectangle in twips.
struct WindowRect {
    float top = 0, left = 0, height = 0, width = 0;
};

struct KaraokeLineState {
    std::int32_t innerWidth = 0;   // twips
    std::int32_t innerHeight = 0;  // twips
    bool visible = false;
    std::int32_t alignment = 0;  // 0 left, 1 right, 2 centre
};

class View {
public:
    virtual ~View() = default;

    // Status bar panels by key: "status", "karavailable", "connection",
    // "player", "fromcache", "cleaned". An empty picture clears it.
    virtual void setStatusText(const std::string& panel, const std::string& text) = 0;
    virtual void setStatusToolTip(const std::string& panel, const std::string& text) = 0;
    virtual void setStatusPicture(const std::string& panel, const std::string& picture) = 0;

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
    virtual void addToolbarButton(const std::string& key, const std::string& image,
                                  const std::string& toolTipAndTag) = 0;
    // Character set of the interface fonts (not the lyrics, karaoke list or line).
    virtual void setInterfaceCharset(int charset) = 0;
    // The lyrics font's character set and the lyrics view's reading
    // direction; and the checked entry of the Encoding menu.
    virtual void setDisplayCharset(int charset, bool rightToLeft) = 0;
    virtual void setEncodingMenuIndex(int index) = 0;

    // Standard dialogs; they block until the user answers. A cancelled
    // input, font, colour or save dialog gives no value.
    virtual MessageBoxResult showMessageBox(const MessageBoxRequest& request) = 0;
    virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) = 0;
    virtual std::optional<FontChoice> chooseFont(const FontRequest& request) = 0;
    virtual std::optional<std::uint32_t> chooseColour(
        const std::array<std::uint32_t, 16>& customColours) = 0;
    virtual std::optional<std::string> chooseSaveFile(const SaveFileRequest& request) = 0;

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
    virtual bool trayAvailable() const = 0;
    // Notification-area icon on or off; the task-bar entry follows.
    virtual void setTrayIcon(bool on) = 0;
    virtual void showTrayMenu() = 0;
    virtual void setAlwaysOnTop(bool on) = 0;
    virtual void setCompact(bool on) = 0;
    // The window's resize handler.
    virtual void layoutWindow() = 0;
    virtual void focusSongTitleIfVisible() = 0;
    virtual void setLyricsDropEnabled(bool enabled) = 0;
    // Installs or removes the main window's and the lyrics view's message handling.
    virtual void setMessageHooks(bool installed) = 0;
    virtual void setKeywordList(const std::vector<std::string>& keywords) = 0;
    virtual void setWrapToolbar(bool wrap) = 0;
    // The keyword pick list in the title row; the mini toolbar on hover.
    virtual void setKeywordListOnMain(bool shown) = 0;
    virtual void setMiniToolbarEnabled(bool enabled) = 0;

    virtual void applyAppearance(const Appearance& appearance) = 0;
    virtual Appearance appearance() const = 0;
    virtual void setWindowRect(const WindowRect& rect) = 0;
    virtual WindowRect windowRect() const = 0;

    // The karaoke line window.
    virtual void placeKaraokeLine(std::int32_t left, std::int32_t top, std::int32_t width,
                                  std::int32_t height, const std::string& text) = 0;
    virtual void setKaraokeLineAlignment(std::int32_t alignment) = 0;
    virtual void showKaraokeLine(bool visible) = 0;
    virtual KaraokeLineState karaokeLineState() const = 0;
    // The display-font set-up of the options dialog for the title box, karaoke
    // list and line window.
    virtual void applyDisplayFonts() = 0;

    // The lyrics view (text with CR LF line ends) and the song title box.
    virtual void setLyricsText(const std::string& text) = 0;
    virtual std::string lyricsText() const = 0;
    virtual void setLyricsReadOnly(bool readOnly) = 0;
    // Selects code points [start, start + length) of the lyrics.
    virtual void selectLyrics(std::size_t start, std::size_t length) = 0;
    virtual void setSongTitle(const std::string& title) = 0;
    virtual std::string songTitle() const = 0;
    virtual void setButtonChecked(const std::string& key, bool checked) = 0;
    virtual void setButtonImage(const std::string& key, const std::string& image) = 0;
    virtual void setProgress(int value) = 0;
    // Compact mode's bars: the toolbar and status bar (and, when hiding, the mini toolbar).
    virtual void setBarsVisible(bool visible) = 0;
    // Disables (false) or re-enables the whole main window.
    virtual void setWindowEnabled(bool enabled) = 0;

    // The toolbar arrangement kept in the user's settings store.
    virtual void restoreToolbarLayout() = 0;
    virtual void saveToolbarLayout() = 0;
    // The dialog that picks and orders the toolbar's buttons.
    virtual void customizeToolbar() = 0;
    // The status panel's report menu at the pointer; returns when it closes.
    virtual void showReportMenu() = 0;

    virtual void closeOtherWindows() = 0;
    // Ends the program once control returns to the event loop.
    virtual void endProgram() = 0;
};

}  // namespace cb
