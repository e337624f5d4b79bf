/*
 * Fakes the platform interfaces the core talks to, for tests of the core. Each fake stores what
 * the core asks of it in public fields that a test reads afterwards, and answers the core's
 * queries from public fields the test sets beforehand, such as window state, clock readings,
 * registry values, player status and scripted dialog answers. The fakes share no state with one
 * another. FakeHttpClient never completes a request from inside get(), as with a real event loop,
 * so a test must call deliver() or deliverOne() before any completion runs.
 */
#pragma once
// Fakes of the platform interfaces: they record what the core does and answer
// from a script.

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/hot_keys.h"
#include "platform/http_client.h"
#include "platform/instance_guard.h"
#include "platform/player_source.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/socket.h"
#include "platform/timers.h"
#include "platform/view.h"

namespace cb::test {

// Every setter overwrites a public field or map entry, so a test sees the last value the core set,
// not the sequence. Only window operations and message boxes are also appended to calls, where
// order matters.
class FakeView : public View {
public:
    // Recorded state.
    std::map<std::string, std::string> statusText, statusToolTip, statusPicture;
    std::map<std::string, std::string> buttonToolTips, dropdownTexts, menuCaptions;
    std::map<std::string, bool> menuVisible, menuEnabled, menuChecked, buttonEnabled;
    std::vector<std::string> addedButtons;
    std::vector<std::string> messages;  // message box texts, in order
    std::deque<MessageAnswer> answers;  // scripted answers; the first button when empty
    std::vector<MessageBoxRequest> messageRequests;
    std::function<void()> onMessage;  // runs while a message box is open
    bool tickCheckBox = false;
    std::optional<std::string> inputAnswer, saveAnswer;
    std::optional<FontChoice> fontAnswer;
    std::optional<std::uint32_t> colourAnswer;
    FontRequest fontRequest;
    SaveFileRequest saveRequest;
    std::array<std::uint32_t, 16> customColours{};
    std::vector<std::string> keywords;
    std::vector<std::string> calls;  // window operations, in order
    std::string popupText, popupLink, popupLinkCaption;
    PopupStyle popupStyle;
    bool popupShown = false;
    int popupCount = 0;
    WindowState state = WindowState::Normal;
    bool visible = false, foreground = false, tray = false, trayIsAvailable = true;
    bool compact = false, onTop = false, closeRequested = false, ended = false;
    bool hooks = false, drops = false;
    // The starting appearance that appearance() reports until applyAppearance changes it.
    Appearance look{std::string("Sans"), 10.0F, 0, 0xFFFFFF};
    WindowRect rect{1000, 2000, 6000, 5000};
    // Starting karaoke line geometry and state: placeKaraokeLine and the other karaoke setters
    // overwrite single fields of it, and karaokeLineState() returns it whole.
    KaraokeLineState karaokeLine{0, 0, 6000, 200, false, 2};

