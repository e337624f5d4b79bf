/*
 * Drives the curl-based HTTP client against a loopback server that lives in the test's own thread,
 * so every answer arrives only while the test spins the Qt event loop. Each test scripts whole raw
 * responses, starts a get or post through the fixture's await helper, and then inspects the raw
 * request text the server recorded. await checks that the completion runs exactly once and never
 * inside the starting call. passBarrier then queues an offline request, and its completion shows
 * that nothing queued earlier is still waiting. Cases cover overlap and cancel, the length cap,
 * redirects, proxy form and credentials, the network switch, cookies, posting and refused
 * connections.
 */
#include "platform/curl/curl_http_client.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/strings.h"
#include "case_name.h"

namespace cb {
namespace {

// A small HTTP server on 127.0.0.1 in the test's own thread: a fetch only
// gets its answer while the test runs the event loop.
class LoopbackHttpServer : public QObject {
public:
    // Each entry is the whole text of one request as buffered from its connection, headers
    // followed by any body.
    std::vector<std::string> requests;  // header block and body
    std::vector<std::string> replies;   // whole responses, used in turn; the last repeats
    // Counts accepted TCP connections, not requests; a test uses it to show that a switched-off
    // network opened none.
    int connections = 0;

    LoopbackHttpServer() {
        // Port 0 lets the system pick a free port, which base() and port() read back.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection()) {
                ++connections;
                // Each connection gets its own buffer, kept alive by the shared_ptr captured in
                // its readyRead slot.
                auto buffer = std::make_shared<std::string>();
                QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, buffer] {
                    buffer->append(client->readAll().toStdString());
                    // A partial read returns here and waits for more; a request counts only once
                    // its blank line and full body have arrived.
                    std::size_t end = buffer->find("\r\n\r\n");
                    if (end == std::string::npos) return;
                    std::string length =
                        trimSpaces(Between(*buffer, "\r\nContent-Length:", "\r\n"));
                    std::size_t bodyLength = length.empty() ? 0 : std::stoul(length);
                    // Header end found at offset 100 with "Content-Length: 15" needs 100 + 4 + 15
                    // = 119 bytes buffered before the request is recorded; a missing length means
                    // no body.
                    if (buffer->size() < end + 4 + bodyLength) return;
                    requests.push_back(*buffer);
                    buffer->clear();
                    // The reply follows the request count over all connections, clamped to the
                    // last entry: with replies {A, B} the first request gets A, the second and
                    // later get B; with none, an empty 200 is sent.
                    std::string reply =
                        replies.empty()
                            ? std::string("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")
                            : replies[std::min(requests.size(), replies.size()) - 1];
                    client->write(reply.data(), static_cast<qint64>(reply.size()));
                    // Closing after every reply means each request the client makes arrives on a
                    // new connection.
                    client->disconnectFromHost();
                });
                QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            }
        });
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_server.serverPort()); }
    std::int32_t port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

// Builds a complete 200 response with a matching Content-Length; each extra header must end in
// "\r\n".
std::string page(const std::string& body, const std::string& extraHeaders = {}) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           extraHeaders + "Connection: close\r\n\r\n" + body;
}

class HttpCurlClientTest : public testing::Test {
protected:
    CurlHttpClient client;
    LoopbackHttpServer server;
    HttpOptions options;

    // A known user agent lets the first test find it in the recorded request.
    HttpCurlClientTest() { options.userAgent = "Test Agent/1.0"; }

    // Starts a request and runs the event loop until its one completion.
    std::string await(const std::function<FetchId(FetchDone)>& start) {
        // A counter rather than a flag, so a second call of the completion is caught.
        int completions = 0;
        // Set only after start returns; a completion that sees it false ran synchronously inside
        // get or post.
        bool returned = false;
        std::string body;
        start([&](std::string reply) {
            EXPECT_TRUE(returned) << "completion ran inside the call";
            ++completions;
            body = std::move(reply);
        });
        returned = true;
        EXPECT_TRUE(QTest::qWaitFor([&] { return completions > 0; }, 10000));
        // Any extra completion already queued runs before the count is checked.
        passBarrier();
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(client.pending(), 0U);
        return body;
    }
    // A request answered without the network, started now, completes after
    // every event already queued: once it has, nothing queued before is left.
    void passBarrier() {
        // Same options apart from the network switch, so the barrier request never connects
        // anywhere.
        HttpOptions offline = options;
        offline.isNetwork = false;
        bool passed = false;
        client.get("http://127.0.0.1:9/barrier", offline,
                   [&](const std::string&) { passed = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return passed; }, 5000));
    }
    std::string fetch(const std::string& address) {
        return await([&](FetchDone done) { return client.get(address, options, std::move(done)); });
    }
    std::string post(const std::string& address, const std::string& body, const std::string& type) {
        return await([&](FetchDone done) {
            return client.post(address, body, type, options, std::move(done));
        });
    }
};

