/*
 * Stands in for the main window when there is none. Nearly every setter does nothing, but status
 * text, the last message box text, the lyrics, the song title and the karaoke line's geometry,
 * alignment and visibility are kept, so a command-line run can read them back afterwards. Every
 * chooser and input box returns empty, and the window reports itself minimized, never in front and
 * without a tray. Close and end requests only raise flags, which the caller polls through
 * closeRequested() and ended() to decide when to stop.
 */
#pragma once
// A window that is not there: the command-line lookup runs the same road as
// the program with this view, which keeps what would have been shown and
// answers every question with its default (no, cancel).

#include <functional>
#include <string>

#include "platform/view.h"

namespace cb {

class HeadlessView final : public View {
public:
    // Receives each new status line (for --verbose).
    void setStatusListener(std::function<void(const std::string&)> listener) {
        // The listener replaces any earlier one; an empty function means no call, because
        // setStatusText tests it first. It only hears text for the Status panel that differs from
        // the last text and is not empty.
        m_onStatus = std::move(listener);
    }
    // Holds the last text set for the Status panel only, including an empty one; other panels'
    // texts are dropped.
    const std::string& status() const { return m_status; }
    // Text of the most recent message box, kept whatever answer it got.
    const std::string& lastMessage() const { return m_lastMessage; }

    void setStatusText(StatusPanel panel, const std::string& text) override;
    void setStatusToolTip(StatusPanel, const std::string&) override {}
    void setStatusPicture(StatusPanel, const std::string&) override {}
    void showPopup(const std::string&, const std::string&, const PopupStyle&) override {}
    void hidePopup() override {}
    void setPopupLinkCaption(const std::string&) override {}
    void setButtonToolTip(const std::string&, const std::string&) override {}
    void setDropdownItemText(const std::string&, const std::string&) override {}
    void setMenuCaption(const std::string&, const std::string&) override {}
    void setMenuVisible(const std::string&, bool) override {}
    void setMenuEnabled(const std::string&, bool) override {}
    void setMenuChecked(const std::string&, bool) override {}
    void setButtonEnabled(const std::string&, bool) override {}
    void addToolbarButton(const std::string&, const std::string&, const std::string&) override {}
    void setInterfaceCharset(int) override {}
    void setDisplayCharset(int, bool) override {}
    void setEncodingMenuIndex(int) override {}
    // Answers with the answer of the request's last button, with the check box unticked.
    MessageBoxResult showMessageBox(const MessageBoxRequest& request) override;
    // Returns no text, as a cancelled input box would.
    std::optional<std::string> inputBox(const std::string&, const std::string&,
                                        const std::string&) override {
        return std::nullopt;
    }
    std::optional<FontChoice> chooseFont(const FontRequest&) override { return std::nullopt; }
    std::optional<std::uint32_t> chooseColour(const std::array<std::uint32_t, 16>&) override {
        return std::nullopt;
    }
    std::optional<std::string> chooseSaveFile(const SaveFileRequest&) override {
        return std::nullopt;
    }
    // The window is always reported minimized and never in front.
    WindowState windowState() const override { return WindowState::Minimized; }
    bool isForeground() const override { return false; }
    void showWindow() override {}
    void hideWindow() override {}
    void minimizeWindow() override {}
    void restoreWindow() override {}
    void bringToFront() override {}
    // Nothing closes here; the request is only recorded for closeRequested().
    void postCloseRequest() override { m_closeRequested = true; }
    bool trayAvailable() const override { return false; }
    void setTrayIcon(bool) override {}
    void showTrayMenu() override {}
    void setAlwaysOnTop(bool) override {}
    void setCompact(bool) override {}
    void layoutWindow() override {}
    void focusSongTitleIfVisible() override {}
    void setLyricsDropEnabled(bool) override {}
    void setMessageHooks(bool) override {}
    void setKeywordList(const std::vector<std::string>&) override {}
    void setWrapToolbar(bool) override {}
    void setKeywordListOnMain(bool) override {}
    void setMiniToolbarEnabled(bool) override {}
    void applyAppearance(const Appearance&) override {}
    // Returns a default-constructed appearance, and windowRect likewise, so values passed to
    // applyAppearance or setWindowRect are not read back.
    Appearance appearance() const override { return {}; }
    void setWindowRect(const WindowRect&) override {}
    WindowRect windowRect() const override { return {}; }
    // A lookup never saves the settings, but the line keeps what it was given.
    void placeKaraokeLine(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h,
                          const std::string&) override {
        // Only the four numbers are kept; the string argument is dropped.
        m_karaokeLine.left = l;
        m_karaokeLine.top = t;
        m_karaokeLine.innerWidth = w;
        m_karaokeLine.innerHeight = h;
    }
    void setKaraokeLineText(const std::string&) override {}
    void setKaraokeAlert(bool) override {}
    // Kept in the same state that karaokeLineState() returns.
    void setKaraokeLineAlignment(std::int32_t alignment) override {
        m_karaokeLine.alignment = alignment;
    }
    void showKaraokeLine(bool visible) override { m_karaokeLine.visible = visible; }
    // Returns a copy of the geometry, alignment and visibility gathered above; the line's text is
    // not part of it, since setKaraokeLineText keeps nothing.
    KaraokeLineState karaokeLineState() const override { return m_karaokeLine; }
    void applyDisplayFonts() override {}
    void setKaraokeLines(const std::vector<std::string>&) override {}
    void showKaraokePanel(bool) override {}
    void selectKaraokeRow(int, int) override {}
    // Always -1, meaning no row is selected, because selectKaraokeRow keeps nothing.
    int karaokeRow() const override { return -1; }
    void focusKaraokeList() override {}
    void setRecordingMode(bool) override {}
    void showAdjuster(bool) override {}
    void setAdjusterValue(int) override {}
    // Lyrics and title round-trip: their getters return exactly what was last set, or empty before
    // any set.
    void setLyricsText(const std::string& text) override { m_lyrics = text; }
    std::string lyricsText() const override { return m_lyrics; }
    void setLyricsReadOnly(bool) override {}
    void selectLyrics(std::size_t, std::size_t) override {}
    void setSongTitle(const std::string& title) override { m_title = title; }
    std::string songTitle() const override { return m_title; }
    void setButtonChecked(const std::string&, bool) override {}
    void setButtonImage(const std::string&, const std::string&) override {}
    void setProgress(int) override {}
    void setBarsVisible(bool) override {}
    void setWindowEnabled(bool) override {}
    void setToolbarLayout(const std::vector<std::string>&) override {}
    std::vector<std::string> toolbarLayout() const override { return {}; }
    void customizeToolbar() override {}
    void showReportMenu() override {}
    void closeOtherWindows() override {}
    // Only records the request, for ended().
    void endProgram() override { m_ended = true; }

    bool closeRequested() const { return m_closeRequested; }
    bool ended() const { return m_ended; }

private:
    // Empty until setStatusListener is called.
    std::function<void(const std::string&)> m_onStatus;
    std::string m_status, m_lastMessage, m_lyrics, m_title;
    KaraokeLineState m_karaokeLine;
    bool m_closeRequested = false;
    bool m_ended = false;
};

}  // namespace cb