    // Panels are recorded by their keys ("status", "cleaned", ...).
    void setStatusText(StatusPanel p, const std::string& t) override {
        statusText[std::string(statusPanelKey(p))] = t;
    }
    void setStatusToolTip(StatusPanel p, const std::string& t) override {
        statusToolTip[std::string(statusPanelKey(p))] = t;
    }
    void setStatusPicture(StatusPanel p, const std::string& t) override {
        statusPicture[std::string(statusPanelKey(p))] = t;
    }
    void showPopup(const std::string& text, const std::string& link,
                   const PopupStyle& style) override {
        popupText = text;
        popupLink = link;
        popupStyle = style;
        popupShown = true;
        ++popupCount;
    }
    void hidePopup() override { popupShown = false; }
    void setPopupLinkCaption(const std::string& c) override { popupLinkCaption = c; }
    void setButtonToolTip(const std::string& k, const std::string& t) override {
        buttonToolTips[k] = t;
    }
    void setDropdownItemText(const std::string& k, const std::string& t) override {
        dropdownTexts[k] = t;
    }
    void setMenuCaption(const std::string& e, const std::string& t) override {
        menuCaptions[e] = t;
    }
    void setMenuVisible(const std::string& e, bool v) override { menuVisible[e] = v; }
    void setMenuEnabled(const std::string& e, bool v) override { menuEnabled[e] = v; }
    void setMenuChecked(const std::string& e, bool v) override { menuChecked[e] = v; }
    void setButtonEnabled(const std::string& k, bool v) override { buttonEnabled[k] = v; }
    void addToolbarButton(const std::string& key, const std::string&, const std::string&) override {
        addedButtons.push_back(key);
    }
    void setInterfaceCharset(int) override {}
    int displayCharset = 0;
    bool rightToLeft = false;
    // Both values are kept, so a test of an encoding change can check the font character set and
    // the reading direction together.
    void setDisplayCharset(int charset, bool rtl) override {
        displayCharset = charset;
        rightToLeft = rtl;
    }
    int encodingIndex = -1;
    void setEncodingMenuIndex(int index) override { encodingIndex = index; }
    // The text goes to messages and the whole request to messageRequests, so a test can check
    // either the wording or the buttons and icon.
    MessageBoxResult showMessageBox(const MessageBoxRequest& request) override {
        messages.push_back(request.text);
        messageRequests.push_back(request);
        // The entry tells a test whether the window was always on top when the box opened.
        calls.push_back(onTop ? "message on top" : "message");
        // onMessage runs before the answer is chosen, so it may push to answers or flip
        // tickCheckBox and so decide the reply of the box now open.
        if (onMessage) onMessage();
        // Unless an answer is scripted, the reply is the first button's answer. The check box
        // state comes from tickCheckBox either way.
        MessageBoxResult result{request.buttons.front().answer, tickCheckBox};
        if (!answers.empty()) {
            result.answer = answers.front();
            answers.pop_front();
        }
        return result;
    }
    std::optional<std::string> inputBox(const std::string& prompt, const std::string&,
                                        const std::string&) override {
        // Prompts share the messages list with message boxes, so a test sees all dialog texts in
        // one order.
        messages.push_back(prompt);
        // Returns whatever the test scripted; with inputAnswer unset, the core gets an empty
        // optional.
        return inputAnswer;
    }
    std::optional<FontChoice> chooseFont(const FontRequest& request) override {
        fontRequest = request;
        return fontAnswer;
    }
    std::optional<std::uint32_t> chooseColour(
        const std::array<std::uint32_t, 16>& custom) override {
        customColours = custom;
        return colourAnswer;
    }
    std::optional<std::string> chooseSaveFile(const SaveFileRequest& request) override {
        saveRequest = request;
        return saveAnswer;
    }
    WindowState windowState() const override { return state; }
    bool isForeground() const override { return foreground; }
    void showWindow() override {
        visible = true;
        calls.push_back("show");
    }
    void hideWindow() override {
        visible = false;
        calls.push_back("hide");
    }
    void minimizeWindow() override {
        state = WindowState::Minimized;
        calls.push_back("minimize");
    }
    void restoreWindow() override {
        // Restoring also marks the window visible, so a test of restoring from the tray sees it
        // shown again.
        state = WindowState::Normal;
        visible = true;
        calls.push_back("restore");
    }
    void bringToFront() override { calls.push_back("front"); }
    void postCloseRequest() override { closeRequested = true; }
    bool trayAvailable() const override { return trayIsAvailable; }
    void setTrayIcon(bool on) override { tray = on; }
    void showTrayMenu() override { calls.push_back("traymenu"); }
    void setAlwaysOnTop(bool on) override { onTop = on; }
    void setCompact(bool on) override { compact = on; }
    void layoutWindow() override {}
    void focusSongTitleIfVisible() override {}
    void setLyricsDropEnabled(bool e) override { drops = e; }
    void setMessageHooks(bool installed) override { hooks = installed; }
    void setKeywordList(const std::vector<std::string>& k) override { keywords = k; }
    void setWrapToolbar(bool) override {}
    bool keywordListOnMain = false, miniToolbar = false;
    void setKeywordListOnMain(bool shown) override { keywordListOnMain = shown; }
    void setMiniToolbarEnabled(bool enabled) override { miniToolbar = enabled; }
    void applyAppearance(const Appearance& a) override {
        // Only fields that test true are merged into look; the others keep their current values.
        if (a.fontName) look.fontName = a.fontName;
        if (a.fontSize) look.fontSize = a.fontSize;
        if (a.fontColor) look.fontColor = a.fontColor;
        if (a.background) look.background = a.background;
    }
    Appearance appearance() const override { return look; }
    void setWindowRect(const WindowRect& r) override { rect = r; }
    WindowRect windowRect() const override { return rect; }
    void placeKaraokeLine(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h,
                          const std::string& text) override {
        karaokeLine.left = l;
        karaokeLine.top = t;
        karaokeLine.innerWidth = w;
        karaokeLine.innerHeight = h;
        karaokeLineText = text;
    }
    void setKaraokeLineText(const std::string& text) override { karaokeLineText = text; }
    void setKaraokeLineAlignment(std::int32_t a) override { karaokeLine.alignment = a; }
    void showKaraokeLine(bool v) override { karaokeLine.visible = v; }
    void setKaraokeAlert(bool shown) override { karaokeAlert = shown; }
    KaraokeLineState karaokeLineState() const override { return karaokeLine; }
    std::string karaokeLineText;
    bool karaokeAlert = false;