// The path and query go out unchanged, along with the user agent and no-cache, and no Cookie
// header is sent by default.
TEST_F(HttpCurlClientTest, FetchReturnsTheBodyLaterFromTheEventLoop) {
    server.replies = {page("the page")};
    EXPECT_EQ(fetch(server.base() + "/search?q=a+b"), "the page");
    ASSERT_EQ(server.requests.size(), 1U);
    const std::string& request = server.requests[0];
    EXPECT_TRUE(request.starts_with("GET /search?q=a+b HTTP/1.1\r\n"));
    EXPECT_NE(request.find("\r\nUser-Agent: Test Agent/1.0\r\n"), std::string::npos);
    EXPECT_NE(request.find("\r\nCache-Control: no-cache\r\n"), std::string::npos);
    EXPECT_EQ(findNoCase(request, "\r\nCookie:"), npos);
}

// A server that holds its answer until told: requests overlap.
TEST_F(HttpCurlClientTest, OverlappingFetchesEndEachInItsOwnCompletion) {
    // This server accepts connections but neither reads nor answers until the test does, so the
    // two fetches to it stay open.
    QTcpServer slow;
    ASSERT_TRUE(slow.listen(QHostAddress::LocalHost, 0));
    std::vector<QTcpSocket*> held;
    QObject::connect(&slow, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* c = slow.nextPendingConnection()) held.push_back(c);
    });
    server.replies = {page("fast one")};
    const std::string slowBase = "http://127.0.0.1:" + std::to_string(slow.serverPort());
    std::vector<std::string> order;
    client.get(slowBase + "/slow", options, [&](std::string b) { order.push_back("slow:" + b); });
    const FetchId dropped = client.get(slowBase + "/dropped", options,
                                       [&](std::string b) { order.push_back("dropped:" + b); });
    client.get(server.base() + "/fast", options,
               [&](std::string b) { order.push_back("fast:" + b); });
    // Both slow connections are held while the fast fetch has already completed, so completions do
    // not wait on one another.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 2 && !order.empty(); }, 5000));
    EXPECT_EQ(order, (std::vector<std::string>{"fast:fast one"}));
    // Cancelled while its connection is still open; the slow answer written to it below must not
    // reach its callback.
    client.cancel(dropped);
    client.cancel(dropped);  // twice is harmless
    for (QTcpSocket* c : held) {
        c->readAll();
        const std::string reply = page("slow one");
        c->write(reply.data(), static_cast<qint64>(reply.size()));
        c->disconnectFromHost();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 2; }, 5000));
    // Lets a completion for the cancelled fetch, if one were queued, show up before the order is
    // checked.
    passBarrier();
    EXPECT_EQ(order, (std::vector<std::string>{"fast:fast one", "slow:slow one"}));
    EXPECT_EQ(client.pending(), 0U);
}

TEST_F(HttpCurlClientTest, CancelledBeforeTheEventLoopRunsNeverCompletes) {
    // The offline answer is queued rather than given at once, so a cancel right after get must
    // keep the callback from ever running.
    options.isNetwork = false;  // the answer would come at the next turn of the loop
    bool ran = false;
    const FetchId id = client.get(server.base() + "/x", options, [&](std::string) { ran = true; });
    client.cancel(id);
    passBarrier();
    EXPECT_FALSE(ran);
    EXPECT_EQ(client.pending(), 0U);
}

// A 50000-byte body with a 3000-byte cap yields exactly the first 3000 bytes.
TEST_F(HttpCurlClientTest, FetchStopsAtTheMaximumLength) {
    server.replies = {page(std::string(50000, 'a'))};
    options.maxLength = 3000;
    EXPECT_EQ(fetch(server.base() + "/big"), std::string(3000, 'a'));
}

TEST_F(HttpCurlClientTest, FetchFollowsRedirects) {
    // A relative Location; the second request gets the second reply because replies follow the
    // request count.
    server.replies = {"HTTP/1.1 302 Found\r\nLocation: /there\r\nContent-Length: 0\r\n\r\n",
                      page("moved here")};
    EXPECT_EQ(fetch(server.base() + "/here"), "moved here");
    ASSERT_EQ(server.requests.size(), 2U);
    EXPECT_TRUE(server.requests[1].starts_with("GET /there HTTP/1.1\r\n"));
}

struct ProxyCase {
    const char* name;
    std::string user, password;
    // Whether the request should carry a Proxy-Authorization header.
    bool authorised;
};

class HttpCurlProxyTest : public HttpCurlClientTest,
                          public testing::WithParamInterface<ProxyCase> {};

