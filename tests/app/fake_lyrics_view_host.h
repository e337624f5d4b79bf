/*
 * Stands in for the lyrics view's host so the view can be tested alone. Each host call the view
 * makes is appended to a public record field, and each query is answered from the script fields a
 * test sets beforehand. Page fetches are queued rather than answered, and run only when the test
 * calls deliver(), so a test can check the view's state between a request and its answer.
 */
#pragma once
// A lyrics view host that records what the view asks and answers from a script.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/lyrics_view_host.h"
#include "settings/language.h"

namespace cb::test {

class FakeLyricsViewHost : public LyricsViewHost {
public:
    // Script.
    std::string folder;
    std::string songTitle = "Artist - Song";
    std::string source = "http://lyrics.example/song.html";
    std::map<std::string, std::string> pages;  // FetchUrl answers by address
    std::deque<MessageAnswer> answers;         // Ok when empty

    // Record.
    std::vector<std::string> said;
    struct Message {
        std::string text;
        MessageButtons buttons;
        MessageIcon icon;
    };
    std::vector<Message> messages;
    std::vector<std::string> lyricsTexts;
    std::vector<std::pair<std::string, bool>> karaokeImports;  // text, interactive
    std::vector<std::pair<std::string, std::string>> filterForms;
    std::vector<std::string> batches;
    std::vector<std::pair<std::string, std::size_t>> fetches;
    // Each pending fetch keeps its address and completion: fetchPage appends here, and deliver()
    // drains it in arrival order.
    std::deque<std::pair<std::string, std::function<void(std::string)>>> waiting;
    std::vector<std::string> explained;
    std::vector<std::string> editedSongs;
    int saveTimerStarts = 0;
    int typingFlags = 0;
    int compactToggles = 0;

    // "T<number>" with ":<param>" for each given parameter, so tests see both.
    std::string LangText(int number, std::string_view p1, std::string_view p2,
                         std::string_view p3) const override {
        // For example, LangText(264, "x", kNoParam, kNoParam) gives "T264:x". A parameter equal to
        // kNoParam is skipped wherever it stands, so a test sees which text number and parameters
        // the view passed without loading a language file.
        std::string text = "T" + std::to_string(number);
        for (std::string_view p : {p1, p2, p3}) {
            if (p != kNoParam) text += ":" + std::string(p);
        }
        return text;
    }
    void Say(const std::string& text) override { said.push_back(text); }
    MessageAnswer messageBox(const std::string& text, MessageButtons buttons,
                             MessageIcon icon) override {
        messages.push_back({text, buttons, icon});
        // Scripted answers are used one per message box, front first, so a test lists them in the
        // order the boxes will open.
        if (answers.empty()) return MessageAnswer::Ok;
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    const std::string& programFolder() const override { return folder; }
    std::string currentSongTitle() const override { return songTitle; }
    std::string lyricsSource() const override { return source; }
    void setLyricsText(const std::string& text) override { lyricsTexts.push_back(text); }
    void startSaveTimer() override { ++saveTimerStarts; }
    void setEditedSong(const std::string& title) override { editedSongs.push_back(title); }
    void setTypingFlag() override { ++typingFlags; }
    void KarImport(const std::string& text, bool interactive) override {
        karaokeImports.emplace_back(text, interactive);
    }
    void showFilterSubmission(const std::string& start, const std::string& end) override {
        filterForms.emplace_back(start, end);
    }
    void startBatchDownload(const std::string& titleList) override { batches.push_back(titleList); }
    // Fetches wait until deliver(), as they would for the event loop.
    void fetchPage(const std::string& address, std::size_t maxLength,
                   std::function<void(std::string)> done) override {
        // maxLength is only recorded with the address; deliver() does not cut the answer to it.
        fetches.emplace_back(address, maxLength);
        waiting.emplace_back(address, std::move(done));
    }
    void deliver() {
        while (!waiting.empty()) {
            // The entry is moved out and popped before its completion runs, so a completion that
            // starts another fetch appends to waiting, and this same loop answers that fetch too.
            auto [address, done] = std::move(waiting.front());
            waiting.pop_front();
            auto page = pages.find(address);
            // An address missing from pages is answered with an empty string.
            done(page == pages.end() ? std::string() : page->second);
        }
    }
    void explain(const std::string& word) override { explained.push_back(word); }
    void toggleCompactMode() override { ++compactToggles; }
};

}  // namespace cb::test
