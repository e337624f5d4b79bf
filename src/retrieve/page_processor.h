#pragma once
// Page processing: decides whether a downloaded page holds lyrics, cuts them
// out with the site filter, turns them into text, tidies it, adds the source
// footer, saves it in the cache and shows it. A rejected page makes the search
// move to its next candidate.

#include <cstdint>
#include <string>
#include <string_view>

#include "retrieve/lyrics_search.h"
#include "retrieve/retrieval_host.h"

namespace cb {

// Language texts of page processing.
inline constexpr int kTextBatchTitlesLeft = 199;
inline constexpr int kTextBatchOpenFile = 200;
inline constexpr int kTextConverting = 209;
inline constexpr int kTextUnfilteredHelp = 210;
inline constexpr int kTextFromCache = 211;
inline constexpr int kTextLyricsShown = 213;
inline constexpr int kTextFollowing = 235;
inline constexpr int kTextFilterUsed = 242;
inline constexpr int kTextUnfilteredHelpShort = 268;

// A downloaded page as the downloader hands it over.
struct DownloadedPage {
    std::string address;      // the final address, after redirects
    std::string bytes;        // the body as received (de-chunked)
    std::string contentType;  // the HTTP Content-Type value; may be empty
};

class PageProcessor {
public:
    PageProcessor(RetrievalHost& host, LyricsSearch& search);

    // Processes a downloaded page: it becomes the last page.
    void ProcessPage(const DownloadedPage& page);
    // Processes the last page again (the search without network).
    void ProcessLastPage();
    // A fresh cache hit: shown through the host's cache display, then the
    // finishing steps; no footer is added and nothing is written.
    // `legacyBytes` are the file's bytes when it is not UTF-8.
    void ProcessCachedPage(const std::string& text, const std::string& legacyBytes = {});
    // True when the shown lyrics of the current song came from bytes that can
    // be read again in another code page: the downloaded page behind them, or
    // a cache file that is not UTF-8.
    bool canMend() const;
    // The Encoding menu: reads those bytes again in the code page of menu item
    // `menuIndex`, runs the page processing again without a download, shows
    // the result and saves it to the cache unless the entry is locked.
    void mend(int menuIndex);
    // Lyrics that came whole from a lyrics API record (`cachedText`, footer
    // included): saved, shown and reported as a page its filter cut.
    void acceptWholeLyrics(const std::string& cachedText, const std::string& filterName);
    // Advances a running batch download after a song's lyrics (`text`, with
    // footer; empty when none were found).
    void BatchNext(const std::string& text);

    // When false, downloads get no footer and are not saved.
    void setSaveFlag(bool save) { m_saveFlag = save; }
    const std::string& filterName() const { return m_filterName; }
    // The last page's raw bytes and Content-Type, kept for the Encoding menu.
    const DownloadedPage& lastPage() const { return m_lastPage; }
    int filteredPages() const { return m_filteredPages; }
    int notFoundPages() const { return m_notFoundPages; }

private:
    void processLastPageFrom(const std::string& address);
    void process(const std::string& address, std::string page);
    // The page is no lyrics page: the search moves to its next candidate
    // (nothing happens while mending: the shown lyrics stay).
    void reject();
    // Steps after a page was accepted (or found to hold no lyrics).
    void save(const std::string& text);
    void finish(const std::string& text, bool display);
    void showCleanedPanel(std::string_view text);

    RetrievalHost& m_host;
    LyricsSearch& m_search;
    DownloadedPage m_lastPage;
    std::string m_filterName;
    bool m_saveFlag = true;
    // The last page's song (SongState::serial) and whether its lyrics are shown.
    std::uint64_t m_lastPageSong = 0;
    bool m_lastPageShown = false;
    // A cache hit's file bytes when they are not UTF-8, and their song.
    std::string m_cacheBytes;
    std::uint64_t m_cacheBytesSong = 0;
    bool m_mending = false;
    int m_filteredPages = 0;
    int m_notFoundPages = 0;
};

// Search and page processing wired together, as the main window owns them.
struct Retrieval {
    explicit Retrieval(RetrievalHost& host)
        : search(host, [this] { pages.ProcessLastPage(); }), pages(host, search) {}
    // The search's offline hook points into this object.
    Retrieval(const Retrieval&) = delete;
    Retrieval& operator=(const Retrieval&) = delete;
    LyricsSearch search;
    PageProcessor pages;
};

// The lyrics without their footer: the text before the first CR LF
// "----------------" CR LF "* Downloaded from: " that stands after the first
// character (ignoring case); otherwise the text unchanged.
std::string stripFooter(std::string_view text);

// How much a text looks like lyrics, for the lyrics submission: 100 less
// penalties for few or many blank lines, uneven line lengths, the word
// "lyrics" (and a thank-you note not of credit length), and the artist and
// song names appearing in the text. Empty artist or song names never count.
std::int16_t Lyricsness(std::string_view text, std::string_view artist, std::string_view song);

}  // namespace cb
