/*
 * Tests PageDownloader by wiring it to scripted fakes and playing the server by hand.
 * ScriptedSocket records every connect, TLS start and sent byte, and forwards server events to the
 * registered listener only while its connection is open. ManualClock moves time only when a test
 * advances it. RecordingHost collects messages, progress values and results, and MarkerDecoder
 * stands in for decompression. Each test sets options, calls StartDownload, drives
 * accept/deliver/hangUp/fail (or tick), and then inspects host.results, usually through only(),
 * which expects exactly one result.
 */
#include "retrieve/page_downloader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "case_name.h"
#include "platform/clock.h"
#include "platform/socket.h"
#include "retrieve/http_parsing.h"
#include "settings/options.h"

namespace cb {
namespace {

// Records what the downloader asks of the connection; the test plays the server.
class ScriptedSocket : public Socket {
public:
    // One entry per connect call, so tests can check whether the downloader went to the proxy or
    // the origin, on which port, and with or without TLS.
    struct Connect {
        std::string host;
        std::uint16_t port;
        bool tls;
    };
    // Set by the downloader through setListener. The server-side helpers reach it only after
    // connect has opened the connection.
    SocketListener* listener = nullptr;
    std::vector<Connect> connects;
    // Holds the bytes sent since the latest connect. Tests compare it with whole requests, so
    // clearing it on connect gives each redirect hop its own request text.
    std::string sent;
    // Gates both send and every server event. This is what makes bytes or events after a close
    // disappear, as they would on a real closed connection.
    bool open = false;

    void setListener(SocketListener* l) override { listener = l; }
    // Each connect starts a fresh open connection, and the replaced one is simply forgotten. That
    // is why respond() after a redirect or replacement talks to the newest connection.
    void connect(const std::string& host, std::uint16_t port, bool tls) override {
        connects.push_back({host, port, tls});
        sent.clear();
        open = true;
    }
    void send(std::string_view bytes) override {
        // Sends made while closed are dropped, not recorded.
        if (open) sent += bytes;
    }
    // Closing from the downloader's side raises no onClosed back to it. Only hangUp() or fail()
    // report an end to the listener.
    void close() override { open = false; }
    std::vector<std::string> tlsHosts;
    // Only records the host name. The handshake finishes when the test calls secured(), which lets
    // a test check that nothing is sent in between.
    void startTls(const std::string& host) override { tlsHosts.push_back(host); }

    // Server side. Events reach the listener only while the connection is open,
    // as the real socket promises.
    void accept() {
        // The downloader is expected to send its request only from this callback, not from
        // StartDownload.
        if (open) listener->onConnected();
    }
    void deliver(std::string_view bytes) {
        if (open) listener->onDataArrived(bytes);
    }
    // A close by the server. It is ignored if the downloader has already closed the connection
    // itself, such as after a Content-Length or end-tag finish.
    void hangUp() {
        if (!open) return;
        open = false;
        listener->onClosed();
    }
    // Closes first, then reports. So a listener that starts a new download from inside onError
    // finds the old connection already shut.
    void fail(int number, const std::string& text) {
        if (!open) return;
        open = false;
        listener->onError(number, text);
    }
    // The TLS handshake over a tunnel succeeded.
    void secured() {
        if (open) listener->onConnected();
    }
    // A whole exchange in one go: the connection is accepted, the full raw response arrives in a
    // single arrival, and the server closes. If the downloader finished on the data, the hangUp is
    // a no-op.
    void respond(std::string_view raw) {
        accept();
        deliver(raw);
        hangUp();
    }
};

class ManualClock : public Clock {
public:
    // Starts well past the epoch so now() is never zero. Time moves only through advance().
    std::chrono::system_clock::time_point at{std::chrono::hours(1000)};
    // Fixed at zero, so the timeout tests depend only on now() and advance().
    double secondsOfDay() const override { return 0; }
    std::chrono::system_clock::time_point now() const override { return at; }
    double steadySeconds() const override { return 0; }
    // kAgent below assumes that 0.5 makes the downloader pick kUserAgents[2].
    double random() override { return 0.5; }  // the third user agent
    void advance(std::chrono::milliseconds by) { at += by; }
};

// Plays the program around the downloader. Every call is counted or stored so tests can check both
// order and number of notifications.
class RecordingHost : public DownloadHost {
public:
    std::vector<std::string> said;
    std::vector<double> progress;
    std::vector<DownloadResult> results;
    // cleared counts showEmptyLyrics calls, connected counts downloadConnected calls, and dots
    // counts progressDot calls.
    int cleared = 0, connected = 0, dots = 0;
    // Runs inside downloadFinished after the result is stored, so a test can re-enter the
    // downloader from the completion.
    std::function<void(const DownloadResult&)> onFinished;

