#pragma once
// The page downloader: an HTTP/1.1 client of its own over one event-driven
// socket. It fetches one candidate page at a time, follows redirects, undoes
// chunked coding and hands the raw bytes to its host. Starting a transfer
// drops the one before.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/content_decoder.h"
#include "platform/socket.h"
#include "settings/language.h"
#include "settings/options.h"

namespace cb {

enum class DownloadOutcome {
    Page,              // a response arrived (any status that is not followed)
    Stopped,           // StopDownload() or stop()
    Replaced,          // a new StartDownload() dropped it
    SocketError,       // refused, unknown host, broken connection, TLS failure
    BadResponse,       // closed before a whole header block arrived
    BadAddress,        // no host to connect to
    NoRedirectTarget,  // a redirect status without a usable Location value
    TooManyRedirects,  // more than kMaxRedirects in a row
    TimedOut,          // no data for kStallTimeout, or no whole page by kDeadline
    NotText,           // an image, a binary or undecodable compressed body
};

struct DownloadResult {
    DownloadOutcome outcome = DownloadOutcome::Page;
    // The address the page counts as coming from: the last redirect target,
    // or a Location / Content-Location value of the response.
    std::string address;
    int statusCode = 0;
    std::string body;         // raw bytes, de-chunked; Page only
    std::string contentType;  // the Content-Type value; Page only
    bool cutOff = false;      // only the first bytes of an oversized page
    std::string reason;       // the socket's description or the stop message
};

// What the downloader shows and whom it tells. Every download ends in exactly
// one downloadFinished(), called last: the host may start the next download
// from inside it.
class DownloadHost {
public:
    virtual ~DownloadHost() = default;
    // Numbered language text with %1 and %2 replaced.
    virtual std::string LangText(int number, std::string_view p1 = kNoParam,
                                 std::string_view p2 = kNoParam,
                                 std::string_view p3 = kNoParam) const = 0;
    virtual void Say(const std::string& text) = 0;
    // 0..100; 0.01 while connecting.
    virtual void setDownloadProgress(double value) = 0;
    // The display path with an empty lyrics text.
    virtual void showEmptyLyrics() = 0;
    // The request goes out: the lock button is disabled, automation clients
    // hear status 1.
    virtual void downloadConnected() = 0;
    // Compact mode only: one "." appended to the lyrics view.
    virtual void progressDot() = 0;
    virtual void downloadFinished(const DownloadResult& result) = 0;
};

class PageDownloader final : private SocketListener {
public:
    static constexpr std::size_t kMaxPageBytes = 150000;
    static constexpr int kMaxRedirects = 10;
    static constexpr std::chrono::seconds kStallTimeout{20};
    // A whole page, redirects included, within this time: a server that
    // trickles bytes must not hold the only download for hours.
    static constexpr std::chrono::seconds kDeadline{30};

    // Reads the proxy settings and the compact flag from `options` as they are
    // at each use. Without a decoder, compressed pages count as not text.
    PageDownloader(Socket& socket, Clock& clock, DownloadHost& host, const Options& options,
                   ContentDecoder* decoder = nullptr);
    ~PageDownloader() override;
    PageDownloader(const PageDownloader&) = delete;
    PageDownloader& operator=(const PageDownloader&) = delete;

    void StartDownload(const std::string& address);
    // Ends the current activity with a message: closes the connection, empties
    // the last page, clears the lyrics, shows `message`, resets the progress.
    // A running download ends as Stopped.
    void StopDownload(const std::string& message);
    // Ends a running download as Stopped without showing anything (a song change).
    void stop();
    // Call often (the poll tick serves): ends a download that has had no
    // data for kStallTimeout or no whole page by kDeadline.
    void tick();
    void setDecoder(ContentDecoder* decoder) { m_decoder = decoder; }

    bool busy() const { return m_phase != Phase::Idle; }
    const std::string& lastPage() const { return m_lastPage; }
    const std::string& currentAddress() const { return m_currentAddress; }
    const std::string& requestAddress() const { return m_requestAddress; }
    std::int32_t pagesDownloaded() const { return m_pagesDownloaded; }
    std::int64_t totalDownloadedBytes() const { return m_totalBytes; }

private:
    // Through a proxy an https page goes Connecting (to the proxy),
    // Tunnelling (CONNECT sent), Securing (TLS over the tunnel), Connected.
    enum class Phase { Idle, Connecting, Tunnelling, Securing, Connected };

    void onConnected() override;
    void onDataArrived(std::string_view bytes) override;
    void onClosed() override;
    void onError(int number, const std::string& description) override;
    void onTunnelReply(std::string_view bytes);
    // The body as text, or why it is none.
    std::optional<std::string> textBody(const std::string& headers, std::string body,
                                        std::string& why);

    void begin(const std::string& address);
    void stopActivity(const std::string& message);
    void wscHttp_Close(bool cutOff);
    void FollowRedirect(const std::string& headers);
    void fail(DownloadOutcome outcome, const std::string& reason, bool sayError);
    void finish(const DownloadResult& result);
    std::string statusHost(const std::string& address) const;

    Socket& m_socket;
    Clock& m_clock;
    DownloadHost& m_host;
    const Options& m_options;
    ContentDecoder* m_decoder;

    Phase m_phase = Phase::Idle;
    std::string m_currentAddress;
    std::string m_requestAddress;
    std::string m_request;         // sent once connected
    std::string m_connectRequest;  // CONNECT for a tunnel; empty when none
    std::string m_tunnelHost;      // the https host behind the tunnel
    std::string m_tunnelReply;
    std::string m_buffer;
    bool m_headerSeen = false;
    bool m_chunked = false;
    std::int64_t m_contentLength = 0;
    std::int64_t m_byteCounter = 0;
    int m_redirects = 0;
    std::chrono::system_clock::time_point m_lastActivity;
    std::chrono::system_clock::time_point m_started;

    std::string m_lastPage;
    std::int64_t m_totalBytes = 0;
    std::int32_t m_pagesDownloaded = 0;
};

}  // namespace cb
