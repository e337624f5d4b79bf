/*
 * Exercises the Qt socket wrapper, and the page downloader built on it, against a scripted TCP
 * responder on loopback. The responder records each request and answers it with the next queued
 * script, piece by piece. RecordingListener turns socket callbacks into an event list, merging
 * back-to-back data reads into one entry. Because every event comes from the event loop, tests
 * wait with ASSERT_SOON and use passBarrier, a refused second connection, to show no later event
 * is still queued. The tests cover the connect-send-close cycle, refusals, silence after close,
 * and a full download through a redirect and a chunked body.
 */
#include "platform/qt/qt_socket.h"

#include <gtest/gtest.h>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/qt/qt_clock.h"
#include "qt_wait.h"
#include "retrieve/page_downloader.h"
#include "settings/options.h"

namespace cb {
namespace {

// A raw TCP responder on 127.0.0.1: once a request's blank line arrives it
// writes the next scripted answer, piece by piece, and closes unless told not to.
class ScriptedResponder : public QObject {
public:
    // Pieces are flushed one at a time, so the client may read them separately; closeAfter false
    // leaves the connection open.
    struct Answer {
        std::vector<std::string> pieces;
        bool closeAfter = true;
    };
    std::vector<Answer> answers;
    std::vector<std::string> requests;
    int connections = 0;

    ScriptedResponder() {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection()) {
                ++connections;
                auto request = std::make_shared<std::string>();
                QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, request] {
                    request->append(client->readAll().toStdString());
                    // Only the header block's blank line is awaited; no body is read.
                    if (request->find("\r\n\r\n") == std::string::npos) return;
                    requests.push_back(*request);
                    request->clear();
                    answer(client);
                });
                QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port()); }

private:
    void answer(QTcpSocket* client) {
        // With no script left, the connection is closed without any reply.
        if (answers.empty()) {
            client->disconnectFromHost();
            return;
        }
        // Scripts are used front to back, one per request over all connections.
        Answer next = answers.front();
        answers.erase(answers.begin());
        for (const std::string& piece : next.pieces) {
            client->write(piece.data(), static_cast<qint64>(piece.size()));
            client->flush();
            // Waits up to a second per piece, so pieces leave as separate writes.
            client->waitForBytesWritten(1000);
        }
        if (next.closeAfter) client->disconnectFromHost();
    }

    QTcpServer m_server;
};

class RecordingListener : public SocketListener {
public:
    std::vector<std::string> events;
    std::string data;
    void onConnected() override { events.push_back("connected"); }
    void onDataArrived(std::string_view bytes) override {
        // Consecutive reads count as one "data" event, so the event list does not depend on how
        // TCP splits the bytes, while data keeps them all.
        if (events.empty() || events.back() != "data") events.push_back("data");
        data += bytes;
    }
    void onClosed() override { events.push_back("closed"); }
    void onError(int, const std::string&) override { events.push_back("error"); }
};

// Another connection, refused and reported, made after the one under test:
// once its error has arrived, events queued before it have arrived too.
void passBarrier();

quint16 unusedPort() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    // Connecting to this port afterwards is refused, since nothing listens there once the probe is
    // destroyed.
    return probe.serverPort();  // closed again when probe goes
}

void passBarrier() {
    QtSocket other;
    RecordingListener listener;
    other.setListener(&listener);
    other.connect("127.0.0.1", unusedPort(), false);
    ASSERT_SOON(!listener.events.empty(), 5000);
}

TEST(HttpQtSocket, ConnectsSendsReceivesAndReportsTheClose) {
    ScriptedResponder server;
    server.answers.push_back({{"HTTP/1.1 200 OK\r\n\r\n", "hello"}, true});
    QtSocket socket;
    RecordingListener listener;
    socket.setListener(&listener);
    socket.connect("127.0.0.1", server.port(), false);
    // connect has returned, but no event has run yet.
    EXPECT_TRUE(listener.events.empty());  // events come from the event loop only
    ASSERT_SOON_EQ(listener.events.size(), 1U, 5000);
    socket.send("GET / HTTP/1.1\r\n\r\n");
    // The sequence ends with the server's disconnect after the scripted answer.
    ASSERT_SOON(!listener.events.empty() && listener.events.back() == "closed", 5000);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"connected", "data", "closed"}));
    EXPECT_EQ(listener.data, "HTTP/1.1 200 OK\r\n\r\nhello");
    EXPECT_EQ(server.requests, (std::vector<std::string>{"GET / HTTP/1.1\r\n\r\n"}));
}