    std::string LangText(int number, std::string_view p1, std::string_view p2,
                         std::string_view) const override {
        // Renders a text as "T<number>[p1|p2]", e.g. LangText(241, "lyrics.test", "") gives
        // "T241[lyrics.test|]". This lets tests match both the message number and its parameters,
        // and the fourth parameter is dropped.
        return "T" + std::to_string(number) + "[" + std::string(p1) + "|" + std::string(p2) + "]";
    }
    void Say(const std::string& text) override { said.push_back(text); }
    void setDownloadProgress(double value) override { progress.push_back(value); }
    void showEmptyLyrics() override { ++cleared; }
    void downloadConnected() override { ++connected; }
    void progressDot() override { ++dots; }
    void downloadFinished(const DownloadResult& result) override {
        results.push_back(result);
        if (onFinished) onFinished(result);
    }
    bool saidText(const std::string& text) const {
        return std::find(said.begin(), said.end(), text) != said.end();
    }
};

// The User-Agent value every expected request carries, given ManualClock::random's fixed 0.5.
const std::string kAgent = std::string(kUserAgents[2]);

// Undoes "gzip" by dropping a marker, so tests can tell it ran.
class MarkerDecoder : public ContentDecoder {
public:
    std::vector<std::string> codings;
    // Records every coding it is asked about, and fails (nullopt) unless the coding is "gzip" and
    // the body starts with "GZ:". For example, "GZ:<p>words</p>" becomes "<p>words</p>". The size
    // argument is ignored.
    std::optional<std::string> decode(std::string_view coding, std::string_view body,
                                      std::size_t) override {
        codings.emplace_back(coding);
        if (coding != "gzip" || !body.starts_with("GZ:")) return std::nullopt;
        return std::string(body.substr(3));
    }
};

// Declares the fakes before the downloader so they exist when it binds them and outlive it, since
// members are destroyed in reverse order.
class HttpPageDownloaderTest : public testing::Test {
protected:
    ScriptedSocket socket;
    ManualClock clock;
    RecordingHost host;
    Options options;
    MarkerDecoder decoder;
    // Tests change options after this construction but before StartDownload, so they rely on the
    // options being read when a download starts.
    PageDownloader downloader{socket, clock, host, options, &decoder};

