/*
 * Fetches one page over a single event-driven socket with a hand-built HTTP/1.1 GET, directly or
 * through a proxy. For http the request is forwarded by the proxy; for https the proxy opens a
 * CONNECT tunnel and TLS runs over it. StartDownload() resets the redirect count and deadline and
 * calls begin(), which builds the request and connects. Socket events then move the phase from
 * Connecting through Tunnelling and Securing to Connected, where onDataArrived() gathers bytes
 * into m_buffer. wscHttp_Close() either follows a redirect through begin() again or checks that
 * the body is text. Every end goes through finish(), which sets Idle before telling the host.
 */
#include "retrieve/page_downloader.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/strings.h"
#include "base/url_codec.h"
#include "retrieve/http_parsing.h"

namespace cb {

namespace {

constexpr int kTextDone = 213;
constexpr int kTextTooLarge = 233;
constexpr int kTextReceiving = 234;
constexpr int kTextRedirect = 240;
constexpr int kTextConnecting = 241;
constexpr const char* kDownloadingError = "Downloading error";
constexpr std::string_view kPageEnd = "</html>";

// Media types read as pages; a missing Content-Type is judged by the bytes.
bool isTextType(std::string_view contentType) {
    // Parameters after ';' and trailing spaces are cut: "text/html; charset=utf-8" gives
    // "text/html", "application/xhtml+xml" passes the "+xml" test, and "image/png" fails.
    std::string_view type = contentType.substr(0, contentType.find(';'));
    while (!type.empty() && type.back() == ' ') type.remove_suffix(1);
    return type.empty() || startsWithNoCase(type, "text/") || endsWithNoCase(type, "/xml") ||
           endsWithNoCase(type, "+xml");
}

// Bytes no text page starts with or holds: a NUL early on, or the signature
// of a compressed file, an image or a document format.
bool looksBinary(std::string_view body) {
    // Only the start of the body is compared with each signature, and the NUL search covers at
    // most the first 1024 bytes, so a NUL later in a long page does not count.
    static constexpr std::string_view kSignatures[] = {
        std::string_view("\x1F\x8B", 2),   "\xFF\xD8\xFF", "\x89PNG", "GIF87a", "GIF89a", "%PDF-",
        std::string_view("PK\x03\x04", 4), "\177ELF",      "OggS"};
    for (std::string_view signature : kSignatures)
        if (body.starts_with(signature)) return true;
    return body.substr(0, 1024).find('\0') != npos;
}

// These are the statuses FollowRedirect() acts on; 304 and every other status yield a Page result
// carrying that status.
bool isRedirect(int status, std::size_t bodyLength) {
    switch (status) {
        case 300:
        case 301:
        case 303:
        case 307:
        case 308:
            return true;
        // Some sites answer a found page with 302 and the page itself.
        case 302:
            // Example: a 302 with a 120-byte body is followed, while one with a 5,000-byte body is
            // handed over as a page.
            return bodyLength < 300;
        default:
            return false;
    }
}

}  // namespace

PageDownloader::PageDownloader(Socket& socket, Clock& clock, DownloadHost& host,
                               const Options& options, ContentDecoder* decoder)
    : m_socket(socket), m_clock(clock), m_host(host), m_options(options), m_decoder(decoder) {
    // The socket reports through the private SocketListener overrides. The destructor detaches
    // before closing, so no event from that close reaches a downloader being destroyed.
    m_socket.setListener(this);
}

PageDownloader::~PageDownloader() {
    m_socket.setListener(nullptr);
    m_socket.close();
}

// Status lines name the authority part of the address, the host with any port.
std::string PageDownloader::statusHost(const std::string& address) const {
    // Search engine addresses are not shown.
    if (address.find("google") != npos) return {};
    return splitAddress(address).authority;
}

void PageDownloader::StartDownload(const std::string& address) {
    // A host that starts another download from the Replaced completion only
    // gets that one replaced as well.
    while (m_phase != Phase::Idle) {
        m_socket.close();
        DownloadResult dropped;
        dropped.outcome = DownloadOutcome::Replaced;
        dropped.address = m_currentAddress;
        finish(dropped);
    }
    // m_started is set here and not in begin(), so kDeadline covers every redirect hop of one
    // download, while m_redirects starts again at zero.
    m_redirects = 0;
    m_started = m_clock.now();
    begin(address);
}

void PageDownloader::begin(const std::string& address) {
    m_requestAddress = address;
    m_currentAddress = address;
    // Runs on each hop, redirects included.
    m_host.showEmptyLyrics();

    AddressParts target = splitAddress(address);
    std::string connectHost = target.host;
    std::uint16_t port = target.port;
    bool tls = target.tls;
    std::string path = target.path;
    // A proxy is used only when it is enabled and a server is named.
    bool viaProxy = m_options.UseProxy && !m_options.ProxyServer.empty();
    // An https page goes through a tunnel the proxy opens: the proxy never
    // sees the request, and the site's certificate is checked as usual.
    const bool tunnel = viaProxy && target.tls;
    m_connectRequest.clear();
    m_tunnelHost.clear();
    m_tunnelReply.clear();
    if (viaProxy) {
        connectHost = m_options.ProxyServer;
        port = static_cast<std::uint16_t>(m_options.ProxyPort);
        // The link to the proxy starts as plain TCP; for a tunnel, TLS begins only after the
        // CONNECT reply, through startTls().
        tls = false;
        // The proxy gets the whole address, "http://" added when it has no scheme.
        if (!tunnel) path = "http://" + target.authority + target.path;
    }

    m_buffer.clear();
    m_headerSeen = false;
    m_chunked = false;
    m_contentLength = 0;
    m_byteCounter = 0;
    m_host.setDownloadProgress(0.01);
    // Drops any previous connection, such as the one that just answered with a redirect.
    m_socket.close();

    if (!target.valid || connectHost.empty()) {
        m_phase = Phase::Connecting;  // so fail() reports it
        fail(DownloadOutcome::BadAddress, "No host in " + address, true);
        return;
    }

    m_request = "GET " + path + " HTTP/1.1\r\n";
    // The target's authority even through a proxy, as HTTP/1.1 asks.
    m_request += "Host: " + target.authority + "\r\n";
    m_request += "Connection: close\r\n";
    m_request += "Accept: */*\r\n";
    // The user agent is chosen from the clock's random value for each request, redirect hops
    // included.
    m_request += "User-Agent: " + RndUserAgent(m_clock.random()) + "\r\n";
    // Credentials go to the proxy only, never to the site itself.
    std::string proxyAuthorization;
    // Both a user name and a password are needed; if either is empty, no Proxy-Authorization
    // header is sent.
    if (viaProxy && !m_options.ProxyUserName.empty() && !m_options.ProxyPassword.empty()) {
        proxyAuthorization = "Proxy-Authorization: Basic " +
                             en64(m_options.ProxyUserName + ":" + m_options.ProxyPassword) + "\r\n";
    }
    if (tunnel) {
        // A host holding a colon is an IPv6 literal and gets brackets: "::1" with port 443 becomes
        // "[::1]:443", and "example.org" becomes "example.org:443".
        const std::string hostPort = target.host.find(':') != npos
                                         ? "[" + target.host + "]:" + std::to_string(target.port)
                                         : target.host + ":" + std::to_string(target.port);
        m_connectRequest = "CONNECT " + hostPort + " HTTP/1.1\r\nHost: " + hostPort + "\r\n" +
                           proxyAuthorization + "\r\n";
        // Kept for startTls(), so the certificate is checked against the site and not the proxy.
        m_tunnelHost = target.host;
    } else {
        m_request += proxyAuthorization;
    }
    m_request += "\r\n";

    m_phase = Phase::Connecting;
    // Starts the stall timer for this hop; tick() compares it with kStallTimeout.
    m_lastActivity = m_clock.now();
    m_host.Say(m_host.LangText(kTextConnecting,
                               address.find("google") != npos ? std::string() : connectHost, ""));
    m_socket.connect(connectHost, port, tls);
}

void PageDownloader::onConnected() {
    // The first connect event with a pending CONNECT sends that instead of the GET. After
    // startTls() the phase is Securing, so this branch is skipped and the GET goes out below.
    if (m_phase == Phase::Connecting && !m_connectRequest.empty()) {
        m_phase = Phase::Tunnelling;
        m_lastActivity = m_clock.now();
        m_socket.send(m_connectRequest);
        return;
    }
    // Events in any other phase, such as one arriving after Idle, are ignored.
    if (m_phase != Phase::Connecting && m_phase != Phase::Securing) return;
    m_phase = Phase::Connected;
    m_lastActivity = m_clock.now();
    m_host.setDownloadProgress(1);
    m_host.downloadConnected();
    if (m_options.Compact) m_host.progressDot();
    m_socket.send(m_request);
}

void PageDownloader::onTunnelReply(std::string_view bytes) {
    m_lastActivity = m_clock.now();
    m_tunnelReply.append(bytes);
    // Bytes are collected until the blank line that ends the proxy's header block.
    const std::size_t end = m_tunnelReply.find("\r\n\r\n");
    if (end == npos) {
        // If that blank line has not come within 16 KiB, the proxy's answer is given up as
        // BadResponse.
        if (m_tunnelReply.size() > 16 * 1024)
            fail(DownloadOutcome::BadResponse, "No answer to CONNECT", true);
        return;
    }
    const int status = GetStatusCode(m_tunnelReply);
    // Nothing may follow the proxy's answer before the site's TLS greeting.
    if (status < 200 || status > 299 || end + 4 != m_tunnelReply.size()) {
        fail(DownloadOutcome::SocketError,
             "The proxy refused the tunnel (" + std::to_string(status) + ")", true);
        return;
    }
    m_phase = Phase::Securing;
    m_socket.startTls(m_tunnelHost);
}

void PageDownloader::onDataArrived(std::string_view bytes) {
    // While tunnelling, the bytes are the proxy's answer and not the page.
    if (m_phase == Phase::Tunnelling) {
        onTunnelReply(bytes);
        return;
    }
    if (m_phase != Phase::Connected) return;
    m_lastActivity = m_clock.now();
    // The kPageEnd search starts up to 6 bytes before the new data, one less than the tag's
    // length, so a tag split across two arrivals is still found: a buffer ending "</htm" plus new
    // bytes "l>" matches.
    std::size_t searchFrom = m_buffer.size() >= 6 ? m_buffer.size() - 6 : 0;
    m_buffer.append(bytes);
    // Until the header block is complete this counts header bytes too; it is then reset to the
    // body bytes alone.
    m_byteCounter += static_cast<std::int64_t>(bytes.size());

    if (m_headerSeen) {
        // Without a Content-Length the bar cycles: 45,000 bytes gives round(150) mod 100 = 50.
        // With one, it is the percentage received: 5,000 of 20,000 bytes gives 25.
        double progress =
            m_contentLength < 1
                ? std::fmod(std::round(static_cast<double>(m_byteCounter) / 300.0), 100.0)
                : static_cast<double>(m_byteCounter) /
                      (static_cast<double>(m_contentLength) / 100.0);
        m_host.setDownloadProgress(std::min(progress, 100.0));
        if (m_options.Compact) m_host.progressDot();
        m_host.Say(m_host.LangText(kTextReceiving, statusHost(m_currentAddress),
                                   withThousands(m_byteCounter)));
    } else {
        ResponseHead head = parseResponseHead(m_buffer);
        if (head.complete) {
            m_headerSeen = true;
            m_byteCounter = static_cast<std::int64_t>(m_buffer.size() - head.bodyStart);
            m_contentLength = head.contentLength;
            m_chunked = equalsNoCase(trimSpaces(GetHeader(head.headers, "Transfer-Encoding", true)),
                                     "chunked");
            // Only a web address may become the page's address: the footer
            // names it and "open" hands it to the desktop.
            if (head.hasLocation) {
                // An empty Location leaves moved empty, which clears m_currentAddress until it is
                // restored from the request address below. A target that is not a web address
                // leaves the address unchanged.
                const std::string moved = head.location.empty()
                                              ? std::string()
                                              : resolveRedirect(m_requestAddress, head.location);
                if (moved.empty() || isWebAddress(moved)) m_currentAddress = moved;
            }
        }
    }
    if (m_currentAddress.empty()) m_currentAddress = m_requestAddress;

    // A declared Content-Length or a received count above kMaxPageBytes (150,000) stops the
    // transfer; header bytes count toward it until the header block is complete.
    if (m_contentLength > static_cast<std::int64_t>(kMaxPageBytes) ||
        m_byteCounter > static_cast<std::int64_t>(kMaxPageBytes)) {
        // What has arrived so far is still handed over.
        stopActivity(m_host.LangText(kTextTooLarge, "", ""));
        wscHttp_Close(true);
        return;
    }
    // Pages end with this; no need to wait for a server that keeps the line open.
    if (m_buffer.find(kPageEnd, searchFrom) != npos) {
        wscHttp_Close(false);
        return;
    }
    // A chunked body ignores Content-Length here; only the close or the page end tag ends it.
    if (m_headerSeen && !m_chunked && m_contentLength > 0 && m_byteCounter >= m_contentLength) {
        wscHttp_Close(false);
    }
}

void PageDownloader::onClosed() {
    // A close after finish() must not produce a second result.
    if (m_phase == Phase::Idle) return;
    wscHttp_Close(false);
}

void PageDownloader::onError(int number, const std::string& description) {
    if (m_phase == Phase::Idle) return;
    fail(DownloadOutcome::SocketError, std::to_string(number) + " " + description, true);
}

// Turns the collected bytes into one result. cutOff is true only on the oversized path, whose
// message is already on screen.
void PageDownloader::wscHttp_Close(bool cutOff) {
    m_socket.close();
    // A close during Connecting, Tunnelling or Securing means no request was ever answered.
    if (m_phase != Phase::Connected) {
        fail(DownloadOutcome::SocketError, "Connection closed before it was made", true);
        return;
    }
    ResponseHead head = parseResponseHead(m_buffer);
    if (!head.complete) {
        // A cut-off transfer without a header block shows no error text, so the size message
        // stays.
        fail(DownloadOutcome::BadResponse, "No complete header block", !cutOff);
        return;
    }
    std::string body = m_buffer.substr(head.bodyStart);
    int status = GetStatusCode(head.headers);
    // A cut-off response is never followed, because its body length is not the real one.
    if (!cutOff && isRedirect(status, body.size())) {
        FollowRedirect(head.headers);
        return;
    }
    // Chunks are undone before content decoding, since the coded body travels inside the chunks.
    if (m_chunked) body = Dechunk(body);
    std::string why;
    std::optional<std::string> text = textBody(head.headers, std::move(body), why);
    if (!text) {
        fail(DownloadOutcome::NotText, why, true);
        return;
    }
    body = std::move(*text);

    // The counters count only pages that reach this point, measured in decoded bytes.
    m_lastPage = body;
    m_host.setDownloadProgress(0);
    m_totalBytes += static_cast<std::int64_t>(body.size());
    ++m_pagesDownloaded;
    // After a cut the size message stays in view.
    if (!cutOff) m_host.Say(m_host.LangText(kTextDone, "", ""));

    DownloadResult page;
    page.outcome = DownloadOutcome::Page;
    page.address = m_currentAddress;
    page.statusCode = status;
    page.body = std::move(body);
    page.contentType = trimSpaces(GetHeader(head.headers, "Content-Type", true));
    page.cutOff = cutOff;
    finish(page);
}

std::optional<std::string> PageDownloader::textBody(const std::string& headers, std::string body,
                                                    std::string& why) {
    // Any Content-Encoding other than identity must be undone by the decoder, which gets
    // kMaxPageBytes as its limit; with no decoder set, the body is rejected.
    const std::string coding = toLower(trimSpaces(GetHeader(headers, "Content-Encoding", true)));
    if (!coding.empty() && coding != "identity") {
        std::optional<std::string> decoded =
            m_decoder ? m_decoder->decode(coding, body, kMaxPageBytes) : std::nullopt;
        if (!decoded) {
            why = "Content-Encoding " + coding + " could not be undone";
            return std::nullopt;
        }
        body = std::move(*decoded);
    }
    // The type is checked after decoding and the bytes after that, so a page with no Content-Type
    // is accepted only if its decoded bytes pass looksBinary().
    const std::string type = trimSpaces(GetHeader(headers, "Content-Type", true));
    if (!isTextType(type)) {
        why = "not a text page (" + type + ")";
        return std::nullopt;
    }
    if (looksBinary(body)) {
        why = "binary content";
        return std::nullopt;
    }
    return body;
}

void PageDownloader::FollowRedirect(const std::string& headers) {
    std::string target = trimSpaces(GetHeader(headers, "Location", true));
    // A redirect elsewhere than to a web page leads nowhere.
    if (!target.empty() && !isWebAddress(resolveRedirect(m_requestAddress, target))) target.clear();
    if (target.empty()) {
        m_host.setDownloadProgress(0);
        fail(DownloadOutcome::NoRedirectTarget, "Redirect without a Location", false);
        return;
    }
    // With kMaxRedirects at 10, ten redirects are followed and the eleventh ends as
    // TooManyRedirects.
    if (m_redirects >= kMaxRedirects) {
        fail(DownloadOutcome::TooManyRedirects, "Too many redirects", true);
        return;
    }
    ++m_redirects;
    target = resolveRedirect(m_requestAddress, target);
    m_host.Say(m_host.LangText(kTextRedirect, statusHost(target), ""));
    // While Idle, close and error events return at once and data is ignored, so nothing arriving
    // before begin() sets the next phase is taken for this transfer.
    m_phase = Phase::Idle;
    begin(target);
}

void PageDownloader::StopDownload(const std::string& message) {
    // The message is shown and the last page emptied even when nothing runs; only a running
    // download also ends as Stopped.
    stopActivity(message);
    if (m_phase == Phase::Idle) return;
    DownloadResult stopped;
    stopped.outcome = DownloadOutcome::Stopped;
    stopped.address = m_currentAddress;
    stopped.reason = message;
    finish(stopped);
}

void PageDownloader::stopActivity(const std::string& message) {
    m_socket.close();
    m_lastPage.clear();
    m_host.showEmptyLyrics();
    m_host.Say(message);
    m_host.setDownloadProgress(0);
}

void PageDownloader::stop() {
    if (m_phase == Phase::Idle) return;
    m_socket.close();
    DownloadResult stopped;
    stopped.outcome = DownloadOutcome::Stopped;
    stopped.address = m_currentAddress;
    finish(stopped);
}

void PageDownloader::tick() {
    if (m_phase == Phase::Idle) return;
    const auto now = m_clock.now();
    // The deadline is checked first, so when both limits have passed the result names the
    // 30-second limit.
    if (now - m_started >= kDeadline) {
        fail(DownloadOutcome::TimedOut, "No whole page in 30 seconds", true);
    } else if (now - m_lastActivity >= kStallTimeout) {
        fail(DownloadOutcome::TimedOut, "No data for 20 seconds", true);
    }
}

// sayError only decides whether the generic error text replaces the status line; closing, the
// progress reset and finish() always happen.
void PageDownloader::fail(DownloadOutcome outcome, const std::string& reason, bool sayError) {
    m_socket.close();
    if (sayError) m_host.Say(kDownloadingError);
    m_host.setDownloadProgress(0);
    DownloadResult failed;
    failed.outcome = outcome;
    failed.address = m_currentAddress;
    failed.reason = reason;
    finish(failed);
}

void PageDownloader::finish(const DownloadResult& result) {
    // Idle is set first so busy() is false inside downloadFinished(), and a download started from
    // there is not dropped as a replaced one.
    m_phase = Phase::Idle;
    m_socket.close();
    // Last: the host may start the next download from here.
    m_host.downloadFinished(result);
}

}  // namespace cb