TEST(HttpQtSocket, RefusedConnectionIsOneError) {
    QtSocket socket;
    RecordingListener listener;
    socket.setListener(&listener);
    socket.connect("127.0.0.1", unusedPort(), false);
    ASSERT_SOON(!listener.events.empty(), 5000);
    // A second error or a close, if one were queued, would have arrived by now.
    passBarrier();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"error"}));
}

TEST(HttpQtSocket, ClosedConnectionStaysSilent) {
    ScriptedResponder server;
    // After close, the socket must report nothing of this answer or of the server's disconnect.
    server.answers.push_back({{"late data"}, true});
    QtSocket socket;
    RecordingListener listener;
    socket.setListener(&listener);
    socket.connect("127.0.0.1", server.port(), false);
    ASSERT_SOON_EQ(listener.events.size(), 1U, 5000);
    socket.send("x\r\n\r\n");
    socket.close();
    // The server's answer to a second connection has arrived: the first one's would have too.
    QtSocket again;
    RecordingListener after;
    again.setListener(&after);
    // Whether this connection gets the scripted data or a bare disconnect, a second event arrives.
    again.connect("127.0.0.1", server.port(), false);
    ASSERT_SOON_EQ(after.events.size(), 1U, 5000);
    again.send("x\r\n\r\n");
    ASSERT_SOON(after.events.size() >= 2, 5000);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"connected"}));
}

// The downloader's deadline runs on the real clock here.
using WallClock = QtClock;

// Records finished downloads; LangText returns the message number as text, and the other callbacks
// do nothing.
class CollectingHost : public DownloadHost {
public:
    std::vector<DownloadResult> results;
    std::string LangText(int number, std::string_view, std::string_view,
                         std::string_view) const override {
        return std::to_string(number);
    }
    void Say(const std::string&) override {}
    void setDownloadProgress(double) override {}
    void showEmptyLyrics() override {}
    void downloadConnected() override {}
    void progressDot() override {}
    void downloadFinished(const DownloadResult& result) override { results.push_back(result); }
};

TEST(HttpQtSocket, FullDownloadFollowsARedirectAndDecodesChunks) {
    ScriptedResponder server;
    server.answers.push_back(
        {{"HTTP/1.1 301 Moved\r\nLocation: /lyrics/final.html\r\n\r\n"}, true});
    // Chunk sizes are hex and ";x=y" is a chunk extension; with the connection left open, the
    // transfer must end at the zero-size chunk.
    server.answers.push_back(
        {{"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n",
          "6\r\n<html>\r\n", "5;x=y\r\nwords\r\n", "7\r\n</html>\r\n0\r\n\r\n"},
         false});  // the end tag ends the transfer, not the server
    QtSocket socket;
    WallClock clock;
    CollectingHost host;
    Options options;
    PageDownloader downloader(socket, clock, host, options);

    downloader.StartDownload(server.base() + "/lyrics/song.html");
    ASSERT_SOON_EQ(host.results.size(), 1U, 5000);
    const DownloadResult& page = host.results[0];
    EXPECT_EQ(page.outcome, DownloadOutcome::Page);
    EXPECT_EQ(page.statusCode, 200);
    EXPECT_EQ(page.body, "<html>words</html>");
    EXPECT_EQ(page.contentType, "text/html");
    // The result carries the address after the redirect.
    EXPECT_EQ(page.address, server.base() + "/lyrics/final.html");
    ASSERT_EQ(server.requests.size(), 2U);
    // Both requests name the host with its port.
    const std::string host1 = "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
    EXPECT_TRUE(server.requests[0].starts_with("GET /lyrics/song.html HTTP/1.1\r\n" + host1));
    EXPECT_TRUE(server.requests[1].starts_with("GET /lyrics/final.html HTTP/1.1\r\n" + host1));
    passBarrier();
    // Still one result, so the download did not finish twice.
    EXPECT_EQ(host.results.size(), 1U);
}

TEST(HttpQtSocket, RefusedDownloadEndsAsSocketError) {
    QtSocket socket;
    WallClock clock;
    CollectingHost host;
    Options options;
    PageDownloader downloader(socket, clock, host, options);
    downloader.StartDownload("http://127.0.0.1:" + std::to_string(unusedPort()) + "/");
    ASSERT_SOON_EQ(host.results.size(), 1U, 5000);
    EXPECT_EQ(host.results[0].outcome, DownloadOutcome::SocketError);
}

}  // namespace
}  // namespace cb