    // Checks non-fatally for exactly one result. When there is none, it returns a static default
    // result, so chained EXPECTs fail instead of indexing an empty vector.
    const DownloadResult& only() {
        EXPECT_EQ(host.results.size(), 1U);
        static DownloadResult none;
        return host.results.empty() ? none : host.results.front();
    }
};

// --- The request -----------------------------------------------------------

struct RequestCase {
    const char* name;
    std::string address;
    bool useProxy;
    std::string proxyUser, proxyPassword;
    std::string host;
    int port;
    bool tls;
    // "{UA}" marks where the User-Agent line belongs. The test splices it in.
    std::string request;  // without the User-Agent line and the blank line
};

class HttpPageDownloaderRequestTest : public HttpPageDownloaderTest,
                                      public testing::WithParamInterface<RequestCase> {};

// Checks the connect target and the exact request text for each address and proxy setting.
TEST_P(HttpPageDownloaderRequestTest, SendsTheRequestLinesInOrder) {
    const RequestCase& c = GetParam();
    // The proxy server and port are always set here; only UseProxy and the credentials vary per
    // case.
    options.UseProxy = c.useProxy;
    options.ProxyServer = "proxy.test";
    options.ProxyPort = 3128;
    options.ProxyUserName = c.proxyUser;
    options.ProxyPassword = c.proxyPassword;
    downloader.StartDownload(c.address);
    // ASSERT rather than EXPECT, because the lines below index connects[0].
    ASSERT_EQ(socket.connects.size(), 1U);
    EXPECT_EQ(socket.connects[0].host, c.host);
    EXPECT_EQ(socket.connects[0].port, c.port);
    EXPECT_EQ(socket.connects[0].tls, c.tls);
    EXPECT_EQ(socket.sent, "");  // nothing before the connection stands
    // The request must appear only after the connection is reported as up.
    socket.accept();
    std::string expected = c.request;
    std::size_t agentAt = expected.find("{UA}");
    expected.replace(agentAt, 4, "User-Agent: " + kAgent + "\r\n");
    EXPECT_EQ(socket.sent, expected + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpPageDownloaderRequestTest,
    testing::Values(
        RequestCase{"direct", "http://lyrics.test/a/song.html?x=1", false, "", "", "lyrics.test",
                    80, false,
                    "GET /a/song.html?x=1 HTTP/1.1\r\nHost: lyrics.test\r\nConnection: close\r\n"
                    "Accept: */*\r\n{UA}"},
        RequestCase{"explicitPort", "http://127.0.0.1:8642/status.txt", false, "", "", "127.0.0.1",
                    8642, false,
                    "GET /status.txt HTTP/1.1\r\nHost: 127.0.0.1:8642\r\nConnection: close\r\n"
                    "Accept: */*\r\n{UA}"},
        RequestCase{
            "httpsUsesTlsOn443", "https://lyrics.test/s", false, "", "", "lyrics.test", 443, true,
            "GET /s HTTP/1.1\r\nHost: lyrics.test\r\nConnection: close\r\nAccept: */*\r\n{UA}"},
        RequestCase{
            "noPathAsksForRoot", "http://lyrics.test", false, "", "", "lyrics.test", 80, false,
            "GET / HTTP/1.1\r\nHost: lyrics.test\r\nConnection: close\r\nAccept: */*\r\n{UA}"},
        RequestCase{
            "credentialsNeverSentWithoutProxy", "http://lyrics.test/s", false, "me", "pw",
            "lyrics.test", 80, false,
            "GET /s HTTP/1.1\r\nHost: lyrics.test\r\nConnection: close\r\nAccept: */*\r\n{UA}"},
        RequestCase{
            "proxyGetsWholeAddress", "lyrics.test/s", true, "", "", "proxy.test", 3128, false,
            "GET http://lyrics.test/s HTTP/1.1\r\nHost: lyrics.test\r\nConnection: close\r\n"
            "Accept: */*\r\n{UA}"},
        RequestCase{
            "proxyWithBothCredentials", "http://lyrics.test/s", true, "me", "pw", "proxy.test",
            3128, false,
            "GET http://lyrics.test/s HTTP/1.1\r\nHost: lyrics.test\r\nConnection: close\r\n"
            "Accept: */*\r\n{UA}Proxy-Authorization: Basic bWU6cHc=\r\n"},
        RequestCase{
            "proxyUserWithoutPassword", "http://lyrics.test/s", true, "me", "", "proxy.test", 3128,
            false,
            "GET http://lyrics.test/s HTTP/1.1\r\nHost: lyrics.test\r\nConnection: close\r\n"
            "Accept: */*\r\n{UA}"}),
    test::CaseName());

// An https page through a proxy: CONNECT, then TLS to the site over the
// tunnel, then the request in origin form; the proxy never sees it.
TEST_F(HttpPageDownloaderTest, HttpsThroughAProxyGoesThroughATunnel) {
    // The credentials are set so the test can check they reach the proxy in CONNECT but never the
    // site.
    options.UseProxy = true;
    options.ProxyServer = "proxy.test";
    options.ProxyPort = 3128;
    options.ProxyUserName = "me";
    options.ProxyPassword = "pw";
    downloader.StartDownload("https://lyrics.test/a/song.html");
    ASSERT_EQ(socket.connects.size(), 1U);
    EXPECT_EQ(socket.connects[0].host, "proxy.test");
    // The hop to the proxy is plain; TLS is started only once the tunnel stands.
    EXPECT_FALSE(socket.connects[0].tls);
    socket.accept();
    EXPECT_EQ(socket.sent,
              "CONNECT lyrics.test:443 HTTP/1.1\r\nHost: lyrics.test:443\r\n"
              "Proxy-Authorization: Basic bWU6cHc=\r\n\r\n");
    // Cleared so the checks after the tunnel see only what was sent through it.
    socket.sent.clear();
    // A 200 reply to CONNECT must start TLS toward the site's host name, not the proxy's.
    socket.deliver("HTTP/1.1 200 Connection established\r\n\r\n");
    EXPECT_EQ(socket.tlsHosts, (std::vector<std::string>{"lyrics.test"}));
    EXPECT_EQ(socket.sent, "");  // nothing before the line is encrypted
    // The second onConnected of this connection means the handshake finished, and only then is the
    // GET sent.
    socket.secured();
    EXPECT_TRUE(socket.sent.starts_with("GET /a/song.html HTTP/1.1\r\nHost: lyrics.test\r\n"))
        << socket.sent;
    // The proxy credentials belong only to the CONNECT, never to the tunnelled request.
    EXPECT_EQ(socket.sent.find("Proxy-Authorization"), std::string::npos);
    socket.deliver("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<p>words</p>");
    socket.hangUp();
    // The result keeps the https address that was asked for, not the proxy's.
    EXPECT_EQ(only().outcome, DownloadOutcome::Page);
    EXPECT_EQ(only().body, "<p>words</p>");
    EXPECT_EQ(only().address, "https://lyrics.test/a/song.html");
}

// A non-200 reply to CONNECT ends the download as a socket error, closes the connection, and never
// attempts TLS.
TEST_F(HttpPageDownloaderTest, ARefusedTunnelIsADownloadError) {
    options.UseProxy = true;
    options.ProxyServer = "proxy.test";
    options.ProxyPort = 3128;
    downloader.StartDownload("https://lyrics.test/s");
    socket.accept();
    socket.deliver("HTTP/1.1 407 Proxy Authentication Required\r\n\r\n");
    EXPECT_EQ(only().outcome, DownloadOutcome::SocketError);
    EXPECT_TRUE(socket.tlsHosts.empty());
    EXPECT_FALSE(socket.open);
}

TEST_F(HttpPageDownloaderTest, ProxyWithoutServerConnectsDirectly) {
    // UseProxy alone, with no server name set, falls back to a direct connection that keeps the
    // address's own port 81.
    options.UseProxy = true;
    downloader.StartDownload("http://lyrics.test:81/s");
    ASSERT_EQ(socket.connects.size(), 1U);
    EXPECT_EQ(socket.connects[0].host, "lyrics.test");
    EXPECT_EQ(socket.connects[0].port, 81);
}

TEST_F(HttpPageDownloaderTest, AddressWithoutHostFailsAtOnce) {
    downloader.StartDownload("http:///nothing");
    EXPECT_TRUE(socket.connects.empty());
    EXPECT_EQ(only().outcome, DownloadOutcome::BadAddress);
    EXPECT_FALSE(downloader.busy());
}

// --- A page arrives --------------------------------------------------------

TEST_F(HttpPageDownloaderTest, HandsOverThePageWhenTheServerCloses) {
    options.Compact = true;
    downloader.StartDownload("http://lyrics.test/s");
    // The lyrics view is emptied once when a download starts, and the host name is shown in
    // message 241.
    EXPECT_EQ(host.cleared, 1);
    EXPECT_TRUE(host.saidText("T241[lyrics.test|]"));
    socket.accept();
    EXPECT_EQ(host.connected, 1);
    socket.deliver("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=windows-1251\r\n\r\n");
    // Without Content-Length or an end tag, no amount of body ends the download; only the close
    // does.
    socket.deliver(std::string(600, 'x'));
    EXPECT_TRUE(host.results.empty());
    socket.deliver(std::string(400, 'y'));
    // After 1000 body bytes, message 234 shows the host and the byte count with a thousands
    // separator.
    EXPECT_TRUE(host.saidText("T234[lyrics.test|1,000]"));
    socket.hangUp();

    const DownloadResult& page = only();
    EXPECT_EQ(page.outcome, DownloadOutcome::Page);
    EXPECT_EQ(page.statusCode, 200);
    EXPECT_EQ(page.address, "http://lyrics.test/s");
    EXPECT_EQ(page.contentType, "text/html; charset=windows-1251");
    EXPECT_EQ(page.body, std::string(600, 'x') + std::string(400, 'y'));
    EXPECT_FALSE(page.cutOff);
    // Message 213 with empty parameters is the last thing shown after a normal finish.
    EXPECT_EQ(host.said.back(), "T213[|]");
    EXPECT_EQ(downloader.lastPage(), page.body);
    EXPECT_EQ(downloader.pagesDownloaded(), 1);
    // Counts body bytes only, not the header block.
    EXPECT_EQ(downloader.totalDownloadedBytes(), 1000);
    // One dot when connected, one per body arrival after the header block.
    EXPECT_EQ(host.dots, 3);
    // Connecting, connected, cycling counter (600/300, 1000/300), done.
    EXPECT_EQ(host.progress, (std::vector<double>{0.01, 1, 2, 3, 0}));
}

TEST_F(HttpPageDownloaderTest, ProgressIsAPercentageOfTheContentLength) {
    // With Content-Length known, progress is received/announced×100: after two 100-byte arrivals,
    // 200 of 400 gives 50.
    downloader.StartDownload("http://lyrics.test/s");
    socket.accept();
    socket.deliver("HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n");
    socket.deliver(std::string(100, 'a'));
    socket.deliver(std::string(100, 'a'));
    EXPECT_EQ(host.progress.back(), 50);
}

TEST_F(HttpPageDownloaderTest, CompleteByContentLengthWithoutWaitingForClose) {
    downloader.StartDownload("http://lyrics.test/s");
    socket.accept();
    // Only 3 of the 5 announced bytes have arrived, so nothing is handed over yet.
    socket.deliver("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel");
    EXPECT_TRUE(host.results.empty());
    // The fifth byte completes the body, so the downloader finishes and closes itself without
    // waiting for the server.
    socket.deliver("lo");
    EXPECT_EQ(only().body, "hello");
    EXPECT_FALSE(socket.open);
}

TEST_F(HttpPageDownloaderTest, ChunkedBodyWithExtensionsIsDecoded) {
    // Chunk sizes are hex, 5 and 7. The extension ";a=b" is skipped, the trailer after the 0 chunk
    // is discarded, and the mixed-case "Chunked" is still recognised.
    downloader.StartDownload("http://lyrics.test/s");
    socket.respond(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n"
        "5;a=b\r\nhello\r\n7\r\n, world\r\n0\r\nTrailer: x\r\n\r\n");
    EXPECT_EQ(only().body, "hello, world");
    // The byte total counts the 12 decoded body bytes, not the chunk framing.
    EXPECT_EQ(downloader.totalDownloadedBytes(), 12);
}

TEST_F(HttpPageDownloaderTest, LowerCaseEndTagEndsTheTransferAtOnce) {
    // The lower-case end tag is found even when split across arrivals ("</ht" then "ml>"), so
    // matching must look back across arrival boundaries.
    downloader.StartDownload("http://lyrics.test/s");
    socket.accept();
    socket.deliver("HTTP/1.1 200 OK\r\n\r\n<html>words</ht");
    EXPECT_TRUE(host.results.empty());
    socket.deliver("ml>");  // split across arrivals
    EXPECT_EQ(only().body, "<html>words</html>");
    EXPECT_FALSE(socket.open);
}

TEST_F(HttpPageDownloaderTest, UpperCaseEndTagWaitsForTheClose) {
    // Only the lower-case "</html>" ends early. The upper-case tag is kept as ordinary body, along
    // with everything after it, until the close.
    downloader.StartDownload("http://lyrics.test/s");
    socket.accept();
    socket.deliver("HTTP/1.1 200 OK\r\n\r\n<HTML>words</HTML>");
    EXPECT_TRUE(host.results.empty());
    socket.deliver("\r\n");
    socket.hangUp();
    EXPECT_EQ(only().body, "<HTML>words</HTML>\r\n");
}

TEST_F(HttpPageDownloaderTest, ContentLocationNamesTheSource) {
    // Content-Location changes the reported source and currentAddress(), while requestAddress()
    // keeps what was asked for.
    downloader.StartDownload("http://lyrics.test/s");
    socket.respond("HTTP/1.1 200 OK\r\nContent-Location: http://mirror.test/real\r\n\r\npage");
    EXPECT_EQ(only().address, "http://mirror.test/real");
    EXPECT_EQ(downloader.currentAddress(), "http://mirror.test/real");
    EXPECT_EQ(downloader.requestAddress(), "http://lyrics.test/s");
}

TEST_F(HttpPageDownloaderTest, EmptyLocationLeavesTheRequestAddress) {
    downloader.StartDownload("http://lyrics.test/s");
    // An empty Content-Location value is ignored rather than taken as an address.
    socket.respond("HTTP/1.1 200 OK\r\nContent-Location:\r\n\r\npage");
    EXPECT_EQ(only().address, "http://lyrics.test/s");
}

struct GarbageCase {
    const char* name;
    std::string raw;
    DownloadOutcome outcome;
    std::string body;
};

class HttpPageDownloaderGarbageTest : public HttpPageDownloaderTest,
                                      public testing::WithParamInterface<GarbageCase> {};

// Each malformed reply must still produce exactly one result, and the downloader must end idle.
// Any non-page outcome must also show "Downloading error".
TEST_P(HttpPageDownloaderGarbageTest, EndsOnceWithoutTrusting) {
    const GarbageCase& c = GetParam();
    downloader.StartDownload("http://lyrics.test/s");
    socket.respond(c.raw);
    const DownloadResult& result = only();
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.body, c.body);
    if (c.outcome != DownloadOutcome::Page) {
        EXPECT_TRUE(host.saidText("Downloading error"));
    }
    EXPECT_FALSE(downloader.busy());
}

// The cases show how malformed replies end. A close before the header block ends, or before any
// byte at all, is BadResponse. A header block without a status line still yields the body. A
// negative Content-Length is ignored and the body is read to the close. A chunk announcing more
// than arrives keeps what did arrive. The binary case gives its length 19 explicitly so the
// embedded NUL byte stays in the string.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpPageDownloaderGarbageTest,
    testing::Values(GarbageCase{"closedMidHeader", "HTTP/1.1 200 OK\r\nContent-Ty",
                                DownloadOutcome::BadResponse, ""},
                    GarbageCase{"closedWithoutAnyByte", "", DownloadOutcome::BadResponse, ""},
                    GarbageCase{"noStatusLineIsAPageWithStatus0", "garbage\r\nxx\r\n\r\nbody",
                                DownloadOutcome::Page, "body"},
                    GarbageCase{"binaryHeaders",
                                std::string("\0\xff\r\n\x01 Location\r\n\r\nb", 19),
                                DownloadOutcome::Page, "b"},
                    GarbageCase{"negativeContentLength",
                                "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabc",
                                DownloadOutcome::Page, "abc"},
                    GarbageCase{"chunkSizePastTheEnd",
                                "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFF\r\nab",
                                DownloadOutcome::Page, "ab"}),
    test::CaseName());

// --- Size limit ------------------------------------------------------------

TEST_F(HttpPageDownloaderTest, AnnouncedOversizePageIsCutAtOnce) {
    // An announced length of 150001 is refused at once, while the trickle test's 150000 is not.
    // The bytes already received are handed over, marked cut off.
    downloader.StartDownload("http://lyrics.test/s");
    socket.accept();
    socket.deliver("HTTP/1.1 200 OK\r\nContent-Length: 150001\r\n\r\nfirst bytes");
    const DownloadResult& page = only();
    EXPECT_EQ(page.outcome, DownloadOutcome::Page);
    EXPECT_TRUE(page.cutOff);
    EXPECT_EQ(page.body, "first bytes");
    // The last message is still 233, not the usual 213, so the reason for the cut stays visible.
    EXPECT_EQ(host.said.back(), "T233[|]");  // the size message stays in view
    EXPECT_FALSE(socket.open);
}

TEST_F(HttpPageDownloaderTest, EndlessChunkedBodyIsCutAtTheLimit) {
    downloader.StartDownload("http://lyrics.test/s");
    socket.accept();
    socket.deliver("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    // Each chunk is "400\r\n" plus 0x400 = 1024 bytes of 'z' plus "\r\n", 1031 bytes in all.
    const std::string chunk = "400\r\n" + std::string(0x400, 'z') + "\r\n";
    std::size_t sent = 0;
    // The 1000000-byte bound only keeps a broken downloader from looping forever.
    while (host.results.empty() && sent < 1000000) {
        socket.deliver(chunk);
        sent += chunk.size();
    }
    const DownloadResult& page = only();
    EXPECT_TRUE(page.cutOff);
    // The cut must come after the limit is passed, but within one chunk of it.
    EXPECT_GT(sent, PageDownloader::kMaxPageBytes);
    EXPECT_LT(sent, PageDownloader::kMaxPageBytes + chunk.size() + 1);
    // Only 'z' bytes may remain, which shows the chunk framing never leaks into the body.
    EXPECT_EQ(page.body.find_first_not_of('z'), std::string::npos);
    EXPECT_GT(page.body.size(), 140000U);
}

TEST_F(HttpPageDownloaderTest, HeaderBlockThatNeverEndsIsCut) {
    downloader.StartDownload("http://lyrics.test/s");
    socket.accept();
    // Each filler line is 102 bytes. A header block that never ends must be refused as BadResponse
    // before the loop's 2000 lines run out.
    for (int i = 0; i < 2000 && host.results.empty(); ++i)
        socket.deliver("X-Filler: " + std::string(90, 'f') + "\r\n");
    EXPECT_EQ(only().outcome, DownloadOutcome::BadResponse);
}

// --- Redirects -------------------------------------------------------------

struct RedirectCase {
    const char* name;
    std::string raw;
    bool followed;
    std::string host;
    int port;
    std::string requestLine;
};

class HttpPageDownloaderRedirectTest : public HttpPageDownloaderTest,
                                       public testing::WithParamInterface<RedirectCase> {};

TEST_P(HttpPageDownloaderRedirectTest, FollowsOrHandsOver) {
    const RedirectCase& c = GetParam();
    // The non-default port and the folder path let the cases show how relative targets are
    // resolved: a rooted path keeps host and port, and "../up.html" from "/dir/" becomes
    // "/up.html".
    downloader.StartDownload("http://lyrics.test:8080/dir/page.html");
    socket.respond(c.raw);
    if (!c.followed) {
        EXPECT_EQ(only().outcome, DownloadOutcome::Page);
        return;
    }
    // A followed redirect produces no result of its own; only the final page does.
    EXPECT_TRUE(host.results.empty());
    ASSERT_EQ(socket.connects.size(), 2U);
    EXPECT_EQ(socket.connects[1].host, c.host);
    EXPECT_EQ(socket.connects[1].port, c.port);
    socket.accept();
    // Compares only the request line of the second request.
    EXPECT_EQ(socket.sent.substr(0, socket.sent.find("\r\n")), c.requestLine);
    socket.respond("HTTP/1.1 200 OK\r\n\r\nfinal");
    EXPECT_EQ(only().body, "final");
    // After a redirect, the result's address matches requestAddress().
    EXPECT_EQ(only().address, downloader.requestAddress());
}

const std::string kLongBody(1024, 'b');

// Codes 300, 301, 302, 303 and 307 are followed, and the header name is matched without regard to
// case. A 302 body of 100 bytes is still followed, but one of 300 or 1024 bytes is handed over as
// the page, so 300 bytes is already enough to count as content.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpPageDownloaderRedirectTest,
    testing::Values(
        RedirectCase{"relativeRooted", "HTTP/1.1 301 Moved\r\nLocation: /other?a=1\r\n\r\n", true,
                     "lyrics.test", 8080, "GET /other?a=1 HTTP/1.1"},
        RedirectCase{"relativeToFolder", "HTTP/1.1 307 Temporary\r\nLocation: ../up.html\r\n\r\n",
                     true, "lyrics.test", 8080, "GET /up.html HTTP/1.1"},
        RedirectCase{"absolute",
                     "HTTP/1.1 303 See Other\r\nLocation: http://elsewhere.test/x\r\n\r\n", true,
                     "elsewhere.test", 80, "GET /x HTTP/1.1"},
        RedirectCase{"absoluteHttps",
                     "HTTP/1.1 300 Choices\r\nlocation: https://secure.test/x\r\n\r\n", true,
                     "secure.test", 443, "GET /x HTTP/1.1"},
        RedirectCase{"found302WithShortBody",
                     "HTTP/1.1 302 Found\r\nLocation: /moved\r\n\r\n" + std::string(100, 'b'), true,
                     "lyrics.test", 8080, "GET /moved HTTP/1.1"},
        RedirectCase{"found302WithPageBodyIsAPage",
                     "HTTP/1.1 302 Found\r\nLocation: /moved\r\n\r\n" + kLongBody, false, "", 0,
                     ""},
        RedirectCase{"found302AtExactly300IsAPage",
                     "HTTP/1.1 302 Found\r\nLocation: /moved\r\n\r\n" + std::string(300, 'b'),
                     false, "", 0, ""}),
    test::CaseName());

struct NoTargetCase {
    std::string name;
    std::string response;
};

class HttpPageDownloaderNoTargetTest : public HttpPageDownloaderTest,
                                       public testing::WithParamInterface<NoTargetCase> {};

// A redirect that names no web page ends without one, and nothing is fetched.
TEST_P(HttpPageDownloaderNoTargetTest, EndsWithoutAPage) {
    // A 3xx reply with no usable Location (none at all, only X-Location, or a non-web scheme) ends
    // with NoRedirectTarget. It opens no second connection and counts no page.
    downloader.StartDownload("http://lyrics.test/s");
    socket.respond(GetParam().response);
    EXPECT_EQ(only().outcome, DownloadOutcome::NoRedirectTarget);
    EXPECT_EQ(socket.connects.size(), 1U);
    EXPECT_EQ(downloader.pagesDownloaded(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpPageDownloaderNoTargetTest,
    testing::Values(
        NoTargetCase{"multipleChoicesWithoutLocation", "HTTP/1.1 300 Multiple Choices\r\n\r\n"},
        NoTargetCase{"movedWithoutLocation", "HTTP/1.1 301 Moved\r\n\r\n"},
        NoTargetCase{"foundWithoutLocation", "HTTP/1.1 302 Found\r\n\r\n"},
        NoTargetCase{"onlyXLocation", "HTTP/1.1 301 Moved\r\nX-Location: /there\r\n\r\n"},
        NoTargetCase{"toALocalFile", "HTTP/1.1 301 Moved\r\nLocation: file:///etc/passwd\r\n\r\n"},
        NoTargetCase{"toAnotherProgram", "HTTP/1.1 302 Found\r\nLocation: someapp://open\r\n\r\n"}),
    test::CaseName());

struct SourceCase {
    std::string name;
    std::string header;
    std::string address;
};

class HttpPageDownloaderSourceTest : public HttpPageDownloaderTest,
                                     public testing::WithParamInterface<SourceCase> {};

// What a page's headers may make its address (the footer's source).
TEST_P(HttpPageDownloaderSourceTest, OnlyWebAddressesBecomeTheSource) {
    // Only a web address in Content-Location may become the page's source; a relative one is
    // resolved against the request address. X-Location, file: targets and other schemes leave the
    // request address as the source.
    downloader.StartDownload("http://lyrics.test/s");
    socket.respond("HTTP/1.1 200 OK\r\n" + GetParam().header + "\r\n\r\n<p>words</p>");
    EXPECT_EQ(only().address, GetParam().address);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpPageDownloaderSourceTest,
    testing::Values(
        SourceCase{"contentLocation", "Content-Location: /lyrics/s.html",
                   "http://lyrics.test/lyrics/s.html"},
        SourceCase{"xLocation", "X-Location: http://elsewhere.test/", "http://lyrics.test/s"},
        SourceCase{"localFile", "Content-Location: file:///etc/passwd", "http://lyrics.test/s"},
        SourceCase{"customScheme", "Location: someapp://open", "http://lyrics.test/s"}),
    test::CaseName());

struct ContentCase {
    std::string name;
    std::string headers;
    std::string body;
    bool page;
    std::string text;  // the body handed over when it is a page
};

class HttpPageDownloaderContentTest : public HttpPageDownloaderTest,
                                      public testing::WithParamInterface<ContentCase> {};

// Only text is handed over as a page; compressed bodies are undone first.
TEST_P(HttpPageDownloaderContentTest, HandsOverTextOnly) {
    // Anything but text ends as NotText. The cases include bodies whose bytes look binary even
    // under a text type: leading JPEG or gzip bytes, a NUL byte, or gzip that fails to decode.
    // Unknown codings are refused too.
    const ContentCase& c = GetParam();
    downloader.StartDownload("http://lyrics.test/s");
    socket.respond("HTTP/1.1 200 OK\r\n" + c.headers + "\r\n" + c.body);
    EXPECT_EQ(only().outcome, c.page ? DownloadOutcome::Page : DownloadOutcome::NotText);
    if (c.page) {
        EXPECT_EQ(only().body, c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpPageDownloaderContentTest,
    testing::Values(
        ContentCase{"html", "Content-Type: text/html; charset=utf-8\r\n", "<p>words</p>", true,
                    "<p>words</p>"},
        ContentCase{"noTypeText", "", "<p>words</p>", true, "<p>words</p>"},
        ContentCase{"xhtml", "Content-Type: application/xhtml+xml\r\n", "<p>x</p>", true,
                    "<p>x</p>"},
        ContentCase{"gzipUndone", "Content-Type: text/html\r\nContent-Encoding: gzip\r\n",
                    "GZ:<p>words</p>", true, "<p>words</p>"},
        ContentCase{"gzipBroken", "Content-Type: text/html\r\nContent-Encoding: gzip\r\n",
                    "garbage", false, ""},
        ContentCase{"unknownCoding", "Content-Encoding: br\r\n", "<p>x</p>", false, ""},
        ContentCase{"octetStream", "Content-Type: application/octet-stream\r\n", "<p>x</p>", false,
                    ""},
        ContentCase{"image", "Content-Type: image/jpeg\r\n", "\xFF\xD8\xFF\xE0", false, ""},
        ContentCase{"jpegBytesAsHtml", "Content-Type: text/html\r\n",
                    "\xFF\xD8\xFF\xE0\x00\x10JFIF", false, ""},
        ContentCase{"gzipBytesUnannounced", "Content-Type: text/html\r\n",
                    std::string("\x1F\x8B\x08\x00", 4), false, ""},
        ContentCase{"nulBytes", "", std::string("<p>a\0b</p>", 10), false, ""}),
    test::CaseName());

TEST_F(HttpPageDownloaderTest, CompressedPagesAreRefusedWithoutADecoder) {
    // Built without the decoder argument, so gzip has nothing to undo it. It shares socket and
    // host with the fixture's downloader, and only() sees its single result.
    PageDownloader plain{socket, clock, host, options};
    plain.StartDownload("http://lyrics.test/s");
    socket.respond("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\nGZ:<p>words</p>");
    EXPECT_EQ(only().outcome, DownloadOutcome::NotText);
}

// A server that trickles bytes keeps the stall timer quiet but not the deadline.
TEST_F(HttpPageDownloaderTest, ATricklingServerMeetsTheDeadline) {
    downloader.StartDownload("http://lyrics.test/s");
    socket.accept();
    // The 150000 announced bytes can never arrive at one byte per second, so only a deadline can
    // end this download.
    socket.deliver("HTTP/1.1 200 OK\r\nContent-Length: 150000\r\n\r\n");
    // One byte per second keeps the stall timer reset, and after 29 s there is still no result.
    for (int second = 1; second < 30; ++second) {
        clock.advance(std::chrono::seconds(1));
        socket.deliver("x");
        downloader.tick();
    }
    EXPECT_TRUE(host.results.empty());
    // 30 s after the start, the overall deadline ends the download as TimedOut, even though data
    // is still flowing.
    clock.advance(std::chrono::seconds(1));
    downloader.tick();
    EXPECT_EQ(only().outcome, DownloadOutcome::TimedOut);
    EXPECT_FALSE(socket.open);
}

TEST_F(HttpPageDownloaderTest, RedirectLoopIsRejectedAfterTheLimit) {
    downloader.StartDownload("http://loop.test/a");
    // Each pass completes one hop. The 50 bound only guards against a downloader that never stops.
    for (int i = 0; i < 50 && host.results.empty(); ++i) {
        socket.respond("HTTP/1.1 302 Found\r\nLocation: /a\r\n\r\n");
    }
    EXPECT_EQ(only().outcome, DownloadOutcome::TooManyRedirects);
    // The first request plus kMaxRedirects followed redirects. The next redirect is refused
    // instead of connected.
    EXPECT_EQ(socket.connects.size(), static_cast<std::size_t>(PageDownloader::kMaxRedirects) + 1);
    EXPECT_TRUE(host.saidText("Downloading error"));
    EXPECT_FALSE(downloader.busy());

    // The count starts again with the next download.
    host.results.clear();
    // Starting again resets the redirect count, so a single redirect is followed normally.
    downloader.StartDownload("http://loop.test/a");
    socket.respond("HTTP/1.1 302 Found\r\nLocation: /b\r\n\r\n");
    socket.respond("HTTP/1.1 200 OK\r\n\r\nok");
    EXPECT_EQ(only().body, "ok");
}

// --- Failures, stops, timeouts ---------------------------------------------

TEST_F(HttpPageDownloaderTest, SocketErrorEndsOnceWithItsDescription) {
    downloader.StartDownload("http://lyrics.test/s");
    // The error text must reach the result's reason. The status line shows "Downloading error",
    // and progress drops to 0.
    socket.fail(10061, "Connection refused");
    EXPECT_EQ(only().outcome, DownloadOutcome::SocketError);
    EXPECT_NE(only().reason.find("Connection refused"), std::string::npos);
    EXPECT_EQ(host.said.back(), "Downloading error");
    EXPECT_EQ(host.progress.back(), 0);
}

TEST_F(HttpPageDownloaderTest, StalledTransferTimesOut) {
    downloader.StartDownload("http://lyrics.test/s");
    socket.accept();
    // Data arrives 5 s in, so the stall timer must count from the last arrival, not from the
    // start.
    clock.advance(std::chrono::seconds(5));
    socket.deliver("HTTP/1.1 200 OK\r\n\r\nsome");
    clock.advance(std::chrono::seconds(19));
    downloader.tick();
    EXPECT_TRUE(host.results.empty());  // data came 19 s ago
    clock.advance(std::chrono::seconds(1));
    // 20 s without data ends the download and closes the connection.
    downloader.tick();
    EXPECT_EQ(only().outcome, DownloadOutcome::TimedOut);
    EXPECT_FALSE(socket.open);
    // A tick after the end must not report a second time.
    downloader.tick();
    EXPECT_EQ(host.results.size(), 1U);
}

TEST_F(HttpPageDownloaderTest, ConnectionThatNeverAnswersTimesOut) {
    downloader.StartDownload("http://lyrics.test/s");
    // Even with no onConnected at all, kStallTimeout after the start is enough to time out.
    clock.advance(PageDownloader::kStallTimeout);
    downloader.tick();
    EXPECT_EQ(only().outcome, DownloadOutcome::TimedOut);
}

TEST_F(HttpPageDownloaderTest, IdleTickDoesNothing) {
    // A tick with no download running does nothing, however much time has passed.
    clock.advance(std::chrono::hours(1));
    downloader.tick();
    EXPECT_TRUE(host.results.empty());
}

TEST_F(HttpPageDownloaderTest, StopDownloadEndsTheTransferWithItsMessage) {
    downloader.StartDownload("http://lyrics.test/s");
    socket.accept();
    socket.deliver("HTTP/1.1 200 OK\r\n\r\npartial");
    // The stop message becomes both the result's reason and the shown text. The view is emptied a
    // second time, and the partial body is not kept as lastPage().
    downloader.StopDownload("No lyrics found");
    EXPECT_EQ(only().outcome, DownloadOutcome::Stopped);
    EXPECT_EQ(only().reason, "No lyrics found");
    EXPECT_EQ(host.said.back(), "No lyrics found");
    EXPECT_EQ(host.cleared, 2);
    EXPECT_EQ(downloader.lastPage(), "");
    EXPECT_FALSE(socket.open);
}

TEST_F(HttpPageDownloaderTest, StopDownloadWhileIdleOnlyShowsTheMessage) {
    // Without a running download there is no result to report; only the message is shown.
    downloader.StopDownload("Search finished");
    EXPECT_TRUE(host.results.empty());
    EXPECT_EQ(host.said.back(), "Search finished");
}

TEST_F(HttpPageDownloaderTest, NewDownloadReplacesTheRunningOne) {
    downloader.StartDownload("http://first.test/s");
    socket.accept();
    // Starting a new download ends the running one synchronously, before connecting anew, with
    // Replaced and the old address.
    downloader.StartDownload("http://second.test/s");
    ASSERT_EQ(host.results.size(), 1U);
    EXPECT_EQ(host.results[0].outcome, DownloadOutcome::Replaced);
    EXPECT_EQ(host.results[0].address, "http://first.test/s");
    // Reaches the second connection, because connect reset the scripted socket.
    socket.respond("HTTP/1.1 200 OK\r\n\r\nsecond");
    ASSERT_EQ(host.results.size(), 2U);
    EXPECT_EQ(host.results[1].body, "second");
}

TEST_F(HttpPageDownloaderTest, HostMayStartTheNextDownloadFromTheCompletion) {
    // Starts the next download from inside downloadFinished. The cleanup the downloader does after
    // reporting must not undo that new start.
    host.onFinished = [&](const DownloadResult& result) {
        if (result.outcome == DownloadOutcome::SocketError)
            downloader.StartDownload("http://next.test/");
    };
    downloader.StartDownload("http://first.test/s");
    socket.fail(1, "refused");
    ASSERT_EQ(socket.connects.size(), 2U);
    // The download started from inside the completion keeps running after the old one's error
    // handling returns.
    EXPECT_TRUE(downloader.busy());
    socket.respond("HTTP/1.1 200 OK\r\n\r\nnext");
    ASSERT_EQ(host.results.size(), 2U);
    EXPECT_EQ(host.results[1].body, "next");
}

TEST_F(HttpPageDownloaderTest, EventsAfterTheEndAreIgnored) {
    downloader.StartDownload("http://lyrics.test/s");
    socket.accept();
    // The lower-case end tag finishes the download here, before any close.
    socket.deliver("HTTP/1.1 200 OK\r\n\r\n<html></html>");
    ASSERT_EQ(host.results.size(), 1U);
    // A socket that still reports its close must not hand the page over again.
    SocketListener* listener = socket.listener;
    // Calls the listener directly, bypassing ScriptedSocket's open gate. The downloader itself
    // must ignore every event after its end.
    listener->onDataArrived("more</html>");
    listener->onClosed();
    listener->onError(1, "late");
    EXPECT_EQ(host.results.size(), 1U);
    EXPECT_EQ(downloader.pagesDownloaded(), 1);
}

TEST_F(HttpPageDownloaderTest, SearchAddressesAreNotShown) {
    // For this search address, message 241 gets an empty host parameter.
    downloader.StartDownload("http://www.google.test/search?q=x");
    EXPECT_TRUE(host.saidText("T241[|]"));
    socket.accept();
    socket.deliver("HTTP/1.1 200 OK\r\n\r\n");
    socket.deliver("abc");
    // The byte message 234 also leaves the host empty while still showing the count of 3.
    EXPECT_TRUE(host.saidText("T234[|3]"));
}

}  // namespace
}  // namespace cb