// The server plays the proxy for a host under the reserved .test domain, so
// nothing is ever looked up.
TEST_P(HttpCurlProxyTest, SendsTheProxyFormOfTheRequest) {
    server.replies = {page("through the proxy")};
    options.useProxy = true;
    options.proxyServer = "127.0.0.1";
    // The loopback server's own port as proxy, so it receives the proxy-form request.
    options.proxyPort = server.port();
    options.proxyUserName = GetParam().user;
    options.proxyPassword = GetParam().password;
    EXPECT_EQ(fetch("http://lyrics.test/song.html"), "through the proxy");
    ASSERT_EQ(server.requests.size(), 1U);
    const std::string& request = server.requests[0];
    EXPECT_TRUE(request.starts_with("GET http://lyrics.test/song.html HTTP/1.1\r\n"));
    EXPECT_NE(request.find("\r\nHost: lyrics.test\r\n"), std::string::npos);
    // The header appears only in the case with both a user and a password; a user with an empty
    // password sends none.
    EXPECT_EQ(request.find("\r\nProxy-Authorization: Basic bWU6cHc=\r\n") != std::string::npos,
              GetParam().authorised);
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpCurlProxyTest,
                         testing::Values(ProxyCase{"anonymous", "", "", false},
                                         ProxyCase{"userWithoutPassword", "me", "", false},
                                         ProxyCase{"bothCredentials", "me", "pw", true}),
                         test::CaseName());

TEST_F(HttpCurlClientTest, NetworkOffMakesNoConnectionAtAll) {
    server.replies = {page("never")};
    options.isNetwork = false;
    // With the network off, both get and post complete with empty text.
    EXPECT_EQ(fetch(server.base() + "/x"), "");
    EXPECT_EQ(post(server.base() + "/x", "a=1", "application/x-www-form-urlencoded"), "");
    // A real request to the same server, answered, comes after any connection they made.
    options.isNetwork = true;
    EXPECT_EQ(fetch(server.base() + "/x"), "never");
    // Only the third request opened a connection.
    EXPECT_EQ(server.connections, 1);
}

TEST_F(HttpCurlClientTest, CookiesOnlyWhenAskedFor) {
    // The first reply sets a cookie, the second request sends it back, and the third, with cookies
    // off, sends none.
    server.replies = {page("set", "Set-Cookie: session=42; Path=/\r\n"), page("again")};
    options.withCookies = true;
    fetch(server.base() + "/login");
    fetch(server.base() + "/with");
    options.withCookies = false;
    fetch(server.base() + "/without");
    ASSERT_EQ(server.requests.size(), 3U);
    EXPECT_NE(server.requests[1].find("\r\nCookie: session=42\r\n"), std::string::npos);
    EXPECT_EQ(findNoCase(server.requests[2], "\r\nCookie:"), npos);
}

TEST_F(HttpCurlClientTest, CookiesAreNotStoredWhenOff) {
    // A cookie received while cookies are off is not kept, so switching them on later has nothing
    // to send.
    server.replies = {page("set", "Set-Cookie: session=42; Path=/\r\n"), page("again")};
    fetch(server.base() + "/login");
    options.withCookies = true;
    fetch(server.base() + "/with");
    ASSERT_EQ(server.requests.size(), 2U);
    EXPECT_EQ(findNoCase(server.requests[1], "\r\nCookie:"), npos);
}

TEST_F(HttpCurlClientTest, PostSendsTheBodyAndReturnsTheReply) {
    server.replies = {page("inserted")};
    std::string reply = post(server.base() + "/cantabox/addlyrics.php", "artist=A&song=B",
                             "application/x-www-form-urlencoded");
    EXPECT_EQ(reply, "inserted");
    ASSERT_EQ(server.requests.size(), 1U);
    const std::string& request = server.requests[0];
    EXPECT_TRUE(request.starts_with("POST /cantabox/addlyrics.php HTTP/1.1\r\n"));
    EXPECT_NE(request.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"),
              std::string::npos);
    // The body follows the blank line exactly and ends the request.
    EXPECT_TRUE(request.ends_with("\r\n\r\nartist=A&song=B"));
}

TEST_F(HttpCurlClientTest, RefusedConnectionGivesEmptyText) {
    // Listening and then closing yields a port where a connection is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    std::string address = "http://127.0.0.1:" + std::to_string(probe.serverPort()) + "/";
    probe.close();
    EXPECT_EQ(fetch(address), "");
}

// A file address completes with empty text.
TEST_F(HttpCurlClientTest, OtherSchemesAreRefused) { EXPECT_EQ(fetch("file:///etc/hostname"), ""); }

}  // namespace
}  // namespace cb