    // The karaoke list and adjuster.
    std::vector<std::string> karaokeLines;
    bool karaokePanel = false, recordingMode = false, adjuster = false, karaokeFocused = false;
    int karaokeRowSelected = -1, karaokeTopRow = -1, adjusterValue = 0;
    void setKaraokeLines(const std::vector<std::string>& lines) override { karaokeLines = lines; }
    void showKaraokePanel(bool shown) override { karaokePanel = shown; }
    void selectKaraokeRow(int row, int topRow) override {
        karaokeRowSelected = row;
        // A negative topRow leaves the previous top row as it was, so a test can tell a plain
        // selection from one that also scrolls the list.
        if (topRow >= 0) karaokeTopRow = topRow;
    }
    int karaokeRow() const override { return karaokeRowSelected; }
    void focusKaraokeList() override { karaokeFocused = true; }
    void setRecordingMode(bool on) override { recordingMode = on; }
    void showAdjuster(bool shown) override { adjuster = shown; }
    void setAdjusterValue(int value) override { adjusterValue = value; }
    void applyDisplayFonts() override {}
    std::string lyrics, title;
    bool readOnly = false, windowEnabled = true;
    int progress = -1;
    std::size_t selectionStart = 0, selectionLength = 0;
    std::map<std::string, bool> buttonChecked;
    std::map<std::string, std::string> buttonImage;
    void setLyricsText(const std::string& t) override { lyrics = t; }
    std::string lyricsText() const override { return lyrics; }
    void setLyricsReadOnly(bool r) override { readOnly = r; }
    void selectLyrics(std::size_t start, std::size_t length) override {
        selectionStart = start;
        selectionLength = length;
    }
    void setSongTitle(const std::string& t) override { title = t; }
    std::string songTitle() const override { return title; }
    void setButtonChecked(const std::string& k, bool v) override { buttonChecked[k] = v; }
    void setButtonImage(const std::string& k, const std::string& i) override { buttonImage[k] = i; }
    void setProgress(int v) override { progress = v; }
    bool barsVisible = true;
    void setBarsVisible(bool v) override { barsVisible = v; }
    void setWindowEnabled(bool e) override { windowEnabled = e; }
    // The buttons a fresh toolbar shows, until setToolbarLayout replaces them.
    std::vector<std::string> toolbar{"next", "reload", "stop"};  // the buttons shown
    void setToolbarLayout(const std::vector<std::string>& keys) override { toolbar = keys; }
    std::vector<std::string> toolbarLayout() const override { return toolbar; }
    void customizeToolbar() override { calls.push_back("customize"); }
    void showReportMenu() override {
        calls.push_back("report menu");
        // The menu state is copied at the moment the menu opens, because later calls overwrite the
        // menuVisible and menuEnabled maps. Missing keys read as false, and operator[] adds them
        // to the maps.
        reportMenuSeen = {menuVisible["mCantfind"], menuEnabled["mnucleanup"]};
    }
    std::pair<bool, bool> reportMenuSeen;  // mCantfind visible, mnucleanup enabled
    void closeOtherWindows() override { calls.push_back("closeOthers"); }
    void endProgram() override { ended = true; }
};

// Timers never fire by themselves. A test sees which ids run and at what interval, and calls the
// core's timer handler itself.
class FakeTimers : public Timers {
public:
    std::map<TimerId, int> running;  // id -> interval
    // Starting a running timer again only replaces its interval.
    void start(TimerId id, int ms) override { running[id] = ms; }
    // Stopping an id that is not running does nothing.
    void stop(TimerId id) override { running.erase(id); }
    bool isRunning(TimerId id) const override { return running.count(id) > 0; }
};

// A clock that moves only when the test advances it, with a settable value for random().
class ManualClock : public Clock {
public:
    // 36000 seconds into the day is 10:00. Nothing wraps it past midnight.
    double seconds = 36000.0;
    double steady = 1000.0;
    std::chrono::system_clock::time_point current = std::chrono::system_clock::now();
    double nextRandom = 0.0;
    // All three readings move together. For example, advance(1.5) takes seconds from 36000 to
    // 36001.5, steady from 1000 to 1001.5, and current forward by 1500 ms. The cast truncates, so
    // any part below a millisecond is dropped from current only.
    void advance(double s) {
        seconds += s;
        steady += s;
        current += std::chrono::milliseconds(static_cast<long long>(s * 1000));
    }
    double secondsOfDay() const override { return seconds; }
    std::chrono::system_clock::time_point now() const override { return current; }
    double steadySeconds() const override { return steady; }
    // Every call returns the same nextRandom until the test changes it.
    double random() override { return nextRandom; }
};

class FakeHotKeys : public HotKeys {
public:
    std::set<int> registered;
    // Registration always succeeds, and the modifier and key are not recorded; only the id is.
    bool registerHotKey(int id, int, int) override {
        registered.insert(id);
        return true;
    }
    void unregisterHotKey(int id) override { registered.erase(id); }
};

class FakeRegistry : public Registry {
public:
    std::map<std::string, std::string> values;
    std::string readKey(const std::string& path) override {
        auto it = values.find(path);
        // A path that was never written reads as an empty string.
        return it == values.end() ? std::string() : it->second;
    }
    bool writeKey(const std::string& path, const std::string& value) override {
        values[path] = value;
        // Every write succeeds and replaces any earlier value for that path.
        return true;
    }
};

class FakeInstance : public InstanceGuard {
public:
    bool otherRunning = false;
    // A test sets otherRunning to make the start-up check find another copy.
    bool anotherCopyRunning() override { return otherRunning; }
};

class FakeShell : public Shell {
public:
    std::vector<std::string> opened;
    // Addresses are recorded in order, and opening always reports success.
    bool openUrl(const std::string& a) override {
        opened.push_back(a);
        return true;
    }
    // Program starts are neither recorded nor run; they always report success.
    bool startProgram(const std::string&, const std::vector<std::string>&) override { return true; }
    std::string clipboard;
    void setClipboardText(const std::string& text) override { clipboard = text; }
};

class FakePlayer : public PlayerSource {
public:
    PlayerStatus status;
    // Counts polls, so a test can check how often the core asked the player.
    int queries = 0;
    // The core's handler is stored; a test calls onChange itself to announce a change of song or
    // state.
    std::function<void()> onChange;
    PlayerStatus query() override {
        ++queries;
        return status;
    }
    void setChangeHandler(std::function<void()> handler) override { onChange = std::move(handler); }
    // A player playing this song text.
    void play(const std::string& songText, const std::string& id = "vlc") {
        // Sets just the fields a playing player reports, with window 1 and the given player id,
        // which defaults to "vlc"; other fields of status keep what the test set.
        status.songText = songText;
        status.playerId = id;
        status.playerName = "VLC media player";
        status.window = 1;
        status.state = PlaybackState::Playing;
    }
};

// A socket that never connects anywhere; tests drive its listener by hand.
class FakeSocket : public Socket {
public:
    SocketListener* listener = nullptr;
    std::vector<std::string> connects;  // "host:port"
    std::string sent;
    void setListener(SocketListener* l) override { listener = l; }
    void connect(const std::string& host, std::uint16_t port, bool) override {
        // A connect only records "host:port" and clears sent, so sent holds the bytes of the
        // latest connection alone. The listener is never called here.
        connects.push_back(host + ":" + std::to_string(port));
        sent.clear();
    }
    void send(std::string_view bytes) override { sent.append(bytes); }
    void close() override {}
    std::vector<std::string> tlsStarts;  // hosts a tunnel was encrypted for
    void startTls(const std::string& host) override { tlsStarts.push_back(host); }
};

// Answers fetches from a table of address -> body, never from inside get():
// the answers go out when the test calls deliver(), as the event loop would.
class FakeHttpClient : public HttpClient {
public:
    struct Request {
        FetchId id = 0;
        std::string address;
        HttpOptions options;
        FetchDone done;
    };
    std::map<std::string, std::string> pages;
    std::string fallback;  // the answer for any address not in `pages`
    std::vector<std::string> fetched;
    std::deque<Request> waiting;
    int cancelled = 0;

