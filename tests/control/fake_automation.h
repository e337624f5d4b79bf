/*
 * Stands in for the program and the bus in tests. FakeAutomationHost answers each query from a
 * public field that the test sets beforehand, and appends one fixed or text-bearing string to done
 * for each action. FakeAutomationBus appends one string per outgoing message to sent, and keeps a
 * pointer to the calls object handed to publish. A test arranges the fields, drives the code under
 * test, then compares done and sent with the expected strings in order. Neither class enforces an
 * order of calls; the vectors only record the order in which calls arrived.
 */
#pragma once
// A program and a bus that record what the automation interface asks of
// them, for the control subsystem's tests.

#include <string>
#include <string_view>
#include <vector>

#include "control/automation_host.h"
#include "platform/automation_bus.h"

namespace cb::test {

class FakeAutomationHost : public AutomationHost {
public:
    std::vector<std::string> done;  // what the program was asked to do, in order
    // Returned unchanged by clientId, so a test can set another client id and look for it in
    // replies addressed through the bus.
    std::string id = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
    // Answer of waitingForAnswer; it starts false, so the program looks idle unless a test says
    // otherwise.
    bool waiting = false;
    // Answer of nextResultAvailable; nextResult logs "next" whatever this holds, so a caller that
    // skips the check still shows up in done.
    bool nextEnabled = true;
    // Stands for the song title box: songTitleBox reads it, and setSongTitleBox, findTitle and
    // takeHandedTitle each overwrite it before logging, so it holds whichever title came last.
    std::string titleBox;
    // Answer of accountStored; storeAccount only logs and never sets it, so it stays as the test
    // left it.
    bool account = false;
    bool agree = false;

    std::string clientId() const override { return id; }
    bool waitingForAnswer() const override { return waiting; }
    void hideWindow() override { done.emplace_back("hide"); }
    void showWindow() override { done.emplace_back("show"); }
    void minimizeWindow() override { done.emplace_back("minimize"); }
    void restoreWindow() override { done.emplace_back("restore"); }
    void bringToFront() override { done.emplace_back("front"); }
    void showInvalidCall() override { done.emplace_back("invalid call box"); }
    void requestClose() override { done.emplace_back("close request"); }
    bool nextResultAvailable() const override { return nextEnabled; }
    void nextResult() override { done.emplace_back("next"); }
    void setTrayMode(bool toTray) override { done.emplace_back(toTray ? "tray on" : "tray off"); }
    std::string songTitleBox() const override { return titleBox; }
    void setSongTitleBox(const std::string& text) override {
        titleBox = text;
        done.push_back("title box: " + text);
    }
    void findTitle(const std::string& title) override {
        titleBox = title;
        done.push_back("find: " + title);
    }
    void takeHandedTitle(const std::string& title) override {
        titleBox = title;
        done.push_back("take: " + title);
    }
    // A karaoke text here: "karaoke:" and a numeric second field.
    bool isKaraokeText(std::string_view text) const override {
        // Both checks must hold: "karaoke:x;245;;" passes, while "karaoke:x;1;;" and any text
        // lacking the prefix do not.
        return text.starts_with("karaoke:") && text.find(";245;") != std::string_view::npos;
    }
    void importKaraoke(const std::string& text, bool forHandedTitle) override {
        // The two prefixes let a test tell which kind of import the caller chose for the same
        // text.
        done.push_back((forHandedTitle ? "import after the song: " : "import: ") + text);
    }
    bool accountStored() const override { return account; }
    bool confirmAccountReplacement() override {
        // Logged before answering, so done shows the question was put even when agree makes the
        // answer false.
        done.emplace_back("question 274");
        return agree;
    }
    void storeAccount(const std::string& login, const std::string& password) override {
        // Login and password are joined by one blank, so a test expects for example "store: ann
        // s3cret".
        done.push_back("store: " + login + " " + password);
    }
    void showPostingAccount(const std::string& login) override {
        done.push_back("posting tip: " + login);
    }
};

class FakeAutomationBus : public AutomationBus {
public:
    bool available = true;
    // Not owned: each successful publish sets it to the caller's object and withdraw clears it, so
    // the caller must keep that object alive while it is set.
    AutomationCalls* published = nullptr;
    std::vector<std::string> sent;  // "to client /request: what"

    bool publish(AutomationCalls& calls) override {
        // A failed publish leaves any earlier pointer in place.
        if (!available) return false;
        published = &calls;
        return true;
    }
    void withdraw() override { published = nullptr; }
    void sendLyricsStatus(const std::string& client, RequestId request, int status) override {
        // With client "c", request 7 and status 2 this records "c /7: status 2".
        sent.push_back(to(client, request) + "status " + std::to_string(status));
    }
    void sendLyricsReceived(const std::string& client, RequestId request, const std::string& text,
                            bool trustedSource) override {
        // The trust flag is written out as a word, so one string holds both the text and its
        // source.
        sent.push_back(to(client, request) + "received \"" + text + "\" " +
                       (trustedSource ? "trusted" : "untrusted"));
    }
    void sendLineChanged(const std::string& text, int index) override {
        // Broadcasts to every client use the "all: " prefix in place of a client and request.
        sent.push_back("all: line " + std::to_string(index) + " \"" + text + "\"");
    }
    void sendLyricsChanged(const std::string& artist, const std::string& song,
                           const std::string& text, const std::string& source) override {
        sent.push_back("all: lyrics of " + artist + " - " + song + " \"" + text + "\" from " +
                       source);
    }

private:
    // Builds the addressing prefix shared by the two per-client replies; the blank before "/" and
    // the ": " after the request are part of what tests match on.
    static std::string to(const std::string& client, RequestId request) {
        return client + " /" + std::to_string(request) + ": ";
    }
};

}  // namespace cb::test
