/*
 * A RetrievalHost double for the search and page-processing tests. The fields at the top are the
 * script a test sets before the run, and the fields after them record each call for the test to
 * inspect. Fetches are queued rather than answered, and only deliver() answers them from the pages
 * map, so a test chooses when completions run. Saving and locking lyrics go through one real file
 * in a temporary folder, locked by its read-only attribute.
 */
#pragma once
// A retrieval host that records what the search and page processing do and
// answers from a script: fetched pages by address, button states, random draws.

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/files.h"
#include "base/lyrics_file.h"
#include "base/strings.h"
#include "retrieve/retrieval_host.h"
#include "retrieve/site_filters.h"
#include "settings/options.h"
#include "settings/song_state.h"
#include "temp_folder.h"

namespace cb::test {

class FakeRetrievalHost : public RetrievalHost {
public:
    // Defaults are set against the temporary folder and both addresses point at the loopback. The
    // song fields are filled so that artist, key, query and title agree, and "next" starts
    // enabled.
    FakeRetrievalHost() {
        SetDefaults(opts, folder.path());
        opts.CachePath = folder.path() + "/lyrics";
        opts.SearchEngine = "http://127.0.0.1:9/";
        opts.ServiceRoot = "http://127.0.0.1:8642/";
        song.artist = "Some Artist";
        song.song = "Some Song";
        song.key = SongKey{"Some Artist", "Some Song"};
        song.query = "Some Artist Some Song";
        song.currentTitle = "Some Artist - Some Song";
        song.handledTitle = song.currentTitle;
        song.elapsedMinutes = 10;
        buttons["next"] = true;
    }

    // Script.
    TempFolder folder;
    Options opts;
    SongState song;
    SiteFilters filters;
    std::map<std::string, std::string> pages;  // FetchUrl answers by address (prefix match)
    std::map<std::string, bool> buttons;
    std::deque<double> randoms;  // 0.99 when empty
    int downloaded = 0;
    bool hold = false;
    std::string address;
    std::string batch;
    MessageAnswer answer = MessageAnswer::Cancel;

    // Record.
    std::vector<std::pair<std::string, bool>> fetches;  // address, cookies allowed
    // Queued fetches as id, address and completion, in the order they were started.
    std::vector<std::tuple<FetchId, std::string, FetchDone>> waiting;
    // Ids start at 1 and only grow, so a cancelled id is never handed out again.
    FetchId nextFetch = 1;
    // Counted on every call, even when the id is no longer waiting.
    int cancelledFetches = 0;
    std::optional<int> decodedFrom;
    std::vector<std::string> downloads;
    std::vector<std::string> stops;
    std::vector<std::string> said;
    std::vector<std::string> popUps;  // text + " @ " + link
    std::map<std::string, std::string> pictures, toolTips;
    std::vector<std::string> shown;
    std::vector<std::string> cachedShown;
    std::vector<std::string> lyricsTexts;
    std::vector<std::string> viewTexts;
    std::vector<std::pair<std::size_t, std::size_t>> selections;
    std::vector<int> statuses;
    std::vector<std::pair<std::string, bool>> notices;
    std::vector<std::string> tags;
    std::vector<std::string> songLists;
    std::string batchFile;
    std::vector<std::string> editorFiles;
    std::vector<std::string> titleFields;
    bool batchClosed = false;
    bool filterItem = false;
    int exports = 0, lookups = 0, refreshes = 0, transferClears = 0;

    // Fetches wait until deliver(), as they would for the event loop.
    FetchId fetch(const std::string& url, std::size_t, bool cookies, FetchDone done) override {
        fetches.emplace_back(url, cookies);
        waiting.emplace_back(nextFetch, url, std::move(done));
        return nextFetch++;
    }
    void cancelFetch(FetchId id) override {
        std::erase_if(waiting, [id](const auto& w) { return std::get<0>(w) == id; });
        ++cancelledFetches;
    }
    // Answers the waiting fetches, and those their completions start.
    void deliver() {
        while (!waiting.empty()) {
            // The entry is moved out and erased before its completion runs, so fetches that the
            // completion starts or cancels change only the rest of the queue.
            auto [id, url, done] = std::move(waiting.front());
            waiting.erase(waiting.begin());
            std::string reply;
            for (const auto& [prefix, page] : pages) {
                if (url.starts_with(prefix)) {
                    reply = page;
                    break;
                }
            }
            // done is called even when no prefix matched, with an empty reply.
            done(reply);
        }
    }
    void lyricsDecodedFrom(std::optional<int> index) override { decodedFrom = index; }
    void StartDownload(const std::string& url) override {
        downloads.push_back(url);
        address = url;
    }
    void StopDownload(const std::string& text) override { stops.push_back(text); }
    std::string currentAddress() const override { return address; }
    int pagesDownloaded() const override { return downloaded; }
    void clearTransferFlag() override { ++transferClears; }