    // Ids start at 1 and grow by one per request, posts included. The request only waits; nothing
    // answers until deliver().
    FetchId get(const std::string& address, const HttpOptions& options, FetchDone done) override {
        fetched.push_back(address);
        waiting.push_back(Request{m_next, address, options, std::move(done)});
        return m_next++;
    }
    FetchId post(const std::string& address, const std::string&, const std::string&,
                 const HttpOptions& options, FetchDone done) override {
        // A post is recorded and answered as a get of the same address; its body is not kept.
        return get(address, options, std::move(done));
    }
    // Removes the waiting request with this id and counts it. An id already answered or unknown is
    // not counted.
    void cancel(FetchId id) override {
        for (auto it = waiting.begin(); it != waiting.end(); ++it) {
            if (it->id != id) continue;
            waiting.erase(it);
            ++cancelled;
            return;
        }
    }
    std::string answerFor(const Request& request) const {
        // A request that is not a network request is answered with an empty string, whatever pages
        // holds.
        if (!request.options.isNetwork) return {};
        auto found = pages.find(request.address);
        // Otherwise the answer comes from pages or fallback, cut to maxLength; substr leaves
        // shorter bodies whole.
        return (found == pages.end() ? fallback : found->second)
            .substr(0, request.options.maxLength);
    }
    // Answers the oldest waiting request; false when none waits.
    bool deliverOne() {
        if (waiting.empty()) return false;
        // The request is moved out and popped before its completion runs, so any request the
        // completion starts joins waiting and deliver() reaches it.
        Request request = std::move(waiting.front());
        waiting.pop_front();
        request.done(answerFor(request));
        return true;
    }
    // The service's status request of start-up, answered as no service
    // would (""), and left out of `fetched`, so a test sees only its own fetches.
    void answerStartUpStatus() {
        // Every status address is dropped from fetched, but only the first waiting status request
        // is answered. If none waits, nothing is answered.
        std::erase_if(fetched, [](const std::string& a) { return a.ends_with(kStatusPath); });
        for (auto it = waiting.begin(); it != waiting.end(); ++it) {
            if (!it->address.ends_with(kStatusPath)) continue;
            Request request = std::move(*it);
            waiting.erase(it);
            request.done("");
            return;
        }
    }
    // Answers every waiting request, and those their completions start.
    int deliver() {
        // The count includes requests started by completions during this call.
        int count = 0;
        while (deliverOne()) ++count;
        return count;
    }

private:
    static constexpr std::string_view kStatusPath = "cantabox/status3.txt";
    FetchId m_next = 1;
};

}  // namespace cb::test
