// The album search through the real program: the real HTTP client against a
// small web server on loopback for each outside host the settings name (the
// search engine, the shop, AllMusic), answers arriving while the window's
// event loop runs, and the page opened in the browser at the end.
#include <gtest/gtest.h>
#include <QHostAddress>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <memory>
#include <string>

#include "platform/curl/curl_http_client.h"
#include "qt_wait.h"
#include "real_window.h"

namespace cb {
namespace {

// Answers GET requests by their path and query; anything else gets an empty page.
class LoopbackHost : public QObject {
public:
    // Keyed by the request target exactly as sent, path plus query; a target with no entry still
    // gets a 200 reply with an empty body.
    std::map<std::string, std::string> pages;
    // Every target served, in arrival order, including those that had no page.
    std::vector<std::string> requested;

    LoopbackHost() {
        // Port 0 lets the system choose a free port, which base() reports.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Several connections may be pending at once, so the loop takes them all.
            while (QTcpSocket* client = m_server.nextPendingConnection()) {
                // Shared by the readyRead handler so bytes from earlier calls are kept when a
                // request arrives in pieces.
                auto buffer = std::make_shared<std::string>();
                QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, buffer] {
                    buffer->append(client->readAll().toStdString());
                    // Nothing is answered until the blank line that ends the headers; any request
                    // body is ignored.
                    if (buffer->find("\r\n\r\n") == std::string::npos) return;
                    // The target lies between the first and second spaces of the request line, so
                    // "GET /a?b HTTP/1.1" gives "/a?b", whatever the method.
                    const std::size_t start = buffer->find(' ') + 1;
                    const std::string target =
                        buffer->substr(start, buffer->find(' ', start) - start);
                    requested.push_back(target);
                    auto found = pages.find(target);
                    const std::string body = found == pages.end() ? std::string() : found->second;
                    // Content-Length and Connection: close let the client know the answer is
                    // complete when the socket closes.
                    const std::string reply =
                        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                        "Content-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
                    client->write(reply.data(), static_cast<qint64>(reply.size()));
                    client->disconnectFromHost();
                });
                // Each socket deletes itself once the client has gone.
                QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            }
        });
    }
    // Ends in "/", so page keys start with "/" while links built on base() add the path without
    // it.
    std::string base() const {
        return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + "/";
    }

private:
    QTcpServer m_server;
};

// Like RealWindow, but with the curl client, so requests go out over the socket to the loopback
// hosts.
struct LookupWindow : testing::Test, WindowDesktop {
    // Declared before app, so they listen before it is built and outlive it.
    LoopbackHost engine, shop, allMusic;
    test::FakePlayer player;
    CurlHttpClient http;
    App app{platformWith(player, http), Folders{home.path(), {CANTABOX_TEST_LANG_DIR}}, {}};

    LookupWindow() { connect(app); }
};

TEST_F(LookupWindow, FullAlbumLyricsPageOpensWithTheTrackList) {
    // No loopback host serves ServiceRoot; only the URL handed to the shell is checked there.
    home.write("settings.txt", "[SearchEngine] " + engine.base() + "\r\n[ShopHost] " + shop.base() +
                                   "\r\n[AllMusicHost] " + allMusic.base() +
                                   "\r\n[ServiceRoot] http://127.0.0.1:1/\r\n[UseLyricsApi] 0\r\n");
    shop.pages["/exec/obidos/B000002UAX?v=glance"] = "";
    engine.pages
        ["/palm?q=Abba+%22Waterloo%22+site%3A127.0.0.1+inurl%3Aglance+AND+intitle%3Amusic"
         "&hl=en&lr="] =
        "<a href=\"" + shop.base() + "exec/obidos/B000002UAX?v=glance\">127.0.0.1: Waterloo</a>";
    shop.pages
        ["/onca/xml2?t=amazon&dev-t=Q7XK2M4TZP9RW3&AsinSearch=B000002UAX&type=heavy&f=xml"
         "&locale=us"] =
        "<ProductName>Waterloo</ProductName><artist>ABBA</artist>"
        "<track>Waterloo</track><track>Sitting in the Palmtree</track>";
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    player.play("Abba - Waterloo");
    ASSERT_SOON_EQ(app.pollLoop().state().song, std::string("Waterloo"), 10000);

    window.toolbarButton(QStringLiteral("album"))->trigger();
    // The HTTP answers arrive while the wait runs the event loop.
    ASSERT_SOON(!shell.opened.empty(), 10000);
    EXPECT_TRUE(
        shell.opened.back().starts_with("http://127.0.0.1:1/cantabox/"
                                        "show1.php?t=full&x=ABBA&a=Waterloo&u=52%24%5Bexivpss%7Cz%"
                                        "7C62%24Wmxxmrk%24mr%24xli%24Tepqxvii"))
        << shell.opened.back();
    EXPECT_EQ(window.statusPanel(QStringLiteral("status"))->text().toStdString(),
              app.LangText(213));
}

}  // namespace
}  // namespace cb