    // "T<number>" with ":<param>" for each given parameter.
    std::string LangText(int number, std::string_view p1, std::string_view p2,
                         std::string_view p3) const override {
        // For example, LangText(242, "X", kNoParam, kNoParam) gives "T242:X"; every kNoParam is
        // skipped, wherever it stands.
        std::string text = "T" + std::to_string(number);
        for (std::string_view p : {p1, p2, p3}) {
            if (p != kNoParam) text += ":" + std::string(p);
        }
        return text;
    }
    void Say(const std::string& text) override { said.push_back(text); }
    // Temporary messages go into the same list as Say, so tests cannot tell the two apart.
    void SayTemp(const std::string& text) override { said.push_back(text); }
    void PopUp(const std::string& text, const std::string& link, const std::string&) override {
        popUps.push_back(text + " @ " + link);
    }
    // The events recorded as the window would show them.
    void searchStarted() override { buttons["lock"] = false; }
    void candidateChosen() override { pictures["cleaned"] = ""; }
    void candidatesLeft(bool left) override { buttons["next"] = left; }
    // A missing "next" entry counts as not allowed.
    bool nextAllowed() const override {
        auto it = buttons.find("next");
        return it != buttons.end() && it->second;
    }
    void noLyricsFound() override {
        toolTips["cleaned"] = LangText(197, kNoParam, kNoParam, kNoParam);
    }
    void lyricsCleaned(const std::string& filterName) override {
        // An empty filter name stands for raw text: picture "raw" and tooltip T197, the same
        // tooltip noLyricsFound sets. Otherwise the picture is "correct" and the tooltip
        // "T242:<name>".
        pictures["cleaned"] = filterName.empty() ? "raw" : "correct";
        toolTips["cleaned"] = filterName.empty() ? LangText(197, kNoParam, kNoParam, kNoParam)
                                                 : LangText(242, filterName, kNoParam, kNoParam);
    }
    void filterCutAvailable() override { filterItem = true; }
    void setSongTitleField(const std::string& text) override { titleFields.push_back(text); }
    // Ignores text, buttons and icon, and returns the scripted answer, which is Cancel unless a
    // test changes it.
    MessageAnswer messageBox(const std::string&, MessageButtons, MessageIcon) override {
        return answer;
    }
    void openInEditor(const std::string& path) override { editorFiles.push_back(path); }

    void setLyricsViewText(const std::string& text) override { viewTexts.push_back(text); }
    void selectLyrics(std::size_t start, std::size_t length) override {
        selections.emplace_back(start, length);
    }
    void setLyricsText(const std::string& text) override { lyricsTexts.push_back(text); }
    void showLyrics(const std::string& text) override { shown.push_back(text); }
    void showCachedLyrics(const std::string& text) override { cachedShown.push_back(text); }
    void showSongList(const std::string& entries) override { songLists.push_back(entries); }

    void automationStatus(int status) override { statuses.push_back(status); }
    void automationLyrics(const std::string& lyrics, bool filtered) override {
        notices.emplace_back(lyrics, filtered);
    }
    void tagPlayerLyrics(const std::string& lyrics) override { tags.push_back(lyrics); }
    void exportCurrentLyrics() override { ++exports; }
    void karaokeLookup() override { ++lookups; }
    void refreshCacheState() override { ++refreshes; }

    const Options& options() const override { return opts; }
    SongState& songState() override { return song; }
    bool onHold() const override { return hold; }
    const SiteFilters& siteFilters() const override { return filters; }
    // The song's cache entry: one file, locked by its read-only bit.
    std::string cacheFile() const {
        // The file lies at the top of the temporary folder, not under opts.CachePath, and is named
        // "<artist> - <song>.txt" from the song key.
        return folder.path() + "/" + song.key.artist + " - " + song.key.song + ".txt";
    }
    void setLocked(bool locked) { setReadOnly(cacheFile(), locked); }
    SavedLyrics saveLyrics(const std::string& text) override {
        // The fields in order are path, locked, failed and text; the lock is read from the file
        // before anything is written.
        SavedLyrics saved{cacheFile(), lyricsLocked(), false, text};
        // A locked entry is not written. The file's text is returned instead, or the new text when
        // the file's text is empty.
        if (saved.locked) {
            saved.text = lockedLyricsText();
            if (saved.text.empty()) saved.text = text;
        } else {
            // When unlocked, the text is written to the cache file and failed reports whether
            // putPhile failed.
            saved.failed = !putPhile(saved.path, text);
        }
        return saved;
    }
    bool lyricsLocked() override { return (GetAttrX(cacheFile()) & kAttrReadOnly) != 0; }
    std::string lockedLyricsText() override {
        // Empty whenever the entry is unlocked; otherwise the file's contents, passed through
        // decodeCacheText.
        return lyricsLocked() ? decodeCacheText(getPhile(cacheFile())) : "";
    }
    double random() override {
        // Each call consumes one scripted value.
        if (randoms.empty()) return 0.99;
        const double r = randoms.front();
        randoms.pop_front();
        return r;
    }

    std::string& batchList() override { return batch; }
    void appendBatchFile(const std::string& text) override { batchFile += text; }
    void closeBatchFile() override { batchClosed = true; }
    // The program folder and the temporary folder are the same place here.
    const std::string& programFolder() const override { return folder.path(); }

    // True when any recorded message contains the text anywhere, not only when a message equals
    // it.
    bool saidContains(std::string_view text) const {
        for (const std::string& s : said) {
            if (s.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

}  // namespace cb::test
