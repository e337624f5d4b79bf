#pragma once
// The road a song's lyrics take from the web: the search, the page downloads
// and page processing, the fetches they start, and the batch download. It is
// the search's and the downloader's host; what they show goes to the windows,
// and the display path and the song's state stay with App.
//
// Every fetch and page download remembers the song it was started for
// (SongState::serial); an answer for a song that is no longer current is
// dropped, and closeDownload() ends what is in flight at a song change.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "platform/http_client.h"
#include "retrieve/page_downloader.h"
#include "retrieve/page_processor.h"
#include "retrieve/retrieval_host.h"

namespace cb {

class App;
class Socket;

// The network and proxy settings of the options record.
HttpOptions httpOptionsFrom(const Options& options, std::string userAgent);

class SongRoad final : public RetrievalHost, private DownloadHost {
public:
    SongRoad(App& app, Socket& socket, Clock& clock, HttpClient& http, const Options& options);
    SongRoad(const SongRoad&) = delete;
    SongRoad& operator=(const SongRoad&) = delete;

    Retrieval& retrieval() { return m_retrieval; }
    PageDownloader& downloader() { return m_downloader; }
    // A song change: the page download and an engine query in flight end unheard.
    void closeDownload() {
        m_downloader.stop();
        m_retrieval.search.cancel();
    }
    // Shutdown: no fetch completes after it.
    void cancelAllFetches();
    // The per-song state: no current address, the search from its start.
    void resetSong();
    // Lyrics from the cache come from no address.
    void forgetAddress() { m_currentAddress.clear(); }
    // The batch download: the titles ("|" after each) and its output file
    // "lyrics.txt" in the program folder, created or emptied.
    void startBatch(const std::string& titleList);
    bool batchRunning() const { return !m_batchList.empty(); }
    // The code page the next lyrics shown were read in, once.
    std::optional<int> takeDecodedFrom() {
        std::optional<int> index = m_decodedFrom;
        m_decodedFrom.reset();
        return index;
    }

    // RetrievalHost
    FetchId fetch(const std::string& address, std::size_t maxLength, bool allowCookies,
                  FetchDone done) override;
    void cancelFetch(FetchId id) override;
    void StartDownload(const std::string& address) override;
    void StopDownload(const std::string& text) override { m_downloader.StopDownload(text); }
    std::string currentAddress() const override { return m_currentAddress; }
    int pagesDownloaded() const override { return m_downloader.pagesDownloaded(); }
    void clearTransferFlag() override {}
    std::string LangText(int number, std::string_view p1 = kNoParam, std::string_view p2 = kNoParam,
                         std::string_view p3 = kNoParam) const override;
    void Say(const std::string& text) override;
    void SayTemp(const std::string& text) override;
    void PopUp(const std::string& text, const std::string& link, const std::string& kind) override;
    void searchStarted() override;
    void candidateChosen() override;
    void candidatesLeft(bool left) override;
    bool nextAllowed() const override;
    void noLyricsFound() override;
    void lyricsCleaned(const std::string& filterName) override;
    void filterCutAvailable() override;
    void setSongTitleField(const std::string& text) override;
    MessageAnswer messageBox(const std::string& text, MessageButtons buttons,
                             MessageIcon icon) override;
    void openInEditor(const std::string& path) override;
    void setLyricsViewText(const std::string& text) override;
    void selectLyrics(std::size_t start, std::size_t length) override;
    void setLyricsText(const std::string& text) override;
    void showLyrics(const std::string& text) override;
    void showCachedLyrics(const std::string& text) override;
    void lyricsDecodedFrom(std::optional<int> encodingIndex) override {
        m_decodedFrom = encodingIndex;
    }
    void showSongList(const std::string&) override {}
    void automationStatus(int status) override;
    void automationLyrics(const std::string& lyrics, bool filtered) override;
    void tagPlayerLyrics(const std::string&) override {}
    void exportCurrentLyrics() override;
    void karaokeLookup() override {}
    void refreshCacheState() override {}
    const Options& options() const override { return m_options; }
    SongState& songState() override;
    bool onHold() const override { return false; }
    const SiteFilters& siteFilters() const override;
    SavedLyrics saveLyrics(const std::string& text) override;
    bool lyricsLocked() override;
    std::string lockedLyricsText() override;
    double random() override { return m_clock.random(); }
    std::string& batchList() override { return m_batchList; }
    void appendBatchFile(const std::string& text) override;
    void closeBatchFile() override {}
    const std::string& programFolder() const override;

private:
    // DownloadHost
    void setDownloadProgress(double value) override;
    void showEmptyLyrics() override { showLyrics(""); }
    void downloadConnected() override;
    void progressDot() override;
    void downloadFinished(const DownloadResult& result) override;

    App& m_app;
    Clock& m_clock;
    HttpClient& m_http;
    const Options& m_options;
    PageDownloader m_downloader;
    Retrieval m_retrieval;
    // Fetches whose completion has not run yet; cancelled at shutdown.
    std::set<FetchId> m_fetches;
    // The song (SongState::serial) the running page download is for.
    std::uint64_t m_downloadSong = 0;
    // The code page the next lyrics shown were read in (AutoCharset).
    std::optional<int> m_decodedFrom;
    std::string m_currentAddress;
    std::string m_batchList;
};

}  // namespace cb
