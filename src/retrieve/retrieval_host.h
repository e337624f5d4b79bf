#pragma once
// Everything the search and page processing reach outside themselves: the
// network, the outcome events the windows show, the display path, the
// settings, the song being handled, the cache and the batch download. The
// main window's core object implements it; tests use a recording fake.
// Texts are UTF-8, line ends CR LF.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dialog_view.h"
#include "platform/http_client.h"
#include "retrieve/site_filters.h"
#include "settings/language.h"
#include "settings/options.h"
#include "settings/song_state.h"

namespace cb {

// What became of lyrics handed to the cache.
struct SavedLyrics {
    std::string path;
    bool locked = false;  // nothing was written: `text` is the entry's own
    bool failed = false;  // the write failed and the old file stays
    std::string text;     // what to keep and show
};

class RetrievalHost {
public:
    virtual ~RetrievalHost() = default;

    // --- Network
    // Starts a whole-page fetch of at most maxLength bytes; `done` runs later,
    // from the event loop, with the page ("" when it failed), unless the fetch
    // is cancelled first.
    virtual FetchId fetch(const std::string& address, std::size_t maxLength, bool allowCookies,
                          FetchDone done) = 0;
    virtual void cancelFetch(FetchId id) = 0;
    // Starts the page download of `address`, which becomes the current address.
    // The downloader hands the arrived page to PageProcessor::ProcessPage.
    virtual void StartDownload(const std::string& address) = 0;
    // Closes a running download and shows `text` in the status bar.
    virtual void StopDownload(const std::string& text) = 0;
    // The address of the page being downloaded or last processed; "" when none.
    virtual std::string currentAddress() const = 0;
    // Pages the downloader has fetched since start-up (for the leech limit).
    virtual int pagesDownloaded() const = 0;
    // The downloader's transfer flag: the page has been taken over.
    virtual void clearTransferFlag() = 0;

    // --- Texts, status bar, notices
    virtual std::string LangText(int number, std::string_view p1 = kNoParam,
                                 std::string_view p2 = kNoParam,
                                 std::string_view p3 = kNoParam) const = 0;
    virtual void Say(const std::string& text) = 0;
    virtual void SayTemp(const std::string& text) = 0;
    // The pop-up notice; kind "e", "i", "d", "k" or "dic".
    virtual void PopUp(const std::string& text, const std::string& link,
                       const std::string& kind) = 0;
    // The song title box of the main window.
    virtual void setSongTitleField(const std::string& text) = 0;
    virtual MessageAnswer messageBox(const std::string& text, MessageButtons buttons,
                                     MessageIcon icon) = 0;
    // Opens a text file in the user's text editor.
    virtual void openInEditor(const std::string& path) = 0;

    // --- Outcome events: the main window (and the automation interface) show them
    // A search began: the entry cannot be locked while it runs.
    virtual void searchStarted() = 0;
    // A candidate page was chosen for download: how its lyrics were cleaned is
    // not known yet.
    virtual void candidateChosen() = 0;
    // Whether another candidate is left for "next"; and whether the user may
    // still take one (the "next" command is enabled).
    virtual void candidatesLeft(bool left) = 0;
    virtual bool nextAllowed() const = 0;
    // The search ended without lyrics.
    virtual void noLyricsFound() = 0;
    // The shown page's lyrics were cut out by the site filter `filterName`, or
    // kept raw (filterName empty).
    virtual void lyricsCleaned(const std::string& filterName) = 0;
    // The page's site has filters: the filter proposal can be offered.
    virtual void filterCutAvailable() = 0;

    // --- Lyrics view and display path
    virtual void setLyricsViewText(const std::string& text) = 0;
    // Selects `length` code points from code point `start` of the view's text.
    virtual void selectLyrics(std::size_t start, std::size_t length) = 0;
    // The main window's current lyrics text (with footer), without showing it.
    virtual void setLyricsText(const std::string& text) = 0;
    // The display path: view, lock button, status text.
    virtual void showLyrics(const std::string& text) = 0;
    // A fresh cache hit: "cleaned" and "fromcache" panels, status text, the
    // cache hit count, the display path and the long-text selection.
    virtual void showCachedLyrics(const std::string& text) = 0;
    // The Encoding menu item of the code page the next lyrics shown were read
    // in, when they were read in one; nothing for UTF-8 text. With
    // AutoCharset on, the display path checks it.
    virtual void lyricsDecodedFrom(std::optional<int> encodingIndex) = 0;
    // The site list form in its "song" mode with "|"-separated entries.
    virtual void showSongList(const std::string& entries) = 0;

    // --- Automation clients, player tag, export, karaoke (empty for now)
    virtual void automationStatus(int status) = 0;
    virtual void automationLyrics(const std::string& lyrics, bool filtered) = 0;
    // Sets the playing track's lyrics tag when a track object is available and
    // its tag differs.
    virtual void tagPlayerLyrics(const std::string& lyrics) = 0;
    // The "savecurrent" export of the current lyrics.
    virtual void exportCurrentLyrics() = 0;
    // The karaoke index lookup for the song.
    virtual void karaokeLookup() = 0;
    // The cache state of the song (lock button, cache info) after a save.
    virtual void refreshCacheState() = 0;

    // --- State
    virtual const Options& options() const = 0;
    // The poll loop's song state: artist, song, key, query, raw title, the
    // handled title and the minutes counter.
    virtual SongState& songState() = 0;
    // The poll loop's hold flag: while set, "next" and "research" do nothing.
    virtual bool onHold() const = 0;
    virtual const SiteFilters& siteFilters() const = 0;

    // --- The song's cache entry
    // Saves downloaded lyrics (with their footer) unless the entry is locked.
    virtual SavedLyrics saveLyrics(const std::string& text) = 0;
    virtual bool lyricsLocked() = 0;
    // The locked entry's own text; "" when there is none.
    virtual std::string lockedLyricsText() = 0;
    // Uniform in [0, 1).
    virtual double random() = 0;

    // --- Batch download
    // The titles of a running batch download, each followed by "|".
    virtual std::string& batchList() = 0;
    // Appends to "lyrics.txt" in the program folder / closes it.
    virtual void appendBatchFile(const std::string& text) = 0;
    virtual void closeBatchFile() = 0;
    virtual const std::string& programFolder() const = 0;
};

}  // namespace cb
