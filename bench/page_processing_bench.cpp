// Page processing of a large lyrics page on a site with a filter: decoding,
// the filter cut, the text conversion, tidying, the footer and the cache write.
// Target: under 5 ms for a 150 KB page.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "cache/lyrics_cache.h"
#include "retrieve/page_processor.h"
#include "retrieve/retrieval_host.h"
#include "settings/options.h"

namespace {

using namespace cb;

// A host that answers what page processing asks and drops what it shows.
class QuietHost : public RetrievalHost {
public:
    // Members are built in declaration order, so m_cache receives m_options still
    // default-constructed. SetDefaults and the CachePath change in the body run after it.
    explicit QuietHost(const std::string& folder) : m_folder(folder), m_cache(m_options, folder) {
        SetDefaults(m_options, folder);
        m_options.CachePath = folder + "/lyrics";
        m_song.artist = "Some Artist";
        m_song.song = "Some Song";
        // The key that saveLyrics and lyricsLocked hand to the cache.
        m_song.key = SongKey{"Some Artist", "Some Song"};
        // One filter for the host in the benchmark's address. Its start and end marks enclose
        // bigPage's lyrics block, so processing goes through the filter cut.
        m_filters = SiteFilters({"lyricsvault.example", "<div id=\"lyrics\">", "</div>"});
    }
    // fetch returns 0 and never calls its FetchDone. The benchmark reaches processing only by
    // calling ProcessPage directly.
    FetchId fetch(const std::string&, std::size_t, bool, FetchDone) override { return 0; }
    void cancelFetch(FetchId) override {}
    void lyricsDecodedFrom(std::optional<int>) override {}
    void StartDownload(const std::string&) override {}
    void StopDownload(const std::string&) override {}
    std::string currentAddress() const override { return {}; }
    int pagesDownloaded() const override { return 0; }
    void clearTransferFlag() override {}
    // Returns the message number as text instead of a translated string.
    std::string LangText(int number, std::string_view, std::string_view,
                         std::string_view) const override {
        return std::to_string(number);
    }
    void Say(const std::string&) override {}
    void SayTemp(const std::string&) override {}
    void PopUp(const std::string&, const std::string&, const std::string&) override {}
    void searchStarted() override {}
    void candidateChosen() override {}
    void candidatesLeft(bool) override {}
    bool nextAllowed() const override { return true; }
    void noLyricsFound() override {}
    void lyricsCleaned(const std::string&) override {}
    void filterCutAvailable() override {}
    void setSongTitleField(const std::string&) override {}
    // Every message box is answered with Cancel.
    MessageAnswer messageBox(const std::string&, MessageButtons, MessageIcon) override {
        return MessageAnswer::Cancel;
    }
    void openInEditor(const std::string&) override {}
    void setLyricsViewText(const std::string&) override {}
    void selectLyrics(std::size_t, std::size_t) override {}
    void setLyricsText(const std::string&) override {}
    // The only display call that records anything. The length stays 0 unless lyrics were shown,
    // which the benchmark checks after timing.
    void showLyrics(const std::string& text) override { shownLength = text.size(); }
    void showCachedLyrics(const std::string&) override {}
    void showSongList(const std::string&) override {}
    void automationStatus(int) override {}
    void automationLyrics(const std::string&, bool) override {}
    void tagPlayerLyrics(const std::string&) override {}
    void exportCurrentLyrics() override {}
    void karaokeLookup() override {}
    void refreshCacheState() override {}
    const Options& options() const override { return m_options; }
    SongState& songState() override { return m_song; }
    bool onHold() const override { return false; }
    const SiteFilters& siteFilters() const override { return m_filters; }
    // The one real side effect: the text is written to the cache under m_song.key, so every round
    // includes a cache write.
    SavedLyrics saveLyrics(const std::string& text) override {
        const CacheWrite write = m_cache.saveDownloaded(m_song.key, text);
        return SavedLyrics{write.path, write.locked, write.failed, write.text};
    }
    bool lyricsLocked() override { return m_cache.isLocked(m_song.key); }
    std::string lockedLyricsText() override { return {}; }
    // A fixed value, so any random draw during processing takes the same branch each round.
    double random() override { return 0.99; }
    std::string& batchList() override { return m_batch; }
    void appendBatchFile(const std::string&) override {}
    void closeBatchFile() override {}
    const std::string& programFolder() const override { return m_folder; }

    std::size_t shownLength = 0;

private:
    std::string m_folder;
    Options m_options;
    LyricsCache m_cache;
    SongState m_song;
    SiteFilters m_filters;
    std::string m_batch;
};

// About 150 KB: a heavy page frame of scripts, navigation and comments around
// the lyrics block.
std::string bigPage() {
    // Script and stylesheet lines repeated until the head is about 60,000 bytes.
    std::string page = "<html><head><title>Some Artist - Some Song Lyrics</title>";
    while (page.size() < 60000)
        page +=
            "<script type=\"text/javascript\">var adSlot = {width: 300, height: 250, zone: "
            "'top'};</script>\n"
            "<link rel=\"stylesheet\" href=\"/css/site.css\">\n";
    page += "</head><body>\n<div class=\"nav\">";
    // Navigation links until the page reaches 110,000 bytes. i only numbers the links.
    for (int i = 0; page.size() < 110000; ++i)
        page += "<a href=\"/artist/" + std::to_string(i) + ".html\">Artist number " +
                std::to_string(i) + "</a> | ";
    // The part the filter cuts out: 60 lines between the start mark and the first following
    // </div>.
    page += "</div>\n<div id=\"lyrics\">\n";
    for (int i = 0; i < 60; ++i)
        page += "This is line " + std::to_string(i) +
                " of the song, with words that go on a while<br>\n";
    page += "</div>\n";
    // Footer paragraphs with comments up to 150,000 bytes, so the lyrics sit near 110 KB of a 150
    // KB page.
    while (page.size() < 150000)
        page +=
            "<!-- footer block --><p class=\"legal\">All lyrics are property of their "
            "owners.</p>\n";
    return page + "</body></html>\n";
}

void BM_ProcessPageFilteredSite(benchmark::State& state) {
    // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a mutable string passed
    // through data().
    std::string pattern =
        (std::filesystem::temp_directory_path() / "cantabox-bench-XXXXXX").string();
    const std::string folder = ::mkdtemp(pattern.data());
    {
        // The inner block destroys host, retrieval and the cache before the folder is removed
        // below.
        QuietHost host(folder);
        Retrieval retrieval(host);
        // The address is on the filtered host, and the content type declares utf-8.
        const DownloadedPage page{"http://www.lyricsvault.example/some-artist/some-song.html",
                                  bigPage(), "text/html; charset=utf-8"};
        for (auto _ : state) {
            // The same page is processed each round, so each round also rewrites the cached file.
            retrieval.pages.ProcessPage(page);
            benchmark::DoNotOptimize(host.shownLength);
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.bytes.size()));
        // A rejected page would otherwise report a misleadingly fast time, so this marks the run
        // as failed.
        if (host.shownLength == 0) state.SkipWithError("the page was not accepted");
    }
    // Removal errors go to ec instead of throwing.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_ProcessPageFilteredSite)->Unit(benchmark::kMillisecond);

}  // namespace
