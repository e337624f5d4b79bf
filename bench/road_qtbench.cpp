// The road of an uncached song: the engine query through libcurl, three
// candidates downloaded over loopback through a proxy (the right page third),
// page processing, saving and display. Ticks are driven at once instead of
// every 200 ms, so the figure is the program's own processing and waiting.

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>
#include <cstdlib>

#include "app/app.h"
#include "app/fake_desktop.h"
#include "platform/curl/curl_http_client.h"
#include "platform/qt/qt_socket.h"
#include "temp_folder.h"

namespace {

using namespace cb;

const QByteArray kLyricsPage =
    "<html><body><div class=\"nav\"><a href=\"/\">Home</a></div><div id=\"lyrics\">"
    "First line of the song<br>Second line goes here<br><br>Third line after a break<br>"
    "Fourth and last line<br></div><p>Copyright by its owners.</p></body></html>";

// The engine's result page: four results, each link carrying the target address in its q
// parameter. The &amp; is the escaped & inside an attribute.
std::string resultPage() {
    std::string page =
        "<!DOCTYPE html PUBLIC \"-//WAP//DTD XHTML Mobile 1.0//EN\" "
        "\"http://www.w3.org/TR/xhtml-basic/xhtml-basic10.dtd\"><html><body><p>Results 1 - 4 of "
        "about 4. </p>";
    const char* sites[] = {"first", "second", "third", "fourth"};
    for (int i = 0; i < 4; ++i)
        page += "<p><b>" + std::to_string(i + 1) +
                "</b><a href=\"/pda/url?sa=U&amp;start=1&amp;q=http://www." + sites[i] +
                ".test/song.html&amp;e=4\" target=nw>Road Song Lyrics</a></p>";
    return page + "</body></html>";
}

// Answers proxy-form requests: the third site has the lyrics, the others say not found.
class Web {
public:
    // Listens on a free loopback port. port() supplies the number for the proxy setting.
    Web() {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection()) {
                // The whole request is taken from a single readAll when data first arrives.
                QObject::connect(client, &QTcpSocket::readyRead, client, [client] {
                    const QByteArray request = client->readAll();
                    // Requests come in proxy form, with the full address after GET. The search
                    // host gets resultPage, any request naming third.test gets the lyrics, and all
                    // others get a lyrics block saying not found.
                    const QByteArray body = request.startsWith("GET http://search.test/")
                                                ? QByteArray::fromStdString(resultPage())
                                            : request.contains("third.test")
                                                ? kLyricsPage
                                                : QByteArray(
                                                      "<html><body><div id=\"lyrics\">page not "
                                                      "found</div></body></html>");
                    // Content-Length and Connection: close let the client end the response without
                    // waiting for more.
                    client->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                  QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
                    client->disconnectFromHost();
                });
                // Each client socket deletes itself once it disconnects.
                QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

void BM_UncachedSongRoad(benchmark::State& state) {
    Web web;
    for (auto _ : state) {
        state.PauseTiming();
        test::TempFolder home;
        // Routes every request through the fake web as a proxy and turns off the lyrics API, so
        // only the engine road runs.
        home.write("settings.txt",
                   "[UseProxy] 1\r\n[ProxyServer] 127.0.0.1\r\n[ProxyPort] " +
                       std::to_string(web.port()) +
                       "\r\n[SearchEngine] http://search.test/\r\n[UseLyricsApi] 0\r\n");
        // No site filters: the queue keeps the engine's order, so the first two
        // candidates are fetched and turned down before the third.
        test::FakeDesktop desktop;
        QtSocket socket;
        CurlHttpClient http;
        App app(desktop.platformWith(socket, http), Folders{home.path(), {CANTABOX_SOURCE_LANG}},
                {});
        app.load();
        std::string found;
        bool done = false;
        app.setLyricsListener([&](const std::string& lyrics) {
            found = lyrics;
            done = true;
        });
        // Setting ROAD_VERBOSE prints the app's verbose lines to stderr for tracing a round.
        if (std::getenv("ROAD_VERBOSE"))
            app.setVerboseSink(
                [](const std::string& l) { std::fprintf(stderr, "%s\n", l.c_str()); });
        desktop.player.play("Road Artist - Road Song");
        state.ResumeTiming();

        QElapsedTimer clockTime;
        clockTime.start();
        // The first tick starts the lookup at once.
        app.onTimer(TimerId::Timer1);
        // Further ticks come only while the downloader is idle, in place of the 200 ms timer.
        // processEvents runs socket work for up to 5 ms at a time, and a round gives up after 5 s.
        while (!done && clockTime.elapsed() < 5000) {
            if (!app.downloader().busy()) app.onTimer(TimerId::Timer1);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // Missing lyrics end the benchmark with an error instead of timing a failed round.
        if (found.find("First line of the song") == std::string::npos) {
            state.SkipWithError("lyrics not found");
            break;
        }
    }
}
// A fixed 20 rounds, each with its own settings folder and app.
BENCHMARK(BM_UncachedSongRoad)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
