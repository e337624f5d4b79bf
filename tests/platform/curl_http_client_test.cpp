#include "platform/curl/curl_http_client.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/strings.h"
#include "case_name.h"

namespace cb {
namespace {

class QtEventPump : public EventPump {
public:
    int calls = 0;
    void processEvents() override {
        ++calls;
        QCoreApplication::processEvents();
    }
};

// A small HTTP server on 127.0.0.1 in the test's own thread: the blocking
// fetch only gets its answer because it runs the event loop while it waits.
class LoopbackHttpServer : public QObject {
public:
    std::vector<std::string> requests;  // header block and body
    std::vector<std::string> replies;   // whole responses, used in turn; the last repeats
    int connections = 0;

    LoopbackHttpServer() {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection()) {
                ++connections;
                auto buffer = std::make_shared<std::string>();
                QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, buffer] {
                    buffer->append(client->readAll().toStdString());
                    std::size_t end = buffer->find("\r\n\r\n");
                    if (end == std::string::npos) return;
                    std::string length = trimSpaces(Between(*buffer, "\r\nContent-Length:", "\r\n"));
                    std::size_t bodyLength = length.empty() ? 0 : std::stoul(length);
                    if (buffer->size() < end + 4 + bodyLength) return;
                    requests.push_back(*buffer);
                    buffer->clear();
                    std::string reply = replies.empty() ? std::string("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")
                                                        : replies[std::min(requests.size(), replies.size()) - 1];
                    client->write(reply.data(), static_cast<qint64>(reply.size()));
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

std::string page(const std::string& body, const std::string& extraHeaders = {}) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders +
           "Connection: close\r\n\r\n" + body;
}

class HttpCurlClientTest : public testing::Test {
protected:
    QtEventPump pump;
    CurlHttpClient client{pump};
    LoopbackHttpServer server;
    HttpOptions options;

    HttpCurlClientTest() { options.userAgent = "Test Agent/1.0"; }
};

TEST_F(HttpCurlClientTest, FetchReturnsTheBodyAndPumpsWhileWaiting) {
    server.replies = {page("the page")};
    EXPECT_EQ(client.FetchUrl(server.base() + "/search?q=a+b", options), "the page");
    ASSERT_EQ(server.requests.size(), 1U);
    const std::string& request = server.requests[0];
    EXPECT_TRUE(request.starts_with("GET /search?q=a+b HTTP/1.1\r\n"));
    EXPECT_NE(request.find("\r\nUser-Agent: Test Agent/1.0\r\n"), std::string::npos);
    EXPECT_NE(request.find("\r\nCache-Control: no-cache\r\n"), std::string::npos);
    EXPECT_EQ(findNoCase(request, "\r\nCookie:"), npos);
    EXPECT_GT(pump.calls, 0);
}

TEST_F(HttpCurlClientTest, FetchStopsAtTheMaximumLength) {
    server.replies = {page(std::string(50000, 'a'))};
    options.maxLength = 3000;
    EXPECT_EQ(client.FetchUrl(server.base() + "/big", options), std::string(3000, 'a'));
}

TEST_F(HttpCurlClientTest, FetchFollowsRedirects) {
    server.replies = {"HTTP/1.1 302 Found\r\nLocation: /there\r\nContent-Length: 0\r\n\r\n", page("moved here")};
    EXPECT_EQ(client.FetchUrl(server.base() + "/here", options), "moved here");
    ASSERT_EQ(server.requests.size(), 2U);
    EXPECT_TRUE(server.requests[1].starts_with("GET /there HTTP/1.1\r\n"));
}

struct ProxyCase {
    const char* name;
    std::string user, password;
    bool authorised;
};

class HttpCurlProxyTest : public HttpCurlClientTest, public testing::WithParamInterface<ProxyCase> {};

// The server plays the proxy for a host under the reserved .test domain, so
// nothing is ever looked up.
TEST_P(HttpCurlProxyTest, SendsTheProxyFormOfTheRequest) {
    server.replies = {page("through the proxy")};
    options.useProxy = true;
    options.proxyServer = "127.0.0.1";
    options.proxyPort = server.port();
    options.proxyUserName = GetParam().user;
    options.proxyPassword = GetParam().password;
    EXPECT_EQ(client.FetchUrl("http://lyrics.test/song.html", options), "through the proxy");
    ASSERT_EQ(server.requests.size(), 1U);
    const std::string& request = server.requests[0];
    EXPECT_TRUE(request.starts_with("GET http://lyrics.test/song.html HTTP/1.1\r\n"));
    EXPECT_NE(request.find("\r\nHost: lyrics.test\r\n"), std::string::npos);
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
    EXPECT_EQ(client.FetchUrl(server.base() + "/x", options), "");
    EXPECT_EQ(client.post(server.base() + "/x", "a=1", "application/x-www-form-urlencoded", options), "");
    QTest::qWait(100);
    EXPECT_EQ(server.connections, 0);
    EXPECT_EQ(pump.calls, 0);
}

TEST_F(HttpCurlClientTest, CookiesOnlyWhenAskedFor) {
    server.replies = {page("set", "Set-Cookie: session=42; Path=/\r\n"), page("again")};
    options.withCookies = true;
    client.FetchUrl(server.base() + "/login", options);
    client.FetchUrl(server.base() + "/with", options);
    options.withCookies = false;
    client.FetchUrl(server.base() + "/without", options);
    ASSERT_EQ(server.requests.size(), 3U);
    EXPECT_NE(server.requests[1].find("\r\nCookie: session=42\r\n"), std::string::npos);
    EXPECT_EQ(findNoCase(server.requests[2], "\r\nCookie:"), npos);
}

TEST_F(HttpCurlClientTest, CookiesAreNotStoredWhenOff) {
    server.replies = {page("set", "Set-Cookie: session=42; Path=/\r\n"), page("again")};
    client.FetchUrl(server.base() + "/login", options);
    options.withCookies = true;
    client.FetchUrl(server.base() + "/with", options);
    ASSERT_EQ(server.requests.size(), 2U);
    EXPECT_EQ(findNoCase(server.requests[1], "\r\nCookie:"), npos);
}

TEST_F(HttpCurlClientTest, PostSendsTheBodyAndReturnsTheReply) {
    server.replies = {page("inserted")};
    std::string reply = client.post(server.base() + "/cantabox/addlyrics.php", "artist=A&song=B",
                                    "application/x-www-form-urlencoded", options);
    EXPECT_EQ(reply, "inserted");
    ASSERT_EQ(server.requests.size(), 1U);
    const std::string& request = server.requests[0];
    EXPECT_TRUE(request.starts_with("POST /cantabox/addlyrics.php HTTP/1.1\r\n"));
    EXPECT_NE(request.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    EXPECT_TRUE(request.ends_with("\r\n\r\nartist=A&song=B"));
}

TEST_F(HttpCurlClientTest, RefusedConnectionGivesEmptyText) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    std::string address = "http://127.0.0.1:" + std::to_string(probe.serverPort()) + "/";
    probe.close();
    EXPECT_EQ(client.FetchUrl(address, options), "");
}

TEST_F(HttpCurlClientTest, OtherSchemesAreRefused) {
    EXPECT_EQ(client.FetchUrl("file:///etc/hostname", options), "");
}

}  // namespace
}  // namespace cb
